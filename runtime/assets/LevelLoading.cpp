/*
 * Loads levels and switches between them. A request turns a level name or index into file paths
 * and queues a PreloadLevelOperation; Perform reads the objects on the loading thread, and
 * IntegrateMainThread passes the resulting post-load queue to the single, additive or first-level
 * path. These register and repair the objects, install managers except in an additive load, then
 * post-load everything and activate the root game objects. A single load first tears down the
 * running level but spares the objects kept by DontDestroyOnLoad. Shared state holds the level's
 * index and name, the kept ids and the service hooks.
 */
#include "runtime/assets/LevelLoading.h"

#include "plat/clock.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/AssetLoadingHooks.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/core/memory/LowLevelAllocator.h"
#include "runtime/objects/GameManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/DelayedCallManager.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializedFile.h"

#include <atomic>
#include <cstdio>
#include <set>

namespace
{
constexpr int kClassLightmapSettings = 157;
constexpr int kDelayedCallsOnLevelLoad = 16;
constexpr float kLevelReadProgress = 0.9f;

LevelLoadServices g_LevelLoadServices;
LightmapMergeHooks g_LightmapMergeHooks;
constexpr int kClassRenderer = 25;
constexpr int kClassRiziScript = 115;
// A renderer's lightmap index from this value on uses no lightmap.
constexpr int kLightmapIndexNone = 254;

// A file name of the data folder as the persistent manager opens it.
std::string DataFilePath(const std::string& name)
{
    // With no data folder set, the name passes through unchanged.
    const std::string& folder = GetDataFolder();
    return folder.empty() ? name : JoinPath(folder, name);
}

// The post-load of every queued object, after their repair; the root game objects
// are then activated, which awakes the components of the active hierarchies.
void AwakeQueuedObjects(PostLoadQueue& queue)
{
    // The ids are copied first because the queue is emptied before the activation. The bucket can
    // hold other classes too, hence the class test.
    std::vector<InstanceID> gameObjects;
    for (const PostLoadQueue::Entry& entry : queue.GetBucket(PostLoadQueue::BucketForClass(kClassGameObject)))
        if (entry.classID == kClassGameObject)
            gameObjects.push_back(entry.instanceID);
    // The whole queue is post-loaded before the first activation, so a component that wakes early
    // finds the rest of the load already post-loaded.
    queue.RunPostLoad(3);
    queue.ClearAll();
    // Found again by id: post-load code may have destroyed some.
    for (InstanceID id : gameObjects)
    {
        Object* object = Object::FindByInstanceID(id);
        if (!object || object->GetStoredClassID() != kClassGameObject)
            continue;
        auto* gameObject = static_cast<GameObject*>(object);
        Transform* transform = gameObject->GetTransformComponent();
        if (transform && transform->GetParent())
            continue; // activated with its root
        gameObject->ActivateHierarchy(0);
    }
}

// Objects read on the loading thread enter the instance-id map and are repaired
// before anything post-loads, activates or walks them: the file may be damaged.
void RegisterAndRepair(PostLoadQueue& queue)
{
    queue.RegisterAllObjects();
    queue.CheckConsistencyOfAll();
}

void AwakeLoadedLevel(const std::string& levelPath, PostLoadQueue& queue)
{
    PersistentManager& manager = GetPersistentManager();
    // A level file on disk is closed once its objects are read and before any of them wakes. A
    // level streamed into memory keeps its stream.
    if (!manager.IsMemoryStreamLoaded(levelPath))
        manager.UnloadStream(levelPath);
    AwakeQueuedObjects(queue);
}

// The closing steps shared by the first level and every single level load.
void FinishLevelLoadFromPhysics()
{
    if (Object* physics = GetManagerInSlot(kPhysicsManagerSlot))
        physics->PostLoad(0);
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(kDelayedCallsOnLevelLoad);
    // The slot holds a stand-in when the asset layer's classes are not registered.
    if (auto* quality = dynamic_cast<QualitySettings*>(GetManagerInSlot(kQualitySettingsSlot)))
        quality->ApplySettings();
}

// The objects of the queue's manager, component and script buckets.
LoadedLevelObjects TakeLoadedObjects(const PostLoadQueue& queue)
{
    // Ids are kept, not pointers, because the post-load that follows may destroy some of the
    // objects. The two manager lists run in parallel: position i in both describes the same
    // object.
    LoadedLevelObjects loaded;
    for (const PostLoadQueue::Entry& entry : queue.GetBucket(0))
    {
        loaded.managers.push_back(entry.instanceID);
        loaded.managerClassIDs.push_back(entry.classID);
    }
    // Buckets group several classes, so the one that holds transforms is filtered for renderers.
    for (const PostLoadQueue::Entry& entry : queue.GetBucket(PostLoadQueue::BucketForClass(kClassTransform)))
        if (Object::IsDerivedFrom(entry.classID, kClassRenderer))
            loaded.components.push_back(entry.instanceID);
    for (const PostLoadQueue::Entry& entry : queue.GetBucket(PostLoadQueue::BucketForClass(kClassRiziBehaviour)))
        if (Object::IsDerivedFrom(entry.classID, kClassRiziBehaviour))
            loaded.scripts.push_back(entry.instanceID);
    return loaded;
}

const char* LightmapsModeName(int mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "Unknown";
}

// Renderers of the load that use a lightmap move past the current lightmaps, and so
// do the load's terrains (their built-in script is told the offset).
void ShiftLoadedLightmapIndices(const LoadedLevelObjects& loaded, Object* current)
{
    const LightmapMergeHooks& hooks = g_LightmapMergeHooks;
    // The loaded lightmaps will be appended behind the current ones, so the current count is the
    // offset. With 3 current lightmaps, a renderer using index 1 moves to 4, while 254 and above
    // stay as they are.
    const int offset = hooks.lightmapCount(current);
    if (offset == 0)
        return;
    if (hooks.rendererLightmapIndex && hooks.setRendererLightmapIndex)
        for (InstanceID id : loaded.components)
            if (Object* renderer = Object::FindByInstanceID(id))
                if (int index = hooks.rendererLightmapIndex(renderer); index < kLightmapIndexNone)
                    hooks.setRendererLightmapIndex(renderer, index + offset);
    Object* terrain = GetBuiltinResourceStore().GetResource(kClassRiziScript, "Terrain");
    const AssetLoadingScriptHooks& scripts = GetAssetLoadingScriptHooks();
    // Without the built-in script or the hook that names a behaviour's script, terrains cannot be
    // told from other scripts, so none is notified.
    if (!terrain || !scripts.behaviourScript)
        return;
    for (InstanceID id : loaded.scripts)
    {
        Object* object = Object::FindByInstanceID(id);
        // A behaviour counts as a terrain when its script has the instance id of the built-in one.
        if (!object || scripts.behaviourScript(object) != terrain->GetInstanceID())
            continue;
        MessageData data = MessageData::Int(offset);
        static_cast<Component*>(object)->DeliverMessageToSelf(kShiftLightmapIndex, data);
    }
}
} // namespace

LightmapMergeHooks& GetLightmapMergeHooks()
{
    return g_LightmapMergeHooks;
}

void MergeLoadedLightmapSettings(const LoadedLevelObjects& loaded)
{
    Object* settings = nullptr;
    // Stops at the first lightmap settings object that can still be found; an id whose object is
    // gone lets the search go on.
    for (size_t i = 0; i < loaded.managers.size() && !settings; ++i)
        if (Object::IsDerivedFrom(loaded.managerClassIDs[i], kClassLightmapSettings))
            settings = Object::FindByInstanceID(loaded.managers[i]);
    if (!settings)
        return;
    const LightmapMergeHooks& hooks = g_LightmapMergeHooks;
    Object* current = GetManagerInSlot(kLightmapSettingsSlot);
    if (current && current != settings && hooks.lightmapCount && hooks.lightmapsMode && hooks.appendLightmaps &&
        hooks.lightmapCount(settings) > 0)
    {
        const int currentMode = hooks.lightmapsMode(current);
        const int loadedMode = hooks.lightmapsMode(settings);
        // Differing modes do not stop the merge: the current mode stays in force and the log says
        // so.
        if (currentMode != loadedMode)
            WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. "
                                       "Current: %s. Loaded: %s. Will use: %s.",
                                       LightmapsModeName(currentMode), LightmapsModeName(loadedMode),
                                       LightmapsModeName(currentMode))
                              .c_str());
        // Must run before the append, which raises the count used as the offset. With 3 current
        // and 2 loaded lightmaps, shifting afterwards would add 5 instead of 3.
        ShiftLoadedLightmapIndices(loaded, current);
        hooks.appendLightmaps(current, settings);
    }
    // In an additive load this object only carries the lightmaps in, so it goes whether or not
    // anything was appended.
    DestroyObjectImmediate(settings, true);
}

LevelLoadServices& GetLevelLoadServices()
{
    return g_LevelLoadServices;
}

// Also forgets the kept objects, so nothing marked before the reset is spared by a later switch.
void LoadedLevelState::Reset(int levelIndex)
{
    m_KeptObjects.ClearAndFree();
    m_LevelIndex = levelIndex;
    m_FromMemoryStream = false;
    m_LevelName.clear();
    m_PendingLevelName.clear();
}

LoadedLevelState& GetLoadedLevelState()
{
    // Never destroyed: the clean-up at exit below may run after the destructors of
    // statics made later than it was registered.
    static auto* s_State = new LoadedLevelState;
    return *s_State;
}

namespace
{
// The kept-object list goes back before the allocators are torn down at exit (a
// block freed after that is never returned).
void ReleaseKeptObjectList()
{
    GetLoadedLevelState().m_KeptObjects.ClearAndFree();
}

// Initialising this variable is what registers the clean-up; no start-up function goes with it.
[[maybe_unused]] void* s_KeptObjectListCleanup =
    RegisterInitCleanupPair(&s_KeptObjectListCleanup, nullptr, &ReleaseKeptObjectList, 0);
} // namespace

// ---------------------------------------------------------------------------
// The operation

PreloadLevelOperation* PreloadLevelOperation::CreateUnqueued(int mode)
{
    auto* operation = new PreloadLevelOperation();
    operation->m_LoadMode = mode;
    return operation;
}

PreloadLevelOperation* PreloadLevelOperation::Create(const std::string& levelPath, const std::string& sharedAssetsPath,
                                                     int levelIndex, int mode, bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = CreateUnqueued(mode);
    operation->m_LevelPath = levelPath;
    operation->m_SharedAssetsPath = sharedAssetsPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    // Queued only after every field is set, because the loading thread may start Perform at once.
    GetPreloadQueue().Add(operation);
    return operation;
}

// For a caller that needs an operation although nothing is left to load. It is never queued here,
// so it is done from the start.
PreloadLevelOperation* PreloadLevelOperation::CreateCompleted()
{
    PreloadLevelOperation* operation = CreateUnqueued(kLoadAssetBundleEntry);
    operation->MarkDone();
    return operation;
}

// Runs on the loading thread. The preload list is read first, then the shared assets, then the
// level's own objects, which end up in m_Queue for the main thread. With no level path, only the
// preload list is read and the operation finishes here.
void PreloadLevelOperation::Perform()
{
    PersistentManager& manager = GetPersistentManager();
    if (g_LevelLoadServices.substanceBeginLoadBatch)
        g_LevelLoadServices.substanceBeginLoadBatch();

    // The level's preload list: the PreloadData at path id 1 of the shared assets.
    if (!m_SharedAssetsPath.empty())
    {
        InstanceID id = manager.InstanceIDForPathAndLocalID(m_SharedAssetsPath, 1);
        Object* object = id ? Object::FindByInstanceID(id) : nullptr;
        // An object already in memory is used as it is; it is read now only when the id is known
        // but nothing answers to it.
        if (!object && id)
            object = manager.LoadObjectThreaded(id);
        if (object && Object::IsDerivedFrom(object->GetClassID(), PreloadData::kClassID))
            for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->m_Assets)
                *m_PreloadList.AppendSlot() = asset.GetInstanceID();
    }

    // The level's objects: no global manager (those are loaded once at start-up); an
    // additive load takes no level manager except the lightmap settings.
    std::vector<int32_t> levelPathIDs;
    bool opened = false;
    if (!m_LevelPath.empty())
    {
        // The file pointer belongs to the manager, so the lock is held for as long as the file is
        // being walked.
        manager.Lock();
        if (SerializedFile* file = manager.GetSerializedFileForPath(m_LevelPath))
        {
            opened = true;
            std::vector<int32_t> pathIDs;
            file->GetLoadableObjectIDs(pathIDs);
            for (int32_t pathID : pathIDs)
            {
                int classID = file->GetClassIDOfObject(pathID);
                if (Object::IsDerivedFrom(classID, kClassGlobalGameManager))
                    continue;
                if (Object::IsDerivedFrom(classID, kClassLevelGameManager) && m_LoadMode == kLoadLevelAdditive &&
                    !Object::IsDerivedFrom(classID, kClassLightmapSettings))
                    continue;
                levelPathIDs.push_back(pathID);
            }
        }
        manager.Unlock();
    }
    // -1 stands for a file that did not open, which is different from a level with 0 loadable
    // objects. IntegrateMainThread reports only the first as an error.
    m_LevelObjectCount = opened ? static_cast<int>(levelPathIDs.size()) : -1;

    // The operation's progress rises as each object is read, up to the read share.
    LoadProgress record;
    record.target = ProgressField();
    record.scale = kLevelReadProgress;
    // With 50 preload ids and 150 level objects, the total is 200.
    record.total = static_cast<float>(m_PreloadList.Size() + levelPathIDs.size());
    manager.LoadObjectsThreaded(m_PreloadList.Data(), static_cast<int>(m_PreloadList.Size()), &record);

    if (m_LevelPath.empty())
    {
        manager.WaitForIntegration();
        if (g_LevelLoadServices.substanceWaitForLoadBatch)
            g_LevelLoadServices.substanceWaitForLoadBatch(&record);
        MarkDone();
        return;
    }

    if (!m_SharedAssetsPath.empty())
        manager.LoadFileCompletelyThreaded(m_SharedAssetsPath, nullptr, nullptr, -1, false, &record);
    // What was read so far is integrated before the level is read, so that the objects moved to
    // m_Queue below are the level's own.
    manager.WaitForIntegration();

    if (!levelPathIDs.empty())
    {
        std::vector<InstanceID> ids(levelPathIDs.size(), 0);
        // One lock covers both the read and the move, so no other thread can take up the new
        // objects in between.
        manager.Lock();
        manager.LoadFileCompletelyThreaded(m_LevelPath, levelPathIDs.data(), ids.data(),
                                           static_cast<int>(levelPathIDs.size()), true, &record);
        manager.MoveThreadedObjectsToQueue(m_Queue);
        manager.Unlock();
    }
    if (g_LevelLoadServices.substanceWaitForLoadBatch)
        g_LevelLoadServices.substanceWaitForLoadBatch(&record);
    SetProgress(kLevelReadProgress);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    if (PreloadQueueServices& services = GetPreloadQueueServices(); services.uploadQueuedTextures)
        services.uploadQueuedTextures();
    const bool levelSwitch = m_LoadMode == kLoadLevelSingle || m_LoadMode == kLoadLevelAdditive;
    // A level file that exists but cannot be read as a level switches to nothing (the
    // switch still runs its steps); the log says why.
    const bool unreadable = levelSwitch && m_LevelObjectCount < 0;
    // Modes without a case of their own change no level; they only pass through the clean-up
    // below.
    switch (m_LoadMode)
    {
    case kLoadLevelSingle:
        PlayerLoadLevel(m_LevelIndex, m_LevelPath, m_Queue);
        if (!unreadable)
            PrintConsole("Loaded level %d: %d objects\n", m_LevelIndex, m_LevelObjectCount);
        break;
    case kLoadLevelAdditive: LoadLevelAdditive(m_LevelPath, m_Queue); break;
    case kLoadFirstLevel: LoadFirstLevel(m_Queue); break;
    default: break;
    }
    if (unreadable)
        ErrorString(FormatString("Level %d couldn't be loaded because its file '%s' cannot be read.", m_LevelIndex,
                                 m_LevelPath.c_str())
                        .c_str());
    // A caller may hold on to the operation long after the load, so its lists are given back now.
    m_PreloadList.ClearAndFree();
    m_Queue.ClearAll();
    MarkDone();
    // Called after MarkDone, so the hook sees a finished operation. It hears of single and
    // additive loads only, and gets false when the level file could not be read.
    if (void (*ended)(const PreloadLevelOperation*, bool) = GetLevelLoadServices().levelLoadEnded; levelSwitch && ended)
        ended(this, m_LevelObjectCount >= 0);
}

// ---------------------------------------------------------------------------
// The switch

void UnloadCurrentLevel()
{
    const double start = plat::Clock::GetMonotonicSeconds();
    // Video textures of the level stop delivering frames while it goes.
    if (IAudio* audio = GetIAudio())
        audio->PauseAllVideoTextures();

    // Ids are gathered, not pointers: destroying a root takes its children with it, and a pointer
    // collected earlier could then dangle. Persistent objects and those flagged DontSave are left
    // out.
    std::vector<InstanceID> ids;
    {
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(kClassGameObject, &gameObjects, 0);
        for (Object* object : gameObjects)
            if (!object->IsPersistent() && (object->GetHideFlags() & kDontSave) == 0)
                ids.push_back(object->GetInstanceID());
    }
    for (InstanceID id : ids)
    {
        auto* gameObject = static_cast<GameObject*>(Object::FindByInstanceID(id));
        if (!gameObject)
            continue;
        Transform* transform = gameObject->GetTransformComponent();
        // The first pass destroys roots only, and their children go with them. A child whose
        // parent is still there is left for the second pass.
        if (!transform || !transform->GetParent())
            DestroyObjectImmediate(gameObject, true);
    }
    // Children whose root survived (a kept root with a level child) go one by one.
    for (InstanceID id : ids)
        if (Object* object = Object::FindByInstanceID(id))
            if ((object->GetHideFlags() & kDontSave) == 0)
                DestroyObjectImmediate(object, true);

    // The managers go after the game objects, which may still use them while being destroyed. The
    // callbacks follow once both are gone.
    DestroyLevelManagers();
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].InvokeAll();

    const float elapsed = static_cast<float>((plat::Clock::GetMonotonicSeconds() - start) * 1000.0);
    PrintConsole("UnloadTime: %f ms\n", static_cast<double>(elapsed));
}

void FinishLevelLoad()
{
    // The order counts: dropping unused assets is what frees the memory whose pages the next call
    // returns to the system.
    UnloadUnusedAssets(true);
    LowLevelAllocator::ReturnFreePages();
    // Every service here is optional; a null pointer skips its step.
    const LevelLoadServices& services = g_LevelLoadServices;
    if (services.flushTextCache)
        services.flushTextCache();
    if (services.collectTempRenderTextures)
        services.collectTempRenderTextures();
    if (services.forgetGrabTextures)
        services.forgetGrabTextures();
    if (services.forgetRenderState)
        services.forgetRenderState();
    if (services.updateParticlesAndRenderers)
        services.updateParticlesAndRenderers();
    FinishLevelLoadFromPhysics();
}

void LoadLevelSingle(const std::string& levelPath, PostLoadQueue& queue)
{
    RegisterAndRepair(queue);
    // The level's managers take their slots before any of its objects wakes, so awakening code
    // meets the new managers and not the old ones.
    InstallLoadedManagers(queue);
    AwakeLoadedLevel(levelPath, queue);
    // Runs after the level is awake. By then the new level's references are in place, and the
    // assets only the old level used can be recognised as unused.
    FinishLevelLoad();
}

// No managers are installed: those of the running level stay in their slots. The one kind of level
// manager that Perform lets through, the lightmap settings, is merged and then destroyed.
void LoadLevelAdditive(const std::string& levelPath, PostLoadQueue& queue)
{
    RegisterAndRepair(queue);
    // The post-load empties the queue: what the merge needs of it is taken first.
    const LoadedLevelObjects loaded = TakeLoadedObjects(queue);
    AwakeLoadedLevel(levelPath, queue);
    MergeLoadedLightmapSettings(loaded);
}

void LoadFirstLevel(PostLoadQueue& queue)
{
    // The slots are emptied so that the managers from the file can take them. No game objects are
    // unloaded here, unlike in a single load.
    DestroyLevelManagers();
    RegisterAndRepair(queue);
    // Every slot is filled, level managers of the file included, before any object of
    // the level gets its post-load call.
    InstallLoadedManagers(queue);
    AwakeLoadedLevel(DataFilePath(kMainDataFileName), queue);
    // Leaves out the sweep for unused assets that FinishLevelLoad does, as there is no earlier
    // level to clean up after.
    FinishLevelLoadFromPhysics();
}

// The order is fixed: mark what must survive, unload the old level, lift the marks, record the new
// level, load it, and only then announce it.
void PlayerLoadLevel(int levelIndex, const std::string& levelPath, PostLoadQueue& queue)
{
    if (g_LevelLoadServices.hideKeyboard)
        g_LevelLoadServices.hideKeyboard();
    LoadedLevelState& state = GetLoadedLevelState();

    // The kept objects and everything they reference are spared by the unload.
    std::set<InstanceID> keep;
    DynamicArray<int>& kept = state.m_KeptObjects;
    // There is no step in the loop header because a dead id is replaced by the last one and the
    // same slot is looked at again. If 5 is gone, the list 5, 9, 7 becomes 7, 9 and i stays at 0.
    for (uint32_t i = 0; i < kept.Size();)
    {
        Object* object = Object::FindByInstanceID(kept[i]);
        if (!object)
        {
            kept[i] = kept.Back();
            kept.Resize(kept.Size() - 1);
            continue;
        }
        // All kept objects feed one set, so something referenced by several of them is marked
        // once.
        CollectReferencedObjects(*object, keep);
        ++i;
    }
    // The keep mark is bit 17 of the packed word: the DontSave hide flag, which the
    // unload spares. Objects that carry it already are left as they are.
    std::vector<InstanceID> marked;
    for (InstanceID id : keep)
    {
        Object* object = Object::FindByInstanceID(id);
        if (!object || (object->GetHideFlags() & kDontSave) != 0)
            continue;
        // Only objects that get the flag here are remembered. Lifting it later then leaves alone
        // those that had DontSave of their own.
        marked.push_back(id);
        // The qualified call runs Object's own setter and bypasses any override in the object's
        // class.
        object->Object::SetHideFlags(object->GetHideFlags() | kDontSave);
    }

    if (IAudio* audio = GetIAudio())
        audio->NotifyLevelChange();
    UnloadCurrentLevel();

    // The marks last for this one unload. Left in place, they would spare the objects at every
    // later switch, even after they stopped being referenced by a kept object.
    for (InstanceID id : marked)
        if (Object* object = Object::FindByInstanceID(id))
            object->Object::SetHideFlags(object->GetHideFlags() & ~kDontSave);

    // Recorded before the load, so code that runs while the level wakes already sees the new
    // index.
    state.m_LevelIndex = levelIndex;
    state.m_FromMemoryStream = false;
    // A negative index means a level streamed into memory, which has no place in the build
    // settings. Its name was left in m_PendingLevelName by GetLevelPaths and becomes the current
    // name now.
    if (levelIndex < 0)
    {
        state.m_FromMemoryStream = true;
        state.m_LevelName = state.m_PendingLevelName;
        state.m_PendingLevelName.clear();
    }

    LoadLevelSingle(levelPath, queue);

    // Sent once every object of the level is awake; a streamed level is announced with -1.
    MessageData data = MessageData::Int(levelIndex);
    SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, data);
    GetEngineCallbackTable()[kLevelLoadedCallbacks].InvokeAll();
    if (TimeManager* time = GetTimeManager())
        time->NotifyLevelLoaded();
}

// ---------------------------------------------------------------------------
// Requests

bool IsStreamedLevel(const std::string& name)
{
    // Asks for the manager without creating it: if there is none, no stream can be loaded. A level
    // "Menu" is looked up as "BuildPlayer-Menu".
    PersistentManager* manager = GetPersistentManagerIfCreated();
    return manager && manager->IsMemoryStreamLoaded("BuildPlayer-" + name);
}

bool CanLoadLevel(const std::string& name)
{
    if (IsStreamedLevel(name))
        return true;
    BuildSettings* settings = GetBuildSettings();
    int index = settings ? settings->GetLevelIndexByName(name) : -1;
    // settings is used only when the index is 0 or more, which cannot happen while it is null.
    return index >= 0 && FileExists(DataFilePath(settings->GetLevelFileName(index)));
}

// An index of -1 asks for a search by name, in which a streamed level wins over one in the build
// settings. Level 3 of the build settings gets "sharedassets3.assets" as its shared file. On
// failure both paths are empty and resolvedIndex is -1.
bool GetLevelPaths(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath,
                   int& resolvedIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    resolvedIndex = -1;
    if (index == -1 && IsStreamedLevel(name))
    {
        levelPath = "BuildPlayer-" + name;
        sharedAssetsPath = levelPath + ".sharedAssets";
        // The switch happens later on the main thread, so the name waits here until
        // PlayerLoadLevel takes it.
        GetLoadedLevelState().m_PendingLevelName = name;
        return true;
    }
    BuildSettings* settings = GetBuildSettings();
    if (index == -1)
        index = settings ? settings->GetLevelIndexByName(name) : -1;
    std::string candidate = settings && index >= 0 ? settings->GetLevelFileName(index) : std::string();
    // A level that is listed but whose file is missing is treated like one that is not listed.
    if (!candidate.empty() && FileExists(DataFilePath(candidate)))
    {
        levelPath = DataFilePath(candidate);
        resolvedIndex = index;
        char shared[64];
        std::snprintf(shared, sizeof(shared), "sharedassets%d.assets", index);
        sharedAssetsPath = DataFilePath(shared);
        return true;
    }
    LogEngineMessage(FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                                  "settings.\nTo add a level to the build settings use the menu File->Build "
                                  "Settings...",
                                  name.c_str(), index)
                         .c_str(),
                     0, "", 276, kLogError, nullptr, 0);
    return false;
}

// Returns null when the level cannot be resolved; GetLevelPaths has logged the reason by then.
// Otherwise the caller gets a queued operation.
PreloadLevelOperation* LoadLevelAsync(const std::string& name, int index, bool additive, bool mustCompleteNextFrame)
{
    std::string levelPath;
    std::string sharedAssetsPath;
    int resolved = -1;
    if (!GetLevelPaths(name, index, levelPath, sharedAssetsPath, resolved))
        return nullptr;
    return PreloadLevelOperation::Create(levelPath, sharedAssetsPath, resolved,
                                         additive ? kLoadLevelAdditive : kLoadLevelSingle, mustCompleteNextFrame);
}

// Only the id is stored, and it takes effect at the next single load. Adding an object twice does
// no harm, since PlayerLoadLevel gathers what it keeps in a set.
void DontDestroyOnLoad(Object* object)
{
    *GetLoadedLevelState().m_KeptObjects.AppendSlot() = object ? object->GetInstanceID() : 0;
}

// ---------------------------------------------------------------------------
// Whole-file reads (objects stay tied to their file)

namespace
{
// Reads every loadable object of a file that is not loaded yet on the loading thread.
class ReadFileOperation : public PreloadManagerOperation
{
public:
    explicit ReadFileOperation(std::string path) : m_Path(std::move(path)) {}
    void Perform() override
    {
        PersistentManager& manager = GetPersistentManager();
        manager.Lock();
        opened = manager.GetSerializedFileForPath(m_Path) != nullptr;
        manager.Unlock();
        if (opened)
            manager.LoadFileCompletelyThreaded(m_Path, nullptr, nullptr, -1, false, nullptr);
        // With no main-thread stage to follow, the operation has to finish here, whether or not
        // the file opened.
        MarkDone();
    }
    bool HasIntegrateMainThread() const override { return false; }
    bool MustCompleteNextFrame() const override { return true; }

    // Written on the loading thread and read by LoadLevelObjects once the queue is idle.
    bool opened = false;

private:
    std::string m_Path;
};
} // namespace

// Blocks until the file is read and leaves its objects registered and queued, but neither repaired
// nor post-loaded; LoadLevelIntoPlayer does that with the same queue and ids. A file that does not
// open gives false and leaves both outputs untouched.
bool LoadLevelObjects(const std::string& path, PostLoadQueue& queue, std::vector<InstanceID>& loaded)
{
    auto* operation = new ReadFileOperation(path);
    PreloadQueue& preload = GetPreloadQueue();
    preload.Add(operation);
    // Waits for everything in the preload queue, not just for this operation.
    preload.WaitUntilIdle();
    // Copied first, because the release may destroy the operation.
    const bool opened = operation->opened;
    operation->Release();
    if (!opened)
        return false;

    PersistentManager& manager = GetPersistentManager();
    manager.MoveThreadedObjectsToQueue(queue);
    queue.RegisterAllObjects();
    // The ids are appended bucket by bucket, after whatever the caller's list already holds.
    for (int bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
        for (const PostLoadQueue::Entry& entry : queue.GetBucket(bucket))
            loaded.push_back(entry.instanceID);
    return true;
}

void LoadLevelIntoPlayer(PostLoadQueue& queue, const std::vector<InstanceID>& loaded)
{
    PersistentManager& manager = GetPersistentManager();
    for (InstanceID id : loaded)
    {
        Object* object = Object::FindByInstanceID(id);
        // Managers keep their tie to the file; so does the search skip ids whose object no longer
        // exists.
        if (!object || Object::IsDerivedFrom(object->GetStoredClassID(), kClassGameManager))
            continue;
        // Scene objects belong to the running level, not to the file they came from.
        manager.MakeObjectNonPersistent(id, 0);
    }
    // The repair comes before the managers are installed, since installing already runs their
    // post-load.
    queue.CheckConsistencyOfAll();
    InstallLoadedManagers(queue); // post-loads and clears the managers' bucket
    AwakeQueuedObjects(queue);
}

// The shared assets path is empty, so no preload list is read. Returns the number of objects taken
// from the level, or -1 when its file could not be opened.
int LoadLevelBlocking(const std::string& path, int levelIndex)
{
    PreloadLevelOperation* operation = PreloadLevelOperation::Create(path, "", levelIndex, kLoadLevelSingle, true);
    GetPreloadQueue().WaitUntilIdle();
    const int count = operation->GetLevelObjectCount();
    operation->Release();
    return count;
}

namespace
{
int LoadFirstLevelForPlayer(const std::string& path, const std::string& sharedAssetsPath)
{
    // Reset before the load is queued, so the level wakes with index 0 and with no names or kept
    // objects from before.
    GetLoadedLevelState().Reset(0);
    PreloadLevelOperation* operation = PreloadLevelOperation::Create(path, sharedAssetsPath, 0, kLoadFirstLevel, true);
    GetPreloadQueue().WaitUntilIdle();
    const int count = operation->GetLevelObjectCount();
    operation->Release();
    return count;
}

int LoadedLevelIndex()
{
    return GetLoadedLevelState().m_LevelIndex;
}
} // namespace

void InstallLevelLoader()
{
    const LevelLoaderHooks hooks{&LoadFirstLevelForPlayer, &LoadedLevelIndex};
    SetLevelLoaderHooks(&hooks);
}
