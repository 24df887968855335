# vanta_deployment_settings(<file>): writes a deployment-settings file with a fresh
# random application key and the local account-service addresses, once: an existing
# file is kept, so data encrypted under it stays readable across builds.
function(vanta_deployment_settings file)
  if(EXISTS ${file})
    return()
  endif()
  string(RANDOM LENGTH 64
    ALPHABET "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:;<>?@[]^_{|}~"
    _key)
  file(WRITE ${file}
    "# Settings of this deployment. Generated; keep it out of version control.\n"
    "SecurityKey=${_key}\n"
    "AccountServiceDevelopmentUrl=http://127.0.0.1:8610/\n"
    "AccountServiceProductionUrl=http://127.0.0.1:8610/\n"
    "PublisherPageUrl=http://127.0.0.1:8611/\n")
endfunction()
