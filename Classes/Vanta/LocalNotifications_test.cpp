#include "Classes/Vanta/LocalNotifications.h"

#include "Classes/PlayerEntry.h"
#include "plat/localnotify.h"

#include <gtest/gtest.h>

namespace
{
using UserInfo = std::vector<std::pair<std::string, std::string>>;

class LocalNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetNotificationsForTests();
        plat::NotificationFake::Get().Reset();
    }
    void TearDown() override
    {
        ResetNotificationsForTests();
        plat::NotificationFake::Get().Reset();
    }
};

TEST_F(LocalNotificationsTest, PayloadsBecomeRecords)
{
    const struct
    {
        const char* payload;
        const char* alertBody;
        bool showView;
        int32_t badge;
        const char* sound;
        std::optional<UserInfo> userInfo;
    } cases[] = {
        {R"({"aps": {"alert": "hi", "badge": 3, "sound": "bell.caf"}})", "hi", true, 3, "bell.caf", std::nullopt},
        {R"({"aps": {"alert": {"body": "look", "show-view": false}}})", "look", false, 0, "", std::nullopt},
        {R"({"aps": {"alert": {"show-view": 0}}})", "", false, 0, "", std::nullopt},
        {R"({"aps": {"alert": {"show-view": "YES"}}})", "", true, 0, "", std::nullopt},
        {R"({"level": 7, "aps": {"badge": "12"}, "gift": {"id": "g"}})", "", true, 12, "",
         UserInfo{{"level", "7"}, {"gift", R"({"id":"g"})"}}},
        {R"({"b": "x", "a": [1, 2]})", "", true, 0, "", UserInfo{{"b", "x"}, {"a", "[1,2]"}}},
        {R"({"a": 1, "b": null, "a": 2})", "", true, 0, "", UserInfo{{"a", "2"}, {"b", ""}}},
        // Values other than texts keep their JSON spelling: shortest numbers, escapes.
        {R"({"n": [1.5, -0.0, 1e21, 18446744073709551615, -9223372036854775808, 0.1], "s": {"q": "a\"b\u0001\t/"}})",
         "", true, 0, "",
         UserInfo{{"n", "[1.5,-0.0,1e21,18446744073709551615,-9223372036854775808,0.1]"},
                  {"s", R"({"q":"a\"b\u0001\t/"})"}}},
        {R"({"aps": {"badge": 1e300}})", "", true, 0x7fffffff, "", std::nullopt},
        {R"({"aps": {"badge": -3.9}})", "", true, -3, "", std::nullopt},
        {R"({"aps": "not a dictionary"})", "", true, 0, "", std::nullopt},
        {R"(["not", "an", "object"])", "", true, 0, "", std::nullopt},
        {"{\"aps\": {\"alert\": \"cut", "", true, 0, "", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.payload);
        NativeRemoteNotification record = ParseRemoteNotification(c.payload);
        EXPECT_EQ(record.alertBody, c.alertBody);
        EXPECT_EQ(record.showView, c.showView);
        EXPECT_EQ(record.badge, c.badge);
        EXPECT_EQ(record.soundName, c.sound);
        EXPECT_EQ(record.userInfo, c.userInfo);
    }
    // Many keys, each given twice: every key once, in the order of first appearance,
    // with its last value.
    std::string many = "{";
    UserInfo expected;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 20000; ++i)
        {
            many += "\"k" + std::to_string(i) + "\":" + std::to_string(round * i) + ",";
            if (round == 1)
                expected.emplace_back("k" + std::to_string(i), std::to_string(i));
        }
    many += "\"aps\":{\"badge\":2}}";
    NativeRemoteNotification record = ParseRemoteNotification(many);
    EXPECT_EQ(record.badge, 2);
    EXPECT_EQ(record.userInfo, expected);
    // Nesting beyond the limit gives the defaults instead of a deep parse.
    NativeRemoteNotification deep = ParseRemoteNotification("{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_FALSE(deep.userInfo);
}

TEST_F(LocalNotificationsTest, TheControllerHandsOverNotificationsTokensAndErrors)
{
    InstallNotificationShellHooks();
    ShellHooks& hooks = GetShellHooks();
    EXPECT_FALSE(GetDeviceToken());
    hooks.onRemoteNotificationDeviceToken({1, 2, 3});
    hooks.onRemoteNotificationDeviceToken({9, 8});
    EXPECT_EQ(GetDeviceToken(), (std::vector<uint8_t>{9, 8}));
    hooks.onRemoteNotificationRegistrationError("");
    EXPECT_EQ(GetRemoteRegistrationError(), "unknown error");
    hooks.onRemoteNotificationRegistrationError("no network");
    EXPECT_EQ(GetRemoteRegistrationError(), "no network");

    hooks.onLocalNotification(R"({"alertBody": "Energy full"})");
    hooks.onLocalNotification(R"({"alertBody": "Again", "soundName": "ding"})");
    ASSERT_EQ(GetReceivedLocalNotifications().size(), 2u);
    EXPECT_EQ(GetReceivedLocalNotifications()[1]->notification->soundName, "ding");
    ClearLocalNotifications();
    EXPECT_TRUE(GetReceivedLocalNotifications().empty());
    hooks.onRemoteNotification(R"({"aps": {"alert": "hi"}})");
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedRemoteNotifications()[0]->alertBody, "hi");
}

TEST_F(LocalNotificationsTest, ScriptNotificationsAreScheduledAndCancelled)
{
    NativeLocalNotification* notification = CreateLocalNotification();
    SetLocalNotificationFireDate(notification, 120.0);
    SetLocalNotificationAlertBody(notification, "Come back");
    SetLocalNotificationSoundName(notification, "x");
    SetLocalNotificationSoundName(notification, nullptr);
    ScheduleLocalNotification(notification);
    std::vector<plat::LocalNotification> scheduled = plat::NotificationFake::Get().Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].fireDate, 120.0);
    EXPECT_EQ(scheduled[0].alertBody, "Come back");
    EXPECT_FALSE(scheduled[0].soundName);
    CancelAllLocalNotifications();
    EXPECT_TRUE(plat::NotificationFake::Get().Scheduled().empty());
    ReleaseLocalNotification(notification);

    // Without the platform class every operation does nothing.
    plat::NotificationFake::Get().SetHasLocalNotificationClass(false);
    notification = CreateLocalNotification();
    EXPECT_FALSE(notification->notification);
    SetLocalNotificationAlertBody(notification, "lost");
    ScheduleLocalNotification(notification);
    EXPECT_TRUE(plat::NotificationFake::Get().Scheduled().empty());
    ReleaseLocalNotification(notification);
}
} // namespace
