# Tools that play the game for long stretches: the soak run (hours of virtual play with random
# keys, memory printed every virtual hour; not run by the tests) and the play-tick benchmark.
add_executable(soak tools/soak.cpp)
target_link_libraries(soak PRIVATE zem_headless routesim)
target_include_directories(soak PRIVATE tools)
target_compile_definitions(soak PRIVATE ZEM_DATA_DIR="${ZEM_DATA_DIR}" ZEM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(soak art_data sound_data level_data)

if(ZEM_BENCH AND benchmark_FOUND)
  add_executable(bench_play bench/bench_play.cpp)
  target_link_libraries(bench_play PRIVATE zem_headless benchmark::benchmark)
  target_include_directories(bench_play PRIVATE tools)
  target_compile_definitions(bench_play PRIVATE ZEM_DATA_DIR="${ZEM_DATA_DIR}")
  add_dependencies(bench_play art_data sound_data)
endif()
