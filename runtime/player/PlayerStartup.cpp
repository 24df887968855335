#include "runtime/player/PlayerStartup.h"
#include "runtime/player/EngineVersion.h"


#include "runtime/core/files/File.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/files/PlayerPrefs.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/BuiltinClassTable.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/GameManager.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TextAsset.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
constexpr const char* kEngineVersionText = "4.6.4p4 (63a3257f9e0c)";
constexpr const char* kFirstFocusVersion = "2.6.1f3";

bool s_EngineStatics = false;
bool s_EngineInitialized = false;
bool s_GraphicsInitialized = false;
int s_PlayerPauseState = kPlayerRunning;
int s_TargetFrameRate = -1;
void (*s_TargetFrameRateChanged)(int frameRate) = nullptr;
std::string s_DataFolder;
LevelLoaderHooks s_LevelLoader;
ScriptingStartupHooks s_ScriptingStartup;
LoadingThreadHooks s_LoadingThread;
PreloadQueueHooks s_PreloadQueue;
std::string (*s_GpuUnsupportedReason)() = nullptr;
PlayerPlatformHooks s_PlatformHooks;
EngineStepHooks s_EngineSteps;

// Added from start-up code and static initialisers of higher layers' tests.
std::vector<void (*)()>& ClassRegistrations()
{
    static std::vector<void (*)()> registrations;
    return registrations;
}

void SendToAllActive(const ComponentMessage& message, MessageData data)
{
    SendMessageToAllActiveGameObjects(message, data);
}

void ClearCursorState()
{
    // The screen manager's cursor-inside-window flag and cursor lock: the screen
    // manager is reached through the loop's services, which the shell installs where it
    // sets the screen manager up.
    PlayerLoopServices& services = GetPlayerLoopServices();
    if (services.setCursorInsideWindow)
        services.setCursorInsideWindow(false);
    if (services.setCursorLock)
        services.setCursorLock(false);
}

// The base of placeholder behaviours: enabled and disabled like any behaviour, but
// joins no update list (the program did not register the class that runs its updates).
class PlaceholderBehaviourBase : public Behaviour
{
public:
    PlaceholderBehaviourBase(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    void EnterActiveState() override {}
    void LeaveActiveState() override {}
};
void RunStep(void (*step)())
{
    if (step)
        step();
}

// Every live object of the class (0: all), looked up again at the call.
std::vector<InstanceID> LiveObjectIDs(int classID)
{
    std::vector<InstanceID> ids;
    Object::FindObjectIDsOfClass(classID, &ids, 0);
    return ids;
}

bool HasDontSave(const Object& object)
{
    return (object.GetHideFlags() & kDontSave) != 0;
}

// Destroys the non-persistent game objects, those without DontSave first.
void DestroyGameObjects(bool dontSaveToo)
{
    for (InstanceID id : LiveObjectIDs(kClassGameObject))
    {
        Object* object = Object::FindByInstanceID(id);
        if (object && !object->IsPersistent() && (dontSaveToo || !HasDontSave(*object)))
            DestroyObjectImmediate(object);
    }
}

// Deletes the live objects that are not managers, those without DontSave first;
// the caller holds the registry lock.
void DeleteObjectsButManagers(bool dontSaveToo)
{
    for (InstanceID id : LiveObjectIDs(kClassObject))
    {
        Object* object = Object::FindByInstanceIDLocked(id);
        if (object && !Object::IsDerivedFrom(object->GetStoredClassID(), kClassGameManager) &&
            (dontSaveToo || !HasDontSave(*object)))
            Object::DeleteInternal(object);
    }
}
} // namespace

int InitEngineWithoutGraphicsSteps()
{
    if (s_EngineInitialized)
        return 1;
    s_EngineInitialized = true;
    Thread::SetCurrentThreadAsMainThread();
    RegisterBuiltinClasses();
    Object::BuildClassRegistry();
    CreateMessageHandlerTable();
    InitManagerSlotClassIDs();
    RunStep(s_EngineSteps.createTexturePool);
    RunStep(s_EngineSteps.createScreenManager);
    RunStep(s_EngineSteps.initGUIDispatcher);
    CallClassInitCallbacks();
    return 1;
}

int InitEngineGraphicsSteps()
{
    if (s_GraphicsInitialized)
        return 1;
    PrintConsole("Initialize engine version: %s\n", kEngineVersionText);
    StartJobScheduler();
    RunStep(s_EngineSteps.createShaderState);
    CallClassGraphicsInitCallbacks();
    // The per-class handler tables, once the graphics callbacks too registered theirs.
    FinishMessageRegistration();
    RunStep(s_EngineSteps.initializeBuiltinResources);
    RunStep(s_EngineSteps.loadErrorShader);
    s_GraphicsInitialized = true;
    GetEngineCallbackTable()[kGraphicsInitializedCallbacks].InvokeAll();
    return 1;
}

void DestroyAllObjects()
{
    DestroyGameObjects(false);
    DestroyGameObjects(true);
    // The registry lock is held to the end, so the instance-id map does not change while
    // objects go. Loading takes the persistent manager's lock before the registry lock;
    // the managers are made non-persistent below under both, so the persistent
    // manager's lock is taken first here too.
    PersistentManager& persistent = GetPersistentManager();
    persistent.Lock();
    LockObjectRegistry();
    RunStep(s_EngineSteps.flushTextGenerators);
    RunStep(s_EngineSteps.releaseTemporaryTextures);
    DeleteObjectsButManagers(false);
    DeleteObjectsButManagers(true);
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerInSlot(slot);
        if (!manager)
            continue;
        persistent.MakeObjectNonPersistent(manager->GetInstanceID(), 0);
        Object::DeleteInternal(manager);
        SetManagerInSlot(slot, nullptr);
    }
    for (InstanceID id : LiveObjectIDs(kClassObject))
        if (Object* object = Object::FindByInstanceIDLocked(id))
            Object::DeleteInternal(object); // a manager's destructor empties its slot
    RunStep(s_EngineSteps.joinScreenshotThread);
    UnlockObjectRegistry();
    persistent.Unlock();
}

void CleanupEngine()
{
    // The loading thread was stopped at quit; nothing may load while objects go.
    if (s_PreloadQueue.destroy)
        s_PreloadQueue.destroy();
    RunStep(s_EngineSteps.finishDeviceFrame);
    RunStep(s_EngineSteps.flushTextGenerators);
    DestroyAllObjects();
    // Objects are gone; the files they came from go before the classes clean up.
    DestroyPersistentManager();
    // No object is left to receive a message: the registered messages and their
    // handler tables go.
    DestroyMessageHandlerTable();
    if (s_EngineInitialized)
        CallClassCleanupCallbacks();
    RunStep(s_EngineSteps.releaseShaderState);
    RunStep(s_EngineSteps.destroyTexturePool);
    RunStep(s_EngineSteps.cleanupGUIDispatcher);
    StopJobScheduler();
    DestroyCursorRecord();
    RunStep(s_EngineSteps.destroyScreenManager);
    ClearLogListeners();
}

PlayerFrameStats* GetFrameStats()
{
    return &GetPlayerFrameStats();
}

EngineStepHooks& GetEngineStepHooks()
{
    return s_EngineSteps;
}

void RegisterBuiltinClasses()
{
    RegisterObjectClasses();
    RegisterPlaceholderBaseOf<PlaceholderBehaviourBase>(kClassBehaviour);
    RegisterPlayerLoopClassCallbacks();
    RegisterBuildSettingsClassCallbacks();
    RegisterGUILayerClassCallbacks();
    RegisterTextAssetClassCallbacks();
    RegisterModuleClasses();
    for (void (*registerClasses)() : ClassRegistrations())
        registerClasses();
    RegisterPlaceholderClassCallbacks();
}

void AddClassRegistration(void (*registerClasses)())
{
    for (void (*known)() : ClassRegistrations())
        if (known == registerClasses)
            return;
    ClassRegistrations().push_back(registerClasses);
}

void SetScriptingStartupHooks(const ScriptingStartupHooks* hooks)
{
    s_ScriptingStartup = hooks ? *hooks : ScriptingStartupHooks{};
}

void SetPreloadQueueHooks(const PreloadQueueHooks* hooks)
{
    s_PreloadQueue = hooks ? *hooks : PreloadQueueHooks{};
}

void SetLoadingThreadHooks(const LoadingThreadHooks* hooks)
{
    s_LoadingThread = hooks ? *hooks : LoadingThreadHooks{};
}

const LoadingThreadHooks& GetLoadingThreadHooks()
{
    return s_LoadingThread;
}

void InitEngineStatics()
{
    if (s_EngineStatics)
        return;
    Thread::SetCurrentThreadAsMainThread();
    s_EngineStatics = true;
    GetAllocationManager().PrepareThread();
    RunInitFunctions();
    std::atexit(&ShutdownEngineStatics);
}

void ShutdownEngineStatics()
{
    if (!s_EngineStatics)
        return;
    s_EngineStatics = false;
    // Workers left by a start that failed after the graphics start end before the
    // allocators they use are torn down.
    StopJobScheduler();
    RunCleanupFunctions();
    s_DataFolder.clear();
    GetAllocationManager().EndOfFrame(1);
    GetAllocationManager().ReleaseThread();
}

void SleepTwentyMilliseconds()
{
    Thread::Sleep(static_cast<double>(0.02f));
}

void LowercaseAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

void RegisterBuiltinResourcePaths(const std::string& applicationFolder)
{
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("library/vanta default resources",
                         JoinPath(applicationFolder, "Data/vanta default resources"));
    std::string extra = "Resources/vanta_builtin_extra";
    std::string lowered = extra;
    LowercaseAscii(lowered);
    manager.SetPathRemap(lowered, extra);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    if (!FileExists(JoinPath(dataFolder, kMainDataFileName)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    if (s_ScriptingStartup.setDataDirectory &&
        !s_ScriptingStartup.setDataDirectory(JoinPath(dataFolder, "Managed").c_str()))
    {
        PrintConsole("   %s\n", "Failed to initialize the script runtime's data folder, quitting player!");
        return false;
    }
    GetPersistentManager();
    s_DataFolder = dataFolder;
    RegisterBuiltinResourcePaths(applicationFolder);
    // The build's resource folders keep their assets in a file of their own beside
    // mainData, which mainData's resource table references by this name (the data
    // folder of this start, not of an earlier one in the process).
    GetPersistentManager().SetPathRemap("resources.assets", "");
    GetPersistentManager().SetPathRemap("resources.assets", JoinPath(dataFolder, "resources.assets"));
    InitEngineWithoutGraphicsSteps();
    std::string error = PreloadGlobalManagers(JoinPath(dataFolder, kMainDataFileName));
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

void SetPlayerPlatformHooks(const PlayerPlatformHooks* hooks)
{
    s_PlatformHooks = hooks ? *hooks : PlayerPlatformHooks{};
}

void SetGpuUnsupportedReasonQuery(std::string (*query)())
{
    s_GpuUnsupportedReason = query;
}

bool PlayerInitEngineGraphics()
{
    if (s_GpuUnsupportedReason)
    {
        std::string reason = s_GpuUnsupportedReason();
        if (!reason.empty())
        {
            PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", reason.c_str());
            return false;
        }
    }
    InitEngineGraphicsSteps();
    if (s_PlatformHooks.startHardwareStatsReport)
        s_PlatformHooks.startHardwareStatsReport();
    std::string error = PlayerLoadGlobalManagers(JoinPath(s_DataFolder, kMainDataFileName));
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    RunStep(s_EngineSteps.selectBuiltinDefaultFont);
    return true;
}

void PlayerLoadFirstLevel()
{
    PostLoadQueue queue(kMemTempAlloc);
    InstallLoadedManagers(queue);
    LoadMainDataLevel();
    if (TimeManager* time = GetTimeManager())
        time->ResetClocks();
}

void LoadMainDataLevel()
{
    int count = s_LevelLoader.loadFirstLevel
                    ? s_LevelLoader.loadFirstLevel(JoinPath(s_DataFolder, kMainDataFileName),
                                                   JoinPath(s_DataFolder, "sharedassets0.assets"))
                    : -1;
    PrintConsole("Loaded level 0: %d objects\n", count);
    if (TimeManager* time = GetTimeManager())
        time->ResetClocks();
}

const char* GetEngineVersionText()
{
    return kEngineVersionText;
}

int GetLoadedLevelIndex()
{
    return s_LevelLoader.loadedLevelIndex ? s_LevelLoader.loadedLevelIndex() : -1;
}

void SetLevelLoaderHooks(const LevelLoaderHooks* hooks)
{
    s_LevelLoader = hooks ? *hooks : LevelLoaderHooks{};
}

const std::string& GetDataFolder()
{
    return s_DataFolder;
}

void SetDataFolderForLevelLoading(const std::string& dataFolder)
{
    s_DataFolder = dataFolder;
}

int ChangePlayerPauseState(int state)
{
    if (state == s_PlayerPauseState)
        return s_PlayerPauseState;
    if (!GetManagerInSlot(kBuildSettingsSlot))
        return 0;
    bool paused = state != kPlayerRunning;
    if (IAudio* audio = GetIAudio())
        audio->SetPause(paused);
    if (TimeManager* time = GetTimeManager())
        time->NotifyPauseChanged();
    if (paused)
    {
        ClearCursorState();
        s_PlayerPauseState = kPlayerPaused;
    }
    else
        s_PlayerPauseState = kPlayerRunning;
    SendToAllActive(kOnApplicationPause, MessageData::Bool(state == kPlayerPaused));
    return 0;
}

int GetPlayerPauseState()
{
    return s_PlayerPauseState;
}

void ChangePlayerFocus(bool focused)
{
    if (!GetManagerInSlot(kBuildSettingsSlot))
        return;
    static std::once_flag s_Once;
    static bool s_SendFocus = false;
    // Data built by an engine up to 2.6.1f3 never receives focus messages.
    std::call_once(s_Once, [] {
        s_SendFocus = GetBuildSettings()->GetPackedDataVersion() > ParseVersionNumber(kFirstFocusVersion);
    });
    if (s_SendFocus)
        SendToAllActive(kOnApplicationFocus, MessageData::Bool(focused));
}

bool SendQuitMessageToScripts(bool force)
{
    if (!GetManagerInSlot(kPlayerSettingsSlot))
        return true;
    InputManager* input = GetInputManager();
    if (input)
        input->RequestQuit();
    SendToAllActive(kOnApplicationQuit, MessageData());
    if (!force && input && !input->IsQuitRequested())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->StopAllVideoTextures();
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
        if (Object* manager = GetManagerInSlot(slot))
            static_cast<GameManager*>(manager)->ApplicationQuitHook();
    ClearCursorState();
    if (s_PreloadQueue.stop)
        s_PreloadQueue.stop();
    return true;
}

bool ShutdownPlayer(int mode, bool force)
{
    s_PlayerPauseState = kPlayerPaused;
    if (!SendQuitMessageToScripts(force))
    {
        s_PlayerPauseState = kPlayerRunning;
        return false;
    }
    if (s_PreloadQueue.destroy)
        s_PreloadQueue.destroy();
    PlayerPrefs::Sync();
    if (s_PlatformHooks.shutdownPlatformLayer)
        s_PlatformHooks.shutdownPlatformLayer();
    if (mode == 1)
        CleanupEngine();
    DestroyPersistentManager();
    if (s_PlatformHooks.releaseHardwareStatsReport)
        s_PlatformHooks.releaseHardwareStatsReport();
    return true;
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int frameRate)
{
    // Every call reaches the shell, an unchanged value too: the display link's rule
    // for a rate set after start-up differs from the one it was created with.
    s_TargetFrameRate = frameRate;
    if (s_TargetFrameRateChanged)
        s_TargetFrameRateChanged(frameRate);
}

void SetTargetFrameRateChangedHook(void (*hook)(int frameRate))
{
    s_TargetFrameRateChanged = hook;
}
