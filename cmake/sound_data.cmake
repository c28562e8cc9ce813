# The game's sound: nine effects and five tunes, made at build time by our own tool from the
# recipes in tools/soundbuild and the tune texts in assets/sound.

file(GLOB SOUNDBUILD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundbuild/*.cpp)
list(REMOVE_ITEM SOUNDBUILD_SOURCES ${CMAKE_SOURCE_DIR}/tools/soundbuild/main.cpp)
add_library(soundbuild_lib STATIC ${SOUNDBUILD_SOURCES})
target_include_directories(soundbuild_lib PUBLIC ${CMAKE_SOURCE_DIR}/tools/soundbuild)
add_executable(soundbuild ${CMAKE_SOURCE_DIR}/tools/soundbuild/main.cpp)
target_link_libraries(soundbuild PRIVATE soundbuild_lib)
set_target_properties(soundbuild PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(ZEM_SFX_NAMES climb jump coin awww fire drop ono mash1 mash2)
set(ZEM_SFX_FILES)
foreach(name ${ZEM_SFX_NAMES})
  list(APPEND ZEM_SFX_FILES ${ZEM_DATA_DIR}/sfx/${name}.wav)
endforeach()
add_custom_command(
  OUTPUT ${ZEM_SFX_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_DATA_DIR}/sfx
  COMMAND soundbuild effects ${ZEM_DATA_DIR}/sfx
  DEPENDS soundbuild
  COMMENT "Synthesising sound effects"
  VERBATIM)

set(ZEM_TUNE_NAMES islroad nb realhelp backtrak aces)
set(ZEM_MOD_FILES)
foreach(name ${ZEM_TUNE_NAMES})
  set(src ${CMAKE_SOURCE_DIR}/assets/sound/${name}.tune)
  set(out ${ZEM_DATA_DIR}/mods/${name}.mod)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEM_DATA_DIR}/mods
    COMMAND soundbuild tune ${src} ${out} -q
    DEPENDS soundbuild ${src}
    COMMENT "Compiling tune ${name}"
    VERBATIM)
  list(APPEND ZEM_MOD_FILES ${out})
endforeach()

add_custom_target(sound_data ALL DEPENDS ${ZEM_SFX_FILES} ${ZEM_MOD_FILES})
if(TARGET zem_tests)
  add_dependencies(zem_tests sound_data)
  target_link_libraries(zem_tests PRIVATE soundbuild_lib)  # the tune compiler's own tests
endif()

