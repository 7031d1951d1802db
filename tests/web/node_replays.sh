#!/usr/bin/env bash
# Runs every replay of the replay folder headless in the WebAssembly build under node, each in a
# fresh folder with its own copy of the data, and compares the trace byte for byte with the one
# the native build gives (the .trace beside each replay).
#   node_replays.sh GAME.js DATA_DIR REPLAY_DIR
set -euo pipefail
game=$(realpath "$1")
data=$(realpath "$2")
replays=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checked=0
for replay in "$replays"/*.replay; do
    name=$(basename "$replay" .replay)
    dir="$work/$name"
    mkdir -p "$dir"
    cp -r "$data" "$dir/data"
    rm -f "$dir/data/save.dat"
    if ! (cd "$dir" && node --no-experimental-fetch "$game" --headless --replay "$replay" \
        --trace "$dir/trace" 2>"$dir/err"); then
        echo "$name: exit status not 0: $(head -c 500 "$dir/err")"
        failed=1
    elif ! cmp -s "$dir/trace" "${replay%.replay}.trace"; then
        echo "$name: the trace differs from the native one:"
        diff "${replay%.replay}.trace" "$dir/trace" | head -5 || true
        failed=1
    else
        echo "$name: identical ($(wc -l <"$dir/trace") lines)"
    fi
    checked=$((checked + 1))
done
if [ "$checked" -eq 0 ]; then
    echo "no replays in $replays"
    exit 1
fi
exit "$failed"
