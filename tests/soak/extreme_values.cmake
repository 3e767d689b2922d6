# Saved values at the ends of int: a save edited by hand, or played for a very
# long time, may hold anything. For one value V, first every key of the store
# at V together, then each key alone at V (the others at their defaults, so
# the hero reaches a sect gate and fights); each run is headless autoplay.
# Every run must end by itself with exit 0 and its summary line, never set
# aside the file it wrote, and (in the sanitizer build) report nothing; the
# run with every key at V must say in one log line what it clamped.
set(_keys has_agree is_sound free_think video_think first_game world_index role_max_hp
          teach_index0 teach_index1 teach_index2 task_index chaping0 total_xiuwei
          player_value0 player_value1 player_value2 canjuan_open0 canjuan_open1 canjuan_open2
          player_shoot_num game_place_index cell_count day_time total_gold
          total_role_value0 total_role_value1 total_role_value2 total_role_value3 total_role_value4)

include(${CMAKE_CURRENT_LIST_DIR}/autoplay_run.cmake)

function(run_with name text seconds)
  set(d ${WORK}/${name})
  file(REMOVE_RECURSE ${d})
  file(MAKE_DIRECTORY ${d})
  file(WRITE ${d}/prefs.txt "# jianghu prefs 1\n${text}")
  autoplay_run(${name} ${d} ${seconds} 5)
  string(REGEX MATCH "autoplay: moves=[^\n]*" line "${run_out}")
  if(NOT line)
    message(FATAL_ERROR "${name}: no summary line (output in ${d}/output.txt)")
  endif()
  file(GLOB _aside ${d}/prefs.txt.bad-*)
  if(_aside)
    message(FATAL_ERROR "${name}: the save was set aside: ${_aside}")
  endif()
  set(run_out "${run_out}" PARENT_SCOPE)
  set(run_line "${line}" PARENT_SCOPE)
endfunction()

set(_all "")
foreach(k ${_keys})
  string(APPEND _all "${k}=${VALUE}\n")
endforeach()
run_with(all "${_all}" ${SECONDS_ALL})
string(REPLACE ";" "," _flat "${run_out}")
string(REGEX MATCHALL "prefs: clamped [^\n]*" _clamped "${_flat}")
if(NOT _clamped)
  message(FATAL_ERROR "every key at ${VALUE}: no log line says what was clamped")
endif()
message(STATUS "all keys at ${VALUE}: ${run_line}")
message(STATUS "  ${_clamped}")

set(_battles 0)
foreach(k ${_keys})
  run_with(${k} "${k}=${VALUE}\n" ${SECONDS_ONE})
  if(run_line MATCHES "scene_loads=([0-9]+)" AND CMAKE_MATCH_1 GREATER 2)
    math(EXPR _battles "${_battles} + 1")
  endif()
endforeach()
list(LENGTH _keys _n)
message(STATUS "each of ${_n} keys alone at ${VALUE}: all ran clean, ${_battles} reached a battle")
if(_battles EQUAL 0)
  message(FATAL_ERROR "no single-key run reached a battle: the runs are too short to test it")
endif()
