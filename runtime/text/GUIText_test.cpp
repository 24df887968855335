// The legacy GUI text on the recording device with a font of known metrics: the screen
// rectangle of an anchored text, the alignment that moves the drawing but not the
// rectangle, scaled (not pixel-correct) text, the missing default font, text that is not
// valid UTF-8 and the stored form.
#include "runtime/text/GUIText.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/shaders/Material.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Sets up a 640 x 480 window and a font in which each letter used here is 10 wide, so "ABC"
// measures 30 and "ABCD" 40. The expected numbers in the tests follow from these values.
class GUITextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Font = m_Scene.MakeStaticFont();
        m_Material = m_Scene.Make<Vanta::Material>();
        m_Font->m_DefaultMaterial = PPtr<Vanta::Material>(m_Material);
        // The window rectangle belongs to the global registry and would leak into other tests, so
        // TearDown puts it back.
        m_SavedWindow = GetCameraRegistry().GetWindowRect();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 640, 480));
    }
    void TearDown() override
    {
        GetCameraRegistry().SetWindowRect(m_SavedWindow);
        for (GameObject* gameObject : m_GameObjects)
            objects_test::DestroyHierarchy(gameObject);
        // Members are destroyed after TearDown, so the cached layouts are dropped while m_Scene,
        // which made the font, still exists.
        TextGeneratorCache::FlushAll();
    }
    GUIText* NewText(const char* text, const Vector3f& position, int anchor, bool withFont = true)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("text");
        m_GameObjects.push_back(gameObject);
        gameObject->GetTransformComponent()->SetPosition(position);
        auto* element = static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, 0));
        // Reset sets the anchor to 0, so it has to run before the anchor is assigned below.
        element->Reset();
        gameObject->AddComponentInternal(element);
        element->SetText(text);
        element->m_Anchor = static_cast<int16_t>(anchor);
        // Without this the element has no font of its own, and its lookups go to the default font.
        if (withFont)
            element->m_Font = PPtr<Font>(m_Font);
        return element;
    }

    text_test::TextScene m_Scene;
    Font* m_Font = nullptr;
    Vanta::Material* m_Material = nullptr;
    std::vector<GameObject*> m_GameObjects;
    Rectf m_SavedWindow{};
};

TEST_F(GUITextTest, ALowerRightTextAtTheRightEdgeEndsAtTheWindowWidthAndSitsOnTheBottom)
{
    GUIText* text = NewText("ABC", Vector3f(1, 0, 0), 8);
    // The camera is half the window's size on purpose: the expected 640 shows that the window
    // decides and not this argument.
    const GUIRect rect = text->GetScreenRect(GUIRect{0, 0, 320, 240});
    // x is 640 * 1 - 30 = 610, and the width of 30 ends it at 640.
    EXPECT_EQ(rect.x + rect.width, 640.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, 30.0f);
    EXPECT_GT(rect.height, 0.0f);
    // Upper centre at (0.5, 1): centred on 320, hanging below the top.
    GUIText* title = NewText("ABCD", Vector3f(0.5f, 1, 0), 1);
    const GUIRect top = title->GetScreenRect(GUIRect{0, 0, 640, 480});
    // 640 * 0.5 = 320, less half of the width of 40.
    EXPECT_EQ(top.x, 300.0f);
    // The rectangle's y is its lower edge, so the top edge is y plus height.
    EXPECT_EQ(top.y + top.height, 480.0f);
}

// Only m_Alignment changes between the matrices, so the differences in their x translation are the
// alignment shift alone.
TEST_F(GUITextTest, AlignmentShiftsTheDrawingButNotTheRectangle)
{
    GUIText* text = NewText("ABCD", Vector3f(0.5f, 0.5f, 0), 0);
    const GUIRect camera{0, 0, 640, 480};
    const GUIRect before = text->GetScreenRect(camera);
    Matrix4x4f left, centre, right;
    ASSERT_TRUE(text->GetDrawViewMatrix(camera, left));
    text->m_Alignment = 1;
    ASSERT_TRUE(text->GetDrawViewMatrix(camera, centre));
    text->m_Alignment = 2;
    ASSERT_TRUE(text->GetDrawViewMatrix(camera, right));
    const GUIRect after = text->GetScreenRect(camera);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.width, after.width);
    // 640 * 0.5 = 320; anchor 0 (upper left) adds no offset.
    EXPECT_EQ(left.Get(0, 3), 320.0f);
    // Half of the width of 40, and on the next line all of it.
    EXPECT_EQ(centre.Get(0, 3) - left.Get(0, 3), 20.0f);
    EXPECT_EQ(right.Get(0, 3) - left.Get(0, 3), 40.0f);
    // Pixel-correct drawing flips y: text runs downwards from the anchor.
    EXPECT_EQ(left.Get(1, 1), -1.0f);
    EXPECT_EQ(left.Get(1, 3), 240.0f);
}

TEST_F(GUITextTest, ScaledTextUsesTheLossyScaleAndTheFontPixelScale)
{
    GUIText* text = NewText("AB", Vector3f(0.25f, 0.75f, 0), 0);
    text->m_PixelCorrect = false;
    text->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2, 1, 1));
    Matrix4x4f view;
    ASSERT_TRUE(text->GetDrawViewMatrix(GUIRect{0, 0, 640, 480}, view));
    // The same product as in ViewMatrix, with the 2 coming from the local scale in x set above.
    // The scale in y is 1, so only the pixel scale and 0.05 remain there.
    const float sx = 2 * m_Font->m_PixelScale * 0.05f;
    EXPECT_FLOAT_EQ(view.Get(0, 0), sx);
    EXPECT_FLOAT_EQ(view.Get(1, 1), -m_Font->m_PixelScale * 0.05f);
    // The translation stays in normalised units here; the pixel-correct mode would give 640 * 0.25
    // = 160.
    EXPECT_FLOAT_EQ(view.Get(0, 3), 0.25f);
    const GUIRect rect = text->GetScreenRect(GUIRect{0, 0, 640, 480});
    EXPECT_FLOAT_EQ(rect.x, 0.25f * 640);
    // Two letters are 20 wide, scaled by sx to normalised units and by 640 to pixels.
    EXPECT_FLOAT_EQ(rect.width, 20 * sx * 640);
    // The raw height is negative because the y factor is; GetScreenRect turns it over.
    EXPECT_GT(rect.height, 0.0f);
}

class GUITextMaterialTest : public GUITextTest
{
};

TEST_F(GUITextMaterialTest, TheMaterialIsTheOwnOneElseTheFontsElseNone)
{
    GUIText* text = NewText("ABC", Vector3f(0.5f, 0.5f, 0), 0);
    EXPECT_EQ(text->GetMaterial(), m_Material); // the font's default material
    Vanta::Material* own = m_Scene.Make<Vanta::Material>();
    text->SetMaterial(own);
    EXPECT_EQ(text->GetMaterial(), own);
    // Takes in the message about the missing default font that the bare element causes.
    objects_test::LogCapture log;
    GUIText* bare = NewText("ABC", Vector3f(0.5f, 0.5f, 0), 0, false);
    EXPECT_EQ(bare->GetMaterial(), nullptr); // no default font here
}

// GetScreenRect runs first and logs the message that is checked as Messages()[0]. Render searches
// again, because a failed lookup is not cached, and must leave the recorded draws empty.
TEST_F(GUITextTest, WithoutTheDefaultFontNothingIsDrawnAndTheRectangleIsEmpty)
{
    objects_test::LogCapture log;
    GUIText* text = NewText("ABC", Vector3f(0.5f, 0.5f, 0), 0, false);
    const GUIRect rect = text->GetScreenRect(GUIRect{0, 0, 640, 480});
    EXPECT_EQ(rect.width, 0.0f);
    EXPECT_EQ(rect.height, 0.0f);
    text->Render(GUIRect{0, 0, 640, 480});
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].text, "Couldn't load default font!");
    EXPECT_TRUE(static_cast<gfx_test::RecordingDynamicVBO&>(m_Scene.device.GetDynamicVBO()).drawn.empty());
}

// The built-in default font here has no default material.
class GUITextDefaultMaterialTest : public GUITextTest
{
protected:
    void TearDown() override
    {
        // The base class goes first, so the text elements and cached layouts are gone before the
        // default font they used is destroyed.
        GUITextTest::TearDown();
        if (Object* font = Object::FindByInstanceID(m_DefaultFontID))
            DestroyObjectNow(font);
        GetBuiltinResourceStore().Clear();
        // The cached ID is static and outlives the test, so it is cleared along with the store it
        // came from.
        ForgetGUITextDefaultFont();
    }
    InstanceID m_DefaultFontID = 0;
};

TEST_F(GUITextDefaultMaterialTest, AMissingDefaultMaterialIsToldOnceAndTheFontStaysCached)
{
    // A store that already had entries could supply another default font, so the test insists on
    // an empty one.
    ASSERT_TRUE(GetBuiltinResourceStore().GetEntries().empty());
    m_DefaultFontID = GetBuiltinResourceStore().RegisterResource(9001, "Arial.ttf", "Font");
    // Produced under the ID the store registered, so that looking up "Arial.ttf" leads to this
    // object.
    Object* font = Object::Produce(Font::kClassID, m_DefaultFontID, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(font, nullptr);
    font->Reset();
    // Makes the first lookup below count as a fresh load, the only case in which the missing
    // material is reported.
    ForgetGUITextDefaultFont();
    objects_test::LogCapture log;
    GUIText* text = NewText("ABC", Vector3f(0.5f, 0.5f, 0), 0, false);
    // Six lookups in all, as GetMaterial and Render each make one per round. The first loads the
    // font and logs; the other five find it cached and stay silent.
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_EQ(text->GetMaterial(), nullptr);
        text->Render(GUIRect{0, 0, 640, 480});
    }
    int told = 0;
    for (const auto& message : log.Messages())
        told += message.text == "Couldn't load default font material!";
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(static_cast<gfx_test::RecordingDynamicVBO&>(m_Scene.device.GetDynamicVBO()).drawn.empty());
}

TEST_F(GUITextTest, EmptyOrBrokenTextDrawsNothingOrWhatDecodes)
{
    GUIText* text = NewText("", Vector3f(0.5f, 0.5f, 0), 0);
    Matrix4x4f view;
    EXPECT_FALSE(text->GetDrawViewMatrix(GUIRect{0, 0, 640, 480}, view));
    EXPECT_EQ(text->GetScreenRect(GUIRect{0, 0, 640, 480}).width, 0.0f);
    // In order: bytes that cannot start a character, a lead byte with nothing after it, two bytes
    // of a three-byte character, and three bytes of a four-byte one.
    for (const char* bytes : {"\xff\xfe", "A\xc3", "\xe2\x82", "AB\xf0\x9f\x98"})
    {
        text->SetText(bytes);
        const GUIRect rect = text->GetScreenRect(GUIRect{0, 0, 640, 480});
        EXPECT_GE(rect.width, 0.0f) << bytes;
        // 40 is room for four letters of 10. The last input has five bytes, so its broken tail may
        // not take up one letter per byte.
        EXPECT_LE(rect.width, 40.0f) << bytes;
        text->Render(GUIRect{0, 0, 640, 480});
    }
}

TEST_F(GUITextTest, ResetAndTheStoredForm)
{
    GUIText* text = NewText("Vanta", Vector3f(0, 0, 0), 0);
    EXPECT_TRUE(text->m_PixelCorrect);
    EXPECT_EQ(text->m_LineSpacing, 1.0f);
    EXPECT_EQ(text->m_TabSize, 4.0f);
    EXPECT_EQ(text->GetColor32(), ColorRGBA32(255, 255, 255, 255));
    text->m_Anchor = 1;
    text->m_Alignment = 1;
    text->m_FontSize = 32;
    // Out-of-range values on purpose: 2 is stored as 255 and -1 as 0.
    text->SetColor(ColorRGBAf(0, 0, 2, -1));
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*text);
    // The tail: font size, style, colour, two flags.
    ASSERT_GE(bytes.size(), 14u);
    // 14 bytes: size at 0, style at 4, colour at 8 to 11, pixel-correct at 12 and rich text at 13.
    // A field added to the end of Transfer moves these offsets.
    const uint8_t* tail = bytes.data() + bytes.size() - 14;
    int32_t size;
    // Copied bytewise because the tail need not be aligned for an int32_t.
    std::memcpy(&size, tail, 4);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(tail[8], 0);
    EXPECT_EQ(tail[10], 255);
    EXPECT_EQ(tail[11], 0);
    EXPECT_EQ(tail[12], 1);
    auto* copy = static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, 0));
    serialize_test::ReadFromBytes(*copy, bytes);
    EXPECT_EQ(copy->GetText(), "Vanta");
    EXPECT_EQ(copy->m_Anchor, 1);
    EXPECT_EQ(copy->m_Font, PPtr<Font>(m_Font));
    EXPECT_EQ(copy->GetColor32(), ColorRGBA32(0, 0, 255, 0));
    // The copy was never attached to a game object, so TearDown would not destroy it.
    DestroyObjectNow(copy);
}
} // namespace

namespace
{
class GUITextEmptyMeshTest : public GUITextTest
{
};

// A text laid out without a single visible character (only line breaks) has an empty
// mesh and is not drawn: no view matrix is loaded and no pass is set.
TEST_F(GUITextEmptyMeshTest, ATextWithoutVerticesIsNotDrawn)
{
    // The string is not empty, so a layout is made; the refusal comes from the vertex and index
    // counts in PrepareDraw.
    GUIText* text = NewText("\n\n", Vector3f(0.5f, 0.5f, 0), 0);
    Matrix4x4f view;
    EXPECT_FALSE(text->GetDrawViewMatrix(GUIRect{0, 0, 640, 480}, view));
    // The same element becomes drawable by the new text alone, with no call to refresh the layout.
    text->SetText("A");
    EXPECT_TRUE(text->GetDrawViewMatrix(GUIRect{0, 0, 640, 480}, view));
}
} // namespace
