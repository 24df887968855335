#pragma once
// The promotion lesson: on the unit screen the arrow at a unit that can be promoted
// (the tutorial unit first), the promote button and the promotion popup's Yes, then
// a closing story. Saving stays off until its checkpoint saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UIUnitSquad;
class UIUnitDragListItem;

class UnitPromotionSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitPromotionSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onFailPromote;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void DoSelectPromotionUnit();
    objrt::Coro WaitToSelectUnit(objrt::Ref<UIUnitSquad> squad);
    void DoIndicatePromoteButton();
    void DoIndicatePromotePopupYesButton();
    void ExplainUnitPromote_Complete();
    void OnTutorialFailPromote(Args args);
    void CleanUpPreviousAction();

    // The tutorial unit's item while it can be promoted below its highest evolution,
    // else the first such unit; null when there is none.
    static objrt::Ref<UIUnitDragListItem> ChooseUnitItem(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragListItem>>>& items);

private:
    void EnsureHandlers();
};
}
