// What a person reads as a stand-in, in the game's content: a flat cell painted where a
// picture belongs (every flat cell of the atlases takes a picture of the art set, or is
// drawn as a shape, or is kept as plain colour in content/game/art/words.txt with its
// reason), a reward's, currency's or item's picture on a painted tile (the built-in icons
// are the picture alone), and a combo without its charge effect (every battle's prefab
// pool holds one for each element, in element order).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path kContent = fs::path(VANTA_SOURCE_DIR) / "content/game";

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using Key = std::pair<std::string, std::string>; // atlas, sprite

// The atlas cells an "atlas <name> "<w> <h>; <cell>; ..."" line of a text describes: the
// cell's words after its name, by atlas and sprite.
std::map<Key, std::string> CellsOf(const std::string& text)
{
    std::map<Key, std::string> cells;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t open = line.find('"'), close = line.rfind('"');
        if (line.rfind("atlas ", 0) != 0 || open == std::string::npos || close <= open || open < 7)
            continue;
        const std::string atlas = line.substr(6, open - 7);
        std::istringstream all(line.substr(open + 1, close - open - 1));
        std::string cell;
        for (bool first = true; std::getline(all, cell, ';'); first = false)
        {
            if (first)
                continue;
            std::istringstream words(cell);
            std::string sprite, rest;
            words >> sprite;
            std::getline(words, rest);
            cells[{atlas, sprite}] = rest + " ";
        }
    }
    return cells;
}

// Every atlas cell of the game's content texts (and of the templates the build fills).
std::map<Key, std::string> ContentCells()
{
    std::map<Key, std::string> cells;
    for (const auto& entry : fs::recursive_directory_iterator(kContent))
        if (entry.is_regular_file() && (entry.path().extension() == ".txt" || entry.path().extension() == ".in"))
            cells.merge(CellsOf(Read(entry.path())));
    return cells;
}

// The rows "<atlas> <sprite> <rest>" of a table, by atlas and sprite.
std::map<Key, std::string> TableRows(const std::string& text)
{
    std::map<Key, std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string atlas, sprite, rest;
        words >> atlas >> sprite;
        std::getline(words, rest);
        rows[{atlas, sprite}] = rest;
    }
    return rows;
}

bool Has(const std::string& words, const char* word)
{
    return words.find(std::string(" ") + word + " ") != std::string::npos;
}

// The flat cells painted where a picture belongs: a "flat" cell with no picture of its
// own (image, tile, hex), none from the art table `pictures`, and not kept as plain
// colour in `kept`; each as a sentence.
std::vector<std::string> FlatFaults(const std::map<Key, std::string>& cells, const std::map<Key, std::string>& pictures,
                                    const std::map<Key, std::string>& kept)
{
    std::vector<std::string> faults;
    for (const auto& [key, words] : cells)
    {
        if (!Has(words, "flat") || Has(words, "image") || Has(words, "tile") || Has(words, "hex") ||
            pictures.count(key))
            continue;
        const auto found = kept.find(key);
        if (found == kept.end())
            faults.push_back("atlas " + key.first + " paints the flat cell " + key.second + " where a picture belongs");
        else if (found->second.size() < 6)
            faults.push_back("atlas " + key.first + " keeps the flat cell " + key.second + " without its reason");
    }
    return faults;
}

TEST(LookCells, EveryFlatCellIsAPictureOrKeptAsPlainColourWithItsReason)
{
    // The battle menu's wave path as the content drew it (a dot over a flat tan square),
    // the same with its picture, and a cell kept without a reason.
    const auto menu = CellsOf("atlas vortex \"256 128; path 96 24 8 8 200 180 120 255 flat; "
                              "vortex_star 144 48 16 16 250 210 40 255 star\"\n");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(FlatFaults(menu, {}, {}),
              (std::vector<std::string>{"atlas vortex paints the flat cell path where a picture belongs"}));
    EXPECT_TRUE(FlatFaults(menu, {{{"vortex", "path"}, "misc/dot-white.png trim alone"}}, {}).empty());
    EXPECT_EQ(FlatFaults(menu, {}, {{{"vortex", "path"}, " x"}}),
              (std::vector<std::string>{"atlas vortex keeps the flat cell path without its reason"}));

    const auto cells = ContentCells();
    ASSERT_GT(cells.size(), 500u) << "the content's atlases were not read";
    const auto pictures = TableRows(Read(kContent / "art/interface.txt"));
    const auto kept = TableRows(Read(kContent / "art/words.txt"));
    for (const std::string& fault : FlatFaults(cells, pictures, kept))
        ADD_FAILURE() << fault;
    // The stand-ins a person saw: the wave path, the quest map's road, the summon's
    // lights and swirl, the red new-mark and the other languages' currency symbols.
    for (const Key& key : std::vector<Key>{{"vortex", "path"},
                                           {"home", "map_path"},
                                           {"gacha", "sunburst"},
                                           {"gacha", "card_fx"},
                                           {"interface", "indicator_red"},
                                           {"fonts", "symG"},
                                           {"fonts", "symC"}})
    {
        ASSERT_TRUE(cells.count(key)) << key.first << " " << key.second << ": no such cell";
        EXPECT_TRUE(pictures.count(key) || Has(cells.at(key), "image")) << key.first << " " << key.second;
        EXPECT_FALSE(kept.count(key)) << key.first << " " << key.second << " is kept as plain colour";
    }
    // The summon's lights are soft shapes in cells large enough not to show their pixels.
    for (const char* light : {"portal_flash", "portal_shake", "fx_open"})
    {
        const std::string& words = cells.at({"gacha", light});
        EXPECT_TRUE(Has(words, "oval")) << light << ": " << words;
        int x = 0, y = 0, w = 0, h = 0;
        std::istringstream(words) >> x >> y >> w >> h;
        EXPECT_GE(std::min(w, h), 64) << light;
    }
}

// The built-in icons' atlases (content/game/icons.txt): a picture drawn over its painted
// tile ("backed") is a picture on a flat square.
std::vector<std::string> TiledIconFaults(const std::string& icons, const std::map<Key, std::string>& pictures)
{
    std::vector<std::string> faults;
    for (const auto& [key, words] : CellsOf(icons))
    {
        if (Has(words, "image") && Has(words, "backed"))
            faults.push_back(key.first + " draws its picture on a painted tile");
        // A picture the art table gives the cell stands alone too.
        if (const auto row = pictures.find(key);
            row != pictures.end() && (row->second + " ").find(" alone ") == std::string::npos)
            faults.push_back(key.first + " draws the art table's picture on a painted tile");
    }
    return faults;
}

TEST(LookCells, RewardCurrencyAndItemIconsAreTheirPictureAlone)
{
    // The daily login's gold and gems as they were: the set's coins on yellow and its orb
    // on cyan; the social points' mark over its tile; the same finished.
    const std::string before =
        "atlas icon_ItemIcons_gold \"64 64; icon 0 0 64 64 240 200 40 255 edge 3 label C image "
        "items/gold-coins-medium.png pad 0 backed\"\n"
        "atlas icon_ItemIcons_gem \"64 64; icon 0 0 64 64 60 200 255 255 edge 3 label G image items/ball-blue.png pad 0 "
        "backed\"\n"
        "atlas icon_RewardIcons_thumbnail_social_point \"64 64; icon 0 0 64 64 230 110 160 255 edge 3 label SP\"\n";
    const std::map<Key, std::string> mark = {
        {{"icon_RewardIcons_thumbnail_social_point", "icon"}, " misc/loyal-icon.png trim"}};
    EXPECT_EQ(TiledIconFaults(before, mark),
              (std::vector<std::string>{"icon_ItemIcons_gem draws its picture on a painted tile",
                                        "icon_ItemIcons_gold draws its picture on a painted tile",
                                        "icon_RewardIcons_thumbnail_social_point draws the art table's picture on a "
                                        "painted tile"}));
    std::string after = before;
    for (size_t at; (at = after.find(" backed")) != std::string::npos;)
        after.replace(at, 7, " trim");
    EXPECT_TRUE(TiledIconFaults(after, {{mark.begin()->first, " misc/loyal-icon.png trim alone"}}).empty());

    const std::string icons = Read(kContent / "icons.txt");
    ASSERT_GT(CellsOf(icons).size(), 20u) << "the built-in icons were not read";
    for (const std::string& fault : TiledIconFaults(icons, TableRows(Read(kContent / "art/interface.txt"))))
        ADD_FAILURE() << fault;
}

// The combo charge effects of a battle level's prefab pool: the root names of the
// prefabs its list holds, in order ("?" for a reference to nothing the resources hold).
std::vector<std::string> ChargeEffects(const std::string& level, const std::map<long, std::string>& roots)
{
    std::vector<std::string> names;
    std::istringstream lines(level);
    static const std::regex list(R"(^  int32 m_comboChargeEffectPrefabList (\d+)$)");
    static const std::regex element(R"(^  pptr data 2 (\d+)$)");
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_match(line, m, list))
        {
            const int count = std::stoi(m[1]);
            for (int i = 0; i < count && std::getline(lines, line); ++i)
            {
                std::smatch e;
                const auto found = std::regex_match(line, e, element) ? roots.find(std::stol(e[1])) : roots.end();
                names.push_back(found == roots.end() ? "?" : found->second);
            }
        }
    return names;
}

// The prefabs of the resources by their root's path id: the root's name, and whether a
// particle system plays under it (the effect task plays the first it finds).
struct PrefabRoots
{
    std::map<long, std::string> names;
    std::set<long> particles;
};

PrefabRoots ResourcePrefabs()
{
    PrefabRoots out;
    static const std::regex object(R"(^object (\d+) (\w+)$)");
    static const std::regex name(R"re(^  string m_Name "([^"]*)"$)re");
    for (const auto& entry : fs::recursive_directory_iterator(kContent / "prefabs"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        std::istringstream lines(Read(entry.path()));
        long root = -1, current = -1;
        std::string currentClass;
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (std::regex_match(line, m, object))
            {
                current = std::stol(m[1]);
                currentClass = m[2];
                if (root < 0 && currentClass == "GameObject")
                    root = current;
                if (currentClass == "ParticleSystem" && root >= 0)
                    out.particles.insert(root);
            }
            else if (current == root && currentClass == "GameObject" && std::regex_match(line, m, name))
                out.names[root] = m[1];
        }
    }
    return out;
}

TEST(LookCells, TheComboFindsAChargeEffectForEachElement)
{
    const PrefabRoots prefabs = ResourcePrefabs();
    const std::vector<std::string> elements = {"SayanEffect_EARTH", "SayanEffect_AIR",  "SayanEffect_FIRE",
                                               "SayanEffect_WATER", "SayanEffect_DARK", "SayanEffect_LIGHT"};
    // The prologue as it was: an empty list, so every element's charge found nothing.
    EXPECT_TRUE(ChargeEffects("object 57112 RiziBehaviour\n  int32 m_comboChargeEffectPrefabList 0\n", prefabs.names)
                    .empty());
    EXPECT_EQ(ChargeEffects("  int32 m_comboChargeEffectPrefabList 1\n  pptr data 2 999999\n", prefabs.names),
              (std::vector<std::string>{"?"}));
    for (const char* level : {"BattleScene", "BossFightTutorialScene", "PVPScene"})
    {
        SCOPED_TRACE(level);
        const std::string text = Read(kContent / (std::string(level) + ".txt"));
        ASSERT_NE(text.find("m_comboChargeEffectPrefabList"), std::string::npos) << "no prefab pool";
        // In element order from EARTH (EARTH, AIR, FIRE, WATER, DARK, LIGHT), each the
        // element's own effect, which plays.
        EXPECT_EQ(ChargeEffects(text, prefabs.names), elements);
    }
    for (const auto& [id, named] : prefabs.names)
    {
        if (std::find(elements.begin(), elements.end(), named) != elements.end())
        {
            EXPECT_TRUE(prefabs.particles.count(id)) << named << " plays no particle system";
        }
    }
}
} // namespace
