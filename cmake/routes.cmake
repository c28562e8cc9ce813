# The route finder and the run files: routefind plays each island through the game's own updates
# and writes assets/islands/islandN.run; the tests replay those runs (the finder itself is a tool,
# never run by the tests).
add_library(routerun STATIC ${CMAKE_SOURCE_DIR}/tools/routefind/runfile.cpp)
target_include_directories(routerun PUBLIC ${CMAKE_SOURCE_DIR}/tools/routefind)

file(GLOB ROUTEFIND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/routefind/*.cpp)
list(REMOVE_ITEM ROUTEFIND_SOURCES ${CMAKE_SOURCE_DIR}/tools/routefind/runfile.cpp)
add_executable(routefind ${ROUTEFIND_SOURCES})
target_link_libraries(routefind PRIVATE routerun zem_headless)
set_target_properties(routefind PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

if(TARGET zem_tests)
  target_link_libraries(zem_tests PRIVATE routerun)
endif()
