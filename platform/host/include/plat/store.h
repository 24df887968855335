#pragma once
// The platform store's stand-in (a substitute with the payment queue's shape):
// a catalogue from a configuration file, product requests and payments answered on
// the main queue after a number of host passes, an outcome per product (succeed,
// fail with a code and a description, cancel with code 2, or manual: the script's
// "store approve|fail|cancel ID" decides), transaction ids from a persisted counter
// and unfinished transactions kept under <state-root>/store/queue.json, delivered
// again to the observer in the next run. Each completed payment is also appended
// to the store's ledger (<state-root>/store/completed.jsonl, one JSON object a line:
// "id", "productId", "date"), the record a game server checks a reported
// transaction against.
//
// Configuration (JSON object; every key optional):
//   {"canMakePayments": true, "latency": 1, "failProductRequests": false,
//    "products": [{"id": "gems100", "title": "...", "description": "...",
//                  "price": "0.99", "locale": "en_US", "outcome": "succeed"}],
//    "invalid": ["old.product"]}
// outcome: "succeed" | "fail <code> <description>" | "cancel" | "manual".
// locale: en_US, en_GB, ja_JP, fr_FR, de_DE (its currency and price format).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat
{
struct StoreProduct
{
    std::string id, title, description;
    std::string price;        // decimal text, "0.99"
    std::string locale;       // "en_US"
    std::string currencyCode; // from the locale
    std::string country;      // from the locale
};

struct StoreOutcome
{
    enum class Kind
    {
        Succeed,
        Fail,
        Cancel,
        Manual,
    };
    Kind kind = Kind::Succeed;
    int32_t code = 0;
    std::string description;
};

struct StoreConfig
{
    bool canMakePayments = true;
    int latency = 1; // host passes before an answer (at least 1)
    bool failProductRequests = false;
    std::vector<StoreProduct> products;
    std::vector<std::string> invalid;
    std::map<std::string, StoreOutcome> outcomes;
    std::vector<std::string> unknownKeys; // keys of the file that nothing reads
};
inline constexpr size_t kMaxStoreConfigBytes = 1u << 20;
// False with the reason for a text that is no such configuration.
bool ParseStoreConfig(const std::string& text, StoreConfig& config, std::string& error);

struct StoreTransaction
{
    // Platform states: 0 purchasing, 1 purchased, 2 failed, 3 restored.
    enum State : int32_t
    {
        Purchasing = 0,
        Purchased = 1,
        Failed = 2,
        Restored = 3,
    };
    std::string identifier;
    std::string productId;
    int32_t state = Purchasing;
    std::string date; // "2015-01-01 00:00:05 +0000"
    int32_t errorCode = 0;
    std::string errorDescription;
};

class StoreObserver
{
public:
    virtual void UpdatedTransactions(const std::vector<StoreTransaction>& transactions) = 0;

protected:
    ~StoreObserver() = default;
};

struct StoreProductsAnswer
{
    bool failed = false;
    std::string error;
    std::vector<StoreProduct> products; // in the order asked
    std::vector<std::string> invalid;
};

class StoreFake
{
public:
    static StoreFake& Get();
    // A new configuration; forgets the run's observer and pending answers.
    static void Install(const StoreConfig& config);

    bool CanMakePayments();
    // The fake keeps one observer; adding it again changes nothing. The first
    // observer of a run gets the transactions left unfinished by earlier runs.
    void AddObserver(StoreObserver* observer);
    void RequestProducts(const std::vector<std::string>& ids, std::function<void(const StoreProductsAnswer&)> done);
    // A payment of the product under a transaction id of its own: 16 random digits, so
    // that ids of payments on different devices differ as a store's do (a game server
    // credits each id once across all its accounts).
    void AddPayment(const std::string& productId);
    void FinishTransaction(const std::string& identifier);
    // The script's answer to a manual payment: "approve", "fail" or "cancel"; false
    // when no payment of the product waits.
    bool Answer(const std::string& verdict, const std::string& productId);
    // The price as the product's locale writes amounts ("$0.99", "¥120", "0,99 €").
    static std::string LocalizedPrice(const StoreProduct& product);
    // Unfinished transactions persisted under the state root.
    std::vector<StoreTransaction> UnfinishedTransactions();
    // The ledger of completed payments under the state root.
    static std::string LedgerPath();

private:
    void Deliver(std::vector<StoreTransaction> transactions);
    void Later(std::function<void()> task);
    void Save();
    void Load();
    void Record(const StoreTransaction& transaction);
    // A transaction id no payment of this device holds; empty when the system has no randomness.
    std::string NewTransactionId() const;

    StoreConfig m_Config;
    StoreObserver* m_Observer = nullptr;
    bool m_Loaded = false;
    std::vector<StoreTransaction> m_Unfinished;
    std::vector<std::string> m_Manual; // product ids of payments waiting for the script
    uint64_t m_Generation = 0;
};
} // namespace plat
