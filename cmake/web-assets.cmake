# The browser build's data: the asset generator is built and run for the build machine, writing
# into ZORBATHEX_DATA_DIR like a native build does. Targets `assets` and `icons`, as in a native
# build. The same build-machine project makes the page's larger icons and music_lengths, the check
# of the compressed music (see cmake/web.cmake).
include(ExternalProject)
set(ZORBATHEX_WEB_ICON_DIR ${CMAKE_BINARY_DIR}/web-icons)
set(ZORBATHEX_MUSIC_LENGTHS ${CMAKE_BINARY_DIR}/host-assets/webdata/music_lengths)
ExternalProject_Add(assets
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host-assets
  BINARY_DIR ${CMAKE_BINARY_DIR}/host-assets
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=c++
             -DZORBATHEX_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DZORBATHEX_DATA_DIR=${ZORBATHEX_DATA_DIR}
             -DZORBATHEX_WEB_ICON_DIR=${ZORBATHEX_WEB_ICON_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target assets icons web_icons music_lengths
  BUILD_ALWAYS ON # the inner build knows when the generator changed
  BUILD_BYPRODUCTS ${ZORBATHEX_DATA_DIR}/bgm0.wav ${ZORBATHEX_WEB_ICON_DIR}/zorbathex-512.png
                   ${ZORBATHEX_MUSIC_LENGTHS}
  INSTALL_COMMAND "")
add_custom_target(icons DEPENDS assets)
