# Installing the game (GNU layout: bin/ and share/zorbathex/data/, or games/ and
# share/games/zorbathex/data/ for the Debian package; the desktop files, the man page, the licences) and packing it with CPack: a .deb and a relocatable .tar.gz.
set(ZORBATHEX_APP_ID org.zorbathex.Zorbathex)
set(ZORBATHEX_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS zorbathex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The player's files never come from the build folder.
install(DIRECTORY ${ZORBATHEX_DATA_DIR}/ DESTINATION ${ZORBATHEX_INSTALL_DATADIR}/data
        PATTERN "save.dat*" EXCLUDE PATTERN "settings.txt" EXCLUDE PATTERN "screenshots" EXCLUDE)
foreach(size ${ZORBATHEX_ICON_SIZES})
  install(FILES ${ZORBATHEX_DATA_DIR}/icons/zorbathex-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZORBATHEX_APP_ID}.png)
endforeach()
install(FILES ${ZORBATHEX_PACKAGING}/${ZORBATHEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZORBATHEX_PACKAGING}/${ZORBATHEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Licences and the changelog, compressed as Debian wants them.
set(ZORBATHEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zorbathex)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${ZORBATHEX_PACKAGING}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${ZORBATHEX_PACKAGING}/changelog)
install(FILES ${ZORBATHEX_PACKAGING}/copyright ${CMAKE_SOURCE_DIR}/LICENSE
              ${ZORBATHEX_PACKAGING}/DotGothic16-OFL.txt ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${ZORBATHEX_DOC_DIR})

# The man page, written from --help by help2man.
find_program(HELP2MAN help2man)
set(ZORBATHEX_DOC_OUTPUTS ${CMAKE_BINARY_DIR}/changelog.gz)
if(HELP2MAN)
  set(manpage ${CMAKE_BINARY_DIR}/zorbathex.6.gz)
  add_custom_command(
    OUTPUT ${manpage}
    COMMAND ${HELP2MAN} --no-info --section 6 --name "fixed-screen arcade shooter"
            --include ${ZORBATHEX_PACKAGING}/zorbathex.h2m --output zorbathex.6 $<TARGET_FILE:zorbathex>
    COMMAND gzip -9nf zorbathex.6
    DEPENDS zorbathex ${ZORBATHEX_PACKAGING}/zorbathex.h2m
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Writing the man page from --help")
  list(APPEND ZORBATHEX_DOC_OUTPUTS ${manpage})
  install(FILES ${manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no man page (scripts/install-deps.sh package)")
endif()
add_custom_target(docs ALL DEPENDS ${ZORBATHEX_DOC_OUTPUTS})

set(CPACK_PACKAGE_NAME zorbathex)
set(CPACK_PACKAGE_VENDOR "The ZORBATHEX developers")
set(CPACK_PACKAGE_CONTACT "The ZORBATHEX developers <developers@zorbathex.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fixed-screen arcade shooter against invading formations")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME zorbathex-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Your ship moves along the bottom of the field and fires upward at invaders
that enter in formation, sway while they sink and fire back with eight bullet
patterns. Every ten kills raise the Level; kills also reshape your ship into
one of four types chosen from how you play. The best score is kept.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# Files under /usr as Debian wants them, with directories 0755 and files 0644.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
