#include "game/plugins/SqliteDatabase.h"
#include "game/base/D.h"
#include "plat/clock.h"
#include "plat/files.h"

#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "objrt/box.h"
#include "objrt/class.h"
#include "objrt/text.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

using objrt::Ref;
using System::String;

namespace game
{
namespace
{
bool IsRegularFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Combine(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Copies the whole file: written beside the destination under a temporary name,
// then renamed over it, so the destination is never left half-written.
bool CopyWhole(const std::string& from, const std::string& to)
{
    const std::string temporary = to + ".tmp-" + std::to_string(::getpid());
    {
        // The temporary file is made a regular file first: an open of a FIFO there waits.
        std::string failure;
        const int made = plat::OpenForWriting(temporary, plat::WriteMode::Truncate, failure);
        if (made < 0)
        {
            plat::ReportWriteError(failure);
            return false;
        }
        ::close(made);
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!in || !out)
            return false;
        out << in.rdbuf();
        out.flush();
        if (!out || in.bad())
        {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), to.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// A table of the statement's columns and no row.
Ref<DataTable> EmptyTable(sqlite3_stmt* statement)
{
    const int32_t columns = sqlite3_column_count(statement);
    Ref<DataTable> table = objrt::New<DataTable>();
    for (int32_t i = 0; i < columns; ++i)
        table->get_Columns()->Add(String::NewUtf8(sqlite3_column_name(statement, i)));
    return table;
}

// The value of the current row's column by its type: a boxed integer or floating
// value, a string, a byte array, or null.
Ref<System::Object> Cell(sqlite3_stmt* statement, int32_t column)
{
    switch (sqlite3_column_type(statement, column))
    {
    case SQLITE_INTEGER:
        return objrt::Box<int32_t>(sqlite3_column_int(statement, column));
    case SQLITE_FLOAT:
        return objrt::Box<double>(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int bytes = sqlite3_column_bytes(statement, column);
        return String::NewUtf8(text != nullptr ? text : "", static_cast<std::size_t>(bytes));
    }
    case SQLITE_BLOB:
    {
        const void* blob = sqlite3_column_blob(statement, column);
        const int bytes = sqlite3_column_bytes(statement, column);
        Ref<objrt::Array<uint8_t>> copy = objrt::Array<uint8_t>::New(bytes);
        if (bytes > 0)
            std::memcpy(copy->Data(), blob, static_cast<std::size_t>(bytes));
        return copy;
    }
    default:
        return nullptr;
    }
}

// The statement's rows as a table (values by their column types); step is the first
// step result other than a row.
Ref<DataTable> ReadRows(sqlite3_stmt* statement, int& step)
{
    using Values = SqliteDatabase::Values;
    const int32_t columns = sqlite3_column_count(statement);
    Ref<DataTable> table = EmptyTable(statement);
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
    {
        Ref<Values> row = Values::New(columns);
        for (int32_t i = 0; i < columns; ++i)
            (*row)[i] = Cell(statement, i);
        table->AddRow(row);
    }
    return table;
}

// The localized-text lookups' connection, kept open with its last statement prepared:
// a lookup reopens it when the database file at the path was replaced or removed
// (another device and inode, size or modification time). A path lookup costs about a
// microsecond, as much as a whole answer from memory, so the file is looked at again
// only once `kRecheckMs` of the platform clock (virtual in repeatable runs) has passed
// since the last look; the game's own changes of the file (a write through this
// wrapper, a copy put in place, a download followed by a new configuration) close the
// connection at once. Main thread only.
// The texts that the kept statement, bound to them alone, found no row for are
// remembered while the file and the statement stay the same: a screen asking again
// for a key the database lacks gets the same empty answer without running it.
struct KeptLookup
{
    struct ViewHash
    {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
    };
    // Bounds what a stream of distinct missing keys can hold.
    static constexpr std::size_t kMaxAbsent = 4096;
    static constexpr int64_t kRecheckMs = 100;

    std::string path;
    std::u16string pathText;
    std::u16string query;
    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
    struct stat identity{};
    int64_t checkedAtMs = 0;
    std::unordered_set<std::u16string, ViewHash, std::equal_to<>> absent;

    bool Same(const struct stat& now) const
    {
        return connection && now.st_dev == identity.st_dev && now.st_ino == identity.st_ino &&
               now.st_size == identity.st_size && now.st_mtim.tv_sec == identity.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == identity.st_mtim.tv_nsec;
    }
    void Close()
    {
        if (statement)
            sqlite3_finalize(statement);
        if (connection)
            sqlite3_close(connection);
        statement = nullptr;
        connection = nullptr;
        query.clear();
        path.clear();
        pathText.clear();
        absent.clear();
    }
};

// The one text a lookup is bound to, when that is its only value.
const String* OnlyText(const Ref<SqliteDatabase::Values>& values)
{
    if (!values || values->Length() != 1)
        return nullptr;
    System::Object* value = (*values)[0].Raw();
    return value != nullptr && value->klass() == objrt::ClassOf<String>() ? static_cast<const String*>(value) : nullptr;
}

// The path as a read-only, unchanging file's URI, every byte outside the unreserved
// characters and "/" percent-encoded.
std::string ImmutableUri(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain)
            uri += static_cast<char>(c);
        else
        {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

KeptLookup& Kept()
{
    static KeptLookup s_Kept;
    return s_Kept;
}

bool IsFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

void Bind(sqlite3_stmt* statement, int index, System::Object* value, const char*& error)
{
    using objrt::ClassOf;
    if (value == nullptr)
    {
        sqlite3_bind_null(statement, index);
        return;
    }
    const objrt::ClassInfo* k = value->klass();
    const char* payload = reinterpret_cast<const char*>(value) + objrt::kObjectHeaderSize;
    auto read = [payload](auto v) {
        std::memcpy(&v, payload, sizeof v);
        return v;
    };
    if (k == ClassOf<int32_t>())
        sqlite3_bind_int(statement, index, read(int32_t{}));
    else if (k == ClassOf<int64_t>())
        sqlite3_bind_int64(statement, index, read(int64_t{}));
    else if (k == ClassOf<objrt::Bool>())
        sqlite3_bind_int(statement, index, read(uint8_t{}) != 0 ? 1 : 0);
    else if (k == ClassOf<double>())
        sqlite3_bind_double(statement, index, read(double{}));
    else if (k == ClassOf<float>())
        sqlite3_bind_double(statement, index, read(float{}));
    else if (k == ClassOf<String>())
    {
        const std::string text = static_cast<String*>(value)->ToUtf8();
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    else if (k == ClassOf<objrt::Array<uint8_t>>())
    {
        auto* bytes = static_cast<objrt::ArrayObject*>(value);
        sqlite3_bind_blob(statement, index, bytes->Data(), bytes->Length(), SQLITE_TRANSIENT);
    }
    else
        error = "A query value must be null, a number, a boolean, a string or a byte array.";
}

// Binds the values to the statement's parameters in order: false when their counts
// differ or a value cannot be bound (the ordinary path raises the error).
bool BindAll(sqlite3_stmt* statement, const Ref<SqliteDatabase::Values>& values)
{
    const int32_t count = values ? values->Length() : 0;
    if (count != sqlite3_bind_parameter_count(statement))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const char* error = nullptr;
        Bind(statement, i + 1, (*values)[i].Raw(), error);
        if (error != nullptr)
            return false;
    }
    return true;
}
}

void SqliteException::ctor(Ref<String> message)
{
    System::Exception::ctor(message);
}

void SqliteException::Raise(const char* message)
{
    objrt::Throw(objrt::New<SqliteException>(String::NewUtf8(message)));
}

void DataRow::ctor()
{
    System::Object::ctor();
    m_values = objrt::New<Values>();
}

Ref<System::Object> DataRow::get_Item(Ref<String> column)
{
    Ref<System::Object> value = nullptr;
    m_values->TryGetValue(column, value);
    return value;
}

void DataRow::set_Item(Ref<String> column, Ref<System::Object> value)
{
    m_values->set_Item(column, value);
}

void DataTable::ctor()
{
    System::Object::ctor();
    _Columns_k__BackingField = objrt::New<Names>();
    _Rows_k__BackingField = objrt::New<RowList>();
}

void DataTable::AddRow(Ref<objrt::Array<Ref<System::Object>>> values)
{
    if (values->Length() != _Columns_k__BackingField->get_Count())
        objrt::ThrowIndexOutOfRange("The number of values in the row must match the number of column");
    Ref<DataRow> row = objrt::New<DataRow>();
    for (int32_t i = 0; i < values->Length(); ++i)
        row->set_Item(_Columns_k__BackingField->get_Item(i), (*values)[i]);
    _Rows_k__BackingField->Add(row);
}

void SqliteDatabase::ctor(Ref<String> dbName)
{
    System::Object::ctor();
    CanExQuery = true;
    const std::string name = dbName ? dbName->ToUtf8() : std::string();
    pathDB = String::NewUtf8(Combine(VantaEngine::Application::get_persistentDataPath()->ToUtf8(), name));
    if (!IsFileName(name))
    {
        CanExQuery = false;
        VantaEngine::Debug::LogError(
            String::NewUtf8("ERROR: the DB name " + name + " is not a file name; the DB is not opened."));
        return;
    }
    const std::string target = pathDB->ToUtf8();
    if (IsRegularFile(target))
    {
        VantaEngine::Debug::Log(String::NewUtf8("SQL File Exist at DB Path = " + UlviBase::LocalPath::ForLog(target)));
        return;
    }
    const std::string source =
        Combine(VantaEngine::Application::get_streamingAssetsPath()->ToUtf8() + "/SqlText/", name);
    if (source.find("://") != std::string::npos)
    {
        // Streaming assets reachable only by URL are not fetched here: a download's
        // progress and end reach its WWW only through the main queue (the network thread
        // posts them there), so a wait on the main thread that does not return to the loop
        // would never see it done and the game would hang. Without the file the database
        // takes no query.
        CanExQuery = false;
        return;
    }
    if (IsRegularFile(source))
    {
        if (!CopyWhole(source, target))
        {
            CanExQuery = false;
            VantaEngine::Debug::LogError(String::NewUtf8("ERROR: the file DB named " + name + " could not be copied."));
        }
        else
            Kept().Close();
        return;
    }
    CanExQuery = false;
    VantaEngine::Debug::Log(String::NewUtf8("ERROR: the file DB named " + name +
                                            " doesn't exist in the StreamingAssets Folder, please copy it there."));
}

void SqliteDatabase::Open(Ref<String> path)
{
    if (get_IsConnectionOpen())
        SqliteException::Raise("There is already an open connection");
    const std::string file = path ? path->ToUtf8() : std::string();
    // The database library's open waits on a FIFO: anything but a regular file is refused.
    struct stat status{};
    if (!file.empty() && ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        SqliteException::Raise(("Could not open database file: " + file + ": it is not a regular file").c_str());
    sqlite3* connection = nullptr;
    if (sqlite3_open(file.c_str(), &connection) == SQLITE_OK)
    {
        _connection = connection;
        set_IsConnectionOpen(true);
        return;
    }
    sqlite3_close(connection);
    SqliteException::Raise(("Could not open database file: " + file).c_str());
}

void SqliteDatabase::Close()
{
    if (get_IsConnectionOpen())
        sqlite3_close(static_cast<sqlite3*>(_connection));
    _connection = nullptr;
    set_IsConnectionOpen(false);
}

void SqliteDatabase::Fail(void* statement, const char* message)
{
    const std::string text = message;
    if (statement != nullptr)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(statement));
    Close();
    SqliteException::Raise(text.c_str());
}

void* SqliteDatabase::Prepare(Ref<String> query)
{
    const std::string text = query ? query->ToUtf8() : std::string();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(static_cast<sqlite3*>(_connection), text.data(), static_cast<int>(text.size()), &statement,
                           nullptr) != SQLITE_OK)
        Fail(statement, sqlite3_errmsg(static_cast<sqlite3*>(_connection)));
    return statement;
}

void SqliteDatabase::FinalizeStatement(void* statement)
{
    if (sqlite3_finalize(static_cast<sqlite3_stmt*>(statement)) != SQLITE_OK)
        Fail(nullptr, "Could not finalize SQL statement.");
}

Ref<DataTable> SqliteDatabase::ExecuteQuery(Ref<String> query)
{
    return ExecuteQuery(query, nullptr);
}

Ref<DataTable> SqliteDatabase::ExecuteQuery(Ref<String> query, Ref<Values> values)
{
    if (!CanExQuery)
    {
        VantaEngine::Debug::Log(String::NewUtf8("ERROR: Can't execute the query, verify DB origin file"));
        return nullptr;
    }
    if (!get_IsConnectionOpen())
        Open(pathDB);
    if (!get_IsConnectionOpen())
        SqliteException::Raise("SQLite database is not open.");
    auto* statement = static_cast<sqlite3_stmt*>(Prepare(query));
    if (values)
    {
        if (values->Length() != sqlite3_bind_parameter_count(statement))
            Fail(statement, "The number of values must match the number of the query's parameters.");
        for (int32_t i = 0; i < values->Length(); ++i)
        {
            const char* error = nullptr;
            Bind(statement, i + 1, (*values)[i].Raw(), error);
            if (error != nullptr)
                Fail(statement, error);
        }
    }
    int step = SQLITE_DONE;
    Ref<DataTable> table = ReadRows(statement, step);
    if (step != SQLITE_DONE)
        Fail(statement, "Could not finalize SQL statement.");
    FinalizeStatement(statement);
    Close();
    return table;
}

void* SqliteDatabase::KeptLookupStatement(Ref<String> query)
{
    if (!CanExQuery || get_IsConnectionOpen())
        return nullptr;
    KeptLookup& kept = Kept();
    const std::u16string_view pathText = pathDB ? pathDB->View() : std::u16string_view();
    const int64_t nowMs = static_cast<int64_t>(plat::Clock::GetMonotonicSeconds() * 1000.0);
    const bool recent = kept.connection && kept.pathText == pathText && nowMs - kept.checkedAtMs < KeptLookup::kRecheckMs &&
                        nowMs >= kept.checkedAtMs;
    if (!recent)
    {
        const std::string path = pathDB ? pathDB->ToUtf8() : std::string();
        struct stat now{};
        if (path.empty() || ::stat(path.c_str(), &now) != 0 || !S_ISREG(now.st_mode))
        {
            kept.Close();
            return nullptr;
        }
        if (kept.path != path || !kept.Same(now))
        {
            kept.Close();
            // The file's identity is checked before the lookups, so the library is told
            // the file does not change under the connection: a lookup then takes no lock
            // and makes no journal checks. The connection is the main thread's alone, so
            // it goes without the library's per-call connection lock.
            sqlite3* connection = nullptr;
            if (sqlite3_open_v2(ImmutableUri(path).c_str(), &connection,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            {
                sqlite3_close(connection);
                return nullptr;
            }
            kept.connection = connection;
            kept.path = path;
            kept.pathText = pathText;
            kept.identity = now;
        }
        kept.checkedAtMs = nowMs;
    }
    const std::u16string_view queryText = query ? query->View() : std::u16string_view();
    if (!kept.statement || kept.query != queryText)
    {
        if (kept.statement)
            sqlite3_finalize(kept.statement);
        kept.statement = nullptr;
        kept.query.clear();
        kept.absent.clear();
        const std::string text = query ? query->ToUtf8() : std::string();
        if (sqlite3_prepare_v2(kept.connection, text.data(), static_cast<int>(text.size()), &kept.statement,
                               nullptr) != SQLITE_OK)
        {
            // The statement's own error is raised by the ordinary path.
            kept.Close();
            return nullptr;
        }
        kept.query = queryText;
    }
    return kept.statement;
}

Ref<DataTable> SqliteDatabase::ExecuteLookup(Ref<String> query, Ref<Values> values)
{
    auto* statement = static_cast<sqlite3_stmt*>(KeptLookupStatement(query));
    if (!statement)
        return ExecuteQuery(query, values);
    KeptLookup& kept = Kept();
    const String* only = sqlite3_bind_parameter_count(statement) == 1 ? OnlyText(values) : nullptr;
    if (only != nullptr && kept.absent.find(only->View()) != kept.absent.end())
        return EmptyTable(statement);
    const bool bound = BindAll(statement, values);
    int step = SQLITE_DONE;
    Ref<DataTable> table = bound ? ReadRows(statement, step) : nullptr;
    const bool done = bound && step == SQLITE_DONE;
    // The reset ends the read, so the kept connection holds no lock between lookups.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (done)
    {
        if (only != nullptr && table->get_Rows()->get_Count() == 0)
        {
            if (kept.absent.size() >= KeptLookup::kMaxAbsent)
                kept.absent.clear();
            kept.absent.emplace(only->View());
        }
        return table;
    }
    kept.Close();
    return ExecuteQuery(query, values);
}

bool SqliteDatabase::LookupFirstCell(Ref<String> query, Ref<Values> values, Ref<System::Object>& cell)
{
    cell = nullptr;
    auto* statement = static_cast<sqlite3_stmt*>(KeptLookupStatement(query));
    if (statement)
    {
        KeptLookup& kept = Kept();
        const String* only = sqlite3_bind_parameter_count(statement) == 1 ? OnlyText(values) : nullptr;
        if (only != nullptr && kept.absent.find(only->View()) != kept.absent.end())
            return false;
        const bool bound = BindAll(statement, values);
        bool found = false;
        int step = SQLITE_DONE;
        if (bound)
        {
            // Every row is stepped through, as a table's read does (a step's error is
            // the ordinary path's to raise); only the first row's first value is kept.
            const bool columns = sqlite3_column_count(statement) > 0;
            bool rows = false;
            while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            {
                if (!rows && columns)
                {
                    cell = Cell(statement, 0);
                    found = true;
                }
                rows = true;
            }
            if (step == SQLITE_DONE && !rows && only != nullptr)
            {
                if (kept.absent.size() >= KeptLookup::kMaxAbsent)
                    kept.absent.clear();
                kept.absent.emplace(only->View());
            }
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (bound && step == SQLITE_DONE)
            return found;
        cell = nullptr;
        kept.Close();
    }
    Ref<DataTable> table = ExecuteQuery(query, values);
    if (!table || table->get_Rows()->get_Count() == 0 || table->get_Columns()->get_Count() == 0)
        return false;
    cell = table->get_Item(0)->get_Item(table->get_Columns()->get_Item(0));
    return true;
}

void SqliteDatabase::CloseKeptLookups()
{
    Kept().Close();
}

void SqliteDatabase::ExecuteNonQuery(Ref<String> query)
{
    if (!CanExQuery)
    {
        VantaEngine::Debug::Log(String::NewUtf8("ERROR: Can't execute the query, verify DB origin file"));
        return;
    }
    // A write may land within the file clock's tick of the last lookup, leaving the
    // file's identity as it was: the lookups read the file afresh after it.
    Kept().Close();
    Open(pathDB);
    if (!get_IsConnectionOpen())
        SqliteException::Raise("SQLite database is not open.");
    auto* statement = static_cast<sqlite3_stmt*>(Prepare(query));
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail(statement, "Could not execute SQL statement.");
    FinalizeStatement(statement);
    Close();
}

void SqliteDatabase::ExecuteScript(Ref<String> script)
{
    Ref<objrt::Array<Ref<String>>> pieces = objrt::text::Split(script, u";");
    for (int32_t i = 0; i < pieces->Length(); ++i)
        if (!objrt::text::IsNullOrWhiteSpace((*pieces)[i]))
            ExecuteNonQuery((*pieces)[i]);
}

bool SqliteDatabase::IsColumnName(Ref<String> name)
{
    if (!name || name->Length() == 0 || name->Length() > 64)
        return false;
    for (int32_t i = 0; i < name->Length(); ++i)
    {
        const char16_t c = name->Chars()[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SqliteException, "", "SqliteException")
{
    using T = game::SqliteException;
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
}

OBJRT_REGISTER(game::DataRow, "", "DataRow")
{
    using T = game::DataRow;
    c.Field("m_values", &T::m_values, Private);
    c.Ctor<void()>(&T::ctor);
    c.Property("Item", &T::get_Item, &T::set_Item, Public);
}

OBJRT_REGISTER(game::DataTable, "", "DataTable")
{
    using T = game::DataTable;
    c.Field("<Columns>k__BackingField", &T::_Columns_k__BackingField, Private);
    c.Field("<Rows>k__BackingField", &T::_Rows_k__BackingField, Private);
    c.Ctor<void()>(&T::ctor);
    c.Property("Columns", &T::get_Columns, &T::set_Columns, Public);
    c.Property("Rows", &T::get_Rows, &T::set_Rows, Public);
    c.Property("Item", &T::get_Item, nullptr, Public);
    c.Method("AddRow", &T::AddRow, Public);
}

OBJRT_REGISTER(game::SqliteDatabase, "", "SqliteDatabase")
{
    using T = game::SqliteDatabase;
    using S = objrt::Ref<System::String>;
    c.Field("CanExQuery", &T::CanExQuery, Private);
    c.Field("_connection", &T::_connection, Private);
    c.Field("pathDB", &T::pathDB, Private);
    c.Field("<IsConnectionOpen>k__BackingField", &T::_IsConnectionOpen_k__BackingField, Private);
    c.Ctor<void(S)>(&T::ctor);
    c.Property("IsConnectionOpen", &T::get_IsConnectionOpen, &T::set_IsConnectionOpen, Public);
    c.Method<void()>("Open", &T::Open, Public);
    c.Method<void(S)>("Open", &T::Open, Public);
    c.Method("Close", &T::Close, Public);
    c.Method("ExecuteNonQuery", &T::ExecuteNonQuery, Public);
    c.Method<objrt::Ref<game::DataTable>(S)>("ExecuteQuery", &T::ExecuteQuery, Public);
    c.Method<objrt::Ref<game::DataTable>(S, objrt::Ref<T::Values>)>("ExecuteQuery", &T::ExecuteQuery, Public);
    c.Method("ExecuteScript", &T::ExecuteScript, Public);
    c.Method("IsColumnName", &T::IsColumnName, Public);
}
