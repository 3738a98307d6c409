# Fails when a source file includes a header of a folder its own folder may not use, or a Qt
# header outside the folders that render or start Qt. Dependencies point down only.
#   cmake -DROOT=<tree> -P scripts/check-layers.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "check-layers: give -DROOT=<source tree>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Each folder with the folders it may include from (besides itself).
set(uses_core "")
set(uses_forms core)
set(uses_portio core)
set(uses_acquisition core portio)
set(uses_channels core portio acquisition)
set(uses_logging core portio acquisition channels)
set(uses_windows core forms portio acquisition channels logging)
set(uses_qt core forms)
set(uses_app core forms portio acquisition channels logging windows qt)
set(uses_tools core forms portio acquisition channels logging windows)
set(layers core forms portio acquisition channels logging windows qt app tools)
# Folders that may include Qt headers.
set(qt_folders qt app)

set(faults "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    file(RELATIVE_PATH shown "${ROOT}" "${source}")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
        set(used "${CMAKE_MATCH_1}")
        if(NOT used STREQUAL layer AND used IN_LIST layers AND NOT used IN_LIST uses_${layer})
          list(APPEND faults "${shown}: ${layer}/ may not include ${used}/ (${line})")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]+|Qt[A-Za-z]*/)")
        if(NOT layer IN_LIST qt_folders)
          list(APPEND faults "${shown}: no Qt header in ${layer}/ (${line})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layering faults:\n  ${text}")
endif()
message(STATUS "Layering: every include points down")
