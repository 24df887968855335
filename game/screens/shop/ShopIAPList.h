#pragma once
// The shop's card grid and its cards: a gem or bundle pack with its icon by size,
// the gems with the VIP bonus of the rank the purchase reaches, the store's price,
// its promotion badges and texts, and the tap that hands the pack to the shop.
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MShopBundleData;
class MShopFirstTimePromo;
class MShopGemsData;
class MShopPackInfo;
class MShopSalePromo;
class MVIPData;
class UILabel;
class UISprite;
enum class ShopPopupType : int32_t;
enum class ShopState : int32_t;

class ShopIAPListHandler : public MultiDimensionList
{
    OBJRT_CLASS(ShopIAPListHandler, MultiDimensionList)

public:
    int32_t m_itemListSize;
    int32_t m_menuItemPerRow;
    int32_t m_menuVisibleRow;
    int32_t m_menuWidthGap;
    int32_t m_menuHeightGap;

    void ctor() { MultiDimensionList::ctor(); }
    // A horizontal grid over itemSize entries, m_menuItemPerRow to a row: cards for the
    // m_menuVisibleRow rows it shows, at most one an entry.
    using Base::CreateList;
    void CreateList(int32_t itemSize);
    void Init() override {}
    // Hands the list's data to the created card at `index`, then refreshes it; an
    // index past the created cards changes nothing.
    void RefreshListContent(int32_t index) override;
    // The listing's data, and the VIP ranks' required gems in ascending order, read
    // once for the listing (every card's bonus looks its rank up in them) and handed to
    // the cards with the listing's data.
    void SetListing(objrt::Ref<ListRecycling::Data> data);
    // Reads the selected index from the first argument and changes nothing: a card's
    // selection is not shown. A missing argument or a non-integer one raises as an
    // unboxing does.
    void highlightSelectedItem(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);

    objrt::Ref<objrt::Array<int32_t>> m_vipRequired;
    // The "vip_info" records by rank, 0 to the number of thresholds, read with them.
    objrt::Ref<objrt::Array<objrt::Ref<MVIPData>>> m_vipRecords;
};

class ShopIAPItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(ShopIAPItemHandler, MultiDimensionListItem)

public:
    using Packs = System::Collections::Generic::List<objrt::Ref<MShopPackInfo>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnAppstoreItemSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ShopIAPItemHandler>(); }
    static void add_OnAppstoreItemSelected(objrt::Ref<UlviAction> h) { objrt::AddHandler(S().OnAppstoreItemSelected, h); }
    static void remove_OnAppstoreItemSelected(objrt::Ref<UlviAction> h)
    {
        objrt::RemoveHandler(S().OnAppstoreItemSelected, h);
    }

    // The icon thresholds: an amount of at least element i shows "gem" + (i + 1).
    static constexpr int32_t kGemTierQty[11] = {0, 300, 600, 750, 1000, 1500, 2500, 4000, 7000, 9000, 14000};

    objrt::Ref<Packs> m_itemList;
    objrt::Ref<MShopBundleData> m_bundlesData;
    objrt::Ref<MShopGemsData> m_gemsData;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_priceLabel;
    objrt::Ref<UISprite> m_iconSprite;
    objrt::Ref<UISprite> m_oneTimeSprite;
    objrt::Ref<UISprite> m_hotSprite;
    objrt::Ref<UILabel> m_infoLabel;
    objrt::Ref<MShopPackInfo> m_currentAppStoreItem;
    ShopPopupType m_bundleType;
    objrt::Ref<MShopFirstTimePromo> m_shopFirstTimePromo;
    objrt::Ref<MShopSalePromo> m_shopSalePromo;
    // The VIP ranks' required gems, ascending, of the listing this card shows (none: no
    // bonus table).
    objrt::Ref<objrt::Array<int32_t>> m_vipRequired;
    // The "vip_info" records by rank of the same listing (a rank past them is looked up).
    objrt::Ref<objrt::Array<objrt::Ref<MVIPData>>> m_vipRecords;
    // Whether the card's tap reactions may be off (set by `DisableItem`; the next fill
    // turns them on again).
    objrt::Bool m_reactionsOff;

    void ctor();
    // Element 0 the packs, 1 the gem listing, 2 the bundle listing (each none when
    // of another type); from a list, 3 and 4 its VIP thresholds and records (none: the
    // card reads the thresholds itself).
    static constexpr int32_t kListingElements = 5;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t itemIndex);
    void HideItem();
    // The card no longer reacts to taps.
    void DisableItem();
    void OnAppItemClicked();

    // The VIP bonus of `base` gems at a bonus of `percent`, cut toward zero.
    static int32_t VipBonus(int32_t base, int32_t percent);
    // The required gems of every "vip_info" record, ascending (none without the table).
    static objrt::Ref<objrt::Array<int32_t>> VipThresholds();
    // The "vip_info" records of ranks 0 to `highest` by rank (an absent one none).
    static objrt::Ref<objrt::Array<objrt::Ref<MVIPData>>> VipRecords(int32_t highest);
    // "[FFFF00]hh:mm:ss" of the hours (whole days left out), minutes and seconds left.
    static objrt::Ref<System::String> CountdownText(int64_t remaining);
    // "gem2" ... "gem11" for the amount, none below the first threshold.
    static objrt::Ref<System::String> IconFor(int32_t amount);

private:
    void FillPrice(ShopState table);
};
}
