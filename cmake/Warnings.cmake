# Every target of the project builds with the same warnings; CI turns them into errors.
# Besides the common set, conversions that may change a value or its sign and
# names that hide others are warned of: a narrowing that is meant is written
# out as a static_cast. WITHOUT_CONVERSION leaves those three out for a target
# whose code is not yet held to them.
function(sleuth_warnings target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WITHOUT_CONVERSION" "" "")
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(NOT arg_WITHOUT_CONVERSION)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion -Wshadow)
  endif()
  if(SLEUTH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
