#pragma once
// The village's item storehouse: every item and equipment stack the player owns as
// one grid of cells, split into slots of the record's stack size and filtered by
// seven category tabs; an item cell's tap opens its sale.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/village/ItemScrollListItem.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class Equipment;
class Item;
class UILabel;
class UITexture;

enum class STORAGE_FILTER : int32_t
{
    ALL = 0,
    WEAPON = 1,
    ARMOUR = 2,
    ACESSORY = 3,
    CONSUMABLE = 4,
    SHARD = 5,
    MATERIAL = 6,
};

class ItemHouseInvenItemListHandler : public MultiDimensionList
{
    OBJRT_CLASS(ItemHouseInvenItemListHandler, MultiDimensionList)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<Item>>;
    using Equipments = System::Collections::Generic::List<objrt::Ref<Equipment>>;
    using Entries = ItemScrollListItem::Entries;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    int32_t m_currentInventoryCount;
    objrt::Ref<UlviAction> m_onItemClicked;
    // The grid's entries and the entries made so far, reused by every refill.
    objrt::Ref<Entries> m_entries;
    objrt::Ref<Entries> m_entryPool;
    objrt::Ref<ListRecycling::Data> m_listData;

    // Cells 70 points apart.
    void ctor()
    {
        MultiDimensionList::ctor();
        m_widthGap = m_heightGap = 70;
        m_entries = objrt::New<Entries>();
        m_entryPool = objrt::New<Entries>();
        m_listData = ListRecycling::Data::New(1);
    }
    void InitList(objrt::Ref<Items> m_itemList, objrt::Ref<Equipments> m_equipmentList);
    // The grid of lists already in that order (by record id, items and equipment each).
    void InitOrderedList(objrt::Ref<Items> items, objrt::Ref<Equipments> equipment);
    void RefreshListContent(int32_t index) override;
    void OpenItemDescPopup(Args param);
    void OnEnable() override;
    void OnDisable() override;
    void SortListOrder(int32_t order);
    void CalculateConstrain() {}
    int32_t get_lastChoice() { return 0; }
    void set_lastChoice(int32_t) {}

private:
    // The entries of the grid: the item slots by record id, then the equipment slots by
    // record id (slots of one id in their order; taken as they come when `ordered`),
    // written over the previous ones.
    objrt::Ref<Entries> Fill(const objrt::Ref<Items>& items, const objrt::Ref<Equipments>& equipment, bool ordered);
    void Refill(const objrt::Ref<Items>& items, const objrt::Ref<Equipments>& equipment, bool ordered);
};

class ItemHouseLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ItemHouseLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Items = ItemHouseInvenItemListHandler::Items;
    using Equipments = ItemHouseInvenItemListHandler::Equipments;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Raised by a screen that changed the inventory: every enabled item house rebuilds.
        objrt::Ref<UlviAction> OnRefreshInventory;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ItemHouseLayerHandler>(); }

    objrt::Ref<ItemHouseInvenItemListHandler> m_itemHouseInvenItemListHandler;
    objrt::Ref<UILabel> m_itemhouseTitleLabel;
    objrt::Ref<UILabel> m_itemCategoryLabel;
    GO m_allButton;
    GO m_weaponButton;
    GO m_armourButton;
    GO m_acessoryButton;
    GO m_consumableButton;
    GO m_shardButton;
    GO m_materialButton;
    objrt::Ref<Items> m_itemInventoryList;
    objrt::Ref<Equipments> m_equipmentInventoryList;
    // Slot stacks made so far and the filtered slots, reused by every refill (a tap
    // hands out a copy of its slot).
    objrt::Ref<Items> m_itemSlotPool;
    objrt::Ref<Equipments> m_equipmentSlotPool;
    objrt::Ref<Items> m_filteredItems;
    objrt::Ref<Equipments> m_filteredEquipment;
    STORAGE_FILTER m_currentFilter;
    objrt::Ref<UlviAction> m_onRefresh;
    objrt::Ref<System::Action<>> m_onBackKey;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_itemInventoryList = objrt::New<Items>();
        m_equipmentInventoryList = objrt::New<Equipments>();
        m_itemSlotPool = objrt::New<Items>();
        m_equipmentSlotPool = objrt::New<Equipments>();
        m_filteredItems = objrt::New<Items>();
        m_filteredEquipment = objrt::New<Equipments>();
    }
    void Awake() { Init(STORAGE_FILTER::ALL); }
    void Start() { SetTabActive(m_allButton); }
    void OnEnable();
    void OnDisable();
    void Init(STORAGE_FILTER filter);
    void InitLocalizedText();
    void PopulateInventoryListData();
    void RefreshInventory(Args) { Init(m_currentFilter); }
    void OnAllButtonClicked() { OnTab(m_allButton, "ITEM_SORTBY_ALL_TEXT", STORAGE_FILTER::ALL); }
    void OnWeaponButtonClicked() { OnTab(m_weaponButton, "ITEM_SORTBY_WEAPON_TEXT", STORAGE_FILTER::WEAPON); }
    void OnArmourButtonClicked() { OnTab(m_armourButton, "ITEM_SORTBY_ARMOR_TEXT", STORAGE_FILTER::ARMOUR); }
    void OnAccessoryButtonClicked() { OnTab(m_acessoryButton, "ITEM_SORTBY_ACCESSORY_TEXT", STORAGE_FILTER::ACESSORY); }
    void OnConsumableButtonClicked()
    {
        OnTab(m_consumableButton, "ITEM_SORTBY_CONSUMABLE_TEXT", STORAGE_FILTER::CONSUMABLE);
    }
    void OnShardButtonClicked() { OnTab(m_shardButton, "ITEM_SORTBY_SHARD_TEXT", STORAGE_FILTER::SHARD); }
    void OnMaterialButtonClicked() { OnTab(m_materialButton, "ITEM_SORTBY_MATERIAL_TEXT", STORAGE_FILTER::MATERIAL); }
    void ResetAlltabs();
    void SetTabActive(GO tab);
    void OnCloseClicked();

private:
    void OnTab(const GO& tab, const char* key, STORAGE_FILTER filter);
};

// An item's name, descriptions and icon.
class ItemDescPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ItemDescPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelShortDesc;
    objrt::Ref<UILabel> m_labelLongDesc;
    objrt::Ref<UITexture> m_textureIcon;
    objrt::Ref<ItemHouseLayerHandler> m_itemInventoryHandler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void initPopupWithData(objrt::Ref<Item> item, objrt::Ref<ItemHouseLayerHandler> itemHouseHandler);
    void OnCloseBtnClicked();
    void OnSellBtnClicked() {}
};
}
