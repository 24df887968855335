// The test battles over the game bundle's terrains as the battle loads them from the
// resources: in the movement test six units a side of one plain prefab each walk from
// stop point to stop point, one move fewer than the terrain has stop points, then the
// end line; the arena's test-data battle takes its squads from the data components of
// its battle manager when it starts and builds them, named by asset, in the arena's
// entering state; the quest's takes its squads after its local start and queues their
// loading before the quest's entering state; the showcase's boss dies, comes back at
// its stop and dies again.
#include "game/widgets/WidgetTestSupport.h"
#include "api/Resources.h"
#include "api/Transform.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/base/Service.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/control/TestBattleControls.h"
#include "game/battle/control/TestDataBattles.h"
#include "game/battle/control/BossSkillControl.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/TestDataContainers.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/UnitAssetService.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetServices.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include "tests/support/Regex.h"
#include <string>
#include <vector>

namespace arena_test_battle
{
using objrt::Ref;
using VantaEngine::GameObject;

// Gives each test an engine world whose resource manager knows the bundle's terrain prefabs, while
// units and controllers are built in code. SetUp fills the manager's container from the resource
// table, the tests drive the battle frame by frame and read its progress from the captured log,
// and TearDown destroys what was loaded from the bundle before it closes the file.
class TestBattleTest : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        WidgetFixture::SetUp();
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        UlviBase::Service::Init();
        // Made through the object factory and put in the manager slot, where the engine's resource
        // loads find it. The fixture has to empty the slot and destroy the object itself.
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        // The bundle's terrain prefabs under the keys of its resource table.
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        // An entry takes two lines: the first pattern captures the key, the second the local ID of
        // the object it points to. The second pattern accepts only pointers whose first number is
        // 2, which the loop takes to be objects of m_File.
        const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        while (std::getline(table, line))
        {
            // A key line only stores the name; the pointer line after it uses that name. For a key
            // terrains/x followed by a pointer "2 17", the container gets terrains/x with local ID
            // 17. Keys without the terrains/ prefix are dropped, and a table that can't be opened
            // leaves the container empty.
            if (key.Match(line, &match))
                name = match[1];
            else if (root.Match(line, &match) && name.rfind("terrains/", 0) == 0)
            {
                PPtr<Object> prefab;
                // The pointer holds an instance ID made from the file path and the local ID, so
                // the table can be filled without keeping pointers to loaded objects.
                prefab.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, std::stoi(match[1])));
                m_Resources->m_Container.emplace(name, prefab);
            }
        }
    }
    void TearDown() override
    {
        // The handle and the log capture were set up after the base fixture, so they are released
        // before it tears its world down.
        m_keep.Reset();
        m_log.reset();
        WidgetFixture::TearDown();
        std::vector<Object*> all;
        // The search runs after the base teardown, so it finds only the bundle objects that
        // outlived it.
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            // Objects that came from no file, or from another one, are left alone. IDs are
            // collected instead of pointers because the loop below destroys objects while it walks
            // the list.
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        // The slot is emptied first, so that nothing can reach the manager through it while it is
        // being destroyed.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        // Destroying a game object can take its children and components with it. Looking each ID
        // up again skips those already gone, where a stored pointer would dangle.
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        // The stream is closed last, once the objects read from it are destroyed.
        GetPersistentManager().UnloadStream(m_File);
    }
    // Counts the messages that hold the text, not its occurrences: a message with the text twice
    // adds 1. The count covers the whole test, so a test with several cases must compare it with
    // an earlier count.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    // Holds the manager object of the running test while frames pass; it must be released before
    // the runtime is torn down.
    objrt::Handle<GameObject> m_keep;
    ResourceManager* m_Resources = nullptr;
    // Used both to make the prefabs' instance IDs and to recognise loaded objects in TearDown, so
    // it has to be the very path the persistent manager reports.
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets");
};

// Runs the same battle on a terrain with a single stop point, where there is nowhere to walk, and
// on one with four, where three moves are due before the end line.
TEST_F(TestBattleTest, EveryStopPointButTheFirstIsOneMoveAndTheEndIsLoggedOnce)
{
    const struct
    {
        const char* terrain;
        int32_t stopPoints;
    } cases[] = {{"Arena_Map", 1}, {"terrain_cave", 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.terrain);
        // The log still holds the earlier case's end line, so the wait is for one more than this:
        // the second case starts at 1 and waits for 2.
        const int ended = Logged("========all movement finished=====");
        // Set before any component is added, so the terrain is already chosen when the handlers
        // start.
        UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8(c.terrain);
        Ref<GameObject> unit = objrt::New<GameObject>(System::String::NewUtf8("UnitPrefab"));
        Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("TestBattle"));
        m_keep = objrt::Handle<GameObject>(manager);
        manager->AddComponent<game::TaskPool>();
        Ref<game::TestUnitHandler> handler = manager->AddComponent<game::TestUnitHandler>();
        // One plain object serves both sides; the test looks at the number of units and their
        // positions in the walk, not at what they are.
        handler->m_playerPrefab = unit;
        handler->m_mobPrefab = unit;
        Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
        Ref<game::TestBattleControl> control = manager->AddComponent<game::TestBattleControl>();
        control->m_delayDuration = 0.2f;
        int frames = 0;
        // The frame limit turns a battle that never ends into a failed assertion instead of a
        // hang.
        while (Logged("========all movement finished=====") == ended && frames < 3000)
        {
            Frames(1, 15);
            ++frames;
        }
        ASSERT_LT(frames, 3000);
        EXPECT_EQ(terrain->get_totalStopPoints(), c.stopPoints);
        // The index counts from 0: one stop point ends at 0 without a move, four end at 3 after
        // three moves.
        EXPECT_EQ(terrain->get_currentStopPointIndex(), c.stopPoints - 1);
        EXPECT_EQ(handler->get_playerUnitsList()->get_Count(), 6);
        EXPECT_EQ(handler->get_opponentUnitsList()->get_Count(), 6);
        // The units never count as knocked out.
        EXPECT_FALSE(handler->areAllUnitsInKOState(game::UNIT_SIDE::PLAYER));
        // Further frames after the end give a repeated end line the chance to show up in the count
        // below.
        Frames(10, 15);
        EXPECT_EQ(Logged("========all movement finished====="), ended + 1);
        // The units are reached through the handler, which is a component of the manager, so they
        // have to go before the manager does.
        for (Ref<GameObject> each : *handler->get_allUnitsList())
            VantaEngine::Object::DestroyImmediate(each);
        VantaEngine::Object::DestroyImmediate(manager);
        VantaEngine::Object::DestroyImmediate(unit);
        // A frame passes so that the destroyed battle has settled before the next case builds its
        // own.
        Frames(1, 15);
    }
}
}

namespace arena_test_battle
{
// The arena variant has both squads enter a terrain with one stop point, so the end line comes
// after the entrance alone.
TEST_F(TestBattleTest, TheArenaMovementTestWalksBothSquadsInOnceAndEnds)
{
    UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8("Arena_Map");
    Ref<GameObject> unit = objrt::New<GameObject>(System::String::NewUtf8("UnitPrefab"));
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("TestArena"));
    m_keep = objrt::Handle<GameObject>(manager);
    manager->AddComponent<game::TaskPool>();
    Ref<game::TestPVPUnitHandler> handler = manager->AddComponent<game::TestPVPUnitHandler>();
    handler->m_playerPrefab = unit;
    handler->m_mobPrefab = unit;
    Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
    // Set after the handler is added but before the first frame runs, so the handler already knows
    // it is an arena when it starts.
    terrain->m_IsPvp = true;
    manager->AddComponent<game::TestPvPControl>();
    int frames = 0;
    // This test has a single battle and a fresh log, so it can wait from zero without a baseline.
    while (Logged("========all movement finished=====") == 0 && frames < 3000)
    {
        Frames(1, 15);
        ++frames;
    }
    ASSERT_LT(frames, 3000);
    Frames(10, 15);
    EXPECT_EQ(Logged("========all movement finished====="), 1);
    EXPECT_EQ(handler->get_playerUnitsList()->get_Count(), 6);
    EXPECT_EQ(handler->get_opponentUnitsList()->get_Count(), 6);
    // Neither side can be knocked out.
    EXPECT_FALSE(handler->areAllUnitsInKOState(game::UNIT_SIDE::PLAYER));
    EXPECT_FALSE(handler->areAllUnitsInKOState(game::UNIT_SIDE::OPPONENT));
    for (Ref<GameObject> each : *handler->get_allUnitsList())
        VantaEngine::Object::DestroyImmediate(each);
    VantaEngine::Object::DestroyImmediate(manager);
    VantaEngine::Object::DestroyImmediate(unit);
    Frames(1, 15);
}
}

namespace arena_test_battle
{
// Works in two halves: first it looks at the task list the controller builds on starting, then it
// kills that list and runs the unit loading itself with a prefab of its own, so no real unit
// assets are needed.
TEST_F(TestBattleTest, TheArenaTestDataBattleTakesItsSquadsWhenItStartsAndNamesUnitsByAsset)
{
    RegisterPluginNatives();
    RegisterSystemInfoBindings();
    UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8("Arena_Map");
    // The game loader whose master data the battle's local start reads from disk.
    Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
    // The loader gets its master data manager before it becomes the global instance that the
    // battle code asks for.
    loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    UlviBase::GameLoader::set_Instance(loader);
    objrt::Handle<UlviBase::GameLoader> keepLoader(loader);
    Ref<GameObject> prefab = objrt::New<GameObject>(System::String::NewUtf8("UnitPrefab"));
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("TestDataArena"));
    m_keep = objrt::Handle<GameObject>(manager);
    manager->AddComponent<game::TaskPool>();
    Ref<game::PVPTestDataContainer> container = manager->AddComponent<game::PVPTestDataContainer>();
    // Builds one data store per asset ID, linked as store, holder component, base data, unit base
    // data. The holders are components of the manager, so they go with it: the list for 901 and
    // 902 adds two of them.
    auto stores = [&](std::vector<int32_t> assets) {
        Ref<game::PlayerDataStores> list = objrt::New<game::PlayerDataStores>();
        for (int32_t asset : assets)
        {
            Ref<game::PlayerBaseData> base = objrt::New<game::PlayerBaseData>();
            base->m_unitBaseData = battle_units_test::Definition({})->get_unitBaseData();
            base->m_unitBaseData->m_assetID = asset;
            Ref<game::MPlayerBaseDataContainer> holder = manager->AddComponent<game::MPlayerBaseDataContainer>();
            holder->set_baseData(base);
            Ref<game::PlayerDataStore> store = objrt::New<game::PlayerDataStore>();
            store->m_baseDataContainer = holder;
            list->Add(store);
        }
        return list;
    };
    // The squads have to be in the container before the first frame, because the controller takes
    // them as it starts. The sizes differ, 2 and 1, so swapped sides would show.
    container->m_playerDataStoreList = stores({901, 902});
    container->m_opponentDataStoreList = stores({903});
    Ref<game::PVPTestUnitHandler> handler = manager->AddComponent<game::PVPTestUnitHandler>();
    Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
    terrain->m_IsPvp = true;
    Ref<game::PVPTestControl> control = manager->AddComponent<game::PVPTestControl>();
    // A single frame is enough to start the controller but leaves the queued work ahead, which is
    // the moment the checks below need.
    Frames(1, 15);
    // The squads are taken when the controller starts, before its local start has run;
    // the list holds the local start, the squads' loading, then the arena's entering state.
    Ref<game::PVPAssetLoadingService> loading = UlviBase::Service::Get<game::PVPAssetLoadingService>();
    ASSERT_TRUE(loading->get_playerUnits());
    EXPECT_EQ(loading->get_playerUnits()->get_Count(), 2);
    EXPECT_EQ(loading->get_opponentUnits()->get_Count(), 1);
    Ref<UlviBase::LinkListTask> list = control->get_battleTask();
    int32_t links = 0;
    for (Ref<UlviBase::LinkTask> link = list->get_current(); link; link = link->get_next())
        ++links;
    // A lower bound, because the test fixes only the order of the work and that the entering state
    // comes last, not how many links the loading takes.
    EXPECT_GE(links, 3);
    ASSERT_TRUE(list->get_tail());
    EXPECT_TRUE(list->get_tail()->get_task().As<game::EnteringArenaStateTask>());
    // The loading flow run below writes this line, so none yet means that no unit has been built.
    EXPECT_EQ(Logged("pvp player count is"), 0);
    // Stops the queued tasks, which would otherwise load the squads alongside the flows the test
    // starts itself.
    list->Kill();
    Frames(1, 15);
    // The entering state's load of both squads: each unit from its asset's prefab as
    // the unit asset service holds it for the battle, named by its slot and asset.
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    // The collection may already exist by now, so it is made only when it is missing.
    if (!assets->m_battleUnitAssets)
        assets->m_battleUnitAssets = objrt::New<game::UnitAssetCollection>();
    // All three IDs share one prefab, so the different names checked below can come only from the
    // slot and the asset ID, not from the prefab.
    for (uint32_t asset : {901u, 902u, 903u})
        assets->m_battleUnitAssets->setAsset(asset, game::UNIT_ASSET_TYPE::PREFAB, prefab);
    // Both flows run side by side, hosted by the handler, and the group stops running only when
    // both are done.
    Ref<UlviBase::ParallelTasks> load = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(handler));
    load->addTask(UlviBase::Task::Enumerator(handler->loadPlayerFlow()));
    load->addTask(UlviBase::Task::Enumerator(handler->loadOpponentFlow(0)));
    load->Start();
    for (int i = 0; i < 20 && load->get_Running(); ++i)
        Frames(1, 15);
    EXPECT_FALSE(load->get_Running());
    EXPECT_EQ(Logged("pvp player count is 2"), 1);
    EXPECT_EQ(Logged("pvp opponent count is 1"), 1);
    std::vector<std::string> names;
    for (Ref<GameObject> each : *handler->get_allUnitsList())
        names.push_back(objrt::ToUtf8(each->get_name()));
    // A name is the side's prefix, the slot, an underscore and the asset ID: the second player,
    // slot 1 with asset 902, becomes PlayerUnit1_902. The opponents' slots start from 0 again.
    EXPECT_EQ(names, (std::vector<std::string>{"PlayerUnit0_901", "PlayerUnit1_902", "EnemyUnit0_903"}));
    EXPECT_TRUE(handler->get_opponentUnitsList()->get_Item(0)->GetComponent<game::PVPUnitControl>());
    for (Ref<GameObject> each : *handler->get_allUnitsList())
        VantaEngine::Object::DestroyImmediate(each);
    VantaEngine::Object::DestroyImmediate(manager);
    VantaEngine::Object::DestroyImmediate(prefab);
    // The service was given the prefab destroyed just above, so it has to let go of its battle
    // assets as well.
    assets->releaseBattleAssets();
    Frames(1, 15);
}
}

namespace arena_test_battle
{
// The showcase's death button pressed twice: the boss dies, comes back at its stop
// position on the arena's terrain, and dies again.
TEST_F(TestBattleTest, TheShowcaseBossDiesComesBackAtItsStopAndDiesAgain)
{
    UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8("Arena_Map");
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("Showcase"));
    m_keep = objrt::Handle<GameObject>(manager);
    manager->AddComponent<game::TaskPool>();
    manager->AddComponent<game::BossSkillUnitHandler>();
    Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
    terrain->m_IsPvp = true;
    Ref<game::BossSkillControl> control = manager->AddComponent<game::BossSkillControl>();
    // Switched off before its first frame, so its own start does not set up a battle. The test
    // hands it an empty task list and calls it directly.
    control->set_enabled(false);
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(control));
    control->set_battleTask(list);
    // The arena's terrain as its bundle would have loaded it.
    Ref<game::TerrainAssetService> terrains = UlviBase::Service::Get<game::TerrainAssetService>();
    // The path has capitals while the container's keys start with a lower-case terrains/, so this
    // load relies on a lookup that ignores case.
    terrains->m_terrainPvp = VantaEngine::Resources::Load(System::String::NewUtf8("Terrains/Arena_Map"),
                                                          objrt::TypeOf<GameObject>());
    ASSERT_TRUE(terrains->m_terrainPvp);
    terrain->initTerrains(0);
    // The prefab is needed only while the terrain is built. Clearing the field leaves the service
    // without a reference to an object that TearDown destroys.
    terrains->m_terrainPvp = nullptr;
    Frames(2, 15);
    Ref<GameObject> boss = objrt::New<GameObject>(System::String::NewUtf8("Boss"));
    Ref<game::MobUnitData> data = boss->AddComponent<game::MobUnitData>();
    // The unit gets its data, side and formation slot before its stop position is asked for.
    data->init(battle_units_test::Definition({}));
    data->set_unitSide(game::UNIT_SIDE::OPPONENT);
    data->set_formationIndex(5);
    control->m_bossUnit = boss;
    const VantaEngine::Vector3 stop = terrain->getCurrentUnitStopPos(boss);
    for (int death = 0; death < 2; ++death)
    {
        SCOPED_TRACE(death);
        // Moves the boss well away from its stop. Without this it would already stand there, and
        // the position check would pass even if the return did nothing.
        boss->get_transform()->set_position(stop + VantaEngine::Vector3(40, 0, 7));
        control->addDeathTask();
        // Adding the death must set the idle list running at once; the second round shows that a
        // list which has finished can be started again.
        EXPECT_TRUE(list->get_Running());
        for (int i = 0; i < 300 && list->get_Running(); ++i)
            Frames(1, 15);
        EXPECT_FALSE(list->get_Running());
        // This is the engine's own test for a live object: a destroyed one gives false even though
        // the reference is not null. The same boss must survive its death.
        EXPECT_TRUE(VantaEngine::Object::op_Implicit(boss));
        const VantaEngine::Vector3 at = boss->get_transform()->get_position();
        // Only x and z are compared, the two axes the boss was moved along; the height is left
        // open.
        EXPECT_NEAR(at.x, stop.x, 1e-4f);
        EXPECT_NEAR(at.z, stop.z, 1e-4f);
    }
    VantaEngine::Object::DestroyImmediate(boss);
    VantaEngine::Object::DestroyImmediate(manager);
    Frames(1, 15);
}
}

namespace arena_test_battle
{
// The quest's test-data battle: after its local start it takes the squads of its data
// components and queues their loading, then the quest's entering state.
TEST_F(TestBattleTest, TheQuestTestDataBattleQueuesItsLoadingThenTheQuestsEnteringState)
{
    RegisterPluginNatives();
    RegisterSystemInfoBindings();
    Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
    loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    UlviBase::GameLoader::set_Instance(loader);
    objrt::Handle<UlviBase::GameLoader> keepLoader(loader);
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("TestDataQuest"));
    m_keep = objrt::Handle<GameObject>(manager);
    manager->AddComponent<game::TaskPool>();
    Ref<game::PVETestDataContainer> container = manager->AddComponent<game::PVETestDataContainer>();
    Ref<game::PlayerBaseData> base = objrt::New<game::PlayerBaseData>();
    base->m_unitBaseData = battle_units_test::Definition({})->get_unitBaseData();
    base->m_unitBaseData->m_assetID = 901;
    Ref<game::MPlayerBaseDataContainer> holder = manager->AddComponent<game::MPlayerBaseDataContainer>();
    holder->set_baseData(base);
    Ref<game::PlayerDataStore> store = objrt::New<game::PlayerDataStore>();
    store->m_baseDataContainer = holder;
    container->m_playerDataStoreList = objrt::New<game::PlayerDataStores>();
    container->m_playerDataStoreList->Add(store);
    container->m_waveDataList = objrt::New<game::PVETestDataContainer::Waves>();
    // Both waves have an empty list of mobs, so the two entries expected in the loading service
    // below stand for waves, not for mobs.
    for (int w = 0; w < 2; ++w)
    {
        Ref<game::WaveTestData> wave = objrt::New<game::WaveTestData>();
        wave->m_mobContainers = objrt::New<game::WaveTestData::Containers>();
        container->m_waveDataList->Add(wave);
    }
    manager->AddComponent<game::PVETestStageHandler>();
    manager->AddComponent<game::PVETestUnitHandler>();
    manager->AddComponent<game::TerrainHandler>();
    Ref<game::PVETestControl> control = manager->AddComponent<game::PVETestControl>();
    Frames(1, 15);
    Ref<UlviBase::LinkListTask> list = control->get_battleTask();
    ASSERT_TRUE(list);
    // Looks at the tail anew on each call, because the tail moves as tasks are queued. An empty
    // list or another kind of task gives false.
    auto entering = [&] {
        return list->get_tail() && list->get_tail()->get_task().As<game::EnteringQuestStateTask>();
    };
    // The quest queues its loading only after its local start has run, so the test waits for the
    // entering state instead of checking after one frame as in the arena.
    for (int i = 0; i < 300 && !entering(); ++i)
        Frames(1, 15);
    ASSERT_TRUE(entering());
    Ref<game::PVEAssetLoadingService> loading = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    ASSERT_TRUE(loading->get_playerUnits());
    EXPECT_EQ(loading->get_playerUnits()->get_Count(), 1);
    EXPECT_EQ(loading->get_playerUnits()->get_Item(0)->get_formationID(), 0);
    EXPECT_EQ(loading->get_mobUnits()->get_Count(), 2);
    // The local start, the loading tasks and the entering state.
    int32_t links = 0;
    for (Ref<UlviBase::LinkTask> link = list->get_current(); link; link = link->get_next())
        ++links;
    // The walk begins at the link now running, so a local start that is already done no longer
    // counts; hence 2 here against 3 for the arena.
    EXPECT_GE(links, 2);
    // Killed before the manager goes, so the entering state does not run on a battle that is being
    // destroyed.
    list->Kill();
    VantaEngine::Object::DestroyImmediate(manager);
    Frames(1, 15);
}
}
