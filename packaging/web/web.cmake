# The browser build, configured by ./web with emcmake and the libraries that
# scripts/web-libs.sh built from Debian's sources.
set(JH_ASSETS_DIR "/assets")
set(JH_THREADS_LIB "")
add_compile_definitions(JH_NO_THREADS=1)
add_compile_options(-O2)
# The static libraries' targets under the names the desktop build uses.
foreach(lib SDL2_ttf SDL2_image SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

set(JH_WEB_ASSETS "${CMAKE_BINARY_DIR}/assets-web" CACHE PATH "the web's copy of the assets (prepared by ./web)")

# build-web/site/ is the whole site: the page, the program and its packed
# assets under versioned names, the service worker, the manifest and icons
# (packaging/web/finish_site.py makes it from the link's output).
function(jh_web_program target)
  set(prog ${CMAKE_BINARY_DIR}/program)
  set(web ${CMAKE_SOURCE_DIR}/packaging/web)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${prog})
  file(GLOB _web_inputs CONFIGURE_DEPENDS ${web}/*.js ${web}/*.html ${web}/*.webmanifest ${web}/icons/*.png)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
    COMMAND /usr/bin/python3 ${web}/finish_site.py ${prog} ${CMAKE_BINARY_DIR}/site ${web}
    DEPENDS ${target} ${web}/finish_site.py ${_web_inputs} VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site/index.html)
  target_link_options(${target} PRIVATE
    -O2
    "SHELL:--preload-file ${JH_WEB_ASSETS}@/assets"
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/packaging/web/library.js"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','ccall','UTF8ToString','addRunDependency','removeRunDependency']"
    "-sEXPORTED_FUNCTIONS=['_main','_jh_web_dump','_jh_web_button','_jh_web_frame_stats','_jh_web_save_failed']")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${JH_WEB_ASSETS}/.stamp"
               ${CMAKE_SOURCE_DIR}/packaging/web/library.js)
endfunction()
