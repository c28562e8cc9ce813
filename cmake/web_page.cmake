# What the native build makes for the browser page: its icons for the web app manifest, drawn by
# the art builder (scripts/web hands the folder to the browser build).
set(ZEM_WEB_ICON_SIZES 192 512)
set(ZEM_WEB_ICON_DIR ${CMAKE_BINARY_DIR}/web-icons)
set(ZEM_WEB_ICON_FILES)
foreach(size ${ZEM_WEB_ICON_SIZES})
  list(APPEND ZEM_WEB_ICON_FILES ${ZEM_WEB_ICON_DIR}/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${ZEM_WEB_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_WEB_ICON_DIR}
  COMMAND artbuild --icons ${ZEM_ART_DIR} ${ZEM_WEB_ICON_DIR} ${ZEM_WEB_ICON_SIZES}
  DEPENDS artbuild ${ZEM_ART_SOURCES}
  COMMENT "Drawing the web page's icons"
  VERBATIM)
add_custom_target(web_icons DEPENDS ${ZEM_WEB_ICON_FILES})
