# Image file writers for the data builders, the sheet viewer, and the image-reader fuzzers.

add_library(zem_imageformats STATIC tools/imageformats.cpp)
target_include_directories(zem_imageformats PUBLIC tools PRIVATE src)

add_executable(sheetview tools/sheetview.cpp)
target_link_libraries(sheetview PRIVATE zem_imageformats zem_headless)

if(ZEM_TESTS)
  target_link_libraries(zem_tests PRIVATE zem_imageformats)
endif()

# Small valid sheets, palettes and bitmaps: the fuzzers' seeds and the viewer's smoke test.
add_executable(image_corpus tests/fuzz/image_corpus.cpp)
target_link_libraries(image_corpus PRIVATE zem_imageformats)
set(ZEM_IMAGE_CORPUS ${CMAKE_BINARY_DIR}/fuzz/image_corpus)
add_custom_command(OUTPUT ${ZEM_IMAGE_CORPUS}/stamp
  COMMAND image_corpus ${ZEM_IMAGE_CORPUS}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZEM_IMAGE_CORPUS}/stamp
  DEPENDS image_corpus)
add_custom_target(image_corpus_files ALL DEPENDS ${ZEM_IMAGE_CORPUS}/stamp)
if(ZEM_TESTS)
  add_test(NAME sheetview_draws_a_sheet
    COMMAND sheetview ${ZEM_IMAGE_CORPUS}/sheet/tiles ${ZEM_IMAGE_CORPUS}/palette/short_text
      ${CMAKE_BINARY_DIR}/fuzz/sheetview_tiles.png)
  set_tests_properties(sheetview_draws_a_sheet PROPERTIES PASS_REGULAR_EXPRESSION "5 sprites")
endif()

# Fuzzers of the sheet, palette and bitmap readers, each with a short fixed run under ctest on
# the seeds above (new inputs go to a work folder beside them).
if(ZEM_FUZZ)
  foreach(name sheet palette bitmap)
    add_executable(fuzz_${name} tests/fuzz/fuzz_${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE zem_imageformats zem_headless)
    target_include_directories(fuzz_${name} PRIVATE src)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_${name} image_corpus_files)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/work_${name})
    add_test(NAME fuzz_${name}
      COMMAND fuzz_${name} -runs=20000 -seed=1 -max_len=4096
        ${CMAKE_BINARY_DIR}/fuzz/work_${name} ${ZEM_IMAGE_CORPUS}/${name})
  endforeach()
endif()
