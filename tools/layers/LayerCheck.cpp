/*
 * Reads a declared stack of source folders and reports, as lines of text, the places where code
 * reaches a folder that is not below its own. ParseLayerRules has to succeed first, because the
 * checks that take the rules use its layer numbers as indexes into its reach sets. Those checks
 * look at include lines as written, at library dependencies in a ninja build file, and at the
 * headers the compiler recorded; one more check needs no rules and looks for repeated libraries on
 * link lines. The recorded headers travel from ReadNinjaDeps through ParseNinjaDeps into
 * CheckTranslationUnits. An empty result means that a check found nothing to report.
 */
#include "tools/layers/LayerCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace layers
{
namespace
{
// Splits on runs of whitespace, so empty or blank text gives an empty vector; callers test for
// that before they index into it.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The library a ninja link rule makes ("CXX_STATIC_LIBRARY_LINKER__X_<config>" or
// "CXX_SHARED_LIBRARY_LINKER__X_<config>"), or "" for any other rule.
std::string LibraryOfRule(const std::string& rule)
{
    for (const std::string kind : {"_STATIC_LIBRARY_LINKER__", "_SHARED_LIBRARY_LINKER__"})
        if (size_t at = rule.find(kind); at != std::string::npos)
        {
            // The configuration is cut at the last underscore, so a name may hold underscores
            // itself: "CXX_STATIC_LIBRARY_LINKER__my_lib_Test" leaves "my_lib_Test" and then
            // "my_lib". With no underscore left, rfind gives npos and the whole name is kept.
            std::string name = rule.substr(at + kind.size());
            return name.substr(0, name.rfind('_'));
        }
    return "";
}

// A library file on a link line whose repetition shows a cycle: an archive (.a), or a
// shared library of the build (a path inside the build folder). The system's shared
// libraries are listed again after each library that uses them.
bool IsLibraryFile(const std::string& word)
{
    auto endsWith = [&](const std::string& suffix) {
        // The strict comparison refuses a word that is nothing but the suffix. It also means a
        // word that ends in ".so" has a first character, which the word[0] test below relies on.
        return word.size() > suffix.size() && word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith(".a") || (endsWith(".so") && word[0] != '/');
}

// Decides by the path alone and never opens the file. Both directory tests are needed:
// "tests/a.cpp" is matched by its start, "runtime/core/tests/a.cpp" by the inner "/tests/".
bool IsTestSource(const std::string& path)
{
    std::string name = fs::path(path).filename().string();
    auto endsWith = [&](const std::string& suffix) {
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // rfind with position 0 can match at the start only, so comparing it with 0 is a prefix test;
    // the same idiom is used throughout.
    return endsWith("_test.cpp") || endsWith("TestSupport.h") || path.rfind("tests/", 0) == 0 ||
           path.find("/tests/") != std::string::npos;
}

bool IsSource(const fs::path& path)
{
    // The extension includes its dot, and the comparison is case sensitive.
    std::string ext = path.extension().string();
    for (const char* source : {".h", ".hh", ".hpp", ".hxx", ".inc", ".inl", ".ipp", ".cpp", ".cc", ".cxx", ".c"})
        if (ext == source)
            return true;
    return false;
}

// Include roots that name a layer without being a folder of the tree.
const std::pair<const char*, const char*> kIncludeAliases[] = {
    {"plat/", "platform/host"},
    {"objrt/", "platform/objrt"},
    {"System/", "platform/objrt"},
};
// The trailing slash makes a prefix match cover a whole folder name, so "toolsets/a.h" does not
// count as lying in "tools/".
const char* const kTreeRoots[] = {"runtime/", "platform/", "Classes/", "tools/", "tests/", "bench/", "fuzz/",
                                  "api/", "game/"};
// The include directories the build gives every library, relative to the source root,
// in the compiler's search order.
const char* const kIncludeRoots[] = {"", "platform/host/include", "platform/objrt/include",
                                     "platform/objrt/corlib/include"};

// The tree path ("runtime/core/files/Log.h") a relative path names, or "" when it leaves
// the tree.
std::string InTree(const fs::path& relative)
{
    // Normalizing works on the text without touching the disk. "runtime/core/../files/Log.h"
    // becomes "runtime/files/Log.h", while "runtime/../../x.h" becomes "../x.h" and is refused as
    // outside the tree.
    std::string path = relative.lexically_normal().generic_string();
    if (path.empty() || path == "." || path.rfind("..", 0) == 0 || fs::path(path).is_absolute())
        return "";
    return path;
}

// The added slash keeps a helper folder "a/help" from also matching "a/helpers/x.h".
bool IsTestHelper(const LayerRules& rules, const std::string& path)
{
    return std::any_of(rules.testHelpers.begin(), rules.testHelpers.end(),
                       [&](const std::string& helper) { return path.rfind(helper + "/", 0) == 0; });
}

// An include line (`^\s*#\s*include\s*([<"])([^">]+)[">]`): its opening delimiter and
// the name it includes. Matched by hand: std::regex costs more to compile than the rest
// of this file.
bool ParseIncludeLine(const std::string& line, char& open, std::string& name)
{
    // Kept free of the locale, unlike std::isspace, and defined for negative char values as well.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && space(line[i]))
        ++i;
    if (i == n || line[i] != '#')
        return false;
    ++i;
    while (i < n && space(line[i]))
        ++i;
    // The index may equal the length here, which compare allows; a line that is too short simply
    // compares unequal. No space is required after the word, so `#include"x.h"` is accepted, while
    // "#include_next" fails at the delimiter test below.
    if (line.compare(i, 7, "include") != 0)
        return false;
    i += 7;
    while (i < n && space(line[i]))
        ++i;
    if (i == n || (line[i] != '<' && line[i] != '"'))
        return false;
    // Written before the closing delimiter is found, so a false result can leave `open` changed;
    // `name` is set only on success.
    open = line[i++];
    const size_t start = i;
    // Either closing delimiter ends the name, whichever one opened it. An empty name or a missing
    // closer is refused below.
    while (i < n && line[i] != '"' && line[i] != '>')
        ++i;
    if (i == n || i == start)
        return false;
    name = line.substr(start, i - start);
    return true;
}

bool StartsWithTreeRoot(const std::string& path)
{
    return std::any_of(std::begin(kTreeRoots), std::end(kTreeRoots),
                       [&](const char* treeRoot) { return path.rfind(treeRoot, 0) == 0; });
}
} // namespace

// Each rule line, "folder folder : base base", makes one layer, numbered in order of appearance
// from 0. With the lines "core:", "net: core" and "app: net", app is layer 2 and reaches {0, 1,
// 2}. On failure `rules` may be partly filled and `reachable` is still empty, so it must not be
// passed to a check.
bool ParseLayerRules(const std::string& text, LayerRules& rules, std::string& error)
{
    rules = LayerRules{};
    size_t start = text.find("```layers");
    if (start == std::string::npos)
    {
        error = "no ```layers block";
        return false;
    }
    // Skips the rest of the opening fence line. If there is no newline, start becomes npos, the
    // next find also gives npos, and one error covers both cases.
    start = text.find('\n', start);
    size_t end = text.find("```", start);
    if (start == std::string::npos || end == std::string::npos)
    {
        error = "the ```layers block is not closed";
        return false;
    }
    std::vector<std::vector<int>> bases;
    std::istringstream lines(text.substr(start + 1, end - start - 1));
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Counted before blank lines are skipped, so the number in a message is the line's
        // position inside the block, not in the whole document.
        ++lineNumber;
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            error = "rule " + std::to_string(lineNumber) + " has no ':'";
            return false;
        }
        std::vector<std::string> folders = Words(line.substr(0, colon));
        std::vector<std::string> below = Words(line.substr(colon + 1));
        // This line declares no layer and takes no layer number. Its folders are checked only
        // after the loop, so it may stand before the lines that declare them; a second such line
        // replaces the first.
        if (folders.size() == 1 && folders[0] == "test-helpers")
        {
            rules.testHelpers = below;
            continue;
        }
        if (folders.empty())
        {
            error = "rule " + std::to_string(lineNumber) + " names no folder";
            return false;
        }
        // layerNames and bases each grow by one per layer, so this number indexes both, and later
        // `reachable` too.
        int layer = static_cast<int>(rules.layerNames.size());
        rules.layerNames.push_back(folders[0]);
        // The folders left of the colon share one layer number, so they may use each other. A
        // folder belongs to exactly one layer, hence the error on a repeated name.
        for (const std::string& folder : folders)
            if (!rules.folderLayer.emplace(folder, layer).second)
            {
                error = "folder " + folder + " is declared twice";
                return false;
            }
        bases.emplace_back();
        for (const std::string& base : below)
        {
            auto it = rules.folderLayer.find(base);
            if (it == rules.folderLayer.end())
            {
                // Bases are declared before the layers on them, so the order is the stack.
                error = "layer " + folders[0] + " sits on " + base + ", which is not declared above it";
                return false;
            }
            bases.back().push_back(it->second);
        }
    }
    // A helper may be a declared folder or lie inside one. Both tests are needed, because FolderOf
    // finds a folder for paths strictly below it and gives "" for the folder itself.
    for (const std::string& helper : rules.testHelpers)
        if (!rules.folderLayer.count(helper) && FolderOf(rules, helper).empty())
        {
            error = "test helper folder " + helper + " is not declared";
            return false;
        }
    rules.reachable.resize(bases.size());
    for (size_t layer = 0; layer < bases.size(); ++layer)
    {
        // A layer reaches itself, which is what allows includes within a folder. Copying the
        // finished sets of its bases makes the reach transitive in a single pass, without a graph
        // search.
        std::set<int>& reach = rules.reachable[layer];
        reach.insert(static_cast<int>(layer));
        for (int base : bases[layer]) // bases come earlier, so their reach is complete
            reach.insert(rules.reachable[static_cast<size_t>(base)].begin(),
                         rules.reachable[static_cast<size_t>(base)].end());
    }
    return true;
}

// Gives the longest declared folder that contains the path, so a nested folder wins over its
// parent: with "runtime" and "runtime/core" declared, "runtime/core/a.h" belongs to
// "runtime/core". The character after the match must be a slash, so "runtimes/a.h" belongs to
// neither. A result that is not empty is a key of folderLayer, which is why callers can use at()
// on it.
std::string FolderOf(const LayerRules& rules, const std::string& path)
{
    std::string best;
    for (const auto& [folder, layer] : rules.folderLayer)
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/' &&
            folder.size() > best.size())
            best = folder;
    return best;
}

// Follows the compiler's search: the includer's own folder first, for the quoted form only, then
// the include roots in order. The first candidate that exists in the tree wins, so the order of
// the candidates decides which layer an ambiguous name is charged to. The result is a tree path,
// or "" for a name outside the tree.
std::string ResolveInclude(const std::string& root, const std::string& includer, const std::string& included,
                           bool quoted)
{
    if (fs::path(included).is_absolute())
        return "";
    std::vector<fs::path> candidates;
    if (quoted)
        candidates.push_back(fs::path(includer).parent_path() / included);
    for (const char* includeRoot : kIncludeRoots)
        candidates.push_back(fs::path(includeRoot) / included);
    for (const fs::path& candidate : candidates)
    {
        std::string path = InTree(candidate);
        // With an error code, a failed lookup counts as "no such file" instead of throwing and
        // ending the whole check.
        std::error_code error;
        if (!path.empty() && fs::is_regular_file(fs::path(root) / path, error))
            return path;
    }
    // A header that is not there (generated, or not written yet) is judged by the path
    // it names from the source root.
    std::string path = InTree(included);
    // Without the test for a known root, a system header such as <vector> or <sys/types.h> would
    // pass for a file of the tree.
    return !path.empty() && StartsWithTreeRoot(path) ? path : "";
}

std::vector<std::string> CheckIncludes(const std::string& root, const LayerRules& rules)
{
    std::vector<std::string> problems;
    // Declared folders are reduced to their first component, so "runtime/core" and "runtime/net"
    // cause one walk of "runtime". Walking from the top also finds files in sibling folders that
    // nobody declared, which are then reported.
    std::set<std::string> tops;
    for (const auto& [folder, layer] : rules.folderLayer)
        tops.insert(folder.substr(0, folder.find('/')));

    std::vector<std::string> files;
    for (const std::string& top : tops)
    {
        fs::path dir = fs::path(root) / top;
        if (!fs::is_directory(dir))
            continue;
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && IsSource(it->path()))
                files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());

    for (const std::string& file : files)
    {
        std::string folder = FolderOf(rules, file);
        if (folder.empty())
        {
            problems.push_back(file + ":1: the folder of this file is not declared in LAYERS.md");
            continue;
        }
        int layer = rules.folderLayer.at(folder);
        bool testSource = IsTestSource(file);
        std::ifstream in(fs::path(root) / file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);)
        {
            ++lineNumber;
            char open = 0;
            std::string included;
            // The plain substring search spares most of the parsing work. Lines are judged one at
            // a time, so an include in an inactive #if branch is held to the rules as well.
            if (line.find("include") == std::string::npos || !ParseIncludeLine(line, open, included))
                continue;
            std::string resolved = ResolveInclude(root, file, included, open == '"');
            // A name that resolves to a tree file takes the folder of that file. The alias
            // prefixes are tried only when nothing resolved, so <objrt/x.h> is charged to
            // platform/objrt if no such header was found.
            std::string target;
            if (!resolved.empty())
            {
                target = FolderOf(rules, resolved);
                if (target.empty())
                {
                    problems.push_back(file + ":" + std::to_string(lineNumber) + ": includes \"" + included +
                                       "\" from a folder not declared in LAYERS.md");
                    target = "-";
                }
            }
            else
                for (const auto& [prefix, aliasFolder] : kIncludeAliases)
                    if (included.rfind(prefix, 0) == 0)
                        target = aliasFolder;
            if (target.empty() || target == "-")
                continue; // a system header, or a name outside the tree
            // Only an alias can fail this lookup, because FolderOf returns declared folders.
            auto targetLayer = rules.folderLayer.find(target);
            if (targetLayer == rules.folderLayer.end())
            {
                problems.push_back(file + ":" + std::to_string(lineNumber) + ": includes \"" + included + "\" of " +
                                   target + ", which is not declared in LAYERS.md");
                continue;
            }
            // The set holds the includer's own layer and everything beneath it, so one lookup
            // settles both permitted cases.
            if (rules.reachable[static_cast<size_t>(layer)].count(targetLayer->second))
                continue;
            // Test sources may use the helper folders even from a lower layer. An alias include
            // has no resolved path, so its written name is compared instead.
            if (testSource && IsTestHelper(rules, resolved.empty() ? included : resolved))
                continue;
            problems.push_back(file + ":" + std::to_string(lineNumber) + ": includes \"" + included + "\" of " +
                               target + ", which is not below " + folder + " (see LAYERS.md)");
        }
    }
    return problems;
}

std::vector<std::string> CheckLinkLines(const std::string& ninjaFile)
{
    std::vector<std::string> problems;
    std::ifstream in(ninjaFile);
    if (!in)
    {
        problems.push_back(ninjaFile + ": cannot be read");
        return problems;
    }
    // "build bin/x: CXX_EXECUTABLE_LINKER__x_Test obj1.o ... | deps" then "  LINK_LIBRARIES = a.a b.a ..."
    std::string target;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("build ", 0) == 0)
        {
            // The 6 is the length of "build ", so "build bin/x: CXX_EXECUTABLE_LINKER__x_Test a.o"
            // gives "bin/x". Other build statements clear the target, which keeps their variables
            // from being taken for a link line.
            target = line.find("_LINKER__") != std::string::npos ? line.substr(6, line.find(':') - 6) : "";
            continue;
        }
        if (target.empty() || line.find("LINK_LIBRARIES = ") == std::string::npos)
            continue;
        // Counted afresh for each link line, since one library normally appears on the lines of
        // many targets. "a.a b.a a.a" gives a.a a count of 2 and is reported; b.a is not.
        std::map<std::string, int> seen;
        for (const std::string& word : Words(line.substr(line.find('=') + 1)))
            if (IsLibraryFile(word))
                ++seen[word];
        for (const auto& [library, count] : seen)
            if (count > 1)
                problems.push_back(ninjaFile + ": " + target + " links " + library + " " + std::to_string(count) +
                                   " times (the libraries form a cycle)");
    }
    return problems;
}

// Gathers the whole build file first and judges afterwards, because the statements about one
// target are spread over the file. Whichever statement comes first creates the target's record,
// and the others add to it.
std::vector<std::string> CheckLinkDependencies(const std::string& root, const LayerRules& rules,
                                               const std::string& ninjaFile)
{
    std::vector<std::string> problems;
    std::ifstream in(ninjaFile);
    if (!in)
    {
        problems.push_back(ninjaFile + ": cannot be read");
        return problems;
    }
    const std::string kOrder = "cmake_object_order_depends_target_";
    // The trailing slash makes the prefix test match whole folder names and leaves a tree path
    // with no leading slash once the prefix is cut off. Symbolic links are not resolved here.
    std::string rootPrefix = fs::absolute(root).lexically_normal().generic_string();
    if (!rootPrefix.empty() && rootPrefix.back() != '/')
        rootPrefix += '/';

    struct Target
    {
        std::set<std::string> folders; // declared folders of its sources
        bool library = false;          // a static or shared library, not a program
        // Names that serve as keys into the target map; a name may have no record there.
        std::vector<std::string> dependencies;
    };
    std::map<std::string, Target> targets;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("build ", 0) != 0)
            continue;
        size_t colon = line.find(": ");
        size_t orderOnly = line.find(" || ");
        if (colon == std::string::npos)
            continue;
        // "build cmake_object_order_depends_target_X: phony || cmake_object_order_depends_target_Y ..."
        // lists every library X links, directly or through others.
        if (line.compare(6, kOrder.size(), kOrder) == 0)
        {
            // The name lies between the prefix and the colon. For a target "net" the prefix is 34
            // characters, so the colon is at 43 and the length is 43 - 6 - 34 = 3.
            Target& target = targets[line.substr(6 + kOrder.size(), colon - 6 - kOrder.size())];
            if (orderOnly == std::string::npos)
                continue;
            for (const std::string& word : Words(line.substr(orderOnly + 4)))
                if (word.rfind(kOrder, 0) == 0)
                    target.dependencies.push_back(word.substr(kOrder.size()));
            continue;
        }
        std::vector<std::string> words = Words(line.substr(colon + 2));
        if (words.empty())
            continue;
        // "build lib/libX.a: CXX_STATIC_LIBRARY_LINKER__X_<config> ..." (or a shared library's)
        if (std::string name = LibraryOfRule(words[0]); !name.empty())
        {
            targets[name].library = true;
            continue;
        }
        // "build <object>: CXX_COMPILER__X_<config> <source> || cmake_object_order_depends_target_X"
        if (words.size() < 2 || words[0].find("_COMPILER__") == std::string::npos || orderOnly == std::string::npos)
            continue;
        // The last order-only word names the target that owns the object; without it the source
        // cannot be charged to a library.
        std::vector<std::string> after = Words(line.substr(orderOnly + 4));
        if (after.empty() || after.back().rfind(kOrder, 0) != 0)
            continue;
        // Absolute sources under the root are cut down to tree paths, the form in which folders
        // are declared.
        std::string source = fs::path(words[1]).lexically_normal().generic_string();
        if (source.rfind(rootPrefix, 0) == 0)
            source = source.substr(rootPrefix.size());
        std::string folder = FolderOf(rules, source);
        if (folder.empty())
            continue; // generated in the build folder, or a system source
        targets[after.back().substr(kOrder.size())].folders.insert(folder);
    }
    // Programs (tests, tools, the player) may link what they need; the link-line check
    // catches their cycles.
    for (const auto& [name, target] : targets)
    {
        if (!target.library)
            continue;
        for (const std::string& folder : target.folders)
        {
            // The lookup cannot fail, because the folder sets are filled from FolderOf alone.
            int layer = rules.folderLayer.at(folder);
            for (const std::string& dependency : target.dependencies)
            {
                auto found = targets.find(dependency);
                if (found == targets.end())
                    continue;
                // Each pair of folders is judged by itself. A library with sources in both a low
                // and a high folder is therefore held to the low one too: if "core" is layer 0 and
                // the dependency has sources in "net" at layer 1, the core part is reported.
                for (const std::string& below : found->second.folders)
                    if (!rules.reachable[static_cast<size_t>(layer)].count(rules.folderLayer.at(below)))
                        problems.push_back(ninjaFile + ": library " + name + " (" + folder + ") links " +
                                           dependency + " (" + below + "), which is not below " + folder +
                                           " (see LAYERS.md)");
            }
        }
    }
    return problems;
}
}

namespace layers
{
namespace
{
// The canonical form of a path (symlinks resolved), relative paths taken from `base`.
fs::path Canonical(const fs::path& base, const std::string& path)
{
    fs::path full = fs::path(path).is_absolute() ? fs::path(path) : base / path;
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist, such as a generated file that is
    // gone. On an error the path is only tidied as text.
    fs::path canonical = fs::weakly_canonical(full, error);
    return error ? full.lexically_normal() : canonical;
}

// `path` relative to `folder` when it lies inside it, else "".
std::string Inside(const fs::path& folder, const fs::path& path)
{
    // Compares component by component, so "/src/app" does not contain "/src/app2/x.h". Both paths
    // must be in the same canonical form, and `folder` needs to be without a trailing slash, which
    // would add an empty last component that matches nothing.
    auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (folderEnd != folder.end() || pathAt == path.end())
        return "";
    fs::path relative;
    for (; pathAt != path.end(); ++pathAt)
        relative /= *pathAt;
    return relative.generic_string();
}

// What a compile statement says about one object. The source keeps the spelling of the build file,
// so a relative one still has to be resolved against the build folder.
struct CompiledObject
{
    std::string source;
    std::string target;
};

// The compile edges of a ninja build file (object -> source and target) and its libraries.
void ReadCompileEdges(const std::string& ninjaFile, std::map<std::string, CompiledObject>& objects,
                      std::set<std::string>& libraries)
{
    // If the file cannot be opened, the loop does not run and both outputs stay as they were.
    std::ifstream in(ninjaFile);
    const std::string kOrder = "cmake_object_order_depends_target_";
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("build ", 0) != 0)
            continue;
        size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        std::vector<std::string> words = Words(line.substr(colon + 2));
        if (words.empty())
            continue;
        // Tested before the order-only part is looked for, because a library statement counts even
        // when it has none.
        if (std::string name = LibraryOfRule(words[0]); !name.empty())
        {
            libraries.insert(name);
            continue;
        }
        size_t orderOnly = line.find(" || ");
        if (words.size() < 2 || words[0].find("_COMPILER__") == std::string::npos || orderOnly == std::string::npos)
            continue;
        std::vector<std::string> after = Words(line.substr(orderOnly + 4));
        if (after.empty() || after.back().rfind(kOrder, 0) != 0)
            continue;
        objects[line.substr(6, colon - 6)] = {words[1], after.back().substr(kOrder.size())};
    }
}
} // namespace

bool ReadNinjaDeps(const std::string& ninja, const std::string& buildDir, std::string& out)
{
    // The command goes through a shell, so each argument is put in single quotes. A quote inside
    // the text closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    auto quoted = [](const std::string& text) {
        std::string result = "'";
        for (char c : text)
            result += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return result + "'";
    };
    std::string command = quoted(ninja) + " -C " + quoted(buildDir.empty() ? "." : buildDir) + " -t deps";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[65536];
    // The output is appended to whatever `out` already holds and is read to its end before pclose
    // collects the exit status. A failing command returns false, yet may have left partial text in
    // `out`.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return pclose(pipe) == 0;
}

std::vector<TranslationUnit> ParseNinjaDeps(const std::string& text)
{
    // "object: #deps N, deps mtime M (VALID)", then one indented path per line, then a blank line.
    std::vector<TranslationUnit> units;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        // Lines that start this way are ninja's own messages, not records.
        if (line.empty() || line.rfind("ninja: ", 0) == 0)
            continue;
        if (line[0] != ' ')
        {
            // An unindented line opens a new unit: "a.o: #deps 2, deps mtime 5 (VALID)" gives the
            // object "a.o". If the marker is absent, the whole line is kept as the object.
            size_t colon = line.find(": #deps ");
            units.emplace_back();
            units.back().object = colon == std::string::npos ? line : line.substr(0, colon);
            continue;
        }
        if (units.empty())
            continue;
        std::string path = line.substr(line.find_first_not_of(' '));
        if (units.back().source.empty())
            units.back().source = path; // the compiler lists the source first
        else
            units.back().headers.push_back(path);
    }
    return units;
}

std::vector<std::string> CheckTranslationUnits(const std::string& root, const LayerRules& rules,
                                               const std::string& ninjaFile,
                                               const std::vector<TranslationUnit>& units)
{
    std::vector<std::string> problems;
    std::map<std::string, CompiledObject> objects;
    std::set<std::string> libraries;
    ReadCompileEdges(ninjaFile, objects, libraries);
    // Ninja's relative paths are relative to the folder of the build file, so this is the base for
    // resolving sources and headers alike.
    const fs::path buildDir = Canonical(fs::current_path(), fs::path(ninjaFile).parent_path().string());
    const fs::path sourceRoot = Canonical(fs::current_path(), root);

    // The tree path of a file the build names; "" for generated files and files outside the tree.
    // Units share most of their headers, so each path is resolved once.
    std::unordered_map<std::string, std::string> treePaths;
    auto treePath = [&](const std::string& path) -> const std::string& {
        // An empty result is remembered as well. References to elements of an unordered_map
        // survive rehashing, which returning one from this lambda depends on.
        auto [at, added] = treePaths.try_emplace(path);
        if (added)
        {
            fs::path canonical = Canonical(buildDir, path);
            // The build folder is ruled out first because it may lie inside the source root, where
            // "build/gen.h" would otherwise pass for a tree file.
            if (Inside(buildDir, canonical).empty())
                at->second = Inside(sourceRoot, canonical);
        }
        return at->second;
    };

    // The tree sources a compiled file stands for: itself, or the sources a unity source
    // includes (CMake writes one `#include "<absolute path>"` line for each); none for
    // other generated files and files outside the tree.
    std::unordered_map<std::string, std::vector<std::string>> sourcesOf;
    auto treeSources = [&](const std::string& file) -> const std::vector<std::string>& {
        // The iterator stays valid below because treePath adds to a different map. Files with no
        // tree sources are cached too, so a unity source is opened once at most.
        auto [at, added] = sourcesOf.try_emplace(file);
        if (!added)
            return at->second;
        if (std::string path = treePath(file); !path.empty())
        {
            at->second.push_back(path);
            return at->second;
        }
        fs::path generated = Canonical(buildDir, file);
        if (generated.filename().string().rfind("unity_", 0) != 0 || generated.parent_path().filename() != "Unity")
            return at->second;
        std::ifstream in(generated);
        // The path is what remains between this prefix and the closing quote. For `#include
        // "/s/a.cpp"`, 19 characters long, that is 19 - 10 - 1 = 8 characters from position 10.
        const std::string kInclude = "#include \"";
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kInclude, 0) == 0 && line.size() > kInclude.size() + 1 && line.back() == '"')
                if (std::string path = treePath(line.substr(kInclude.size(), line.size() - kInclude.size() - 1));
                    !path.empty())
                    at->second.push_back(path);
        return at->second;
    };

    // A library holding any source that is not a test source is production code as a whole.
    std::set<std::string> productionLibraries;
    // Has to finish before the units are judged: a single ordinary source anywhere in a library
    // changes how its test sources are treated.
    for (const auto& [object, compiled] : objects)
        if (libraries.count(compiled.target))
            for (const std::string& path : treeSources(compiled.source))
                if (!IsTestSource(path))
                    productionLibraries.insert(compiled.target);

    for (const TranslationUnit& unit : units)
    {
        // The build file's record is preferred since it also names the target. An object without
        // one falls back to the first recorded dependency and cannot count as part of a library.
        auto compiled = objects.find(unit.object);
        std::string sourceName = compiled != objects.end() ? compiled->second.source : unit.source;
        // A copy, because a generated path may be added below and the cached list must stay
        // unchanged.
        std::vector<std::string> sources = treeSources(sourceName);
        if (sources.empty())
        {
            // Another generated source takes the layer of the folder the build mirrors.
            std::string generated = Inside(buildDir, Canonical(buildDir, sourceName));
            // Inside the build folder, "runtime/net/gen.cpp" is judged as if it lay in the tree's
            // runtime/net. A unity source that yielded no tree sources is left out.
            if (generated.empty() || FolderOf(rules, generated).empty() ||
                generated.find("/Unity/unity_") != std::string::npos)
                continue;
            sources.push_back(generated);
        }
        bool inLibrary = compiled != objects.end() && productionLibraries.count(compiled->second.target);
        // Test sources are held to the line pass only, unless a library compiles them.
        if (!inLibrary && std::all_of(sources.begin(), sources.end(), IsTestSource))
            continue;
        // What a unity source read is shared by all its sources: a problem names them all.
        std::string names;
        for (const std::string& source : sources)
            names += (names.empty() ? "" : " + ") + source;
        for (const std::string& source : sources)
        {
            if (IsTestSource(source) && !inLibrary)
                continue;
            // Reaching this point with a test source means inLibrary is true, so `compiled` points
            // at a real entry and may be dereferenced.
            if (IsTestSource(source))
                problems.push_back(source + ": a source under a tests/ folder is compiled into the library " +
                                   compiled->second.target + " (production code never sits under tests/)");
            std::string folder = FolderOf(rules, source);
            if (folder.empty())
                continue; // reported by the line check
            const std::set<int>& reach = rules.reachable[static_cast<size_t>(rules.folderLayer.at(folder))];
            // Limits each header to one report per source. The sources themselves are passed over
            // below, because a unity source includes them and they appear among its headers.
            std::set<std::string> reported;
            for (const std::string& header : unit.headers)
            {
                std::string path = treePath(header);
                if (path.empty() || std::find(sources.begin(), sources.end(), path) != sources.end() ||
                    !reported.insert(path).second)
                    continue;
                std::string target = FolderOf(rules, path);
                if (target.empty())
                {
                    problems.push_back(names + ": reads " + path + ", from a folder not declared in LAYERS.md");
                    continue;
                }
                if (!reach.count(rules.folderLayer.at(target)))
                    problems.push_back(names + ": reads " + path + " of " + target + ", which is not below " + folder +
                                       " (see LAYERS.md)");
            }
        }
    }
    // Two sources of one unity file in the same folder produce identical messages, since the text
    // names all the sources. unique removes neighbours only, so the sort must come first.
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}
}
