/*
 * Checks how sprite quads become batched vertices and indices, using a recording device in place
 * of a real one. The first test draws two quads in one batch and reads the recorded chunk byte by
 * byte; the second calls the vertex writer directly and checks its strides and offsets.
 */
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/sprites/SpriteVertexFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A unit square with its left edge at x; its two triangles share the edge between vertices 1 and
// 2.
SpriteRenderData Quad(float x)
{
    SpriteRenderData rd;
    rd.vertices = {{Vector3f(x, 0, 0), Vector2f(0, 0)},
                   {Vector3f(x + 1, 0, 0), Vector2f(1, 0)},
                   {Vector3f(x, 1, 0), Vector2f(0, 1)},
                   {Vector3f(x + 1, 1, 0), Vector2f(1, 1)}};
    rd.indices = {0, 1, 2, 2, 1, 3};
    return rd;
}

TEST(SpriteBatch, TwoSpritesShareOneChunkWithOffsetIndices)
{
    gfx_test::RecordingGfxDevice device;
    auto& dynamic = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    const uint32_t available = 1u << kShaderChannelVertex | 1u << kShaderChannelColor | 1u << kShaderChannelTexCoord0;
    const SpriteRenderData a = Quad(0), b = Quad(5);
    Matrix4x4f move;
    move.SetTranslate(Vector3f(0, 10, 0));

    device.BeginDynamicBatching(channels, available, 64, 64, kPrimitiveTriangles);
    device.DynamicBatchSprite(move.m_Data, &a, 4, a.indices.data(), 6, 0xFF0000FFu);
    device.DynamicBatchSprite(move.m_Data, &b, 4, b.indices.data(), 6, 0xFF00FF00u);
    const uint16_t bad[3] = {0, 1, 4}; // names a fifth vertex: left out
    // The valid indices of a four-vertex sprite are 0 to 3, so the whole call must add neither
    // vertices nor indices.
    device.DynamicBatchSprite(move.m_Data, &b, 4, bad, 3, 0);
    device.EndDynamicBatching(0);

    ASSERT_EQ(dynamic.drawn.size(), 1u);
    const auto& chunk = dynamic.drawn[0];
    // The second sprite's indices are raised by the four vertices already in the chunk, so its
    // last index 3 becomes 7.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(chunk.indices, expected);
    // Each vertex takes 24 bytes: 12 of position, 4 of colour at offset 12 and 8 of uv at offset
    // 16.
    ASSERT_EQ(chunk.vertices.size(), 8u * 24);
    // The second sprite's first vertex: position moved, its colour, its uv.
    float position[3];
    std::memcpy(position, &chunk.vertices[4 * 24], 12);
    EXPECT_EQ(position[0], 5.0f);
    EXPECT_EQ(position[1], 10.0f);
    uint32_t color;
    std::memcpy(&color, &chunk.vertices[4 * 24 + 12], 4);
    EXPECT_EQ(color, 0xFF00FF00u);
    float uv[2];
    std::memcpy(uv, &chunk.vertices[7 * 24 + 16], 8);
    EXPECT_EQ(uv[0], 1.0f);
    EXPECT_EQ(uv[1], 1.0f);
}

TEST(SpriteBatch, VertexWriterLayouts)
{
    const SpriteRenderData rd = Quad(0);
    // A tangent without a normal adds nothing, which matches GetSpriteChannelMask. A normal adds
    // 12 bytes to the 24, and a tangent after it another 16.
    EXPECT_EQ(GetSpriteVertexStride(false, true), 24);
    EXPECT_EQ(GetSpriteVertexStride(true, false), 36);
    EXPECT_EQ(GetSpriteVertexStride(true, true), 52);
    std::vector<uint8_t> out(4 * 52);
    // Asking for five vertices of a four-vertex quad is refused; the buffer has room for four.
    EXPECT_FALSE(FillSpriteVertices(out.data(), Matrix4x4f::Identity(), rd, 5, 0, true, true));
    ASSERT_TRUE(FillSpriteVertices(out.data(), Matrix4x4f::Identity(), rd, 4, 0x11223344u, true, true));
    float normal[3];
    std::memcpy(normal, &out[12], 12);
    EXPECT_EQ(normal[2], -1.0f); // -(third column) of the identity
    float tangent[4];
    // The tangent follows 12 bytes of position, 12 of normal and 12 of colour and uv together.
    std::memcpy(tangent, &out[36], 16);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], -1.0f);
}
} // namespace
