/*
 * Answers the peddler and arena shop requests: showing a listing, buying one of its goods and
 * renewing the goods for a price. SetSeed checks and keeps the goods that Draw turns into a
 * listing, so it has to succeed before a drawn listing can hold any goods. Listing gives back the
 * account's stored listing until its "et" passes, then draws and stores a new one. Answer does the
 * whole request under the database mutex and in one transaction: it reads the balances, changes
 * them and the listing in memory, stores both, commits, and then adds the sync block built from
 * the same balances.
 */
#include "tools/devserver/Shops.h"

#include "tools/devserver/Accounts.h"
#include "tools/devserver/Conversions.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <limits>

namespace devserver
{
namespace
{
constexpr int64_t kSecondsADay = 86400;
// The arena shares the listing table with the peddler under type 0, so its entry ids are just the
// place, 1 to 64.
constexpr int64_t kArenaShop = 0;
// Keeps an entry's place below 1000, which the id scheme of Draw and the division in Answer rely
// on.
constexpr size_t kMaxGoods = 64;
// SetSeed demands these fields of each good and Draw copies them into the entry; a field not named
// here does not reach a listing.
constexpr const char* kFields[] = {"tn", "co", "tt", "ir", "ii", "ic", "ct"};

// Gives a null value when the object is not an object or lacks the member, so lookups can be
// chained without checks. The null is static because callers keep the returned reference.
const rapidjson::Value& MemberOf(const rapidjson::Value& object, const char* name)
{
    static const rapidjson::Value kNull;
    if (!object.IsObject())
        return kNull;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() ? it->value : kNull;
}

// The fallback also stands in for values of the wrong type: "5" and 5.0 both yield it, since
// neither is an integer in rapidjson.
int64_t IntOf(const rapidjson::Value& object, const char* name, int64_t fallback)
{
    const rapidjson::Value& v = MemberOf(object, name);
    return v.IsInt64() ? v.GetInt64() : fallback;
}

// The working copy of one request: Answer subtracts prices here, and WriteBalances then stores
// both amounts whole.
struct Balances
{
    int64_t gems = 0;
    int64_t coins = kStartingArenaCoins;
};

// The account's gems and arena coins: false when the database fails.
bool ReadBalances(Database& db, const std::string& playerKey, Balances* out)
{
    // Step is false both for no row and for an error, so Failed decides between them; an account
    // without a row keeps 0 gems.
    Query gems = db.Prepare("SELECT primary_currency FROM player_states WHERE player_key = ?1");
    gems->Bind(1, playerKey);
    if (gems->Step())
        out->gems = gems->Int(0);
    if (gems->Failed())
        return false;
    gems->Reset();
    return ReadArenaCoins(db, playerKey, &out->coins);
}

// Stores absolute amounts, so they must come from a ReadBalances in the same transaction or a
// change made in between is lost. The UPDATE adds no player_states row, while the arena row is
// created when absent.
bool WriteBalances(Database& db, const std::string& playerKey, const Balances& b)
{
    return db.Prepare("UPDATE player_states SET primary_currency = ?2 WHERE player_key = ?1")
               ->Bind(1, playerKey)
               .Bind(2, b.gems)
               .Run() &&
           db.Prepare("INSERT INTO arena_coins(player_key, coins) VALUES(?1, ?2) "
                      "ON CONFLICT(player_key) DO UPDATE SET coins = excluded.coins")
               ->Bind(1, playerKey)
               .Bind(2, b.coins)
               .Run();
}

bool AddSync(Database& db, const std::string& playerKey, const Balances& b, rapidjson::Document& parts)
{
    rapidjson::Value sync;
    if (!SyncBlock(db, playerKey, b.gems, b.coins, parts.GetAllocator(), &sync))
        return false;
    parts.AddMember("sync_data", sync, parts.GetAllocator());
    return true;
}

// The arena shop's form of a kept listing.
void ArenaForm(const rapidjson::Value& listing, rapidjson::Value& out, rapidjson::Document::AllocatorType& a)
{
    out.SetObject();
    out.AddMember("replenish_time", MemberOf(listing, "et").IsNumber() ? MemberOf(listing, "et").GetDouble() : 0.0, a);
    out.AddMember("replenish_cost", IntOf(listing, "rc", 0), a);
    out.AddMember("currency_type", IntOf(listing, "rt", 0), a);
    rapidjson::Value items(rapidjson::kArrayType);
    // A deep copy into the answer's allocator, because the listing is a local of Answer and is
    // gone when the answer is used.
    if (MemberOf(listing, "its").IsArray())
        items.CopyFrom(MemberOf(listing, "its"), a);
    out.AddMember("item_list", items, a);
    out.AddMember("rc", IntOf(listing, "rc", 0), a);
    out.AddMember("rn", IntOf(listing, "rn", 0), a);
}

// Expects "its" to be an array, which Listing ensures. The position counts from 0 and is set only
// on a match; the pointer is into the listing and ends with the next Draw.
rapidjson::Value* FindEntry(rapidjson::Document& listing, int64_t id, size_t* position)
{
    rapidjson::Value& items = listing["its"];
    for (rapidjson::SizeType i = 0; i < items.Size(); ++i)
        if (IntOf(items[i], "_id", -1) == id)
        {
            *position = i;
            return &items[i];
        }
    return nullptr;
}
}

// Accounts without rows keep the defaults of Purchased and still count as success; false means a
// query failed.
bool ReadPurchased(Database& db, const std::string& playerKey, Purchased* out)
{
    *out = Purchased();
    Query bought = db.Prepare("SELECT balance, total FROM purchased_gems WHERE player_key = ?1");
    bought->Bind(1, playerKey);
    if (bought->Step())
    {
        out->balance = bought->Int(0);
        out->total = bought->Int(1);
    }
    if (bought->Failed())
        return false;
    bought->Reset();
    Query vip = db.Prepare("SELECT vip_rank FROM vip_ranks WHERE player_key = ?1");
    vip->Bind(1, playerKey);
    if (vip->Step())
        out->vipRank = vip->Int(0);
    return !vip->Failed();
}

// Writes to out only after the database read succeeded. The block's memory belongs to the given
// allocator, so it must not outlive it.
bool SyncBlock(Database& db, const std::string& playerKey, int64_t gems, int64_t arenaCoins,
               rapidjson::Document::AllocatorType& a, rapidjson::Value* out)
{
    Purchased bought;
    if (!ReadPurchased(db, playerKey, &bought))
        return false;
    // Free gems go first: of `gems` at most the bought balance is bought.
    const int64_t purchased = std::clamp<int64_t>(bought.balance, 0, std::max<int64_t>(gems, 0));
    rapidjson::Value sync(rapidjson::kObjectType);
    sync.AddMember("primary_currency", gems, a);
    sync.AddMember("seq_spending_transaction", 0, a);
    // The two parts add up to gems: with 100 gems, a bought balance of 30 gives 70 free and 30
    // purchased, and one of 150 gives 0 free and 100 purchased.
    sync.AddMember("primary_currency_free", gems - purchased, a);
    sync.AddMember("primary_currency_purchased", purchased, a);
    sync.AddMember("total_primary_currency_purchased", bought.total, a);
    sync.AddMember("vip_rank", bought.vipRank, a);
    sync.AddMember("arena_coin", arenaCoins, a);
    *out = std::move(sync);
    return true;
}

bool ReadArenaCoins(Database& db, const std::string& playerKey, int64_t* coins)
{
    *coins = kStartingArenaCoins;
    Query q = db.Prepare("SELECT coins FROM arena_coins WHERE player_key = ?1");
    q->Bind(1, playerKey);
    if (q->Step())
        *coins = q->Int(0);
    return !q->Failed();
}

// Adds in SQL, so no earlier read is needed. A credit of 50 makes a stored 200 into 250; an
// account without a row gets the starting coins plus 50, as ReadArenaCoins already reports the
// starting coins for it.
bool CreditArenaCoins(Database& db, const std::string& playerKey, int64_t coins)
{
    return db.Prepare("INSERT INTO arena_coins(player_key, coins) VALUES(?1, ?2 + ?3) "
                      "ON CONFLICT(player_key) DO UPDATE SET coins = coins + ?3")
        ->Bind(1, playerKey)
        .Bind(2, kStartingArenaCoins)
        .Bind(3, coins)
        .Run();
}

// Must name the same keys as the branches of Answer; a key added here alone ends in its last
// branch as a server failure.
bool Shops::Handles(const std::string& key)
{
    return key == "base/shop_peddler/main/" || key == "base/shop_peddler/buy/" ||
           key == "base/shop_peddler/refresh/" || key == "base/arena/shop_main/" ||
           key == "base/arena/shop_purchase/" || key == "base/arena/shop_replenish/";
}

// Checks everything before copying, so a refused seed leaves the previous one in place and the
// reason in error.
bool Shops::SetSeed(const rapidjson::Value& goods, std::string* error)
{
    auto fail = [error](const std::string& why) {
        *error = "shop_goods of the seed: " + why;
        return false;
    };
    if (!goods.IsObject())
        return fail("not an object");
    for (const auto& shop : goods.GetObject())
    {
        const std::string type(shop.name.GetString(), shop.name.GetStringLength());
        // At most two digits, which matches the limit of 99 for peddler types in Answer.
        if (type.empty() || type.size() > 2 || type.find_first_not_of("0123456789") != std::string::npos)
            return fail("the shop type \"" + type + "\" is not a number");
        const rapidjson::Value& list = MemberOf(shop.value, "goods");
        if (!list.IsArray() || list.Size() > kMaxGoods)
            return fail("shop " + type + " has no list of at most 64 goods");
        for (const char* price : {"rc", "rt"})
            if (IntOf(shop.value, price, -1) < 0)
                return fail("shop " + type + " without its " + price);
        // The fallback of -1 makes a missing, non-integer or negative field fail the same test; an
        // entry that is no object fails on its first field.
        for (const auto& entry : list.GetArray())
            for (const char* field : kFields)
                if (IntOf(entry, field, -1) < 0 || IntOf(entry, field, -1) > std::numeric_limits<int32_t>::max())
                    return fail("a good of shop " + type + " without its " + field);
    }
    seed_.CopyFrom(goods, seed_.GetAllocator());
    return true;
}

// The next midnight of the day count, strictly later than now: 86399 gives 86400, and 86400 gives
// 172800. Times before zero round down as well, so -1 falls in day -1 and gives 0.
int64_t Shops::NextReplenish() const
{
    const int64_t now = now_();
    const int64_t day = now >= 0 ? now / kSecondsADay : -((-now + kSecondsADay - 1) / kSecondsADay);
    return (day + 1) * kSecondsADay;
}

// Replaces the whole listing in memory and stores nothing; callers follow it with Store. A type
// the seed lacks gives an empty item list and a renewal cost of 0.
void Shops::Draw(int64_t type, int64_t refreshes, rapidjson::Document& listing)
{
    listing.SetObject();
    auto& a = listing.GetAllocator();
    const rapidjson::Value& shop = MemberOf(seed_, std::to_string(type).c_str());
    listing.AddMember("et", static_cast<double>(NextReplenish()), a);
    listing.AddMember("rc", IntOf(shop, "rc", 0), a);
    listing.AddMember("rt", IntOf(shop, "rt", 0), a);
    listing.AddMember("hb", 0, a);
    listing.AddMember("rn", refreshes, a);
    rapidjson::Value items(rapidjson::kArrayType);
    const rapidjson::Value& goods = MemberOf(shop, "goods");
    if (goods.IsArray())
        for (rapidjson::SizeType i = 0; i < goods.Size(); ++i)
        {
            // The first good of shop 3 gets id 3001, and 3001 / 1000 leads a purchase back to shop
            // 3. "ap" starts at 0, meaning not yet bought.
            rapidjson::Value entry(rapidjson::kObjectType);
            // Ids name the entry across the account's shops: the type's thousand and the place.
            entry.AddMember("_id", type * 1000 + i + 1, a);
            for (const char* field : kFields)
                entry.AddMember(rapidjson::StringRef(field), IntOf(goods[i], field, 0), a);
            entry.AddMember("ap", 0, a);
            items.PushBack(entry, a);
        }
    listing.AddMember("its", items, a);
}

// Returns 0 with a usable listing, or a status. It takes no lock itself and relies on the one
// Answer holds.
int Shops::Listing(const std::string& playerKey, int64_t type, rapidjson::Document& listing)
{
    Query kept = db_.Prepare("SELECT listing FROM shop_listings WHERE player_key = ?1 AND shop_type = ?2");
    kept->Bind(1, playerKey).Bind(2, type);
    std::string text;
    if (kept->Step())
        text = kept->Text(0);
    if (kept->Failed())
        return kStatusServerFailure;
    kept->Reset();
    // Text that does not parse, lacks its list or has expired is treated like no listing at all.
    // An "et" equal to now has expired already.
    if (!text.empty() && !listing.Parse(text.c_str(), text.size()).HasParseError() && listing.IsObject() &&
        MemberOf(listing, "its").IsArray() && MemberOf(listing, "et").IsNumber() &&
        MemberOf(listing, "et").GetDouble() > static_cast<double>(now_()))
        return 0;
    // A listing drawn here starts with 0 refreshes, so the count in "rn" does not carry over to
    // the next day.
    Draw(type, 0, listing);
    return Store(playerKey, type, listing) ? 0 : kStatusServerFailure;
}

// Keeps one row for each account and shop type, and sets "touched" on every write, which the
// peddler refresh uses to find its shop.
bool Shops::Store(const std::string& playerKey, int64_t type, const rapidjson::Document& listing)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    listing.Accept(writer);
    return db_.Prepare("INSERT INTO shop_listings(player_key, shop_type, listing, touched) VALUES(?1, ?2, ?3, ?4) "
                       "ON CONFLICT(player_key, shop_type) DO UPDATE SET listing = excluded.listing, "
                       "touched = excluded.touched")
        ->Bind(1, playerKey)
        .Bind(2, type)
        .Bind(3, std::string_view(text.GetString(), text.GetSize()))
        .Bind(4, now_())
        .Run();
}

// Returns 0 with "call_data" and "sync_data" in parts, or a status with parts left an empty
// object.
int Shops::Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
                  rapidjson::Document& parts)
{
    parts.SetObject();
    auto& a = parts.GetAllocator();
    const rapidjson::Value& p = MemberOf(envelope, "UB_API_PARAMS");

    // Held from reading the balances to the last write, so two requests cannot both spend the same
    // coins. The transaction is declared after the lock and therefore ends before the lock is
    // released.
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    if (!t.Began())
        return kStatusServerFailure;
    Balances balances;
    if (!ReadBalances(db_, playerKey, &balances))
        return kStatusServerFailure;
    rapidjson::Document listing;
    rapidjson::Value call(rapidjson::kObjectType);

    if (key == "base/shop_peddler/main/" || key == "base/arena/shop_main/")
    {
        const int64_t type = key == "base/arena/shop_main/" ? kArenaShop : IntOf(p, "shop_type", -1);
        // Type 0 passes for the arena key alone; a peddler request naming 0, or no shop_type, is
        // refused.
        if (type < 1 || type > 99)
            if (type != kArenaShop || key != "base/arena/shop_main/")
                return kStatusNoSuchGoods;
        if (int status = Listing(playerKey, type, listing); status != 0)
            return status;
        // The listing shown last is the one a refresh renews.
        if (!Store(playerKey, type, listing))
            return kStatusServerFailure;
        if (type == kArenaShop)
            ArenaForm(listing, call, a);
        else
            call.CopyFrom(listing, a);
    }
    else if (key == "base/shop_peddler/buy/" || key == "base/arena/shop_purchase/")
    {
        const bool arena = key == "base/arena/shop_purchase/";
        const int64_t id = IntOf(p, "shop_data_id", -1);
        if (id < 1)
            return kStatusNoSuchGoods;
        int64_t type = arena ? kArenaShop : id / 1000;
        if (!arena && type == kArenaShop)
            return kStatusNoSuchGoods;
        // Only a listing the account was shown holds the entry.
        Query kept = db_.Prepare("SELECT 1 FROM shop_listings WHERE player_key = ?1 AND shop_type = ?2");
        // This has to come before Listing, which would draw and store a listing for a shop the
        // account never opened.
        kept->Bind(1, playerKey).Bind(2, type);
        const bool shown = kept->Step();
        if (kept->Failed())
            return kStatusServerFailure;
        kept->Reset();
        if (!shown)
            return kStatusNoSuchGoods;
        // If the shown listing has expired, this draws a new one, and the purchase is then made
        // from its entries and prices.
        if (int status = Listing(playerKey, type, listing); status != 0)
            return status;
        size_t position = 0;
        rapidjson::Value* entry = FindEntry(listing, id, &position);
        // An entry can be bought once per draw: a purchase sets "ap" to 1, and a new draw sets it
        // back to 0.
        if (entry == nullptr || IntOf(*entry, "ap", 0) != 0)
            return kStatusNoSuchGoods;
        const int64_t price = IntOf(*entry, "co", 0);
        // The arena takes its coins whatever "ct" says; the peddler takes gems when "ct" is 4. A
        // price equal to the balance is allowed and leaves 0.
        if (arena)
        {
            // The slot is the entry's place in the listing, from 1.
            if (IntOf(p, "shop_slot_id", -1) != static_cast<int64_t>(position) + 1)
                return kStatusWrongSlot;
            if (balances.coins < price)
                return kStatusNotEnoughArenaCoins;
            balances.coins -= price;
        }
        else if (IntOf(*entry, "ct", 0) == 4)
        {
            if (balances.gems < price)
                return kStatusNotEnoughGems;
            balances.gems -= price;
        }
        (*entry)["ap"] = 1;
        // Indexing does not add a missing member in rapidjson, so this relies on Draw having put
        // "hb" into the listing.
        listing["hb"] = 1;
        if (!Store(playerKey, type, listing) || !WriteBalances(db_, playerKey, balances))
            return kStatusServerFailure;
        // Copied after "ap" was set, so the client sees the entry as bought.
        call.CopyFrom(*entry, a);
    }
    else if (key == "base/shop_peddler/refresh/" || key == "base/arena/shop_replenish/")
    {
        const bool arena = key == "base/arena/shop_replenish/";
        int64_t type = kArenaShop;
        if (!arena)
        {
            // The peddler listing the account was shown last.
            Query last = db_.Prepare("SELECT shop_type FROM shop_listings WHERE player_key = ?1 AND shop_type > 0 "
                                     "ORDER BY touched DESC, shop_type DESC LIMIT 1");
            // A purchase also updates "touched", so it counts as showing the shop. When two shops
            // have the same time, the higher type wins.
            last->Bind(1, playerKey);
            const bool found = last->Step();
            if (found)
                type = last->Int(0);
            if (last->Failed())
                return kStatusServerFailure;
            last->Reset();
            if (!found)
                return kStatusNoSuchGoods;
        }
        if (int status = Listing(playerKey, type, listing); status != 0)
            return status;
        // The cost and the refresh count must be read before Draw, which overwrites the listing;
        // an "rn" of 2 becomes 3.
        const int64_t cost = IntOf(listing, "rc", 0);
        // A reference, so the subtraction changes the balances that are stored and reported below.
        int64_t& balance = arena ? balances.coins : balances.gems;
        if (balance < cost)
            return arena ? kStatusNotEnoughArenaCoins : kStatusNotEnoughGems;
        balance -= cost;
        const int64_t refreshes = IntOf(listing, "rn", 0) + 1;
        Draw(type, refreshes, listing);
        if (!Store(playerKey, type, listing) || !WriteBalances(db_, playerKey, balances))
            return kStatusServerFailure;
        if (arena)
            ArenaForm(listing, call, a);
        else
        {
            call.CopyFrom(listing, a);
            // The peddler form adds the cost just paid; the arena form already has a
            // "replenish_cost", taken from the new listing.
            call.AddMember("replenish_cost", cost, a);
        }
    }
    else
        return kStatusServerFailure;
    if (!t.Commit())
        return kStatusServerFailure;
    // Added after the commit, so a request that failed earlier leaves no part of an answer behind.
    parts.AddMember("call_data", call, a);
    if (!AddSync(db_, playerKey, balances, parts))
    {
        parts.SetObject();
        return kStatusServerFailure;
    }
    return 0;
}
}
