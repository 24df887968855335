#pragma once
// The battle-item picker of one slot: the potions the player owns in a vertical list,
// each row greyed while it cannot go into the slot (it sits in another slot, or this
// slot is full of it). Choosing a potion fills the slot from the main inventory, or
// tops it up when it already holds that potion; the picker then closes and announces
// the update so that the setup screen refreshes its slots.
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class Item;
class MItemMaterial;
class UILabel;
class UITexture;

class ManageItemListHandler : public UIObjectList
{
    OBJRT_CLASS(ManageItemListHandler, UIObjectList)

public:
    int32_t m_displaySizeHeight;
    int32_t m_gapSizeHeight;
    int32_t m_displayCount;

    void ctor();
    // One row per potion of data[0], m_displayCount row objects at most, in a column.
    void Init() override;
};

class ManageItemListItem : public UIObjectListItem
{
    OBJRT_CLASS(ManageItemListItem, UIObjectListItem)

public:
    using PotionTable = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MItemMaterial>>;
    using PotionList = System::Collections::Generic::List<objrt::Ref<MItemMaterial>>;
    using SlotMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<MItemMaterial>>;

    struct Statics
    {
        // [row index, the owned item], or [row index] alone when the list is empty.
        objrt::Ref<UlviAction> onItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ManageItemListItem>(); }

    objrt::Bool m_isSelected;
    int32_t m_selectIdx;
    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_valueCount;
    objrt::Ref<VantaEngine::GameObject> m_disabledOverlay;
    objrt::Ref<UITexture> m_ImageObj;
    objrt::Ref<PotionTable> m_potionItemTable;
    objrt::Ref<PotionList> m_potionItemList;
    objrt::Ref<SlotMap> m_currentEquippedItemList;
    int32_t m_currentSelectedSlot;
    objrt::Bool m_isDisabled;

    void ctor();
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // data[0] the potion table, data[1] the slot being filled (boxed int).
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void populateDataToItem(int32_t index);
    void OnThisItemSelected();
    void SetItemOpacity(bool isDisabled);
    bool get_IsDisabled() { return m_isDisabled; }
    bool get_isSelected() { return m_isSelected; }
    int32_t get_selectIdx() { return m_selectIdx; }
};

class ManageItemHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ManageItemHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using PotionTable = ManageItemListItem::PotionTable;
    using SlotMap = ManageItemListItem::SlotMap;

    struct Statics
    {
        // Raised with an empty array when the picker closes.
        objrt::Ref<UlviAction> OnManageItemLayerUpdated;
        objrt::Ref<UlviAction> OnManageItemMaxCountUpdated;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ManageItemHandler>(); }

    objrt::Ref<ManageItemListHandler> m_manageItemlisthandler;
    objrt::Ref<VantaEngine::GameObject> m_closeBtn;
    objrt::Ref<Item> m_selectedItem;
    int32_t m_selectedSlotIndex;
    objrt::Ref<PotionTable> m_potionTable;
    objrt::Ref<SlotMap> m_battleInvSlotMap;
    objrt::Ref<UlviBase::Task> m_populateDataTask;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_removeAllLabel;
    objrt::Ref<UILabel> m_refillAllLabel;
    objrt::Ref<UlviAction> m_itemSelectedHandler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { InitLocalizedText(); }
    void OnEnable();
    void OnDisable();
    void InitLocalizedText();
    void InitPopupwithData(int32_t selectedSlotIndex);
    void PopulateData();
    void OnItemSelected(Args param);
    void OnCancelClicked();
    // Remove-all and refill-all have captions only: what they should do is not settled.
    void OnRemoveButton() {}
    void OnRefillButton() {}
    void RemoveItemFromSlot(int32_t slotIndex, objrt::Ref<System::String> slotItemID);
    void AddItemToSlot(int32_t slotIndex, objrt::Ref<System::String> itemID, int32_t amountToAdd, bool replaceItem);
    void AddItemAndDisplayAnimation(objrt::Ref<MItemMaterial> itemData, int32_t slotIndex, int32_t topupAmount,
                                    int32_t totalAmount, bool shouldReplaceItem);
    objrt::Coro DisplayTopupAnimation(objrt::Ref<VantaEngine::GameObject> topupLabelObj, float duration, int32_t amount);
    objrt::Ref<VantaEngine::GameObject> get_getCloseBtn() { return m_closeBtn; }
};
}
