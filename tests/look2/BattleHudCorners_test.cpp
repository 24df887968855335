// The battle HUD's corner buttons on every screen the game runs on (the HUD root is 320
// points high, as wide as the screen's aspect, 4:3 the narrowest): in the quest battle, the
// prologue's boss fight and the arena, the auto and fast-forward buttons (48 x 30) hang from
// a parent that an anchor holds on the HUD camera's bottom-right corner, and lie wholly in
// the view at the bottom right; the menu and combo-list buttons likewise from the top right.
#include "tests/support/TerrainPrefabText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BattleHudCornersTest, TheCornerButtonsStandInTheViewAt16By9And4By3)
{
    struct Corner
    {
        const char* name;
        int side;       // the anchor's side: 4 top right, 6 bottom right
        double x, y;    // the corner in the view's points at 568 x 320, y down
        std::vector<const char*> buttons;
    };
    const Corner corners[] = {{"TopRightCorner", 4, 568, 0, {"MenuButton", "ComboInfoButton"}},
                              {"BottomRightCorner", 6, 568, 320, {"Auto_button", "FastForward_button"}}};
    for (const char* level : {"BattleScene", "BossFightTutorialScene", "PVPScene"})
    {
        SCOPED_TRACE(level);
        const std::string path = std::string(VANTA_SOURCE_DIR "/content/game/") + level + ".txt";
        const std::string text = ReadText(path);
        const auto scene = terrain_text::Transforms(path);
        for (const Corner& corner : corners)
        {
            SCOPED_TRACE(corner.name);
            std::smatch m;
            EXPECT_TRUE(std::regex_search(
                text, m,
                std::regex(std::string("string m_Name \"") + corner.name +
                           "\"[\\s\\S]*?pptr m_Script 2 193\\s+string m_Name \"\"\\s+pptr uiCamera 0 [1-9][0-9]*\\s+pptr "
                           "widgetContainer 0 0\\s+pptr panelContainer 0 0\\s+int32 side " +
                           std::to_string(corner.side) + "\\s")))
                << "an anchor holds the corner on the HUD camera's corner";
            long at = 0;
            for (const auto& [tr, node] : scene)
                if (node.name == corner.name)
                    at = tr;
            ASSERT_NE(at, 0);
            std::map<std::string, terrain_text::Vec> buttons;
            for (const auto& [tr, node] : scene)
                if (node.father == at)
                    buttons[node.name] = node.local;
            for (const char* name : corner.buttons)
            {
                ASSERT_TRUE(buttons.count(name)) << name << " under the corner";
                const terrain_text::Vec local = buttons.at(name);
                for (double width : {568.0, 320.0 * 4 / 3, 480.0})
                {
                    // The corner at the view's corner, the button at its offset (y up).
                    const double x = width - (568 - corner.x) + local.x, y = corner.y - local.y;
                    EXPECT_GE(x - 24, 0.0) << name << " at " << width;
                    EXPECT_LE(x + 24, width) << name << " at " << width;
                    EXPECT_GE(y - 16, 0.0) << name << " at " << width;
                    EXPECT_LE(y + 16, 320.0) << name << " at " << width;
                    EXPECT_GT(x, width - 140) << name << " at the right of the view at " << width;
                }
            }
        }
    }
}
}

namespace
{
// The arena's fighters' labels (name, points and league of each side) stand under the battle
// header's top bar (its top 32 points, where the gold, souls and wave counters and the top
// buttons are), their text (12 points for a name, 9 for the others) wholly below it.
TEST(BattleHudCornersTest, TheArenasNamePlatesStandUnderTheBattleHeader)
{
    const auto scene = terrain_text::Transforms(VANTA_SOURCE_DIR "/content/game/PVPScene.txt");
    int plates = 0;
    for (const auto& [tr, node] : scene)
        for (const char* side : {"Player", "Enemy"})
            for (const char* what : {"Name", "ABP", "Rank"})
                if (node.name == std::string(side) + what)
                {
                    ++plates;
                    const double half = std::string(what) == "Name" ? 6 : 4.5;
                    EXPECT_GE(160 - node.local.y - half, 32.0) << node.name;
                }
    EXPECT_EQ(plates, 6);
}
}
