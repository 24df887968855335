/*
 * Asks the store for the prices of the products a shop hands in, keeps the answers in a gem and a
 * bundle dictionary, and turns purchase results into events of its own. LoadInto remembers the
 * handed-in list and its shop, then starts a coroutine that sends the request and waits on a
 * loading flag. OnProductPriceListLoaded clears that flag, parses the JSON and fills in what the
 * store does not know from the remembered list. The answer names no shop, so m_currentShop decides
 * where it is filed. OnEnable must run before a request, since the answers come through the
 * handlers it subscribes.
 */
#include "game/online/IAPService.h"

#include "api/services/Debug.h"
#include "game/base/Json.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using Args = objrt::Array<Ref<System::Object>>;

namespace
{
Ref<String> Text(const char* text) { return String::NewUtf8(text); }
void EngineLog(const std::string& line) { VantaEngine::Debug::Log(String::NewUtf8(line)); }

// Hides the polling overlay; without a popup service there is none to hide.
void HidePolling()
{
    if (Ref<PopupService> popups = UlviBase::Service::Find<PopupService>())
        popups->HidePolling();
}

// An empty array rather than null, so that a handler can read its length.
Ref<Args> NoArgs() { return Args::New(0); }

// A required text member of a price-list entry.
Ref<String> Required(const Ref<UlviBase::Dict>& entry, const char* key)
{
    Ref<System::Object> value = nullptr;
    // Absent, null and non-text values all end here: a price of "4.99" passes, while the bare
    // number 4.99 raises. The key goes into the message because one entry is read through six such
    // calls.
    if (!entry->TryGetValue(Text(key), value) || !value || !value.As<String>())
        objrt::ThrowFormat((std::string("A price-list entry lacks the text \"") + key + "\".").c_str());
    return value.As<String>();
}
}

void IAPService::ctor()
{
    UlviBase::CSingleton::ctor();
    m_currentShop = ShopState::ShopStateMain;
    m_IAPObjectList = objrt::New<Items>();
    // LoadInto reads this dictionary's count on its first call, so both dictionaries have to exist
    // from construction on.
    m_appStoreItemDict = objrt::New<Catalogue>();
    m_appStoreItemDictForBundles = objrt::New<Catalogue>();
}

void IAPService::OnEnable()
{
    using M = AppstoreManager;
    // The store manager's events are static, so these handlers stay attached until OnDisable takes
    // them off. An event added here needs its counterpart there.
    M::add_marketPurchaseReadyToUse(objrt::NewDelegate<M::TextEvent>(this, &IAPService::OnProductPriceListLoaded));
    M::add_marketNotAvailable(objrt::NewDelegate<System::Action<>>(this, &IAPService::OnProductPriceListNotLoaded));
    M::add_marketPurchaseDidSucceed(objrt::NewDelegate<M::SucceedEvent>(this, &IAPService::OnPurchaseSucceed));
    M::add_marketPurchaseDidFail(objrt::NewDelegate<M::TextEvent>(this, &IAPService::OnPurchaseFail));
    M::add_marketPurchaseKept(objrt::NewDelegate<M::TextEvent>(this, &IAPService::OnPurchaseKept));
    M::add_marketPurchaseCancelled(objrt::NewDelegate<System::Action<>>(this, &IAPService::OnPurchaseCancel));
    // The lambda captures this reference by value and so does not depend on a raw this pointer.
    Ref<IAPService> self = this;
    // The shop arrives as a plain integer and is cast back to ShopState. A value that is neither
    // the gem nor the bundle shop yields null from getItemWithProductID.
    M::set_Catalogue(objrt::NewDelegate<M::CatalogueLookup>(
        [self](Ref<String> productId, int32_t type) { return self->getItemWithProductID(productId, static_cast<ShopState>(type)); }));
}

void IAPService::OnDisable()
{
    using M = AppstoreManager;
    // Each handler is named by the same target and method as in OnEnable, with the same delegate
    // type, so that the pairs match.
    M::remove_marketPurchaseReadyToUse(objrt::NewDelegate<M::TextEvent>(this, &IAPService::OnProductPriceListLoaded));
    M::remove_marketNotAvailable(objrt::NewDelegate<System::Action<>>(this, &IAPService::OnProductPriceListNotLoaded));
    M::remove_marketPurchaseDidSucceed(objrt::NewDelegate<M::SucceedEvent>(this, &IAPService::OnPurchaseSucceed));
    M::remove_marketPurchaseDidFail(objrt::NewDelegate<M::TextEvent>(this, &IAPService::OnPurchaseFail));
    M::remove_marketPurchaseKept(objrt::NewDelegate<M::TextEvent>(this, &IAPService::OnPurchaseKept));
    M::remove_marketPurchaseCancelled(objrt::NewDelegate<System::Action<>>(this, &IAPService::OnPurchaseCancel));
    // Takes back the lookup as well, so that the manager no longer asks this object for products.
    M::set_Catalogue(nullptr);
}

// The common path of both public loaders. It records the list and the shop first and starts the
// coroutine last, because the answer's handler relies on both.
void IAPService::LoadInto(Ref<Items> itemsToLoad, bool bundles)
{
    EngineLog("Loading Product List");
    // A list of its own for the store, apart from the caller's list, which m_IAPObjectList goes on
    // pointing to.
    auto request = objrt::New<Items>();
    // Replaced on every call, even when the prices are already loaded, because getActualItemDetail
    // and OnPurchaseSucceed search the latest list. A null list is stored too; getActualItemDetail
    // tests for it.
    m_IAPObjectList = itemsToLoad;
    m_currentShop = bundles ? ShopState::ShopStateBundle : ShopState::ShopStateIAP;
    // Items are copied only while prices are still wanted. With six gem products already in the
    // dictionary the request stays empty, and the coroutine then stops at its loaded flag without
    // sending it.
    bool copy = bundles ? !m_localizedBundlePriceLoaded : m_appStoreItemDict->get_Count() == 0;
    if (copy && itemsToLoad)
        for (int32_t i = 0; i < itemsToLoad->get_Count(); ++i)
        {
            EngineLog("--> loading IAPObject into list <---");
            request->Add(itemsToLoad->get_Item(i));
        }
    EngineLog("Finish loading Product List. Total item in list: " + std::to_string(m_appStoreItemDict->get_Count()));
    // The coroutine is started by name, so these two texts must equal the method names registered
    // at the end of the file.
    StartCoroutine(Text(bundles ? "GetLocalizedProductListForBundles" : "GetLocalizedProductList"), request);
}

void IAPService::LoadProductList(Ref<Items> itemsToLoad) { LoadInto(itemsToLoad, false); }
void IAPService::LoadProductListForBundles(Ref<Items> itemsToLoad) { LoadInto(itemsToLoad, true); }

objrt::Coro IAPService::GetLocalizedProductList(Ref<Items> items)
{
    EngineLog("Getting Localised Product List for Gems");
    if (m_localizedPriceLoaded)
    {
        EngineLog("Localized product list already exists for Gems. Breaking from function");
        co_return;
    }
    // A request is already out. Its answer serves this call too, so no second one is sent.
    if (m_localizedPriceLoading)
        co_return;
    // A device that cannot buy gets no answer from the store: no request is out.
    if (!AppstoreManager::CanMakePurchase())
        co_return;
    // Raised before the request goes out: an answer that came during the call would lower the
    // flag, and raising it afterwards would leave the loop below waiting for good.
    m_localizedPriceLoading = true;
    AppstoreManager::LoadProductList(items);
    // Gives control back on each pass until OnProductPriceListLoaded or
    // OnProductPriceListNotLoaded lowers the flag.
    while (m_localizedPriceLoading)
        co_yield nullptr;
}

// Takes the same steps as the gem coroutine but on the bundle pair of flags, so loaded gem prices
// do not keep the bundle prices from being requested.
objrt::Coro IAPService::GetLocalizedProductListForBundles(Ref<Items> items)
{
    EngineLog("Getting Localised Product List For Bundles");
    if (m_localizedBundlePriceLoaded)
    {
        EngineLog("Localized product list already exists For Bundles. Breaking from function");
        co_return;
    }
    if (m_localizedBundlePriceLoading)
        co_return;
    if (!AppstoreManager::CanMakePurchase())
        co_return;
    // Set ahead of the request for the same reason as the gem flag.
    m_localizedBundlePriceLoading = true;
    AppstoreManager::LoadProductList(items);
    while (m_localizedBundlePriceLoading)
        co_yield nullptr;
}

Ref<AppstoreItem> IAPService::getItemWithProductID(Ref<String> productId, ShopState type)
{
    Ref<AppstoreItem> item = nullptr;
    // A null id is answered here and never reaches the dictionaries.
    if (!productId)
        return nullptr;
    if (type == ShopState::ShopStateIAP)
        m_appStoreItemDict->TryGetValue(productId, item);
    else if (type == ShopState::ShopStateBundle)
        m_appStoreItemDictForBundles->TryGetValue(productId, item);
    return item;
}

// Searches the list last given to LoadInto, not the dictionaries, so it finds a product before any
// price has come. With duplicate ids the first one wins.
Ref<AppstoreItem> IAPService::getActualItemDetail(Ref<String> pid)
{
    if (!m_IAPObjectList)
        return nullptr;
    for (int32_t i = 0; i < m_IAPObjectList->get_Count(); ++i)
    {
        Ref<AppstoreItem> item = m_IAPObjectList->get_Item(i);
        // The texts are compared as UTF-8, and the second test keeps a null id apart from an empty
        // one: null matches only null, whatever text Utf8 makes of it.
        if (item && Utf8(item->productId) == Utf8(pid) && (item->productId != nullptr) == (pid != nullptr))
            return item;
    }
    return nullptr;
}

void IAPService::BuyProduct(Ref<AppstoreItem> item)
{
    // Checked before the log line, which already reads the item's fields.
    if (!item)
        objrt::ThrowNullReference("No item to buy.");
    EngineLog("Going to buy product of ID" + std::to_string(item->ID) + " And Type " + std::to_string(item->productType) +
              " And Product Id" + Utf8(item->productId));
    AppstoreManager::BuyProduct(item);
}

Ref<IAPService::Items> IAPService::ReadPriceList(Ref<String> json)
{
    std::string text = Utf8(json);
    // Counts UTF-8 bytes, not characters, and runs before parsing so that an oversized text is
    // never parsed. Exactly 1,048,576 bytes still pass.
    if (text.size() > kMaxPriceListBytes)
        objrt::ThrowFormat("The price list is larger than a price list can be.");
    Ref<System::Object> parsed = UlviBase::Json::Deserialize(std::string_view(text));
    auto items = objrt::New<Items>();
    // The reader gives an empty array, and one of numbers only, as numbers.
    if (Ref<objrt::Array<int32_t>> numbers = parsed ? parsed.As<objrt::Array<int32_t>>() : nullptr)
    {
        // "[]" gives an empty list, while "[1, 2]" raises, since a number is no product.
        if (numbers->Length() != 0)
            objrt::ThrowFormat("A price-list entry is no JSON object.");
        return items;
    }
    Ref<objrt::Array<Ref<System::Object>>> entries = parsed ? parsed.As<objrt::Array<Ref<System::Object>>>() : nullptr;
    // Covers a text that parsed to nothing as well as one whose top level is an object or a single
    // value.
    if (!entries)
        objrt::ThrowFormat("The price list is no JSON array.");
    // 512 entries pass and 513 raise, before any item is made.
    if (entries->Length() > kMaxPriceListEntries)
        objrt::ThrowFormat("The price list holds more products than a store lists.");
    for (int32_t i = 0; i < entries->Length(); ++i)
    {
        Ref<UlviBase::Dict> entry = (*entries)[i] ? (*entries)[i].As<UlviBase::Dict>() : nullptr;
        if (!entry)
            objrt::ThrowFormat("A price-list entry is no JSON object.");
        Ref<AppstoreItem> item = objrt::New<AppstoreItem>();
        item->productId = Required(entry, "productIdentifier");
        item->localizedTitle = Required(entry, "localizedTitle");
        item->localizedDescription = Required(entry, "localizedDescription");
        item->localizedPriceString = Required(entry, "localizedPrice");
        item->locale = Required(entry, "localeCode");
        item->currency = Required(entry, "currencyCode");
        // The price comes as text, like the other required members, and is parsed to a float here.
        item->price = objrt::fmt::ParseSingle(Required(entry, "price"));
        // The one optional member. When it is absent or null the item keeps the value it was
        // constructed with; when present it must be text holding an integer.
        Ref<System::Object> consumable = nullptr;
        if (entry->TryGetValue(Text("consumable"), consumable) && consumable)
        {
            Ref<String> number = consumable.As<String>();
            if (!number)
                objrt::ThrowFormat("A price-list entry's \"consumable\" is no text.");
            item->consumable = objrt::fmt::ParseInt32(number);
        }
        // The list is local until the end, so one bad entry raises and the caller gets none of the
        // entries before it.
        items->Add(item);
    }
    return items;
}

void IAPService::OnProductPriceListLoaded(Ref<String> localizedPriceListJson)
{
    EngineLog("Product Price List Finish Loading with json" + Utf8(localizedPriceListJson));
    HidePolling();
    // Lowering the loading flag lets the waiting coroutine finish, and the loaded flag makes later
    // calls stop early. The shop is the one LoadInto set last.
    if (m_currentShop == ShopState::ShopStateIAP)
    {
        m_localizedPriceLoaded = true;
        m_localizedPriceLoading = false;
    }
    else if (m_currentShop == ShopState::ShopStateBundle)
    {
        m_localizedBundlePriceLoaded = true;
        m_localizedBundlePriceLoading = false;
    }
    if (Utf8(localizedPriceListJson).empty())
        return;
    Ref<Items> items = ReadPriceList(localizedPriceListJson);
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        Ref<AppstoreItem> item = items->get_Item(i);
        // The price list has no ID or product type, so both are copied from the handed-in item
        // with the same product id. A product without such an item keeps its constructed values.
        if (Ref<AppstoreItem> handedIn = getActualItemDetail(item->productId))
        {
            item->ID = handedIn->ID;
            item->productType = handedIn->productType;
        }
        std::string id = Utf8(item->productId);
        if (m_currentShop == ShopState::ShopStateBundle)
        {
            EngineLog("Product ID " + id + " Added into m_appStoreItemDictForBundles Dictionary");
            // Setting by key replaces an earlier entry, so of two entries with one product id the
            // later stays and nothing raises.
            m_appStoreItemDictForBundles->set_Item(item->productId, item);
        }
        else if (m_currentShop == ShopState::ShopStateIAP)
        {
            EngineLog("Product ID " + id + " Added into m_appStoreItemDict Dictionary");
            m_appStoreItemDict->set_Item(item->productId, item);
        }
    }
    EngineLog("Going to Invoke event OnProductListLoadCompleted");
    // Raised after the whole list is stored, so that a handler can look up any of its products at
    // once.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnProductListLoadCompleted, NoArgs());
}

// The loaded flags stay as they are, so a failed load does not count as done.
void IAPService::OnProductPriceListNotLoaded()
{
    HidePolling();
    // The request in flight is over, whichever shop sent it, so that a later one is sent.
    if (m_currentShop == ShopState::ShopStateBundle)
        m_localizedBundlePriceLoading = false;
    else
        m_localizedPriceLoading = false;
    if (S().OnProductListLoadFailed)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnProductListLoadFailed, NoArgs());
}

void IAPService::OnPurchaseSucceed(Ref<AppstoreItem> item, Ref<UlviBase::Dict> serverData)
{
    // Comes before the check below, so that the overlay is gone even when the exception is raised.
    HidePolling();
    Ref<AppstoreItem> entry = item ? getActualItemDetail(item->productId) : nullptr;
    if (!entry)
        objrt::Throw(objrt::New<IAPException>(Text("Invalid Item")));
    // Handlers get [true, the handed-in item, the server's data]. The payment report below uses
    // the store's own item instead, with its price and currency.
    Ref<Args> args = Args::New(3);
    (*args)[0] = objrt::Box(true);
    (*args)[1] = entry;
    (*args)[2] = serverData;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPurchaseDone, args);
    AnalyticsManager::trackPayment(item->currency, item->locale, item->price, item->productId, item->localizedTitle, 1);
}

void IAPService::OnPurchaseFail(Ref<String> error)
{
    HidePolling();
    // The same event as a success, told apart by the first element: [false, the error text, null].
    // A handler must read that element before it uses the second, whose type differs between the
    // two.
    Ref<Args> args = Args::New(3);
    (*args)[0] = objrt::Box(false);
    (*args)[1] = error;
    (*args)[2] = nullptr;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPurchaseDone, args);
}

void IAPService::OnPurchaseKept(Ref<String> text)
{
    HidePolling();
    // A kept purchase is neither done nor failed, so it has its own event and OnPurchaseDone is
    // not raised here.
    Ref<Args> args = Args::New(1);
    (*args)[0] = text;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPurchasePending, args);
}

void IAPService::OnPurchaseCancel()
{
    HidePolling();
    // Passes a null array, unlike the product-list events, which pass an empty one.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPurchaseCancelled, Ref<Args>(nullptr));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::IAPException, "", "IAPException")
{
    using T = game::IAPException;
    // ctor has three overloads, so the signature in angle brackets picks the one meant; its bare
    // address would be ambiguous.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::Exception>)>(&T::ctor);
}

OBJRT_REGISTER(game::IAPService, "", "IAPService")
{
    using T = game::IAPService;
    c.StaticField("OnPurchaseDone", &T::Statics::OnPurchaseDone, Private);
    c.StaticField("OnPurchaseCancelled", &T::Statics::OnPurchaseCancelled, Private);
    c.StaticField("OnProductListLoadCompleted", &T::Statics::OnProductListLoadCompleted, Private);
    c.StaticField("OnProductListLoadFailed", &T::Statics::OnProductListLoadFailed, Private);
    c.StaticField("OnPurchasePending", &T::Statics::OnPurchasePending, Private);
    c.Field("m_IAPObjectList", &T::m_IAPObjectList, Private);
    c.Field("m_localizedPriceLoaded", &T::m_localizedPriceLoaded, Private);
    c.Field("m_localizedPriceLoading", &T::m_localizedPriceLoading, Private);
    c.Field("m_localizedBundlePriceLoaded", &T::m_localizedBundlePriceLoaded, Private);
    c.Field("m_localizedBundlePriceLoading", &T::m_localizedBundlePriceLoading, Private);
    c.Field("m_currentShop", &T::m_currentShop, Private);
    c.Field("m_appStoreItemDict", &T::m_appStoreItemDict, Private);
    c.Field("m_appStoreItemDictForBundles", &T::m_appStoreItemDictForBundles, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("LoadProductList", &T::LoadProductList, Public);
    c.Method("LoadProductListForBundles", &T::LoadProductListForBundles, Public);
    // LoadInto starts this method and the next by these names. Renaming one here means changing
    // its text there as well.
    c.Method("GetLocalizedProductList", &T::GetLocalizedProductList, Public);
    c.Method("GetLocalizedProductListForBundles", &T::GetLocalizedProductListForBundles, Public);
    // The null in place of a setter makes these properties read-only.
    c.Property("LocalizedPriceLoading", &T::get_LocalizedPriceLoading, nullptr, Public);
    c.Property("LocalizedPriceLoaded", &T::get_LocalizedPriceLoaded, nullptr, Public);
    c.Property("LocalizedPriceLoadingForBundle", &T::get_LocalizedPriceLoadingForBundle, nullptr, Public);
    c.Property("LocalizedPriceLoadedForBunlde", &T::get_LocalizedPriceLoadedForBunlde, nullptr, Public);
    c.Property("FirstTimePromo", &T::get_FirstTimePromo, nullptr, Public);
    c.Method("getItemWithProductID", &T::getItemWithProductID, Public);
    c.Method("getActualItemDetail", &T::getActualItemDetail, Public);
    c.Method("BuyProduct", &T::BuyProduct, Public);
    c.Method("OnProductPriceListLoaded", &T::OnProductPriceListLoaded, Private);
    c.Method("OnProductPriceListNotLoaded", &T::OnProductPriceListNotLoaded, Private);
    c.Method("OnPurchaseSucceed", &T::OnPurchaseSucceed, Private);
    c.Method("OnPurchaseFail", &T::OnPurchaseFail, Private);
    c.Method("OnPurchaseKept", &T::OnPurchaseKept, Private);
    c.Method("OnPurchaseCancel", &T::OnPurchaseCancel, Private);
}
