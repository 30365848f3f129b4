# The layer check refuses an upward include: a copy of src/ in which the
# platform layer includes the shell's header must fail it, naming the file.
#   cmake -DSOURCE_DIR=<src/> -DWORK_DIR=<scratch> -P CheckLayersRefuses.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_DIR}/ DESTINATION ${WORK_DIR}/src)
file(APPEND ${WORK_DIR}/src/platform/Screen.cpp "#include \"shell/Shell.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}/src -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
                RESULT_VARIABLE result ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK_DIR})
if(result EQUAL 0 OR NOT output MATCHES "src/platform/Screen.cpp includes shell/Shell.h")
  message(FATAL_ERROR "the layer check let an upward include pass:\n${output}")
endif()
