#!/usr/bin/env bash
# The scores service under load, SQLite and PostgreSQL side by side, on a release build and
# loopback only (bench/scores_load.py says what is measured). Prints one table.
#   SCORES_BENCH_RUNS=N   submissions (default 1000); SCORES_BENCH_ROWS=N   table rows (10^6)
#   SCORES_BENCH_BUILD=DIR   an existing build folder instead of the release build
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=${SCORES_BENCH_BUILD:-}
if [ -z "$bin" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target zorbathex zorbathex-scores >/dev/null
    bin=$root/build-release
fi
bin=$(cd "$bin" && pwd)
cluster=$(mktemp -u /tmp/zorbathex-bench-pg.XXXXXX)
trap 'server/tests/pg_cluster.sh remove "$cluster"' EXIT
server/tests/pg_cluster.sh create "$cluster"
echo "| backend | verified | 1 000 uploads took | all verified after | runs verified per CPU-second | upload to verified p50 / p99 / max | GET /v1/scores top page p50 / p99 | a page in the first 10 000 p50 / p99 |"
echo "|---|---|---|---|---|---|---|---|"
for backend in sqlite postgresql; do
    python3 bench/scores_load.py "$bin/server/zorbathex-scores" "$bin/zorbathex" "$bin/data" \
        "$backend" "$(cat "$cluster")"
done
