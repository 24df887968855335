#include "runtime/assets/LevelLoading.h"

#include "runtime/objects/GameManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"

namespace
{
struct LevelReadJob
{
    std::string path;
    bool opened = false;
};

int ReadLevelOnLoadingThread(void* userData)
{
    LevelReadJob& job = *static_cast<LevelReadJob*>(userData);
    // Script components read here make their script objects on this thread.
    const LoadingThreadHooks& hooks = GetLoadingThreadHooks();
    bool attached = hooks.attach && hooks.attach();
    PersistentManager& manager = GetPersistentManager();
    {
        manager.Lock();
        job.opened = manager.GetSerializedFileForPath(job.path) != nullptr;
        manager.Unlock();
    }
    if (job.opened)
        manager.LoadFileCompletelyThreaded(job.path, nullptr, nullptr, -1, false, nullptr);
    if (attached && hooks.detach)
        hooks.detach();
    return 0;
}
} // namespace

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
    static LoadedLevelState s_State;
    return s_State;
}

bool LoadLevelObjects(const std::string& path, PostLoadQueue& queue, std::vector<InstanceID>& loaded)
{
    LevelReadJob job{path};
    Thread thread;
    thread.SetName("VantaPreload");
    thread.Start(&ReadLevelOnLoadingThread, &job);
    thread.Join();
    if (!job.opened)
        return false;

    PersistentManager& manager = GetPersistentManager();
    manager.MoveThreadedObjectsToQueue(queue);
    queue.RegisterAllObjects();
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
        if (!object || Object::IsDerivedFrom(object->GetStoredClassID(), kClassGameManager))
            continue;
        // Scene objects belong to the running level, not to the file they came from.
        manager.MakeObjectNonPersistent(id, 0);
    }

    // The file may be damaged or made up: every object is repaired before anything
    // post-loads, activates or walks it.
    queue.CheckConsistencyOfAll();

    InstallLoadedManagers(queue); // post-loads and clears the managers' bucket
    queue.RunPostLoad(3);
    queue.ClearAll();

    // Objects are found again by id: post-load code may have destroyed some.
    for (InstanceID id : loaded)
    {
        Object* object = Object::FindByInstanceID(id);
        if (!object || object->GetStoredClassID() != GameObject::kClassID)
            continue;
        auto* gameObject = static_cast<GameObject*>(object);
        Transform* transform = gameObject->GetTransformComponent();
        if (transform && transform->GetParent())
            continue; // activated with its root
        gameObject->ActivateHierarchy(0);
    }
}

int LoadLevelBlocking(const std::string& path, int levelIndex)
{
    PostLoadQueue queue(kMemTempAlloc);
    std::vector<InstanceID> loaded;
    if (!LoadLevelObjects(path, queue, loaded))
        return -1;
    GetLoadedLevelState().m_LevelIndex = levelIndex;
    LoadLevelIntoPlayer(queue, loaded);
    return static_cast<int>(loaded.size());
}

namespace
{
int LoadLevelForPlayer(const std::string& path, int levelIndex)
{
    GetLoadedLevelState().Reset(levelIndex);
    return LoadLevelBlocking(path, levelIndex);
}

int LoadedLevelIndex()
{
    return GetLoadedLevelState().m_LevelIndex;
}
} // namespace

void InstallLevelLoader()
{
    const LevelLoaderHooks hooks{&LoadLevelForPlayer, &LoadedLevelIndex};
    SetLevelLoaderHooks(&hooks);
}
