/*
 * Sets up a scripted boss battle as a chain of tasks on one list that the battle control owns. The
 * control queues an optional asset load, a wait until the scene is uncovered, and an entering
 * task; that task builds the terrain, spawns both sides in parallel, fills the HUD and then
 * appends the fight itself to the control's list. Units come from the rosters of the asset loading
 * service and are kept by formation slot, which also picks the boss and the melee mobs. The fade
 * handler stands apart from this chain and drives one widget's alpha with a task series of its
 * own.
 */
#include "game/battle/control/BossFightControl.h"

#include "api/CommonClasses.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/BossFightAttacks.h"
#include "game/battle/control/PVEUnitHandler.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/ui/SceneService.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/MoveOnTerrainControl.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/TutorialBossFightFlowStateTask.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/WaveData.h"
#include "game/online/StartScene.h"
#include "game/widgets/UIWidget.h"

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
// Progress messages go out through D::Warn, so they appear among the warnings and not as errors.
void Info(const char* text)
{
    D::Warn(String::NewUtf8(text), false);
}

// Null while no battle service is registered, so callers test the result before they use it.
Ref<BattleMenuHandler> FightHud()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

// Only the player roster is tested: an empty mob roster alone does not cause a reload.
bool HasRosters()
{
    Ref<BossFightAssetLoadingService> loading = UlviBase::Service::Get<BossFightAssetLoadingService>();
    return loading && loading->get_playerUnits() && loading->get_playerUnits()->get_Count() > 0;
}

// The unit's prefab from the unit assets, else the stand-in unit's, else the
// level's prefab for the unit's slot.
Ref<GameObject> Spawn(const Ref<UnitData>& unitData, const Ref<BossFightUnitHandler::Prefabs>& fallback)
{
    Ref<GameObject> prefab = PVEUnitHandler::AssetPrefab(unitData);
    const int32_t slot = unitData->get_formationID();
    // The slot indexes the fallback list directly. With five prefabs, slots 0 to 4 find one; slot
    // 5 or a negative slot leaves the prefab null and the spawn returns null.
    if (!prefab && fallback && slot >= 0 && slot < fallback->get_Count())
        prefab = fallback->get_Item(slot);
    if (!VE::Object::op_Implicit(prefab))
        return nullptr;
    Ref<GameObject> unit = VE::Object::Instantiate(prefab).As<GameObject>();
    // Activated explicitly, so the unit does not depend on the active state saved in its prefab.
    if (unit)
        unit->SetActive(true);
    return unit;
}

// Needs the unit's 2D parts and a camera handler on the manager's object; if either is absent the
// unit keeps its facing as it is.
void FaceCamera(const Ref<GameObject>& unit, const Ref<GameObject>& manager)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<CameraHandler> cameras = manager->GetComponent<CameraHandler>();
    if (!player || !player->m_2dParts || !cameras)
        return;
    if (Ref<alwaysFacingCamera> facing = player->m_2dParts->GetComponent<alwaysFacingCamera>())
        facing->setCamera(cameras->get_camera3D(), false);
}

// Width and height stay and only the depth becomes zero. A mob's box, set to 1 x 3 x 1 before this
// call, ends as 1 x 3 x 0.
void FlattenCollider(const Ref<GameObject>& unit)
{
    if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>())
    {
        Vector3 size = box->get_size();
        box->set_size(Vector3(size.x, size.y, 0));
    }
}

// What both sides' units are given after their spawn, then their place and looks.
template <class Data, class Control, class Move>
Ref<Data> Equip(BattleUnitHandler* handler, const Ref<GameObject>& unit, const Ref<UnitData>& unitData, UNIT_SIDE side)
{
    handler->updateHPBarInfo(unit);
    // Added under its concrete type; Finish and onPlayerKO later find the same component through
    // its base, BattleUnitData.
    Ref<Data> data = unit->AddComponent<Data>();
    data->init(unitData);
    data->set_unitSide(side);
    data->set_formationIndex(unitData->get_formationID());
    unit->AddComponent<Control>()->set_battleManager(handler->get_gameObject());
    unit->AddComponent<LoopStatusEffectPool>();
    unit->AddComponent<TaskPool>();
    unit->AddComponent<Move>();
    return data;
}

// Must follow Equip: the BattleUnitData that Equip adds is used here without a null test. A unit
// without an AnimationPlayer still gets its HP bar and shadow, but no attack duration and no idle
// animation.
void Finish(BattleUnitHandler* handler, const Ref<GameObject>& unit)
{
    FaceCamera(unit, handler->get_gameObject());
    // The parent comes first because the local position is relative to it; zero then puts the unit
    // at the handler's origin.
    unit->get_transform()->set_parent(handler->get_transform());
    unit->get_transform()->set_localPosition(Vector3::get_zero());
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    if (player)
        unit->GetComponent<BattleUnitData>()->set_attackAnimationDuration(player->getAttackAnimationDuration());
    handler->addHPBar(unit);
    handler->addShadow(unit);
    if (player)
        player->play(UnitAnimName::IDLE, true);
}

// A null list gives no passes and null entries are skipped, so callers can hand over a roster that
// was never loaded.
template <class F> void ForEach(const Ref<BattleAssetLoadingService::UnitDataList>& list, F build)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<UnitData> data = list->get_Item(i))
            build(data);
}
}

void BossFightControl::init()
{
    // The unit handler is looked up on this same object; onPlayerKO relies on it without a null
    // test, so init has to run first.
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->playBattleBGM(String::NewUtf8("BGM_BOSS"), 0.6f, 1.0f, 128);
    // The scene service loads the rosters before the scene; a scene opened by
    // itself has none yet and loads them first.
    if (!HasRosters())
        m_battleTask->addTask(Task::Enumerator(debugLoadingFlow()));
    // The fight starts when its scene is shown: its first story box and hits never run under
    // the loading screen.
    m_battleTask->addTask(Task::Enumerator(untilShownFlow()));
    m_battleTask->addTask(Task::Enumerator(startFlow(false)));
    m_battleTask->Start();
}

// The entering task is created when the list reaches this step, not in init, so its constructor
// runs after the loading and the wait for the scene.
Coro BossFightControl::startFlow(bool)
{
    m_battleTask->addTask(objrt::New<EnteringBossFightTask>(get_gameObject()).As<Task>());
    co_yield nullptr;
}

// Checks again on each resume and ends at once, without yielding, when the scene is already
// uncovered.
Coro BossFightControl::untilShownFlow()
{
    while (SceneService::IsSceneCovered())
        co_yield nullptr;
}

// Brings up what a directly opened scene lacks, in two stages: the meta data, then the battle's
// assets. Each load is started and waited for before the next one begins.
Coro BossFightControl::debugLoadingFlow()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    // Existing meta data is kept, and the player set up along with it is left alone too.
    if (!loader->get_MetaDataManager())
    {
        Ref<GamePlayerHandler> handler = objrt::New<GamePlayerHandler>();
        if (Ref<UlviBase::GameStateManager> states = loader->get_GameStateManager())
            states->set_GamePlayer(handler->GetPlayer());
        Ref<GameMetaManager> meta = objrt::New<GameMetaManager>();
        // The loader gets the meta manager before its load has finished, so other code can reach
        // it while it is still being filled.
        loader->m_metaDataManager = meta;
        Ref<Task> load = meta->LoadFromDisk();
        load->Start();
        while (load->get_Running())
            co_yield nullptr;
    }
    Ref<BossFightAssetLoadingService> loading = UlviBase::Service::Get<BossFightAssetLoadingService>();
    // Without the service the flow just ends and the list moves on; the unit loaders then see null
    // rosters and spawn nobody.
    if (!loading)
        co_return;
    Ref<BattleAssetLoadingService::Tasks> tasks = loading->generateLoadingTask();
    for (int32_t i = 0; tasks && i < tasks->get_Count(); ++i)
        if (Ref<Task> task = tasks->get_Item(i))
        {
            task->Start();
            while (task->get_Running())
                co_yield nullptr;
        }
}

void BossFightControl::onPlayerKO(Ref<GameObject> unit)
{
    Ref<BattleMenuHandler> hud = FightHud();
    if (!hud)
        return;
    // Every player avatar is deselected, not only that of the fallen unit, before the HUD is told
    // of the KO. Avatars are addressed by the formation index that Equip stored.
    for (Ref<GameObject> player : *m_unitHandler->get_playerUnitsList())
        hud->unSelectePlayerAvatar(player->GetComponent<BattleUnitData>()->get_formationIndex());
    hud->onPlayerKO(unit);
}

void EnteringBossFightTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    // Queues the first step only; each flow appends the next ones to this same task as it runs.
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro EnteringBossFightTask::onEnterFlow()
{
    Info("[INFO]EnteringBossFightTask->onEnterFlow: on enter task");
    // The terrain comes before the units because both unit loaders ask the terrain handler to
    // update start positions.
    m_terrainHandler->initTerrains(0);
    co_yield nullptr;
    // Both sides load within one parallel group, and postUnitLoadingFlow is queued behind that
    // group, so it finds the units of both sides in place.
    Ref<UlviBase::ParallelTasks> load = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    load->addTask(Task::Enumerator(m_unitHandler->loadPlayerFlow()));
    load->addTask(Task::Enumerator(m_unitHandler->loadOpponentFlow(0)));
    addTask(load.As<Task>());
    addTask(Task::Enumerator(postUnitLoadingFlow()));
    co_yield nullptr;
}

Coro EnteringBossFightTask::postUnitLoadingFlow()
{
    co_yield nullptr;
    for (Ref<GameObject> unit : *m_unitHandler->get_playerUnitsList())
        if (Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>())
            player->play(UnitAnimName::IDLE, true);
    // Queued ahead of onExitFlow, so the fight is handed over after the move-in. When there is no
    // move-in task, the exit step simply comes next.
    if (Ref<Task> moveIn = m_terrainHandler->generateMoveInTask())
        addTask(moveIn);
    addTask(Task::Enumerator(onExitFlow()));
    if (Ref<PlayerStatisticData> statistics = m_battleManager->GetComponent<PlayerStatisticData>())
        statistics->init();
    if (Ref<BattleMenuHandler> hud = FightHud())
        hud->initBattleUI(m_unitHandler->get_playerUnitsList(), true, true);
    // Must stay behind the spawning, which takes its prefabs from the unit assets.
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
        assets->releaseBattleAssets();
    co_yield nullptr;
}

Coro EnteringBossFightTask::onExitFlow()
{
    Info("[INFO]EnteringBossFightTask->onExitFlow: on exit task");
    // The fight's task goes onto the control's list and not onto this task, so it runs as the next
    // entry there and not as a part of entering.
    m_battleControl->get_battleTask()->addTask(
        objrt::New<TutorialBossFightFlowStateTask>(m_battleManager).As<Task>());
    co_yield nullptr;
}

// Returns null after logging an error when no prefab is found; loadPlayerFlow ignores the result,
// so one failed unit does not stop the others.
Ref<GameObject> BossFightUnitHandler::initPlayer(Ref<UnitData> unitData)
{
    Ref<GameObject> unit = Spawn(unitData, m_playerTestPrefabs);
    if (!unit)
    {
        D::Error(String::NewUtf8("[ERROR]BossFightUnitHandler->initPlayer: no unit prefab"), false);
        return nullptr;
    }
    Equip<BossFightPlayerUnitData, PVEPlayerUnitControl, PlayerMoveOnTerrainControl>(this, unit, unitData,
                                                                                    UNIT_SIDE::PLAYER);
    const int32_t slot = unitData->get_formationID();
    // Slot 2 with asset 1001 is named PlayerUnit2_1001.
    unit->set_name(String::NewUtf8(
        ("PlayerUnit" + std::to_string(slot) + "_" + std::to_string(unitData->get_assetID())).c_str()));
    // Assigning replaces the map's entry when the slot is already taken, without destroying the
    // earlier unit.
    m_playerUnitsMap->set_Item(slot, unit);
    addAttackMoveControl(unit, unitData);
    Finish(this, unit);
    FlattenCollider(unit);
    addDeathEffect(unit);
    return unit;
}

Ref<GameObject> BossFightUnitHandler::initOpponent(Ref<UnitData> unitData, bool add)
{
    Ref<GameObject> unit = Spawn(unitData, m_mobTestPrefabs);
    if (!unit)
    {
        D::Error(String::NewUtf8("[ERROR]BossFightUnitHandler->initOpponent: no unit prefab"), false);
        return nullptr;
    }
    Ref<BossFightMobUnitData> data = Equip<BossFightMobUnitData, PVEMobUnitControl, OpponentMoveOnTerrainControl>(
        this, unit, unitData, UNIT_SIDE::OPPONENT);
    if (Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>())
        view->turnUnit();
    const int32_t slot = unitData->get_formationID();
    unit->set_name(String::NewUtf8(
        ("EnemyUnit" + std::to_string(slot) + "_" + std::to_string(unitData->get_assetID())).c_str()));
    // With add set, a slot that is already taken makes Dictionary.Add fail; without it the new
    // unit takes over the entry. loadOpponentFlow passes true, so its roster must not repeat a
    // slot.
    if (add)
        m_opponentUnitsMap->Add(slot, unit);
    else
        m_opponentUnitsMap->set_Item(slot, unit);
    data->set_isMob(true);
    if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>())
        box->set_size(Vector3(1, 3, 1));
    addAttackMoveControl(unit, unitData);
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    // A boss takes its scale from its AnimationPlayer. All other mobs, and a boss that has no
    // AnimationPlayer, are drawn at three quarters of their width and height.
    if (unitData->get_mobType() == MobType::BOSS && player)
        unit->get_transform()->set_localScale(player->get_bossScale());
    else
        unit->get_transform()->set_localScale(Vector3(0.75f, 0.75f, 1.0f));
    Finish(this, unit);
    FlattenCollider(unit);
    addDeathEffect(unit);
    return unit;
}

Coro BossFightUnitHandler::loadPlayerFlow()
{
    Ref<BossFightAssetLoadingService> loading = UlviBase::Service::Get<BossFightAssetLoadingService>();
    ForEach(loading ? loading->get_playerUnits() : nullptr, [&](const Ref<UnitData>& data) { initPlayer(data); });
    // Comes after the spawns, since Finish leaves each new unit at the handler's origin.
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
    {
        terrain->updateCameraPosition();
        terrain->updatePlayerPVPStartPosition();
    }
    for (Ref<GameObject> unit : *get_playerUnitsList())
        addRunningTrial(unit);
    co_yield nullptr;
}

Coro BossFightUnitHandler::loadOpponentFlow(int32_t)
{
    Ref<BossFightAssetLoadingService> loading = UlviBase::Service::Get<BossFightAssetLoadingService>();
    ForEach(loading ? loading->get_mobUnits() : nullptr, [&](const Ref<UnitData>& data) { initOpponent(data, true); });
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
        terrain->updateOpponentPVPStartPosition();
    // Walks the handler's list and not the roster, so entries whose spawn failed are not touched.
    for (Ref<GameObject> unit : *get_opponentUnitsList())
        addRunningTrial(unit);
    co_yield nullptr;
}

// Maps an index to a formation slot: 0 gives slot 1, 1 gives slot 2 and 2 gives slot 5. Null for
// any other index and for a slot with no unit.
Ref<GameObject> BossFightUnitHandler::getMeleeMob(int32_t index)
{
    if (index < 0 || index > 2)
        return nullptr;
    Ref<GameObject> unit{};
    m_opponentUnitsMap->TryGetValue(index == 2 ? 5 : index + 1, unit);
    return unit;
}

// The boss is whichever opponent holds slot 0; its mob type is not checked here. Null until that
// slot is filled.
Ref<GameObject> BossFightUnitHandler::get_boss()
{
    Ref<GameObject> unit{};
    m_opponentUnitsMap->TryGetValue(0, unit);
    return unit;
}

// The fade begins after a delay of one second, and the series keeps the two steps in order.
void BossFightFadeHandler::Start()
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    series->addTask(objrt::New<DelayTask>(Task::Host(this), 1.0f).As<Task>());
    series->addTask(Task::Enumerator(fadeOutFlow(m_fadeTime)));
    series->Start();
}

Coro BossFightFadeHandler::fadeOutFlow(float duration)
{
    float elapsed = 0.0f;
    // The speed is taken from the current alpha, so a half-faded widget still needs the whole
    // duration: alpha 0.8 over 2 seconds falls by 0.4 a second. With a duration of zero the loop
    // below never runs and the speed goes unused.
    const float speed = m_targetWidget ? m_targetWidget->get_alpha() / duration : 0.0f;
    while (duration > elapsed)
    {
        const float delta = VE::Time::get_deltaTime();
        elapsed += delta;
        if (m_targetWidget)
            m_targetWidget->set_alpha(m_targetWidget->get_alpha() - speed * delta);
        co_yield nullptr;
    }
    // Frame steps rarely add up to the exact duration. Fading from 1 over one second in 0.3 second
    // frames takes four steps and would end near -0.2, so the final value is set outright.
    if (m_targetWidget)
        m_targetWidget->set_alpha(0.0f);
    // The widget is disabled only after this yield. If a fade-in raises the alpha meanwhile, the
    // test below leaves the widget enabled.
    co_yield nullptr;
    // A cover faded out shows nothing but would still be blended over the whole view
    // every frame: it leaves its panel until it fades in again.
    if (m_targetWidget && m_targetWidget->get_alpha() <= 0.0f)
        m_targetWidget->set_enabled(false);
}

Coro BossFightFadeHandler::fadeInFlow(float duration)
{
    // Undoes the disabling at the end of fadeOutFlow; without it the alpha would rise on a widget
    // that is not drawn.
    if (m_targetWidget)
        m_targetWidget->set_enabled(true);
    float elapsed = 0.0f;
    // Covers only the alpha still lacking: from 0.25 over 1.5 seconds it rises by 0.5 a second.
    const float speed = m_targetWidget ? (1.0f - m_targetWidget->get_alpha()) / duration : 0.0f;
    while (duration > elapsed)
    {
        const float delta = VE::Time::get_deltaTime();
        elapsed += delta;
        if (m_targetWidget)
            m_targetWidget->set_alpha(m_targetWidget->get_alpha() + speed * delta);
        co_yield nullptr;
    }
    // Corrects the last frame's overshoot, as in the fade-out.
    if (m_targetWidget)
        m_targetWidget->set_alpha(1.0f);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

// Each SerializeField attribute directly follows the field it marks, so the two lines must be
// moved together.
OBJRT_REGISTER(game::BossFightControl, "", "BossFightControl")
{
    using T = game::BossFightControl;
    c.Field("m_bgmClip", &T::m_bgmClip, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_fadeHandler", &T::m_fadeHandler, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("onPlayerKO", &T::onPlayerKO, Public | Virtual);
    c.Property("fadeHandler", &T::get_fadeHandler, nullptr, Public);
    c.Method("debugLoadingFlow", &T::debugLoadingFlow, Public);
}

OBJRT_REGISTER(game::EnteringBossFightTask, "", "EnteringBossFightTask")
{
    using T = game::EnteringBossFightTask;
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("postUnitLoadingFlow", &T::postUnitLoadingFlow, Public);
    c.Method("onExitFlow", &T::onExitFlow, Public);
}

OBJRT_REGISTER(game::BossFightUnitHandler, "", "BossFightUnitHandler")
{
    using T = game::BossFightUnitHandler;
    c.Field("m_playerTestPrefabs", &T::m_playerTestPrefabs, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_mobTestPrefabs", &T::m_mobTestPrefabs, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                              Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                    Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
    c.Method("getMeleeMob", &T::getMeleeMob, Public);
    // The null stands in the setter's place: the boss can be read through this property but is
    // changed only through the opponent map.
    c.Property("boss", &T::get_boss, nullptr, Public);
}

OBJRT_REGISTER(game::BossFightFadeHandler, "", "BossFightFadeHandler")
{
    using T = game::BossFightFadeHandler;
    c.Field("m_fadeTime", &T::m_fadeTime, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_targetWidget", &T::m_targetWidget, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("fadeOutFlow", &T::fadeOutFlow, Public);
    c.Method("fadeInFlow", &T::fadeInFlow, Public);
}
