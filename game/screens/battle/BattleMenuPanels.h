#pragma once
// The battle menu's pages: the materials and the units obtained so far as icon grids,
// the give-up question with what would be lost, the current squad as unit models, and
// the element chart popup.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class StageResult;
class UILabel;
class UnitListHandler;

// Icon grids of the menu pages: one clone of the template per id, `perRow` to a row,
// the cells as large as the size child's scale (else `cell`), the template's parent
// moved left by half the running width and the template hidden.
struct BattleMenuGrid
{
    using Ids = System::Collections::Generic::List<int32_t>;
    static void Generate(objrt::Ref<Ids> ids, objrt::Ref<VantaEngine::GameObject> cellTemplate, int32_t perRow,
                         float cell, const char* sizeChild, bool unitIcons);
};

class UIBattleMenu_Item : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIBattleMenu_Item, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t ITEM_PER_ROW = 5;
    static constexpr float ITEM_WIDTH = 112.0f;
    static constexpr float ITEM_HEIGHT = 112.0f;
    static constexpr float GAP_X = 10.0f;
    static constexpr float GAP_Y = 10.0f;

    objrt::Ref<VantaEngine::GameObject> m_template;
    objrt::Ref<UILabel> m_labelArea;
    objrt::Ref<UILabel> m_labelDungeon;
    objrt::Ref<UILabel> m_materialsAcquired;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init();
    void InitLocalizedText();
    void GenerateTemplateList();
};

class UIBattleMenu_Unit : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIBattleMenu_Unit, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t ITEM_PER_ROW = 5;
    static constexpr float ITEM_WIDTH = 102.0f;
    static constexpr float ITEM_HEIGHT = 102.0f;
    static constexpr float GAP_X = 10.0f;
    static constexpr float GAP_Y = 10.0f;

    objrt::Ref<VantaEngine::GameObject> m_template;
    objrt::Ref<UILabel> m_labelArea;
    objrt::Ref<UILabel> m_labelDungeon;
    objrt::Ref<UILabel> m_unitsAcquiredLabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init();
    void InitLocalizedText();
    void GenerateTemplateList();
};

class UIBattleMenu_QuitMenu : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIBattleMenu_QuitMenu, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t ITEM_PER_ROW = 10;
    static constexpr float ITEM_WIDTH = 102.0f;
    static constexpr float ITEM_HEIGHT = 102.0f;
    static constexpr float GAP_X = 10.0f;
    static constexpr float GAP_Y = 10.0f;

    objrt::Ref<VantaEngine::GameObject> m_templateUnit;
    objrt::Ref<VantaEngine::GameObject> m_templateItem;
    objrt::Ref<UILabel> m_quitTitle;
    objrt::Ref<UILabel> m_quitMessage;
    objrt::Ref<UILabel> m_unitsLabel;
    objrt::Ref<UILabel> m_materialsLabel;
    objrt::Ref<UILabel> m_labelGoldLabel;
    objrt::Ref<UILabel> m_labelGoldValue;
    objrt::Ref<UILabel> m_yesBtnLabel;
    objrt::Ref<UILabel> m_noBtnLabel;
    objrt::Ref<StageResult> m_stageResult;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init();
    void InitLocalizedText();
    void GenerateUnitList();
    void GenerateItemList();
};

class UIBattleMenu_TeamInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIBattleMenu_TeamInfo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitListHandler> m_unitListHandler;
    objrt::Ref<UILabel> m_labelArea;
    objrt::Ref<UILabel> m_labelDungeon;
    objrt::Ref<UILabel> m_labelLeadershipSkillName;
    objrt::Ref<UILabel> m_labelLeadershipSkillDesc;
    objrt::Ref<UILabel> m_labelFriendSkillName;
    objrt::Ref<UILabel> m_labelFriendSkillDesc;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void InitLocalizedText();
};

class BattleElementPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleElementPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_elementCorrelationLabel;
    objrt::Ref<VantaEngine::GameObject> m_closeButton;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() {}
    void InitLocalizedText() {}
    void OnCloseClicked();
    objrt::Ref<VantaEngine::GameObject> GetCorrelationCloseButton() { return m_closeButton; }
};
}
