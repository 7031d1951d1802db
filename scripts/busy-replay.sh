#!/usr/bin/env bash
# Prints a long replay of busy play: firing all the time while weaving about, with R and X now and
# then so that a game over goes back to the title and straight into a new game.
# Usage: scripts/busy-replay.sh [FRAMES] [SEED] > busy.replay
set -euo pipefail
frames=${1:-36000}
seed=${2:-2024}
awk -v frames="$frames" -v seed="$seed" 'BEGIN {
    print "ZORBATHEX-REPLAY 1"
    print "seed " seed
    state = 12345
    split("LEFT RIGHT UP DOWN", dirs, " ")
    done = 0
    segment = 0
    while (done < frames) {
        state = (state * 1103515245 + 12345) % 2147483648
        keys = "Z"
        pick = int(state / 65536) % 8
        if (pick < 4) keys = keys "," dirs[pick + 1]
        else if (pick < 6) keys = keys "," dirs[pick - 3] "," dirs[pick - 1]
        if (pick == 7) keys = keys ",X"
        count = 5 + int(state / 1024) % 40
        if (count > frames - done) count = frames - done
        print count " " keys
        done += count
        if (++segment % 10 == 0 && done + 2 <= frames) {
            print "1 R"
            print "1 X"
            done += 2
        }
    }
}'
