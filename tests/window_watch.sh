#!/usr/bin/env bash
# A replay watched in the real window under Xvfb: the bar at the foot of the picture shows, ]
# three times runs it at 8x, P pauses and . steps one Frame, N runs on unseen to the next game's
# title; the window's trace is still the replay's headless trace, line for line (its sounds aside:
# in a window they follow the audio device's clock).
# Every wait polls for an event (a pixel, a line in the trace); none sleeps a fixed time.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
replays=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
cd "$work"
rm -f data/settings.txt data/save.dat
cp "$replays/restart.replay" run.replay
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0 # the X libraries keep some memory to the end
unset SDL_VIDEODRIVER

cat > session.sh <<'SESSION'
set -u
exe=$1
fail() { echo "window_watch: $*"; kill -KILL "$pid" 2>/dev/null; exit 1; }
until_true() { for _ in $(seq 1 1200); do if "$@"; then return 0; fi; sleep 0.05; done; return 1; }
window_found() { win=$(xdotool search --name '^ZORBATHEX$' 2>/dev/null | head -1); [ -n "$win" ]; }
pixel_is() { timeout 20 import -window "$win" shot.png 2>/dev/null &&
  case "$(convert shot.png -format "%[pixel:p{$1,$2}]" info:)" in *"$3"*) return 0 ;; esac; return 1; }
last_frame() { grep '^F ' w.trace | tail -1 | cut -d' ' -f2; }
frame_past() { [ "$(last_frame)" -gt "$1" ] 2>/dev/null; }

"$exe" --replay run.replay --trace w.trace 2> err.txt & pid=$!
until_true window_found || fail "no window"
xdotool mousemove --window "$win" 350 350
until_true pixel_is 690 690 "0,0,96" || fail "no watch bar"
xdotool key p
until_true frame_past 0 || fail "no Frame traced before the pause"
paused_at=$(last_frame)
xdotool key period
until_true frame_past "$paused_at" || fail ". did not step a Frame"
xdotool key p bracketright bracketright bracketright n
wait "$pid" || fail "exit status $?"
SESSION

xvfb-run -a -s "-screen 0 1024x768x24" bash session.sh "$exe"
cat err.txt
rm -f data/save.dat # as the window found it: no record yet
"$exe" --headless --replay run.replay --trace h.trace
grep -v '^[PS] ' h.trace > expected.txt
grep -v '^[PS] ' w.trace > shown.txt
cmp expected.txt shown.txt || { echo "window_watch: the watched trace differs"; diff expected.txt shown.txt | head; exit 1; }
echo "window_watch: $(grep -c '^F ' w.trace) Frames watched, the trace as recorded"
