// The battle terrains' formation places seen through the battle's static camera: in a
// battle of five player units against three enemies every unit stands on its own part
// of the screen, inside it, its frame at least as tall as a card's portrait.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Vec
{
    double x = 0, y = 0, z = 0;
};

struct Node
{
    std::string name;
    Vec local;
    long father = 0; // its parent's transform
};

// The objects of a text prefab: each transform's game object name, local position and
// parent transform.
std::map<long, Node> Transforms(const std::string& path)
{
    std::ifstream in(path);
    std::map<long, std::string> names;   // game object -> name
    std::map<long, long> objectOf;       // transform -> game object
    std::map<long, Node> transforms;
    std::string line, kind;
    long id = 0;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "object")
        {
            words >> id >> kind;
            continue;
        }
        std::string type;
        words >> type;
        if (kind == "GameObject" && first == "string" && type == "m_Name")
        {
            std::string rest;
            std::getline(words, rest);
            const size_t open = rest.find('"'), close = rest.rfind('"');
            names[id] = rest.substr(open + 1, close - open - 1);
        }
        else if (kind == "Transform" && first == "pptr" && type == "m_GameObject")
        {
            long file = 0, object = 0;
            words >> file >> object;
            objectOf[id] = object;
        }
        else if (kind == "Transform" && first == "vector3" && type == "m_LocalPosition")
            words >> transforms[id].local.x >> transforms[id].local.y >> transforms[id].local.z;
        else if (kind == "Transform" && first == "pptr" && type == "m_Father")
        {
            long file = 0;
            words >> file >> transforms[id].father;
        }
    }
    for (auto& [tr, node] : transforms)
        node.name = names[objectOf[tr]];
    return transforms;
}

Vec World(const std::map<long, Node>& transforms, long tr)
{
    Vec p;
    for (int depth = 0; tr && depth < 16; ++depth)
    {
        const Node& n = transforms.at(tr);
        p.x += n.local.x;
        p.y += n.local.y;
        p.z += n.local.z;
        tr = n.father;
    }
    return p;
}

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

TEST(Formation, FiveAgainstThreeStandApartOnScreenAtPortraitSize)
{
    // The player's view: 568 x 320 points; a card's portrait is 84 points tall; a unit's
    // frame is 1.5 world units tall and 1.5 wide, its feet at its place.
    constexpr double kWidth = 568, kHeight = 320, kPortrait = 84, kFrame = 1.5;
    const double fov = StaticCameraFov();
    ASSERT_GT(fov, 0);
    const double focal = (kHeight / 2) / std::tan(fov * M_PI / 360.0);
    int terrains = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains"))
    {
        if (entry.path().extension() != ".txt")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++terrains;
        const std::map<long, Node> transforms = Transforms(entry.path().string());
        // Each stop point's camera and its player and opponent places.
        std::map<long, long> cameraOf;
        std::map<long, std::map<std::string, long>> places;
        for (const auto& [tr, node] : transforms)
        {
            if (node.name == "Camera")
                cameraOf[node.father] = tr;
            else if (node.name.rfind("Player", 0) == 0 || node.name.rfind("Opponent", 0) == 0)
                places[node.father][node.name] = tr;
        }
        ASSERT_FALSE(cameraOf.empty());
        for (const auto& [stop, camera] : cameraOf)
        {
            const Vec eye = World(transforms, camera);
            struct Shot
            {
                std::string name;
                double x, feet, height;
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
                shots.push_back({name, kWidth / 2 + (p.x - eye.x) * scale, kHeight / 2 - (p.y - eye.y) * scale,
                                 kFrame * scale});
            }
            for (size_t i = 0; i < shots.size(); ++i)
            {
                const Shot& a = shots[i];
                SCOPED_TRACE(a.name);
                EXPECT_GE(a.height, kPortrait);
                // The whole frame across the screen, the feet on it.
                EXPECT_GE(a.x - a.height / 2, 0.0);
                EXPECT_LE(a.x + a.height / 2, kWidth);
                EXPECT_LE(a.feet, kHeight);
                EXPECT_GE(a.feet - a.height, 0.0);
                for (size_t j = i + 1; j < shots.size(); ++j)
                {
                    const Shot& b = shots[j];
                    // Apart by at least half a frame: a unit never hides another.
                    const double apart = std::hypot(a.x - b.x, a.feet - b.feet);
                    EXPECT_GE(apart, std::min(a.height, b.height) / 2) << a.name << " and " << b.name;
                }
            }
        }
    }
    EXPECT_GE(terrains, 4);
}
}
