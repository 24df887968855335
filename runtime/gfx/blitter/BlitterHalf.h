#pragma once
// 16-bit float conversion of the blitter's half-float images. Float to half rounds
// half up on the dropped mantissa bits (so 65520 becomes infinity and 2^-25 the
// smallest denormal); it is not the truncating conversion of core/math/Half.h.
#include <cstdint>
#include <cstring>

namespace blitter
{
// The float bit pattern of every half, exact (denormals normalised, signs kept).
const uint32_t* HalfToFloatTable();

inline float HalfToFloat(uint16_t half)
{
    float value;
    std::memcpy(&value, &HalfToFloatTable()[half], sizeof(value));
    return value;
}

uint16_t FloatToHalf(float value);
}
