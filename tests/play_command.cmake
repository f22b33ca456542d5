# Runs `chores play` with ARGS (a ;-list) under the environment ENV (a ;-list of NAME=VALUE, or
# NAME= to unset), and fails unless it exits with EXIT and its standard error matches MESSAGE.
# With REPLAY, the recording it wrote there is then replayed by `chores run`, which must succeed.
set(env_args)
foreach(e ${ENV})
  if(e MATCHES "^([A-Za-z_]+)=$")
    list(APPEND env_args "--unset=${CMAKE_MATCH_1}")
  else()
    list(APPEND env_args "${e}")
  endif()
endforeach()
execute_process(COMMAND env ${env_args} ${WRAP} ${CHORES} play ${ARGS}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT code STREQUAL "${EXIT}")
  message(FATAL_ERROR "chores play exited with ${code}, not ${EXIT}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "standard error does not match \"${MESSAGE}\":\n${err}")
endif()
if(REPLAY)
  execute_process(COMMAND ${CHORES} run ${REPLAY} RESULT_VARIABLE code OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "# state")
    message(FATAL_ERROR "the replay of ${REPLAY} failed (${code}):\n${err}\n${out}")
  endif()
endif()
