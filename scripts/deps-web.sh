#!/usr/bin/env bash
# The SDL2 family for the browser build: scripts/cross-deps.sh web, which prints the folder.
exec "$(dirname "$0")/cross-deps.sh" web
