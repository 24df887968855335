// Text meshes over the static test font (TextScene::MakeStaticFont: "ab" is 20 x 16
// pixels; the font's pixel scale is 0.1).
#include "runtime/text/TextMesh.h"

#include "runtime/objects/GameObject.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextLayout.h"
#include "runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace text_test;

// Each test gets its own scene and static font. Members are destroyed after the destructor body,
// so the game objects and cached layouts go before the scene destroys the font they use.
class TextMeshTest : public ::testing::Test
{
protected:
    ~TextMeshTest() override
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                objects_test::DestroyHierarchy(static_cast<GameObject*>(object));
        // Leaves no layouts for the next test; the inactive-load test expects zero entries.
        TextGeneratorCache::FlushAll();
    }

    // Leaves PostLoad to the caller, so fields can be set first and the mesh is built from them.
    template <class T>
    static T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }

    // A game object with a mesh renderer and a text mesh showing "ab" in the test font;
    // loaded (post-load) while active or not.
    TextMesh* MakeText(bool active, void (*configure)(TextMesh&) = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("text");
        m_GameObjects.push_back(gameObject->GetInstanceID());
        renderer = Add<MeshRenderer>(*gameObject);
        TextMesh* text = Add<TextMesh>(*gameObject);
        text->m_Text = "ab";
        text->m_Font = PPtr<Font>(font);
        if (configure)
            configure(*text);
        // Must come before PostLoad, which builds only on an active game object.
        if (active)
            gameObject->Activate();
        text->PostLoad(1);
        return text;
    }

    // AABB takes a centre and half sizes: Box(0, -1.6, 2, 0) becomes centre (1, -0.8, 0) and
    // extent (1, 0.8, 0). The text is flat, so z is zero.
    static AABB Box(float minX, float minY, float maxX, float maxY)
    {
        return AABB(Vector3f((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0),
                    Vector3f((maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0));
    }
    static void ExpectBox(const AABB& actual, const AABB& expected)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(actual.m_Center[axis], expected.m_Center[axis], 1e-5f) << axis;
            EXPECT_NEAR(actual.m_Extent[axis], expected.m_Extent[axis], 1e-5f) << axis;
        }
    }
    // Steps the iterator one vertex at a time, so the index must lie below the vertex count. The
    // tests rely on a quad starting at its top left, then top right, then bottom right.
    static Vector3f Position(Mesh& mesh, uint32_t vertex)
    {
        auto it = mesh.GetVertexData().MakeVector3Iterator(0);
        for (uint32_t i = 0; i < vertex; ++i)
            ++it;
        return *it;
    }

    TextScene scene;
    Font* font = scene.MakeStaticFont();
    MeshRenderer* renderer = nullptr;
    std::vector<InstanceID> m_GameObjects;
};

// At 0.1 units per pixel the 20 x 16 block is 2 x 1.6 units. Upper left needs no offset; middle
// centre moves up 8 pixels, or 0.8; lower right moves 20 pixels left and 16 up, or (-2, 1.6).
TEST_F(TextMeshTest, TheAnchorPlacesTheBlockAroundTheOrigin)
{
    struct Case
    {
        int anchor;
        int alignment;
        AABB box;      // of the text, in scene units
        Vector3f topLeftOfA;
    };
    const Case cases[] = {
        // The first line's top-left corner at the origin, the text below it.
        {kUpperLeft, kAlignLeft, Box(0, -1.6f, 2, 0), {0, 0, 0}},
        // Centred on the origin in x and y.
        {kMiddleCenter, kAlignCenter, Box(-1, -0.8f, 1, 0.8f), {-1, 0.8f, 0}},
        // The block ends at the origin.
        {kLowerRight, kAlignLeft, Box(-2, 0, 0, 1.6f), {-2, 1.6f, 0}},
    };
    for (const Case& c : cases)
    {
        // MakeText takes a plain function pointer, so the lambda cannot capture c; statics carry
        // the values to it.
        static int s_Anchor, s_Alignment;
        s_Anchor = c.anchor;
        s_Alignment = c.alignment;
        TextMesh* text = MakeText(true, [](TextMesh& t) {
            t.m_Anchor = int16_t(s_Anchor);
            t.m_Alignment = int16_t(s_Alignment);
        });
        Mesh* mesh = text->GetMesh();
        ExpectBox(mesh->GetLocalAABB(), c.box);
        const Vector3f a = Position(*mesh, 0);
        EXPECT_NEAR(a.x, c.topLeftOfA.x, 1e-5f) << c.anchor;
        EXPECT_NEAR(a.y, c.topLeftOfA.y, 1e-5f) << c.anchor;
        // MakeText replaces renderer on each call, so this is the one beside the current text.
        EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());
    }
}

// Each pixel becomes 2.0 * 0.1 = 0.2 units; the bottom edge is negative because the layout's
// downward y is flipped.
TEST_F(TextMeshTest, CharacterSizeTimesPixelScaleIsThePixelSize)
{
    TextMesh* text = MakeText(true, [](TextMesh& t) {
        t.m_CharacterSize = 2.0f;
        t.m_OffsetZ = 3.0f;
    });
    Mesh* mesh = text->GetMesh();
    // 'a' spans 10 x 16 pixels: 2 x 3.2 units, z at the offset.
    const Vector3f topRight = Position(*mesh, 1), bottomRight = Position(*mesh, 2);
    EXPECT_NEAR(topRight.x, 2.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -3.2f, 1e-5f);
    EXPECT_EQ(topRight.z, 3.0f);
    EXPECT_EQ(mesh->GetHideFlags(), kHideAndDontSave);
}

TEST_F(TextMeshTest, InactiveOnLoadBuildsNoMeshButAFontChangeDoes)
{
    TextMesh* text = MakeText(false);
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), 0);
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 0u) << "nothing was laid out";

    // The rebuild does not depend on the game object being active, so the mesh is filled after
    // all.
    NotifyTextMeshesFontChanged();
    Mesh* mesh = text->GetMesh();
    // The two letters take 8 vertices; the other 4 match the single quad that even an empty text
    // has.
    EXPECT_EQ(mesh->GetVertexCount(), 12u);
    ExpectBox(mesh->GetLocalAABB(), Box(0, -1.6f, 2, 0));
}

TEST_F(TextMeshTest, AnEmptyTextIsOneEmptyQuad)
{
    TextMesh* text = MakeText(true, [](TextMesh& t) { t.m_Text.clear(); });
    Mesh* mesh = text->GetMesh();
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    // Without indices the quad's vertices draw nothing.
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0);
}

// Compares the record with bytes written by hand before reading it back. A round trip alone would
// miss a changed field order, since writing and reading would change together.
TEST_F(TextMeshTest, RecordMatchesTheHandWrittenBytes)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("text");
    m_GameObjects.push_back(gameObject->GetInstanceID());
    TextMesh* text = Add<TextMesh>(*gameObject);
    text->m_Text = "Hi";
    text->m_OffsetZ = 0.5f;
    text->m_CharacterSize = 2.0f;
    text->m_LineSpacing = 1.25f;
    text->m_Anchor = kLowerRight;
    text->m_Alignment = kAlignCenter;
    text->m_TabSize = 3.0f;
    text->m_FontSize = 14;
    text->m_FontStyle = 2;
    text->m_RichText = false;
    text->m_Color = ColorRGBA32(1, 2, 3, 4);

    DynamicArray<uint8_t> buffer;
    WriteObjectToMemory(*text, buffer, 0);
    std::vector<uint8_t> bytes(buffer.begin(), buffer.end());
    ASSERT_GE(bytes.size(), 8u);
    // After the component part (the game object reference): the fields in order.
    std::vector<uint8_t> expected;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            expected.push_back(uint8_t(v >> (8 * i)));
    };
    auto f32 = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    };
    u32(2);
    expected.push_back('H');
    expected.push_back('i');
    expected.push_back(0);
    expected.push_back(0);
    f32(0.5f);
    f32(2.0f);
    f32(1.25f);
    // The low half is written first, so the anchor precedes the alignment.
    u32(kLowerRight | (kAlignCenter << 16)); // m_Anchor, m_Alignment as SInt16
    f32(3.0f);
    u32(14);
    u32(2);
    u32(0); // m_RichText and its padding
    u32(0); // m_Font
    u32(0);
    u32(0x04030201); // m_Color
    // 8 bytes of component part and 52 of fields make 60; a different size stops the test here.
    ASSERT_EQ(bytes.size(), 8 + expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), expected);

    // This component starts with values that differ from those checked below, so each match must
    // come from the bytes.
    TextMesh* read = Add<TextMesh>(*gameObject);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromMemory(*read, buffer, 0);
    EXPECT_EQ(read->m_Text, "Hi");
    EXPECT_EQ(read->m_Anchor, kLowerRight);
    EXPECT_EQ(read->m_Alignment, kAlignCenter);
    EXPECT_FALSE(read->m_RichText);
    EXPECT_EQ(read->m_Color, ColorRGBA32(1, 2, 3, 4));
}
} // namespace

namespace
{
TEST_F(TextMeshTest, ARendererAddedLaterGetsTheMesh)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("text");
    m_GameObjects.push_back(gameObject->GetInstanceID());
    // Needed before the renderer arrives, as AssignMeshToRenderer does nothing on an inactive game
    // object.
    gameObject->Activate();
    TextMesh* text = Add<TextMesh>(*gameObject);
    text->m_Text = "ab";
    text->m_Font = PPtr<Font>(font);
    // With no renderer yet, the mesh is filled and the hand-over skipped.
    text->RebuildMesh();
    // Adding it reaches the text mesh's OnDidAddComponent handler, which passes on the existing
    // mesh without another layout.
    MeshRenderer* later = Add<MeshRenderer>(*gameObject);
    EXPECT_EQ(later->GetSharedMesh().GetInstanceID(), text->GetMesh()->GetInstanceID());
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), 12u);
}
} // namespace
