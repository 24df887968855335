// The atlases the game draws keep no painted caption where a picture belongs: every
// "label <text>" cell of the game's content either takes a picture of the art set (a row
// of content/game/art/interface.txt, whose picture replaces the caption) or is a kept
// word cell of content/game/art/words.txt, each with its reason and none of them a
// screen's main art. The
// summon's animation and the battle's drops take pictures of the set that exist, and the
// atlas tool draws its arrows pointing the four ways.
#include "tools/serialized/AtlasDescription.h"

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

struct Cell
{
    std::string file;  // the content file describing its atlas
    std::string words; // the cell's words after its name
};

// Every atlas cell described in the game's content, by atlas and sprite.
std::map<std::pair<std::string, std::string>, Cell> ContentCells()
{
    std::map<std::pair<std::string, std::string>, Cell> cells;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VANTA_SOURCE_DIR "/content/game"))
    {
        if (!entry.is_regular_file() || (entry.path().extension() != ".txt" && entry.path().extension() != ".in"))
            continue;
        std::istringstream lines(Read(entry.path()));
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("atlas ", 0) != 0)
                continue;
            const size_t open = line.find('"'), close = line.rfind('"');
            if (open == std::string::npos || close <= open || open < 7)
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
                cells[{atlas, sprite}] = {entry.path().lexically_relative(VANTA_SOURCE_DIR).string(), rest + " "};
            }
        }
    }
    return cells;
}

// The interface art table: atlas and sprite to the picture's file.
std::map<std::pair<std::string, std::string>, std::string> Pictures()
{
    std::map<std::pair<std::string, std::string>, std::string> pictures;
    std::istringstream lines(Read(VANTA_SOURCE_DIR "/content/game/art/interface.txt"));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string atlas, sprite, file;
        if (!line.empty() && line[0] != '#' && (words >> atlas >> sprite >> file))
            pictures[{atlas, sprite}] = file;
    }
    return pictures;
}

bool HasPicture(const std::string& words)
{
    return words.find(" image ") != std::string::npos || words.find(" tile ") != std::string::npos ||
           words.find(" hex ") != std::string::npos;
}

// The caption cells kept as words, with their reasons (content/game/art/words.txt).
struct Kept
{
    std::string atlas, sprite, reason;
};
std::vector<Kept> KeptWords()
{
    std::vector<Kept> kept;
    std::istringstream lines(Read(VANTA_SOURCE_DIR "/content/game/art/words.txt"));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        Kept k;
        words >> k.atlas >> k.sprite;
        std::getline(words, k.reason);
        kept.push_back(k);
    }
    return kept;
}

TEST(StandInCells, NoAtlasTheGameDrawsKeepsAPaintedCaptionWhereAPictureBelongs)
{
    const auto cells = ContentCells();
    const auto pictures = Pictures();
    ASSERT_GT(cells.size(), 500u) << "the content's atlases were not read";
    std::set<std::pair<std::string, std::string>> kept;
    const std::vector<Kept> words = KeptWords();
    ASSERT_FALSE(words.empty()) << "the word cells' table was not read";
    for (const Kept& k : words)
    {
        EXPECT_TRUE(kept.insert({k.atlas, k.sprite}).second) << k.atlas << " " << k.sprite << " is kept twice";
        EXPECT_GT(k.reason.size(), 4u) << k.atlas << " " << k.sprite << " is kept without its reason";
    }
    std::set<std::pair<std::string, std::string>> captioned;
    for (const auto& [key, cell] : cells)
    {
        if (cell.words.find(" label ") == std::string::npos || HasPicture(cell.words) || pictures.count(key))
            continue;
        captioned.insert(key);
        EXPECT_TRUE(kept.count(key)) << cell.file << ": atlas " << key.first << " paints the caption cell "
                                     << key.second << " (" << cell.words << ") where a picture belongs";
    }
    // A kept cell is still a caption cell, or a flat cell kept as plain colour, with no
    // picture: a row left over after its cell took a picture says nothing.
    for (const Kept& k : words)
    {
        const auto cell = cells.find({k.atlas, k.sprite});
        const bool plain = cell != cells.end() && cell->second.words.find(" flat ") != std::string::npos &&
                           !HasPicture(cell->second.words) && !pictures.count({k.atlas, k.sprite});
        EXPECT_TRUE(captioned.count({k.atlas, k.sprite}) || plain)
            << k.atlas << " " << k.sprite << " is kept but not a caption";
    }
    // Every picture row names a cell its atlas has.
    for (const auto& [key, file] : pictures)
        EXPECT_TRUE(cells.count(key)) << "the art table names " << key.first << " " << key.second
                                      << ", which no atlas has";
}

TEST(StandInCells, TheSummonAndTheDropsTakeTheirPicturesFromTheArtSet)
{
    const auto cells = ContentCells();
    const auto pictures = Pictures();
    const std::pair<const char*, const char*> drawn[] = {
        // The summon's animation: the portal, the chest on it, the swirl; the result's chest.
        {"gacha", "portal_ring"}, {"gacha", "portal_chest"}, {"gacha", "card_fx"}, {"gacha", "chest_closed"},
        // The battle's drops: the treasure, an item, the coins and gold.
        {"drops", "treasure_box"}, {"drops", "item"}, {"drops", "coin"}, {"drops", "item_gold"},
        // The language tiles.
        {"profile", "btn_english"}, {"profile", "btn_janpanese"}, {"profile", "btn_french"},
        {"profile", "btn_portuguese"}, {"profile", "btn_spanish"},
        // The events' lock beside "Opens in".
        {"vortex", "vortex_lock"},
    };
    const std::string art = VANTA_ART_DIR;
    std::set<std::string> flags;
    for (const auto& [atlas, sprite] : drawn)
    {
        SCOPED_TRACE(std::string(atlas) + " " + sprite);
        ASSERT_TRUE(cells.count({atlas, sprite})) << "the atlas has no such cell";
        // The picture: the art table's row, or the one the cell names itself ("image <file>").
        std::string file;
        if (const auto found = pictures.find({atlas, sprite}); found != pictures.end())
            file = found->second;
        else if (const std::string& words = cells.at({atlas, sprite}).words; words.find(" image ") != std::string::npos)
            std::istringstream(words.substr(words.find(" image ") + 7)) >> file;
        ASSERT_FALSE(file.empty()) << "no picture of the set";
        if (std::string(atlas) == "profile")
        {
            EXPECT_TRUE(flags.insert(file).second) << "two languages share the flag " << file;
        }
        if (!art.empty())
        {
            EXPECT_TRUE(std::filesystem::is_regular_file(art + "/" + file)) << file;
            // The picture is read and fitted into its cell by the content tool.
            const auto& words = cells.at({atlas, sprite}).words;
            serialized::AtlasDescription parsed;
            std::string error;
            serialized::SetAtlasArtRoot(art);
            std::istringstream in(words);
            int x = 0, y = 0, w = 0, h = 0;
            in >> x >> y >> w >> h;
            ASSERT_TRUE(serialized::ParseAtlasDescription(std::to_string(w) + " " + std::to_string(h) + "; c 0 0 " +
                                                              std::to_string(w) + " " + std::to_string(h) +
                                                              " 10 20 30 255 image " + file + " trim",
                                                          parsed, error))
                << error;
            serialized::SetAtlasArtRoot("");
            // Some pixels differ from the painted colour: the picture is there.
            const std::vector<uint8_t> pixels = serialized::AtlasPixels(parsed);
            int drawnPixels = 0;
            for (size_t i = 0; i + 3 < pixels.size(); i += 4)
                drawnPixels += pixels[i + 3] > 0 && !(pixels[i] == 10 && pixels[i + 1] == 20 && pixels[i + 2] == 30);
            EXPECT_GT(drawnPixels, w * h / 10) << "the picture covers little of its cell";
        }
    }
}

// An arrow cell points the way its style names: up is the downward arrow mirrored, right
// and left the downward arrow on its side.
TEST(StandInCells, ArrowCellsPointTheWayTheirStyleNames)
{
    auto paint = [](const char* style) {
        serialized::AtlasDescription atlas;
        std::string error;
        EXPECT_TRUE(serialized::ParseAtlasDescription(std::string("16 16; a 0 0 16 16 200 180 60 255 ") + style, atlas,
                                                      error))
            << error;
        return serialized::AtlasPixels(atlas);
    };
    const std::vector<uint8_t> down = paint("arrow"), up = paint("arrow_up"), left = paint("arrow_left"),
                               right = paint("arrow_right");
    ASSERT_EQ(down.size(), 16u * 16u * 4u);
    // AtlasPixels holds the bottom row first: the pixel at (x, y) from the top left.
    auto at = [](const std::vector<uint8_t>& p, int x, int y) { return p[((15 - y) * 16 + x) * 4 + 3]; };
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            opaque += at(down, x, y) > 0;
            EXPECT_EQ(at(up, x, y), at(down, x, 15 - y)) << x << "," << y;
            EXPECT_EQ(at(right, x, y), at(down, y, x)) << x << "," << y;
            EXPECT_EQ(at(left, x, y), at(down, y, 15 - x)) << x << "," << y;
        }
    EXPECT_GT(opaque, 40);
    // The down arrow's point is on the bottom edge, its shaft on the top: the head's wide
    // base is below the middle.
    EXPECT_GT(at(down, 1, 9), 0);
    EXPECT_EQ(at(down, 1, 3), 0);
    EXPECT_EQ(at(up, 1, 9), 0);
    EXPECT_GT(at(up, 1, 6), 0);
    std::string error;
    serialized::AtlasDescription bad;
    EXPECT_FALSE(serialized::ParseAtlasDescription("16 16; a 0 0 16 16 1 2 3 255 arrow_sideways", bad, error));
}
} // namespace
