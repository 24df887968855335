// The game tour (content/input/tour.txt) in the game bundle, tried as scripts/run.sh
// --tour plays it: a new account's first run to the user's data, the tour's player
// merged into its saved state and every copy the server keeps, then one run through
// every screen. One run for all the checks: every screen's line in the tour's order and
// the tour's own end before its quit; a shot per screen, none flat and no two equal; the
// contact sheet of the shots with one cell per shot.
#include "tests/player/GameBundleShotsSupport.h"
#include "tools/contactsheet/ContactSheet.h"

#include <optional>
#include <regex>
#include <sstream>

namespace
{
using namespace game_bundle_test;

// The tour's lines: the patterns its lines wait on and the shots it takes, in order.
struct TourLines
{
    std::vector<std::string> waits;
    std::vector<std::string> shots;
};

TourLines ReadTour(const std::string& text)
{
    TourLines tour;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("log:\"", 0) == 0)
            tour.waits.push_back(line.substr(5, line.find("\"+") - 5));
        if (const size_t at = line.find(" screenshot "); at != std::string::npos)
            tour.shots.push_back(line.substr(at + 12));
    }
    return tour;
}

// The first pattern that no console line matches after the line the pattern before it
// matched, or "".
std::string FirstUnmatchedInOrder(const std::string& log, const std::vector<std::string>& patterns)
{
    std::istringstream in(log);
    std::string line;
    for (const std::string& pattern : patterns)
    {
        const std::regex re(pattern);
        bool found = false;
        while (!found && std::getline(in, line))
            found = std::regex_search(line, re);
        if (!found)
            return pattern;
    }
    return "";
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
    const TourLines tour = ReadTour(script);
    ASSERT_GT(tour.waits.size(), 20u);
    ASSERT_GT(tour.shots.size(), 20u);
    ASSERT_EQ(Run(script, 900), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    // Each screen's line in turn, then the tour's last line before its quit, well before
    // the run's limit.
    std::vector<std::string> waits = tour.waits;
    waits.push_back("^The tour is over: every screen was visited$");
    EXPECT_EQ(FirstUnmatchedInOrder(log, waits), "");
    const std::smatch ran = [&] {
        std::smatch match;
        std::regex_search(log, match, std::regex("Ran ([0-9]+) frames"));
        return match;
    }();
    ASSERT_FALSE(ran.empty());
    EXPECT_LT(std::stoi(ran[1]), 900 * 60) << "the tour ended by its quit";

    // One shot per screen, named after it, none flat, no two equal.
    std::vector<Image> shots;
    std::set<std::string> names;
    for (const std::string& name : tour.shots)
    {
        EXPECT_EQ(name.rfind("shots/tour/", 0), 0u) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " is taken twice";
        shots.push_back(Shot(name));
        ASSERT_EQ(shots.back().width, 568) << name;
        EXPECT_GT(Colours(shots.back()), 6) << name << " is flat";
    }
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << tour.shots[i] << " equals " << tour.shots[j];

    // The contact sheet as scripts/run.sh writes it: a cell per shot in the tour's order,
    // each cell the shot scaled down (its pixels' mean within a few levels of the
    // shot's) with its name written under it; no cell past the last shot.
    std::vector<std::string> command{VANTA_CONTACT_SHEET, "--out", m_Temp / "tour.png"};
    for (const std::string& name : tour.shots)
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
                EXPECT_NEAR(inCell[c], inShot[c], 4.0) << tour.shots[i] << " channel " << c;
            EXPECT_GT(light, 20) << tour.shots[i] << " has its name under it";
        }
        else
        {
            EXPECT_LT(inCell[0] + inCell[1] + inCell[2], 3 * 40.0) << "cell " << i << " is empty";
            EXPECT_EQ(light, 0) << "cell " << i << " has no name";
        }
    }
}
}
