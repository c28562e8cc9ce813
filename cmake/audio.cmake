# Audio tools, fuzzers and benchmarks.

# modrender: a module through the game's own player into a WAV file.
add_executable(modrender tools/modrender.cpp)
target_link_libraries(modrender PRIVATE zem_headless)
set_target_properties(modrender PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

if(ZEM_FUZZ)
  # Each fuzzer starts from its seeds and writes what it finds into a folder of the build.
  # A module input plays 48 slices, so it gets fewer runs than an effect file.
  set(ZEM_FUZZ_RUNS_module 4000)
  set(ZEM_FUZZ_RUNS_wav 20000)
  foreach(name module wav)
    add_executable(fuzz_${name} tests/fuzz/fuzz_${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE zem_headless)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/work_${name})
    add_test(NAME fuzz_${name}
      COMMAND fuzz_${name} -runs=${ZEM_FUZZ_RUNS_${name}} -seed=1 -max_len=65536
        ${CMAKE_BINARY_DIR}/fuzz/work_${name} ${CMAKE_SOURCE_DIR}/tests/corpus/${name})
  endforeach()
endif()

if(ZEM_BENCH AND benchmark_FOUND)
  add_executable(bench_audio bench/bench_audio.cpp)
  target_link_libraries(bench_audio PRIVATE zem_headless benchmark::benchmark)
endif()

# soundmeter: the tunes and effects measured as the game plays them; the ctest holds them to
# their targets (levels, headroom under the effects, aliasing, loop lengths, balance).
add_executable(soundmeter tools/soundmeter.cpp)
target_link_libraries(soundmeter PRIVATE zem_headless)
set_target_properties(soundmeter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(soundmeter sound_data)
add_test(NAME sound_targets COMMAND soundmeter ${ZEM_DATA_DIR} --check)
# About two fifths of the whole ctest's time: `ctest -LE slow` leaves it out for a quick run.
set_tests_properties(sound_targets PROPERTIES LABELS slow)
