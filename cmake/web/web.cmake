# The browser build (emscripten): zemsloot.js and .wasm, the game's data packed as zemsloot.data,
# and the page with its scripts, all in ZEM_WEB_OUT (a static folder any web server can host).
set(ZEM_WEB_DATA "" CACHE PATH "The data folder of a native build (build/data)")
set(ZEM_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the web build's files go")
if(NOT EXISTS "${ZEM_WEB_DATA}/gfx/game.mpl")
  message(FATAL_ERROR "ZEM_WEB_DATA must name the data folder of a native build (build/data)")
endif()

# The command line has no place in a page, but its source is part of the game's code.
set_property(SOURCE src/shell/launch.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ZEM_VERSION="${PROJECT_VERSION}" ZEM_DATA_FROM_BINDIR=".")

# The page's calls go into the program itself: from a library nothing would pull them in.
set(ZEM_WEB_EXPORTS ${CMAKE_SOURCE_DIR}/src/platform/web/web_exports.cpp)
file(GLOB ZEM_PLATFORM_WEB CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
list(REMOVE_ITEM ZEM_PLATFORM_WEB ${ZEM_WEB_EXPORTS})
add_library(zem_platform_web STATIC ${ZEM_PLATFORM_WEB})
target_link_libraries(zem_platform_web PUBLIC zem_platform_common)

add_executable(zemsloot ${CMAKE_SOURCE_DIR}/src/shell/web_main.cpp ${ZEM_WEB_EXPORTS})
target_link_libraries(zemsloot PRIVATE
  -Wl,--start-group zem_core zem_platform_web zem_platform_common -Wl,--end-group)
set_target_properties(zemsloot PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZEM_WEB_OUT})
file(GLOB_RECURSE ZEM_WEB_DATA_FILES CONFIGURE_DEPENDS ${ZEM_WEB_DATA}/*)
set_property(TARGET zemsloot APPEND PROPERTY LINK_DEPENDS ${ZEM_WEB_DATA_FILES})
target_link_options(zemsloot PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=ZemModule -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=[ccall]
  --preload-file ${ZEM_WEB_DATA}@/)

# The digests the page checks every file against before it starts the program.
add_custom_command(TARGET zemsloot POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZEM_WEB_OUT} -DDATA_DIR=${ZEM_WEB_DATA}
    -DOUT=${ZEM_WEB_OUT}/zemsloot-digests.json -P ${CMAKE_SOURCE_DIR}/cmake/web/digests.cmake
  VERBATIM)

# The page and its scripts, copied beside the program.
foreach(page index.html zemsloot-page.js zemsloot-audio.js zemsloot-check.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/${page} ${ZEM_WEB_OUT}/${page} COPYONLY)
endforeach()
