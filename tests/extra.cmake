# The table checker of the program: clean on the shipped tables, and a planted
# fault reported with its line and column.
if(TARGET jianghu)
  add_test(NAME tables.check_shipped COMMAND jianghu --check-tables ${JH_ASSETS_DIR}/tables)
  add_test(NAME tables.check_default COMMAND jianghu --check-tables)
  add_test(NAME tables.check_planted_fault
    COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:jianghu> -DTABLES=${JH_ASSETS_DIR}/tables
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/tables_check_work
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tables_check.cmake)
endif()

# The drawing showcase in a window, for looking at the window path by eye and under Xvfb.
include(${CMAKE_CURRENT_SOURCE_DIR}/render_demo/render_demo.cmake)
