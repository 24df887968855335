/*
 * Builds the units of both sides for the quest, arena, test, training and boss-skill battles. Each
 * `initPlayer` or `initOpponent` picks a prefab for the unit data, spawns it, has `Equip` attach
 * data, control, pools and march, and enters the unit in its side's map under its formation slot.
 * The load flows feed the loading service's lists through these virtual operations, then let the
 * terrain position the side and add the running trails. Quest and arena handlers check for taken
 * slots and fall back to other prefabs; the stand-alone ones use only the unit's own asset and
 * replace the slot's entry.
 */
#include "game/battle/control/PVEUnitHandler.h"
#include "game/battle/control/BossSkillControl.h"
#include "game/battle/control/TestDataBattles.h"
#include "game/battle/control/TrainningControl.h"

#include "api/CommonClasses.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/CharactorSilhouette.h"
#include "game/battle/presentation/HeroicRushCameraHandler.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/battle/tasks/MoveOnTerrainControl.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
void Warn(const std::string& text)
{
    D::Warn(String::NewUtf8(text.c_str()), false);
}

Ref<GameObject> Spawn(const Ref<GameObject>& prefab)
{
    // Null if the clone is not a game object. Activating it here makes the result the same whether
    // or not the prefab was stored inactive.
    Ref<GameObject> unit = VE::Object::Instantiate(prefab).As<GameObject>();
    if (unit)
        unit->SetActive(true);
    return unit;
}

void Name(const Ref<GameObject>& unit, const char* side, int32_t slot, int64_t id)
{
    // Side, slot and id run together with one underscore: "PlayerUnit", slot 3 and id 1200 give
    // "PlayerUnit3_1200".
    unit->set_name(String::NewUtf8((side + std::to_string(slot) + "_" + std::to_string(id)).c_str()));
}

// The 2D parts face the battle's 3D camera.
void FaceCamera(const Ref<GameObject>& unit, const Ref<GameObject>& manager)
{
    // A unit without an animation player or 2D parts, or a manager without cameras, is left as it
    // is; none of these is an error.
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<CameraHandler> cameras = manager->GetComponent<CameraHandler>();
    if (!player || !player->m_2dParts || !cameras)
        return;
    if (Ref<alwaysFacingCamera> facing = player->m_2dParts->GetComponent<alwaysFacingCamera>())
        facing->setCamera(cameras->get_camera3D(), false);
}

void Place(const Ref<GameObject>& unit, const Ref<VE::Transform>& parent)
{
    // The parent comes first, since the zero position is relative to it. Every unit of a side
    // therefore starts on the same spot until the terrain spreads them out in the load functions
    // below.
    unit->get_transform()->set_parent(parent);
    unit->get_transform()->set_localPosition(Vector3::get_zero());
}

void StoreAttackDuration(const Ref<GameObject>& unit)
{
    // Needs the data component, so it has to run after `Equip`; without data or animation player
    // nothing is stored.
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    if (player && data)
        data->set_attackAnimationDuration(player->getAttackAnimationDuration());
}

void PlayAnimation(const Ref<GameObject>& unit, UnitAnimName name)
{
    if (Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>())
        player->play(name, true);
}

// The collider keeps its x and y and takes no depth.
void FlattenCollider(const Ref<GameObject>& unit)
{
    if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>())
    {
        // A box of (1, 3, 1) becomes (1, 3, 0). This has to come after any step that sets the full
        // size, or the depth would return.
        Vector3 size = box->get_size();
        box->set_size(Vector3(size.x, size.y, 0));
    }
}

template <class Control> void AddControl(const Ref<GameObject>& unit, const Ref<GameObject>& manager)
{
    // The control gets the battle manager right after it is attached; in this file that is the
    // handler's own game object.
    unit->AddComponent<Control>()->set_battleManager(manager);
}

bool Taken(const Ref<BattleUnitHandler::UnitMap>& map, int32_t slot)
{
    // Asks for the key, not for a living unit: a slot whose unit has since been destroyed still
    // counts as taken while its entry stays in the map.
    Ref<GameObject> unit = nullptr;
    return map && map->TryGetValue(slot, unit);
}

void RefuseTaken(const char* method, int32_t slot)
{
    Warn(std::string("[WARNING]") + method + ": formation slot " + std::to_string(slot) + " is taken");
}

// What every unit of either side of either battle is given after its spawn: its data,
// its control, the pools, its march, and an opponent turned to face the players.
template <class Data, class Control, class Move>
Ref<Data> Equip(BattleUnitHandler* handler, const Ref<GameObject>& unit, const Ref<UnitData>& unitData, UNIT_SIDE side,
                int32_t slot)
{
    handler->updateHPBarInfo(unit);
    Ref<Data> data = unit->AddComponent<Data>();
    // The data is filled, with side and slot, before the control, the pools and the march are
    // attached, so those components find it complete from their first moment.
    data->init(unitData);
    data->set_unitSide(side);
    data->set_formationIndex(slot);
    AddControl<Control>(unit, handler->get_gameObject());
    unit->AddComponent<LoopStatusEffectPool>();
    unit->AddComponent<TaskPool>();
    unit->AddComponent<Move>();
    // Only opponents are turned; a player keeps the direction its prefab has. A prefab without a
    // view is skipped.
    if (side == UNIT_SIDE::OPPONENT)
        if (Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>())
            view->turnUnit();
    // Handed back for the settings that only one kind needs, such as the mob flag of a quest
    // enemy.
    return data;
}

template <class F> void ForEach(const Ref<BattleAssetLoadingService::UnitDataList>& list, F build)
{
    // A missing list builds nothing and null entries are skipped, so the builders called from here
    // receive real unit data. The quest and arena ones rely on that, as they read the slot without
    // a check.
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<UnitData> data = list->get_Item(i))
            build(data);
}

// The quest's and the arena's squads as their handlers load them, the units built by
// the handler's own operations: the players, the terrain's camera and start places,
// and the running trails.
void LoadQuestPlayers(BattleUnitHandler* handler)
{
    // The handler's virtual `initPlayer` does the building, which lets the test handler share this
    // function and still build units its own way. Without the loading service no unit is built,
    // but the terrain and trail steps still run.
    Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>();
    ForEach(loading ? loading->get_playerUnits() : nullptr, [&](const Ref<UnitData>& data) { handler->initPlayer(data); });
    if (Ref<TerrainHandler> terrain = handler->GetComponent<TerrainHandler>())
    {
        // Has to follow the building: the new units all stand at the handler's origin, and the
        // terrain can only position units that exist.
        terrain->updateCameraPosition();
        terrain->updatePlayerPosition();
    }
    for (Ref<GameObject> unit : *handler->get_playerUnitsList())
        handler->addRunningTrial(unit);
}

void LoadQuestWave(BattleUnitHandler* handler, int32_t stageIndex)
{
    Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>();
    Ref<PVEAssetLoadingService::Waves> waves = loading ? loading->get_mobUnits() : nullptr;
    // The stage index picks the wave, counted from zero. With three waves, 0 to 2 build units,
    // while 3 or -1 builds none and goes on to the terrain step without an error.
    if (waves && stageIndex >= 0 && stageIndex < waves->get_Count())
        ForEach(waves->get_Item(stageIndex), [&](const Ref<UnitData>& data) { handler->initOpponent(data, true); });
    if (Ref<TerrainHandler> terrain = handler->GetComponent<TerrainHandler>())
        terrain->updateOpponentPosition();
    for (Ref<GameObject> unit : *handler->get_opponentUnitsList())
        handler->addRunningTrial(unit);
}

void LoadArenaSide(BattleUnitHandler* handler, bool opponent)
{
    // Both arena sides run through here; the flag picks the list, the building operation, the
    // terrain step and the units that get trails. There is one opponent squad and so no wave
    // index.
    Ref<PVPAssetLoadingService> loading = UlviBase::Service::Get<PVPAssetLoadingService>();
    Ref<BattleAssetLoadingService::UnitDataList> units =
        loading ? (opponent ? loading->get_opponentUnits() : loading->get_playerUnits()) : nullptr;
    // A missing list is logged as a count of 0, the same as an empty one.
    Warn(std::string(opponent ? "pvp opponent count is " : "pvp player count is ") +
         std::to_string(units ? units->get_Count() : 0));
    if (opponent)
        ForEach(units, [&](const Ref<UnitData>& data) { handler->initOpponent(data, true); });
    else
        ForEach(units, [&](const Ref<UnitData>& data) { handler->initPlayer(data); });
    Ref<TerrainHandler> terrain = handler->GetComponent<TerrainHandler>();
    // Only the player side moves the camera, so loading the opponents leaves the view where it is.
    if (terrain && opponent)
        terrain->updateOpponentPVPStartPosition();
    else if (terrain)
    {
        terrain->updateCameraPosition();
        terrain->updatePlayerPVPStartPosition();
    }
    for (Ref<GameObject> unit : *(opponent ? handler->get_opponentUnitsList() : handler->get_playerUnitsList()))
        handler->addRunningTrial(unit);
}
}

Ref<GameObject> PVEUnitHandler::AssetPrefab(Ref<UnitData> unitData)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        return nullptr;
    Ref<GameObject> prefab = nullptr;
    if (unitData && unitData->get_unitBaseData())
        prefab = assets->getBattleAsset(static_cast<uint32_t>(unitData->get_assetID()), UNIT_ASSET_TYPE::PREFAB)
                     .As<GameObject>();
    if (!IsUnitPrefab(prefab))
        prefab = assets->getBattleAsset(kStandInAsset, UNIT_ASSET_TYPE::PREFAB).As<GameObject>();
    return IsUnitPrefab(prefab) ? prefab : nullptr;
}

// Tests for a live object before asking it for components. A missing prefab fails silently; one
// that exists but lacks the animation player or the view is named in a warning.
bool PVEUnitHandler::IsUnitPrefab(const Ref<GameObject>& prefab)
{
    if (!VE::Object::op_Implicit(prefab))
        return false;
    // A downloaded model without the unit's animation player and view cannot
    // fight: it counts as missing.
    if (prefab->GetComponent<AnimationPlayer>() && prefab->GetComponent<BattleUnitView>())
        return true;
    Warn("[WARNING]PVEUnitHandler->AssetPrefab: " + objrt::ToUtf8(prefab->get_name()) + " is no unit prefab");
    return false;
}

// The formation slot is used directly as the index: three prefabs serve slots 0 to 2, and slot 3,
// a negative slot or an empty place in the list gives null.
Ref<GameObject> PVEUnitHandler::TestPrefab(const Ref<Prefabs>& prefabs, int32_t slot)
{
    if (!prefabs || slot < 0 || slot >= prefabs->get_Count())
        return nullptr;
    Ref<GameObject> prefab = prefabs->get_Item(slot);
    return VE::Object::op_Implicit(prefab) ? prefab : nullptr;
}

// Nothing is spawned until the slot is known to be free and a prefab is found, so a null result
// leaves the battle unchanged. If two units claim slot 2, the first keeps it and the second is
// refused with a warning.
Ref<GameObject> PVEUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    const int32_t slot = unitData->get_formationID();
    if (Taken(m_playerUnitsMap, slot))
    {
        RefuseTaken("PVEUnitHandler->initPlayer", slot);
        return nullptr;
    }
    Ref<GameObject> prefab = AssetPrefab(unitData);
    if (!prefab)
        prefab = TestPrefab(m_playerTestPrefabs, slot);
    if (!prefab)
    {
        D::Error(String::NewUtf8(("[ERROR]PVEUnitHandler->initPlayer: no prefab for formation slot " +
                                  std::to_string(slot)).c_str()),
                 false);
        return nullptr;
    }
    Ref<GameObject> unit = Spawn(prefab);
    Equip<PlayerUnitData, PVEPlayerUnitControl, PlayerMoveOnTerrainControl>(this, unit, unitData, UNIT_SIDE::PLAYER,
                                                                           slot);
    Name(unit, "PlayerUnit", slot, unitData->get_assetID());
    // `Add` throws on a key that is already there; the test at the top of the method rules that
    // out.
    m_playerUnitsMap->Add(slot, unit);
    addAttackMoveControl(unit, unitData);
    FaceCamera(unit, get_gameObject());
    Place(unit, get_transform());
    StoreAttackDuration(unit);
    addHPBar(unit);
    addShadow(unit);
    // Quest players start out running, while enemies and arena units start idle.
    PlayAnimation(unit, UnitAnimName::RUN);
    FlattenCollider(unit);
    addDeathEffect(unit);
    return unit;
}

// With `addToUnitList` true this enters a new enemy and refuses a taken slot. With false it is a
// revive: the slot normally still holds the fallen unit, the revive prefab is preferred, and the
// map entry is replaced.
Ref<GameObject> PVEUnitHandler::initOpponent(Ref<UnitData> unitData, bool addToUnitList)
{
    const int32_t slot = unitData->get_formationID();
    // Only a revive enters a unit into a slot that holds one.
    if (addToUnitList && Taken(m_opponentUnitsMap, slot))
    {
        RefuseTaken("PVEUnitHandler->initOpponent", slot);
        return nullptr;
    }
    Ref<GameObject> prefab = AssetPrefab(unitData);
    if (!prefab)
    {
        D::Error(String::NewUtf8(("=======load prefab " + std::to_string(unitData->get_assetID())).c_str()), false);
        prefab = TestPrefab(m_mobTestPrefabs, slot);
    }
    // Overrides whatever was found above, so a revived enemy can look different from the one that
    // fell. If no revive prefab is set, the ordinary choice stands.
    if (!addToUnitList && VE::Object::op_Implicit(m_mobRevivePrefab))
        prefab = m_mobRevivePrefab;
    if (!prefab)
    {
        D::Error(String::NewUtf8(("[ERROR]PVEUnitHandler->initOpponent: no prefab for formation slot " +
                                  std::to_string(slot)).c_str()),
                 false);
        return nullptr;
    }
    Ref<GameObject> unit = Spawn(prefab);
    Ref<MobUnitData> data = Equip<MobUnitData, PVEMobUnitControl, OpponentMoveOnTerrainControl>(
        this, unit, unitData, UNIT_SIDE::OPPONENT, slot);
    Name(unit, "EnemyUnit", slot, unitData->get_assetID());
    // `Add` would throw on the occupied slot of a revive, so that case assigns instead. The
    // assignment only changes the map entry; the old unit's object is not destroyed here.
    if (addToUnitList)
        m_opponentUnitsMap->Add(slot, unit);
    else
        m_opponentUnitsMap->set_Item(slot, unit);
    data->set_isMob(true);
    // Every mob gets the same box, whatever its prefab brings. `FlattenCollider` further down then
    // takes the depth away, which leaves (1, 3, 0) unless a step in between resizes it.
    if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>())
        box->set_size(Vector3(1, 3, 1));
    unit->set_layer(28);
    addAttackMoveControl(unit, unitData);
    updateMob(unit, unitData->get_mobType());
    FaceCamera(unit, get_gameObject());
    Place(unit, get_transform());
    StoreAttackDuration(unit);
    addHPBar(unit);
    addShadow(unit);
    PlayAnimation(unit, UnitAnimName::IDLE);
    FlattenCollider(unit);
    addDeathEffect(unit);
    return unit;
}

Coro PVEUnitHandler::loadPlayerFlow()
{
    // All the work is done before the only yield, so the whole side is built within one frame and
    // the flow ends on a later one.
    LoadQuestPlayers(this);
    co_yield nullptr;
}

Coro PVEUnitHandler::loadOpponentFlow(int32_t stageIndex)
{
    // A wave is likewise built in one go; the yield only gives the caller a frame before it
    // carries on.
    LoadQuestWave(this, stageIndex);
    co_yield nullptr;
}

Ref<GameObject> PVPUnitHandler::initPlayer(Ref<UnitData> unitData) { return InitSide(unitData, false); }

// The list flag is dropped: the arena has no revive, so a taken slot is refused in every case.
Ref<GameObject> PVPUnitHandler::initOpponent(Ref<UnitData> unitData, bool) { return InitSide(unitData, true); }

// One routine for both arena sides, which differ in map, test prefabs, march, name and the order
// of the camera step. Opponents are built as player units here, with PlayerUnitData and the arena
// control, and get no mob flag, mob layer or fixed collider.
Ref<GameObject> PVPUnitHandler::InitSide(Ref<UnitData> unitData, bool opponent)
{
    const char* const where = opponent ? "PVPUnitHandler->initOpponent" : "PVPUnitHandler->initPlayer";
    // Bound once to the side's map, so the slot test here and the `Add` below are sure to work on
    // the same one.
    const auto& units = opponent ? m_opponentUnitsMap : m_playerUnitsMap;
    const int32_t slot = unitData->get_formationID();
    if (Taken(units, slot))
    {
        RefuseTaken(where, slot);
        return nullptr;
    }
    Ref<GameObject> prefab = PVEUnitHandler::AssetPrefab(unitData);
    if (!prefab)
        prefab = PVEUnitHandler::TestPrefab(opponent ? m_opponentTestPrefabs : m_playerTestPrefabs, slot);
    if (!prefab)
    {
        D::Error(String::NewUtf8(("[ERROR]" + std::string(where) + ": no prefab for formation slot " +
                                  std::to_string(slot)).c_str()),
                 false);
        return nullptr;
    }
    Ref<GameObject> unit = Spawn(prefab);
    // The branches differ only in the side and the march component; the side also decides whether
    // `Equip` turns the unit.
    if (opponent)
        Equip<PlayerUnitData, PVPUnitControl, OpponentMoveOnTerrainControl>(this, unit, unitData, UNIT_SIDE::OPPONENT,
                                                                           slot);
    else
        Equip<PlayerUnitData, PVPUnitControl, PlayerMoveOnTerrainControl>(this, unit, unitData, UNIT_SIDE::PLAYER,
                                                                         slot);
    // Arena units are named by the id of the owned unit, not by the asset, so two units that share
    // a model can still be told apart. Without an owned unit the id is 0, as in "EnemyUnit1_0".
    Ref<Unit> owned = unitData->get_unit();
    Name(unit, opponent ? "EnemyUnit" : "PlayerUnit", slot, owned ? static_cast<int64_t>(owned->unit_id) : 0);
    units->Add(slot, unit);
    addAttackMoveControl(unit, unitData);
    // An opponent faces the camera before its bar and shadow are added, a player after.
    if (opponent)
        FaceCamera(unit, get_gameObject());
    addHPBar(unit);
    addShadow(unit);
    if (!opponent)
        FaceCamera(unit, get_gameObject());
    Place(unit, get_transform());
    StoreAttackDuration(unit);
    PlayAnimation(unit, UnitAnimName::IDLE);
    addDeathEffect(unit);
    return unit;
}

Coro PVPUnitHandler::loadPlayerFlow()
{
    LoadArenaSide(this, false);
    co_yield nullptr;
}

Coro PVPUnitHandler::loadOpponentFlow(int32_t)
{
    // The stage index is ignored, as the arena has a single opponent squad.
    LoadArenaSide(this, true);
    co_yield nullptr;
}

// ---- the stand-alone battles' units: the prefab of the unit's asset id, the one the
// development asset path "Assets/ToBundle/Units/prefabs/p<id>.prefab" names, from the
// unit asset service, with no stand-in. Loading that path itself is an editor's asset
// load, which the engine answers with null in a player: no unit would be built.
namespace
{
Ref<GameObject> DevelopmentPrefab(const Ref<UnitData>& unitData)
{
    // No fallback here: without the service, the base data or the asset, an error is logged and
    // null returned, and the builders below stop before they spawn anything or touch a map.
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    Ref<GameObject> prefab =
        assets && unitData && unitData->get_unitBaseData()
            ? assets->getBattleAsset(static_cast<uint32_t>(unitData->get_assetID()), UNIT_ASSET_TYPE::PREFAB)
                  .As<GameObject>()
            : nullptr;
    if (VE::Object::op_Implicit(prefab))
        return prefab;
    D::Error(String::NewUtf8("The thing you want to instantiate is null."), false);
    return nullptr;
}

// A player unit as the quest handler builds it.
Ref<GameObject> QuestPlayer(BattleUnitHandler* handler, const Ref<UnitData>& unitData, const char* name)
{
    Ref<GameObject> prefab = DevelopmentPrefab(unitData);
    if (!prefab)
        return nullptr;
    const int32_t slot = unitData->get_formationID();
    Ref<GameObject> unit = Spawn(prefab);
    Equip<PlayerUnitData, PVEPlayerUnitControl, PlayerMoveOnTerrainControl>(handler, unit, unitData,
                                                                           UNIT_SIDE::PLAYER, slot);
    Name(unit, name, slot, unitData->get_assetID());
    // Assigned without a test for a taken slot: building slot 2 twice leaves the second unit in
    // the map. The first is only dropped from the map, not destroyed here.
    handler->m_playerUnitsMap->set_Item(slot, unit);
    handler->addAttackMoveControl(unit, unitData);
    FaceCamera(unit, handler->get_gameObject());
    Place(unit, handler->get_transform());
    StoreAttackDuration(unit);
    handler->addHPBar(unit);
    handler->addShadow(unit);
    // Run, as for the quest's own players; the arena builders below start their units idle.
    PlayAnimation(unit, UnitAnimName::RUN);
    FlattenCollider(unit);
    handler->addDeathEffect(unit);
    return unit;
}

// An arena unit of the opponent's side as the arena handler builds it.
Ref<GameObject> ArenaOpponent(BattleUnitHandler* handler, const Ref<UnitData>& unitData)
{
    Ref<GameObject> prefab = DevelopmentPrefab(unitData);
    if (!prefab)
        return nullptr;
    const int32_t slot = unitData->get_formationID();
    Ref<GameObject> unit = Spawn(prefab);
    Equip<PlayerUnitData, PVPUnitControl, OpponentMoveOnTerrainControl>(handler, unit, unitData, UNIT_SIDE::OPPONENT,
                                                                       slot);
    // Named by asset id, where the arena handler uses the id of the owned unit.
    Name(unit, "EnemyUnit", slot, unitData->get_assetID());
    handler->m_opponentUnitsMap->set_Item(slot, unit);
    handler->addAttackMoveControl(unit, unitData);
    // Kept before the bar and the shadow, the order the arena handler uses for opponents;
    // `ArenaPlayer` does it after them.
    FaceCamera(unit, handler->get_gameObject());
    handler->addHPBar(unit);
    handler->addShadow(unit);
    Place(unit, handler->get_transform());
    StoreAttackDuration(unit);
    PlayAnimation(unit, UnitAnimName::IDLE);
    handler->addDeathEffect(unit);
    return unit;
}
}

Ref<GameObject> BossSkillUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    // `QuestPlayer` would answer null data with null too, but only after logging an error; testing
    // here keeps the log quiet.
    return unitData ? QuestPlayer(this, unitData, "PlayerUnit") : nullptr;
}

namespace
{
// An enemy as the quest handler builds it.
Ref<GameObject> QuestMob(BattleUnitHandler* handler, const Ref<UnitData>& unitData)
{
    Ref<GameObject> prefab = DevelopmentPrefab(unitData);
    if (!prefab)
        return nullptr;
    const int32_t slot = unitData->get_formationID();
    Ref<GameObject> unit = Spawn(prefab);
    // The data is kept in a variable because the mob flag is set on it further down.
    Ref<MobUnitData> data = Equip<MobUnitData, PVEMobUnitControl, OpponentMoveOnTerrainControl>(
        handler, unit, unitData, UNIT_SIDE::OPPONENT, slot);
    Name(unit, "EnemyUnit", slot, unitData->get_assetID());
    // Replaces the slot's entry in every case, so a new enemy and a revived one take the same
    // path.
    handler->m_opponentUnitsMap->set_Item(slot, unit);
    data->set_isMob(true);
    if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>())
        box->set_size(Vector3(1, 3, 1));
    unit->set_layer(28);
    handler->addAttackMoveControl(unit, unitData);
    handler->updateMob(unit, unitData->get_mobType());
    FaceCamera(unit, handler->get_gameObject());
    Place(unit, handler->get_transform());
    StoreAttackDuration(unit);
    handler->addHPBar(unit);
    handler->addShadow(unit);
    PlayAnimation(unit, UnitAnimName::IDLE);
    // Has to stay after the box was set to (1, 3, 1) above, or the depth of 1 would remain.
    FlattenCollider(unit);
    handler->addDeathEffect(unit);
    return unit;
}

// An arena player unit as the arena handler builds it, named by asset id.
Ref<GameObject> ArenaPlayer(BattleUnitHandler* handler, const Ref<UnitData>& unitData)
{
    Ref<GameObject> prefab = DevelopmentPrefab(unitData);
    if (!prefab)
        return nullptr;
    const int32_t slot = unitData->get_formationID();
    Ref<GameObject> unit = Spawn(prefab);
    Equip<PlayerUnitData, PVPUnitControl, PlayerMoveOnTerrainControl>(handler, unit, unitData, UNIT_SIDE::PLAYER, slot);
    Name(unit, "PlayerUnit", slot, unitData->get_assetID());
    // As in the other stand-alone builders, the newest unit holds the slot.
    handler->m_playerUnitsMap->set_Item(slot, unit);
    handler->addAttackMoveControl(unit, unitData);
    handler->addHPBar(unit);
    handler->addShadow(unit);
    FaceCamera(unit, handler->get_gameObject());
    Place(unit, handler->get_transform());
    StoreAttackDuration(unit);
    PlayAnimation(unit, UnitAnimName::IDLE);
    handler->addDeathEffect(unit);
    return unit;
}
}

Ref<GameObject> BossSkillUnitHandler::initOpponent(Ref<UnitData> unitData, bool)
{
    // The list flag has no effect, because `QuestMob` replaces the entry anyway.
    return unitData ? QuestMob(this, unitData) : nullptr;
}

Ref<GameObject> PVETestUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    return unitData ? QuestPlayer(this, unitData, "PlayerUnit") : nullptr;
}

Ref<GameObject> PVETestUnitHandler::initOpponent(Ref<UnitData> unitData, bool)
{
    return unitData ? QuestMob(this, unitData) : nullptr;
}

Coro PVETestUnitHandler::loadPlayerFlow()
{
    LoadQuestPlayers(this);
    co_yield nullptr;
}

Coro PVETestUnitHandler::loadOpponentFlow(int32_t stageIndex)
{
    // An index outside the list of waves builds no enemy, just as in the quest handler.
    LoadQuestWave(this, stageIndex);
    co_yield nullptr;
}

Ref<GameObject> PVPTestUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    return unitData ? ArenaPlayer(this, unitData) : nullptr;
}

Ref<GameObject> PVPTestUnitHandler::initOpponent(Ref<UnitData> unitData, bool)
{
    return unitData ? ArenaOpponent(this, unitData) : nullptr;
}

Coro PVPTestUnitHandler::loadPlayerFlow()
{
    // Shares the arena's loading and terrain steps; only the building of each unit is this class's
    // own.
    LoadArenaSide(this, false);
    co_yield nullptr;
}

Coro PVPTestUnitHandler::loadOpponentFlow(int32_t)
{
    // The stage index is not used, and the single opponent squad is loaded.
    LoadArenaSide(this, true);
    co_yield nullptr;
}

Ref<GameObject> TrainningUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    // Only data that really is PlayerData gets the rank. It is set before the unit is built, so
    // `Equip` already hands on the raised value, and it is written to the passed object itself, so
    // it outlasts this call.
    if (Ref<PlayerData> player = unitData.As<PlayerData>())
        player->promotionRank = 100;
    return unitData ? QuestPlayer(this, unitData, "PlayerUnit") : nullptr;
}

Ref<GameObject> TrainningUnitHandler::initOpponent(Ref<UnitData> unitData, bool)
{
    // Training sets a quest-style player against an arena-style opponent: the player has the
    // quest's control, while the opponent has the arena control and player data instead of mob
    // data.
    return unitData ? ArenaOpponent(this, unitData) : nullptr;
}
}

using namespace objrt::attrs;

// Each attribute line belongs to the field registered just before it, so the pairs have to stay
// together when lines are moved. The three wave lists are marked as not serialized and carry no
// such attribute.
OBJRT_REGISTER(game::PVEUnitHandler, "", "PVEUnitHandler")
{
    using T = game::PVEUnitHandler;
    c.Field("m_playerTestPrefabs", &T::m_playerTestPrefabs, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_mobTestPrefabsWave1", &T::m_mobTestPrefabsWave1, Private | NotSerialized);
    c.Field("m_mobTestPrefabsWave2", &T::m_mobTestPrefabsWave2, Private | NotSerialized);
    c.Field("m_mobTestPrefabsWave3", &T::m_mobTestPrefabsWave3, Private | NotSerialized);
    c.Field("m_mobTestPrefabs", &T::m_mobTestPrefabs, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_mobRevivePrefab", &T::m_mobRevivePrefab, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    // The spelled-out signature fixes which function type the member pointer stands for; it has to
    // change together with the declaration.
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                                  Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                        Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}

// Both test prefab lists are serialized here, one for each side; the arena has no revive prefab to
// register.
OBJRT_REGISTER(game::PVPUnitHandler, "", "PVPUnitHandler")
{
    using T = game::PVPUnitHandler;
    c.Field("m_playerTestPrefabs", &T::m_playerTestPrefabs, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_opponentTestPrefabs", &T::m_opponentTestPrefabs, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                                  Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                        Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}
