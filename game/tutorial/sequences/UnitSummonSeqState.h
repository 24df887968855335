#pragma once
// The shard summon lesson: a story, the side menu's unit button, the summonable unit
// in the unit list, its popup's Yes, the close of the summoned-unit popup and a
// closing story. Its end completes the checkpoint, which saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UIUnitSquad;
class UIUnitDragListItem;

class UnitSummonSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitSummonSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onIndicateUnitButton;
    objrt::Ref<UlviAction> m_onSummonFinish;
    objrt::Ref<UlviAction> m_onInsufficientGold;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void ExplainSummon_Trigger();
    void DoIndicateMenuButton();
    void DoUIMenuDrop();
    void DoIndicateUnitButton(Args args);
    void IndicateSummonUnit();
    void IndicateSummonPopup();
    void ExplainSummonFinish();
    void OnSummonFinish(Args args);
    void OnInsufficientGoldPopup(Args args);
    void CleanUpPreviousAction();

    // The first item, in hierarchy order, showing the unit with that id while it can
    // be summoned; null when there is none.
    static objrt::Ref<UIUnitDragListItem> SummonableItem(const objrt::Ref<UIUnitSquad>& squad, int32_t unitId);
    static objrt::Ref<UIUnitDragListItem> SummonableItem(
        const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragListItem>>>& items, int32_t unitId);

private:
    void EnsureHandlers();
};
}
