cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a header from a folder its library does not link.
#   cmake -DSOURCE_DIR=<repo> -DRULES=<rules file> [-DSTAMP=<file>] -P include_direction.cmake
# The rules file (written at configure time from the lanterns_module calls) gives for every
# library folder the folders it may include: its own library's and those of every library it
# links, directly or not, narrowed inside a module by its folder rules (lanterns_folder_rule). An
# include of another folder of the repository is a violation.
include(${RULES})
set(violations "")
foreach(dir IN LISTS LANTERNS_MODULE_DIRS)
  file(GLOB files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  set(allowed "${LANTERNS_ALLOWED_${dir}}")
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      get_filename_component(incdir "${inc}" DIRECTORY)
      if(incdir STREQUAL "" OR incdir IN_LIST allowed OR NOT IS_DIRECTORY ${SOURCE_DIR}/${incdir})
        continue()
      endif()
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
      set(owner "${LANTERNS_MODULE_OF_${dir}}")
      set(target "${LANTERNS_MODULE_OF_${incdir}}")
      if(target STREQUAL "")
        set(target "no library")
      endif()
      if(LANTERNS_FOLDER_RULED_${dir} AND target STREQUAL owner)
        string(APPEND violations "  ${rel} includes \"${inc}\": ${dir} may not include ${incdir} (its lanterns_folder_rule)\n")
      else()
        string(APPEND violations "  ${rel} includes \"${inc}\": ${owner} does not link ${target} (${incdir})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Includes against the dependency direction:\n${violations}"
                      "Include only what the library links (see the DEPS of its lanterns_module) and, "
                      "inside a library, what the folder's lanterns_folder_rule allows.")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
