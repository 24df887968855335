// The game tour (content/input/tour.txt) in the game bundle, tried as scripts/run.sh
// --tour plays it: a new account's first run to the user's data, the tour's player
// merged into its saved state and every copy the server keeps, then one run through
// every screen. One run for all the checks: the run ends cleanly (the player fails a
// run whose awaited line never came); a shot per screen, none flat and no two equal;
// the contact sheet of the shots with one cell per shot.
#include "tests/player/GameBundleShotsSupport.h"
#include "tools/contactsheet/ContactSheet.h"

#include <optional>
#include <set>
#include <sstream>

namespace
{
using namespace game_bundle_test;

// The shots the tour takes, in order.
std::vector<std::string> TourShots(const std::string& text)
{
    std::vector<std::string> shots;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find(" screenshot "); at != std::string::npos)
            shots.push_back(line.substr(at + 12));
    return shots;
}

// The tour waits on the game's information lines, which the player prints only with a
// log level named (the test program's own environment is left as it was).
class GameTourShotsTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        if (const char* level = std::getenv("VANTA_GAME_LOG"))
            m_Level = level;
        setenv("VANTA_GAME_LOG", "info", 1);
        GameBundleShotsTest::SetUp();
    }
    void TearDown() override
    {
        GameBundleShotsTest::TearDown();
        if (m_Level)
            setenv("VANTA_GAME_LOG", m_Level->c_str(), 1);
        else
            unsetenv("VANTA_GAME_LOG");
    }
    std::optional<std::string> m_Level;
};

TEST_F(GameTourShotsTest, TheTourVisitsEveryScreenInOrderAndItsShotsMakeOneContactSheet)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
    const std::string script = vanta::test::ReadFile(VANTA_TOUR_INPUT);
    const std::vector<std::string> names = TourShots(script);
    ASSERT_GT(names.size(), 20u);
    // The player waits on each screen's line in turn and fails a run whose wait never
    // came, so a clean exit is the whole tour in order, ended by its quit.
    ASSERT_EQ(Run(script, 900), 0) << Log();
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();

    // One shot per screen, named after it, none flat, no two equal.
    std::set<std::string> taken;
    for (const std::string& name : names)
    {
        EXPECT_EQ(name.rfind("shots/tour/", 0), 0u) << name;
        EXPECT_TRUE(taken.insert(name).second) << name << " is taken twice";
    }
    const std::vector<Image> shots = ReadableShots(names, 6);
    ASSERT_EQ(shots.size(), names.size());
    for (size_t i = 0; i < shots.size(); ++i)
    {
        ASSERT_EQ(shots[i].width, 568) << names[i];
        for (size_t j = 0; j + 1 < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << names[i] << " equals " << names[j];
    }

    // The contact sheet as scripts/run.sh writes it: a cell per shot in the tour's order,
    // each cell the shot scaled down (its pixels' mean within a few levels of the
    // shot's) with its name written under it; no cell past the last shot.
    std::vector<std::string> command{VANTA_CONTACT_SHEET, "--out", m_Temp / "tour.png"};
    for (const std::string& name : names)
        command.push_back(m_Temp / ("run/out/" + name));
    ASSERT_EQ(vanta::test::RunProgram(command, m_Temp / "sheet.log"), 0) << vanta::test::ReadFile(m_Temp / "sheet.log");
    Image sheet;
    ASSERT_TRUE(vanta::test::DecodePng(m_Temp / "tour.png", sheet.width, sheet.height, sheet.rgba));
    const contactsheet::Layout layout;
    const int pictureHeight = layout.cellWidth * 320 / 568;
    const size_t rows = (shots.size() + layout.columns - 1) / layout.columns;
    EXPECT_EQ(sheet.width, layout.gap + layout.columns * (layout.cellWidth + layout.gap));
    EXPECT_EQ(sheet.height, layout.gap + static_cast<int>(rows) * (pictureHeight + layout.captionHeight + layout.gap));
    auto mean = [](const std::vector<uint8_t>& rgba, int width, int x0, int y0, int w, int h) {
        double sum[3] = {0, 0, 0};
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
        return std::array<double, 3>{sum[0] / (w * h), sum[1] / (w * h), sum[2] / (w * h)};
    };
    for (size_t i = 0; i < rows * layout.columns; ++i)
    {
        const contactsheet::Cell cell = contactsheet::CellAt(layout, pictureHeight, i);
        const std::array<double, 3> inCell = mean(sheet.rgba, sheet.width, cell.x, cell.y, cell.width, cell.pictureHeight);
        // The caption strip: light pixels where a name is written.
        int light = 0;
        for (int y = cell.y + cell.pictureHeight; y < cell.y + cell.pictureHeight + layout.captionHeight; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                light += sheet.rgba[(static_cast<size_t>(y) * sheet.width + x) * 4] > 160;
        if (i < shots.size())
        {
            const std::array<double, 3> inShot = mean(shots[i].rgba, shots[i].width, 0, 0, shots[i].width, shots[i].height);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(inCell[c], inShot[c], 4.0) << names[i] << " channel " << c;
            EXPECT_GT(light, 20) << names[i] << " has its name under it";
        }
        else
        {
            EXPECT_LT(inCell[0] + inCell[1] + inCell[2], 3 * 40.0) << "cell " << i << " is empty";
            EXPECT_EQ(light, 0) << "cell " << i << " has no name";
        }
    }
}
}
