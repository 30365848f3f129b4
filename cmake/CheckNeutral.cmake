# Fails when a file of the engine-neutral script library (ScriptLibrary.cmake)
# reaches a header of SpiderMonkey (<jsapi.h>, <jsfriendapi.h>, <js/...>,
# <mozilla/...>), itself or through the headers of src/ it includes.
#   cmake -DSOURCE_DIR=<the tree's src/> -P CheckNeutral.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptLibrary.cmake)

set(engine_header "^#include <(js[a-z]*\\.h|js/|mozilla/)")

# Sets `out` to "" when the file reaches no engine header, else to how it
# does ("script/ScriptValues.h includes <jsapi.h>"); `seen` (a variable
# name) holds the headers already followed.
function(engine_path file seen out)
  set(${out} "" PARENT_SCOPE)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include [<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "${engine_header}")
      string(REGEX REPLACE "^#include (<[^>]+>).*" "\\1" header "${line}")
      set(${out} "${file} includes ${header}" PARENT_SCOPE)
      return()
    endif()
    if(NOT line MATCHES "^#include \"([^\"]+)\"")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    if(NOT EXISTS ${SOURCE_DIR}/${header} OR header IN_LIST ${seen})
      continue()
    endif()
    list(APPEND ${seen} ${header})
    engine_path(${header} ${seen} path)
    set(${seen} ${${seen}} PARENT_SCOPE)
    if(path)
      set(${out} "${path}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(reaching "")
foreach(name IN LISTS SCRIPT_LIBRARY_HEADERS SCRIPT_LIBRARY_SOURCES)
  set(followed "")
  engine_path(script/${name} followed path)
  if(path)
    string(APPEND reaching "\n  src/script/${name}: ${path}")
  endif()
endforeach()
if(reaching)
  message(FATAL_ERROR "A file of the engine-neutral script library (cmake/ScriptLibrary.cmake) reaches "
                      "SpiderMonkey's headers, which only its adapter and the raw bodies may include:${reaching}")
endif()
