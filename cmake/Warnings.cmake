# Every target of the project builds with the same warnings; CI turns them into errors.
function(sleuth_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(SLEUTH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
