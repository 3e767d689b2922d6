# Installed layout and the Debian package (cpack -G DEB, or scripts/package-deb.sh).
# The program goes to games/, its assets to share/games/jianghu where the
# program looks for them beside itself.
install(TARGETS jianghu DESTINATION games)
install(DIRECTORY assets/ DESTINATION share/games/jianghu
        PATTERN "README.md" EXCLUDE PATTERN "ART_LIST.md" EXCLUDE)
# Desktop entry, icons and metainfo: names match the window's app id "jianghu".
install(FILES packaging/jianghu.desktop DESTINATION share/applications)
foreach(n 16 24 32 48 64 128)
  install(FILES packaging/icons/${n}.png DESTINATION share/icons/hicolor/${n}x${n}/apps RENAME jianghu.png)
endforeach()
install(FILES assets/pictures/app/icon.png DESTINATION share/icons/hicolor/256x256/apps RENAME jianghu.png)
install(FILES packaging/io.jianghu.jianghu.metainfo.xml DESTINATION share/metainfo)
# Man pages are shipped compressed.
set(_man ${CMAKE_CURRENT_BINARY_DIR}/jianghu.6.gz)
add_custom_command(OUTPUT ${_man}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/packaging/jianghu.6 > ${_man}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/jianghu.6 VERBATIM)
add_custom_target(jianghu_man ALL DEPENDS ${_man})
install(FILES ${_man} DESTINATION share/man/man6)
install(FILES packaging/copyright DESTINATION share/doc/jianghu)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jianghu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Jianghu Road developers <jianghu@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wuxia journey and action game in Traditional Chinese")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The hero walks a road through ink-wash country: each place holds an encounter\n whose choices raise or lower five attributes and the silver carried. At the\n gates of the four sects the hero may fight an action battle against waves of\n enemies and a boss. Every text of the game is in Traditional Chinese.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies from the program itself; the font is found by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2_mixer is opened at run time, so the library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-ukai, libsdl2-mixer-2.0-0")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
