// The screens' content check: what a screen's records miss is fetched through the
// screen's downloader field, its event raised only when nothing is missing, and
// nothing started for a screen that is gone when the check resumes; against the
// fixture's development server on 127.0.0.1 on the virtual clock.
#include "game/base/DeploymentSettings.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/ui/ScreenContentCheck.h"
#include "game/ui/lists/ListSamples.h"
#include "tests/content/ContentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using content_test::Record;
using game::ResourceService;
using game::ScreenContentCheck;
using objrt::Ref;
using System::String;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

constexpr const char* kLogText = "Screen check ========== Resource Checking time is ";

class ScreenContentCheckTest : public content_test::ContentFixture
{
protected:
    void SetUp() override
    {
        content_test::ContentFixture::SetUp();
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        m_Event = objrt::NewDelegate<UlviAction>([this](Args) { ++m_Raised; });
    }
    // A screen: any live behaviour runs the check's coroutines.
    static Ref<VantaEngine::RiziBehaviour> Screen()
    {
        Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Screen"));
        return object->AddComponent<game::SampleObjectListItem>();
    }
    // Unit records whose model files have the names, at version 1, none on the device.
    static Ref<UlviBase::MetaObjectList> Units(std::initializer_list<const char*> models)
    {
        Ref<UlviBase::MetaObjectList> list = objrt::New<UlviBase::MetaObjectList>();
        for (const char* model : models)
            list->Add(Record<game::MPlayerUnitData>(R"({"_id": 1, "_assets": {"ad": {"k": ")" + std::string(model) +
                                                    R"(", "i": "1"}}})"));
        return list;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    int Fetches(const std::string& path)
    {
        std::vector<std::string> fetched = Fetched();
        return static_cast<int>(std::count(fetched.begin(), fetched.end(), path));
    }

    Ref<UlviAction> m_Event;
    Ref<UlviBase::MultiDownloader> m_Downloader;
    int m_Raised = 0;
};

TEST_F(ScreenContentCheckTest, ALiveScreenFetchesWhatItsRecordsMissAndRaisesItsEventOnlyWhenNothingIs)
{
    Publish("units/i/u31.1", "model");
    Ref<VantaEngine::RiziBehaviour> screen = Screen();
    vanta::test::LogCapture log;
    ASSERT_TRUE(Run(ScreenContentCheck::Run(screen.Get(), nullptr, Units({"u31"}), kLogText, &m_Event, &m_Downloader,
                                            true)));
    EXPECT_EQ(Count(log, kLogText), 1);
    ASSERT_TRUE(m_Downloader);
    EXPECT_EQ(m_Downloader->GetCompletedCount(), 1);
    EXPECT_EQ(Fetches("/units/i/u31.1"), 1);
    EXPECT_EQ(m_Raised, 0) << "the screen's completion raises it once the downloads end";

    // Now nothing is missing: no downloader, the event at once.
    Service()->SaveAssetVersionLocally(S("u31"), 1);
    ASSERT_TRUE(Run(ScreenContentCheck::Run(screen.Get(), nullptr, Units({"u31"}), kLogText, &m_Event, &m_Downloader,
                                            true)));
    EXPECT_FALSE(m_Downloader);
    EXPECT_EQ(m_Raised, 1);
}

TEST_F(ScreenContentCheckTest, AScreenGoneWhileTheCheckRanStartsNothing)
{
    Publish("units/i/u32.1", "model");
    Ref<VantaEngine::RiziBehaviour> screen = Screen();
    vanta::test::LogCapture log;
    // Driven by hand, as a runner that outlives the screen would: the check starts,
    // its wait ends, the screen goes, then the check resumes.
    objrt::Coro check = ScreenContentCheck::Run(screen.Get(), nullptr, Units({"u32"}), kLogText, &m_Event,
                                                &m_Downloader, true);
    Ref<objrt::CoroEnumerator> steps = check.Enumerator();
    ASSERT_TRUE(steps->MoveNext());
    Frames(30);
    VantaEngine::Object::DestroyImmediate(screen->get_gameObject());
    EXPECT_FALSE(steps->MoveNext());
    Frames(30);
    EXPECT_FALSE(m_Downloader);
    EXPECT_EQ(m_Raised, 0);
    EXPECT_EQ(Count(log, kLogText), 0);
    EXPECT_EQ(Fetches("/units/i/u32.1"), 0);

    // A check dropped in its wait (its screen gone, its runner with it) is never
    // resumed nor destroyed: it holds nothing that would need a destructor.
    Publish("units/i/u33.1", "model");
    Ref<VantaEngine::RiziBehaviour> other = Screen();
    objrt::Coro dropped = ScreenContentCheck::Run(other.Get(), nullptr, Units({"u33"}), kLogText, &m_Event,
                                                  &m_Downloader, true);
    ASSERT_TRUE(dropped.Enumerator()->MoveNext());
    VantaEngine::Object::DestroyImmediate(other->get_gameObject());
    Frames(30);
    EXPECT_FALSE(m_Downloader);
    EXPECT_EQ(Fetches("/units/i/u33.1"), 0);
}
}
