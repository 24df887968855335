#pragma once
// The unit grid of the unit screens on the master scroll list: the player's units
// sorted by one of eight keys and dealt out to column lists, each cell getting
// [unit, in-squad flag]. The material and sell grids leave out every unit that stands
// in a squad. A column's cells report when one comes close to the "Target" marker,
// and the column settles that cell on it.
#include "game/screens/shop/MasterScrollList.h"
#include "game/ui/lists/DList.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class GamePlayer;
class Unit;
class UILabel;
class UISprite;
class UITexture;
class UnitSellDragContent;

class UnitMasterScrollList : public MasterScrollListImpl
{
    OBJRT_CLASS(UnitMasterScrollList, MasterScrollListImpl)

public:
    objrt::Ref<UILabel> m_countText;
    int32_t m_lastChoice;

    void ctor() { MasterScrollListImpl::ctor(); }
    // A unit the player may sell or spend as a material: acquired (a record of shards
    // only is no unit the player owns) and standing in no squad.
    static bool IsSpareUnit(const objrt::Ref<GamePlayer>& player, const objrt::Ref<Unit>& unit);
    // Rebuilds from the player's units, sorts by key 0 and collects the columns' panels.
    void OnEnable() override;
    void OnDisable() override { MasterScrollListImpl::OnDisable(); }
    // Sorts by the key (0 to 7; any other sorts nothing), records it and redraws.
    void SortListOrder(int32_t key);
    void PopulateDisplayList() override;
    void RefreshList() override;
    void ClearSelection();
    // The sort key's comparison of two units (1: a after b, -1 before, 0 equal).
    static int32_t CompareByKey(int32_t key, const objrt::Ref<Unit>& a, const objrt::Ref<Unit>& b);
    // The value the key orders by, ascending (descending keys negated).
    static int64_t SortKey(int32_t key, const objrt::Ref<Unit>& unit);
};

// The grid of units that may be used up: units in a squad are left out.
class UnitMaterialMasterScroll : public UnitMasterScrollList
{
    OBJRT_CLASS(UnitMaterialMasterScroll, UnitMasterScrollList)

public:
    void ctor() { UnitMasterScrollList::ctor(); }
    void NetworkCreateList(objrt::Ref<System::Object> data) override;
};

// The sell grid: as the material grid, units in a squad cannot be sold.
class UnitSellMasterScrollList : public UnitMasterScrollList
{
    OBJRT_CLASS(UnitSellMasterScrollList, UnitMasterScrollList)

public:
    void ctor() { UnitMasterScrollList::ctor(); }
    void NetworkCreateList(objrt::Ref<System::Object> data) override;
};

// The eight sort orders; each compares two units on one key without a tie-break.
#define VANTA_UNIT_COMPARER(Name)                                                                                  \
    class Name : public System::Object                                                                             \
    {                                                                                                              \
        OBJRT_CLASS(Name, System::Object)                                                                          \
                                                                                                                   \
    public:                                                                                                        \
        void ctor() { System::Object::ctor(); }                                                                    \
        int32_t Compare(objrt::Ref<Unit> a, objrt::Ref<Unit> b);                                                   \
    };
VANTA_UNIT_COMPARER(SortUnitByNew)
VANTA_UNIT_COMPARER(SortUnitByLevel)
VANTA_UNIT_COMPARER(SortUnitByHP)
VANTA_UNIT_COMPARER(SortUnitByRarity)
VANTA_UNIT_COMPARER(SortUnitByCost)
VANTA_UNIT_COMPARER(SortUnitByAtk)
VANTA_UNIT_COMPARER(SortUnitByDef)
VANTA_UNIT_COMPARER(SortyUnitByRecovery)
#undef VANTA_UNIT_COMPARER

// One column list of the grid; its cells are the draggable unit cells.
class UnitListControl : public DList
{
    OBJRT_CLASS(UnitListControl, DList)

public:
    objrt::Ref<objrt::Array<objrt::Ref<UnitSellDragContent>>> usdp;

    void ctor() { DList::ctor(); }
    void Start();
    void ClearSelection();
};

// Forwards press and drag of a scroll area to the grid.
class UnitListScroller : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitListScroller, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitMasterScrollList> m_masterscroll;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
};

// One unit cell of a column: the unit's thumbnail, greyed with a label when asked;
// while its column scrolls it reports its distance to the "Target" marker.
class UnitScrollListItem : public DListItem
{
    OBJRT_CLASS(UnitScrollListItem, DListItem)

public:
    struct Statics
    {
        // [the cell's game object, the vertical distance to apply (float)].
        objrt::Ref<UlviAction> OnUnitScrollMenuSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitScrollListItem>(); }

    int32_t m_distbtwobj;
    int32_t m_currID;
    int32_t m_selectedID;
    VantaEngine::Vector3 m_worldPos;
    objrt::Ref<VantaEngine::GameObject> m_selectorObj;
    objrt::Ref<VantaEngine::GameObject> m_label;
    objrt::Ref<UISprite> m_sprite;
    objrt::Ref<UITexture> m_unitTexture;
    objrt::Ref<UnitSellDragContent> m_UnitVisual;
    objrt::Ref<Unit> m_Unit;

    void ctor();
    objrt::Ref<Unit> get_UnitData() { return m_Unit; }
    void OnEnable();
    void SetData(objrt::Ref<MXList::Data> data) override;
    void InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem, int32_t itemSize,
                  ListType listType, bool loop) override;
    void UpdateItem(int32_t) override {}
    void LateUpdate() override;
    bool IsSelected();
    void OnUnitClicked() {}
    static objrt::Ref<System::String> ConvertIDToString(uint32_t id, int32_t strlength);
};

// The draggable panel of one column: settles on the correction its cells report.
class UnitScrollDraggableMenu : public ColomnScrollDraggableMenu
{
    OBJRT_CLASS(UnitScrollDraggableMenu, ColomnScrollDraggableMenu)

public:
    void ctor() { ColomnScrollDraggableMenu::ctor(); }
    void OnEnable() override;
    void OnDisable() override;
    // Payload [0] a game object or nothing, [1] the distance (float).
    void OnCellReport(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);

    objrt::Ref<UlviAction> m_report;
};
}
