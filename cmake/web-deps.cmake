# The browser build's libraries: SDL2 and friends built for wasm by scripts/cross-deps.sh (in a
# cache outside the clone; the first run takes minutes), and CLI11's headers from the system.
if(NOT ZORBATHEX_WASM_PREFIX)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/cross-deps.sh web
                  OUTPUT_VARIABLE ZORBATHEX_WASM_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE deps_result)
  if(NOT deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/cross-deps.sh web failed (${deps_result})")
  endif()
  string(REGEX REPLACE ".*\n" "" ZORBATHEX_WASM_PREFIX "${ZORBATHEX_WASM_PREFIX}")
endif()
message(STATUS "wasm libraries: ${ZORBATHEX_WASM_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH ${ZORBATHEX_WASM_PREFIX})
list(PREPEND CMAKE_FIND_ROOT_PATH ${ZORBATHEX_WASM_PREFIX})

# SDL2_image's package asks for JPEG and PNG even when built with the stb backend.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# Only static libraries were built: give them the names the native build links.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# CLI11 is headers only, but its folder is /usr/include, which must not reach a wasm compile:
# expose just CLI/ through a folder of its own.
find_path(ZORBATHEX_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
set(ZORBATHEX_CLI11_ONLY ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${ZORBATHEX_CLI11_ONLY})
file(CREATE_LINK ${ZORBATHEX_CLI11_INCLUDE}/CLI ${ZORBATHEX_CLI11_ONLY}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${ZORBATHEX_CLI11_ONLY})
