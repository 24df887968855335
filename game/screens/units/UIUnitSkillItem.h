#pragma once
// The skill rows of the unit hub's skills tab: one expandable row per skill of the
// current unit with its name, kind, level, the gold price of its next level and a
// plus button. Pressing the plus button levels the skill once, holding it repeats
// every half second; each repetition fires the row event of the skill's kind, which
// the hub answers by taking the gold and raising the level.
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIExpandList.h"
#include "objrt/coro.h"

namespace VantaEngine
{
class BoxCollider;
}

namespace game
{
class UILabel;
class UISprite;
class UnitSkillObject;
class UIUnitSkillListHandler;

class UIUnitSkillItem : public UIExpandListItem
{
    OBJRT_CLASS(UIUnitSkillItem, UIExpandListItem)

public:
    static constexpr int32_t SKILL_UNLOCK_PASSIVE1 = 2;
    static constexpr int32_t SKILL_UNLOCK_PASSIVE2 = 4;
    static constexpr int32_t SKILL_UNLOCK_PASSIVEBUFF = 7;
    static constexpr int32_t SKILL_UNLOCK_SPECIAL = 11;

    struct Statics
    {
        objrt::Ref<UlviAction> OnUnitSkillSelected;
        objrt::Ref<UlviAction> OnUnitTriggerSkillLevelUp;
        objrt::Ref<UlviAction> OnUnitSpecialSkillLevelUp;
        objrt::Ref<UlviAction> OnUnitPassive1SkillLevelUp;
        objrt::Ref<UlviAction> OnUnitPassive2SkillLevelUp;
        objrt::Ref<UlviAction> OnUnitPassiveBuffSkillLevelUp;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitSkillItem>(); }

    objrt::Ref<UILabel> m_LabelSkillTitle;
    objrt::Ref<UILabel> m_LabelSkillLevel;
    objrt::Ref<UILabel> m_LabelSkillGold;
    objrt::Ref<UILabel> m_LabelSkillType;
    objrt::Ref<UILabel> m_LabelSkillDescription;
    objrt::Ref<UILabel> m_LabelCost;
    objrt::Ref<UISprite> m_SkillIcon;
    objrt::Ref<UISprite> m_PlusSprite;
    objrt::Ref<VantaEngine::GameObject> m_PlusObj;
    objrt::Ref<VantaEngine::GameObject> m_lockOverlay;
    objrt::Ref<VantaEngine::GameObject> m_containerGlow;
    objrt::Ref<VantaEngine::GameObject> m_expandedPanel;
    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;
    objrt::Ref<VantaEngine::BoxCollider> m_DetailTabCollider;
    // References of the row that no step of the row uses (not serialized: the row's
    // prefab carries none).
    objrt::Ref<UIUnitSkillListHandler> m_skillListHandler;
    objrt::Ref<UISprite> m_SkillTypeIcon;
    objrt::Ref<VantaEngine::GameObject> m_CoinObj;
    objrt::Ref<VantaEngine::GameObject> m_expandedList;
    float m_levelUpDelay;
    float m_expandedHeight;
    float m_nonexpandedHeight;
    float m_expandItemDuration;
    float m_closeItemDuration;
    objrt::Ref<UnitSkillObject> m_unitSkillObject;
    objrt::Bool m_isExpanded;
    objrt::Bool m_isLevelUpPress;
    objrt::Bool m_bIsSkillPressed;
    float m_holdTime;
    float m_holdtime;
    objrt::Bool m_isItemCollapsed;
    float m_TitleInitPosX;
    objrt::Ref<VantaEngine::Coroutine> m_tooltipWait;

    void ctor();
    void Awake();
    void SetData(objrt::Ref<ListRecycling::Data> values) override;
    void InitItem(int32_t index) override;
    void UpdateItem() override {}
    void SetSelected(bool) {}
    void SetIconSprite(int32_t index);
    void PopulateData();
    void OnSkillLevelUpPress();
    void OnSkillLevelUpRelease();
    objrt::Coro OnSkillLevelUpTask();
    void OnSkillLevelUp();
    objrt::Coro DelaySpriteChange(float delay, objrt::Ref<UISprite> sprite, objrt::Ref<System::String> spriteName);
    void InitLocalizedText();
    void OnEnable();
    void OnDisable();
    // A tap opens the row (closing any other) or closes it.
    void OnUnitSkillClicked();
    void ExpandItem();
    void CloseItem();
    objrt::Coro ExpandItemCoroutine() override;
    objrt::Coro CloseItemCoroutine() override;
    void PostExpand();
    void PostClose();
    // Holding the skill area shows the skill's tooltip; the release removes it.
    void OnUnitSkilledPressed();
    void OnUnitSkillReleased();
    objrt::Coro OnShowToolTip(float holdTrigger);
    void RemoveSkillToolTip();
    void OnHideTooltip(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> values);
    // After a promotion: the glow over the passive row its new rank unlocks.
    void CheckForNewSkill(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> values);
    void OnContainerGlowFinished();
    static objrt::Ref<objrt::Array<objrt::Ref<System::String>>> SplitString(objrt::Ref<System::String> text);
    objrt::Ref<VantaEngine::GameObject> get_GetSkillPlusButton() { return m_PlusObj; }
    bool get_IsSkillButtonColliderEnable();
    bool get_IsExpanded() { return m_isExpanded; }
    void set_IsExpanded(bool value) { m_isExpanded = value; }
    bool get_IsItemCollapsed() { return m_isItemCollapsed; }
    void set_IsItemCollapsed(bool value) { m_isItemCollapsed = value; }

private:
    enum class PlusState
    {
        Enabled,
        Capped,
        Locked,
    };
    void SetPlusState(PlusState state, bool trigger, bool special);
};

// The row component of a list row: on the row itself or on one of its children,
// also while the list is hidden.
objrt::Ref<UIUnitSkillItem> SkillRowOf(const objrt::Ref<VantaEngine::GameObject>& row);

class UIUnitSkillListHandler : public UIExpandList
{
    OBJRT_CLASS(UIUnitSkillListHandler, UIExpandList)

public:
    using Records = System::Collections::Generic::List<objrt::Ref<UnitSkillObject>>;

    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<Records> m_unitSkillList;
    int32_t m_selectedItemIndex;

    void ctor();
    void OnEnable();
    void OnDisable();
    void RefreshListContent(int32_t index) override;
    // Every open row closes.
    void CloseAllItems();
    void OnUnitItemSelected(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> values);
    objrt::Ref<ListRecycling::Items> GetCreatedItems() { return m_createdItems; }
    void InitList(int32_t dataCount, ListType listType, bool loop)
    {
        BaseUIList::CreateList(m_displayItemCnt, dataCount, 0, listType, loop);
    }
    void CreateList(int32_t displayCount, int32_t dataCount, ListType listType, bool loop)
    {
        BaseUIList::CreateList(displayCount, dataCount, 0, listType, loop);
    }
};
}
