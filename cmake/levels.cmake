# The five islands: the level compiler turns assets/islands/islandN.txt into data/lvlN.dat,
# choosing each cell's tile from the art's tile list, and the viewer draws the built files.
file(GLOB LEVELBUILD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/levelbuild/*.cpp)
list(REMOVE_ITEM LEVELBUILD_SOURCES
  ${CMAKE_SOURCE_DIR}/tools/levelbuild/main.cpp ${CMAKE_SOURCE_DIR}/tools/levelbuild/levelview.cpp)
add_library(levelbuild_lib STATIC ${LEVELBUILD_SOURCES})
target_include_directories(levelbuild_lib PUBLIC ${CMAKE_SOURCE_DIR}/tools/levelbuild)
target_link_libraries(levelbuild_lib PUBLIC zem_headless)

add_executable(levelbuild ${CMAKE_SOURCE_DIR}/tools/levelbuild/main.cpp)
target_link_libraries(levelbuild PRIVATE levelbuild_lib)
set_target_properties(levelbuild PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(ZEM_TILE_LIST ${CMAKE_SOURCE_DIR}/assets/art/tiles.txt)
set(ZEM_ISLAND_SOURCES)
set(ZEM_LEVEL_FILES)
foreach(n 1 2 3 4 5)
  set(src ${CMAKE_SOURCE_DIR}/assets/islands/island${n}.txt)
  set(out ${ZEM_DATA_DIR}/lvl${n}.dat)
  add_custom_command(
    OUTPUT ${out}
    COMMAND levelbuild ${ZEM_TILE_LIST} ${src} ${out}
    DEPENDS levelbuild ${src} ${ZEM_TILE_LIST}
    COMMENT "Compiling island ${n}"
    VERBATIM)
  list(APPEND ZEM_ISLAND_SOURCES ${src})
  list(APPEND ZEM_LEVEL_FILES ${out})
endforeach()
add_custom_target(level_data ALL DEPENDS ${ZEM_LEVEL_FILES})

# The report of every island: cmake --build build --target island_report
add_custom_target(island_report
  COMMAND levelbuild --report ${ZEM_TILE_LIST} ${ZEM_ISLAND_SOURCES}
  DEPENDS levelbuild
  VERBATIM)

if(TARGET zem_tests)
  add_dependencies(zem_tests level_data)
  target_link_libraries(zem_tests PRIVATE levelbuild_lib)  # the compiler's own tests
endif()

# Pictures of every island into build/island_views: cmake --build build --target island_views
add_executable(levelview ${CMAKE_SOURCE_DIR}/tools/levelbuild/levelview.cpp)
target_link_libraries(levelview PRIVATE levelbuild_lib)
set_target_properties(levelview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(ZEM_ISLAND_VIEWS ${CMAKE_BINARY_DIR}/island_views)
add_custom_target(island_views
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_ISLAND_VIEWS}
  DEPENDS levelview level_data art_data
  VERBATIM)
foreach(n 1 2 3 4 5)
  add_custom_command(TARGET island_views POST_BUILD
    COMMAND levelview ${ZEM_DATA_DIR} ${ZEM_DATA_DIR}/lvl${n}.dat ${ZEM_ISLAND_VIEWS}/island${n}
    VERBATIM)
endforeach()

# The drafts must stay playable: every pick-up within the hero's reach, no place without a way
# back, nothing walled in, nothing of what the report warns of, no screen laid out like another.
if(TARGET zem_tests)
  add_test(NAME island_reports COMMAND levelbuild --report ${ZEM_TILE_LIST} ${ZEM_ISLAND_SOURCES})
  set_tests_properties(island_reports PROPERTIES
    FAIL_REGULAR_EXPRESSION "missed|places without a way back|warning|repeat")
  # The viewer draws an island with the game's own sprites; it must keep up with their start-up.
  add_test(NAME island_view COMMAND levelview ${ZEM_DATA_DIR} ${ZEM_DATA_DIR}/lvl1.dat
    ${CMAKE_BINARY_DIR}/island_view_check --view 10 10)
endif()

if(ZEM_BENCH AND benchmark_FOUND)
  add_executable(bench_levels bench/bench_levels.cpp)
  target_link_libraries(bench_levels PRIVATE levelbuild_lib benchmark::benchmark)
  target_compile_definitions(bench_levels PRIVATE ZEM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
