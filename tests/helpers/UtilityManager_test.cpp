// The utility plugin's manager in a running player over the shell's native half:
// remote registration and the device token bound at the development server, the
// rating prompt's answers, one manager however often it is made, screens' handlers
// and the memory warning that unloads unused assets.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "Classes/VantaAppController.h"
#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/online/GameStatus.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "plat/app.h"
#include "plat/localnotify.h"
#include "plat/notify.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "tests/plugins/PluginTestSupport.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game_test
{
namespace
{
using game::PXUtilServiceManager;
using objrt::Ref;
using System::String;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

class UtilityManagerTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        // Unloading unused assets is the engine's asset-loading call.
        InstallAssetLoadingBindings();
        ServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        Heard().clear();
        ::D::S().s_enabled = true;
        // The loader again, made where the class static holds it from the start (the
        // fixture's own one is not reachable from a collection while it is set up).
        UlviBase::GameLoader::set_Instance(nullptr);
        m_Loader = UlviBase::GameLoader::get_Instance();
        plat::NotificationFake::Get().Reset();
        plat::Application::Shared().Reset();
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetPlayerLoopServices().preloadQueueUpdate = &UpdatePreloadQueue;
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
        // The shell's controller hears the platform's registration answers.
        plat::Application::Shared().SetDelegate(&m_Shell);
    }
    void TearDown() override
    {
        plat::Application::Shared().SetDelegate(nullptr);
        GetNativeMessageHooks() = NativeMessageHooks();
        plat::NotificationFake::Get().Reset();
        ServerFixture::TearDown();
    }
    static Ref<PXUtilServiceManager::TextEvent> Listener(const char* name)
    {
        return objrt::NewDelegate<PXUtilServiceManager::TextEvent>(
            [name](Ref<String> text) { Heard().push_back(std::string(name) + " " + objrt::ToUtf8(text)); });
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    VantaAppController m_Shell;
};

TEST_F(UtilityManagerTest, RegisteringBindsTheDeviceTokenAtTheAccountService)
{
    vanta::test::LogCapture log;
    PXUtilServiceManager::MakeAlive();
    PXUtilServiceManager::add_remoteRegistrationDidSucceed(Listener("token"));
    PXUtilServiceManager::RegisterForRemoteNotifcations(static_cast<game::PXRemoteNotificationType>(7));
    EXPECT_EQ(game::PXUtilServiceBinding::getEnabledRemoteNotificationTypes(),
              static_cast<game::PXRemoteNotificationType>(7));
    ASSERT_TRUE(StepUntil([&] { return Has(LoggedLines(log), "++++++device token registration done++++"); }, 600, 1))
        << log.ConsoleText();
    std::vector<std::string> lines = LoggedLines(log);
    EXPECT_TRUE(Has(lines, "PXUtilServiceManager CheckPushToken")); // the state saver's watch
    ASSERT_EQ(Heard().size(), 1u);
    const std::string token = Heard()[0].substr(6);
    EXPECT_EQ(token.size(), 64u);
    // The token is logged by its first characters and length, never whole.
    EXPECT_TRUE(Has(lines, "OnRemoteRegistrationDidSucceed : " + token.substr(0, 4) + "...(64 characters)"));
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_TRUE(Has(lines, "VantaLogCat---->device token ulvi live registration done"));
    std::vector<std::string> records = Records();
    EXPECT_TRUE(Has(records, "push_notification/bind_device/"));
    EXPECT_TRUE(Has(records, token));
}

TEST_F(UtilityManagerTest, AFailedRegistrationReachesItsEventAndBindsNothing)
{
    PXUtilServiceManager::MakeAlive();
    PXUtilServiceManager::add_remoteRegistrationDidFail(Listener("failed"));
    plat::NotificationFake::Get().Reset();
    Ref<PXUtilServiceManager> manager = PXUtilServiceManager::S().s_instance;
    manager->OnRemoteRegistrationDidFail(String::NewUtf8("no network"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"failed no network"});
    Frames(5);
    EXPECT_FALSE(Has(Records(), "bind_device"));
}

TEST_F(UtilityManagerTest, TheRatingPromptsButtonsClearTheFlagAndPassTheIndexOn)
{
    PXUtilServiceManager::MakeAlive();
    PXUtilServiceManager::add_alertRateInAppClickedButton(Listener("rate"));
    for (const char* index : {"0", "1", "2"})
    {
        game::GameStatus::set_RatingApp(true);
        PostNativeMessage("PXUtilServiceManager", "OnRateInAppClickedButton", index);
        Frames(1);
        EXPECT_FALSE(game::GameStatus::get_RatingApp()) << index;
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"rate 0", "rate 1", "rate 2"}));
}

TEST_F(UtilityManagerTest, MakeAliveMakesOneManagerAndTakesOneAlreadyThere)
{
    PXUtilServiceManager::MakeAlive();
    PXUtilServiceManager::MakeAlive();
    EXPECT_EQ(VantaEngine::Object::FindObjectsOfType(objrt::TypeOf<PXUtilServiceManager>())->Length(), 1);
    EXPECT_TRUE(PXUtilServiceManager::S().s_gameObject);

    // A scene that already holds one: it is taken and nothing is made.
    VantaEngine::Object::DestroyImmediate(PXUtilServiceManager::S().s_gameObject);
    PXUtilServiceManager::S().s_gameObject = nullptr;
    PXUtilServiceManager::S().s_instance = nullptr;
    auto placed = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Placed"));
    Ref<PXUtilServiceManager> existing = placed->AddComponent<PXUtilServiceManager>();
    PXUtilServiceManager::S().s_instance = nullptr;
    PXUtilServiceManager::MakeAlive();
    EXPECT_EQ(PXUtilServiceManager::S().s_instance.Get(), existing.Get());
    EXPECT_FALSE(PXUtilServiceManager::S().s_gameObject);
    EXPECT_EQ(VantaEngine::Object::FindObjectsOfType(objrt::TypeOf<PXUtilServiceManager>())->Length(), 1);
}

TEST_F(UtilityManagerTest, ScreensThatComeAndGoLeaveNoBackHandler)
{
    struct Screen
    {
        Ref<System::Action<>> handler = objrt::NewDelegate<System::Action<>>([] {});
    };
    for (int i = 0; i < 3; ++i)
    {
        Screen screen;
        PXUtilServiceManager::add_onAndroidBackClicked(screen.handler);
        PXUtilServiceManager::remove_onAndroidBackClicked(screen.handler);
    }
    EXPECT_FALSE(PXUtilServiceManager::S().onAndroidBackClicked);
}

TEST_F(UtilityManagerTest, AMemoryWarningUnloadsUnusedAssets)
{
    PXUtilServiceManager::MakeAlive();
    vanta::test::LogCapture log;
    plat::NotificationCenter::Default().Post(
        {plat::notification::kApplicationDidReceiveMemoryWarning, &plat::Application::Shared(), {}});
    EXPECT_EQ(log.ConsoleText().find("unused Assets to reduce memory usage"), std::string::npos);
    EXPECT_TRUE(StepUntil(
        [&] { return log.ConsoleText().find("unused Assets to reduce memory usage") != std::string::npos; }, 500, 1));
}
}
}

OBJRT_REGISTER(game_test::RecordingMetaManager, "", "RecordingMetaManager")
{
    using T = game_test::RecordingMetaManager;
    c.Field("lastPushed", &T::lastPushed);
    c.Field("pushes", &T::pushes);
    c.Field("answer", &T::answer);
    c.Ctor<void()>(&T::ctor);
}
