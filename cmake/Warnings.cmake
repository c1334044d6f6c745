# Applied to every target of ours; third-party headers are included as system headers.
function(zoliq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
endfunction()
