#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need. Safe to run again:
# apt-get only runs when a package is missing.
#   scripts/install-deps.sh [GROUP...]   groups: base (always), and any of the ones below
set -euo pipefail

base=(
    build-essential cmake make g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libstb-dev libcli11-dev fonts-dotgothic16
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils imagemagick sox libsox-fmt-base clang-format time python3
    # the validators of the desktop entry and the metainfo, which the native tests run
    desktop-file-utils appstream
    # the scores service (server/): Boost 1.81 for Beast and JSON (1.74, the default, has no
    # JSON), SQLite, and PostgreSQL's client library and server (its tests start a cluster)
    libboost1.81-dev libboost-json1.81-dev libsqlite3-dev libpq-dev postgresql
    # the game's requests to the scores service on Linux
    libcurl4-openssl-dev
)
# Each group adds what one kind of build or check needs.
declare -A groups=(
    [windows]="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 xz-utils"
    # emscripten and the node module it needs; xz-utils unpacks the SDL sources scripts/cross-deps.sh
    # builds; chromium for the browser test (npm is added below when missing); fonttools cuts the
    # font down for the page (sox, with libsox-fmt-base's Ogg Vorbis, compresses its music)
    [web]="emscripten node-acorn nodejs xz-utils chromium fonttools"
    [package]="lintian desktop-file-utils appstream help2man dpkg-dev fakeroot file"
    [fuzz]="clang libclang-rt-14-dev"
)

packages=("${base[@]}")
for group in "$@"; do
    if [ -z "${groups[$group]+set}" ]; then
        echo "install-deps.sh: unknown group '$group'" >&2
        exit 2
    fi
    read -r -a extra <<<"${groups[$group]}"
    packages+=("${extra[@]}")
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# Some Node.js packages bring npm themselves; Debian's own comes as a package of its own.
for group in "$@"; do
    if [ "$group" = web ] && ! command -v npm >/dev/null; then
        missing+=(npm)
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "installing: ${missing[*]}"
# Another install may hold the package lock: wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
