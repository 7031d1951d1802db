#!/usr/bin/env bash
# Builds the release packages in build-package/ (zorbathex_VERSION_ARCH.deb and a relocatable
# .tar.gz) and checks them: the desktop entry and the AppStream metainfo validate, and lintian
# finds no errors in the .deb.
#   scripts/package.sh [--try-install]
# --try-install (as root) also installs the .deb with apt-get, starts the game with its menu
# entry's command on a replay under Xvfb, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."

nice cmake --preset package
nice cmake --build --preset package
(cd build-package && rm -f zorbathex_*.deb zorbathex-*.tar.gz && cpack)
deb=$(ls build-package/zorbathex_*.deb)

desktop-file-validate packaging/org.zorbathex.Zorbathex.desktop
appstreamcli validate --no-net packaging/org.zorbathex.Zorbathex.metainfo.xml
lintian --fail-on error --info "$deb" | tee build-package/lintian.txt
echo "package.sh: $deb: lintian $(grep -c '^E:' build-package/lintian.txt || true) errors," \
    "$(grep -c '^W:' build-package/lintian.txt || true) warnings"

if [ "${1:-}" = "--try-install" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    lock=(-o DPkg::Lock::Timeout=900)
    DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -qq "./$deb"
    exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.zorbathex.Zorbathex.desktop)
    printf 'ZORBATHEX-REPLAY 1\nseed 1\n1 X\n120 Z\n' > "$work/short.replay"
    mkdir "$work/home" "$work/empty"
    # The menu's command, from an empty folder, with a replay so that it ends by itself; /usr/games
    # is on every user's PATH (login.defs), if not on root's.
    (cd "$work/empty" && env -u XDG_DATA_HOME HOME="$work/home" SDL_AUDIODRIVER=dummy \
        PATH="/usr/games:$PATH" \
        xvfb-run -a $exec_line --replay "$work/short.replay" --trace "$work/trace.txt")
    grep -q '^F 121$' "$work/trace.txt"
    [ -f "$work/home/.local/share/zorbathex/save.dat" ]
    [ -z "$(ls -A "$work/empty")" ]
    DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" remove -y -qq zorbathex
    echo "package.sh: installed, played 121 Frames from the menu's command, removed"
fi
