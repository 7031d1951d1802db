# The Windows release: a window program (no console window of its own) with an icon and version
# information, linked statically so it needs no DLL beside it, packed with its data, the licence
# texts and a README into zorbathex-VERSION-win64.zip (`cmake --build --preset windows --target package`).
enable_language(RC)
set_target_properties(zorbathex PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(zorbathex PRIVATE -static)

# The icon: the asset generator's icon pictures at the sizes Windows asks for, in one .ico.
set(ZORBATHEX_ICON ${CMAKE_BINARY_DIR}/zorbathex.ico)
set(ZORBATHEX_ICO_PICTURES)
foreach(size 16 24 32 48 64 256)
  list(APPEND ZORBATHEX_ICO_PICTURES ${ZORBATHEX_DATA_DIR}/icons/zorbathex-${size}.png)
endforeach()
add_custom_target(
  icon
  COMMAND /usr/bin/convert ${ZORBATHEX_ICO_PICTURES} ${CMAKE_BINARY_DIR}/icon-new.ico
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_BINARY_DIR}/icon-new.ico ${ZORBATHEX_ICON}
  BYPRODUCTS ${ZORBATHEX_ICON} ${CMAKE_BINARY_DIR}/icon-new.ico
  DEPENDS icons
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
  PATTERN "save.dat*" EXCLUDE
  PATTERN "settings.txt" EXCLUDE
  PATTERN "screenshots" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION licences RENAME zorbathex-LICENSE.txt)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/DotGothic16-OFL.txt DESTINATION licences
        RENAME DotGothic16-OFL-1.1.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zorbathex)
set(CPACK_PACKAGE_FILE_NAME zorbathex-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
