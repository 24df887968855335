/*
 * Answers which families to fall back on, which font files the system folders hold and what the
 * catalogue says of a file's faces. Folder names and catalogue contents come from the installed
 * hooks, which are called during a scan or a lookup, not at start-up. Lookups in the process's
 * catalogue need InitSystemFonts first; the fallback list and the folder scan also work without
 * it. Creating or destroying the tables leaves the hooks in place.
 */
#include "runtime/text/SystemFonts.h"

#include "runtime/core/files/File.h"

#include <set>

namespace
{
// Held by value, so the caller's struct need not outlive the call that installs it.
SystemFontHooks g_Hooks;
std::vector<std::string>* g_FontFolders = nullptr;
SystemFontCatalogue* g_Catalogue = nullptr;
std::vector<std::string>* g_Fallbacks = nullptr;

// Gives an empty string when the last dot belongs to a folder, as in "/a.b/file". Only A to Z are
// folded, so the result does not depend on the locale.
std::string LowerExtension(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}
} // namespace

void SetSystemFontHooks(const SystemFontHooks* hooks)
{
    // A catalogue that is already filled keeps its contents when the hooks change; InitSystemFonts
    // empties it.
    g_Hooks = hooks ? *hooks : SystemFontHooks();
}

void InitSystemFonts()
{
    // Frees the tables of an earlier call, so starting again neither leaks nor keeps old entries.
    CleanupSystemFonts();
    g_FontFolders = new std::vector<std::string>();
    g_Catalogue = new SystemFontCatalogue();
    g_Fallbacks = new std::vector<std::string>();
}

void CleanupSystemFonts()
{
    delete g_FontFolders;
    delete g_Catalogue;
    delete g_Fallbacks;
    // Null marks the tables as absent, which the lookups test and which makes a second cleanup
    // harmless.
    g_FontFolders = nullptr;
    g_Catalogue = nullptr;
    g_Fallbacks = nullptr;
}

const std::vector<std::string>& GetFontFallbacks()
{
    // Serves calls made while no tables exist and keeps its contents between them.
    static std::vector<std::string> s_Unstarted;
    std::vector<std::string>& list = g_Fallbacks ? *g_Fallbacks : s_Unstarted;
    if (list.empty())
    {
        list = {"Arial",     "Arial Unicode MS",          "Microsoft Sans Serif", "Microsoft YaHei",
                "Gulim",     "MS Gothic",                 "Hiragino Kaku Gothic ProN", "Heiti TC",
                "AppleGothic", ".LastResort",             "LastResort"};
        // None of the platform's families is installed on this host: its own family
        // follows them, so a character no other face has still finds one.
        list.push_back("DejaVu Sans");
    }
    return list;
}

void GetOSFontFiles(std::vector<std::string>& out)
{
    out.clear();
    std::vector<std::string> scratch;
    std::vector<std::string>& folders = g_FontFolders ? *g_FontFolders : scratch;
    // The list is rebuilt on each scan, so a change of hook takes effect at the next call.
    folders.clear();
    if (g_Hooks.fontFolders)
        if (const char* const* list = g_Hooks.fontFolders())
            for (; *list; ++list)
                folders.push_back(*list);
    for (const std::string& folder : folders)
    {
        // One set per folder sorts within that folder only; the folders keep the order the hook
        // gave.
        std::set<std::string> entries; // ascending path order
        if (!ListDirectoryContents(folder, entries))
            continue;
        for (const std::string& path : entries)
        {
            std::string extension = LowerExtension(path);
            if (extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont")
                out.push_back(path);
        }
    }
}

bool LookupSystemFontCatalogue(SystemFontCatalogue& catalogue, const std::string& fileName, int32_t faceIndex,
                               SystemFontFaceFacts& facts)
{
    // Being empty is the only sign of an unfilled catalogue, so the hook is called again if it
    // added nothing.
    if (catalogue.empty() && g_Hooks.fillCatalogue)
        g_Hooks.fillCatalogue(catalogue);
    auto file = catalogue.find(fileName);
    if (file == catalogue.end() || file->second.empty())
        return false;
    // The map is ordered by face index, so its last key is the largest: faces 0 and 5 give a count
    // of 6. The emptiness test above makes rbegin() valid.
    facts.faceCount = file->second.rbegin()->first + 1;
    auto face = file->second.find(faceIndex);
    // An absent face still returns true, and its four facts keep the values the caller passed in.
    facts.facePresent = face != file->second.end();
    if (facts.facePresent)
    {
        // A null name becomes empty text, since a std::string cannot be assigned from null.
        facts.familyName = face->second.familyName ? face->second.familyName : "";
        facts.styleName = face->second.styleName ? face->second.styleName : "";
        facts.styleFlags = face->second.styleFlags;
        facts.faceFlags = face->second.faceFlags;
    }
    return true;
}

bool LookupSystemFontCatalogue(const std::string& fileName, int32_t faceIndex, SystemFontFaceFacts& facts)
{
    return g_Catalogue && LookupSystemFontCatalogue(*g_Catalogue, fileName, faceIndex, facts);
}

std::string SystemFontCatalogueKey(const std::string& path)
{
    size_t slash = path.rfind('/');
    // The folder goes first, so a dot in a folder name cannot cut the key short.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
