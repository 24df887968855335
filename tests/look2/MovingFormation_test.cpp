// The formation in motion: whole quest fights (the fixture quest and the first chapter's
// second quest) in auto battle on every battle terrain of the game, the units standing on
// the terrain's own formation places, sampled every third frame from the squad's entry to
// the quest's clear. At every sample, seen through the battle's static camera from the
// stop point's camera point, no two units at their places share more than an eighth of the
// smaller creature box (no two figures there share a pixel: FigureFormation_test.cpp); an
// attacker runs straight to its target's side and may pass or stand by the units of the
// row between. No two enemies' HP bars touch.
// The heroic rushes' cut-ins are left out (the field is not drawn then). The boxes are in
// the HUD root's points, 320 high on every device profile, so a distance between two units
// on screen is the same on each of them.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include "game/battle/tasks/TerrainInfo.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "tests/support/TerrainPrefabText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

namespace quest_battle_test
{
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

// The static battle camera's vertical field of view (degrees), from the battle scene.
double StaticCameraFov()
{
    std::istringstream in(ReadText(VANTA_SOURCE_DIR "/content/game/BattleScene.txt"));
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

// The HP bar over a unit, in world units at the unit's size: its gauge's half width
// and its badge left of it, from the bar's layout (50 points a unit).
struct BarShape
{
    double left = 0, right = 0, halfHeight = 0;
};
BarShape BarLayout()
{
    const std::string text = ReadText(VANTA_SOURCE_DIR "/content/game/layout/hpbar_layout.py");
    std::smatch m;
    BarShape bar;
    if (std::regex_search(text, m, std::regex("WIDTH, HEIGHT = ([0-9]+), ([0-9]+)")))
    {
        const double width = std::stod(m[1]), height = std::stod(m[2]);
        // The background one point wider on each side; the 13-point badge centred 8
        // points left of the gauge's left end.
        bar.left = (width / 2 + 8 + 6.5) * 0.02;
        bar.right = (width / 2 + 1) * 0.02;
        bar.halfHeight = (height / 2 + 1) * 0.02;
    }
    return bar;
}

struct Box
{
    double left, top, right, bottom;
    double Area() const { return (right - left) * (bottom - top); }
};
double Shared(const Box& a, const Box& b)
{
    const double x = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double y = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return std::max(0.0, x) * std::max(0.0, y);
}
bool Touch(const Box& a, const Box& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) > -0.5 &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > -0.5;
}

class MovingFormationTest : public QuestFixture
{
protected:
    // A terrain object of the battle with the prefab's stop points, each with its six
    // player and six opponent places and its camera point, as the prefab places them.
    Ref<GameObject> TerrainFrom(const std::string& path)
    {
        const auto transforms = terrain_text::Transforms(path);
        std::map<int, long> stops;
        for (const auto& [tr, node] : transforms)
            if (node.name.rfind("StopPoint", 0) == 0)
                stops[std::stoi(node.name.substr(9))] = tr;
        Ref<GameObject> root = Make("Terrain");
        Ref<game::TerrainInfo> info = root->AddComponent<game::TerrainInfo>();
        info->init();
        auto place = [&](const std::string& name, const Ref<GameObject>& parent, const Vec& at) {
            Ref<GameObject> object = Make(name.c_str());
            object->get_transform()->SetParent(parent->get_transform(), false);
            object->get_transform()->set_localPosition(Vector3(float(at.x), float(at.y), float(at.z)));
            return object;
        };
        auto point = [&](const std::string& name, const Ref<GameObject>& parent, const Vec& at) {
            Ref<GameObject> object = place(name, parent, at);
            object->AddComponent<game::UnitStopPoint>()->m_actionPointList = objrt::New<game::GameObjects>();
            return object;
        };
        for (const auto& [index, stopTr] : stops)
        {
            Ref<GameObject> stop = place("StopPoint" + std::to_string(index), root, transforms.at(stopTr).local);
            Ref<game::TerrainStopPoint> points = stop->AddComponent<game::TerrainStopPoint>();
            points->m_playerActionPoints = objrt::New<game::GameObjects>();
            points->m_opponentActionPoints = objrt::New<game::GameObjects>();
            std::map<std::string, long> children;
            for (const auto& [tr, node] : transforms)
                if (node.father == stopTr)
                    children[node.name] = tr;
            for (int slot = 0; slot < 6; ++slot)
            {
                const std::string p = "Player" + std::to_string(slot), o = "Opponent" + std::to_string(slot);
                EXPECT_TRUE(children.count(p) && children.count(o)) << path;
                points->m_playerActionPoints->Add(point(p, stop, transforms.at(children[p]).local));
                points->m_opponentActionPoints->Add(point(o, stop, transforms.at(children[o]).local));
            }
            EXPECT_TRUE(children.count("Camera")) << path;
            points->m_cameraActionPoints = point("Camera", stop, transforms.at(children["Camera"]).local);
            m_cameras.push_back(terrain_text::World(transforms, children["Camera"]));
            info->addUnitStopPoints(stop);
        }
        root->SetActive(false);
        m_prefabs.Target()->Add(root);
        return root;
    }
    bool Rushing()
    {
        Ref<game::PVEControl::Rushes> rushes = Control()->get_formedTriggerSkillTaskList();
        for (int32_t i = 0; rushes && i < rushes->get_Count(); ++i)
            if (Ref<game::TriggeredSkillTask> rush = rushes->get_Item(i); rush && rush->get_Running())
                return true;
        return false;
    }

    struct Shot
    {
        std::string name;
        bool enemy;
        Box body, rest, bar, restBar;
    };
    // Every standing unit's creature box and HP bar on the screen, where it stands and on
    // its own place, seen from the current stop point's camera point.
    std::vector<Shot> Shots(double focal, const BarShape& bar)
    {
        constexpr double kBodyWidth = 1.1, kBodyHeight = 1.15, kBarHeight = 1.8;
        Ref<game::TerrainHandler> terrain = Manager()->GetComponent<game::TerrainHandler>();
        const int stop = std::clamp(terrain->get_currentStopPointIndex(), 0, int(m_cameras.size()) - 1);
        const Vec eye = m_cameras[size_t(stop)];
        std::vector<Shot> shots;
        for (UNIT_SIDE side : {UNIT_SIDE::PLAYER, UNIT_SIDE::OPPONENT})
            for (Ref<GameObject> unit : *Units()->getUnitList(side))
            {
                Ref<game::BattleUnitData> data = unit ? unit->GetComponent<game::BattleUnitData>() : nullptr;
                if (!data || data->get_isKOed() || !unit->get_activeInHierarchy())
                    continue;
                const double size = unit->get_transform()->get_lossyScale().y;
                auto project = [&](Vector3 at, Box& body, Box& gauge) {
                    const double depth = at.z - eye.z;
                    const double s = focal / std::max(depth, 0.5);
                    const double x = (at.x - eye.x) * s, feet = 160 - (at.y - eye.y) * s;
                    body = {x - kBodyWidth * size * s / 2, feet - kBodyHeight * size * s, x + kBodyWidth * size * s / 2,
                            feet};
                    const double barY = feet - kBarHeight * size * s;
                    gauge = {x - bar.left * size * s, barY - bar.halfHeight * size * s, x + bar.right * size * s,
                             barY + bar.halfHeight * size * s};
                };
                Shot shot{Name(unit), side == UNIT_SIDE::OPPONENT, {}, {}, {}, {}};
                project(unit->get_transform()->get_position(), shot.body, shot.bar);
                project(terrain->getCurrentUnitStopPos(unit), shot.rest, shot.restBar);
                shots.push_back(shot);
            }
        return shots;
    }

    std::vector<Vec> m_cameras;
};

struct Fight
{
    std::string terrain;
    uint32_t quest;
};

// The terrains quests are fought on (a stop point for the entry and one per wave), each
// with the fixture quest and the first chapter's second quest.
std::vector<Fight> Fights()
{
    std::vector<Fight> fights;
    for (const auto& entry : std::filesystem::directory_iterator(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains"))
    {
        if (entry.path().extension() != ".txt")
            continue;
        int stops = 0;
        for (const auto& [tr, node] : terrain_text::Transforms(entry.path().string()))
            stops += node.name.rfind("StopPoint", 0) == 0;
        if (stops >= 4)
            for (uint32_t quest : {kFixtureQuest, 10002u})
                fights.push_back({entry.path().stem().string(), quest});
    }
    std::sort(fights.begin(), fights.end(),
              [](const Fight& a, const Fight& b) { return std::tie(a.terrain, a.quest) < std::tie(b.terrain, b.quest); });
    return fights;
}

class MovingFormationFight : public MovingFormationTest, public ::testing::WithParamInterface<Fight>
{
};

TEST_P(MovingFormationFight, NoTwoUnitsShareASpotAndNoTwoBarsTouch)
{
    const double focal = 160 / std::tan(StaticCameraFov() * M_PI / 360.0);
    const BarShape bar = BarLayout();
    ASSERT_GT(bar.left, 0);
    WriteFixturePlayer();
    SetUpQuest(20270103, GetParam().quest);
    LoadQuestAssets();
    // The fixture's units draw no sprite: each measures a still sprite of the size of the art
    // set's figures (about 1.25 x 1.4 units), which an attacker keeps from its target.
    for (Ref<GameObject> prefab : *m_prefabs.Target())
        if (Ref<game::AnimationPlayer> player = prefab ? prefab->GetComponent<game::AnimationPlayer>() : nullptr)
            if (prefab->GetComponent<game::BattleUnitView>())
            {
                player->m_animatorObject = nullptr;
                battle_unit_size_test::GiveSize(prefab, Vector3(1.25f, 1.4f, 0.0f));
            }
    Ref<GameObject> terrain = TerrainFrom(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains/" + GetParam().terrain + ".txt");
    BuildManager(true)->GetComponent<game::TerrainHandler>()->set_TerrainPrefab(terrain);
    int frames = 0, samples = 0, moving = 0, overlaps = 0, touches = 0, passing = 0;
    std::string firstOverlap, firstTouch;
    // An attacker runs straight to its target's side, passing the units between, and strikes
    // beside it, where another unit of the row may stand: a pair with a unit off its place is
    // counted, not bounded; units at their places share no more than the bound.
    const int limit = 150 * 60;
    while (!(Control() && Control()->get_battleTask() && Ended()) && frames < limit)
    {
        Frames(1);
        if (++frames % 3 || !Control() || !Control()->get_battleTask() || Rushing())
            continue;
        const std::vector<Shot> shots = Shots(focal, bar);
        ++samples;
        if (std::getenv("VANTA_TRACE_FORMATION") && frames % 15 == 0)
        {
            std::string line = std::to_string(frames) + " stop " +
                               std::to_string(Manager()->GetComponent<game::TerrainHandler>()->get_currentStopPointIndex());
            for (const Shot& s : shots)
                line += " " + s.name.substr(0, s.name.find('_')) + ":" + std::to_string(int(s.body.left - s.rest.left));
            std::printf("%s\n", line.c_str());
        }
        for (size_t i = 0; i < shots.size(); ++i)
        {
            const Shot& a = shots[i];
            moving += std::fabs(a.body.left - a.rest.left) > 1.0;
            for (size_t j = i + 1; j < shots.size(); ++j)
            {
                const Shot& b = shots[j];
                const double smaller = std::min(a.body.Area(), b.body.Area());
                // No pair shares more than that, whether or not its places share some.
                const double bound = smaller / 8;
                const bool atPlaces = Shared(a.body, a.rest) >= a.body.Area() - 1 && Shared(b.body, b.rest) >= b.body.Area() - 1;
                if (Shared(a.body, b.body) > bound && !atPlaces)
                {
                    ++passing;
                    continue;
                }
                if (Shared(a.body, b.body) > bound && ++overlaps == 1)
                    firstOverlap = a.name + " and " + b.name + " at frame " + std::to_string(frames) + ": " +
                                   std::to_string(Shared(a.body, b.body)) + " of " +
                                   std::to_string(std::min(a.body.Area(), b.body.Area())) + " (off their places by " +
                                   std::to_string(a.body.left - a.rest.left) + ", " +
                                   std::to_string(a.body.bottom - a.rest.bottom) + " and " +
                                   std::to_string(b.body.left - b.rest.left) + ", " +
                                   std::to_string(b.body.bottom - b.rest.bottom) + " points)";
                // The enemies' bars show their gauges (the squad's show only status marks).
                if (a.enemy && b.enemy && !Touch(a.restBar, b.restBar) && Touch(a.bar, b.bar) && ++touches == 1)
                    firstTouch = a.name + " and " + b.name + " at frame " + std::to_string(frames);
            }
        }
    }
    EXPECT_TRUE(Ended()) << "after " << frames << " frames";
    EXPECT_GT(samples, 200);
    EXPECT_GT(moving, 0) << "some unit moved off its place";
    EXPECT_EQ(overlaps, 0) << "first: " << firstOverlap;
    EXPECT_EQ(touches, 0) << "first: " << firstTouch;
    std::printf("%d samples, %d pairs with a unit off its place over the bound\n", samples, passing);
}

INSTANTIATE_TEST_SUITE_P(Terrains, MovingFormationFight, ::testing::ValuesIn(Fights()),
                         [](const ::testing::TestParamInfo<Fight>& info) {
                             return info.param.terrain + "_" + std::to_string(info.param.quest);
                         });

// At rest, enemies' bars do not touch either: every pair of opponent places of a stop
// point of every terrain, with their bars at the height the prefab's anchor gives.
TEST(MovingFormation, NoTwoEnemiesBarsTouchAtTheirPlaces)
{
    const double focal = 160 / std::tan(StaticCameraFov() * M_PI / 360.0);
    const BarShape bar = BarLayout();
    ASSERT_GT(bar.left, 0);
    for (const auto& entry : std::filesystem::directory_iterator(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains"))
    {
        if (entry.path().extension() != ".txt")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto transforms = terrain_text::Transforms(entry.path().string());
        std::map<long, std::map<std::string, long>> at;
        for (const auto& [tr, node] : transforms)
            if (node.name == "Camera" || node.name.rfind("Opponent", 0) == 0)
                at[node.father][node.name] = tr;
        for (const auto& [stop, points] : at)
        {
            if (!points.count("Camera"))
                continue;
            const Vec eye = terrain_text::World(transforms, points.at("Camera"));
            std::vector<std::pair<std::string, Box>> bars;
            for (const auto& [name, tr] : points)
            {
                if (name == "Camera")
                    continue;
                const Vec p = terrain_text::World(transforms, tr);
                const double s = focal / (p.z - eye.z), x = (p.x - eye.x) * s;
                const double y = 160 - (p.y + 1.8 - eye.y) * s;
                bars.push_back({name, {x - bar.left * s, y - bar.halfHeight * s, x + bar.right * s, y + bar.halfHeight * s}});
            }
            for (size_t i = 0; i < bars.size(); ++i)
                for (size_t j = i + 1; j < bars.size(); ++j)
                    EXPECT_FALSE(Touch(bars[i].second, bars[j].second)) << bars[i].first << " and " << bars[j].first;
        }
    }
}
}
}
