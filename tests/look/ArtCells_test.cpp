// The interface's cells that show a currency, the energy, a quest map node, a letter, an
// element plate, an equipment slot or a star: the art table names a picture of the set for
// each (a file that exists, for a cell its atlas has), the stars are drawn as stars, and the
// home's profile block shows the player's avatar picture over its placeholder; the cells and
// textures that carry their picture in their own description (the splash, the village's
// buildings, the built-in item icons, the story portraits) name files of the set, and the
// screens show those cells rather than flat squares or lettered boxes.
#include "tests/support/UnitArtTable.h"
#include "tools/serialized/AtlasDescription.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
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
        // The element level plates of the thumbnails and the arena's opponent cards.
        {"interface", "thumbnail_lvl_label_earth"}, {"interface", "thumbnail_lvl_label_air"},
        {"interface", "thumbnail_lvl_label_fire"}, {"interface", "thumbnail_lvl_label_water"},
        {"interface", "thumbnail_lvl_label_dark"}, {"interface", "thumbnail_lvl_label_light"},
        // The unit detail's equipment slots.
        {"unithub", "slot_equip_weapon"}, {"unithub", "slot_equip_armor"}, {"unithub", "slot_equip_accessory"},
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


namespace
{
// Every "atlas <name> ..." line of a file, by name: the whole description between quotes.
std::map<std::string, std::string> AtlasLines(const std::filesystem::path& file)
{
    std::map<std::string, std::string> lines;
    std::istringstream text(Read(file));
    std::string line;
    while (std::getline(text, line))
    {
        if (line.rfind("atlas ", 0) != 0)
            continue;
        const size_t open = line.find('"'), close = line.rfind('"');
        if (open != std::string::npos && close > open)
            lines[line.substr(6, open - 7)] = line.substr(open + 1, close - open - 1);
    }
    return lines;
}

// The files a cell's description draws ("image", "hex" and each "over").
std::vector<std::string> CellFiles(const std::string& rest)
{
    std::vector<std::string> files;
    std::istringstream words(rest);
    std::string word;
    while (words >> word)
        if (word == "image" || word == "hex" || word == "tile")
        {
            std::string file;
            if (words >> file)
                files.push_back(file);
        }
        else if (word == "over")
        {
            std::string file;
            if (words >> file)
                files.push_back(file);
        }
    return files;
}

// The cells that carry their picture in their own description: each names at least the
// files given, every file it names exists in the art set, and it keeps a generated look
// (a colour, and where it stands for something a name) for builds without the set.
TEST(ArtCells, CellsWithTheirOwnPicturesNameFilesOfTheSet)
{
    const auto atlases = Atlases();
    struct Cell
    {
        const char* atlas;
        const char* sprite;
        size_t files;
    };
    const Cell cells[] = {
        // The splash: a landscape of terrain tiles and the two logos' emblems.
        {"splash_background", "background", 20}, {"splash_publisher", "emblem", 1}, {"splash_developer", "emblem", 1},
        // The village's ground: grass hexes with a row of road hexes across it.
        {"village_ground", "ground", 12},
        // The village's buildings.
        {"shop", "village_blacksmith", 1}, {"shop", "village_apothecary", 1}, {"shop", "village_storehouse", 1},
        {"shop", "village_toolshed", 1}, {"shop", "village_mine", 1}, {"shop", "village_river", 1},
        {"shop", "village_farm", 1}, {"shop", "village_forest", 1}, {"shop", "village_collect", 1},
        // The resource buildings' cards in the village's resources popup.
        {"shop", "image_resource_mine", 1}, {"shop", "image_resource_river", 1}, {"shop", "image_resource_farm", 1},
        {"shop", "image_resource_forest", 1},
        // The league rewards' gold, arena coins and gems.
        {"icon_ItemIcons_gold", "icon", 1}, {"icon_ItemIcons_arena_coin", "icon", 1},
        // The built-in icons of the peddler's bundles, of an item without an icon of its
        // own, of the gems and shards and of the empty portrait.
        {"icon_ItemIcons_901", "icon", 1}, {"icon_ItemIcons_902", "icon", 1}, {"icon_ItemIcons_903", "icon", 1},
        {"icon_ItemIcons_10014", "icon", 1}, {"icon_ItemIcons_gem", "icon", 1}, {"icon_RewardIcons_icon_gem", "icon", 1},
        {"icon_RewardIcons_icon_shard", "icon", 1}, {"icon_RewardIcons_icon_soulShard", "icon", 1},
        {"icon_Unit_empty_portrait", "icon", 1},
    };
    const std::string art = VANTA_ART_DIR;
    for (const Cell& cell : cells)
    {
        SCOPED_TRACE(std::string(cell.atlas) + " " + cell.sprite);
        ASSERT_TRUE(atlases.count(cell.atlas));
        ASSERT_TRUE(atlases.at(cell.atlas).count(cell.sprite));
        const std::string rest = atlases.at(cell.atlas).at(cell.sprite);
        const std::vector<std::string> files = CellFiles(rest);
        EXPECT_GE(files.size(), cell.files) << rest;
        if (!art.empty())
        {
            for (const std::string& file : files)
                EXPECT_TRUE(std::filesystem::is_regular_file(art + "/" + file)) << file;
        }
    }
    // Every item group of the seed's master data (the peddler's goods) has its built-in
    // icon with a picture.
    const std::string groups = Read(VANTA_SOURCE_DIR "/content/devserver/masterdata/items_main_group.json");
    int found = 0;
    for (size_t at = groups.find("\"_id\": "); at != std::string::npos; at = groups.find("\"_id\": ", at + 1))
    {
        const std::string id = std::to_string(std::stol(groups.substr(at + 7)));
        SCOPED_TRACE("item group " + id);
        ++found;
        ASSERT_TRUE(atlases.count("icon_ItemIcons_" + id));
        EXPECT_FALSE(CellFiles(atlases.at("icon_ItemIcons_" + id).at("icon")).empty());
    }
    EXPECT_GE(found, 3);
}

// With the art set the splash's background is a picture (no longer one flat colour) and
// each logo's emblem is drawn over its plate, the plate's colour all round it.
TEST(ArtCells, TheSplashShowsItsLogosOverALandscape)
{
    const std::string art = VANTA_ART_DIR;
    if (art.empty())
        GTEST_SKIP() << "built without the art set";
    const auto lines = AtlasLines(VANTA_SOURCE_DIR "/content/game/mainData.txt");
    serialized::SetAtlasArtRoot(art);
    struct ArtRootReset
    {
        ~ArtRootReset() { serialized::SetAtlasArtRoot(""); }
    } reset;
    auto render = [&](const std::string& name, serialized::AtlasDescription& atlas) {
        std::string error;
        EXPECT_TRUE(serialized::ParseAtlasDescription(lines.at(name), atlas, error)) << name << ": " << error;
        return serialized::AtlasPixels(atlas);
    };
    ASSERT_TRUE(lines.count("splash_background") && lines.count("splash_publisher") && lines.count("splash_developer"));
    serialized::AtlasDescription background;
    const std::vector<uint8_t> landscape = render("splash_background", background);
    ASSERT_EQ(landscape.size(), 568u * 320u * 4u);
    std::set<uint32_t> colours;
    size_t indigo = 0;
    for (size_t i = 0; i < landscape.size(); i += 4)
    {
        colours.insert(uint32_t{landscape[i]} << 16 | uint32_t{landscape[i + 1]} << 8 | landscape[i + 2]);
        indigo += landscape[i] == 24 && landscape[i + 1] == 22 && landscape[i + 2] == 60 ? 1 : 0;
    }
    EXPECT_GT(colours.size(), 1000u) << "a picture, not a flat screen";
    EXPECT_LT(indigo, landscape.size() / 4 / 20) << "the flat indigo shows through";
    for (const char* logo : {"splash_publisher", "splash_developer"})
    {
        SCOPED_TRACE(logo);
        serialized::AtlasDescription atlas;
        const std::vector<uint8_t> pixels = render(logo, atlas);
        ASSERT_EQ(atlas.width, 128);
        ASSERT_EQ(atlas.height, 96);
        const serialized::AtlasSprite& plate = atlas.sprites.at(0);
        // Rows of the pixels run from the texture's bottom; the emblem's cell is the top 64.
        auto at = [&](int x, int yFromTop) { return &pixels[((95 - yFromTop) * 128 + x) * 4]; };
        EXPECT_EQ((std::vector<int>{at(4, 32)[0], at(4, 32)[1], at(4, 32)[2]}),
                  (std::vector<int>{plate.rgba[0], plate.rgba[1], plate.rgba[2]}))
            << "the plate beside the emblem";
        const uint8_t* middle = at(64, 32);
        EXPECT_NE((std::vector<int>{middle[0], middle[1], middle[2]}),
                  (std::vector<int>{plate.rgba[0], plate.rgba[1], plate.rgba[2]}))
            << "the emblem over the plate";
    }
}

// With the art set the village's ground is a picture of grass (no flat field) with a road
// across it: the strip along the road is browner than the grass above it.
TEST(ArtCells, TheVillageGroundIsGrassWithARoad)
{
    const std::string art = VANTA_ART_DIR;
    if (art.empty())
        GTEST_SKIP() << "built without the art set";
    const auto lines = AtlasLines(VANTA_SOURCE_DIR "/content/game/prefabs/UiLayers/VillageSceneNew.txt");
    ASSERT_TRUE(lines.count("village_ground"));
    serialized::SetAtlasArtRoot(art);
    struct ArtRootReset
    {
        ~ArtRootReset() { serialized::SetAtlasArtRoot(""); }
    } reset;
    serialized::AtlasDescription ground;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription(lines.at("village_ground"), ground, error)) << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(ground);
    ASSERT_EQ(pixels.size(), 568u * 320u * 4u);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < pixels.size(); i += 4)
        colours.insert(uint32_t{pixels[i]} << 16 | uint32_t{pixels[i + 1]} << 8 | pixels[i + 2]);
    EXPECT_GT(colours.size(), 1000u) << "a picture, not a flat field";
    // Red over green along a strip of rows counted from the top (pixel rows run from the bottom).
    auto redOverGreen = [&](int top, int bottom) {
        double red = 0, green = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 568; ++x)
            {
                const uint8_t* p = &pixels[((319 - y) * 568 + x) * 4];
                red += p[0];
                green += p[1];
            }
        return red / green;
    };
    EXPECT_GT(redOverGreen(192, 208), redOverGreen(92, 108) + 0.1) << "the road across the grass";
}

// The screens show the pictures: the village's buildings are their cells (no coloured box
// with a roof), the unit detail's slots show their kinds without the "Wpn"/"Arm"/"Acc" words
// and its preview has the card portrait, the stars of the result and dungeon screens are
// star cells, the opponent card's element plate sits small in front of the leader's icon,
// the pointer is an arrow with "TAP" beside it, and the story portraits fill their frame.
TEST(ArtCells, TheScreensShowTheirPicturesNotPlaceholders)
{
    const std::filesystem::path prefabs = VANTA_SOURCE_DIR "/content/game/prefabs";
    const std::string village = Read(prefabs / "UiLayers/VillageSceneNew.txt");
    for (const char* building : {"village_blacksmith", "village_apothecary", "village_storehouse", "village_toolshed",
                                 "village_mine", "village_river", "village_farm", "village_forest"})
        EXPECT_NE(village.find(std::string("mSpriteName \"") + building + "\""), std::string::npos) << building;
    EXPECT_EQ(village.find("string m_Name \"Roof\""), std::string::npos) << "a flat box with a roof";
    // The ground is the village's own terrain picture (no flat field with a flat road band
    // over it): the Ground widget draws the texture made from the village_ground cells.
    EXPECT_EQ(village.find("string m_Name \"Road\""), std::string::npos) << "a flat road band";
    const size_t groundTexture = village.find("Texture2D\n  string m_Name \"VillageGround\"\n  atlastexture village_ground");
    ASSERT_NE(groundTexture, std::string::npos) << "the ground's texture";
    const size_t groundId = village.rfind("object ", groundTexture);
    ASSERT_NE(groundId, std::string::npos);
    const std::string groundRef = "pptr mTexture 0 " + std::to_string(std::stol(village.substr(groundId + 7)));
    const size_t groundWidget = village.find("string m_Name \"Ground\"");
    ASSERT_NE(groundWidget, std::string::npos);
    const size_t groundUse = village.find(groundRef, groundWidget);
    EXPECT_NE(groundUse, std::string::npos) << "the Ground widget draws the ground's texture";
    EXPECT_LT(groundUse, village.find("string m_Name \"GoldBar\"")) << "in the Ground widget itself";
    // The resources popup's cards draw their building from the shop atlas, which has a cell
    // for each of the four buildings the rows name.
    const std::string resources = Read(prefabs / "UiLayers/ResourcePopup.txt");
    const size_t card = resources.find("string mSpriteName \"image_resource_mine\"");
    ASSERT_NE(card, std::string::npos) << "the card's building";
    const std::string atlasRef = "pptr mAtlas 0 ";
    const size_t atlasAt = resources.rfind(atlasRef, card);
    ASSERT_NE(atlasAt, std::string::npos);
    EXPECT_EQ(std::stol(resources.substr(atlasAt + atlasRef.size())), 72005) << "the shop atlas";
    // The price's sign is the coin icon of the shop atlas (which has its picture), no letter.
    EXPECT_EQ(resources.find("G[FFFFFF]"), std::string::npos) << "a letter for the coin";
    const size_t coin = resources.find("string m_Name \"Coin\"");
    ASSERT_NE(coin, std::string::npos);
    const size_t coinSprite = resources.find("string mSpriteName ", coin);
    ASSERT_NE(coinSprite, std::string::npos);
    const std::string coinName = "string mSpriteName \"gold_coins\"";
    EXPECT_EQ(resources.compare(coinSprite, coinName.size(), coinName), 0) << resources.substr(coinSprite, 40);
    EXPECT_LT(coinSprite, resources.find("string m_Name \"Limit\"", coin)) << "in the Coin widget itself";
    EXPECT_TRUE(Pictures().count({"shop", "gold_coins"})) << "the coin has a picture of the set";

    const std::string hub = Read(prefabs / "UiLayers/UIUnitSquadNew.txt");
    for (const char* word : {"\"Wpn\"", "\"Arm\"", "\"Acc\""})
        EXPECT_EQ(hub.find(std::string("mText ") + word), std::string::npos) << word;
    for (const char* slot : {"slot_equip_weapon", "slot_equip_armor", "slot_equip_accessory"})
        EXPECT_NE(hub.find(std::string("mSpriteName \"") + slot + "\""), std::string::npos) << slot;
    const std::string portrait = "pptr m_portrait 0 ";
    const size_t field = hub.find(portrait);
    ASSERT_NE(field, std::string::npos);
    EXPECT_NE(std::stol(hub.substr(field + portrait.size())), 0) << "the preview's portrait";

    for (const char* file : {"UiLayers/BattleRewardSceneNew_2.txt", "UiLayers/DungeonConfirmLayer.txt"})
    {
        SCOPED_TRACE(file);
        const std::string text = Read(prefabs / file);
        EXPECT_NE(text.find("mSpriteName \"star_result\""), std::string::npos);
    }
    const auto atlases = Atlases();
    ASSERT_TRUE(atlases.at("interface").count("star_result"));
    EXPECT_NE(atlases.at("interface").at("star_result").find(" star"), std::string::npos);
    ASSERT_TRUE(atlases.at("interface").count("pointer_arrow"));
    EXPECT_NE(atlases.at("interface").at("pointer_arrow").find(" arrow"), std::string::npos);

    // The pointer: the arrow cell and its label beside it, not over the shaft's line.
    const std::string pointer = Read(prefabs / "UiLayers/TutorialArrowLayer.txt");
    EXPECT_NE(pointer.find("mSpriteName \"pointer_arrow\""), std::string::npos);
    const size_t label = pointer.find("string m_Name \"Label\"");
    ASSERT_NE(label, std::string::npos);
    const size_t at = pointer.find("m_LocalPosition ", label);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(std::stof(pointer.substr(at + 16)), 0.0f) << "TAP beside the arrow, not along it";

    // The arena's opponent card: the element plate (a sprite, which the icon's texture would
    // draw over) is a small plate clear of the leader's icon, not a lettered box where it is.
    const std::string arena = Read(VANTA_SOURCE_DIR "/content/game/PVPArenaScene.txt");
    auto placed = [&](const char* name) {
        std::array<float, 4> box{}; // x, y, width, height
        const size_t object = arena.find(std::string("string m_Name \"") + name + "\"");
        EXPECT_NE(object, std::string::npos) << name;
        if (object == std::string::npos)
            return box;
        const size_t position = arena.find("m_LocalPosition ", object), scale = arena.find("m_LocalScale ", object);
        std::istringstream(arena.substr(position + 16, 40)) >> box[0] >> box[1];
        std::istringstream(arena.substr(scale + 13, 40)) >> box[2] >> box[3];
        return box;
    };
    const std::array<float, 4> plate = placed("LevelFrame"), icon = placed("LeaderIcon");
    EXPECT_GT(icon[2], 0.0f);
    EXPECT_LT(plate[2], icon[2] * 1.0f) << "narrower than the icon";
    EXPECT_LT(plate[3], icon[3] / 2) << "a plate, not a box";
    EXPECT_LE(plate[1] + plate[3] / 2, icon[1] - icon[3] / 2 + 0.01f) << "under the icon, not behind it";

    // The story portraits are large enough to fill the story box's frame pixel for pixel.
    for (const auto& [name, description] : AtlasLines(VANTA_SOURCE_DIR "/content/game/portraits.txt"))
    {
        SCOPED_TRACE(name);
        std::istringstream words(description);
        int width = 0, height = 0;
        words >> width >> height;
        EXPECT_GE(width, 192);
        EXPECT_GE(height, 192);
    }
}
}

// The area selection's cards (both strips) carry the texture widget their area picture is
// loaded into: the card's m_activeTextureBg names a texture widget of an active child of
// the card, drawn over the card's frame (deeper and nearer the camera).
TEST(ArtCells, TheAreaCardsHaveAPictureWidget)
{
    // The scene's objects: id to their text.
    std::map<std::string, std::string> objects;
    {
        std::istringstream lines(Read(VANTA_SOURCE_DIR "/content/game/AreaSelect.txt"));
        std::string line, id;
        while (std::getline(lines, line))
            if (line.rfind("object ", 0) == 0)
            {
                std::istringstream words(line.substr(7));
                words >> id;
                objects[id] = "";
            }
            else if (!id.empty())
                objects[id] += line + "\n";
    }
    const auto field = [](const std::string& text, const std::string& name) -> std::string
    {
        const size_t at = text.find(" " + name + " ");
        if (at == std::string::npos)
            return "";
        const size_t end = text.find('\n', at);
        return text.substr(at + name.size() + 2, end - at - name.size() - 2);
    };
    const auto pointee = [&](const std::string& value) -> std::string
    { return value.rfind("0 ", 0) == 0 ? value.substr(2) : ""; };
    int cards = 0;
    for (const auto& [id, text] : objects)
    {
        if (field(text, "m_Script") != "2 27562")
            continue;
        SCOPED_TRACE("card component " + id);
        ++cards;
        const std::string texture = pointee(field(text, "m_activeTextureBg"));
        ASSERT_TRUE(objects.count(texture)) << field(text, "m_activeTextureBg");
        EXPECT_EQ(field(objects[texture], "m_Script"), "2 128") << "not a texture widget";
        const std::string widgetObject = pointee(field(objects[texture], "m_GameObject"));
        ASSERT_TRUE(objects.count(widgetObject));
        EXPECT_EQ(field(objects[widgetObject], "m_IsActive"), "1");
        const std::string card = pointee(field(text, "m_GameObject"));
        // The widget's transform hangs under the card's transform.
        std::string cardTransform, widgetFather;
        for (const auto& [other, body] : objects)
            if (field(body, "m_GameObject") == "0 " + card && body.find("m_LocalRotation") != std::string::npos)
                cardTransform = other;
            else if (field(body, "m_GameObject") == "0 " + widgetObject && body.find("m_LocalRotation") != std::string::npos)
            {
                widgetFather = pointee(field(body, "m_Father"));
                // A texture is a draw call of its own, which its depth does not order against
                // the frame's atlas: it stands nearer the camera.
                std::istringstream position(field(body, "m_LocalPosition"));
                float x = 0, y = 0, z = 0;
                position >> x >> y >> z;
                EXPECT_LT(z, 0.0f) << "the picture lies behind the card's frame";
            }
        EXPECT_FALSE(cardTransform.empty());
        EXPECT_EQ(widgetFather, cardTransform);
        // Over the card's frame.
        const std::string frame = pointee(field(text, "m_activeBgSpriteObj"));
        int frameDepth = -1;
        for (const auto& [other, body] : objects)
            if (field(body, "m_GameObject") == "0 " + frame && !field(body, "mDepth").empty())
                frameDepth = std::stoi(field(body, "mDepth"));
        EXPECT_GT(std::stoi(field(objects[texture], "mDepth")), frameDepth);
    }
    EXPECT_EQ(cards, 2);
}

namespace
{
// A table of the development server's seed master data.
rapidjson::Document SeedTable(const std::string& table)
{
    rapidjson::Document document;
    document.Parse(Read(VANTA_SOURCE_DIR "/content/devserver/masterdata/" + table + ".json").c_str());
    return document;
}

int IntMember(const rapidjson::Value& record, const char* name)
{
    auto it = record.FindMember(name);
    return it != record.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// The unit art table's rows: display id to its fields ("unit", "portrait", ...).
std::map<std::string, vanta::test::UnitArtFields> UnitArtRows()
{
    return vanta::test::ReadUnitArtTable(VANTA_SOURCE_DIR "/content/game/art/units.txt");
}
}

// The avatar choice offers every unit record of the seed, and the rewards (level-up
// rewards, the daily login's unit days, the inbox's gifts) give some of them: each is a
// unit a player can see and field, with its model, thumbnail and portrait (of one
// display id the unit art table draws from the set's pictures) and the stats a battle
// reads. A record without them leaves an empty cell in the choice and an empty icon in
// a reward row.
TEST(ArtCells, EveryUnitTheGameOffersHasAModelPicturesAndStats)
{
    const rapidjson::Document units = SeedTable("unit_data");
    ASSERT_TRUE(units.IsObject() && units.HasMember("data") && units["data"].IsObject());
    const auto rows = UnitArtRows();
    const std::string art = VANTA_ART_DIR;
    int checked = 0;
    for (const auto& entry : units["data"].GetObject())
    {
        const rapidjson::Value& unit = entry.value;
        SCOPED_TRACE("unit " + std::string(entry.name.GetString()));
        ++checked;
        ASSERT_TRUE(unit.IsObject());
        auto assets = unit.FindMember("_assets");
        ASSERT_TRUE(assets != unit.MemberEnd() && assets->value.IsObject()) << "no model or pictures";
        std::string display;
        for (const char* kind : {"ad", "td", "od"})
        {
            SCOPED_TRACE(kind);
            auto asset = assets->value.FindMember(kind);
            ASSERT_TRUE(asset != assets->value.MemberEnd() && asset->value.IsObject() && asset->value.HasMember("k") &&
                        asset->value["k"].IsString());
            const std::string name = asset->value["k"].GetString();
            ASSERT_GT(name.size(), 1u);
            if (display.empty())
                display = name.substr(1);
            EXPECT_EQ(name.substr(1), display) << "model and pictures of different display ids";
        }
        ASSERT_TRUE(rows.count(display)) << "the unit art table has no row for " << display;
        const auto& row = rows.at(display);
        ASSERT_TRUE(row.count("unit") && row.count("portrait"));
        if (!art.empty())
        {
            EXPECT_TRUE(std::filesystem::is_regular_file(art + "/units/" + row.at("unit") + ".png")) << row.at("unit");
            EXPECT_TRUE(std::filesystem::is_regular_file(art + "/portraits/" + row.at("portrait")))
                << row.at("portrait");
        }
        EXPECT_GT(IntMember(unit, "hp"), 0);
        EXPECT_GT(IntMember(unit, "at"), 0);
        EXPECT_GT(IntMember(unit, "el"), 0);
    }
    EXPECT_GT(checked, 10);

    // The units the rewards give are records of the table.
    std::vector<std::pair<std::string, int>> given;
    const rapidjson::Document levels = SeedTable("level_rewards"), logins = SeedTable("daily_login_thirty_day");
    ASSERT_TRUE(levels.IsObject() && logins.IsObject());
    for (const auto& entry : levels["data"].GetObject())
        for (const char* slot : {"un1", "un2", "un3"})
            if (const int id = IntMember(entry.value, slot))
                given.emplace_back("level reward " + std::string(entry.name.GetString()), id);
    for (const auto& entry : logins["data"].GetObject())
        if (IntMember(entry.value, "rt") == 6)
            given.emplace_back("daily login day " + std::string(entry.name.GetString()), IntMember(entry.value, "rai"));
    // The inbox's letters of a new player (the demo state), their unit gifts.
    const std::string text = Read(VANTA_SOURCE_DIR "/content/devserver/demo.json");
    const std::string gift = R"("type": "unit", "quantity": 1, "key": )";
    for (size_t at = text.find(gift); at != std::string::npos; at = text.find(gift, at + 1))
        given.emplace_back("inbox gift", std::stoi(text.substr(at + gift.size())));
    EXPECT_GE(given.size(), 3u);
    for (const auto& [where, id] : given)
        EXPECT_TRUE(units["data"].HasMember(std::to_string(id).c_str())) << where << " gives " << id;
}
