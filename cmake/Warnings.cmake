# Every target of the project builds with the same warnings; CI turns them into errors.
# Besides the common set, conversions that may change a value or its sign and
# names that hide others are warned of: a narrowing that is meant is written
# out as a static_cast.
function(sleuth_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
                                           -Wsign-conversion -Wshadow)
  if(SLEUTH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
