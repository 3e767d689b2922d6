# render_demo: the drawing showcase scene in a window (or one shot headless).
add_executable(render_demo ${CMAKE_CURRENT_LIST_DIR}/render_demo.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/../engine/render_scene.cpp)
# The program's library, for its desktop host.
target_link_libraries(render_demo PRIVATE jh_app SDL2_image::SDL2_image)
