# freetype-2.12.1's configure checks as emscripten 3.1.6 answered them (written by scripts/cross-deps.sh)
set(HAVE_FCNTL_H "1" CACHE INTERNAL "Have include fcntl.h")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "Have include unistd.h")
