# The browser build (emscripten): zemsloot.js and .wasm, the game's data packed as zemsloot.data,
# and the page with its scripts, all in ZEM_WEB_OUT (a static folder any web server can host).
set(ZEM_WEB_DATA "" CACHE PATH "The data folder of a native build (build/data)")
set(ZEM_WEB_ICONS "" CACHE PATH "The web icons of a native build (build/web-icons)")
set(ZEM_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the web build's files go")
if(NOT EXISTS "${ZEM_WEB_DATA}/gfx/game.mpl")
  message(FATAL_ERROR "ZEM_WEB_DATA must name the data folder of a native build (build/data)")
endif()
if(NOT EXISTS "${ZEM_WEB_ICONS}/192.png" OR NOT EXISTS "${ZEM_WEB_ICONS}/512.png")
  message(FATAL_ERROR "ZEM_WEB_ICONS must name the web icons of a native build (build/web-icons)")
endif()

# A page is downloaded at every new build: the program is optimised for size (the game needs
# only a few per cent of a frame, and the results stay the same: no fast-math, no contraction).
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Os>)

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
zem_link_backend(zemsloot PRIVATE web)
set_target_properties(zemsloot PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZEM_WEB_OUT})
file(GLOB_RECURSE ZEM_WEB_DATA_FILES CONFIGURE_DEPENDS ${ZEM_WEB_DATA}/*)
set_property(TARGET zemsloot APPEND PROPERTY LINK_DEPENDS ${ZEM_WEB_DATA_FILES})
# The game allocates little and seldom: the small allocator is enough.
target_link_options(zemsloot PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=ZemModule -sENVIRONMENT=web -sMALLOC=emmalloc
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=[ccall]
  --preload-file ${ZEM_WEB_DATA}@/)

# The digests the page checks every file against before it starts the program.
add_custom_command(TARGET zemsloot POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZEM_WEB_OUT} -DDATA_DIR=${ZEM_WEB_DATA}
    -DOUT=${ZEM_WEB_OUT}/zemsloot-digests.json -P ${CMAKE_SOURCE_DIR}/cmake/web/digests.cmake
  VERBATIM)

# The page, its scripts, the app manifest and its icons, copied beside the program.
set(ZEM_WEB_SCRIPTS zemsloot-page.js zemsloot-load.js zemsloot-picture.js zemsloot-sound.js
  zemsloot-input.js zemsloot-runs.js zemsloot-audio.js zemsloot-check.js zemsloot-touch.js)
set(ZEM_WEB_PAGE index.html ${ZEM_WEB_SCRIPTS} zemsloot.webmanifest zemsloot-sw.js)
foreach(page ${ZEM_WEB_PAGE})
  configure_file(${CMAKE_SOURCE_DIR}/web/${page} ${ZEM_WEB_OUT}/${page} COPYONLY)
endforeach()
# The icons deflated on the way (as drawn they are stored uncompressed).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZEM_WEB_ICON_FILES)
foreach(size 192 512)
  add_custom_command(
    OUTPUT ${ZEM_WEB_OUT}/icon-${size}.png
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/web/squeeze_png.py
      ${ZEM_WEB_ICONS}/${size}.png ${ZEM_WEB_OUT}/icon-${size}.png
    DEPENDS ${ZEM_WEB_ICONS}/${size}.png ${CMAKE_SOURCE_DIR}/cmake/web/squeeze_png.py
    VERBATIM)
  list(APPEND ZEM_WEB_ICON_FILES ${ZEM_WEB_OUT}/icon-${size}.png)
endforeach()

# The build's list for the service worker: every file it keeps, with its SHA-256. The worker
# itself is not on it (the browser checks it for changes at each visit).
set(ZEM_WEB_KEPT index.html ${ZEM_WEB_SCRIPTS} zemsloot.webmanifest icon-192.png icon-512.png
  zemsloot.js zemsloot.wasm zemsloot.data zemsloot-digests.json)
# (The program's files are made with the zemsloot target: depending on it covers them.)
set(ZEM_WEB_COPIED_PATHS ${ZEM_WEB_ICON_FILES})
foreach(name ${ZEM_WEB_PAGE})
  list(APPEND ZEM_WEB_COPIED_PATHS ${ZEM_WEB_OUT}/${name})
endforeach()
add_custom_command(
  OUTPUT ${ZEM_WEB_OUT}/zemsloot-build.json
  COMMAND ${CMAKE_COMMAND} -DDIR=${ZEM_WEB_OUT} "-DFILES=${ZEM_WEB_KEPT}"
    -P ${CMAKE_SOURCE_DIR}/cmake/web/build_list.cmake
  DEPENDS zemsloot ${ZEM_WEB_COPIED_PATHS} ${CMAKE_SOURCE_DIR}/cmake/web/build_list.cmake
  COMMENT "Listing the web build's files"
  VERBATIM)
add_custom_target(web_build_list ALL DEPENDS ${ZEM_WEB_OUT}/zemsloot-build.json)
