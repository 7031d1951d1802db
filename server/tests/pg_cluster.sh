#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: its own folder under /tmp, a Unix socket there
# and no TCP port. initdb refuses to run as root, so as root the cluster runs as postgres.
#   pg_cluster.sh create FILE       makes and starts a cluster; writes its URL to FILE
#   pg_cluster.sh stop|start FILE   stops or starts its server (the database "briefly away")
#   pg_cluster.sh remove FILE       stops it and deletes everything, FILE too
#   pg_cluster.sh run FILE CMD...   runs CMD with SCORES_PG_URL set from FILE
set -euo pipefail
command=$1
file=$2
shift 2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [ -z "$bindir" ]; then
    echo "pg_cluster.sh: no PostgreSQL server (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}
dir_of() {
    sed -n 's/.*host=\([^&]*\).*/\1/p' "$file"
}
server() { # start or stop the server of the cluster in $1
    if [ "$2" = start ]; then
        as_owner "$bindir/pg_ctl" -D "$1/data" -l "$1/log" -w -t 60 \
            -o "-k $1 -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null
    else
        as_owner "$bindir/pg_ctl" -D "$1/data" -m fast -w -t 60 stop >/dev/null
    fi
}
case $command in
create)
    dir=$(mktemp -d /tmp/zorbathex-scores-pg.XXXXXX)
    chmod 755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres "$dir"
    fi
    # Whatever happens below, a failed start leaves nothing behind.
    trap 'as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$dir"' ERR
    as_owner "$bindir/initdb" -D "$dir/data" -A trust -U postgres --no-sync >"$dir/initdb.log" 2>&1
    server "$dir" start
    echo "postgresql://postgres@/postgres?host=$dir" >"$file"
    ;;
stop | start)
    server "$(dir_of)" "$command"
    ;;
remove)
    if [ -f "$file" ]; then
        dir=$(dir_of)
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
        case $dir in /tmp/zorbathex-scores-pg.*) rm -rf "$dir" ;; esac
        rm -f "$file"
    fi
    ;;
run)
    SCORES_PG_URL=$(cat "$file")
    export SCORES_PG_URL
    exec "$@"
    ;;
*)
    echo "pg_cluster.sh: unknown command '$command'" >&2
    exit 2
    ;;
esac
