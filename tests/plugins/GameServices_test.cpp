// Achievement progress from the player state to the platform's game service: the
// game's service manager signs in once through the engine's Game Center calls, and
// each counted change reaches the service fake as a percentage while signed in.
#include "Classes/Vanta/GameCenter.h"
#include "Classes/Vanta/GameCenterAchievements.h"
#include "Classes/Vanta/GameCenterBindings.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/online/AnalyticsManager.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/plugins/NativeGameServicesManager.h"
#include "plat/gamekit.h"
#include "plat/queue.h"
#include "plat/profile.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerStartup.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using game::GamePlayer;
using Calls = std::vector<std::string>;

// 1 counts quests towards 10 and has a service id; 2 counts the same without one.
constexpr const char* kAchievements = R"({"data": {
    "1": {"_id": 1, "ct": 1, "tp": 12, "tvx": 1, "tvy": 10, "iid": "morva.quests"},
    "2": {"_id": 2, "ct": 1, "tp": 12, "tvx": 1, "tvy": 10, "iid": ""}}, "key": "1"})";

class GameServicesTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        // The service's photos are engine textures.
        AddClassRegistration(&RegisterGraphicsClasses);
        RecordFixture::SetUp();
        plat::DeviceProfile profile;
        std::string error;
        ASSERT_TRUE(plat::DeviceProfile::Load("phone-ios81", profile, error)) << error;
        plat::SetCurrentProfile(profile);
        RegisterGameCenterBindings();
        ResetGameCenterForTests();
        ResetGameCenterAchievementsForTests();
        Install({});
        Manager()->PopulateTable(String::NewUtf8("achievement"),
                                 UlviBase::Json::Deserialize(std::string_view(kAchievements)).As<UlviBase::Dict>());
        Ref<GamePlayer> player = objrt::New<GamePlayer>();
        player->RunDefaultStateScript();
        m_PlayerRecord = objrt::Handle<GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_PlayerRecord.Reset();
        plat::GameServiceFake::Uninstall();
        ResetGameCenterForTests();
        ResetGameCenterAchievementsForTests();
        RecordFixture::TearDown();
    }
    static void InstallService(const char* json)
    {
        plat::GameServiceConfig config;
        std::string error;
        ASSERT_TRUE(plat::ParseGameServiceConfig(json, config, error)) << error;
        plat::GameServiceFake::Install(config);
    }
    // The service answers what was asked; its callbacks reach the scripts.
    static void Settle()
    {
        for (int pass = 0; pass < 3; ++pass)
        {
            if (plat::GameServiceFake* kit = plat::GameServiceFake::Loaded())
                kit->WaitIdle();
            DrainSocialCallbackQueue();
        }
    }
    void Report(int32_t count) const
    {
        m_PlayerRecord.Target()->achievementMGR->AchievmentActionCompleted(game::AchievementType::QuestCompleted, 1, count);
        Settle();
    }
    // The reports that reached the service so far.
    static Calls Reports()
    {
        Calls reports;
        for (const std::string& line : plat::GameServiceFake::Loaded()->Requests())
            if (line.rfind("report-achievement", 0) == 0)
                reports.push_back(line);
        return reports;
    }
    // The achievements reported to analytics (one hit each).
    static int Completions()
    {
        int n = 0;
        for (const std::string& line : game_test::KitLines({"Hit"}))
            n += line.find("Achievement|Completed|") != std::string::npos;
        return n;
    }
    objrt::Handle<GamePlayer> m_PlayerRecord;
};

TEST_F(GameServicesTest, ProgressReachesTheServiceOnlyWhileSignedIn)
{
    InstallService(R"({"localPlayer": {"authenticate": "succeeds"}})");
    // The first use signs in.
    Ref<game::NativeGameServicesManager> services = game::NativeGameServicesManager::get_Instance();
    Settle();
    ASSERT_TRUE(services->IsUserAuthenticated());
    EXPECT_EQ(Reports(), Calls{});

    Report(8);
    EXPECT_EQ(Reports(), Calls{"report-achievement morva.quests 80"});
    EXPECT_EQ(Completions(), 0);
    // The reaching report: one report capped at 100 and one analytics event; the
    // next changes nothing.
    Report(5);
    EXPECT_EQ(Reports(), (Calls{"report-achievement morva.quests 80", "report-achievement morva.quests 100"}));
    EXPECT_EQ(Completions(), 2);
    Report(1);
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Completions(), 2);
    // Achievement 2 has no service id: it counts and completes unreported.
    EXPECT_EQ(m_PlayerRecord.Target()->achievementMGR->m_achievements->get_Item(String::NewUtf8("2"))->currentCount, 13);
    // A second sign-in request is not made once signed in.
    services->Initialize();
    Settle();
    int authentications = 0;
    for (const std::string& line : plat::GameServiceFake::Loaded()->Requests())
        authentications += line == "authenticate";
    EXPECT_EQ(authentications, 1);
}

TEST_F(GameServicesTest, NothingIsReportedWhenTheSignInFails)
{
    InstallService(R"({"localPlayer": {"authenticate": "fails"}})");
    Report(3);
    Report(3);
    Ref<game::NativeGameServicesManager> services = game::NativeGameServicesManager::get_Instance();
    EXPECT_FALSE(services->IsUserAuthenticated());
    EXPECT_FALSE(services->ReportAchievementProgress(String::NewUtf8("morva.quests"), 50.0f));
    Settle();
    EXPECT_EQ(Reports(), Calls{});
    EXPECT_EQ(m_PlayerRecord.Target()->achievementMGR->m_achievements->get_Item(String::NewUtf8("1"))->currentCount, 6);
}

// The manager's whole surface over the service fake: what it sends while signed out
// and signed in, the achievements it keeps, the screens and the reset.
class GameServiceManagerTest : public GameServicesTest
{
protected:
    // The service's answers, the main thread's picture work and the callbacks, until
    // nothing is left.
    static void SettleAll()
    {
        for (int pass = 0; pass < 4; ++pass)
        {
            if (plat::GameServiceFake* kit = plat::GameServiceFake::Loaded())
                kit->WaitIdle();
            plat::MainQueue::Get().Drain();
            DrainSocialCallbackQueue();
        }
    }
    Ref<game::NativeGameServicesManager> SignedIn(const char* json)
    {
        InstallService(json);
        Ref<game::NativeGameServicesManager> services = game::NativeGameServicesManager::get_Instance();
        SettleAll();
        return services;
    }
    static Calls Sent(const char* prefix)
    {
        Calls lines;
        for (const std::string& line : plat::GameServiceFake::Loaded()->Requests())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(GameServiceManagerTest, SignedOutNothingIsSentAndNothingIsComplete)
{
    Ref<game::NativeGameServicesManager> services =
        SignedIn(R"({"localPlayer": {"authenticate": "fails"},
                     "achievements": [{"id": "morva.done", "percent": 100}]})");
    EXPECT_FALSE(services->IsUserAuthenticated());
    EXPECT_EQ(Logged("Failed to authenticate"), 1);
    struct Case
    {
        const char* what;
        bool result;
    };
    const Case cases[] = {
        {"report", services->ReportAchievementProgress(String::NewUtf8("morva.done"), 10.0f)},
        {"add", services->AddAchievementProgress(String::NewUtf8("morva.done"), 10.0f)},
        {"complete", services->IsAchievementComplete(String::NewUtf8("morva.done"))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.result) << c.what;
    services->ReportScore(500, String::NewUtf8("morva.board"));
    services->ShowAchievementUI();
    services->ShowLeaderboardUI();
    SettleAll();
    EXPECT_EQ(Sent("report"), Calls{});
    EXPECT_FALSE(GameCenterAchievementsViewShown());
    EXPECT_FALSE(GameCenterLeaderboardViewShown());
    EXPECT_FALSE(services->achievements);
}

TEST_F(GameServiceManagerTest, SignedInProgressScoresScreensAndReset)
{
    Ref<game::NativeGameServicesManager> services =
        SignedIn(R"({"localPlayer": {"authenticate": "succeeds"},
                     "achievements": [{"id": "morva.done", "percent": 100}, {"id": "morva.half", "percent": 40}]})");
    ASSERT_TRUE(services->IsUserAuthenticated());
    EXPECT_EQ(Logged("Authenticated, checking achievements"), 1);
    EXPECT_EQ(Logged("Got 2 achievements"), 1);
    ASSERT_TRUE(services->achievements);

    struct Completion
    {
        const char* id;
        bool complete;
    };
    for (const Completion& c : {Completion{"morva.done", true}, Completion{"morva.half", false}, Completion{"morva.none", false}})
        EXPECT_EQ(services->IsAchievementComplete(String::NewUtf8(c.id)), c.complete) << c.id;
    // A complete one is answered true without a report; the others are reported: the
    // loaded percentage plus the delta, or the delta alone for one not loaded.
    EXPECT_TRUE(services->ReportAchievementProgress(String::NewUtf8("morva.done"), 50.0f));
    EXPECT_FALSE(services->AddAchievementProgress(String::NewUtf8("morva.half"), 10.0f));
    EXPECT_FALSE(services->AddAchievementProgress(String::NewUtf8("morva.none"), 25.0f));
    SettleAll();
    // The game asks for the completion banner: the one not loaded before carries it.
    EXPECT_EQ(Sent("report-achievement"),
              (Calls{"report-achievement morva.half 50", "report-achievement morva.none 25 banner"}));
    // A report the service takes reloads the achievements.
    EXPECT_EQ(Logged("Got "), 3);

    services->ReportScore(1234, String::NewUtf8("morva.board"));
    SettleAll();
    EXPECT_EQ(Logged("Reporting score 1234 on leaderboard morva.board"), 1);
    EXPECT_EQ(Sent("report-score"), Calls{"report-score morva.board 1234"});

    services->ShowAchievementUI();
    EXPECT_TRUE(GameCenterAchievementsViewShown());
    services->ShowLeaderboardUI();
    EXPECT_TRUE(GameCenterLeaderboardViewShown());

    services->ResetAchievements();
    SettleAll();
    EXPECT_EQ(Sent("reset-achievements"), Calls{"reset-achievements"});
    EXPECT_EQ(Logged("Achievements successfully resetted!"), 1);
    // After the reset the service holds no progress: the reload finds none.
    EXPECT_FALSE(services->IsAchievementComplete(String::NewUtf8("morva.done")));
}

TEST_F(GameServiceManagerTest, AFailedResetAndAnEmptyLoadAreOnlyLogged)
{
    Ref<game::NativeGameServicesManager> services =
        SignedIn(R"({"localPlayer": {"authenticate": "succeeds"}, "failures": ["reset"]})");
    EXPECT_EQ(Logged("Error: no achievements found"), 1);
    EXPECT_FALSE(services->achievements);
    services->ResetAchievements();
    SettleAll();
    EXPECT_EQ(Logged("Achievements reset failure!"), 1);
}
}
