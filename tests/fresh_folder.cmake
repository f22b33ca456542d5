# fresh_folder(VAR BASE): sets VAR to a new, empty folder under BASE (made if needed) that no
# other run shares, even one of the same test at the same time.
function(fresh_folder var base)
  file(MAKE_DIRECTORY ${base})
  execute_process(COMMAND mktemp -d ${base}/run-XXXXXX OUTPUT_VARIABLE folder
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "cannot make a folder under ${base}")
  endif()
  set(${var} ${folder} PARENT_SCOPE)
endfunction()
