/*
 * Checks sprites against values worked out by hand: bounds, UVs derived from the transform and the
 * texture's size, the texture rectangle with its outer and inner UVs, and the stored bytes. The
 * fixture supplies a recording device and fixed graphics capabilities, builds small sprites by
 * writing their render data directly, and destroys what it made. UVs are computed in PostLoad and
 * not when the data is written or read, so the tests call it before they look at them.
 */
#include "runtime/gfx/sprites/Sprite.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Device, capabilities and object list belong to one test. The capabilities are process-wide
// state, so they are saved and put back.
class SpriteTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        savedCaps = GetGraphicsCaps();
        // At level 2 a texture keeps a size that is no power of two; the UV test lowers it to see
        // the padded sizes.
        GetGraphicsCaps().npotTextureSupport = 2;
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        // Newest first, so a sprite goes before the texture it was made with, and while the device
        // is still set.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectNow(*it);
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    template <class T>
    T* Make()
    {
        T* t = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(t);
        return t;
    }
    Texture2D* MakeTexture(int w, int h)
    {
        Texture2D* t = Make<Texture2D>();
        EXPECT_TRUE(t->InitTexture(w, h, 4, 0, 1));
        return t;
    }
    Sprite* MakeSprite(Texture2D* texture, uint32_t settings, Vector4f uvTransform)
    {
        Sprite* s = Make<Sprite>();
        s->Initialize(Rectf(0, 0, 64, 32), Vector2f(0, 0), Vector4f(0, 0, 0, 0), 100.0f, texture);
        SpriteRenderData& rd = s->GetRenderDataForWriting();
        rd.settingsRaw = settings;
        rd.uvTransform = uvTransform;
        // Two opposite corners of the 64 by 32 rectangle at 100 pixels per unit. Their UVs are
        // zero, so a computed one stands out.
        rd.vertices = {{Vector3f(-0.32f, -0.16f, 0), Vector2f(0, 0)}, {Vector3f(0.32f, 0.16f, 0), Vector2f(0, 0)}};
        rd.indices = {0, 1, 0};
        return s;
    }

    gfx_test::RecordingGfxDevice device;
    GraphicsCaps savedCaps;
    std::vector<Object*> objects;
};

TEST_F(SpriteTest, BoundsFollowRectOffsetAndScale)
{
    Sprite* s = MakeSprite(nullptr, 0, Vector4f(1, 0, 1, 0));
    AABB bounds = s->GetBounds();
    EXPECT_NEAR(bounds.m_Center.x, 0.0f, 1e-6f);
    // Half of 64 pixels at 100 per unit is 0.32, half of 32 is 0.16. The depth is a fixed 0.1, so
    // a flat sprite still has a volume.
    EXPECT_NEAR(bounds.m_Extent.x, 0.32f, 1e-6f);
    EXPECT_NEAR(bounds.m_Extent.y, 0.16f, 1e-6f);
    EXPECT_NEAR(bounds.m_Extent.z, 0.1f, 1e-6f);
    s->Initialize(Rectf(0, 0, 64, 32), Vector2f(10, -20), Vector4f(1, 2, 3, 4), 100.0f, nullptr);
    bounds = s->GetBounds();
    // The offset is in pixels and moves the centre the opposite way: 10 / 100 gives -0.1 and -20 /
    // 100 gives 0.2.
    EXPECT_NEAR(bounds.m_Center.x, -0.1f, 1e-6f);
    EXPECT_NEAR(bounds.m_Center.y, 0.2f, 1e-6f);
    // The border's opposite sides added up: 1 + 3 and 2 + 4.
    EXPECT_EQ(s->GetMinSize(), Vector2f(4, 6));
}

TEST_F(SpriteTest, UVsComeFromTheTransformAndTheTextureSize)
{
    Sprite* s = MakeSprite(MakeTexture(256, 128), SpriteRenderData::kUVsFromTransform, Vector4f(100, 64, 100, 32));
    s->PostLoad(0);
    // The transform leads to pixels, the texture's size to UVs: (100 * -0.32 + 64) / 256 = 32 /
    // 256, and (100 * -0.16 + 32) / 128 = 16 / 128.
    EXPECT_FLOAT_EQ(s->GetRenderData().vertices[0].uv.x, 0.125f);
    EXPECT_FLOAT_EQ(s->GetRenderData().vertices[0].uv.y, 0.125f);

    struct Case
    {
        int npot;
        float w, h;
    };
    // Below level 2 the 100 by 50 texture with mip maps counts as 128 by 64, the next powers of
    // two. The first vertex then gets u = 32 / 128 = 0.25 instead of 32 / 100 = 0.32.
    for (const Case& c : {Case{1, 128, 64}, Case{0, 128, 64}, Case{2, 100, 50}})
    {
        SCOPED_TRACE(c.npot);
        // Set before the texture is initialised, so that it is made under this level.
        GetGraphicsCaps().npotTextureSupport = c.npot;
        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(100, 50, 4, Texture2D::kFlagMipMap, 1));
        Sprite* npot = MakeSprite(texture, SpriteRenderData::kUVsFromTransform, Vector4f(100, 64, 100, 32));
        npot->PostLoad(0);
        EXPECT_FLOAT_EQ(npot->GetRenderData().vertices[0].uv.x, (100 * -0.32f + 64) / c.w);
        EXPECT_FLOAT_EQ(npot->GetRenderData().vertices[0].uv.y, (100 * -0.16f + 32) / c.h);
    }

    // Bit 7 clear: the UVs stay as read.
    Sprite* keep = MakeSprite(MakeTexture(256, 128), 0x40, Vector4f(100, 64, 100, 32));
    keep->PostLoad(0);
    EXPECT_EQ(keep->GetRenderData().vertices[0].uv, Vector2f(0, 0));

    // A missing texture leaves the sprite marked; a later post-load with the texture computes.
    Sprite* missing = MakeSprite(nullptr, SpriteRenderData::kUVsFromTransform, Vector4f(100, 64, 100, 32));
    missing->PostLoad(0);
    EXPECT_TRUE(missing->GetRenderData().uvRefreshNeeded);
    // Without a texture there is no size to divide by, and the outer UV is the full range.
    EXPECT_EQ(missing->GetOuterUV(), Vector4f(0, 0, 1, 1));

    // A texture reload marks every sprite again.
    EXPECT_FALSE(s->GetRenderData().uvRefreshNeeded);
    ReloadAllTextures(true, true, false);
    EXPECT_TRUE(s->GetRenderData().uvRefreshNeeded);
}

TEST_F(SpriteTest, TextureRectAndScriptUVs)
{
    Sprite* s = MakeSprite(MakeTexture(256, 128), SpriteRenderData::kPacked, Vector4f(1, 0, 1, 0));
    Rectf rect;
    const char* error = nullptr;
    // Packed without the rectangle bit: the sprite has no rectangle to give, and the call returns
    // false with a message.
    EXPECT_FALSE(s->GetTextureRect(rect, error));
    EXPECT_STREQ(error, "Sprite is not rectangle-packed. TextureRect is invalid.");
    SpriteRenderData& rd = s->GetRenderDataForWriting();
    rd.settingsRaw = SpriteRenderData::kPacked | SpriteRenderData::kRectanglePacking;
    rd.textureRect.rect = Rectf(32, 16, 64, 32);
    rd.textureRectOffset = Vector2f(0, 0);
    EXPECT_TRUE(s->GetTextureRect(rect, error));
    EXPECT_EQ(rect, Rectf(32, 16, 64, 32));
    // The edges over the texture's size: 32 / 256 and 16 / 128, then (32 + 64) / 256 and (16 + 32)
    // / 128.
    EXPECT_EQ(s->GetOuterUV(), Vector4f(0.125f, 0.125f, 0.375f, 0.375f));
    s->Initialize(Rectf(0, 0, 64, 32), Vector2f(0, 0), Vector4f(8, 4, 8, 4), 100.0f, s->GetTexture());
    // The border moves each edge inwards: 32 + 8 = 40, 16 + 4 = 20, 96 - 8 = 88, 48 - 4 = 44. The
    // texture rectangle set above survives Initialize.
    EXPECT_EQ(s->GetInnerUV(), Vector4f(40 / 256.0f, 20 / 128.0f, 88 / 256.0f, 44 / 128.0f));
}

// Finds a node of the type tree by name, depth first.
const TypeTree* FindNode(const TypeTree& node, const std::string& name)
{
    // The node itself is tested before its children, so the outermost match on a branch wins; null
    // means that no node has the name.
    if (std::string(node.m_Name.c_str()) == name)
        return &node;
    for (const TypeTree& child : node.m_Children)
        if (const TypeTree* found = FindNode(child, name))
            return found;
    return nullptr;
}

TEST_F(SpriteTest, StoredFormIsByteExactAndKeepsUnknownBits)
{
    Texture2D* texture = MakeTexture(256, 128);
    // The top four bits are set along with low ones, to see that the settings are stored whole and
    // not masked.
    Sprite* s = MakeSprite(texture, 0xF0000085u, Vector4f(100, 64, 100, 32));
    s->SetName("spr");
    // Nearly every number differs from the others, so two fields written in the wrong order would
    // change the bytes.
    s->Initialize(Rectf(1, 2, 64, 32), Vector2f(3, 4), Vector4f(5, 6, 7, 8), 50.0f, texture);
    s->GetRenderDataForWriting().textureRect.rect = Rectf(9, 10, 11, 12);
    s->GetRenderDataForWriting().textureRectOffset = Vector2f(13, 14);

    serialized::FieldWriter w;
    w.String("spr");
    for (float f : {1.0f, 2.0f, 64.0f, 32.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 50.0f})
        w.Float(f);
    w.UInt32(0); // extrude
    w.Int32(texture->GetInstanceID());
    w.Int32(0);
    // The vertex count, followed by positions only: UVs are not part of the stored form.
    w.Int32(2);
    for (float f : {-0.32f, -0.16f, 0.0f, 0.32f, 0.16f, 0.0f})
        w.Float(f);
    w.Int32(3);
    w.UInt16(0);
    w.UInt16(1);
    w.UInt16(0);
    // Three 16-bit indices take six bytes, so padding is needed before the floats.
    w.Align();
    for (float f : {9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f})
        w.Float(f);
    w.UInt32(0xF0000085u);
    for (float f : {100.0f, 64.0f, 100.0f, 32.0f})
        w.Float(f);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*s);
    EXPECT_EQ(bytes, w.Bytes());

    Sprite* read = Make<Sprite>();
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_EQ(read->GetRenderData().settingsRaw, 0xF0000085u);
    EXPECT_EQ(read->GetRenderData().vertices.size(), 2u);
    // Reading alone does not compute the UVs, although bit 7 is set.
    EXPECT_EQ(read->GetRenderData().vertices[1].uv, Vector2f(0, 0));
    EXPECT_EQ(read->GetTexture(), texture);
    // Writing the sprite just read has to give the same bytes, so nothing is lost on the way.
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);

    TypeTree root;
    TypeTreeTransfer tree(root, 0, read, static_cast<int>(sizeof(Sprite)));
    read->TransferTypeTree(tree);
    const TypeTree* rect = FindNode(root, "m_Rect");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->m_Version, 2);
    const TypeTree* offset = FindNode(root, "m_Offset");
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->m_MetaFlag & 0x200000u, 0x200000u);
    const TypeTree* vertex = FindNode(root, "pos");
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->m_MetaFlag & 0x200000u, 0x200000u);
    const TypeTree* uvTransform = FindNode(root, "uvTransform");
    ASSERT_NE(uvTransform, nullptr);
    EXPECT_STREQ(uvTransform->m_Type.c_str(), "Vector4f");
}
} // namespace
