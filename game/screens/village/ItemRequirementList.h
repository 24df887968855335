#pragma once
// The ingredient row of the crafting screens: a horizontal strip of material cells, each
// with the material's icon, name and owned / required count (orange while short, green
// once enough); a tap reports the cell's material id and required count.
#include "game/plugins/UlviAction.h"
#include "game/screens/menus/InventoryListHandler.h"

namespace game
{
class MMaterialRequestData;
class UILabel;
class UITexture;

// Where a requirement cell sits in the how-to-get popup.
enum class ClickItemType : int32_t
{
    MainPanel = 0,
    LinksPanel = 1,
    BreadCrumb = 2,
};

class ItemRequirementListItem : public InventoryMenuItem
{
    OBJRT_CLASS(ItemRequirementListItem, InventoryMenuItem)

public:
    using Requests = System::Collections::Generic::List<objrt::Ref<MMaterialRequestData>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [nothing, the material id (uint), the required count (int), the cell].
        objrt::Ref<UlviAction> OnReqClickedAction;
        objrt::Ref<UlviAction> OnReqResMatched;
        objrt::Ref<UlviAction> OnReqResUnMatched;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ItemRequirementListItem>(); }

    objrt::Ref<UILabel> m_valueCount;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UITexture> m_ImageObj;
    objrt::Ref<Requests> m_resourceReqList;
    ClickItemType m_ItemType;
    uint32_t m_itemid;
    int32_t m_count;

    void ctor() { InventoryMenuItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t) override {}
    void PopulateDataToItem(int32_t index);
    void OnMaterialClicked();
    uint32_t get_ID() { return m_itemid; }
    void set_ID(uint32_t value) { m_itemid = value; }
    int32_t get_count() { return m_count; }
    void set_count(int32_t value) { m_count = value; }
    objrt::Ref<UILabel> GetLabelCount() { return m_valueCount; }
    objrt::Ref<UITexture> GetImageTexture() { return m_ImageObj; }

    // "[FF5500]owned[FFFFFF]/required" while short, else the same in "[2AFF00]".
    static objrt::Ref<System::String> CountText(int32_t owned, int32_t required);
};

class ItemRequirementListMenu : public InventoryListHandler
{
    OBJRT_CLASS(ItemRequirementListMenu, InventoryListHandler)

public:
    void ctor() { InventoryListHandler::ctor(); }
    void Init() override;
    void CenterList();
};

// Centres a horizontal row of the list's cells inside its panel's clip width when the row
// is narrower, and then stops the row from being dragged; a wider row is left as it is.
void CenterInventoryRow(InventoryListHandler& list);
}
