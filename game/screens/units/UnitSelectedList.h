#pragma once
// The game-wide selection of units for a batch action (level-up materials, units for
// sale) and the rows that draw it as small icons from a pool of visuals; the material
// row with its level-up cost, the sell row with its price and the sale itself; the
// draggable cells of the material and sell grids and the listener that numbers and
// limits the picked cells.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/DragBases.h"

namespace game
{
class Unit;
class UILabel;
class UnitMasterScrollList;
class UnitSellMasterScrollList;

class UnitSelectedList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectedList, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;
    using Visuals = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    struct Statics
    {
        objrt::Ref<Units> selectedList;
        objrt::Bool rareUnit;
        static void Init(Statics& s) { s.selectedList = objrt::New<Units>(); }
    };
    static Statics& S() { return objrt::StaticsOf<UnitSelectedList>(); }

    objrt::Ref<VantaEngine::GameObject> m_unit;
    objrt::Ref<VantaEngine::Transform> m_startpos;
    float m_gap;
    float m_hgap;
    objrt::Ref<Visuals> m_pool;

    void ctor();
    static void AddUnitToList(objrt::Ref<Unit> unit);
    static void RemoveUnitFromList(objrt::Ref<Unit> unit);
    static void ClearList();

    virtual void Start() { Init(); }
    // Ten visuals in two rows of five, appended to the pool.
    void Init();
    virtual void DisplaySelectedList();
    void OnEnable() {}
    static objrt::Ref<System::String> ConvertIDToString(uint32_t id, int32_t width);

protected:
    objrt::Ref<VantaEngine::GameObject> CreateUnitVisual();
    VantaEngine::Vector3 StartPosition();
    // Shows the first visuals with the selected units' thumbnails (and, when
    // `sprites`, their atlas icons) and hides the rest.
    void DrawIcons(bool sprites);
};

// The material row of the level-up screens: number of materials, experience and cost.
class UnitMaterialList : public UnitSelectedList
{
    OBJRT_CLASS(UnitMaterialList, UnitSelectedList)

public:
    objrt::Ref<UILabel> xpGained;
    objrt::Ref<UILabel> enhanceCost;
    objrt::Ref<UILabel> m_labelTotalSelected;
    objrt::Ref<UILabel> m_selectedMaterialsLabel;
    float xp;
    int32_t cost;

    void ctor() { UnitSelectedList::ctor(); }
    void Start() override;
    void DisplaySelectedList() override;
    bool IsUnitSelected();
    int32_t GetExpGain() { return static_cast<int32_t>(xp); }
    int32_t get_Cost() { return cost; }
    void ComputeXPandCost();
    // The viewer's unit gains one level for `cost` gold. The gold is taken first: when
    // the player cannot pay, nothing changes and false is answered.
    bool AddXpToPlayer();

private:
    void InitLocalizedText();
};

// The sell row: the selected units' icons, their number and their price.
class UnitSellList : public UnitSelectedList
{
    OBJRT_CLASS(UnitSellList, UnitSelectedList)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnUnitSellEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSellList>(); }

    objrt::Ref<UILabel> saleprice;
    objrt::Ref<UILabel> selected;
    uint32_t sale;

    void ctor() { UnitSelectedList::ctor(); }
    void DisplaySelectedList() override;
    void UpdateSellIcon() { DrawIcons(false); }
    void ComputeSale();
    uint32_t GetSaleGold() { return sale; }
    // Level x rarity tier x 50 gold for one unit.
    static uint32_t PriceOf(const objrt::Ref<Unit>& unit);
    // Removes the selected units and pays for the ones removed.
    void SellUnitsInList();
};

// One draggable cell of the sell and material grids.
class UnitSellDragContent : public DDragContent
{
    OBJRT_CLASS(UnitSellDragContent, DDragContent)

public:
    struct Statics
    {
        // [number label, unit, cell, pressed].
        objrt::Ref<UlviAction> OnUnitVisualSelected;
        objrt::Ref<UlviAction> OnUnitVisualUnSelected;
        // [drag delta].
        objrt::Ref<UlviAction> OnUnitVisualDragged;
        // No arguments.
        objrt::Ref<UlviAction> OnUnitCleared;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSellDragContent>(); }

    objrt::Bool flag;

    void ctor() { DDragContent::ctor(); }
    bool get_Flag() { return flag; }
    void set_Flag(bool value) { flag = value; }
    void Start();
    void Clear();
    void OnPress(bool pressed) override;
    void OnDrag(VantaEngine::Vector2 delta) override;
    objrt::Ref<Unit> CellUnit();
};

// The warning panel of a sale holding a rare unit.
class UnitSellConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSellConfirm, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitSellList> m_sellList;
    objrt::Ref<UnitSellMasterScrollList> m_masterScroll;
    objrt::Ref<VantaEngine::GameObject> currentlayer;
    objrt::Ref<VantaEngine::GameObject> backlayer;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable() { Init(); }
    void Start() { Init(); }
    void Init();
    void OnDisable() { ClearItem(); }
    void ClearItem();
    void Sell();
    void Cancel();
};

class UnitSellButton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSellButton, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> sellLayer;
    objrt::Ref<VantaEngine::GameObject> AllLayer;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void ActivateSellLayer();
};

// Clears the selection, or confirms a sale (through the warning panel for a rare unit).
class UnitClearButton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitClearButton, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnUnitSellComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitClearButton>(); }

    objrt::Ref<UnitSelectedList> usl;
    objrt::Ref<UnitMasterScrollList> ums;
    objrt::Ref<VantaEngine::GameObject> warningLayer;
    objrt::Ref<VantaEngine::GameObject> currentLayer;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void ClearSelection();
    void ConfirmSelection();
};

// Listens to the grid cells: adds and removes units (five at most), numbers the
// picked cells in order, tints them, and passes press and drag on to the grid.
class UnitMaterialControlLayer : public DControlListener
{
    OBJRT_CLASS(UnitMaterialControlLayer, DControlListener)

public:
    using Labels = System::Collections::Generic::List<objrt::Ref<UILabel>>;
    static constexpr int32_t kMaxMaterials = 5;

    objrt::Ref<UnitMasterScrollList> ums;
    objrt::Ref<UnitSelectedList> uml;
    objrt::Ref<Labels> m_textList;

    void ctor();
    void OnEnable() override;
    void OnDisable() override;
    void OnSelection(Args a) override;
    void OnDeselection(Args a) override;
    void OnDrag(Args a) override;
    void OnClear(Args a);
    void RefreshCountList();

private:
    void Subscribe(bool add);

public:
    objrt::Ref<UlviAction> m_onSelection, m_onDeselection, m_onDrag, m_onClear;
};

class UnitConfirmButton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitConfirmButton, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> currentlayer;
    objrt::Ref<VantaEngine::GameObject> backlayer;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void ChangeLayer();
};

class UnitCountDisplay : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitCountDisplay, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> unitcount;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
};
}
