# The state check refuses a new variable: an archive whose one file keeps a
# counter at file scope must fail it, naming the file and the variable, and
# the constant tables beside it (one of numbers, one of names, which the
# loader relocates) must pass.
#   cmake -DCXX=<compiler> -DAR=<ar> -DNM=<nm> -DALLOW_FILE=<allow-list> -DWORK_DIR=<scratch>
#         -P CheckFileScopeStateRefuses.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/FrameCount.cpp [[
namespace talvon {
namespace {
constexpr int kSteps[] = {1, 2, 3};
constexpr const char* kNames[] = {"one", "two", "three"};
int frames_drawn = 0;
}  // namespace
int DrawFrame(int i) { return frames_drawn += kSteps[i % 3]; }
const char* FrameName(int i) { return kNames[i % 3]; }
}  // namespace talvon
]])
execute_process(COMMAND ${CXX} -fPIC -O2 -c FrameCount.cpp -o FrameCount.cpp.o WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE compiled)
execute_process(COMMAND ${AR} qc libtalvon_counter.a FrameCount.cpp.o WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE archived)
if(NOT compiled EQUAL 0 OR NOT archived EQUAL 0)
  message(FATAL_ERROR "could not build the archive to check")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DNM=${NM} -DALLOW_FILE=${ALLOW_FILE}
                        -DARCHIVES=${WORK_DIR}/libtalvon_counter.a -P ${CMAKE_CURRENT_LIST_DIR}/CheckFileScopeState.cmake
                RESULT_VARIABLE result ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK_DIR})
if(result EQUAL 0 OR NOT output MATCHES "libtalvon_counter\\.a\\(FrameCount\\.cpp\\): talvon::\\(anonymous namespace\\)::frames_drawn"
   OR output MATCHES "kSteps|kNames")
  message(FATAL_ERROR "the state check let a file-scope variable pass, or refused a constant:\n${output}")
endif()
