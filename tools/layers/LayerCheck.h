#pragma once
// The layer check: reads the layer rules from LAYERS.md and reports every include of a
// header from a layer above the including file's own, every library that links a library
// above its own layer, and every library that appears twice on one link line of a ninja
// build file.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layers
{
struct LayerRules
{
    // Layer of each declared folder (index into `below`).
    std::map<std::string, int> folderLayer;
    // For each layer, every layer it may include (itself and all below, transitively).
    std::vector<std::set<int>> reachable;
    // Folders test sources may include besides their own layer's reach.
    std::vector<std::string> testHelpers;
    std::vector<std::string> layerNames; // the first folder of each layer, for messages
};

// Parses the ```layers block of the rules text. False with a message on a malformed rule
// (unknown layer named as a base, a folder declared twice, a cycle, no block).
bool ParseLayerRules(const std::string& text, LayerRules& rules, std::string& error);

// The declared folder a path ("runtime/core/files/Log.h") belongs to: the longest
// declared folder that is a prefix of it at a '/' boundary; "" when none.
std::string FolderOf(const LayerRules& rules, const std::string& path);

// The tree path an include names, found as the compiler finds it: a quoted name beside
// the including file first, then in the include roots (the source root and the
// platform's include folders); a name that is not there is taken from the source root
// when it starts with a top folder of the tree. "" for a system header.
std::string ResolveInclude(const std::string& root, const std::string& includer, const std::string& included,
                           bool quoted);

// Checks every C/C++ source and header under the root's declared top folders. Each
// problem is one line "path:line: ...". Sources in undeclared folders are reported.
std::vector<std::string> CheckIncludes(const std::string& root, const LayerRules& rules);

// Checks the libraries each (static or shared) library of a ninja build file links (CMake's
// object-order targets list them, directly linked or not): a library whose sources lie in
// one layer may link only libraries of its own layer and the layers below it. One line
// per library and linked library that points upward. Programs are not checked here.
std::vector<std::string> CheckLinkDependencies(const std::string& root, const LayerRules& rules,
                                               const std::string& ninjaFile);

// Checks the link commands of a ninja build file: a library (.a or .so) listed twice on one
// link line means the libraries form a cycle. One line per such link.
std::vector<std::string> CheckLinkLines(const std::string& ninjaFile);

// One compiled translation unit and every file the compiler read for it, as the build's
// dependency records list them (paths absolute or relative to the build folder).
struct TranslationUnit
{
    std::string object;
    std::string source;
    std::vector<std::string> headers;
};

// Runs `ninja -C buildDir -t deps` and appends its output; false when it fails.
bool ReadNinjaDeps(const std::string& ninja, const std::string& buildDir, std::string& out);

// Parses the output of `ninja -t deps`.
std::vector<TranslationUnit> ParseNinjaDeps(const std::string& text);

// Checks what the compiler read for each translation unit of a build: every file of the
// tree a library or program source reads (through any include form, macro, symlink or
// file name) must lie in its own layer or below. Test sources are held to the line check
// (CheckIncludes) only; a source under a tests/ folder compiled into a library that also
// holds other sources is production code: it is reported, and checked as such. Files in
// the build folder (generated) and outside the tree are not checked.
std::vector<std::string> CheckTranslationUnits(const std::string& root, const LayerRules& rules,
                                               const std::string& ninjaFile,
                                               const std::vector<TranslationUnit>& units);
}
