#!/usr/bin/env bash
# Builds SDL2, freetype, SDL2_ttf, SDL2_image (stb backend) and SDL2_mixer (WAV and OGG through stb_vorbis) for
# WebAssembly from Debian's source packages, the same upstream versions as the native -dev packages, with Debian's
# emscripten. The result goes to a cache folder outside the clone, named after the versions, and is reused when
# present. Prints the install prefix as its last line.
#   scripts/deps-web.sh
set -euo pipefail

# Bump when the build flags below change, so an old cache is not reused.
recipe=1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache=${ZORBATHEX_CACHE:-$HOME/.cache/zorbathex}

for tool in emcmake cmake apt-get dpkg-query tar flock; do
    command -v "$tool" >/dev/null || {
        echo "deps-web.sh: '$tool' is missing; run scripts/install-deps.sh web" >&2
        exit 1
    }
done

# Debian version of an installed package's source, e.g. 2.26.5+dfsg-1.
source_version() { dpkg-query -W -f '${source:Version}' "$1"; }
# Upstream part only: 2.26.5+dfsg-1 -> 2.26.5.
upstream() { local v=${1#*:}; v=${v%-*}; v=${v%%[+~]*}; echo "$v"; }

# short name:source package:installed package that carries its version
sources=(sdl2:libsdl2:libsdl2-dev freetype:freetype:libfreetype-dev ttf:libsdl2-ttf:libsdl2-ttf-dev
    image:libsdl2-image:libsdl2-image-dev mixer:libsdl2-mixer:libsdl2-mixer-dev)
key="wasm-r$recipe-emscripten-$(upstream "$(source_version emscripten)")"
pins=()
for s in "${sources[@]}"; do
    IFS=: read -r name src pkg <<<"$s"
    v=$(source_version "$pkg")
    pins+=("$src=$v")
    key+="-$name-$(upstream "$v")"
done
prefix=$cache/$key
mkdir -p "$cache"

exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
echo "deps-web.sh: building into $prefix" >&2
start=$(date +%s)
rm -rf "$prefix"
work=$(mktemp -d "$cache/.build-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The sources, through a private source list and state, so the system's apt setup is left alone.
mkdir -p apt/parts apt/lists/partial apt/cache/archives/partial
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >apt/parts/src.sources
fi
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >apt/parts/src.list
fi
a=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
apt-get "${a[@]}" -qq update >&2
apt-get "${a[@]}" -qq source --download-only "${pins[@]}" >&2
for f in *.orig.tar.*; do
    case $f in *.orig-*) continue ;; esac # freetype's demo and doc parts
    tar xf "$f"
done

export NODE_PATH=/usr/share/nodejs
# Configure's checks (does the C library have strlcpy, does the compiler take -Wall...) each compile
# and link a test program, several seconds of emcc apiece on a loaded machine: SDL2 alone has 159
# of them. Their answers depend only on emscripten and the library's version, so cmake/wasm-checks/
# keeps the answers of one full run for these versions, and configure takes them from there
# (-C, an initial cache). A version with no recorded answers is checked in full; its answers are
# left in the prefix's checks/ folder, ready to be added to cmake/wasm-checks/.
emscripten=$(upstream "$(source_version emscripten)")
answers=$source_dir/cmake/wasm-checks/emscripten-$emscripten
mkdir -p "$prefix/checks"
# Writes the check results of a configured build folder as an initial cache file.
record_checks() {
    echo "# $2's configure checks as emscripten $emscripten answered them (written by scripts/deps-web.sh)"
    awk '/^\/\/(Have|Test) / { about = substr($0, 3); next }
         about != "" && /^[A-Za-z0-9_]+:INTERNAL=/ {
             i = index($0, ":INTERNAL=")
             printf "set(%s \"%s\" CACHE INTERNAL \"%s\")\n", substr($0, 1, i - 1), substr($0, i + 10), about
         }
         { about = "" }' "$1/CMakeCache.txt"
}
common=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix"
    "-DCMAKE_FIND_ROOT_PATH=$prefix" -DBUILD_SHARED_LIBS=OFF)
build() {
    local dir
    dir=$(echo "$1"-[0-9]*/)
    shift
    local name=${dir%/} known=()
    if [ -f "$answers/$name.cmake" ]; then
        known=(-C "$answers/$name.cmake")
    fi
    emcmake cmake "${known[@]}" -S "$dir" -B "$dir/b" "${common[@]}" "$@" >&2
    record_checks "$dir/b" "$name" >"$prefix/checks/$name.cmake"
    cmake --build "$dir/b" -j2 >&2
    cmake --install "$dir/b" >&2
}
build SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
build SDL2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build SDL2_image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
build SDL2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB

# Written last: a cut-short build is not taken for a finished one.
echo "built $(date -u +%FT%TZ) in $(($(date +%s) - start)) s from ${pins[*]}" >"$prefix/.complete"
echo "deps-web.sh: done in $(($(date +%s) - start)) s" >&2
echo "$prefix"
