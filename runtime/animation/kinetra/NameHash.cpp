/*
 * Takes zlib's CRC-32 of a name in one go, or of a path piece by piece with the same result as
 * hashing its whole text.
 */
#include "runtime/animation/kinetra/NameHash.h"

#include <zlib.h>

namespace kinetra
{
uint32_t HashName(const char* text, size_t length)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(length)));
}

uint32_t AppendPathHash(uint32_t state, const char* name)
{
    // zlib's running value is the complement of the register.
    uLong crc = ~state;
    // A first name gets no slash: "a" then "b" hashes as "a/b".
    if (state != kEmptyPathState)
        crc = crc32(crc, reinterpret_cast<const Bytef*>("/"), 1);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name)));
    return ~static_cast<uint32_t>(crc);
}
}
