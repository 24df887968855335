/*
 * Drives two test battles that only walk: in one the squad marches from stop to stop, in the other
 * both sides move in once. Each control's main flow sets up the terrain, has the BattleUnitHandler
 * on its game object load both sides, sets everyone idle and then runs the tasks TerrainHandler
 * builds. The unit handlers create six units a side through one shared builder and then ask
 * TerrainHandler to place them. The terrain must therefore exist before the load flows run, or the
 * units stay at the handler's origin.
 */
#include "game/battle/control/TestBattleControls.h"

#include "api/CommonClasses.h"
#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/LocalBattleStart.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/TestDataContainers.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/MoveOnTerrainControl.h"
#include "game/data/player/BattleData.h"
#include "game/ui/Extensions.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// Slots run from 0 to 5, and the number serves as formation ID, map key and name suffix.
constexpr int32_t kSlots = 6;

// Build leaves every animated unit running, so this is what brings them to rest after loading. It
// makes no knock-out check, unlike the idle step TerrainHandler runs on arrival.
void AllIdle(const Ref<BattleUnitHandler>& handler)
{
    for (Ref<GameObject> unit : *handler->get_allUnitsList())
        if (Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>())
            player->play(UnitAnimName::IDLE, true);
}

// Both sides' load flows side by side; done when both are.
Ref<Task> LoadBoth(const Ref<BattleControl>& control, const Ref<BattleUnitHandler>& handler)
{
    Ref<UlviBase::ParallelTasks> load = objrt::New<UlviBase::ParallelTasks>(Task::Host(control));
    load->addTask(Task::Enumerator(handler->loadPlayerFlow()));
    // Both test handlers ignore this argument.
    load->addTask(Task::Enumerator(handler->loadOpponentFlow(0)));
    return load.As<Task>();
}

// The 2D parts face the battle's 3D camera, not turning horizontally.
void FaceCamera(const Ref<GameObject>& unit, const Ref<GameObject>& manager)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<CameraHandler> cameras = manager->GetComponent<CameraHandler>();
    // A unit without animation or 2D parts, or a scene without a camera handler, is left as it is.
    if (!player || !player->m_2dParts || !cameras)
        return;
    if (Ref<alwaysFacingCamera> facing = player->m_2dParts->GetComponent<alwaysFacingCamera>())
        facing->setCamera(cameras->get_camera3D(), false);
}

// Only the depth goes to zero: a mob's (1, 3, 1) becomes (1, 3, 0). Build must call this after it
// has set the mob's size, which would otherwise bring the depth back.
void FlattenCollider(const Ref<GameObject>& unit)
{
    if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>())
    {
        Vector3 size = box->get_size();
        box->set_size(Vector3(size.x, size.y, 0));
    }
}

// The shadow of the resources under the unit.
void AddShadow(const Ref<GameObject>& unit, bool player)
{
    Ref<GameObject> prefab = VE::Resources::Load(String::NewUtf8("shadow"), objrt::TypeOf<GameObject>()).As<GameObject>();
    // A missing shadow resource is no error; the unit just has no shadow.
    if (!VE::Object::op_Implicit(prefab))
        return;
    Ref<GameObject> shadow = VE::Object::Instantiate(prefab).As<GameObject>();
    // The parent is set first because the local position and scale below are meant relative to the
    // unit, and reparenting would recompute values set earlier.
    shadow->get_transform()->set_parent(unit->get_transform());
    shadow->get_transform()->set_localPosition(player ? Vector3(0.5f, 0, -0.85f) : Vector3(0, 0, 0));
    Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>();
    // Stretches the shadow to the view's width, so a size.x of 2 gives (2, 1, 1). A unit without a
    // view keeps width 1.
    shadow->get_transform()->set_localScale(Vector3(view ? view->getSize().x : 1.0f, 1, 1));
    if (Ref<AnimationPlayer> animation = unit->GetComponent<AnimationPlayer>())
        animation->m_shadow = shadow;
}

// One unit of the side from the side's prefab; none (with the engine's error) without one.
template <class Control, class Move>
Ref<GameObject> Build(BattleUnitHandler* handler, const Ref<GameObject>& prefab, const Ref<UnitData>& unitData,
                      bool player, bool setFormation, int32_t slot)
{
    // Returns before anything is entered in the side's map, so a missing prefab leaves the slot
    // without a unit.
    if (!VE::Object::op_Implicit(prefab))
    {
        D::Error(String::NewUtf8("The thing you want to instantiate is null."), false);
        return nullptr;
    }
    Ref<GameObject> unit = VE::Object::Instantiate(prefab).As<GameObject>();
    // A clone takes over the prefab's active flag, so it is switched on here before the components
    // are added.
    unit->SetActive(true);
    Ref<BattleUnitData> data = unit->AddComponent<BattleUnitData>();
    // A unit of no base data (the arena test's, or a scene without its base data)
    // keeps the battle data's defaults: it only walks.
    if (unitData && unitData->get_unitBaseData())
        data->init(unitData);
    // Set outside the branch above, so a unit without base data still has the side that
    // getCurrentUnitStopPos chooses by.
    data->set_unitSide(player ? UNIT_SIDE::PLAYER : UNIT_SIDE::OPPONENT);
    // When this is off, the slot still gives the map key and the name, while the formation index
    // stays as BattleUnitData has it.
    if (setFormation)
        data->set_formationIndex(slot);
    // The battle manager is the handler's own game object, the same one that is searched for the
    // CameraHandler and the TerrainHandler.
    unit->AddComponent<Control>()->set_battleManager(handler->get_gameObject());
    unit->AddComponent<Move>();
    if (!player)
    {
        // Mirrors opponents so that they face the squad: (1, 1, 1) becomes (-1, 1, 1). Negating
        // the prefab's own x keeps its size.
        Vector3 scale = unit->get_transform()->get_localScale();
        unit->get_transform()->set_localScale(Vector3(-scale.x, scale.y, scale.z));
    }
    // Slot 3 gives PlayerUnit3 or EnemyUnit3. The map entry after it uses the same slot, and a
    // second unit for that slot would replace the first there.
    unit->set_name(String::NewUtf8(((player ? "PlayerUnit" : "EnemyUnit") + std::to_string(slot)).c_str()));
    (player ? handler->m_playerUnitsMap : handler->m_opponentUnitsMap)->set_Item(slot, unit);
    if (!player)
    {
        data->set_isMob(true);
        // The prefab's collider size is overwritten for opponents only; the depth of 1 lasts until
        // FlattenCollider below.
        if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>())
            box->set_size(Vector3(1, 3, 1));
        unit->set_layer(28);
    }
    FaceCamera(unit, handler->get_gameObject());
    unit->get_transform()->set_parent(handler->get_transform());
    // Zero is relative to the handler set as parent the line before, so the order matters. The
    // load flows move the unit on to its stop point afterwards.
    unit->get_transform()->set_localPosition(Vector3::get_zero());
    Ref<AnimationPlayer> animation = unit->GetComponent<AnimationPlayer>();
    // Taken from the opponent's own animation; player units keep the duration their battle data
    // already has.
    if (!player && animation)
        data->set_attackAnimationDuration(animation->getAttackAnimationDuration());
    // Runs until AllIdle, which the main flows call once both sides are loaded.
    if (animation)
        animation->play(UnitAnimName::RUN, true);
    FlattenCollider(unit);
    AddShadow(unit, player);
    return unit;
}
}

// ---- the controllers

void TestBattleControl::init()
{
    // The handler has to be found before the flows are queued, as mainFlow uses it without a null
    // check.
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    // Queued ahead of mainFlow, so the local battle start comes before the terrain and the units.
    m_battleTask->addTask(Task::Enumerator(loadingFlow()));
    m_battleTask->addTask(Task::Enumerator(mainFlow()));
    m_battleTask->Start();
}

// Starts the local battle start as a task and checks it once a frame, ending only when that task
// no longer runs.
Coro TestBattleControl::loadingFlow()
{
    Ref<Task> start = objrt::New<Task>(Task::Host(this), Task::Enumerator(LocalBattleStartFlow()), false);
    start->Start();
    while (start->get_Running())
        co_yield nullptr;
}

// Needs a TerrainHandler on the same game object, which it uses without a null check.
Coro TestBattleControl::mainFlow()
{
    Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>();
    terrain->initTerrains(0);
    // Gives the new terrain instance one frame before units are placed on it.
    co_yield nullptr;
    Ref<Task> load = LoadBoth(this, m_unitHandler);
    // Start has to come before the loop: a task that has not been started is not running, and the
    // wait would end at once.
    load->Start();
    while (load->get_Running())
        co_yield nullptr;
    AllIdle(m_unitHandler);
    co_yield Ref<System::Object>(DelayTask::delayForSecond(m_delayDuration));
    for (int32_t i = 0;; ++i)
    {
        // There is one march fewer than there are stops: 4 stops give marches at i = 0, 1 and 2,
        // and i = 3 ends the flow. Without a terrain the limit is -1, so the flow ends on the
        // first pass.
        if (i >= terrain->get_totalStopPoints() - 1)
        {
            D::Error(String::NewUtf8("========all movement finished====="), false);
            co_return;
        }
        if (Ref<Task> move = terrain->generateMoveToNextTask())
        {
            move->Start();
            while (move->get_Running())
                co_yield nullptr;
        }
        co_yield Ref<System::Object>(DelayTask::delayForSecond(m_delayDuration));
        // The march has already advanced the index, so the opponents now go to the stop after the
        // squad's: after the first march the squad is at stop 1 and they are put at stop 2.
        terrain->updateOpponentPosition();
    }
}

// Runs mainFlow straight away, with no local battle start before it. The handler must be stored
// first, since mainFlow hands it to LoadBoth.
void TestPvPControl::init()
{
    m_unitHandler = GetComponent<BattleUnitHandler>();
    VantaExtensions::CoroutineExtensions::StartTask(Ref<VE::RiziBehaviour>(this), Task::Enumerator(mainFlow()));
}

// Follows the same order as the other control up to the idle step, then plays a single move-in
// instead of a loop over the stops.
Coro TestPvPControl::mainFlow()
{
    Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>();
    terrain->initTerrains(0);
    co_yield nullptr;
    Ref<Task> load = LoadBoth(this, m_unitHandler);
    load->Start();
    while (load->get_Running())
        co_yield nullptr;
    AllIdle(m_unitHandler);
    // Built only after loading, because the task collects its movers from the units that exist at
    // that moment.
    if (Ref<Task> moveIn = terrain->generateMoveInTask())
    {
        moveIn->Start();
        while (moveIn->get_Running())
            co_yield nullptr;
    }
    D::Error(String::NewUtf8("========all movement finished====="), false);
}

// ---- the unit handlers

void TestUnitHandler::ctor()
{
    BattleUnitHandler::ctor();
    m_playerTerrainTasks = objrt::New<TaskLists>();
    m_enemyTerrainTasks = objrt::New<TaskLists>();
}

// unitData must not be null: its formation ID is read for the call, before Build makes its own
// check.
Ref<GameObject> TestUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    return Build<TestUnitControl, PlayerMoveOnTerrainControl>(this, m_playerPrefab, unitData, true, true,
                                                              unitData->get_formationID());
}

// Mobs get PVEMobUnitControl, while the squad has TestUnitControl. The flag is ignored, and the
// same precondition holds for unitData.
Ref<GameObject> TestUnitHandler::initOpponent(Ref<UnitData> unitData, bool)
{
    return Build<PVEMobUnitControl, OpponentMoveOnTerrainControl>(this, m_mobPrefab, unitData, false, true,
                                                                 unitData->get_formationID());
}

// Builds all slots before placing any, because the placement goes through the side's whole list in
// one pass.
Coro TestUnitHandler::loadPlayerFlow()
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        // Each slot gets a store of its own around the one shared container, and the slot number
        // passed next to it tells the units apart.
        Ref<PlayerDataStore> store = objrt::New<PlayerDataStore>();
        store->m_baseDataContainer = m_playerDataContainer;
        Ref<PlayerData> data = objrt::New<PlayerData>(store, i);
        // The slot also when the container holds no base data (the data then keeps none).
        data->set_formationID(i);
        initPlayer(data.As<UnitData>());
    }
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
    {
        terrain->updateCameraPosition();
        terrain->updatePlayerPosition();
    }
    // Runs after the units have been moved to their points, and for the squad only.
    for (Ref<GameObject> unit : *get_playerUnitsList())
        addRunningTrial(unit);
    // The units are built and placed in the flow's first step; this adds one frame before the load
    // counts as done.
    co_yield nullptr;
}

Coro TestUnitHandler::loadOpponentFlow(int32_t)
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        // Without a container the base data is null, and Build then skips the data's init, so the
        // mob can still walk.
        Ref<MobData> data =
            objrt::New<MobData>(m_mobDataContainer ? m_mobDataContainer->get_baseData() : nullptr, i, MobType::NORMAL);
        data->set_formationID(i);
        initOpponent(data.As<UnitData>(), true);
    }
    // The squad starts at stop 0, so this puts the mobs at stop 1, the goal of the first march.
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
        terrain->updateOpponentPosition();
    co_yield nullptr;
}

void TestPVPUnitHandler::ctor()
{
    BattleUnitHandler::ctor();
    m_playerTerrainTasks = objrt::New<TaskLists>();
    m_enemyTerrainTasks = objrt::New<TaskLists>();
}

// Passes false for setFormation, so the slot does not go into the unit's formation index as it
// does in TestUnitHandler.
Ref<GameObject> TestPVPUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    return Build<TestUnitControl, PlayerMoveOnTerrainControl>(this, m_playerPrefab, unitData, true, false,
                                                              unitData->get_formationID());
}

// Opponents use the same control as the squad here and differ only in their mover. Build still
// marks them as mobs, mirrors them and sets their layer.
Ref<GameObject> TestPVPUnitHandler::initOpponent(Ref<UnitData> unitData, bool)
{
    return Build<TestUnitControl, OpponentMoveOnTerrainControl>(this, m_mobPrefab, unitData, false, false,
                                                               unitData->get_formationID());
}

// Uses bare UnitData, so no player or mob container is needed; Build skips init for it and the
// units only walk.
Coro TestPVPUnitHandler::loadPlayerFlow()
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        Ref<UnitData> data = objrt::New<UnitData>();
        data->set_formationID(i);
        initPlayer(data);
    }
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
    {
        terrain->updateCameraPosition();
        // Places the squad off its points by the move-in distance, so that the control's move-in
        // task has a way to cover.
        terrain->updatePlayerPVPStartPosition();
    }
    co_yield nullptr;
}

Coro TestPVPUnitHandler::loadOpponentFlow(int32_t)
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        Ref<UnitData> data = objrt::New<UnitData>();
        data->set_formationID(i);
        initOpponent(data, true);
    }
    // Uses the same stop as the squad, shifted by ENEMY_MOVE_IN_DISTANCE, unlike the stop ahead
    // that TestUnitHandler chooses.
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
        terrain->updateOpponentPVPStartPosition();
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TestUnitControl, "", "TestUnitControl")
{
    using T = game::TestUnitControl;
    c.Ctor(&T::ctor);
    c.Method("isKO", &T::isKO, Public | Virtual);
}

OBJRT_REGISTER(game::TestBattleControl, "", "TestBattleControl")
{
    using T = game::TestBattleControl;
    // Seconds to wait before the first march and again after each one, before the opponents are
    // moved on.
    c.Field("m_delayDuration", &T::m_delayDuration, Public);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("loadingFlow", &T::loadingFlow, Public);
    c.Method("mainFlow", &T::mainFlow, Public);
}

OBJRT_REGISTER(game::TestPvPControl, "", "TestPvPControl")
{
    using T = game::TestPvPControl;
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("mainFlow", &T::mainFlow, Public);
}

OBJRT_REGISTER(game::TestUnitHandler, "", "TestUnitHandler")
{
    using T = game::TestUnitHandler;
    // If either prefab is left empty in the scene, that side gets no units and Build logs one
    // error per slot, six in all.
    c.Field("m_playerPrefab", &T::m_playerPrefab, Public);
    c.Field("m_mobPrefab", &T::m_mobPrefab, Public);
    c.Field("m_playerDataContainer", &T::m_playerDataContainer, Public);
    c.Field("m_mobDataContainer", &T::m_mobDataContainer, Public);
    c.Field("m_playerTerrainTasks", &T::m_playerTerrainTasks, Private);
    c.Field("m_enemyTerrainTasks", &T::m_enemyTerrainTasks, Private);
    c.Ctor(&T::ctor);
    // The name is used for lookups as it is spelled, so it has to stay the same here and in
    // whatever asks for it.
    c.Property("getPlayerTerrainSeriseTasks", &T::get_getPlayerTerrainSeriseTasks, nullptr, Public);
    c.Property("getEnemyTerrainSeriseTasks", &T::get_getEnemyTerrainSeriseTasks, nullptr, Public);
    // Spelling out the signature fixes which initPlayer is registered, should the name have
    // overloads.
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                              Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                    Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}

// Has no data containers to register, since this handler creates its unit data itself.
OBJRT_REGISTER(game::TestPVPUnitHandler, "", "TestPVPUnitHandler")
{
    using T = game::TestPVPUnitHandler;
    c.Field("m_playerPrefab", &T::m_playerPrefab, Public);
    c.Field("m_mobPrefab", &T::m_mobPrefab, Public);
    c.Field("m_shadowPrefab", &T::m_shadowPrefab, Public);
    c.Field("m_playerTerrainTasks", &T::m_playerTerrainTasks, Private);
    c.Field("m_enemyTerrainTasks", &T::m_enemyTerrainTasks, Private);
    c.Ctor(&T::ctor);
    c.Property("getPlayerTerrainSeriseTasks", &T::get_getPlayerTerrainSeriseTasks, nullptr, Public);
    c.Property("getEnemyTerrainSeriseTasks", &T::get_getEnemyTerrainSeriseTasks, nullptr, Public);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                              Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                    Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}
