# Runs one scenario twice in a fresh folder with the same --store and --data, comparing the first
# transcript with EXPECTED and the second with SECOND: what a run leaves in the store and the data
# folder (the picture cache) is what the next one starts from. The paths are relative to the
# folder, so the transcripts are the same in every build. The folder is a fresh one under RUN_DIR
# for each run, removed when both transcripts match and kept, to be looked at, when not.
include(${CMAKE_CURRENT_LIST_DIR}/fresh_folder.cmake)
fresh_folder(RUN_DIR ${RUN_DIR})
foreach(run FIRST SECOND)
  if(run STREQUAL "FIRST")
    set(expected_file ${EXPECTED})
  else()
    set(expected_file ${SECOND})
  endif()
  execute_process(COMMAND ${CHORES} run --store progress.db --data data ${SCENARIO}
                  WORKING_DIRECTORY ${RUN_DIR} OUTPUT_VARIABLE actual ERROR_VARIABLE errors
                  RESULT_VARIABLE rc)
  file(WRITE ${RUN_DIR}/${run}.actual "${actual}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run of ${SCENARIO} exited with ${rc}\n${errors}"
                        "the transcript up to there is in ${RUN_DIR}/${run}.actual")
  endif()
  file(READ ${expected_file} expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "the ${run} run's transcript differs from ${expected_file}\n"
                        "diff: diff ${expected_file} ${RUN_DIR}/${run}.actual")
  endif()
endforeach()
file(REMOVE_RECURSE ${RUN_DIR})
