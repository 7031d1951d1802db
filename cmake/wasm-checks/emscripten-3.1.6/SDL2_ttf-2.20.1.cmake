# SDL2_ttf-2.20.1's configure checks as emscripten 3.1.6 answered them (written by scripts/cross-deps.sh)
set(LIBC_IS_GLIBC "" CACHE INTERNAL "Have symbol __GLIBC__")
