#pragma once
// The store catalogue between the shop screens and the store plugin: the gem and
// bundle products with the prices, titles and currency the store reports for the
// device's locale, filled once per run from the product lists the shops hand in;
// purchases forwarded to the store manager; and four events of its own that the
// screens subscribe to.
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/AppstoreManager.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class IAPException : public System::Exception
{
    OBJRT_CLASS(IAPException, System::Exception)

public:
    void ctor() { System::Exception::ctor(); }
    void ctor(objrt::Ref<System::String> message) { System::Exception::ctor(message); }
    void ctor(objrt::Ref<System::String> message, objrt::Ref<System::Exception> inner)
    {
        System::Exception::ctor(message, inner);
    }
};

class IAPService : public UlviBase::CSingleton
{
    OBJRT_CLASS(IAPService, UlviBase::CSingleton)

public:
    using Items = AppstoreBinding::Items;
    using Catalogue = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<AppstoreItem>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnPurchaseDone;
        objrt::Ref<UlviAction> OnPurchaseCancelled;
        objrt::Ref<UlviAction> OnProductListLoadCompleted;
        objrt::Ref<UlviAction> OnProductListLoadFailed;
        // A paid purchase whose report is kept and sent again: [the manager's text].
        objrt::Ref<UlviAction> OnPurchasePending;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<IAPService>(); }

    // The price list's largest size and entry count.
    static constexpr size_t kMaxPriceListBytes = 1u << 20;
    static constexpr int32_t kMaxPriceListEntries = 512;

    objrt::Ref<Items> m_IAPObjectList;
    objrt::Bool m_localizedPriceLoaded;
    objrt::Bool m_localizedPriceLoading;
    objrt::Bool m_localizedBundlePriceLoaded;
    objrt::Bool m_localizedBundlePriceLoading;
    ShopState m_currentShop;
    objrt::Ref<Catalogue> m_appStoreItemDict;
    objrt::Ref<Catalogue> m_appStoreItemDictForBundles;

    void ctor();
    void Awake() {}
    // Subscribes to the store manager's events and offers the catalogue to it.
    void OnEnable();
    void OnDisable();

    // Fills the gem catalogue from the store (once per run) for the items.
    void LoadProductList(objrt::Ref<Items> itemsToLoad);
    void LoadProductListForBundles(objrt::Ref<Items> itemsToLoad);
    objrt::Coro GetLocalizedProductList(objrt::Ref<Items> items);
    objrt::Coro GetLocalizedProductListForBundles(objrt::Ref<Items> items);

    bool get_LocalizedPriceLoading() { return m_localizedPriceLoading; }
    bool get_LocalizedPriceLoaded() { return m_localizedPriceLoaded; }
    bool get_LocalizedPriceLoadingForBundle() { return m_localizedBundlePriceLoading; }
    bool get_LocalizedPriceLoadedForBunlde() { return m_localizedBundlePriceLoaded; }
    bool get_FirstTimePromo() { return true; }

    // The gem (ShopStateIAP) or bundle (ShopStateBundle) catalogue's entry; null
    // for the other shops.
    objrt::Ref<AppstoreItem> getItemWithProductID(objrt::Ref<System::String> productId, ShopState type);
    // The handed-in item of the product id; null without one.
    objrt::Ref<AppstoreItem> getActualItemDetail(objrt::Ref<System::String> pid);
    void BuyProduct(objrt::Ref<AppstoreItem> item);

    // The store manager's answers.
    void OnProductPriceListLoaded(objrt::Ref<System::String> localizedPriceListJson);
    void OnProductPriceListNotLoaded();
    // Raises IAPException "Invalid Item" for a product that is not in the last
    // handed-in list (no event, no payment report).
    void OnPurchaseSucceed(objrt::Ref<AppstoreItem> item, objrt::Ref<UlviBase::Dict> serverData);
    void OnPurchaseFail(objrt::Ref<System::String> error);
    void OnPurchaseKept(objrt::Ref<System::String> text);
    void OnPurchaseCancel();

    // The store's price list as items, in order; an entry lacking a required key
    // or holding a value of another kind raises FormatException, as does a text
    // that is no array of objects or is past the bounds above.
    static objrt::Ref<Items> ReadPriceList(objrt::Ref<System::String> json);

    static void add_OnPurchaseDone(objrt::Ref<UlviAction> h) { objrt::AddHandler(S().OnPurchaseDone, h); }
    static void remove_OnPurchaseDone(objrt::Ref<UlviAction> h) { objrt::RemoveHandler(S().OnPurchaseDone, h); }
    static void add_OnPurchaseCancelled(objrt::Ref<UlviAction> h) { objrt::AddHandler(S().OnPurchaseCancelled, h); }
    static void add_OnPurchasePending(objrt::Ref<UlviAction> h) { objrt::AddHandler(S().OnPurchasePending, h); }
    static void remove_OnPurchasePending(objrt::Ref<UlviAction> h) { objrt::RemoveHandler(S().OnPurchasePending, h); }
    static void remove_OnPurchaseCancelled(objrt::Ref<UlviAction> h) { objrt::RemoveHandler(S().OnPurchaseCancelled, h); }
    static void add_OnProductListLoadCompleted(objrt::Ref<UlviAction> h)
    {
        objrt::AddHandler(S().OnProductListLoadCompleted, h);
    }
    static void remove_OnProductListLoadCompleted(objrt::Ref<UlviAction> h)
    {
        objrt::RemoveHandler(S().OnProductListLoadCompleted, h);
    }
    static void add_OnProductListLoadFailed(objrt::Ref<UlviAction> h) { objrt::AddHandler(S().OnProductListLoadFailed, h); }
    static void remove_OnProductListLoadFailed(objrt::Ref<UlviAction> h)
    {
        objrt::RemoveHandler(S().OnProductListLoadFailed, h);
    }

private:
    void LoadInto(objrt::Ref<Items> itemsToLoad, bool bundles);
};
}
