// Local notifications on the OS side: the scheduled list persists across runs, falls
// due on the wall clock and reaches an active application at once; while it is not
// active a due notification is recorded as delivered, and opened at the next
// activation only when the person taps it.
#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/localnotify.h"
#include "plat/profile.h"
#include "plat/queue.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class ReceivingDelegate : public plat::ApplicationDelegate
{
public:
    std::vector<std::string> received;
    bool didFinishLaunching(const plat::LaunchOptions&) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void willTerminate() override {}
    void didReceiveLocalNotification(const std::string& json) override { received.push_back(json); }
};

class NotificationStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        plat::NotificationFake::Get().Reset();
        plat::Application::Shared().SetDelegate(&delegate);
        plat::Application::Shared().SetState(plat::ApplicationState::Active);
    }
    void TearDown() override
    {
        plat::NotificationFake::Get().Reset();
        plat::Application::Shared().SetDelegate(nullptr);
        plat::Application::Shared().SetState(plat::ApplicationState::Inactive);
    }
    static plat::LocalNotification At(double secondsFromNow, const char* body)
    {
        plat::LocalNotification notification;
        notification.fireDate = plat::NotificationFake::WallClockNow() + secondsFromNow;
        notification.alertBody = body;
        return notification;
    }
    // The next run: the same state folder read again.
    static void Restart(const std::string& folder)
    {
        plat::NotificationFake::Get().Reset();
        plat::NotificationFake::Get().SetStateFolder(folder);
    }
    static std::vector<std::string> Bodies(const std::vector<plat::LocalNotification>& list)
    {
        std::vector<std::string> bodies;
        for (const plat::LocalNotification& n : list)
            bodies.push_back(n.alertBody.value_or("(none)"));
        return bodies;
    }
    ReceivingDelegate delegate;
    vanta::test::TempDir dir;
};

TEST_F(NotificationStateTest, SettingsAreOfferedFromEightOnAndTypeRegistrationsAreRecorded)
{
    const plat::DeviceProfile saved = plat::CurrentProfile();
    const struct
    {
        const char* version;
        bool offered;
    } cases[] = {{"7.1", false}, {"8.0", true}, {"8.1", true}, {"10.0", true}};
    for (const auto& c : cases)
    {
        plat::DeviceProfile profile = saved;
        profile.systemVersion = c.version;
        plat::SetCurrentProfile(profile);
        EXPECT_EQ(plat::NotificationFake::HasUserNotificationSettings(), c.offered) << c.version;
    }
    plat::SetCurrentProfile(saved);

    plat::NotificationFake& fake = plat::NotificationFake::Get();
    fake.RegisterUserNotificationSettings(7);
    EXPECT_EQ(fake.UserNotificationSettingsRegistrations(), std::vector<int>{7});
    EXPECT_FALSE(fake.IsRegisteredForRemoteNotifications());
    fake.RegisterForRemoteNotificationTypes(7);
    EXPECT_EQ(fake.RemoteNotificationTypeRegistrations(), std::vector<int>{7});
    EXPECT_TRUE(fake.IsRegisteredForRemoteNotifications());
    plat::MainQueue::Get().Drain();
    fake.Reset();
    EXPECT_TRUE(fake.UserNotificationSettingsRegistrations().empty());
    EXPECT_TRUE(fake.RemoteNotificationTypeRegistrations().empty());
}

TEST_F(NotificationStateTest, TheScheduledListSurvivesARunAndCancelAllEmptiesIt)
{
    plat::NotificationFake& fake = plat::NotificationFake::Get();
    const std::string folder = dir / "notifications";
    fake.SetStateFolder(folder);
    plat::LocalNotification withSound = At(100.0, "later");
    withSound.soundName = plat::kDefaultNotificationSoundName;
    fake.Schedule(withSound);
    fake.Schedule(At(200.0, "\"quoted\" \xC3\xA9"));
    Restart(folder);
    std::vector<plat::LocalNotification> read = fake.Scheduled();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(Bodies(read), (std::vector<std::string>{"later", "\"quoted\" \xC3\xA9"}));
    EXPECT_EQ(read[0].soundName.value_or(""), plat::kDefaultNotificationSoundName);
    EXPECT_FALSE(read[1].soundName.has_value());
    EXPECT_DOUBLE_EQ(read[0].fireDate, withSound.fireDate);
    fake.CancelAll();
    Restart(folder);
    EXPECT_TRUE(fake.Scheduled().empty());
}

TEST_F(NotificationStateTest, BrokenStateFilesGiveEmptyListsAndWellFormedEntriesStay)
{
    const std::string folder = dir / "notifications";
    const struct
    {
        const char* text;
        size_t kept;
    } cases[] = {
        {"", 0},
        {"not json", 0},
        {"{\"fireDate\": 1}", 0},
        {"[1, \"x\", {\"alertBody\": \"no date\"}, {\"fireDate\": \"soon\"}]", 0},
        {"[{\"fireDate\": 5, \"alertBody\": 7}, {\"fireDate\": 6, \"alertBody\": \"b\"}]", 2},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(vanta::test::WriteFile(folder + "/scheduled.json", c.text));
        Restart(folder);
        EXPECT_EQ(plat::NotificationFake::Get().Scheduled().size(), c.kept);
    }
}

TEST_F(NotificationStateTest, ADueNotificationReachesAnActiveApplicationOnce)
{
    plat::NotificationFake& fake = plat::NotificationFake::Get();
    fake.SetStateFolder(dir / "notifications");
    fake.Schedule(At(0.5, "second"));
    fake.Schedule(At(0.25, "first"));
    fake.Schedule(At(60.0, "much later"));
    fake.Update();
    EXPECT_TRUE(delegate.received.empty());
    plat::Clock::AdvanceRefreshes(30);
    fake.Update();
    ASSERT_EQ(delegate.received.size(), 2u);
    EXPECT_NE(delegate.received[0].find("\"alertBody\":\"first\""), std::string::npos) << delegate.received[0];
    EXPECT_NE(delegate.received[1].find("\"alertBody\":\"second\""), std::string::npos) << delegate.received[1];
    fake.Update();
    EXPECT_EQ(delegate.received.size(), 2u);
    EXPECT_EQ(Bodies(fake.Scheduled()), std::vector<std::string>{"much later"});
    EXPECT_TRUE(fake.Delivered().empty());
}

TEST_F(NotificationStateTest, WhileInactiveItIsDeliveredAndOpenedOnlyWhenTapped)
{
    for (bool tap : {false, true})
    {
        SCOPED_TRACE(tap ? "tapped" : "not tapped");
        plat::NotificationFake& fake = plat::NotificationFake::Get();
        const std::string folder = dir / (tap ? "tap" : "plain");
        Restart(folder);
        fake.SetTapDelivered(tap);
        delegate.received.clear();
        plat::Application::Shared().SetState(plat::ApplicationState::Background);
        fake.Schedule(At(0.1, "energy full"));
        plat::Clock::AdvanceRefreshes(10);
        fake.Update();
        EXPECT_TRUE(delegate.received.empty());
        EXPECT_EQ(Bodies(fake.Delivered()), std::vector<std::string>{"energy full"});
        // The record survives the run.
        Restart(folder);
        fake.SetTapDelivered(tap);
        EXPECT_EQ(Bodies(fake.Delivered()), std::vector<std::string>{"energy full"});
        plat::Application::Shared().SetState(plat::ApplicationState::Active);
        fake.Update();
        fake.Update();
        EXPECT_EQ(delegate.received.size(), tap ? 1u : 0u);
        EXPECT_EQ(fake.Delivered().size(), tap ? 0u : 1u);
    }
}
// The action text, the time zone and the badge of a notification are kept with it.
class NotificationFieldsTest : public NotificationStateTest
{
};

TEST_F(NotificationFieldsTest, TheActionTheZoneAndTheBadgeSurviveARun)
{
    plat::NotificationFake& fake = plat::NotificationFake::Get();
    const std::string folder = dir / "notifications";
    fake.SetStateFolder(folder);
    plat::LocalNotification full = At(100.0, "full");
    full.alertAction = "View Details";
    full.timeZoneSeconds = 19800;
    full.applicationIconBadgeNumber = 1;
    fake.Schedule(full);
    fake.Schedule(At(200.0, "plain"));
    Restart(folder);
    std::vector<plat::LocalNotification> read = fake.Scheduled();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].alertAction.value_or(""), "View Details");
    EXPECT_EQ(read[0].timeZoneSeconds.value_or(0), 19800);
    EXPECT_EQ(read[0].applicationIconBadgeNumber, 1);
    EXPECT_FALSE(read[1].alertAction.has_value() || read[1].timeZoneSeconds.has_value());
    EXPECT_EQ(read[1].applicationIconBadgeNumber, 0);
    EXPECT_NE(plat::NotificationFake::ToJson(read[0]).find(R"("applicationIconBadgeNumber":1)"), std::string::npos);
}

TEST_F(NotificationFieldsTest, ALocalizedStringComesFromTheBundleTableOrFallsBack)
{
    const std::string old = plat::Bundle::Main().GetPath();
    const std::string bundle = dir / "app";
    std::filesystem::create_directories(bundle);
    plat::Bundle::Main().SetPath(bundle);
    EXPECT_EQ(plat::Bundle::Main().LocalizedString("View Details", "", ""), "View Details");
    EXPECT_EQ(plat::Bundle::Main().LocalizedString("View Details", "Open", ""), "Open");
    std::ofstream(bundle + "/Localizable.json") << R"({"View Details": "Voir", "n": 3})";
    std::ofstream(bundle + "/Other.json") << R"({"View Details": "Ansehen"})";
    EXPECT_EQ(plat::Bundle::Main().LocalizedString("View Details", "", ""), "Voir");
    EXPECT_EQ(plat::Bundle::Main().LocalizedString("View Details", "", "Other"), "Ansehen");
    EXPECT_EQ(plat::Bundle::Main().LocalizedString("n", "", ""), "n"); // not a text
    EXPECT_EQ(plat::Bundle::Main().LocalizedString("View Details", "", "../app/Other"), "View Details");
    plat::Bundle::Main().SetPath(old);
}
} // namespace
