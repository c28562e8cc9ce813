# Kept files: zemrun keeping a best run and playing it back with --replay, and the fuzzer of the
# kept-file readers (run files, settings, progress), seeded from tests/corpus/kept.
if(TARGET zem_tests AND TARGET zemrun)
  add_test(NAME zemrun_keeps_a_best_run_and_replays_it
    COMMAND ${CMAKE_COMMAND} -DZEMRUN=$<TARGET_FILE:zemrun> -DDATA=${ZEM_DATA_DIR}
      -DRUN=${CMAKE_SOURCE_DIR}/assets/islands/island1.route -DWORK=${CMAKE_BINARY_DIR}/zemrun_best_run
      -P ${CMAKE_SOURCE_DIR}/tests/zemrun_best_run_check.cmake)
  set(replay_programs $<TARGET_FILE:zemrun>)
  if(TARGET zemsloot)
    list(APPEND replay_programs $<TARGET_FILE:zemsloot>)
  endif()
  add_test(NAME replay_refuses_what_is_no_run_file
    COMMAND ${CMAKE_COMMAND} "-DPROGRAMS=${replay_programs}" -DDATA=${ZEM_DATA_DIR}
      -DWORK=${CMAKE_BINARY_DIR}/replay_files -P ${CMAKE_SOURCE_DIR}/tests/replay_file_check.cmake)
endif()

if(ZEM_FUZZ)
  add_executable(fuzz_kept tests/fuzz/fuzz_kept.cpp)
  target_link_libraries(fuzz_kept PRIVATE zem_headless)
  target_link_options(fuzz_kept PRIVATE -fsanitize=fuzzer)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/work_kept)
  add_test(NAME fuzz_kept
    COMMAND fuzz_kept -runs=50000 -seed=1 -max_len=16384
      ${CMAKE_BINARY_DIR}/fuzz/work_kept ${CMAKE_SOURCE_DIR}/tests/corpus/kept)
endif()
