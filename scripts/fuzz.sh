#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs each one for a bounded time,
# starting from its committed seed corpus. Any finding fails the run; its input is kept in
# build-fuzz/findings/. FUZZ_SECONDS sets the time per target (default 45).
#   scripts/fuzz.sh [TARGET...]   targets: replay save wav settings player_file (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is not installed, so the fuzz targets are skipped" \
        "(scripts/install-deps.sh fuzz installs it)"
    exit 0
fi
seconds=${FUZZ_SECONDS:-45}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(replay save wav settings player_file)
fi

nice cmake --preset fuzz >/dev/null
nice cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build-fuzz/findings
failed=()
for target in "${targets[@]}"; do
    mkdir -p "$work/$target" "$findings"
    # New inputs go to a scratch corpus; the committed one is only read.
    if ! "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$work/$target" "tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
        failed+=("$target")
        tail -n 60 "$work/$target.log"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$target.log")
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, ${rate:-?} runs/s"
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: findings in ${failed[*]}; inputs in $findings/" >&2
    exit 1
fi
