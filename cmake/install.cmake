# The installed game: the program in bin/, its data in share/zemsloot/, and what the desktop
# needs to list it. The program finds the installed data from its own folder, so the whole tree
# can be installed under any prefix (a package's /usr, a test's temporary folder).
include(GNUInstallDirs)
set(ZEM_GAME_FOLDER zemsloot)
file(RELATIVE_PATH ZEM_DATA_FROM_BINDIR
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/${ZEM_GAME_FOLDER})
set_property(SOURCE src/shell/launch.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ZEM_VERSION="${PROJECT_VERSION}" ZEM_DATA_FROM_BINDIR="${ZEM_DATA_FROM_BINDIR}")
if(ZEM_TESTS AND TARGET zem_tests)
  target_compile_definitions(zem_tests PRIVATE ZEM_VERSION="${PROJECT_VERSION}")
endif()
