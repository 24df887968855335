// The prologue's boss fight as laid out on the screen, in the HUD root's points (320
// high on every device profile the game runs on, the view as wide as the screen's
// aspect, 4:3 too): every unit stands in the view and no two share more of their boxes
// than the formation allows; the HUD's top buttons stand in the view from its top-right
// corner; the boss's HP bar lies wholly in the view, under the HUD's top bar and clear
// of its buttons, of every unit and of the other bars; the tutorial's instruction box
// ("Tap the marked heroes to form a combo.") covers no widget of the HUD, no unit and no
// enemy's bar. Units stand on the places of the arena map, where the boss fight is fought
// (players in slots 0, 1, 2, 4 and 5, bats in the enemies' slots 2 and 3, the boss in slot
// 5 at its boss scale); a bar hangs over its figure's head (the figure's top read from the unit's
// standing frame of the art set) or at the frame's top, whichever is lower.
#include "tests/support/TerrainPrefabText.h"
#include "tools/serialized/AtlasDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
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

struct Rect
{
    double left, top, right, bottom; // points, x from the view's middle, y down from its top
};
bool Overlap(const Rect& a, const Rect& b)
{
    return std::min(a.right, b.right) > std::max(a.left, b.left) && std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}
std::string Show(const Rect& r)
{
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return out.str();
}

// A camera's vertical field of view (degrees), named in a level.
double Fov(const std::string& level, const std::string& camera)
{
    std::istringstream in(ReadText(level));
    std::string line;
    bool inCamera = false;
    while (std::getline(in, line))
    {
        if (line.find("string m_Name \"" + camera + "\"") != std::string::npos)
            inCamera = true;
        if (inCamera && line.find("float fieldOfView") != std::string::npos)
            return std::stod(line.substr(line.rfind(' ') + 1));
    }
    return 0;
}

// How high over a unit's feet its figure reaches (world units at size 1): the standing
// frame's highest half-opaque row, its frame 1.8 units (72 pixels) high with the feet
// 0.75 under its middle; the frame's top without the art set.
double FigureTop(int display)
{
    const std::string text =
        ReadText(std::string(VANTA_GAME_BUNDLE_BUILD) + "/units/units/p" + std::to_string(display) + ".txt");
    const std::string art = VANTA_ART_DIR;
    const size_t atlasAt = text.find("\natlas unit" + std::to_string(display) + " \"");
    if (art.empty() || atlasAt == std::string::npos)
        return 1.8;
    serialized::SetAtlasArtRoot(art);
    const size_t open = text.find('"', atlasAt), close = text.find('"', open + 1);
    serialized::AtlasDescription atlas;
    std::string error;
    const bool parsed = serialized::ParseAtlasDescription(text.substr(open + 1, close - open - 1), atlas, error);
    serialized::SetAtlasArtRoot("");
    EXPECT_TRUE(parsed) << error;
    for (const serialized::AtlasSprite& cell : atlas.sprites)
        if (cell.name == "idle" && !cell.picture.empty())
            for (int32_t y = 0; y < cell.height; ++y)
                for (int32_t x = 0; x < cell.width; ++x)
                    if (cell.picture[(static_cast<size_t>(y) * static_cast<size_t>(cell.width) + static_cast<size_t>(x)) * 4 + 3] > 127)
                        return (cell.height / 2.0 + 30 - y) / 40.0;
    return 1.8;
}

struct Screen
{
    const char* name;
    double width, height;
};
constexpr Screen kScreens[] = {
    {"480x320", 480, 320}, {"568x320", 568, 320}, {"736x414", 736, 414}, {"1024x768", 1024, 768}};
}

TEST(BossFightLayout, TheBossBarAndTheInstructionBoxStandClearOfEveryWidgetAndUnit)
{
    const double focal = 160 / std::tan(Fov(VANTA_SOURCE_DIR "/content/game/BossFightTutorialScene.txt", "StaticCamera") *
                                         M_PI / 360.0);
    ASSERT_GT(focal, 0);
    const auto transforms = terrain_text::Transforms(VANTA_SOURCE_DIR "/content/game/prefabs/Terrains/Arena_Map.txt");
    std::map<std::string, long> at;
    long stop0 = 0;
    for (const auto& [tr, node] : transforms)
        if (node.name == "StopPoint0")
            stop0 = tr;
    for (const auto& [tr, node] : transforms)
        if (node.father == stop0)
            at[node.name] = tr;
    ASSERT_TRUE(at.count("Camera"));
    const Vec eye = terrain_text::World(transforms, at.at("Camera"));

    // The HP bar's shape (its layout, 50 points a unit): the gauge and its badge on the left.
    const std::string barLayout = ReadText(VANTA_SOURCE_DIR "/content/game/layout/hpbar_layout.py");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(barLayout, m, std::regex("WIDTH, HEIGHT = ([0-9]+), ([0-9]+)")));
    const double barLeft = (std::stod(m[1]) / 2 + 14.5) * 0.02, barRight = (std::stod(m[1]) / 2 + 1) * 0.02;
    const double barHalf = (std::stod(m[2]) / 2 + 1) * 0.02;

    struct Unit
    {
        std::string name;
        Rect body, bar;
        bool enemy;
    };
    std::vector<Unit> units;
    struct Placed
    {
        std::string place;
        int display;
        double scale;
        bool enemy;
    };
    // The prologue's squad (five units, their figures about as tall as a frame) and its
    // enemies: two bats, which the boss fight draws at three quarters of their size, and
    // the boss, a bear at the boss scale.
    const Placed placed[] = {{"Player0", 0, 1, false},     {"Player1", 0, 1, false},     {"Player2", 0, 1, false},
                             {"Player4", 0, 1, false},     {"Player5", 0, 1, false},     {"Opponent2", 301, 0.75, true},
                             {"Opponent3", 301, 0.75, true}, {"Opponent5", 312, 1.5, true}};
    for (const Placed& p : placed)
    {
        ASSERT_TRUE(at.count(p.place)) << p.place;
        const Vec feet = terrain_text::World(transforms, at.at(p.place));
        const double s = focal / (feet.z - eye.z), x = (feet.x - eye.x) * s, y = 160 - (feet.y - eye.y) * s;
        const double figure = p.display ? FigureTop(p.display) : 1.8;
        const double barAt = std::min(1.8, figure + 0.15) * p.scale;
        Unit u{p.place,
               {x - 0.55 * p.scale * s, y - std::min(1.15, figure) * p.scale * s, x + 0.55 * p.scale * s, y},
               {x - barLeft * p.scale * s, y - (barAt + barHalf * p.scale) * s, x + barRight * p.scale * s,
                y - (barAt - barHalf * p.scale) * s},
               p.enemy};
        units.push_back(u);
    }
    const Unit& boss = units.back();

    // The HUD: the top bar over the view's top 32 points, its combo-list and menu buttons
    // (40 x 32) under a parent the HUD's anchor holds on the view's top-right corner.
    const auto scene = terrain_text::Transforms(VANTA_SOURCE_DIR "/content/game/BossFightTutorialScene.txt");
    const std::string sceneText = ReadText(VANTA_SOURCE_DIR "/content/game/BossFightTutorialScene.txt");
    long corner = 0;
    for (const auto& [tr, node] : scene)
        if (node.name == "TopRightCorner")
            corner = tr;
    ASSERT_NE(corner, 0) << "the top buttons' corner";
    ASSERT_TRUE(std::regex_search(sceneText, m, std::regex("string m_Name \"TopRightCorner\"[\\s\\S]*?pptr m_Script 2 193\\s+"
                                                           "string m_Name \"\"\\s+pptr uiCamera 0 [1-9][0-9]*\\s+pptr "
                                                           "widgetContainer 0 0\\s+pptr panelContainer 0 0\\s+int32 side 4")))
        << "an anchor holds the corner on the HUD camera's top right";
    std::vector<std::pair<std::string, Vec>> buttons;
    for (const auto& [tr, node] : scene)
        if (node.father == corner && (node.name == "MenuButton" || node.name == "ComboInfoButton"))
            buttons.push_back({node.name, node.local});
    ASSERT_EQ(buttons.size(), 2u);
    const auto widgetsOn = [&](double half) {
        std::vector<std::pair<std::string, Rect>> rects;
        for (const auto& [name, at] : buttons)
            rects.push_back({name, {half + at.x - 20, -at.y - 16, half + at.x + 20, -at.y + 16}});
        return rects;
    };
    // The instruction box: its panel around the box's point (its layer's root is 320 high,
    // origin at the view's middle, y up).
    const auto box = terrain_text::Transforms(VANTA_SOURCE_DIR "/content/game/prefabs/UiLayers/TutorialArrowBoxLayer.txt");
    Vec boxAt;
    bool found = false;
    for (const auto& [tr, node] : box)
        if (node.name == "Box")
        {
            boxAt = node.local;
            found = true;
        }
    ASSERT_TRUE(found);
    const std::string boxText = ReadText(VANTA_SOURCE_DIR "/content/game/prefabs/UiLayers/TutorialArrowBoxLayer.txt");
    ASSERT_TRUE(std::regex_search(boxText, m, std::regex("m_Name \"Background\"[\\s\\S]*?m_LocalScale ([0-9.]+) ([0-9.]+) 1")));
    const double boxWidth = std::stod(m[1]), boxHeight = std::stod(m[2]);
    const Rect panel{boxAt.x - boxWidth / 2, 160 - boxAt.y - boxHeight / 2, boxAt.x + boxWidth / 2,
                     160 - boxAt.y + boxHeight / 2};

    for (const Screen& screen : kScreens)
    {
        SCOPED_TRACE(screen.name);
        const double half = 320 * screen.width / screen.height / 2;
        const auto widgets = widgetsOn(half);
        // The top buttons: in the view, below its top edge, clear of each other.
        for (const auto& [name, widget] : widgets)
        {
            EXPECT_GE(widget.left, -half) << name << " " << Show(widget);
            EXPECT_LE(widget.right, half) << name << " " << Show(widget);
            EXPECT_GE(widget.top, 0.0) << name << " " << Show(widget);
        }
        EXPECT_FALSE(Overlap(widgets[0].second, widgets[1].second));
        // The boss's bar, and the boss under it: in the view, the bar under the top bar,
        // clear of the buttons, the units and the other bars.
        EXPECT_GE(boss.bar.left, -half) << Show(boss.bar);
        EXPECT_LE(boss.bar.right, half) << Show(boss.bar);
        EXPECT_LE(boss.body.right, half) << Show(boss.body);
        // Every unit in the view (a player's whole frame, an enemy's creature), and no two
        // creatures sharing more than the formation allows (an eighth of the smaller box),
        // the boss at its size among them.
        for (const Unit& u : units)
        {
            EXPECT_GE(u.body.left, -half) << u.name << " " << Show(u.body);
            EXPECT_LE(u.body.right, half) << u.name << " " << Show(u.body);
            for (const Unit& v : units)
            {
                if (&v <= &u)
                    continue;
                const double shared = std::max(0.0, std::min(u.body.right, v.body.right) - std::max(u.body.left, v.body.left)) *
                                      std::max(0.0, std::min(u.body.bottom, v.body.bottom) - std::max(u.body.top, v.body.top));
                const auto area = [](const Rect& r) { return (r.right - r.left) * (r.bottom - r.top); };
                EXPECT_LE(shared, std::min(area(u.body), area(v.body)) / 8) << u.name << " and " << v.name;
            }
        }
        EXPECT_GE(boss.bar.top, 32.0) << "under the top bar: " << Show(boss.bar);
        for (const auto& [name, widget] : widgets)
            EXPECT_FALSE(Overlap(boss.bar, widget)) << name << " " << Show(boss.bar);
        for (const Unit& u : units)
        {
            if (&u == &boss)
                continue;
            EXPECT_FALSE(Overlap(boss.bar, u.body)) << u.name << " " << Show(boss.bar) << " " << Show(u.body);
            if (u.enemy)
            {
                EXPECT_FALSE(Overlap(boss.bar, u.bar)) << u.name << "'s bar";
            }
        }
        // The instruction box: in the view, clear of the HUD, the units and the enemies' bars.
        EXPECT_GE(panel.left, -half) << Show(panel);
        EXPECT_LE(panel.right, half) << Show(panel);
        EXPECT_GE(panel.top, 32.0) << Show(panel);
        for (const auto& [name, widget] : widgets)
            EXPECT_FALSE(Overlap(panel, widget)) << name;
        for (const Unit& u : units)
        {
            EXPECT_FALSE(Overlap(panel, u.body)) << u.name << " " << Show(panel) << " " << Show(u.body);
            if (u.enemy)
            {
                EXPECT_FALSE(Overlap(panel, u.bar)) << u.name << "'s bar";
            }
        }
    }
}
