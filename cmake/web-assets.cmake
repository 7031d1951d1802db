# The browser build's data: the asset generator is built and run for the build machine, writing
# into ZORBATHEX_DATA_DIR like a native build does. Targets `assets` and `icons`, as in a native
# build.
include(ExternalProject)
ExternalProject_Add(assets
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host-assets
  BINARY_DIR ${CMAKE_BINARY_DIR}/host-assets
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=c++
             -DZORBATHEX_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DZORBATHEX_DATA_DIR=${ZORBATHEX_DATA_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target assets icons
  BUILD_ALWAYS ON # the inner build knows when the generator changed
  BUILD_BYPRODUCTS ${ZORBATHEX_DATA_DIR}/bgm0.wav
  INSTALL_COMMAND "")
add_custom_target(icons DEPENDS assets)
