#pragma once
// Names as the animation data identifies them: the standard CRC-32 of their text.
// Transform paths are hashed piece by piece from a running state: 0xFFFFFFFF is the
// empty path and the hash of a path is the complement of its state.
#include <cstdint>
#include <cstring>

namespace kinetra
{
uint32_t HashName(const char* text, size_t length);
inline uint32_t HashName(const char* text)
{
    return HashName(text, std::strlen(text));
}

inline constexpr uint32_t kEmptyPathState = 0xFFFFFFFFu;
// The state after `name`: from the empty path the name alone, otherwise "/" and the name.
uint32_t AppendPathHash(uint32_t state, const char* name);
inline uint32_t PathHashOfState(uint32_t state)
{
    return ~state;
}
}
