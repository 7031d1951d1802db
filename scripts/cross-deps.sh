#!/usr/bin/env bash
# Builds SDL2, freetype, SDL2_ttf, SDL2_image and SDL2_mixer as static libraries for a cross build
# (WebAssembly with Debian's emscripten, or 64-bit Windows with mingw-w64) from Debian's source
# packages, the same versions as the installed native -dev packages, into a cache folder outside the
# clone named after those versions. Prints that folder, its only line on standard output; progress
# goes to standard error, the build's log into a file shown when a step fails. A second run finds
# the folder (its stamp is written last) and builds nothing; two runs at once wait for each other.
#   scripts/cross-deps.sh web|windows
# The two targets differ only in the table below.
set -Eeuo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache=${ZORBATHEX_CACHE:-$HOME/.cache/zorbathex}
target=${1:-}

# Per target: the packages it needs (for the message when one is missing), the cache folder's name
# with {package} standing for that source package's version (raise the r number when the build
# options change, so an old cache is not reused), how versions are written in it (upstream: 2.26.5;
# debian: 2.26.5+dfsg-1 with other characters than [A-Za-z0-9.+] as _), the configure command,
# the options every library gets, SDL2_mixer's Ogg Vorbis decoder, where earlier answers to the
# configure checks are kept, and what is added to the folder once the libraries are in.
case $target in
web)
    group=web
    tools=(emcmake cmake)
    name='wasm-r1-emscripten-{emscripten}-sdl2-{libsdl2}-freetype-{freetype}-ttf-{libsdl2-ttf}-image-{libsdl2-image}-mixer-{libsdl2-mixer}'
    versions=upstream
    configure=(emcmake cmake)
    options=('-DCMAKE_FIND_ROOT_PATH={prefix}')
    vorbis=STB
    answers=$source_dir/cmake/wasm-checks/emscripten-{emscripten}
    extra=""
    export NODE_PATH=/usr/share/nodejs
    ;;
windows)
    group=windows
    tools=(x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix cmake)
    name='mingw-sdl2-{libsdl2}-freetype-{freetype}-sdl2-image-{libsdl2-image}-sdl2-ttf-{libsdl2-ttf}-sdl2-mixer-{libsdl2-mixer}-r1'
    versions=debian
    configure=(cmake)
    options=('-DCMAKE_TOOLCHAIN_FILE={work}/toolchain.cmake')
    vorbis=OFF
    answers=""
    extra=cli11
    ;;
*)
    echo "usage: scripts/cross-deps.sh web|windows" >&2
    exit 2
    ;;
esac

# source package:installed package that carries its version (the -dev package the native build uses)
sources=(libsdl2:libsdl2-dev freetype:libfreetype-dev libsdl2-ttf:libsdl2-ttf-dev
    libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev)
if [ "$target" = web ]; then
    sources+=(emscripten:emscripten) # a compiler, not built here, but its version names the folder
fi

for tool in "${tools[@]}" apt-get dpkg-query tar flock; do
    command -v "$tool" >/dev/null || {
        echo "cross-deps.sh: '$tool' is missing (run scripts/install-deps.sh $group)" >&2
        exit 1
    }
done

# Upstream part only: 2.26.5+dfsg-1 -> 2.26.5.
upstream() { local v=${1#*:}; v=${v%-*}; v=${v%%[+~]*}; echo "$v"; }
pins=()
for s in "${sources[@]}"; do
    IFS=: read -r src pkg <<<"$s"
    v=$(dpkg-query -W -f '${source:Version}' "$pkg" 2>/dev/null) || v=""
    if [ -z "$v" ]; then
        echo "cross-deps.sh: $pkg is not installed (run scripts/install-deps.sh $group)" >&2
        exit 1
    fi
    [ "$src" = emscripten ] || pins+=("$src=$v")
    case $versions in
    upstream) v=$(upstream "$v") ;;
    debian) v=${v//[^A-Za-z0-9.+]/_} ;;
    esac
    name=${name//"{$src}"/$v}
    answers=${answers//"{$src}"/$v}
done
prefix=$cache/$name
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
start=$(date +%s)
work=$(mktemp -d "$cache/.build-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
exec 3>&1 4>&2 1>"$work/build.log" 2>&1
say() { echo "cross-deps.sh: $*" >&4; }
fail() {
    tail -n 40 "$work/build.log" >&4
    say "building the $target libraries failed (the end of the log is above)"
}
trap 'fail' ERR
say "building the $target libraries into $prefix (minutes, once)"

# The sources come through a private list of source indexes and a private state: the system's apt
# setup is left alone.
mkdir -p apt/parts apt/lists/partial apt/cache/archives/partial
for f in /etc/apt/sources.list.d/*.sources; do
    if [ -e "$f" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$f" >"apt/parts/$(basename "$f")"
    fi
done
: >apt/src.list
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >apt/src.list
fi
a=(-o "Dir::Etc::SourceList=$work/apt/src.list" -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
apt-get "${a[@]}" -qq update
apt-get "${a[@]}" -qq source --download-only "${pins[@]}"
for f in *.orig.tar.*; do
    case $f in *.orig-*) continue ;; esac # freetype's demo and doc parts
    tar xf "$f"
done

# Installed straight into the final folder (the libraries' CMake files keep absolute paths); the
# stamp comes last, so a cut-short build is not taken for a finished one.
rm -rf "$prefix"
mkdir -p "$prefix"
cat >toolchain.cmake <<EOF
set(ZORBATHEX_WINDOWS_DEPS "$prefix")
include("$source_dir/cmake/mingw-w64.cmake")
EOF
common=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix"
    -DBUILD_SHARED_LIBS=OFF)
for o in "${options[@]}"; do
    o=${o//"{prefix}"/$prefix}
    common+=("${o//"{work}"/$work}")
done

# Configure's checks (does the C library have strlcpy, does the compiler take -Wall...) each
# compile and link a test program: several seconds of emcc apiece on a loaded machine, 159 of them
# for SDL2 alone. Their answers depend only on the compiler and the library's version, so a folder
# of answers from one full run (cmake/wasm-checks/) serves as configure's initial cache. Each build
# leaves its answers in the prefix's checks/ folder, ready to be added there for new versions.
# Writes the check results of a configured build folder as an initial cache file.
record_checks() {
    echo "# $2's configure checks as $3 answered them (written by scripts/cross-deps.sh)"
    awk '/^\/\/(Have|Test) / { about = substr($0, 3); next }
         about != "" && /^[A-Za-z0-9_]+:INTERNAL=/ {
             i = index($0, ":INTERNAL=")
             printf "set(%s \"%s\" CACHE INTERNAL \"%s\")\n", substr($0, 1, i - 1), substr($0, i + 10), about
         }
         { about = "" }' "$1/CMakeCache.txt"
}
build() {
    local dir
    dir=$(echo "$1"-[0-9]*/)
    shift
    local name=${dir%/} known=()
    say "building $name"
    if [ -n "$answers" ] && [ -f "$answers/$name.cmake" ]; then
        known=(-C "$answers/$name.cmake")
    fi
    "${configure[@]}" "${known[@]}" -S "$dir" -B "$dir/b" "${common[@]}" "$@"
    if [ -n "$answers" ]; then
        mkdir -p "$prefix/checks"
        record_checks "$dir/b" "$name" "$(basename "$answers" | tr - ' ')" >"$prefix/checks/$name.cmake"
    fi
    cmake --build "$dir/b" -j2
    cmake --install "$dir/b"
}
build SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
build SDL2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build SDL2_image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
build SDL2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=$vorbis

if [ "$extra" = cli11 ]; then
    # CLI11 is header-only: Debian's headers and CMake files serve the cross build as they are.
    mkdir -p "$prefix/include" "$prefix/lib/cmake"
    cp -r /usr/include/CLI "$prefix/include/"
    cp -r /usr/share/cmake/CLI11 "$prefix/lib/cmake/"
fi

cp build.log "$prefix/build.log"
echo "built $(date -u +%FT%TZ) in $(($(date +%s) - start)) s from ${pins[*]}" >"$prefix/.complete"
say "done in $(($(date +%s) - start)) s"
echo "$prefix" >&3
