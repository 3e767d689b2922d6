# Headless autoplay for a bounded stretch of game time: it must end by itself
# with exit code 0 and print its summary line. Under the sanitizer build any
# report aborts the program, so a non-zero exit fails the test there too.
include(${CMAKE_CURRENT_LIST_DIR}/autoplay_run.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
autoplay_run(autoplay ${WORK} ${SECONDS} ${SEED})
string(REGEX MATCH "autoplay: moves=[0-9]+ battles_won=[0-9]+ battles_lost=[0-9]+ revivals=[0-9]+[^\n]*" line "${run_out}")
if(NOT line)
  message(FATAL_ERROR "no autoplay summary line\n${run_out}")
endif()
if(line MATCHES "moves=0 ")
  message(FATAL_ERROR "autoplay never moved on the map: ${line}")
endif()
# Long enough to reach a sect gate: the battle, its end and the way back run too.
string(REGEX MATCH "scene_loads=([0-9]+)" _loads "${line}")
if(CMAKE_MATCH_1 LESS 3)
  message(FATAL_ERROR "autoplay never reached a battle in ${SECONDS} s: ${line}")
endif()
if(NOT EXISTS ${WORK}/prefs.txt)
  message(FATAL_ERROR "autoplay left no prefs.txt")
endif()
message(STATUS "${line}")
