// The service host in a running player loop: lazy services in order, removal,
// adoption of a host found in the scene, the quit-time refusal, and the log saves
// of the host.
#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/tests/GameTestSupport.h"
#include "game/ui/SceneService.h"

#include "api/services/Time.h"
#include "objrt/box.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/ScriptingApi.h"
#include "tests/support/LogCapture.h"

#include <filesystem>

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::Service;

// Checks the host through what the engine holds: components, kept objects and the log file on
// disk.
class ServiceHostTest : public game_test::GameFixture
{
protected:
    // The script classes of the components on the object, in order.
    static std::vector<std::string> ScriptClasses(GameObject* gameObject)
    {
        std::vector<std::string> names;
        // Components that are not scripts are skipped, so the audio listener added in Awake is
        // missing from the expected lists.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (auto* script = dynamic_cast<RiziBehaviour*>(gameObject->GetComponentAtIndex(i)))
                names.push_back(ScriptingClassGetName(script->GetScriptClass()));
        return names;
    }
    std::string LogFile() const { return Home() + "/Documents/Log/Log.txt"; }
    // Stands in for the engine's pause and quit messages. It goes to s_gameObject, so a host must
    // exist; with DontRequireReceiver a name nobody handles passes in silence and shows only in
    // the checks that follow.
    static void SendToHost(const char* message, Ref<System::Object> value)
    {
        Service::S().s_gameObject->SendMessage(String::NewUtf8(message), value,
                                               VantaEngine::SendMessageOptions::DontRequireReceiver);
    }
};

TEST_F(ServiceHostTest, AFreshGetMakesTheHostAndTheFirstServicesBeforeTheRequestedOne)
{
    // A rate other than 30 is set first, so the later check proves that making the host changed
    // it.
    SetTargetFrameRate(60);
    Ref<UlviBase::TaskManager> first = Service::Get<UlviBase::TaskManager>();
    Ref<UlviBase::TaskManager> second = Service::Get<UlviBase::TaskManager>();
    EXPECT_EQ(first.Raw(), second.Raw());
    GameObject* host = objects_test::FindGameObjectNamed("Service");
    ASSERT_NE(host, nullptr);
    // The host component comes first, then the two services Init adds, then the requested one.
    EXPECT_EQ(ScriptClasses(host),
              (std::vector<std::string>{"Service", "SceneService", "LocalizationService", "TaskManager"}));
    EXPECT_EQ(GetTargetFrameRate(), 30);
    // The host asked to be kept across level loads, and so did the analytics manager's object.
    EXPECT_EQ(game_test::KeptObjects(),
              (std::vector<InstanceID>{Service::S().s_instance->GetInstanceID(),
                                       UlviBase::Analytics::AnalyticsFileManager::S().s_gameObject->GetInstanceID()}));
    EXPECT_TRUE(Service::get_isAlive());
    Frames(3);
    EXPECT_EQ(Service::Get<UlviBase::TaskManager>().Raw(), first.Raw());
    // The key is the exact type: a base type gets a component of its own.
    Ref<UlviBase::CSingleton> base = Service::Get<UlviBase::CSingleton>();
    EXPECT_NE(base.Raw(), static_cast<UlviBase::CSingleton*>(Service::Get<game::SceneService>().Get()));
    EXPECT_EQ(ScriptClasses(host).back(), "CSingleton");
}

TEST_F(ServiceHostTest, RemoveDestroysTheServiceAndTheNextGetMakesANewOne)
{
    Ref<UlviBase::TaskManager> first = Service::Get<UlviBase::TaskManager>();
    // The id is read now, because the reference counts as null once the component is destroyed.
    int32_t firstId = first->GetInstanceID();
    Service::Remove<UlviBase::TaskManager>();
    Frames(1);
    EXPECT_FALSE(first);
    Ref<UlviBase::TaskManager> second = Service::Get<UlviBase::TaskManager>();
    EXPECT_TRUE(second);
    EXPECT_NE(second->GetInstanceID(), firstId);
    // Removing a type never added changes nothing.
    Service::Remove<game::SceneService>();
    // Init added SceneService, so the call above removes it; this one finds no key and returns
    // before Destroy.
    Service::Remove<game::SceneService>();
    Frames(1);
    EXPECT_EQ(ScriptClasses(objects_test::FindGameObjectNamed("Service")),
              (std::vector<std::string>{"Service", "LocalizationService", "TaskManager"}));
}

TEST_F(ServiceHostTest, AHostFoundInTheSceneIsAdopted)
{
    // AddComponent alone does not fill s_instance; MakeAlive finds this component by its type
    // during the first Get.
    Ref<VantaEngine::GameObject> placed = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Placed"));
    Ref<Service> host = placed->AddComponent<Service>();
    Service::Get<UlviBase::TaskManager>();
    EXPECT_EQ(Service::S().s_instance.Raw(), host.Raw());
    EXPECT_EQ(objects_test::FindGameObjectNamed("Service"), nullptr);
    EXPECT_EQ(ScriptClasses(objects_test::FindGameObjectNamed("Placed")),
              (std::vector<std::string>{"Service", "SceneService", "LocalizationService", "TaskManager"}));
}

TEST_F(ServiceHostTest, AfterQuitNoHostIsMadeUnlessDebugging)
{
    Service::Get<UlviBase::TaskManager>();
    SendToHost("OnApplicationQuit", nullptr);
    // The destroyed object is gone by the next frame, and only then is the host checked as dead.
    Frames(1);
    EXPECT_FALSE(Service::get_isAlive());
    EXPECT_EQ(objects_test::FindGameObjectNamed("Service"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(LogFile()));
    {
        // The capture opens after the quit, so the one message it counts is the refusal.
        vanta::test::LogCapture log;
        bool refused = false;
        try
        {
            Service::Get<UlviBase::TaskManager>();
        }
        catch (const objrt::Thrown<System::InvalidOperationException>&)
        {
            refused = true;
        }
        EXPECT_TRUE(refused);
        ASSERT_EQ(log.Messages().size(), 1u);
        // Only the first line is compared, since more text may follow it in the message.
        std::string text = log.Messages()[0].text;
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  "Service.MakeAlive cannot be called durring application termination since it will cause "
                  "Service game-object to leak into the current scene.");
        EXPECT_EQ(objects_test::FindGameObjectNamed("Service"), nullptr);
    }
    // With s_debug set MakeAlive skips the refusal, and because quitting emptied the map the
    // service is built anew.
    Service::S().s_debug = true;
    EXPECT_TRUE(Service::Get<UlviBase::TaskManager>());
    EXPECT_NE(objects_test::FindGameObjectNamed("Service"), nullptr);
}

TEST_F(ServiceHostTest, TheLogIsSavedAfterSixtySecondsOnPauseAndNotOnResume)
{
    Service::Get<UlviBase::TaskManager>();
    // The host was made in this same frame, so its own last-save time equals start.
    float start = VantaEngine::Time::get_time();
    D::Log(String::NewUtf8("first"), true);
    // Frames of 0.1 s until the engine time passes the last save by more than 60 s.
    while (VantaEngine::Time::get_time() <= start + 60.0f)
    {
        EXPECT_FALSE(std::filesystem::exists(LogFile())) << VantaEngine::Time::get_time();
        // At 0.1 s a frame the loop takes about 600 passes, each checking that nothing was saved
        // early.
        Frames(1, 6);
    }
    // The host's Update of the frame that passed the mark has saved.
    EXPECT_TRUE(std::filesystem::exists(LogFile()));
    // Saving also empties the list of lines waiting for the file.
    EXPECT_EQ(D::S().m_logsToFile->get_Count(), 0);

    // The saved file is removed so that a new one can come only from the messages below.
    std::filesystem::remove(LogFile());
    SendToHost("OnApplicationPause", objrt::Box(false));
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
    SendToHost("OnApplicationPause", objrt::Box(true));
    EXPECT_TRUE(std::filesystem::exists(LogFile()));
}
}
