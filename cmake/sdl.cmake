# The SDL backend's check tool and its display-free tests.
if(SDL2_FOUND)
  add_executable(sdl_check tools/sdl_check.cpp)
  target_link_libraries(sdl_check PRIVATE
    -Wl,--start-group zem_platform_sdl zem_platform_common -Wl,--end-group SDL2::SDL2)

  if(ZEM_TESTS)
    add_executable(sdl_tests tests/sdl/test_sdl_backend.cpp)
    target_link_libraries(sdl_tests PRIVATE
      -Wl,--start-group zem_platform_sdl zem_platform_common -Wl,--end-group SDL2::SDL2
      GTest::gtest GTest::gtest_main)
    gtest_discover_tests(sdl_tests DISCOVERY_TIMEOUT 60)
  endif()
endif()
