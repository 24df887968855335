// The battle's stages, its terrain (loading, placing, routes between stop
// points) and the units' movement on it, on a terrain built in code.
#include "game/battle/tasks/BattleActionsTestSupport.h"
#include "game/battle/tasks/TasksTestSupport.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/MoveOnTerrainControl.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/battle/tasks/TerrainInfo.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/BattleAssetServices.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/screens/menus/SettingsPopupHandler.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using game::TerrainActionType;
using game::UNIT_SIDE;
using objrt::Ref;
using System::String;
using UlviBase::Task;
namespace VE = VantaEngine;
using VantaEngine::Vector3;

// Compares the squared distance, so the limit of 1e-6 means the points lie less than 0.001 apart.
// This leaves room for the rounding that builds up when a unit is moved in small steps per frame.
bool Near(Vector3 a, Vector3 b) { return (a - b).get_sqrMagnitude() < 1e-6f; }

// A waypoint of a route: where it stands and how the leg leaving it is moved.
struct Waypoint
{
    // World coordinates, not an offset from the stop: Child keeps the world position when it
    // attaches the waypoint to its point.
    Vector3 at;
    TerrainActionType type;
};

// Tests build a terrain with Terrain, a battle manager with Manager and units with AddUnit, then
// read the log through Logged. The order matters: the manager comes before its units, because
// AddUnit enters each unit in the manager's unit map.
class BattleActionsTest : public game_test::TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        // The capture starts before Service::Init, so messages written while the services start
        // are counted by Logged as well.
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        UlviBase::Service::Init();
    }
    void TearDown() override
    {
        // The capture ends before the base fixture tears down, so messages of the teardown are not
        // collected.
        m_log.reset();
        TasksFixture::TearDown();
    }
    // Counts the messages that contain the text; a message holding it twice still counts once. The
    // capture is never emptied within a test, so the result covers everything since SetUp: an
    // expected 1 late in a test also says that no earlier step logged the same text.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }

    // A null parent leaves the object at the top level. With a parent, SetParent is told to keep
    // the world position, so `at` means the same in both cases as long as the parent has not been
    // moved afterwards.
    static Ref<VE::GameObject> Child(const Ref<VE::GameObject>& parent, const std::string& name, Vector3 at)
    {
        Ref<VE::GameObject> object = Unit(name.c_str(), at);
        if (parent)
            object->get_transform()->SetParent(parent->get_transform(), true);
        return object;
    }
    // A point of a stop with its waypoints towards the next stop.
    static Ref<VE::GameObject> Point(const Ref<VE::GameObject>& stop, const std::string& name, Vector3 at,
                                 const std::vector<Waypoint>& waypoints)
    {
        Ref<VE::GameObject> point = Child(stop, name, at);
        Ref<game::UnitStopPoint> info = point->AddComponent<game::UnitStopPoint>();
        // With no waypoints the list is empty but present. BadTerrainDataGivesWarningsAndNoRoutes
        // covers the different case of a null list.
        info->m_actionPointList = objrt::New<game::GameObjects>();
        for (size_t i = 0; i < waypoints.size(); ++i)
        {
            Ref<VE::GameObject> waypoint = Child(point, name + "-w" + std::to_string(i), waypoints[i].at);
            waypoint->AddComponent<game::ActionPointInfo>()->m_terrainActionType = waypoints[i].type;
            // The list order is the route order, so waypoints have to be given from the nearest to
            // the farthest along the march.
            info->m_actionPointList->Add(waypoint);
        }
        return point;
    }
    // A terrain of `stops` stop points 10 apart along x; slot f of the player
    // side stands at x - f, of the opponent side at x + 3 + f; the camera at
    // (x, 0, -10). The player points of stop 0 pass the waypoints given.
    static Ref<VE::GameObject> Terrain(const char* name, int stops, int slots = 2,
                                   const std::vector<Waypoint>& firstWaypoints = {})
    {
        Ref<VE::GameObject> root = Unit(name, Vector3::get_zero());
        Ref<game::TerrainInfo> info = root->AddComponent<game::TerrainInfo>();
        // init comes before the first addUnitStopPoints below. The stops are then added in rising
        // order, so the index of a stop in the list equals s.
        info->init();
        for (int s = 0; s < stops; ++s)
        {
            // Stop 2, for example, has x = 20: player slot 1 stands at 19, opponent slot 1 at 24
            // and the camera at (20, 0, -10).
            const float x = 10.0f * static_cast<float>(s);
            Ref<VE::GameObject> stop = Child(root, "stop" + std::to_string(s), Vector3(x, 0, 0));
            Ref<game::TerrainStopPoint> points = stop->AddComponent<game::TerrainStopPoint>();
            points->m_playerActionPoints = objrt::New<game::GameObjects>();
            points->m_opponentActionPoints = objrt::New<game::GameObjects>();
            for (int f = 0; f < slots; ++f)
            {
                const std::string tag = std::to_string(s) + "-" + std::to_string(f);
                // Both the slots of stop 0 get the same waypoints at the same world places, so
                // only their first and last legs differ. Slot 0 covers 2 along x to a waypoint at
                // x = 2, while slot 1 starts at -1 and covers 3.
                points->m_playerActionPoints->Add(Point(stop, "p" + tag, Vector3(x - static_cast<float>(f), 0, 0),
                                                        s == 0 ? firstWaypoints : std::vector<Waypoint>{}));
                // Opponent points never get waypoints, so an opponent route is one straight leg.
                points->m_opponentActionPoints->Add(
                    Point(stop, "o" + tag, Vector3(x + 3.0f + static_cast<float>(f), 0, 0), {}));
            }
            points->m_cameraActionPoints = Point(stop, "cam" + std::to_string(s), Vector3(x, 0, -10), {});
            info->addUnitStopPoints(stop);
        }
        return root;
    }
    // A battle manager with the unit, stage and terrain handlers.
    Ref<VE::GameObject> Manager()
    {
        Ref<VE::GameObject> manager = Unit("manager", Vector3::get_zero());
        manager->AddComponent<game::BattleUnitHandler>();
        manager->AddComponent<game::TerrainHandler>();
        // One frame passes before the manager is handed out, so its new components have been
        // through a step before a test calls them.
        Step();
        return manager;
    }
    Ref<VE::GameObject> AddUnit(const Ref<VE::GameObject>& manager, const char* name, UNIT_SIDE side, int slot)
    {
        // The start at x = -50 is far from every point Terrain builds, so a unit that was not
        // placed can't be mistaken for one that was.
        Ref<VE::GameObject> unit = Unit(name, Vector3(-50, 0, 0));
        Ref<game::BattleUnitData> data = unit->AddComponent<game::BattleUnitData>();
        data->set_unitSide(side);
        // The slot is stored twice, in the unit's data and as the key of the side's map below; the
        // two have to agree.
        data->set_formationIndex(slot);
        // The movement control depends on the side. Both kinds answer as MoveOnTerrainControl,
        // which is how the tests fetch them, but only the player's kind gives a task from
        // generateMovementTask.
        if (side == UNIT_SIDE::PLAYER)
            unit->AddComponent<game::PlayerMoveOnTerrainControl>();
        else
            unit->AddComponent<game::OpponentMoveOnTerrainControl>();
        manager->GetComponent<game::BattleUnitHandler>()->getUnitMap(side)->set_Item(slot, unit);
        return unit;
    }
    static Ref<game::TerrainAssetService> Terrains() { return UlviBase::Service::Get<game::TerrainAssetService>(); }

    std::unique_ptr<vanta::test::LogCapture> m_log;
};

// Stages from the quest set-up: the last wave is the final boss, the index
// starts at the set-up's current wave.
// With no terrain object the warning ends in the empty text form of no object.
using InvalidTerrainWarningTest = BattleActionsTest;

TEST_F(InvalidTerrainWarningTest, NoTerrainObjectEndsTheWarningWithNothing)
{
    // The unit has neither battle data nor a manager, and the call still has to reach the terrain
    // warning.
    Ref<VE::GameObject> unit = Unit("Walker", Vector3(0, 0, 0));
    Ref<game::PlayerMoveOnTerrainControl> control = unit->AddComponent<game::PlayerMoveOnTerrainControl>();
    EXPECT_FALSE(control->generateMovementTask(nullptr, 8.0f, 0));
    int exact = 0;
    // Only the first line of each message is compared, since further lines may follow it; without
    // a line break find gives npos and substr keeps the whole text. Logged would not do here: it
    // would also accept an object name after the last space, and the point is that nothing stands
    // there.
    for (const auto& message : m_log->Messages())
        exact += message.text.substr(0, message.text.find('\n')) ==
                 "[WARNING]PlayerMoveOnTerrainControl->generateMovementTask: invalid terrain ";
    EXPECT_EQ(exact, 1);
}

TEST_F(BattleActionsTest, StagesFollowTheQuestWaves)
{
    struct Case
    {
        // The number of waves in the battle data, which is also the number of stages expected.
        int waves;
        int currWave;
        std::vector<game::StageType> types;
        bool nextAtStart;
        bool bossAtStart;
    };
    using game::StageType;
    // Master data without the quest's dungeon record: no music names.
    Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
    // The loader is installed before the stage handler exists and is removed after the last case,
    // so both cases run on the same empty master data.
    loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    UlviBase::GameLoader::set_Instance(loader);
    // A single wave is already the final boss, so there is no next stage at the start. With three
    // waves the first two are minions; the battle starts on the first of them, so a next stage
    // exists and it is not a boss stage.
    const std::vector<Case> cases = {
        {1, 1, {StageType::FINAL_BOSS}, false, true},
        {3, 1, {StageType::MINIONS, StageType::MINIONS, StageType::FINAL_BOSS}, true, false},
    };
    for (const Case& c : cases)
    {
        Ref<game::BattleData> battle = objrt::New<game::BattleData>();
        battle->waves = objrt::New<game::BattleData::Waves>();
        for (int i = 0; i < c.waves; ++i)
        {
            Ref<game::WaveData> wave = objrt::New<game::WaveData>();
            // One mob per wave, so that each wave has a list whose identity can be compared below.
            wave->AddMobUnit(objrt::New<game::MobUnit>());
            battle->waves->Add(wave);
        }
        battle->curr_wave = c.currWave;
        // The stage handler is handed no data directly, so the battle has to be in the loading
        // service before the component is added and stepped.
        UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = battle;
        Ref<VE::GameObject> manager = Unit("stages", Vector3::get_zero());
        Ref<game::StageHandler> stages = manager->AddComponent<game::StageHandler>();
        Step();
        // Stops the test here if the list is missing or has the wrong length, as the loop below
        // reads it by index.
        ASSERT_TRUE(stages->get_stageDataList());
        ASSERT_EQ(stages->get_stageDataList()->get_Count(), c.waves);
        for (int i = 0; i < c.waves; ++i)
        {
            EXPECT_EQ(stages->get_stageDataList()->get_Item(i)->m_stageType, c.types[i]) << i;
            // The wave's own list, not a copy.
            EXPECT_TRUE(objrt::ReferenceEquals(stages->get_stageDataList()->get_Item(i)->m_mobUnitList,
                                               battle->waves->get_Item(i)->mobUnits));
        }
        // A current wave of 1 in the set-up means stage index 0.
        EXPECT_EQ(stages->get_currentStageIndex(), 0);
        EXPECT_EQ(static_cast<bool>(stages->getNextStageData()), c.nextAtStart);
        EXPECT_EQ(stages->get_isBossStage(), c.bossAtStart);
        // Takes waves - 1 steps to the last stage: none for one wave, two (0 to 2) for three
        // waves.
        for (int i = 1; i < c.waves; ++i)
            stages->increaseStageIndex();
        EXPECT_FALSE(stages->getNextStageData());
        EXPECT_EQ(stages->getCurrentStageData()->m_stageType, StageType::FINAL_BOSS);
        EXPECT_TRUE(stages->get_isBossStage());
        // One step past the last stage is allowed: the index leaves the list and the current stage
        // becomes null.
        stages->increaseStageIndex();
        EXPECT_FALSE(stages->getCurrentStageData());
        // The service lives longer than the loop's objects, so the battle is taken out again and
        // the arena check below starts without one.
        UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = nullptr;
    }
    UlviBase::GameLoader::set_Instance(nullptr);
    // The arena has no stages.
    Ref<game::PVPStageHandler> arena = Unit("arena", Vector3::get_zero())->AddComponent<game::PVPStageHandler>();
    Step();
    EXPECT_FALSE(arena->get_stageDataList());
    EXPECT_FALSE(arena->getCurrentStageData());
}

// The terrain's sources in order, its place and the start index.
TEST_F(BattleActionsTest, TerrainsLoadPlaceAndStart)
{
    Ref<VE::GameObject> prefab = Terrain("Preset", 4);
    // The prefab is moved off the origin so that the (0, 100, 0) expected of the instance has to
    // come from the placing and can't be a copied position.
    prefab->get_transform()->set_position(Vector3(7, 7, 7));
    struct Case
    {
        int start;
        int expected;
    };
    // With four stops the valid start indices are 0 to 3. Both 5 and -1 lie outside and fall back
    // to 0, while 3 is the last one accepted.
    for (Case c : {Case{5, 0}, Case{-1, 0}, Case{2, 2}, Case{3, 3}})
    {
        // Each case gets a manager of its own, so no stop index or terrain object is carried over
        // from the case before.
        Ref<VE::GameObject> manager = Manager();
        Ref<game::TerrainHandler> terrain = manager->GetComponent<game::TerrainHandler>();
        terrain->set_TerrainPrefab(prefab);
        terrain->initTerrains(c.start);
        EXPECT_EQ(terrain->get_currentStopPointIndex(), c.expected) << c.start;
        ASSERT_TRUE(terrain->m_terrainObj);
        // The handler places a copy; the prefab itself stays untouched and serves the next case.
        EXPECT_FALSE(objrt::ReferenceEquals(terrain->m_terrainObj, prefab));
        EXPECT_TRUE(Near(terrain->m_terrainObj->get_transform()->get_position(), Vector3(0, 100, 0)));
        EXPECT_EQ(terrain->get_totalStopPoints(), 4);
        EXPECT_EQ(terrain->isLastStopPoint(), c.expected == 3);
        // The instance's own points answer, moved with it.
        EXPECT_TRUE(Near(terrain->getStopPoint(1)->get_transform()->get_position(), Vector3(10, 100, 0)));
        // Indices outside 0 to 3 give null here, unlike the start index, which falls back to 0.
        EXPECT_FALSE(terrain->getStopPoint(4));
        EXPECT_FALSE(terrain->getStopPoint(-1));
    }
    EXPECT_EQ(Logged("--- Load terrain from"), 0); // a preset prefab is not loaded

    // Not in the built-in resources: the downloaded bundle's prefab.
    Terrains()->m_terrain = Terrain("Downloaded", 2);
    // Both sources are filled, so the log counts below show which one was chosen and not merely
    // which one was there.
    Terrains()->m_terrainDefault = Terrain("Fallback", 2);
    Ref<game::TerrainHandler> quest = Manager()->GetComponent<game::TerrainHandler>();
    quest->initTerrains(0);
    EXPECT_EQ(Logged("--- Load terrain from asset bundle: Downloaded"), 1);
    // The bundle's terrain was found, so the default was not used although it was available.
    EXPECT_EQ(Logged("--- Load terrain from default: "), 0);

    // The arena without its prefab: the default one.
    Ref<game::TerrainHandler> arena = Manager()->GetComponent<game::TerrainHandler>();
    // The downloaded terrain is still in the service at this point. The arena passes it over and
    // takes the default.
    arena->m_IsPvp = true;
    arena->initTerrains(0);
    EXPECT_EQ(Logged("--- Load terrain from default: Fallback"), 1);
    ASSERT_TRUE(arena->m_terrainObj);

    // No terrain from any source: nothing placed, the queries refused.
    Terrains()->m_terrain = nullptr;
    Terrains()->m_terrainDefault = nullptr;
    Ref<VE::GameObject> manager = Manager();
    Ref<game::TerrainHandler> none = manager->GetComponent<game::TerrainHandler>();
    // A value different from the 0 passed to initTerrains, so the check below can tell an
    // untouched index from one that was reset.
    none->m_currentStopPointIndex = 2;
    none->initTerrains(0);
    EXPECT_FALSE(none->m_terrainObj);
    EXPECT_EQ(none->get_currentStopPointIndex(), 2);
    EXPECT_EQ(none->get_totalStopPoints(), 0);
    Ref<VE::GameObject> unit = AddUnit(manager, "lost", UNIT_SIDE::PLAYER, 0);
    // Without a terrain the query answers with the place where the unit already stands, so a
    // caller that applies the result doesn't move it.
    EXPECT_TRUE(Near(none->getCurrentUnitStopPos(unit), Vector3(-50, 0, 0)));
    // Only logs its error; the squad's unit is in the map but there is no point to put it on.
    none->updatePlayerPosition();
    EXPECT_EQ(Logged("[ERROR]TerrainHandler->getCurrentUnitStopPos: no terrain"), 1);
    EXPECT_EQ(Logged("[ERROR]TerrainHandler->updatePlayerPosition: no terrain"), 1);
}

// Units and the camera on their points at the current and next stop point.
TEST_F(BattleActionsTest, UnitsStandOnTheirPoints)
{
    Ref<VE::GameObject> manager = Manager();
    Ref<game::TerrainHandler> terrain = manager->GetComponent<game::TerrainHandler>();
    terrain->set_TerrainPrefab(Terrain("Field", 3));
    terrain->initTerrains(0);
    Ref<VE::GameObject> p1 = AddUnit(manager, "p1", UNIT_SIDE::PLAYER, 1);
    Ref<VE::GameObject> o0 = AddUnit(manager, "o0", UNIT_SIDE::OPPONENT, 0);
    // The two calls use different stops: the players go to the current one, the opponents to the
    // next one, where the squad will meet them after its march.
    terrain->updatePlayerPosition();
    terrain->updateOpponentPosition();
    EXPECT_TRUE(Near(p1->get_transform()->get_position(), Vector3(-1, 100, 0)));
    EXPECT_TRUE(Near(o0->get_transform()->get_position(), Vector3(13, 100, 0))); // the next stop's
    // Puts the opponents at the current stop instead: x = 0 + 3 + 0 = 3 for slot 0 of stop 0,
    // where the call before had placed it at 13.
    terrain->updateOpponentResumePosition();
    EXPECT_TRUE(Near(o0->get_transform()->get_position(), Vector3(3, 100, 0)));
    EXPECT_TRUE(Near(terrain->getCurrentUnitStopPos(o0), Vector3(3, 100, 0)));
    terrain->updatePlayerPVPStartPosition();
    terrain->updateOpponentPVPStartPosition();
    // Each side starts 5 away from its own point along x, in the direction of the other side: the
    // player of slot 1 goes from -1 to 4, the opponent of slot 0 from 3 to -2.
    EXPECT_TRUE(Near(p1->get_transform()->get_position(), Vector3(4, 100, 0)));
    EXPECT_TRUE(Near(o0->get_transform()->get_position(), Vector3(-2, 100, 0)));
    terrain->initUnitObjectStartPos(p1, 1, Vector3(0, 0, 1));
    // Slot 1 of stop 1 has its point at x = 9. The unit is put half a unit before it, at 8.5, and
    // the offset passed in adds 1 to z.
    EXPECT_TRUE(Near(p1->get_transform()->get_position(), Vector3(8.5f, 100, 1)));
    terrain->initUnitObjectStartPos(p1, 7, Vector3(0, 0, 0)); // no such stop: unmoved
    EXPECT_TRUE(Near(p1->get_transform()->get_position(), Vector3(8.5f, 100, 1)));
}

// Routes: a leg per waypoint plus one, each moved as its starting point says,
// summing to the distance between the two points.
TEST_F(BattleActionsTest, RoutesLegsBetweenStopPoints)
{
    struct Case
    {
        std::vector<Waypoint> waypoints;
        std::vector<TerrainActionType> legs;
    };
    // Without waypoints the route is one run. With two there are three legs: (0,0,0) to (2,1,0)
    // runs, since no waypoint starts it; (2,1,0) to (5,3,0) hops; (5,3,0) to (10,0,0) falls.
    const std::vector<Case> cases = {
        {{}, {TerrainActionType::RUN}},
        {{{Vector3(2, 1, 0), TerrainActionType::HOP}, {Vector3(5, 3, 0), TerrainActionType::FALL}},
         {TerrainActionType::RUN, TerrainActionType::HOP, TerrainActionType::FALL}},
    };
    for (const Case& c : cases)
    {
        Ref<VE::GameObject> root = Terrain("Route", 4, 2, c.waypoints);
        Ref<game::TerrainInfo> info = root->GetComponent<game::TerrainInfo>();
        Ref<game::MovementRoutines> legs = info->generatePlayerRoutine(0, 0);
        // The count has to match before the loop reads the expected leg types by the same index.
        ASSERT_TRUE(legs);
        ASSERT_EQ(legs->get_Count(), static_cast<int32_t>(c.legs.size()));
        Vector3 sum = Vector3::get_zero();
        for (int32_t i = 0; i < legs->get_Count(); ++i)
        {
            EXPECT_EQ(legs->get_Item(i).actionType, c.legs[static_cast<size_t>(i)]) << i;
            sum = sum + legs->get_Item(i).offset;
        }
        // For the three legs the offsets are (2,1,0), (3,2,0) and (5,-3,0). The heights cancel out
        // and 10 along x is left, the distance between two stops.
        EXPECT_TRUE(Near(sum, Vector3(10, 0, 0)));
    }
    Ref<VE::GameObject> root = Terrain("Edge", 4);
    Ref<game::TerrainInfo> info = root->GetComponent<game::TerrainInfo>();
    // Index 3 is the last of four stops. A route needs a following stop, so the last one gives
    // null and a warning.
    EXPECT_FALSE(info->generatePlayerRoutine(3, 0));
    EXPECT_EQ(Logged("[WARINIG]TerrainUnitStopPointsInfo->generatePlayerRoutine: no more space to move from "
                     "terrain index 3 on terrain Edge"),
              1);
    EXPECT_FALSE(info->generateCameraRoutine(3));
    EXPECT_EQ(Logged("generateCameraRoutine: no more space to move from terrain index 3"), 1);
    // Stop 1 still has a stop after it. Its camera point (10, 0, -10) leads to (20, 0, -10), a
    // single leg of 10 along x.
    ASSERT_TRUE(info->generateCameraRoutine(1));
    EXPECT_TRUE(Near(info->generateCameraRoutine(1)->get_Item(0).offset, Vector3(10, 0, 0)));
    // Bad data: a slot past the authored points, an index past the stops.
    EXPECT_FALSE(info->generatePlayerRoutine(0, 5));
    // A negative slot is refused like one that is too high.
    EXPECT_FALSE(info->generateOpponentRoutine(0, -1));
    // A position can't be null, so an invalid index is answered with the zero vector, and the
    // error in the log is what tells it from a real point at the origin.
    EXPECT_TRUE(Near(info->getPlayerStartPos(9, 0), Vector3::get_zero()));
    EXPECT_EQ(Logged("[ERROR]TerrainUnitStopPointsInfo->getPlayerStartPos: invalid index 9 on terrain Edge"), 1);
    // No peddler place was set on this terrain, and the answer is again the zero vector.
    EXPECT_TRUE(Near(info->get_ShopPeddlerPosition(), Vector3::get_zero()));
}

// The environmental effects follow the player's setting on each raise of the
// debug menu's toggle while the terrain is enabled.
TEST_F(BattleActionsTest, EnvironmentalEffectsFollowTheSetting)
{
    // Takes the loader that is already installed and only lends it a player, which is removed
    // again at the end of the test.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    loader->get_GameStateManager()->set_GamePlayer(player);
    Ref<VE::GameObject> root = Terrain("Fx", 2);
    Ref<game::TerrainInfo> info = root->GetComponent<game::TerrainInfo>();
    Ref<VE::GameObject> fx = Child(root, "fx", Vector3::get_zero());
    // The object the terrain switches on and off; the test reads its active flag to see what a
    // raise did.
    info->m_FxParent = fx;
    Ref<String> key = String::NewUtf8(game::GameConstant::KEY_ENVIRONMENT_SETTING);
    struct Case
    {
        int setting;
        bool before;
        bool after;
    };
    // The settings -1 and 1 switch the effects on and 0 switches them off. A 2 leaves them as they
    // were, which is why it is tried from both states.
    for (Case c : {Case{-1, false, true}, Case{0, true, false}, Case{2, true, true}, Case{2, false, false},
                   Case{1, false, true}})
    {
        player->SetSetting(key, c.setting);
        fx->SetActive(c.before);
        // The terrain subscribed when its component was added, so the raise reaches it without a
        // frame in between.
        game::MorvaCheatLayerHandler::S().OnToggleTerrainFxEvent->Invoke(nullptr);
        EXPECT_EQ(fx->get_activeSelf(), c.after) << c.setting;
    }
    // Disabled: no longer subscribed; enabled again: once per raise.
    info->set_enabled(false);
    // The event is empty, not just shorter: the terrain was its only subscriber. Invoking it in
    // this state would have no target, so the component is enabled again first.
    EXPECT_FALSE(game::MorvaCheatLayerHandler::S().OnToggleTerrainFxEvent);
    info->set_enabled(true);
    player->SetSetting(key, 0);
    // Set to the opposite of what setting 0 asks for, so the check fails if the terrain did not
    // subscribe again.
    fx->SetActive(true);
    game::MorvaCheatLayerHandler::S().OnToggleTerrainFxEvent->Invoke(nullptr);
    EXPECT_FALSE(fx->get_activeSelf());
    // The settings screen's change raises the same update.
    player->SetSetting(key, 1);
    game::SettingsPopupHandler::S().OnEnvironmentalEffectsChanged->Invoke(nullptr);
    EXPECT_TRUE(fx->get_activeSelf());
    // Disabling the terrain also takes it off the settings screen's event, so neither of these
    // shared handlers keeps a subscriber after the test.
    info->set_enabled(false);
    EXPECT_FALSE(game::SettingsPopupHandler::S().OnEnvironmentalEffectsChanged);
    loader->get_GameStateManager()->set_GamePlayer(nullptr);
}

// A march: one series step per leg, a parabola for a hop, a straight move for
// the rest; the squad reaches the next stop point and the index grows.
TEST_F(BattleActionsTest, MarchesFollowTheRoutes)
{
    Ref<VE::GameObject> manager = Manager();
    Ref<game::TerrainHandler> terrain = manager->GetComponent<game::TerrainHandler>();
    terrain->set_TerrainPrefab(Terrain("March", 3, 2,
                                       {{Vector3(2, 1, 0), TerrainActionType::HOP},
                                        {Vector3(5, 3, 0), TerrainActionType::FALL}}));
    terrain->initTerrains(0);
    Ref<VE::GameObject> p0 = AddUnit(manager, "p0", UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> p1 = AddUnit(manager, "p1", UNIT_SIDE::PLAYER, 1);
    Ref<VE::GameObject> o0 = AddUnit(manager, "o0", UNIT_SIDE::OPPONENT, 0);
    // The units pass one frame before they are placed and asked for their marches.
    Step();
    terrain->updatePlayerPosition();
    terrain->updateOpponentPosition();

    // Only p0 gets the recording animation player, so the clips listed below are those of its
    // march alone.
    Ref<battle_actions_test::ClipAnimation> clips = p0->AddComponent<battle_actions_test::ClipAnimation>();
    // Built directly on the unit, outside the terrain handler: running this task moves p0 but does
    // not advance the handler's stop index.
    Ref<Task> march = p0->GetComponent<game::MoveOnTerrainControl>()->generateMovementTask(terrain->m_terrainObj, 8.0f, 0);
    Ref<UlviBase::SeriesTasks> series = march.As<UlviBase::SeriesTasks>();
    ASSERT_TRUE(series);
    ASSERT_EQ(series->get_taskCnt(), 3);
    // Only the middle leg, which leaves the HOP waypoint, is a parabola. The fall is a straight
    // move like the run.
    const std::vector<bool> parabola = {false, true, false};
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<UlviBase::ParallelTasks> step = series->m_tasks->get_Item(i).As<UlviBase::ParallelTasks>();
        ASSERT_TRUE(step);
        // The move is the first task of each parallel step, which is why index 0 is read here.
        Ref<Task> move = step->m_tasks->get_Item(0);
        EXPECT_EQ(static_cast<bool>(move.As<game::ParabolaByTask>()), parabola[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(static_cast<bool>(move.As<game::LinearMoveByTask>()), !parabola[static_cast<size_t>(i)]) << i;
    }
    // The legs play run, jump, jump.
    march->Start();
    // The limit of 100 frames keeps a march that never finishes from hanging the test.
    for (int frame = 0; frame < 100 && march->get_Running(); ++frame)
        Step();
    std::vector<int32_t> played;
    for (int32_t name : *clips->m_played)
        played.push_back(name);
    // A fall has no clip of its own here: it plays the jump, as the hop does.
    EXPECT_EQ(played, (std::vector<int32_t>{static_cast<int32_t>(game::UnitAnimName::RUN),
                                            static_cast<int32_t>(game::UnitAnimName::JUMP),
                                            static_cast<int32_t>(game::UnitAnimName::JUMP)}));
    // The march above left p0 at stop 1 while the handler still counts stop 0. The legs are
    // offsets, so without this return the march through the handler would start at x = 10 and end
    // a whole stop too far.
    p0->get_transform()->set_position(terrain->getCurrentUnitStopPos(p0));
    // One straight leg from a point without waypoints.
    Ref<UlviBase::SeriesTasks> single =
        p1->GetComponent<game::MoveOnTerrainControl>()->generateMovementTask(terrain->m_terrainObj, 8.0f, 1)
            .As<UlviBase::SeriesTasks>();
    ASSERT_TRUE(single);
    // Only the points of stop 0 have waypoints, so the route from stop 1 to stop 2 is one leg.
    EXPECT_EQ(single->get_taskCnt(), 1);
    // Enemies never march; a bad terrain gives no task.
    EXPECT_FALSE(o0->GetComponent<game::MoveOnTerrainControl>()->generateMovementTask(terrain->m_terrainObj, 8.0f, 0));
    // The manager is a real object but carries no TerrainInfo, and it is refused as an invalid
    // terrain like a null one.
    EXPECT_FALSE(p0->GetComponent<game::MoveOnTerrainControl>()->generateMovementTask(manager, 8.0f, 0));
    EXPECT_EQ(Logged("[WARNING]PlayerMoveOnTerrainControl->generateMovementTask: invalid terrain "), 1);
    // The terrain is valid this time, but stop 2 is the last of three, so the refusal gives the
    // other warning.
    EXPECT_FALSE(p0->GetComponent<game::MoveOnTerrainControl>()->generateMovementTask(terrain->m_terrainObj, 8.0f, 2));
    EXPECT_EQ(Logged("[WARNING]PlayerMoveOnTerrainControl->generateMovementTask: no routine "), 1);

    // A knocked-out unit does not march.
    Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
    // A loader has to be installed while MakeUnit builds the unit; it is taken out again right
    // after that.
    loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    UlviBase::GameLoader::set_Instance(loader);
    Ref<game::BattleUnitData> fallenData = battle_units_test::MakeUnit({}, "p-fallen");
    UlviBase::GameLoader::set_Instance(nullptr);
    fallenData->set_formationIndex(1);
    fallenData->setHP(int32_t{0});
    Ref<VE::GameObject> fallen = fallenData->get_gameObject();
    fallen->AddComponent<game::PlayerMoveOnTerrainControl>();
    fallen->AddComponent<game::BattleUnitControl>();
    // Makes sure the unit really counts as knocked out, since the null below could otherwise have
    // another cause. The terrain and index 0 are the ones that gave p0 its march.
    ASSERT_TRUE(fallen->GetComponent<game::BattleUnitControl>()->isKO());
    EXPECT_FALSE(
        fallen->GetComponent<game::MoveOnTerrainControl>()->generateMovementTask(terrain->m_terrainObj, 8.0f, 0));

    // The whole march through the handler.
    Ref<Task> all = terrain->generateMoveToNextTask();
    all->Start();
    int frames = 0;
    // The loop ends on completion or after 100 frames, and the check after it tells the two apart.
    while (all->get_Running() && frames < 100)
    {
        Step();
        ++frames;
    }
    EXPECT_LT(frames, 100);
    // The index moves from 0 to 1 once for the whole squad, not once per unit.
    EXPECT_EQ(terrain->get_currentStopPointIndex(), 1);
    EXPECT_TRUE(Near(p0->get_transform()->get_position(), Vector3(10, 100, 0)));
    // Slot 1 starts at -1 and shares the waypoints at x = 2 and 5, so its legs cover 3, 3 and 4
    // along x and end at 9, its own point at stop 1.
    EXPECT_TRUE(Near(p1->get_transform()->get_position(), Vector3(9, 100, 0)));
    // The enemies placed before the march stand at the stop point reached.
    EXPECT_TRUE(Near(o0->get_transform()->get_position(), terrain->getCurrentUnitStopPos(o0)));
}

// The arrival of a march: the standing squad idles, a knocked-out unit does not,
// and the stop point is counted whether or not any unit marched; the camera
// container marches along even without a squad.
TEST_F(BattleActionsTest, ArrivalIdlesTheStandingCountsTheStopAndMovesTheCameraAlone)
{
    // Stays installed during the whole loop, because the squad's units are built inside it.
    Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
    loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    UlviBase::GameLoader::set_Instance(loader);
    struct Case
    {
        const char* name;
        bool squad; // a standing unit in slot 0 and a knocked-out one in slot 1
    };
    for (const Case& c : {Case{"squad", true}, Case{"camera alone", false}})
    {
        SCOPED_TRACE(c.name);
        Ref<VE::GameObject> manager = Manager();
        Ref<game::TerrainHandler> terrain = manager->GetComponent<game::TerrainHandler>();
        Ref<game::CameraHandler> rig = manager->AddComponent<game::CameraHandler>();
        // This is exactly the camera point of stop 0 on the placed terrain: (0, 0, -10) raised by
        // 100. The container moves by the route's offset, so any difference here would still be
        // there on arrival.
        Ref<VE::GameObject> container = Unit("camera-container", Vector3(0, 100, -10));
        container->AddComponent<game::CameraContainerMoveOnTerrainControl>();
        rig->set_cameraContainer(container);
        terrain->set_TerrainPrefab(Terrain("Arrival", 3));
        terrain->initTerrains(0);
        // Both stay null in the case without a squad, so they are read only behind the check of
        // c.squad below.
        Ref<battle_actions_test::ClipAnimation> standing, fallen;
        if (c.squad)
        {
            for (int slot : {0, 1})
            {
                Ref<game::BattleUnitData> data =
                    battle_units_test::MakeUnit({}, slot == 0 ? "p-standing" : "p-fallen");
                data->set_unitSide(UNIT_SIDE::PLAYER);
                data->set_formationIndex(slot);
                // Set before the march is built, so the unit is already knocked out when it is
                // asked for its task.
                if (slot == 1)
                    data->setHP(int32_t{0});
                Ref<VE::GameObject> unit = data->get_gameObject();
                unit->AddComponent<game::PlayerMoveOnTerrainControl>();
                // The control answers whether the unit is knocked out, which the march and the
                // arrival depend on.
                unit->AddComponent<game::BattleUnitControl>();
                (slot == 0 ? standing : fallen) = unit->AddComponent<battle_actions_test::ClipAnimation>();
                // MakeUnit brings its own object and data, so the unit is entered in the map by
                // hand instead of through AddUnit.
                manager->GetComponent<game::BattleUnitHandler>()->getUnitMap(UNIT_SIDE::PLAYER)->set_Item(slot, unit);
            }
            Step();
            terrain->updatePlayerPosition();
        }
        // Without a squad this still gives a task to run, as the camera container has a route of
        // its own.
        Ref<Task> march = terrain->generateMoveToNextTask();
        march->Start();
        int frames = 0;
        while (march->get_Running() && frames < 200)
        {
            Step();
            ++frames;
        }
        EXPECT_LT(frames, 200);
        // Expected in both cases, so the count can't depend on a unit having finished its march.
        EXPECT_EQ(terrain->get_currentStopPointIndex(), 1);
        // The camera container stands on the camera point of the stop reached.
        EXPECT_TRUE(Near(container->get_transform()->get_position(), Vector3(10, 100, -10)))
            << container->get_transform()->get_position().x;
        if (c.squad)
        {
            // Exactly one idle: the arrival plays the clip once and does not repeat it while the
            // task finishes.
            EXPECT_EQ(standing->Count(game::UnitAnimName::IDLE), 1);
            EXPECT_EQ(fallen->Count(game::UnitAnimName::IDLE), 0);
            EXPECT_EQ(fallen->m_played->get_Count(), 0); // it neither marched nor idled
        }
    }
    UlviBase::GameLoader::set_Instance(nullptr);
}

// The move-in onto the marks of an arena map with one stop point.
TEST_F(BattleActionsTest, MoveInNeedsOneStopPoint)
{
    Ref<VE::GameObject> manager = Manager();
    Ref<game::TerrainHandler> terrain = manager->GetComponent<game::TerrainHandler>();
    terrain->set_TerrainPrefab(Terrain("Arena", 1));
    terrain->initTerrains(0);
    Ref<VE::GameObject> p0 = AddUnit(manager, "p0", UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> o1 = AddUnit(manager, "o1", UNIT_SIDE::OPPONENT, 1);
    Step();
    // The players and opponents are first put on their arena start places, away from the marks, so
    // that the move-in has a way to go.
    terrain->updatePlayerPVPStartPosition();
    terrain->updateOpponentPVPStartPosition();
    Ref<Task> in = terrain->generateMoveInTask();
    in->Start();
    int frames = 0;
    while (in->get_Running() && frames < 100)
    {
        Step();
        ++frames;
    }
    // Slot 0 of the player side ends on its mark at x = 0, and slot 1 of the opponent side on 0 +
    // 3 + 1 = 4. Unlike the march, the move-in moves the opponents too.
    EXPECT_TRUE(Near(p0->get_transform()->get_position(), Vector3(0, 100, 0)));
    EXPECT_TRUE(Near(o1->get_transform()->get_position(), Vector3(4, 100, 0)));

    // One stop more than an arena map may have: each side's control gives null and a warning under
    // its own class name.
    Ref<VE::GameObject> two = Terrain("TwoStops", 2);
    EXPECT_FALSE(p0->GetComponent<game::MoveOnTerrainControl>()->generateMoveInTask(two, 8.0f));
    EXPECT_EQ(Logged("[WARNING]PlayerMoveOnTerrainControl->generateMoveInTask: arena map only need one stop point "),
              1);
    EXPECT_FALSE(o1->GetComponent<game::MoveOnTerrainControl>()->generateMoveInTask(two, 8.0f));
    EXPECT_EQ(
        Logged("[WARNING]OpponentMoveOnTerrainControl->generateMoveInTask: arena map only need one stop point "), 1);
}

// Bad data of a downloaded terrain: slots past the authored points, a stop point
// object without its component, points without waypoint lists. Warnings and no
// routes, never a fault.
TEST_F(BattleActionsTest, BadTerrainDataGivesWarningsAndNoRoutes)
{
    Ref<VE::GameObject> root = Terrain("Broken", 3, 2);
    Ref<game::TerrainInfo> info = root->GetComponent<game::TerrainInfo>();
    // Slot 5 on a terrain of two slots a side.
    EXPECT_FALSE(info->generatePlayerRoutine(0, 5));
    EXPECT_EQ(Logged("[WARINIG]TerrainUnitStopPointsInfo->generatePlayerRoutine: missing action point at terrain index 0"), 1);
    // The stop exists but the slot does not, and the answer is the same zero vector as for an
    // invalid stop.
    EXPECT_TRUE(Near(info->getPlayerStartPos(0, 5), Vector3::get_zero()));
    // A point whose waypoint list is missing still gives its straight leg.
    Ref<game::TerrainStopPoint> first = info->get_unitStopPoints()->get_Item(0)->GetComponent<game::TerrainStopPoint>();
    // Null is not the same as the empty list that Point creates, but it has to be read the same
    // way: no waypoints, so one straight leg.
    first->getOpponentStopPoint(0)->GetComponent<game::UnitStopPoint>()->m_actionPointList = nullptr;
    Ref<game::MovementRoutines> straight = info->generateOpponentRoutine(0, 0);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->get_Count(), 1);
    // A stop point object without its component, and stop lists left empty.
    Ref<VE::GameObject> bare = Unit("bare stop", Vector3::get_zero());
    // Stop 1 takes part in two routes, as the end of the one from stop 0 and as the start of the
    // one to stop 2. Both have to be refused.
    info->get_unitStopPoints()->set_Item(1, bare);
    EXPECT_FALSE(info->generatePlayerRoutine(0, 0));
    EXPECT_FALSE(info->generatePlayerRoutine(1, 0));
    EXPECT_TRUE(Near(info->getPlayerStartPos(1, 0), Vector3::get_zero()));
    // At least one, since other queries on the broken stop may log the same text.
    EXPECT_GE(Logged("[ERROR]TerrainUnitStopPointsInfo->getPlayerStartPos: invalid index 1"), 1);
    first->m_playerActionPoints = nullptr;
    EXPECT_FALSE(info->generatePlayerRoutine(0, 1));
    // A start position involves stop 0 alone, so this result comes from the missing player list
    // and not from the bare stop 1.
    EXPECT_TRUE(Near(info->getPlayerStartPos(0, 1), Vector3::get_zero()));
    // Now even the list of stops is gone; the camera's queries answer with null and the zero
    // vector as they do for a bad index.
    info->m_unitStopPoints = nullptr;
    EXPECT_FALSE(info->generateCameraRoutine(0));
    EXPECT_TRUE(Near(info->getCameraStartPos(0), Vector3::get_zero()));
}
}
