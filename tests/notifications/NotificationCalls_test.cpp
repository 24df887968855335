// The script calls of local notifications and the device token, through their
// registered internal calls.
#include "Classes/Vanta/LocalNotifications.h"
#include "Classes/Vanta/NotificationBindings.h"
#include "objrt/exceptions.h"
#include "objrt/register.h"
#include "plat/localnotify.h"
#include "runtime/scripting/IcallNameList.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace notification_test
{
// Stands for the script LocalNotification: its native pointer right after the header.
class ScriptNotification : public System::Object
{
    OBJRT_CLASS(ScriptNotification, System::Object)

public:
    // Has to stay the first field, because the native calls find the pointer by its place after
    // the header. It is non-zero once InitWrapper has run and 0 again after Destroy.
    int64_t m_Ptr;
};
} // namespace notification_test

OBJRT_REGISTER(notification_test::ScriptNotification, "NotificationTests", "ScriptNotification")
{
    c.Field("m_Ptr", &notification_test::ScriptNotification::m_Ptr);
}

namespace
{
template <class F>
F Resolve(const char* name)
{
    // Registering on every lookup makes each test independent of which one ran first, so the
    // registration has to stand being repeated.
    RegisterNotificationBindings();
    ScriptingInternalCall call = ResolveInternalCall(name);
    EXPECT_NE(call, nullptr) << name;
    // The cast checks nothing: F must match the registered function's parameters and result
    // exactly, or the call is undefined.
    return reinterpret_cast<F>(call);
}

class NotificationCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The token and the scheduled notifications outlive a single test, so both are cleared
        // before it and again after it.
        ResetNotificationsForTests();
        plat::NotificationFake::Get().Reset();
    }
    void TearDown() override
    {
        ResetNotificationsForTests();
        plat::NotificationFake::Get().Reset();
    }
};

TEST_F(NotificationCallsTest, EveryNameIsAScriptInternalCall)
{
    // Newly registered names follow the existing ones, so those from this index on are the names
    // added by the call below. Names registered earlier by other code are not checked.
    size_t before = GetRegisteredInternalCallNames().size();
    RegisterNotificationBindings();
    const std::vector<std::string>& names = GetRegisteredInternalCallNames();
    IcallNameList list;
    std::string error;
    ASSERT_TRUE(ReadIcallNameList(VANTA_ICALL_NAMES, list, error)) << error;
    for (size_t i = before; i < names.size(); ++i)
        EXPECT_NE(std::find(list.names.begin(), list.names.end(), names[i]), list.names.end()) << names[i];
}

TEST_F(NotificationCallsTest, TheTokenIsNullUntilDeliveredThenTheLastOne)
{
    auto token = Resolve<ScriptingArray* (*)()>("VantaEngine.NotificationServices::get_deviceToken");
    EXPECT_EQ(token(), nullptr);
    OnDeviceTokenReceived({1, 2, 3});
    OnDeviceTokenReceived({0xab, 0xcd});
    // Read after two deliveries: a length of 2, not 3 or 5, shows that the second token replaced
    // the first instead of being appended to it.
    ScriptingArray* bytes = token();
    ASSERT_EQ(ScriptingArrayGetLength(bytes), 2);
    auto* data = static_cast<uint8_t*>(ScriptingArrayElementAddress(bytes, 0, 1));
    EXPECT_EQ(data[0], 0xab);
    EXPECT_EQ(data[1], 0xcd);
}

TEST_F(NotificationCallsTest, AScriptNotificationIsBuiltScheduledAndDestroyed)
{
    // The typed reference is kept to look at m_Ptr, while the calls receive the plain object
    // pointer, as they would from a script.
    auto object = objrt::New<notification_test::ScriptNotification>();
    ScriptingObject* notification = object.Raw();
    Resolve<void (*)(ScriptingObject*)>("VantaEngine.LocalNotification::InitWrapper")(notification);
    Resolve<void (*)(ScriptingObject*, ScriptingString*)>("VantaEngine.LocalNotification::set_alertBody")(
        notification, ScriptingStringNew("Energy full"));
    Resolve<void (*)(ScriptingObject*, double)>("VantaEngine.LocalNotification::SetFireDate")(notification, 60.0);
    Resolve<void (*)(ScriptingObject*)>("VantaEngine.NotificationServices::ScheduleLocalNotification")(notification);
    ASSERT_EQ(plat::NotificationFake::Get().Scheduled().size(), 1u);
    EXPECT_EQ(plat::NotificationFake::Get().Scheduled()[0].alertBody, "Energy full");
    EXPECT_EQ(ScriptingStringToUTF8(
                  Resolve<ScriptingString* (*)()>("VantaEngine.LocalNotification::get_defaultSoundName")()),
              plat::kDefaultNotificationSoundName);
    auto destroy = Resolve<void (*)(ScriptingObject*)>("VantaEngine.LocalNotification::Destroy");
    EXPECT_NE(object->m_Ptr, 0);
    destroy(notification);
    EXPECT_EQ(object->m_Ptr, 0);
    // The pointer is already 0 here, so a second Destroy has nothing left to release and must
    // simply return.
    destroy(notification);

    // A null notification raises the null-reference error and schedules nothing.
    plat::NotificationFake::Get().CancelAll();
    // Cancelling first empties the list of the notification scheduled above; only then does the
    // empty list at the end show that the null call added nothing.
    bool raised = false;
    try
    {
        Resolve<void (*)(ScriptingObject*)>("VantaEngine.NotificationServices::ScheduleLocalNotification")(nullptr);
    }
    catch (const objrt::ManagedException& exception)
    {
        raised = true;
        // The text is the managed type's full name, a colon, and "(null)" in the place of the
        // message.
        EXPECT_EQ(std::string(exception.what()), "System.NullReferenceException: (null)");
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(plat::NotificationFake::Get().Scheduled().empty());
}
} // namespace
