# The table checker of the program: clean on the shipped tables, and a planted
# fault reported with its line and column.
if(TARGET jianghu)
  add_test(NAME tables.check_shipped COMMAND jianghu --check-tables ${JH_ASSETS_DIR}/tables)
  add_test(NAME tables.check_default COMMAND jianghu --check-tables)
  add_test(NAME tables.check_planted_fault
    COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:jianghu> -DTABLES=${JH_ASSETS_DIR}/tables
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/tables_check_work
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tables_check.cmake)
  # Bad input from outside: the command line, the assets folder's name, LF tables.
  foreach(_case command_line assets_path lf_tables)
    add_test(NAME input.${_case}
      COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:jianghu> -DCASE=${_case} -DASSETS=${JH_ASSETS_DIR}
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/input_work/${_case}
              -P ${CMAKE_CURRENT_SOURCE_DIR}/app/input_faults.cmake)
    set_tests_properties(input.${_case} PROPERTIES TIMEOUT 300)
  endforeach()
  # SIGTERM and SIGINT headless: the run ends as a closed window does.
  add_test(NAME signals.headless_stop
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/signals.sh $<TARGET_FILE:jianghu>
            ${CMAKE_CURRENT_BINARY_DIR}/signals_work 20)
  set_tests_properties(signals.headless_stop PROPERTIES TIMEOUT 600)
endif()

# The drawing showcase in a window, for looking at the window path by eye and under Xvfb.
include(${CMAKE_CURRENT_SOURCE_DIR}/render_demo/render_demo.cmake)

# The driver's own tests: a small program with its own scene, run through the
# real command line by the scripts in tests/driver (same header lines as the
# scenario scripts: "# args:", "# exit:", "# output:", "# stdin").
set(_app_src ${CMAKE_SOURCE_DIR}/src/app)
add_executable(jh_driver_test_app ${CMAKE_CURRENT_SOURCE_DIR}/driver/driver_test_app.cpp
  ${_app_src}/cli.cpp ${_app_src}/app_hooks.cpp ${_app_src}/autoplay.cpp ${_app_src}/battle_pilot.cpp)
target_link_libraries(jh_driver_test_app PRIVATE jh_game)
file(GLOB _driver_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/driver/*.script)
foreach(s ${_driver_scripts})
  get_filename_component(n ${s} NAME_WE)
  add_test(NAME driver.${n}
    COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:jh_driver_test_app> -DSCRIPT=${s}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/driver_work/${n}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/run_scenario.cmake)
endforeach()
# A program on the other end of a pipe: each answer must arrive before the
# next command is sent.
add_test(NAME driver.interactive_stdin
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/driver/interactive.sh $<TARGET_FILE:jh_driver_test_app>
          ${CMAKE_CURRENT_BINARY_DIR}/driver_work/interactive)

# The command line's parser.
add_executable(test_app ${CMAKE_CURRENT_SOURCE_DIR}/app/cli_test.cpp ${_app_src}/cli.cpp
  ${_app_src}/app_hooks.cpp ${_app_src}/autoplay.cpp ${_app_src}/battle_pilot.cpp)
target_link_libraries(test_app PRIVATE jh_game GTest::gtest GTest::gtest_main)
target_include_directories(test_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
gtest_discover_tests(test_app DISCOVERY_TIMEOUT 60)
