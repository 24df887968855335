# Run after a test program's link (and by ctest, through the include file
# vanta_discover_suites writes, where that left no current entries): lists a test
# program's tests and writes a ctest file with one entry per GoogleTest suite. One
# process per suite instead of one per test saves the program's start-up for every test.
#
# Input variables (set by the caller before include()): TEST_EXECUTABLE,
# TEST_WORKING_DIR, TEST_EXTRA_ARGS, TEST_PROPERTIES, TEST_PREFIX, TEST_SUFFIX,
# TEST_FILTER, TEST_LIST, CTEST_FILE, TEST_DISCOVERY_TIMEOUT, TEST_LISTING_FILE (the
# listing kept for the program's other registrations); VANTA_SUITES_AT_BUILD in the build.

function(_vanta_suites_quote out value)
  set(eq "=")
  while(value MATCHES "]${eq}]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${value}]${eq}]" PARENT_SCOPE)
endfunction()

function(vanta_discover_suites_impl)
  if(NOT EXISTS "${TEST_EXECUTABLE}")
    message(FATAL_ERROR "Test program not found: '${TEST_EXECUTABLE}'")
  endif()
  set(filter_arg)
  set(positive "")
  set(negative "")
  if(NOT TEST_FILTER STREQUAL "")
    set(filter_arg "--gtest_filter=${TEST_FILTER}")
    string(FIND "${TEST_FILTER}" "-" dash)
    if(dash EQUAL -1)
      set(positive "${TEST_FILTER}")
    else()
      string(SUBSTRING "${TEST_FILTER}" 0 ${dash} positive)
      math(EXPR after "${dash} + 1")
      string(SUBSTRING "${TEST_FILTER}" ${after} -1 negative)
    endif()
  endif()
  # The program's registrations with the same filter share one listing, kept beside it
  # until the program is linked again.
  if(TEST_LISTING_FILE AND EXISTS "${TEST_LISTING_FILE}" AND "${TEST_LISTING_FILE}" IS_NEWER_THAN "${TEST_EXECUTABLE}")
    file(READ "${TEST_LISTING_FILE}" output)
  else()
    if(TEST_LISTING_FILE)
      file(REMOVE "${TEST_LISTING_FILE}")
    endif()
    execute_process(
      COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests ${filter_arg}
      WORKING_DIRECTORY "${TEST_WORKING_DIR}"
      TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
      OUTPUT_VARIABLE output
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      if(VANTA_SUITES_AT_BUILD)
        # In the build: no entries, so that ctest lists the program again and shows why
        # it fails.
        file(REMOVE "${CTEST_FILE}")
        message(STATUS "Listing the tests of '${TEST_EXECUTABLE}' failed (${result}): ctest will list them")
        return()
      endif()
      message(FATAL_ERROR "Listing the tests of '${TEST_EXECUTABLE}' failed (${result}):\n${output}")
    endif()
    if(TEST_LISTING_FILE)
      file(WRITE "${TEST_LISTING_FILE}" "${output}")
    endif()
  endif()

  # Group the listing: a line at the left margin names a suite ("Suite." or, for typed
  # and parameterised suites, "Prefix/Suite." or "Suite/0.  # TypeParam = ..."); the
  # indented lines under it are its tests.
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^Running main\\(\\)")
      continue()
    endif()
    if(NOT line MATCHES "^ ")
      string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
      list(APPEND suites "${suite}")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      set(tests_${key})
      set(enabled_${key} 0)
    elseif(NOT suite STREQUAL "")
      string(STRIP "${line}" test)
      string(REGEX REPLACE " +#.*" "" test "${test}")
      list(APPEND tests_${key} "${suite}.${test}")
      if(NOT test MATCHES "^DISABLED_")
        set(enabled_${key} 1)
      endif()
    endif()
  endforeach()

  # A suite counts as skipped only when none of its tests ran to a pass or a failure, so
  # that one skipped test does not hide the others' results. This matches the summary's
  # tail when nothing passed and nothing failed: the skipped list runs to the
  # end of the output (a failure list would follow it), bar the disabled-tests note.
  string(CONCAT skip_regex "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n"
    "(\\[  SKIPPED \\] [^\n]*\n)*(\n* *YOU HAVE [0-9]+ DISABLED TESTS?\n*)?$")
  _vanta_suites_quote(skip_regex "${skip_regex}")
  set(script "set(_names)\n")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    # A filter naming single tests selects them by name; a filter that only excludes
    # keeps the exclusion beside the suite's pattern.
    if(NOT positive STREQUAL "")
      list(JOIN tests_${key} ":" selected)
    else()
      set(selected "${suite}.*")
    endif()
    if(NOT negative STREQUAL "")
      string(APPEND selected "-${negative}")
    endif()
    # Two programs may share a suite name: the entry read later adds its program's name,
    # so that properties set by name reach one entry only. Decided when ctest reads the
    # file, as it reads every program's.
    get_filename_component(program "${TEST_EXECUTABLE}" NAME)
    _vanta_suites_quote(plain "${TEST_PREFIX}${suite}${TEST_SUFFIX}")
    _vanta_suites_quote(long "${TEST_PREFIX}${program}.${suite}${TEST_SUFFIX}")
    string(APPEND script "set(_name ${plain})\n"
      "get_property(_taken GLOBAL PROPERTY VANTA_SUITE_NAMES)\n"
      "list(FIND _taken \"\${_name}\" _at)\n"
      "if(NOT _at EQUAL -1)\n  set(_name ${long})\nendif()\n"
      "set_property(GLOBAL APPEND PROPERTY VANTA_SUITE_NAMES \"\${_name}\")\n"
      "list(APPEND _names \"\${_name}\")\n")
    set(qname "\"\${_name}\"")
    set(cmd "")
    foreach(arg IN ITEMS "${TEST_EXECUTABLE}" "--gtest_filter=${selected}" ${TEST_EXTRA_ARGS})
      _vanta_suites_quote(q "${arg}")
      string(APPEND cmd " ${q}")
    endforeach()
    string(APPEND script "add_test(${qname}${cmd})\n")
    if(suite MATCHES "^DISABLED_" OR NOT enabled_${key})
      string(APPEND script "set_tests_properties(${qname} PROPERTIES DISABLED TRUE)\n")
    endif()
    set(props "")
    foreach(p IN LISTS TEST_PROPERTIES)
      _vanta_suites_quote(q "${p}")
      string(APPEND props " ${q}")
    endforeach()
    _vanta_suites_quote(wd "${TEST_WORKING_DIR}")
    string(APPEND script "set_tests_properties(${qname} PROPERTIES WORKING_DIRECTORY ${wd}"
      " SKIP_REGULAR_EXPRESSION ${skip_regex}${props})\n")
  endforeach()
  string(APPEND script "set(${TEST_LIST} \"\${_names}\")\n")
  file(WRITE "${CTEST_FILE}" "${script}")
endfunction()
