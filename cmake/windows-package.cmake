# The Windows release: a window program (no console window of its own) with an icon and version
# information, linked statically so it needs no DLL beside it, packed with its data, the licence
# texts and a README into zorbathex-VERSION-win64.zip (`cmake --build --preset windows --target package`).
enable_language(RC)
set_target_properties(zorbathex PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(zorbathex PRIVATE -static)

# The icon is the first invader, drawn by the asset generator, at the sizes Windows asks for.
set(ZORBATHEX_ICON ${CMAKE_BINARY_DIR}/zorbathex.ico)
add_custom_target(
  icon
  COMMAND /usr/bin/convert ${ZORBATHEX_DATA_DIR}/en1.png -background none -gravity center -extent 64x64
          -filter point -define icon:auto-resize=256,64,48,32,16 ${CMAKE_BINARY_DIR}/icon-new.ico
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_BINARY_DIR}/icon-new.ico ${ZORBATHEX_ICON}
  BYPRODUCTS ${ZORBATHEX_ICON} ${CMAKE_BINARY_DIR}/icon-new.ico
  DEPENDS assets
  COMMENT "Making the program's icon"
  VERBATIM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/zorbathex.rc.in ${CMAKE_BINARY_DIR}/zorbathex.rc @ONLY)
target_sources(zorbathex PRIVATE ${CMAKE_BINARY_DIR}/zorbathex.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/zorbathex.rc PROPERTIES OBJECT_DEPENDS ${ZORBATHEX_ICON})
add_dependencies(zorbathex icon)

# The folder a player unzips: the program, data/ (never a save file from the build), the texts.
install(TARGETS zorbathex RUNTIME DESTINATION .)
install(
  DIRECTORY ${ZORBATHEX_DATA_DIR}/
  DESTINATION data
  PATTERN "save.dat*" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt DESTINATION .)
install(
  FILES /usr/share/doc/fonts-dotgothic16/copyright
  DESTINATION licences
  RENAME DotGothic16-OFL-1.1.txt)
file(GLOB ZORBATHEX_LICENCES ${CMAKE_SOURCE_DIR}/LICENSE* ${CMAKE_SOURCE_DIR}/COPYING*)
foreach(licence ${ZORBATHEX_LICENCES})
  get_filename_component(name ${licence} NAME_WE)
  install(FILES ${licence} DESTINATION licences RENAME zorbathex-${name}.txt)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zorbathex)
set(CPACK_PACKAGE_FILE_NAME zorbathex-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
