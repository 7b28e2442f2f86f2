# UI packages: content/ui/<Package>/*.xml -> Assets/FGUI/Res/<Package>_fui.bytes, atlases drawn
# from content/art/ui/<Package>/*.svg and sounds from the synthesiser. Included from
# tools/CMakeLists.txt after the art and synth rules.

# The tool builds the descriptor code directly, so it does not wait for the whole platform.
add_executable(uipack
  "${CMAKE_CURRENT_LIST_DIR}/main.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/Media.cpp"
  "${CMAKE_SOURCE_DIR}/platform/uikit/PackageData.cpp"
  "${CMAKE_SOURCE_DIR}/platform/uikit/ElementKind.cpp")
target_include_directories(uipack PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(uipack PRIVATE waveshot_flags waveshot_art pugixml::pugixml CLI11::CLI11)
set_target_properties(uipack PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

set(UI_CONTENT_DIR "${CONTENT_DIR}/ui")
set(UI_OUTPUT_DIR "${WAVESHOT_ASSET_DIR}/Assets/FGUI/Res")
set(UI_STAMP "${CMAKE_BINARY_DIR}/tools/uipack.stamp")
file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS "${UI_CONTENT_DIR}/*.xml")
file(GLOB UI_MANIFESTS CONFIGURE_DEPENDS "${UI_CONTENT_DIR}/*/package.xml")
file(GLOB_RECURSE UI_ART_SOURCES CONFIGURE_DEPENDS "${CONTENT_DIR}/art/ui/*.svg"
     "${CONTENT_DIR}/art/lib/*.svg")
set(UI_ART_OPTIONS "")
if(IS_DIRECTORY "${CONTENT_DIR}/art/ui")
  set(UI_ART_OPTIONS --art "${CONTENT_DIR}/art")
endif()
set(UI_SOUND_OPTIONS "")
set(UI_SOUND_DEPENDS "")
if(DEFINED SYNTH_UI_OUTPUT_DIR)
  set(UI_SOUND_OPTIONS --sounds "${SYNTH_UI_OUTPUT_DIR}")
  set(UI_SOUND_DEPENDS "${SYNTH_STAMP}")
endif()

set(UI_OUTPUTS "")
set(UI_BYPRODUCTS "")
foreach(manifest ${UI_MANIFESTS})
  get_filename_component(package_dir "${manifest}" DIRECTORY)
  get_filename_component(package "${package_dir}" NAME)
  list(APPEND UI_OUTPUTS "${UI_OUTPUT_DIR}/${package}_fui.bytes")
  # Atlases and sounds with their default file names (id + extension).
  file(STRINGS "${manifest}" resource_lines REGEX "<(atlas|sound)[ \t]")
  foreach(line ${resource_lines})
    if(line MATCHES "file=")
      continue()
    endif()
    if(line MATCHES "<atlas[^>]*[ \t]id=\"([^\"]+)\"")
      list(APPEND UI_BYPRODUCTS "${UI_OUTPUT_DIR}/${package}_${CMAKE_MATCH_1}.png")
    elseif(line MATCHES "<sound[^>]*[ \t]id=\"([^\"]+)\"")
      list(APPEND UI_BYPRODUCTS "${UI_OUTPUT_DIR}/${package}_${CMAKE_MATCH_1}.wav")
    endif()
  endforeach()
endforeach()

if(UI_MANIFESTS)
  add_custom_command(
    OUTPUT "${UI_STAMP}" ${UI_OUTPUTS}
    BYPRODUCTS ${UI_BYPRODUCTS}
    COMMAND uipack build "${UI_CONTENT_DIR}" "${UI_OUTPUT_DIR}" ${UI_ART_OPTIONS}
            ${UI_SOUND_OPTIONS} --stamp "${UI_STAMP}"
    DEPENDS uipack ${UI_SOURCES} ${UI_ART_SOURCES} ${UI_SOUND_DEPENDS}
    COMMENT "Compiling UI packages"
    VERBATIM)
  list(APPEND CONTENT_OUTPUTS "${UI_STAMP}" ${UI_OUTPUTS} ${UI_BYPRODUCTS})
endif()
