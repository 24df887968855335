// Local notifications replaced on every pause, the back and menu button guards,
// and the small utilities, in a running player with the service host.
#include "tests/loader/LoaderTestSupport.h"

#include "Classes/Vanta/LocalNotifications.h"
#include "Classes/Vanta/NotificationBindings.h"
#include "Classes/Plugins/PluginNatives.h"
#include "game/base/D.h"
#include "game/base/Notifications.h"
#include "game/plugins/ElanNotifications.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/Service.h"
#include "game/base/Utilities.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/GameStatus.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/PopupService.h"
#include "plat/localnotify.h"
#include "System/DateTime.h"
#include "tests/support/LogCapture.h"

#include <cctype>
#include <cmath>
#include <functional>

namespace game_test
{
namespace
{
// SetClock is given the address of a plain function, which can carry no state of its own, so the
// time it reports lives in this static. Being atomic, it may be read from another thread while a
// test sets it.
std::atomic<int64_t>& UtilityTicks()
{
    static std::atomic<int64_t> s_Ticks{0};
    return s_Ticks;
}
// The time stands still until a test stores new ticks, so offsets from now can be compared
// exactly.
int64_t UtilityClock()
{
    return UtilityTicks().load();
}
// 2015-03-07T12:00:00Z
constexpr int64_t kNow = 1425729600;
// Seconds from 1970 to 2001, the notification center's epoch.
constexpr int64_t k2001 = 978307200;

Ref<String> S(const std::string& text)
{
    return String::NewUtf8(text);
}
}

// Each test starts with a stopped clock, an empty notification center and a level 1 player whose
// energy is the one timed resource. A test then changes one condition at a time and reads the
// outcome through Pending().
class NotificationsTest : public GameFixture, protected HeldObjects
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        RegisterNotificationBindings();
        // The game's own notification state and the fake center are separate, so both are cleared
        // here and again in TearDown. An entry left in either could show up in the next test's
        // Pending().
        ResetNotificationsForTests();
        plat::NotificationFake::Get().Reset();
        // A text database without its file: every message is its key.
        game::SqlText::ConfigureDb(S("localized.sq"));
        UtilityTicks() = objrt::time::FromUnixSeconds(kNow).get_Ticks();
        objrt::time::SetClock(&UtilityClock);
        m_Player = Hold(objrt::New<game::GamePlayer>());
        // Level 1 allows 50 energy; empty energy, one unit every 72 s, refills in 3600 s.
        Ref<game::GameMetaManager> levels = Hold(objrt::New<game::GameMetaManager>());
        levels->PopulateTable(S("player_xp_data"),
                              UlviBase::Json::Deserialize(std::string_view(
                                  R"({"data": {"1": {"_id": 1, "xp": 1000, "st": 50}}, "key": "1"})"))
                                  .As<UlviBase::Dict>());
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(levels);
        m_Player->time_based_resources = objrt::New<game::GamePlayer::RecordMap<game::TimeBasedResource>>();
        m_Energy = Hold(objrt::New<game::TimeBasedResource>());
        m_Energy->fill_time = 72;
        m_Energy->max_value = 50;
        // Saved at the same instant the clock reports, so no energy has built up yet and the whole
        // 50 * 72 = 3600 s still lie ahead.
        m_Energy->last_save_time = static_cast<double>(kNow);
        m_Player->time_based_resources->Add(S("energy"), m_Energy);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(m_Player);
    }
    void TearDown() override
    {
        // The test's clock goes first, so neither the base teardown nor a later test runs on the
        // stopped time.
        objrt::time::SetClock(nullptr);
        ResetNotificationsForTests();
        plat::NotificationFake::Get().Reset();
        GameFixture::TearDown();
    }
    // Calls the service host's handler directly, without stepping a frame, so the tests can read
    // the schedule as soon as this returns.
    void Pause() { UlviBase::Service::S().s_instance->OnApplicationPause(true); }
    // Pending notifications as "<seconds from now> <text without its variant>".
    std::vector<std::string> Pending()
    {
        std::vector<std::string> out;
        for (const plat::LocalNotification& n : plat::NotificationFake::Get().Scheduled())
        {
            std::string body = n.alertBody.value_or("");
            // Messages end in a variant number, so "ENERGY_IS_FULL_NOTIFY3" is cut to
            // "ENERGY_IS_FULL_NOTIFY" and compares equal whichever variant was picked. The cast is
            // needed because isdigit is undefined for negative char values.
            while (!body.empty() && std::isdigit(static_cast<unsigned char>(body.back())))
                body.pop_back();
            // fireDate counts from 2001, so k2001 turns it into Unix seconds before now is taken
            // off. For the full energy: 447426000 + 978307200 - 1425729600 = 3600.
            out.push_back(std::to_string(std::llround(n.fireDate + k2001 - kNow)) + " " + body);
        }
        return out;
    }

    Ref<game::GamePlayer> m_Player;
    Ref<game::TimeBasedResource> m_Energy;
};

TEST_F(NotificationsTest, APauseReplacesThePendingSet)
{
    // The energy refill, then invitations after 1, 7 and 30 days. The vectors are compared element
    // by element, so the order of scheduling counts too.
    const std::vector<std::string> four = {"3600 ENERGY_IS_FULL_NOTIFY", "86400 COME_BACK_TO_PLAY_NOTIFY",
                                           "604800 COME_BACK_TO_PLAY_NOTIFY", "2592000 COME_BACK_TO_PLAY_NOTIFY"};
    Pause();
    EXPECT_EQ(Pending(), four);
    for (const plat::LocalNotification& n : plat::NotificationFake::Get().Scheduled())
    {
        EXPECT_EQ(n.soundName.value_or(""), plat::kDefaultNotificationSoundName);
        // Takes the digits after the last character that is not one. A text without a variant
        // leaves an empty string, on which stoi throws and fails the test.
        int variant = std::stoi(n.alertBody->substr(n.alertBody->find_last_not_of("0123456789") + 1));
        EXPECT_GE(variant, 1);
        // rfind with position 0 tests for a prefix. Energy texts have variants 1 to 5, invitations
        // 1 to 8.
        EXPECT_LE(variant, n.alertBody->rfind("ENERGY", 0) == 0 ? 5 : 8);
    }
    // Two pauses leave one set.
    Pause();
    EXPECT_EQ(Pending(), four);
    // Full energy: the three invitations only.
    m_Energy->value = 50;
    Pause();
    // Skips the first expected entry, the energy one. Nothing is left to refill at 50 of 50.
    EXPECT_EQ(Pending(), std::vector<std::string>(four.begin() + 1, four.end()));
    // Switched off: none; never stored counts as on (above).
    m_Player->SetSetting(S("pushnotif_setting"), 0);
    Pause();
    EXPECT_TRUE(Pending().empty());
    // Switched on again so that the next empty result can come only from the missing player, not
    // from the setting.
    m_Player->SetSetting(S("pushnotif_setting"), 1);
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
    Pause();
    EXPECT_TRUE(Pending().empty());
}

TEST_F(NotificationsTest, RegisteringForRemoteNotificationsWatchesForTheDeviceTokenOnceASecond)
{
    RegisterPluginNatives();
    // The test counts console lines below, so logging must be on and let Info messages through
    // before the registration starts.
    D::S().s_enabled = true;
    D::S().s_logLevel = LogLevel::Info;
    vanta::test::LogCapture log;
    Ref<UlviBase::GameStateManager> saver = UlviBase::GameLoader::get_Instance()->get_GameStateManager();
    game::PXUtilServiceManager::RegisterForRemoteNotifcations(static_cast<game::PXRemoteNotificationType>(7));
    EXPECT_EQ(plugins::_getEnabledRemoteNotificationTypes(), 7);
    // No token yet: the watch goes on.
    Frames(180);
    EXPECT_FALSE(saver->m_tokenSent);
    // The platform hands the application its token; the next look sees it.
    OnDeviceTokenReceived({0xab, 0x01});
    Frames(61);
    EXPECT_TRUE(saver->m_tokenSent);
    std::string console = log.ConsoleText();
    size_t first = console.find("PXUtilServiceManager CheckPushToken");
    ASSERT_NE(first, std::string::npos);
    // Searching from just past the first hit finds a second one if there is any. Several looks
    // have run by now, yet the message may appear only once.
    EXPECT_EQ(console.find("PXUtilServiceManager CheckPushToken", first + 1), std::string::npos);
}

TEST_F(NotificationsTest, ButtonPressesReachScreensOnlyWhenOneMayReact)
{
    int back = 0, menu = 0;
    game::PXUtilServiceManager::add_onAndroidBackClicked(objrt::NewDelegate<System::Action<>>([&] { ++back; }));
    game::PXUtilServiceManager::add_onAndroidMenuClicked(objrt::NewDelegate<System::Action<>>([&] { ++menu; }));
    Ref<game::PXUtilServiceManager> buttons = UlviBase::Service::Get<game::PXUtilServiceManager>();
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    Ref<UlviBase::GameStateManager> saver = UlviBase::GameLoader::get_Instance()->get_GameStateManager();
    struct Case
    {
        const char* name;
        std::function<void()> set, reset;
    };
    // Each row sets up one obstacle and takes it away again, so the rows don't affect each other.
    // The blocking row only deactivates its object and leaves the reference set, so an inactive
    // object must not block.
    const Case blocked[] = {
        {"no player", [&] { saver->set_GamePlayer(nullptr); }, [&] { saver->set_GamePlayer(m_Player); }},
        {"polling", [&] { popups->ShowPolling(); }, [&] { popups->HidePolling(); }},
        {"blocking", [&] { popups->m_blockingObject = objrt::New<VantaEngine::GameObject>(S("Blocking")); },
         [&] { popups->m_blockingObject->SetActive(false); }},
        {"loading a scene", [] { game::GameStatus::set_LoadingScene(true); },
         [] { game::GameStatus::set_LoadingScene(false); }},
    };
    // Must be set before the loop: a menu press is also dropped when the game is not idle, which
    // would hide whether the obstacle itself stopped it.
    game::GameStatus::set_IdleInGame(true);
    for (const Case& c : blocked)
    {
        SCOPED_TRACE(c.name);
        c.set();
        buttons->OnAndroidBackClicked();
        buttons->OnAndroidMenuClicked();
        EXPECT_EQ(back + menu, 0);
        c.reset();
    }
    // With every obstacle undone the same two calls get through, which shows that the zeros above
    // came from the obstacles and not from handlers that never fire.
    buttons->OnAndroidBackClicked();
    buttons->OnAndroidMenuClicked();
    EXPECT_EQ(back, 1);
    EXPECT_EQ(menu, 1);
    // Not idle in play: the menu press is dropped, the back press is not.
    game::GameStatus::set_IdleInGame(false);
    buttons->OnAndroidBackClicked();
    buttons->OnAndroidMenuClicked();
    EXPECT_EQ(back, 2);
    EXPECT_EQ(menu, 1);
}

TEST_F(NotificationsTest, RelativeTimesColoursAndQueries)
{
    struct Case
    {
        // Negative values lie in the future.
        int64_t secondsAgo;
        bool expired;
        const char* text;
    };
    // The rows sit on both sides of the unit changes: 59 and 60, 119 and 120. Units are cut to
    // whole ones, so 8 days read as 1 week. 181 days before 7 March 2015 is 7 September 2014,
    // written day first.
    const Case cases[] = {
        {0, false, "Just now"},
        {1, false, "1 second ago"},
        {59, false, "59 seconds ago"},
        {60, false, "1 minute ago"},
        {119, false, "1 minute ago"},
        {120, false, "2 minutes ago"},
        {7200, false, "2 hours ago"},
        {86400 * 8, false, "1 week ago"},
        {86400 * 181, false, "07/09/2014"},
        {-5, false, "-5 second ago"},
        {-7200, true, "2 hours later"},
    };
    // The function gets only a time stamp and measures it against the current time, so these texts
    // hold only while the clock is stopped at kNow.
    for (const Case& c : cases)
        EXPECT_EQ(objrt::ToUtf8(UlviBase::Utilities::FormattedTimeSince(kNow - c.secondsAgo, c.expired)), c.text)
            << c.secondsAgo;

    // Red, green and blue are the low three bytes: 0xFF = 255, 0x80 = 128, 0x40 = 64. The second
    // colour adds a top byte of 0x12, which must not leak into red.
    for (int32_t color : {0xFF8040, 0x12FF8040})
    {
        UlviBase::RGB rgb = UlviBase::Utilities::GetRGB(color);
        EXPECT_EQ(rgb.R, 255);
        EXPECT_EQ(rgb.G, 128);
        EXPECT_EQ(rgb.B, 64);
    }
    // The leading question mark is not stripped and stays in the first key. A value ends at the
    // next equals sign, so "b=x=y" yields "x".
    auto map = UlviBase::Utilities::GetDictionaryFromQueryString(S("?a=1&b=x=y"));
    EXPECT_EQ(objrt::ToUtf8(map->get_Item(S("?a"))), "1");
    EXPECT_EQ(objrt::ToUtf8(map->get_Item(S("b"))), "x");
    // A part without an equals sign throws, and so does a repeated key below; neither is skipped
    // or overwritten.
    EXPECT_THROW(UlviBase::Utilities::GetDictionaryFromQueryString(S("a=1&b")), objrt::ManagedException);
    EXPECT_THROW(UlviBase::Utilities::GetDictionaryFromQueryString(S("a=1&a=2")), objrt::ManagedException);
}

// The Android variant over its plug-in's stand-in: one notification and one id per
// kind for the life of the installation, both rules through it, the debug entry.
class AndroidNotificationTest : public NotificationsTest
{
};

TEST_F(AndroidNotificationTest, EachKindKeepsItsIdAndItsNotification)
{
    Ref<UlviBase::AndroidNotification> android = Hold(objrt::New<UlviBase::AndroidNotification>());
    const char* keys[] = {"ENERGY_NOTIFY_KEY", "ONEDAY_NOTIFY_KEY", "SEVEN_DAY_NOTIFY_KEY", "MONTH_NOTIFY_KEY"};
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i)
    {
        // Slot 0 belongs to the debug entry, so kind i is found at i + 1 in both arrays.
        ids.push_back((*android->notificationKeys)[i + 1]);
        // Zero is also the default asked of PlayerPrefs on the next line, so only a non-zero id
        // proves that something was stored.
        EXPECT_NE(ids.back(), 0) << keys[i];
        EXPECT_EQ(VantaEngine::PlayerPrefs::GetInt(S(keys[i]), 0), ids.back()) << keys[i];
    }
    EXPECT_EQ((*android->notificationKeys)[0], 0);
    // A second handler (the next start) reads the same ids.
    Ref<UlviBase::AndroidNotification> again = Hold(objrt::New<UlviBase::AndroidNotification>());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*again->notificationKeys)[i + 1], ids[i]);

    // The rules schedule through the plug-in: four kinds, each under its own id.
    android->ReschedAllLocalNotifications();
    // Fetched once and read after every later step, so the counts below also rely on the manager
    // changing this same list rather than replacing it.
    Ref<game::ELANManager::Pending> pending = game::ELANManager::get_PendingNotifications();
    ASSERT_EQ(pending->get_Count(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<game::ELANNotification> n = pending->get_Item(i);
        EXPECT_EQ(n->ID, ids[i]);
        EXPECT_EQ(objrt::ToUtf8(n->activityClassName), "com.vanta.plugin.overrideActivity");
        EXPECT_EQ(objrt::ToUtf8(n->title), "GAME_TITLE");
        EXPECT_TRUE(n->useSound);
        // Compares addresses, not contents: the pending entry must be the very object the handler
        // keeps in its slot.
        EXPECT_EQ(n.Get(), (*android->notifications)[i + 1].Get());
    }
    EXPECT_EQ(objrt::ToUtf8(pending->get_Item(0)->message).rfind("ENERGY_IS_FULL_NOTIFY", 0), 0u);
    // Scheduled again: the same objects, the set not doubled.
    android->ReschedAllLocalNotifications();
    EXPECT_EQ(pending->get_Count(), 4);
    // Pending index 3 is the monthly kind, kept in slot 4.
    EXPECT_EQ(pending->get_Item(3).Get(), (*android->notifications)[4].Get());

    // The debug entry uses slot 0, made without an id.
    android->DebugReusableNotification(S("debug"), System::DateTime::get_Now());
    // Stops the test here if the slot is still empty, since the next line reads through it.
    ASSERT_TRUE((*android->notifications)[0]);
    EXPECT_EQ(objrt::ToUtf8((*android->notifications)[0]->message), "debug");
    // The debug entry joins the four scheduled kinds, and the clear that follows must remove all
    // five.
    EXPECT_EQ(pending->get_Count(), 5);
    android->ClearAllLocalNotifications();
    EXPECT_EQ(pending->get_Count(), 0);
    // Nothing reached this platform's notification center.
    EXPECT_TRUE(Pending().empty());
}
}
