# The game on the headless backend: the frame benchmark and zemrun.

# Drawing and presenting a play frame.
if(ZEM_BENCH AND benchmark_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/src/platform/page_convert.cpp)
  add_executable(bench_frame bench/bench_frame.cpp)
  target_link_libraries(bench_frame PRIVATE zem_headless benchmark::benchmark)
  # The world's frame is drawn after the game's start-up from the built data.
  target_compile_definitions(bench_frame PRIVATE ZEM_DATA_DIR="${ZEM_DATA_DIR}")
  add_dependencies(bench_frame art_data sound_data)
endif()

# The game on the headless backend, driven by a key script: screenshots, raw pages, captured sound,
# and the islands' run files replayed (the route finder's replay pieces, cmake/routes.cmake).
add_executable(zemrun tools/zemrun.cpp)
target_link_libraries(zemrun PRIVATE zem_headless routesim)
set_target_properties(zemrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(TARGET zem_tests)
  add_test(NAME zemrun_logged_keys_replay_a_run
    COMMAND ${CMAKE_COMMAND} -DZEMRUN=$<TARGET_FILE:zemrun> -DDATA=${ZEM_DATA_DIR}
      -DRUN=${CMAKE_SOURCE_DIR}/assets/islands/island1.route -DWORK=${CMAKE_BINARY_DIR}/zemrun_replay
      -P ${CMAKE_SOURCE_DIR}/tests/zemrun_replay_check.cmake)
endif()

# The desktop's sharp enlargement on the processor, alone.
if(ZEM_BENCH AND benchmark_FOUND)
  add_executable(bench_scaler bench/bench_scaler.cpp)
  target_link_libraries(bench_scaler PRIVATE zem_platform_common benchmark::benchmark)
endif()
