# Runs GENERATOR and fails unless what it writes is the file COMMITTED.
execute_process(COMMAND ${GENERATOR} OUTPUT_VARIABLE written RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
file(READ ${COMMITTED} committed)
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes: regenerate it")
endif()
