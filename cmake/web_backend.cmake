# The browser backend's logic built natively for its tests (the browser build is cmake/web/).
if(ZEM_TESTS AND GTest_FOUND)
  file(GLOB ZEM_WEB_LOGIC CONFIGURE_DEPENDS src/platform/web/*.cpp)
  list(REMOVE_ITEM ZEM_WEB_LOGIC ${CMAKE_SOURCE_DIR}/src/platform/web/web_exports.cpp)
  add_executable(web_backend_tests tests/web/test_web_backend.cpp ${ZEM_WEB_LOGIC})
  target_link_libraries(web_backend_tests PRIVATE zem_platform_common GTest::gtest GTest::gtest_main)
  if(TARGET zem_platform_sdl)
    # The desktop's key table, to check the browser's names cover the same keys.
    target_sources(web_backend_tests PRIVATE src/platform/sdl/sdl_keymap.cpp)
    target_link_libraries(web_backend_tests PRIVATE SDL2::SDL2)
    target_compile_definitions(web_backend_tests PRIVATE ZEM_WITH_SDL_KEYMAP)
  endif()
  gtest_discover_tests(web_backend_tests DISCOVERY_TIMEOUT 60)
endif()
