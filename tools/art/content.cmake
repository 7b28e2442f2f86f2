# Pictures from SVG sources: content/art/pictures.txt -> the listed addresses of the assets, and
# the library the UI package compiler draws atlases with. Included from tools/CMakeLists.txt.

find_package(ZLIB REQUIRED)
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(RSVG IMPORTED_TARGET librsvg-2.0 cairo)
endif()

add_library(waveshot_art STATIC
  "${CMAKE_CURRENT_LIST_DIR}/FlagTable.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/OutputFiles.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/Picture.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/PictureList.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/PngEncoder.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/SvgRasterizer.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/SvgSource.cpp")
target_include_directories(waveshot_art PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(waveshot_art PUBLIC waveshot_flags pugixml::pugixml ZLIB::ZLIB)
if(RSVG_FOUND)
  target_link_libraries(waveshot_art PRIVATE PkgConfig::RSVG)
  target_compile_definitions(waveshot_art PRIVATE WAVESHOT_HAVE_RSVG=1)
  message(STATUS "Art: pictures are drawn from content/art with librsvg ${RSVG_librsvg-2.0_VERSION}")
else()
  target_compile_definitions(waveshot_art PRIVATE WAVESHOT_HAVE_RSVG=0)
  message(STATUS "Art: librsvg not found (scripts/setup installs it); pictures and UI atlases are "
                 "flat placeholders")
endif()

add_executable(artc "${CMAKE_CURRENT_LIST_DIR}/main.cpp")
target_link_libraries(artc PRIVATE waveshot_art CLI11::CLI11)
set_target_properties(artc PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

set(ART_CONTENT_DIR "${CONTENT_DIR}/art")
set(ART_STAMP "${CMAKE_BINARY_DIR}/tools/artc.stamp")
file(GLOB_RECURSE ART_SOURCES CONFIGURE_DEPENDS "${ART_CONTENT_DIR}/*.svg")
if(EXISTS "${ART_CONTENT_DIR}/pictures.txt")
  file(STRINGS "${ART_CONTENT_DIR}/pictures.txt" picture_lines REGEX "^[ \t]*[^# \t]")
  set(ART_OUTPUTS "")
  foreach(line ${picture_lines})
    if(line MATCHES "^[ \t]*([^ \t]+)")
      list(APPEND ART_OUTPUTS "${WAVESHOT_ASSET_DIR}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(ART_TABLES "${ART_CONTENT_DIR}/pictures.txt")
  if(EXISTS "${ART_CONTENT_DIR}/flags.txt")
    list(APPEND ART_TABLES "${ART_CONTENT_DIR}/flags.txt")
    file(STRINGS "${ART_CONTENT_DIR}/flags.txt" flag_folders REGEX "^folder[ \t]")
    file(STRINGS "${ART_CONTENT_DIR}/flags.txt" flag_lines REGEX "^[A-Z][A-Z][ \t]")
    foreach(folder_line ${flag_folders})
      string(REGEX REPLACE "^folder[ \t]+([^ \t#]+).*" "\\1" flag_folder "${folder_line}")
      foreach(flag_line ${flag_lines})
        string(SUBSTRING "${flag_line}" 0 2 flag_code)
        list(APPEND ART_OUTPUTS "${WAVESHOT_ASSET_DIR}/${flag_folder}/${flag_code}.png")
      endforeach()
    endforeach()
  endif()
  add_custom_command(
    OUTPUT "${ART_STAMP}" ${ART_OUTPUTS}
    COMMAND artc pictures "${ART_CONTENT_DIR}" "${WAVESHOT_ASSET_DIR}" --stamp "${ART_STAMP}"
    DEPENDS artc ${ART_SOURCES} ${ART_TABLES}
    COMMENT "Drawing pictures"
    VERBATIM)
  list(APPEND CONTENT_OUTPUTS "${ART_STAMP}" ${ART_OUTPUTS})
endif()
