#pragma once
// The unit detail lesson on the open unit screen: the arrow at a unit of the list,
// then at the enhance button until the unit shown reaches its level cap, the guide's
// evolution story, the promote button (whatever the evolution still lacks is given
// first), the equipment story once the evolution animation has finished, the weapon
// button and the first piece's equip button, then the closing story.
//
// No checkpoint of the tutorial service builds it: a host checkpoint adds it to its
// sequence machine and enters it while the unit screen is open or about to open. Its
// end completes the owning checkpoint while the tutorial's current checkpoint is
// kHostCheckpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class Unit;
class UnitSoloDisplay;
class UIUnitDragListItem;

class UnitDetailSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitDetailSeqState, TutorialSeqState)

public:
    enum class ActionID : int32_t
    {
        IndicateDetailButton = 0,
        indicateEnhanceButton = 1,
        indicateMaterial = 2,
        indicateXpUnit = 3,
        indicateConfirmBtn = 4,
        IndicateFuseBtn = 5,
        DoWaitEnhanceFin = 6,
        indicateEnhanceSkipButton = 7,
        indicateLevelUpButton = 8,
        ExplainEvolveUnit = 9,
        IndicateEvolveButton = 10,
        IndicateEvolveConfrim = 11,
        IndicateEvolveSkipButton = 12,
        indicateGearButton = 13,
        IndicateEquipItem = 14,
        ExplainEquipItem = 15,
        ExplainIndicateUnitEnhanceFinish = 16,
        IndicateSummonButton = 17,
        IndicateHomeButton = 18,
        DoNothing = 19,
    };

    // The checkpoint id under which the lesson's end completes its owner.
    static constexpr int32_t kHostCheckpoint = 41;

    objrt::Ref<Unit> m_currentSelectedUnit;
    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    objrt::Bool m_isEnhanceUnitStarted;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onEvolveAnimFin;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;
    void CleanUpPreviousAction(ActionID finished);
    void OnEvolveAnimFin(Args args);

    void doIndicateDetailButton();
    void doIndicateEnhanceButton();
    void ExplainEvolveUnit();
    void doIndicateEvolveButton();
    void ExplainIndicateEquip();
    void doIndicateGearButton();
    void doIndicateEquipButton();
    void ExplainIndicateUnitEnhanceFinish();
    // Steps no action of the lesson reaches: the unit selection layer's confirm button,
    // a tap on the fusion's highlighted box, the enhancement success layer's skip button
    // and a tap on the evolution's highlighted box, and the navigation bar's home
    // button (whose tap ends the lesson).
    void doIndicateConfirmBtn();
    void DoIndicateFuseBtn();
    void doIndicateEnhanceSkipButton();
    void doIndicateEvolveConfirmButton();
    void doIndicateHomeButton();

    // The master record id of the unit prepared for a leader of the element; 0 for none.
    static uint32_t PreparedUnitFor(int32_t element);

    // Waits for a T created after the wait began: a T that exists at the start ends
    // the wait without the action; otherwise the action runs, once, in the first
    // frame that finds one.
    template <class T> static objrt::Coro GetSelectedType(objrt::Ref<UlviAction> action)
    {
        if (VantaEngine::Object::op_Implicit(VantaEngine::Object::FindObjectOfType<T>()))
            co_return;
        for (;;)
        {
            co_yield nullptr;
            if (VantaEngine::Object::op_Implicit(VantaEngine::Object::FindObjectOfType<T>()))
                break;
        }
        Invoke(action);
    }

private:
    void EnsureHandlers();
    void Set(ActionID id) { setAction(static_cast<int32_t>(id)); }
    // Unequips, resets to level 1 and reports as selected the first listed unit that
    // is the leader's prepared unit; false (after the popup) without a leader.
    bool PrepareLeaderUnit(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragListItem>>>& items);
    // A step whose screen or unit is missing ends the lesson rather than wait forever.
    void EndForMissing(const char* what);
};
}
