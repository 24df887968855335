#pragma once
// The evolution lesson: a story, the side menu's unit button, the unit whose shards
// are ready in the unit list, the evolve button and the evolve popup's Yes, then a
// closing story. Its end completes the checkpoint, which saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UIUnitSquad;
class UIUnitDragListItem;

class UnitEvolveSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitEvolveSeqState, TutorialSeqState)

public:
    objrt::Bool m_destroyTutorialBox;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onIndicateUnitButton;
    objrt::Ref<UlviAction> m_onInsufficientGold;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void ExplainEvolve_Trigger();
    void DoIndicateMenuButton();
    void DoUIMenuDrop();
    void DoIndicateUnitButton(Args args);
    void IndicateEvolveUnit();
    objrt::Coro WaitToSelectUnit(objrt::Ref<UIUnitSquad> squad);
    void IndicateEvolveButton();
    void IndicateEvolvePopup();
    void ExplainEvolve_Complete();
    void OnInsufficientGoldPopup(Args args);
    void CleanUpPreviousAction();

    // The first item, in hierarchy order, showing the unit with that id while it can
    // evolve; null when there is none.
    static objrt::Ref<UIUnitDragListItem> EvolvableItem(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragListItem>>>& items,
                                                        int32_t unitId);

private:
    void EnsureHandlers();
};
}
