# The world fuzzer: islands and key runs from any bytes, played through the game's frames under
# the sanitizers with the world's invariants checked every tick; a short fixed run under ctest on
# generated seeds.
if(ZEM_FUZZ)
  add_executable(world_corpus tests/fuzz/world_corpus.cpp)
  target_include_directories(world_corpus PRIVATE src tools)
  set(ZEM_WORLD_CORPUS ${CMAKE_BINARY_DIR}/fuzz/world_corpus)
  add_custom_command(OUTPUT ${ZEM_WORLD_CORPUS}/stamp
    COMMAND world_corpus ${ZEM_WORLD_CORPUS}
    COMMAND ${CMAKE_COMMAND} -E touch ${ZEM_WORLD_CORPUS}/stamp
    DEPENDS world_corpus)
  add_custom_target(world_corpus_files ALL DEPENDS ${ZEM_WORLD_CORPUS}/stamp)

  add_executable(fuzz_world tests/fuzz/fuzz_world.cpp)
  target_link_libraries(fuzz_world PRIVATE zem_headless)
  target_compile_definitions(fuzz_world PRIVATE ZEM_DATA_DIR="${ZEM_DATA_DIR}")
  target_link_options(fuzz_world PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_world world_corpus_files art_data sound_data)
  # An input plays up to 64 frames, each a whole frame of the game, so the run is shorter than
  # the file readers'; it starts from the seeds alone every time (a fresh work folder), so that
  # the same code is fuzzed with the same inputs.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/world_crashes)
  if(ZEM_TESTS)
    add_test(NAME fuzz_world
      COMMAND sh -c "rm -rf work_world && mkdir work_world && exec \"$0\" -runs=1000 -seed=1 -max_len=34000 \"-artifact_prefix=$1\" work_world world_corpus"
        $<TARGET_FILE:fuzz_world> ${CMAKE_BINARY_DIR}/fuzz/world_crashes/
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endif()
