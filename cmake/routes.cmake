# The route finder and the run files: routefind plays each island through the game's own updates
# and writes assets/islands/islandN.route; the tests replay those runs (the finder itself is a tool,
# never run by the tests).
add_library(routerun STATIC ${CMAKE_SOURCE_DIR}/tools/routefind/runfile.cpp)
# The run keys' letters come from the game's own run files (src/input/run_keys.h).
target_include_directories(routerun PUBLIC ${CMAKE_SOURCE_DIR}/tools/routefind ${CMAKE_SOURCE_DIR}/src)
# Files are read within a limit and their text shown escaped, as the game does.
target_link_libraries(routerun PUBLIC zem_headless)

# The island's world stepped without drawing, shared with the island benchmarks.
add_library(routesim STATIC ${CMAKE_SOURCE_DIR}/tools/routefind/sim.cpp)
target_link_libraries(routesim PUBLIC routerun zem_headless)

# The cell graph and the fairness checks, which the tests try on small islands.
add_library(routegraph STATIC
  ${CMAKE_SOURCE_DIR}/tools/routefind/graph.cpp ${CMAKE_SOURCE_DIR}/tools/routefind/fairness.cpp)
target_link_libraries(routegraph PUBLIC routesim)

add_executable(routefind
  ${CMAKE_SOURCE_DIR}/tools/routefind/main.cpp ${CMAKE_SOURCE_DIR}/tools/routefind/search.cpp
  ${CMAKE_SOURCE_DIR}/tools/routefind/difficulty.cpp)
target_link_libraries(routefind PRIVATE routegraph)
set_target_properties(routefind PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

if(TARGET zem_tests)
  target_link_libraries(zem_tests PRIVATE routegraph)
endif()

if(ZEM_BENCH AND benchmark_FOUND)
  add_executable(bench_islands bench/bench_islands.cpp)
  target_link_libraries(bench_islands PRIVATE routesim benchmark::benchmark)
  target_compile_definitions(bench_islands PRIVATE
    ZEM_DATA_DIR="${ZEM_DATA_DIR}" ZEM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
