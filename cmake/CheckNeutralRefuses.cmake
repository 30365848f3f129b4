# The neutral script library's check refuses an engine header, one included
# directly by a neutral header and one reached through a header of src/: a
# copy of src/ with each must fail it, naming the file and the way.
#   cmake -DSOURCE_DIR=<src/> -DWORK_DIR=<scratch> -P CheckNeutralRefuses.cmake
foreach(case IN ITEMS "LibraryCall.h|#include <js/Value.h>|script/LibraryCall.h includes <js/Value.h>"
                      "LibraryDrawing.cpp|#include \"script/ScriptValues.h\"|script/ScriptValues.h includes <js/")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 line)
  list(GET case 2 expected)
  file(REMOVE_RECURSE ${WORK_DIR})
  file(COPY ${SOURCE_DIR}/ DESTINATION ${WORK_DIR}/src)
  file(APPEND ${WORK_DIR}/src/script/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}/src -P ${CMAKE_CURRENT_LIST_DIR}/CheckNeutral.cmake
                  RESULT_VARIABLE result ERROR_VARIABLE output)
  file(REMOVE_RECURSE ${WORK_DIR})
  string(FIND "${output}" "src/script/${file}: ${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "the neutral library's check let ${line} in ${file} pass:\n${output}")
  endif()
endforeach()
