# The layers see downward only: engine/ never includes game/ or app/, and game/ never
# includes app/. The compiler cannot tell (all three share the repository root as their
# include root, so that every include names its layer), so configuring checks it.
#
# Configuring includes this file; `cmake -DROOT=DIR -P cmake/CheckLayers.cmake` checks
# another tree (the build's own test plants a wrong include in a fixture tree).
function(coilgate_check_layers root)
  set(problems "")
  foreach(rule "engine:game|app" "game:app")
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 layer)
    list(GET parts 1 above)
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${layer}/*.h" "${root}/${layer}/*.cpp")
    foreach(f IN LISTS files)
      file(STRINGS "${root}/${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${above})/")
      foreach(hit IN LISTS hits)
        string(STRIP "${hit}" hit)
        string(APPEND problems "\n  ${f} includes a layer above it: ${hit}")
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "engine/ may not include game/ or app/, and game/ may not include app/:${problems}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  coilgate_check_layers("${ROOT}")
endif()
