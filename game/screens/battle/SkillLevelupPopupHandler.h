#pragma once
// The combo-skill level-up popup: a window that slides in a second after it opens,
// over a list of combos with their old and new levels.
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class ComboData;
class StageResult;
class UILabel;

class SkillLevelupPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SkillLevelupPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<VantaEngine::GameObject> m_animatedWindow;
    float m_delayToSlidePanel;
    objrt::Ref<System::String> m_colorCode;

    void ctor();
    void Awake();
    // Reads the player's current leader unit; changes nothing.
    void InitPopupwithData(objrt::Ref<StageResult> stageResult, int32_t oldLevel, int32_t newLevel);
    void OnOkClicked();
    objrt::Coro DoSlidePanelAnimation();
    objrt::Coro AnimateSkillLevelupWindow();
};

class SkillLevelupListHandler : public UIObjectList
{
    OBJRT_CLASS(SkillLevelupListHandler, UIObjectList)

public:
    int32_t m_displayVerticalSize;
    int32_t m_verticalGapSize;
    int32_t m_selectedItemIndex;

    void ctor();
    void OnEnable() {}
    void OnDisable() {}
    // The list's rows 140 apart (the row and its gap).
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
};

class SkillLevelupMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(SkillLevelupMenuItemHandler, UIObjectListItem)

public:
    using Combos = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<ComboData>>;

    objrt::Ref<UILabel> m_comboSkillName;
    objrt::Ref<UILabel> m_comboSkillOldLevel;
    objrt::Ref<UILabel> m_comboSkillNewLevel;
    objrt::Ref<Combos> m_comboDataDict;

    void ctor() { UIObjectListItem::ctor(); }
    // data[0] is the combos by key.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateDataToIndex(int32_t index);
};
}
