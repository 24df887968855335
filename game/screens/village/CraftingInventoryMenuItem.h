#pragma once
// The crafting screen's lists: the recipe grid (CraftingMenuListHandler of
// CraftingInventoryMenuItem rows, three a row, the selected recipe highlighted) and the
// selected item's stat lines (CraftingAbilityListHandler of CraftingAbilityItem rows).
#include "game/plugins/UlviAction.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class LocalizationService;
class MItemEquipment;
class MItemMainGroup;
class MItemRecipe;
class MRecipe;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;

class CraftingMenuListHandler;

// One recipe of the grid: the crafted item's icon, stars and description, its
// craftability indicator and the highlight of the selection. A grid cell: scrolled past
// the pooled rows it moves to the other end and shows the recipe there.
class CraftingInventoryMenuItem : public MultiDimensionListItem
{
    OBJRT_CLASS(CraftingInventoryMenuItem, MultiDimensionListItem)

public:
    using Recipes = System::Collections::Generic::List<objrt::Ref<MItemRecipe>>;
    struct Statics
    {
        objrt::Ref<UlviAction> onItemIsSelected;
        // [row index (int), the recipe, the crafted item, the owned count (int)].
        objrt::Ref<UlviAction> onItemIsClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<CraftingInventoryMenuItem>(); }

    objrt::Bool m_isSelected;
    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_craftBtnLabel;
    objrt::Ref<UILabel> m_valueItemCount;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<UITexture> m_ImageObj;
    objrt::Ref<VantaEngine::GameObject> m_highlight;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    Vector3 m_originalDescScale;
    objrt::Ref<UISprite> m_Indicator;
    // The game object of `m_indicatorOf`, the indicator it was asked for (a component stays
    // on its object for its life).
    objrt::Ref<VantaEngine::GameObject> m_indicatorObject;
    objrt::Ref<UISprite> m_indicatorOf;
    objrt::Ref<VantaEngine::GameObject> m_craftBtn;
    objrt::Ref<Recipes> m_potionRecipeTable;
    objrt::Ref<CraftingMenuListHandler> m_craftlisthandler;
    objrt::Ref<MItemRecipe> m_currentRecipe;
    objrt::Ref<MItemEquipment> m_currentItem;
    int32_t m_currentItemInventoryAmt;
    int32_t m_currentMaxCraftAmt;
    // The data index the row shows.
    int32_t m_currID;
    uint32_t m_selected;

    void ctor() { MultiDimensionListItem::ctor(); }
    void UpdateItem(int32_t index) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    // Fills the row from the recipe at `index`, placed by the grid `list` (its parent).
    void ShowInGrid(int32_t index, objrt::Ref<CraftingMenuListHandler> list);
    void PopulateItemData(int32_t index);
    bool IsItemCraftable();
    // The least over the recipe's materials of owned / required (99999 without
    // materials; 0 with a required count of 0, logged).
    static int32_t GetCraftQuantityAmount(objrt::Ref<MItemRecipe> recipe);
    void SetItemToCraftable();
    void OnThisItemClicked();
    objrt::Ref<VantaEngine::GameObject> get_GetCraftButton() { return m_craftBtn; }
    objrt::Ref<VantaEngine::GameObject> get_GetHighlightObj() { return m_highlight; }

private:
    // PopulateItemData with the list whose selection the highlight shows (null: the one on
    // the row's parent); false when the row was left unfilled (its highlight untouched).
    bool Populate(int32_t index, objrt::Ref<CraftingMenuListHandler> list);
};

// The recipe grid: 15 row objects, three a row.
class CraftingMenuListHandler : public MultiDimensionList
{
    OBJRT_CLASS(CraftingMenuListHandler, MultiDimensionList)

public:
    objrt::Ref<InventoryMenuDraggablePanel> m_inventoryPanel;
    int32_t m_curridx;
    uint32_t m_selecteditem;
    // While Init places and fills the rows: the text service (found once for them all),
    // and true, as each row it fills has just been placed and switched on.
    objrt::Ref<LocalizationService> m_rowTexts;
    objrt::Bool m_filling;
    // The recipe row of each pool position as last found on its object, with that object:
    // a pooled object keeps its row component for as long as the component lives.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>> m_rowObjects;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<CraftingInventoryMenuItem>>> m_rowItems;

    // Recipes 100 points apart in a line, lines 70 apart.
    void ctor()
    {
        MultiDimensionList::ctor();
        m_curridx = -1;
        m_widthGap = 100;
        m_heightGap = 70;
    }
    void Init() override;
    // The grid's rows are recipe rows: each is given the data and filled in place.
    void RefreshListContent(int32_t index) override;
    void Highlight(uint32_t recipeId, int32_t index);
    uint32_t getselecteditemid() { return m_selecteditem; }
    // The first created row (the tutorial points at its craft button).
    objrt::Ref<CraftingInventoryMenuItem> GetCraftInventoryItem();

private:
    // The recipe row on the pool's object at `index` (null without one).
    objrt::Ref<CraftingInventoryMenuItem> RowAt(int32_t index, const objrt::Ref<VantaEngine::GameObject>& go);
};

// One stat line: its name and its value, split at the first "|".
class CraftingAbilityItem : public UIObjectListItem
{
    OBJRT_CLASS(CraftingAbilityItem, UIObjectListItem)

public:
    using Lines = System::Collections::Generic::List<objrt::Ref<System::String>>;
    // Neither is raised: a stat line is not chosen.
    struct Statics
    {
        objrt::Ref<UlviAction> onItemIsSelected;
        objrt::Ref<UlviAction> onItemIsClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<CraftingAbilityItem>(); }

    objrt::Bool m_isSelected;
    objrt::Ref<UILabel> m_labelAB;
    objrt::Ref<UILabel> m_labelValue;
    Vector3 m_originalDescScale;
    objrt::Ref<Lines> m_ablist;
    // A line shows text only: the recipe, item and counts stay unset.
    objrt::Ref<MRecipe> m_currentRecipe;
    objrt::Ref<MItemMainGroup> m_currentItem;
    int32_t m_currentItemInventoryAmt;
    int32_t m_currentMaxCraftAmt;
    int32_t m_currID;

    void ctor()
    {
        UIObjectListItem::ctor();
        m_ablist = objrt::New<Lines>();
    }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateItemData(int32_t index);
    // A stat line follows no drag of its own and takes its data through SetData:
    // waking, enabling and disabling it change nothing.
    void Awake() {}
    void OnEnable() override {}
    void OnDisable() override {}
};

class CraftingAbilityListHandler : public UIObjectList
{
    OBJRT_CLASS(CraftingAbilityListHandler, UIObjectList)

public:
    int32_t m_itemSize;
    objrt::Ref<VantaEngine::GameObject> m_indicator;

    void ctor()
    {
        UIObjectList::ctor();
        m_itemSize = 32;
    }
    void Init() override;
    void Update();
};
}
