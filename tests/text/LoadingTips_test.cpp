// The loading screen's tip: the full cover of the bundle's own loading screen shows a
// localized tip of the shipped database (LST_<n>, n drawn from the tip count); the
// basic text table's numbered tips are drawn by SetHint, which leaves the label as it
// is when the table has none.
#include "Classes/Vanta/SystemInfoBindings.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Task.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/content/Text.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "objrt/icalls.h"
#include "tests/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace text_test
{
namespace
{
// No touches: the loader's object reads them every frame.
int32_t NoTouches()
{
    return 0;
}

class LoadingTipsTest : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        LoadBundlePrefabs();
        UseShippedDatabase();
        // No basic text table yet (another test may have read one).
        game::Text::Statics::Init(game::Text::S());
        // The loading-screen entries and the tip count are master data of the loader.
        RegisterSystemInfoBindings();
        objrt::icalls::Add("VantaEngine.Input::get_touchCount()", &NoTouches);
        m_Manager = objrt::Handle<game::GameMetaManager>(objrt::New<game::GameMetaManager>());
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(m_Manager.Target());
    }
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
        m_Manager.Reset();
        game::Text::Statics::Init(game::Text::S());
        TextFixture::TearDown();
    }
    void TipCount(const char* count)
    {
        m_Manager.Target()->PopulateTable(
            S("game_variables"),
            UlviBase::Json::Deserialize(std::string_view(std::string(R"({"data": {"1": {"_id": 1, "v": ")") + count +
                                                         R"("}}, "key": "1"})"))
                .As<UlviBase::Dict>());
    }
    objrt::Handle<game::GameMetaManager> m_Manager;
    Ref<game::Fade> BundleFade()
    {
        Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
        Ref<VE::GameObject> fade = popups ? popups->get_Fade() : Ref<VE::GameObject>(nullptr);
        return fade ? fade->GetComponentInChildren<game::Fade>() : Ref<game::Fade>(nullptr);
    }
    // Covers with the full loading screen and waits until the cover is up.
    void Cover(const Ref<game::Fade>& fade)
    {
        Ref<UlviBase::Task> task = VantaExtensions::CoroutineExtensions::StartTask(
            fade, Ref<System::Collections::IEnumerator>(fade->FadeOutCoroutine(false, 0.1f)));
        for (int i = 0; i < 120 && task->get_Running(); ++i)
            Frames(1);
        EXPECT_FALSE(task->get_Running());
    }
};

TEST_F(LoadingTipsTest, TheFullCoverShowsALocalizedTip)
{
    Ref<game::Fade> fade = BundleFade();
    ASSERT_TRUE(fade);
    ASSERT_TRUE(fade->m_hint) << "the bundle's loading screen has its tip label";
    const std::string first = Text(game::SqlText::LoadSqlText(S("LST_1"), nullptr));
    ASSERT_NE(first, "LST_1") << "the shipped database has the tips";
    // Without the tip count the tip is the first.
    Cover(fade);
    EXPECT_TRUE(fade->m_hint->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(fade->m_hint->get_text()), first);
    // With the content's count of five every tip of the five shows, and only those.
    TipCount("5");
    std::set<std::string> expected, seen;
    for (int n = 1; n <= 5; ++n)
        expected.insert(Text(game::SqlText::LoadSqlText(S("LST_" + std::to_string(n)), nullptr)));
    ASSERT_EQ(expected.size(), 5u);
    for (int i = 0; i < 60 && seen.size() < 5; ++i)
    {
        Cover(fade);
        seen.insert(Text(fade->m_hint->get_text()));
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(LoadingTipsTest, TheBasicTablesTipsAreDrawnAndNoneLeavesTheLabel)
{
    Ref<game::Fade> fade = BundleFade();
    ASSERT_TRUE(fade && fade->m_hint);
    fade->m_hint->set_text(S("before"));
    fade->m_hintLength = 0;
    fade->SetHint();
    EXPECT_EQ(Text(fade->m_hint->get_text()), "before") << "no tip in the table: no key shown";

    game::Text::LoadLocalizedText(
        S("id^key^note^ENGLISH\n1^LOADING_TIP_01^-^first^\n2^LOADING_TIP_02^-^second^\n3^LOADING_TIP_03^-^third^\n"));
    fade->m_hintLength = 0;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        fade->SetHint();
        seen.insert(Text(fade->m_hint->get_text()));
    }
    EXPECT_EQ(fade->m_hintLength, 4);
    EXPECT_EQ(seen, (std::set<std::string>{"first", "second", "third"}));
}
}
}
