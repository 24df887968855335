# vanta_deployment_settings(<file> [<random source>]): writes a deployment-settings
# file with a fresh random application key (64 characters), request-checksum key
# ("SecuritySalt", 75) and answer key ("EncryptionSalt", 48), and the local
# account-service addresses and the application's store page ("AppUrl"). An
# existing file is kept, so data encrypted under its key stays readable across
# builds; only the two server keys and the store page are added to it when it
# lacks them. The characters come from the system's random source
# (/dev/urandom unless another file is named), one byte each, mapped onto the
# alphabet by rejection: only bytes below the largest multiple of the alphabet's
# size are used, so every character is equally likely.
set(_VANTA_SETTINGS_ALPHABET
  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:;<>?@[]^_{|}~")

# The store page that the update confirmations open.
set(_VANTA_SETTINGS_APP_URL "itms-apps://itunes.apple.com/app/id000000000")
# The game server, the object store, the identity service, the social
# network's graph endpoint and its feed stories' image, and the development,
# staging and development-beta game servers the debug tools name: names under
# ".invalid" that resolve nowhere; a run maps them to a server (--url-map).
set(_VANTA_SETTINGS_ADDRESSES
  "GameServerBaseUrl=http://game.morva.invalid/"
  "ObjectStoreUrl=http://store.morva.invalid/"
  "IdentityServiceUrl=http://identity.morva.invalid/"
  "SocialGraphUrl=http://graph.morva.invalid/"
  "SocialFeedPictureUrl=http://game.morva.invalid/images/feed_story.png"
  "DefaultIdentityPoolId=us-east-1:00000000-0000-4000-8000-000000000000"
  "DevServerUrl=http://dev.morva.invalid/"
  "StageServerUrl=http://stage.morva.invalid/"
  "DevBetaServerUrl=http://devbeta.morva.invalid/")

# The client's application key for the game server's queries: 32 letters and
# digits (it travels in URLs), drawn like the other keys.
function(_vanta_client_app_key out source)
  set(_VANTA_SETTINGS_ALPHABET "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
  _vanta_random_text(_key 32 ${source})
  set(${out} "${_key}" PARENT_SCOPE)
endfunction()

# <text> with a line <name>=<count characters of alphabet> when it lacks one.
function(_vanta_add_random_setting text_var name alphabet count source)
  set(_text "${${text_var}}")
  string(FIND "\n${_text}" "\n${name}=" _found)
  if(_found EQUAL -1)
    set(_VANTA_SETTINGS_ALPHABET "${alphabet}")
    _vanta_random_text(_value ${count} ${source})
    string(APPEND _text "${name}=${_value}\n")
  endif()
  set(${text_var} "${_text}" PARENT_SCOPE)
endfunction()

# The analytics kits' accounts, drawn per deployment in each setting's form (the
# event client's iOS key is a blank and these 20 characters; values are trimmed).
function(_vanta_add_analytics_settings text_var source)
  set(_text "${${text_var}}")
  set(_alnum "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
  set(_hex "0123456789abcdef")
  _vanta_add_random_setting(_text AttributionDevKey "${_alnum}" 22 ${source})
  _vanta_add_random_setting(_text StoreAppId "0123456789" 9 ${source})
  _vanta_add_random_setting(_text MeasurementAdvertiserId "0123456789" 6 ${source})
  _vanta_add_random_setting(_text MeasurementConversionKey "${_hex}" 32 ${source})
  _vanta_add_random_setting(_text EventAnalyticsIosAppId "${_hex}" 24 ${source})
  _vanta_add_random_setting(_text EventAnalyticsIosAppKey "${_alnum}" 20 ${source})
  _vanta_add_random_setting(_text EventAnalyticsAndroidAppId "${_hex}" 24 ${source})
  _vanta_add_random_setting(_text EventAnalyticsAndroidAppKey "${_alnum}" 20 ${source})
  string(FIND "\n${_text}" "\nPackageName=" _found)
  if(_found EQUAL -1)
    string(APPEND _text "PackageName=invalid.morva.game\n")
  endif()
  set(${text_var} "${_text}" PARENT_SCOPE)
endfunction()

# <text> with the address, client-key and analytics lines it lacks added.
function(_vanta_add_game_settings text_var source)
  set(_text "${${text_var}}")
  foreach(_line IN LISTS _VANTA_SETTINGS_ADDRESSES)
    string(REGEX REPLACE "=.*" "" _name "${_line}")
    string(FIND "\n${_text}" "\n${_name}=" _found)
    if(_found EQUAL -1)
      string(APPEND _text "${_line}\n")
    endif()
  endforeach()
  string(FIND "\n${_text}" "\nClientAppKey=" _found)
  if(_found EQUAL -1)
    _vanta_client_app_key(_key ${source})
    string(APPEND _text "ClientAppKey=${_key}\n")
  endif()
  _vanta_add_analytics_settings(_text ${source})
  set(${text_var} "${_text}" PARENT_SCOPE)
endfunction()

# <out> = <count> characters of the alphabet drawn from <source>.
function(_vanta_random_text out count source)
  set(_alphabet "${_VANTA_SETTINGS_ALPHABET}")
  string(LENGTH "${_alphabet}" _size)
  math(EXPR _limit "256 / ${_size} * ${_size}")
  set(_text "")
  set(_length 0)
  set(_offset 0)
  # 256 bytes give 177 usable ones on average; more are read while too few came.
  while(_length LESS ${count})
    if(_offset GREATER_EQUAL 8192)
      message(FATAL_ERROR "vanta_deployment_settings: ${source} gave too few usable random bytes")
    endif()
    file(READ ${source} _bytes OFFSET ${_offset} LIMIT 256 HEX)
    math(EXPR _offset "${_offset} + 256")
    string(LENGTH "${_bytes}" _hexLength)
    set(_at 0)
    while(_at LESS _hexLength AND _length LESS ${count})
      string(SUBSTRING "${_bytes}" ${_at} 2 _hex)
      math(EXPR _at "${_at} + 2")
      math(EXPR _byte "0x${_hex}")
      if(_byte LESS _limit)
        math(EXPR _index "${_byte} % ${_size}")
        string(SUBSTRING "${_alphabet}" ${_index} 1 _char)
        string(APPEND _text "${_char}")
        math(EXPR _length "${_length} + 1")
      endif()
    endwhile()
  endwhile()
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

function(vanta_deployment_settings file)
  set(_source /dev/urandom)
  if(ARGC GREATER 1)
    set(_source ${ARGV1})
  endif()
  if(EXISTS ${file})
    file(READ ${file} _text)
    set(_need 0)
    foreach(_name SecuritySalt EncryptionSalt AppUrl)
      string(FIND "\n${_text}" "\n${_name}=" _found)
      if(_found EQUAL -1)
        set(_has_${_name} FALSE)
      else()
        set(_has_${_name} TRUE)
      endif()
    endforeach()
    if(NOT _has_SecuritySalt)
      math(EXPR _need "${_need} + 75")
    endif()
    if(NOT _has_EncryptionSalt)
      math(EXPR _need "${_need} + 48")
    endif()
    set(_complete "${_text}")
    if(NOT _complete STREQUAL "" AND NOT _complete MATCHES "\n$")
      string(APPEND _complete "\n")
    endif()
    _vanta_add_game_settings(_complete ${_source})
    if(_need EQUAL 0 AND _has_AppUrl AND _complete STREQUAL "${_text}")
      return()
    endif()
    set(_random "")
    if(_need GREATER 0)
      _vanta_random_text(_random ${_need} ${_source})
    endif()
    if(NOT _text STREQUAL "" AND NOT _text MATCHES "\n$")
      string(APPEND _text "\n")
    endif()
    set(_at 0)
    if(NOT _has_SecuritySalt)
      string(SUBSTRING "${_random}" 0 75 _salt)
      string(APPEND _text "SecuritySalt=${_salt}\n")
      set(_at 75)
    endif()
    if(NOT _has_EncryptionSalt)
      string(SUBSTRING "${_random}" ${_at} 48 _salt)
      string(APPEND _text "EncryptionSalt=${_salt}\n")
    endif()
    if(NOT _has_AppUrl)
      string(APPEND _text "AppUrl=${_VANTA_SETTINGS_APP_URL}\n")
    endif()
    _vanta_add_game_settings(_text ${_source})
    # Written whole: a new file, then a rename over the old one.
    file(WRITE ${file}.tmp "${_text}")
    file(RENAME ${file}.tmp ${file})
    return()
  endif()
  _vanta_random_text(_random 187 ${_source})
  string(SUBSTRING "${_random}" 0 64 _key)
  string(SUBSTRING "${_random}" 64 75 _salt)
  string(SUBSTRING "${_random}" 139 48 _token)
  file(WRITE ${file}
    "# Settings of this deployment. Generated; keep it out of version control.\n"
    "SecurityKey=${_key}\n"
    "SecuritySalt=${_salt}\n"
    "EncryptionSalt=${_token}\n"
    "AccountServiceDevelopmentUrl=http://127.0.0.1:8610/\n"
    "AccountServiceProductionUrl=http://127.0.0.1:8610/\n"
    "PublisherPageUrl=http://127.0.0.1:8611/\n"
    "AppUrl=${_VANTA_SETTINGS_APP_URL}\n")
  file(READ ${file} _text)
  _vanta_add_game_settings(_text ${_source})
  file(WRITE ${file} "${_text}")
endfunction()
