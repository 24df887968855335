# Runs the player once and checks its exit status and output.
#   cmake -DPLAYER=<exe> -DARGS=<list> -DEXPECT_STATUS=<n> -DEXPECT_OUTPUT=<regex>
#         [-DEMPTY_DIR=<folder made empty first>] [-DFORBID_OUTPUT=<regex>] -P RunPlayer.cmake
if(DEFINED EMPTY_DIR)
  file(REMOVE_RECURSE ${EMPTY_DIR})
  file(MAKE_DIRECTORY ${EMPTY_DIR})
endif()
execute_process(COMMAND ${PLAYER} ${ARGS}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status STREQUAL "${EXPECT_STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_STATUS}")
endif()
if(NOT "${output}${errors}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output does not match: ${EXPECT_OUTPUT}")
endif()
if(DEFINED FORBID_OUTPUT AND "${output}${errors}" MATCHES "${FORBID_OUTPUT}")
  message(FATAL_ERROR "the output matches what it must not: ${FORBID_OUTPUT}")
endif()
