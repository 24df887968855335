// The player's start-up from a data folder, pause and quit. These tests start the
// engine the way the player does, once per process, so they live in their own test
// program (player_startup_tests) apart from the tests that start the object model
// themselves.
#include "runtime/player/PlayerStartup.h"

#include "plat/defaults.h"
#include "plat/sandbox.h"
#include "plat/system.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/TextAsset.h"
#include "runtime/player/TimeManager.h"
#include "runtime/objects/Transform.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include "runtime/serialize/PersistentManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using objects_test::RecordingComponent;

namespace
{
constexpr int kMeshFilter = 33;

std::vector<std::string>& ConsoleLines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

int RecordConsole(int, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    ConsoleLines().push_back(text);
    return 0;
}

std::vector<std::string>& ShutdownEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

void RecordDestroyed(void* name, Object*, int eventCode)
{
    if (eventCode == kObjectEventDestroyed)
        ShutdownEvents().push_back(*static_cast<const std::string*>(name));
}

std::vector<int>& PauseMessages()
{
    static std::vector<int> s_Messages;
    return s_Messages;
}

// Only the test's receiver counts: the demo level has mesh filters of its own.
bool IsTestReceiver(Object* receiver)
{
    return std::string(receiver->GetName()) == "Receiver";
}

void OnPause(Object* receiver, int, MessageData& data)
{
    if (IsTestReceiver(receiver))
        PauseMessages().push_back(data.GetInt());
}

std::vector<int>& FocusMessages()
{
    static std::vector<int> s_Messages;
    return s_Messages;
}

void OnFocus(Object* receiver, int, MessageData& data)
{
    if (IsTestReceiver(receiver))
        FocusMessages().push_back(data.GetInt());
}

// A stored preference as the file on disk holds it (not the copy in memory).
std::optional<std::string> StoredPreference(const std::string& key)
{
    plat::UserDefaults onDisk(plat::UserDefaults::Standard().GetFilePath());
    auto value = onDisk.ValueForKey(key);
    if (!value || !value->IsString())
        return std::nullopt;
    return value->text;
}

// A thread that waits for the object registry's lock while the shutdown deletes objects.
struct RegistryWaiter
{
    std::thread thread;
    std::atomic<bool> waiting{false};
    std::atomic<bool> locked{false};
    bool lockedBeforeScreenshots = true;
};

RegistryWaiter& Waiter()
{
    static RegistryWaiter s_Waiter;
    return s_Waiter;
}

int CountJob(void* userData)
{
    ++*static_cast<std::atomic<int>*>(userData);
    return 0;
}

// The demo bundle's main data file, written from its text description; the build
// settings record the data version given.
bool WriteDemoMainData(const std::string& path, const std::string& dataVersion)
{
    std::ifstream input(VANTA_DEMO_MAIN_DATA_TEXT);
    std::stringstream text;
    text << input.rdbuf();
    std::string content = text.str();
    const std::string versionField = "string m_Version \"4.6.4p4\"";
    size_t at = content.find(versionField);
    if (at == std::string::npos)
    {
        ADD_FAILURE() << "the demo build settings record no data version";
        return false;
    }
    content.replace(at, versionField.size(), "string m_Version \"" + dataVersion + "\"");
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(content, writer, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    return writer.WriteToFile(path);
}

class PlayerStartupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitEngineStatics();
        InstallLevelLoader();
        SetConsoleHook(&RecordConsole);
    }
    static void TearDownTestSuite() { SetConsoleHook(nullptr); }
    void SetUp() override
    {
        ConsoleLines().clear();
        plat::SetHomeDirectory(m_Home.Path());
    }

    vanta::test::TempDir m_Dir;
    vanta::test::TempDir m_Home;
};

// Runs in one test: the engine starts once per process.
TEST_F(PlayerStartupTest, StartsFromTheDataFolderPausesOnceAndQuits)
{
    // Without mainData nothing starts.
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Dir.Path(), m_Dir.Path()));
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"No mainData file was found, quitting player!\n"});
    EXPECT_EQ(GetManagerInSlot(kPlayerSettingsSlot), nullptr);
    EXPECT_EQ(GetLoadedLevelIndex(), -1);
    // Before the build settings exist, pausing changes nothing.
    EXPECT_EQ(ChangePlayerPauseState(kPlayerPaused), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

    // Data built by an engine of version 2.6.1f3: no focus messages, whatever the engine's own version.
    ASSERT_TRUE(WriteDemoMainData(m_Dir / "mainData", "2.6.1f3"));
    ConsoleLines().clear();
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Dir.Path(), m_Dir.Path()));
    EXPECT_EQ(GetDataFolder(), m_Dir.Path());
    // The messages are numbered; the per-class handler tables wait for the graphics start.
    ASSERT_NE(GetMessageHandlerTable(), nullptr);
    EXPECT_GT(GetMessageHandlerTable()->messageCount, 0);
    EXPECT_EQ(GetMessageHandlerTable()->classCount, 0);
    for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                     kQualitySettingsSlot})
        EXPECT_NE(GetManagerInSlot(slot), nullptr) << slot;
    EXPECT_EQ(GetManagerInSlot(kTimeManagerSlot), nullptr);

    // The build settings come from the file.
    BuildSettings* buildSettings = GetBuildSettings();
    ASSERT_NE(buildSettings, nullptr);
    EXPECT_EQ(buildSettings->GetVersion(), "2.6.1f3");
    EXPECT_EQ(buildSettings->GetPackedDataVersion(), ParseVersionNumber("2.6.1f3"));
    EXPECT_EQ(buildSettings->GetLevels(),
              (std::vector<std::string>{"Assets/Scenes/Demo.scene", "Assets/Scenes/Second.scene"}));
    EXPECT_FALSE(buildSettings->IsDebugBuild());
    EXPECT_TRUE(buildSettings->UsesOnMouseEvents());

    EXPECT_EQ(GetJobScheduler(), nullptr);
    // A graphics processor the graphics layer refuses stops the graphics start before anything starts.
    SetGpuUnsupportedReasonQuery([] { return std::string("too old"); });
    ConsoleLines().clear();
    EXPECT_FALSE(PlayerInitEngineGraphics());
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"PlayerInitEngineGraphics: GPU not supported; too old\n"});
    EXPECT_EQ(GetJobScheduler(), nullptr);
    SetGpuUnsupportedReasonQuery([] { return std::string(); });
    ConsoleLines().clear();
    // The global shader state is the engine's own graphics step, made once.
    // A handler registered during the graphics start (as a class's graphics callback
    // may) reaches the handler tables, which are built after it.
    static int s_ShaderStates = 0;
    GetEngineStepHooks().createShaderState = [] {
        ++s_ShaderStates;
        RegisterMessageHandler(kMeshFilter, kOnApplicationFocus, &OnFocus, 0);
    };
    // The platform layer's steps: the hardware report starts after the engine's graphics
    // set-up and before the remaining managers load; at shutdown the platform layer goes
    // after the preferences are saved and before the engine's clean-up, the report's
    // request after the persistent manager.
    static std::vector<std::string> s_PlatformSteps;
    static const PlayerPlatformHooks kPlatformHooks = {
        [] {
            s_PlatformSteps.push_back(std::string("report started") + (s_ShaderStates == 1 ? " after graphics" : "") +
                                      (GetManagerInSlot(kTimeManagerSlot) ? "" : " before the managers"));
        },
        [] {
            s_PlatformSteps.push_back(std::string("platform layer") +
                                      (StoredPreference("last run") == "quit" ? " after the preferences" : "") +
                                      (GetManagerInSlot(kInputManagerSlot) ? " before the clean-up" : ""));
        },
        [] {
            s_PlatformSteps.push_back(std::string("report released") +
                                      (GetPersistentManagerIfCreated() ? "" : " after the persistent manager"));
        },
    };
    SetPlayerPlatformHooks(&kPlatformHooks);
    // The built-in font becomes the styles' default last, once the managers loaded.
    static std::vector<std::string> s_FontSteps;
    GetEngineStepHooks().selectBuiltinDefaultFont = [] {
        s_FontSteps.push_back(std::string("default font") +
                              (GetManagerInSlot(kTimeManagerSlot) ? " after the managers" : ""));
    };
    ASSERT_TRUE(PlayerInitEngineGraphics());
    EXPECT_EQ(s_FontSteps, std::vector<std::string>{"default font after the managers"});
    GetEngineStepHooks().selectBuiltinDefaultFont = nullptr;
    EXPECT_EQ(s_ShaderStates, 1);
    EXPECT_EQ(s_PlatformSteps, std::vector<std::string>{"report started after graphics before the managers"});
    // The version line alone, with or without a graphics device.
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"Initialize engine version: 4.6.4p4 (63a3257f9e0c)\n"});
    const MessageHandlerTable* handlers = GetMessageHandlerTable();
    ASSERT_NE(handlers, nullptr);
    EXPECT_GT(handlers->classCount, kMeshFilter);
    EXPECT_TRUE(handlers->HasReceiveBit(kMeshFilter, kOnApplicationFocus.messageID));
    EXPECT_FALSE(handlers->HasReceiveBit(kMeshFilter, kOnApplicationPause.messageID));
    // A second graphics start does nothing.
    ConsoleLines().clear();
    EXPECT_EQ(InitEngineGraphicsSteps(), 1);
    EXPECT_TRUE(ConsoleLines().empty());
    EXPECT_EQ(s_ShaderStates, 1);
    GetEngineStepHooks().createShaderState = nullptr;
    // The graphics start started the job scheduler: jobs run on its workers.
    JobScheduler* scheduler = GetJobScheduler();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(scheduler->GetWorkerCount(),
              std::min(plat::GetProcessorCount() - 1, JobScheduler::kMaxWorkerCount));
    std::atomic<int> jobsRun{0};
    int group = scheduler->ReserveGroup(8);
    ASSERT_GE(group, 0);
    for (int i = 0; i < 8; ++i)
        scheduler->AddJob(group, &CountJob, &jobsRun);
    scheduler->CompleteGroup(group);
    EXPECT_EQ(jobsRun.load(), 8);
    auto* time = static_cast<TimeManager*>(GetManagerInSlot(kTimeManagerSlot));
    ASSERT_NE(time, nullptr);
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.02f); // read from the file, not made from code
    PlayerLoadFirstLevel();
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_NE(GetManagerInSlot(slot), nullptr) << slot;

    // The scene of level 0 is loaded and active: "Root" at (1, 2, 3) with "Child".
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, 0);
    GameObject* root = nullptr;
    for (Object* object : gameObjects)
        if (std::string(object->GetName()) == "Root")
            root = static_cast<GameObject*>(object);
    ASSERT_NE(root, nullptr);
    EXPECT_GT(root->GetInstanceID(), 0);
    EXPECT_EQ(Object::FindByInstanceID(root->GetInstanceID()), root);
    EXPECT_TRUE(root->IsActiveInHierarchy());
    Transform* rootTransform = root->GetTransformComponent();
    ASSERT_NE(rootTransform, nullptr);
    EXPECT_EQ(rootTransform->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(rootTransform->GetLocalPosition().y, 2.0f);
    ASSERT_EQ(rootTransform->GetChildrenCount(), 1);
    Transform* childTransform = rootTransform->GetChild(0);
    ASSERT_NE(childTransform, nullptr);
    EXPECT_EQ(childTransform->GetParent(), rootTransform);
    GameObject* child = childTransform->GetGameObjectPtr();
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(child->GetName(), "Child");
    EXPECT_TRUE(child->IsActiveInHierarchy());
    // The managers of the file were loaded once.
    std::vector<Object*> timeManagers;
    Object::FindObjectsOfClass(GetManagerInSlot(kTimeManagerSlot)->GetStoredClassID(), &timeManagers, 0);
    EXPECT_EQ(timeManagers.size(), 1u);

    // Pause: a second request for the same state sends nothing and answers the state.
    // The preferences are the shell's to save when it pauses the player.
    objects_test::RebuildMessageRegistry(
        [] {
            RegisterMessageHandler(kMeshFilter, kOnApplicationPause, &OnPause, 0);
            RegisterMessageHandler(kMeshFilter, kOnApplicationFocus, &OnFocus, 0);
        });
    GameObject* receiver = CreateNewGameObject("Receiver");
    receiver->AddComponentInternal(RecordingComponent::Create(kMeshFilter, "receiver"));
    SetBoolPreference("reported", true);
    EXPECT_EQ(StoredPreference("reported"), std::nullopt);
    EXPECT_EQ(ChangePlayerPauseState(kPlayerPaused), 0);
    EXPECT_EQ(StoredPreference("reported"), std::nullopt);
    EXPECT_EQ(ChangePlayerPauseState(kPlayerPaused), kPlayerPaused);
    EXPECT_EQ(PauseMessages(), std::vector<int>{1});
    EXPECT_EQ(ChangePlayerPauseState(kPlayerRunning), 0);
    EXPECT_EQ(PauseMessages(), (std::vector<int>{1, 0}));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

    // Focus changes of data this old are not reported to scripts.
    ChangePlayerFocus(false);
    ChangePlayerFocus(true);
    EXPECT_TRUE(FocusMessages().empty());
    objects_test::DestroyHierarchy(receiver);

    // Quit: the request is set and the managers are released.
    InputManager* input = GetInputManager();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(SendQuitMessageToScripts(false));
    EXPECT_TRUE(input->IsQuitRequested());
    SetStringPreference("last run", "quit");
    // The order in which the shutdown destroys objects and runs the higher layers' steps.
    ShutdownEvents().clear();
    GameObject* dropped = CreateNewGameObject("Dropped");
    GameObject* kept = CreateNewGameObject("Kept");
    kept->SetHideFlags(kDontSave);
    // Objects that are not game objects go after them, those without DontSave first.
    Object* plain = Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, 0);
    Object* note = Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, 0);
    note->SetHideFlags(kDontSave);
    std::vector<std::string> names{"Dropped", "Kept", "Plain", "Note"};
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        names.push_back("slot " + std::to_string(slot));
    note->AddEventCallback(&RecordDestroyed, &names[3]);
    plain->AddEventCallback(&RecordDestroyed, &names[2]);
    kept->AddEventCallback(&RecordDestroyed, &names[1]);
    dropped->AddEventCallback(&RecordDestroyed, &names[0]);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        GetManagerInSlot(slot)->AddEventCallback(&RecordDestroyed, &names[4 + slot]);
    EngineStepHooks& steps = GetEngineStepHooks();
    steps.flushTextGenerators = [] { ShutdownEvents().push_back("flush text"); };
    // While the registry is locked, another thread asks for the lock: it gets it only
    // once every object is gone.
    steps.releaseTemporaryTextures = [] {
        ShutdownEvents().push_back("release textures");
        RegistryWaiter& waiter = Waiter();
        waiter.thread = std::thread([&waiter] {
            waiter.waiting = true;
            LockObjectRegistry();
            waiter.locked = true;
            UnlockObjectRegistry();
        });
        while (!waiter.waiting)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // into its wait
    };
    steps.joinScreenshotThread = [] {
        ShutdownEvents().push_back("join screenshots");
        Waiter().lockedBeforeScreenshots = Waiter().locked;
    };
    steps.releaseShaderState = [] { ShutdownEvents().push_back("shader state"); };
    steps.destroyTexturePool = [] { ShutdownEvents().push_back("texture pool"); };
    steps.cleanupGUIDispatcher = [] { ShutdownEvents().push_back("GUI dispatcher"); };
    SetDefaultCursor(nullptr, 0, 0); // makes the cursor record
    ASSERT_NE(GetCursorRecord(), nullptr);
    EXPECT_TRUE(ShutdownPlayer(1, true));
    steps = EngineStepHooks{};
    ASSERT_TRUE(Waiter().thread.joinable());
    Waiter().thread.join();
    EXPECT_FALSE(Waiter().lockedBeforeScreenshots);
    EXPECT_TRUE(Waiter().locked);
    SetPlayerPlatformHooks(nullptr);
    EXPECT_EQ(s_PlatformSteps, (std::vector<std::string>{"report started after graphics before the managers",
                                                         "platform layer after the preferences before the clean-up",
                                                         "report released after the persistent manager"}));
    // The shutdown released the cursor record and the message handler tables.
    EXPECT_EQ(GetCursorRecord(), nullptr);
    EXPECT_EQ(GetMessageHandlerTable(), nullptr);
    std::vector<std::string> expected{"flush text", "Dropped", "Kept", "flush text", "release textures", "Plain", "Note"};
    for (int slot = kManagerSlotCount - 1; slot >= 0; --slot)
        expected.push_back("slot " + std::to_string(slot));
    expected.push_back("join screenshots");
    // After the classes' clean-up: the shader state, the pool, the GUI.
    expected.push_back("shader state");
    expected.push_back("texture pool");
    expected.push_back("GUI dispatcher");
    EXPECT_EQ(ShutdownEvents(), expected);
    std::vector<InstanceID> left;
    EXPECT_EQ(Object::FindObjectIDsOfClass(0, &left, 0), 0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(GetManagerInSlot(slot), nullptr) << slot;
    // The shutdown wrote the preferences and stopped the job scheduler.
    EXPECT_EQ(StoredPreference("last run"), "quit");
    EXPECT_EQ(GetJobScheduler(), nullptr);
}

TEST(LowercaseAsciiTest, LowersOnlyAToZ)
{
    std::string text = "Resources/Vanta_Builtin_EXTRA \xC3\x84@[";
    LowercaseAscii(text);
    EXPECT_EQ(text, "resources/vanta_builtin_extra \xC3\x84@[");
}
} // namespace
