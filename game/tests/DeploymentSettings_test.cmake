# The deployment-settings generator (game/DeploymentSettings.cmake), run into a
# temporary folder:
#   cmake -DWORK=<empty folder to use> -P DeploymentSettings_test.cmake
# Fresh files hold a 64-character key, a 75-character checksum key and a 48-character
# answer key of the alphabet in the file's format, two fresh keys differ, an existing
# file keeps its lines and gains only the server keys it lacks, and the keys are made
# from the bytes of the random source (bytes that would bias the choice are skipped),
# never from CMake's own seeded generator.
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

# The keys of a settings file, after checking the file's lines.
function(read_keys file key salt token)
  file(READ ${file} _text)
  string(REGEX MATCH "^# [^\n]*\nSecurityKey=([^\n]*)\nSecuritySalt=([^\n]*)\nEncryptionSalt=([^\n]*)\nAccountServiceDevelopmentUrl=http://127\\.0\\.0\\.1:8610/\nAccountServiceProductionUrl=http://127\\.0\\.0\\.1:8610/\nPublisherPageUrl=http://127\\.0\\.0\\.1:8611/\nAppUrl=itms-apps://[^\n]+\nGameServerBaseUrl=http://game\\.morva\\.invalid/\nObjectStoreUrl=http://store\\.morva\\.invalid/\nIdentityServiceUrl=http://identity\\.morva\\.invalid/\nSocialGraphUrl=http://graph\\.morva\\.invalid/\nSocialFeedPictureUrl=http://game\\.morva\\.invalid/images/feed_story\\.png\nDefaultIdentityPoolId=us-east-1:[0-9a-f-]+\nDevServerUrl=http://dev\\.morva\\.invalid/\nStageServerUrl=http://stage\\.morva\\.invalid/\nDevBetaServerUrl=http://devbeta\\.morva\\.invalid/\nClientAppKey=[A-Za-z0-9]+\nAttributionDevKey=[A-Za-z0-9]+\nStoreAppId=[0-9]+\nMeasurementAdvertiserId=[0-9]+\nMeasurementConversionKey=[0-9a-f]+\nEventAnalyticsIosAppId=[0-9a-f]+\nEventAnalyticsIosAppKey=[A-Za-z0-9]+\nEventAnalyticsAndroidAppId=[0-9a-f]+\nEventAnalyticsAndroidAppKey=[A-Za-z0-9]+\nPackageName=[a-z.]+\n$"
    _match "${_text}")
  if(NOT _match)
    message(SEND_ERROR "${file} is not in the settings format:\n${_text}")
  endif()
  set(${key} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${salt} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${token} "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

# Whether a text has the length and only characters of the alphabet.
function(check_text text length)
  string(LENGTH "${text}" _length)
  if(NOT (_length EQUAL ${length}))
    fail("'${text}' has ${_length} characters, not ${length}")
    set(_failures ${_failures} PARENT_SCOPE)
    return()
  endif()
  math(EXPR _last "${_length} - 1")
  foreach(_at RANGE 0 ${_last})
    string(SUBSTRING "${text}" ${_at} 1 _char)
    string(FIND "${_alphabet}" "${_char}" _found)
    if(NOT (_found GREATER_EQUAL 0))
      fail("'${text}' holds '${_char}', which is not in the alphabet")
    endif()
  endforeach()
  set(_failures ${_failures} PARENT_SCOPE)
endfunction()

# Fresh files: keys of the alphabet, different each time.
vanta_deployment_settings(${WORK}/first/deployment-settings.txt)
vanta_deployment_settings(${WORK}/second/deployment-settings.txt)
read_keys(${WORK}/first/deployment-settings.txt _first _firstSalt _firstToken)
read_keys(${WORK}/second/deployment-settings.txt _second _secondSalt _secondToken)
foreach(_key IN ITEMS "${_first}" "${_second}")
  check_text("${_key}" 64)
endforeach()
foreach(_salt IN ITEMS "${_firstSalt}" "${_secondSalt}")
  check_text("${_salt}" 75)
endforeach()
foreach(_token IN ITEMS "${_firstToken}" "${_secondToken}")
  check_text("${_token}" 48)
endforeach()
if(NOT (NOT _first STREQUAL _second) OR NOT (NOT _firstSalt STREQUAL _secondSalt))
  fail("two fresh files have equal keys: ${_first}")
endif()

# An existing file keeps its lines; only the server keys and the store page it lacks
# are added, once.
set(_kept "# Settings of this deployment.\nSecurityKey=kept\nEncryptionSalt=kept-token")
file(WRITE ${WORK}/kept/deployment-settings.txt "${_kept}")
vanta_deployment_settings(${WORK}/kept/deployment-settings.txt)
file(READ ${WORK}/kept/deployment-settings.txt _text)
string(REGEX MATCH "^# Settings of this deployment\\.\nSecurityKey=kept\nEncryptionSalt=kept-token\nSecuritySalt=([^\n]*)\nAppUrl=itms-apps://[^\n]+\nGameServerBaseUrl=http://game\\.morva\\.invalid/\nObjectStoreUrl=http://store\\.morva\\.invalid/\nIdentityServiceUrl=http://identity\\.morva\\.invalid/\nSocialGraphUrl=http://graph\\.morva\\.invalid/\nSocialFeedPictureUrl=http://game\\.morva\\.invalid/images/feed_story\\.png\nDefaultIdentityPoolId=us-east-1:[0-9a-f-]+\nDevServerUrl=http://dev\\.morva\\.invalid/\nStageServerUrl=http://stage\\.morva\\.invalid/\nDevBetaServerUrl=http://devbeta\\.morva\\.invalid/\nClientAppKey=[A-Za-z0-9]+\nAttributionDevKey=[A-Za-z0-9]+\nStoreAppId=[0-9]+\nMeasurementAdvertiserId=[0-9]+\nMeasurementConversionKey=[0-9a-f]+\nEventAnalyticsIosAppId=[0-9a-f]+\nEventAnalyticsIosAppKey=[A-Za-z0-9]+\nEventAnalyticsAndroidAppId=[0-9a-f]+\nEventAnalyticsAndroidAppKey=[A-Za-z0-9]+\nPackageName=[a-z.]+\n$" _match "${_text}")
if(NOT _match)
  fail("an existing settings file was not kept with a checksum key added:\n${_text}")
else()
  check_text("${CMAKE_MATCH_1}" 75)
endif()
vanta_deployment_settings(${WORK}/kept/deployment-settings.txt)
file(READ ${WORK}/kept/deployment-settings.txt _again)
if(NOT (_again STREQUAL _text))
  fail("a complete settings file was changed:\n${_again}")
endif()

# The keys come from the random source's bytes: 255 and 178 are skipped (the alphabet
# has 89 characters, so only bytes below 178 map evenly), 177 is the last character,
# 1 the second, 89 the first, 52 the digit 0.
string(ASCII 255 178 177 1 89 52 _pattern)
string(REPEAT "${_pattern}" 48 _bytes)
file(WRITE ${WORK}/source.bin "${_bytes}")
vanta_deployment_settings(${WORK}/known/deployment-settings.txt ${WORK}/source.bin)
read_keys(${WORK}/known/deployment-settings.txt _known _knownSalt _knownToken)
string(REPEAT "~BA0" 16 _expected)
string(REPEAT "~BA0" 18 _expectedSalt)
string(APPEND _expectedSalt "~BA")
string(REPEAT "~BA0" 11 _expectedToken)
set(_expectedToken "0${_expectedToken}~BA")
if(NOT (_known STREQUAL _expected) OR NOT (_knownSalt STREQUAL _expectedSalt)
   OR NOT (_knownToken STREQUAL _expectedToken))
  fail("the keys '${_known}', '${_knownSalt}', '${_knownToken}' are not made from the source's bytes")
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
