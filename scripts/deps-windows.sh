#!/usr/bin/env bash
# The SDL2 family for the Windows build: scripts/cross-deps.sh windows, which prints the folder.
exec "$(dirname "$0")/cross-deps.sh" windows
