# zemrun's logged keys: island 1 played by its run file from a short front-end script, then by the
# written key script alone, must show the same late island page.
#   cmake -DZEMRUN=... -DDATA=... -DRUN=... -DWORK=... -P zemrun_replay_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${ZEMRUN} --data ${DATA} --no-save --frames 3800 --key 40:57:down --key 42:57:up
    --key 230:28:down --key 232:28:up --run ${RUN} --keys-out ${WORK}/keys.txt
    --page 3700:${WORK}/fed.raw
  RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "island 1: first tick after frame [0-9]+")
  message(FATAL_ERROR "the run was not fed (${status}): ${out}")
endif()
file(STRINGS ${WORK}/keys.txt keys)
list(LENGTH keys count)
if(count LESS 100 OR NOT "${keys}" MATCHES "205:down;")
  message(FATAL_ERROR "the key script holds ${count} events, not the run's")
endif()
execute_process(
  COMMAND ${ZEMRUN} --data ${DATA} --no-save --frames 3800 --keys ${WORK}/keys.txt --page 3700:${WORK}/replayed.raw
  RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay failed (${status}): ${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/fed.raw ${WORK}/replayed.raw
  RESULT_VARIABLE differ)
file(SIZE ${WORK}/fed.raw size)
if(NOT differ EQUAL 0 OR NOT size EQUAL 65024)
  message(FATAL_ERROR "the replayed page differs from the fed one (or is not 64000 + 1024 bytes)")
endif()
