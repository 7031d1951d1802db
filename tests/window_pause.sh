#!/usr/bin/env bash
# Plays in the real window under Xvfb, keys from xdotool, with fire bound to Space in the settings
# file. P pauses: the overlay is drawn, no Frame is traced and only silence is mixed for a second
# of sound; - lowers the volume in the settings file; P resumes and the sound goes on; F12 saves
# a screenshot. The session's recorded replay then replays headless to the window's trace (its
# sounds aside: in a window they follow the audio device's clock, so a sound may end a Frame
# earlier or later than headless and a stop-if-playing differ). A paused game writes its trace out,
# so a Frame run during the pause would show in the file within a pass.
# Every wait polls for an event (a pixel, a file's size or text); none sleeps a fixed time.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
cd "$work"
rm -f data/settings.txt
printf 'fire = Space\nvolume = 50\n' > data/settings.txt
# The disk driver mixes in real time into a file: 44100 Hz, 2 channels, 16 bits.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export ASAN_OPTIONS=detect_leaks=0 # the X libraries keep some memory to the end
unset SDL_VIDEODRIVER
second_of_sound=176400

cat > session.sh <<'SESSION'
set -u
exe=$1 second_of_sound=$2
fail() { echo "window_pause: $*"; kill -TERM "$pid" 2>/dev/null; exit 1; }
# Polls a condition every 50 ms, for up to a minute (sanitizer builds are slow).
until_true() { for _ in $(seq 1 1200); do if "$@"; then return 0; fi; sleep 0.05; done; return 1; }
size() { stat -c %s "$1" 2>/dev/null || echo 0; }
# A screenshot taken while the window is still being set up can block: each try is cut short and
# the poll tries again.
pixel_is() { timeout 20 import -window "$win" shot.png 2>/dev/null &&
  case "$(convert shot.png -format "%[pixel:p{$1,$2}]" info:)" in *"$3"*) return 0 ;; esac; return 1; }
in_trace() { grep -q "$1" win.trace; }
window_found() { win=$(xdotool search --name '^ZORBATHEX$' 2>/dev/null | head -1); [ -n "$win" ]; }
# Bytes from..to of the mixed sound hold something other than silence.
sound_between() { [ "$(tail -c +$(($1 + 1)) audio.raw | head -c $(($2 - $1)) | tr -d '\000' | head -c 1 | wc -c)" = 1 ]; }
sound_after() { sound_between "$1" "$(size audio.raw)"; }
grown_past() { [ "$(size "$1")" -gt "$2" ]; }

"$exe" --seed 3 --record rec.replay --trace win.trace 2> err.txt & pid=$!
until_true window_found || fail "no window"
xdotool mousemove --window "$win" 350 350
xdotool windowfocus "$win" 2>/dev/null || true
until_true pixel_is 350 475 "0,150,0" || fail "no title picture"
xdotool keydown x
until_true in_trace "^P data/bgm0.wav" || fail "X did not start the game"
xdotool keyup x keydown space
until_true in_trace "^P data/shot.wav" || fail "Space (bound to fire) did not fire"
xdotool keyup space

xdotool key p
until_true pixel_is 350 238 "255,200,0" || fail "no pause overlay"
trace_at=$(size win.trace)
sound_at=$(size audio.raw)
sound_between 0 "$sound_at" || fail "no sound before the pause"
until_true grown_past audio.raw $((sound_at + second_of_sound)) || fail "the sound device stopped"
[ "$(size win.trace)" = "$trace_at" ] || fail "Frames ran while paused"
sound_between "$sound_at" $((sound_at + second_of_sound)) && fail "sound played while paused"
xdotool key minus
until_true grep -q "^volume = 40$" data/settings.txt || fail "- did not lower the volume"

xdotool key p
until_true grown_past win.trace "$trace_at" || fail "P did not resume"
resumed_at=$(size audio.raw)
until_true sound_after "$resumed_at" || fail "the sound did not resume"
xdotool key F12
until_true grep -q "screenshot saved to" err.txt || fail "F12 saved no screenshot"
kill -TERM "$pid"
wait "$pid" || fail "exit status $?"
echo "paused trace size $trace_at, a second of silence from byte $sound_at of the sound"
SESSION

xvfb-run -a -s "-screen 0 1024x768x24" bash session.sh "$exe" "$second_of_sound"
cat err.txt
if grep -q settings err.txt; then echo "window_pause: the settings file was refused"; exit 1; fi
ls data/screenshots/zorbathex-*.png > /dev/null
grep -Eq '^[0-9]+ ([A-Z]+,)*Z(,|$)' rec.replay || { echo "window_pause: the replay holds no Z"; exit 1; }
"$exe" --headless --replay rec.replay --trace head.trace
grep -v '^[PS] ' win.trace > win.picture
grep -v '^[PS] ' head.trace > head.picture
cmp win.picture head.picture || { echo "window_pause: the replay's trace differs"; exit 1; }
# Shots start their sound unconditionally: the same ones in both runs.
shots=$(grep -c '^P data/shot.wav' win.trace)
[ "$shots" = "$(grep -c '^P data/shot.wav' head.trace)" ] || { echo "window_pause: shots differ"; exit 1; }
echo "window_pause: $(grep -c '^F ' win.trace) Frames and $shots shots, replayed headless to the same trace"
