#pragma once
// The development server's state database: one SQLite file under the state folder
// holding the accounts, their sessions, the players' state and the object store's
// index. One connection serves every request thread; a request takes the lock,
// runs its statements in one transaction and commits before its answer is sent.
// The database runs in WAL mode with synchronous=NORMAL: a committed transaction
// is in the log file before the commit returns, so a crash or SIGKILL of the
// server never loses it (a power cut may lose the last ones; no sync per request).
// Statements are prepared once with bound parameters only.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver
{
class Database;

// A prepared statement of the database's cache; a Query holds it for one use.
class Statement
{
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binds the parameters from 1 on; false when a bind fails.
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    // One step: true with a row, false when done or on error (see Failed).
    bool Step();
    // Runs to the end; false on error.
    bool Run();
    bool Failed() const { return failed_; }
    std::string Text(int column) const;
    int64_t Int(int column) const;
    // Ends the use: resets the statement (ending its read) and clears its bindings.
    void Reset();

private:
    friend class Database;
    sqlite3_stmt* statement_ = nullptr;
    bool failed_ = false;
};

// One use of a prepared statement, reset when the query goes.
class Query
{
public:
    explicit Query(Statement& statement) : statement_(&statement) {}
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query() { statement_->Reset(); }
    Statement* operator->() const { return statement_; }

private:
    Statement* statement_;
};

class Database
{
public:
    // Out of line: the statement cache's type is complete only in Database.cpp.
    Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens or creates the file and its tables. False with a message when the
    // file cannot be opened, is not a database of this server or is of a later
    // schema.
    bool Open(const std::string& path, std::string* error);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // The lock every use of the connection holds.
    std::mutex& Mutex() { return mutex_; }

    // A statement prepared once per text (the texts are the callers' constants),
    // ready for its first binding. The caller holds Mutex().
    Query Prepare(const char* sql);
    // Runs statements that take no parameters.
    bool Exec(const char* sql);
    // The last error's text.
    std::string Error() const;
    // The rows the last statement changed. The caller holds Mutex().
    int64_t Changes() const;

    // BEGIN IMMEDIATE ... COMMIT, rolled back when not committed. The caller holds Mutex().
    class Transaction
    {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        bool Began() const { return began_; }
        // False when the commit failed; the transaction is rolled back then.
        bool Commit();

    private:
        Database& db_;
        bool began_ = false;
        bool done_ = false;
    };

private:
    struct Cache;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::unique_ptr<Cache> cache_;
};

// Lowercase hexadecimal SHA-256 of a token: what the database keeps of a session token.
std::string TokenHash(std::string_view token);

// The highest level a sign-in may report for its player.
constexpr int64_t kMaxPlayerLevel = 9999;
// The level the account's last sign-in reported (player_levels), 1 for none or on a
// failed read. The caller holds the database's mutex.
int64_t PlayerLevel(Database& db, const std::string& playerKey);
}
