/*
 * Checks the notification code in three steps: payload text to record, controller hooks to stored
 * state, and script wrapper to scheduled notification. Small builders make the expected
 * PayloadValue trees, which are compared whole with the parsed ones. The lists, the token, the
 * error and the platform fake are shared by the process, so the fixture resets them around each
 * test.
 */
#include "Classes/Vanta/LocalNotifications.h"

#include "Classes/PlayerEntry.h"
#include "plat/localnotify.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using UserInfo = std::vector<std::pair<std::string, PayloadValue>>;

PayloadValue Null()
{
    return PayloadValue();
}
// PayloadValue's equality compares every field, so each builder sets only the kind and the field
// belonging to it and leaves the others at their defaults. A whole number and a double are
// therefore different values: Int(1) does not equal Real(1.0).
PayloadValue Int(int64_t i)
{
    PayloadValue v;
    v.kind = PayloadValue::Kind::Integer;
    v.integer = i;
    return v;
}
PayloadValue Real(double d)
{
    PayloadValue v;
    v.kind = PayloadValue::Kind::Real;
    v.real = d;
    return v;
}
PayloadValue Text(const std::string& text)
{
    PayloadValue v;
    v.kind = PayloadValue::Kind::Text;
    v.text = text;
    return v;
}
PayloadValue Array(std::vector<PayloadValue> items)
{
    PayloadValue v;
    v.kind = PayloadValue::Kind::Array;
    v.items = std::move(items);
    return v;
}
// Members are compared as a list, so their order has to match the payload's order of first
// appearance.
PayloadValue Dictionary(UserInfo members)
{
    PayloadValue v;
    v.kind = PayloadValue::Kind::Dictionary;
    v.members = std::move(members);
    return v;
}

// Resets before a test as well as after it, so a test does not depend on what ran earlier in the
// process.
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

// Each row gives a payload and the complete record expected from it. The rows cover alerts given
// as text or as a dictionary, numbers and texts converted to the field's type, user info kept in
// its own types, and broken or unsuitable payloads that give the defaults.
TEST_F(LocalNotificationsTest, PayloadsBecomeRecords)
{
    PayloadValue big;
    big.kind = PayloadValue::Kind::Unsigned;
    // The largest unsigned 64-bit value. It is above the signed range, so it must arrive as
    // Unsigned and not be rounded to a double.
    big.unsignedInteger = 18446744073709551615u;
    const struct
    {
        const char* payload;
        const char* alertBody;
        // True unless the payload says otherwise: false and 0 turn it off, while the text "YES"
        // and a missing key leave it true.
        bool showView;
        // Numbers are cut toward zero and held to the 32-bit range: -3.9 gives -3, 1e300 gives
        // 0x7fffffff and -9223372036854775808 gives INT32_MIN. A numeric text counts as well, so
        // "12" gives 12.
        int32_t badge;
        const char* sound;
        // No value means that the payload had no top-level key besides "aps", or was not a
        // readable object.
        std::optional<UserInfo> userInfo;
    } cases[] = {
        {R"({"aps": {"alert": "hi", "badge": 3, "sound": "bell.caf"}})", "hi", true, 3, "bell.caf", std::nullopt},
        {R"({"aps": {"alert": {"body": "look", "show-view": false}}})", "look", false, 0, "", std::nullopt},
        {R"({"aps": {"alert": {"show-view": 0}}})", "", false, 0, "", std::nullopt},
        {R"({"aps": {"alert": {"show-view": "YES"}}})", "", true, 0, "", std::nullopt},
        // User info keeps the values themselves: numbers stay numbers, dictionaries dictionaries.
        {R"({"level": 7, "aps": {"badge": "12"}, "gift": {"id": "g"}})", "", true, 12, "",
         UserInfo{{"level", Int(7)}, {"gift", Dictionary({{"id", Text("g")}})}}},
        {R"({"b": "x", "a": [1, 2.5, true]})", "", true, 0, "", [] {
             // There is no builder for booleans, so this one is made by hand inside the row.
             PayloadValue yes;
             yes.kind = PayloadValue::Kind::Bool;
             yes.boolean = true;
             return UserInfo{{"b", Text("x")}, {"a", Array({Int(1), Real(2.5), yes})}};
         }()},
        // A key given twice keeps its place and its last value, at every level.
        {R"({"a": 1, "b": null, "a": 2, "d": {"k": 1, "j": 2, "k": 3}})", "", true, 0, "",
         UserInfo{{"a", Int(2)}, {"b", Null()}, {"d", Dictionary({{"k", Int(3)}, {"j", Int(2)}})}}},
        {R"({"n": [1e21, 18446744073709551615, -9223372036854775808, 0.1]})", "", true, 0, "",
         UserInfo{{"n", Array({Real(1e21), big, Int(INT64_MIN), Real(0.1)})}}},
        // Texts made of values other than texts take their JSON spelling: shortest
        // numbers, escapes.
        {R"({"aps": {"alert": {"body": [1.5, -0.0, 1e21, 18446744073709551615, -9223372036854775808, 0.1,
                                         {"q": "a\"b\u0001\t/"}]}, "sound": 5}})",
         R"([1.5,-0.0,1e21,18446744073709551615,-9223372036854775808,0.1,{"q":"a\"b\u0001\t/"}])", true, 0, "5",
         std::nullopt},
        {R"({"aps": {"badge": 1e300}})", "", true, 0x7fffffff, "", std::nullopt},
        {R"({"aps": {"badge": -3.9}})", "", true, -3, "", std::nullopt},
        {R"({"aps": {"badge": -9223372036854775808}})", "", true, INT32_MIN, "", std::nullopt},
        {R"({"aps": "not a dictionary"})", "", true, 0, "", std::nullopt},
        {R"(["not", "an", "object"])", "", true, 0, "", std::nullopt},
        {"{\"aps\": {\"alert\": \"cut", "", true, 0, "", std::nullopt},
    };
    for (const auto& c : cases)
    {
        // Names the payload in the failure message, since all rows share the checks below.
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
    // Round 0 gives every key the value 0 and round 1 gives key i the value i, so k5 is first 0
    // and must end as 5. The expected list is filled in round 1 only, in the same key order as the
    // first appearances.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 20000; ++i)
        {
            many += "\"k" + std::to_string(i) + "\":" + std::to_string(round * i) + ",";
            if (round == 1)
                expected.emplace_back("k" + std::to_string(i), Int(i));
        }
    // Closes the object after the trailing comma and shows that "aps" is still found behind 40000
    // other members.
    many += "\"aps\":{\"badge\":2}}";
    NativeRemoteNotification record = ParseRemoteNotification(many);
    EXPECT_EQ(record.badge, 2);
    EXPECT_EQ(record.userInfo, expected);
    // Nesting beyond the limit gives the defaults instead of a deep parse.
    NativeRemoteNotification deep = ParseRemoteNotification("{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    // The key x would have produced user info if the text had been parsed.
    EXPECT_FALSE(deep.userInfo);
}

TEST_F(LocalNotificationsTest, TheControllerHandsOverNotificationsTokensAndErrors)
{
    // The calls below go through the installed hooks, so the wiring is tested along with the
    // handlers.
    InstallNotificationShellHooks();
    ShellHooks& hooks = GetShellHooks();
    EXPECT_FALSE(GetDeviceToken());
    hooks.onRemoteNotificationDeviceToken({1, 2, 3});
    hooks.onRemoteNotificationDeviceToken({9, 8});
    // The second token replaces the first; bytes are not appended.
    EXPECT_EQ(GetDeviceToken(), (std::vector<uint8_t>{9, 8}));
    hooks.onRemoteNotificationRegistrationError("");
    // An empty description still has to be visible as an error.
    EXPECT_EQ(GetRemoteRegistrationError(), "unknown error");
    hooks.onRemoteNotificationRegistrationError("no network");
    EXPECT_EQ(GetRemoteRegistrationError(), "no network");

    hooks.onLocalNotification(R"({"alertBody": "Energy full"})");
    hooks.onLocalNotification(R"({"alertBody": "Again", "soundName": "ding"})");
    ASSERT_EQ(GetReceivedLocalNotifications().size(), 2u);
    // Index 1 holds the later delivery, which shows that new notifications go to the end of the
    // list.
    EXPECT_EQ(GetReceivedLocalNotifications()[1]->notification->soundName, "ding");
    ClearLocalNotifications();
    EXPECT_TRUE(GetReceivedLocalNotifications().empty());
    hooks.onRemoteNotification(R"({"aps": {"alert": "hi"}, "level": 7, "ratio": 0.5})");
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), 1u);
    const NativeRemoteNotification& remote = *GetReceivedRemoteNotifications()[0];
    EXPECT_EQ(remote.alertBody, "hi");
    // The payload's numbers arrive as numbers.
    ASSERT_TRUE(remote.userInfo);
    // "aps" is left out of the user info, and 7 and 0.5 keep their separate number kinds.
    EXPECT_EQ(remote.userInfo, (UserInfo{{"level", Int(7)}, {"ratio", Real(0.5)}}));
}

TEST_F(LocalNotificationsTest, ScriptNotificationsAreScheduledAndCancelled)
{
    NativeLocalNotification* notification = CreateLocalNotification();
    SetLocalNotificationFireDate(notification, 120.0);
    SetLocalNotificationAlertBody(notification, "Come back");
    SetLocalNotificationSoundName(notification, "x");
    // Null takes back the name set just before, so the scheduled notification must have no sound.
    SetLocalNotificationSoundName(notification, nullptr);
    ScheduleLocalNotification(notification);
    // Held in a local vector, so the checks below do not depend on the fake's own list.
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
    // The wrapper itself exists and must still be released; only the notification inside it is
    // null.
    EXPECT_FALSE(notification->notification);
    SetLocalNotificationAlertBody(notification, "lost");
    ScheduleLocalNotification(notification);
    EXPECT_TRUE(plat::NotificationFake::Get().Scheduled().empty());
    ReleaseLocalNotification(notification);
}
} // namespace
