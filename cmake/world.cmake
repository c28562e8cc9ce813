# The level-file fuzzer: seed levels written by a small generator from text maps, and a short
# fixed run under ctest (new inputs go to a work folder beside the seeds).
if(ZEM_FUZZ)
  add_executable(level_corpus tests/fuzz/level_corpus.cpp)
  target_link_libraries(level_corpus PRIVATE zem_headless)
  target_include_directories(level_corpus PRIVATE tests)
  set(ZEM_LEVEL_CORPUS ${CMAKE_BINARY_DIR}/fuzz/level_corpus)
  add_custom_command(OUTPUT ${ZEM_LEVEL_CORPUS}/stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_LEVEL_CORPUS}
    COMMAND level_corpus ${ZEM_LEVEL_CORPUS}
    COMMAND ${CMAKE_COMMAND} -E touch ${ZEM_LEVEL_CORPUS}/stamp
    DEPENDS level_corpus)
  add_custom_target(level_corpus_files ALL DEPENDS ${ZEM_LEVEL_CORPUS}/stamp)

  add_executable(fuzz_level tests/fuzz/fuzz_level.cpp)
  target_link_libraries(fuzz_level PRIVATE zem_headless)
  target_include_directories(fuzz_level PRIVATE src)
  target_link_options(fuzz_level PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_level level_corpus_files)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/work_level)
  add_test(NAME fuzz_level
    COMMAND fuzz_level -runs=2000 -seed=1 -max_len=32768
      ${CMAKE_BINARY_DIR}/fuzz/work_level ${ZEM_LEVEL_CORPUS})
endif()
