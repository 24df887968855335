/*
 * Plays an app store inside the host process: a JSON configuration names the products and how a
 * payment for each ends, and StoreFake answers accordingly. ParseStoreConfig builds the
 * StoreConfig, Install makes it current, and answers pass through Later, which holds them back for
 * a number of main queue drains, before Deliver hands transactions to the observer. Purchased
 * transactions stay in m_Unfinished and queue.json until FinishTransaction removes them, so a
 * later run can deliver them again. Completed payments also go to a ledger that finishing leaves
 * alone. Load reads the queue once per Install, so a new state root needs another Install.
 */
#include "plat/store.h"
#include "plat/json.h"
#include "plat/jsonkeys.h"

#include "plat/clock.h"
#include "plat/files.h"
#include "plat/keychain.h"
#include "plat/queue.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>

namespace plat
{
namespace
{
// How one locale writes a price: prefix, digits, suffix, with the currency sign on whichever side
// is not empty. The signs are UTF-8 bytes, and the space before the euro sign belongs to the
// suffix.
struct LocaleFormat
{
    const char* locale;
    const char* currency;
    const char* country;
    const char* prefix;
    const char* suffix;
    char decimal;
    // Digits kept after the point. With 0, as for ja_JP, LocalizedPrice rounds to a whole number
    // and writes no point.
    int decimals;
};

// A small table instead of a locale database.
constexpr LocaleFormat kLocales[] = {
    {"en_US", "USD", "US", "$", "", '.', 2},
    {"en_GB", "GBP", "GB", "\xC2\xA3", "", '.', 2},
    {"ja_JP", "JPY", "JP", "\xC2\xA5", "", '.', 0},
    {"fr_FR", "EUR", "FR", "", " \xE2\x82\xAC", ',', 2},
    {"de_DE", "EUR", "DE", "", " \xE2\x82\xAC", ',', 2},
};

// Matches the whole name, case included, so "en_us" or "en" gives null. The result points into the
// static table and needs no release.
const LocaleFormat* FindLocale(const std::string& locale)
{
    for (const LocaleFormat& f : kLocales)
        if (locale == f.locale)
            return &f;
    return nullptr;
}

// At most one point is allowed, and it may lead but not end the text: "0.99" and ".5" pass, while
// "5.", ".", "-1" and "1e3" do not. The limit of 32 characters keeps the formatted price well
// within the 64-byte buffer of LocalizedPrice.
bool IsDecimalText(const std::string& text)
{
    if (text.empty() || text.size() > 32)
        return false;
    bool digits = false, point = false;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits && text.back() != '.';
}

// An absent optional key counts as success and leaves out as it was, so callers put the default
// there first. A key that is present with another type fails even when it is optional.
bool ReadString(const rapidjson::Value& object, const char* key, std::string& out, std::string& error, bool required)
{
    auto* it = plat::Member(object, key);
    if (!it)
    {
        if (required)
            error = std::string("\"") + key + "\" is missing";
        return !required;
    }
    if (!it->IsString())
    {
        error = std::string("\"") + key + "\" must be a text";
        return false;
    }
    // The explicit length keeps a text with an embedded zero character whole.
    out.assign(it->GetString(), it->GetStringLength());
    return true;
}

// Sets only the fields the text speaks of, so the caller passes a fresh outcome. On false the
// outcome may already be partly written and must not be used.
bool ParseOutcome(const std::string& text, StoreOutcome& outcome)
{
    if (text == "succeed")
        outcome.kind = StoreOutcome::Kind::Succeed;
    else if (text == "cancel")
    {
        outcome.kind = StoreOutcome::Kind::Cancel;
        outcome.code = 2;
        outcome.description = "The payment was cancelled.";
    }
    else if (text == "manual")
        outcome.kind = StoreOutcome::Kind::Manual;
    else if (text.rfind("fail ", 0) == 0)
    {
        // For fail 7 "No funds" the number starts after the five characters of "fail ", end stops
        // at the space behind 7, and the rest loses its quotes to become No funds. A bare "fail 7"
        // gives an empty description.
        const char* start = text.c_str() + 5;
        char* end = nullptr;
        const long code = std::strtol(start, &end, 10);
        // The check of *end refuses "fail 3x", where digits run straight into other text. A number
        // too big for long is clamped by strtol and then falls outside the range, so the cast to
        // int32_t cannot lose anything.
        if (end == start || code < -100000 || code > 100000 || (*end != ' ' && *end != '\0'))
            return false;
        outcome.kind = StoreOutcome::Kind::Fail;
        outcome.code = static_cast<int32_t>(code);
        outcome.description = *end == ' ' ? std::string(end + 1) : std::string();
        if (outcome.description.size() >= 2 && outcome.description.front() == '"' && outcome.description.back() == '"')
            outcome.description = outcome.description.substr(1, outcome.description.size() - 2);
        if (outcome.code == 2)
            return false; // code 2 is the player's cancellation: "cancel"
    }
    else
        return false;
    return true;
}

// Dates on the host clock from a fixed start, so runs repeat.
std::string NowText()
{
    // Whole seconds since the clock's start are added to the base, so two payments within the same
    // second carry the same date.
    const std::time_t seconds = static_cast<std::time_t>(1420070400.0 + std::floor(Clock::GetMonotonicSeconds()));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    // The offset is literal text, which holds because gmtime_r has filled the fields in UTC.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

std::string Folder()
{
    return GetStateRoot() + "/store";
}
} // namespace

// Everything is gathered in a local result and moved to config at the very end, so on false config
// is untouched and error says why. The first problem found ends the parse.
bool ParseStoreConfig(const std::string& text, StoreConfig& config, std::string& error)
{
    // The depth is checked on the raw text before a document is built from it, and the iterative
    // parse flag keeps the parser itself from recursing on nested input.
    if (!JsonNestingWithin(text))
    {
        error = "the store configuration is nested deeper than " + std::to_string(kMaxJsonNesting);
        return false;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
    {
        error = std::string("the store configuration is not JSON: ") + rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    if (!document.IsObject())
    {
        error = "the store configuration must be an object";
        return false;
    }
    StoreConfig result;
    // An absent key keeps the default that StoreConfig gives it; a number such as 1 is not taken
    // for true.
    for (const char* key : {"canMakePayments", "failProductRequests"})
    {
        auto* it = plat::Member(document, key);
        if (!it)
            continue;
        if (!it->IsBool())
        {
            error = std::string("\"") + key + "\" must be true or false";
            return false;
        }
        (std::string(key) == "canMakePayments" ? result.canMakePayments : result.failProductRequests) = it->GetBool();
    }
    if (auto* it = plat::Member(document, "latency"))
    {
        // IsInt has to come first, as GetInt may only be called on an integer. It also turns away
        // 1.5 and "3".
        if (!it->IsInt() || it->GetInt() < 1 || it->GetInt() > 100000)
        {
            error = "\"latency\" must be a whole number of passes from 1 to 100000";
            return false;
        }
        result.latency = it->GetInt();
    }
    if (auto* it = plat::Member(document, "invalid"))
    {
        if (!it->IsArray())
        {
            error = "\"invalid\" must be an array of product ids";
            return false;
        }
        for (const rapidjson::Value& id : it->GetArray())
        {
            if (!id.IsString())
            {
                error = "\"invalid\" must be an array of product ids";
                return false;
            }
            result.invalid.emplace_back(id.GetString(), id.GetStringLength());
        }
    }
    if (auto* it = plat::Member(document, "products"))
    {
        if (!it->IsArray())
        {
            error = "\"products\" must be an array";
            return false;
        }
        for (const rapidjson::Value& entry : it->GetArray())
        {
            if (!entry.IsObject())
            {
                error = "each product must be an object";
                return false;
            }
            StoreProduct product;
            // These defaults survive when ReadString finds no such key, so a product needs only
            // "id" and "price".
            std::string outcome = "succeed";
            product.locale = "en_US";
            if (!ReadString(entry, "id", product.id, error, true) ||
                !ReadString(entry, "title", product.title, error, false) ||
                !ReadString(entry, "description", product.description, error, false) ||
                !ReadString(entry, "price", product.price, error, true) ||
                !ReadString(entry, "locale", product.locale, error, false) ||
                !ReadString(entry, "outcome", outcome, error, false))
            {
                // Counts from 1 by the products accepted so far: when the second entry has no id,
                // the message reads product 2: "id" is missing.
                error = "product " + std::to_string(result.products.size() + 1) + ": " + error;
                return false;
            }
            if (product.id.empty())
            {
                error = "product " + std::to_string(result.products.size() + 1) + ": \"id\" is empty";
                return false;
            }
            if (!IsDecimalText(product.price))
            {
                error = "product " + product.id + ": \"price\" must be a decimal text such as \"0.99\"";
                return false;
            }
            const LocaleFormat* locale = FindLocale(product.locale);
            if (locale == nullptr)
            {
                error = "product " + product.id + ": unknown \"locale\" " + product.locale;
                return false;
            }
            product.currencyCode = locale->currency;
            product.country = locale->country;
            StoreOutcome parsed;
            if (!ParseOutcome(outcome, parsed))
            {
                error = "product " + product.id +
                        ": \"outcome\" must be succeed, cancel, manual or fail <code> <description> (code not 2)";
                return false;
            }
            // The outcome must be stored before the move in the next step, which may leave
            // product.id empty.
            result.outcomes[product.id] = parsed;
            result.products.push_back(std::move(product));
        }
    }
    // Unknown keys do not fail the parse; they are handed to the caller in unknownKeys. A key
    // newly read above has to be added to this list too, or it would be reported as unknown.
    CollectUnknownKeys(document,
                       {"canMakePayments", "latency", "failProductRequests", "invalid", "products", "products[].id",
                        "products[].title", "products[].description", "products[].price", "products[].locale",
                        "products[].outcome"},
                       result.unknownKeys);
    config = std::move(result);
    return true;
}

// Formats with a point first and then swaps in the locale's own decimal sign: "0.99" in fr_FR
// becomes 0.99, then 0,99, then gets the euro suffix. A locale missing from the table is written
// like the first entry, en_US.
std::string StoreFake::LocalizedPrice(const StoreProduct& product)
{
    const LocaleFormat* locale = FindLocale(product.locale);
    if (locale == nullptr)
        locale = &kLocales[0];
    const double value = std::strtod(product.price.c_str(), nullptr);
    char digits[64];
    // Rounds or pads to the locale's digits, so "2.5" in en_GB gives 2.50. No thousands separators
    // are written.
    std::snprintf(digits, sizeof digits, "%.*f", locale->decimals, value);
    std::string text = digits;
    std::replace(text.begin(), text.end(), '.', locale->decimal);
    return std::string(locale->prefix) + text + locale->suffix;
}

StoreFake& StoreFake::Get()
{
    static StoreFake s_Fake;
    return s_Fake;
}

// Acts like a new run of the application: memory is cleared, while queue.json and the ledger stay
// on disk for the next Load and for readers.
void StoreFake::Install(const StoreConfig& config)
{
    StoreFake& fake = Get();
    fake.m_Config = config;
    // The observer is not owned. Forgetting it here lets its owner destroy it afterwards, and
    // makes the next AddObserver count as the first.
    fake.m_Observer = nullptr;
    fake.m_Loaded = false;
    fake.m_Unfinished.clear();
    // Payments waiting for Answer live only in memory, so they end here without a result.
    fake.m_Manual.clear();
    ++fake.m_Generation; // answers still queued for the old configuration are dropped
}

bool StoreFake::CanMakePayments()
{
    return m_Config.canMakePayments;
}

// Runs the task after m_Config.latency drains. With latency 3 the first drain posts the hop again
// with 2 remaining, the second with 1, and the third runs the task.
void StoreFake::Later(std::function<void()> task)
{
    // One host pass per drain of the main queue: a task posted by a task runs at the
    // next drain.
    struct Hop
    {
        static void Post(uint64_t generation, int remaining, std::shared_ptr<std::function<void()>> work)
        {
            MainQueue::Get().Post([generation, remaining, work] {
                // Checked at each hop, so an Install in between also stops a task that is already
                // part of the way.
                if (generation != StoreFake::Get().m_Generation)
                    return;
                if (remaining > 1)
                    Post(generation, remaining - 1, work);
                else
                    (*work)();
            });
        }
    };
    // The lower bound of 1 covers a StoreConfig built in code, which has not been through the
    // parser's range check. Sharing the task spares a copy of its captures at each hop.
    Hop::Post(m_Generation, std::max(1, m_Config.latency), std::make_shared<std::function<void()>>(std::move(task)));
}

// Fills m_Unfinished from queue.json on first use. A file that cannot be read or does not hold the
// expected shape leaves the queue empty, and a bad entry is skipped without losing the others.
void StoreFake::Load()
{
    if (m_Loaded)
        return;
    // Set before the file is read, so a failed read is not tried again and cannot later overwrite
    // transactions added in the meantime.
    m_Loaded = true;
    m_Unfinished.clear();
    std::string text;
    if (ReadFileLimited(Folder() + "/queue.json", kMaxStoreConfigBytes, text) != ReadResult::Ok ||
        !JsonNestingWithin(text))
        return;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return;
    auto* queue = plat::Member(document, "queue");
    if (!queue || !queue->IsArray())
        return;
    for (const rapidjson::Value& entry : queue->GetArray())
    {
        StoreTransaction t;
        std::string error;
        if (!entry.IsObject() || !ReadString(entry, "id", t.identifier, error, true) ||
            !ReadString(entry, "productId", t.productId, error, true) ||
            !ReadString(entry, "date", t.date, error, true))
            continue;
        // Only purchased or restored transactions can await finishing; a purchasing or failed one
        // never enters this queue.
        auto* state = plat::Member(entry, "state");
        if (!state || !state->IsInt() ||
            (state->GetInt() != StoreTransaction::Purchased && state->GetInt() != StoreTransaction::Restored))
            continue;
        t.state = state->GetInt();
        m_Unfinished.push_back(std::move(t));
    }
}

// Writes the whole queue anew, so it must follow each change of m_Unfinished and must not run
// before Load, or the entries still on disk would be lost.
void StoreFake::Save()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("queue");
    writer.StartArray();
    for (const StoreTransaction& t : m_Unfinished)
    {
        writer.StartObject();
        writer.Key("id");
        writer.String(t.identifier.c_str());
        writer.Key("productId");
        writer.String(t.productId.c_str());
        writer.Key("state");
        writer.Int(t.state);
        writer.Key("date");
        writer.String(t.date.c_str());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    std::error_code error;
    std::filesystem::create_directories(Folder(), error);
    const std::string path = Folder() + "/queue.json";
    std::string failure;
    if (!ReplaceFile(path, std::string_view(buffer.GetString(), buffer.GetSize()), failure))
        ReportWriteError(failure);
}

std::string StoreFake::LedgerPath()
{
    return Folder() + "/completed.jsonl";
}

void StoreFake::Record(const StoreTransaction& t)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("id");
    writer.String(t.identifier.c_str());
    writer.Key("productId");
    writer.String(t.productId.c_str());
    writer.Key("date");
    writer.String(t.date.c_str());
    writer.EndObject();
    std::error_code error;
    // The error is not looked at here: without the folder the stream below does not open, and the
    // check of out reports that.
    std::filesystem::create_directories(Folder(), error);
    // One line per completed payment, appended whole: a reader sees whole lines only.
    std::ofstream out(LedgerPath(), std::ios::binary | std::ios::app);
    out << std::string_view(buffer.GetString(), buffer.GetSize()) << '\n';
    // Flushing brings a write error to light before the check; left to the destructor it would go
    // unnoticed.
    out.flush();
    if (!out)
        ReportWriteError("cannot append to " + LedgerPath());
}

std::vector<StoreTransaction> StoreFake::UnfinishedTransactions()
{
    Load();
    return m_Unfinished;
}

// Looks up the observer at delivery time, so a transaction goes to whoever is registered then, and
// to nobody when there is none.
void StoreFake::Deliver(std::vector<StoreTransaction> transactions)
{
    if (m_Observer != nullptr && !transactions.empty())
        m_Observer->UpdatedTransactions(transactions);
}

// Only the first observer after an Install is sent the unfinished transactions. Adding the same
// one again does nothing, and a different one replaces it without a second delivery.
void StoreFake::AddObserver(StoreObserver* observer)
{
    if (observer == nullptr || m_Observer == observer)
        return;
    const bool first = m_Observer == nullptr;
    m_Observer = observer;
    if (!first)
        return;
    Load();
    if (m_Unfinished.empty())
        return;
    // The copy fixes what is delivered at this moment, whatever is added or finished before the
    // task runs.
    std::vector<StoreTransaction> pending = m_Unfinished;
    Later([this, pending] { Deliver(pending); });
}

// The answer is worked out now from the current configuration and handed over later, never from
// within this call. After an Install in between, done is not called.
void StoreFake::RequestProducts(const std::vector<std::string>& ids, std::function<void(const StoreProductsAnswer&)> done)
{
    StoreProductsAnswer answer;
    if (m_Config.failProductRequests)
    {
        answer.failed = true;
        answer.error = "Cannot connect to the store";
    }
    else
    {
        std::set<std::string> seen;
        for (const std::string& id : ids)
        {
            // A repeated id is answered once, at its first place; both lists keep the order of the
            // request.
            if (!seen.insert(id).second)
                continue;
            auto it = std::find_if(m_Config.products.begin(), m_Config.products.end(),
                                   [&](const StoreProduct& p) { return p.id == id; });
            if (it != m_Config.products.end())
                answer.products.push_back(*it);
            else
                answer.invalid.push_back(id);
        }
    }
    Later([answer, done = std::move(done)] { done(answer); });
}

// Returns an empty text when the random source throws or eight attempts in a row meet ids in use.
// The queue must be loaded first, as AddPayment does, for ids of earlier runs to be compared.
std::string StoreFake::NewTransactionId() const
{
    // 16 digits, the first not 0: ids of two devices meet with a chance of about 1 in 10^15.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        std::string id;
        try
        {
            std::random_device random;
            std::uniform_int_distribution<int> digit(0, 9), first(1, 9);
            id.push_back(static_cast<char>('0' + first(random)));
            while (id.size() < 16)
                id.push_back(static_cast<char>('0' + digit(random)));
        }
        catch (const std::exception&)
        {
            return {};
        }
        // An m_Manual entry is product, id and date joined by line breaks, so the breaks on both
        // sides make the search match the whole id field.
        const bool taken =
            std::any_of(m_Unfinished.begin(), m_Unfinished.end(), [&](const StoreTransaction& t) { return t.identifier == id; }) ||
            std::any_of(m_Manual.begin(), m_Manual.end(),
                        [&](const std::string& entry) { return entry.find("\n" + id + "\n") != std::string::npos; });
        if (!taken)
            return id;
    }
    return {};
}

// The observer hears of a payment twice: as purchasing after one latency, and with its result
// after another. With a latency of 1 that is the first and the second drain.
void StoreFake::AddPayment(const std::string& productId)
{
    Load();
    StoreTransaction t;
    t.productId = productId;
    t.identifier = NewTransactionId();
    if (t.identifier.empty())
    {
        // No id: the payment fails as the store's would without a connection.
        t.state = StoreTransaction::Failed;
        t.errorCode = 0;
        t.errorDescription = "The store cannot make a transaction id.";
        Later([this, t] { Deliver({t}); });
        return;
    }
    t.date = NowText();
    Save();
    StoreOutcome outcome;
    // A product without an entry gets a default StoreOutcome. It is copied into the task, so the
    // result is settled when the payment is made.
    if (auto it = m_Config.outcomes.find(productId); it != m_Config.outcomes.end())
        outcome = it->second;
    Later([this, t, outcome]() mutable {
        Deliver({t}); // purchasing
        StoreTransaction final = t;
        switch (outcome.kind)
        {
        case StoreOutcome::Kind::Manual:
            // Returning here skips the second delivery: the payment stays purchasing until Answer
            // settles it.
            m_Manual.push_back(t.productId + "\n" + t.identifier + "\n" + t.date);
            return;
        case StoreOutcome::Kind::Succeed:
            final.state = StoreTransaction::Purchased;
            // Queued and saved before the observer is told, so it can finish the transaction from
            // its callback, and a run that ends before the delivery leaves it for the next one.
            m_Unfinished.push_back(final);
            Save();
            Record(final);
            break;
        case StoreOutcome::Kind::Fail:
        case StoreOutcome::Kind::Cancel:
            final.state = StoreTransaction::Failed;
            final.errorCode = outcome.code;
            final.errorDescription = outcome.description;
            break;
        }
        Later([this, final] { Deliver({final}); });
    });
}

// Settles the oldest waiting payment for the product and returns false when there is none. Load
// need not be called, since entries reach m_Manual only through AddPayment, which has loaded the
// queue.
bool StoreFake::Answer(const std::string& verdict, const std::string& productId)
{
    // The line break ends the compared prefix, so "gems" does not match a payment for "gems100".
    auto it = std::find_if(m_Manual.begin(), m_Manual.end(),
                           [&](const std::string& entry) { return entry.rfind(productId + "\n", 0) == 0; });
    if (it == m_Manual.end())
        return false;
    // Copied because erase invalidates the iterator and the text it refers to.
    const std::string entry = *it;
    m_Manual.erase(it);
    // For gems100 the first break is at 7 and, after 16 digits, the second at 24: the id is the 16
    // characters from 8 on and the date starts at 25.
    const size_t first = entry.find('\n'), second = entry.find('\n', first + 1);
    StoreTransaction t;
    t.productId = productId;
    t.identifier = entry.substr(first + 1, second - first - 1);
    t.date = entry.substr(second + 1);
    if (verdict == "approve")
    {
        t.state = StoreTransaction::Purchased;
        m_Unfinished.push_back(t);
        Save();
        Record(t);
    }
    else
    {
        t.state = StoreTransaction::Failed;
        // A verdict other than "approve" and "cancel" counts as declined, with code 0.
        t.errorCode = verdict == "cancel" ? 2 : 0;
        t.errorDescription = verdict == "cancel" ? "The payment was cancelled." : "The payment was declined.";
    }
    Later([this, t] { Deliver({t}); });
    return true;
}

// Takes the transaction out of the queue so that later runs do not deliver it again. An unknown or
// already finished id changes nothing and writes no file.
void StoreFake::FinishTransaction(const std::string& identifier)
{
    Load();
    const size_t before = m_Unfinished.size();
    std::erase_if(m_Unfinished, [&](const StoreTransaction& t) { return t.identifier == identifier; });
    if (m_Unfinished.size() != before)
        Save();
}
} // namespace plat
