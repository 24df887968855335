#pragma once
// The battle-item picker over a running battle: one slot per battle-inventory entry
// brought into the fight, the chosen slot framed and its item's name and description
// shown. The choice and the closing are announced; their listeners use the item.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/MXList.h"

namespace game
{
class ItemSlot;
class MItemMaterial;
class UILabel;

class BattleItemSlotListItem : public MXListItem
{
    OBJRT_CLASS(BattleItemSlotListItem, MXListItem)

public:
    struct Statics
    {
        // [slot index, item id as text]
        objrt::Ref<UlviAction> OnBattleItemSlotSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleItemSlotListItem>(); }

    objrt::Ref<VantaEngine::GameObject> m_battleItemBtnObj;
    objrt::Ref<VantaEngine::GameObject> m_selectedIndicateObj;
    objrt::Ref<ItemSlot> m_itemSlot;
    int32_t m_slotInt;
    objrt::Bool m_selected;

    // The item slot is the component's own, as a serialized plain field always is.
    void ctor();
    void InitItem(VantaEngine::Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData();
    void LoadItemToSlot(objrt::Ref<MItemMaterial> itemData, int32_t itemCount);
    void EmptyItemFromSlot();
    void onEquipSlotClicked();
    void SetSelected(bool selected);
    objrt::Ref<VantaEngine::GameObject> get_battleItemButton() { return m_battleItemBtnObj; }
    objrt::Ref<VantaEngine::GameObject> get_getSelectedIndicator() { return m_selectedIndicateObj; }
    objrt::Ref<ItemSlot> get_ItemSlot() { return m_itemSlot; }
    void set_ItemSlot(objrt::Ref<ItemSlot> value) { m_itemSlot = value; }
    bool get_isSelected() { return m_selected; }
    void set_isSelected(bool value) { m_selected = value; }
};

class BattleItemSlotListHandler : public MXList
{
    OBJRT_CLASS(BattleItemSlotListHandler, MXList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    int32_t m_numberOfItemSlot;
    int32_t m_widthSize;
    int32_t m_gap;
    objrt::Ref<UlviAction> m_selectedHandler;

    void ctor() { MXList::ctor(); }
    void Init() override;
    void Refresh() { Init(); }
    void RefreshListContent(int32_t index) override;
    void OnEnable();
    void OnDisable();
    // Shows the arrow on the created item at the chosen position, hides the others'.
    void OnItemSelected(Args param);
    objrt::Ref<Items> get_getCreatedItems() { return m_createdItems; }
};

class BattleItemLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleItemLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    static constexpr const char* kTutorialItem = "10008";

    struct Statics
    {
        objrt::Ref<UlviAction> OnBattleItemLayerClosed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleItemLayerHandler>(); }

    objrt::Ref<BattleItemSlotListHandler> m_battleItemSlotListHandler;
    objrt::Ref<UILabel> m_labelItemDesc;
    objrt::Ref<UILabel> m_labelItemName;
    objrt::Ref<System::String> m_selectedItemMetaID;
    objrt::Ref<UlviAction> m_clickedHandler;

    void ctor();
    void OnEnable();
    void OnDisable();
    // Builds the slots, empties the texts and selects the first filled slot (the
    // tutorial's item during the tutorial).
    void Init();
    void onBattleItemClicked(Args param);
    void SetCurrentItemSelected(objrt::Ref<BattleItemSlotListItem> slot);
    void setItemDesc();
    void onCloseBtnClicked();
    objrt::Ref<BattleItemSlotListHandler> get_GetItemSlotList() { return m_battleItemSlotListHandler; }
};
}
