#pragma once
// The hash System.String's GetHashCode gives a text (FNV-1a over its UTF-16 units, fixed
// across runs): one function for the strings' own hash and for searches by text. Beside
// it, the identity hash System.Object's GetHashCode gives an object, which typed tables
// keyed by objects compute inline.
#include <cstdint>
#include <string_view>

namespace objrt
{
inline uint32_t TextHash(std::u16string_view units)
{
    uint32_t h = 2166136261u;
    for (char16_t unit : units)
        h = (h ^ unit) * 16777619u;
    return h;
}

inline int32_t AddressHash(const void* object)
{
    const auto a = reinterpret_cast<uintptr_t>(object) >> 4;
    return static_cast<int32_t>(a ^ (a >> 32));
}
}
