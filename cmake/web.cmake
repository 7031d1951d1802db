# The browser build's programs, from the same main.cpp and core library as the native game:
#   zorbathex       the page: web/ holds index.html, zorbathex.js, .wasm and .data (the browser's
#                   data folder packed), the service worker sw.js, the manifest and its icons, and
#                   a gzip copy of each file that compresses; serve web/ and open index.html
#   zorbathex-node  the same game for node, reading and writing real files, to run replays headless
set(ZORBATHEX_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(ZORBATHEX_WEB_SOURCE ${CMAKE_SOURCE_DIR}/web)

# The browser's data folder: the music compressed and the font cut down (scripts/web-data.sh).
set(ZORBATHEX_WEB_DATA_DIR ${CMAKE_BINARY_DIR}/web-data)
add_custom_command(
  OUTPUT ${ZORBATHEX_WEB_DATA_DIR}/bgm0.ogg
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-data.sh ${ZORBATHEX_DATA_DIR} ${ZORBATHEX_WEB_DATA_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-data.sh ${ZORBATHEX_DATA_DIR}/bgm0.wav
          "${ZORBATHEX_DATA_DIR}/atari full.ttf" assets font
  COMMENT "Making the browser's data folder in ${ZORBATHEX_WEB_DATA_DIR}"
  VERBATIM)
add_custom_target(web_data DEPENDS ${ZORBATHEX_WEB_DATA_DIR}/bgm0.ogg)

set_target_properties(zorbathex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORBATHEX_WEB_DIR} SUFFIX ".js")
# The data goes where an installed game finds it from its program folder ("/" in a browser), so the
# game runs installed: the save file goes to the player's folder, which web/pre.js keeps in
# IndexedDB.
cmake_path(SET ZORBATHEX_WEB_DATA NORMALIZE "/${ZORBATHEX_DATA_FROM_BINDIR}")
target_link_options(zorbathex PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -lidbfs.js
  "SHELL:--pre-js ${ZORBATHEX_WEB_SOURCE}/pre.js"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/em-lib-funcs.json"
  "SHELL:--preload-file ${ZORBATHEX_WEB_DATA_DIR}@${ZORBATHEX_WEB_DATA}")
set_property(TARGET zorbathex APPEND PROPERTY LINK_DEPENDS
  ${ZORBATHEX_WEB_SOURCE}/pre.js ${ZORBATHEX_WEB_DATA_DIR}/bgm0.ogg)
add_dependencies(zorbathex web_data)
# The page around the program, the offline copy's version and the gzip copies (scripts/web-page.sh).
set(page_sources ${ZORBATHEX_WEB_SOURCE}/index.html ${ZORBATHEX_WEB_SOURCE}/sw.js
                 ${ZORBATHEX_WEB_SOURCE}/manifest.webmanifest ${CMAKE_SOURCE_DIR}/scripts/web-page.sh)
add_custom_command(
  OUTPUT ${ZORBATHEX_WEB_DIR}/sw.js
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-page.sh ${ZORBATHEX_WEB_SOURCE} ${ZORBATHEX_WEB_DIR}
          ${ZORBATHEX_DATA_DIR}/icons ${ZORBATHEX_WEB_ICON_DIR}
  DEPENDS ${page_sources} zorbathex ${ZORBATHEX_WEB_ICON_DIR}/zorbathex-512.png
  COMMENT "Writing the page, its service worker and gzip copies into ${ZORBATHEX_WEB_DIR}"
  VERBATIM)
add_custom_target(page ALL DEPENDS ${ZORBATHEX_WEB_DIR}/sw.js)

add_executable(zorbathex-node src/frame/main.cpp)
target_compile_options(zorbathex-node PRIVATE ${ZORBATHEX_WARNINGS})
target_link_libraries(zorbathex-node PRIVATE zorbathex_core)
target_link_options(zorbathex-node PRIVATE
  -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
add_dependencies(zorbathex-node assets font)

if(ZORBATHEX_TESTS)
  # Every replay of tests/replays/ gives, under node, the trace the native build gives.
  add_test(NAME node_replays
           COMMAND ${CMAKE_SOURCE_DIR}/tests/web/node_replays.sh $<TARGET_FILE:zorbathex-node>
                   ${ZORBATHEX_DATA_DIR} ${CMAKE_SOURCE_DIR}/tests/replays)
  # The music as compressed for the browser lasts, in Frames, exactly as the WAV files do.
  add_test(NAME music_lengths
           COMMAND ${ZORBATHEX_MUSIC_LENGTHS} ${ZORBATHEX_DATA_DIR} ${ZORBATHEX_WEB_DATA_DIR})
  # The page in headless Chromium (make web-test installs the test's node modules first).
  add_test(NAME page COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/page.test.mjs ${ZORBATHEX_WEB_DIR})
endif()
