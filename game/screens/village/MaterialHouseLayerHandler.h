/*
 * Declares the material house layer, its grid, the grid's cells and the comparers for sorting. The
 * layer only starts the grid and sets texts; the grid owns the material list and lends it to the
 * cells. Cells know nothing of the grid and answer through a static event, which the grid listens
 * to only while enabled.
 */
#pragma once
// The material house: the evolution materials of the master data as a grid with the
// pieces owned; a material below one it is made from starts the combination of ten
// of those into one.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class MEvolutionMaterial;
class UILabel;
class UITexture;
// Named ahead of its definition because the grid has a member of this type, while the cell in turn
// takes its list type from the grid.
class MaterialScrollListItem;

// The material grid's two orders as comparers: 1 when the right material's key is the
// smaller, -1 when the left's is, 0 for equal keys (ids compared unsigned, tiers signed).
class SortEvolveMatByID : public System::Object
{
    OBJRT_CLASS(SortEvolveMatByID, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<MEvolutionMaterial> left, objrt::Ref<MEvolutionMaterial> right);
};

class SortEvolveMatByTierLevel : public System::Object
{
    OBJRT_CLASS(SortEvolveMatByTierLevel, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<MEvolutionMaterial> left, objrt::Ref<MEvolutionMaterial> right);
};

// An entry's position carries meaning here: the material one row earlier is its ingredient, so
// changing the order or the row width changes what can be combined.
class MaterialMasterScrollList : public MultiDimensionList
{
    OBJRT_CLASS(MaterialMasterScrollList, MultiDimensionList)

public:
    using Materials = System::Collections::Generic::List<objrt::Ref<MEvolutionMaterial>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    enum class OrderType : int32_t
    {
        ID = 0,
        Tier = 1,
    };
    // The grid shows at most this many materials.
    static constexpr int32_t kMaxCells = 25;

    // How many materials the grid is created for: the list's size, but no more than kMaxCells. The
    // list itself may be longer.
    int32_t m_realDataCount;
    int32_t m_lastChoice;
    objrt::Ref<MaterialScrollListItem> m_soloItem;
    // Created once in ctor and refilled in place from then on, because the cells hold the same
    // object.
    objrt::Ref<Materials> m_evoMaterialList;
    // Recorded by InitMasterList. SortListOrder goes by its own argument and does not update this.
    OrderType m_sortType;
    // Both delegates are stored so that the ones added in OnEnable can be removed in OnDisable.
    objrt::Ref<UlviAction> m_onSelected;
    objrt::Ref<UlviAction> m_onCombined;

    void ctor()
    {
        MultiDimensionList::ctor();
        // Set after the base ctor, so these gaps replace any values it gives them.
        m_widthGap = m_heightGap = 70;
        m_evoMaterialList = objrt::New<Materials>();
    }
    void InitMasterList();
    void SortListOrder(objrt::Ref<Materials> targetList, OrderType orderType);
    void RefreshListContent(int32_t index) override;
    void OnItemSelected(Args param);
    // The event's arguments are not needed: the table is read again, sorted, and the grid created
    // anew.
    void OnCraftSuccess(Args) { InitMasterList(); }
    static int32_t GetCurrentItemAmount(objrt::Ref<MEvolutionMaterial> evoItem);
    // Takes the ingredient, not the material to be made; the answer depends on how many of the
    // ingredient are owned.
    static bool IsItemCraftable(objrt::Ref<MEvolutionMaterial> requiredEvoMat);
    void OnEnable() override;
    void OnDisable() override;
};

class MaterialScrollListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(MaterialScrollListItem, MultiDimensionListItem)

public:
    using Materials = MaterialMasterScrollList::Materials;
    struct Statics
    {
        objrt::Ref<UlviAction> OnItemScrollMenuSelected;
        objrt::Ref<UlviAction> OnItemScrollMenuUnSelected;
        // [the tapped cell's data index (int)].
        objrt::Ref<UlviAction> OnEvoMaterialSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MaterialScrollListItem>(); }

    objrt::Ref<UILabel> m_itemTitleLabel;
    objrt::Ref<UILabel> m_itemQtyLabel;
    objrt::Ref<UITexture> m_ImageObj;
    // Starts as an empty list of the cell's own and is swapped for the grid's shared list in
    // SetData. The cell only reads it.
    objrt::Ref<Materials> m_itemList;
    // The entry last taken from the list. An index out of range leaves it unchanged, so it can lag
    // behind m_dataIndex.
    objrt::Ref<MEvolutionMaterial> m_item;

    void ctor()
    {
        MultiDimensionListItem::ctor();
        m_itemList = objrt::New<Materials>();
    }
    objrt::Ref<MEvolutionMaterial> get_ItemData() { return m_item; }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    // Points an existing cell at another index, blanking it when that lies past the real items.
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t currentIndex);
    void OnEvoMaterialClicked();
};

// Holds no material data of its own; the event subscriptions belong to the grid, so enabling and
// disabling the layer needs no work here.
class MaterialHouseLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MaterialHouseLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<MaterialMasterScrollList> m_materialMasterScroll;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_materialHouseDescriptionLabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void InitLocalizedText();
    void OnCloseClicked();
    void OnEnable() {}
    void OnDisable() {}
};
}
