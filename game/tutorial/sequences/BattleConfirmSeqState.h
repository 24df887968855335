#pragma once
// The squad confirmation before the first tutorial-zone battle, on the unit-select
// popup: the tutorial squad emptied, three units picked from the list, the formation
// dialogue, the drag of squad slot 1 onto slot 4, the enter-battle button; the
// battle scene's load hands over to the battle sequence.
#include "game/tutorial/TutorialSeqState.h"
#include "objrt/coro.h"

namespace VantaEngine
{
class GameObject;
}

namespace game
{
class UnitSelectListHandler;
class UnitSelectPopupHandler;

class BattleConfirmSeqState : public TutorialSeqState
{
    OBJRT_CLASS(BattleConfirmSeqState, TutorialSeqState)

public:
    objrt::Ref<VantaEngine::GameObject> m_swipeReleaseObject;
    objrt::Bool m_destroyTutorialBox;
    objrt::Bool m_swipeSuccess;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onUnitSelected;
    objrt::Ref<UlviAction> m_onUnitSwipeSuccess;
    objrt::Ref<UlviAction> m_onEnterBattleScene;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        m_destroyTutorialBox = true;
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;
    void OnUnitSelected(Args args);
    void OnUnitSwipeSuccess(Args args);
    // The battle scene has been entered: the checkpoint moves on to the battle.
    void onEnterBattleScene(Args args);

    // The n-th item (from 1) of the unit list that holds a unit, or null.
    static objrt::Ref<VantaEngine::GameObject> NthUnitItem(const objrt::Ref<UnitSelectListHandler>& list, int32_t n);

private:
    void EnsureHandlers();
    // Runs the step once the unit-select popup exists (at once when it does).
    bool WhenPopup(void (BattleConfirmSeqState::*step)());
    void ClearPreviousSquadData();
    void DoIndicateSelectUnit1Button();
    void DoIndicateSelectUnit2Button();
    void DoIndicateSelectUnit3Button();
    objrt::Coro DoSelectUnitButton(int32_t unitAction, objrt::Ref<UnitSelectPopupHandler> popup);
    void DoExplainBuffIndication();
    void DoIndicateUnitSwipe();
    void DoIndicateEnterBattle();
    void CleanUpPreviousAction();
    void GoBattleScene();
};
}
