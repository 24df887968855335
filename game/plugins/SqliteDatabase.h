#pragma once
// A thin wrapper over SQLite for the localized-text database: the file lives in
// the persistent data folder and is copied there from the bundle's streaming
// assets ("SqlText/") the first time it is missing; queries come back as small
// tables of rows keyed by column name. Each query opens and closes the file.
#include "objrt/exceptions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class SqliteException : public System::Exception
{
    OBJRT_CLASS(SqliteException, System::Exception)

public:
    void ctor(objrt::Ref<System::String> message);
    [[noreturn]] static void Raise(const char* message);
};

// One result row: column name to value (a boxed 32-bit integer, a boxed double,
// a string, a byte array or null).
class DataRow : public System::Object
{
    OBJRT_CLASS(DataRow, System::Object)

public:
    using Values = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>;
    objrt::Ref<Values> m_values;

    void ctor();
    // Null when the row has no such column.
    objrt::Ref<System::Object> get_Item(objrt::Ref<System::String> column);
    void set_Item(objrt::Ref<System::String> column, objrt::Ref<System::Object> value);
};

class DataTable : public System::Object
{
    OBJRT_CLASS(DataTable, System::Object)

public:
    using Names = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using RowList = System::Collections::Generic::List<objrt::Ref<DataRow>>;
    objrt::Ref<Names> _Columns_k__BackingField;
    objrt::Ref<RowList> _Rows_k__BackingField;

    void ctor();
    objrt::Ref<Names> get_Columns() { return _Columns_k__BackingField; }
    void set_Columns(objrt::Ref<Names> value) { _Columns_k__BackingField = value; }
    objrt::Ref<RowList> get_Rows() { return _Rows_k__BackingField; }
    void set_Rows(objrt::Ref<RowList> value) { _Rows_k__BackingField = value; }
    objrt::Ref<DataRow> get_Item(int32_t row) { return _Rows_k__BackingField->get_Item(row); }
    // Raises IndexOutOfRangeException when the count differs from the columns'.
    void AddRow(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> values);
};

class SqliteDatabase : public System::Object
{
    OBJRT_CLASS(SqliteDatabase, System::Object)

public:
// The database library's header defines these names as macros: a source that includes it
// before this one (one compiled together with others) still declares the members.
#pragma push_macro("SQLITE_OK")
#undef SQLITE_OK
#pragma push_macro("SQLITE_ROW")
#undef SQLITE_ROW
#pragma push_macro("SQLITE_DONE")
#undef SQLITE_DONE
#pragma push_macro("SQLITE_INTEGER")
#undef SQLITE_INTEGER
#pragma push_macro("SQLITE_FLOAT")
#undef SQLITE_FLOAT
#pragma push_macro("SQLITE_TEXT")
#undef SQLITE_TEXT
#pragma push_macro("SQLITE_BLOB")
#undef SQLITE_BLOB
#pragma push_macro("SQLITE_NULL")
#undef SQLITE_NULL
    static constexpr int32_t SQLITE_OK = 0;
    static constexpr int32_t SQLITE_ROW = 100;
    static constexpr int32_t SQLITE_DONE = 101;
    static constexpr int32_t SQLITE_INTEGER = 1;
    static constexpr int32_t SQLITE_FLOAT = 2;
    static constexpr int32_t SQLITE_TEXT = 3;
    static constexpr int32_t SQLITE_BLOB = 4;
    static constexpr int32_t SQLITE_NULL = 5;
#pragma pop_macro("SQLITE_OK")
#pragma pop_macro("SQLITE_ROW")
#pragma pop_macro("SQLITE_DONE")
#pragma pop_macro("SQLITE_INTEGER")
#pragma pop_macro("SQLITE_FLOAT")
#pragma pop_macro("SQLITE_TEXT")
#pragma pop_macro("SQLITE_BLOB")
#pragma pop_macro("SQLITE_NULL")
    using Values = objrt::Array<objrt::Ref<System::Object>>;

    objrt::Bool CanExQuery;
    void* _connection;
    objrt::Ref<System::String> pathDB;
    objrt::Bool _IsConnectionOpen_k__BackingField;

    // dbName must be a plain file name ("localized.sq"): a name holding "/" or
    // "..", or an empty one, is refused and the database cannot be queried.
    void ctor(objrt::Ref<System::String> dbName);
    bool get_IsConnectionOpen() { return _IsConnectionOpen_k__BackingField; }
    void set_IsConnectionOpen(bool value) { _IsConnectionOpen_k__BackingField = value; }

    void Open() { Open(pathDB); }
    void Open(objrt::Ref<System::String> path);
    void Close();
    void ExecuteNonQuery(objrt::Ref<System::String> query);
    // Null when the database file could not be put in place.
    objrt::Ref<DataTable> ExecuteQuery(objrt::Ref<System::String> query);
    // The same with the statement's parameters ("?") bound to the values in order:
    // null, a boxed integer, boolean or floating value, a string or a byte array.
    objrt::Ref<DataTable> ExecuteQuery(objrt::Ref<System::String> query, objrt::Ref<Values> values);
    void ExecuteScript(objrt::Ref<System::String> script);
    // The same answer as ExecuteQuery for a read-only statement, from a connection the
    // lookups keep open with their last statement prepared (opened again when the
    // file was replaced): a lookup costs no open, schema read and close. Errors take
    // ExecuteQuery's path, with its exceptions; an open connection of this object
    // sends the query there too.
    objrt::Ref<DataTable> ExecuteLookup(objrt::Ref<System::String> query, objrt::Ref<Values> values);
    // The first row's first value of ExecuteLookup's answer, without building the table:
    // false (and a null cell) when the answer has no row or no column. Errors as there.
    bool LookupFirstCell(objrt::Ref<System::String> query, objrt::Ref<Values> values,
                         objrt::Ref<System::Object>& cell);
    // Closes the lookups' kept connection (a database about to be replaced or removed).
    static void CloseKeptLookups();

    // Whether the text can stand as a column name in a statement: letters, digits
    // and "_", not starting with a digit (a language code such as "en" or "zh_Hans").
    static bool IsColumnName(objrt::Ref<System::String> name);

    void* Prepare(objrt::Ref<System::String> query);
    void FinalizeStatement(void* statement); // the managed "Finalize"

private:
    // The lookups' kept statement prepared for the query, its connection opened or
    // checked; null when the lookup takes ExecuteQuery's path.
    void* KeptLookupStatement(objrt::Ref<System::String> query);
    // Closes the statement and the connection, then raises.
    [[noreturn]] void Fail(void* statement, const char* message);
};
}
