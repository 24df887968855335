#pragma once
// Hashes and ciphers of the class library over managed byte arrays
// (System.Security.Cryptography): MD5, SHA-1, SHA-256, HMAC-SHA1,
// HMAC-SHA256 and Triple DES in CFB mode with 8-bit feedback and PKCS#7
// padding. Bad keys, IVs or padding raise CryptographicException.
#include <cstdint>

#include "objrt/array.h"

namespace objrt::crypto
{
using Bytes = Ref<Array<uint8_t>>;

Bytes Md5(const Bytes& data);
Bytes Sha1(const Bytes& data);
Bytes Sha256(const Bytes& data);
Bytes HmacSha1(const Bytes& key, const Bytes& data);
Bytes HmacSha256(const Bytes& key, const Bytes& data);

// Key of 16 (two-key) or 24 bytes, IV of 8 bytes. The plaintext is padded
// to whole blocks (PKCS#7) before CFB-8 encryption, as the managed provider
// does with PaddingMode.PKCS7; decryption checks and removes the padding.
Bytes TripleDesCfb8Encrypt(const Bytes& key, const Bytes& iv, const Bytes& plaintext);
Bytes TripleDesCfb8Decrypt(const Bytes& key, const Bytes& iv, const Bytes& ciphertext);

// Cryptographically strong random bytes.
Bytes RandomBytes(int32_t count);
}
