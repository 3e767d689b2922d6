# Runs `jianghu --check-tables` on a copy of the shipped tables with two planted
# faults and checks that each is reported at its file, line and column and that
# the exit code is 1.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB _tables ${TABLES}/*.csv)
file(COPY ${_tables} DESTINATION ${WORK})
# Line 12 is the pass row of the second variant, line 13 its threshold. sed
# keeps the bytes (CMake's own file(READ)/file(WRITE) would not keep the CRs).
execute_process(COMMAND sed -e "s/第二則·通過,輕功,/第二則·通過,轻功,/" -e "s/第二則·未過,3,/第二則·未過,X,/"
  INPUT_FILE ${TABLES}/npc3.csv OUTPUT_FILE ${WORK}/npc3.csv RESULT_VARIABLE _sed)
if(NOT _sed EQUAL 0)
  message(FATAL_ERROR "sed failed: ${_sed}")
endif()
execute_process(COMMAND ${BIN} --check-tables ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit ${rc}, expected 1\n${out}\n${err}")
endif()
foreach(want "npc3.csv:12:2: expected a test name" "npc3.csv:13:2: expected the test threshold")
  string(FIND "${out}" "${want}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "missing \"${want}\" in:\n${out}\n${err}")
  endif()
endforeach()
string(REGEX MATCHALL "\n" _lines "${out}")
list(LENGTH _lines _n)
if(NOT _n EQUAL 3)
  message(FATAL_ERROR "expected the two faults and a summary, got:\n${out}")
endif()
