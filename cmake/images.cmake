# Image file writers for the data builders, the sheet viewer, and the image-reader fuzzers.

add_library(zem_imageformats STATIC tools/imageformats.cpp)
target_include_directories(zem_imageformats PUBLIC tools PRIVATE src)

add_executable(sheetview tools/sheetview.cpp)
target_link_libraries(sheetview PRIVATE zem_imageformats zem_headless)

if(ZEM_TESTS)
  target_link_libraries(zem_tests PRIVATE zem_imageformats)
endif()
