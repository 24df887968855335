// The popup catalogue's layers: every layer the game can open (the popup service
// initialises a handler in it, or some code outside the catalogue calls the member that
// creates it) has a prefab of its own; the generated stand-in panel is left only to the
// names nothing opens, each listed here with why. Read from the content sources, the
// game's sources and the built bundle's resource table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Regex.h"

namespace
{
namespace fs = std::filesystem;

struct KeptStandIn
{
    const char* name;
    const char* member;  // the catalogue member that creates the layer; "" when none does
    const char* why;
};

// The catalogue's names that keep the stand-in: no handler, and nothing outside the
// catalogue opens them.
const std::vector<KeptStandIn>& Kept()
{
    static const std::vector<KeptStandIn> kept = {
        {"MainScreenScene", "ShowMainScreenScene", "the home screen is the MainScreen level, entered as a scene"},
        {"DungeonSelectLayer", "ShowDungeonSelectLayer", "the dungeon map is the home level's chapter map"},
        {"AreaSelectScene", "ShowAreaSelectScene", "the area selection is the AreaSelect level"},
        {"DungeonBackgroundLayer", "ShowDungeonBgLayer", "no screen describes it"},
        {"BountyMenu", "ShowBountyMenu", "the bounty list is the vortex level's bounty page"},
        {"SplashPopup", "ShowSplashPopup", "the splash is the boot scene's own panel"},
        {"Leaderboard_Menu", "ShowLeaderboard", "the rankings are the arena's; the platform shows its own board"},
        {"CharacterSelectLayer", "ShowCharacterSelectionLayer", "the first character is chosen in its own level"},
        {"UIUnitSell", "ShowSellSquadMenu", "the unit sale is the unit scene's sale panel"},
        {"GachaResultLayer", "ShowGachaResultLayer", "the summon's result is the summoning level's detail layer"},
    };
    return kept;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Line
{
    std::string name, handler;
};

std::vector<Line> Catalogue()
{
    std::vector<Line> lines;
    std::ifstream in(VANTA_SOURCE_ROOT "/content/game/prefabs/catalogue.txt");
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        Line l;
        words >> l.name >> l.handler;
        lines.push_back(l);
    }
    return lines;
}

bool OwnPrefab(const std::string& name)
{
    return fs::exists(fs::path(VANTA_SOURCE_ROOT "/content/game/prefabs/UiLayers") / (name + ".txt"));
}

// The game's C++ sources outside the catalogue itself.
std::map<std::string, std::string> GameSources()
{
    std::map<std::string, std::string> sources;
    for (const char* folder : {VANTA_SOURCE_ROOT "/game", VANTA_SOURCE_ROOT "/Classes"})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file() || entry.path().extension() != ".cpp" ||
                path.find("_test.cpp") != std::string::npos || path.find("/tests/") != std::string::npos ||
                entry.path().filename() == "PopupCatalogue.cpp")
                continue;
            sources[path] = Read(entry.path());
        }
    return sources;
}

// The root path id each resource key of the built bundle names.
std::map<std::string, long> ResourceRoots()
{
    std::map<std::string, long> roots;
    std::ifstream table(VANTA_GAME_BUNDLE_BUILD "/resource-manager.txt");
    const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
    std::string line, name;
    std::vector<std::string> match;
    while (std::getline(table, line))
        if (key.Match(line, &match))
            name = match[1];
        else if (root.Match(line, &match))
            roots[name] = std::stol(match[1]);
    return roots;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(CatalogueStandInsTest, EveryLayerTheGameCanOpenHasAPrefabOfItsOwn)
{
    std::map<std::string, const KeptStandIn*> kept;
    for (const KeptStandIn& k : Kept())
        kept[k.name] = &k;
    const std::vector<Line> lines = Catalogue();
    ASSERT_GT(lines.size(), 100u);
    std::set<std::string> named;
    for (const Line& line : lines)
    {
        SCOPED_TRACE(line.name);
        named.insert(line.name);
        if (OwnPrefab(line.name))
        {
            EXPECT_EQ(kept.count(line.name), 0u) << "kept as a stand-in but it has a prefab";
            continue;
        }
        auto it = kept.find(line.name);
        EXPECT_NE(it, kept.end()) << "drawn as the stand-in panel, with no reason why";
        EXPECT_EQ(line.handler, "-") << "the popup service initialises a handler in a stand-in";
    }
    for (const KeptStandIn& k : Kept())
        EXPECT_EQ(named.count(k.name), 1u) << k.name << " is not in the catalogue";

    // Nothing outside the catalogue calls the member that makes a kept stand-in, and no
    // code creates one by name.
    const std::map<std::string, std::string> sources = GameSources();
    ASSERT_GT(sources.size(), 100u);
    for (const KeptStandIn& k : Kept())
    {
        SCOPED_TRACE(k.name);
        const std::string created = std::string("CreateUiLayer(String::NewUtf8(\"") + k.name + "\")";
        const std::string call = std::string(k.member) + "(";
        for (const auto& [path, text] : sources)
        {
            EXPECT_EQ(text.find(created), std::string::npos) << path << " creates it";
            if (*k.member)
            {
                EXPECT_EQ(text.find(call), std::string::npos) << path << " calls " << k.member;
            }
        }
        if (!*k.member)
        {
            EXPECT_EQ(Read(VANTA_SOURCE_ROOT "/game/ui/PopupCatalogue.cpp").find(created), std::string::npos)
                << "the catalogue still creates it";
        }
    }

    // The built bundle: the stand-ins' panels lie in their path-id block, every other
    // catalogue layer is its own prefab.
    const std::map<std::string, long> roots = ResourceRoots();
    for (const Line& line : lines)
    {
        SCOPED_TRACE(line.name);
        auto root = roots.find(Lower("UiLayers/" + line.name));
        ASSERT_NE(root, roots.end());
        const bool standIn = root->second >= 20000 && root->second < 23000;
        EXPECT_EQ(standIn, kept.count(line.name) == 1) << "root path id " << root->second;
    }
}
}
