# Third-party code of the web streams.
#
# lzma_sdk: the LZMA SDK's C decoder and encoder, compiled from the sources that
# Debian's lzma-dev installs under /usr/include/lzma (never copied into the repo).
# Users include <lzma/LzmaDec.h> and <lzma/LzmaEnc.h>. The SDK's multi-threaded
# match finder is not shipped, so the encoder is built single-threaded (_7ZIP_ST).
set(VANTA_LZMA_SDK_DIR /usr/include/lzma)
foreach(f LzmaDec.c LzmaEnc.c LzFind.c)
  if(NOT EXISTS ${VANTA_LZMA_SDK_DIR}/${f})
    message(FATAL_ERROR "LZMA SDK source ${VANTA_LZMA_SDK_DIR}/${f} not found: install lzma-dev")
  endif()
endforeach()
if(NOT TARGET lzma_sdk)
  add_library(lzma_sdk STATIC
    ${VANTA_LZMA_SDK_DIR}/LzmaDec.c
    ${VANTA_LZMA_SDK_DIR}/LzmaEnc.c
    ${VANTA_LZMA_SDK_DIR}/LzFind.c)
  target_compile_definitions(lzma_sdk PRIVATE _7ZIP_ST)
  # Third-party code: its warnings are not ours to fix.
  target_compile_options(lzma_sdk PRIVATE -w)
endif()

# zlib (CRC-32) and OpenSSL libcrypto (SHA-1) behind the web streams' checksums.
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
