#!/usr/bin/env bash
# The benchmark suite on a release build; prints one table. CPU times are used wherever the machine
# may be shared, and each comparison with the plain SDL program runs side by side in this one run.
#   scripts/bench.sh            everything (the windowed rows need xvfb-run)
#   BENCH_FRAMES=N              length of the busy replay (default 36000)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake --preset release >/dev/null
cmake --build --preset release --target zorbathex bench_update bench_window minimal_sdl \
    first_picture first_present net_stall frame_allocs plain_sdl >/dev/null
bin=$root/build-release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$bin/data" "$work/data"
rm -f "$work/data/save.dat"
cd "$work"

frames=${BENCH_FRAMES:-36000}
"$root/scripts/busy-replay.sh" "$frames" > busy.replay
rows=()
row() { rows+=("$(printf '| %-44s | %14s | %-22s |' "$1" "$2" "$3")"); }

# --- the update, and the allocations of every headless Frame by phase
for b in BM_UpdateMaxLoad BM_BusyReplay; do
    ZORBATHEX_BENCH_REPLAY=busy.replay "$bin/bench/bench_update" --benchmark_format=csv \
        --benchmark_filter="$b" 2>/dev/null > "$b.csv"
done
value() { # value BENCHMARK COLUMN: one counter of its CSV
    awk -F, -v c="\"$2\"" 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
        { printf "%.4g", $(col[c]) }' "$1.csv"
}
row "update at max load, median (us CPU)" "$(value BM_UpdateMaxLoad median_us)" "<= 25"
row "update at max load, max (us CPU)" "$(value BM_UpdateMaxLoad max_us)" ""
row "  objects alive in that update" "$(value BM_UpdateMaxLoad objects)" "920"
row "update, busiest 1 % of replay Frames, median" "$(value BM_BusyReplay busy_median_us)" ""
row "update, busiest 1 % of replay Frames, max" "$(value BM_BusyReplay busy_max_us)" ""
for phase in title play dead; do
    row "allocations per Frame headless, $phase" "$(value BM_BusyReplay ${phase}_allocs_per_frame)" "0"
done

# --- headless Frames per second of CPU, best of three
run_cpu() { # seconds of CPU (user + system) of one run of the game on busy.replay with "$@"
    /usr/bin/time -f "%U %S" -o cpu.txt "$bin/zorbathex" "$@" > /dev/null
    awk '{ print $1 + $2 }' cpu.txt
}
best_rate() {
    local best=0
    for _ in 1 2 3; do
        best=$(awk -v b="$best" -v t="$(run_cpu "$@")" -v n="$frames" \
            'BEGIN { r = t > 0 ? n / t : 0; print (r > b ? r : b) }')
    done
    printf '%.0f' "$best"
}
row "headless Frames/s of CPU, untraced" "$(best_rate --headless --replay busy.replay)" ">= 100000"
row "headless Frames/s of CPU, traced" \
    "$(best_rate --headless --replay busy.replay --trace /dev/null)" ">= 40000"
# A verification run: the headless replay with its JSON lines, no save file.
row "--verify Frames/s of CPU" "$(best_rate --verify busy.replay)" ">= 100000"
/usr/bin/time -f "%M" -o mem.txt "$bin/zorbathex" --headless --replay busy.replay
row "headless peak RSS (MB)" "$(awk '{ printf "%.1f", $1 / 1024 }' mem.txt)" ""

# --- windowed, under Xvfb: the game's drawing against the plain SDL program
if command -v xvfb-run >/dev/null; then
    "$bin/bench/bench_window" scene > scene.trace
    : > empty.trace
    printf 'ZORBATHEX-REPLAY 1\nseed 1\n1 -\n' > one.replay
    # The title's first picture as the plain program draws it: the trace of that one Frame.
    "$bin/zorbathex" --headless --replay one.replay --trace title.trace
    printf 'ZORBATHEX-REPLAY 1\nseed 1\n600 -\n' > title.replay
    # The head of the busy replay, played in the window at 60 Frames a second.
    awk -v n="${BENCH_WINDOW_FRAMES:-3600}" 'NR <= 2 { print; next }
        { if (n <= 0) exit; c = $1 < n ? $1 : n; $1 = c; print; n -= c }' busy.replay > window.replay
    export SDL_AUDIODRIVER=dummy
    unset SDL_VIDEODRIVER
    cat > window.sh <<WINDOW
set -eu
field() { awk -v k="\$1" '{ for (i = 1; i < NF; i++) if (\$i == k) print \$(i + 1) }'; }
now() { date +%s%N; }
for i in 1 2 3; do
    "$bin/bench/minimal_sdl" scene.trace 300 > plain_max.txt
    field cpu_ms_per_frame < plain_max.txt >> plain_cpu.txt
    "$bin/bench/bench_window" maxload 300 > game_max.txt
    field cpu_ms_per_frame < game_max.txt >> game_cpu.txt
done
"$bin/bench/minimal_sdl" empty.trace 300 > plain_empty.txt
"$bin/bench/bench_window" replay busy.replay 1800 > typical.txt
"$bin/bench/bench_window" replay title.replay 600 > pacing.txt
# Start-up: from exec to the first picture shown, caught by the preloaded first_present library
# in both programs alike (wall and CPU time), runs alternating.
first() { # first NAME PROGRAM ARGS...: appends one run's figures to NAME_wall.txt, NAME_cpu.txt
    name=\$1; shift
    set -- \$("$bin/bench/first_picture" "\$@")
    [ "\${1:-}" = first_picture_ms ] || { echo "no first picture from \$name" >&3; exit 1; }
    echo "\$2" >> "\${name}_wall.txt"; echo "\$4" >> "\${name}_cpu.txt"
}
for i in 1 2 3 4 5 6 7 8 9 10 11; do
    first plain_title "$bin/bench/minimal_sdl" title.trace 1
    first game_first "$bin/zorbathex" --replay one.replay
    first plain_empty "$bin/bench/minimal_sdl" empty.trace 1
done
# The whole of a 1-Frame windowed run, shutdown included, against the plain program's empty one.
for i in 1 2 3 4 5 6 7; do
    s=\$(now); "$bin/bench/minimal_sdl" empty.trace 1; e=\$(now); echo \$(( (e - s) / 1000000 )) >> plain_start.txt
    s=\$(now); "$bin/zorbathex" --replay one.replay; e=\$(now); echo \$(( (e - s) / 1000000 )) >> game_start.txt
done
/usr/bin/time -f "%M" -o rss.txt "$bin/zorbathex" --replay title.replay
# Heap allocations of each picture shown, counted from outside by a preloaded library (the programs
# unchanged): the plain SDL program clearing and presenting only (the floor) and drawing the
# max-load scene, and the game playing the head of the busy replay in its window, its trace
# telling each Frame's Level.
counted() { # counted OUT PROGRAM ARGS...
    out=\$1; shift
    LD_PRELOAD="$bin/bench/libframe_allocs.so" FRAME_ALLOCS_OUT="\$out" "\$@"
}
counted floor.allocs "$bin/bench/plain_sdl" empty.trace 600 >/dev/null
counted plain_scene.allocs "$bin/bench/plain_sdl" scene.trace 600 >/dev/null
counted game.allocs "$bin/zorbathex" --replay window.replay --trace window.trace
WINDOW
    xvfb-run -a -s "-screen 0 1024x768x24" bash window.sh 3>&2 2>/dev/null
    median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    pick() { awk -v k="$2" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "$1"; }
    plain=$(median plain_cpu.txt)
    game=$(median game_cpu.txt)
    row "windowed CPU ms/Frame at max load, game" "$game" ""
    row "windowed CPU ms/Frame, plain SDL program" "$plain" ""
    row "  ratio game / plain" "$(awk -v g="$game" -v p="$plain" 'BEGIN { printf "%.2f", g / p }')" "<= 0.6"
    row "windowed allocations per Frame, typical play" "$(pick typical.txt allocs_per_frame_median)" "<= 5"
    row "  at max load, game / plain SDL" \
        "$(pick game_max.txt allocs_per_frame_median) / $(pick plain_max.txt allocs_per_frame_median)" ""
    row "  plain SDL clearing and presenting only" "$(pick plain_empty.txt allocs_per_frame_median)" ""
    row "windowed title: CPU ms/Frame (pacing included)" "$(pick pacing.txt cpu_ms_per_frame)" ""
    row "windowed title: Frame interval mean (ms)" "$(pick pacing.txt interval_ms_mean)" "16.667"
    row "windowed title: Frame interval sd (ms)" "$(pick pacing.txt interval_ms_sd)" "< 0.5 (quiet machine)"
    ratio() { awk -v g="$(median "$1")" -v p="$(median "$2")" 'BEGIN { printf "%.2f", g / p }'; }
    row "start-up to the title's picture, game (ms)" "$(median game_first_wall.txt)" ""
    row "  plain SDL showing the same picture (ms)" "$(median plain_title_wall.txt)" ""
    row "  ratio game / plain" "$(ratio game_first_wall.txt plain_title_wall.txt)" "<= 1.2"
    row "  CPU ms to it, game / plain" \
        "$(median game_first_cpu.txt) / $(median plain_title_cpu.txt)" ""
    row "  CPU ratio game / plain" "$(ratio game_first_cpu.txt plain_title_cpu.txt)" ""
    row "  plain SDL showing an empty picture (ms)" "$(median plain_empty_wall.txt)" ""
    row "  ratio game / plain empty" "$(ratio game_first_wall.txt plain_empty_wall.txt)" ""
    row "1-Frame windowed run with shutdown, game (ms)" "$(median game_start.txt)" ""
    row "  plain SDL, empty picture (ms)" "$(median plain_start.txt)" ""
    row "  ratio game / plain" "$(ratio game_start.txt plain_start.txt)" ""
    row "windowed peak RSS (MB)" "$(awk '{ printf "%.1f", $1 / 1024 }' rss.txt)" "<= 120"
    # Allocations per picture from outside: medians after a second's warm-up; the game's by Level.
    after_warmup() { awk 'NR > 60' "$1"; }
    floor=$(after_warmup floor.allocs | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    row "allocations per picture from outside, floor" "$floor" "plain SDL, empty"
    row "  plain SDL drawing the max-load scene" \
        "$(after_warmup plain_scene.allocs | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" ""
    # Frame n's Level is the panel's "Lv:" of that Frame (the title shows none).
    awk '/^F / { f = $2 } /^T 500 50 / { sub(/^Lv:/, "", $NF); print f, $NF }' window.trace \
        > levels.txt
    awk 'NR == FNR { level[$1] = $2; next } FNR > 60 { print (FNR in level ? level[FNR] : "title"), $1 }' \
        levels.txt game.allocs > by_level.txt
    by_level=$(awk '{ n[$1]++; v[$1, n[$1]] = $2 }
        END { for (l in n) { m = n[l]; for (i = 1; i <= m; i++) a[i] = v[l, i]
                  for (i = 2; i <= m; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
                  print l, a[int((m + 1) / 2)] } }' by_level.txt | sort -n)
    worst=$(printf '%s\n' "$by_level" | awk '$1 != "title" && $2 > w { w = $2; at = $1 } END { print w + 0 " (Lv " at ")" }')
    levels=$(printf '%s\n' "$by_level" | awk '$1 != "title"' | wc -l)
    row "  game, worst Level's median ($levels Levels)" "$worst" "<= floor + 3 = $((floor + 3))"
    row "  game on the title" "$(printf '%s\n' "$by_level" | awk '$1 == "title" { print $2 }')" ""
    row "  game, every picture after the first second" \
        "$(after_warmup game.allocs | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" ""
fi

# --- a stalled scores service (never answers) against no request: Frames' lateness, side by side
"$bin/bench/net_stall" 20 > stall.txt
stall() { awk -F', ' -v c="$1" '$1 == c { print $3 }' stall.txt; }
row "Frame start late p50/p99/max us, no request" "$(stall "no request")" ""
row "  the same with a stalled service" "$(stall "stalled service")" "within the first's"

printf '| %-44s | %14s | %-22s |\n' "measure" "value" "target"
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..16})" "$(printf -- '-%.0s' {1..24})"
printf '%s\n' "${rows[@]}"
