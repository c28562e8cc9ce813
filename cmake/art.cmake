# The game's pictures: the builder turns assets/art into the seven files under data/gfx, and the
# preview tool renders contact sheets and mock screens from the built files.
set(ZEM_ART_DIR ${CMAKE_SOURCE_DIR}/assets/art)
set(ZEM_GFX_DIR ${ZEM_DATA_DIR}/gfx)

# Every source of tools/artbuild but the preview's is the builder's.
file(GLOB ARTBUILD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/artbuild/*.cpp)
list(REMOVE_ITEM ARTBUILD_SOURCES ${CMAKE_SOURCE_DIR}/tools/artbuild/preview.cpp)
add_executable(artbuild ${ARTBUILD_SOURCES})
# The headless backend's PNG writer makes the desktop icons.
target_link_libraries(artbuild PRIVATE zem_imageformats zem_platform_headless)
target_include_directories(artbuild PRIVATE src)

file(GLOB_RECURSE ZEM_ART_SOURCES CONFIGURE_DEPENDS ${ZEM_ART_DIR}/*.txt)
set(ZEM_GFX_FILES
  ${ZEM_GFX_DIR}/game.mpl ${ZEM_GFX_DIR}/ad.mpl ${ZEM_GFX_DIR}/game.mss ${ZEM_GFX_DIR}/ad.mss
  ${ZEM_GFX_DIR}/font1_8.bmp ${ZEM_GFX_DIR}/font2_8.bmp ${ZEM_GFX_DIR}/p_8.bmp)
add_custom_command(
  OUTPUT ${ZEM_GFX_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_GFX_DIR}
  COMMAND artbuild ${ZEM_ART_DIR} ${ZEM_GFX_DIR}
  DEPENDS artbuild ${ZEM_ART_SOURCES}
  COMMENT "Building the game's pictures"
  VERBATIM)
add_custom_target(art_data ALL DEPENDS ${ZEM_GFX_FILES})

# Icons drawn by the builder: zem_draw_icons(target [ALL] DIR folder COMMENT text SIZES n...)
# makes folder/n.png for each size.
function(zem_draw_icons target)
  cmake_parse_arguments(PARSE_ARGV 1 ICONS "ALL" "DIR;COMMENT" "SIZES")
  set(files)
  foreach(size ${ICONS_SIZES})
    list(APPEND files ${ICONS_DIR}/${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICONS_DIR}
    COMMAND artbuild --icons ${ZEM_ART_DIR} ${ICONS_DIR} ${ICONS_SIZES}
    DEPENDS artbuild ${ZEM_ART_SOURCES}
    COMMENT "${ICONS_COMMENT}"
    VERBATIM)
  if(ICONS_ALL)
    add_custom_target(${target} ALL DEPENDS ${files})
  else()
    add_custom_target(${target} DEPENDS ${files})
  endif()
endfunction()

add_executable(artpreview ${CMAKE_SOURCE_DIR}/tools/artbuild/preview.cpp)
target_link_libraries(artpreview PRIVATE zem_imageformats zem_platform_headless)

# The art checks read the built files.
if(TARGET zem_tests)
  add_dependencies(zem_tests art_data)
endif()

# Previews into build/art_preview: cmake --build build --target art_preview
add_custom_target(art_preview
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/art_preview
  COMMAND artpreview ${ZEM_GFX_DIR} ${ZEM_ART_DIR}/tiles.txt ${CMAKE_BINARY_DIR}/art_preview
  DEPENDS art_data artpreview
  COMMENT "Rendering art previews into ${CMAKE_BINARY_DIR}/art_preview"
  VERBATIM)
