/*
 * Computes gradient noise for a point by hashing the four corners of its unit cell through a
 * permutation table, taking a gradient value at each corner and blending the four with smoothed
 * weights. The table is built at compile time and never written, so calls share no mutable state.
 * Coordinates are made non-negative first, which lets truncation stand in for rounding down.
 */
#include "runtime/core/utility/PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace
{
// The reference permutation of 0..255, stored twice so that indices up to 511 need no wrap.
constexpr int kReference[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The initialiser p() is needed because a constexpr constructor had to initialise every member
// before C++20.
struct Permutation
{
    int p[512];
    constexpr Permutation() : p()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kReference[i & 255];
    }
};
constexpr Permutation kPermutation;

// Smooths a weight in 0..1 with zero slope at both ends, so neighbouring cells join without a
// visible crease. Fade(0.25) = 0.015625 * 6.625, about 0.104, and Fade(0.5) = 0.5.
float Fade(float f)
{
    return f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The reference three-dimensional gradient with dz = 0.
float Grad(int hash, float dx, float dy)
{
    // The low four bits choose the gradient. For hash 14, dx = 0.5 and dy = -0.5, first is dy and
    // second is dx negated by bit 1, giving -0.5 - 0.5 = -1.
    int g = hash & 15;
    float first = g < 8 ? dx : dy;
    float second = g < 4 ? dy : (g == 12 || g == 14) ? dx : 0.0f;
    return ((g & 1) ? -first : first) + ((g & 2) ? -second : second);
}

// Truncation to a 32-bit integer; values outside its range (and NaN) give the
// processor's out-of-range answer, INT32_MIN, without undefined behaviour.
int32_t TruncateToInt(float v)
{
    // The condition is negated so that NaN, which fails both comparisons, lands here. The lower
    // bound is the next float below -2^31, so -2^31 itself still converts.
    if (!(v > -2147483904.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
}

float PerlinNoise2D(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    int32_t ix = TruncateToInt(x);
    int32_t iy = TruncateToInt(y);
    float fx = x - static_cast<float>(ix);
    float fy = y - static_cast<float>(iy);
    // Beyond the integer range ix is INT32_MIN and fx becomes x + 2147483648; the limit keeps the
    // weight from growing with it.
    float u = Fade(fx < 1.0f ? fx : 1.0f);
    float v = Fade(fy < 1.0f ? fy : 1.0f);

    const int* p = kPermutation.p;
    int xi = ix & 255;
    int yi = iy & 255;
    // The largest index is 255 + 255 + 1 = 511, the last entry of the doubled table. Masking with
    // 255 also makes the noise repeat every 256 units.
    int a = p[xi] + yi;
    int b = p[xi + 1] + yi;
    float g00 = Grad(p[p[a]], fx, fy);
    float g10 = Grad(p[p[b]], fx - 1.0f, fy);
    float g01 = Grad(p[p[a + 1]], fx, fy - 1.0f);
    float g11 = Grad(p[p[b + 1]], fx - 1.0f, fy - 1.0f);
    return Lerp(v, Lerp(u, g00, g10), Lerp(u, g01, g11));
}
