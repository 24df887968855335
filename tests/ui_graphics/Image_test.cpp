// Images and raw images in a running player loop: simple, sliced, tiled and filled
// geometry, the change-only setters, the repair of loaded fill values, the alpha hit
// test's mapping into sprite pixels, and the raw image's quad and native size.
#include "api/ui/Image.h"
#include "objrt/reflection.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ui_test
{
namespace
{
using VE::UI::Image;
using VE::UI::RawImage;

// Fixture for tests that build textures and sprites in memory, put images on a canvas, let Frame()
// rebuild them and then read the vertices from the native renderer. Expected positions and UVs
// follow from the sizes each test picks, so changing a size means working its numbers out again.
class ImageTest : public UIGraphicsTest
{
protected:
    // The base fixture is torn down first, and the assets the images drew with go after it. An id
    // that no longer resolves is skipped, so an object that is already gone does no harm.
    void TearDown() override
    {
        UIGraphicsTest::TearDown();
        for (InstanceID id : m_Assets)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
    }
    // A texture of that size, every texel of that colour.
    Ref<VE::Texture2D> Texture(int width, int height, VE::Color color = VE::Color{1, 1, 1, 1})
    {
        Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(width, height, VE::TextureFormat::RGBA32, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture->SetPixel(x, y, color);
        texture->Apply();
        // The instance id is kept rather than the reference, so TearDown can look the object up
        // again and find out whether it still exists.
        m_Assets.push_back(texture->GetInstanceID());
        return texture;
    }
    // A sprite over the whole texture, 100 pixels per unit, with the border.
    Ref<VE::Sprite> SpriteOf(Ref<VE::Texture2D> texture, Vector4f border = Vector4f(0, 0, 0, 0))
    {
        // The API wrapper and the native object share one instance id, which is how the native
        // side is reached here. The cast is unchecked, so the id must belong to a texture.
        auto* native = static_cast<::Texture2D*>(Object::FindByInstanceID(texture->GetInstanceID()));
        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Rectf rect(0, 0, static_cast<float>(texture->get_width()), static_cast<float>(texture->get_height()));
        sprite->Initialize(rect, Vector2f(0, 0), border, 100.0f, native);
        // The render data is filled in by hand. The texture rect is the sprite's whole rect, so
        // UVs run from 0 to 1 over the image.
        SpriteRenderData& data = sprite->GetRenderDataForWriting();
        data.textureRect.rect = rect;
        data.settingsRaw = SpriteRenderData::kPacked | SpriteRenderData::kRectanglePacking;
        m_Assets.push_back(sprite->GetInstanceID());
        return Ref<System::Object>(GetScriptingWrapper(sprite)).Cast<VE::Sprite>();
    }
    // The pivot is left alone, so vertex positions are centred on zero: a width of 100 runs from
    // -50 to 50. Tests that want coordinates from 0 move the pivot themselves.
    Ref<Image> MakeImage(::GameObject* canvas, Ref<VE::Sprite> sprite, Image::Type type, float width, float height)
    {
        Ref<Image> image = Graphic<Image>("image", canvas, width, height);
        image->set_sprite(sprite);
        image->set_type(type);
        return image;
    }
    // Each quad has four vertices of its own, so quad q starts at vertex 4 * q. The count is that
    // of the last rebuild, so Frame() has to run after a change.
    int Quads(Ref<VE::Component> graphic) { return NativeRenderer(graphic)->GetVertexCount() / 4; }
    // Within a quad the corners run lower left, upper left, upper right, lower right. Index 8 + 2
    // is therefore the upper right corner of the third quad. The index is not checked here, which
    // is why tests assert the quad count first.
    const UIVertex& Vertex(Ref<VE::Component> graphic, int i) { return NativeRenderer(graphic)->GetVertices()[i]; }
    // Graphics waiting for a rebuild. Frame() empties the queue, so a test calls it before
    // counting what a setter adds.
    int32_t QueuedGraphics() { return VE::UI::CanvasUpdateRegistry::get_instance()->m_GraphicRebuildQueue->get_Count(); }

    // Ids of the textures and sprites made by the helpers, in order of creation, for TearDown to
    // destroy.
    std::vector<InstanceID> m_Assets;
};

TEST_F(ImageTest, SlicedImagesDrawNineCellsShrinkingBordersThatDoNotFit)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<Image> plain = MakeImage(canvas, SpriteOf(Texture(40, 40)), Image::Type::Sliced, 100, 100);
    plain->set_preserveAspect(true);
    Ref<Image> sliced = MakeImage(canvas, SpriteOf(Texture(40, 40), Vector4f(10, 10, 10, 10)), Image::Type::Sliced, 100, 100);
    // The border vector reads left, bottom, right, top. This sprite has 10 at the left and 30 at
    // the right, and the next one has 30 at the bottom and 10 at the top.
    Ref<Image> narrow = MakeImage(canvas, SpriteOf(Texture(40, 40), Vector4f(10, 10, 30, 10)), Image::Type::Sliced, 20, 100);
    Ref<Image> flat = MakeImage(canvas, SpriteOf(Texture(40, 40), Vector4f(10, 30, 10, 10)), Image::Type::Sliced, 100, 20);
    Ref<Image> hollow = MakeImage(canvas, SpriteOf(Texture(40, 40), Vector4f(10, 10, 10, 10)), Image::Type::Sliced, 100, 100);
    hollow->set_fillCenter(false);
    Frame();

    EXPECT_EQ(Quads(plain), 1) << "no border: one quad";
    EXPECT_EQ(Vertex(plain, 2).position.x, 50.0f) << "without aspect preservation";
    ASSERT_EQ(Quads(sliced), 9);
    // The rect starts at -50 and the left border is 10 wide, so the column ends at -50 + 10 = -40.
    EXPECT_EQ(Vertex(sliced, 2).position.x, -40.0f) << "the first column ends at the border";
    EXPECT_EQ(Vertex(sliced, 2).uv0.x, VE::Sprites::DataUtility::GetInnerUV(sliced->get_sprite()).x);
    // Only the centre cell is left out: 9 - 1 = 8.
    EXPECT_EQ(Quads(hollow), 8);
    // Borders 10 and 30 in a width of 20: scaled by 0.5 to 5 and 15; the centre column is empty.
    EXPECT_EQ(Vertex(narrow, 2).position.x, -5.0f);
    // Vertex 12 opens the fourth quad, the first of the second column, since cells run up a column
    // before moving right. Its right edge is also at -5, so the column has no width, yet its quad
    // is still there.
    EXPECT_EQ(Vertex(narrow, 12 + 2).position.x, -5.0f);
    // Bottom 30 and top 10 in a height of 20: 15 and 5, meeting at y = -10 + 15.
    EXPECT_EQ(Vertex(flat, 1).position.y, 5.0f) << "the bottom row ends where the top row starts";
    // Vertex 8 opens the third quad, the top cell of the first column. It spans 5 to 10, the 5
    // units left to the top border.
    EXPECT_EQ(Vertex(flat, 8 + 0).position.y, 5.0f);
    EXPECT_EQ(Vertex(flat, 8 + 1).position.y, 10.0f);
}

TEST_F(ImageTest, TiledImagesHoldAtMostAHundredTilesAnAxis)
{
    ::GameObject* canvas = CanvasRoot();
    // 1-pixel tiles at 100 pixels per unit on a canvas of 100 reference pixels: 1 unit each.
    Ref<Image> tiled = MakeImage(canvas, SpriteOf(Texture(1, 1)), Image::Type::Tiled, 1000, 3);
    // One row is enough, since the height of 4 equals the tile size.
    Ref<Image> partial = MakeImage(canvas, SpriteOf(Texture(4, 4)), Image::Type::Tiled, 10, 4);
    Frame();
    ASSERT_EQ(Quads(tiled), 100 * 100);
    // The width would need 1000 tiles, so the tiles are stretched to 1000 / 100 = 10 units. The
    // height needs only 3 but is divided by 100 as well, giving 3 / 100 = 0.03.
    EXPECT_NEAR(Vertex(tiled, 2).position.x - Vertex(tiled, 0).position.x, 10.0f, 1e-3);
    EXPECT_NEAR(Vertex(tiled, 1).position.y - Vertex(tiled, 0).position.y, 0.03f, 1e-4);
    // 10 wide in tiles of 4: two whole tiles and half a tile cut at the right, UV 0.5.
    ASSERT_EQ(Quads(partial), 3);
    // The rect runs from -5 to 5, so the tiles start at -5, -1 and 3. The last has 2 of its 4
    // units left, and 2 / 4 gives the UV of 0.5.
    EXPECT_EQ(Vertex(partial, 8 + 2).position.x, 5.0f);
    EXPECT_EQ(Vertex(partial, 8 + 2).uv0.x, 0.5f);
}

TEST_F(ImageTest, SettersMarkOnlyOnChangeAndLoadedFillValuesAreRepaired)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<Image> image = MakeImage(canvas, SpriteOf(Texture(4, 4)), Image::Type::Filled, 100, 100);
    image->set_fillAmount(0.5f);
    Frame();
    // The value is clamped to 1, which differs from the stored 0.5, so the image is queued once.
    image->set_fillAmount(1.5f);
    EXPECT_EQ(image->get_fillAmount(), 1.0f);
    EXPECT_EQ(QueuedGraphics(), 1);
    Frame();
    // Clamping comes before the comparison: 2 becomes 1, equals the stored value and queues
    // nothing. Comparing the raw argument would cause a needless rebuild.
    image->set_fillAmount(2.0f);
    EXPECT_EQ(QueuedGraphics(), 0);
    // The origin is set first on purpose, to see whether the method setter leaves it alone. Only a
    // change of method resets it to 0.
    image->set_fillOrigin(2);
    image->set_fillMethod(Image::FillMethod::Radial360);
    EXPECT_EQ(image->get_fillOrigin(), 2) << "the same method keeps the origin";
    image->set_fillMethod(Image::FillMethod::Radial90);
    EXPECT_EQ(image->get_fillOrigin(), 0);

    struct Case
    {
        Image::FillMethod method;
        int32_t origin;
        float amount;
        int32_t repairedOrigin;
        float repairedAmount;
    };
    // Linear methods have origins 0 and 1, radial ones 0 to 3. An origin outside its range goes
    // back to 0 and not to the nearest valid one, while an amount is clamped, so 7 becomes 1 and
    // -1 becomes 0.
    const Case cases[] = {
        {Image::FillMethod::Vertical, 2, 0.5f, 0, 0.5f},
        {Image::FillMethod::Radial180, 3, 0.5f, 3, 0.5f},
        {Image::FillMethod::Radial360, 4, -1.0f, 0, 0.0f},
        {Image::FillMethod::Horizontal, -1, 7.0f, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        // The fields are written directly, as loading would do. The setters would clamp the amount
        // and reset the origin, leaving OnAfterDeserialize nothing to repair.
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->m_FillOrigin, c.repairedOrigin) << static_cast<int>(c.method);
        EXPECT_EQ(image->m_FillAmount, c.repairedAmount) << static_cast<int>(c.method);
    }
}

TEST_F(ImageTest, PreserveAspectShrinksAroundThePivotAndNativeSizeFollowsTheSprite)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<Image> image = MakeImage(canvas, SpriteOf(Texture(200, 100)), Image::Type::Simple, 100, 100);
    image->set_preserveAspect(true);
    Frame();
    // The sprite is twice as wide as it is high, so the full width of 100 is kept and the height
    // shrinks to 50. Around the centred pivot that is -25 to 25.
    EXPECT_EQ(Vertex(image, 0).position.x, -50.0f);
    EXPECT_EQ(Vertex(image, 0).position.y, -25.0f);
    EXPECT_EQ(Vertex(image, 2).position.x, 50.0f);
    EXPECT_EQ(Vertex(image, 2).position.y, 25.0f);
    EXPECT_EQ(image->get_preferredWidth(), 200.0f);
    EXPECT_EQ(NativeRenderer(image)->GetTextureID(), image->get_sprite()->get_texture()->GetInstanceID())
        << "drawn with the sprite's texture";
    // The native size comes from the sprite, 200 by 100, and not from the shrunken area drawn
    // above.
    image->SetNativeSize();
    EXPECT_EQ(image->get_rectTransform()->get_sizeDelta().x, 200.0f);
    EXPECT_EQ(image->get_rectTransform()->get_sizeDelta().y, 100.0f);
}

TEST_F(ImageTest, FilledImagesTrimOrSweepTheSprite)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<VE::Sprite> sprite = SpriteOf(Texture(4, 4));
    auto filled = [&](Image::FillMethod method, int origin, bool clockwise, float amount, float size = 100) {
        Ref<Image> image = MakeImage(canvas, sprite, Image::Type::Filled, size, size);
        image->set_fillMethod(method);
        // The method must be set before the origin, because changing the method resets the origin
        // to 0.
        image->set_fillOrigin(origin);
        image->set_fillClockwise(clockwise);
        image->set_fillAmount(amount);
        // The rect from (0, 0): pivot at the lower-left corner.
        image->get_rectTransform()->set_pivot(VE::Vector2{0, 0});
        return image;
    };
    // Just below the smallest amount that draws. The next image, at 0.001, is already drawn and is
    // 100 * 0.001 = 0.1 wide.
    Ref<Image> none = filled(Image::FillMethod::Radial360, 0, true, 0.0009f);
    Ref<Image> sliver = filled(Image::FillMethod::Horizontal, 0, true, 0.001f);
    // A full amount yields one plain quad even for a radial method, with no split into parts.
    Ref<Image> whole = filled(Image::FillMethod::Radial180, 0, true, 1.0f);
    Ref<Image> right = filled(Image::FillMethod::Horizontal, 1, true, 0.25f);
    Ref<Image> leftHalf = filled(Image::FillMethod::Radial360, 0, true, 0.5f);
    // Size 1 makes positions equal to fractions of the rect, so they can be compared with UVs
    // directly. A third of a quarter turn is 30 degrees.
    Ref<Image> ccw = filled(Image::FillMethod::Radial90, 0, false, 1.0f / 3.0f, 1);
    Ref<Image> cw = filled(Image::FillMethod::Radial90, 0, true, 1.0f / 3.0f, 1);
    Ref<Image> wrapped = filled(Image::FillMethod::Radial90, 6, true, 0.5f, 1);
    Frame();

    EXPECT_EQ(Quads(none), 0);
    ASSERT_EQ(Quads(sliver), 1);
    EXPECT_NEAR(Vertex(sliver, 2).position.x, 0.1f, 1e-4);
    EXPECT_EQ(Quads(whole), 1);
    ASSERT_EQ(Quads(right), 1);
    // A quarter kept at the right end starts at 100 - 25 = 75, and the UV is trimmed by the same
    // share to 0.75, so the sprite is cut and not squeezed.
    EXPECT_EQ(Vertex(right, 0).position.x, 75.0f);
    EXPECT_EQ(Vertex(right, 0).uv0.x, 0.75f);
    // Quarters 0 (bottom-left) and 1 (top-left), whole.
    ASSERT_EQ(Quads(leftHalf), 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(Vertex(leftHalf, i).position.x, 50.0f) << i;
    // The slope of the 30 degree cut, about 0.577. On a square of side 1 it is also the place
    // where the cut meets the opposite edge.
    const float t = std::tan(3.14159265f / 6.0f);
    // Counter-clockwise, the sweep rises from the bottom edge, so both upper corners meet on the
    // right edge at height t. Clockwise, it falls from the left edge, and both right corners meet
    // on the top edge at x = t. The wedge is a triangle stored as a quad with two equal corners.
    const float ccwExpected[4][2] = {{0, 0}, {1, t}, {1, t}, {1, 0}};
    const float cwExpected[4][2] = {{0, 0}, {0, 1}, {t, 1}, {t, 1}};
    ASSERT_EQ(Quads(ccw), 1);
    ASSERT_EQ(Quads(cw), 1);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(Vertex(ccw, i).position.x, ccwExpected[i][0], 1e-4) << i;
        EXPECT_NEAR(Vertex(ccw, i).position.y, ccwExpected[i][1], 1e-4) << i;
        EXPECT_NEAR(Vertex(cw, i).position.x, cwExpected[i][0], 1e-4) << i;
        EXPECT_NEAR(Vertex(cw, i).position.y, cwExpected[i][1], 1e-4) << i;
        EXPECT_NEAR(Vertex(ccw, i).uv0.y, ccwExpected[i][1], 1e-4) << "the UVs move alike";
    }
    // The origin wraps modulo 4: 6 % 4 = 2.
    EXPECT_EQ(Quads(wrapped), 1) << "an origin of 6 turns around corner 2";
}

TEST_F(ImageTest, TheHitTestMapsIntoSpritePixelsAndComparesTheAlpha)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<Image> simple = MakeImage(canvas, SpriteOf(Texture(100, 50)), Image::Type::Simple, 200, 200);
    // A simple image scales each axis on its own: 100 / 200 is half way, so the result is 50 of
    // 100 pixels across and 25 of 50 up.
    const VE::Vector2 mapped = simple->MapCoordinate(VE::Vector2{100, 100}, VE::Rect(0, 0, 200, 200));
    EXPECT_EQ(mapped.x, 50.0f);
    EXPECT_EQ(mapped.y, 25.0f);

    Ref<Image> sliced = MakeImage(canvas, SpriteOf(Texture(40, 40), Vector4f(10, 10, 10, 10)), Image::Type::Sliced, 100, 100);
    const VE::Rect r(0, 0, 100, 100);
    // Inside a border, distances are kept unscaled: 5 from the left stays 5, and 5 from the right
    // becomes 40 - 5 = 35. Between the borders the position is stretched: (50 - 10) / 80 = 0.5 of
    // the 20 inner pixels, so 10 + 10 = 20.
    EXPECT_EQ(sliced->MapCoordinate(VE::Vector2{5, 5}, r).x, 5.0f);
    EXPECT_EQ(sliced->MapCoordinate(VE::Vector2{95, 5}, r).x, 35.0f);
    EXPECT_EQ(sliced->MapCoordinate(VE::Vector2{50, 5}, r).x, 20.0f);
    sliced->m_Type = Image::Type::Tiled;
    // Tiled, the centre repeats instead of stretching: 50 - 10 = 40 is two whole inner widths of
    // 20, so the point falls at the start of a tile, at pixel 10.
    EXPECT_EQ(sliced->MapCoordinate(VE::Vector2{50, 5}, r).x, 10.0f);

    // Threshold 0.5: a texel of alpha 128/255 (0.502) hits, one of 125/255 (0.490) does
    // not; threshold 1 always hits and 0 hits whatever the alpha.
    const VE::Vector2 centre{320, 480};
    Ref<Image> half = MakeImage(canvas, SpriteOf(Texture(4, 4, VE::Color{1, 1, 1, 128 / 255.0f})), Image::Type::Simple, 100, 100);
    Ref<Image> below = MakeImage(canvas, SpriteOf(Texture(4, 4, VE::Color{1, 1, 1, 125 / 255.0f})), Image::Type::Simple, 100, 100);
    struct AlphaCase
    {
        Ref<Image> image;
        float threshold;
        bool hit;
    };
    // The last case raises the threshold just above 0.502, so the same texels that hit at 0.5 now
    // miss.
    const AlphaCase alphaCases[] = {
        {half, 0.5f, true}, {below, 0.5f, false}, {below, 1.0f, true}, {below, 0.0f, true}, {half, 0.51f, false},
    };
    for (const AlphaCase& c : alphaCases)
    {
        c.image->set_eventAlphaThreshold(c.threshold);
        EXPECT_EQ(c.image->IsRaycastLocationValid(centre, nullptr), c.hit) << c.threshold;
    }

    // An unreadable texture: logged on every hit test, and the hit counts.
    Ref<VE::Texture2D> locked = Texture(4, 4);
    static_cast<::Texture2D*>(Object::FindByInstanceID(locked->GetInstanceID()))->SetReadable(false);
    Ref<Image> unreadable = MakeImage(canvas, SpriteOf(locked), Image::Type::Simple, 100, 100);
    unreadable->set_eventAlphaThreshold(0.5f);
    // The capture starts after the setup, so the count covers the hit tests alone.
    LogCapture log;
    EXPECT_TRUE(unreadable->IsRaycastLocationValid(centre, nullptr));
    EXPECT_TRUE(unreadable->IsRaycastLocationValid(centre, nullptr));
    const std::vector<std::string> lines = Logged(log);
    ASSERT_EQ(lines.size(), 2u);
    // Calling rfind with position 0 tests for a prefix. The texture's name, which follows the
    // quote, is not compared.
    EXPECT_EQ(lines[0].rfind("Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. "
                             "Texture '",
                             0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(" Also make sure to disable sprite packing for this sprite."), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1], lines[0]);
    // With the default threshold the texture is not read: nothing logged.
    unreadable->set_eventAlphaThreshold(1.0f);
    EXPECT_TRUE(unreadable->IsRaycastLocationValid(centre, nullptr));
    // Logged still returns the two earlier lines, so an unchanged count means that the last hit
    // test added none.
    EXPECT_EQ(Logged(log).size(), 2u);
}

TEST_F(ImageTest, RawImagesShowTheirUVRectOfTheTextureAsOneQuad)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<RawImage> white = Graphic<RawImage>("white", canvas);
    // The texture is 5 texels wide, an odd number. The quad is laid out as if it had 6, so it
    // covers 60 * 5 / 6 = 50 units, from -30 to 20. The height of 4 is even and fills the rect up
    // to 20.
    Ref<RawImage> odd = Graphic<RawImage>("odd", canvas, 60, 40);
    odd->set_texture(Texture(5, 4));
    Ref<RawImage> half = Graphic<RawImage>("half", canvas);
    half->set_texture(Texture(64, 32));
    half->set_uvRect(VE::Rect(0, 0, 0.5f, 1));
    Ref<RawImage> empty = Graphic<RawImage>("empty", canvas);
    empty->set_uvRect(VE::Rect(0, 0, 0, 1));
    // UV extents whose texel counts no int holds (a stored rectangle can say anything).
    Ref<RawImage> huge = Graphic<RawImage>("huge", canvas);
    huge->set_texture(half->get_texture());
    huge->set_uvRect(VE::Rect(0, 0, 1e30f, -1e30f));
    Ref<RawImage> nan = Graphic<RawImage>("nan", canvas);
    nan->set_uvRect(VE::Rect(0, 0, std::nanf(""), 1));
    Frame();

    EXPECT_EQ(Quads(white), 1);
    // Without a texture of its own, the image draws with the shared white one.
    EXPECT_EQ(NativeRenderer(white)->GetTextureID(), VE::UI::Graphic::S().s_WhiteTexture->GetInstanceID());
    EXPECT_EQ(Vertex(odd, 0).position.x, -30.0f);
    EXPECT_NEAR(Vertex(odd, 2).position.x, 20.0f, 1e-4);
    EXPECT_EQ(Vertex(odd, 2).position.y, 20.0f);
    EXPECT_EQ(Vertex(half, 2).uv0.x, 0.5f);
    half->SetNativeSize();
    // The native size counts only the texels shown: 64 * 0.5 = 32 across and 32 * 1 = 32 up.
    EXPECT_EQ(half->get_rectTransform()->get_sizeDelta().x, 32.0f);
    EXPECT_EQ(half->get_rectTransform()->get_sizeDelta().y, 32.0f);
    EXPECT_EQ(Quads(empty), 0) << "no texel shown: nothing drawn";
    ASSERT_EQ(Quads(huge), 1);
    EXPECT_EQ(Vertex(huge, 2).position.x, 50.0f) << "an even count held to 2^30: the whole width";
    EXPECT_EQ(Quads(nan), 0);

    Frame(); // the new size re-filled the vertices
    // Both setters get the values already stored, so neither queues a rebuild.
    half->set_uvRect(VE::Rect(0, 0, 0.5f, 1));
    half->set_texture(half->get_texture());
    EXPECT_EQ(QueuedGraphics(), 0);
}

// Each named fill origin fills from its own side: a linear fill keeps the named end, a
// radial fill turns around the named corner or edge centre, a full circle starts at the
// named edge; in both directions.
class ImageOriginTest : public ImageTest
{
protected:
    // The distinct corner positions of every quad the image drew.
    std::vector<VE::Vector2> Points(Ref<Image> image)
    {
        // Positions closer than 0.001 on both axes count as one point, and the first one seen is
        // kept. A wedge whose quad has two equal corners thus yields three points.
        std::vector<VE::Vector2> points;
        const int count = NativeRenderer(image)->GetVertexCount();
        for (int i = 0; i < count; ++i)
        {
            const VE::Vector2 p{Vertex(image, i).position.x, Vertex(image, i).position.y};
            bool known = false;
            for (const VE::Vector2& q : points)
                known = known || (std::fabs(p.x - q.x) < 1e-3f && std::fabs(p.y - q.y) < 1e-3f);
            if (!known)
                points.push_back(p);
        }
        return points;
    }
    static bool Holds(const std::vector<VE::Vector2>& points, VE::Vector2 at)
    {
        for (const VE::Vector2& p : points)
            if (std::fabs(p.x - at.x) < 1e-3f && std::fabs(p.y - at.y) < 1e-3f)
                return true;
        return false;
    }
    // The point a thin wedge turns around: the one farthest from its nearest neighbour.
    static VE::Vector2 Apex(const std::vector<VE::Vector2>& points)
    {
        // Returned as it is when there are no points. It lies outside the 0 to 100 rects used
        // here, so it matches no expected pivot.
        VE::Vector2 apex{-1, -1};
        float best = -1;
        for (const VE::Vector2& p : points)
        {
            // In a thin wedge the two outer points are close together and the apex is far from
            // both. Ten percent of a quarter turn is 9 degrees: from (0, 0) the outer points are
            // (100, 0) and about (100, 15.8), so their nearest distance is 15.8 and the apex's is
            // 100.
            float nearest = 1e9f;
            for (const VE::Vector2& q : points)
                if (&p != &q)
                    nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
            if (nearest > best)
            {
                best = nearest;
                apex = p;
            }
        }
        return apex;
    }
};

TEST_F(ImageOriginTest, EachOriginFillsFromItsSide)
{
    using Method = Image::FillMethod;
    ::GameObject* canvas = CanvasRoot();
    Ref<VE::Sprite> sprite = SpriteOf(Texture(4, 4));
    struct Case
    {
        Method method;
        int32_t origin;
        float amount;
        // For Radial90 and Radial180 this is the point the wedge turns around. For Radial360 it is
        // the edge centre where the sweep starts, since that wedge turns around the middle of the
        // rect.
        VE::Vector2 pivot;   // linear: unused
        const char* name;
    };
    const Case cases[] = {
        {Method::Horizontal, static_cast<int32_t>(Image::OriginHorizontal::Left), 0.25f, {}, "Left"},
        {Method::Horizontal, static_cast<int32_t>(Image::OriginHorizontal::Right), 0.25f, {}, "Right"},
        {Method::Vertical, static_cast<int32_t>(Image::OriginVertical::Bottom), 0.25f, {}, "Bottom"},
        {Method::Vertical, static_cast<int32_t>(Image::OriginVertical::Top), 0.25f, {}, "Top"},
        {Method::Radial90, static_cast<int32_t>(Image::Origin90::BottomLeft), 0.1f, {0, 0}, "BottomLeft"},
        {Method::Radial90, static_cast<int32_t>(Image::Origin90::TopLeft), 0.1f, {0, 100}, "TopLeft"},
        {Method::Radial90, static_cast<int32_t>(Image::Origin90::TopRight), 0.1f, {100, 100}, "TopRight"},
        {Method::Radial90, static_cast<int32_t>(Image::Origin90::BottomRight), 0.1f, {100, 0}, "BottomRight"},
        {Method::Radial180, static_cast<int32_t>(Image::Origin180::Bottom), 0.1f, {50, 0}, "Bottom"},
        {Method::Radial180, static_cast<int32_t>(Image::Origin180::Left), 0.1f, {0, 50}, "Left"},
        {Method::Radial180, static_cast<int32_t>(Image::Origin180::Top), 0.1f, {50, 100}, "Top"},
        {Method::Radial180, static_cast<int32_t>(Image::Origin180::Right), 0.1f, {100, 50}, "Right"},
        {Method::Radial360, static_cast<int32_t>(Image::Origin360::Bottom), 0.05f, {50, 0}, "Bottom"},
        {Method::Radial360, static_cast<int32_t>(Image::Origin360::Right), 0.05f, {100, 50}, "Right"},
        {Method::Radial360, static_cast<int32_t>(Image::Origin360::Top), 0.05f, {50, 100}, "Top"},
        {Method::Radial360, static_cast<int32_t>(Image::Origin360::Left), 0.05f, {0, 50}, "Left"},
    };
    // Holds pointers into the cases array, which must outlive this vector and must not be copied
    // or moved while it is in use.
    std::vector<std::pair<const Case*, Ref<Image>>> images;
    for (const Case& c : cases)
        for (bool clockwise : {true, false})
        {
            Ref<Image> image = MakeImage(canvas, sprite, Image::Type::Filled, 100, 100);
            image->set_fillMethod(c.method);
            image->set_fillOrigin(c.origin);
            image->set_fillClockwise(clockwise);
            image->set_fillAmount(c.amount);
            image->get_rectTransform()->set_pivot(VE::Vector2{0, 0});
            images.emplace_back(&c, image);
        }
    Frame();

    for (std::size_t n = 0; n < images.size(); ++n)
    {
        const Case& c = *images[n].first;
        Ref<Image> image = images[n].second;
        const std::string what = std::string(c.name) + (n % 2 == 0 ? " clockwise" : " counter-clockwise");
        const std::vector<VE::Vector2> points = Points(image);
        // Fewer than three points enclose no area. Stopping here also keeps the bounds below from
        // being read while they still hold their starting values.
        ASSERT_GE(points.size(), 3u) << what;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const VE::Vector2& p : points)
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        switch (c.method)
        {
        case Method::Horizontal:
            EXPECT_NEAR(maxX - minX, 25.0f, 1e-3f) << what;
            // Origin 1 is the far end of either axis, so the fill must touch 100. Origin 0 must
            // touch 0. With a width of 25 that means 75 to 100 or 0 to 25.
            EXPECT_NEAR(c.origin == 1 ? maxX : minX, c.origin == 1 ? 100.0f : 0.0f, 1e-3f) << what;
            break;
        case Method::Vertical:
            EXPECT_NEAR(maxY - minY, 25.0f, 1e-3f) << what;
            EXPECT_NEAR(c.origin == 1 ? maxY : minY, c.origin == 1 ? 100.0f : 0.0f, 1e-3f) << what;
            break;
        case Method::Radial90:
        case Method::Radial180:
        {
            const VE::Vector2 apex = Apex(points);
            EXPECT_NEAR(apex.x, c.pivot.x, 1e-3f) << what;
            EXPECT_NEAR(apex.y, c.pivot.y, 1e-3f) << what;
            break;
        }
        case Method::Radial360:
        {
            // One thin wedge out of the centre, starting at the named edge's centre.
            EXPECT_EQ(Quads(image), 1) << what;
            EXPECT_TRUE(Holds(points, VE::Vector2{50, 50})) << what;
            EXPECT_TRUE(Holds(points, c.pivot)) << what;
            break;
        }
        }
    }
}

TEST_F(ImageOriginTest, TheScratchCornersAreFourArraysEveryImageShares)
{
    for (const char* name : {"s_VertScratch", "s_UVScratch", "s_Xy", "s_Uv"})
    {
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(Image::StaticClass(), name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->IsStatic()) << name;
        // A static field needs no instance, hence the null argument. Address yields the slot that
        // holds the array reference, so it is dereferenced once to reach the array.
        auto* array = *static_cast<objrt::Array<VE::Vector2>**>(field->Address(nullptr));
        ASSERT_NE(array, nullptr) << name;
        EXPECT_EQ(array->Length(), 4) << name;
    }
    // A filled quad leaves its corners in the shared arrays.
    ::GameObject* canvas = CanvasRoot();
    Ref<Image> image = MakeImage(canvas, SpriteOf(Texture(4, 4)), Image::Type::Filled, 100, 100);
    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillOrigin(static_cast<int32_t>(Image::OriginHorizontal::Right));
    image->set_fillAmount(0.5f);
    image->get_rectTransform()->set_pivot(VE::Vector2{0, 0});
    Frame();
    ASSERT_EQ(Quads(image), 1);
    // This is the only image filled in the test, so the corners are still its own. The right half
    // of a 100 wide rect runs from x = 50 at corner 0 to x = 100 at corner 2.
    const VE::Vector2* xy = Image::S().s_Xy->Data();
    EXPECT_FLOAT_EQ(xy[0].x, 50.0f);
    EXPECT_FLOAT_EQ(xy[2].x, 100.0f);
    EXPECT_FLOAT_EQ(xy[2].y, 100.0f);
}
} // namespace
} // namespace ui_test
