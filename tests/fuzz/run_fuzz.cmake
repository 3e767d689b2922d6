# Runs a fuzzer for a bounded number of inputs from a fresh scratch
# corpus seeded with the checked-in seeds.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
separate_arguments(_limits UNIX_COMMAND "${LIMITS}")
execute_process(COMMAND ${BIN} ${_limits} -max_len=4096 -seed=1 -artifact_prefix=${WORK}/ ${WORK} ${SEEDS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer ${BIN} failed (${rc})\n${out}\n${err}")
endif()
string(REGEX MATCH "Done [0-9]+ runs[^\n]*" done "${err}")
message(STATUS "${BIN}: ${done}")
