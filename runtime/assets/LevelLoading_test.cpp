// Loading a level file into the player: objects read on the loading thread, the
// managers of the file loaded once, the scene objects registered and active.
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/PreloadQueue.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TimeManager.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A time manager and a scene: "Root" at (1, 2, 3) with the child "Child" at (0, 1, 0).
constexpr const char* kLevelText = R"(version 9
engine "4.6.4p4"
object 1 TimeManager
  float m_FixedTimestep 0.05
  float m_MaximumAllowedTimestep 0.3333333
  float m_TimeScale 1
object 2 GameObject
  int32 m_Component 1
  int32 first 4
  pptr second 0 3
  uint32 m_Layer 0
  string m_Name "Root"
  uint16 m_Tag 0
  bool m_IsActive 1
object 3 Transform
  pptr m_GameObject 0 2
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 1 2 3
  vector3 m_LocalScale 1 1 1
  int32 m_Children 1
  pptr data 0 5
  pptr m_Father 0 0
object 4 GameObject
  int32 m_Component 1
  int32 first 4
  pptr second 0 5
  uint32 m_Layer 0
  string m_Name "Child"
  uint16 m_Tag 0
  bool m_IsActive 1
object 5 Transform
  pptr m_GameObject 0 4
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 0 1 0
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 3
)";

bool WriteLevel(const std::string& path)
{
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(kLevelText, writer, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    return writer.WriteToFile(path);
}

size_t CountObjectsOfClass(int classID)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(classID, &objects, 0);
    return objects.size();
}
} // namespace

TEST(LevelLoading, LoadsTheSceneOnceWithActiveHierarchyAndSkipsLoadedManagers)
{
    assets_test::StartAssetsEngine();
    vanta::test::TempDir dir;
    const std::string path = dir / "level";
    ASSERT_TRUE(WriteLevel(path));

    // The file's manager is already loaded, as the global managers are at start-up.
    PersistentManager& manager = GetPersistentManager();
    InstanceID managerID = manager.InstanceIDForPathAndLocalID(path, 1);
    Object* time = manager.LoadObject(managerID);
    ASSERT_NE(time, nullptr);
    const int timeClass = time->GetStoredClassID();
    const size_t timeManagersBefore = CountObjectsOfClass(timeClass);

    GetLoadedLevelState().Reset(7);
    EXPECT_EQ(LoadLevelBlocking(path, 7), 4); // the four scene objects, not the manager
    EXPECT_EQ(GetLoadedLevelState().m_LevelIndex, 7);
    EXPECT_EQ(CountObjectsOfClass(timeClass), timeManagersBefore);
    EXPECT_EQ(Object::FindByInstanceID(managerID), time);

    GameObject* root = objects_test::FindGameObjectNamed("Root");
    GameObject* child = objects_test::FindGameObjectNamed("Child");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(child, nullptr);
    for (GameObject* gameObject : {root, child})
    {
        EXPECT_GT(gameObject->GetInstanceID(), 0);
        EXPECT_EQ(Object::FindByInstanceID(gameObject->GetInstanceID()), gameObject);
        EXPECT_TRUE(gameObject->IsActiveInHierarchy()) << gameObject->GetName();
    }
    Transform* rootTransform = root->GetTransformComponent();
    Transform* childTransform = child->GetTransformComponent();
    ASSERT_NE(rootTransform, nullptr);
    ASSERT_NE(childTransform, nullptr);
    EXPECT_GT(rootTransform->GetInstanceID(), 0);
    EXPECT_EQ(rootTransform->GetParent(), nullptr);
    ASSERT_EQ(rootTransform->GetChildrenCount(), 1);
    EXPECT_EQ(rootTransform->GetChild(0), childTransform);
    EXPECT_EQ(childTransform->GetParent(), rootTransform);
    EXPECT_FLOAT_EQ(rootTransform->GetLocalPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(childTransform->GetLocalPosition().y, 1.0f);

    // The scene objects belong to the level, not to the file: loading the file again
    // replaces the scene with a fresh one under new ids, still without a second manager.
    const InstanceID oldRoot = root->GetInstanceID();
    EXPECT_EQ(LoadLevelBlocking(path, 8), 4);
    EXPECT_EQ(CountObjectsOfClass(GameObject::kClassID), 2u);
    EXPECT_EQ(Object::FindByInstanceID(oldRoot), nullptr);
    EXPECT_EQ(CountObjectsOfClass(timeClass), timeManagersBefore);
}

namespace
{
PreloadLevelOperation* g_ObservedLoad = nullptr;
std::vector<float>& SeenProgress()
{
    static std::vector<float> seen;
    return seen;
}
} // namespace

// A script polling the operation sees its progress rise while the level's objects are
// read: by the time the read ends (the last step on the loading thread) it holds the
// read share, 0.9, before the operation publishes that share itself.
TEST(LevelLoadProgressTest, ProgressRisesWhileTheObjectsAreRead)
{
    assets_test::StartAssetsEngine();
    vanta::test::TempDir dir;
    const std::string path = dir / "level";
    ASSERT_TRUE(WriteLevel(path));
    GetLoadedLevelState().Reset(3);
    SeenProgress().clear();
    LevelLoadServices& services = GetLevelLoadServices();
    const LevelLoadServices saved = services;
    // The procedural-material wait is handed the operation's own record: what it feeds
    // into it is the operation's progress.
    services.substanceWaitForLoadBatch = [](LoadProgress* record) {
        SeenProgress().push_back(g_ObservedLoad->GetProgress());
        if (!record || !record->target)
            return;
        SeenProgress().push_back(record->scale);
        record->target->store(0.5f);
        SeenProgress().push_back(g_ObservedLoad->GetProgress());
    };
    // The loading thread may already run: it performs nothing while preloading is locked.
    GetPreloadQueue().LockPreloading();
    g_ObservedLoad = PreloadLevelOperation::Create(path, "", 3, kLoadLevelSingle, true);
    EXPECT_EQ(g_ObservedLoad->GetProgress(), 0.0f);
    GetPreloadQueue().UnlockPreloading();
    GetPreloadQueue().WaitUntilIdle();
    services = saved;
    EXPECT_EQ(g_ObservedLoad->GetLevelObjectCount(), 4);
    EXPECT_EQ(g_ObservedLoad->GetProgress(), 1.0f);
    g_ObservedLoad->Release();
    g_ObservedLoad = nullptr;
    ASSERT_EQ(SeenProgress().size(), 3u);
    EXPECT_FLOAT_EQ(SeenProgress()[0], 0.9f);
    EXPECT_FLOAT_EQ(SeenProgress()[1], 0.9f); // the read share
    EXPECT_FLOAT_EQ(SeenProgress()[2], 0.5f);
}

TEST(LevelLoading, MissingFileLoadsNothing)
{
    assets_test::StartAssetsEngine();
    objects_test::LogCapture log;
    vanta::test::TempDir dir;
    EXPECT_EQ(LoadLevelBlocking(dir / "no-such-level", 1), -1);
}

TEST(LoadedLevelState, ResetFreesKeptObjectsAndClearsTheNames)
{
    LoadedLevelState state;
    EXPECT_EQ(state.m_LevelIndex, -1);
    *state.m_KeptObjects.AppendSlot() = 12;
    state.m_FromMemoryStream = true;
    state.m_LevelName = "a";
    state.m_PendingLevelName = "b";
    state.Reset(0);
    EXPECT_EQ(state.m_LevelIndex, 0);
    EXPECT_EQ(state.m_KeptObjects.Size(), 0u);
    EXPECT_FALSE(state.m_FromMemoryStream);
    EXPECT_TRUE(state.m_LevelName.empty());
    EXPECT_TRUE(state.m_PendingLevelName.empty());
}
