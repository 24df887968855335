# vanta_deployment_settings(<file> [<random source>]): writes a deployment-settings
# file with a fresh random application key and the local account-service addresses,
# once: an existing file is kept, so data encrypted under it stays readable across
# builds. The key's characters come from the system's random source (/dev/urandom
# unless another file is named), one byte each, mapped onto the alphabet by
# rejection: only bytes below the largest multiple of the alphabet's size are used,
# so every character is equally likely.
function(vanta_deployment_settings file)
  if(EXISTS ${file})
    return()
  endif()
  set(_source /dev/urandom)
  if(ARGC GREATER 1)
    set(_source ${ARGV1})
  endif()
  set(_alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:;<>?@[]^_{|}~")
  string(LENGTH "${_alphabet}" _size)
  math(EXPR _limit "256 / ${_size} * ${_size}")
  set(_key "")
  set(_length 0)
  set(_offset 0)
  # 256 bytes give 64 usable ones with overwhelming likelihood; more are read if not.
  while(_length LESS 64)
    if(_offset GREATER_EQUAL 4096)
      message(FATAL_ERROR "vanta_deployment_settings: ${_source} gave too few usable random bytes")
    endif()
    file(READ ${_source} _bytes OFFSET ${_offset} LIMIT 256 HEX)
    math(EXPR _offset "${_offset} + 256")
    string(LENGTH "${_bytes}" _hexLength)
    set(_at 0)
    while(_at LESS _hexLength AND _length LESS 64)
      string(SUBSTRING "${_bytes}" ${_at} 2 _hex)
      math(EXPR _at "${_at} + 2")
      math(EXPR _byte "0x${_hex}")
      if(_byte LESS _limit)
        math(EXPR _index "${_byte} % ${_size}")
        string(SUBSTRING "${_alphabet}" ${_index} 1 _char)
        string(APPEND _key "${_char}")
        math(EXPR _length "${_length} + 1")
      endif()
    endwhile()
  endwhile()
  file(WRITE ${file}
    "# Settings of this deployment. Generated; keep it out of version control.\n"
    "SecurityKey=${_key}\n"
    "AccountServiceDevelopmentUrl=http://127.0.0.1:8610/\n"
    "AccountServiceProductionUrl=http://127.0.0.1:8610/\n"
    "PublisherPageUrl=http://127.0.0.1:8611/\n")
endfunction()
