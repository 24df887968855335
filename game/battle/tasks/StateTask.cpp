/*
 * Supplies what the battle states share, and a separate queue for player actions. A state takes
 * its handlers from the battle manager once, in the constructor, and the other methods work
 * through them. When a battle is won, the completion flow builds a record of the units' remaining
 * HP and passes it to the battle data, whose answer chooses between the result popup and a server
 * call. The server's reply arrives later through a delegate, and either grants the rewards or
 * offers a retry that sends the request again. The polling popup spans the time from request to
 * reply.
 */
#include "game/battle/tasks/StateTask.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/server/ServerService.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EventRecords.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"
#include "objrt/text.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

}

void StateTask::ctor(Ref<GameObject> battleManager)
{
    // The base list needs its host first: the battle control component is the behaviour the list's
    // tasks run on.
    UlviBase::LinkListTask::ctor(Host(battleManager->GetComponent<BattleControl>()));
    m_battleManager = battleManager;
    m_stageHandler = battleManager->GetComponent<StageHandler>();
    m_unitHandler = battleManager->GetComponent<BattleUnitHandler>();
    m_battleControl = battleManager->GetComponent<BattleControl>();
    m_terrainHandler = battleManager->GetComponent<TerrainHandler>();
}

void StateTask::initWaveStartSkills()
{
    Ref<UlviBase::ParallelTasks> together = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    Ref<UlviBase::SeriesTasks> oneByOne = objrt::New<UlviBase::SeriesTasks>(get_riziClass());
    Ref<BattleUnitHandler::Units> units = m_unitHandler->get_allUnitsList();
    // Highest dexterity first; equal ones keep the handler's order.
    units->SortWith([](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        const int32_t da = a->GetComponent<BattleUnitData>()->getDex(nullptr);
        const int32_t db = b->GetComponent<BattleUnitData>()->getDex(nullptr);
        // A positive result puts b ahead of a: with dexterity 30 for a and 50 for b it returns 1,
        // so the faster unit leads.
        return db > da ? 1 : (db < da ? -1 : 0);
    });
    for (Ref<GameObject> unit : *units)
    {
        Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>();
        // A null result means the unit has no skill for the start of the wave; its action index is
        // still reset below.
        if (Ref<PassiveSkillTask> skill = control->generateWaveStartAction())
        {
            // Damaging skills go in series so that they play out in dexterity order, while the
            // others can overlap. If A (50) and C (30) deal damage and B (40) does not, B's skill
            // runs first, then A's, then C's.
            if (skill->get_hasDmgProcess())
                oneByOne->addTask(Ref<Task>(skill));
            else
                together->addTask(Ref<Task>(skill));
        }
        control->resetUnitActionIndex();
    }
    // Both groups are appended even when they are empty, and the order of these two lines is what
    // puts the harmless skills first.
    addTask(Ref<Task>(together));
    addTask(Ref<Task>(oneByOne));
}

Ref<BattleCompleteData> StateTask::buildBattleCompleteData()
{
    Ref<BattleCompleteData::Shares> shares = objrt::New<BattleCompleteData::Shares>();
    for (Ref<GameObject> unit : *m_unitHandler->getUnitList(UNIT_SIDE::PLAYER))
    {
        // A unit without its owned record has no entry (the record is the key).
        Ref<PlayerUnitData> data = unit->GetComponent<PlayerUnitData>();
        Ref<Unit> owned = data ? data->get_playerUnit() : nullptr;
        // The casts come before the division: 30 of 120 HP gives 0.25, where whole numbers would
        // give 0.
        if (owned)
            shares->set_Item(owned, static_cast<float>(data->get_HP()) / static_cast<float>(data->get_maxHp()));
    }
    Ref<BattleCompleteData> result = objrt::New<BattleCompleteData>();
    result->units = shares;
    return result;
}

Coro StateTask::battleCompletedFlow()
{
    // The record is taken at the start, so it holds the HP the units have at the moment the battle
    // ends.
    Ref<BattleCompleteData> result = buildBattleCompleteData();
    // The peddler is kept before the battle data records the completion.
    Ref<ShopPeddlerHandler> peddler = m_battleManager->GetComponent<ShopPeddlerHandler>();
    if (peddler && peddler->didShopPeddlerAppear())
        GameUtility::GetGamePlayer()->shop_peddler->AquireShopPeddler(static_cast<int32_t>(SHOP_PEDDLER_TYPE::GRISTEL));
    // True means the event end must reach the server first, so the result popup waits for the
    // reply. This flow does not wait for it: it yields once and ends, and EventEndCompleted
    // carries on from there.
    if (m_stageHandler->get_battleSetupData()->BattleCompleted(result))
        SendEventDataOnServer();
    else
        Popups()->ShowBattleResultPopup();
    co_yield nullptr;
}

void StateTask::SendEventDataOnServer()
{
    // Stays up until EventEndCompleted hides it, whether the call succeeds or fails.
    Popups()->ShowPolling();
    Ref<BattleData> battle = m_stageHandler->get_battleSetupData();
    Ref<UlviBase::Dict> params = objrt::New<UlviBase::Dict>();
    // The dictionary holds objects, so the plain values are boxed. The battle must carry event
    // data and a last stage result at this point, since both are read directly.
    params->Add(Text("event_mission_id"), objrt::Box(battle->event_data->event_mission_id));
    params->Add(Text("event_type"), objrt::Box(battle->event_data->event_type));
    params->Add(Text("current_wave"), objrt::Box(battle->curr_wave));
    params->Add(Text("stars"), objrt::Box(battle->GetLastStageResult()->stars));
    // The delegate refers to this state, so the reply is handled with the same stage handler and
    // battle data that the request was built from.
    UlviBase::Service::Get<UlviBase::ServerService>()->EventEnd(
        params, 0, objrt::NewDelegate<UlviAction>(Ref<StateTask>(this), &StateTask::EventEndCompleted));
}

void StateTask::RetryEventEnd(Args)
{
    // The button's arguments are not used; the parameters are read from the battle data again and
    // the polling popup is shown anew.
    SendEventDataOnServer();
}

void StateTask::EventEndCompleted(Args param)
{
    // An answer without its response, or whose text is no event end, counts as a
    // failed call: the player may retry, and nothing is granted.
    Ref<UlviBase::HttpResponse> response = nullptr;
    // A null or empty array leaves the response null, as does a first element of another type, and
    // all three end in the retry branch.
    if (param && param->Length() > 0)
        response = (*param)[0].As<UlviBase::HttpResponse>();
    else
        D::Warn(Text("[WARNING]StateTask->EventEndCompleted: no response"), false);
    // Stays null unless the call succeeded, had a text and that text could be read, so the one
    // test further down covers each kind of failure.
    Ref<MEventEndData> answer = nullptr;
    if (response && response->IsSuccess())
    {
        VantaEngine::Debug::Log(Text("EventBattleEndCompleted successful"));
        Ref<String> text = response->GetDecodedResponse();
        // A missing text is logged as an empty string, because the conversion is made only when
        // there is a text.
        VantaEngine::Debug::Log(
            String::NewUtf8("Server response for end event is " + (text ? objrt::ToUtf8(text) : std::string())));
        if (text)
            answer = UlviBase::Json::Read<MEventEndData>(objrt::ToUtf8(text));
        if (!answer)
            D::Warn(Text("[WARNING]StateTask->EventEndCompleted: the answer is no event end"), false);
    }
    if (answer)
    {
        Ref<BattleData> battle = m_stageHandler->get_battleSetupData();
        // The server's rewards must be copied into the stage result before the reward is given and
        // the popup opens; otherwise both would work without them.
        battle->GetLastStageResult()->CopyRewardFromEventResult(answer);
        battle->GiveEndBattleReward(false);
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->ClearEventData();
        Popups()->ShowBattleResultPopup();
    }
    else
    {
        // Nothing has been granted or cleared here, so pressing the button can repeat the request
        // from the same state.
        Popups()->ShowGeneralInfoPopup(Text("OOPS"), Text("Vortex end call failed. Can you please retry it?"),
                                       Text("RETRY"), true,
                                       objrt::NewDelegate<UlviAction>(Ref<StateTask>(this), &StateTask::RetryEventEnd),
                                       false);
    }
    // Closes the popup opened by SendEventDataOnServer on both branches; a retry opens it again.
    Popups()->HidePolling();
}

void PlayerActionTask::ctor(Ref<GameObject> battleManager)
{
    UlviBase::LinkListTask::ctor(Host(battleManager->GetComponent<BattleControl>()));
}

void PlayerActionTask::onChildTaskStart()
{
    // The HUD is fetched at each start instead of being kept, and without one there is nothing to
    // show.
    Ref<BattleMenuHandler> hud = UlviBase::Service::Get<BattleService>()->get_battleUI();
    if (!hud)
        return;
    Ref<UlviBase::LinkTask> entry = get_current();
    Ref<Task> task = entry ? entry->get_task() : nullptr;
    // A triggered skill leaves the HUD in whatever state it is in.
    if (task.Is<TriggeredSkillTask>())
        return;
    hud->showUI();
}

void PlayerActionTask::removeTask(Ref<Task> task)
{
    // The links are followed forward, so the entry before the present one is remembered to close
    // the gap. With A running, then B and C, removing B links A to C; removing C ends the list at
    // B.
    Ref<UlviBase::LinkTask> previous = nullptr;
    for (Ref<UlviBase::LinkTask> entry = m_current; entry; previous = entry, entry = entry->get_next())
    {
        // A running entry is passed over even if it holds the task, and the search goes on, so a
        // later waiting entry of the same task can still be removed.
        if (entry->get_Running() || entry->get_task() != task)
            continue;
        Ref<UlviBase::LinkTask> next = entry->get_next();
        if (!previous)
            m_current = next;
        else
            previous->set_next(next);
        // Without this the tail would still refer to the entry just unlinked.
        if (entry == m_tail)
            m_tail = previous;
        if (!m_current)
            m_tail = nullptr;
        // One call removes one entry; a second waiting entry of the same task stays, and a task
        // that is not found changes nothing.
        return;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::StateTask, "", "StateTask")
{
    using T = game::StateTask;
    c.Field("m_battleManager", &T::m_battleManager, Family);
    c.Field("m_stageHandler", &T::m_stageHandler, Family);
    c.Field("m_unitHandler", &T::m_unitHandler, Family);
    c.Field("m_battleControl", &T::m_battleControl, Family);
    c.Field("m_terrainHandler", &T::m_terrainHandler, Family);
    c.Ctor(&T::ctor);
    // These handlers have empty bodies in the base class, so a state that does not override one
    // ignores that event.
    c.Method("onPlayerKO", &T::onPlayerKO, Public | Virtual);
    c.Method("onPlayerAvatarPushed", &T::onPlayerAvatarPushed, Public | Virtual);
    c.Method("onTryHeroicRush", &T::onTryHeroicRush, Public | Virtual);
    c.Method("onPlayerHeroicRushTriggered", &T::onPlayerHeroicRushTriggered, Public | Virtual);
    c.Method("onAutoButtonClicked", &T::onAutoButtonClicked, Public | Virtual);
    c.Method("onOpponentClicked", &T::onOpponentClicked, Public | Virtual);
    c.Method("onProceedButtonClicked", &T::onProceedButtonClicked, Public | Virtual);
    c.Method("onPassiveSkillTriggered", &T::onPassiveSkillTriggered, Public | Virtual);
    c.Method("onEpicDeathTriggered", &T::onEpicDeathTriggered, Public | Virtual);
    c.Method("onTimeOut", &T::onTimeOut, Public | Virtual);
    c.Method("removePlayerActionTask", &T::removePlayerActionTask, Public | Virtual);
    c.Method("initWaveStartSkills", &T::initWaveStartSkills, Public);
    c.Method("battleCompletedFlow", &T::battleCompletedFlow, Public);
    c.Method("buildBattleCompleteData", &T::buildBattleCompleteData, Public);
    c.Method("SendEventDataOnServer", &T::SendEventDataOnServer, Public);
    c.Method("EventEndCompleted", &T::EventEndCompleted, Public);
    c.Method("RetryEventEnd", &T::RetryEventEnd, Private);
}

OBJRT_REGISTER(game::PlayerActionTask, "", "PlayerActionTask")
{
    using T = game::PlayerActionTask;
    c.Ctor(&T::ctor);
    c.Method("onChildTaskStart", &T::onChildTaskStart, Family | Virtual);
    c.Method("removeTask", &T::removeTask, Public);
}
