# The run file named by --replay, in zemsloot and in zemrun alike: what is no plain file or is too
# large is refused at once (never read into memory, never waited on), a second --replay is bad
# usage, and the program ends with the status the manual page gives.
#   cmake -DPROGRAMS="zemsloot;zemrun" -DDATA=... -DWORK=... -P replay_file_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND mkfifo ${WORK}/fifo RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make a FIFO")
endif()
# A huge sparse file: nothing of it is written to the disk.
execute_process(COMMAND truncate -s 3G ${WORK}/huge.run)
file(WRITE ${WORK}/a.run "zemsloot run 1\n")

# name, arguments (| between them), the status, what standard error must say
set(cases
  "/dev/zero,--replay|/dev/zero,1,not a plain file"
  "a FIFO,--replay|${WORK}/fifo,1,not a plain file"
  "a huge sparse file,--replay|${WORK}/huge.run,1,larger than 4194304 bytes"
  "no file,--replay|${WORK}/none.run,1,no such file"
  "two runs,--replay|${WORK}/a.run|--replay|${WORK}/a.run,2,given twice")
foreach(program ${PROGRAMS})
  foreach(case ${cases})
    string(REPLACE "," ";" case "${case}")
    list(GET case 0 what)
    list(GET case 1 args)
    list(GET case 2 want)
    list(GET case 3 said)
    string(REPLACE "|" ";" args "${args}")
    # The timeout catches a FIFO waited on; a read of /dev/zero would end in bad_alloc or the limit.
    execute_process(COMMAND ${program} --data ${DATA} --no-save ${args}
      RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 20)
    if(NOT status STREQUAL "${want}" OR NOT err MATCHES "${said}")
      message(FATAL_ERROR "${program}, ${what}: status ${status} (not ${want}), said: ${err}")
    endif()
  endforeach()
endforeach()
