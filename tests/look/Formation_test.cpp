// The battle terrains' formation places seen through the battle's static camera on every
// screen the game runs on: in a battle of five player units against three enemies every
// unit stands on its own part of the screen, inside it and on the ground, its figure at
// least 0.6 of a card's portrait tall; and every enemy of every wave of the seed's quests
// stands in the camera's view when its wave fights.
#include "tests/support/TerrainPrefabText.h"
#include "tools/serialized/AtlasDescription.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using terrain_text::Node;
using terrain_text::Transforms;
using terrain_text::Vec;
using terrain_text::World;

// The static battle camera's vertical field of view (degrees), from the battle scene.
double StaticCameraFov()
{
    std::ifstream in(VANTA_SOURCE_DIR "/content/game/BattleScene.txt");
    std::string line;
    bool inCamera = false;
    while (std::getline(in, line))
    {
        if (line.find("string m_Name \"StaticCamera\"") != std::string::npos)
            inCamera = true;
        if (inCamera && line.find("float fieldOfView") != std::string::npos)
            return std::stod(line.substr(line.rfind(' ') + 1));
    }
    return 0;
}

// A screen the game runs on: the landscape views of the devices it supports (it turns
// only to the two landscape orientations), in points; the HUD's root is 320 points high
// on every one, so its card portraits are 84 of those points tall.
struct Screen
{
    const char* name;
    double width, height;
};
constexpr Screen kScreens[] = {
    {"480x320", 480, 320}, {"568x320", 568, 320}, {"736x414", 736, 414}, {"1024x768", 1024, 768}};

TEST(Formation, FiveAgainstThreeStandApartOnScreenAtPortraitSize)
{
    // A unit's frame is 1.5 world units tall and 1.5 wide, its feet at its place; the
    // creature drawn in it (the art set's pictures) takes about 1.1 x 1.15 units of it, its
    // figure about 1.25 units tall, which reads at least at 0.6 of a card's portrait (84
    // points): as large as six against six fit a 4:3 view with no two figures on each other
    // (tests/look2/FigureFormation_test.cpp).
    // The HUD's top bar covers the top 32 points of the 320, its avatar row the bottom 62.
    constexpr double kLeast = 84 * 0.6, kFigure = 1.25, kFrame = 1.5, kBodyWidth = 1.1, kBodyHeight = 1.15;
    constexpr double kTopBar = 32, kAvatarRow = 258;
    const double fov = StaticCameraFov();
    ASSERT_GT(fov, 0);
    // The view in the HUD root's points: 320 high, as wide as the screen's aspect.
    const double focal = 160 / std::tan(fov * M_PI / 360.0);
    int terrains = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains"))
    {
        if (entry.path().extension() != ".txt")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++terrains;
        const std::map<long, Node> transforms = Transforms(entry.path().string());
        // Each stop point's camera and its player and opponent places; the back wall.
        std::map<long, long> cameraOf;
        std::map<long, std::map<std::string, long>> places;
        long wall = 0;
        for (const auto& [tr, node] : transforms)
        {
            if (node.name == "Camera")
                cameraOf[node.father] = tr;
            else if (node.name.rfind("Player", 0) == 0 || node.name.rfind("Opponent", 0) == 0)
                places[node.father][node.name] = tr;
            else if (node.name == "BackWall")
                wall = tr;
        }
        ASSERT_FALSE(cameraOf.empty());
        ASSERT_NE(wall, 0);
        const double wallZ = World(transforms, wall).z;
        for (const Screen& screen : kScreens)
            for (const auto& [stop, camera] : cameraOf)
            {
                SCOPED_TRACE(screen.name);
                const double width = 320 * screen.width / screen.height;
                const Vec eye = World(transforms, camera);
                // Where the ground (level with the stop points) meets the back wall on the
                // screen: a unit whose feet were above it would stand on the wall's picture.
                const double groundEdge = 160 + eye.y * focal / (wallZ - eye.z);
                struct Shot
                {
                    std::string name;
                    double x, feet, scale;
                };
                std::vector<Shot> shots;
                std::vector<std::string> names = {"Player0", "Player1", "Player2", "Player3", "Player4",
                                                  "Opponent0", "Opponent1", "Opponent2"};
                for (const std::string& name : names)
                {
                    ASSERT_TRUE(places[stop].count(name)) << name;
                    const Vec p = World(transforms, places[stop].at(name));
                    const double depth = p.z - eye.z;
                    ASSERT_GT(depth, 1.0) << name;
                    const double scale = focal / depth;
                    shots.push_back({name, width / 2 + (p.x - eye.x) * scale, 160 - (p.y - eye.y) * scale, scale});
                }
                for (size_t i = 0; i < shots.size(); ++i)
                {
                    const Shot& a = shots[i];
                    SCOPED_TRACE(a.name);
                    const double frame = kFrame * a.scale;
                    EXPECT_GE(kFigure * a.scale, kLeast);
                    // The whole frame across the screen, the feet above the avatar row, the
                    // head and the HP bar over it (20 points) below the top bar.
                    EXPECT_GE(a.x - frame / 2, 0.0);
                    EXPECT_LE(a.x + frame / 2, width);
                    EXPECT_LE(a.feet, kAvatarRow);
                    EXPECT_GT(a.feet, groundEdge);
                    EXPECT_GE(a.feet - kBodyHeight * a.scale - 20, kTopBar);
                    for (size_t j = i + 1; j < shots.size(); ++j)
                    {
                        const Shot& b = shots[j];
                        // The two creatures' boxes share at most an eighth of the smaller one:
                        // a unit never hides another.
                        const double overlapX = std::min(a.x + kBodyWidth * a.scale / 2, b.x + kBodyWidth * b.scale / 2) -
                                                std::max(a.x - kBodyWidth * a.scale / 2, b.x - kBodyWidth * b.scale / 2);
                        const double overlapY = std::min(a.feet, b.feet) -
                                                std::max(a.feet - kBodyHeight * a.scale, b.feet - kBodyHeight * b.scale);
                        const double shared = std::max(0.0, overlapX) * std::max(0.0, overlapY);
                        const double smaller =
                            kBodyWidth * kBodyHeight * std::min(a.scale, b.scale) * std::min(a.scale, b.scale);
                        EXPECT_LE(shared, smaller / 8) << a.name << " and " << b.name;
                    }
                }
            }
    }
    EXPECT_GE(terrains, 4);
}
}

namespace
{
// A table of the development server's seed, "data" by id.
rapidjson::Document SeedTable(const std::string& table)
{
    std::ifstream in(VANTA_DEVSERVER_SEEDS "/masterdata/" + table + ".json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    return document;
}

int IntField(const rapidjson::Value& record, const char* name)
{
    auto it = record.FindMember(name);
    return it != record.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// The battle's terrain prefab of a dungeon record ("" without one).
std::string TerrainOf(const rapidjson::Value& dungeon)
{
    auto assets = dungeon.FindMember("_assets");
    if (assets == dungeon.MemberEnd() || !assets->value.IsObject())
        return "";
    auto bt = assets->value.FindMember("bt");
    if (bt == assets->value.MemberEnd() || !bt->value.IsObject() || !bt->value.HasMember("k"))
        return "";
    return bt->value["k"].GetString();
}
}

// Every quest of the seed's quest map: each of its three waves (every
// battle group the wave may draw) holds enemies, and each enemy, standing on its slot's
// place of the wave's stop point (stop point k for wave k), is inside the static camera's
// view from that stop point's camera point, between the HUD's bars, on every screen size.
TEST(Formation, EveryEnemyOfEveryWaveStandsInTheCamerasViewWhenItsWaveFights)
{
    constexpr double kBodyWidth = 1.1, kBodyHeight = 1.15, kTopBar = 32, kAvatarRow = 258;
    const double focal = 160 / std::tan(StaticCameraFov() * M_PI / 360.0);
    const rapidjson::Document dungeons = SeedTable("dungeon_stats"), groups = SeedTable("dungeon_battle_group"),
                              mobs = SeedTable("mob_group_data"), monsters = SeedTable("monster_data");
    ASSERT_TRUE(dungeons.IsObject() && groups.IsObject() && mobs.IsObject() && monsters.IsObject());
    int quests = 0;
    bool first = false;
    for (const auto& entry : dungeons["data"].GetObject())
    {
        const rapidjson::Value& dungeon = entry.value;
        const std::string terrain = TerrainOf(dungeon);
        const std::string path = VANTA_SOURCE_DIR "/content/game/prefabs/Terrains/" + terrain + ".txt";
        // The quest map's quests (the older records of the seed serve single tests).
        auto name = dungeon.FindMember("rn");
        if (terrain.empty() || !std::filesystem::exists(path) || name == dungeon.MemberEnd() ||
            !name->value.IsString() || std::string(name->value.GetString()).rfind("chapter", 0) != 0)
            continue;
        SCOPED_TRACE("dungeon " + std::string(entry.name.GetString()) + " on " + terrain);
        ++quests;
        first = first || IntField(dungeon, "_id") == 10001;
        const std::map<long, Node> transforms = Transforms(path);
        // The stop points in march order (by their names) with their cameras and places.
        std::map<std::string, long> stops;
        std::map<long, std::map<std::string, long>> points;
        for (const auto& [tr, node] : transforms)
        {
            if (node.name.rfind("StopPoint", 0) == 0)
                stops[node.name] = tr;
            if (node.name == "Camera" || node.name.rfind("Opponent", 0) == 0)
                points[node.father][node.name] = tr;
        }
        for (int wave = 1; wave <= 3; ++wave)
        {
            SCOPED_TRACE("wave " + std::to_string(wave));
            ASSERT_TRUE(stops.count("StopPoint" + std::to_string(wave)));
            const std::map<std::string, long>& at = points[stops.at("StopPoint" + std::to_string(wave))];
            ASSERT_TRUE(at.count("Camera"));
            const Vec eye = World(transforms, at.at("Camera"));
            int drawn = 0;
            for (const auto& group : groups["data"].GetObject())
            {
                if (IntField(group.value, "gi") != IntField(dungeon, "mr") || IntField(group.value, "mq") != wave)
                    continue;
                ++drawn;
                SCOPED_TRACE("battle group " + std::string(group.name.GetString()));
                int enemies = 0;
                for (const auto& mob : mobs["data"].GetObject())
                {
                    const int monster = IntField(mob.value, "mi");
                    if (IntField(mob.value, "gi") != IntField(group.value, "rl") || monster < 1 ||
                        !monsters["data"].HasMember(std::to_string(monster).c_str()))
                        continue;
                    ++enemies;
                    const std::string place = "Opponent" + std::to_string(IntField(mob.value, "mp") - 1);
                    ASSERT_TRUE(at.count(place)) << place;
                    const Vec p = World(transforms, at.at(place));
                    const double scale = focal / (p.z - eye.z);
                    for (const Screen& screen : kScreens)
                    {
                        SCOPED_TRACE(screen.name + (" " + place));
                        const double width = 320 * screen.width / screen.height;
                        const double x = width / 2 + (p.x - eye.x) * scale, feet = 160 - (p.y - eye.y) * scale;
                        EXPECT_GE(x - kBodyWidth * scale / 2, 0.0);
                        EXPECT_LE(x + kBodyWidth * scale / 2, width);
                        EXPECT_LE(feet, kAvatarRow);
                        EXPECT_GE(feet - kBodyHeight * scale, kTopBar);
                    }
                }
                EXPECT_GT(enemies, 0) << "a wave without enemies shows the squad alone on empty ground";
            }
            EXPECT_GT(drawn, 0) << "no battle group for the wave";
        }
    }
    EXPECT_GT(quests, 1);
    EXPECT_TRUE(first) << "the first quest of the first chapter is fought on a terrain of the game";
}

namespace
{
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The visible part of a cell's picture (its pixels more than a quarter opaque), in the
// cell's pixels, y down from its top.
struct Box
{
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    double Centre() const { return (left + right) / 2; }
};
Box Visible(const serialized::AtlasSprite& cell)
{
    Box box;
    for (int32_t y = 0; y < cell.height; ++y)
        for (int32_t x = 0; x < cell.width; ++x)
            if (cell.picture[(static_cast<size_t>(y) * static_cast<size_t>(cell.width) + static_cast<size_t>(x)) * 4 + 3] > 64)
            {
                box.left = std::min<double>(box.left, x);
                box.right = std::max<double>(box.right, x + 1);
                box.top = std::min<double>(box.top, y);
                box.bottom = std::max<double>(box.bottom, y + 1);
            }
    return box;
}
}

// The player's units stand and march in formation: every frame of a unit's standing
// (idle) and marching (run) clips, as the content build draws it into its cell of the
// unit's atlas, shows the unit at the size and on the place of its standing picture (the
// idle clip's first frame): drawn at the set's scale (a picture larger than its cell
// would be shrunk into it), its body's middle across and its feet within five of the
// cell's 72 pixels of the standing picture's. A frame drawn smaller, higher or aside
// puts the unit off its place in its frame, into its neighbour's.
TEST(Formation, EveryUnitKeepsItsSizeAndPlaceInItsFrameWhileItStandsAndMarches)
{
    const std::string art = VANTA_ART_DIR;
    if (art.empty())
        GTEST_SKIP() << "built without the art set";
    serialized::SetAtlasArtRoot(art);
    struct ArtRootReset
    {
        ~ArtRootReset() { serialized::SetAtlasArtRoot(""); }
    } reset;
    // The display ids of the seed's player units.
    const rapidjson::Document units = SeedTable("unit_data");
    ASSERT_TRUE(units.IsObject() && units.HasMember("data"));
    std::vector<std::string> ids;
    for (const auto& entry : units["data"].GetObject())
    {
        auto assets = entry.value.FindMember("_assets");
        if (assets == entry.value.MemberEnd() || !assets->value.IsObject() || !assets->value.HasMember("ad") ||
            !assets->value["ad"].IsObject() || !assets->value["ad"].HasMember("k"))
            continue;
        const std::string id = std::string(assets->value["ad"]["k"].GetString()).substr(1);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    ASSERT_GE(ids.size(), 5u);
    for (const std::string& id : ids)
    {
        SCOPED_TRACE("display id " + id);
        const std::string text = ReadText(std::string(VANTA_GAME_BUNDLE_BUILD) + "/units/units/p" + id + ".txt");
        const size_t atlasAt = text.find("\natlas unit" + id + " \""), clipsAt = text.find("spriteclips unit" + id + " ");
        ASSERT_NE(atlasAt, std::string::npos) << "no atlas in the unit's built prefab";
        ASSERT_NE(clipsAt, std::string::npos);
        const size_t open = text.find('"', atlasAt), close = text.find('"', open + 1);
        serialized::AtlasDescription atlas;
        std::string error;
        ASSERT_TRUE(serialized::ParseAtlasDescription(text.substr(open + 1, close - open - 1), atlas, error)) << error;
        std::map<std::string, const serialized::AtlasSprite*> cells;
        for (const serialized::AtlasSprite& cell : atlas.sprites)
            cells[cell.name] = &cell;
        // The clips: "clip <name> <fps> <wrap> <cell>...", separated by ';'.
        const size_t from = text.find('"', clipsAt), to = text.find('"', from + 1);
        std::map<std::string, std::vector<std::string>> clips;
        std::istringstream list(text.substr(from + 1, to - from - 1));
        for (std::string clip; std::getline(list, clip, ';');)
        {
            std::istringstream words(clip);
            std::string word, name, fps, wrap;
            words >> word >> name >> fps >> wrap;
            for (std::string frame; words >> frame;)
                clips[name].push_back(frame);
        }
        ASSERT_FALSE(clips["idle"].empty());
        ASSERT_FALSE(clips["run"].empty());
        // The scale the cell draws its picture at.
        const auto scale = [&](const serialized::AtlasSprite& cell) {
            const auto picture = serialized::ReadAtlasPicture(art + "/" + cell.image, error);
            EXPECT_TRUE(picture) << error;
            return picture ? std::min(double(cell.width) / picture->width, double(cell.height) / picture->height) : 0.0;
        };
        ASSERT_TRUE(cells.count(clips["idle"][0]));
        const serialized::AtlasSprite& standing = *cells.at(clips["idle"][0]);
        ASSERT_FALSE(standing.picture.empty()) << "the standing frame is no picture of the set";
        const double standingScale = scale(standing);
        const Box body = Visible(standing);
        for (const char* clip : {"idle", "run"})
            for (const std::string& frame : clips[clip])
            {
                SCOPED_TRACE(std::string(clip) + " frame " + frame);
                ASSERT_TRUE(cells.count(frame));
                const serialized::AtlasSprite& cell = *cells.at(frame);
                ASSERT_FALSE(cell.picture.empty());
                EXPECT_EQ(cell.width, standing.width);
                EXPECT_EQ(cell.height, standing.height);
                EXPECT_NEAR(scale(cell) / standingScale, 1.0, 0.05) << cell.image << " drawn at another size";
                const Box shown = Visible(cell);
                EXPECT_NEAR(shown.Centre(), body.Centre(), 5.0) << cell.image;
                EXPECT_NEAR(shown.bottom, body.bottom, 5.0) << cell.image << ": its feet off its place";
            }
    }
}
