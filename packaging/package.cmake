# Installed layout and the Debian package (cpack -G DEB, or scripts/package-deb.sh).
# The program goes to games/, its assets to share/games/jianghu where the
# program looks for them beside itself.
install(TARGETS jianghu DESTINATION games)
# Music as Ogg Vorbis, encoded as the web build encodes it (a tenth of the
# WAV's size); the short effects stay WAV.
find_program(JH_OGGENC oggenc)
set(_music_wav "")
if(JH_OGGENC)
  file(GLOB _bgm CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/bgm_*.wav)
  set(_oggs "")
  foreach(wav ${_bgm})
    get_filename_component(n ${wav} NAME_WE)
    set(ogg ${CMAKE_CURRENT_BINARY_DIR}/music-ogg/${n}.ogg)
    add_custom_command(OUTPUT ${ogg}
      COMMAND ${CMAKE_SOURCE_DIR}/packaging/music_ogg.sh ${wav} ${ogg}
      DEPENDS ${wav} ${CMAKE_SOURCE_DIR}/packaging/music_ogg.sh VERBATIM)
    list(APPEND _oggs ${ogg})
  endforeach()
  add_custom_target(jianghu_music ALL DEPENDS ${_oggs})
  install(FILES ${_oggs} DESTINATION share/games/jianghu/sounds)
  set(_music_wav PATTERN "bgm_*.wav" EXCLUDE)
else()
  message(STATUS "oggenc not found (vorbis-tools): the package ships its music as WAV")
endif()
install(DIRECTORY assets/ DESTINATION share/games/jianghu
        PATTERN "README.md" EXCLUDE PATTERN "ART_LIST.md" EXCLUDE PATTERN "CREDITS.md" EXCLUDE ${_music_wav})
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
install(FILES packaging/copyright assets/CREDITS.md DESTINATION share/doc/jianghu)
set(_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(jianghu_changelog ALL DEPENDS ${_changelog})
install(FILES ${_changelog} DESTINATION share/doc/jianghu)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jianghu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Who answers for the package: -DJH_MAINTAINER="Name <address>" (the package
# script passes DEBFULLNAME and DEBEMAIL, as Debian's own tools read them).
set(JH_MAINTAINER "Jianghu Road developers <maintainers@jianghu-road.example.org>" CACHE STRING
    "the Debian package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${JH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wuxia journey and action game in Traditional Chinese")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The hero walks a road through ink-wash country: each place holds an encounter\nwhose choices raise or lower five attributes and the silver carried. At the\ngates of the four sects the hero may fight an action battle against waves of\nenemies and a boss. Every text of the game is in Traditional Chinese.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies from the program itself; the font is found by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2_mixer is opened at run time, so the library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-ukai, libsdl2-mixer-2.0-0")
# Han characters look best in TW-Kai; without it they are drawn in UKai.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-cns11643-kai")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
