#pragma once
// Camera-facing triangle strips for line and trail renderers: two vertices per point,
// offset to either side of the line in the camera's view plane by half the width.
#include "runtime/core/math/BoxOperations.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"

// One strip vertex as the dynamic vertex buffer holds it.
struct LineVertex
{
    Vector3f position; // camera space
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24);

struct LineParameters
{
    LineVertex* vertexOutput = nullptr;           // room for two vertices per point
    MinMaxAABB* bounds = nullptr;                 // grown by the world-space points
    const ColorRGBA32* colorGradient = nullptr;   // five colours evenly spaced along the line, or null
    ColorRGBA32 m_StartColor = ColorRGBA32(255, 255, 255, 255); // used without a gradient
    ColorRGBA32 m_EndColor = ColorRGBA32(255, 255, 255, 255);
    Matrix4x4f worldToCamera = Matrix4x4f::Identity();
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

// Writes 2 * count vertices for the world-space points: point i at t = i / (count - 1),
// first the vertex on the negative side of the line with texture coordinates (t, 1),
// then the positive side with (t, 0). Nothing is written for fewer than two points.
void BuildLineStrip(const Vector3f* points, int count, const LineParameters& params);
