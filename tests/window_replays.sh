#!/usr/bin/env bash
# Sessions played in the real window under Xvfb, keys from xdotool. The first: Z held until the
# invaders' fire ends the game, R, X, Z held to a second game over, R: the player's replays/ folder
# holds one replay, and --verify on it prints both games' scores, Levels, Frames and ship types as
# the window's trace shows them. On the title L opens the replay browser, which lists it; Enter
# watches it at 1x, back to the browser at its end; Enter again and ] three times watch it at 8x:
# each watch's trace is the replay's headless trace. The second session is killed (SIGKILL) in its
# second game: its replay, written at the first game over, holds the first game.
# Every wait polls for an event (a line in the trace, a file's content, a pixel); none sleeps a
# fixed time.
set -euo pipefail
source "$(dirname "$0")/window_lib.sh"
window_setup window_replays "$1" "$2"

# The results --verify prints for a session whose trace this is: one line per game over (the
# first Frame drawing GAME OVER) with the score panel, Level and ship type of that Frame.
cat > shown.awk <<'AWK'
function end_frame() {
  if (over && !was_over) {
    printf "{\"game\":%d,\"score\":%s,\"level\":%s,\"frame\":%d,\"ship\":\"%s\"}\n", ++games, score, level, frame, ship
  }
  was_over = over; over = 0
}
/^F / { if (frame > 0) end_frame(); frame = $2; next }
/^T 250 330 255 0 0 16 GAME OVER$/ { over = 1; next }
/^T 100 50 255 255 255 16 SCORE: / { score = $9; next }
/^T 500 50 255 255 255 16 Lv:/ { level = substr($8, 4); next }
/^T 50 600 255 255 255 16 TYPE: / { ship = tolower($9); next }
END { end_frame() }
AWK

# Polls for up to five minutes: a game lasts about 20 s at 60 Frames a second and the watch at 1x
# as long as the session, and sanitizer builds on a loaded machine are slower.
poll_tries=6000
cat > session.sh <<'SESSION'
# The text in the trace's last complete Frame (the one before the last "F" line).
last_frame_has() { tac "$trace" | awk '/^F /{n++; next} n==1' | grep -q "$1"; }
last_frame_lacks() { ! last_frame_has "$1"; }
game_overs_past() { [ "$(grep -c '^T 250 330 255 0 0 16 GAME OVER$' "$trace")" -gt "$1" ]; }
kept_holds() { grep -qs "^game $1 " data/replays/*.replay; }
# The replay browser's first row, highlighted.
browser_shown() { pixel_is 35 150 "40,60,140"; }
# The trace's sessions so far (each starts at "F 1") and the last Frame run.
sessions_past() { [ "$(grep -c '^F 1$' "$trace")" -gt "$1" ]; }
at_frame() { [ "$(grep '^F ' "$trace" | tail -1)" = "F $1" ]; }

start() {
  trace=$1
  "$exe" --seed 1 --trace "$trace" 2>> err.txt & pid=$!
  take_window
  until_true last_frame_has "Push X Key" || fail "no title"
}
# Enter on the browser's first row watches it to its end, back in the browser; ] pressed $1 times
# (each doubles the speed).
watch_first_row() {
  local sessions frames
  sessions=$(grep -c '^F 1$' "$trace")
  xdotool key Return
  until_true sessions_past "$sessions" || fail "Enter did not start the replay"
  for _ in $(seq 1 "$1"); do xdotool key bracketright; done
  # The session played was kept whole as the first watch started: its Frames in all.
  frames=$(awk '$1 ~ /^[0-9]+$/ { n += $1 } END { print n }' data/replays/*.replay)
  until_true at_frame "$frames" || fail "the replay did not run to its end"
  until_true browser_shown || fail "the end of the replay did not return to the browser"
}
# X starts a game; Z held until the invaders' fire ends it.
play_to_game_over() {
  local before
  before=$(grep -c '^T 250 330 255 0 0 16 GAME OVER$' "$trace" || true)
  xdotool keydown x
  until_true last_frame_lacks "Push X Key" || fail "X did not start a game"
  xdotool keyup x keydown z
  until_true game_overs_past "$before" || fail "the game did not end"
  xdotool keyup z
}
back_to_title() {
  xdotool keydown r
  until_true last_frame_has "Push X Key" || fail "R did not return to the title"
  xdotool keyup r
}

start one.trace
play_to_game_over
back_to_title
play_to_game_over
until_true kept_holds 2 || fail "no replay kept at the second game over"
back_to_title
xdotool key l
until_true browser_shown || fail "L on the title did not open the browser with a row"
watch_first_row 0
watch_first_row 3
kill -TERM "$pid"
wait "$pid" || fail "exit status $?"
mkdir -p first && mv data/replays/*.replay first/
cp data/save.dat first.save # the record the watches showed on their titles

start two.trace
play_to_game_over
until_true kept_holds 1 || fail "no replay kept at the first game over"
back_to_title
xdotool keydown x
until_true last_frame_lacks "Push X Key" || fail "X did not start the second game"
xdotool keyup x
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exit 0
SESSION

run_session session.sh
cat err.txt

check() { # the session's trace, its kept replay, the game overs it must hold
  local replays
  replays=$(ls "$2" | wc -l)
  [ "$replays" = 1 ] || { echo "window_replays: $replays replays in $2, not 1"; exit 1; }
  "$exe" --verify "$2"/*.replay > verified.txt
  cat verified.txt
  # The session played: the trace up to the first watch's "F 1".
  awk '/^F 1$/ { n++ } n == 1' "$1" | awk -f shown.awk > shown.txt
  # The window ran on a little after the kept copy was written: only its game overs count.
  head -n "$3" shown.txt > expected.txt
  [ "$(wc -l < expected.txt)" = "$3" ] || { echo "window_replays: $1 shows fewer than $3 game overs"; exit 1; }
  head -n -1 verified.txt | diff expected.txt - || { echo "window_replays: --verify differs from $1"; exit 1; }
  tail -n 1 verified.txt | grep -q "\"games\":$3," || { echo "window_replays: not $3 games"; exit 1; }
}
check one.trace first 2
check two.trace data/replays 1

# Each watch's trace (the second and third session of the window's trace) is the replay's own, its
# sounds aside: in a window they follow the audio device's clock.
cp first.save data/save.dat
"$exe" --headless --replay first/*.replay --trace h.trace
grep -v '^[PS] ' h.trace > expected.txt
for watch in 2 3; do
  awk -v want="$watch" '/^F 1$/ { n++ } n == want' one.trace | grep -v '^[PS] ' > watched.txt
  cmp expected.txt watched.txt ||
    { echo "window_replays: watch $watch differs from the replay's trace"; exit 1; }
done
echo "window_replays: 2 sessions kept and verified; $(grep -c '^F ' h.trace) Frames watched at 1x and 8x as recorded"
