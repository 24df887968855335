/*
 * Runs a stand-alone boss battle from cold start to single boss actions. The free flows at the top
 * hold the shared steps: load the master data and player, load sounds and effects, build both
 * sides, then move them in. BossSkillControl::init chains them on m_battleTask, and initUnitsFlow
 * picks m_bossUnit from the opponents that BossSkillUnitHandler built. The add methods later
 * append tasks to that same list through Queue, so init must have run before them. The flows wait
 * by starting a task and yielding until it stops running.
 */
#include "game/battle/control/BossSkillControl.h"

#include "api/Audio.h"
#include "api/CommonClasses.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/LocalBattleStart.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/TestDataContainers.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/MobKOTask.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SoundAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/MonsterRecords.h"
#include "game/online/StartScene.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

// ---- the local start shared by the stand-alone battles

Coro LocalBattleStartFlow()
{
    // Without a loader there is nowhere to store the data or the player, so the flow ends at once
    // and its caller carries on.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    if (!loader)
        co_return;
    // The fresh manager goes onto the loader before the disk load starts; loadOpponentFlow later
    // asks the loader's manager for the boss record.
    Ref<GameMetaManager> meta = objrt::New<GameMetaManager>();
    loader->m_metaDataManager = meta;
    if (Ref<UlviBase::MetaManager> manager = GameUtility::GetMetaManager())
        if (Ref<Task> load = manager.As<GameMetaManager>() ? manager.As<GameMetaManager>()->LoadFromDisk() : nullptr)
        {
            // The player handler below is created only once this load has stopped running. A
            // manager of another type, or a null load task, skips the wait.
            load->Start();
            while (load->get_Running())
                co_yield nullptr;
        }
    // The handler is a local: what outlives this flow is the player handed to the game state
    // manager.
    Ref<GamePlayerHandler> handler = objrt::New<GamePlayerHandler>();
    if (Ref<UlviBase::GameStateManager> states = loader->get_GameStateManager())
        states->set_GamePlayer(handler->GetPlayer());
}

Ref<Task> BattleEffectsLoadingTask(Task::Host host)
{
    // The series is returned unstarted, sounds ahead of effects. A missing service, a null list or
    // a null entry adds nothing, so the result can be an empty series but never null.
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(host);
    if (Ref<SoundAssetService> sounds = UlviBase::Service::Get<SoundAssetService>())
        if (Ref<SoundAssetService::Tasks> tasks = sounds->generateBattleEffectSoundTasks())
            for (Ref<Task> task : *tasks)
                if (task)
                    series->addTask(task);
    if (Ref<EffectAssetService> effects = UlviBase::Service::Get<EffectAssetService>())
        if (Ref<TaskList> tasks = effects->generateLoadingTask())
            for (Ref<Task> task : *tasks)
                if (task)
                    series->addTask(task);
    return series.As<Task>();
}

void PlayLocalBattleMusic(Ref<VantaEngine::AudioClip> clip)
{
    Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>();
    if (!sounds)
        return;
    // Both volumes are set even when there is no clip, since later sound effects go through the
    // same service.
    sounds->set_effectSoundVolume(1.0f);
    sounds->set_bgmSoundVolume(1.0f);
    if (clip)
        sounds->playBGM(clip, 1.0f, 1.0f, 128);
}

Coro LocalLoadingFlow(Task::Host host, Ref<VantaEngine::AudioClip> clip)
{
    // The data load is wrapped in a task of its own so that this flow can poll it; the music
    // starts only after it has finished.
    Ref<Task> start = objrt::New<Task>(host, Task::Enumerator(LocalBattleStartFlow()), false);
    start->Start();
    while (start->get_Running())
        co_yield nullptr;
    PlayLocalBattleMusic(clip);
}

Coro LocalUnitsLoadFlow(Task::Host host, Ref<GameObject> manager, Ref<BattleUnitHandler> units)
{
    // The terrain is set up before any unit is built, because the unit handler's load flows use
    // the same TerrainHandler for camera and start positions.
    if (Ref<TerrainHandler> terrain = manager->GetComponent<TerrainHandler>())
        terrain->initTerrains(0);
    co_yield nullptr;
    // Sounds and effects are loaded in full before the first unit is created.
    Ref<Task> loading = BattleEffectsLoadingTask(host);
    loading->Start();
    while (loading->get_Running())
        co_yield nullptr;
    // Both sides load side by side, and the wait ends only when the two flows are done. The
    // opponent flow gets stage index 0.
    Ref<UlviBase::ParallelTasks> sides = objrt::New<UlviBase::ParallelTasks>(host);
    sides->addTask(Task::Enumerator(units->loadPlayerFlow()));
    sides->addTask(Task::Enumerator(units->loadOpponentFlow(0)));
    sides->Start();
    while (sides->get_Running())
        co_yield nullptr;
    // Statistics are initialised last, when the units of both sides exist.
    if (Ref<PlayerStatisticData> statistics = manager->GetComponent<PlayerStatisticData>())
        statistics->init();
}

Coro LocalUnitsMoveInFlow(Ref<GameObject> manager, Ref<BattleUnitHandler> units)
{
    // Each unit is put into its looping idle before the move-in starts; units without an
    // AnimationPlayer are passed over.
    for (Ref<GameObject> unit : *units->get_allUnitsList())
        if (Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>())
            player->play(UnitAnimName::IDLE, true);
    // With no terrain handler, or no move-in task from it, the flow ends here without waiting.
    Ref<TerrainHandler> terrain = manager->GetComponent<TerrainHandler>();
    if (Ref<Task> moveIn = terrain ? terrain->generateMoveInTask() : nullptr)
    {
        moveIn->Start();
        while (moveIn->get_Running())
            co_yield nullptr;
    }
}

// ---- the showcase's controller

void BossSkillControl::Awake()
{
    // The services must be started first: the next line fetches BattleService and uses the result
    // directly.
    GameUtility::InitializeGameServices();
    UlviBase::Service::Get<BattleService>()->set_battleManager(get_gameObject());
}

void BossSkillControl::init()
{
    // The handler is looked up before the list starts, because initUnitsFlow reads m_unitHandler
    // when its turn comes.
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    // Order matters: the units are built from the master data that the loading flow brings in.
    m_battleTask->addTask(Task::Enumerator(loadingFlow()));
    m_battleTask->addTask(Task::Enumerator(initUnitsFlow()));
    m_battleTask->Start();
}

Coro BossSkillControl::loadingFlow()
{
    // Not a coroutine itself: it hands back the shared flow, bound to this object as host and to
    // the scene's clip.
    return LocalLoadingFlow(Task::Host(this), m_bgmClip);
}

Coro BossSkillControl::initUnitsFlow()
{
    Ref<Task> load = objrt::New<Task>(
        Task::Host(this), Task::Enumerator(LocalUnitsLoadFlow(Task::Host(this), get_gameObject(), m_unitHandler)),
        false);
    load->Start();
    while (load->get_Running())
        co_yield nullptr;
    // The boss is the first opponent, readable only after the load above has finished. An empty
    // list leaves m_bossUnit null, which addPassiveTask and resetPosFlow check for.
    Ref<BattleUnitHandler::Units> opponents = m_unitHandler->get_opponentUnitsList();
    m_bossUnit = opponents->get_Count() > 0 ? opponents->get_Item(0) : nullptr;
    Ref<Task> ready = objrt::New<Task>(Task::Host(this),
                                       Task::Enumerator(LocalUnitsMoveInFlow(get_gameObject(), m_unitHandler)), false);
    ready->Start();
    while (ready->get_Running())
        co_yield nullptr;
}

void BossSkillControl::Queue(Ref<Task> task)
{
    // A list that has finished its tasks is no longer running, so an added task would just sit
    // there; Start is called only in that case, and a running list reaches the task in its turn.
    m_battleTask->addTask(task);
    if (!m_battleTask->get_Running())
        m_battleTask->Start();
}

void BossSkillControl::addPassiveTask(int32_t index)
{
    // Every link may be null: the boss, its MobUnitData, the skill list or the entry. All of them,
    // like a bad index, end in the error below. With two skills, 0 and 1 are queued, while 2 or -1
    // is logged.
    Ref<MobUnitData> boss = m_bossUnit ? m_bossUnit->GetComponent<MobUnitData>() : nullptr;
    Ref<MobUnitData::Skills> skills = boss ? boss->get_passiveSkills() : nullptr;
    if (skills && index >= 0 && index < skills->get_Count() && skills->get_Item(index))
    {
        Queue(objrt::New<PassiveSkillTask>(get_gameObject(), m_bossUnit, skills->get_Item(index), boss->get_AIList(),
                                           index)
                  .As<Task>());
        return;
    }
    // The name falls back to the text "null", so the message can be built without a boss.
    Ref<String> name = m_bossUnit ? m_bossUnit->ToString() : String::NewUtf8("null");
    D::Error(String::NewUtf8((objrt::ToUtf8(name) + " don't have passive skill " + std::to_string(index)).c_str()),
             false);
}

void BossSkillControl::addAttackTask()
{
    Queue(objrt::New<NormalAttackTask>(get_gameObject(), m_bossUnit).As<Task>());
}

void BossSkillControl::addDeathTask()
{
    // The knock-out plays first, then idle and repositioning together, so the showcase boss stands
    // ready for the next action.
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    series->addTask(objrt::New<MobKOTask>(get_gameObject(), m_bossUnit).As<Task>());
    Ref<UlviBase::ParallelTasks> back = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    if (Ref<AnimationPlayer> player = m_bossUnit ? m_bossUnit->GetComponent<AnimationPlayer>() : nullptr)
        back->addTask(Task::Enumerator(player->playAnimationFlow(UnitAnimName::IDLE)));
    back->addTask(Task::Enumerator(resetPosFlow()));
    series->addTask(back.As<Task>());
    Queue(series.As<Task>());
}

Coro BossSkillControl::resetPosFlow()
{
    Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>();
    // Puts the boss back at the stop position the terrain gives for it; without terrain or boss it
    // only lets a frame pass.
    if (terrain && m_bossUnit)
        m_bossUnit->get_transform()->set_position(terrain->getCurrentUnitStopPos(m_bossUnit));
    co_yield nullptr;
}

void BossSkillControl::onEpicDeathTriggered(Ref<Task> epicDeathTask)
{
    // Appended without a Start, unlike Queue: the task runs as part of a list that is already
    // going.
    if (m_battleTask)
        m_battleTask->addTask(epicDeathTask);
}

// ---- the showcase's unit handler (its units' building is beside the quest handler's)

void BossSkillUnitHandler::ctor()
{
    BattleUnitHandler::ctor();
    // These ids are only compared with m_bossID in loadOpponentFlow, to decide whether the mob is
    // marked as BOSS.
    m_bossIDList = objrt::New<Ids>();
    for (int32_t id : {40055101, 30056101, 50057101, 60058101, 80059101, 70060101})
        m_bossIDList->Add(id);
}

Coro BossSkillUnitHandler::loadPlayerFlow()
{
    // Each of the five units gets its own store, but all stores point at the one base data
    // container; the index 0 to 4 tells the units apart.
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<PlayerDataStore> store = objrt::New<PlayerDataStore>();
        store->m_baseDataContainer = m_playerDatacContainer;
        initPlayer(objrt::New<PlayerData>(store, i).As<UnitData>());
    }
    // Camera and start positions are updated once, after all five units are in.
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
    {
        terrain->updateCameraPosition();
        terrain->updatePlayerPVPStartPosition();
    }
    for (Ref<GameObject> unit : *get_playerUnitsList())
        addRunningTrial(unit);
    co_yield nullptr;
}

Coro BossSkillUnitHandler::loadOpponentFlow(int32_t)
{
    Ref<UlviBase::MetaManager> manager =
        UlviBase::GameLoader::get_Instance() ? UlviBase::GameLoader::get_Instance()->get_MetaDataManager() : nullptr;
    Ref<MMobUnitData> record{};
    if (manager)
    {
        // An exception from the lookup becomes a null record, so a failed lookup and a missing
        // manager are both reported by the one error below.
        try
        {
            record = manager->GetMetaObject(m_bossID, String::NewUtf8("monster_data")).As<MMobUnitData>();
        }
        catch (const objrt::ManagedException&)
        {
            record = nullptr;
        }
    }
    if (!record)
        D::Error(String::NewUtf8(("[ERROR] Invalid mob ID " + std::to_string(m_bossID)).c_str()), false);
    Ref<MobData> mob = objrt::New<MobData>(record);
    // An id outside the list keeps the type that MobData gave it.
    if (m_bossIDList->Contains(m_bossID))
        mob->set_mobType(MobType::BOSS);
    // The formation id has to be on the data before initOpponent builds the unit from it.
    mob->set_formationID(m_bossFormationID);
    initOpponent(mob.As<UnitData>(), true);
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
        terrain->updateOpponentPVPStartPosition();
    for (Ref<GameObject> unit : *get_opponentUnitsList())
        addRunningTrial(unit);
    co_yield nullptr;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::BossSkillControl, "", "BossSkillControl")
{
    using T = game::BossSkillControl;
    // The clip carries SerializeField because the scene supplies it; m_bossUnit goes without, as
    // initUnitsFlow finds it at run time.
    c.Field("m_bgmClip", &T::m_bgmClip, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_bossUnit", &T::m_bossUnit, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("onEpicDeathTriggered", &T::onEpicDeathTriggered, Public | Virtual);
    c.Method("addPassiveTask", &T::addPassiveTask, Public);
    c.Method("addAttackTask", &T::addAttackTask, Public);
    c.Method("addDeathTask", &T::addDeathTask, Public);
    c.Method("loadingFlow", &T::loadingFlow, Public);
    c.Method("initUnitsFlow", &T::initUnitsFlow, Public);
    c.Method("resetPosFlow", &T::resetPosFlow, Public);
}

OBJRT_REGISTER(game::BossSkillUnitHandler, "", "BossSkillUnitHandler")
{
    using T = game::BossSkillUnitHandler;
    c.Field("m_bossFormationID", &T::m_bossFormationID, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_playerDatacContainer", &T::m_playerDatacContainer, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_bossID", &T::m_bossID, Private);
    c.Attr<VantaEngine::SerializeField>();
    // No SerializeField here: the constructor fills this list, while the three fields above it
    // come from the scene.
    c.Field("m_bossIDList", &T::m_bossIDList, Private);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                              Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                    Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}
