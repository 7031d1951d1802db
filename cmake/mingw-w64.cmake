# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads).
# The SDL2 family for Windows comes from scripts/cross-deps.sh, which builds it once into a cache
# folder; ZORBATHEX_WINDOWS_DEPS names that folder (found by running the script when not given).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT ZORBATHEX_WINDOWS_DEPS)
  execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/cross-deps.sh windows
    OUTPUT_VARIABLE ZORBATHEX_WINDOWS_DEPS
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE deps_result)
  if(NOT deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/cross-deps.sh windows failed: the Windows libraries are missing")
  endif()
  set(ZORBATHEX_WINDOWS_DEPS ${ZORBATHEX_WINDOWS_DEPS} CACHE PATH "The SDL2 family built for Windows")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORBATHEX_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZORBATHEX_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
