# The deployment-settings generator (game/DeploymentSettings.cmake), run into a
# temporary folder:
#   cmake -DWORK=<empty folder to use> -P DeploymentSettings_test.cmake
# Fresh files hold a 64-character key of the alphabet in the file's format, two fresh
# keys differ, an existing file is kept, and the key is made from the bytes of the
# random source (bytes that would bias the choice are skipped), never from CMake's
# own seeded generator.
cmake_minimum_required(VERSION 3.20)
set(_generator ${CMAKE_CURRENT_LIST_DIR}/../DeploymentSettings.cmake)
include(${_generator})
if(NOT WORK)
  message(FATAL_ERROR "WORK is not set")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(_alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:;<>?@[]^_{|}~")
set(_failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR _failures "${_failures} + 1")
endmacro()

# The key of a settings file, after checking the file's lines.
function(read_key file out)
  file(READ ${file} _text)
  string(REGEX MATCH "^# [^\n]*\nSecurityKey=([^\n]*)\nAccountServiceDevelopmentUrl=http://127\\.0\\.0\\.1:8610/\nAccountServiceProductionUrl=http://127\\.0\\.0\\.1:8610/\nPublisherPageUrl=http://127\\.0\\.0\\.1:8611/\n$"
    _match "${_text}")
  if(NOT _match)
    message(SEND_ERROR "${file} is not in the settings format:\n${_text}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Fresh files: 64 characters of the alphabet, different each time.
vanta_deployment_settings(${WORK}/first/deployment-settings.txt)
vanta_deployment_settings(${WORK}/second/deployment-settings.txt)
read_key(${WORK}/first/deployment-settings.txt _first)
read_key(${WORK}/second/deployment-settings.txt _second)
foreach(_key IN ITEMS "${_first}" "${_second}")
  string(LENGTH "${_key}" _length)
  if(NOT (_length EQUAL 64))
    fail("the key '${_key}' has ${_length} characters, not 64")
  endif()
  math(EXPR _last "${_length} - 1")
  foreach(_at RANGE 0 ${_last})
    string(SUBSTRING "${_key}" ${_at} 1 _char)
    string(FIND "${_alphabet}" "${_char}" _found)
    if(NOT (_found GREATER_EQUAL 0))
      fail("the key '${_key}' holds '${_char}', which is not in the alphabet")
    endif()
  endforeach()
endforeach()
if(NOT (NOT _first STREQUAL _second))
  fail("two fresh keys are equal: ${_first}")
endif()

# An existing file is kept as it is.
set(_kept "# Settings of this deployment.\nSecurityKey=kept\n")
file(WRITE ${WORK}/kept/deployment-settings.txt "${_kept}")
vanta_deployment_settings(${WORK}/kept/deployment-settings.txt)
file(READ ${WORK}/kept/deployment-settings.txt _text)
if(NOT (_text STREQUAL _kept))
  fail("an existing settings file was changed:\n${_text}")
endif()

# The key comes from the random source's bytes: 255 and 178 are skipped (the alphabet
# has 89 characters, so only bytes below 178 map evenly), 177 is the last character,
# 1 the second, 89 the first, 52 the digit 0.
string(ASCII 255 178 177 1 89 52 _pattern)
string(REPEAT "${_pattern}" 16 _bytes)
file(WRITE ${WORK}/source.bin "${_bytes}")
vanta_deployment_settings(${WORK}/known/deployment-settings.txt ${WORK}/source.bin)
read_key(${WORK}/known/deployment-settings.txt _known)
string(REPEAT "~BA0" 16 _expected)
if(NOT (_known STREQUAL _expected))
  fail("the key '${_known}' is not made from the source's bytes")
endif()

# CMake's string(RANDOM) seeds one 32-bit generator: the key must not come from it.
file(READ ${_generator} _script)
string(TOUPPER "${_script}" _script)
string(REGEX MATCH "STRING *\\( *RANDOM" _seeded "${_script}")
if(NOT (NOT _seeded))
  fail("the generator uses string(RANDOM)")
endif()

file(REMOVE_RECURSE ${WORK})
if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} check(s) failed")
endif()
message(STATUS "deployment settings: all checks passed")
