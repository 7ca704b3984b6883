# Runs the benchmarks and shows what they report. A run that fails or ends
# early is reported too, and fails nothing: the figures are to be read.
execute_process(COMMAND ${BENCH} --benchmark_counters_tabular=true RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(WARNING "sleuth_bench did not finish: ${result}")
endif()
if(FIGURES)
  execute_process(COMMAND ${FIGURES} 20 2 RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "deduction_figures did not finish: ${result}")
  endif()
endif()
