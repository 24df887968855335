# Project-wide compiler settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra -ffp-contract=off
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")

find_program(VANTA_CCACHE ccache)
if(VANTA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VANTA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VANTA_CCACHE})
endif()

find_program(VANTA_LLD ld.lld)
if(VANTA_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(VANTA_SANITIZE STREQUAL "address")
  # GCC's undefined set leaves out float-to-integer conversions that overflow; they are named here.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Engine objects come from the C library, so the sanitizer sees their lifetime.
  add_compile_definitions(VANTA_OBJECTS_ON_MALLOC)
  set(VANTA_REPLACE_NEW OFF CACHE BOOL "" FORCE)
elseif(VANTA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(VANTA_REPLACE_NEW OFF CACHE BOOL "" FORCE)
elseif(NOT VANTA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VANTA_SANITIZE must be empty, address or thread")
endif()
if(VANTA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANTA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Instrument every library for coverage; only fuzz targets link the fuzzer main.
  # Any undefined-behaviour report ends the run, whatever UBSAN_OPTIONS says.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VANTA_OBJECTS_ON_MALLOC)
  set(VANTA_REPLACE_NEW OFF CACHE BOOL "" FORCE)
endif()

# Sources of a folder tree, split into library sources and test sources.
# Library sources: *.cpp and *.c, minus *_test.cpp and everything under a tests/
# folder (test helpers, compiled into the test program only).
function(vanta_collect_sources out_lib out_test)
  set(lib)
  set(tst)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    foreach(f IN LISTS found)
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
      if(f MATCHES "_test\\.cpp$" OR rel MATCHES "(^|/)tests/")
        list(APPEND tst ${f})
      else()
        list(APPEND lib ${f})
      endif()
    endforeach()
  endforeach()
  set(${out_lib} ${lib} PARENT_SCOPE)
  set(${out_test} ${tst} PARENT_SCOPE)
endfunction()

# vanta_subsystem(NAME <lib> LABEL <label> DIRS <dirs...> [DEPS <targets...>]
#                 [TEST_DEPS <targets...>] [EXCLUDE <regex>])
# One static library from the folders' sources and one test executable from
# their *_test.cpp files, registered with ctest under the label.
function(vanta_subsystem)
  cmake_parse_arguments(A "" "NAME;LABEL;EXCLUDE" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS .)
  endif()
  vanta_collect_sources(lib_src test_src ${A_DIRS})
  if(A_EXCLUDE)
    list(FILTER lib_src EXCLUDE REGEX "${A_EXCLUDE}")
    list(FILTER test_src EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  add_library(${A_NAME} STATIC ${lib_src})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} Threads::Threads)
  if(test_src)
    vanta_test_executable(${A_NAME}_tests LABEL ${A_LABEL}
      SOURCES ${test_src} DEPS ${A_TEST_DEPS} ${A_NAME})
  endif()
endfunction()

# Link the engine's global operator new/delete into an executable when enabled; call it
# before the executable's other libraries so that core is listed once, after them.
# The target may be defined later than the executable, so the link is a generator
# expression. platform/ sits below the engine and never links it.
function(vanta_link_new_delete target)
  if(VANTA_REPLACE_NEW AND NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/platform(/|$)")
    target_link_libraries(${target} PRIVATE $<TARGET_NAME_IF_EXISTS:core_new_delete>)
  endif()
endfunction()

# vanta_test_executable(<name> LABEL <label> [EXTRA_LABELS <labels...>] SOURCES <files...> DEPS <targets...>)
function(vanta_test_executable name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS;EXTRA_LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  vanta_link_new_delete(${name})
  # Higher libraries first, so that no library has to be listed twice on the link line.
  target_link_libraries(${name} PRIVATE ${A_DEPS} vanta_test_main GTest::gmock GTest::gtest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${A_LABEL} ENVIRONMENT "VANTA_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  if(A_EXTRA_LABELS)
    # The discovered tests get all their labels from a script ctest reads after the
    # discovery's own (a list value does not survive the discovery's properties).
    set(labels ${A_LABEL} ${A_EXTRA_LABELS})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${script}"
      "foreach(test IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\nendforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()

# vanta_benchmark(<name> SOURCES <files...> DEPS <targets...>)
# A Google Benchmark program bench_<name>; ctest runs it once briefly (label
# "bench") so it keeps working, the real figures come from running it by hand.
function(vanta_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  vanta_link_new_delete(bench_${name})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  # The smoke run only shows that every row runs: one short repetition each.
  add_test(NAME bench_${name}.smoke
    COMMAND bench_${name} --benchmark_min_time=0.001 --benchmark_repetitions=1)
  set_tests_properties(bench_${name}.smoke PROPERTIES LABELS bench)
endfunction()

# vanta_fuzz_target(<name> SOURCES <files...> DEPS <targets...>)
# With VANTA_FUZZ: a libFuzzer binary fuzz_<name>. Otherwise the same entry
# point linked to a replay driver that ctest runs over fuzz/corpus/<name>/.
function(vanta_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VANTA_FUZZ_TARGETS fuzz_${name})
  if(VANTA_FUZZ)
    add_executable(fuzz_${name} ${A_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    # A target of the platform layer (or of third-party code) alone runs without the
    # engine's allocators.
    set(engine_deps ${A_DEPS})
    list(FILTER engine_deps EXCLUDE REGEX "^(host|objrt|objrt_corlib|lzma_sdk|audiokit)$")
    if(engine_deps)
      vanta_link_new_delete(fuzz_${name})
    endif()
    target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS})
    add_test(NAME fuzz_${name}.replay
      COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_${name}.replay PROPERTIES LABELS fuzz)
  endif()
endfunction()
