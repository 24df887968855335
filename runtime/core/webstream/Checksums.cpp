/*
 * Computes CRC-32 through zlib, resumable across calls, and SHA-1 through OpenSSL in one call.
 */
#include "runtime/core/webstream/Checksums.h"

#include <openssl/sha.h>
#include <zlib.h>

#include <climits>

uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t size)
{
    // zlib complements on the way in and out; the register here is the raw one.
    uLong value = ~crc & 0xFFFFFFFFu;
    const Bytef* data = static_cast<const Bytef*>(bytes);
    while (size > 0)
    {
        // crc32 takes a uInt length, so a larger input goes through in several steps.
        uInt step = size > UINT_MAX ? UINT_MAX : static_cast<uInt>(size);
        value = crc32(value, data, step);
        data += step;
        size -= step;
    }
    // Back to the raw register, ready for the next update or for Crc32End.
    return ~static_cast<uint32_t>(value);
}

void Sha1Hex(std::string& out, const void* bytes, size_t size)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(static_cast<const unsigned char*>(bytes), size, digest);
    static const char kDigits[] = "0123456789abcdef";
    out.resize(2 * SHA_DIGEST_LENGTH);
    for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
    {
        // High half first: 0xAF becomes "af".
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
}
