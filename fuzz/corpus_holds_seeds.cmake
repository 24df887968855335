# Checks that a fuzz target's corpus holds the seeds the target makes itself: runs the
# target's replay with SEEDS_VARIABLE naming an empty folder (the target writes its seeds
# there on its first call) and compares every file written with the corpus file of the
# same name. A fuzzing run (scripts/test.sh --fuzz) starts from the corpus, so seeds that
# are only written on request never reach it.
# Arguments: -DPROGRAM=<replay program> -DSEEDS_VARIABLE=<environment variable>
#   -DCORPUS=<fuzz/corpus/NAME> -DWORK=<scratch folder>
# The corpus is written the same way: SEEDS_VARIABLE=<CORPUS> <PROGRAM>.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "${SEEDS_VARIABLE}=${WORK}" "${PROGRAM}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${status})")
endif()
file(GLOB seeds RELATIVE "${WORK}" "${WORK}/*")
list(LENGTH seeds count)
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} wrote no seeds into ${WORK}")
endif()
set(missing)
set(differing)
foreach(seed IN LISTS seeds)
  if(NOT EXISTS "${CORPUS}/${seed}")
    list(APPEND missing ${seed})
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${seed}" "${CORPUS}/${seed}"
    RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differing ${seed})
  endif()
endforeach()
if(missing OR differing)
  message(FATAL_ERROR "${CORPUS} lacks the seeds ${missing} and holds other bytes for ${differing}; "
    "write them again with ${SEEDS_VARIABLE}=${CORPUS} ${PROGRAM}")
endif()
message(STATUS "${CORPUS} holds the ${count} seeds of ${PROGRAM}")
