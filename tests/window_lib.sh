# tests/window_lib.sh: what the window tests share, sourced by each. window_setup copies the data
# folder into a work folder removed at exit and sets up the environment of a window under Xvfb;
# run_session runs a session script there under Xvfb, with the polls below defined in it.
# Every poll waits for an event (a pixel, a line in a file, a file's size); none sleeps a fixed
# time. Each gives up after poll_tries tries 50 ms apart (a minute unless the test sets more).

window_lib=$(realpath "${BASH_SOURCE[0]}")

# window_setup NAME EXE DATA: sets exe, data and work, and enters work.
window_setup() {
  test_name=$1
  exe=$(realpath "$2")
  data=$(realpath "$3")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$data" "$work/data"
  cd "$work"
  rm -rf data/settings.txt data/save.dat data/replays data/screenshots
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  export ASAN_OPTIONS=detect_leaks=0 # the X libraries keep some memory to the end
  unset SDL_VIDEODRIVER
}

# run_session SCRIPT [ARGS...]: the script, sourced under Xvfb with these functions; exe is set.
run_session() {
  xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c 'set -u; source "$0" || exit 1; test_name=$1 exe=$2 poll_tries=$3; shift 3; source "$@"' \
    "$window_lib" "$test_name" "$exe" "${poll_tries:-1200}" "$@"
}

# In a session: $pid is the game started last.
fail() {
  echo "$test_name: $*"
  if [ -n "${pid:-}" ]; then kill -KILL "$pid" 2>/dev/null; fi
  exit 1
}
until_true() {
  for _ in $(seq 1 "$poll_tries"); do if "$@"; then return 0; fi; sleep 0.05; done
  return 1
}
size() { stat -c %s "$1" 2>/dev/null || echo 0; }
grown_past() { [ "$(size "$1")" -gt "$2" ]; }
in_file() { grep -q "$2" "$1" 2>/dev/null; }
window_found() { win=$(xdotool search --name '^ZORBATHEX$' 2>/dev/null | head -1); [ -n "$win" ]; }
# Waits for the window and gives it the keys: with no window manager they go to the window under
# the pointer, here its corner, away from anything the pointer could pick.
take_window() {
  until_true window_found || fail "no window"
  xdotool mousemove --window "$win" 4 4
  xdotool windowfocus "$win" 2>/dev/null || true
}
# pixel_is X Y COLOUR: the window's pixel at X, Y reads COLOUR ("0,150,0"). A screenshot taken
# while the window is still being set up can block: each try is cut short and the poll tries again.
pixel_is() {
  timeout 20 import -window "$win" shot.png 2>/dev/null &&
    case "$(/usr/bin/convert shot.png -format "%[pixel:p{$1,$2}]" info:)" in *"$3"*) return 0 ;; esac
  return 1
}
