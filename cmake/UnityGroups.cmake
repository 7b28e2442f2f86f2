# Unity groups: most of a clean build's time goes into parsing the same standard and library
# headers once per file, so files that keep every name inside their own classes and namespaces
# are compiled together, one translation unit per folder. A file with file-local names (an
# unnamed namespace, `static` or `constexpr` at file scope, a file-scope alias or `using
# namespace`, a macro) is compiled on its own, since those names could meet another file's.
# WAVESHOT_UNITY=OFF compiles every file on its own (e.g. to check each includes what it uses).
option(WAVESHOT_UNITY "Compile self-contained files of a folder as one translation unit" ON)

set(WAVESHOT_UNITY_LOCAL_NAMES
    "namespace[ ]*\\{|^using namespace|^using |^static |^constexpr |^const |^#define")

# Groups `target`'s files that may share a translation unit by folder, at most `group_size`
# a unit (0: a whole folder). TESTS selects test files with their own namespace, otherwise
# files without file-local names.
function(waveshot_unity_groups target kind group_size)
  if(NOT WAVESHOT_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(grouped 0)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(kind STREQUAL "TESTS")
      file(STRINGS "${source}" own_namespace REGEX "^namespace [a-z0-9_]+_test \\{$")
      file(STRINGS "${source}" macros REGEX "^#define")
      if(NOT own_namespace OR macros)
        continue()
      endif()
    else()
      file(STRINGS "${source}" local_names REGEX "${WAVESHOT_UNITY_LOCAL_NAMES}")
      if(local_names)
        continue()
      endif()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH group "${CMAKE_SOURCE_DIR}" "${folder}")
    if(group_size GREATER 0)
      if(NOT DEFINED count_${group})
        set(count_${group} 0)
      endif()
      math(EXPR batch "${count_${group}} / ${group_size}")
      math(EXPR count_${group} "${count_${group}} + 1")
      set(group "${group}_${batch}")
    endif()
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP "${group}")
    math(EXPR grouped "${grouped} + 1")
  endforeach()
  if(grouped GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    if(kind STREQUAL "TESTS" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC takes an included .cpp for a header and warns that a test deriving from a fixture of
      # an unnamed namespace could break the one-definition rule; in one translation unit it cannot.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

function(waveshot_unity target)
  waveshot_unity_groups(${target} LIBRARY 0)
endfunction()

# Test files keep their file-local names inside a namespace of their own (`namespace
# <file>_test {` after the includes), so any of them can share a translation unit; a folder's
# files are compiled in groups of a few, which keeps a 2-core build busy and a changed test
# cheap to rebuild. A file without that namespace, or with a macro, is compiled on its own.
set(WAVESHOT_UNITY_TEST_GROUP_SIZE 8)

function(waveshot_unity_tests target)
  waveshot_unity_groups(${target} TESTS ${WAVESHOT_UNITY_TEST_GROUP_SIZE})
endfunction()
