// Plug-in listeners and the render delegate as the application controller reaches them.
#include "Classes/PluginBase/AppDelegateListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/PlayerEntry.h"
#include "Classes/VantaAppController.h"
#include "plat/analytics.h"
#include "plat/notify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include <string>
#include <vector>

namespace
{
// Fills five handlers, sends events both straight through the center and through a controller, and
// checks what arrives and in which order. The two events without a handler must leave no trace.
TEST(AppDelegateListenerTest, OnlyTheHandlersAListenerHasAreSubscribed)
{
    std::vector<std::string> heard;
    AppDelegateListener listener;
    listener.didBecomeActive = [&](const plat::Notification& n) { heard.push_back(n.name); };
    listener.onOpenURL = [&](const plat::Notification& n) { heard.push_back("url " + n.userInfo.at("url")); };
    listener.didReceiveLocalNotification = [&](const plat::Notification& n) {
        heard.push_back("local " + n.userInfo.at("alertBody") + " " + n.userInfo.at("badge"));
    };
    listener.didRegisterForRemoteNotificationsWithDeviceToken = [&](const plat::Notification& n) {
        heard.push_back("token " + n.userInfo.at("deviceToken"));
    };
    listener.didFailToRegisterForRemoteNotificationsWithError = [&](const plat::Notification& n) {
        heard.push_back("error " + n.userInfo.at("error"));
    };
    RegisterAppDelegateListener(&listener);

    // Static storage lets the hook lambdas below use it without a capture. It also outlives the
    // test, hence the clear.
    static std::vector<std::string> engineSaw;
    engineSaw.clear();
    // The hooks are reached by reference and changed in place, so a copy is kept to put back at
    // the end.
    ShellHooks saved = GetShellHooks();
    GetShellHooks().onLocalNotification = [](const std::string& json) { engineSaw.push_back(json); };
    GetShellHooks().onRemoteNotificationDeviceToken = [](const std::vector<uint8_t>& token) {
        engineSaw.push_back(std::to_string(token.size()) + " bytes");
    };
    {
        // The block ends the controller's life before the expectations. RenderDelegateTest below
        // begins by expecting that there is no current controller.
        VantaAppController controller;
        auto& center = plat::NotificationCenter::Default();
        center.Post({plat::notification::kApplicationDidBecomeActive, nullptr, {}});
        center.Post({plat::notification::kApplicationWillResignActive, nullptr, {}}); // no handler
        controller.openURL("vanta://x", "", "");
        // The badge is a number in the JSON but is heard as the text 3, while the engine's hook is
        // expected to get the JSON unchanged.
        controller.didReceiveLocalNotification(R"({"alertBody": "Energy full", "badge": 3})");
        controller.didReceiveRemoteNotification(R"({"aps": {}})"); // no handler
        // The same three bytes are seen in two forms: the listener hears them as lower-case hex
        // with the leading zero kept, 01abff, and the hook gets the raw bytes and notes their
        // count, 3.
        controller.didRegisterForRemoteNotificationsWithDeviceToken({0x01, 0xab, 0xff});
        controller.didFailToRegisterForRemoteNotificationsWithError("no entitlement");
    }
    EXPECT_EQ(heard, (std::vector<std::string>{plat::notification::kApplicationDidBecomeActive, "url vanta://x",
                                               "local Energy full 3", "token 01abff", "error no entitlement"}));
    EXPECT_EQ(engineSaw, (std::vector<std::string>{R"({"alertBody": "Energy full", "badge": 3})", "3 bytes"}));

    // The observers point at a local variable, so they have to go before the test returns. Posting
    // an event that was heard earlier shows that the handler is no longer reached, although it is
    // still set.
    UnregisterListener(&listener);
    heard.clear();
    plat::NotificationCenter::Default().Post({plat::notification::kApplicationDidBecomeActive, nullptr, {}});
    EXPECT_TRUE(heard.empty());
    GetShellHooks() = saved;
}

// The analytics service hears of a remote notification and of the device token before
// the notifications for plug-ins are posted.
TEST(AppAnalyticsShellTest, RemoteNotificationsAndTheTokenReachTheAnalyticsServiceFirst)
{
    static std::vector<std::string> seen;
    seen.clear();
    // Flattens the recorded calls of one kit into text: the operation, its arguments after spaces,
    // and a semicolon to end each call, as in "RegisterDeviceToken 01abff;". Calls to other kits
    // are left out.
    std::string (*kitCalls)() = [] {
        std::string text;
        for (const plat::KitCall& call : plat::RecordedKitCalls())
            if (call.kit == "AppAnalytics")
            {
                text += call.operation;
                for (const std::string& arg : call.args)
                    text += " " + arg;
                text += ";";
            }
        return text;
    };
    // The handlers below capture nothing, so they cannot use the local kitCalls; this static copy
    // of the pointer is what they call.
    static std::string (*s_KitCalls)() = nullptr;
    s_KitCalls = kitCalls;
    AppDelegateListener listener;
    listener.didRegisterForRemoteNotificationsWithDeviceToken = [](const plat::Notification&) {
        // The snapshot is taken while the notification is being delivered, so it holds just the
        // kit calls made before the post. If the service were told afterwards, the text would stop
        // after the colon.
        seen.push_back("token posted after: " + s_KitCalls());
    };
    RegisterAppDelegateListener(&listener);
    // This event is watched by a bare observer instead of a listener's handler, so its token must
    // be kept and removed by hand; UnregisterListener knows nothing of it.
    const int observer = plat::NotificationCenter::Default().AddObserver(
        plat::notification::kDidReceiveRemoteNotification, nullptr,
        [](const plat::Notification&) { seen.push_back("remote posted after: " + s_KitCalls()); });
    ShellHooks saved = GetShellHooks();
    // With both engine hooks empty the controller has to manage without them, and the kit calls
    // and posts must still come in the same order.
    GetShellHooks().onRemoteNotification = nullptr;
    GetShellHooks().onRemoteNotificationDeviceToken = nullptr;
    plat::ClearRecordedKitCalls();
    {
        VantaAppController controller;
        controller.didReceiveRemoteNotification(R"({"aps": {"alert": "hi"}})");
        // Cleared between the two events, or the token's snapshot would begin with the
        // HandleRemoteNotification call.
        plat::ClearRecordedKitCalls();
        controller.didRegisterForRemoteNotificationsWithDeviceToken({0x01, 0xab, 0xff});
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"(remote posted after: HandleRemoteNotification {"aps": {"alert": "hi"}};)",
                        "token posted after: RegisterDeviceToken 01abff;"}));
    // The bare observer would otherwise stay in the default center and go on adding to seen
    // whenever a later test posts a remote notification.
    plat::NotificationCenter::Default().RemoveObserver(observer);
    UnregisterListener(&listener);
    GetShellHooks() = saved;
    plat::ClearRecordedKitCalls();
}

// Answers only the messages it is built with and records them.
class RecordingRenderDelegate : public RenderPluginDelegate
{
public:
    explicit RecordingRenderDelegate(std::vector<RenderDelegateMessage> answers) : m_Answers(std::move(answers)) {}
    bool RespondsTo(RenderDelegateMessage message) const override
    {
        return std::find(m_Answers.begin(), m_Answers.end(), message) != m_Answers.end();
    }
    bool Perform(RenderDelegateMessage message) override
    {
        // A message sent without an argument is recorded with 0, so both forms can be compared in
        // one list.
        seen.push_back({message, 0});
        return true;
    }
    void Perform(RenderDelegateMessage message, intptr_t argument) override { seen.push_back({message, argument}); }

    std::vector<std::pair<RenderDelegateMessage, intptr_t>> seen;

private:
    std::vector<RenderDelegateMessage> m_Answers;
};

// Goes through the cases in which a message is dropped (no controller, no delegate, a delegate
// that does not respond) and then two that arrive, one through each sender.
TEST(RenderDelegateTest, MessagesReachTheDelegateOnlyWhenItRespondsToThem)
{
    EXPECT_FALSE(PerformOnRenderDelegate(RenderDelegateMessage::OnFrameResolved)) << "no controller";
    VantaAppController controller;
    EXPECT_FALSE(PerformOnRenderDelegate(RenderDelegateMessage::OnFrameResolved)) << "no delegate";
    // The test keeps its own reference so that it can read what the delegate has seen after the
    // controller was given it.
    auto delegate = std::make_shared<RecordingRenderDelegate>(std::vector<RenderDelegateMessage>{
        RenderDelegateMessage::MainDisplayInited, RenderDelegateMessage::OnOrientationChange});
    controller.setRenderDelegate(delegate);
    EXPECT_EQ(controller.renderDelegate(), delegate.get());
    EXPECT_FALSE(PerformOnRenderDelegate(RenderDelegateMessage::OnFrameResolved));
    // This sender returns nothing, so the drop can be told only from the record, where no entry
    // with 7 appears.
    PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnBeforeMainDisplaySurfaceRecreate, 7);
    PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnOrientationChange, 3);
    EXPECT_TRUE(PerformOnRenderDelegate(RenderDelegateMessage::MainDisplayInited));
    using P = std::pair<RenderDelegateMessage, intptr_t>;
    // The entries stand in the order of sending, which differs from the order in which the
    // delegate lists its answers.
    EXPECT_EQ(delegate->seen, (std::vector<P>{{RenderDelegateMessage::OnOrientationChange, 3},
                                              {RenderDelegateMessage::MainDisplayInited, 0}}));
}
} // namespace
