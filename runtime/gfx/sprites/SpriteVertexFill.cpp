/*
 * Checks the request, picks the kernel for the wanted vertex layout and lets it transform the
 * sprite's vertices into the caller's buffer.
 */
#include "runtime/gfx/sprites/SpriteVertexFill.h"

#include "runtime/core/math/VectorKernels.h"
#include "runtime/gfx/sprites/Sprite.h"

int GetSpriteVertexStride(bool writeNormal, bool writeTangent)
{
    // A tangent asked for without a normal is ignored, here and in the kernel choice below, so
    // stride and written data agree.
    return static_cast<int>(GetSpriteOutputStride(writeNormal ? (writeTangent ? 3 : 2) : 1));
}

bool FillSpriteVertices(uint8_t* destination, const Matrix4x4f& matrix, const SpriteRenderData& sprite,
                        int vertexCount, uint32_t color, bool writeNormal, bool writeTangent)
{
    // A count of zero or less and a null destination are refused too.
    if (vertexCount <= 0 || static_cast<size_t>(vertexCount) > sprite.vertices.size() || !destination)
        return false;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(sprite.vertices.data());
    const uint8_t* end = source + static_cast<size_t>(vertexCount) * kSpriteSourceStride;
    TransformSpriteKernel kernel = writeNormal ? (writeTangent ? &TransformSpriteVertices3 : &TransformSpriteVertices2)
                                               : &TransformSpriteVertices1;
    kernel(source, end, matrix, destination, color);
    return true;
}
