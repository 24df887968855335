#pragma once
// The arena shop: its layer (the coin balance, the listing the server keeps as a grid,
// the daily replenish time, purchases and replenishes paid in arena coins), the grid
// and its cells (which the merchant shop shows too) and the granting of bought goods.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MPVPShopItem;
class MPVPShopMainData;
class UIButtonMessage;
class UILabel;
class UIPanel;
class UISprite;
class UITexture;

// The kinds of goods of a shop entry.
enum class ShopItemType : int32_t
{
    None = 0,
    Gold = 1,
    Item = 3,
    Equipment = 4,
    Gem = 5,
    Unit = 6,
    MorvaPass = 26,
    ArenaCoin = 27,
    Shard = 41,
};

// The currencies of the shops' prices.
enum class CurrencyType : int32_t
{
    CurrencyTypeNone = 0,
    CurrencyTypeArenaCoins = 1,
    CurrencyTypeBountyCoins = 2,
    CurrencyTypeZorn = 3,
    CurrencyTypeGems = 4,
};

namespace shopgoods
{
// The analytics areas a bought shard is reported in.
constexpr int32_t kAreaBundle = 6;
constexpr int32_t kAreaArena = 10;
// Grants one bought entry to the player; a shard reports `shardArea`. An unknown kind
// grants nothing and logs.
void Grant(const objrt::Ref<MPVPShopItem>& item, int32_t shardArea);
}

class UIPVPShopScrollList : public MultiDimensionList
{
    OBJRT_CLASS(UIPVPShopScrollList, MultiDimensionList)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<MPVPShopItem>>;
    void ctor() { MultiDimensionList::ctor(); }
    // The grid of the listing: m_numItemPerRow cells a row, vertical, not looping.
    void InitList(objrt::Ref<Items> items);
};

class UIPVPShopScrollListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(UIPVPShopScrollListItem, MultiDimensionListItem)

public:
    using Items = UIPVPShopScrollList::Items;
    objrt::Ref<UIButtonMessage> m_btnItem;
    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UILabel> m_labelCost;
    objrt::Ref<UILabel> m_labelCount;
    objrt::Ref<UISprite> m_iconCurrency;
    objrt::Ref<Items> m_itemList;
    objrt::Ref<MPVPShopItem> m_item;
    // The widget of the last icon request (see m_iconRequested).
    objrt::Ref<UITexture> m_iconRequestedOn;

    void ctor()
    {
        MultiDimensionListItem::ctor();
        m_iconRequested = IconRequest{};
        m_iconRequestedOn = nullptr;
    }
    using MultiDimensionListItem::InitItem;
    void InitItem(VantaEngine::Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitUI(int32_t index);
    void OnItemClicked();
    void OnNormalShopItemClicked();

private:
    // The icon this cell last asked the texture manager for, into m_iconRequestedOn: the
    // request stands (the texture is shown or queued), so filling the cell with the same
    // goods again asks for nothing.
    struct IconRequest
    {
        int32_t kind = 0; // 0 none, 1 an item's icon, 2 a unit's icon
        uint32_t id = 0;
    };
    IconRequest m_iconRequested;
    void RequestIcon(ShopItemType kind);
};

class UIPVPShopLayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPShopLayer, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UIPVPShopScrollList> m_shopScrollList;
    objrt::Ref<VantaEngine::GameObject> m_objLoading;
    objrt::Ref<UIPanel> m_panelShopList;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelArenaCoinRemain;
    objrt::Ref<UILabel> m_labelArenaCoinOwned;
    objrt::Ref<UILabel> m_labelShopReplenishTimeInfo;
    objrt::Ref<UILabel> m_labelReplenishButton;
    objrt::Ref<MPVPShopMainData> m_pvpShopData;

    void Awake() { Init(); }
    void Init();
    void InitLocalizedText();
    void OnEnable();
    void OnDisable();
    objrt::Coro InitPVPShop();
    objrt::Coro GetPVPShop();
    objrt::Coro CheckResources();
    objrt::Coro DoPurchase(objrt::Ref<MPVPShopItem> item, int32_t slotId);
    objrt::Coro DoReplenish();
    objrt::Coro RefreshShopData();
    static void AddItem(objrt::Ref<MPVPShopItem> item);
    void OnPVPShopConfirmOK(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);
    void OnPVPReplenishConfirmOK(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);
    void OnReplenishButtonClicked();
    void OnCloseClicked();

    // "SHOP_REPLENISH_AT_TEXT" with the local hour and minute of `unixTime` and "SHOP_DAILY_TEXT".
    static objrt::Ref<System::String> ReplenishText(double unixTime, objrt::Ref<VantaEngine::GameObject> holder);

private:
    objrt::Ref<System::Action<>> m_onBackKey;
    objrt::Ref<UlviAction> m_onConfirm, m_onReplenish;
};
}
