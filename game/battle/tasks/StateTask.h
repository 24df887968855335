#pragma once
// A flow state of a battle (StateTask): a task list on the battle controller that
// holds the battle manager's handlers, answers the player's input events while it
// is the state that runs, and offers the shared flows of every state: the
// wave-start skills, the end of a won quest and the end of an event battle
// reported to the game server. The queue of actions that do not come from the
// dexterity order (PlayerActionTask).
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"

namespace game
{
class StageHandler;
class BattleUnitHandler;
class BattleControl;
class TerrainHandler;
class BattleCompleteData;

class StateTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(StateTask, UlviBase::LinkListTask)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<StageHandler> m_stageHandler;
    objrt::Ref<BattleUnitHandler> m_unitHandler;
    objrt::Ref<BattleControl> m_battleControl;
    objrt::Ref<TerrainHandler> m_terrainHandler;

    // The list runs on the manager's battle controller; the handlers are looked
    // up on the manager (a missing one stays empty).
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);

    // Input events; a state answers those it overrides.
    virtual void onPlayerKO(objrt::Ref<VantaEngine::GameObject>) {}
    virtual void onPlayerAvatarPushed(objrt::Ref<VantaEngine::GameObject>) {}
    virtual void onTryHeroicRush(objrt::Ref<VantaEngine::GameObject>) {}
    virtual void onPlayerHeroicRushTriggered(objrt::Ref<VantaEngine::GameObject>) {}
    virtual void onAutoButtonClicked() {}
    virtual void onOpponentClicked(objrt::Ref<VantaEngine::GameObject>) {}
    virtual void onProceedButtonClicked() {}
    virtual void onPassiveSkillTriggered(objrt::Ref<UlviBase::Task>) {}
    virtual void onEpicDeathTriggered(objrt::Ref<UlviBase::Task>) {}
    virtual void onTimeOut() {}
    virtual void removePlayerActionTask(objrt::Ref<UlviBase::Task>) {}

    // Appends the wave-start skills of all units: those without damage together,
    // then the damaging ones one after another, by dexterity from the highest.
    void initWaveStartSkills();
    // The end of a won quest battle: the result to the battle data, then the
    // result popup, or the event end sent to the server first.
    objrt::Coro battleCompletedFlow();
    // The record of the won battle: each player unit and the share of its HP left.
    objrt::Ref<BattleCompleteData> buildBattleCompleteData();
    // Sends the end of the event battle to the game server.
    void SendEventDataOnServer();
    // The answer to the event end: the event's rewards and the result popup, or
    // the retry popup.
    void EventEndCompleted(Args param);
    // The retry button of the failure popup: the same request again.
    void RetryEventEnd(Args);
};

class PlayerActionTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(PlayerActionTask, UlviBase::LinkListTask)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);
    // Shows the HUD when a queued action other than a heroic rush starts.
    void onChildTaskStart() override;
    // Unlinks the first waiting entry of the task; a running entry stays.
    void removeTask(objrt::Ref<UlviBase::Task> task);
};
}
