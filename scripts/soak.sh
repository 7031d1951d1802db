#!/usr/bin/env bash
# The sanitizer soak: a generated replay of random keys (FRAMES, default 100000, with many games
# and restarts) runs headless twice in the ASan + UBSan build; both runs must end cleanly and give
# the same trace.
#   scripts/soak.sh [BUILD_DIR]   default build-san (configured and built by `make test`)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-san}")
frames=${FRAMES:-100000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/soak_replay" "$frames" >"$work/soak.replay"
total=$(awk 'NR > 2 { n += $1 } END { print n }' "$work/soak.replay")
# Passes the trace on and counts the games that ended (Frames that start showing GAME OVER).
count_games='{ print }
/^F / { if (now && !before) { over++ } before = now; now = 0 }
/^T .* GAME OVER$/ { now = 1 }
END { if (now && !before) { over++ } print over + 0 > out }'

hashes=()
for run in 1 2; do
    # A fresh data folder each time: the save file written by one run would change the next.
    mkdir "$work/run$run"
    cp -r "$build/data" "$work/run$run/data"
    rm -f "$work/run$run/data/save.dat"
    start=$(date +%s%N)
    hash=$(cd "$work/run$run" &&
        SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$build/zorbathex" --headless \
            --replay "$work/soak.replay" --trace - | awk -v out="$work/games$run" "$count_games" |
        sha256sum | cut -d' ' -f1)
    ms=$((($(date +%s%N) - start) / 1000000))
    hashes+=("$hash")
    games=$(cat "$work/games$run")
    echo "soak run $run: $total Frames, $games games over, in $((ms / 1000)).$((ms % 1000 / 100)) s;" \
        "trace sha256 $hash"
    if [ "$games" -lt 2 ]; then
        echo "soak: the replay should hold several games with restarts" >&2
        exit 1
    fi
done
if [ "${hashes[0]}" != "${hashes[1]}" ]; then
    echo "soak: the two runs gave different traces" >&2
    exit 1
fi
