// The interface's cells that show a currency, the energy, a quest map node, a letter or a
// star: the art table names a picture of the set for each (a file that exists, for a cell
// its atlas has), the stars are drawn as stars, and the home's profile block shows the
// player's avatar picture over its placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every atlas described in the game's content: its name and, per sprite, the rest of
// its cell ("x y w h r g b a [style...]").
std::map<std::string, std::map<std::string, std::string>> Atlases()
{
    std::map<std::string, std::map<std::string, std::string>> atlases;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VANTA_SOURCE_DIR "/content/game"))
    {
        if (!entry.is_regular_file() || (entry.path().extension() != ".txt" && entry.path().extension() != ".in"))
            continue;
        std::istringstream lines(Read(entry.path()));
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.rfind("atlas ", 0) != 0)
                continue;
            const size_t open = line.find('"'), close = line.rfind('"');
            if (open == std::string::npos || close <= open)
                continue;
            const std::string name = line.substr(6, open - 7);
            std::istringstream cells(line.substr(open + 1, close - open - 1));
            std::string cell;
            for (bool first = true; std::getline(cells, cell, ';'); first = false)
            {
                if (first)
                    continue;
                std::istringstream words(cell);
                std::string sprite;
                words >> sprite;
                std::string rest;
                std::getline(words, rest);
                atlases[name][sprite] = rest;
            }
        }
    }
    return atlases;
}

// The interface art table: atlas and sprite to the picture's file.
std::map<std::pair<std::string, std::string>, std::string> Pictures()
{
    std::map<std::pair<std::string, std::string>, std::string> pictures;
    std::istringstream lines(Read(VANTA_SOURCE_DIR "/content/game/art/interface.txt"));
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string atlas, sprite, file;
        if (words >> atlas >> sprite >> file)
            pictures[{atlas, sprite}] = file;
    }
    return pictures;
}

TEST(ArtCells, EveryCurrencyNodeAndLetterCellHasAPictureOfTheSet)
{
    const auto atlases = Atlases();
    const auto pictures = Pictures();
    const std::pair<const char*, const char*> cells[] = {
        // The status bar's currencies and energy.
        {"home", "icon_gold"}, {"home", "icon_gem"}, {"home", "icon_energy"}, {"home", "icon_shard"},
        // The prices' coins and gems (shop, peddler), the battle's coin counter.
        {"shop", "icon_coin"}, {"shop", "gold_coins"}, {"shop", "gem"}, {"shop", "premium_gems"},
        {"shop", "icon_coin_arena"}, {"battle", "icon_gold"},
        // The quest map's nodes.
        {"home", "map_node"}, {"home", "map_node_color"}, {"home", "icon_lock"}, {"dungeon_nodes", "node_1"}, {"dungeon_nodes", "node_2"},
        // The inbox's letters.
        {"inbox", "icon_mail_unread"}, {"inbox", "icon_mail_read"},
        // The home's doors.
        {"home", "btn_portal"}, {"home", "btn_shop"}, {"home", "btn_arena"}, {"home", "btn_crypt"},
    };
    for (const auto& [atlas, sprite] : cells)
    {
        SCOPED_TRACE(std::string(atlas) + " " + sprite);
        ASSERT_TRUE(atlases.count(atlas));
        ASSERT_TRUE(atlases.at(atlas).count(sprite)) << "the atlas has no such cell";
        const auto found = pictures.find({atlas, sprite});
        ASSERT_NE(found, pictures.end()) << "no picture in the art table";
        const std::string art = VANTA_ART_DIR;
        if (!art.empty())
        {
            EXPECT_TRUE(std::filesystem::is_regular_file(art + "/" + found->second)) << found->second;
        }
    }
}

TEST(ArtCells, StarsAreDrawnAsStarsNotLettersOrSquares)
{
    int stars = 0;
    for (const auto& [atlas, sprites] : Atlases())
        for (const auto& [sprite, rest] : sprites)
        {
            const bool named = sprite.rfind("star_", 0) == 0 ||
                               (sprite.size() > 5 && sprite.compare(sprite.size() - 5, 5, "_star") == 0);
            if (!named)
                continue;
            SCOPED_TRACE(atlas + " " + sprite);
            ++stars;
            EXPECT_NE(rest.find(" star"), std::string::npos) << rest;
            EXPECT_EQ(rest.find("label"), std::string::npos) << rest;
        }
    EXPECT_GE(stars, 10);
}

TEST(ArtCells, TheHomeProfileShowsTheAvatarPicture)
{
    const std::string level = Read(VANTA_SOURCE_DIR "/content/game/MainScreen.txt");
    const std::string name = "pptr m_imgPlayerIcon ";
    const size_t field = level.find(name);
    ASSERT_NE(field, std::string::npos);
    std::istringstream words(level.substr(field + name.size(), 40));
    long file = -1, id = -1;
    words >> file >> id;
    EXPECT_EQ(file, 0);
    ASSERT_GT(id, 0);
    // The reference is a texture widget of the level (a "mTexture" behaviour).
    const std::string header = "object " + std::to_string(id) + " RiziBehaviour\n";
    const size_t object = level.find(header);
    ASSERT_NE(object, std::string::npos);
    const size_t next = level.find("\nobject ", object + header.size());
    EXPECT_NE(level.substr(object, next - object).find("pptr mTexture"), std::string::npos);
}
}

namespace
{
// The game's sounds that the battle, the results and the boss's entrance play by name have
// a clip, and with the art set the clip the art table names is a sound of the set.
TEST(ArtCells, TheRushResultAndBossSoundsHaveClips)
{
    const std::string sounds = Read(VANTA_SOURCE_DIR "/content/game/sounds.txt");
    std::map<std::string, std::string> art;
    {
        std::istringstream lines(Read(VANTA_SOURCE_DIR "/content/game/art/sounds.txt"));
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream words(line);
            std::string clip, file;
            if (!line.empty() && line[0] != '#' && (words >> clip >> file))
                art[clip] = file;
        }
    }
    std::vector<std::string> names = {"RESULT_COIN", "BGM_WIN", "BATTLE_DEFEAT", "COMBAT_BOSS", "HeroicRush_0"};
    for (int element = 3; element <= 8; ++element)
        names.push_back("HeroicRush_" + std::to_string(element));
    const std::string folder = VANTA_ART_DIR;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_NE(sounds.find("string m_Name \"" + name + "\""), std::string::npos) << "no generated clip";
        ASSERT_TRUE(art.count(name)) << "no sound of the set";
        if (!folder.empty())
        {
            EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/../sounds/" + art.at(name))) << art.at(name);
        }
    }
}
}
