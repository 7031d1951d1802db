# The SDL2 family built by scripts/cross-deps.sh is static only, and its CMake files name the
# static targets alone: give them the names the game links. SDL2_image's files also ask for JPEG
# and PNG even though it decodes with its built-in stb code.
foreach(name JPEG PNG)
  if(NOT TARGET ${name}::${name})
    add_library(${name}::${name} INTERFACE IMPORTED)
  endif()
endforeach()
foreach(name SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${name} REQUIRED CONFIG)
  if(NOT TARGET ${name}::${name})
    add_library(${name}::${name} INTERFACE IMPORTED)
    set_target_properties(${name}::${name} PROPERTIES INTERFACE_LINK_LIBRARIES ${name}::${name}-static)
  endif()
endforeach()
