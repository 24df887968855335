#pragma once
// The unit enhancement lesson: a story, the side menu's unit button, the tutorial
// unit in the unit list, the enhance button, the unit on the level-up page and the
// first potion, until the page reports the potion's use; a closing story ends it.
// Saving stays off until its checkpoint saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UIUnitSquad;
class UIUnitDragListItem;
class UIUnitDragLevelUpListItem;

class UnitEnhanceSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitEnhanceSeqState, TutorialSeqState)

public:
    objrt::Bool m_hasUnitLevelUp;
    objrt::Bool m_destroyTutorialBox;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onIndicateUnitButton;
    objrt::Ref<UlviAction> m_onUnitLevelUp;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void ExplainUnitEnhance_Intro();
    void DoIndicateMenuButton();
    void DoUIMenuDrop();
    void DoIndicateUnitButton(Args args);
    void DoSelectEnhanceUnit();
    objrt::Coro WaitToSelectUnit(objrt::Ref<UIUnitSquad> squad);
    void DoIndicateEnhanceButton();
    void IndicateLevelupDisplayUnit();
    void IndicatePotionItem();
    void ExplainUnitEnhance_Complete();
    void OnIndicateUnitLevelup(Args args);
    void AddUnitsToPlayerInventory();
    void CleanUpPreviousAction();

    // Choosers: each shows the instruction box with the given text and recreate flag
    // and points at the item it finds; true when an arrow was placed. The first of
    // each pair looks for the tutorial unit while it can still level, the second for
    // any acquired unit below its maximum level.
    bool SelectEnhanceUnit(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragListItem>>>& items, const char* text,
                           bool recreate);
    bool SelectAnyUnit(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragListItem>>>& items, const char* text,
                       bool recreate);
    bool SelectLevelUpEnhanceUnit(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragLevelUpListItem>>>& items,
                                  const char* text, bool recreate);
    bool SelectAnyLevelUpUnit(const objrt::Ref<objrt::Array<objrt::Ref<UIUnitDragLevelUpListItem>>>& items,
                              const char* text, bool recreate);

    // The first live item whose unit is acquired and below its maximum level, and when
    // tutorialOnly is set also the tutorial unit; null when there is none.
    template <class Item>
    static objrt::Ref<Item> FindUnitItem(const objrt::Ref<objrt::Array<objrt::Ref<Item>>>& items, bool tutorialOnly);
    // The list item the choosers point at: the tutorial unit while it can still level,
    // else the first acquired unit below its maximum level; null when there is none.
    template <class Item> static objrt::Ref<Item> ChooseUnitItem(const objrt::Ref<objrt::Array<objrt::Ref<Item>>>& items)
    {
        objrt::Ref<Item> chosen = FindUnitItem(items, true);
        return chosen ? chosen : FindUnitItem(items, false);
    }

private:
    void EnsureHandlers();
    void PointAtItem(const objrt::Ref<VantaEngine::GameObject>& item, const char* text, bool recreate);
};
}
