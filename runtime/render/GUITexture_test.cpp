// The legacy GUI texture and DrawGUITexture on the recording device: the screen
// rectangle from position, scale and pixel inset, edges rounded half up, the plain quad
// and the sliced grid, the "_MainTex" scale of padded textures, the pixel projection,
// the null-texture error and the stored form.
#include "runtime/render/GUITexture.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/RenderExtrasTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Mirrors the private vertex struct of the drawing code. ChunkVertices copies raw bytes into it,
// so field order and size must match.
struct GUIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

class GUITextureTest : public extras_test::ExtrasFixture
{
protected:
    // Whether the device size gets padded depends on npotTextureSupport at the time of this call,
    // so tests that need padding change it first.
    Texture2D* NewTexture(int width, int height, bool mipmaps = false)
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, 0));
        m_Objects.push_back(texture->GetInstanceID());
        EXPECT_TRUE(texture->InitTexture(width, height, 4, mipmaps ? Texture2D::kFlagMipMap : 0, 1));
        return texture;
    }
    // The vertices and indices of the last chunk handed out (drawn or not).
    std::vector<GUIVertex> ChunkVertices(size_t count)
    {
        std::vector<GUIVertex> out(count);
        // The count must not exceed the vertices of the last chunk, 4 for a plain quad and 16 for
        // a grid, or the copy reads past the recorded data.
        std::memcpy(out.data(), VBO().chunkVertices.data(), count * sizeof(GUIVertex));
        return out;
    }
};

TEST_F(GUITextureTest, TheScreenRectangleComesFromPositionScaleAndPixelInset)
{
    GUITexture* element = NewComponent<GUITexture>("GUI");
    Transform* transform = element->GetGameObject().GetTransformComponent();
    transform->SetPosition(Vector3f(0.5f, 0.5f, 0));
    // With no scale the size comes from the inset alone: 0.5 * 640 - 32 = 288 and 0.5 * 480 - 32 =
    // 208.
    transform->SetLocalScale(Vector3f(0, 0, 0));
    element->SetPixelInset(Rectf(-32, -32, 64, 64));
    const GUIRect rect = element->GetScreenRect(GUIRect{0, 0, 640, 480});
    EXPECT_EQ(rect.x, 288.0f);
    EXPECT_EQ(rect.y, 208.0f);
    EXPECT_EQ(rect.width, 64.0f);
    EXPECT_EQ(rect.height, 64.0f);
    // The camera rectangle's origin does not enter; the scale spreads over it.
    transform->SetLocalScale(Vector3f(0.5f, 1, 1));
    // Left is 640 * 0.25 - 32 = 128 and right is 640 * 0.75 + 32 = 512, so the width is 384. An
    // origin of 100, 50 that entered would shift x and y.
    const GUIRect scaled = element->GetScreenRect(GUIRect{100, 50, 640, 480});
    EXPECT_EQ(scaled.x, 160.0f - 32.0f);
    EXPECT_EQ(scaled.width, 320.0f + 64.0f);
    EXPECT_EQ(scaled.y, -32.0f);
    EXPECT_EQ(scaled.height, 480.0f + 64.0f);
}

TEST_F(GUITextureTest, EdgesRoundHalfUpAndThePlainQuadTakesItsCorners)
{
    Texture2D* texture = NewTexture(16, 16);
    struct Case
    {
        float x, expected;
    };
    // The negative values tell the rounding rules apart: -10.5 must give -10, where rounding away
    // from zero gives -11, and -10.6 must give -11, where adding 0.5 and truncating gives -10.
    const Case cases[] = {{10.5f, 11}, {-10.5f, -10}, {-10.6f, -11}, {10.49f, 10}};
    for (const Case& c : cases)
    {
        DrawGUITexture(Rectf(c.x, 0, 20, 10), texture, ColorRGBA32(1, 2, 3, 4));
        const std::vector<GUIVertex> v = ChunkVertices(4);
        EXPECT_EQ(v[0].position.x, c.expected) << c.x;
        // The right edge is rounded from its own sum: 10.49 + 20 gives 30, while 10.5 + 20 gives
        // 31.
        EXPECT_EQ(v[1].position.x, std::floor(c.x + 20 + 0.5f)) << c.x;
    }
    // (x0, y1; uL, vB), (x1, y1; uR, vB), (x0, y0; uL, vT), (x1, y0; uR, vT).
    DrawGUITexture(Rectf(0, 0, 20, 10), texture, Rectf(0.25f, 0.5f, 0.5f, 0.25f), 0, 0, 0, 0,
                   ColorRGBA32(1, 2, 3, 4), nullptr);
    const std::vector<GUIVertex> v = ChunkVertices(4);
    // The first vertex lies at y1 = 10 and takes the lower texture edge. The opposite corner gets
    // 0.25 + 0.5 = 0.75 and 0.5 + 0.25 = 0.75.
    EXPECT_EQ(v[0].position, Vector3f(0, 10, 0));
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].v, 0.5f);
    EXPECT_EQ(v[3].position, Vector3f(20, 0, 0));
    EXPECT_EQ(v[3].u, 0.75f);
    EXPECT_EQ(v[3].v, 0.75f);
    EXPECT_EQ(v[2].color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(std::vector<uint16_t>(VBO().chunkIndices.begin(), VBO().chunkIndices.begin() + 6),
              (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

TEST_F(GUITextureTest, BordersMakeASlicedGridThatIsNotClamped)
{
    Texture2D* texture = NewTexture(32, 16);
    // All four borders differ, so a swapped pair would show. The right border gives x = 100 - 8 =
    // 92 with u = 0.75, the bottom one y = 50 - 6 = 44 with v = 0.375.
    DrawGUITexture(Rectf(0, 0, 100, 50), texture, 4, 8, 2, 6, ColorRGBA32(255, 255, 255, 255));
    const std::vector<GUIVertex> v = ChunkVertices(16);
    // Columns x0, x0 + L, x1 - R, x1; rows from y1 down: y1, y1 - B, y0 + T, y0.
    const float xs[4] = {0, 4, 92, 100}, us[4] = {0, 4.0f / 32, 1 - 8.0f / 32, 1};
    const float ys[4] = {50, 44, 2, 0}, vs[4] = {0, 6.0f / 16, 1 - 2.0f / 16, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUIVertex& g = v[4 * row + column];
            EXPECT_EQ(g.position, Vector3f(xs[column], ys[row], 0)) << row << "," << column;
            EXPECT_EQ(g.u, us[column]);
            EXPECT_EQ(g.v, vs[row]);
        }
    const uint16_t firstCell[6] = {0, 4, 1, 1, 4, 5};
    // The ninth cell starts at vertex 4 * 2 + 2 = 10, and its indices start at 8 * 6 = 48.
    const uint16_t lastCell[6] = {10, 14, 11, 11, 14, 15};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(VBO().chunkIndices[i], firstCell[i]);
        EXPECT_EQ(VBO().chunkIndices[48 + i], lastCell[i]);
    }
    // Borders wider than the rectangle cross; nothing is clamped.
    DrawGUITexture(Rectf(0, 0, 10, 10), texture, 8, 8, 0, 0, ColorRGBA32(255, 255, 255, 255));
    // The first row is enough, as its four vertices hold all the columns: 0, 8, 2, 10.
    const std::vector<GUIVertex> crossed = ChunkVertices(4);
    EXPECT_EQ(crossed[1].position.x, 8.0f);
    EXPECT_EQ(crossed[2].position.x, 2.0f);
}

TEST_F(GUITextureTest, ANullTextureIsReportedAndDrawsNothing)
{
    objects_test::LogCapture log;
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(255, 255, 255, 255));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "DrawGUITexture: texture is null");
    // The null check returns before a chunk is requested, so neither a draw nor any vertex data is
    // recorded.
    EXPECT_TRUE(VBO().drawn.empty());
    EXPECT_TRUE(VBO().chunkVertices.empty());
}

TEST_F(GUITextureTest, APaddedTextureDrawsWithTheScaleOfThePartItFills)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int savedNpot = caps.npotTextureSupport;
    caps.npotTextureSupport = 0;
    Texture2D* padded = NewTexture(100, 60);
    Texture2D* square = NewTexture(128, 64);
    // Restored before the assertions, because a failing ASSERT_EQ leaves the test at once and the
    // changed setting would stay behind.
    caps.npotTextureSupport = savedNpot;
    ASSERT_EQ(padded->GetGLWidth(), 128);
    ASSERT_EQ(padded->GetGLHeight(), 64);

    // Set again because SetTexture computes the scale, and the padded path is wanted there too.
    caps.npotTextureSupport = 0;
    GUITexture* element = NewComponent<GUITexture>("GUI");
    element->SetTexture(padded);
    // 100 / 128 and 60 / 64.
    EXPECT_EQ(element->GetSheetScale(), Vector2f(0.78125f, 0.9375f));
    element->SetTexture(square);
    // 128 and 64 are both powers of two, so nothing is padded and the scale returns to 1.
    EXPECT_EQ(element->GetSheetScale(), Vector2f(1, 1));
    caps.npotTextureSupport = savedNpot;
}

TEST_F(GUITextureTest, ALoadedElementRefreshesItsSheetWithTheRealSizeOnItsFirstDraw)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int savedNpot = caps.npotTextureSupport;
    caps.npotTextureSupport = 0;
    Texture2D* padded = NewTexture(100, 60);
    GUITexture* element = NewComponent<GUITexture>("GUI");
    element->SetTexture(padded);
    // SetColor keeps values outside 0..1 as they are; the clamping happens when Render makes the
    // bytes.
    element->SetColor(ColorRGBAf(1, 0.5f, 2, -1));
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*element);
    auto* loaded = static_cast<GUITexture*>(Object::Produce(GUITexture::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), loaded->GetInstanceID());
    serialize_test::ReadFromBytes(*loaded, bytes);
    loaded->PostLoad(0);
    EXPECT_EQ(loaded->GetTexture(), padded);
    // Zero counts as a power of two, so PostLoad takes the texture as unpadded although it is not.
    EXPECT_EQ(loaded->GetSheetScale(), Vector2f(1, 1)); // cached size 0 x 0
    // GetScreenRect reads the transform through the game object, which an object made by Produce
    // does not have until it is added to one.
    element->GetGameObject().AddComponentInternal(loaded);
    loaded->Render(GUIRect{0, 0, 640, 480});
    // Render found 100 x 60 in place of the cached 0 x 0 and refreshed the scale before drawing.
    EXPECT_EQ(loaded->GetSheetScale(), Vector2f(0.78125f, 0.9375f));
    // The tint as bytes in every vertex; the borders and inset came through the stored form.
    const std::vector<GUIVertex> v = ChunkVertices(16);
    // Vertex 5 is an inner point of the grid, at row 1 and column 1. The channels 1, 0.5, 2 and -1
    // become 255, 128, 255 and 0.
    EXPECT_EQ(v[5].color, ColorRGBA32(255, 128, 255, 0));
    caps.npotTextureSupport = savedNpot;
}

TEST_F(GUITextureTest, ThePixelMatrixMapsThePixelRectangleToClipSpace)
{
    for (bool halfTexel : {false, true})
    {
        device.SetHalfTexelOffset(halfTexel);
        LoadPixelMatrix(Rectf(0, 0, 640, 480), device, true);
        const Matrix4x4f projection(device.GetProjectionMatrix());
        const Vector3f corner = projection.MultiplyPoint3(Vector3f(640, 480, 0));
        // Clip space is 2 wide over 640 pixels, so half a pixel is 0.5 * 2 / 640 = 0.0015625.
        const float shift = halfTexel ? 0.5f * 2.0f / 640.0f : 0.0f;
        EXPECT_FLOAT_EQ(corner.x, 1.0f + shift) << halfTexel;
        // The projection alone does the mapping, so the view matrix must be the identity in both
        // cases.
        EXPECT_TRUE(Matrix4x4f(device.GetViewMatrix()).IsIdentity(1e-6f));
    }
    // The loop ends with the offset switched on.
    device.SetHalfTexelOffset(false);
}
} // namespace
