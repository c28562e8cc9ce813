# The SDL backend's check tool, its display-free tests and its tests on a private X server.
if(SDL2_FOUND)
  add_executable(sdl_check tools/sdl_check.cpp)
  zem_link_backend(sdl_check PRIVATE sdl PLATFORM_ONLY)
  target_link_libraries(sdl_check PRIVATE SDL2::SDL2)

  if(ZEM_TESTS)
    add_executable(sdl_tests tests/sdl/test_sdl_backend.cpp tests/sdl/test_sdl_exit.cpp)
    zem_link_backend(sdl_tests PRIVATE sdl PLATFORM_ONLY)
    target_link_libraries(sdl_tests PRIVATE SDL2::SDL2 GTest::gtest GTest::gtest_main)
    gtest_discover_tests(sdl_tests DISCOVERY_TIMEOUT 60)

    # Pads and taps through SDL's own virtual pads on its display-less driver: the backend, then
    # the whole game from the built data.
    add_executable(sdl_game_tests tests/sdl/test_sdl_gamepad.cpp)
    zem_link_backend(sdl_game_tests PRIVATE sdl)
    target_link_libraries(sdl_game_tests PRIVATE SDL2::SDL2 GTest::gtest GTest::gtest_main)
    target_compile_definitions(sdl_game_tests PRIVATE ZEM_DATA_DIR="${ZEM_DATA_DIR}")
    add_dependencies(sdl_game_tests art_data sound_data level_data)
    gtest_discover_tests(sdl_game_tests DISCOVERY_TIMEOUT 60)

    # The window on an Xvfb of its own (skipped without one); needs the X library's headers.
    find_package(X11 QUIET)
    if(X11_FOUND)
      add_executable(sdl_window_tests tests/sdl/test_sdl_window.cpp)
      zem_link_backend(sdl_window_tests PRIVATE sdl PLATFORM_ONLY)
      target_link_libraries(sdl_window_tests PRIVATE
        SDL2::SDL2 X11::X11 GTest::gtest GTest::gtest_main)
      gtest_discover_tests(sdl_window_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    endif()
  endif()
endif()
