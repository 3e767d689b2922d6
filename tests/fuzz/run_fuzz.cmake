# Runs the table fuzzer for a bounded number of inputs from a fresh scratch
# corpus seeded with the checked-in seeds.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${BIN} -runs=20000 -max_total_time=20 -max_len=4096 -seed=1 ${WORK} ${SEEDS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "table fuzzer failed (${rc})\n${out}\n${err}")
endif()
string(REGEX MATCH "Done [0-9]+ runs[^\n]*" done "${err}")
message(STATUS "table fuzzer: ${done}")
