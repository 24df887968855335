#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// CRC-32 of the ISO-HDLC family (as zlib and PKZIP compute it), in three steps:
//   crc = Crc32Begin(); crc = Crc32Update(crc, bytes, size)...; value = Crc32End(crc)
// The register runs reflected with initial value 0xFFFFFFFF and a final complement.
inline uint32_t Crc32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t size);
inline uint32_t Crc32End(uint32_t crc)
{
    return ~crc;
}

// The SHA-1 digest of the bytes as 40 lowercase hexadecimal digits.
void Sha1Hex(std::string& out, const void* bytes, size_t size);
