/*
 * Works on plain float pointers with the result first. The componentwise helpers compute each
 * component from the same component of the inputs and then store it, so d may be the same array as
 * a or b. The squared variants spare the root where distances are merely compared.
 */
#pragma once
// Small vector helpers of the navigation library and the crowd (3 floats; "2D" is x and z).
#include <cmath>

namespace crowdmath
{
inline float sqr(float a) { return a * a; }
inline void vcopy(float* d, const float* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}
inline void vset(float* d, float x, float y, float z)
{
    d[0] = x;
    d[1] = y;
    d[2] = z;
}
inline void vsub(float* d, const float* a, const float* b)
{
    d[0] = a[0] - b[0];
    d[1] = a[1] - b[1];
    d[2] = a[2] - b[2];
}
inline void vadd(float* d, const float* a, const float* b)
{
    d[0] = a[0] + b[0];
    d[1] = a[1] + b[1];
    d[2] = a[2] + b[2];
}
inline void vmad(float* d, const float* a, const float* b, float s)
{
    d[0] = a[0] + b[0] * s;
    d[1] = a[1] + b[1] * s;
    d[2] = a[2] + b[2] * s;
}
inline void vscale(float* d, const float* a, float s)
{
    d[0] = a[0] * s;
    d[1] = a[1] * s;
    d[2] = a[2] * s;
}
// t is not clamped: 0 gives a, 0.5 the midpoint, and 2 runs on past b by the same distance again.
inline void vlerp(float* d, const float* a, const float* b, float t)
{
    d[0] = a[0] + (b[0] - a[0]) * t;
    d[1] = a[1] + (b[1] - a[1]) * t;
    d[2] = a[2] + (b[2] - a[2]) * t;
}
inline float vdot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float vlen(const float* a) { return std::sqrt(vdot(a, a)); }
inline float vlenSqr(const float* a) { return vdot(a, a); }
inline float vdist(const float* a, const float* b)
{
    float d[3];
    vsub(d, a, b);
    return vlen(d);
}
inline float vdistSqr(const float* a, const float* b)
{
    float d[3];
    vsub(d, a, b);
    return vdot(d, d);
}
inline float vdot2D(const float* a, const float* b) { return a[0] * b[0] + a[2] * b[2]; }
inline float vlen2D(const float* a) { return std::sqrt(a[0] * a[0] + a[2] * a[2]); }
inline float vdist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
inline float vdist2D(const float* a, const float* b) { return std::sqrt(vdist2DSqr(a, b)); }
// A zero vector stays as it is, which avoids a division by zero.
inline void vnormalize(float* v)
{
    const float l = vlen(v);
    if (l > 0)
        vscale(v, v, 1.0f / l);
}
// Exact comparison without tolerance; a NaN component makes it false even for the same vector.
inline bool vequal(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
// Needs lo <= hi. A NaN passes through, since both comparisons are false for it.
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace crowdmath
