#pragma once
// The scripted third tutorial-zone battle (the item lesson): the battle's data for the
// tutorial zone prepared and the battle scene entered, the guide's story, then the
// battle's requests for the item button's and the item use's steps.
#include "System/Collections/Generic/List.h"
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BattleMenuHandler;
class PVEControl;
class PlayerAvatarPushButtonHandler;

class Oldharth3BattleSeqState : public TutorialSeqState
{
    OBJRT_CLASS(Oldharth3BattleSeqState, TutorialSeqState)

public:
    using Buttons = System::Collections::Generic::List<objrt::Ref<PlayerAvatarPushButtonHandler>>;

    objrt::Ref<BattleMenuHandler> m_battleMenuHandler;
    objrt::Ref<PVEControl> m_battlePveContorl;
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<Buttons> m_itemUsedBtn;
    objrt::Bool m_isItemUsedTutorialCompleted;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onEnterBattleScene;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override {}
    void onActionFin(Args args) override;
    void assignMainUIHandler(Args args) override;
    objrt::Ref<UlviBase::Task> getTutorialTask() override;
    objrt::Ref<UlviBase::Task> getBattleActionTask() override;

    objrt::Coro InitOldharth3BattleStateData();
    void onEnterBattleScene(Args args);
    void InitOldharth3BattleState();
    void CleanUpPreviousAction(int32_t finishedID);
    void DoWaitTillBattleSceneFinished();

    objrt::Coro DoExplainOldharth3();
    objrt::Coro DoSetPoisonStatus();
    objrt::Coro DoIndicateItemBtn();
    objrt::Coro DoIndicateAntidote();
    objrt::Coro DoWaitForItemUse();
    objrt::Coro DoOnItemUsed();

private:
    void EnsureHandlers();
    void AddStep(int32_t id, objrt::Coro step);
};
}
