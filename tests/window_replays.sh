#!/usr/bin/env bash
# Sessions played in the real window under Xvfb, keys from xdotool. The first: Z held until the
# invaders' fire ends the game, R, X, Z held to a second game over, then the window is closed: the
# player's replays/ folder holds one replay, and --verify on it prints both games' scores, Levels,
# Frames and ship types as the window's trace shows them. The second is killed (SIGKILL) in its
# second game: its replay, written at the first game over, holds the first game.
# Every wait polls for an event (a line in the trace, a file's content); none sleeps a fixed time.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
cd "$work"
rm -rf data/settings.txt data/save.dat data/replays
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0 # the X libraries keep some memory to the end
unset SDL_VIDEODRIVER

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

cat > session.sh <<'SESSION'
set -u
exe=$1
fail() { echo "window_replays: $*"; kill -KILL "$pid" 2>/dev/null; exit 1; }
# Polls a condition every 50 ms, for up to three minutes (a game lasts about 20 s at 60 Frames a
# second; sanitizer builds on a loaded machine are slower).
until_true() { for _ in $(seq 1 3600); do if "$@"; then return 0; fi; sleep 0.05; done; return 1; }
window_found() { win=$(xdotool search --name '^ZORBATHEX$' 2>/dev/null | head -1); [ -n "$win" ]; }
# The text in the trace's last complete Frame (the one before the last "F" line).
last_frame_has() { tac "$trace" | awk '/^F /{n++; next} n==1' | grep -q "$1"; }
last_frame_lacks() { ! last_frame_has "$1"; }
game_overs_past() { [ "$(grep -c '^T 250 330 255 0 0 16 GAME OVER$' "$trace")" -gt "$1" ]; }
kept_holds() { grep -qs "^game $1 " data/replays/*.replay; }

start() {
  trace=$1
  "$exe" --seed 1 --trace "$trace" 2>> err.txt & pid=$!
  until_true window_found || fail "no window"
  xdotool mousemove --window "$win" 350 350
  xdotool windowfocus "$win" 2>/dev/null || true
  until_true last_frame_has "Push X Key" || fail "no title"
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
kill -TERM "$pid"
wait "$pid" || fail "exit status $?"
mkdir -p first && mv data/replays/*.replay first/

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

xvfb-run -a -s "-screen 0 1024x768x24" bash session.sh "$exe"
cat err.txt

check() { # the session's trace, its kept replay, the game overs it must hold
  local replays
  replays=$(ls "$2" | wc -l)
  [ "$replays" = 1 ] || { echo "window_replays: $replays replays in $2, not 1"; exit 1; }
  "$exe" --verify "$2"/*.replay > verified.txt
  cat verified.txt
  awk -f shown.awk "$1" > shown.txt
  # The window ran on a little after the kept copy was written: only its game overs count.
  head -n "$3" shown.txt > expected.txt
  [ "$(wc -l < expected.txt)" = "$3" ] || { echo "window_replays: $1 shows fewer than $3 game overs"; exit 1; }
  head -n -1 verified.txt | diff expected.txt - || { echo "window_replays: --verify differs from $1"; exit 1; }
  tail -n 1 verified.txt | grep -q "\"games\":$3," || { echo "window_replays: not $3 games"; exit 1; }
}
check one.trace first 2
check two.trace data/replays 1
echo "window_replays: 2 sessions kept and verified"
