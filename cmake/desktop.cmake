# The desktop integration of an install: the menu entry, the icon in the
# hicolor sizes, the AppStream metadata and a screenshot; and the Debian
# package built from the same install rules (scripts/package).
set(LONGREACH_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/linux)
install(FILES ${LONGREACH_PACKAGING}/longreach.desktop DESTINATION share/applications)
install(FILES ${LONGREACH_PACKAGING}/com.longreach.game.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/longreach-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME longreach.png)
endforeach()
install(FILES ${LONGREACH_PACKAGING}/screenshot-chapter.png DESTINATION share/longreach/screenshots
        RENAME chapter.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME longreach)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Longreach developers")
set(CPACK_PACKAGE_CONTACT "The Longreach developers <games@longreach.game>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Physics puzzle game: stretch a hand around corners")
set(CPACK_PACKAGE_DESCRIPTION "Drag one of the character's two stretchable hands; the arm follows the
finger from the shoulder, bends around the corners of the room and unbends
when the hand swings back. Reach goals, pull the body, fetch keys and dodge
saws, beams and a blue monster.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, as dpkg-shlibdeps finds them; the fonts
# are read at run time; libcurl is opened only when a request is made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE LONGREACH_DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT LONGREACH_DEB_ARCH)
  set(LONGREACH_DEB_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LONGREACH_DEB_ARCH})
set(CPACK_PACKAGE_FILE_NAME longreach_${PROJECT_VERSION}_${LONGREACH_DEB_ARCH})
# cpack builds nothing itself: scripts/package builds the game first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
