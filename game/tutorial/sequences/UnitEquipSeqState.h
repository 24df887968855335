#pragma once
// The equip lesson: on the unit screen the arrow at the tutorial unit, its weapon
// equip button and the equip screen's first equipment, then a closing story. An
// empty equipment inventory first gets one piece, so there is something to equip.
// Its end completes the checkpoint, which saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UIUnitSquad;
class UIUnitDragListItem;

class UnitEquipSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitEquipSeqState, TutorialSeqState)

public:
    // The piece given when the inventory is empty.
    static constexpr uint32_t kGivenEquipmentId = 1000;

    objrt::Bool m_destroyTutorialBox;
    objrt::Ref<UlviAction> m_onActionFin;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void SelectEquipUnit();
    void IndicateEquipWeapon();
    void IndicateEquipFirstAvailableWeapon();
    void ExplainEquipComplete();
    void CleanUpPreviousAction();

    // The tutorial unit's item while it is acquired without a weapon, else the first
    // acquired unit without one; null when there is none.
    static objrt::Ref<UIUnitDragListItem> ChooseUnitItem(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragListItem>>>& items);

private:
    void EnsureHandlers();
};
}
