/*
 * Turns built-in text tables into a catalogue of the system's font faces. The version flags choose
 * a release, RowsOf parses that release's table once and keeps the rows, and
 * PopulateSystemFontCatalogue copies over the files whose rows are all known.
 * InstallSystemFontServices hands this to the font system as a hook. A catalogue that already has
 * entries is never refilled.
 */
#include "Classes/Vanta/SystemFontCatalogue.h"

#include "Classes/PlayerEntry.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "runtime/text/Font.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

extern const char kSystemFontCatalogueData_7[];
extern const char kSystemFontCatalogueData_8_0[];
extern const char kSystemFontCatalogueData_8_1[];
extern const char kSystemFontCatalogueData_8_2[];

namespace
{
// One table line, describing one face of a font file. The family and style point to interned text,
// so copies of a row can share them.
struct Row
{
    std::string file;
    int32_t face;
    const char* family;
    const char* style;
    int32_t styleFlags;
    int32_t faceFlags;
    // False marks a placeholder, and one such row keeps the whole file out of the catalogue.
    bool known;
};

// Names live for the whole process; equal texts share one copy.
const char* Intern(const std::string& text)
{
    // Maps each text to its position in the storage. There is no lock here; RowsOf calls this
    // while holding its own.
    static std::map<std::string, int> seen;
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid. A vector would move the strings and break them.
    static std::deque<std::string> storage;
    auto found = seen.find(text);
    if (found != seen.end())
        return storage[found->second].c_str();
    storage.push_back(text);
    seen.emplace(text, static_cast<int>(storage.size() - 1));
    return storage.back().c_str();
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        size_t tab = line.find('\t', start);
        // Empty fields are kept, so two tabs in a row still count as a field and later columns
        // stay in place. A line without tabs gives one field.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool ParseInt(const std::string& text, int32_t& value)
{
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "12x" stops at the x and fails. Empty text needs its own
    // test, because it ends at once and would pass as 0. On failure the value is not touched.
    if (text.empty() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// The rows of one release's data, parsed once. Lines that do not hold seven fields
// with whole numbers where numbers belong are skipped.
const std::vector<Row>& RowsOf(SystemFontRelease release)
{
    static std::mutex mutex;
    static std::map<SystemFontRelease, std::vector<Row>> parsed;
    // Held during the parse as well, so two threads cannot fill the same release or intern text
    // together.
    std::lock_guard<std::mutex> guard(mutex);
    auto found = parsed.find(release);
    if (found != parsed.end())
        return found->second;
    // Any release other than the first three uses the last table.
    const char* data = release == SystemFontRelease::k7     ? kSystemFontCatalogueData_7
                       : release == SystemFontRelease::k8_0 ? kSystemFontCatalogueData_8_0
                       : release == SystemFontRelease::k8_1 ? kSystemFontCatalogueData_8_1
                                                            : kSystemFontCatalogueData_8_2;
    std::vector<Row>& rows = parsed[release];
    std::string text = data;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A last line without a newline moves start to the end of the text, which ends the loop.
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f = SplitTabs(line);
        Row row;
        // The field count is tested first, since the later tests index into the fields.
        if (f.size() != 7 || f[0].empty() || !ParseInt(f[1], row.face) || !ParseInt(f[4], row.styleFlags) ||
            !ParseInt(f[5], row.faceFlags) || row.face < 0)
            continue;
        row.file = f[0];
        row.family = Intern(f[2]);
        row.style = Intern(f[3]);
        // Any other text in the last field, even with a stray space, counts as not known.
        row.known = f[6] == "known";
        rows.push_back(std::move(row));
    }
    return rows;
}
} // namespace

SystemFontRelease SystemFontReleaseForVersionFlags()
{
    // Newest first: a flag for 8.0 or newer is also set on 8.2, so testing it earlier would pick
    // the older table.
    if (SystemVersion82OrNewer)
        return SystemFontRelease::k8_2AndLater;
    if (SystemVersion81OrNewer)
        return SystemFontRelease::k8_1;
    if (SystemVersion80OrNewer)
        return SystemFontRelease::k8_0;
    return SystemFontRelease::k7;
}

void PopulateSystemFontCatalogue(SystemFontCatalogue& catalogue)
{
    if (!catalogue.empty())
        return;
    PopulateSystemFontCatalogue(catalogue, SystemFontReleaseForVersionFlags());
}

void PopulateSystemFontCatalogue(SystemFontCatalogue& catalogue, SystemFontRelease release)
{
    if (!catalogue.empty())
        return;
    // Only files whose every face holds the values FreeType reports are catalogued; a
    // file with a placeholder row is left out, so the font system reads it itself.
    const std::vector<Row>& rows = RowsOf(release);
    // Takes a pass of its own, because a placeholder may follow known rows of the same file. If
    // face 0 is known and face 1 is not, neither is added.
    std::set<std::string> incomplete;
    for (const Row& row : rows)
    {
        if (!row.known)
            incomplete.insert(row.file);
    }
    for (const Row& row : rows)
    {
        if (incomplete.count(row.file) == 0)
            AddSystemFontCatalogueEntry(catalogue, row.file.c_str(), row.face, row.family, row.style,
                                        row.styleFlags, row.faceFlags);
    }
}

void AddSystemFontCatalogueEntry(SystemFontCatalogue& catalogue, const char* fileName, int32_t faceIndex,
                                 const char* familyName, const char* styleName, int32_t styleFlags,
                                 int32_t faceFlags)
{
    // The file's entry is created with its first face; a repeated file and face replaces the
    // earlier values.
    catalogue[fileName][faceIndex] = SystemFontCatalogueEntry{familyName, styleName, styleFlags, faceFlags};
}

void InstallSystemFontServices()
{
    InstallTextEngine();
    SystemFontHooks hooks;
    hooks.fontFolders = &GetSystemFontFolders;
    // The lambda selects the overload that works out the release from the version flags.
    hooks.fillCatalogue = [](SystemFontCatalogue& catalogue) { PopulateSystemFontCatalogue(catalogue); };
    SetSystemFontHooks(&hooks);
}

bool IsSystemFontCatalogueRowKnown(SystemFontRelease release, const std::string& fileName, int32_t faceIndex)
{
    for (const Row& row : RowsOf(release))
    {
        // The first matching row decides. A face missing from the table gives false, just like a
        // placeholder.
        if (row.file == fileName && row.face == faceIndex)
            return row.known;
    }
    return false;
}
