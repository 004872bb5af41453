# Our own targets build with warnings on; third-party sources are compiled without them.
function(lumora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
