/*
 * Wraps the server's one SQLite connection: it opens the file and creates its tables, hands out
 * cached prepared statements and runs transactions that undo themselves. A caller holds Mutex(),
 * may begin a Transaction, and asks Prepare for a Query whose binds, steps and reads go to the
 * cached Statement; the Query's destructor resets it for the next use. SQLite errors throw nothing
 * here: a failed prepare or bind marks the statement, Step and Run then refuse, and Failed tells
 * an error from an empty result. Open comes first, since it makes the cache that Prepare looks in.
 */
#include "tools/devserver/Database.h"

#include "tools/devserver/Wire.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace devserver
{
namespace
{
// The schema this server writes; a file of a later one is not opened.
constexpr int kSchemaVersion = 11;

// Open runs this only on a file whose version is below kSchemaVersion, so an addition here reaches
// existing files only when that number is raised too. IF NOT EXISTS lets it run over an older
// file: missing tables are added, while existing ones keep their rows and their columns as they
// are. The trigger at the end caps the bought gems: a balance of 100 becomes 60 when the account
// falls to 60, and stays 60 when the account rises again.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
    player_key TEXT PRIMARY KEY NOT NULL,
    player_token TEXT NOT NULL,
    server_identifier TEXT NOT NULL,
    name TEXT NOT NULL,
    social_id TEXT NOT NULL DEFAULT '',
    social_type INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL,
    last_login INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS accounts_by_social ON accounts(social_id, social_type) WHERE social_id <> '';
CREATE TABLE IF NOT EXISTS sessions(
    player_key TEXT PRIMARY KEY NOT NULL REFERENCES accounts(player_key) ON DELETE CASCADE,
    token_hash TEXT NOT NULL,
    started INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS player_states(
    player_key TEXT PRIMARY KEY NOT NULL REFERENCES accounts(player_key) ON DELETE CASCADE,
    other_device INTEGER NOT NULL DEFAULT 0,
    reset_data INTEGER NOT NULL DEFAULT 0,
    primary_currency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS daily_logins(
    player_key TEXT PRIMARY KEY NOT NULL,
    last_day INTEGER NOT NULL,
    login_day INTEGER NOT NULL,
    claimed_day INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS purchases(
    player_key TEXT NOT NULL REFERENCES accounts(player_key) ON DELETE CASCADE,
    transaction_id TEXT NOT NULL,
    pack_id INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    PRIMARY KEY(player_key, transaction_id));
CREATE TABLE IF NOT EXISTS purchase_spends(
    transaction_id TEXT PRIMARY KEY NOT NULL,
    player_key TEXT NOT NULL,
    cents INTEGER NOT NULL,
    month INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS birth_dates(
    player_key TEXT PRIMARY KEY NOT NULL,
    dob TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS gem_spends(
    player_key TEXT PRIMARY KEY NOT NULL,
    day INTEGER NOT NULL,
    conversions INTEGER NOT NULL,
    quest_refills INTEGER NOT NULL,
    arena_refills INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS friends(
    player_key TEXT NOT NULL,
    friend_key TEXT NOT NULL,
    added INTEGER NOT NULL,
    PRIMARY KEY(player_key, friend_key));
CREATE TABLE IF NOT EXISTS inbox_reports(
    player_key TEXT NOT NULL,
    list TEXT NOT NULL,
    message_id INTEGER NOT NULL,
    PRIMARY KEY(player_key, list, message_id));
CREATE TABLE IF NOT EXISTS inbox_currency_claims(
    player_key TEXT NOT NULL,
    list TEXT NOT NULL,
    message_id INTEGER NOT NULL,
    gems INTEGER NOT NULL,
    arena_coins INTEGER NOT NULL,
    PRIMARY KEY(player_key, list, message_id));
CREATE TABLE IF NOT EXISTS gacha_draws(
    player_key TEXT PRIMARY KEY NOT NULL,
    first_list INTEGER NOT NULL,
    last_seq INTEGER NOT NULL,
    answer TEXT NOT NULL,
    tutorial_claimed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS objects(
    bucket TEXT NOT NULL,
    object_key TEXT NOT NULL,
    size INTEGER NOT NULL,
    stored INTEGER NOT NULL,
    PRIMARY KEY(bucket, object_key));
CREATE TABLE IF NOT EXISTS gacha_free_draws(
    player_key TEXT NOT NULL,
    gacha_id INTEGER NOT NULL,
    window_start INTEGER NOT NULL,
    PRIMARY KEY(player_key, gacha_id));
CREATE TABLE IF NOT EXISTS vip_ranks(
    player_key TEXT PRIMARY KEY NOT NULL,
    vip_rank INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS battles(
    player_key TEXT NOT NULL,
    kind TEXT NOT NULL,
    started INTEGER NOT NULL,
    PRIMARY KEY(player_key, kind));
CREATE TABLE IF NOT EXISTS battle_events(
    player_key TEXT PRIMARY KEY NOT NULL,
    event_id INTEGER NOT NULL,
    location_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS identity_credentials(
    token_hash TEXT PRIMARY KEY NOT NULL,
    identity_id TEXT NOT NULL,
    pool_id TEXT NOT NULL,
    access_key_id TEXT NOT NULL,
    secret_key TEXT NOT NULL,
    expiration INTEGER NOT NULL,
    issued INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS redeemed_codes(
    player_key TEXT NOT NULL,
    code TEXT NOT NULL,
    redeemed INTEGER NOT NULL,
    PRIMARY KEY(player_key, code));
CREATE TABLE IF NOT EXISTS friend_requests(
    player_key TEXT NOT NULL,
    friend_key TEXT NOT NULL,
    expire_time INTEGER NOT NULL,
    PRIMARY KEY(player_key, friend_key));
CREATE TABLE IF NOT EXISTS friend_request_seeds(
    player_key TEXT PRIMARY KEY NOT NULL);
CREATE TABLE IF NOT EXISTS arena_state(
    player_key TEXT PRIMARY KEY NOT NULL,
    energy INTEGER NOT NULL,
    energy_at INTEGER NOT NULL,
    points INTEGER NOT NULL,
    league INTEGER NOT NULL,
    wins INTEGER NOT NULL,
    losses INTEGER NOT NULL,
    formation TEXT NOT NULL,
    opponent TEXT NOT NULL,
    opponent_win INTEGER NOT NULL,
    opponent_lose INTEGER NOT NULL,
    started INTEGER NOT NULL,
    seen_battle INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS arena_battles(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    attacker TEXT NOT NULL,
    defender TEXT NOT NULL,
    time INTEGER NOT NULL,
    attacker_gain INTEGER NOT NULL,
    defender_gain INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS arena_battles_by_defender ON arena_battles(defender, id);
CREATE INDEX IF NOT EXISTS arena_battles_by_attacker ON arena_battles(attacker, id);
CREATE TABLE IF NOT EXISTS shop_listings(
    player_key TEXT NOT NULL,
    shop_type INTEGER NOT NULL,
    listing TEXT NOT NULL,
    touched INTEGER NOT NULL,
    PRIMARY KEY(player_key, shop_type));
CREATE TABLE IF NOT EXISTS arena_coins(
    player_key TEXT PRIMARY KEY NOT NULL,
    coins INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS uploads(
    file TEXT PRIMARY KEY NOT NULL,
    player_key TEXT NOT NULL,
    size INTEGER NOT NULL);
-- The level the game reports in its player information at each sign-in, shown under the
-- player's name to others (rankings, opponents, friend lists).
CREATE TABLE IF NOT EXISTS player_levels(
    player_key TEXT PRIMARY KEY NOT NULL,
    level INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS purchased_gems(
    player_key TEXT PRIMARY KEY NOT NULL,
    balance INTEGER NOT NULL,
    total INTEGER NOT NULL);
-- Gems are spent free ones first: whatever lowers an account's gems (player_states.primary_currency)
-- leaves at most that many of them bought.
CREATE TRIGGER IF NOT EXISTS purchased_gems_within_the_balance AFTER UPDATE OF primary_currency ON player_states
BEGIN
    UPDATE purchased_gems SET balance = MAX(0, MIN(balance, NEW.primary_currency)) WHERE player_key = NEW.player_key;
END;
)sql";
}

struct Database::Cache
{
    // Keyed by the pointer, not by the characters: a text has to stay at its address unchanged
    // while the cache lives, as a string literal does. Equal texts at two addresses get two
    // statements.
    std::map<const char*, std::unique_ptr<Statement>> statements;
};

Database::Database() = default;

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go before the statement
// runs. A failure is remembered rather than returned, which lets binds be chained and checked once
// at the end.
Statement& Statement::Bind(int index, std::string_view text)
{
    if (statement_ == nullptr ||
        sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        failed_ = true;
    return *this;
}

Statement& Statement::Bind(int index, int64_t value)
{
    if (statement_ == nullptr || sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
        failed_ = true;
    return *this;
}

// A statement that failed to prepare or bind is never executed, so no query runs with a parameter
// left out. False means either the end or an error, and Failed has to be asked before Reset clears
// it.
bool Statement::Step()
{
    if (statement_ == nullptr || failed_)
    {
        failed_ = true;
        return false;
    }
    int status = sqlite3_step(statement_);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        failed_ = true;
    return false;
}

bool Statement::Run()
{
    while (Step())
        ;
    // Taken before Reset, which clears failed_. The reset also drops the bindings, so another run
    // needs them bound again.
    bool ok = !failed_;
    Reset();
    return ok;
}

std::string Statement::Text(int column) const
{
    // The text is fetched before its size: the first call may convert the value to UTF-8, and the
    // second then counts the converted bytes. A NULL column gives an empty string.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

int64_t Statement::Int(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

void Statement::Reset()
{
    if (statement_ != nullptr)
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    failed_ = false;
}

Database::~Database()
{
    Close();
}

bool Database::Open(const std::string& path, std::string* error)
{
    // The message is put together before Close, because Error() reads it from the connection that
    // Close drops.
    auto fail = [&](const std::string& what) {
        if (error != nullptr)
            *error = path + ": " + what + (db_ != nullptr ? " (" + Error() + ")" : std::string());
        Close();
        return false;
    };
    Close();
    cache_ = std::make_unique<Cache>();
    // NOMUTEX turns off SQLite's own locking of the connection, so Mutex() is what keeps the
    // request threads apart.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return fail("cannot open the state database");
    sqlite3_extended_result_codes(db_, 1);
    // Another process that reads the file (a developer's sqlite3 shell) may hold it briefly.
    sqlite3_busy_timeout(db_, 5000);
    // Reading the schema version reads the file's header: a file of other bytes fails here.
    int64_t found = -1;
    {
        // The block ends the query, and with it the read, before the journal mode is changed and
        // before fail() can destroy the cached statements.
        Query version = Prepare("PRAGMA user_version");
        if (version->Step())
            found = version->Int(0);
    }
    // A new, empty file reads as 0 and passes on to the table creation below; -1 is left only when
    // no version could be read.
    if (found < 0)
        return fail("the file is not a database");
    if (found > kSchemaVersion)
        return fail("the state database was written by a later server (schema " + std::to_string(found) + ")");
    std::string journal;
    {
        Query mode = Prepare("PRAGMA journal_mode=WAL");
        if (mode->Step())
            journal = mode->Text(0);
    }
    if (journal != "wal")
        return fail("cannot use write-ahead logging");
    // SQLite ignores foreign_keys inside a transaction and does not store it in the file, so it is
    // set on each opening, before the transaction below.
    if (!Exec("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"))
        return fail("cannot set up the connection");
    if (found < kSchemaVersion)
    {
        Transaction t(*this);
        const std::string version = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        // The version is written in the same transaction as the tables: an interrupted creation
        // leaves the old number, and the next Open starts over. On failure, closing the connection
        // discards the open transaction, and the ROLLBACK in t's destructor then finds no
        // connection.
        if (!t.Began() || !Exec(kSchema) || !Exec(version.c_str()) || !t.Commit())
            return fail("cannot create the tables");
    }
    return true;
}

// Statements are finalized first, since sqlite3_close_v2 would otherwise keep the connection alive
// until the last of them is gone. No Query may outlive this call: its destructor would reset a
// destroyed Statement.
void Database::Close()
{
    if (cache_)
        cache_->statements.clear();
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Two uses of one text share a statement, so preparing it again while an earlier Query still reads
// rows would reset that read.
Query Database::Prepare(const char* sql)
{
    std::unique_ptr<Statement>& slot = cache_->statements[sql];
    if (!slot)
    {
        slot = std::make_unique<Statement>();
        if (db_ == nullptr || sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot->statement_, nullptr) !=
                                  SQLITE_OK)
            slot->statement_ = nullptr;
    }
    slot->Reset();
    // Set after Reset, which clears the flag. A text that did not compile keeps its slot with a
    // null statement, and its uses report failure.
    slot->failed_ = slot->statement_ == nullptr;
    return Query(*slot);
}

bool Database::Exec(const char* sql)
{
    return db_ != nullptr && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Has to be read before the next INSERT, UPDATE or DELETE on the connection replaces the count.
// Rows changed by triggers are not included.
int64_t Database::Changes() const
{
    return db_ != nullptr ? sqlite3_changes64(db_) : 0;
}

std::string Database::Error() const
{
    return db_ != nullptr ? sqlite3_errmsg(db_) : "no database";
}

Database::Transaction::Transaction(Database& db) : db_(db)
{
    // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
    // what the transaction reads cannot change before it writes. SQLite refuses a BEGIN inside an
    // open transaction, so these do not nest.
    began_ = db_.Exec("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction()
{
    if (began_ && !done_)
        db_.Exec("ROLLBACK");
}

bool Database::Transaction::Commit()
{
    if (!began_ || done_)
        return false;
    // Set before COMMIT, so the destructor never rolls back a second time. A failed COMMIT can
    // leave the transaction open, which would make the next BEGIN fail; hence the ROLLBACK below.
    done_ = true;
    if (db_.Exec("COMMIT"))
        return true;
    db_.Exec("ROLLBACK");
    return false;
}

std::string TokenHash(std::string_view token)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest's 32 bytes become 64 hex digits; a failed digest gives an empty string instead.
    if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return HexOf(std::string_view(reinterpret_cast<const char*>(digest), length));
}
int64_t PlayerLevel(Database& db, const std::string& playerKey)
{
    Query q = db.Prepare("SELECT level FROM player_levels WHERE player_key = ?1");
    q->Bind(1, playerKey);
    // A stored 0 reads as 1 and 12000 as 9999, so callers get a level within the bounds whatever
    // the row holds.
    return q->Step() ? std::clamp<int64_t>(q->Int(0), 1, kMaxPlayerLevel) : 1;
}
}
