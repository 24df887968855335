/*
 * Restarts a quest battle through a chain of coroutine flows, where a running flow appends the
 * ones that follow it. The constructor queues the entry flow, which sets music, stage index and
 * terrain, then appends a loading group and the flow that comes after it. That later flow poses
 * the units, queues the status effects and last the exit flow, which passes control to the combat
 * state. The stored resume data supplies both the wave and the units' values, so it has to be set
 * before the entry flow runs.
 */
#include "game/battle/tasks/ResumeQuestStateTask.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/StageData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/tutorial/TutorialService.h"

#include <algorithm>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

void ResumeQuestStateTask::ctor(Ref<GameObject> battleManager, Ref<BattleResumeData> resumeData)
{
    StateTask::ctor(battleManager);
    m_resumeData = resumeData;
    addTask(Task::Enumerator(onEnterFlow()));
}

int32_t ResumeQuestStateTask::StartNode(int32_t levelStartNode, int32_t currentWave)
{
    // A start node of 4 and wave 2 give 4 + 2 + 1 = 7; a start node of -1 counts as 0, so wave 0
    // gives 1.
    return std::max(levelStartNode, 0) + currentWave + 1;
}

Coro ResumeQuestStateTask::onEnterFlow()
{
    D::Warn(String::NewUtf8("[INFO]ResumeQuestStateTask->onEnterFlow: on enter task"), false);
    const int32_t wave = m_resumeData->get_currentWave();
    Ref<StageHandler::Stages> stages = m_stageHandler->get_stageDataList();
    // The wave comes from stored data, so it is checked against the stage list before it is used
    // as an index. With 3 stages, wave 3 leaves the stage null, and the normal stage music is
    // chosen below.
    Ref<StageData> stage = stages && wave >= 0 && wave < stages->get_Count() ? stages->get_Item(wave) : nullptr;
    Ref<String> music = stage && stage->m_stageType == StageType::FINAL_BOSS ? m_stageHandler->get_bossBGM()
                                                                              : m_stageHandler->get_stageBGM();
    Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>();
    if (sounds && music)
        sounds->playBattleBGM(music, 0.6f, 1.0f, 128);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    // Each link of this chain may be null; without level stats the start node falls back to 0, so
    // wave 2 leads to node 3.
    Ref<MLevelStats> stats = battle ? battle->GetLevelStats() : nullptr;
    const int32_t node = StartNode(stats ? stats->get_StartNode() : 0, wave);
    // The stage index is the wave itself, counted from 0, while the terrain takes the node, which
    // is at least one higher.
    m_stageHandler->m_currentStageIndex = wave;
    m_terrainHandler->initTerrains(node);
    co_yield nullptr;
    Ref<UlviBase::ParallelTasks> loading = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    // The player steps run in series because the stored values are written to units found in the
    // handler's map, so those must be loaded first, and the HUD is set up after the values are in
    // place. The enemies need none of this and load alongside.
    Ref<UlviBase::SeriesTasks> players = objrt::New<UlviBase::SeriesTasks>(get_riziClass());
    players->addTask(Task::Enumerator(m_unitHandler->loadPlayerFlow()));
    players->addTask(Task::Enumerator(resumePlayerUnitFlow()));
    players->addTask(Task::Enumerator(initUIFlow()));
    loading->addTask(Ref<Task>(players));
    loading->addTask(Task::Enumerator(m_unitHandler->loadOpponentFlow(wave)));
    addTask(Ref<Task>(loading));
    // Queued behind the loading group, because it walks the loaded units and places the enemies.
    addTask(Task::Enumerator(postUnitLoadingFlow()));
    co_yield nullptr;
}

Coro ResumeQuestStateTask::resumePlayerUnitFlow()
{
    Ref<BattleResumeData::Units> units = m_resumeData->get_unitResumeDataList();
    Ref<BattleUnitHandler::UnitMap> map = m_unitHandler->get_playerUnitsMap();
    // The slot is both the index into the stored list and the key in the unit map. A null list
    // skips the loop, and a list shorter than the formation ends it early.
    for (int32_t slot = 0; units && slot < BattleResumeData::kFormationSlots && slot < units->get_Count(); ++slot)
    {
        Ref<UnitResumeData> stored = units->get_Item(slot);
        Ref<GameObject> unit = nullptr;
        // A slot with no stored unit or no loaded one is passed over, so a gap in the formation
        // does not stop the slots after it.
        if (!stored || stored->get_isEmpty() || !map || !map->TryGetValue(slot, unit) || !unit)
            continue;
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        if (!data)
            continue;
        data->setHP(stored->get_currentHP());
        data->setMP(stored->get_currentMP());
    }
    co_yield nullptr;
}

Coro ResumeQuestStateTask::initUIFlow()
{
    // Tutorial mode only for the tutorial's boss battle (its checkpoint 1) while the
    // tutorial is unfinished.
    const bool tutorial =
        !TutorialService::isTutorialCompleted() && TutorialService::IsOldharth_Boss_Battle_TutorialStage();
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    // Without the service or its HUD the flow just ends, and the rest of the series goes on.
    if (Ref<BattleMenuHandler> hud = battle ? battle->get_battleUI() : nullptr)
        hud->initBattleUI(m_unitHandler->get_playerUnitsList(), tutorial, true);
    co_yield nullptr;
}

Coro ResumeQuestStateTask::postUnitLoadingFlow()
{
    co_yield nullptr;
    m_terrainHandler->updateOpponentResumePosition();
    for (Ref<GameObject> unit : *m_unitHandler->get_playerUnitsList())
    {
        Ref<AnimationPlayer> animation = unit->GetComponent<AnimationPlayer>();
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        if (!animation)
            continue;
        // The stored HP is in place by now, so a unit that was knocked out before the interruption
        // takes its KO pose instead of idling. A unit without battle data idles.
        if (data && data->get_isKOed())
            animation->initWithKO();
        else
            animation->play(UnitAnimName::IDLE, true);
    }
    // The order matters: the enter-quest effects are queued ahead of the exit flow, so they come
    // before the combat state is handed over.
    addTask(Task::Enumerator(m_unitHandler->triggerOverTimeEffectFLow(Trigger_Point::ON_ENTER_QUEST)));
    addTask(Task::Enumerator(onExitFlow()));
    if (Ref<PlayerStatisticData> statistics = m_battleManager->GetComponent<PlayerStatisticData>())
        statistics->init();
    co_yield nullptr;
}

Coro ResumeQuestStateTask::onExitFlow()
{
    D::Warn(String::NewUtf8("[INFO]ResumeQuestStateTask->onExitFlow: on exit task"), false);
    // The combat state goes to the battle control's task list, not to this one, so this state can
    // run out while the battle carries on.
    m_battleControl->get_battleTask()->addTask(Ref<Task>(objrt::New<PVECombatFlowStateTask>(m_battleManager)));
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ResumeQuestStateTask, "", "ResumeQuestStateTask")
{
    using T = game::ResumeQuestStateTask;
    c.Field("m_resumeData", &T::m_resumeData, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("resumePlayerUnitFlow", &T::resumePlayerUnitFlow, Public);
    c.Method("initUIFlow", &T::initUIFlow, Public);
    c.Method("postUnitLoadingFlow", &T::postUnitLoadingFlow, Public);
    c.Method("onExitFlow", &T::onExitFlow, Public);
}
