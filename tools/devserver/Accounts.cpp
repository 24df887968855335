/*
 * Answers a game client's account and gem shop requests from a database: new accounts, sessions,
 * social binding, device moves, payments and where saves live. Answer takes the database mutex,
 * opens a transaction and hands over to AnswerLocked, which authenticates the envelope for every
 * request but the login, picks a branch by the request key and fills parts; the writes are
 * committed only on status 0. Identify, Import and SetFlags take the same mutex themselves, while
 * helpers such as Load and NewSession take none and count on their caller. SetConfig and
 * SetGemShop supply data that later answers copy.
 */
#include "tools/devserver/Accounts.h"

#include "tools/devserver/Endpoints.h"
#include "tools/devserver/Json.h"
#include "tools/devserver/Shops.h"
#include "tools/devserver/Wire.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

namespace devserver
{
namespace
{
// A member that is absent, no string or asked of a value that is no object reads as an empty
// string, so callers test empty() and cannot tell missing from empty. Passing the length keeps a
// NUL inside the text.
std::string Text(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return {};
    auto* it = Member(object, name);
    return it && it->IsString() ? std::string(it->GetString(), it->GetStringLength())
                                                            : std::string();
}

// Takes only a whole number that fits 32 bits: 7 gives 7, while 7.5, "7" and 3000000000 give the
// fallback.
int Int(const rapidjson::Value& object, const char* name, int fallback = 0)
{
    if (!object.IsObject())
        return fallback;
    auto* it = Member(object, name);
    return it && it->IsInt() ? it->GetInt() : fallback;
}

// The member, or a null value when there is none.
const rapidjson::Value& Field(const rapidjson::Value& object, const char* name)
{
    // Static, because the function returns a reference: the null outlives the call, and Field on
    // it gives the null again, so lookups can be chained without a test.
    static const rapidjson::Value kNull;
    if (!object.IsObject())
        return kNull;
    auto* it = Member(object, name);
    return it ? *it : kNull;
}

rapidjson::Value Str(const std::string& text, rapidjson::Document::AllocatorType& a)
{
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), a);
}

// Load reads these columns by position, so the order here and the indexes there change together.
// The left joins keep an account without a session or state row; inner joins would make it look
// unknown.
constexpr const char* kSelectAccount =
    "SELECT a.player_token, a.server_identifier, a.name, a.social_id, a.social_type, a.last_login, "
    "s.token_hash, p.other_device, p.reset_data, p.primary_currency "
    "FROM accounts a LEFT JOIN sessions s ON s.player_key = a.player_key "
    "LEFT JOIN player_states p ON p.player_key = a.player_key WHERE a.player_key = ?1";
constexpr const char* kInsertAccount =
    "INSERT INTO accounts(player_key, player_token, server_identifier, name, social_id, social_type, created, "
    "last_login) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)";
// An account has one session row, so a new token replaces the hash of the old one, which then no
// longer authenticates.
constexpr const char* kUpsertSession =
    "INSERT INTO sessions(player_key, token_hash, started) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(player_key) DO UPDATE SET token_hash = excluded.token_hash, started = excluded.started";
constexpr const char* kInsertState =
    "INSERT INTO player_states(player_key, other_device, reset_data, primary_currency) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(player_key) DO NOTHING";
// A store transaction is credited once, to whichever account reports it first.
constexpr const char* kFindPurchase = "SELECT player_key FROM purchases WHERE transaction_id = ?1";
constexpr const char* kInsertPurchase =
    "INSERT INTO purchases(player_key, transaction_id, pack_id, amount) VALUES(?1, ?2, ?3, ?4)";
constexpr const char* kCredit = "UPDATE player_states SET primary_currency = primary_currency + ?2 WHERE player_key = ?1";
constexpr const char* kTouchLogin = "UPDATE accounts SET last_login = ?2 WHERE player_key = ?1";
constexpr const char* kSetName = "UPDATE accounts SET name = ?2 WHERE player_key = ?1";
constexpr const char* kSetLevel =
    "INSERT INTO player_levels(player_key, level) VALUES(?1, ?2) ON CONFLICT(player_key) DO UPDATE SET level = ?2";
// Leaving out the account's own key lets it send the binding it already has again without being
// refused.
constexpr const char* kOtherBound =
    "SELECT 1 FROM accounts WHERE social_id = ?1 AND social_type = ?2 AND player_key <> ?3 LIMIT 1";
constexpr const char* kBindSocial =
    "UPDATE accounts SET social_id = ?2, social_type = ?3, name = ?4 WHERE player_key = ?1";
constexpr const char* kBoundAccount =
    "SELECT player_key FROM accounts WHERE social_id = ?1 AND social_type = ?2 ORDER BY player_key LIMIT 1";
constexpr const char* kBackOnThisDevice = "UPDATE player_states SET other_device = 0 WHERE player_key = ?1";
constexpr const char* kSetFlags =
    "UPDATE player_states SET other_device = ?2, reset_data = ?3, primary_currency = ?4 WHERE player_key = ?1";
}

Accounts::Accounts(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now))
{
    // Null means not supplied yet: the session answer leaves out config_data while config_ is
    // null, and the gem listing sends no packs or promotions while gemShop_ is no object.
    config_.SetNull();
    gemShop_.SetNull();
}

// Accepts YYYY-MM-DD with a day that exists: 2024-02-29 passes, while 2023-02-29 and 1900-02-29 do
// not, since a century is a leap year only when 400 divides it. The length is tested first, so the
// fixed indexes stay inside the string.
bool Accounts::IsCalendarDate(const std::string& date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return false;
    // Once these eight places are known to be digits, stoi cannot throw on the pieces; a sign or a
    // space, which stoi would accept, is refused as well.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9')
            return false;
    const int year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2)),
              day = std::stoi(date.substr(8, 2));
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Numbers the months without a gap, in UTC: January 2024 is 2024 * 12 + 0 = 24288 and December
// 2023 is 24287. Payments are stored under this number and GemListing sums those of the current
// one, so another formula would cut the stored rows off from their month.
int64_t Accounts::MonthNow() const
{
    const std::time_t now = static_cast<std::time_t>(now_());
    std::tm utc{};
    gmtime_r(&now, &utc);
    return (int64_t{utc.tm_year} + 1900) * 12 + utc.tm_mon;
}

int64_t Accounts::AgeOf(const std::string& playerKey)
{
    // The years between the stored year of birth and this year, as the game counts them
    // (month and day left out); 0 without a stored date.
    Query dob = db_.Prepare("SELECT dob FROM birth_dates WHERE player_key = ?1");
    dob->Bind(1, playerKey);
    if (!dob->Step())
        return 0;
    const std::string date = dob->Text(0);
    // A stored text that is no date counts as born in year 0, which the last line turns into age
    // 0, as it does a year still to come: in 2025, born 2000 gives 25 and born 2030 gives 0.
    const int64_t born = IsCalendarDate(date) ? std::stoll(date.substr(0, 4)) : 0;
    const std::time_t now = static_cast<std::time_t>(now_());
    std::tm utc{};
    gmtime_r(&now, &utc);
    const int64_t year = int64_t{utc.tm_year} + 1900;
    return born > 0 && born <= year ? year - born : 0;
}

// Takes the shop all or nothing: packs are read into a local map, and gemPacks_ and gemShop_
// change only after the last check, so a refused seed leaves the former shop in force. The two
// change together because the listing is sent from gemShop_ while TopUp credits from gemPacks_.
bool Accounts::SetGemShop(const rapidjson::Value& shop, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = "shop_gems of the seed: " + why;
        return false;
    };
    if (!shop.IsObject())
        return fail("not an object");
    const rapidjson::Value& packs = Field(shop, "packs");
    if (!packs.IsArray())
        return fail("no list of packs");
    std::map<int64_t, GemPack> read;
    for (const auto& entry : packs.GetArray())
    {
        GemPack pack;
        auto number = [&](const char* key) -> const rapidjson::Value* {
            const rapidjson::Value& v = Field(entry, key);
            return v.IsNumber() ? &v : nullptr;
        };
        const rapidjson::Value* id = number("_id");
        const rapidjson::Value* da = number("da");
        const rapidjson::Value* p = number("p");
        const rapidjson::Value* prt = number("prt");
        // Each pointer is tested before it is read. The price bound keeps a pack at no more than
        // 100 million cents.
        if (!id || !id->IsInt64() || !da || !da->IsInt64() || da->GetInt64() < 0 || !p || p->GetDouble() < 0 ||
            p->GetDouble() > 1e6 || !prt || !prt->IsInt64() || Text(entry, "pid").empty())
            return fail("a pack without its id, pid, da, p and prt");
        pack.id = id->GetInt64();
        pack.productId = Text(entry, "pid");
        pack.gems = da->GetInt64();
        // Half a cent is added before the cut to a whole number, so the price is rounded: if 4.99
        // * 100 falls just below 499, the result is still 499.
        pack.cents = static_cast<int64_t>(p->GetDouble() * 100.0 + 0.5);
        pack.priority = prt->GetInt64();
        if (!read.emplace(pack.id, pack).second)
            return fail("pack " + std::to_string(pack.id) + " twice");
    }
    const rapidjson::Value& promos = Field(shop, "first_time_promos");
    if (!promos.IsNull() && !promos.IsObject())
        return fail("first_time_promos is not an object");
    gemPacks_ = std::move(read);
    gemShop_.CopyFrom(shop, gemShop_.GetAllocator());
    return true;
}

// The seeded shop comes before the master packs, so a pack in both has the seed's gems and price.
// The pointer leads into the map and must not be kept across SetGemShop, which replaces one of
// them.
const GemPack* Accounts::FindPack(int64_t id) const
{
    if (auto it = gemPacks_.find(id); it != gemPacks_.end())
        return &it->second;
    if (auto it = masterPacks_.find(id); it != masterPacks_.end())
        return &it->second;
    return nullptr;
}

// Keeps the highest id reached, so the order of vipLevels_ does not matter. With ids 1, 2 and 3
// needing 0, 100 and 500 gems, a total of 250 reaches ids 1 and 2 and gives rank 1. No record
// reached gives 0.
int64_t Accounts::VipRankFor(int64_t totalPurchased) const
{
    // Rank r is the record of id r + 1; the shop's bar reads the next rank's gems the same way.
    int64_t rank = 0;
    for (const VipLevel& level : vipLevels_)
        if (level.requiredGems <= totalPurchased)
            rank = std::max(rank, level.id - 1);
    return std::min<int64_t>(rank, kMaxVipRank);
}

// The total passed in must not yet include this purchase, as basic is added here. With ids 1, 2
// and 3 needing 0, 100 and 500 gems, a total of 80, basic 90 and rank 0, the points are 170 and
// the place is 2; at 25 percent that record gives 22.5, cut to 22.
int64_t Accounts::VipBonus(int64_t totalPurchased, int64_t vipRank, int64_t basic) const
{
    if (basic <= 0 || vipLevels_.empty())
        return 0;
    // The confirmation's rule: the records ordered by their gems, the place (from 1) of the
    // last one the purchase reaches, at least the account's own rank's record (id rank + 1); that
    // record's bonus percent of the pack's own gems, in single precision, cut to a whole number.
    std::vector<VipLevel> byGems = vipLevels_;
    std::stable_sort(byGems.begin(), byGems.end(),
                     [](const VipLevel& a, const VipLevel& b) { return a.requiredGems < b.requiredGems; });
    const int64_t points = totalPurchased + basic;
    int64_t place = 0;
    for (size_t i = 0; i < byGems.size(); ++i)
        if (byGems[i].requiredGems <= points)
            place = static_cast<int64_t>(i) + 1;
    // An account of a higher rank keeps that rank's bonus even when its gems would not reach it:
    // place 2 with rank 4 looks up id 5. An id without a record gives no bonus.
    const int64_t id = std::max(place, vipRank + 1);
    for (const VipLevel& level : vipLevels_)
        if (level.id == id)
            return static_cast<int64_t>(static_cast<float>(basic) * (static_cast<float>(level.bonusPercent) / 100.0f));
    return 0;
}

// Stores a birth date if the request brings one, then fills call_data with the shop as this
// account sees it. A refusal after the date was stored keeps nothing, because Answer commits only
// on 0.
int Accounts::GemListing(const Account& account, const rapidjson::Value& params, rapidjson::Document& parts)
{
    auto& al = parts.GetAllocator();
    const rapidjson::Value& dob = Field(params, "dob");
    if (dob.IsString())
    {
        const std::string date(dob.GetString(), dob.GetStringLength());
        if (!IsCalendarDate(date))
            return kStatusBadBirthDate;
        if (!db_.Prepare("INSERT INTO birth_dates(player_key, dob) VALUES(?1, ?2) "
                         "ON CONFLICT(player_key) DO UPDATE SET dob = excluded.dob")
                 ->Bind(1, account.key)
                 .Bind(2, date)
                 .Run())
            return kStatusServerFailure;
    }
    int64_t cents = 0;
    {
        // COALESCE turns the null sum of a month without payments into 0. Rows carry the month in
        // which they were credited, so the figure starts again from 0 when the month turns.
        Query spent = db_.Prepare("SELECT COALESCE(SUM(cents), 0) FROM purchase_spends WHERE player_key = ?1 AND month = ?2");
        spent->Bind(1, account.key).Bind(2, MonthNow());
        if (spent->Step())
            cents = spent->Int(0);
        if (spent->Failed())
            return kStatusServerFailure;
    }
    rapidjson::Value call(rapidjson::kObjectType);
    rapidjson::Value packs(rapidjson::kArrayType);
    rapidjson::Value promos(rapidjson::kObjectType);
    if (gemShop_.IsObject())
    {
        packs.CopyFrom(Field(gemShop_, "packs"), al);
        // A first-time promotion ends with the account's first purchase of its pack.
        const rapidjson::Value& seeded = Field(gemShop_, "first_time_promos");
        if (seeded.IsObject())
            for (const auto& promo : seeded.GetObject())
            {
                Query bought = db_.Prepare("SELECT 1 FROM purchases WHERE player_key = ?1 AND pack_id = ?2 LIMIT 1");
                bought->Bind(1, account.key).Bind(2, int64_t{Int(promo.value, "dpi", -1)});
                const bool had = bought->Step();
                if (bought->Failed())
                    return kStatusServerFailure;
                if (!had)
                    promos.AddMember(rapidjson::Value(promo.name, al), rapidjson::Value(promo.value, al), al);
            }
    }
    call.AddMember("packs", packs, al);
    call.AddMember("first_time_promos", promos, al);
    call.AddMember("sale_promos", rapidjson::Value(rapidjson::kObjectType), al);
    // Sent in whole currency units: 1498 cents go out as 14.98. Adding whole cents and dividing
    // once keeps rounding errors from building up.
    call.AddMember("total_spend_cur_month", static_cast<double>(cents) / 100.0, al);
    parts.AddMember("call_data", call, al);
    return 0;
}

// Brings the accounts of a JSON file, an object from player key to account, into the database in
// one transaction, then removes the file. A missing file counts as success, so a call after a
// finished import does nothing. The file is removed after the commit, as a failed commit would
// otherwise lose the accounts.
bool Accounts::Import(const std::string& file, std::string* error)
{
    std::error_code ec;
    if (!fs::exists(file, ec))
        return true;
    auto fail = [&](const std::string& what) {
        if (error != nullptr)
            *error = what + ": " + file;
        return false;
    };
    uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxAccountFileBytes)
        return fail("the account file cannot be read or is too large");
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    // The nesting is bounded before parsing, as rapidjson's default parser recurses with each
    // level and deep input could exhaust the stack.
    if (!NestingWithin(text, 8) || doc.Parse(text.c_str(), text.size()).HasParseError() || !doc.IsObject())
        return fail("the account file is not a JSON object");
    // Declared before the transaction, so the transaction is destroyed first and ends while the
    // mutex is still held.
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    if (!t.Began())
        return fail("cannot write the accounts of the account file into the database");
    for (const auto& m : std::as_const(doc).GetObject())
    {
        const rapidjson::Value& v = m.value;
        std::string key(m.name.GetString(), m.name.GetStringLength());
        std::string playerToken = Text(v, "player_token"), session = Text(v, "session_token");
        // An incomplete entry is passed over and the rest go on, whereas a failed write further
        // down ends the whole import.
        if (!v.IsObject() || key.empty() || playerToken.empty() || session.empty())
            continue;
        const rapidjson::Value& last = Field(v, "last_login");
        int64_t lastLogin = last.IsInt64() ? last.GetInt64() : 0;
        // The three rows are chained with &&, so the first failure stops the chain. created and
        // last_login both get the file's last_login, or 0 when it has none. The file holds the
        // session token itself, the database its hash.
        bool ok = db_.Prepare("INSERT INTO accounts(player_key, player_token, server_identifier, name, social_id, "
                              "social_type, created, last_login) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7) "
                              "ON CONFLICT(player_key) DO NOTHING")
                      ->Bind(1, key)
                      .Bind(2, playerToken)
                      .Bind(3, Text(v, "server_identifier"))
                      .Bind(4, Text(v, "name"))
                      .Bind(5, Text(v, "social_id"))
                      .Bind(6, int64_t{Int(v, "social_type")})
                      .Bind(7, lastLogin)
                      .Run() &&
                  db_.Prepare("INSERT INTO sessions(player_key, token_hash, started) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(player_key) DO NOTHING")
                      ->Bind(1, key)
                      .Bind(2, TokenHash(session))
                      .Bind(3, lastLogin)
                      .Run() &&
                  db_.Prepare(kInsertState)
                      ->Bind(1, key)
                      .Bind(2, int64_t{Field(v, "other_device").IsTrue() ? 1 : 0})
                      .Bind(3, int64_t{Int(v, "reset_data") != 0 ? 1 : 0})
                      .Bind(4, int64_t{Int(v, "primary_currency")})
                      .Run();
        if (!ok)
            return fail("cannot write the accounts of the account file into the database (" + db_.Error() + ")");
    }
    if (!t.Commit())
        return fail("cannot write the accounts of the account file into the database");
    // The database holds them now. A file that stays is taken again next time, adding
    // only accounts the database lacks.
    fs::remove(file, ec);
    return true;
}

// Takes no lock, and neither does SetGemShop, although requests read what they set; both therefore
// belong before other threads start answering.
void Accounts::SetConfig(const rapidjson::Value& config)
{
    config_.CopyFrom(config, config_.GetAllocator());
}

// The keys are compared whole, with the closing slash. AnswerLocked gives the credentials answer
// to a key it has no branch for, so a key added here needs its branch there.
bool Accounts::Handles(const std::string& key)
{
    return key == "base/player/login/" || key == "base/player/session/" ||
           key == "base/player/map_social/" || key == "base/player/migrate_social/" ||
           key == "base/player/migrate_device/" || key == "base/aws/get_game_state_temp_key/" ||
           key == "base/aws/get_cms_temp_key/" || key == "base/shop/topup/" || key == "base/shop/diamond/";
}

// Looks the payment up in the store's ledger, one JSON object a line: 1 with the product set when
// found, 0 when not, -1 when the size or a read fails. Without a ledger path the answer is 0,
// which TopUp refuses as an unknown transaction. The first matching line decides, and lines that
// do not parse are skipped.
int Accounts::StoreCompleted(const std::string& transaction, std::string* product) const
{
    if (storeLedger_.empty())
        return 0;
    std::ifstream in(storeLedger_, std::ios::binary);
    if (!in)
        return 0;  // the store completed nothing yet
    std::error_code ec;
    const uintmax_t size = fs::file_size(storeLedger_, ec);
    if (ec)
        return -1;
    // The newest payments are at the end: a ledger over the bound is read from there.
    if (size > kMaxLedgerBytes)
    {
        // The jump can land inside a line, so what is left of that line is read and dropped before
        // parsing starts.
        in.seekg(static_cast<std::streamoff>(size - kMaxLedgerBytes));
        std::string partial;
        std::getline(in, partial);
    }
    for (std::string line; std::getline(in, line);)
    {
        rapidjson::Document entry;
        if (line.empty() || !NestingWithin(line, 2) || entry.Parse(line.c_str(), line.size()).HasParseError())
            continue;
        if (Text(entry, "id") == transaction)
        {
            *product = Text(entry, "productId");
            return 1;
        }
    }
    // Reaching the end of the file sets eofbit and failbit but not badbit, so bad() singles out a
    // real read error.
    return in.bad() ? -1 : 0;
}

// Returns false both for an unknown key and for a failed query, and fills out only when there is a
// row. The session token is not stored, so out->sessionToken stays as it was.
bool Accounts::Load(const std::string& playerKey, Account* out)
{
    Query q = db_.Prepare(kSelectAccount);
    q->Bind(1, playerKey);
    if (!q->Step())
        return false;
    out->key = playerKey;
    out->playerToken = q->Text(0);
    out->serverIdentifier = q->Text(1);
    out->name = q->Text(2);
    out->socialId = q->Text(3);
    out->socialType = static_cast<int>(q->Int(4));
    out->lastLogin = q->Int(5);
    out->sessionHash = q->Text(6);
    out->otherDevice = q->Int(7) != 0;
    out->resetData = static_cast<int>(q->Int(8));
    out->primaryCurrency = static_cast<int>(q->Int(9));
    return true;
}

// Checks the envelope's player key and session token and fills account; 0 means accepted. The
// order of the tests fixes the status: a request with neither is told that the key is missing, one
// with an unknown key and no token that the key is invalid.
int Accounts::Authenticate(const rapidjson::Value& envelope, Account* account)
{
    const rapidjson::Value& block = Field(envelope, "UB_DEFAULT");
    std::string key = Text(block, "player_key");
    std::string session = Text(block, "session_token");
    if (key.empty())
        return kStatusMissingPlayerKey;
    if (!Load(key, account))
        return kStatusInvalidPlayerKey;
    if (session.empty())
        return kStatusMissingSessionToken;
    // The database keeps the token's hash; hashes of one length compare in constant time.
    std::string presented = TokenHash(session);
    const std::string& held = account->sessionHash;
    // Two empty hashes would compare as equal, so an empty one is refused first. The lengths are
    // tested before CRYPTO_memcmp because it reads held.size() bytes from both buffers.
    if (presented.empty() || presented.size() != held.size() ||
        CRYPTO_memcmp(presented.data(), held.data(), held.size()) != 0)
        return kStatusInvalidSessionToken;
    return 0;
}

// Mints a session token for the account and keeps its hash; the token stays in the
// account for the answer.
bool Accounts::NewSession(Account& account)
{
    account.sessionToken = RandomHex(24);
    if (account.sessionToken.empty())
        return false;
    account.sessionHash = TokenHash(account.sessionToken);
    return !account.sessionHash.empty() &&
           db_.Prepare(kUpsertSession)->Bind(1, account.key).Bind(2, account.sessionHash).Bind(3, now_()).Run();
}

// Adds the player's record to parts, which must already be an object, as call_data. tokens is true
// after a login or the takeover of a bound account, where the client needs new credentials; other
// answers leave both tokens out.
bool Accounts::LoginRecord(const Account& a, bool tokens, rapidjson::Document& parts)
{
    Purchased bought;
    if (!ReadPurchased(db_, a.key, &bought))
        return false;
    // Bought gems are shown as part of the balance: with 300 held and 500 bought, 300 are
    // purchased and 0 free; with 200 bought, 200 and 100. The inner max keeps the upper bound from
    // falling below 0, the lower one, which std::clamp does not allow.
    const int64_t purchased = std::clamp<int64_t>(bought.balance, 0, std::max(a.primaryCurrency, 0));
    auto& al = parts.GetAllocator();
    rapidjson::Value r(rapidjson::kObjectType);
    r.AddMember("server_identifier", Str(a.serverIdentifier, al), al);
    r.AddMember("last_login", static_cast<int64_t>(a.lastLogin), al);
    r.AddMember("account_type", 1, al);
    r.AddMember("language", 0, al);
    r.AddMember("player_key", Str(a.key, al), al);
    if (tokens)
    {
        r.AddMember("player_token", Str(a.playerToken, al), al);
        r.AddMember("session_token", Str(a.sessionToken, al), al);
    }
    r.AddMember("name", Str(a.name, al), al);
    r.AddMember("level", 1, al);
    r.AddMember("exp", 0, al);
    r.AddMember("social_id", Str(a.socialId, al), al);
    r.AddMember("social_type", a.socialType, al);
    r.AddMember("country", "", al);
    r.AddMember("age", AgeOf(a.key), al);
    r.AddMember("primary_currency", a.primaryCurrency, al);
    r.AddMember("vip_rank", bought.vipRank, al);
    r.AddMember("seq_spending_transaction", 0, al);
    r.AddMember("primary_currency_free", a.primaryCurrency - purchased, al);
    r.AddMember("primary_currency_purchased", purchased, al);
    r.AddMember("erc", 0, al);
    r.AddMember("erl", 0, al);
    r.AddMember("nrt", 0.0, al);
    r.AddMember("reset_data", a.resetData, al);
    parts.AddMember("call_data", r, al);
    return true;
}

// A store payment is credited once across all accounts, for the pack it paid for: the pack's
// own gems (a first-time promotion's on the pack's first purchase) and the VIP bonus the
// purchase's confirmation shows. The pack's basic gems count as bought, the rest as given;
// the gems bought raise the VIP rank. A payment repeated by the account it was credited to
// answers 0 and changes nothing; reported by another account it is refused.
int Accounts::TopUp(const Account& account, const rapidjson::Value& params, rapidjson::Document& parts)
{
    auto& al = parts.GetAllocator();
    const std::string transaction = Text(params, "transaction_id");
    const int64_t packId = Int(params, "pack_id");
    if (transaction.empty())
        return kStatusServerFailure;
    // A pack the listing does not hold has no gems to credit: refused, nothing recorded.
    const GemPack* pack = FindPack(packId);
    if (pack == nullptr)
        return kStatusUnknownPack;
    // Only a payment the store completed is credited, as a receipt is checked, and only
    // for the product it paid for.
    std::string product;
    const int completed = StoreCompleted(transaction, &product);
    if (completed < 0)
        return kStatusServerFailure;
    if (completed == 0)
        return kStatusUnknownTransaction;
    // An empty product id is refused outright, since a ledger entry without a productId would
    // otherwise match it.
    if (pack->productId.empty() || product != pack->productId)
        return kStatusWrongProduct;
    bool repeated = false;
    {
        Query find = db_.Prepare(kFindPurchase);
        find->Bind(1, transaction);
        repeated = find->Step();
        // A payment credited to one account is never reported as a success to another: its
        // repeat by the same account answers 0 credited, another account's is refused.
        const bool otherAccount = repeated && find->Text(0) != account.key;
        if (find->Failed())
            return kStatusServerFailure;
        if (otherAccount)
            return kStatusOtherAccountsTransaction;
    }
    Purchased bought;
    if (!ReadPurchased(db_, account.key, &bought))
        return kStatusServerFailure;
    // basic is the part that counts as bought, amount what the pack gives before the bonus. They
    // can differ under a promotion: pda 250 with cda 100 gives amount 250 and basic 100, and a 25
    // percent bonus on basic makes 275 credited.
    int64_t basic = pack->gems, amount = pack->gems;
    // The first purchase of a pack under a first-time promotion credits the promotion's gems,
    // of which its "cda" are the pack's own.
    if (!repeated && Int(params, "eligible_first_time_promo") == 1 && gemShop_.IsObject())
    {
        const rapidjson::Value& promos = Field(gemShop_, "first_time_promos");
        if (promos.IsObject())
            for (const auto& promo : promos.GetObject())
                if (Int(promo.value, "dpi", -1) == packId && Int(promo.value, "pda") > 0)
                {
                    // The request only claims to be eligible; the purchases table decides. This
                    // payment's own row is written further down, so a hit here is an earlier
                    // purchase.
                    Query had = db_.Prepare("SELECT 1 FROM purchases WHERE player_key = ?1 AND pack_id = ?2 LIMIT 1");
                    had->Bind(1, account.key).Bind(2, packId);
                    const bool before = had->Step();
                    if (had->Failed())
                        return kStatusServerFailure;
                    if (!before)
                    {
                        amount = Int(promo.value, "pda");
                        // Without a cda the pack's own gems are taken. The clamp keeps the bought
                        // part within the amount: a cda of 300 under a pda of 250 becomes 250.
                        basic = std::clamp<int64_t>(Int(promo.value, "cda", static_cast<int>(pack->gems)), 0, amount);
                    }
                    break;
                }
    }
    int64_t credited = 0;
    int64_t gems = account.primaryCurrency;
    if (!repeated)
    {
        // The bonus is worked out before the total grows, because VipBonus adds basic itself; the
        // other way round this purchase would count twice and could reach a higher record.
        credited = amount + VipBonus(bought.total, bought.vipRank, basic);
        bought.total += basic;
        // The larger rank is kept, so one set through SetFlags is not lowered by a purchase.
        const int64_t rank = std::max(bought.vipRank, VipRankFor(bought.total));
        // These five writes stand or fall together: the first failure returns a status, and Answer
        // then does not commit. purchases holds what was credited, purchased_gems the basic gems
        // alone, and purchase_spends the pack's price under the current month, for GemListing to
        // add up.
        if (!db_.Prepare(kInsertPurchase)->Bind(1, account.key).Bind(2, transaction).Bind(3, packId).Bind(4, credited).Run() ||
            !db_.Prepare(kCredit)->Bind(1, account.key).Bind(2, credited).Run() ||
            !db_.Prepare("INSERT INTO purchased_gems(player_key, balance, total) VALUES(?1, ?2, ?2) "
                         "ON CONFLICT(player_key) DO UPDATE SET balance = balance + ?2, total = total + ?2")
                 ->Bind(1, account.key)
                 .Bind(2, basic)
                 .Run() ||
            !db_.Prepare("INSERT INTO vip_ranks(player_key, vip_rank) VALUES(?1, ?2) "
                         "ON CONFLICT(player_key) DO UPDATE SET vip_rank = excluded.vip_rank")
                 ->Bind(1, account.key)
                 .Bind(2, rank)
                 .Run() ||
            !db_.Prepare("INSERT INTO purchase_spends(transaction_id, player_key, cents, month) VALUES(?1, ?2, ?3, ?4)")
                 ->Bind(1, transaction)
                 .Bind(2, account.key)
                 .Bind(3, pack->cents)
                 .Bind(4, MonthNow())
                 .Run())
            return kStatusServerFailure;
        gems += credited;
    }
    rapidjson::Value c(rapidjson::kObjectType);
    c.AddMember("topup_amount", credited, al);
    // The balances the credit leaves, as every answer that changes gems carries them.
    int64_t arenaCoins = 0;
    rapidjson::Value sync;
    if (!ReadArenaCoins(db_, account.key, &arenaCoins) || !SyncBlock(db_, account.key, gems, arenaCoins, al, &sync))
        return kStatusServerFailure;
    parts.AddMember("call_data", c, al);
    parts.AddMember("sync_data", sync, al);
    return 0;
}

int Accounts::Identify(const rapidjson::Value& envelope, std::string* playerKey)
{
    std::lock_guard lock(db_.Mutex());
    Account account;
    int status = Authenticate(envelope, &account);
    if (status == 0)
        *playerKey = account.key;
    return status;
}

int Accounts::Answer(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& parts)
{
    parts.SetObject();
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    if (!t.Began())
        return kStatusServerFailure;
    int status = AnswerLocked(key, envelope, parts);
    // A refusal writes nothing; what an answer says it did is committed before it is sent.
    if (status != 0)
        return status;
    if (!t.Commit())
    {
        // The answer already describes writes that were not kept, so it is emptied.
        parts.SetObject();
        return kStatusServerFailure;
    }
    return 0;
}

// Expects the mutex held and a transaction open, and returns without committing. The login branch
// comes before Authenticate because it makes the account; the requests after it need a valid
// session, and the code at the end serves whatever key is left.
int Accounts::AnswerLocked(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& parts)
{
    auto& al = parts.GetAllocator();
    if (key == "base/player/login/")
    {
        Account a;
        std::string random;
        // With a seed the keys are repeatable: the hash of the seed and n is cut to 24 characters,
        // and the first n whose key is not in the database is taken, so n = 0 for the first login
        // and n = 1 for the next. After 1000 taken candidates random stays empty and the login
        // fails. The tokens are random either way.
        if (keySeed_.empty())
            random = RandomHex(12);
        else
            for (int n = 0; n < 1000 && random.empty(); ++n)
            {
                std::string candidate = Sha1Hex(keySeed_ + ":" + std::to_string(n)).substr(0, 24);
                Account existing;
                if (!Load("pk-" + candidate, &existing))
                    random = candidate;
            }
        a.playerToken = RandomHex(24);
        if (random.empty() || a.playerToken.empty())
            return kStatusServerFailure;
        a.key = "pk-" + random;
        a.serverIdentifier = "local";
        a.name = "Player";
        a.primaryCurrency = static_cast<int>(startingGems_);
        a.lastLogin = now_();
        if (!db_.Prepare(kInsertAccount)
                 ->Bind(1, a.key)
                 .Bind(2, a.playerToken)
                 .Bind(3, a.serverIdentifier)
                 .Bind(4, a.name)
                 .Bind(5, a.socialId)
                 .Bind(6, int64_t{a.socialType})
                 .Bind(7, a.lastLogin)
                 .Run() ||
            !db_.Prepare(kInsertState)->Bind(1, a.key).Bind(2, int64_t{0}).Bind(3, int64_t{0}).Bind(4, startingGems_).Run() ||
            !NewSession(a))
            return kStatusServerFailure;
        return LoginRecord(a, true, parts) ? 0 : kStatusServerFailure;
    }

    Account account;
    if (int refused = Authenticate(envelope, &account); refused != 0)
        return refused;

    if (key == "base/shop/diamond/")
        return GemListing(account, Field(envelope, "UB_API_PARAMS"), parts);

    if (key == "base/shop/topup/")
        return TopUp(account, Field(envelope, "UB_API_PARAMS"), parts);

    if (key == "base/player/session/")
    {
        // The mark refuses a session until migrate_device, migrate_social or SetFlags clears it.
        if (account.otherDevice)
            return kStatusOtherDevice;
        // account is changed along with the row, here and for the name below, since LoginRecord
        // builds the answer from account and not from the database.
        account.lastLogin = now_();
        if (!db_.Prepare(kTouchLogin)->Bind(1, account.key).Bind(2, account.lastLogin).Run())
            return kStatusServerFailure;
        // The name the game shows (its player information): the rankings and the friend
        // lists name the player by it. A name that does not fit keeps the one held.
        if (const rapidjson::Value& info = Field(envelope, "UB_PLAYER_INFO"); info.IsObject())
            if (auto name = info.FindMember("name"); name != info.MemberEnd() && name->value.IsString() &&
                                                     name->value.GetStringLength() > 0 &&
                                                     NameFits({name->value.GetString(), name->value.GetStringLength()}))
            {
                account.name.assign(name->value.GetString(), name->value.GetStringLength());
                if (!db_.Prepare(kSetName)->Bind(1, account.key).Bind(2, account.name).Run())
                    return kStatusServerFailure;
            }
        // Its level, shown to others under the name; one outside the game's levels keeps
        // the one held.
        if (const rapidjson::Value& info = Field(envelope, "UB_PLAYER_INFO"); info.IsObject())
            if (auto level = info.FindMember("level"); level != info.MemberEnd() && level->value.IsInt64() &&
                                                       level->value.GetInt64() >= 1 &&
                                                       level->value.GetInt64() <= kMaxPlayerLevel)
                if (!db_.Prepare(kSetLevel)->Bind(1, account.key).Bind(2, level->value.GetInt64()).Run())
                    return kStatusServerFailure;
        int64_t arenaCoins = 0;
        if (!ReadArenaCoins(db_, account.key, &arenaCoins))
            return kStatusServerFailure;
        rapidjson::Value sync;
        if (!LoginRecord(account, false, parts) ||
            !SyncBlock(db_, account.key, account.primaryCurrency, arenaCoins, al, &sync))
            return kStatusServerFailure;
        if (!config_.IsNull())
            parts.AddMember("config_data", rapidjson::Value(config_, al), al);
        parts.AddMember("sync_data", sync, al);
        return 0;
    }
    const rapidjson::Value& params = Field(envelope, "UB_API_PARAMS");
    if (key == "base/player/map_social/")
    {
        std::string socialId = Text(params, "social_id");
        int socialType = Int(params, "social_type");
        // An empty social id is not looked up, because accounts without a binding share it; with
        // it the request removes a binding.
        if (!socialId.empty())
        {
            Query bound = db_.Prepare(kOtherBound);
            bound->Bind(1, socialId).Bind(2, int64_t{socialType}).Bind(3, account.key);
            if (bound->Step())
                return kStatusSocialBound;
            if (bound->Failed())
                return kStatusServerFailure;
        }
        account.socialId = socialId;
        account.socialType = socialType;
        account.name = Text(params, "name");
        if (!db_.Prepare(kBindSocial)
                 ->Bind(1, account.key)
                 .Bind(2, account.socialId)
                 .Bind(3, int64_t{account.socialType})
                 .Bind(4, account.name)
                 .Run())
            return kStatusServerFailure;
        return LoginRecord(account, false, parts) ? 0 : kStatusServerFailure;
    }
    if (key == "base/player/migrate_social/")
    {
        std::string socialId = Text(params, "social_id");
        int socialType = Int(params, "social_type");
        std::string boundKey;
        if (!socialId.empty())
        {
            Query bound = db_.Prepare(kBoundAccount);
            bound->Bind(1, socialId).Bind(2, int64_t{socialType});
            if (bound->Step())
                boundKey = bound->Text(0);
            else if (bound->Failed())
                return kStatusServerFailure;
        }
        Account other;
        if (boundKey.empty() || !Load(boundKey, &other))
            return kStatusSocialNotFound;
        // This device takes the bound account over with a session of its own.
        other.otherDevice = false;
        // NewSession replaces the bound account's session row, so a token another device held for
        // it stops working. The tokens go out in the answer, as the client authenticated with
        // those of the account it called with.
        if (!NewSession(other) || !db_.Prepare(kBackOnThisDevice)->Bind(1, other.key).Run())
            return kStatusServerFailure;
        return LoginRecord(other, true, parts) ? 0 : kStatusServerFailure;
    }
    if (key == "base/player/migrate_device/")
    {
        // Kept before the update: the database gets the present time, while the answer tells the
        // client when the account was last used before the move.
        int64_t previous = account.lastLogin;
        account.otherDevice = false;
        account.lastLogin = now_();
        if (!db_.Prepare(kBackOnThisDevice)->Bind(1, account.key).Run() ||
            !db_.Prepare(kTouchLogin)->Bind(1, account.key).Bind(2, account.lastLogin).Run())
            return kStatusServerFailure;
        if (!LoginRecord(account, false, parts))
            return kStatusServerFailure;
        // Has to follow LoginRecord, which adds call_data: rapidjson's operator[] asserts that the
        // member exists.
        parts["call_data"]["last_login"].SetInt64(previous);
        return 0;
    }
    // The credentials request: where the state lives. The client signs in through
    // the identity service, so no key or token travels here.
    rapidjson::Value c(rapidjson::kObjectType);
    c.AddMember("access_key", "", al);
    c.AddMember("secret_key", "", al);
    c.AddMember("session_token", "", al);
    c.AddMember("region", Str(store_.region, al), al);
    c.AddMember("bucket_name", Str(store_.bucket, al), al);
    c.AddMember("save_path", Str(key == "base/aws/get_cms_temp_key/" ? store_.analyticsPath : store_.savePath, al), al);
    c.AddMember("expire_time", static_cast<int64_t>(now_() + 3600), al);
    parts.AddMember("call_data", c, al);
    return 0;
}

// Sets an account's switches from a JSON object: reset_data 5 is stored as 1, and a member that is
// absent or of another type keeps what Load read. False means nothing was committed.
bool Accounts::SetFlags(const std::string& playerKey, const std::string& json)
{
    rapidjson::Document doc;
    if (!NestingWithin(json, 4) || doc.Parse(json.c_str(), json.size()).HasParseError() || !doc.IsObject())
        return false;
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    Account a;
    if (!t.Began() || !Load(playerKey, &a))
        return false;
    const rapidjson::Value& other = Field(doc, "other_device");
    if (other.IsBool())
        a.otherDevice = other.GetBool();
    const rapidjson::Value& reset = Field(doc, "reset_data");
    if (reset.IsInt())
        a.resetData = reset.GetInt() != 0 ? 1 : 0;
    const rapidjson::Value& currency = Field(doc, "primary_currency");
    if (currency.IsInt())
        a.primaryCurrency = currency.GetInt();
    const rapidjson::Value& vip = Field(doc, "vip_rank");
    // Tested before the first write, so a rank out of range refuses the whole call, the other
    // members included.
    if (vip.IsInt() && (vip.GetInt() < 0 || vip.GetInt() > kMaxVipRank))
        return false;
    if (vip.IsInt() && !db_.Prepare("INSERT INTO vip_ranks(player_key, vip_rank) VALUES(?1, ?2) "
                                    "ON CONFLICT(player_key) DO UPDATE SET vip_rank = excluded.vip_rank")
                            ->Bind(1, a.key)
                            .Bind(2, int64_t{vip.GetInt()})
                            .Run())
        return false;
    // An account of an older file may lack its row of switches.
    return db_.Prepare(kInsertState)->Bind(1, a.key).Bind(2, int64_t{0}).Bind(3, int64_t{0}).Bind(4, int64_t{0}).Run() &&
           db_.Prepare(kSetFlags)
               ->Bind(1, a.key)
               .Bind(2, int64_t{a.otherDevice ? 1 : 0})
               .Bind(3, int64_t{a.resetData})
               .Bind(4, int64_t{a.primaryCurrency})
               .Run() &&
           t.Commit();
}
}
