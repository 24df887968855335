// The store purchase plugin: loads the catalogue, starts payments and observes the
// payment queue of the platform's store, and answers the game with messages to the
// object "AppstoreManager".
#include "Classes/Plugins/PluginNatives.h"

#include "Classes/Vanta/NativeMessageQueue.h"
#include "plat/files.h"
#include "plat/store.h"
#include "runtime/core/files/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plugins
{
namespace
{
// Turns JSON calls from the game into store requests and reports the outcomes as messages rather
// than return values. The free functions at the end parse the text into AppstoreItem values and
// hand them to one shared AppstoreManager, which holds the state. A product load has to be
// answered before a purchase can start, because purchaseItem accepts just the products a store
// answer has named. A successful purchase takes two steps: it is announced with its item, then
// stays in the store's queue until the game confirms it. ResetStorePlugin drops that state and
// outdates requests still under way.
constexpr const char* kReceiver = "AppstoreManager";

struct PaymentTransaction
{
    std::string transactionIdentifier;
    std::string transactionDate;
    int32_t transactionState = 0;
};

// Travels both ways: read from the game's dictionaries, kept while a payment waits, and sent back
// as JSON on success. Keys missing from a dictionary leave these defaults.
struct AppstoreItem
{
    int32_t productType = 0;
    std::string productId;
    std::string itemId;
    int32_t consumable = 0;
    double price = 0.0;
    // Empty means no transaction is known, and ItemToJson then leaves the key out.
    // finishTransaction overwrites whatever the game sent here.
    std::optional<PaymentTransaction> payementTransaction;
};

// The integer value of an entry: numbers (fraction dropped), numeric texts, true
// and false; 0 otherwise.
int64_t IntegerValue(const rapidjson::Value& value)
{
    if (value.IsInt64())
        return value.GetInt64();
    // Reached by fractions and by integers too large for int64_t. 4.99 gives 4;
    // 18446744073709551615 is about 1.8e19, fails the range test and gives 0. The bounds lie just
    // inside the int64_t limits, since casting a double outside them is undefined.
    if (value.IsNumber())
    {
        const double d = value.GetDouble();
        return d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : 0;
    }
    if (value.IsBool())
        return value.GetBool() ? 1 : 0;
    // strtoll stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0.
    if (value.IsString())
        return std::strtoll(value.GetString(), nullptr, 10);
    return 0;
}

// Accepts an id sent as text or as a whole number, so "1001" and 1001 give the same string.
// Fractions, booleans, null and nested values give an empty one.
std::string TextValue(const rapidjson::Value& value)
{
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    if (value.IsInt64())
        return std::to_string(value.GetInt64());
    return std::string();
}

// Copies everything out of the dictionary, so the item stays valid after the document is gone. An
// entry that is no object gives a default item instead of an error.
AppstoreItem ItemFromDictionary(const rapidjson::Value& dictionary)
{
    AppstoreItem item;
    if (!dictionary.IsObject())
        return item;
    // Returns null for a missing key, because rapidjson's operator[] asserts when the member does
    // not exist.
    auto get = [&](const char* key) -> const rapidjson::Value* {
        auto it = dictionary.FindMember(key);
        return it == dictionary.MemberEnd() ? nullptr : &it->value;
    };
    if (const rapidjson::Value* v = get("productId"))
        item.productId = TextValue(*v);
    if (const rapidjson::Value* v = get("itemId"))
        item.itemId = TextValue(*v);
    if (const rapidjson::Value* v = get("productType"))
        item.productType = static_cast<int32_t>(IntegerValue(*v));
    // The game sends its price under "price": only "itemPrice" is read.
    if (const rapidjson::Value* v = get("itemPrice"))
        item.price = static_cast<double>(IntegerValue(*v));
    if (const rapidjson::Value* v = get("consumable"))
        item.consumable = static_cast<int32_t>(IntegerValue(*v));
    if (const rapidjson::Value* v = get("PaymentTransaction"); v != nullptr && v->IsObject())
    {
        PaymentTransaction t;
        if (auto it = v->FindMember("transactionIdentifier"); it != v->MemberEnd())
            t.transactionIdentifier = TextValue(it->value);
        if (auto it = v->FindMember("transactionDate"); it != v->MemberEnd())
            t.transactionDate = TextValue(it->value);
        if (auto it = v->FindMember("transactionState"); it != v->MemberEnd())
            t.transactionState = static_cast<int32_t>(IntegerValue(it->value));
        item.payementTransaction = t;
    }
    return item;
}

// Uses the key names ItemFromDictionary reads, so the game gets back the item it sent, extended by
// the transaction. The writer escapes control characters, so the result holds no raw zero byte and
// can be passed on as a C string.
std::string ItemToJson(const AppstoreItem& item)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("productId");
    w.String(item.productId.c_str(), static_cast<rapidjson::SizeType>(item.productId.size()));
    w.Key("itemId");
    w.String(item.itemId.c_str(), static_cast<rapidjson::SizeType>(item.itemId.size()));
    w.Key("productType");
    w.Int(item.productType);
    w.Key("itemPrice");
    w.Double(item.price);
    w.Key("consumable");
    w.Int(item.consumable);
    if (item.payementTransaction)
    {
        const PaymentTransaction& t = *item.payementTransaction;
        w.Key("PaymentTransaction");
        w.StartObject();
        w.Key("transactionIdentifier");
        w.String(t.transactionIdentifier.c_str(), static_cast<rapidjson::SizeType>(t.transactionIdentifier.size()));
        w.Key("transactionState");
        w.Int(t.transactionState);
        w.Key("transactionDate");
        w.String(t.transactionDate.c_str(), static_cast<rapidjson::SizeType>(t.transactionDate.size()));
        w.EndObject();
    }
    w.EndObject();
    return buffer.GetString();
}

// The game's JSON text, read as nothing when it is not JSON.
bool ParseGameJson(const char* json, rapidjson::Document& document)
{
    // Constructing a string from a null pointer is undefined, hence the test.
    const std::string text = json != nullptr ? json : "";
    if (!plat::JsonNestingWithin(text))
        return false;
    // The nesting check comes before parsing, and the iterative flag keeps the parser from
    // recursing once per level. After a false return the document holds nothing usable, so callers
    // have to test the result.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    return !document.HasParseError();
}

void Post(const char* method, const std::string& text)
{
    PostNativeMessage(kReceiver, method, text.c_str());
}

// Observes the store and keeps what is known about products and payments. It takes no lock, so
// game calls and store callbacks must not overlap on different threads.
class AppstoreManager : public plat::StoreObserver
{
public:
    // The store is handed this object's address as its observer, so the object has to outlive
    // every callback.
    static AppstoreManager& sharedManager()
    {
        static AppstoreManager* s_Manager = new AppstoreManager(); // created once, never destroyed
        return *s_Manager;
    }

    bool canMakePurchases() { return plat::StoreFake::Get().CanMakePayments(); }
    // Turns true with the first successful answer and stays true through later failed requests,
    // until Reset.
    bool isStoreLoaded() { return isProductListLoaded; }

    // The new list replaces the old bucket whole, while products learned from earlier answers stay
    // in appstoreItemProductDict.
    void loadStore(std::vector<AppstoreItem> items)
    {
        // Registered again on every load (the store keeps one observer).
        plat::StoreFake::Get().AddObserver(this);
        appstoreItemBucket = std::move(items);
        requestAllProducts();
    }

    void requestAllProducts()
    {
        std::vector<std::string> ids;
        for (const AppstoreItem& item : appstoreItemBucket)
            ids.push_back(item.productId);
        productsRequest = true;
        // Captured by value to recognise answers that outlive a Reset. A request sent at
        // generation 0 and answered after one Reset compares 0 with 1 and changes nothing.
        const uint64_t generation = m_Generation;
        plat::StoreFake::Get().RequestProducts(ids, [generation](const plat::StoreProductsAnswer& answer) {
            AppstoreManager& manager = sharedManager();
            if (generation != manager.m_Generation)
                return;
            if (answer.failed)
                manager.requestDidFail();
            else
                manager.productsRequestDidReceiveResponse(answer);
        });
    }

    void productsRequestDidReceiveResponse(const plat::StoreProductsAnswer& answer)
    {
        // Every product an answer named stays buyable: one screen's request (an offer
        // opened over the shop) must not take the shop's products away. A product a
        // later answer calls invalid is dropped.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartArray();
        for (const plat::StoreProduct& product : answer.products)
        {
            // Assignment rather than insertion, so a later answer refreshes the price and title of
            // a known product.
            appstoreItemProductDict[product.id] = product;
            const std::string localizedPrice = plat::StoreFake::LocalizedPrice(product);
            // The last product of the answer decides the code StoreLocaleCode returns; an answer
            // without products keeps the previous one.
            localeCode = product.country;
            w.StartObject();
            w.Key("productIdentifier");
            w.String(product.id.c_str());
            w.Key("localizedTitle");
            w.String(product.title.c_str());
            w.Key("localizedDescription");
            w.String(product.description.c_str());
            w.Key("localizedPrice");
            w.String(localizedPrice.c_str());
            // Written as a JSON string, not a number, so the digits arrive exactly as the store
            // gave them.
            w.Key("price");
            w.String(product.price.c_str());
            w.Key("currencyCode");
            w.String(product.currencyCode.c_str());
            w.Key("localeCode");
            w.String(product.country.c_str());
            w.EndObject();
        }
        w.EndArray();
        // Runs after the products were stored, so an id found in both lists ends up dropped.
        for (const std::string& id : answer.invalid)
        {
            appstoreItemProductDict.erase(id);
            PrintConsole("Invalid product id: %s\n", id.c_str());
        }
        productsRequest = false;
        // Set before the message goes out, so a game that reacts by asking _productListLoaded gets
        // true.
        isProductListLoaded = true;
        Post("OnMarketReadyToUse", buffer.GetString());
    }

    // Leaves the product map and isProductListLoaded alone: products named by an earlier answer
    // can still be bought.
    void requestDidFail()
    {
        productsRequest = false;
        PrintConsole("In-App Store unavailable: The In-App Store is currently unavailable, please try again later.\n");
        Post("OnMarketNotAvailable", "");
    }

    // An unknown product is refused at once by message, with no payment started and no item kept.
    void purchaseItem(const AppstoreItem& item)
    {
        if (appstoreItemProductDict.find(item.productId) == appstoreItemProductDict.end())
        {
            Post("OnMarketPurchaseDidFail", "product Id is invalid");
            return;
        }
        lastAppStoreItem = item;
        // Each payment keeps its own item: a second payment started while the first
        // waits for the store must not take the first one's place.
        if (pendingItems.size() < kMaxPendingItems)
            pendingItems.push_back(item);
        // Comes after the item is stored, so a transaction reported during this call already finds
        // it. With 64 items waiting the payment still goes out, but its item is not kept and
        // finishTransaction builds a substitute.
        plat::StoreFake::Get().AddPayment(item.productId);
    }

    // The item of the oldest payment of the product still waiting for the store;
    // none when no payment of this run is for it.
    std::optional<AppstoreItem> TakePending(const std::string& productId)
    {
        // Items are added at the back, so the first match is the oldest. With A, B, A waiting, a
        // transaction for A takes the first and leaves B, A.
        for (auto it = pendingItems.begin(); it != pendingItems.end(); ++it)
            if (it->productId == productId)
            {
                // Copied before erase, which invalidates the iterator.
                AppstoreItem item = *it;
                pendingItems.erase(it);
                return item;
            }
        return std::nullopt;
    }

    void UpdatedTransactions(const std::vector<plat::StoreTransaction>& transactions) override
    {
        for (const plat::StoreTransaction& t : transactions)
        {
            switch (t.state)
            {
            case plat::StoreTransaction::Restored:
            case plat::StoreTransaction::Purchased:
                finishTransaction(t, true);
                break;
            case plat::StoreTransaction::Failed:
                // The item is discarded, since otherwise it would stay first in line and be
                // matched to a later purchase of the same product.
                TakePending(t.productId);
                // Code 2 is told to the game as a cancellation instead of a failure, and
                // latestTransaction keeps its value.
                if (t.errorCode == 2)
                {
                    plat::StoreFake::Get().FinishTransaction(t.identifier);
                    Post("OnMarketPurchaseCancelled", "");
                }
                else
                    finishTransaction(t, false);
                break;
            // Any other state is not final: the transaction stays in the queue and its item stays
            // pending.
            default:
                break;
            }
        }
    }

    // Finishes a failed transaction at the store at once. A successful one is only announced here
    // and remains in the queue until the game confirms it, so a purchase the game has not yet
    // delivered is not lost.
    void finishTransaction(const plat::StoreTransaction& t, bool wasSuccessful)
    {
        latestTransaction = t.identifier;
        if (!wasSuccessful)
        {
            PrintConsole("Transaction is failed! : %s\n", t.errorDescription.c_str());
            Post("OnMarketPurchaseDidFail", t.errorDescription);
            plat::StoreFake::Get().FinishTransaction(t.identifier);
            return;
        }
        PrintConsole("Transaction is successful!\n");
        // Matched to the payment it completes; a transaction no payment of this run
        // is for (one of an earlier run, handed over again) is built from itself and
        // the game finds its pack.
        std::optional<AppstoreItem> pending = TakePending(t.productId);
        AppstoreItem item;
        if (pending)
            item = *pending;
        else
        {
            // itemId stays empty and productType and price stay 0, so the game can go only by the
            // product id.
            item.productId = t.productId;
            item.consumable = 1;
        }
        PrintConsole("Cached productId: %s\n", item.productId.c_str());
        PrintConsole("Transaction productId: %s\n", t.productId.c_str());
        item.payementTransaction = PaymentTransaction{t.identifier, t.date, t.state};
        // Recorded before the message is posted, because removeTransactionFromQueue ignores an id
        // that is not in this set.
        announced.insert(t.identifier);
        Post("OnMarketPurchaseDidSucceed", ItemToJson(item));
    }

    // Goes by the latest transaction alone. When several purchases are waiting, the overload
    // taking an id is the one that picks the right one.
    void removeTransactionFromQueue()
    {
        if (latestTransaction)
            plat::StoreFake::Get().FinishTransaction(*latestTransaction);
    }

    // Finishes a transaction this run announced as purchased; another id is ignored.
    void removeTransactionFromQueue(const std::string& identifier)
    {
        // erase returns 1 the first time and 0 afterwards, so confirming the same id twice reaches
        // the store once.
        if (announced.erase(identifier) != 0)
            plat::StoreFake::Get().FinishTransaction(identifier);
    }

    // Clears this object's memory only; the store's queue and the observer registration are not
    // touched.
    void Reset()
    {
        isProductListLoaded = false;
        lastAppStoreItem.reset();
        productsRequest = false;
        appstoreItemBucket.clear();
        appstoreItemProductDict.clear();
        localeCode.reset();
        latestTransaction.reset();
        pendingItems.clear();
        announced.clear();
        // Counts up instead of returning to 0, so an answer from before any earlier reset cannot
        // match again.
        ++m_Generation;
    }

    bool isProductListLoaded = false;
    std::optional<AppstoreItem> lastAppStoreItem;
    bool productsRequest = false;
    std::vector<AppstoreItem> appstoreItemBucket;
    // Keyed by product id; membership is what allows a purchase.
    std::map<std::string, plat::StoreProduct> appstoreItemProductDict;
    std::optional<std::string> localeCode;
    std::optional<std::string> latestTransaction; // the store's queue owns the transaction
    // The items of accepted payments not yet completed, oldest first, and the ids of
    // transactions announced as purchased and not yet finished.
    static constexpr std::size_t kMaxPendingItems = 64;
    std::vector<AppstoreItem> pendingItems;
    std::set<std::string> announced;

private:
    uint64_t m_Generation = 0;
};
}

bool _canMakePurchase()
{
    return AppstoreManager::sharedManager().canMakePurchases();
}

bool _productListLoaded()
{
    return AppstoreManager::sharedManager().isStoreLoaded();
}

// Text that is no JSON array still leads to loadStore with an empty list, so the observer is
// registered and a request is made regardless.
void _loadProductList(const char* json)
{
    PrintConsole("JSON: %s\n", json != nullptr ? json : "");
    std::vector<AppstoreItem> items;
    rapidjson::Document document;
    if (ParseGameJson(json, document) && document.IsArray())
        for (const rapidjson::Value& entry : document.GetArray())
            items.push_back(ItemFromDictionary(entry));
    AppstoreManager::sharedManager().loadStore(std::move(items));
}

// Unreadable JSON leaves a default item. purchaseItem looks up its empty product id like any
// other, so the game gets a failure message instead of silence.
void _buyProduct(const char* json)
{
    PrintConsole("JSON: %s\n", json != nullptr ? json : "");
    rapidjson::Document document;
    AppstoreItem item;
    if (ParseGameJson(json, document))
        item = ItemFromDictionary(document);
    AppstoreManager::sharedManager().purchaseItem(item);
}

void _finishTransaction()
{
    AppstoreManager::sharedManager().removeTransactionFromQueue();
}

void _finishTransactionOf(const char* transactionIdentifier)
{
    AppstoreManager::sharedManager().removeTransactionFromQueue(transactionIdentifier != nullptr ? transactionIdentifier : "");
}

// Leaves code untouched when it returns false, which lasts until an answer has named a product.
bool StoreLocaleCode(std::string& code)
{
    const std::optional<std::string>& locale = AppstoreManager::sharedManager().localeCode;
    if (!locale)
        return false;
    code = *locale;
    return true;
}

void ResetStorePlugin()
{
    AppstoreManager::sharedManager().Reset();
}
}
