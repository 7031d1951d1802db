#!/usr/bin/env bash
# Completes the browser build's page folder after the link: index.html, the web app manifest and
# its icons, the service worker with this build's version and file list, and a gzip copy (NAME.gz)
# of every file that compresses, for servers that send those as they are (Content-Encoding: gzip).
# The version is a hash of everything the page loads, so a new build is a new offline copy, and
# index.html learns the sizes of what it downloads, for its loading bar.
#   scripts/web-page.sh WEB_SOURCE_DIR WEB_DIR ICON_DIR...
set -euo pipefail
source=$1
web=$2
shift 2
icon_dirs=("$@")
cd "$web"
rm -f ./*.gz
mkdir -p icons
for dir in "${icon_dirs[@]}"; do
    cp "$dir"/zorbathex-*.png icons/
done
cp "$source/manifest.webmanifest" .

size() { stat -c %s "$1"; }
sizes="{\"zorbathex.wasm\":$(size zorbathex.wasm),\"zorbathex.data\":$(size zorbathex.data)}"
sed "s|@DOWNLOAD_SIZES@|$sizes|" "$source/index.html" >index.html

# Everything the game needs offline, the page first.
files=(index.html zorbathex.js zorbathex.wasm zorbathex.data manifest.webmanifest icons/*.png)
version=$(cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"%s", ' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|${list%, }|" "$source/sw.js" >sw.js

for f in ./*.html ./*.js ./*.wasm ./*.data ./*.webmanifest; do
    gzip -9 -n -k -f "$f"
    if [ "$(size "$f.gz")" -ge "$(size "$f")" ]; then
        rm "$f.gz"
    fi
done
echo "web-page.sh: version $version"
