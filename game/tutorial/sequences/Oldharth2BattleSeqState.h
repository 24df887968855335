#pragma once
// The scripted second tutorial-zone battle (the combo lesson): the guide explains
// combos, the arrow leads through three avatars whose elements make up a combo of the
// master data, from the last slot down, then three more from the first slot up, then
// the combo information button and its popup's close button.
#include "System/Collections/Generic/List.h"
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BattleMainMenuLayerHandler;
class BattleMenuHandler;
class PVEControl;
class PlayerAvatarPushButtonHandler;
enum class ELEMENT_TYPE : int32_t;

class Oldharth2BattleSeqState : public TutorialSeqState
{
    OBJRT_CLASS(Oldharth2BattleSeqState, TutorialSeqState)

public:
    using Buttons = System::Collections::Generic::List<objrt::Ref<PlayerAvatarPushButtonHandler>>;
    using Elements = System::Collections::Generic::List<int32_t>;

    objrt::Ref<BattleMenuHandler> m_battleMenuHandler;
    objrt::Ref<PVEControl> m_battlePveControl;
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<BattleMainMenuLayerHandler> m_battleMainMenuLayer; // kept for a host; the lesson does not use it
    objrt::Ref<Buttons> m_comboBtnList;
    objrt::Ref<Elements> m_selectedComboElementTypeList;
    int32_t m_transitionCounter;
    objrt::Ref<UlviAction> m_onActionFin;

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

    objrt::Coro DoExplainCombo();
    objrt::Coro DoIndicateCombo1();
    objrt::Coro DoIndicateCombo2();
    objrt::Coro DoIndicateCombo3();
    objrt::Coro DoTransition();
    objrt::Coro DoExplainReverseCombo();
    objrt::Coro DoIndicateReverseCombo1();
    objrt::Coro DoIndicateReverseCombo2();
    objrt::Coro DoIndicateReverseCombo3();
    objrt::Coro DoExplainElementCorrelation();
    objrt::Coro DoCloseElementCorrelationPopup();
    objrt::Coro DoExplainOldharth_2();
    objrt::Coro CheckHeroichRushORCombo();

    // The arrow at the avatar of the first slot (from 0 up when ascending, from 5 down
    // otherwise) not yet tapped whose unit can continue a combo; nothing without one.
    void PreComboIndicate(bool ascending);
    // Whether a combo of the master data starts with the elements tapped so far
    // followed by this one.
    bool IsValidElementForCombo(ELEMENT_TYPE element);
    void DoCompleteCombo(Args args, int32_t nextID);
    void ForceSetMP(float ratio);
    void CleanUpPreviousAction(int32_t finishedID);
    void DoWaitTillBattleSceneFinished();

private:
    void EnsureHandlers();
    void AddStep(int32_t id, objrt::Coro step);
    int32_t Wave();
    objrt::Coro WaitWhile(int32_t actionID);
};
}
