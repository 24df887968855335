#include "runtime/core/math/LineStrip.h"

#include <cmath>

namespace
{
// The gradient's five colours span t in [0, 1] in 4 * 65536 steps; each channel moves
// f / 256 of the way towards the next colour, rounded down.
ColorRGBA32 GradientColor(const ColorRGBA32* gradient, float t)
{
    const auto u = static_cast<uint32_t>(t * 262143.0f);
    const uint32_t k = u / 65536;
    const int f = static_cast<int>((u / 256) % 256);
    const ColorRGBA32& c0 = gradient[k];
    const ColorRGBA32& c1 = gradient[k + 1];
    auto lerp = [f](uint8_t a, uint8_t b) {
        // An arithmetic shift rounds a negative step down, as the division is meant to.
        return static_cast<uint8_t>(a + ((static_cast<int>(b) - static_cast<int>(a)) * f >> 8));
    };
    return ColorRGBA32(lerp(c0.r, c1.r), lerp(c0.g, c1.g), lerp(c0.b, c1.b), lerp(c0.a, c1.a));
}

uint8_t ToByte(float value)
{
    if (value > 1.0f)
        return 255;
    return static_cast<uint8_t>((value > 0.0f ? value : 0.0f) * 255.0f + 0.5f);
}

ColorRGBA32 MixedColor(const ColorRGBA32& start, const ColorRGBA32& end, float t)
{
    auto mix = [t](uint8_t a, uint8_t b) {
        return ToByte((1.0f - t) * (a / 255.0f) + t * (b / 255.0f));
    };
    return ColorRGBA32(mix(start.r, end.r), mix(start.g, end.g), mix(start.b, end.b), mix(start.a, end.a));
}
}

void BuildLineStrip(const Vector3f* points, int count, const LineParameters& params)
{
    if (count < 2)
        return;
    const Matrix4x4f& worldToCamera = params.worldToCamera;
    LineVertex* out = params.vertexOutput;
    const float last = static_cast<float>(count - 1);
    Vector3f direction(0.0f, 0.0f, 0.0f);
    Vector3f v = worldToCamera.MultiplyPoint3(points[0]);
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / last;
        // The last point keeps the direction of the point before it.
        Vector3f next = v;
        if (i < count - 1)
        {
            next = worldToCamera.MultiplyPoint3(points[i + 1]);
            direction = v - next;
        }

        // The side vector: x and y of v × direction, normalised when not zero.
        float sideX = v.y * direction.z - v.z * direction.y;
        float sideY = v.z * direction.x - v.x * direction.z;
        const float length = std::sqrt(sideX * sideX + sideY * sideY);
        if (length != 0.0f)
        {
            sideX /= length;
            sideY /= length;
        }
        const float halfWidth = ((1.0f - t) * params.startWidth + t * params.endWidth) * 0.5f;
        const float offsetX = halfWidth * sideX;
        const float offsetY = halfWidth * sideY;

        const ColorRGBA32 color = params.colorGradient ? GradientColor(params.colorGradient, t)
                                                       : MixedColor(params.m_StartColor, params.m_EndColor, t);
        out[0] = LineVertex{Vector3f(v.x - offsetX, v.y - offsetY, v.z), color, Vector2f(t, 1.0f)};
        out[1] = LineVertex{Vector3f(v.x + offsetX, v.y + offsetY, v.z), color, Vector2f(t, 0.0f)};
        out += 2;

        if (params.bounds)
            params.bounds->Encapsulate(points[i]);
        v = next;
    }
}
