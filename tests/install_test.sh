#!/usr/bin/env bash
# Installs the build into a fresh prefix, then plays a replay with the installed game from an
# empty folder, as a user with a fresh home would: it must draw exactly what the game in the
# build folder draws, write nothing where it was started, and keep save.dat in the user's folder.
#   install_test.sh BUILD_DIR REPLAY
set -euo pipefail
build=$1
replay=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_test: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
prefix=$work/prefix
for f in bin/zorbathex "share/zorbathex/data/atari full.ttf" share/zorbathex/data/en1.png \
         share/applications/org.zorbathex.Zorbathex.desktop \
         share/metainfo/org.zorbathex.Zorbathex.metainfo.xml \
         share/icons/hicolor/16x16/apps/org.zorbathex.Zorbathex.png \
         share/icons/hicolor/256x256/apps/org.zorbathex.Zorbathex.png \
         share/doc/zorbathex/copyright share/doc/zorbathex/DotGothic16-OFL.txt; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
if [ -n "$(find "$prefix" -name 'save.dat*')" ]; then
    fail "a save file was installed"
fi

# The game in the build folder's layout, run where its data/ is (a copy, to keep the build's
# own save file out of it).
mkdir "$work/portable"
cp -r "$build/data" "$work/portable/data"
rm -f "$work/portable/data"/save.dat*
(cd "$work/portable" && "$build/zorbathex" --headless --replay "$replay" --trace "$work/portable.trace")

mkdir "$work/empty" "$work/home"
(cd "$work/empty" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" \
    "$prefix/bin/zorbathex" --headless --replay "$replay" --trace "$work/installed.trace")

cmp "$work/portable.trace" "$work/installed.trace" || fail "the installed game draws differently"
[ -z "$(ls -A "$work/empty")" ] || fail "files written where the game was started: $(ls -A "$work/empty")"
save=$work/home/.local/share/zorbathex/save.dat
[ -f "$save" ] || fail "no save file in the user's folder"
cmp "$work/portable/data/save.dat" "$save" || fail "the installed game saved a different record"
echo "install_test: $(wc -l < "$work/installed.trace") trace lines identical, save.dat in the user's folder"
