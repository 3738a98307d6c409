# Fails when a source file includes a header of a folder its own folder may not use, or a Qt
# header outside the folders that render or start Qt, or when code below the windows names a
# control or a window (comments may). Dependencies point down only.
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
set(uses_publish core portio acquisition channels logging)
set(uses_windows core forms portio acquisition channels logging)
set(uses_qt core forms)
set(uses_app core forms portio acquisition channels logging publish windows qt)
set(uses_tools core forms portio acquisition channels logging publish windows)
set(layers core forms portio acquisition channels logging publish windows qt app tools)
# Folders that may include Qt headers.
set(qt_folders qt app)
# Folders that return facts and leave controls, captions and colours to the windows.
set(fact_folders core portio acquisition channels logging publish)
# A control is one of these kinds followed by digits; a window goes by its own name.
set(word_edge "[^A-Za-z0-9_]")
set(control_name "(Text|Label|List|Picture|Command|Timer)[0-9]+")
set(window_name "(Tavlor1|Diagram1|Scales|Digi|ADhard|ABoutad|Aboutad2)${word_edge}")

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
    if(layer IN_LIST fact_folders)
      file(READ "${source}" code)
      string(REPLACE ";" " " code "${code}")  # keeps each match one list item
      # Comments may say where a value is shown; the code may not.
      string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
      string(REGEX REPLACE "//[^\n]*" "" code "${code}")
      string(REGEX MATCHALL "${word_edge}(${control_name}|${window_name})" named "\n${code}\n")
      foreach(match IN LISTS named)
        string(REGEX REPLACE "^${word_edge}([A-Za-z0-9]+).*" "\\1" name "${match}")
        list(APPEND faults "${shown}: ${layer}/ names a control or window (${name})")
      endforeach()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layering faults:\n  ${text}")
endif()
message(STATUS "Layering: every include points down; no control is named below the windows")
