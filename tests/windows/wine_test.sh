#!/usr/bin/env bash
# The Windows zip, unpacked and run under wine, plays the same game as the native build:
# - every replay in tests/replays/ and a longer busy one give byte-identical traces (to a file,
#   once to standard output, once with file names outside ASCII, once with a broken sound), and
#   each leaves the same save.dat bytes;
# - a best score set by one run is shown by the next run of the program, as natively;
# - a window under Xvfb shows the title (the green bar, black above it) and the run ends with 0.
#   tests/windows/wine_test.sh NATIVE_EXE ZIP
set -euo pipefail
if [ -z "${ZORBATHEX_WINE_DISPLAY:-}" ]; then # everything under one Xvfb: wine wants a display
    export ZORBATHEX_WINE_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
native=$(realpath "$1")
zip=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cache=${ZORBATHEX_CACHE:-$HOME/.cache/zorbathex}
export WINEDEBUG=-all SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# A wine prefix of the test's own, kept in the cache: only the first run pays for creating it.
mkdir -p "$cache"
version=$("$wine" --version)
export WINEPREFIX="$cache/wine-prefix-${version//[^A-Za-z0-9.-]/_}"
exec 9>"$WINEPREFIX.lock"
flock 9
work=$(mktemp -d)
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/.ready" ]; then
    rm -rf "$WINEPREFIX"
    echo "creating the wine prefix $WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
    touch "$WINEPREFIX/.ready"
fi

cd "$work"
cmake -E tar xf "$zip"
game=$(echo "$work"/zorbathex-*-win64)
mkdir native
cp -r "$game/data" native/data # the same data for both runs
passed=0
failed=0
verdict() { # verdict OK|FAIL WHAT
    echo "$1: $2"
    if [ "$1" = OK ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
same() { # same WHAT FILE1 FILE2: both missing counts as the same
    if [ ! -e "$2" ] && [ ! -e "$3" ]; then
        verdict OK "$1 (neither wrote one)"
    elif cmp "$2" "$3"; then
        verdict OK "$1 ($(wc -c <"$2") bytes)"
    else
        verdict FAIL "$1 differs"
    fi
}
# play NAME [KEEP]: the replay in both folders, from an empty save unless KEEP.
play() {
    local name=$1 keep=${2:-}
    if [ -z "$keep" ]; then
        rm -f native/data/save.dat* "$game"/data/save.dat*
    fi
    # A run that never ends is a failure, not a stuck CI job (the busy replay takes seconds).
    (cd native && timeout 900 "$native" --headless --replay "../$name.replay" --trace "$name.trace") ||
        verdict FAIL "$name: native exit status $?"
    (cd "$game" && timeout 900 "$wine" zorbathex.exe --headless --replay "../$name.replay" \
        --trace "$name.trace") || verdict FAIL "$name: wine exit status $?"
    same "$name: trace" "native/$name.trace" "$game/$name.trace"
    same "$name: save.dat" native/data/save.dat "$game/data/save.dat"
}

cp "$here"/../replays/*.replay "$here"/busy.replay .
for replay in *.replay; do
    if [ "$replay" != restart.replay ]; then # last, below: its save is used again
        started=$(date +%s%N)
        play "${replay%.replay}"
        echo "   both runs of $replay: $((($(date +%s%N) - started) / 1000000)) ms"
    fi
done

# A sound whose second chunk claims almost 4 GiB: skipping it must not wrap a 32-bit offset
# (Windows' long) and read the same chunk forever. The sound is refused on both sides alike.
printf 'RIFF\x30\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x58\x02\x00\x00\xb0\x04\x00\x00\x02\x00\x10\x00junk\xf8\xff\xff\xffdata\x04\x00\x00\x00\x00\x00\x00\x00' >huge-chunk.wav
for data in native/data "$game/data"; do
    mv "$data/shot.wav" "$data/shot.wav.kept"
    cp huge-chunk.wav "$data/shot.wav"
done
cp first-wave.replay huge-chunk.replay
play huge-chunk
for data in native/data "$game/data"; do
    mv "$data/shot.wav.kept" "$data/shot.wav"
done

# The restart replay sets a best score; the next start of the program shows it on the title.
play restart
if [ "$(od -An -tu4 -N4 "$game/data/save.dat" | tr -d ' ')" -gt 0 ]; then
    verdict OK "restart: a best score is saved"
else
    verdict FAIL "restart: no best score in save.dat"
fi
cp title-idle.replay kept.replay
play kept keep
if cmp -s "$game/kept.trace" "$game/title-idle.trace"; then
    verdict FAIL "the title after a restart does not show the kept score"
else
    verdict OK "the title after a restart differs from a fresh title (the kept score)"
fi

# Standard output in binary: the same bytes as the trace file.
rm -f "$game"/data/save.dat*
(cd "$game" && "$wine" zorbathex.exe --headless --replay ../title-idle.replay --trace -) >stdout.trace
same "title-idle: trace to standard output" native/title-idle.trace stdout.trace

# File names outside ASCII, on the command line and opened by the game: the UTF-8 name reaches it.
name="rëplay-ゲーム"
cp title-idle.replay "$name.replay"
rm -f "$game"/data/save.dat*
(cd "$game" && LANG=C.UTF-8 "$wine" zorbathex.exe --headless --replay "../$name.replay" --trace "../$name.trace") ||
    true
same "a replay and a trace named $name" native/title-idle.trace "$name.trace"

# The window: poll screenshots while the game runs, until the title's green bar shows.
printf 'ZORBATHEX-REPLAY 1\nseed 1\n900 -\n' >idle.replay
(cd "$game" && exec "$wine" zorbathex.exe --replay ../idle.replay) &
pid=$!
bar=""
above=""
while kill -0 "$pid" 2>/dev/null; do
    win=$(xdotool search --name '^ZORBATHEX$' 2>/dev/null | head -1 || true)
    # A screenshot taken while the window is still being set up can block: each try is cut short and
    # the poll tries again.
    if [ -n "$win" ] && timeout 20 import -window "$win" shot.png 2>/dev/null; then
        bar=$(/usr/bin/convert shot.png -format '%[pixel:p{350,475}]' info:)
        above=$(/usr/bin/convert shot.png -format '%[pixel:p{350,465}]' info:)
        case "$bar" in *"0,150,0"*) break ;; esac
    fi
    sleep 0.1
done
status=0
wait "$pid" || status=$?
case "$bar/$above/$status" in
*"0,150,0"*/*"0,0,0"*/0 | *"0,150,0"*/black/0 | *"0,150,0"*/"gray(0)"/0)
    verdict OK "window: the title shows, exit status 0" ;;
*) verdict FAIL "window: bar pixel '$bar', above '$above', exit status $status" ;;
esac

echo "wine_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
