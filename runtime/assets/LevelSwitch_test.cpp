// Switching levels through the preload queue: single loads replace the level and
// spare kept objects, additive loads add to it, loads by name resolve through the
// build settings of the data folder.
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/BuildSettingsTestSupport.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"

#include "runtime/objects/GameManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// One root game object with one child, and a level manager of the level's own.
std::string LevelText(const std::string& root, const std::string& child)
{
    // Local ids are fixed: 1 is the render settings, 2 and 3 the root with its transform, 4 and 5
    // the child with its transform. That makes five objects, of which one is a level manager, and
    // the tests below count on both numbers. The parent link is written on both sides, in the
    // root's children list and in the child's m_Father, and a pptr of 0 0 is null.
    return R"(version 9
engine "4.6.4p4"
object 1 RenderSettings
object 2 GameObject
  int32 m_Component 1
  int32 first 4
  pptr second 0 3
  uint32 m_Layer 0
  string m_Name ")" + root + R"("
  uint16 m_Tag 0
  bool m_IsActive 1
object 3 Transform
  pptr m_GameObject 0 2
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 0 0 0
  vector3 m_LocalScale 1 1 1
  int32 m_Children 1
  pptr data 0 5
  pptr m_Father 0 0
object 4 GameObject
  int32 m_Component 1
  int32 first 4
  pptr second 0 5
  uint32 m_Layer 0
  string m_Name ")" + child + R"("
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
}

// Parses the text into a writer and then writes the binary file. A parse error is reported with
// the parser's own message before false is returned, so the caller's ASSERT_TRUE stops the test
// with the reason already in the log; a failed write only returns false.
bool WriteContent(const std::string& text, const std::string& path)
{
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text, writer, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    return writer.WriteToFile(path);
}

int CountLines(const std::vector<std::string>& lines, const std::string& start)
{
    // Searching backwards from position 0 can match only at the very start of a line, so this is a
    // prefix test: "Unloading " in the middle of a line is not counted.
    int count = 0;
    for (const std::string& line : lines)
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

// Each test gets a data folder of its own, with a two-level build settings file, mainData as level
// 0 and level0 as level 1. The slots, the data folder path and the loaded level state are global,
// so SetUp sets them and TearDown puts them back.
class LevelSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        PostLoadQueue none(kMemTempAlloc);
        InstallLoadedManagers(none);
        // The three files must exist before anything resolves a level. ASSERT_TRUE leaves SetUp at
        // the first failed write, and the test body is then not run.
        ASSERT_TRUE(WriteContent(assets_test::kTwoLevelBuildSettings, m_Dir / "settings"));
        ASSERT_TRUE(WriteContent(LevelText("FirstRoot", "FirstChild"), m_Dir / "mainData"));
        ASSERT_TRUE(WriteContent(LevelText("SecondRoot", "SecondChild"), m_Dir / "level0"));
        PersistentManager& manager = GetPersistentManager();
        // The settings are loaded as an ordinary object, by their path and the local id 1 they
        // have in the file.
        m_Settings = manager.LoadObject(manager.InstanceIDForPathAndLocalID(m_Dir / "settings", 1));
        ASSERT_NE(m_Settings, nullptr);
        // The id is kept next to the pointer because TearDown cannot tell from a raw pointer
        // whether the object is still alive, while a lookup by id returns null once it is gone.
        m_SettingsID = m_Settings->GetInstanceID();
        m_PreviousSettings = GetManagerInSlot(kBuildSettingsSlot);
        SetManagerInSlot(kBuildSettingsSlot, m_Settings);
        SetDataFolderForLevelLoading(m_Dir.Path());
        // The state outlives a test, so it starts from -1, no level, and not from the level an
        // earlier test ended on.
        GetLoadedLevelState().Reset(-1);
    }
    void TearDown() override
    {
        // The level's objects go with a load of an empty level (no file objects).
        UnloadCurrentLevel();
        GetLoadedLevelState().Reset(-1);
        // The earlier settings go back into the slot before this test's settings are destroyed, so
        // the slot does not hold the object at the moment it goes.
        SetManagerInSlot(kBuildSettingsSlot, m_PreviousSettings);
        if (Object* settings = Object::FindByInstanceID(m_SettingsID))
            DestroyObjectImmediate(settings, true);
        SetDataFolderForLevelLoading("");
    }

    // The first level as the player loads it.
    void LoadFirst()
    {
        // Level 0 goes straight to the preload queue with its paths and index, without a lookup in
        // the build settings. Waiting until the queue is idle makes the load complete before the
        // test goes on. SetUp writes no shared assets file, and the load finishes without one.
        PreloadLevelOperation* operation = PreloadLevelOperation::Create(
            m_Dir / "mainData", m_Dir / "sharedassets0.assets", 0, kLoadFirstLevel, true);
        GetPreloadQueue().WaitUntilIdle();
        EXPECT_TRUE(operation->IsDone());
        // The operation is queried before the release, and the pointer is not used after it.
        operation->Release();
        // Slots are filled by class; this test's build settings are one of two.
        SetManagerInSlot(kBuildSettingsSlot, m_Settings);
    }

    // The folder lives as long as the fixture object, so the level files are still there while
    // TearDown unloads.
    vanta::test::TempDir m_Dir;
    Object* m_Settings = nullptr;
    InstanceID m_SettingsID = 0;
    Object* m_PreviousSettings = nullptr;
};
} // namespace

TEST_F(LevelSwitch, TheFirstLevelFillsTheSlotsWithItsLevelManagers)
{
    // SetUp has already installed managers, so the slot is normally filled before the load. The
    // pointer is remembered to show that the level's manager takes its place and that the old one
    // is not simply left there.
    Object* oldRenderSettings = GetManagerInSlot(kRenderSettingsSlot);
    LoadFirst();
    Object* renderSettings = GetManagerInSlot(kRenderSettingsSlot);
    ASSERT_NE(renderSettings, nullptr);
    EXPECT_NE(renderSettings, oldRenderSettings);
    // The level's own manager (read from the file under a fresh id), not one made from code.
    std::string path;
    int32_t pathID = 0;
    EXPECT_FALSE(GetPersistentManager().InstanceIDToPathAndLocalID(renderSettings->GetInstanceID(), &path, &pathID) &&
                 pathID != 1);
    GameObject* root = objects_test::FindGameObjectNamed("FirstRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsActiveInHierarchy());
    // Although it was read from a file, the root counts as a scene object and not as a persistent
    // one.
    EXPECT_FALSE(root->IsPersistent());
}

TEST_F(LevelSwitch, LoadLevelIsDoneWithinTheNextPreloadStepAndReplacesTheLevel)
{
    LoadFirst();
    Object* firstRenderSettings = GetManagerInSlot(kRenderSettingsSlot);
    ASSERT_NE(firstRenderSettings, nullptr);
    // Ids are copied before the switch because the pointers dangle once the level is destroyed.
    // Looking up the id of a destroyed object gives null, which is what the checks after the load
    // rely on.
    const InstanceID firstRenderSettingsID = firstRenderSettings->GetInstanceID();
    GameObject* firstRoot = objects_test::FindGameObjectNamed("FirstRoot");
    GameObject* firstChild = objects_test::FindGameObjectNamed("FirstChild");
    ASSERT_NE(firstRoot, nullptr);
    ASSERT_NE(firstChild, nullptr);
    const InstanceID rootID = firstRoot->GetInstanceID();
    const InstanceID childID = firstChild->GetInstanceID();

    // A kept object with a child of its own and a reference to a scene object and an
    // asset made at run time.
    GameObject* kept = CreateNewGameObject("Kept");
    GameObject* keptChild = CreateNewGameObject("KeptChild");
    keptChild->GetTransformComponent()->SetParent(kept->GetTransformComponent());
    // This object is neither marked as kept nor parented to a kept one. It can survive the switch
    // only through the reference that the kept object's component holds, and the same goes for the
    // asset.
    GameObject* target = CreateNewGameObject("Target");
    auto* asset = assets_test::MakeObject<assets_test::ReferencingAsset>();
    auto* holder = static_cast<assets_test::ReferencingComponent*>(
        AddComponentUnchecked(*kept, assets_test::ReferencingComponent::kClassID, nullptr, nullptr));
    ASSERT_NE(holder, nullptr);
    holder->references.push_back(PPtr<Object>(target));
    holder->references.push_back(PPtr<Object>(asset));
    // Only the root is marked. The child, the component and both referenced objects must be found
    // from it, which is why five ids are checked afterwards.
    DontDestroyOnLoad(kept);
    const InstanceID keptIDs[] = {kept->GetInstanceID(), keptChild->GetInstanceID(), target->GetInstanceID(),
                                  asset->GetInstanceID(), holder->GetInstanceID()};
    // The counterpart to the kept objects: a run-time object with no mark and no reference to it
    // has to go with the level.
    GameObject* dropped = CreateNewGameObject("Dropped");
    const InstanceID droppedID = dropped->GetInstanceID();
    // The hide flag alone keeps this object, without a call to DontDestroyOnLoad.
    GameObject* dontSave = CreateNewGameObject("DontSave");
    dontSave->SetHideFlags(kDontSave);
    const InstanceID dontSaveID = dontSave->GetInstanceID();

    vanta::test::LogCapture log;
    // The index -1 asks for a lookup by name. The name matches whatever its case: "second" here
    // and "Second" in the next test both reach level 1.
    PreloadLevelOperation* operation = LoadLevelAsync("second", -1, false, true);
    ASSERT_NE(operation, nullptr);
    // Asking for a load only queues it. Nothing is switched until the queue takes its next step,
    // so code that runs after the call in the same frame still sees the old level.
    EXPECT_FALSE(operation->IsDone());
    UpdatePreloadQueue(); // the next frame's step
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();

    // The name was turned into its index in the build settings, and that index is stored as the
    // loaded level.
    EXPECT_EQ(GetLoadedLevelState().m_LevelIndex, 1);
    EXPECT_EQ(Object::FindByInstanceID(rootID), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(childID), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(droppedID), nullptr);
    EXPECT_NE(Object::FindByInstanceID(dontSaveID), nullptr);
    // The bound is the number of entries in keptIDs and has to change with that array.
    for (int i = 0; i < 5; ++i)
    {
        Object* object = Object::FindByInstanceID(keptIDs[i]);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->GetHideFlags() & kDontSave, 0) << "the keep mark is cleared after the switch";
    }
    ASSERT_NE(objects_test::FindGameObjectNamed("SecondRoot"), nullptr);
    ASSERT_NE(GetManagerInSlot(kRenderSettingsSlot), nullptr);
    // Both halves matter: the slot has a new manager, and the first level's manager has been
    // destroyed and not merely pushed out of the slot.
    EXPECT_NE(GetManagerInSlot(kRenderSettingsSlot)->GetInstanceID(), firstRenderSettingsID);
    EXPECT_EQ(Object::FindByInstanceID(firstRenderSettingsID), nullptr);

    const std::vector<std::string> lines = log.ConsoleLines();
    EXPECT_EQ(CountLines(lines, "UnloadTime: "), 1);
    // A plain console line, shown on standard output.
    EXPECT_EQ(log.ConsoleLevelOf("UnloadTime: "), kConsolePlain);
    // A second pass would also show as a second line, so the count guards against unloading unused
    // assets once for the old level and again for the new one.
    EXPECT_EQ(CountLines(lines, "Unloading "), 1) << "one unused-asset pass";
    EXPECT_EQ(CountLines(lines, "Loaded level 1: 5 objects"), 1);

    // A kept object destroyed before the next load leaves the kept list at that load.
    DestroyObjectImmediate(kept, true);
    // With an index given, the name may be empty. This load goes back to level 0.
    PreloadLevelOperation* again = LoadLevelAsync("", 0, false, true);
    ASSERT_NE(again, nullptr);
    UpdatePreloadQueue();
    again->Release();
    // Destroying the kept object does not touch the list at once. The entry is dropped during the
    // load, so the size is checked only after the queue step.
    EXPECT_EQ(GetLoadedLevelState().m_KeptObjects.Size(), 0u);
    EXPECT_EQ(GetLoadedLevelState().m_LevelIndex, 0);
    EXPECT_EQ(Object::FindByInstanceID(keptIDs[2]), nullptr) << "no longer referenced by a kept object";
    // The flagged object survives both loads, so the test has to destroy it itself or it would
    // still be there for the next test.
    DestroyObjectImmediate(Object::FindByInstanceID(dontSaveID), true);
}

TEST_F(LevelSwitch, AnAsyncLoadShowsNineTenthsUntilItsSwitch)
{
    LoadFirst();
    PreloadLevelOperation* operation = LoadLevelAsync("Second", -1, false, false);
    ASSERT_NE(operation, nullptr);
    // The switch is held back right after the request, before any queue step could carry it out.
    operation->SetAllowSceneActivation(false);
    // The loop is bounded, so a load that gets stuck fails the progress check below and does not
    // hang the run. The sleep gives the load real time to advance between steps.
    for (int step = 0; step < 500 && operation->GetProgress() < 0.9f; ++step)
    {
        UpdatePreloadQueue();
        Thread::Sleep(0.002);
    }
    // Five further steps show that the load stays where it is: while activation is off, progress
    // remains at exactly 0.9, the operation is not done and the old level is still whole.
    for (int step = 0; step < 5; ++step)
        UpdatePreloadQueue();
    EXPECT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_NE(objects_test::FindGameObjectNamed("FirstRoot"), nullptr);
    operation->SetAllowSceneActivation(true);
    // The data is already loaded, so once activation is allowed a single step makes the switch and
    // takes progress from 0.9 to 1.
    UpdatePreloadQueue();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(objects_test::FindGameObjectNamed("FirstRoot"), nullptr);
    EXPECT_NE(objects_test::FindGameObjectNamed("SecondRoot"), nullptr);
    operation->Release();
}

namespace
{
// A component class the assets layer registers but never sends messages to itself.
constexpr int kReceiverClass = 33;

// The message handler is a plain function without a context argument of the test's own, so the
// record has to be reachable as a static. Each entry holds the id of the game object told and the
// level index it was given. It outlives the test and must be cleared before use.
std::vector<std::pair<InstanceID, int>>& LevelLoadedDeliveries()
{
    static std::vector<std::pair<InstanceID, int>> s_Deliveries;
    return s_Deliveries;
}

// "OnLevelWasLoaded" that destroys its own game object, as DestroyImmediate from a script does.
void DestroySelfWhenLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    GameObject* gameObject = static_cast<Component*>(receiver)->GetGameObjectPtr();
    // The id is recorded before the destruction, since the game object must not be read after it.
    LevelLoadedDeliveries().emplace_back(gameObject->GetInstanceID(), data.GetInt());
    DestroyObjectImmediate(gameObject, false);
}
} // namespace

TEST_F(LevelSwitch, KeptObjectsMayDestroyThemselvesWhenTheLevelWasLoaded)
{
    LoadFirst();
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(kReceiverClass, kOnLevelWasLoaded, &DestroySelfWhenLevelWasLoaded, 0); });
    // Two kept receivers with a child each; each has a second receiver that must get nothing.
    std::vector<InstanceID> receivers, children;
    // Run-time ids go down as objects are created, so "Earlier", made second, has the lower ids
    // and is told before "Later".
    for (const char* name : {"Later", "Earlier"})
    {
        GameObject* gameObject = CreateNewGameObject(name);
        GameObject* child = CreateNewGameObject("ReceiverChild");
        child->GetTransformComponent()->SetParent(gameObject->GetTransformComponent());
        // Two receivers on each of the four game objects could give eight deliveries. The first
        // one told destroys its game object and the second with it, so four are expected.
        for (GameObject* g : {gameObject, child})
            for (int i = 0; i < 2; ++i)
                g->AddComponentInternal(objects_test::RecordingComponent::Create(kReceiverClass, name));
        DontDestroyOnLoad(gameObject);
        receivers.insert(receivers.begin(), gameObject->GetInstanceID()); // ascending ids
        // Children stay in creation order while receivers are put in reverse. So children[1]
        // belongs to receivers[0], which is "Earlier", and children[0] to receivers[1], which is
        // "Later".
        children.push_back(child->GetInstanceID());
    }
    LevelLoadedDeliveries().clear();

    PreloadLevelOperation* operation = LoadLevelAsync("second", -1, false, true);
    ASSERT_NE(operation, nullptr);
    UpdatePreloadQueue();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();

    // Children have lower ids than their parents here, so each child is told first and
    // destroys only itself; its parent is told next.
    std::vector<InstanceID> told;
    for (const auto& [id, level] : LevelLoadedDeliveries())
    {
        told.push_back(id);
        EXPECT_EQ(level, 1);
    }
    // Ascending ids give the child of "Earlier", then "Earlier", then the child of "Later", then
    // "Later". Comparing whole vectors also catches a repeated or skipped delivery.
    const std::vector<InstanceID> expected{children[1], receivers[0], children[0], receivers[1]};
    EXPECT_EQ(told, expected);
    for (InstanceID id : expected)
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    // Objects destroyed while messages are being sent must be fully gone by the end of the load,
    // with no deletion still waiting.
    EXPECT_EQ(GetDeferredDeletionCount(), 0u);
    EXPECT_NE(objects_test::FindGameObjectNamed("SecondRoot"), nullptr);
    // The registry is global. Rebuilding it with an empty registration drops the self-destroying
    // handler before TearDown and later tests run.
    objects_test::RebuildMessageRegistry([] {});
}

TEST_F(LevelSwitch, AnAdditiveLoadKeepsEverythingAndTakesNoLevelManager)
{
    LoadFirst();
    Object* renderSettings = GetManagerInSlot(kRenderSettingsSlot);
    GameObject* firstRoot = objects_test::FindGameObjectNamed("FirstRoot");
    ASSERT_NE(firstRoot, nullptr);
    vanta::test::LogCapture log;
    PreloadLevelOperation* operation = LoadLevelAsync("", 1, true, true);
    ASSERT_NE(operation, nullptr);
    UpdatePreloadQueue();
    EXPECT_TRUE(operation->IsDone());
    // The file has five objects, but an additive load leaves out its render settings, so four
    // remain.
    EXPECT_EQ(operation->GetLevelObjectCount(), 4);
    operation->Release();
    // The pointers are compared, so the first root must be the same object and not one that was
    // loaded again.
    EXPECT_EQ(objects_test::FindGameObjectNamed("FirstRoot"), firstRoot);
    EXPECT_NE(objects_test::FindGameObjectNamed("SecondRoot"), nullptr);
    EXPECT_EQ(GetManagerInSlot(kRenderSettingsSlot), renderSettings);
    EXPECT_EQ(CountLines(log.ConsoleLines(), "UnloadTime: "), 0);
}

TEST_F(LevelSwitch, AnUnknownLevelLogsAndLoadsNothing)
{
    LoadFirst();
    vanta::test::LogCapture log;
    // A level that cannot be resolved gives null and not a failed operation, so callers have to
    // test the result before using or releasing it.
    EXPECT_EQ(LoadLevelAsync("Missing", -1, false, true), nullptr);
    // The name is a known one, but the index 5 decides, and the build settings have no such level.
    EXPECT_EQ(LoadLevelAsync("Second", 5, false, true), nullptr);
    // Nothing was queued, so no later step can switch the level either.
    EXPECT_EQ(GetPreloadQueue().GetPendingCount(), 0);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].text,
              "Level 'Missing' (-1) couldn't be loaded because it has not been added to the build settings.\nTo add a "
              "level to the build settings use the menu File->Build Settings...");
    EXPECT_EQ(log.Messages()[0].line, 276);
    // With an index the name is only used in the message.
    EXPECT_EQ(log.Messages()[1].text.rfind("Level 'Second' (5) couldn't be loaded", 0), 0u);
    EXPECT_NE(objects_test::FindGameObjectNamed("FirstRoot"), nullptr);
}

namespace
{
// The lighting side of the merge, recorded: the current settings hold 2 lightmaps in
// the single mode, any other settings 3 in the dual mode, and every renderer uses
// lightmap 5.
struct LightmapRecord
{
    std::vector<std::pair<InstanceID, InstanceID>> appended; // (current, loaded)
    std::vector<int> rendererIndices;                        // set by the merge
};
// The hooks below are lambdas without captures, so what they record has to be in static storage.
// SetUp replaces the record to drop what an earlier test left.
LightmapRecord& Lightmaps()
{
    static LightmapRecord s_Record;
    return s_Record;
}
bool IsCurrentSettings(Object* settings)
{
    // Whether settings are current is asked of the slot at the moment of the call, so the hooks
    // need not know any object in advance.
    return settings == GetManagerInSlot(kLightmapSettingsSlot);
}

class LightmapMerge : public LevelSwitch
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because it creates the engine state and writes plain versions
        // of both levels, which are overwritten below with versions that carry lightmap settings.
        LevelSwitch::SetUp();
        Lightmaps() = LightmapRecord{};
        LightmapMergeHooks& hooks = GetLightmapMergeHooks();
        hooks.lightmapCount = [](Object* settings) { return IsCurrentSettings(settings) ? 2 : 3; };
        // The two modes differ on purpose, so that every merge in these tests meets a mismatch.
        hooks.lightmapsMode = [](Object* settings) { return IsCurrentSettings(settings) ? 0 : 1; };
        // Ids are recorded and not pointers, because the loaded settings object is destroyed after
        // the merge and the test looks it up afterwards.
        hooks.appendLightmaps = [](Object* current, Object* loaded) {
            Lightmaps().appended.emplace_back(current->GetInstanceID(), loaded->GetInstanceID());
        };
        hooks.rendererLightmapIndex = [](Object*) { return 5; };
        hooks.setRendererLightmapIndex = [](Object*, int index) { Lightmaps().rendererIndices.push_back(index); };
        // Both levels bring lightmap settings; the second also a renderer.
        std::string first = LevelText("FirstRoot", "FirstChild") + "object 6 LightmapSettings\n";
        std::string second = LevelText("SecondRoot", "SecondChild") +
                             "object 6 LightmapSettings\nobject 7 MeshRenderer\n  pptr m_GameObject 0 0\n";
        ASSERT_TRUE(WriteContent(first, m_Dir / "mainData"));
        ASSERT_TRUE(WriteContent(second, m_Dir / "level0"));
    }
    void TearDown() override
    {
        // The hooks are cleared first, so the unload in the base TearDown runs without them.
        GetLightmapMergeHooks() = LightmapMergeHooks{};
        std::vector<Object*> renderers;
        // The renderer was written with a null game object, so it belongs to no hierarchy and is
        // destroyed here by class.
        Object::FindObjectsOfClass(Object::CStringToClassID("MeshRenderer"), &renderers, 0);
        for (Object* renderer : renderers)
            DestroyObjectImmediate(renderer, true);
        LevelSwitch::TearDown();
    }
};
} // namespace

TEST_F(LightmapMerge, AnAdditiveLoadAppendsItsLightmapsShiftsItsRenderersAndDropsItsSettings)
{
    LoadFirst();
    Object* current = GetManagerInSlot(kLightmapSettingsSlot);
    ASSERT_NE(current, nullptr);
    const int settingsClass = Object::CStringToClassID("LightmapSettings");
    std::vector<Object*> settings;
    Object::FindObjectsOfClass(settingsClass, &settings, 0);
    // The count is taken before the load, so the later check holds however many settings objects
    // the engine already had.
    const size_t settingsBefore = settings.size();

    vanta::test::LogCapture log;
    PreloadLevelOperation* operation = LoadLevelAsync("", 1, true, true);
    ASSERT_NE(operation, nullptr);
    UpdatePreloadQueue();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();

    EXPECT_EQ(GetManagerInSlot(kLightmapSettingsSlot), current);
    ASSERT_EQ(Lightmaps().appended.size(), 1u);
    EXPECT_EQ(Lightmaps().appended[0].first, current->GetInstanceID());
    // The renderer's lightmap 5 comes after the current 2 lightmaps.
    EXPECT_EQ(Lightmaps().rendererIndices, std::vector<int>{7});
    // The loaded settings object is gone.
    EXPECT_EQ(Object::FindByInstanceID(Lightmaps().appended[0].second), nullptr);
    settings.clear();
    Object::FindObjectsOfClass(settingsClass, &settings, 0);
    EXPECT_EQ(settings.size(), settingsBefore);
    // Exactly one message is expected, the warning about the modes. The hooks report 0 for the
    // current settings, shown as single, and 1 for the loaded ones, shown as dual, and the current
    // mode wins.
    ASSERT_EQ(log.Messages().size(), 1u) << log.ConsoleText();
    EXPECT_EQ(log.Messages()[0].text,
              "The loaded level has a different lightmaps mode than the current one. Current: Single Lightmaps. "
              "Loaded: Dual Lightmaps. Will use: Single Lightmaps.");
}

TEST_F(LightmapMerge, WithoutTheLightingSideTheLoadedSettingsOnlyGo)
{
    LoadFirst();
    // With empty hooks the merge has nothing to count, append or shift. It must cope with that and
    // still remove the loaded settings object.
    GetLightmapMergeHooks() = LightmapMergeHooks{};
    Object* current = GetManagerInSlot(kLightmapSettingsSlot);
    PreloadLevelOperation* operation = LoadLevelAsync("", 1, true, true);
    ASSERT_NE(operation, nullptr);
    UpdatePreloadQueue();
    operation->Release();
    EXPECT_EQ(GetManagerInSlot(kLightmapSettingsSlot), current);
    std::vector<Object*> settings;
    Object::FindObjectsOfClass(Object::CStringToClassID("LightmapSettings"), &settings, 0);
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_TRUE(Lightmaps().appended.empty());
}

namespace
{
std::vector<std::string>& ServiceCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
} // namespace

TEST_F(LevelSwitch, ASingleLoadHidesTheKeyboardFirstAndRunsTheHousekeepingOfHigherLayersOnceInOrder)
{
    LoadFirst();
    ServiceCalls().clear();
    LevelLoadServices& services = GetLevelLoadServices();
    // Each hook only writes its name, so the list shows both the order of the calls and how often
    // each was made.
    services.hideKeyboard = [] { ServiceCalls().push_back("hide keyboard"); };
    services.flushTextCache = [] { ServiceCalls().push_back("text cache"); };
    services.collectTempRenderTextures = [] { ServiceCalls().push_back("temp render textures"); };
    services.forgetGrabTextures = [] { ServiceCalls().push_back("grab textures"); };
    services.forgetRenderState = [] { ServiceCalls().push_back("render state"); };
    services.updateParticlesAndRenderers = [] { ServiceCalls().push_back("particles and renderers"); };
    // An additive load runs none of it.
    PreloadLevelOperation* operation = LoadLevelAsync("", 1, true, true);
    ASSERT_NE(operation, nullptr);
    UpdatePreloadQueue();
    operation->Release();
    // The hooks are already installed here, so an empty list shows that the additive load skipped
    // them.
    EXPECT_TRUE(ServiceCalls().empty());
    operation = LoadLevelAsync("", 1, false, true);
    ASSERT_NE(operation, nullptr);
    UpdatePreloadQueue();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
    // The table is global, so it is emptied before TearDown unloads the level.
    services = LevelLoadServices{};
    EXPECT_EQ(ServiceCalls(), (std::vector<std::string>{"hide keyboard", "text cache", "temp render textures",
                                                        "grab textures", "render state", "particles and renderers"}));
}

namespace
{
// The audio module as a level load sees it.
class LevelChangeAudio : public IAudio
{
public:
    // Calls that have nothing to do with a level change are ignored, so they leave no entries in
    // the list.
    void SetPause(bool) override {}
    void FixedUpdate() override {}
    void Update() override {}
    void StopAllVideoTextures() override {}
    void UpdateAllVideoTextures() override {}
    void PauseAllVideoTextures() override {}
    void NotifyLevelChange() override { ServiceCalls().push_back("audio level change"); }
};

// Adds no behaviour to LevelSwitch and only gives its tests a suite name of their own.
class LevelChangeAudioTest : public LevelSwitch
{
};
} // namespace

TEST_F(LevelChangeAudioTest, ASingleLoadTellsTheAudioModuleBeforeThePreviousLevelGoes)
{
    LoadFirst();
    ServiceCalls().clear();
    LevelChangeAudio audio;
    IAudio* previous = GetIAudio();
    SetIAudio(&audio);
    LevelLoadServices& services = GetLevelLoadServices();
    services.hideKeyboard = [] { ServiceCalls().push_back("hide keyboard"); };
    services.flushTextCache = [] { ServiceCalls().push_back("text cache"); };
    PreloadLevelOperation* operation = LoadLevelAsync("", 1, false, true);
    ASSERT_NE(operation, nullptr);
    UpdatePreloadQueue();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
    services = LevelLoadServices{};
    // The audio object is on the stack, so the earlier module must be back in place before the
    // test returns.
    SetIAudio(previous);
    EXPECT_EQ(ServiceCalls(), (std::vector<std::string>{"hide keyboard", "audio level change", "text cache"}));
}

TEST_F(LevelChangeAudioTest, ALevelIsStreamedOnlyWhileItsBundleStreamIsHeld)
{
    ASSERT_TRUE(WriteContent(LevelText("StreamedRoot", "StreamedChild"), m_Dir / "streamed"));
    // The file is already in the data folder, but that is not enough: the level counts as streamed
    // only while a stream is held under "BuildPlayer-" and its name.
    EXPECT_FALSE(IsStreamedLevel("Streamed"));
    PersistentManager& manager = GetPersistentManager();
    ASSERT_TRUE(manager.LoadStreamFromFile("BuildPlayer-Streamed", m_Dir / "streamed"));
    EXPECT_TRUE(IsStreamedLevel("Streamed"));
    // Unlike names looked up in the build settings, streamed names must match in case.
    EXPECT_FALSE(IsStreamedLevel("streamed"));
    std::string path;
    std::string shared;
    // The start value 7 is neither a level here nor -1, so the check below proves that the call
    // wrote the result.
    int resolved = 7;
    EXPECT_TRUE(GetLevelPaths("Streamed", -1, path, shared, resolved));
    EXPECT_EQ(path, "BuildPlayer-Streamed");
    EXPECT_EQ(shared, "BuildPlayer-Streamed.sharedAssets");
    // A streamed level has no place in the build settings. The index stays -1, and the name is
    // kept in the loaded level state to identify it.
    EXPECT_EQ(resolved, -1);
    EXPECT_EQ(GetLoadedLevelState().m_PendingLevelName, "Streamed");
    manager.UnloadStream("BuildPlayer-Streamed");
    EXPECT_FALSE(IsStreamedLevel("Streamed"));
}
