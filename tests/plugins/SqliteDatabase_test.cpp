// The SQLite wrapper over real database files made with libsqlite3: the copy from
// the bundle's streaming assets, the value types, bound parameters and failures.
#include "game/plugins/SqliteDatabase.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "plat/bundle.h"
#include "plat/clock.h"
#include "tests/plugins/PluginTestSupport.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

namespace game_test
{
namespace
{
using game::DataTable;
using game::SqliteDatabase;
using objrt::Ref;
using System::String;

// Uses libsqlite3 directly, so a test can make or change a file behind the wrapper's back. Opening
// creates a file that is missing, but not its folder. A failed ASSERT returns from this function
// alone; the test that called it goes on, marked as failed.
void Exec(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(db);
}

class SqliteTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_OldBundle = plat::Bundle::Main().GetPath();
        plat::Bundle::Main().SetPath(m_Bundle.Path());
        std::filesystem::create_directories(SqlFolder());
    }
    void TearDown() override
    {
        plat::Bundle::Main().SetPath(m_OldBundle);
        GameFixture::TearDown();
    }
    std::string SqlFolder() const { return m_Bundle.Path() + "/Data/Raw/SqlText"; }
    std::string Documents() const { return Home() + "/Documents"; }
    // Fails if the file already holds the table, so a name can be used again only once the old
    // file is removed. The first row carries an integer past 32 bits, a blob that begins with a
    // zero byte and a fraction that is exact in binary; the second carries a non-ASCII key and
    // NULLs.
    void MakeSource(const std::string& name = "localized.sq")
    {
        Exec(SqlFolder() + "/" + name,
             "create table localized_texts (TOKEN text, en text, ja text, n integer, f real, b blob);"
             "insert into localized_texts values ('HELLO', 'Hello', 'こんにちは', 1099511627781, 0.25, x'00ff');"
             "insert into localized_texts values ('ключ', 'key', NULL, -7, NULL, NULL);");
    }
    static std::string Text(const Ref<System::Object>& value) { return value.Cast<String>()->ToUtf8(); }
    static Ref<String> S(const char* text) { return String::NewUtf8(text); }

    vanta::test::TempDir m_Bundle;
    std::string m_OldBundle;
    vanta::test::LogCapture m_Log;
};

TEST_F(SqliteTest, TheFileIsCopiedOnceAndAnExistingFileIsKept)
{
    MakeSource();
    objrt::New<SqliteDatabase>(S("localized.sq"));
    ASSERT_TRUE(std::filesystem::is_regular_file(Documents() + "/localized.sq"));
    EXPECT_TRUE(LoggedLines(m_Log).empty());
    EXPECT_EQ(std::filesystem::directory_iterator(Documents())->path().filename(), "localized.sq");

    // A newer copy in the bundle does not replace the file in place.
    Exec(SqlFolder() + "/localized.sq", "update localized_texts set en = 'Changed';");
    Ref<SqliteDatabase> again = objrt::New<SqliteDatabase>(S("localized.sq"));
    EXPECT_EQ(LoggedLines(m_Log),
              (std::vector<std::string>{"SQL File Exist at DB Path = Documents/localized.sq"}));
    Ref<DataTable> table = again->ExecuteQuery(S("select en from localized_texts where TOKEN = 'HELLO'"));
    ASSERT_EQ(table->get_Rows()->get_Count(), 1);
    EXPECT_EQ(Text(table->get_Item(0)->get_Item(S("en"))), "Hello");
    EXPECT_FALSE(again->get_IsConnectionOpen());
}

TEST_F(SqliteTest, WithoutAFileQueriesGiveNullAndALine)
{
    // The folder exists but holds no file: the constructor logs the first line, and each of the
    // two calls adds one.
    Ref<SqliteDatabase> db = objrt::New<SqliteDatabase>(S("localized.sq"));
    EXPECT_FALSE(db->ExecuteQuery(S("select 1")));
    db->ExecuteNonQuery(S("create table t (x)"));
    EXPECT_EQ(LoggedLines(m_Log),
              (std::vector<std::string>{
                  "ERROR: the file DB named localized.sq doesn't exist in the StreamingAssets Folder, please copy it there.",
                  "ERROR: Can't execute the query, verify DB origin file",
                  "ERROR: Can't execute the query, verify DB origin file"}));
    // SQLite by default creates a missing database when it opens one, so a file here would mean
    // that a call had gone through to an open.
    EXPECT_FALSE(std::filesystem::exists(Documents() + "/localized.sq"));
}

TEST_F(SqliteTest, NamesThatAreNoFileNamesAreRefused)
{
    // The file really exists where "../x.db" leads from the SqlText folder, so the refusal has to
    // come from the name. A copy under that name would land beside Documents, in the home
    // directory, which is the first path checked below.
    Exec(m_Bundle.Path() + "/Data/Raw/x.db", "create table t (x);");
    for (const char* name : {"../x.db", "a/b.db", "", ".."})
    {
        Ref<SqliteDatabase> db = objrt::New<SqliteDatabase>(S(name));
        EXPECT_FALSE(db->ExecuteQuery(S("select * from t"))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Home() + "/x.db"));
    EXPECT_FALSE(std::filesystem::exists(Documents() + "/x.db"));
}

TEST_F(SqliteTest, ValuesComeBackByTheirColumnTypes)
{
    MakeSource();
    Ref<SqliteDatabase> db = objrt::New<SqliteDatabase>(S("localized.sq"));
    Ref<DataTable> table = db->ExecuteQuery(S("select TOKEN, ja, n, f, b from localized_texts order by n desc"));
    ASSERT_EQ(table->get_Rows()->get_Count(), 2);
    std::vector<std::string> columns;
    for (int32_t i = 0; i < table->get_Columns()->get_Count(); ++i)
        columns.push_back(table->get_Columns()->get_Item(i)->ToUtf8());
    EXPECT_EQ(columns, (std::vector<std::string>{"TOKEN", "ja", "n", "f", "b"}));

    Ref<game::DataRow> first = table->get_Item(0);
    EXPECT_EQ(Text(first->get_Item(S("ja"))), "こんにちは");
    EXPECT_EQ(objrt::Unbox<int32_t>(first->get_Item(S("n"))), 5); // 2^40 + 5, cut to 32 bits
    EXPECT_EQ(objrt::Unbox<double>(first->get_Item(S("f"))), 0.25);
    Ref<objrt::Array<uint8_t>> blob = first->get_Item(S("b")).Cast<objrt::Array<uint8_t>>();
    // Length 2 shows that the leading zero byte does not end the value.
    ASSERT_EQ(blob->Length(), 2);
    EXPECT_EQ((*blob)[1], 0xff);

    Ref<game::DataRow> second = table->get_Item(1);
    // A NULL cell and an unknown column both read as an empty reference, so get_Item alone cannot
    // tell them apart.
    EXPECT_FALSE(second->get_Item(S("ja")));
    EXPECT_FALSE(second->get_Item(S("en"))); // not a column of the query
    EXPECT_EQ(objrt::Unbox<int32_t>(second->get_Item(S("n"))), -7);

    // Non-ASCII query text is prepared whole.
    Ref<DataTable> key = db->ExecuteQuery(S("select en from localized_texts where TOKEN = 'ключ'"));
    // "ключ" has 4 characters but 8 bytes in UTF-8. A length counted in characters would cut 4
    // bytes off the end of the statement, the closing quote among them.
    ASSERT_EQ(key->get_Rows()->get_Count(), 1);
    EXPECT_EQ(Text(key->get_Item(0)->get_Item(S("en"))), "key");

    Ref<DataTable> none = db->ExecuteQuery(S("select en, ja from localized_texts where TOKEN = 'NONE'"));
    EXPECT_EQ(none->get_Columns()->get_Count(), 2);
    EXPECT_EQ(none->get_Rows()->get_Count(), 0);
}

TEST_F(SqliteTest, BoundKeysAreValuesNotStatementText)
{
    MakeSource();
    Ref<SqliteDatabase> db = objrt::New<SqliteDatabase>(S("localized.sq"));
    auto lookup = [&](const char* key) {
        Ref<SqliteDatabase::Values> values = SqliteDatabase::Values::New(1);
        (*values)[0] = S(key);
        return db->ExecuteQuery(S("select en from localized_texts where TOKEN = ?"), values);
    };
    // Pasted into the statement, this text would make the condition true for both rows and return
    // them; bound, it is compared as one odd key and matches nothing.
    EXPECT_EQ(lookup("x' OR '1'='1")->get_Rows()->get_Count(), 0);
    ASSERT_EQ(lookup("HELLO")->get_Rows()->get_Count(), 1);
    EXPECT_EQ(Text(lookup("ключ")->get_Item(0)->get_Item(S("en"))), "key");

    Ref<SqliteDatabase::Values> numbers = SqliteDatabase::Values::New(2);
    (*numbers)[0] = objrt::Box<int32_t>(-7);
    (*numbers)[1] = nullptr;
    // In SQL a comparison with NULL is never true, so the second condition adds no row, not even
    // the one whose ja is NULL. The single match comes from n = -7.
    EXPECT_EQ(db->ExecuteQuery(S("select TOKEN from localized_texts where n = ? or ja = ?"), numbers)
                  ->get_Rows()->get_Count(), 1);
    // A count that does not match the parameters fails, and the connection is closed.
    EXPECT_THROW(db->ExecuteQuery(S("select en from localized_texts where TOKEN = ? and en = ?"),
                                  SqliteDatabase::Values::New(1)),
                 objrt::Thrown<game::SqliteException>);
    EXPECT_FALSE(db->get_IsConnectionOpen());

    // A column name cannot be bound as a parameter and has to go into the statement text, so it
    // needs a check of its own. Letters, digits and underscores pass if the first is no digit; a
    // hyphen, a quote, a blank or a letter such as "é" does not.
    for (const char* name : {"en", "zh_Hans", "_x1"})
        EXPECT_TRUE(SqliteDatabase::IsColumnName(S(name))) << name;
    for (const char* name : {"", "1en", "en from t; --", "en'", "zh-Hans", "é"})
        EXPECT_FALSE(SqliteDatabase::IsColumnName(S(name))) << name;
}

TEST_F(SqliteTest, ScriptsRunTheirNonBlankPiecesAndFailuresCloseTheConnection)
{
    MakeSource();
    Ref<SqliteDatabase> db = objrt::New<SqliteDatabase>(S("localized.sq"));
    // Cut at the semicolons this gives five pieces, of which two hold only white space and are
    // skipped; the create and the two inserts run.
    db->ExecuteScript(S("create table t (x);  ;insert into t values (1);\n insert into t values (2);  \n"));
    EXPECT_EQ(db->ExecuteQuery(S("select x from t"))->get_Rows()->get_Count(), 2);

    try
    {
        db->ExecuteQuery(S("select x from nowhere"));
        ADD_FAILURE();
    }
    catch (const objrt::Thrown<game::SqliteException>& e)
    {
        EXPECT_STREQ(e.what(), "SqliteException: no such table: nowhere");
    }
    EXPECT_FALSE(db->get_IsConnectionOpen());
    EXPECT_THROW(db->ExecuteNonQuery(S("insert into nowhere values (1)")), objrt::Thrown<game::SqliteException>);
    EXPECT_FALSE(db->get_IsConnectionOpen());
    // Still usable afterwards.
    db->ExecuteNonQuery(S("insert into t values (3)"));
    EXPECT_EQ(db->ExecuteQuery(S("select x from t"))->get_Rows()->get_Count(), 3);

    db->Open();
    EXPECT_THROW(db->Open(), objrt::Thrown<game::SqliteException>);
    db->Close();
    // The connection is closed first, so that the exception comes from the path and not from a
    // connection still open. SQLite does not create folders.
    EXPECT_THROW(db->Open(S("/proc/no-such-folder/x.db")), objrt::Thrown<game::SqliteException>);
}

TEST_F(SqliteTest, RowsMustMatchTheColumns)
{
    Ref<DataTable> table = objrt::New<DataTable>();
    table->get_Columns()->Add(S("a"));
    // Two columns may share a name; a read by name then gives the value of the later one.
    table->get_Columns()->Add(S("a"));
    Ref<SqliteDatabase::Values> values = SqliteDatabase::Values::New(2);
    (*values)[0] = S("first");
    (*values)[1] = S("second");
    table->AddRow(values);
    EXPECT_EQ(Text(table->get_Item(0)->get_Item(S("a"))), "second");
    EXPECT_THROW(table->AddRow(SqliteDatabase::Values::New(1)), objrt::Thrown<System::IndexOutOfRangeException>);
    // The short row is refused whole, without a partly filled row left in the table.
    EXPECT_EQ(table->get_Rows()->get_Count(), 1);
}
}

// Lookups answer as ExecuteQuery does from a connection they keep: a file written
// in place through the wrapper is read again at once, one replaced under the same
// name by others once the recheck interval has passed (or at once after
// CloseKeptLookups), a key found missing is found once the file holds it, a
// statement or binding error raises as ExecuteQuery raises, and the object's own
// connection stays closed. The same holds for the answer's first value alone
// (LookupFirstCell, the text service's lookup), which builds no table.
TEST_F(SqliteTest, KeptLookupsFollowTheFileAndFailAsQueriesDo)
{
    for (const bool firstCell : {false, true})
    {
        SCOPED_TRACE(firstCell ? "LookupFirstCell" : "ExecuteLookup");
        // Each pass starts from a new shipped file and no working copy.
        SqliteDatabase::CloseKeptLookups();
        // Both places have to be cleared: a leftover in the bundle would make the create in
        // MakeSource fail, and a leftover in Documents would be kept by the constructor in place
        // of the new file.
        for (const char* name : {"localized.sq", "texts #1?%20.sq"})
        {
            std::filesystem::remove(SqlFolder() + "/" + name);
            std::filesystem::remove(Documents() + "/" + name);
        }
        // More than the lookups' 100 ms between looks at the file, on the clock in force.
        auto PassRecheckInterval = [] {
            // A virtual clock moves by the test's own steps, so a real sleep would not bring the
            // recheck nearer.
            if (plat::Clock::GetMode() == plat::Clock::Mode::Virtual)
                plat::Clock::AdvanceRefreshes(7);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
        };
        MakeSource();
        Ref<SqliteDatabase> db = objrt::New<SqliteDatabase>(S("localized.sq"));
        auto lookup = [&](const char* key, const char* column = "en") {
            Ref<SqliteDatabase::Values> values = SqliteDatabase::Values::New(1);
            (*values)[0] = S(key);
            Ref<String> query = S((std::string("select ") + column + " from localized_texts where TOKEN = ?").c_str());
            Ref<System::Object> value;
            if (firstCell)
            {
                // False means no row, and value must then have stayed empty; the odd text makes
                // the comparison fail if it was filled.
                if (!db->LookupFirstCell(query, values, value))
                    return value ? std::string("<a value without a row>") : std::string("<none>");
            }
            else
            {
                Ref<DataTable> table = db->ExecuteLookup(query, values);
                if (!table || table->get_Rows()->get_Count() == 0)
                    return std::string("<none>");
                value = table->get_Item(0)->get_Item(table->get_Columns()->get_Item(0));
            }
            return value ? Text(value) : std::string("<null>");
        };
        EXPECT_EQ(lookup("HELLO"), "Hello");
        EXPECT_EQ(lookup("ключ"), "key");
        EXPECT_EQ(lookup("ключ", "ja"), "<null>");
        EXPECT_EQ(lookup("NONE"), "<none>");
        EXPECT_EQ(lookup("HELLO", "ja"), "こんにちは");
        EXPECT_FALSE(db->get_IsConnectionOpen());

        // Written in place through the wrapper, then replaced by another file.
        EXPECT_EQ(lookup("NONE"), "<none>");
        // "NONE" has just been looked up and missed, so a miss that was wrongly remembered would
        // show after the insert.
        db->ExecuteNonQuery(S("update localized_texts set en = 'Hi' where TOKEN = 'HELLO'"));
        db->ExecuteNonQuery(S("insert into localized_texts (TOKEN, en) values ('NONE', 'Now here')"));
        EXPECT_EQ(lookup("HELLO"), "Hi");
        EXPECT_EQ(lookup("NONE"), "Now here");
        // This miss comes before the replacement, so "Arrived" below shows that it was not kept
        // past the change of file.
        EXPECT_EQ(lookup("ABSENT"), "<none>");
        const std::string path = Documents() + "/localized.sq";
        auto replace = [&](const char* rows) {
            // The new file is built under another name and renamed over the old one, so the path
            // switches in one step while a connection still open goes on with the old file. Its
            // table has no ja column, which the failing lookup further down depends on.
            Exec(path + ".new", std::string("create table localized_texts (TOKEN text, en text);") + rows);
            std::filesystem::rename(path + ".new", path);
        };
        replace("insert into localized_texts values ('HELLO', 'Replaced'), ('ABSENT', 'Arrived');");
        PassRecheckInterval();
        EXPECT_EQ(lookup("HELLO"), "Replaced");
        EXPECT_EQ(lookup("ABSENT"), "Arrived");
        EXPECT_EQ(lookup("NONE"), "<none>");
        replace("insert into localized_texts values ('HELLO', 'Again'), ('NONE', 'Back');");
        SqliteDatabase::CloseKeptLookups();
        EXPECT_EQ(lookup("HELLO"), "Again");
        EXPECT_EQ(lookup("NONE"), "Back");
        replace("insert into localized_texts values ('HELLO', 'Replaced');");
        SqliteDatabase::CloseKeptLookups();

        EXPECT_THROW(lookup("HELLO", "ja"), objrt::Thrown<game::SqliteException>);
        Ref<String> twoKeys = S("select en from localized_texts where TOKEN = ? and en = ?");
        Ref<System::Object> unused;
        EXPECT_THROW(firstCell ? db->LookupFirstCell(twoKeys, SqliteDatabase::Values::New(1), unused)
                               : static_cast<bool>(db->ExecuteLookup(twoKeys, SqliteDatabase::Values::New(1))),
                     objrt::Thrown<game::SqliteException>);
        EXPECT_FALSE(db->get_IsConnectionOpen());
        EXPECT_EQ(lookup("HELLO"), "Replaced");

        // A removed file is no longer read.
        std::filesystem::remove(path);
        // On POSIX systems a removed file stays readable through a connection that has it open, so
        // the lookups notice the loss only when they look at the path again.
        PassRecheckInterval();
        // The copy from the bundle is made at construction, so a lookup does not bring the file
        // back. It raises here, where an object constructed without a file gives null.
        EXPECT_THROW(lookup("HELLO"), objrt::Thrown<game::SqliteException>);

        // A name with characters that mean something in a URI.
        MakeSource("texts #1?%20.sq");
        // Put unescaped into a URI, the name would end at '#', and "%20" would be decoded to a
        // space.
        db = objrt::New<SqliteDatabase>(S("texts #1?%20.sq"));
        EXPECT_EQ(lookup("HELLO"), "Hello");
        SqliteDatabase::CloseKeptLookups();
    }
}
}
