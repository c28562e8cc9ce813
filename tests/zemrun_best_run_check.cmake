# zemrun keeps island 1's best run in a scratch data folder as the game does, plays it back with
# --replay in the same time, and refuses it once one byte is edited.
#   cmake -DZEMRUN=... -DDATA=... -DRUN=... -DWORK=... -P zemrun_best_run_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
execute_process(
  COMMAND ${ZEMRUN} --data ${DATA} --frames 4200 --key 40:57:down --key 42:57:up
    --key 230:28:down --key 232:28:up --run ${RUN}
  RESULT_VARIABLE status OUTPUT_VARIABLE out)
set(best ${WORK}/data/zemsloot/best-island1.run)
if(NOT status EQUAL 0 OR NOT EXISTS ${best} OR NOT EXISTS ${WORK}/data/zemsloot/progress)
  message(FATAL_ERROR "no best run kept (${status}): ${out}")
endif()
file(STRINGS ${best} ticks REGEX "^ticks [0-9]+$")
string(REPLACE "ticks " "" ticks "${ticks}")

execute_process(COMMAND ${ZEMRUN} --data ${DATA} --frames 5000 --replay ${best}
  RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "island 1: ${ticks} ticks to the last coin \\([0-9:.]+\\), as recorded")
  message(FATAL_ERROR "the replay did not take the recorded ${ticks} ticks (${status}): ${out}")
endif()

file(READ ${best} text)
string(REPLACE "\nlives 3\n" "\nlives 4\n" edited "${text}")
file(WRITE ${WORK}/edited.run "${edited}")
execute_process(COMMAND ${ZEMRUN} --data ${DATA} --replay ${WORK}/edited.run
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "damaged")
  message(FATAL_ERROR "an edited run was not refused (${status}): ${out}${err}")
endif()
