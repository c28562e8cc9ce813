# The installed game: the program in games/, its data in share/zemsloot/, a menu entry, icons,
# the metainfo software centres read, a manual page, the copyright and changelog; a Debian
# package of it through CPack, which lintian accepts.
#
# The program finds the installed data from its own folder, so the tree works under any prefix:
# a package's /usr, the default /usr/local, or a test's temporary folder.
include(GNUInstallDirs)
set(ZEM_GAME_FOLDER zemsloot)
# Names the menu entry, the metainfo and the icon; made from the homepage (see assets/install).
set(ZEM_APP_ID org.example.zemsloot)
set(ZEM_INSTALL_ASSETS ${CMAKE_SOURCE_DIR}/assets/install)
# Debian keeps games in games/ beside bin/ (/usr/games, /usr/local/games, both on the path).
set(ZEM_INSTALL_PROGRAMDIR games CACHE STRING "Where the program is installed, below the prefix")
set(ZEM_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${ZEM_GAME_FOLDER})

file(RELATIVE_PATH ZEM_DATA_FROM_BINDIR
  ${CMAKE_INSTALL_PREFIX}/${ZEM_INSTALL_PROGRAMDIR} ${CMAKE_INSTALL_FULL_DATADIR}/${ZEM_GAME_FOLDER})
set_property(SOURCE src/shell/launch.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ZEM_VERSION="${PROJECT_VERSION}" ZEM_DATA_FROM_BINDIR="${ZEM_DATA_FROM_BINDIR}")
if(ZEM_TESTS AND TARGET zem_tests)
  target_compile_definitions(zem_tests PRIVATE ZEM_VERSION="${PROJECT_VERSION}")
endif()

# Icons in the sizes desktops look for, drawn by the art builder.
set(ZEM_ICON_SIZES 16 24 32 48 64 128 256)
set(ZEM_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
zem_draw_icons(desktop_icons ALL DIR ${ZEM_ICON_DIR} COMMENT "Drawing the desktop icons" SIZES ${ZEM_ICON_SIZES})

# Screenshots for the metainfo, played by the headless runner: the title menu, and the first
# island running right after its banner has gone.
set(ZEM_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
set(ZEM_SCREENSHOTS ${ZEM_SCREENSHOT_DIR}/title.png ${ZEM_SCREENSHOT_DIR}/island.png)
add_custom_command(
  OUTPUT ${ZEM_SCREENSHOTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_SCREENSHOT_DIR}
  COMMAND zemrun --data ${ZEM_DATA_DIR} --no-save --frames 700 --scale 3
    --key 40:57:down --key 42:57:up --shot 200:${ZEM_SCREENSHOT_DIR}/title.png
    --key 230:28:down --key 232:28:up --key 380:205:down
    --shot 690:${ZEM_SCREENSHOT_DIR}/island.png
  DEPENDS zemrun art_data sound_data level_data
  COMMENT "Playing the screenshots"
  VERBATIM)
add_custom_target(screenshots ALL DEPENDS ${ZEM_SCREENSHOTS})

# The manual page and the changelog, compressed as Debian wants them (best, no time stamp).
set(ZEM_GZIPPED ${CMAKE_BINARY_DIR}/gzipped)
add_custom_command(
  OUTPUT ${ZEM_GZIPPED}/zemsloot.6.gz ${ZEM_GZIPPED}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_GZIPPED}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEM_INSTALL_ASSETS}/zemsloot.6 ${ZEM_INSTALL_ASSETS}/changelog
    ${ZEM_GZIPPED}
  COMMAND gzip -9nf ${ZEM_GZIPPED}/zemsloot.6 ${ZEM_GZIPPED}/changelog
  DEPENDS ${ZEM_INSTALL_ASSETS}/zemsloot.6 ${ZEM_INSTALL_ASSETS}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(gzipped_docs ALL DEPENDS ${ZEM_GZIPPED}/zemsloot.6.gz ${ZEM_GZIPPED}/changelog.gz)

if(TARGET zemsloot)
  install(TARGETS zemsloot RUNTIME DESTINATION ${ZEM_INSTALL_PROGRAMDIR})
endif()
install(FILES ${ZEM_GZIPPED}/zemsloot.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${ZEM_INSTALL_ASSETS}/copyright ${ZEM_GZIPPED}/changelog.gz DESTINATION ${ZEM_DOC_DIR})
install(DIRECTORY ${ZEM_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${ZEM_GAME_FOLDER}
  FILES_MATCHING PATTERN "*.mpl" PATTERN "*.mss" PATTERN "*.bmp" PATTERN "*.wav"
  PATTERN "*.mod" PATTERN "lvl*.dat")
install(FILES ${ZEM_INSTALL_ASSETS}/${ZEM_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZEM_INSTALL_ASSETS}/${ZEM_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ZEM_ICON_SIZES})
  install(FILES ${ZEM_ICON_DIR}/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${ZEM_APP_ID}.png)
endforeach()
install(FILES README.md ${ZEM_SCREENSHOTS} DESTINATION ${ZEM_DOC_DIR})

if(ZEM_TESTS)
  # Debian's own validators on the menu entry and the metainfo (appstream, desktop-file-utils).
  find_program(ZEM_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(ZEM_APPSTREAMCLI appstreamcli)
  if(ZEM_DESKTOP_FILE_VALIDATE AND ZEM_APPSTREAMCLI)
    add_test(NAME desktop_entry_is_valid
      COMMAND ${ZEM_DESKTOP_FILE_VALIDATE} ${ZEM_INSTALL_ASSETS}/${ZEM_APP_ID}.desktop)
    # Anything it has to say (hints included) counts as a fault.
    set_tests_properties(desktop_entry_is_valid PROPERTIES FAIL_REGULAR_EXPRESSION ".")
    add_test(NAME metainfo_is_valid
      COMMAND ${ZEM_APPSTREAMCLI} validate --no-net ${ZEM_INSTALL_ASSETS}/${ZEM_APP_ID}.metainfo.xml)
  else()
    message(WARNING "desktop-file-validate or appstreamcli missing: the menu entry and metainfo are not checked")
  endif()
  # The tree installed into a temporary prefix, its program started from there.
  if(TARGET zemsloot)
    add_test(NAME installed_game_starts
      COMMAND ${CMAKE_SOURCE_DIR}/tests/install_check.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
        ${PROJECT_VERSION} ${ZEM_APP_ID} ${ZEM_ICON_SIZES})
    # The Debian package through lintian: no error and no warning (skipped without lintian).
    # Only a Release build is what players get, with its hardening.
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
      add_test(NAME package_is_lintian_clean
        COMMAND ${CMAKE_SOURCE_DIR}/tests/lintian_check.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR})
      set_tests_properties(package_is_lintian_clean PROPERTIES SKIP_RETURN_CODE 77)
    endif()
  endif()
endif()

# cpack -G DEB: a package for /usr whose dependencies dpkg-shlibdeps reads off the program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemsloot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "platform game: win back Zem's gold on five islands")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Zem has lost all his gold. On each of five islands, run, jump and climb\n"
  "through a scrolling map, collect every coin before the timer runs out, and\n"
  "dodge or shoot the creatures that patrol the island. Plays with the keyboard\n"
  "or a gamepad.")
set(CPACK_PACKAGE_CONTACT "Zem's Loot developers <zemsloot@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zemsloot.example.org/)
find_program(ZEM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZEM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
endif()
include(CPack)
