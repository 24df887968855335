#pragma once
// In-app purchases on the game side: the binding over the store plugin's entry
// points, the game's records of a purchasable item and of a store transaction, and
// the manager on the object "AppstoreManager" that receives the plugin's answers,
// reports each completed purchase to the game server once (a history of answered
// and unanswered reports kept across runs in the game-state folder's "thistory":
// gzip of the encrypted JSON) and tells the game the outcome through five events.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "objrt/delegate.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

#include <string>
#include <string_view>

namespace game
{
class PaymentTransaction : public System::Object
{
    OBJRT_CLASS(PaymentTransaction, System::Object)

public:
    objrt::Ref<System::String> transactionIdentifier;
    objrt::Ref<System::String> transactionDate;
    int32_t transactionState;

    // The get/set properties of the same names.
#define VANTA_STORE_PROPERTY(Type, name, field)                                                                        \
    Type get_##name() { return field; }                                                                                \
    void set_##name(Type value) { field = value; }
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, transactionIdentifier, transactionIdentifier)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, transactionDate, transactionDate)
    VANTA_STORE_PROPERTY(int32_t, transactionState, transactionState)

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> dict);
    objrt::Ref<UlviBase::Dict> ToDict();
};

class AppstoreItem : public System::Object
{
    OBJRT_CLASS(AppstoreItem, System::Object)

public:
    int32_t ID;
    objrt::Ref<System::String> localizedTitle;
    objrt::Ref<System::String> localizedDescription;
    objrt::Ref<System::String> localizedPriceString;
    objrt::Ref<System::String> currency;
    objrt::Ref<System::String> locale;
    float price;
    objrt::Ref<System::String> itemId;
    objrt::Ref<System::String> productId;
    int32_t productType;
    int32_t consumable;
    objrt::Ref<PaymentTransaction> paymentTransaction; // "PaymentTransaction"
    objrt::Ref<System::String> token;
    objrt::Ref<System::String> userId;

    VANTA_STORE_PROPERTY(int32_t, ID, ID)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, localizedTitle, localizedTitle)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, localizedDescription, localizedDescription)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, localizedPriceString, localizedPriceString)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, currency, currency)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, locale, locale)
    VANTA_STORE_PROPERTY(float, price, price)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, itemId, itemId)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, productId, productId)
    VANTA_STORE_PROPERTY(int32_t, productType, productType)
    VANTA_STORE_PROPERTY(int32_t, consumable, consumable)
    VANTA_STORE_PROPERTY(objrt::Ref<PaymentTransaction>, PaymentTransaction, paymentTransaction)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, token, token)
    VANTA_STORE_PROPERTY(objrt::Ref<System::String>, userId, userId)
#undef VANTA_STORE_PROPERTY

    void ctor() { System::Object::ctor(); }
    // The price text loses every "$" and reads as a decimal number (0 when it does not).
    void ctor(int32_t id, int32_t type, objrt::Ref<System::String> product, objrt::Ref<System::String> item,
              objrt::Ref<System::String> priceText, int32_t isConsumable, objrt::Ref<PaymentTransaction> transaction,
              objrt::Ref<System::String> itemToken, objrt::Ref<System::String> user);
    // A missing key leaves its field at the default.
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> dict);
    objrt::Ref<UlviBase::Dict> ToDict();
    objrt::Ref<System::String> ToString() override;
};

enum class STATUS : int32_t
{
    SENT = 0,
    UNSENT = 1,
};

class AppstoreBinding : public System::Object
{
    OBJRT_CLASS(AppstoreBinding, System::Object)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<AppstoreItem>>;
    static bool CanMakePurchase() { return _canMakePurchase(); }
    static bool ProductListLoaded() { return _productListLoaded(); }
    // "[" + each item's JSON, separated by "," + "]".
    static void LoadProductList(objrt::Ref<Items> items);
    static void BuyProduct(objrt::Ref<AppstoreItem> item);
    static void FinishTransaction() { _finishTransaction(); }

    static bool _canMakePurchase();
    static bool _productListLoaded();
    static void _loadProductList(objrt::Ref<System::String> json);
    static void _buyProduct(objrt::Ref<System::String> json);
    static void _finishTransaction();
    // Finishes the store transaction of this identifier (one the plugin announced in
    // this run): a purchase stays in the store's queue until the game server answered
    // its report.
    static void _finishTransactionOf(objrt::Ref<System::String> transactionIdentifier);
};

class AppstoreManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AppstoreManager, VantaEngine::RiziBehaviour)

public:
    using History = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<AppstoreItem>>;
    using TextEvent = System::Action<objrt::Ref<System::String>>;
    using SucceedEvent = System::Action<objrt::Ref<AppstoreItem>, objrt::Ref<UlviBase::Dict>>;
    // The catalogue entry of a product id and type; the store catalogue service installs it.
    using CatalogueLookup = System::Func<objrt::Ref<AppstoreItem>, objrt::Ref<System::String>, int32_t>;
    struct Statics
    {
        objrt::Ref<AppstoreManager> s_instance;
        objrt::Ref<VantaEngine::GameObject> s_gameObject;
        objrt::Ref<AppstoreItem> s_savedItem;
        objrt::Ref<objrt::Array<objrt::Ref<History>>> s_transactionHistory;
        objrt::Bool transactionLoaded;
        objrt::Ref<TextEvent> marketPurchaseReadyToUse;
        objrt::Ref<System::Action<>> marketNotAvailable;
        objrt::Ref<SucceedEvent> marketPurchaseDidSucceed;
        objrt::Ref<TextEvent> marketPurchaseDidFail;
        objrt::Ref<System::Action<>> marketPurchaseCancelled;
        // A purchase paid and kept: its report got no answer and is sent again, to be
        // credited once the server answers (the text says so).
        objrt::Ref<TextEvent> marketPurchaseKept;
        objrt::Ref<CatalogueLookup> catalogue;
        // Reports sent and not yet answered, by transaction identifier.
        objrt::Ref<History> inFlight;
        // When the unsent reports are tried again (unscaled seconds), and the wait
        // after the next report that gets no answer.
        float retryAt;
        float retryDelay;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<AppstoreManager>(); }

    // The history file's largest size, and the largest text it may inflate to.
    static constexpr size_t kMaxHistoryBytes = 4u << 20;
    static constexpr size_t kMaxHistoryText = 16u << 20;
    // The waits between tries of a report that got no answer: doubled each time.
    static constexpr float kFirstRetryDelay = 15.0f;
    static constexpr float kLastRetryDelay = 300.0f;

    void Awake();
    // Tries the unsent reports again once their wait is over.
    void Update();
    static void MakeAlive();
    static void Init() { MakeAlive(); }
    static bool CanMakePurchase() { return AppstoreBinding::_canMakePurchase(); }
    static bool ProductsListLoaded();
    static void LoadProductList(objrt::Ref<AppstoreBinding::Items> items);
    static void BuyProduct(objrt::Ref<AppstoreItem> item);
    static bool hasUnsentItems();
    static bool PlayerHasUlviLiveUserID();
    static void sendNextInUnsent();
    static void loadTransactionHistory();
    static void set_Catalogue(objrt::Ref<CatalogueLookup> lookup) { S().catalogue = lookup; }

    void OnMarketReadyToUse(objrt::Ref<System::String> text);
    void OnMarketNotAvailable();
    void OnMarketPurchaseDidSucceed(objrt::Ref<System::String> text);
    void OnMarketPurchaseDidFail(objrt::Ref<System::String> text);
    void OnMarketPurchaseCancelled();

    static void add_marketPurchaseReadyToUse(objrt::Ref<TextEvent> h) { objrt::AddHandler(S().marketPurchaseReadyToUse, h); }
    static void remove_marketPurchaseReadyToUse(objrt::Ref<TextEvent> h) { objrt::RemoveHandler(S().marketPurchaseReadyToUse, h); }
    static void add_marketNotAvailable(objrt::Ref<System::Action<>> h) { objrt::AddHandler(S().marketNotAvailable, h); }
    static void remove_marketNotAvailable(objrt::Ref<System::Action<>> h) { objrt::RemoveHandler(S().marketNotAvailable, h); }
    static void add_marketPurchaseDidSucceed(objrt::Ref<SucceedEvent> h) { objrt::AddHandler(S().marketPurchaseDidSucceed, h); }
    static void remove_marketPurchaseDidSucceed(objrt::Ref<SucceedEvent> h) { objrt::RemoveHandler(S().marketPurchaseDidSucceed, h); }
    static void add_marketPurchaseDidFail(objrt::Ref<TextEvent> h) { objrt::AddHandler(S().marketPurchaseDidFail, h); }
    static void remove_marketPurchaseDidFail(objrt::Ref<TextEvent> h) { objrt::RemoveHandler(S().marketPurchaseDidFail, h); }
    static void add_marketPurchaseCancelled(objrt::Ref<System::Action<>> h) { objrt::AddHandler(S().marketPurchaseCancelled, h); }
    static void add_marketPurchaseKept(objrt::Ref<TextEvent> h) { objrt::AddHandler(S().marketPurchaseKept, h); }
    static void remove_marketPurchaseKept(objrt::Ref<TextEvent> h) { objrt::RemoveHandler(S().marketPurchaseKept, h); }
    static void remove_marketPurchaseCancelled(objrt::Ref<System::Action<>> h) { objrt::RemoveHandler(S().marketPurchaseCancelled, h); }

    // Ends a write of the history: renames the written file over the history, or logs
    // the write's error (an errno value, 0 for none).
    static void OnWriteBytesComplete(int32_t error);
    // The report's completion (its first argument is the HttpResponse).
    static void OnPurchaseReportResponse(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // Whether an answer to a report is the server's last word on it: a success, or a
    // refusal of the purchase itself. A transport failure, an unreadable answer or a
    // refusal of the session or of the moment leaves the report to be sent again.
    static bool IsFinalAnswer(objrt::Ref<UlviBase::HttpResponse> response);
    // Reports every unsent purchase that has no report on its way.
    static void ReportUnsent();

    // The history file's bytes for the two maps, and the maps of such bytes (raises
    // for bytes that are not a history: "Invalid Data compression: " for bad gzip).
    static std::string EncodeHistory(objrt::Ref<objrt::Array<objrt::Ref<History>>> history);
    static void DecodeHistory(std::string_view bytes, objrt::Ref<objrt::Array<objrt::Ref<History>>> into);
    static objrt::Ref<System::String> HistoryPath();
    // The item of the plugin's success text (its members by name); null when the
    // text is no JSON object.
    static objrt::Ref<AppstoreItem> ReadPurchaseReply(objrt::Ref<System::String> text);

private:
    static objrt::Ref<History> Slot(STATUS status);
    static bool isSent(objrt::Ref<AppstoreItem> item);
    static bool transactionAlreadySent(objrt::Ref<System::String> transactionIdentifier);
    static void addToUnsentList(objrt::Ref<AppstoreItem> item);
    static void addToSentList(objrt::Ref<AppstoreItem> item);
    static void saveTransactionHistory();
    static void Report(objrt::Ref<AppstoreItem> item);
    static void OnReportAnswer(objrt::Ref<AppstoreItem> item, objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The pack, currency, price and locale of a purchase the store announced: its
    // catalogue entry under its own type, or, for a purchase the store hands over again
    // without its type, its earlier unsent record or its entry among the gem packs
    // and then the bundles. False when none is known.
    static bool ResolvePack(objrt::Ref<AppstoreItem> item);
};
}
