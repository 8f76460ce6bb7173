# Checks that the sources of one subsystem include only headers of the
# subsystems below it. Run by the build (see nolk_subsystem in the top
# CMakeLists.txt) before the subsystem's library is compiled:
#   cmake -DSUBSYSTEM=<name> -DALLOWED=<a,b,...> -DSOURCE_DIR=<src> -DSTAMP=<file>
#         -P check_includes.cmake
# An include "x/name.h" is allowed when x is the subsystem itself or one of
# ALLOWED; an include without a folder is the subsystem's own. Any other
# include stops the build with one line per offending include, whether it is
# written with quotes or angle brackets.

string(REPLACE "," ";" allowed "${ALLOWED}")
list(APPEND allowed ${SUBSYSTEM})
file(GLOB files "${SOURCE_DIR}/${SUBSYSTEM}/*.h" "${SOURCE_DIR}/${SUBSYSTEM}/*.cpp")
list(SORT files)

# The subsystems are the folders of SOURCE_DIR; an include in angle brackets
# of one of their headers is checked as a quoted one is, so that <flow/x.h>
# cannot slip past the order.
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(subsystems "")
foreach(entry ${entries})
  if(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
    list(APPEND subsystems "${entry}")
  endif()
endforeach()

set(offences "")
foreach(file ${files})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" layer "${header}")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<")
      list(FIND subsystems "${layer}" ours)
      if(ours EQUAL -1)
        continue()
      endif()
    endif()
    list(FIND allowed "${layer}" found)
    if(found EQUAL -1)
      file(RELATIVE_PATH shown "${SOURCE_DIR}/.." "${file}")
      string(APPEND offences "  ${shown}: includes \"${header}\"\n")
    endif()
  endforeach()
endforeach()

if(offences)
  if(ALLOWED)
    set(below "${ALLOWED}")
  else()
    set(below "nothing")
  endif()
  message(FATAL_ERROR
    "Subsystem ${SUBSYSTEM} may only include its own headers and those of the "
    "subsystems below it (${below}); the layer order is described in the top "
    "CMakeLists.txt.\n${offences}")
endif()
file(WRITE "${STAMP}" "")
