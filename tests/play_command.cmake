# Runs `chores play` with ARGS (a ;-list) under the environment ENV (a ;-list of NAME=VALUE, or
# NAME= to unset), and fails unless it exits with EXIT and its standard error matches MESSAGE.
# With REPLAY, the recording it wrote there is then replayed by `chores run`, which must succeed
# with the game log the session had (it must run with --echo).
# Each run works in a fresh folder of its own under FOLDER (its store, its recording), which
# "<run>" in ARGS and REPLAY names: runs side by side never share a file. The folder is removed
# when the run passes and kept, to be looked at, when it fails.
include(${CMAKE_CURRENT_LIST_DIR}/fresh_folder.cmake)
fresh_folder(run ${FOLDER})
string(REPLACE "<run>" "${run}" ARGS "${ARGS}")
string(REPLACE "<run>" "${run}" REPLAY "${REPLAY}")
set(env_args)
foreach(e ${ENV})
  if(e MATCHES "^([A-Za-z_]+)=$")
    list(APPEND env_args "--unset=${CMAKE_MATCH_1}")
  else()
    list(APPEND env_args "${e}")
  endif()
endforeach()
# A limit only for a game that hangs: a loaded machine or a sanitizer build is far quicker.
execute_process(COMMAND env ${env_args} ${WRAP} ${CHORES} play ${ARGS}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT code STREQUAL "${EXIT}")
  message(FATAL_ERROR "chores play exited with ${code}, not ${EXIT}\nstdout: ${out}\nstderr: ${err}"
                      "\nits folder: ${run}")
endif()
if(NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "standard error does not match \"${MESSAGE}\":\n${err}\nits folder: ${run}")
endif()
if(REPLAY)
  set(err_played "${err}")
  execute_process(COMMAND ${CHORES} run ${REPLAY} RESULT_VARIABLE code OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "# state")
    message(FATAL_ERROR "the replay of ${REPLAY} failed (${code}):\n${err}\n${out}")
  endif()
  # The game's log of the session (echoed as "I 0.020 text") and of the replay (its transcript's
  # "   0.020 I text" lines) are the same lines.
  set(played)
  string(REGEX MATCHALL "(^|\n)[IE] [0-9]+\\.[0-9]+ [^\n]*" lines "${err_played}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(REGEX REPLACE "^([IE]) ([0-9.]+) " "\\2 \\1 " line "${line}")
    list(APPEND played "${line}")
  endforeach()
  set(replayed)
  string(REGEX MATCHALL "(^|\n) *[0-9]+\\.[0-9]+ [IE] [^\n]*" lines "${out}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    list(APPEND replayed "${line}")
  endforeach()
  if(NOT played OR NOT played STREQUAL replayed)
    message(FATAL_ERROR "the replay's log differs from the session's:\n${played}\n---\n${replayed}")
  endif()
endif()
file(REMOVE_RECURSE ${run})
