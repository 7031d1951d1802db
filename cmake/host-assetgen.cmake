# A cross build cannot run the asset generator it compiles: build it for this machine with the
# host compiler and let it fill data/ as in a native build. Its own tests run in the native build.
include(ExternalProject)
ExternalProject_Add(
  host_assetgen
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host-assetgen
  BINARY_DIR ${CMAKE_BINARY_DIR}/host-assetgen
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DZORBATHEX_DATA_DIR=${ZORBATHEX_DATA_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target assets icons
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
add_custom_target(assets ALL DEPENDS host_assetgen)
add_custom_target(icons ALL DEPENDS host_assetgen)
