// Sprite renderers on the recording device: the vertex colour in both colour spaces,
// the batch routine's runs of at most 2048 indices, a single draw with its texture in
// the property block, and the stored form.
#include "runtime/render/SpriteRenderer.h"

#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/render/MeshTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The colour space the hook reports to the code under test: 1 makes GetVertexColor convert to
// linear space, 0 leaves the colour as it is. It outlives a test, so SetUp puts it back to 0.
int s_ColorSpace = 0;
int TestColorSpace()
{
    return s_ColorSpace;
}

class SpriteRendererTest : public mesh_test::MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        TextureSystemHooks hooks;
        hooks.getActiveColorSpace = &TestColorSpace;
        SetTextureSystemHooks(&hooks);
        s_ColorSpace = 0;
        // These three channels fix the vertex layout the draw test reads: 12 bytes of position, 4
        // of colour and 8 of texture coordinates, 24 in all, with the colour at byte 12.
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelColor, 1);
        m_Channels.Bind(kShaderChannelTexCoord0, 2);
    }
    void TearDown() override
    {
        // The hook table is taken out first, so the base class tears down without this file's
        // colour space function.
        SetTextureSystemHooks(nullptr);
        MeshFixture::TearDown();
    }

    // A sprite of four vertices and `indexCount` indices going round them.
    Sprite* NewSprite(int indexCount)
    {
        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, 0));
        m_Objects.push_back(sprite->GetInstanceID());
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        // The corners of a unit square: i = 0 to 3 gives (0,0), (0,1), (1,0) and (1,1). The
        // renderer's local box therefore has a non-zero extent.
        for (int i = 0; i < 4; ++i)
            rd.vertices.push_back({Vector3f(float(i / 2), float(i % 2), 0), Vector2f(0, 0)});
        // The indices repeat 0, 1, 2, 3, so they name existing vertices at every count, even 3000.
        // The count need not be a multiple of three; the batch tests look at index totals and not
        // at triangles.
        for (int i = 0; i < indexCount; ++i)
            rd.indices.push_back(static_cast<uint16_t>(i % 4));
        return sprite;
    }
    // Null is accepted and gives a renderer without a sprite.
    SpriteRenderer* NewRenderer(Sprite* sprite)
    {
        auto* renderer = static_cast<SpriteRenderer*>(Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, 0));
        // Renderers go to the front of the list and sprites to the back, so every renderer stands
        // before every sprite.
        m_Objects.insert(m_Objects.begin(), renderer->GetInstanceID());
        renderer->SetSprite(PPtr<Sprite>(sprite));
        return renderer;
    }
    // The entry holds a bare pointer, so the renderer has to stay alive until the batch routine
    // returns.
    static BatchInstance Entry(SpriteRenderer* renderer)
    {
        BatchInstance entry{};
        std::memcpy(entry.matrix, Matrix4x4f::Identity().m_Data, sizeof(entry.matrix));
        entry.renderer = renderer;
        return entry;
    }
    // One number for each recorded draw, in draw order, which shows both how many runs there were
    // and where they were split. The cast is unchecked and relies on the fixture's device having
    // the recording buffer.
    std::vector<size_t> DrawnIndexCounts()
    {
        std::vector<size_t> counts;
        for (const auto& chunk : static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()).drawn)
            counts.push_back(chunk.indices.size());
        return counts;
    }

    VertexChannelMap m_Channels;
};

TEST_F(SpriteRendererTest, VertexColorIsConvertedToLinearSpaceAndClampedToBytes)
{
    struct Case
    {
        ColorRGBAf color;
        int colorSpace;
        ColorRGBA32 expected;
    };
    // Alpha is not converted, only scaled. Linear 0.5 is ((0.5 + 0.055) / 1.055)^2.4 = 0.214, and
    // 0.214 x 255 = 54.6 rounds to 55, while alpha 0.5 x 255 = 127.5 rounds to 128. Values outside
    // 0 to 1 end at 0 or 255 in both spaces.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, 1, {55, 55, 55, 128}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0, {128, 128, 128, 128}},
        {{2.0f, -1.0f, 1.0f, 0.5f}, 0, {255, 0, 255, 128}},
        {{2.0f, -1.0f, 0.02f, 3.0f}, 1, {255, 0, 0, 255}}, // 0.02 / 12.92 rounds to 0
    };
    // One renderer without a sprite serves all cases, since the vertex colour depends on the
    // renderer's colour and the active colour space alone.
    SpriteRenderer* renderer = NewRenderer(nullptr);
    for (const Case& c : cases)
    {
        s_ColorSpace = c.colorSpace;
        renderer->SetColor(c.color);
        const ColorRGBA32 got = renderer->GetVertexColor();
        EXPECT_EQ(got.GetUInt32(), c.expected.GetUInt32())
            << c.color.r << " " << c.color.g << " " << c.color.b << " " << c.color.a << " space " << c.colorSpace;
    }
}

// Adds nothing to the fixture; it gives the geometry test a suite name of its own.
class SpriteRendererGeometryTest : public SpriteRendererTest
{
};

TEST_F(SpriteRendererGeometryTest, GeometryIsTheSpritesArraysOnlyWithIndices)
{
    Sprite* sprite = NewSprite(6);
    SpriteRenderer* renderer = NewRenderer(sprite);
    const SpriteVertex* vertices = nullptr;
    const uint16_t* indices = nullptr;
    renderer->GetGeometry(vertices, indices);
    // Addresses are compared, not contents: GetGeometry hands out the sprite's own arrays without
    // a copy, so the pointers hold only as long as the sprite keeps those arrays.
    EXPECT_EQ(vertices, sprite->GetRenderData().vertices.data());
    EXPECT_EQ(indices, sprite->GetRenderData().indices.data());
    int indexCount = 0, vertexCount = 0;
    renderer->GetGeometryCounts(indexCount, vertexCount);
    EXPECT_EQ(indexCount, 6);
    EXPECT_EQ(vertexCount, 4);

    // No indices: no arrays, though the sprite has vertices.
    renderer->SetSprite(PPtr<Sprite>(NewSprite(0)));
    // Both pointers still hold the first sprite's arrays here, so the nulls below show that
    // GetGeometry writes its outputs even when there is nothing to give.
    renderer->GetGeometry(vertices, indices);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(indices, nullptr);
    // No sprite.
    renderer->SetSprite(PPtr<Sprite>());
    renderer->GetGeometry(vertices, indices);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(indices, nullptr);
}

TEST_F(SpriteRendererTest, RunsHoldAtMost2048IndicesAndALargerSpriteIsDrawnAlone)
{
    Sprite* small = NewSprite(1000);
    Sprite* large = NewSprite(3000);
    Sprite* empty = NewSprite(0);
    struct Case
    {
        std::vector<Sprite*> sprites;
        std::vector<size_t> draws;
    };
    // Two small sprites make 2000 indices, which fits in 2048; a third would make 3000, so it
    // opens a new run. The large sprite closes the run before it, and the small one after it
    // starts afresh, which keeps the draws in entry order.
    const Case cases[] = {
        {{small, small, small}, {2000, 1000}},
        {{large}, {3000}},
        {{small, large, small}, {1000, 3000, 1000}},
        // An entry without indices or without a sprite stays inside the run.
        {{small, empty, nullptr, small}, {2000}},
        {{nullptr, empty}, {}},
    };
    for (const Case& c : cases)
    {
        // The device keeps adding to its record, so each case starts from an empty one.
        static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()).drawn.clear();
        std::vector<BatchInstance> entries;
        for (Sprite* sprite : c.sprites)
            entries.push_back(Entry(NewRenderer(sprite)));
        SpriteRenderer::RenderMultiple(entries.data(), entries.size(), m_Channels);
        EXPECT_EQ(DrawnIndexCounts(), c.draws) << c.sprites.size() << " entries";
    }
    // Drawing in a batch leaves a fence pending on the sprites whose geometry was used.
    EXPECT_TRUE(small->IsFencePending());
    EXPECT_TRUE(large->IsFencePending());
}

TEST_F(SpriteRendererTest, ASingleDrawWritesTheColourAndCarriesTheTextureInThePropertyBlock)
{
    Sprite* sprite = NewSprite(6);
    SpriteRenderer* renderer = NewRenderer(sprite);
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    // The block is there before any draw, because setting the sprite has already filled it.
    ASSERT_NE(renderer->GetPropertyBlock(), nullptr);
    const auto* block = static_cast<const PropertyBlock*>(renderer->GetPropertyBlock());
    // No texture: id 0 and a zero texel size.
    const float* texel = block->GetVector(GetPropertyNameID("_MainTex_TexelSize"));
    ASSERT_NE(texel, nullptr);
    EXPECT_EQ(texel[0], 0.0f);
    EXPECT_EQ(texel[2], 0.0f);

    renderer->Render(0, m_Channels);
    // Held by reference, so the size check at the end also sees what the second Render adds.
    const auto& drawn = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()).drawn;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].indices, sprite->GetRenderData().indices);
    ASSERT_EQ(drawn[0].stride, 24u);
    uint32_t color;
    std::memcpy(&color, &drawn[0].vertices[12], 4);
    EXPECT_EQ(color, ColorRGBA32(255, 0, 0, 255).GetUInt32());

    // An index naming no vertex draws nothing.
    sprite->GetRenderDataForWriting().indices[1] = 4;
    // The four vertices are numbered 0 to 3, so 4 is the first index out of range. One bad index
    // drops the whole sprite, not just its triangle: the record still holds the single earlier
    // draw.
    renderer->Render(0, m_Channels);
    EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(SpriteRendererTest, TheSameSpriteLeavesThePropertyBlockAlone)
{
    Sprite* sprite = NewSprite(3);
    SpriteRenderer* renderer = NewRenderer(sprite);
    const uint32_t hash = renderer->GetPropertyBlockHash();
    auto* block = static_cast<PropertyBlock*>(renderer->GetPropertyBlock());
    // Written straight into the block, past the renderer. Had the second SetSprite refreshed the
    // properties, the hash would have taken in the marker and changed.
    block->AddFloat(GetPropertyNameID("_Marker"), 1.0f);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    EXPECT_EQ(renderer->GetPropertyBlockHash(), hash);
    // Null counts as a different sprite, so it is stored.
    renderer->SetSprite(PPtr<Sprite>());
    EXPECT_EQ(renderer->GetSprite(), PPtr<Sprite>());
}

TEST_F(SpriteRendererTest, SpriteAndColourSurviveTheStoredForm)
{
    Sprite* sprite = NewSprite(3);
    SpriteRenderer* renderer = NewRenderer(sprite);
    renderer->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*renderer);
    // The copy starts without a sprite and with the default white, so the values checked below can
    // only come from the bytes.
    SpriteRenderer* copy = NewRenderer(nullptr);
    serialize_test::ReadFromBytes(*copy, bytes);
    EXPECT_EQ(copy->GetSprite(), PPtr<Sprite>(sprite));
    EXPECT_EQ(copy->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    EXPECT_FALSE(copy->GetCastShadows());
}
} // namespace

// A sprite's user list: each renderer holding the sprite is in it once, leaves it when
// it takes another sprite or goes away, and is told when the sprite goes away first.
class SpriteUsersTest : public SpriteRendererTest
{
};

TEST_F(SpriteUsersTest, RenderersJoinTheirSpritesUserListAndAreToldWhenItGoes)
{
    Sprite* first = NewSprite(6);
    Sprite* second = NewSprite(6);
    SpriteRenderer* a = NewRenderer(first);
    SpriteRenderer* b = NewRenderer(first);
    EXPECT_EQ(first->GetUsers().Count(), 2u);
    b->SetSprite(PPtr<Sprite>(second));
    b->PostLoad(0); // joining again keeps one entry
    EXPECT_EQ(first->GetUsers().Count(), 1u);
    EXPECT_EQ(second->GetUsers().Count(), 1u);
    // Without a sprite there is no list to join, so the renderer only leaves the old one.
    b->SetSprite(PPtr<Sprite>());
    EXPECT_FALSE(b->IsSpriteUser());
    EXPECT_TRUE(second->GetUsers().IsEmpty());

    // A renderer going away leaves the list.
    SpriteRenderer* c = NewRenderer(second);
    EXPECT_EQ(second->GetUsers().Count(), 1u);
    DestroyObjectNow(c);
    EXPECT_TRUE(second->GetUsers().IsEmpty());

    // The sprite going away tells its renderer, which leaves and queues its bounds.
    a->UpdateLocalAABB();
    // A non-zero extent now gives the zero extent at the end its meaning: the box was computed
    // again after the sprite went.
    EXPECT_NE(a->GetTransformInfo().localAABB.m_Extent, Vector3f(0, 0, 0));
    DestroyObjectNow(first);
    EXPECT_FALSE(a->IsSpriteUser());
    EXPECT_TRUE(a->IsBoundsDirty());
    a->UpdateLocalAABB();
    EXPECT_EQ(a->GetTransformInfo().localAABB.m_Extent, Vector3f(0, 0, 0));
}

// NotifyAll walks in insertion order, by kind, and a user may leave while it is told.
TEST(ObjectUserListTest, NotifyAllCallsEveryUserByKindWhileUsersLeave)
{
    struct User : SpriteUser
    {
        std::vector<std::string>* log = nullptr;
        std::string name;
        // The node is built with this user's address, so a User must stay where it was made and
        // not be copied or moved.
        ObjectUserNode<SpriteUser> node{this};
        void OnUsedObjectGone() override
        {
            log->push_back(name + " gone");
            // The node leaves in the middle of the walk, so NotifyAll can't depend on its links
            // once the call returns.
            node.Unlink();
        }
        void OnUsedObjectChanged() override { log->push_back(name + " changed"); }
    };
    std::vector<std::string> log;
    User one, two, three;
    one.log = two.log = three.log = &log;
    one.name = "one", two.name = "two", three.name = "three";
    ObjectUserList<SpriteUser> list;
    // InsertAfter on the list appends at the end. The order goes from two, one, three to two,
    // three, one when one is inserted again, with no second entry for it.
    list.InsertAfter(two.node);
    list.InsertAfter(one.node);
    list.InsertAfter(three.node);
    list.InsertAfter(one.node); // moved to the end
    list.NotifyAll(1);
    list.NotifyAll(7);
    list.NotifyAll(0);
    // Three notifications leave six entries: one round of changed calls, then one round of gone
    // calls, which empties the list.
    EXPECT_EQ(log, (std::vector<std::string>{"two changed", "three changed", "one changed", "two gone", "three gone",
                                             "one gone"}));
    EXPECT_TRUE(list.IsEmpty());
}
