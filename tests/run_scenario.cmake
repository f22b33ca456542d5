# Runs one scenario and compares its transcript with the expected one, line for line.
execute_process(COMMAND ${CHORES} run ${SCENARIO} OUTPUT_VARIABLE actual ERROR_VARIABLE errors
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(WRITE ${ACTUAL} "${actual}")
  message(FATAL_ERROR "chores run ${SCENARIO} exited with ${rc}\n${errors}"
                      "the transcript up to there is in ${ACTUAL}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${ACTUAL} "${actual}")
  message(FATAL_ERROR "transcript differs from ${EXPECTED}; actual written to ${ACTUAL}\n"
                      "diff: diff ${EXPECTED} ${ACTUAL}")
endif()
