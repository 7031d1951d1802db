#!/usr/bin/env bash
# Benchmarks of a release build:
#  1. headless speed: a long replay of busy play, Frames per second and peak memory;
#  2. pacing: a 600-Frame replay in a real window under Xvfb must take 10 s at 60 Frames a second.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r build-release/data "$work/data"
cd "$work"

frames=36000
{
    echo "ZORBATHEX-REPLAY 1"
    echo "seed 2024"
    echo "1 X"
    for _ in $(seq 1 300); do
        echo "40 Z,LEFT"
        echo "40 Z,RIGHT"
        echo "20 Z,X,UP"
        echo "20 Z,DOWN"
    done
} > busy.replay
exe="$OLDPWD/build-release/zorbathex"
start=$(date +%s.%N)
/usr/bin/time -f "%M" -o mem.txt "$exe" --headless --replay busy.replay
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$frames" -v m="$(cat mem.txt)" \
    'BEGIN { t = e - s; printf "headless: %d Frames in %.2f s = %.0f Frames/s (%.3f ms a Frame), peak RSS %d KiB\n", n, t, n / t, 1000 * t / n, m }'

if command -v xvfb-run >/dev/null; then
    printf 'ZORBATHEX-REPLAY 1\nseed 1\n1 X\n599 Z,LEFT\n' > window.replay
    start=$(date +%s.%N)
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x768x24" "$exe" --replay window.replay
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" \
        'BEGIN { t = e - s; printf "window: 600 Frames in %.2f s (10.00 s at 60 Frames/s; start-up included)\n", t }'
fi
