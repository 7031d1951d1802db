#!/usr/bin/env bash
# The browser build's data folder, made from the game's own (DATA_DIR) into OUT_DIR: the pictures
# and sound effects as they are, the music tracks (bgm*.wav) as Ogg Vorbis, which SDL_mixer plays
# through its stb_vorbis decoder, and the font cut down to the glyphs the game draws (printable
# ASCII), every outline and hinting instruction kept so each drawn pixel stays the same. The
# desktop icons and any save file stay out.
#   scripts/web-data.sh DATA_DIR OUT_DIR
set -euo pipefail
data=$1
out=$2
# Vorbis quality from -1 to 10: 1 is about 48 kbit/s for these mono tracks.
quality=${ZORBATHEX_WEB_MUSIC_QUALITY:-1}
font="atari full.ttf"

for tool in sox /usr/bin/python3; do
    command -v "$tool" >/dev/null || {
        echo "web-data.sh: '$tool' is missing; run scripts/install-deps.sh web" >&2
        exit 1
    }
done
/usr/bin/python3 -c 'import fontTools.subset' 2>/dev/null || {
    echo "web-data.sh: Python's fontTools is missing; run scripts/install-deps.sh web" >&2
    exit 1
}

# Written beside and moved in whole, so an interrupted run leaves no half folder behind.
rm -rf "$out.new"
mkdir -p "$out.new"
shopt -s nullglob # a folder with no pictures or sounds (a test cutting the font alone)
for f in "$data"/*.png "$data"/*.wav; do
    name=$(basename "$f")
    case $name in
    bgm*.wav) sox "$f" -C "$quality" "$out.new/${name%.wav}.ogg" ;;
    *) cp "$f" "$out.new/$name" ;;
    esac
done
/usr/bin/python3 -m fontTools.subset "$data/$font" --output-file="$out.new/$font" \
    --unicodes=U+0020-007E --drop-tables= --notdef-outline --glyph-names --name-IDs='*' \
    --name-languages='*' --layout-features= 2> >(grep -v 'BASE NOT subset' >&2 || true)
rm -rf "$out"
mv "$out.new" "$out"
