#!/usr/bin/env bash
# Builds SDL2, freetype, SDL2_image, SDL2_ttf and SDL2_mixer as static libraries for 64-bit Windows (mingw-w64)
# from Debian's source packages, into a cache folder outside the clone named after their versions, and prints
# that folder. A second run finds the folder (its stamp is written last) and builds nothing.
#   scripts/deps-windows.sh            prints the prefix, building it first when missing
# The versions are those of the installed -dev packages, so the Windows build uses the same sources as the native one.
set -Eeuo pipefail

here=$(cd "$(dirname "$0")" && pwd)
recipe=1 # raise when the build options below change, so old caches are not reused
cache=${ZORBATHEX_CACHE:-$HOME/.cache/zorbathex}

srcpkgs=(libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer)
devpkgs=(libsdl2-dev libfreetype-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev)
versions=()
key="mingw"
for i in "${!devpkgs[@]}"; do
    v=$(dpkg-query -W -f='${source:Version}' "${devpkgs[$i]}" 2>/dev/null) || {
        echo "deps-windows.sh: ${devpkgs[$i]} is not installed (run scripts/install-deps.sh windows)" >&2
        exit 1
    }
    versions+=("$v")
    key+="-${srcpkgs[$i]#lib}-${v//[^A-Za-z0-9.+]/_}"
done
prefix="$cache/$key-r$recipe"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix cmake; do
    command -v "$tool" >/dev/null || {
        echo "deps-windows.sh: $tool is missing (run scripts/install-deps.sh windows)" >&2
        exit 1
    }
done

mkdir -p "$cache"
# Two builds at once wait for each other; the second then finds the first one's result.
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
work=$(mktemp -d "$cache/mingw-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
exec 3>&1 4>&2 1>"$work/build.log" 2>&1 # the log is shown when a step fails
say() { echo "deps-windows.sh: $*" >&4; }
say "building the Windows libraries into $prefix (about 10 minutes the first time)"
fail() {
    tail -n 40 "$work/build.log" >&4
    say "building the Windows libraries failed (the end of the log is above)"
}
trap 'fail; rm -rf "$work"' ERR

# The sources come through a private list of source indexes: the system's apt configuration is left alone.
mkdir -p aptsrc/parts aptsrc/lists/partial
for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" >"aptsrc/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >aptsrc/src.list
else
    : >aptsrc/src.list
fi
apt=(-o Dir::Etc::SourceList="$work/aptsrc/src.list" -o Dir::Etc::SourceParts="$work/aptsrc/parts"
    -o Dir::State::Lists="$work/aptsrc/lists" -o Debug::NoLocking=1)
apt-get "${apt[@]}" update -qq
want=()
for i in "${!srcpkgs[@]}"; do want+=("${srcpkgs[$i]}=${versions[$i]}"); done
apt-get "${apt[@]}" source --download-only -qq "${want[@]}"
for f in *.orig.tar.*; do tar xf "$f"; done

# Installed straight into the final folder (the libraries' CMake files keep absolute paths); the stamp comes last.
stage="$prefix"
rm -rf "$stage"
mkdir -p "$stage"
cat >toolchain.cmake <<EOF
set(ZORBATHEX_WINDOWS_DEPS "$stage")
include("$here/../cmake/mingw-w64.cmake")
EOF
common=(-DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage"
    -DCMAKE_PREFIX_PATH="$stage" -DBUILD_SHARED_LIBS=OFF)
build() {
    local dir
    dir=$(echo "$1"-[0-9]*/)
    say "building $dir"
    cmake -S "$dir" -B "$dir/b" "${common[@]}" "${@:2}"
    cmake --build "$dir/b" -j2
    cmake --install "$dir/b"
}
build SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
build SDL2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build SDL2_image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
build SDL2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF

# CLI11 is header-only: Debian's headers and CMake config serve the cross build as they are.
mkdir -p "$stage/include" "$stage/lib/cmake"
cp -r /usr/include/CLI "$stage/include/"
cp -r /usr/share/cmake/CLI11 "$stage/lib/cmake/"
printf '%s\n' "${want[@]}" >"$stage/.complete"
echo "$prefix" >&3
