// Bitmap fonts: platform variants resolved through the resources, the glyph and
// kerning lookups with their stand-ins, the dictionary built from untrusted
// lists, and the source font's upgrade.
#include "game/sprites/SpriteTextTestSupport.h"

#include "game/sprites/sk2dSystem.h"
#include "runtime/assets/ResourceManager.h"

#include <cctype>

namespace sprites_test
{
using game::sk2dFont;
using game::sk2dFontKerning;
using game::sk2dResource;
using game::sk2dSystem;

// Puts a fresh resource manager in the engine's manager slot for each test, so a proxy font's
// lookup by path finds what the test stored through Variant.
class FontTest : public SpriteTextFixture
{
protected:
    void SetUp() override
    {
        SpriteTextFixture::SetUp();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so no lookup can reach a dead
        // object through it; the base fixture goes last, the reverse of SetUp.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        SpriteTextFixture::TearDown();
    }
    // A font variant stored in the resources under "sk2d/sk2d_" + its GUID.
    Ref<sk2dFontData> Variant(const std::string& guid)
    {
        Ref<sk2dFontData> font = MonoFont(4);
        Ref<sk2dResource> wrapper = VE::ScriptableObject::CreateInstance<sk2dResource>();
        wrapper->objectReference = font;
        std::string path = "sk2d/sk2d_" + guid;
        // The container is keyed by lower-case path. The cast is needed because tolower is
        // undefined for negative char values.
        for (char& ch : path)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The container points at the native object behind the wrapper; the font is reached
        // through the wrapper's objectReference.
        m_Resources->m_Container.emplace(
            path, PPtr<Object>(static_cast<Object*>(wrapper->m_VantaRuntimeReferenceData.cachedPtr)));
        return font;
    }
    static Ref<sk2dFontKerning> Pair(int32_t a, int32_t b, float amount)
    {
        Ref<sk2dFontKerning> k = objrt::New<sk2dFontKerning>();
        k->c0 = a;
        k->c1 = b;
        k->amount = amount;
        return k;
    }
    ResourceManager* m_Resources = nullptr;
};

TEST_F(FontTest, AProxyLoadsTheCurrentPlatformsVariantOrTheFirst)
{
    Ref<sk2dFontData> one = Variant("guid-one");
    Ref<sk2dFontData> two = Variant("guid-two");
    Ref<sk2dFontData> proxy = Make("Proxy")->AddComponent<sk2dFontData>();
    // Makes the font a proxy: entries of the two lists pair up by index, so "2x" leads to
    // "guid-two".
    proxy->hasPlatformData = true;
    proxy->fontPlatforms = sk2dFontData::Names::New(2);
    (*proxy->fontPlatforms)[0] = S("1x");
    (*proxy->fontPlatforms)[1] = S("2x");
    proxy->fontPlatformGUIDs = sk2dFontData::Names::New(2);
    (*proxy->fontPlatformGUIDs)[0] = S("guid-one");
    (*proxy->fontPlatformGUIDs)[1] = S("guid-two");

    sk2dSystem::set_CurrentPlatform(S("2x"));
    EXPECT_EQ(proxy->get_inst().Get(), two.Get());
    EXPECT_TRUE(two->materialInst); // the variant was initialised
    // Drops the variant resolved above so that the next get_inst chooses again. "3x" is not in the
    // list, so entry 0 stands in.
    proxy->ResetPlatformData();
    sk2dSystem::set_CurrentPlatform(S("3x"));
    EXPECT_EQ(proxy->get_inst().Get(), one.Get());
}

TEST_F(FontTest, MissingCodesLookUpGlyphZeroAndAFontWithoutItDrawsNothing)
{
    Ref<sk2dFontData> dict = MonoFont(0);
    dict->useDictionary = true;
    dict->charDictKeys = objrt::New<sk2dFontData::KeyList>();
    dict->charDictValues = objrt::New<sk2dFontData::ValueList>();
    Ref<sk2dFontChar> zero = Glyph(1), a = Glyph(2);
    dict->charDictKeys->Add(0);
    dict->charDictKeys->Add('a');
    dict->charDictKeys->Add('b'); // a key without a value: the shorter list wins
    dict->charDictValues->Add(zero);
    dict->charDictValues->Add(a);
    dict->InitDictionary();
    EXPECT_EQ(dict->charDict->get_Count(), 2);
    int32_t code = -1;
    EXPECT_EQ(dict->Glyph('a', code).Get(), a.Get());
    EXPECT_EQ(code, 'a');
    EXPECT_EQ(dict->Glyph('b', code).Get(), zero.Get());
    EXPECT_EQ(code, 0);

    Ref<sk2dFontData> array = MonoFont(128);
    EXPECT_EQ(array->Glyph(200, code).Get(), (*array->chars)[0].Get());
    EXPECT_EQ(code, 0);
    // A negative code has to fail the range test before it can index chars.
    EXPECT_EQ(array->Glyph(-3, code).Get(), (*array->chars)[0].Get());

    // Without a glyph 0 nothing stands in, and a text in it draws nothing.
    Ref<sk2dFontData> empty = MonoFont(0);
    EXPECT_FALSE(empty->Glyph('a', code));
    Ref<sk2dTextMesh> t = NewText(empty, "abc");
    // Room for 16 glyphs of four vertices, although the text has three characters and none is
    // drawn.
    EXPECT_EQ(t->vertices->Length(), 64);
    EXPECT_EQ((*t->vertices)[1].x, 0.0f);
}

TEST_F(FontTest, TheFirstKerningPairWins)
{
    Ref<sk2dFontData> font = MonoFont(4);
    // Entries 0 and 1 share a pair but differ in amount, which shows which one is taken. 'A', 'A'
    // matches the first code of entry 0 and the second code of entry 2, but both codes must match
    // within one entry.
    font->kerning = sk2dFontData::Kernings::New(3);
    (*font->kerning)[0] = Pair('A', 'V', -1);
    (*font->kerning)[1] = Pair('A', 'V', -2);
    (*font->kerning)[2] = Pair('V', 'A', -3);
    float amount = 0;
    ASSERT_TRUE(font->Kerning('A', 'V', amount));
    EXPECT_EQ(amount, -1.0f);
    EXPECT_FALSE(font->Kerning('A', 'A', amount));
}

TEST_F(FontTest, APackedGlyphsChannelOutsideZeroToThreeSelectsChannelZero)
{
    Ref<sk2dFontData> font = MonoFont(128);
    font->isPacked = true;
    (*font->chars)['a']->channel = 2;
    (*font->chars)['b']->channel = 7;
    (*font->chars)['c']->channel = -1;
    Ref<sk2dTextMesh> t = NewText(font, "abc");
    // With four vertices a glyph, indices 0, 4 and 8 are the first corners of 'a', 'b' and 'c'.
    // Channel 2 shows as full red; 7 and -1 fall back to channel 0, which shows as full blue.
    const Color32 two = (*t->colors)[0], seven = (*t->colors)[4], minus = (*t->colors)[8];
    EXPECT_EQ(two.r, 255);
    EXPECT_EQ(seven.b, 255);
    EXPECT_EQ(seven.r, 0);
    EXPECT_EQ(minus.b, 255);
}

TEST_F(FontTest, UpgradeLogsOnceFromAnOlderVersion)
{
    vanta::test::LogCapture log;
    Ref<sk2dFont> current = Make("Current")->AddComponent<sk2dFont>();
    current->version = 1;
    current->Upgrade();
    EXPECT_EQ(CountContaining(log, "Upgraded from version"), 0);

    Ref<sk2dFont> old = Make("Old")->AddComponent<sk2dFont>();
    // The version stays at 0 here, so the first call upgrades and raises it to 1; the second finds
    // the current version and logs nothing.
    old->targetHeight = 320;
    old->targetOrthoSize = 2;
    old->Upgrade();
    old->Upgrade();
    EXPECT_EQ(CountContaining(log, "Font 'Old' - Upgraded from version 0"), 1);
    EXPECT_EQ(old->version, 1);
    EXPECT_EQ(old->sizeDef->get_OrthoSize(), 2.0f);
}
} // namespace sprites_test
