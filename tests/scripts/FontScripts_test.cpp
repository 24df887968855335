// The script Font over the engine's Font: its internal calls as the script API's stubs
// call them, and the texture-rebuilt call into the script object.
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/object.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/FontGlyphSource.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::vector<std::string> kAssemblies = {"VantaEngine.dll"};

// A glyph source that ignores the character asked for and answers with the same 120 by 120 image,
// so that a handful of characters is enough to fill a texture.
const uint8_t* LargeGlyph(Font&, unsigned& width, unsigned& rows, int& pitch, Rectf& vert, float& advance, unsigned,
                          int, unsigned)
{
    width = rows = 120;
    pitch = 120;
    vert = Rectf(0, 0, 120, -120);
    advance = 121;
    // Static because the caller reads the pixels after this function has returned. At one byte a
    // pixel and a pitch of 120, the image takes 120 * 120 = 14400 bytes.
    static const std::vector<uint8_t> s_Image(120 * 120, 0x80);
    return s_Image.data();
}

class FontScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        // The glyph source outlives a test, so it is taken out here; otherwise a later test would
        // still get LargeGlyph's images.
        SetGlyphSourceForTests(nullptr);
        // Newest first, and before the registry and the player that the objects were made under.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectNow(*it);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }
    // Leaves PostLoad to the test, which fills in the object's fields first. The object is
    // destroyed by TearDown, so a test must not destroy it itself: m_Objects holds bare pointers.
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Objects.push_back(object);
        return object;
    }
    // Takes a plain function pointer, so the lambda passed in cannot capture; what it calls has to
    // be static, as the internal call pointers of the test are. An empty result means that nothing
    // was raised.
    static std::string RaisedClass(void (*call)())
    {
        try
        {
            call();
        }
        catch (const objrt::ManagedException& exception)
        {
            return ScriptingClassGetName(ScriptingObjectGetClass(exception.Object()));
        }
        return "";
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(FontScriptsTest, TheStubsReachTheEngineFont)
{
    static auto getMaterial = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Font::get_material()");
    static auto hasCharacter =
        OBJRT_ICALL(bool(System::Object*, char16_t), "VantaEngine.Font::HasCharacter(System.Char)");
    static auto getDynamic = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Font::get_dynamic()");
    static auto getFontSize = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Font::get_fontSize()");

    Font* font = Make<Font>();
    font->m_FontSize = 24;
    CharacterInfo entry;
    entry.index = 'A';
    entry.width = 9;
    font->m_CharacterRects = {entry};
    // Runs after the size and the single entry for 'A' are in place; the checks below then find
    // 'A' and miss 'B'.
    font->PostLoad(1);
    auto* self = reinterpret_cast<System::Object*>(GetScriptingWrapper(font));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(getFontSize(self), 24);
    EXPECT_FALSE(getDynamic(self));
    EXPECT_TRUE(hasCharacter(self, u'A'));
    EXPECT_FALSE(hasCharacter(self, u'B'));
    EXPECT_EQ(getMaterial(self), nullptr);

    auto* material = Make<Vanta::Material>();
    font->m_DefaultMaterial = PPtr<Vanta::Material>(material);
    System::Object* materialWrapper = getMaterial(self);
    ASSERT_NE(materialWrapper, nullptr);
    // The wrapper must lead back to the very material the font refers to, not merely to some
    // material.
    EXPECT_EQ(ScriptingObjectToEngineObject(reinterpret_cast<ScriptingObject*>(materialWrapper),
                                            Vanta::Material::kClassID),
              material);

    // The flag alone changes the answers, with no second PostLoad: U+4E00 has no entry in the
    // table but is now claimed, while the tab is still refused as not renderable.
    font->m_ConvertCase = Font::kDynamicConvertCase;
    EXPECT_TRUE(getDynamic(self));
    EXPECT_FALSE(hasCharacter(self, u'\t'));
    EXPECT_TRUE(hasCharacter(self, u'\x4E00')) << "a dynamic font claims every renderable code";

    // A null font raises.
    EXPECT_NE(RaisedClass([] { getFontSize(nullptr); }), "");
}

TEST_F(FontScriptsTest, ATextureRebuildCallsTheScriptFont)
{
    EXPECT_TRUE(m_Registry->GetCommonClasses().fontInvokeTextureRebuilt) << "the script Font has the method";
    SetGlyphSourceForTests(&LargeGlyph);
    // The caps are shared by the whole process, so the real limit is kept and put back at the end.
    const int savedLimit = GetGraphicsCaps().maxTextureSize;
    // A small limit keeps the texture small enough to overflow with five glyphs.
    GetGraphicsCaps().maxTextureSize = 1024;
    Texture2D* texture = Make<Texture2D>();
    Font* font = Make<Font>();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames = {"Any"};
    font->m_Texture = PPtr<Texture>(texture);
    font->PostLoad(1);
    ASSERT_NE(GetScriptingWrapper(font), nullptr);
    // Capturing starts after the set-up, so that the messages checked below come from the request
    // alone.
    vanta::test::LogCapture log;
    const std::u16string text = u"abcde"; // the fifth overflows the four cells
    ASSERT_TRUE(font->RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), 5, 0, 0));
    EXPECT_EQ(font->m_TextureHeight, 512u) << "the texture was rebuilt and grown";
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text; // the script call ran without an exception
    GetGraphicsCaps().maxTextureSize = savedLimit;
}
} // namespace

namespace
{
TEST_F(FontScriptsTest, EachFrameAdvancesTheFontCacheFrameCounter)
{
    // The counter is global and may have been advanced by earlier tests, so the difference is
    // checked and not the value.
    const int before = FontCacheFrameCounter;
    m_Player->Frame();
    m_Player->Frame();
    EXPECT_EQ(FontCacheFrameCounter, before + 2);
}
} // namespace
