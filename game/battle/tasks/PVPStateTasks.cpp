/*
 * Carries an arena battle from loading to the server's answer in two states. The first loads both
 * sides, sets their starting HP and MP and then puts the second on the battle control's task list.
 * The second turns auto battle on and repeats rounds of action, wait and check until a side is
 * down or onTimeOut cuts the fight short. Both ways lead to pvpCompletedFlow, which reports the
 * battle and shows the result only after a usable answer. The reporting coroutines run as tasks on
 * the battle control, apart from the state's own list.
 */
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/base/ServerText.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/Http.h"
#include "game/base/Service.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVPControl.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/GameServerService.h"
#include "game/online/UpdateService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
void Info(const char* text)
{
    D::Warn(String::NewUtf8(text), false);
}

Ref<BattleMenuHandler> ArenaHud()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

bool SideDown(const Ref<BattleUnitHandler>& units)
{
    return units->areAllUnitsInKOState(UNIT_SIDE::PLAYER) || units->areAllUnitsInKOState(UNIT_SIDE::OPPONENT);
}

// Starts the coroutine at once, beside the task lists. The returned task can be polled through
// get_Running, or ignored when nobody has to wait.
Ref<Task> StartOn(const Ref<BattleControl>& host, Coro coroutine)
{
    return VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(host),
                                                           Task::Enumerator(std::move(coroutine)));
}
}

void EnteringArenaStateTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro EnteringArenaStateTask::onEnterFlow()
{
    Info("[INFO]EnteringArenaStateTask->onEnterFlow: on enter task");
    m_terrainHandler->initTerrains(0);
    co_yield nullptr;
    // Both sides load side by side, and postUnitLoadingFlow is queued behind the group, so it
    // finds the units of both in place.
    Ref<UlviBase::ParallelTasks> load = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    load->addTask(Task::Enumerator(m_unitHandler->loadPlayerFlow()));
    load->addTask(Task::Enumerator(m_unitHandler->loadOpponentFlow(0)));
    addTask(load.As<Task>());
    addTask(Task::Enumerator(postUnitLoadingFlow()));
    co_yield nullptr;
}

Coro EnteringArenaStateTask::postUnitLoadingFlow()
{
    co_yield nullptr;
    // Raised only after loading, so listeners can rely on the units being there.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitInitComplete, nullptr);
    if (Ref<PlayerStatisticData> statistics = m_battleManager->GetComponent<PlayerStatisticData>())
        statistics->init();
    // Full HP and half MP, rounded down and at least 1.
    for (Ref<GameObject> unit : *m_unitHandler->get_allUnitsList())
    {
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        data->setHP(1.0f);
        data->setMP(0.5f);
    }
    // There may be no move-in to play. The quest-entry effects are queued behind it, and
    // onExitFlow comes last, so the fight does not start before both are over.
    if (Ref<Task> moveIn = m_terrainHandler->generateMoveInTask())
        addTask(moveIn);
    addTask(Task::Enumerator(m_unitHandler->triggerOverTimeEffectFLow(Trigger_Point::ON_ENTER_QUEST)));
    addTask(Task::Enumerator(onExitFlow()));
    // Missing sounds, stage handler or stage music just leave the battle without this music.
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        if (m_stageHandler && m_stageHandler->get_stageBGM())
            sounds->playBattleBGM(m_stageHandler->get_stageBGM(), 0.6f, 1.0f, 128);
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
        assets->releaseBattleAssets();
    co_yield nullptr;
}

Coro EnteringArenaStateTask::onExitFlow()
{
    co_yield nullptr;
    Info("[INFO]EnteringArenaStateTask->onExitFlow: on exit task");
    // The hand-over: the combat state goes on the battle's list, not on this state's, which is
    // about to end.
    m_battleControl->get_battleTask()->addTask(objrt::New<PVPCombatFlowStateTask>(m_battleManager).As<Task>());
    // Reports zero damage for each unit, so that those which never strike are known to the
    // statistics too.
    if (Ref<PlayerStatisticData> statistics = m_battleManager->GetComponent<PlayerStatisticData>())
        for (Ref<GameObject> unit : *m_unitHandler->get_allUnitsList())
            statistics->addDamageMade(unit, 0);
    // Started as a task of its own instead of being queued, so the clock runs beside the fight and
    // does not wait for it.
    VantaExtensions::CoroutineExtensions::StartTask(get_riziClass(),
                                                    Task::Enumerator(m_battleControl->timeCheckFlow()));
}

void PVPCombatFlowStateTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    m_battleEnd = false;
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro PVPCombatFlowStateTask::onEnterFlow()
{
    Info("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task");
    // The turn order is reset before the entry effects and the wave-start skills, and the first
    // round is queued after them.
    m_battleControl->resetGenerateNextUnit();
    m_unitHandler->triggerOverTimeEffect(Trigger_Point::ON_ENTER_BATTLE);
    // Auto battle is turned on at the start of the fight without asking the player.
    if (Ref<PVPAutoBattleHandler> autoBattle = m_battleManager->GetComponent<PVPAutoBattleHandler>())
        autoBattle->set_enabled(true);
    initWaveStartSkills();
    addTask(Task::Enumerator(findNextActionFlow()));
    co_yield nullptr;
}

Coro PVPCombatFlowStateTask::onExitFlow()
{
    Info("[INFO]ComBatFlowStateTask->onExitFlow: on exit task");
    co_yield nullptr;
}

// One round: waiting triggered skills go first, as a single task, and only without them does the
// next unit take its turn. The queue is null until the first trigger, which counts as empty. A
// round without an action still reaches the check.
Coro PVPCombatFlowStateTask::findNextActionFlow()
{
    if (m_unitActionTask && !m_unitActionTask->get_isEmpty())
    {
        addTask(m_unitActionTask.As<Task>());
    }
    else
    {
        if (Ref<BattleMenuHandler> hud = ArenaHud())
            hud->showUI();
        if (Ref<GameObject> unit = m_battleControl->generateNextUnit())
            if (Ref<Task> action = unit->GetComponent<BattleUnitControl>()->generateAction())
                addTask(action);
    }
    addTask(Task::Enumerator(waitForAllUnitMoveBackFinishFlow()));
    addTask(Task::Enumerator(stateCheckFlow()));
    co_yield nullptr;
}

Coro PVPCombatFlowStateTask::waitForAllUnitMoveBackFinishFlow()
{
    // While both sides stand there is nothing to wait for, and the flow ends without yielding.
    if (SideDown(m_unitHandler))
    {
        addTask(m_unitHandler->waitForAllUnitsMoveBackFinishTask());
        co_yield nullptr;
    }
}

Coro PVPCombatFlowStateTask::stateCheckFlow()
{
    if (SideDown(m_unitHandler))
    {
        // Set before the result is sent, so a time-out that comes in during the request returns
        // early and does not report the battle again. Skills still waiting in the queue are not
        // played.
        m_battleEnd = true;
        addTask(Task::Enumerator(pvpCompletedFlow()));
    }
    else
    {
        addTask(Task::Enumerator(findNextActionFlow()));
    }
    co_yield nullptr;
}

Coro PVPCombatFlowStateTask::pvpCompletedFlow()
{
    Ref<PVPControl> arena = m_battleControl.As<PVPControl>();
    // The data is built once, at the moment the battle is closed. Without a PVPControl the request
    // goes out with null.
    Ref<UlviBase::Dict> data = arena ? arena->createArenaData() : nullptr;
    Ref<Task> end = StartOn(m_battleControl, EndBattleCoroutine(data));
    // Keeps this flow alive until the report is done, including the wait for the server.
    while (end && end->get_Running())
        co_yield nullptr;
}

void PVPCombatFlowStateTask::onPlayerHeroicRushTriggered(Ref<GameObject> playerUnit)
{
    // This method and onPassiveSkillTriggered share one queue; whichever runs first creates it.
    if (!m_unitActionTask)
        m_unitActionTask = objrt::New<UlviBase::LinkListTask>(Task::Host(m_battleControl));
    m_unitActionTask->addTask(objrt::New<TriggeredSkillTask>(m_battleManager, playerUnit).As<Task>());
}

void PVPCombatFlowStateTask::onPassiveSkillTriggered(Ref<Task> passiveSkillTask)
{
    if (!m_unitActionTask)
        m_unitActionTask = objrt::New<PlayerActionTask>(m_battleManager);
    // Passive skills go to the head, before the heroic rushes that are already waiting.
    m_unitActionTask->addTaskToHead(passiveSkillTask);
}

void PVPCombatFlowStateTask::onTimeOut()
{
    // The fight has already ended by knock-out, and its result is on the way.
    if (m_battleEnd)
        return;
    m_battleControl->pause();
    // Runs on the battle control instead of this state's list, so the report does not depend on
    // that list moving on after the pause.
    StartOn(m_battleControl, pvpCompletedFlow());
}

Coro PVPCombatFlowStateTask::EndBattleCoroutine(Ref<UlviBase::Dict> parameters)
{
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    Ref<UlviBase::HttpTask> request = server ? server->EndPVPBattle(parameters, 0, nullptr) : nullptr;
    // Without a server service there is no request. The null response then takes the same path as
    // a failed one.
    if (request)
        co_yield request->get_UntilDone();
    // Stops before the result popup and the end event. If a retry follows, it starts a new run of
    // this coroutine.
    if (!readEndBattleAnswer(request ? request->get_Response() : nullptr))
        co_return;
    Ref<PVPControl> arena = m_battleControl.As<PVPControl>();
    if (Ref<UpdateService> updates = UlviBase::Service::Get<UpdateService>())
    {
        // The arena data is refreshed before the result is shown, and the popup waits until the
        // refresh has ended, whether or not it succeeded.
        Ref<Task> refresh = StartOn(m_battleControl, updates->EnterMainArenaCoroutine());
        while (refresh && refresh->get_Running())
            co_yield nullptr;
    }
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowPVPBattleResult(arena ? arena->CreatePVPResult() : nullptr);
    // Last step, after the popup has been requested. Listeners receive an empty argument array,
    // not null.
    if (S().OnBattleEnd)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleEnd,
                                                         objrt::Array<Ref<System::Object>>::New(0));
}

// Turns the response into an answer, or gives null after the error has been dealt with. The caller
// only has to test for null.
Ref<PVPEndBattleResponse> PVPCombatFlowStateTask::readEndBattleAnswer(Ref<UlviBase::HttpResponse> response)
{
    Ref<PVPEndBattleResponse> answer{};
    if (response && response->IsSuccess())
    {
        Ref<String> text = response->GetDecodedResponse();
        // A missing text becomes an empty string, so the parser is still called and decides
        // whether there is an answer.
        const std::string json = text ? objrt::ToUtf8(text) : std::string();
        VantaEngine::Debug::Log(String::NewUtf8("End Battle json is " + UlviBase::ServerText::ForLog(json)));
        answer = UlviBase::Json::Read<PVPEndBattleResponse>(json);
    }
    // HandleErrorMessage goes first; if it returns true no further popup is shown. Otherwise the
    // connection popup appears, with RetryEndBattle as its action.
    if (!answer)
    {
        // An answer that is no end of battle counts as a failed request.
        if (!PopupService::HandleErrorMessage(response ? response->status_data : nullptr))
            if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
                popups->ShowGeneralInfoPopup(String::NewUtf8("POPUP_CONNECTION_ERROR_TEXT"),
                                             String::NewUtf8("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"),
                                             String::NewUtf8(""), true,
                                             objrt::NewDelegate<UlviAction>(Ref<PVPCombatFlowStateTask>(this),
                                                                            &PVPCombatFlowStateTask::RetryEndBattle),
                                             true);
        return nullptr;
    }
    // Stored before returning, so the answer is already with the player when EndBattleCoroutine
    // creates the result.
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->SetPVPData(String::NewUtf8(GameConstant::KEY_ARENA_END_BATTLE_RESPONSE), answer.As<System::Object>());
    return answer;
}

// The data is built anew for the second attempt. Only the request and what follows it are
// repeated; the battle itself does not resume.
void PVPCombatFlowStateTask::RetryEndBattle(Ref<objrt::Array<Ref<System::Object>>>)
{
    Ref<PVPControl> arena = m_battleControl.As<PVPControl>();
    StartOn(m_battleControl, EndBattleCoroutine(arena ? arena->createArenaData() : nullptr));
}
}

using namespace objrt::attrs;

// The event is registered as a static field: it belongs to the type, so listeners need no instance
// of the state.
OBJRT_REGISTER(game::EnteringArenaStateTask, "", "EnteringArenaStateTask")
{
    using T = game::EnteringArenaStateTask;
    c.StaticField("OnUnitInitComplete", &T::Statics::OnUnitInitComplete, Public);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("postUnitLoadingFlow", &T::postUnitLoadingFlow, Public);
    c.Method("onExitFlow", &T::onExitFlow, Public);
}

// The names in the strings are set by hand and have to be kept when a C++ member is renamed.
OBJRT_REGISTER(game::PVPCombatFlowStateTask, "", "PVPCombatFlowStateTask")
{
    using T = game::PVPCombatFlowStateTask;
    c.StaticField("OnBattleEnd", &T::Statics::OnBattleEnd, Public);
    c.Field("m_unitActionTask", &T::m_unitActionTask, Private);
    c.Field("m_battleEnd", &T::m_battleEnd, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("onExitFlow", &T::onExitFlow, Public);
    c.Method("findNextActionFlow", &T::findNextActionFlow, Public);
    c.Method("waitForAllUnitMoveBackFinishFlow", &T::waitForAllUnitMoveBackFinishFlow, Public);
    c.Method("stateCheckFlow", &T::stateCheckFlow, Public);
    c.Method("pvpCompletedFlow", &T::pvpCompletedFlow, Public);
    c.Method("onPlayerHeroicRushTriggered", &T::onPlayerHeroicRushTriggered, Public | Virtual);
    c.Method("onPassiveSkillTriggered", &T::onPassiveSkillTriggered, Public | Virtual);
    c.Method("onTimeOut", &T::onTimeOut, Public | Virtual);
    c.Method("EndBattleCoroutine", &T::EndBattleCoroutine, Public);
    c.Method("RetryEndBattle", &T::RetryEndBattle, Public);
    c.Method("readEndBattleAnswer", &T::readEndBattleAnswer, Public);
}
