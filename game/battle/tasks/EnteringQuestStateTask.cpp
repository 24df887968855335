/*
 * Brings a quest battle from its start, or from one stage to the next, up to the point where
 * combat begins. Each state task queues its enter flow when built; the flows then append the
 * following steps to the task's own list, so the order of the addTask calls is the order of play.
 * The exit flow comes last and hands over by appending a combat task to the battle control's list.
 * Handlers for units, terrain and stages are shared through the task's members, while the HUD,
 * sound service and player record may be absent and are checked.
 */
#include "game/battle/tasks/EnteringQuestStateTask.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/control/TreasureBoxHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/OneComboTask.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/TutorialBossFightFlowStateTask.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/tutorial/TutorialService.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
// Progress messages also go through the warning log, marked as information by their text only.
void QuestWarn(const char* text)
{
    D::Warn(System::String::NewUtf8(text), false);
}

// Returns null without a battle service, so callers test the result before using it.
Ref<BattleMenuHandler> QuestHud()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

// Without a sound service or a track name nothing is requested, and the current music is left
// alone.
void QuestMusic(const Ref<System::String>& name)
{
    Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>();
    if (sounds && name)
        sounds->playBattleBGM(name, 0.6f, 1.0f, 128);
}

// The player units ordered by formation index.
Ref<BattleMenuHandler::Units> QuestByFormation(const Ref<BattleUnitHandler>& handler)
{
    Ref<BattleMenuHandler::Units> units = handler->get_playerUnitsList();
    // Ascending order: units with formation indices 2, 0, 1 come out as 0, 1, 2. Each unit needs a
    // BattleUnitData.
    units->SortWith([](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        const int32_t fa = a->GetComponent<BattleUnitData>()->get_formationIndex();
        const int32_t fb = b->GetComponent<BattleUnitData>()->get_formationIndex();
        return fa < fb ? -1 : (fa > fb ? 1 : 0);
    });
    return units;
}

// The player's record of the battle being fought; none for a battle without a player
// state (a development or test battle).
Ref<BattleData> QuestBattleRecord()
{
    // Any link from the loader to the player can be missing; the chain then yields null instead of
    // failing.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    Ref<UlviBase::GameStateManager> states = loader ? loader->get_GameStateManager() : nullptr;
    Ref<GamePlayer> player = states ? states->get_GamePlayer().As<GamePlayer>() : nullptr;
    return player ? player->GetBattleData() : nullptr;
}

// Pause or resume every unit that still exists.
template <class F> void ForEachQuestUnit(const Ref<BattleUnitHandler>& handler, F apply)
{
    if (!handler)
        return;
    // The list may hold units already destroyed, so existence is tested before a component is
    // asked for. Units without a control are skipped.
    for (Ref<GameObject> unit : *handler->get_allUnitsList())
        if (VantaEngine::Object::op_Implicit(unit))
            if (Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>())
                apply(control);
}
}

// Asked once for the HUD set-up and again when the combat task is chosen; both answers must agree
// for the tutorial battle to get its own HUD and its own flow.
bool EnteringQuestStateTask::IsFirstTutorialBattle()
{
    // The tutorial's boss battle: an unfinished tutorial at its boss-battle checkpoint.
    return !TutorialService::isTutorialCompleted() && TutorialService::IsOldharth_Boss_Battle_TutorialStage();
}

void EnteringQuestStateTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    // Cleared before any flow can run, because waitForUserInputFlow ends as soon as it is true.
    m_proceedToNext = false;
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro EnteringQuestStateTask::onEnterFlow()
{
    QuestWarn("[INFO]EnteringQuestStateTask->onEnterFlow: on enter task");
    QuestMusic(m_stageHandler->get_stageBGM());
    // The terrains must be ready before postPlayerLoadingFlow asks the handler for the move.
    m_terrainHandler->initTerrains(0);
    co_yield nullptr;
    QuestMusic(m_stageHandler->get_stageBGM());
    // Loading is queued ahead of the next flow, which needs the player units for the HUD order,
    // the entry effects and the buffs.
    addTask(Task::Enumerator(m_unitHandler->loadPlayerFlow()));
    addTask(Task::Enumerator(postPlayerLoadingFlow()));
    co_yield nullptr;
}

Coro EnteringQuestStateTask::postPlayerLoadingFlow()
{
    // Three branches run side by side: the march followed by the on-enter effects, the HUD set-up,
    // and the loading of the first opponents. The group is one step of the list, so what is queued
    // after it waits for the slowest branch.
    Ref<UlviBase::ParallelTasks> entering = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    Ref<UlviBase::SeriesTasks> march = objrt::New<UlviBase::SeriesTasks>(get_riziClass());
    // With no move to make, the march consists of the on-enter effects alone.
    if (Ref<Task> move = m_terrainHandler->generateMoveToNextTask())
        march->addTask(move);
    march->addTask(Task::Enumerator(m_unitHandler->triggerOverTimeEffectFLow(Trigger_Point::ON_ENTER_QUEST)));
    entering->addTask(Ref<Task>(march));
    entering->addTask(Task::Enumerator(initUIFlow()));
    Ref<UlviBase::SeriesTasks> wave = objrt::New<UlviBase::SeriesTasks>(get_riziClass());
    wave->addTask(Task::Enumerator(m_unitHandler->loadOpponentFlow(0)));
    entering->addTask(Ref<Task>(wave));
    addTask(Ref<Task>(entering));

    // Kept out of the group above because the opponents have to be loaded before their passive
    // buffs can be applied. The two sides do not depend on each other and run together.
    Ref<UlviBase::ParallelTasks> buffs = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    buffs->addTask(Task::Enumerator(m_unitHandler->applyPassiveBuffFlow(UNIT_SIDE::PLAYER)));
    buffs->addTask(Task::Enumerator(m_unitHandler->applyPassiveBuffFlow(UNIT_SIDE::OPPONENT)));
    addTask(Ref<Task>(buffs));
    addTask(Task::Enumerator(onExitFlow()));
    co_yield nullptr;
}

Coro EnteringQuestStateTask::initUIFlow()
{
    if (Ref<BattleMenuHandler> hud = QuestHud())
    {
        // The tutorial battle skips the record lookup and passes true for both flags.
        if (IsFirstTutorialBattle())
            hud->initBattleUI(QuestByFormation(m_unitHandler), true, true);
        else
        {
            // Without the player's battle record the stage counts as cleared.
            Ref<BattleData> battle = QuestBattleRecord();
            const bool isStageCleared = !battle || battle->get_IsCleared();
            hud->initBattleUI(QuestByFormation(m_unitHandler), false, isStageCleared);
        }
    }
    co_yield nullptr;
}

Coro EnteringQuestStateTask::onExitFlow()
{
    co_yield nullptr;
    QuestWarn("[INFO]EnteringQuestStateTask->onExitFlow: on exit task");
    // Statistics are optional. They are reset first, then every player unit is reported with 0
    // damage before the fight starts; the reverse order would wipe those reports.
    Ref<PlayerStatisticData> statistics = m_battleManager->GetComponent<PlayerStatisticData>();
    if (statistics)
    {
        statistics->init();
        for (Ref<GameObject> unit : *m_unitHandler->getUnitList(UNIT_SIDE::PLAYER))
            statistics->addDamageMade(unit, 0);
    }
    // The combat task goes on the battle control's list, not on this task's own, so it does not
    // depend on this task still running.
    Ref<UlviBase::LinkListTask> battle = m_battleControl->get_battleTask();
    if (IsFirstTutorialBattle())
        battle->addTask(Ref<Task>(objrt::New<TutorialBossFightFlowStateTask>(m_battleManager)));
    else
        battle->addTask(Ref<Task>(objrt::New<PVECombatFlowStateTask>(m_battleManager)));
}

// Waits until the proceed flag is set or auto battle is on. Both are read again each frame, so
// switching auto battle on during the wait ends it; without that handler only the flag does.
Coro EnteringQuestStateTask::waitForUserInputFlow()
{
    if (Ref<BattleMenuHandler> hud = QuestHud())
        hud->onBattleStart();
    Ref<PVEAutoBattleHandler> autoBattle = m_battleManager->GetComponent<PVEAutoBattleHandler>();
    while (!m_proceedToNext && !(autoBattle && autoBattle->get_enabled()))
        co_yield nullptr;
    // Looked up afresh, since the HUD may have gone away during the wait.
    if (Ref<BattleMenuHandler> hud = QuestHud())
        hud->enableProceedButton(false);
}

void GoToNextStageStateTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    addTask(Task::Enumerator(onEnterFlow()));
}

// Missing stage data counts as no final boss, so the music stays unchanged.
bool GoToNextStageStateTask::isFinalBoss()
{
    Ref<StageData> stage = m_stageHandler->getCurrentStageData();
    return stage && stage->m_stageType == StageType::FINAL_BOSS;
}

Coro GoToNextStageStateTask::onEnterFlow()
{
    QuestWarn("[INFO]GoToNextStageStateTask->onEnterFlow: on enter task");
    if (isFinalBoss())
        QuestMusic(m_stageHandler->get_bossBGM());
    Ref<UlviBase::ParallelTasks> next = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    Ref<UlviBase::SeriesTasks> wave = objrt::New<UlviBase::SeriesTasks>(get_riziClass());
    // The stage index is used as it stands and is not advanced here, so it must already point at
    // the new stage when this flow runs.
    wave->addTask(Task::Enumerator(m_unitHandler->loadOpponentFlow(m_stageHandler->get_currentStageIndex())));
    next->addTask(Ref<Task>(wave));
    // The move runs beside the loading, and the buffs below wait for both. Without a move only the
    // loading is waited for.
    if (Ref<Task> move = m_terrainHandler->generateMoveToNextTask())
        next->addTask(move);
    addTask(Ref<Task>(next));
    // Opponents only: the player units got their passive buffs on entering the quest and stay for
    // the next stage.
    addTask(Task::Enumerator(m_unitHandler->applyPassiveBuffFlow(UNIT_SIDE::OPPONENT)));
    addTask(Task::Enumerator(onExitFlow()));
    co_yield nullptr;
}

Coro GoToNextStageStateTask::onExitFlow()
{
    co_yield nullptr;
    QuestWarn("[INFO]GoToNextStageStateTask->onExitFlow: on enter task");
    // No tutorial check here: a later stage continues with the ordinary combat flow.
    m_battleControl->get_battleTask()->addTask(Ref<Task>(objrt::New<PVECombatFlowStateTask>(m_battleManager)));
}

// Pausing the task list does not by itself stop the units, so each one is paused through its
// control as well. UnPause must cover the same units, or some would stay frozen.
void GoToNextStageStateTask::Pause()
{
    StateTask::Pause();
    ForEachQuestUnit(m_unitHandler, [](const Ref<BattleUnitControl>& control) { control->pause(); });
}

void GoToNextStageStateTask::UnPause()
{
    StateTask::UnPause();
    ForEachQuestUnit(m_unitHandler, [](const Ref<BattleUnitControl>& control) { control->unPause(); });
}

// Searches the members of every formed combo and stops at the first match, comparing object
// references. Before a combo list exists the answer is false.
bool PVEControl::isInFromedCombo(Ref<GameObject> unit)
{
    if (!m_formedComboList)
        return false;
    for (Ref<OneComboTask> combo : *m_formedComboList)
        for (Ref<GameObject> member : *combo->get_actionUnitList())
            if (member == unit)
                return true;
    return false;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EnteringQuestStateTask, "", "EnteringQuestStateTask")
{
    using T = game::EnteringQuestStateTask;
    // The registered names are plain strings, so renaming a member in C++ leaves them as they are.
    c.Field("m_proceedToNext", &T::m_proceedToNext, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("postPlayerLoadingFlow", &T::postPlayerLoadingFlow, Public);
    c.Method("initUIFlow", &T::initUIFlow, Public);
    c.Method("onExitFlow", &T::onExitFlow, Public);
    c.Method("waitForUserInputFlow", &T::waitForUserInputFlow, Public);
}

OBJRT_REGISTER(game::GoToNextStageStateTask, "", "GoToNextStageStateTask")
{
    using T = game::GoToNextStageStateTask;
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("onExitFlow", &T::onExitFlow, Public);
    c.Method("isFinalBoss", &T::isFinalBoss, Public);
    // Registered as virtual because these extend the base task's own pausing.
    c.Method("Pause", &T::Pause, Public | Virtual);
    c.Method("UnPause", &T::UnPause, Public | Virtual);
}
