# Runs the player once and checks its exit status and output.
#   cmake -DPLAYER=<exe> -DARGS=<list> -DEXPECT_STATUS=<n> -DEXPECT_OUTPUT=<regex>
#         [-DEMPTY_DIR=<folder made empty first>] [-DDEEP_FILE=<file of 2,000,000 "[" made first>]
#         [-DREJECT_OUTPUT=<regex the output must not match>] [-DEXPECT_FILE=<file that must exist after>]
#         -P RunPlayer.cmake
if(DEFINED EMPTY_DIR)
  file(REMOVE_RECURSE ${EMPTY_DIR})
  file(MAKE_DIRECTORY ${EMPTY_DIR})
endif()
if(DEFINED DEEP_FILE)
  string(REPEAT "[" 2000000 deep)
  file(WRITE ${DEEP_FILE} "${deep}")
endif()
if(DEFINED EXPECT_FILE)
  file(REMOVE ${EXPECT_FILE})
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
if(DEFINED REJECT_OUTPUT AND "${output}${errors}" MATCHES "${REJECT_OUTPUT}")
  message(FATAL_ERROR "the output matches what it must not: ${REJECT_OUTPUT}")
endif()
if(DEFINED EXPECT_FILE AND NOT EXISTS ${EXPECT_FILE})
  message(FATAL_ERROR "missing file: ${EXPECT_FILE}")
endif()
