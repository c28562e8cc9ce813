# Audio tools, fuzzers and benchmarks.

# modrender: a module through the game's own player into a WAV file.
add_executable(modrender tools/modrender.cpp)
target_link_libraries(modrender PRIVATE zem_headless)
set_target_properties(modrender PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
