#pragma once
// The hash System.String's GetHashCode gives a text (FNV-1a over its UTF-16 units, fixed
// across runs): one function for the strings' own hash and for searches by text.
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
}
