# Benchmarks of the foundation: drawing and presenting a play frame.
if(ZEM_BENCH AND benchmark_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/src/platform/page_convert.cpp)
  add_executable(bench_frame bench/bench_frame.cpp)
  target_link_libraries(bench_frame PRIVATE zem_headless benchmark::benchmark)
endif()
