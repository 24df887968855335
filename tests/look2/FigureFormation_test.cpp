// The formation at rest with the real figures: every battle the game ships (each quest of the
// seed's quest map, wave by wave with every battle group a wave may draw; the prologue's boss
// fight; the arena), seen through the battle's static camera from the stop point's camera
// point at 16:9 and at 4:3. Each unit is drawn as the content build draws it, its standing
// (idle) frames' half-opaque pixels from the unit's built atlas, at its scale (a boss's, an
// elite's, the prologue's bats' three quarters), mirrored on the enemies' side; the squad's
// places may hold any of the player's units, so each pair of places is drawn with every pair
// of them. No two figures at their places share a drawn pixel, and every figure is wholly
// inside the view, between the HUD's top bar and its avatar row.
#include "tests/support/TerrainPrefabText.h"
#include "tools/serialized/AtlasDescription.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using terrain_text::Vec;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

rapidjson::Document SeedTable(const std::string& table)
{
    rapidjson::Document document;
    document.Parse(ReadText(VANTA_DEVSERVER_SEEDS "/masterdata/" + table + ".json").c_str());
    return document;
}

int IntField(const rapidjson::Value& record, const char* name)
{
    auto it = record.FindMember(name);
    return it != record.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// The display id of a unit or monster record: its model "ad" without the first letter.
std::string DisplayOf(const rapidjson::Value& record)
{
    if (auto assets = record.FindMember("_assets"); assets != record.MemberEnd() && assets->value.IsObject())
        if (auto ad = assets->value.FindMember("ad"); ad != assets->value.MemberEnd() && ad->value.IsObject())
            if (auto k = ad->value.FindMember("k"); k != ad->value.MemberEnd() && k->value.IsString())
                return std::string(k->value.GetString()).substr(1);
    return "";
}

// A camera's vertical field of view (degrees), named in a level.
double Fov(const std::string& level)
{
    std::istringstream in(ReadText(level));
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

// A unit's standing figure: the union of its idle frames' half-opaque pixels in its cell
// (y down from the cell's top), the cell's pixels a unit and how far its middle stands
// over the unit's feet.
struct Figure
{
    int width = 0, height = 0;
    std::vector<bool> drawn;
    double pixelsPerUnit = 0, middle = 0;
    bool At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && drawn[size_t(y) * size_t(width) + size_t(x)];
    }
};

std::unique_ptr<Figure> ReadFigure(const std::string& id, std::string& error)
{
    const std::string text = ReadText(std::string(VANTA_GAME_BUNDLE_BUILD) + "/units/units/p" + id + ".txt");
    const size_t atlasAt = text.find("\natlas unit" + id + " \""), clipsAt = text.find("spriteclips unit" + id + " ");
    const size_t defsAt = text.find("spritedefinitions unit" + id + " ");
    if (atlasAt == std::string::npos || clipsAt == std::string::npos || defsAt == std::string::npos)
    {
        error = "no atlas, clips or definitions in the built prefab of " + id;
        return nullptr;
    }
    auto figure = std::make_unique<Figure>();
    {
        // "spritedefinitions unit<id> <ppm> <file> <path> trim <feet>"
        std::istringstream words(text.substr(defsAt, text.find('\n', defsAt) - defsAt));
        std::string word, name, file, path, trim;
        words >> word >> name >> figure->pixelsPerUnit >> file >> path >> trim >> figure->middle;
        if (!(figure->pixelsPerUnit > 0) || trim != "trim")
        {
            error = "the definitions of " + id + " give no pixels a unit or feet";
            return nullptr;
        }
    }
    const size_t open = text.find('"', atlasAt), close = text.find('"', open + 1);
    serialized::AtlasDescription atlas;
    if (!serialized::ParseAtlasDescription(text.substr(open + 1, close - open - 1), atlas, error))
        return nullptr;
    std::map<std::string, const serialized::AtlasSprite*> cells;
    for (const serialized::AtlasSprite& cell : atlas.sprites)
        cells[cell.name] = &cell;
    const size_t from = text.find('"', clipsAt), to = text.find('"', from + 1);
    std::istringstream list(text.substr(from + 1, to - from - 1));
    std::vector<std::string> idle;
    for (std::string clip; std::getline(list, clip, ';');)
    {
        std::istringstream words(clip);
        std::string word, name, fps, wrap;
        words >> word >> name >> fps >> wrap;
        if (name == "idle")
            for (std::string frame; words >> frame;)
                idle.push_back(frame);
    }
    for (const std::string& frame : idle)
    {
        auto cell = cells.find(frame);
        if (cell == cells.end() || cell->second->picture.empty())
        {
            error = "the standing frame " + frame + " of " + id + " is no picture";
            return nullptr;
        }
        const serialized::AtlasSprite& c = *cell->second;
        if (figure->drawn.empty())
        {
            figure->width = c.width;
            figure->height = c.height;
            figure->drawn.assign(size_t(c.width) * size_t(c.height), false);
        }
        if (c.width != figure->width || c.height != figure->height)
        {
            error = "the standing frames of " + id + " differ in size";
            return nullptr;
        }
        for (size_t i = 0; i < figure->drawn.size(); ++i)
            if (c.picture[i * 4 + 3] > 127)
                figure->drawn[i] = true;
    }
    if (figure->drawn.empty())
    {
        error = "no standing frame for " + id;
        return nullptr;
    }
    return figure;
}

// The view in raster pixels: kRaster pixels a point of the HUD root's 320.
constexpr int kRaster = 2;
constexpr double kTopBar = 32, kAvatarRow = 258;

// A figure drawn on the view: its drawn pixels in its box.
struct Drawn
{
    int left = 0, top = 0, right = 0, bottom = 0; // raster pixels, right and bottom past the last
    std::vector<bool> on;
    int count = 0;
    bool At(int x, int y) const
    {
        return x >= left && y >= top && x < right && y < bottom &&
               on[size_t(y - top) * size_t(right - left) + size_t(x - left)];
    }
};

Drawn Draw(const Figure& figure, const Vec& feet, double scale, bool mirrored, const Vec& eye, double focal,
           double viewWidth)
{
    const double depth = feet.z - eye.z;
    const double s = focal / depth * kRaster;   // raster pixels a world unit
    const double cell = scale / figure.pixelsPerUnit; // world units a cell pixel
    const double ax = std::trunc(figure.width * 0.5), ay = std::trunc(figure.height * 0.5);
    const double cx = viewWidth * kRaster / 2 + (feet.x - eye.x) * s;
    const double cy = 160.0 * kRaster - (feet.y + scale * figure.middle - eye.y) * s; // the cell's middle
    Drawn d;
    d.left = int(std::floor(cx - ax * cell * s)) - 1;
    d.right = int(std::ceil(cx + ax * cell * s)) + 1;
    d.top = int(std::floor(cy - ay * cell * s)) - 1;
    d.bottom = int(std::ceil(cy + ay * cell * s)) + 1;
    d.on.assign(size_t(d.right - d.left) * size_t(d.bottom - d.top), false);
    for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x)
        {
            // The raster pixel's middle back in the cell.
            double u = ((x + 0.5) - cx) / (s * cell);
            const double v = ((y + 0.5) - cy) / (s * cell);
            if (mirrored)
                u = -u;
            const int i = int(std::floor(u + ax)), j = int(std::floor(v + ay));
            if (figure.At(i, j))
            {
                d.on[size_t(y - d.top) * size_t(d.right - d.left) + size_t(x - d.left)] = true;
                ++d.count;
            }
        }
    return d;
}

int Shared(const Drawn& a, const Drawn& b)
{
    int shared = 0;
    for (int y = std::max(a.top, b.top); y < std::min(a.bottom, b.bottom); ++y)
        for (int x = std::max(a.left, b.left); x < std::min(a.right, b.right); ++x)
            shared += a.At(x, y) && b.At(x, y);
    return shared;
}

// The drawn pixels of a figure outside the view's part between the top bar and the avatar row.
int Outside(const Drawn& d, double viewWidth)
{
    int outside = 0;
    for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x)
            if (d.At(x, y) && (x < 0 || x >= viewWidth * kRaster || y < kTopBar * kRaster || y >= kAvatarRow * kRaster))
                ++outside;
    return outside;
}

// One place of a battle and the units that may stand on it.
struct Place
{
    std::string name;
    Vec feet;
    std::vector<std::string> displays;
    double scale;
    bool mirrored;
};

// One battle's line-up at one stop point.
struct LineUp
{
    std::string what;
    Vec eye;
    double focal;
    std::vector<Place> places;
};

// A terrain's stop points: each one's camera and places, by name.
struct StopPlaces
{
    Vec eye;
    std::map<std::string, Vec> at;
};
std::map<int, StopPlaces> StopsOf(const std::string& terrain)
{
    const auto transforms = terrain_text::Transforms(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains/" + terrain + ".txt");
    std::map<long, int> stops;
    for (const auto& [tr, node] : transforms)
        if (node.name.rfind("StopPoint", 0) == 0)
            stops[tr] = std::stoi(node.name.substr(9));
    std::map<int, StopPlaces> out;
    for (const auto& [tr, node] : transforms)
    {
        auto stop = stops.find(node.father);
        if (stop == stops.end())
            continue;
        if (node.name == "Camera")
            out[stop->second].eye = terrain_text::World(transforms, tr);
        else if (node.name.rfind("Player", 0) == 0 || node.name.rfind("Opponent", 0) == 0)
            out[stop->second].at[node.name] = terrain_text::World(transforms, tr);
    }
    return out;
}

class FigureFormationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string art = VANTA_ART_DIR;
        if (art.empty())
            GTEST_SKIP() << "built without the art set";
        serialized::SetAtlasArtRoot(art);
    }
    void TearDown() override { serialized::SetAtlasArtRoot(""); }

    const Figure* FigureOf(const std::string& id)
    {
        auto found = m_figures.find(id);
        if (found != m_figures.end())
            return found->second.get();
        std::string error;
        std::unique_ptr<Figure> figure = ReadFigure(id, error);
        EXPECT_TRUE(figure) << error;
        if (figure && std::getenv("VANTA_TRACE_FIGURES"))
        {
            int left = figure->width, right = -1, top = figure->height, bottom = -1;
            for (int y = 0; y < figure->height; ++y)
                for (int x = 0; x < figure->width; ++x)
                    if (figure->At(x, y))
                        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                        bottom = std::max(bottom, y);
            std::printf("figure %s: x %d-%d y %d-%d of %dx%d at %g a unit\n", id.c_str(), left, right, top, bottom,
                        figure->width, figure->height, figure->pixelsPerUnit);
            for (int y = 0; y < figure->height; ++y)
            {
                std::string row;
                for (int x = 0; x < figure->width; ++x)
                    row += figure->At(x, y) ? '#' : '.';
                std::printf("mask %s %d %s\n", id.c_str(), y, row.c_str());
            }
        }
        return (m_figures[id] = std::move(figure)).get();
    }

    // The player's units' display ids.
    std::vector<std::string> PlayerDisplays()
    {
        std::set<std::string> ids;
        const rapidjson::Document units = SeedTable("unit_data");
        for (const auto& entry : units["data"].GetObject())
            if (std::string id = DisplayOf(entry.value); !id.empty())
                ids.insert(id);
        return {ids.begin(), ids.end()};
    }

    // The squad's six places at a stop point, each for any of the player's units.
    std::vector<Place> Squad(const StopPlaces& stop, const std::vector<std::string>& slots = {"0", "1", "2", "3", "4", "5"})
    {
        std::vector<Place> places;
        for (const std::string& slot : slots)
        {
            const std::string name = "Player" + slot;
            EXPECT_TRUE(stop.at.count(name)) << name;
            if (stop.at.count(name))
                places.push_back({name, stop.at.at(name), PlayerDisplays(), 1.0, false});
        }
        return places;
    }

    // Every pair of places of the line-up drawn with every pair of their units, on a view of
    // the aspect; the worst shared count and its pair, and each figure outside the view.
    struct Result
    {
        int worst = 0;
        double worstShare = 0;
        std::string worstPair, outside;
        int outsidePixels = 0;
    };
    Result Measure(const LineUp& lineUp, double viewWidth)
    {
        Result result;
        std::vector<std::vector<Drawn>> drawn(lineUp.places.size());
        for (size_t i = 0; i < lineUp.places.size(); ++i)
            for (const std::string& id : lineUp.places[i].displays)
            {
                const Figure* figure = FigureOf(id);
                if (!figure)
                    return result;
                const Place& p = lineUp.places[i];
                drawn[i].push_back(Draw(*figure, p.feet, p.scale, p.mirrored, lineUp.eye, lineUp.focal, viewWidth));
                if (const int out = Outside(drawn[i].back(), viewWidth); out > result.outsidePixels)
                {
                    result.outsidePixels = out;
                    result.outside = p.name + " (" + id + ")";
                }
            }
        const bool trace = std::getenv("VANTA_TRACE_FIGURES") != nullptr;
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j)
                for (size_t a = 0; a < drawn[i].size(); ++a)
                    for (size_t b = 0; b < drawn[j].size(); ++b)
                    {
                        const int shared = Shared(drawn[i][a], drawn[j][b]);
                        if (trace && shared > 0)
                            std::printf("trace %s %s-%s %s-%s %d\n", lineUp.what.substr(0, 20).c_str(),
                                        lineUp.places[i].name.c_str(), lineUp.places[i].displays[a].c_str(),
                                        lineUp.places[j].name.c_str(), lineUp.places[j].displays[b].c_str(), shared);
                        if (shared > result.worst)
                        {
                            result.worst = shared;
                            result.worstShare = double(shared) / std::min(drawn[i][a].count, drawn[j][b].count);
                            result.worstPair = lineUp.places[i].name + " (" + lineUp.places[i].displays[a] + ") and " +
                                               lineUp.places[j].name + " (" + lineUp.places[j].displays[b] + ")";
                        }
                    }
        return result;
    }

    // Every line-up the game ships.
    std::vector<LineUp> LineUps()
    {
        std::vector<LineUp> lineUps;
        const double questFocal = 160 / std::tan(Fov(VANTA_SOURCE_DIR "/content/game/BattleScene.txt") * M_PI / 360.0);
        const rapidjson::Document dungeons = SeedTable("dungeon_stats"), groups = SeedTable("dungeon_battle_group"),
                                  mobs = SeedTable("mob_group_data"), monsters = SeedTable("monster_data");
        // The quests of the quest map, wave k at stop point k.
        for (const auto& entry : dungeons["data"].GetObject())
        {
            const rapidjson::Value& dungeon = entry.value;
            auto name = dungeon.FindMember("rn");
            if (name == dungeon.MemberEnd() || !name->value.IsString() ||
                std::string(name->value.GetString()).rfind("chapter", 0) != 0)
                continue;
            std::string terrain;
            if (auto assets = dungeon.FindMember("_assets"); assets != dungeon.MemberEnd() && assets->value.IsObject())
                if (auto bt = assets->value.FindMember("bt"); bt != assets->value.MemberEnd() && bt->value.IsObject() &&
                                                              bt->value.HasMember("k"))
                    terrain = bt->value["k"].GetString();
            if (terrain.empty() ||
                !std::filesystem::exists(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains/" + terrain + ".txt"))
                continue;
            const auto stops = StopsOf(terrain);
            for (const auto& group : groups["data"].GetObject())
            {
                if (IntField(group.value, "gi") != IntField(dungeon, "mr"))
                    continue;
                const int wave = IntField(group.value, "mq");
                if (!stops.count(wave))
                    continue;
                const StopPlaces& stop = stops.at(wave);
                LineUp lineUp{"quest " + std::string(entry.name.GetString()) + " on " + terrain + ", wave " +
                                  std::to_string(wave) + ", battle group " + group.name.GetString(),
                              stop.eye, questFocal, Squad(stop)};
                for (const auto& mob : mobs["data"].GetObject())
                {
                    const int monster = IntField(mob.value, "mi");
                    if (IntField(mob.value, "gi") != IntField(group.value, "rl") || monster < 1 ||
                        !monsters["data"].HasMember(std::to_string(monster).c_str()))
                        continue;
                    const std::string place = "Opponent" + std::to_string(IntField(mob.value, "mp") - 1);
                    EXPECT_TRUE(stop.at.count(place)) << place;
                    const int type = IntField(mob.value, "mt");
                    // A boss at its prefab's boss scale (1.5), an elite halfway to it.
                    const double scale = type == 3 ? 1.5 : type == 2 ? 1.25 : 1.0;
                    lineUp.places.push_back({place, stop.at.count(place) ? stop.at.at(place) : Vec{},
                                             {DisplayOf(monsters["data"][std::to_string(monster).c_str()])}, scale, true});
                }
                lineUps.push_back(lineUp);
            }
        }
        // The prologue's boss fight on the arena map: the squad in slots 0, 1, 2, 4 and 5, the
        // two bats at three quarters of their size in the enemies' slots 2 and 3, the bear at
        // its boss scale in slot 5.
        const auto arena = StopsOf("Arena_Map");
        if (arena.count(0))
        {
            const StopPlaces& stop = arena.at(0);
            LineUp prologue{"the prologue's boss fight", stop.eye,
                            160 / std::tan(Fov(VANTA_SOURCE_DIR "/content/game/BossFightTutorialScene.txt") * M_PI / 360.0),
                            Squad(stop, {"0", "1", "2", "4", "5"})};
            prologue.places.push_back({"Opponent2", stop.at.at("Opponent2"), {"301"}, 0.75, true});
            prologue.places.push_back({"Opponent3", stop.at.at("Opponent3"), {"301"}, 0.75, true});
            prologue.places.push_back({"Opponent5", stop.at.at("Opponent5"), {"312"}, 1.5, true});
            lineUps.push_back(prologue);
            // The arena: two squads of the players' units.
            LineUp pvp{"the arena", stop.eye,
                       160 / std::tan(Fov(VANTA_SOURCE_DIR "/content/game/PVPScene.txt") * M_PI / 360.0), Squad(stop)};
            for (Place p : Squad(stop))
            {
                p.name = "Opponent" + p.name.substr(6);
                p.feet = stop.at.at(p.name);
                p.mirrored = true;
                pvp.places.push_back(p);
            }
            lineUps.push_back(pvp);
        }
        return lineUps;
    }

    std::map<std::string, std::unique_ptr<Figure>> m_figures;
};

TEST_F(FigureFormationTest, NoTwoFiguresShareADrawnPixelAtTheirPlacesAndEachIsInViewAt16By9And4By3)
{
    const std::vector<LineUp> lineUps = LineUps();
    ASSERT_GT(lineUps.size(), 3u);
    int quests = 0;
    for (const LineUp& lineUp : lineUps)
        quests += lineUp.what.rfind("quest", 0) == 0;
    EXPECT_GT(quests, 3);
    struct Aspect
    {
        const char* name;
        double width;
    };
    for (const Aspect& aspect : {Aspect{"16:9", 568}, Aspect{"4:3", 320.0 * 4 / 3}})
    {
        int worst = 0;
        std::string worstWhat;
        for (const LineUp& lineUp : lineUps)
        {
            SCOPED_TRACE(std::string(aspect.name) + ", " + lineUp.what);
            const Result r = Measure(lineUp, aspect.width);
            EXPECT_EQ(r.worst, 0) << r.worstPair << " share " << r.worst << " drawn pixels, " << int(r.worstShare * 100 + 0.5)
                                  << " % of the smaller figure";
            EXPECT_EQ(r.outsidePixels, 0) << r.outside << " has " << r.outsidePixels << " drawn pixels outside the view";
            if (r.worst > worst)
            {
                worst = r.worst;
                worstWhat = lineUp.what + ": " + r.worstPair + " (" + std::to_string(int(r.worstShare * 100 + 0.5)) + " %)";
            }
        }
        std::printf("%s: the most two figures share: %d pixels%s%s\n", aspect.name, worst, worst ? ", " : "",
                    worstWhat.c_str());
    }
}
}

namespace
{
// The leg kinds of a terrain's waypoints, by the waypoint's transform: the kind its
// ActionPointInfo gives the leg that leaves it.
std::map<long, int> WaypointKinds(const std::string& path)
{
    std::istringstream in(ReadText(path));
    std::map<long, long> transformObject; // transform -> game object
    std::map<long, int> objectKind;       // game object -> kind
    std::string line, kind;
    long id = 0, object = 0;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first, name;
        words >> first;
        if (first == "object")
        {
            words >> id >> kind;
            object = 0;
        }
        else if (first == "pptr" && (words >> name) && name == "m_GameObject")
        {
            long file = 0;
            words >> file >> object;
            if (kind == "Transform")
                transformObject[id] = object;
        }
        else if (first == "int32" && (words >> name) && name == "m_terrainActionType")
            words >> objectKind[object];
    }
    std::map<long, int> kinds;
    for (const auto& [transform, go] : transformObject)
        if (objectKind.count(go))
            kinds[transform] = objectKind.at(go);
    return kinds;
}
}

// Between waves the squad marches on the ground: every player place's route from a stop
// point to the next (its legs through the place's waypoints; a hop's arc at the march speed,
// 8 units a second, under the terrain movement's gravity, 15), seen through the static camera
// from the stop point's camera point (which moves along x only), keeps the unit's feet on the
// ground band: below the line where the ground meets the back wall and above the avatar row.
TEST_F(FigureFormationTest, BetweenWavesEveryUnitsFeetStayOnTheGroundBand)
{
    constexpr double kMarchSpeed = 8, kGravity = 15, kHop = 0;
    const double focal = 160 / std::tan(Fov(VANTA_SOURCE_DIR "/content/game/BattleScene.txt") * M_PI / 360.0);
    int routes = 0, hops = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains"))
    {
        if (entry.path().extension() != ".txt")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto transforms = terrain_text::Transforms(entry.path().string());
        const std::map<long, int> kinds = WaypointKinds(entry.path().string());
        std::map<int, long> stops;
        double wallZ = 0;
        for (const auto& [tr, node] : transforms)
        {
            if (node.name.rfind("StopPoint", 0) == 0)
                stops[std::stoi(node.name.substr(9))] = tr;
            if (node.name == "BackWall")
                wallZ = terrain_text::World(transforms, tr).z;
        }
        for (const auto& [index, stop] : stops)
        {
            if (!stops.count(index + 1))
                continue;
            std::map<std::string, long> here, next;
            for (const auto& [tr, node] : transforms)
            {
                if (node.father == stop)
                    here[node.name] = tr;
                if (node.father == stops.at(index + 1))
                    next[node.name] = tr;
            }
            ASSERT_TRUE(here.count("Camera"));
            const Vec eye = terrain_text::World(transforms, here.at("Camera"));
            const double groundEdge = 160 + eye.y * focal / (wallZ - eye.z);
            for (int slot = 0; slot < 6; ++slot)
            {
                const std::string name = "Player" + std::to_string(slot);
                ASSERT_TRUE(here.count(name) && next.count(name)) << name;
                SCOPED_TRACE("from stop point " + std::to_string(index) + ", " + name);
                ++routes;
                // The route's points: the place, its waypoints in order, the next place.
                std::vector<std::pair<Vec, int>> points{{terrain_text::World(transforms, here.at(name)), 1}};
                std::map<std::string, long> waypoints;
                for (const auto& [tr, node] : transforms)
                    if (node.father == here.at(name) && node.name.rfind("Waypoint", 0) == 0)
                        waypoints[node.name] = tr;
                for (const auto& [wname, tr] : waypoints)
                    points.push_back({terrain_text::World(transforms, tr), kinds.count(tr) ? kinds.at(tr) : 1});
                points.push_back({terrain_text::World(transforms, next.at(name)), 1});
                double highest = 0, lowest = 1e9; // feet on the screen, in points
                for (size_t leg = 0; leg + 1 < points.size(); ++leg)
                {
                    const Vec& a = points[leg].first;
                    const Vec& b = points[leg + 1].first;
                    const double depth = a.z - eye.z, s = focal / depth;
                    const bool hop = points[leg].second == kHop;
                    hops += hop;
                    const double duration = std::fabs(b.x - a.x) / kMarchSpeed;
                    const double speedY = duration > 0 ? (b.y - a.y + 0.5 * kGravity * duration * duration) / duration : 0;
                    for (int step = 0; step <= 100; ++step)
                    {
                        const double t = duration * step / 100, f = step / 100.0;
                        const double y = hop ? a.y + speedY * t - 0.5 * kGravity * t * t : a.y + (b.y - a.y) * f;
                        const double feet = 160 - (y - eye.y) * s;
                        highest = std::min(highest == 0 ? feet : highest, feet);
                        lowest = std::max(lowest == 1e9 ? feet : lowest, feet);
                    }
                }
                EXPECT_GT(highest, groundEdge) << "the feet drawn on the back wall";
                EXPECT_LE(lowest, kAvatarRow) << "the feet under the avatar row";
            }
        }
    }
    EXPECT_GT(routes, 0);
    EXPECT_GT(hops, 0) << "a route hops";
}
