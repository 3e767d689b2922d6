# Bad input from outside the game, run through the real program (CASE picks one):
#   command_line  --seconds whose frame count overflows, --script with a folder:
#                 a message and exit code 2
#   assets_path   the assets folder named with "%41", and given relative:
#                 the tables load and the encounters show their texts
#   lf_tables     all fourteen tables with LF line ends (an autocrlf checkout):
#                 one log line for each, and the map says so instead of blank buttons
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run_game)
  cmake_parse_arguments(R "" "EXIT;ASSETS" "ARGS" ${ARGN})
  set(_env "")
  if(R_ASSETS)
    set(_env ${CMAKE_COMMAND} -E env JH_ASSETS_DIR=${R_ASSETS})
  endif()
  execute_process(COMMAND ${_env} ${BIN} ${R_ARGS} WORKING_DIRECTORY ${WORK} TIMEOUT 120
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL R_EXIT)
    message(FATAL_ERROR "${R_ARGS} (JH_ASSETS_DIR=${R_ASSETS}): exit ${rc}, expected ${R_EXIT}\n${out}\n${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_in text part)
  string(FIND "${text}" "${part}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "missing \"${part}\" in:\n${text}")
  endif()
endfunction()

# Title, map, the first move: with seed 7 it leads to the bamboo grove.
set(_walk "tap btn_agree\nwait 1\ntap btn_start\nframes 20\nexpect myplay.read_step == 14\ntap btn_teach\ntap btn_go\nwait 4\nexpect logo.game_place_index == 1\n")

if(CASE STREQUAL "command_line")
  foreach(s 2e17 1e19 9.3e18)
    run_game(EXIT 2 ARGS --headless --autoplay --seconds ${s} --save-dir ${WORK}/save)
    expect_in("${out}" "--seconds needs a number of seconds from 0 to")
  endforeach()
  file(MAKE_DIRECTORY ${WORK}/a_folder)
  run_game(EXIT 2 ARGS --headless --script ${WORK}/a_folder --save-dir ${WORK}/save)
  expect_in("${out}" "is a folder, not a file")

elseif(CASE STREQUAL "assets_path")
  file(WRITE ${WORK}/texts.script "${_walk}expect ui.hud/txt_info.text > 0\nexpect ui.btn_choose0/txt.text > 0\nexpect ui.btn_choose1/txt.text > 0\n")
  file(MAKE_DIRECTORY "${WORK}/odd")
  file(CREATE_LINK ${ASSETS} "${WORK}/odd/x%41y" SYMBOLIC)
  foreach(a "odd/x%41y" "${WORK}/odd/x%41y" "./odd/../odd/x%41y/")
    file(REMOVE_RECURSE ${WORK}/save)
    run_game(EXIT 0 ASSETS "${a}" ARGS --headless --script ${WORK}/texts.script --save-dir ${WORK}/save --seed 7)
    string(FIND "${out}" "tables:" _at)
    if(NOT _at EQUAL -1)
      message(FATAL_ERROR "JH_ASSETS_DIR=${a}: a table did not load:\n${out}")
    endif()
  endforeach()

elseif(CASE STREQUAL "lf_tables")
  # The other assets as they are, the tables with CR LF turned into LF.
  file(MAKE_DIRECTORY ${WORK}/lf/tables)
  file(GLOB _parts LIST_DIRECTORIES true ${ASSETS}/*)
  foreach(p ${_parts})
    get_filename_component(n ${p} NAME)
    if(NOT n STREQUAL "tables")
      file(CREATE_LINK ${p} ${WORK}/lf/${n} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB _tables ${ASSETS}/tables/*.csv)
  foreach(t ${_tables})
    get_filename_component(n ${t} NAME)
    execute_process(COMMAND sed -e "s/\\r$//" INPUT_FILE ${t} OUTPUT_FILE ${WORK}/lf/tables/${n} RESULT_VARIABLE _sed)
    if(NOT _sed EQUAL 0)
      message(FATAL_ERROR "sed failed on ${n}")
    endif()
  endforeach()
  file(WRITE ${WORK}/lf.script "${_walk}expect ui.hud/txt_info.visible == true\nexpect ui.btn_choose0.visible == false\nexpect ui.btn_screen.visible == true\ntap btn_screen\nexpect ui.btn_go.visible == true\n")
  run_game(EXIT 0 ASSETS ${WORK}/lf ARGS --headless --script ${WORK}/lf.script --save-dir ${WORK}/save --seed 7)
  string(REGEX MATCHALL "tables: [a-z0-9_]+\\.csv: no usable rows[^\n]*LF without CR" _lines "${out}")
  list(LENGTH _lines _n)
  if(NOT _n EQUAL 14)
    message(FATAL_ERROR "expected one log line for each of the 14 tables, found ${_n}:\n${out}")
  endif()
  expect_in("${out}" "tables: zhulin_data.csv: no usable rows")

else()
  message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()
