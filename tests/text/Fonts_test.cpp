// The language service's fonts: the font names and folders, the default fonts loaded
// once from the built-in resources, and the generic fonts switched to a language's
// fonts from its bundle in the streamed assets (or back to themselves for English).
#include "tests/assets/GameAssetsTestSupport.h"

#include "game/content/AssetBundleManager.h"
#include "game/content/FontManager.h"
#include "game/content/LocalizationService.h"
#include "game/widgets/UIFont.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

namespace text_test
{
namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// A bundle of two prefabs carrying a font each, named as a language's bundle names them.
std::string FontBundle(const std::string& suffix, bool withDemibold = true)
{
    // The regular font is in the list whatever the flag says, so a bundle made with withDemibold
    // false still has one prefab, at index 0.
    std::vector<std::string> names = {"Berlin_Sans_Regular" + suffix};
    if (withDemibold)
        names.push_back("Berlin_Sans_Demi_Bold" + suffix);
    // Each prefab brings three objects, so the preload table announces 6 entries for two names and
    // 3 for one. The count has to agree with the number of pointers written by the next loop.
    std::string text = "version 9\nengine \"4.6.4p4\"\nobject 1 AssetBundle\n  string m_Name \"fonts\"\n"
                       "  int32 m_PreloadTable " + std::to_string(names.size() * 3) + "\n";
    // Prefab i owns the ids 10 + 10 * i up to 12 + 10 * i: 10, 11, 12 for the first and 20, 21, 22
    // for the second. Ids 1 and 2 belong to the bundle object and the script, so the ranges do not
    // meet.
    for (size_t i = 0; i < names.size(); ++i)
        for (int k = 0; k < 3; ++k)
            text += "  pptr data 0 " + std::to_string(10 + i * 10 + k) + "\n";
    text += "  int32 m_Container " + std::to_string(names.size()) + "\n";
    for (size_t i = 0; i < names.size(); ++i)
    {
        // The container key is the lower-case form of the name, while the game object written
        // further down keeps its capitals. The cast to unsigned char matters because std::tolower
        // is undefined for negative values other than EOF.
        std::string key = names[i];
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The entry points at the prefab's own run in the preload table and at its game object:
        // the second prefab gets preloadIndex 3, size 3 and asset 20.
        text += "  string first \"" + key + "\"\n  int32 preloadIndex " + std::to_string(i * 3) +
                "\n  int32 preloadSize 3\n  pptr asset 0 " + std::to_string(10 + i * 10) + "\n";
    }
    // The bundle object closes with an empty main asset. Object 2 is the single UIFont script
    // record that the behaviours of both prefabs share.
    text += "  int32 preloadIndex 0\n  int32 preloadSize 0\n  pptr asset 0 0\n  int32 m_ScriptCompatibility 0\n"
            "  int32 m_ClassCompatibility 0\n  uint32 m_RuntimeCompatibility 1\n"
            "object 2 RiziScript\n  string m_Name \"UIFont\"\n  string m_Script \"\"\n  string m_PathName \"\"\n"
            "  int32 m_ExecutionOrder 0\n  uint32 m_PropertiesHash 0\n  string m_ClassName \"UIFont\"\n"
            "  string m_Namespace \"\"\n  string m_AssemblyName \"MorvaKits.dll\"\n  bool m_IsEditorScript 0\n  align\n";
    for (size_t i = 0; i < names.size(); ++i)
    {
        int go = static_cast<int>(10 + i * 10);
        // The component list pairs a class id with an object id: 4 goes with the Transform at go +
        // 1 and 114 with the behaviour at go + 2. These ids must match the objects written next.
        text += "object " + std::to_string(go) + " GameObject\n  int32 m_Component 2\n  int32 first 4\n  pptr second 0 " +
                std::to_string(go + 1) + "\n  int32 first 114\n  pptr second 0 " + std::to_string(go + 2) +
                "\n  uint32 m_Layer 0\n  string m_Name \"" + names[i] + "\"\n  uint16 m_Tag 0\n  bool m_IsActive 1\n";
        text += "object " + std::to_string(go + 1) + " Transform\n  pptr m_GameObject 0 " + std::to_string(go) +
                "\n  quaternion m_LocalRotation 0 0 0 1\n  vector3 m_LocalPosition 0 0 0\n  vector3 m_LocalScale 1 1 1\n"
                "  int32 m_Children 0\n  pptr m_Father 0 0\n";
        // The behaviour becomes a UIFont only through its m_Script pointer to object 2; it is
        // written without any font data of its own.
        text += "object " + std::to_string(go + 2) + " RiziBehaviour\n  pptr m_GameObject 0 " + std::to_string(go) +
                "\n  uint8 m_Enabled 1\n  align\n  pptr m_Script 0 2\n  string m_Name \"\"\n";
    }
    serialized::SerializedFileWriter writer;
    std::string error;
    // Text that does not parse gives back a string beginning with "content text: " in place of
    // bundle bytes, so the reason travels with the served data.
    if (!serialized::ParseContentText(text, writer, error))
        return "content text: " + error;
    std::vector<uint8_t> bytes = writer.Write();
    // The serial outlives the call, so the inner file names run CAB-fonts-1, CAB-fonts-2 and so
    // on, and two bundles of one run do not share a name.
    static int s_Serial = 0;
    vanta::tools::WebStreamOptions options;
    options.compressed = true;
    return vanta::tools::WriteWebStream(
        {{"CAB-fonts-" + std::to_string(++s_Serial), std::string(bytes.begin(), bytes.end())}}, options);
}

// Puts a resource manager with an empty container into the manager slot for each test, so that the
// built-in fonts are just those the test registers through ResourceFont.
class FontsTest : public assets_game_test::AssetsFixture
{
protected:
    void SetUp() override
    {
        assets_game_test::AssetsFixture::SetUp();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so it does not point at a dead
        // object while the base fixture tears down the rest.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        assets_game_test::AssetsFixture::TearDown();
    }
    // A font prefab of the built-in resources at folder/name.
    Ref<game::UIFont> ResourceFont(const std::string& folder, const std::string& name)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(S(name));
        Ref<game::UIFont> font = go->AddComponent<game::UIFont>();
        // Keys are stored in lower case: Fonts/English and Berlin_Sans_Regular_EN_Prefab become
        // fonts/english/berlin_sans_regular_en_prefab.
        std::string key = folder + "/" + name;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_Resources->m_Container.emplace(key, PPtr<Object>(Object::FindByInstanceID(go->GetInstanceID())));
        return font;
    }
    void RunFont(game::Language language)
    {
        Ref<game::LocalizationService> service = UlviBase::Service::Get<game::LocalizationService>();
        // LoadFont returns a coroutine, which makes progress only as frames are stepped. A failed
        // ASSERT_TRUE leaves this helper alone, so the calling test still goes on to its own
        // checks.
        Ref<UlviBase::Task> task = UlviBase::Task::Create(service, service->LoadFont(language), true);
        ASSERT_TRUE(StepUntil([&] { return !task->get_Running(); }));
    }
    ResourceManager* m_Resources = nullptr;
};

TEST(FontNames, FoldersAndNamesFollowTheLanguage)
{
    using game::FontManager;
    using game::Language;
    auto text = [](const Ref<String>& s) { return objrt::ToUtf8(s); };
    auto s = [](const char* t) { return String::NewUtf8(t); };
    // For Japanese the yellow demibold is replaced by another family altogether, and folder and
    // name must change together. Berlin_Bold below keeps its family and only changes the language
    // folder.
    EXPECT_EQ(text(FontManager::GetFontPath(s("Berlin_Sans_FB_DemiBold_Yellow"), Language::JAPANESE)),
              "Fonts/Berlin_Orange_Bold/Japanese");
    EXPECT_EQ(text(FontManager::GetFontName(s("Berlin_Sans_FB_DemiBold_Yellow"), Language::JAPANESE)),
              "Berlin_Orange_Bold_JP");
    EXPECT_EQ(text(FontManager::GetFontPath(s("Berlin_Bold"), Language::JAPANESE)), "Fonts/Berlin_Bold/Japanese");
    // French has no folder of its own here: both the path and the suffix fall back to English.
    EXPECT_EQ(text(FontManager::GetFontPath(s("Berlin_Bold"), Language::FRENCH)), "Fonts/Berlin_Bold/English");
    EXPECT_EQ(text(FontManager::GetFontName(s("Berlin_Bold"), Language::FRENCH)), "Berlin_Bold_EN");
    // An empty name and a null one give the same generic folder.
    EXPECT_EQ(text(FontManager::GetGenericFontPath(s(""))), "Fonts/English");
    EXPECT_EQ(text(FontManager::GetGenericFontPath(nullptr)), "Fonts/English");
    EXPECT_EQ(text(FontManager::GetRootFontPath(s("Verdana"))), "Fonts/Verdana");
    struct Case
    {
        const char* language;
        const char* key;
    };
    // Five languages have a two-letter code in their prefab key. Japanese and English yield an
    // empty key, not the bare name "Lobby".
    for (Case c : {Case{"SIMPLIFIEDCHINESE", "Lobby_SC_Prefab"}, {"TRADITIONALCHINESE", "Lobby_TC_Prefab"},
                   {"SPANISH", "Lobby_SP_Prefab"}, {"RUSSIAN", "Lobby_RU_Prefab"}, {"ITALIAN", "Lobby_IT_Prefab"},
                   {"JAPANESE", ""}, {"ENGLISH", ""}})
        EXPECT_EQ(text(game::LocalizationService::GetAssetKeyForLanguage(s("Lobby"), s(c.language))), c.key)
            << c.language;
}

TEST_F(FontsTest, TheDefaultsLoadOnceAndALanguageBundleReplacesTheGenericFonts)
{
    // The four prefabs have to be registered before LoadFontsFromDisk runs, as it fills the
    // service's fields from the resource container.
    Ref<game::UIFont> bold = ResourceFont("Fonts/Berlin_Bold", "Berlin_Bold");
    Ref<game::UIFont> white = ResourceFont("Fonts/Berlin_Reg_White", "Berlin_Reg_White");
    Ref<game::UIFont> regular = ResourceFont("Fonts/English", "Berlin_Sans_Regular_EN_Prefab");
    Ref<game::UIFont> demibold = ResourceFont("Fonts/English", "Berlin_Sans_Demi_Bold_EN_Prefab");
    Ref<game::LocalizationService> service = UlviBase::Service::Get<game::LocalizationService>();
    service->LoadFontsFromDisk();
    EXPECT_EQ(service->m_berlin_Bold.Get(), bold.Get());
    EXPECT_EQ(service->m_berlin_RegularWhite.Get(), white.Get());
    EXPECT_EQ(service->m_generic_berlin_regular.Get(), regular.Get());
    EXPECT_EQ(service->m_generic_berlin_demibold.Get(), demibold.Get());
    // Only the white font is cleared while the bold one stays. A second load that did its work
    // again would fill the field.
    service->m_berlin_RegularWhite = nullptr;
    service->LoadFontsFromDisk();
    EXPECT_FALSE(service->m_berlin_RegularWhite) << "loaded once: the bold font is there";

    // Japanese: both generic fonts draw with the bundle's fonts, and the bundle goes.
    Serve("raw/Fonts/Japanese", FontBundle("_JP_Prefab"));
    RunFont(game::Language::JAPANESE);
    ASSERT_TRUE(regular->get_replacement());
    ASSERT_TRUE(demibold->get_replacement());
    // The suffix tells the source apart: _JP_Prefab exists only in the served bundle, whereas the
    // built-in prefabs end in _EN_Prefab.
    EXPECT_EQ(objrt::ToUtf8(regular->get_replacement()->get_gameObject()->get_name()), "Berlin_Sans_Regular_JP_Prefab");
    EXPECT_EQ(objrt::ToUtf8(demibold->get_replacement()->get_gameObject()->get_name()),
              "Berlin_Sans_Demi_Bold_JP_Prefab");
    // The bundle can no longer be found under its address, yet the fonts taken from it remain in
    // use as replacements below.
    EXPECT_FALSE(game::AssetBundleManager::getAssetBundle(S(StreamingUrl() + "Fonts/Japanese"), 0)) << "released";
    Ref<game::UIFont> japanese = regular->get_replacement();

    // A missing bundle changes nothing; one without the demibold prefab switches the regular font alone.
    RunFont(game::Language::FRENCH);
    // Nothing was served for French, so the comparison is by object: the very same Japanese font
    // must still be in place, not a reloaded copy.
    EXPECT_EQ(regular->get_replacement().Get(), japanese.Get());
    // With false the bundle holds the regular prefab alone. The demibold font therefore keeps its
    // Japanese replacement while the regular one turns Spanish.
    Serve("raw/Fonts/Spanish", FontBundle("_ES_Prefab", false));
    RunFont(game::Language::SPANISH);
    EXPECT_EQ(objrt::ToUtf8(regular->get_replacement()->get_gameObject()->get_name()), "Berlin_Sans_Regular_ES_Prefab");
    EXPECT_EQ(objrt::ToUtf8(demibold->get_replacement()->get_gameObject()->get_name()),
              "Berlin_Sans_Demi_Bold_JP_Prefab");

    // English, and any language without a bundle, drops the replacements.
    for (game::Language language : {game::Language::ENGLISH, game::Language::GERMAN, game::Language::DEFAULT})
    {
        // The replacement is put back on each pass so that there is something to drop. The
        // demibold font has one only in the first pass, left over from the Japanese load.
        regular->set_replacement(japanese);
        RunFont(language);
        EXPECT_FALSE(regular->get_replacement());
        EXPECT_FALSE(demibold->get_replacement());
        // The service's field still names the built-in font; switching languages changes what that
        // font draws with, not the field.
        EXPECT_EQ(service->m_generic_berlin_regular.Get(), regular.Get());
    }
    // English, German and the default language must not cause a request. The list limits the paths
    // that may appear and does not demand that each one does.
    for (const std::string& path : Requested())
        EXPECT_TRUE(path == "raw/Fonts/Japanese" || path == "raw/Fonts/French" || path == "raw/Fonts/Spanish") << path;
}
}
}
