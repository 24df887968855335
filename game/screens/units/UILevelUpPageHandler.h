#pragma once
// The level-up page of the unit hub: the grid of the player's owned units beside the
// column of experience potions. One cell is selected at a time (the hub follows it);
// a potion use adds its experience to the selected unit, fills the cell's bar over
// half a second and raises a level-up display over the cell when the level rose.
// Everything stays on the device: the potion deduction marks the player changed.
#include "game/screens/units/UIUnitDragListHandler.h"
#include "objrt/coro.h"

namespace game
{
class UIPotionListHandler;
class UIUnitSquad;
class UIUnitDragLevelUpListItem;

// One mutable index shared by the page and every cell: the selected list index.
class IntegerObject : public System::Object
{
    OBJRT_CLASS(IntegerObject, System::Object)

public:
    int32_t variable;

    void ctor() { variable = 0; }
    void ctor(int32_t value) { variable = value; }
};

class UILevelUpPageHandler : public UIUnitDragListHandler
{
    OBJRT_CLASS(UILevelUpPageHandler, UIUnitDragListHandler)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;

    struct Statics
    {
        // [the unit that gained experience].
        objrt::Ref<UlviAction> OnUnitExpGain;
        // [whether the use counts for the enhancement lesson], during that lesson only.
        objrt::Ref<UlviAction> OnTutorialUnitLevelUp;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UILevelUpPageHandler>(); }

    GameObjectRef m_rootPanel;
    GameObjectRef m_levelUpTemplateListUnit;
    GameObjectRef m_sortListPanel;
    objrt::Ref<UIUnitSquad> m_uiUnitSquad;
    objrt::Ref<UIPotionListHandler> m_potionListHandler;
    GameObjectRef m_okButton;
    objrt::Ref<UILabel> m_totalUnits;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UIUnitDragListHandler> m_levelUpUnitDragListHandler;
    objrt::Ref<UIUnitDragLevelUpListItem> m_curSelUnit;
    objrt::Ref<UIUnitDragLevelUpListItem> m_prevSelUnit;
    objrt::Ref<IntegerObject> m_curSelectedIndex;
    int32_t m_excessToFill;

    void ctor();
    void OnEnable() override;
    void OnDisable() override;
    void Init() override;
    void PopulateUnits();
    void InitList(objrt::Ref<Units> units) override;
    void RefreshList() override;
    void RefreshListContent(int32_t index) override;
    void GetVisibleType() override;
    void SortByParameters(Args values);
    void SortByParameters(objrt::Ref<System::Collections::ArrayList> elements, int32_t sort);
    void OnSortClicked();
    void OnUnitClicked(GameObjectRef cell);
    bool ProcessUnitClicked(GameObjectRef cell, objrt::Ref<System::Object> ignored);
    void SelectDefaultUnit(int32_t index);
    objrt::Ref<UIUnitDragLevelUpListItem> get_GetCurSelUnit();
    objrt::Ref<UIUnitDragListHandler> get_GetLevelUpUnitList() { return m_levelUpUnitDragListHandler; }
    objrt::Ref<UIPotionListHandler> get_GetPotionList() { return m_potionListHandler; }
    GameObjectRef get_GetCloseLevelupButton() { return m_okButton; }
    void InitPotionData();
    void OnPotionItemClicked(Args values);
    void AddExpToUnit(int32_t exp);
    void OnOkClicked();
    static int32_t FindUnitOnListItem(objrt::Ref<Unit> unit, GameObjectRef list);

private:
    bool Select(const objrt::Ref<UIUnitDragLevelUpListItem>& cell);
};

// A cell of the page's grid: the unit card with its experience bar, the cap text,
// the selection highlight and the floating level-up display.
class UIUnitDragLevelUpListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(UIUnitDragLevelUpListItem, MultiDimensionListItem)

public:
    using Units = UIUnitDragListHandler::Units;

    objrt::Bool m_unitHoldEnable;
    objrt::Ref<UISprite> m_imgFrame;
    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UILabel> m_labelLevel;
    objrt::Ref<UISprite> m_levelThumbnail;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<VantaEngine::GameObject> m_objUnitCost;
    objrt::Ref<UILabel> m_labelUnitCost;
    objrt::Ref<UILabel> m_labelShardCount;
    objrt::Ref<UISlider> m_shardCountSlider;
    objrt::Ref<UISprite> m_notificationIcon;
    objrt::Ref<UILabel> m_promotionLevelLabel;
    objrt::Ref<UISprite> m_promotionLevelBG;
    objrt::Ref<VantaEngine::GameObject> m_TTSanimation;
    objrt::Ref<UILabel> m_animationLabel;
    objrt::Ref<UITexture> m_animationTexture;
    objrt::Ref<UISlider> m_levelSlider;
    objrt::Ref<UILabel> m_levelLabel;
    objrt::Ref<VantaEngine::GameObject> m_levelupIndicator;
    objrt::Ref<VantaEngine::GameObject> m_HighlightFx;

    objrt::Ref<Units> m_unitList;
    uint32_t m_unitID;
    objrt::Ref<Unit> m_unitData;
    objrt::Bool m_bSelected;
    int32_t m_sortType;
    objrt::Ref<IntegerObject> m_highlightIndex;
    objrt::Ref<VantaEngine::Coroutine> m_progress;

    void ctor() { MultiDimensionListItem::ctor(); }
    void UpdateItem(int32_t index) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateData(int32_t index);
    void SetLevelProgress(int32_t index);
    void UpdateExpData(objrt::Ref<Unit> unit, bool animate);
    objrt::Coro InterpolateProgress(float p_targetValue, float p_targetDuration);
    objrt::Coro ShowLevelDiplays();
    objrt::Ref<VantaEngine::GameObject> CreateLevelDisplay();
    void LevelUpUnit();
    void SetHighlightVisible(bool visible);
    objrt::Ref<Unit> GetUnitData() { return m_unitData; }
    uint32_t GetUnitID() { return m_unitID; }
    void SetImageShader();
    objrt::Coro SetImageShaderTask();
    void SetBottomLabel();
};

// The enhancement screen's grid of the units that may be fed to the shown unit: every
// unit outside the squad other than the shown one.
class UILevelSelectUnit : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UILevelSelectUnit, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        bool s_isInit = false;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UILevelSelectUnit>(); }

    objrt::Ref<UIUnitDragListHandler> m_unitDragListHandler;
    objrt::Ref<UILabel> m_allUnitsLabel;
    objrt::Ref<UILabel> m_confirmLabel;

    void Awake() { Init(); }
    void Init();
    void InitLocalizedText();
    void PopulateUnitList();
};
}
