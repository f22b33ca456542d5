# chores copied alone into a fresh folder, without chores-play beside it: `chores play` says that
# it cannot start the window front-end and exits with 1, while every other command still works.
string(RANDOM LENGTH 8 run)
set(dir ${BASE}-${run})
file(MAKE_DIRECTORY ${dir})
file(COPY ${CHORES} DESTINATION ${dir})
get_filename_component(name ${CHORES} NAME)
set(alone ${dir}/${name})
execute_process(COMMAND ${alone} play --store ${dir}/progress.db
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
set(expected "^chores play: cannot start the window front-end [^\n]*/chores-play: No such file or directory\n$")
if(NOT code EQUAL 1 OR NOT err MATCHES "${expected}")
  file(REMOVE_RECURSE ${dir})
  message(FATAL_ERROR "chores play without chores-play exited with ${code}\nstderr: ${err}")
endif()
execute_process(COMMAND ${alone} plan ${PLAN} RESULT_VARIABLE code OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE ${dir})
if(NOT code EQUAL 0 OR NOT out MATCHES "^plan of scene 1")
  message(FATAL_ERROR "chores plan beside no chores-play failed (${code}):\n${err}")
endif()
