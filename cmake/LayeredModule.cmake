# layered_module(LAYER NAME [MODULES lower modules...] [LIBS third-party targets...]
#                [EXCLUDE files...] [FLAT_NAMES] [MESSAGE_PREFIX prefix])
# The library target <layer>_<name> (lower case) of the module folder NAME in the current source
# folder: every source below it but EXCLUDE, linking the modules below it, in the order of the
# calls. An include that reaches out of its layer fails the build (cmake/CheckLayers.cmake).
function(layered_module layer name)
  cmake_parse_arguments(ARG "FLAT_NAMES" "MESSAGE_PREFIX" "MODULES;LIBS;EXCLUDE" ${ARGN})
  if(NOT ARG_MESSAGE_PREFIX)
    set(ARG_MESSAGE_PREFIX ${layer}/)
  endif()
  string(TOLOWER ${layer} prefix)
  set(target ${prefix}_${name})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  # Each platform builds its own technology folders of the seam and not the other's.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "/(posix|inotify|ldd|x11)/")
  else()
    list(FILTER sources EXCLUDE REGEX "/win32/")
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # Messages name a file as <layer>/<file> (or MESSAGE_PREFIX<file>), whatever module folder
  # holds it (with FLAT_NAMES, its back-end folders too: the last matching map wins); public, as
  # the checks in the module's headers expand in the files that include them.
  set(maps -fmacro-prefix-map=${dir}/=${ARG_MESSAGE_PREFIX})
  if(ARG_FLAT_NAMES)
    file(GLOB_RECURSE subfolders LIST_DIRECTORIES true ${dir}/*)
    foreach(subfolder ${subfolders})
      if(IS_DIRECTORY ${subfolder})
        list(APPEND maps -fmacro-prefix-map=${subfolder}/=${ARG_MESSAGE_PREFIX})
      endif()
    endforeach()
  endif()
  target_compile_options(${target} PUBLIC ${maps})

  # What this module may include: itself and, transitively, the modules it links.
  set(allowed ${name})
  foreach(module ${ARG_MODULES})
    get_property(below GLOBAL PROPERTY ${prefix}_ALLOWED_${module})
    list(APPEND allowed ${below})
    target_link_libraries(${target} PUBLIC ${prefix}_${module})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY ${prefix}_ALLOWED_${name} ${allowed})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.layers)
  string(REPLACE ";" "," allowed_list "${allowed}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DDIR=${dir} -DALLOWED=${allowed_list}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that ${layer}/${name} includes only ${allowed_list}" VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()
