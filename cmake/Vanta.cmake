# Project-wide compiler settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra -ffp-contract=off
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
# GCC collects its own memory during a compile each time its heap has grown by a share of
# what was live after the last collection, from a threshold it sets by the machine's
# memory; in the -O2 units of test programs that was up to a tenth of the compile. Below
# VANTA_GCC_HEAP_KB (1 GB) a unit does not collect: 6 to 13 % less processor time per unit,
# for up to a third more memory (the largest unit peaks at about 1.1 GB). The generated code
# is the same. Empty: GCC's own thresholds.
set(VANTA_GCC_HEAP_KB 1048576 CACHE STRING "Heap size (KB) below which GCC does not collect its memory during a compile (empty: GCC's default)")
if(NOT VANTA_GCC_HEAP_KB STREQUAL "")
  # One option a generator expression: the test programs' precompiled headers take their
  # programs' options as a sorted list.
  foreach(lang C CXX)
    add_compile_options("$<$<COMPILE_LANG_AND_ID:${lang},GNU>:--param=ggc-min-expand=100>"
      "$<$<COMPILE_LANG_AND_ID:${lang},GNU>:--param=ggc-min-heapsize=${VANTA_GCC_HEAP_KB}>")
  endforeach()
endif()
# CI builds with warnings as errors, so a new warning in the project's sources fails it.
option(VANTA_WERROR "Treat compiler warnings as errors" OFF)
if(VANTA_WERROR)
  add_compile_options(-Werror)
endif()

find_program(VANTA_CCACHE ccache)
if(VANTA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VANTA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VANTA_CCACHE})
endif()

find_program(VANTA_LLD ld.lld)
# lld starts a thread per processor for every link. A build runs its links beside each
# other and beside compiles, so those threads only add their hand-offs: a test program's
# link took a third more processor time with them, and no less wall time with the
# processors busy. Empty: lld's default.
set(VANTA_LINK_THREADS 1 CACHE STRING "Threads each lld link uses (empty: one per processor)")
if(VANTA_LLD)
  add_link_options(-fuse-ld=lld)
  if(NOT VANTA_LINK_THREADS STREQUAL "")
    add_link_options(-Wl,--threads=${VANTA_LINK_THREADS})
  endif()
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
  # Any undefined-behaviour report ends the run, whatever UBSAN_OPTIONS says. The
  # function-type check is left out: clang 14 cannot assemble it in coroutines
  # instrumented for coverage ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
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
# One library (shared or static: VANTA_LIBRARY_TYPE) from the folders' sources and one
# test executable from their *_test.cpp files, registered with ctest under the label.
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
  add_library(${A_NAME} ${VANTA_LIBRARY_TYPE} ${lib_src})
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

# vanta_discover_suites(<target> [TEST_PREFIX <p>] [TEST_SUFFIX <s>] [TEST_LIST <var>]
#   [WORKING_DIRECTORY <dir>] [DISCOVERY_TIMEOUT <s>] [DISCOVERY_MODE PRE_TEST]
#   [EXTRA_ARGS <args...>] [PROPERTIES <props...>] [TEST_FILTER <filter>])
# Registers one ctest entry per GoogleTest suite of <target> (named by the suite, with the
# prefix), found by listing the program's tests. The names go into <var> (default
# <target>_TESTS) for scripts that set further properties on them.
# The listing is taken once the program is linked, as a step of its build, so that it
# runs beside the build's other steps instead of one program after another when ctest
# starts; ctest lists a program itself only where that step left no current entries (a
# program built before, a listing that failed, a TSan build, whose programs start only
# under ctest's fixed address layout). A program registered several times (plain and
# under the GC-stress prefix) is listed once for all of them. A program not built yet has
# one entry per registration, <prefix><target>_NOT_BUILT, which fails when run (it reads
# the missing program): its command names the program's path (so that a build of some
# labels finds the program to build, scripts/test_targets.py), it is the test list, and it
# carries every label a test of the registration may get: those of PROPERTIES and every
# label the folder's label scripts give to the tests of its list or to a suite the
# program's sources declare (_vanta_placeholder_labels), so that a label run on a fresh
# build folder builds each program that holds a test of the label.
set(_VANTA_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VantaSuites.cmake")
function(vanta_discover_suites target)
  cmake_parse_arguments(A ""
    "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;DISCOVERY_MODE"
    "EXTRA_ARGS;PROPERTIES;TEST_FILTER" ${ARGN})
  if(A_DISCOVERY_MODE AND NOT A_DISCOVERY_MODE STREQUAL "PRE_TEST")
    message(FATAL_ERROR "vanta_discover_suites lists the tests when ctest starts (PRE_TEST) only")
  endif()
  if(NOT A_WORKING_DIRECTORY)
    set(A_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  if(NOT A_TEST_LIST)
    set(A_TEST_LIST ${target}_TESTS)
  endif()
  if(NOT A_DISCOVERY_TIMEOUT)
    set(A_DISCOVERY_TIMEOUT 5)
  endif()
  # One program may be registered several times (plain and under the GC-stress prefix).
  get_property(counter TARGET ${target} PROPERTY VANTA_SUITES_COUNTER)
  if(NOT counter)
    set(counter 0)
  endif()
  math(EXPR counter "${counter} + 1")
  set_property(TARGET ${target} PROPERTY VANTA_SUITES_COUNTER ${counter})
  if(A_TEST_PREFIX STREQUAL "gcstress.")
    set_property(TARGET ${target} PROPERTY VANTA_GC_STRESS_PROGRAM ON)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites${counter}")
  # The placeholder of a program not built yet: one per registration.
  set(placeholder "${A_TEST_PREFIX}${target}_NOT_BUILT")
  get_property(taken GLOBAL PROPERTY VANTA_PLACEHOLDERS)
  if(placeholder IN_LIST taken)
    set(placeholder "${A_TEST_PREFIX}${target}_NOT_BUILT${counter}")
  endif()
  _vanta_property_labels("${A_PROPERTIES}" labels)
  string(MAKE_C_IDENTIFIER "${placeholder}" placeholder_key)
  set_property(GLOBAL APPEND PROPERTY VANTA_PLACEHOLDERS "${placeholder}")
  set_property(GLOBAL PROPERTY VANTA_PLACEHOLDER_${placeholder_key}
    "${CMAKE_CURRENT_SOURCE_DIR}|${CMAKE_CURRENT_BINARY_DIR}|${target}|${A_TEST_LIST}|${A_TEST_PREFIX}")
  set_property(GLOBAL PROPERTY VANTA_PLACEHOLDER_LABELS_${placeholder_key} ${labels})
  # Registrations with the same filter read one listing.
  string(MD5 filter_key "${A_TEST_FILTER}")
  string(SUBSTRING "${filter_key}" 0 8 filter_key)
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_listing_${filter_key}.txt")
  string(CONCAT discover
    "set(TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "set(CTEST_FILE [==[${base}_tests.cmake]==])\n"
    "set(TEST_LISTING_FILE [==[${listing}]==])\n"
    "set(TEST_WORKING_DIR [==[${A_WORKING_DIRECTORY}]==])\n"
    "set(TEST_EXTRA_ARGS [==[${A_EXTRA_ARGS}]==])\n"
    "set(TEST_PROPERTIES [==[${A_PROPERTIES}]==])\n"
    "set(TEST_PREFIX [==[${A_TEST_PREFIX}]==])\n"
    "set(TEST_SUFFIX [==[${A_TEST_SUFFIX}]==])\n"
    "set(TEST_FILTER [==[${A_TEST_FILTER}]==])\n"
    "set(TEST_LIST [==[${A_TEST_LIST}]==])\n"
    "set(TEST_DISCOVERY_TIMEOUT [==[${A_DISCOVERY_TIMEOUT}]==])\n"
    "include([==[${_VANTA_SUITES_SCRIPT}]==])\n"
    "vanta_discover_suites_impl()\n")
  file(GENERATE OUTPUT "${base}_discover.cmake" CONTENT "${discover}")
  string(CONCAT content
    "set(exe [==[$<TARGET_FILE:${target}>]==])\n"
    "set(ctest_file [==[${base}_tests.cmake]==])\n"
    "if(EXISTS \"\${exe}\")\n"
    "  if(NOT EXISTS \"\${ctest_file}\" OR NOT \"\${ctest_file}\" IS_NEWER_THAN \"\${exe}\"\n"
    "     OR NOT \"\${ctest_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\"\n"
    "     OR NOT \"\${ctest_file}\" IS_NEWER_THAN [==[${base}_discover.cmake]==]\n"
    "     OR NOT \"\${ctest_file}\" IS_NEWER_THAN [==[${_VANTA_SUITES_SCRIPT}]==])\n"
    "    include([==[${base}_discover.cmake]==])\n"
    "  endif()\n"
    "  include(\"\${ctest_file}\")\n"
    "else()\n"
    "  add_test(${placeholder} [==[${CMAKE_COMMAND}]==] -E cat \"\${exe}\")\n"
    "  set(_vanta_not_built_${placeholder_key} ON)\n"
    "  set(${A_TEST_LIST} ${placeholder})\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
  if(NOT VANTA_SANITIZE STREQUAL "thread" AND NOT CMAKE_CROSSCOMPILING)
    # A listing that fails here leaves the entries to ctest, which reports the failure.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DVANTA_SUITES_AT_BUILD=ON -P "${base}_discover.cmake"
      VERBATIM)
  endif()
endfunction()

# The labels of a PROPERTIES list (LABELS <labels...> up to the next property's name).
function(_vanta_property_labels properties out)
  set(labels)
  set(inside FALSE)
  foreach(item IN LISTS properties)
    if(item STREQUAL "LABELS")
      set(inside TRUE)
    elseif(inside AND item MATCHES "^[A-Z][A-Z_]+$")
      set(inside FALSE)
    elseif(inside)
      list(APPEND labels "${item}")
    endif()
  endforeach()
  set(${out} ${labels} PARENT_SCOPE)
endfunction()

# The labels a label script of a folder gives (file(WRITE) scripts read by ctest after the
# registrations: vanta_label_suites, EXTRA_LABELS and those written by hand). Sets
# <prefix>_LISTS (the test lists whose tests it labels in a foreach), <prefix>_LIST_<list>
# (their labels) and <prefix>_NAMED (pairs "<suite>|<labels, comma-separated>" of the
# suites it names directly).
function(_vanta_script_labels file prefix)
  file(READ "${file}" text)
  string(ASCII 31 sep)
  string(REPLACE ";" "${sep}" text "${text}")
  string(REPLACE "endforeach()" ";" chunks "${text}")
  set(lists)
  set(named)
  foreach(chunk IN LISTS chunks)
    set(before "${chunk}")
    set(inside "")
    string(FIND "${chunk}" "foreach(test IN LISTS " at)
    if(NOT at EQUAL -1)
      string(SUBSTRING "${chunk}" 0 ${at} before)
      string(SUBSTRING "${chunk}" ${at} -1 inside)
      string(REGEX MATCH "^foreach\\(test IN LISTS ([^) ]+)\\)" head "${inside}")
      set(list "${CMAKE_MATCH_1}")
      string(REGEX MATCHALL "LABELS \"[^\"]*\"" found "${inside}")
      foreach(value IN LISTS found)
        string(REGEX REPLACE "^LABELS \"(.*)\"$" "\\1" value "${value}")
        string(REPLACE "${sep}" ";" value "${value}")
        list(APPEND ${prefix}_LIST_${list} ${value})
      endforeach()
      list(APPEND lists "${list}")
      set(${prefix}_LIST_${list} ${${prefix}_LIST_${list}} PARENT_SCOPE)
    endif()
    # set_tests_properties(<suite> [<suite>...] PROPERTIES ... LABELS "<labels>") outside a foreach.
    string(REGEX MATCHALL "set_tests_properties\\([^)]*LABELS \"[^\"]*\"" calls "${before}")
    foreach(call IN LISTS calls)
      string(REGEX MATCH "^set_tests_properties\\(([^)]*) PROPERTIES" head "${call}")
      string(REGEX REPLACE "[ \t\n\"]+" ";" suites "${CMAKE_MATCH_1}")
      string(REGEX MATCH "LABELS \"([^\"]*)\"" value "${call}")
      string(REPLACE "${sep}" "," value "${CMAKE_MATCH_1}")
      foreach(suite IN LISTS suites)
        if(NOT suite STREQUAL "")
          list(APPEND named "${suite}|${value}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES lists)
  set(${prefix}_LISTS ${lists} PARENT_SCOPE)
  set(${prefix}_NAMED ${named} PARENT_SCOPE)
endfunction()

# Whether the sources of <target> declare the GoogleTest suite <suite> (TEST, TEST_F,
# TEST_P, TYPED_TEST..., or an instantiation "<prefix>/<suite>").
function(_vanta_declares_suite target suite out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(names "${suite}")
  if(suite MATCHES "^([A-Za-z0-9_]+)/([A-Za-z0-9_]+)$")
    set(names "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
  elseif(NOT suite MATCHES "^[A-Za-z0-9_]+$")
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  set(found FALSE)
  foreach(f IN LISTS sources)
    if(f MATCHES "^\\$<" OR NOT f MATCHES "\\.(cpp|cc|h)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${dir} NORMALIZE)
    if(NOT EXISTS "${f}")
      continue()
    endif()
    file(STRINGS "${f}" hits REGEX "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P)[ \t]*\\([ \t]*(${names})[ \t]*,")
    if(hits)
      set(found TRUE)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Run once the whole tree is read (deferred to the end of the top folder): gives each
# placeholder of a program not built yet the labels its registration's tests may get, in a
# script ctest reads after every other of the folder's (each label script replaces the
# labels of the tests it names, the placeholder among them).
function(_vanta_placeholder_labels)
  get_property(placeholders GLOBAL PROPERTY VANTA_PLACEHOLDERS)
  set(folders)
  foreach(placeholder IN LISTS placeholders)
    string(MAKE_C_IDENTIFIER "${placeholder}" key)
    get_property(where GLOBAL PROPERTY VANTA_PLACEHOLDER_${key})
    string(REPLACE "|" ";" where "${where}")
    list(GET where 0 source_dir)
    list(GET where 1 binary_dir)
    list(GET where 2 target)
    list(GET where 3 list)
    list(LENGTH where fields)
    set(prefix "")
    if(fields GREATER 4)
      list(GET where 4 prefix)
    endif()
    get_property(labels GLOBAL PROPERTY VANTA_PLACEHOLDER_LABELS_${key})
    string(MD5 folder "${source_dir}")
    if(NOT folder IN_LIST folders)
      list(APPEND folders ${folder})
      set(folder_${folder}_source "${source_dir}")
      set(folder_${folder}_binary "${binary_dir}")
      set(folder_${folder}_text "")
      set(folder_${folder}_scripts)
      # The folder's label scripts as they stand now (the include files written at
      # generation are the registrations' own).
      get_property(scripts DIRECTORY "${source_dir}" PROPERTY TEST_INCLUDE_FILES)
      set(n 0)
      foreach(script IN LISTS scripts)
        if(EXISTS "${script}" AND NOT script MATCHES "_suites[0-9]+_include[.]cmake$")
          math(EXPR n "${n} + 1")
          _vanta_script_labels("${script}" s_${folder}_${n})
          list(APPEND folder_${folder}_scripts s_${folder}_${n})
        endif()
      endforeach()
    endif()
    foreach(script IN LISTS folder_${folder}_scripts)
      if(list IN_LIST ${script}_LISTS)
        list(APPEND labels ${${script}_LIST_${list}})
      endif()
      foreach(pair IN LISTS ${script}_NAMED)
        string(FIND "${pair}" "|" bar)
        string(SUBSTRING "${pair}" 0 ${bar} suite)
        math(EXPR from "${bar} + 1")
        string(SUBSTRING "${pair}" ${from} -1 value)
        # A suite named with this registration's prefix (none: a name without one).
        set(declared FALSE)
        string(LENGTH "${prefix}" length)
        if(length GREATER 0)
          string(FIND "${suite}" "${prefix}" at)
          if(at EQUAL 0)
            string(SUBSTRING "${suite}" ${length} -1 suite)
            _vanta_declares_suite(${target} "${suite}" declared)
          endif()
        elseif(NOT suite MATCHES "[.]")
          _vanta_declares_suite(${target} "${suite}" declared)
        endif()
        if(declared)
          string(REPLACE "," ";" value "${value}")
          list(APPEND labels ${value})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES labels)
    if(labels)
      string(APPEND folder_${folder}_text
        "if(_vanta_not_built_${key})\n"
        "  set_tests_properties([==[${placeholder}]==] PROPERTIES LABELS [==[${labels}]==])\n"
        "endif()\n")
    endif()
  endforeach()
  foreach(folder IN LISTS folders)
    set(script "${folder_${folder}_binary}/vanta_placeholder_labels.cmake")
    file(CONFIGURE OUTPUT "${script}" CONTENT "${folder_${folder}_text}" @ONLY)
    set_property(DIRECTORY "${folder_${folder}_source}" APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endforeach()
endfunction()
get_property(_vanta_placeholder_labels_deferred GLOBAL PROPERTY VANTA_PLACEHOLDER_LABELS_DEFERRED)
if(NOT _vanta_placeholder_labels_deferred)
  set_property(GLOBAL PROPERTY VANTA_PLACEHOLDER_LABELS_DEFERRED ON)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vanta_placeholder_labels)
endif()

# The order ctest starts tests in where it has no timings of its own yet (a fresh
# build folder, as in CI): it starts the tests of highest COST first. The player's
# tests (label "player") run the game for many seconds each, and the GC-stress twins
# of the programs over the game collect all through their runs; started last in
# declaration order, the longest of them ran on alone at the end of a run while the
# other processors had nothing left to do. Once ctest has timed a test, its timings
# decide instead.
set(VANTA_TEST_COST_PLAYER 100)
set(VANTA_TEST_COST_GAME_STRESS 10)

# vanta_test_executable(<name> LABEL <label> [EXTRA_LABELS <labels...>] SOURCES <files...> DEPS <targets...>)
function(vanta_test_executable name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS;EXTRA_LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  vanta_link_new_delete(${name})
  # Higher libraries first, so that no library has to be listed twice on the link line.
  target_link_libraries(${name} PRIVATE ${A_DEPS} vanta_test_main GTest::gmock GTest::gtest)
  set(cost)
  if(A_LABEL STREQUAL "player" OR "player" IN_LIST A_EXTRA_LABELS)
    # The players these tests start draw only the frames an output reads (a test that
    # needs every frame drawn says --draw every).
    set(cost COST ${VANTA_TEST_COST_PLAYER} ENVIRONMENT_MODIFICATION "VANTA_PLAYER_DRAW=set:written")
  endif()
  vanta_discover_suites(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${A_LABEL} ENVIRONMENT "VANTA_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" ${cost})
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

# vanta_label_suites(<list> <regex> <labels...>)
# Read by ctest after the registrations so far of this folder: the suites named in the
# test list <list> (as the last registration into it left it) that match <regex> give
# their labels to the test that the regex's first group names, which may be a suite's
# plain twin ("^gcstress\\.(Suite)$"). The labels replace the test's own: list them all.
function(vanta_label_suites list regex)
  string(MD5 key "${list}${regex}")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${list}_${key}_labels.cmake")
  file(WRITE "${script}" "foreach(test IN LISTS ${list})\n"
    "  if(test MATCHES [==[${regex}]==])\n"
    "    set_tests_properties(\"\${CMAKE_MATCH_1}\" PROPERTIES LABELS \"${ARGN}\")\n"
    "  endif()\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# Gives the discovered tests of `list` whose names match `regex` one ctest resource lock,
# so that no two of them run at the same time.
function(vanta_lock_suites list regex lock)
  string(MD5 key "${list}${regex}${lock}")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${list}_${key}_lock.cmake")
  file(WRITE "${script}" "foreach(test IN LISTS ${list})\n"
    "  if(test MATCHES [==[${regex}]==])\n"
    "    set_tests_properties(\"\${CMAKE_MATCH_1}\" PROPERTIES RESOURCE_LOCK \"${lock}\")\n"
    "  endif()\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# The period of the GC-stress twins: a collection before every N-th managed allocation. The
# object runtime, the scripting bridge and the engine's script classes collect before every
# one. Programs over the game collect before every VANTA_GC_STRESS_GAME-th: each of them loads
# the game bundle, whose live heap every collection marks again, so a collection before every
# allocation cost them 25 times their plain run, every eighth still 15 times (then 1,240 of
# the suite's 2,880 test seconds). A reference the game keeps unrooted in native memory
# stays unrooted over many allocations and is caught all the same; the runtime's own tests
# keep the one-allocation windows covered.
set(VANTA_GC_STRESS_GAME 16 CACHE STRING "GC-stress period of the test programs over the game")
# Under a sanitizer every collection costs several times more (each word the mark reads is
# checked, each block freed and reused goes through the sanitizer's allocator), and the
# game's twins took up to seven minutes each under ASan: hours for the suite. There they
# collect before every VANTA_GC_STRESS_SANITIZED_FACTOR times as many allocations; a
# reference kept unrooted over a window of allocations is caught all the same, and the
# runtime's and the bridge's own twins keep collecting before every one.
set(VANTA_GC_STRESS_SANITIZED_FACTOR 8 CACHE STRING "How many times longer the game's GC-stress period is under a sanitizer")
if(NOT VANTA_SANITIZE STREQUAL "")
  math(EXPR VANTA_GC_STRESS_GAME "${VANTA_GC_STRESS_GAME} * ${VANTA_GC_STRESS_SANITIZED_FACTOR}")
endif()

# vanta_objrt_test_program(<name> IMAGE <image> LABEL <label> SOURCES <files...> LINK <libraries...>
#   [DEFINES <definitions...>] [DEPENDS <targets...>])
# A test program over the object runtime: its managed image, the engine's new/delete, its
# libraries and definitions, what must be built before it runs, and its suites registered
# twice: as they are (label <label>) and under the prefix "gcstress." with a collection
# before every managed allocation, every VANTA_GC_STRESS_GAME-th for a program linking the
# game (label <label>-gcstress).
function(vanta_objrt_test_program name)
  cmake_parse_arguments(A "" "IMAGE;LABEL" "SOURCES;LINK;DEFINES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  objrt_add_image(${name} IMAGE "${A_IMAGE}")
  vanta_link_new_delete(${name})
  target_link_libraries(${name} PRIVATE ${A_LINK})
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  vanta_discover_suites(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${A_LABEL} ENVIRONMENT "VANTA_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  set(every 1)
  set(cost)
  if("game" IN_LIST A_LINK)
    set(every ${VANTA_GC_STRESS_GAME})
    set(cost COST ${VANTA_TEST_COST_GAME_STRESS})
  endif()
  vanta_discover_suites(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "gcstress."
    PROPERTIES LABELS ${A_LABEL}-gcstress ENVIRONMENT OBJRT_GC_STRESS=${every} ${cost})
endfunction()

# The optimisation of the benchmark programs' own code, in place of the build type's. Empty
# (the build type's) but in CI, whose runs only check that every row runs and take no
# figures: scripts/test.sh sets -Og there, which compiles a benchmark in about two thirds
# of the time; the libraries they measure keep the build type's optimisation. Figures come
# from a build without it: a configure outside CI (CI=true) clears it.
set(VANTA_BENCH_OPT "" CACHE STRING "Optimisation of the benchmarks' own code in CI (empty: the build type's)")
if(NOT VANTA_BENCH_OPT STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "true")
  message(STATUS "VANTA_BENCH_OPT applies in CI only: the benchmarks compile as the build type says")
  set(VANTA_BENCH_OPT "" CACHE STRING "Optimisation of the benchmarks' own code in CI (empty: the build type's)" FORCE)
endif()
if(VANTA_BENCH AND NOT VANTA_BENCH_OPT STREQUAL "")
  message(STATUS "Benchmarks compile their own code with ${VANTA_BENCH_OPT}: their figures are not to be used")
endif()

# vanta_benchmark(<name> SOURCES <files...> DEPS <targets...>)
# A Google Benchmark program bench_<name>; ctest runs it once briefly (label
# "bench") so it keeps working, the real figures come from running it by hand.
function(vanta_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  if(NOT VANTA_BENCH_OPT STREQUAL "")
    target_compile_options(bench_${name} PRIVATE ${VANTA_BENCH_OPT})
  endif()
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  vanta_link_new_delete(bench_${name})
  # The ratio reporter and the mains' helpers (bench/support/RatioReporter.h), compiled once.
  if(NOT TARGET vanta_bench_support)
    add_library(vanta_bench_support STATIC ${CMAKE_SOURCE_DIR}/bench/support/RatioReporter.cpp)
    target_include_directories(vanta_bench_support PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(vanta_bench_support PUBLIC benchmark::benchmark)
  endif()
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} vanta_bench_support benchmark::benchmark)
  # The smoke run only shows that every row runs: one short repetition each.
  add_test(NAME bench_${name}.smoke
    COMMAND bench_${name} --benchmark_min_time=0.001 --benchmark_repetitions=1)
  set_tests_properties(bench_${name}.smoke PROPERTIES LABELS bench ENVIRONMENT VANTA_BENCH_SMOKE=1)
endfunction()

# vanta_fuzz_target(<name> SOURCES <files...> DEPS <targets...>)
# With VANTA_FUZZ: a libFuzzer binary fuzz_<name>. Otherwise the same entry
# point linked to a replay driver that ctest runs over fuzz/corpus/<name>/.
# Every target joins fuzz_all as it is declared (the fuzz build, scripts/test.sh --fuzz,
# builds just that one).
function(vanta_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VANTA_FUZZ_TARGETS fuzz_${name})
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  if(VANTA_FUZZ)
    add_executable(fuzz_${name} ${A_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    # The replay driver is compiled once for every target.
    if(NOT TARGET vanta_fuzz_replay_main)
      add_library(vanta_fuzz_replay_main STATIC ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    endif()
    add_executable(fuzz_${name} ${A_SOURCES})
    # The replay's own code only drives the libraries under test (-O2 in the run
    # configuration); it compiles at VANTA_RUN_TEST_OPT, like the test programs.
    target_compile_options(fuzz_${name} PRIVATE $<$<CONFIG:Run>:${VANTA_RUN_TEST_OPT}>)
    # A target of the platform layer (or of third-party code) alone runs without the
    # engine's allocators.
    set(engine_deps ${A_DEPS})
    list(FILTER engine_deps EXCLUDE REGEX "^(host|objrt|objrt_corlib|lzma_sdk|audiokit)$")
    if(engine_deps)
      vanta_link_new_delete(fuzz_${name})
    endif()
    target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS} vanta_fuzz_replay_main)
    add_test(NAME fuzz_${name}.replay
      COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_${name}.replay PROPERTIES LABELS fuzz)
  endif()
  add_dependencies(fuzz_all fuzz_${name})
endfunction()

# Called once every directory is read: the configure fails when a declared fuzz target
# is not part of fuzz_all.
function(vanta_check_fuzz_all)
  get_property(declared GLOBAL PROPERTY VANTA_FUZZ_TARGETS)
  if(NOT declared)
    return()
  endif()
  get_target_property(built fuzz_all MANUALLY_ADDED_DEPENDENCIES)
  set(missing ${declared})
  list(REMOVE_ITEM missing ${built})
  if(missing)
    message(FATAL_ERROR "fuzz_all leaves out the fuzz targets: ${missing}")
  endif()
endfunction()

# A test that reads the generated Ninja build: fuzz_all depends on every declared target.
function(vanta_add_fuzz_all_test)
  get_property(declared GLOBAL PROPERTY VANTA_FUZZ_TARGETS)
  string(REPLACE ";" "," declared "${declared}")
  add_test(NAME fuzz_all.inputs
    COMMAND ${CMAKE_COMMAND} -DNINJA=${CMAKE_MAKE_PROGRAM} -DBUILD_DIR=${CMAKE_BINARY_DIR}
      "-DTARGETS=${declared}" -P ${CMAKE_SOURCE_DIR}/fuzz/fuzz_all_inputs.cmake)
  set_tests_properties(fuzz_all.inputs PROPERTIES LABELS fuzz)
endfunction()

# In the fuzz build every source keeps its coverage counters, but libFuzzer's comparison
# tracing (part of -fsanitize=fuzzer-no-link) is left out of code that only acts on values
# already read and checked: the allocators, threads and math, the object runtime's core
# (the collector, objects, classes, reflection, calls, delegates, coroutines), the physics
# kit and the colliders and bodies over it, the object model's bookkeeping (game objects,
# components, transforms, names, handles, behaviours and their script instances, component
# adding, rules and lookups, message names, post-load order, destruction), the internal
# calls and api wrappers of that model, the frame's loop, clock and delayed calls, and the
# widgets' tweens. Their integer comparisons are of pointers, masks and counts the code
# made itself: tracing them steers no input past a check and costs every call (a third of
# a widget input's time went to it). The readers (serialized data, script fields, names),
# their checks and the game code the targets drive keep it; string and memory comparisons
# are seen everywhere through libFuzzer's interceptors.
# Called once every target exists.
function(vanta_fuzz_comparison_tracing)
  if(NOT VANTA_FUZZ)
    return()
  endif()
  set(untraced
    "core|/runtime/core/(memory|threads|math)/"
    "objrt|/platform/objrt/src/(gc|liveness|handles|monitor|threads|objects|classes|registry|reflection|invoke|icalls|delegates|coro)\\.cpp$"
    "physics|/runtime/physics/kit/"
    "physics|/runtime/physics/(Collider|Rigidbody|PhysicsManager)\\.cpp$"
    "objects|/runtime/objects/(GameObject|Object|Transform|RectTransform|MessageRegistry|ScriptingHandles|SharedNameString|ClassRegistry|ManagerSlots|NamedObject)\\.cpp$"
    "objects|/runtime/serialize/PostLoadQueue\\.cpp$"
    "player|/runtime/player/(DelayedCallManager|DelayedDestruction|GameObjectUtility|ComponentRequirements|ObjectDestruction|Behaviour|PlayerLoop|TimeManager)\\.cpp$"
    "scripting|/runtime/scripting/(ComponentLookup|MessagesByName|RiziBehaviour|RiziManager|ObjectSearch|ScriptingApi|ScriptingWrappers|ScriptingInvocation|Coroutine)\\.cpp$"
    "scripting|/runtime/scripting/bindings/(Component|Transform|RectTransform|Object|Behaviour|Physics|Physics2D|AnimationCurve)Bindings\\.cpp$"
    "api_impl|/api/(GameObject|VantaObject|Transform|RectTransform|Behaviours|CommonClasses|AnimationCurve|Physics|Physics2D|Attributes)\\.cpp$"
    "game_kits|/game/widgets/UITweener\\.cpp$")
  foreach(entry IN LISTS untraced)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} target)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 pattern)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "vanta_fuzz_comparison_tracing: no target ${target}")
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(matched)
    foreach(f IN LISTS sources)
      cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${dir} NORMALIZE)
      if(f MATCHES "${pattern}" AND f MATCHES "\\.(cpp|cc|c)$")
        list(APPEND matched ${f})
      endif()
    endforeach()
    if(NOT matched)
      message(FATAL_ERROR "vanta_fuzz_comparison_tracing: no source of ${target} matches ${pattern}")
    endif()
    set_property(SOURCE ${matched} TARGET_DIRECTORY ${target} APPEND
      PROPERTY COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
  endforeach()
endfunction()

# Test programs and libraries compile their sources in batches (CMake's unity
# build), set up once every target exists (vanta_unity_test_programs, called at the
# end of the top-level CMakeLists). A test program is an executable that reaches
# GoogleTest through its libraries.
option(VANTA_UNITY_TESTS "Compile test programs' sources in batches" ON)
option(VANTA_UNITY_LIBRARIES "Compile static libraries' sources in batches" ON)
set(VANTA_UNITY_BATCH 8 CACHE STRING "Sources per batch in unity-built libraries")
# Layers whose libraries batch the sources of all their folders together (the game's
# hundreds of sources in small folders); the other libraries batch folder by folder.
set(VANTA_UNITY_LAYERS game CACHE STRING "Layers (LAYERS.md folders) whose libraries batch across their folders")
# A test program's batch costs far less than its sources alone (the headers and
# GoogleTest's code are compiled once; the tests' own code is optimised little), so their
# batches are larger.
set(VANTA_UNITY_TEST_BATCH 16 CACHE STRING "Sources per batch in unity-built test programs")
# The optimisation of test programs' and fuzz replays' own code in the run configuration.
# -Og compiles a test batch in about two thirds of the time -O1 takes (the optimiser's
# passes are most of it) and leaves the libraries under test at -O2.
set(VANTA_RUN_TEST_OPT -Og CACHE STRING "Optimisation of test and fuzz replay code in the Run configuration")
# Programs with GC-stress twins compile their own code optimised instead: a managed
# reference the collector cannot see (one kept only in native memory) often survives at
# -Og in a stack slot or register and is lost only once the optimiser drops that copy.
set(VANTA_GC_STRESS_TEST_OPT -O2 CACHE STRING "Optimisation of the code of test programs with GC-stress twins in the Run configuration")

# The targets whose usage requirements reach <target> through its link libraries:
# its direct libraries, then their interface libraries, transitively. Libraries that
# are only linked ($<LINK_ONLY:...>) pass on no usage requirements and are left out.
function(_vanta_usage_closure target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue)
  endif()
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^::@" OR item MATCHES "^\\$<(LINK_ONLY|TARGET_OBJECTS):")
      continue()
    endif()
    if(item MATCHES "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$")
      set(item ${CMAKE_MATCH_1})
    elseif(item MATCHES "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The folders of LAYERS.md's rule block, longest first (a source belongs to the longest
# one its path starts with).
function(_vanta_layer_folders out)
  set(folders)
  if(EXISTS ${CMAKE_SOURCE_DIR}/LAYERS.md)
    file(STRINGS ${CMAKE_SOURCE_DIR}/LAYERS.md lines)
    set(inside FALSE)
    foreach(line IN LISTS lines)
      if(line STREQUAL "```layers")
        set(inside TRUE)
      elseif(inside AND line MATCHES "^```")
        break()
      elseif(inside AND line MATCHES "^([^:]+):")
        string(REPLACE " " ";" names "${CMAKE_MATCH_1}")
        foreach(name IN LISTS names)
          if(NOT name STREQUAL "test-helpers" AND NOT name STREQUAL "")
            string(LENGTH "${name}" n)
            # Sorted by length, longest first, through a zero-padded key.
            math(EXPR key "1000 - ${n}")
            list(APPEND folders "${key}|${name}")
          endif()
        endforeach()
      endif()
    endforeach()
  endif()
  list(SORT folders)
  list(TRANSFORM folders REPLACE "^[0-9]+\\|" "")
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The layer folder (of <folders>) that the absolute source path <file> lies in, or "".
function(_vanta_layer_of file folders out)
  set(found "")
  foreach(folder IN LISTS folders)
    string(FIND "${file}" "${CMAKE_SOURCE_DIR}/${folder}/" at)
    if(at EQUAL 0)
      set(found "${folder}")
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(_vanta_all_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vanta_all_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Targets compile their sources in groups of up to VANTA_UNITY_BATCH files that
# declare no name twice (scripts/unity_groups.py, run once for all of them); the
# others alone. A test program groups its test sources (named *_test.cpp or under a
# tests/ folder); a library (static, shared or object) groups the C++ sources of one folder
# with each other only, so that each batch stays within one layer, but in the layers of
# VANTA_UNITY_LAYERS (LAYERS.md folders), whose libraries group the sources of all the
# layer's folders: in a folder of its own, a source of the game's many small folders
# would parse all its headers for itself alone. Such groups are formed strictly and
# balanced (scripts/unity_groups.py), as files that see each other's headers and where
# one helper name that many files declare sets the number of groups. The groups follow
# the sources' contents, so editing a grouped source configures again.
function(_vanta_unity_groups programs libraries benches)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(NOT Python3_Interpreter_FOUND OR (NOT programs AND NOT libraries AND NOT benches))
    return()
  endif()
  set(list ${CMAKE_BINARY_DIR}/unity/programs.txt)
  set(text "")
  set(all)
  _vanta_layer_folders(layer_folders)
  foreach(t IN LISTS programs libraries benches)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    if(t IN_LIST programs)
      list(FILTER sources INCLUDE REGEX "(_test\\.cpp|(^|/)tests/.*\\.(cpp|cc))$")
    else()
      list(FILTER sources INCLUDE REGEX "\\.(cpp|cc)$")
    endif()
    if(t IN_LIST programs OR t IN_LIST benches)
      set(size ${VANTA_UNITY_TEST_BATCH})
    else()
      set(size ${VANTA_UNITY_BATCH})
    endif()
    # One line per folder (a library's: per layer): "<target>#<folder number>/<batch
    # size>[/strict] <files...>".
    set(folders)
    set(mixed)
    foreach(f IN LISTS sources)
      cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${dir} NORMALIZE)
      if(f MATCHES "^${CMAKE_BINARY_DIR}/")
        continue()   # generated
      endif()
      cmake_path(GET f PARENT_PATH folder)
      if(t IN_LIST programs OR t IN_LIST benches)
        set(folder all)
      else()
        _vanta_layer_of("${f}" "${layer_folders}" layer)
        if(NOT layer IN_LIST VANTA_UNITY_LAYERS)
          set(layer "")
        endif()
        if(layer AND NOT folder STREQUAL "${CMAKE_SOURCE_DIR}/${layer}")
          list(APPEND mixed "${CMAKE_SOURCE_DIR}/${layer}")
        endif()
        if(layer)
          set(folder "${CMAKE_SOURCE_DIR}/${layer}")
        endif()
      endif()
      list(FIND folders "${folder}" k)
      if(k EQUAL -1)
        list(LENGTH folders k)
        list(APPEND folders "${folder}")
        set(files_${k})
      endif()
      list(APPEND files_${k} ${f})
      list(APPEND all ${f})
    endforeach()
    list(LENGTH folders count)
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(k RANGE ${last})
        list(GET folders ${k} folder)
        set(mode "")
        if(folder IN_LIST mixed)
          set(mode "/strict")
        endif()
        string(JOIN " " line "${t}#${k}/${size}${mode}" ${files_${k}})
        string(APPEND text "${line}\n")
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES all)
  file(CONFIGURE OUTPUT ${list} CONTENT "${text}")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${all} ${CMAKE_SOURCE_DIR}/scripts/unity_groups.py)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/unity_groups.py
      ${VANTA_UNITY_BATCH} ${CMAKE_SOURCE_DIR} ${list}
    OUTPUT_VARIABLE groups RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/unity_groups.py failed")
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([^ #]+)#([0-9]+) ([0-9]+) (.+)$")
      set_property(SOURCE ${CMAKE_MATCH_4} TARGET_DIRECTORY ${CMAKE_MATCH_1}
        PROPERTY UNITY_GROUP ${CMAKE_MATCH_1}_${CMAKE_MATCH_2}_${CMAKE_MATCH_3})
    endif()
  endforeach()
  set_target_properties(${programs} ${libraries} ${benches} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A type in an anonymous namespace used by a member of a named one is fine in a source
  # of its own; GCC only warns about it once the source is included in a unity file.
  foreach(t IN LISTS programs libraries benches)
    target_compile_options(${t} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
  endforeach()
endfunction()

# Test programs read GoogleTest from a precompiled header (GCC builds): parsing
# <gtest/gtest.h> takes about 2 s of a test unit's compile, loading it from the header
# about 0.3 s. GCC uses a precompiled header only in compiles with the same
# code-generation options, so test programs are grouped by the options they compile
# with (their own and those their libraries pass on, such as the object runtime's
# -fwrapv); each group reads the header of one small library of its own
# (vanta_test_pch_<n>, whose only source is an empty one under the build's tests/
# folder). Macros may differ: GoogleTest and the standard headers read none of the
# project's. Libraries, benchmarks and fuzz targets keep including their headers as
# they are: few of their units include much that one header could hold.
option(VANTA_TEST_PCH "Test programs read GoogleTest from a precompiled header (GCC)" ON)

function(_vanta_test_pch programs)
  if(NOT VANTA_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT programs)
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/tests/pch/gtest_pch.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Carries the precompiled GoogleTest header of its test programs.\n")
  # ccache caches compiles that read a precompiled header only when told that the
  # header's macros and time stamps may be ignored.
  set(launcher)
  if(VANTA_CCACHE)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${VANTA_CCACHE})
  endif()
  set(keys)
  foreach(t IN LISTS programs)
    _vanta_usage_closure(${t} used)
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(NOT options)
      set(options)
    endif()
    foreach(u IN LISTS used)
      get_target_property(more ${u} INTERFACE_COMPILE_OPTIONS)
      if(more)
        list(APPEND options ${more})
      endif()
    endforeach()
    # Macros given as options (an HTTP library's -D...) leave the header as it is.
    list(FILTER options EXCLUDE REGEX "^-D")
    list(REMOVE_DUPLICATES options)
    list(SORT options)
    string(MD5 key "${options}")
    list(FIND keys ${key} n)
    if(n EQUAL -1)
      list(LENGTH keys n)
      list(APPEND keys ${key})
      add_library(vanta_test_pch_${n} STATIC ${stub})
      set_target_properties(vanta_test_pch_${n} PROPERTIES COMPILE_OPTIONS "${options}" EXCLUDE_FROM_ALL ON)
      if(CMAKE_POSITION_INDEPENDENT_CODE)
        # Compiled as the programs' own code is (-fPIE), not as a library's (-fPIC).
        set_target_properties(vanta_test_pch_${n} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(vanta_test_pch_${n} PRIVATE -fPIE)
      endif()
      target_link_libraries(vanta_test_pch_${n} PRIVATE GTest::gtest)
      target_precompile_headers(vanta_test_pch_${n} PRIVATE <gtest/gtest.h>)
      if(launcher)
        set_target_properties(vanta_test_pch_${n} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
      endif()
    endif()
    set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM vanta_test_pch_${n})
    if(launcher)
      set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    endif()
  endforeach()
  list(LENGTH keys n)
  message(STATUS "Test programs read GoogleTest from ${n} precompiled headers")
endfunction()

# Test programs list the temporary-folder helper among their sources; it is compiled once,
# in a library of its own (or taken from the test main's library where a program links it),
# instead of once per program.
function(_vanta_shared_test_helper target)
  set(helper ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(kept)
  set(found FALSE)
  foreach(f IN LISTS sources)
    set(path ${f})
    if(NOT f MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${dir} NORMALIZE)
    endif()
    if(path STREQUAL helper)
      set(found TRUE)
    else()
      list(APPEND kept ${f})
    endif()
  endforeach()
  if(NOT found)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  _vanta_usage_closure(${target} used)
  if(NOT vanta_test_main IN_LIST used)
    if(NOT TARGET vanta_test_tempdir)
      add_library(vanta_test_tempdir STATIC ${helper})
      target_include_directories(vanta_test_tempdir PUBLIC ${CMAKE_SOURCE_DIR})
    endif()
    target_link_libraries(${target} PRIVATE vanta_test_tempdir)
  endif()
endfunction()

# Test support whose classes have their virtual functions compiled once, in a static
# library of their own (the recording device of GfxDeviceTestSupport.h: about a second of
# every test unit that includes it at -O2, in over two hundred units), linked into every
# test program, benchmark and fuzz target over its library; a program takes its objects
# only where it uses them.
set(_VANTA_TEST_SUPPORT_LIBRARIES "gfx_test_support:gfx")
function(_vanta_link_test_support target type)
  if(NOT type STREQUAL "EXECUTABLE")
    return()
  endif()
  _vanta_usage_closure(${target} used)
  if(NOT (target MATCHES "^(bench|fuzz)_" OR GTest::gtest IN_LIST used OR GTest::gmock IN_LIST used))
    return()
  endif()
  foreach(pair IN LISTS _VANTA_TEST_SUPPORT_LIBRARIES)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 support)
    list(GET pair 1 library)
    if(TARGET ${support} AND library IN_LIST used AND NOT target STREQUAL support)
      target_link_libraries(${target} PRIVATE ${support})
    endif()
  endforeach()
endfunction()

function(vanta_unity_test_programs)
  _vanta_all_targets(${CMAKE_SOURCE_DIR} targets)
  set(programs)
  set(libraries)
  set(benches)
  set(tests)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    _vanta_link_test_support(${t} ${type})
    if(type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$" AND VANTA_UNITY_LIBRARIES)
      list(APPEND libraries ${t})
    elseif(type STREQUAL "EXECUTABLE" AND t MATCHES "^bench_" AND NOT VANTA_BENCH_OPT STREQUAL ""
           AND VANTA_UNITY_TESTS)
      # Where CI only checks that each row runs (VANTA_BENCH_OPT), a benchmark of several
      # sources compiles them in batches as a test program does (the game's rows: 18
      # sources in 67 s of processor time at -Og, 20 s batched). A build that takes figures
      # compiles each source on its own, as it is measured.
      list(APPEND benches ${t})
    elseif(type STREQUAL "EXECUTABLE")
      _vanta_usage_closure(${t} used)
      if(GTest::gtest IN_LIST used OR GTest::gmock IN_LIST used)
        _vanta_shared_test_helper(${t})
        if(TARGET vanta_test_regex)
          target_link_libraries(${t} PRIVATE vanta_test_regex)
        endif()
        list(APPEND tests ${t})
        if(VANTA_UNITY_TESTS)
          list(APPEND programs ${t})
        endif()
        # Test programs compile at VANTA_RUN_TEST_OPT in the run configuration: the code
        # under test is the libraries' (-O2); the tests' own code only needs to be quick
        # to build.
        get_target_property(stress ${t} VANTA_GC_STRESS_PROGRAM)
        if(stress)
          target_compile_options(${t} PRIVATE $<$<CONFIG:Run>:${VANTA_GC_STRESS_TEST_OPT}>)
        else()
          target_compile_options(${t} PRIVATE $<$<CONFIG:Run>:${VANTA_RUN_TEST_OPT}>)
        endif()
      endif()
    endif()
  endforeach()
  _vanta_unity_groups("${programs}" "${libraries}" "${benches}")
  _vanta_test_pch("${tests}")
endfunction()
