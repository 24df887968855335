#pragma once
// Writes a sprite's vertices, transformed and coloured, in the layout the sprite
// renderers and the dynamic batch draw: position, [normal], colour, uv0, [tangent].
#include "runtime/core/math/Matrix.h"

#include <cstdint>

struct SpriteRenderData;

// Bytes one vertex takes: 24, 36 with the normal, 52 with normal and tangent (the
// tangent only with the normal).
int GetSpriteVertexStride(bool writeNormal, bool writeTangent);
// Writes the first vertexCount vertices of the sprite into destination; false (nothing
// written) when the sprite has fewer vertices.
bool FillSpriteVertices(uint8_t* destination, const Matrix4x4f& matrix, const SpriteRenderData& sprite,
                        int vertexCount, uint32_t color, bool writeNormal, bool writeTangent);
