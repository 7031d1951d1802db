#!/usr/bin/env bash
# Opens the real window under Xvfb on a replay of the title, checks the picture (the green bar at
# y 470..479, black above it) and the window's 64 x 64 icon, which comes once the picture is up,
# then closes the window and checks that the game ends with status 0.
set -euo pipefail
exe=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
cd "$work"
# A long title replay: the window is closed as soon as the picture has been seen.
printf 'ZORBATHEX-REPLAY 1\nseed 1\n100000 -\n' > idle.replay
export SDL_AUDIODRIVER=dummy
# The X libraries keep some memory to the end; leaks are checked in the headless tests.
export ASAN_OPTIONS=detect_leaks=0
unset SDL_VIDEODRIVER
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$0" --replay idle.replay & pid=$!
  while kill -0 $pid 2>/dev/null; do
    win=$(xdotool search --name "^ZORBATHEX$" 2>/dev/null | head -1 || true)
    # A screenshot taken while the window is still being set up can block: each try is cut short and
    # the poll tries again.
    if [ -n "$win" ] && timeout 20 import -window "$win" shot.png 2>/dev/null; then
      bar=$(/usr/bin/convert shot.png -format "%[pixel:p{350,475}]" info:)
      case "$bar" in *"0,150,0"*) break ;; esac
    fi
    sleep 0.05
  done
  : > icon.txt
  for _ in $(seq 1 1200); do # a minute at most (sanitizer builds are slow)
    kill -0 $pid 2>/dev/null || break
    xprop -id "$win" -notype 32c _NET_WM_ICON 2>/dev/null | head -c 40 > icon.txt || true
    case "$(cat icon.txt)" in "_NET_WM_ICON = 64, 64,"*) break ;; esac
    sleep 0.05
  done
  # SIGTERM closes the window as a click on its close box would.
  kill -TERM $pid 2>/dev/null
  wait $pid
' "$exe"
status=$?
bar=$(/usr/bin/convert shot.png -format '%[pixel:p{350,475}]' info:)
above=$(/usr/bin/convert shot.png -format '%[pixel:p{350,465}]' info:)
echo "exit status: $status, bar pixel: $bar, above: $above"
case "$bar" in *"0,150,0"*) ;; *) echo "window_smoke: no green bar"; exit 1 ;; esac
case "$above" in *"0,0,0"* | black | "gray(0)") ;; *) echo "window_smoke: not black above the bar"; exit 1 ;; esac
case "$(cat icon.txt)" in "_NET_WM_ICON = 64, 64,"*) ;; *) echo "window_smoke: no 64 x 64 icon"; exit 1 ;; esac
echo "window_smoke: 1 passed, 0 failed"
