#!/usr/bin/env bash
# Runs every replay of the replay folder headless in the WebAssembly build under node, each in a
# fresh folder, and compares the trace byte for byte with the one the native build gives (the
# .trace beside each replay). The folder is laid out as the native replay test lays it out
# (tests/support/game_dir.cpp): the images, and sounds of fixed lengths in Frames, so the traces
# do not move when the generated sounds change.
#   node_replays.sh GAME.js DATA_DIR REPLAY_DIR
set -euo pipefail
game=$(realpath "$1")
data=$(realpath "$2")
replays=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# WAVs of 600 mono 16-bit samples a second: ten samples a Frame.
mkdir -p "$work/data"
cp "$data"/*.png "$work/data/"
node - "$work/data" <<'JS'
const fs = require('fs');
const frames = { 'shot.wav': 10, 'bomb.wav': 40, 'exshot.wav': 30, 'quorv.wav': 120, 'bgm0.wav': 600,
                 'bgm1.wav': 600, 'bgm2.wav': 600, 'bgm3.wav': 600, 'bgm4.wav': 600 };
for (const [name, n] of Object.entries(frames)) {
  const bytes = n * 10 * 2, b = Buffer.alloc(44 + bytes);
  b.write('RIFF', 0); b.writeUInt32LE(36 + bytes, 4); b.write('WAVEfmt ', 8);
  b.writeUInt32LE(16, 16); b.writeUInt16LE(1, 20); b.writeUInt16LE(1, 22);
  b.writeUInt32LE(600, 24); b.writeUInt32LE(1200, 28); b.writeUInt16LE(2, 32);
  b.writeUInt16LE(16, 34); b.write('data', 36); b.writeUInt32LE(bytes, 40);
  fs.writeFileSync(`${process.argv[2]}/${name}`, b);
}
JS
failed=0
checked=0
for replay in "$replays"/*.replay; do
    name=$(basename "$replay" .replay)
    dir="$work/$name"
    mkdir -p "$dir"
    cp -r "$work/data" "$dir/data"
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
