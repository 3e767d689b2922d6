# One headless autoplay run on the save folder DIR, shared by the soak
# scripts: it must end by itself with exit 0, and (in the sanitizer build)
# report nothing. Its output is kept in DIR/output.txt; the caller gets it in
# run_out.
function(autoplay_run name dir seconds seed)
  execute_process(COMMAND ${BIN} --headless --autoplay --seconds ${seconds} --save-dir ${dir} --seed ${seed}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(WRITE ${dir}/output.txt "${out}\n--- stderr ---\n${err}")
  if(NOT rc EQUAL 0 OR err MATCHES "runtime error|AddressSanitizer|LeakSanitizer")
    message(FATAL_ERROR "${name}: exit ${rc}\n${err}\n(output in ${dir}/output.txt)")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
endfunction()
