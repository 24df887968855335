#pragma once
// The arena battle's states: entering (terrain, both squads, full HP and half MP,
// the march in) and combat (both sides automatic, one action at a time, ended by
// a wiped-out side or the time limit, then the end of the battle sent to the game
// server and its result shown).
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/battle/tasks/StateTask.h"

namespace game
{
class EnteringArenaStateTask : public StateTask
{
    OBJRT_CLASS(EnteringArenaStateTask, StateTask)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnUnitInitComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<EnteringArenaStateTask>(); }

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);
    objrt::Coro onEnterFlow();
    objrt::Coro postUnitLoadingFlow();
    objrt::Coro onExitFlow();
};

class PVPCombatFlowStateTask : public StateTask
{
    OBJRT_CLASS(PVPCombatFlowStateTask, StateTask)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnBattleEnd;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PVPCombatFlowStateTask>(); }

    objrt::Ref<UlviBase::LinkListTask> m_unitActionTask;
    objrt::Bool m_battleEnd;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);
    bool get_battleEnd() { return m_battleEnd; }
    objrt::Coro onEnterFlow();
    objrt::Coro onExitFlow();
    objrt::Coro findNextActionFlow();
    objrt::Coro waitForAllUnitMoveBackFinishFlow();
    objrt::Coro stateCheckFlow();
    objrt::Coro pvpCompletedFlow();
    void onPlayerHeroicRushTriggered(objrt::Ref<VantaEngine::GameObject> playerUnit) override;
    void onPassiveSkillTriggered(objrt::Ref<UlviBase::Task> passiveSkillTask) override;
    void onTimeOut() override;
    // Sends the end of the battle, stores and shows its result.
    objrt::Coro EndBattleCoroutine(objrt::Ref<UlviBase::Dict> parameters);
    // The end's answer read and stored under the arena data's end response; none
    // (after the server's own error popup or the connection-error popup) for a
    // failed request or an answer that is no end of battle.
    objrt::Ref<PVPEndBattleResponse> readEndBattleAnswer(objrt::Ref<UlviBase::HttpResponse> response);
    // The connection-error popup's button: the end sent again with the arena data built now.
    void RetryEndBattle(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
};
}
