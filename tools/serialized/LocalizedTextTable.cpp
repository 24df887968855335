/*
 * Builds a SQLite database file from tab-separated text, and compresses byte strings as gzip. The
 * text is parsed and checked in full before SQLite is touched, so a malformed table ends the call
 * without a temporary file. The database is then built in the temporary directory, read back into
 * memory and deleted, whichever way the SQLite steps ended.
 */
#include "tools/serialized/LocalizedTextTable.h"

#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace serialized
{
namespace
{
// Keeps empty cells. getline yields nothing after a final tab, so that last empty cell is added by
// hand: "A" and a tab give two cells. Without it a row with an empty last column would fail the
// count check.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    if (!line.empty() && line.back() == '\t')
        cells.emplace_back();
    return cells;
}

// Column names are pasted into the CREATE TABLE text, where SQLite takes no bound parameters, so
// they are held to letters, digits and underscores with no leading digit.
bool IsColumnName(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}
}

bool WriteLocalizedDatabase(const std::string& text, std::string& bytes, std::string& error)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        rows.push_back(Cells(line));
        if (rows.size() > 1 && rows.back().size() != rows.front().size())
        {
            error = "line " + std::to_string(number) + " has " + std::to_string(rows.back().size()) +
                    " cells, the header " + std::to_string(rows.front().size());
            return false;
        }
    }
    if (rows.empty() || rows.front().empty() || rows.front()[0] != "TOKEN")
    {
        error = "the table's header does not start with TOKEN";
        return false;
    }
    for (const std::string& column : rows.front())
        if (!IsColumnName(column))
        {
            error = "the header cell \"" + column + "\" is no column name";
            return false;
        }
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vanta-content-" + std::to_string(::getpid()) + ".sq")).string();
    // A file left under this name by an earlier process could already hold the table and make
    // CREATE TABLE fail.
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    std::string create = "CREATE TABLE localized_texts (", insert = "INSERT INTO localized_texts VALUES (";
    for (size_t i = 0; i < rows.front().size(); ++i)
    {
        create += (i ? ", " : "") + rows.front()[i] + " TEXT";
        insert += i ? ", ?" : "?";
    }
    create += ")";
    insert += ")";
    // One transaction around the inserts spares SQLite a commit for each row.
    ok = ok && sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    for (size_t r = 1; ok && r < rows.size(); ++r)
    {
        for (size_t i = 0; i < rows[r].size(); ++i)
            sqlite3_bind_text(statement, static_cast<int>(i + 1), rows[r][i].c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
    }
    // Finalizing a null statement does nothing, so this also serves a failed prepare. A statement
    // left open would keep sqlite3_close from closing the database.
    sqlite3_finalize(statement);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The message belongs to the connection and has to be copied before the close.
    if (!ok)
        error = std::string("SQLite: ") + (db ? sqlite3_errmsg(db) : "cannot open " + path);
    sqlite3_close(db);
    if (ok)
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    return ok;
}

std::string Gzip(const std::string& bytes)
{
    z_stream stream{};
    // 31 is 15 + 16: the largest window, with the 16 asking zlib for a gzip header and trailer.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    // The bound makes room for the whole result, so a single deflate call with Z_FINISH can end
    // the stream; total_out then gives the real length.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
}
