# Fails when a file of src/ includes a header of a layer above its own. The
# layers, lowest first: platform/host, platform, resources, engine, script,
# shell; a file may include its own layer's headers and those below.
#   cmake -DSOURCE_DIR=<the tree's src/> -P CheckLayers.cmake
set(layers platform/host platform resources engine script shell)

function(layer_of path out)
  foreach(layer IN ITEMS platform/host platform resources engine script shell)
    if(path MATCHES "^${layer}/")
      list(FIND layers ${layer} index)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(upward "")
foreach(file IN LISTS files)
  layer_of(${file} own)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include \"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    layer_of(${header} theirs)
    if(theirs GREATER own)
      string(APPEND upward "\n  src/${file} includes ${header}")
    endif()
  endforeach()
endforeach()
if(upward)
  message(FATAL_ERROR "An include runs up against the layers (platform/host, platform, resources, engine, "
                      "script, shell; each reaches only those below it):${upward}")
endif()
