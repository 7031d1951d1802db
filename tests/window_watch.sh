#!/usr/bin/env bash
# A replay watched in the real window under Xvfb: the bar at the foot of the picture shows, ]
# three times runs it at 8x, P pauses and . steps one Frame, N runs on unseen to the next game's
# title; the window's trace is still the replay's headless trace, line for line (its sounds aside:
# in a window they follow the audio device's clock).
# Every wait polls for an event (a pixel, a line in the trace); none sleeps a fixed time.
set -euo pipefail
replays=$(realpath "$3")
source "$(dirname "$0")/window_lib.sh"
window_setup window_watch "$1" "$2"
cp "$replays/restart.replay" run.replay

cat > session.sh <<'SESSION'
last_frame() { grep '^F ' w.trace | tail -1 | cut -d' ' -f2; }
frame_past() { [ "$(last_frame)" -gt "$1" ] 2>/dev/null; }

"$exe" --replay run.replay --trace w.trace 2> err.txt & pid=$!
take_window
until_true pixel_is 690 690 "0,0,96" || fail "no watch bar"
xdotool key p
until_true frame_past 0 || fail "no Frame traced before the pause"
paused_at=$(last_frame)
xdotool key period
until_true frame_past "$paused_at" || fail ". did not step a Frame"
xdotool key p bracketright bracketright bracketright n
wait "$pid" || fail "exit status $?"
SESSION

run_session session.sh
cat err.txt
rm -f data/save.dat # as the window found it: no record yet
"$exe" --headless --replay run.replay --trace h.trace
grep -v '^[PS] ' h.trace > expected.txt
grep -v '^[PS] ' w.trace > shown.txt
cmp expected.txt shown.txt || { echo "window_watch: the watched trace differs"; diff expected.txt shown.txt | head; exit 1; }
echo "window_watch: $(grep -c '^F ' w.trace) Frames watched, the trace as recorded"
