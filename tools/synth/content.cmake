# Sounds and music from descriptions: content/sound/<Name>.sfx -> Audio/<Name>.ogg of the assets
# (outside Resources/, whose Music/ folder lists the audio manager's clips and Sounds/ the
# battle's, each by name and length), and
# content/sound/ui/<Package>_<sound>.sfx -> the UI package compiler's sounds. Included from
# tools/CMakeLists.txt after the art rules (the synthesiser shares their error and output types).

find_package(PkgConfig REQUIRED)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbisfile vorbis ogg)

add_library(waveshot_synth STATIC
  "${CMAKE_CURRENT_LIST_DIR}/AudioEncoder.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/SoundSource.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/Synthesizer.cpp")
target_link_libraries(waveshot_synth PUBLIC waveshot_art PkgConfig::VORBIS)
add_executable(synth "${CMAKE_CURRENT_LIST_DIR}/main.cpp")
target_link_libraries(synth PRIVATE waveshot_synth CLI11::CLI11)
set_target_properties(synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

set(SYNTH_CONTENT_DIR "${CONTENT_DIR}/sound")
set(SYNTH_UI_OUTPUT_DIR "${CMAKE_BINARY_DIR}/tools/ui-sounds")
set(SYNTH_STAMP "${CMAKE_BINARY_DIR}/tools/synth.stamp")
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS "${SYNTH_CONTENT_DIR}/*.sfx")
file(GLOB SYNTH_UI_SOURCES CONFIGURE_DEPENDS "${SYNTH_CONTENT_DIR}/ui/*.sfx")
file(GLOB SYNTH_CLIPS CONFIGURE_DEPENDS "${CONTENT_DIR}/resources/Music/*.clip"
                                        "${CONTENT_DIR}/resources/Sounds/*.clip")
set(SYNTH_OUTPUTS "")
foreach(description ${SYNTH_SOURCES})
  get_filename_component(sound_name "${description}" NAME_WE)
  list(APPEND SYNTH_OUTPUTS "${WAVESHOT_ASSET_DIR}/Audio/${sound_name}.ogg")
endforeach()
foreach(description ${SYNTH_UI_SOURCES})
  get_filename_component(sound_name "${description}" NAME_WE)
  list(APPEND SYNTH_OUTPUTS "${SYNTH_UI_OUTPUT_DIR}/${sound_name}.wav")
endforeach()
if(SYNTH_SOURCES OR SYNTH_UI_SOURCES)
  add_custom_command(
    OUTPUT "${SYNTH_STAMP}" ${SYNTH_OUTPUTS}
    COMMAND synth build "${SYNTH_CONTENT_DIR}" "${WAVESHOT_ASSET_DIR}" --ui "${SYNTH_UI_OUTPUT_DIR}"
            --clips "${CONTENT_DIR}/resources/Music" --clips "${CONTENT_DIR}/resources/Sounds"
            --stamp "${SYNTH_STAMP}"
    DEPENDS synth ${SYNTH_SOURCES} ${SYNTH_UI_SOURCES} ${SYNTH_CLIPS}
    COMMENT "Synthesising sounds and music"
    VERBATIM)
  list(APPEND CONTENT_OUTPUTS "${SYNTH_STAMP}" ${SYNTH_OUTPUTS})
else()
  unset(SYNTH_UI_OUTPUT_DIR)
endif()

# The tests of tests/art and tests/synth link the tool libraries and run the tool commands; the
# test programs are made after tools/, so the link waits until the whole tree is read.
function(waveshot_link_tool_tests)
  if(TARGET art_tests)
    target_link_libraries(art_tests PRIVATE waveshot_art)
    add_dependencies(art_tests artc uipack)
  endif()
  if(TARGET synth_tests)
    target_link_libraries(synth_tests PRIVATE waveshot_synth)
    add_dependencies(synth_tests synth)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL waveshot_link_tool_tests)
