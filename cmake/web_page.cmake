# What the native build makes for the browser page: its icons for the web app manifest, drawn by
# the art builder (scripts/web hands the folder to the browser build).
set(ZEM_WEB_ICON_SIZES 192 512)
set(ZEM_WEB_ICON_DIR ${CMAKE_BINARY_DIR}/web-icons)
zem_draw_icons(web_icons DIR ${ZEM_WEB_ICON_DIR} COMMENT "Drawing the web page's icons" SIZES ${ZEM_WEB_ICON_SIZES})
