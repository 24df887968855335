// The game tour (content/input/tour.txt) in the game bundle, tried as scripts/run.sh
// --tour plays it: a new account's first run to the user's data, the tour's player
// merged into its saved state and every copy the server keeps, then one run through
// every screen. One run for all the checks: the run ends cleanly (the player fails a
// run whose awaited line never came); what the screens drew, from the game's lines (no
// text shown as its raw key, the chapter choice's areas, the gem shop's packs and a
// purchase, the rankings from Rank); a shot per screen, none flat and no two equal; the
// contact sheet of the shots with one cell per shot.
#include "tests/player/GameBundleShotsSupport.h"
#include "tools/contactsheet/ContactSheet.h"

#include <fstream>
#include <map>
#include <optional>
#include <regex>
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
        // The server credits the store stand-in's completed payments (its ledger in the
        // player's device folder), as scripts/run.sh starts it for the tour.
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--store-ledger",
                                           m_Temp / "run/device/store/completed.jsonl", "--ready-file", m_Ready,
                                           "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port;
        ASSERT_GT(m_Port, 0);
    }
    // The tour's run with the store catalogue scripts/run.sh passes.
    int RunTour(const std::string& input, int seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", std::to_string(seconds),
                                        "--store-config", VANTA_TOUR_STORE, "--input", script, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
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
    ASSERT_EQ(RunTour(script, 900), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    // What the screens drew, from the game's own lines: every text a screen asked for has
    // its words, none shows its raw key (upper case with underscores).
    const std::regex queried("^queried value for key ([A-Z0-9_]+) is (.*)$");
    const std::regex rawKey("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$");
    std::map<std::string, std::string> texts;
    {
        std::istringstream lines(log);
        std::smatch match;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_match(line, match, queried))
            {
                texts[match[1]] = match[2];
                EXPECT_FALSE(std::regex_match(match[2].str(), rawKey)) << match[1] << " is shown as its key";
            }
    }
    // The world door's chapter choice names its six chapters by their areas.
    for (const char* area : {"AREA_OLDHARTH_TEXT", "AREA_TAVIMOR_TEXT", "AREA_FENDLE_TEXT", "AREA_JORROW_TEXT",
                             "AREA_DROVIK_TEXT", "AREA_TORVEL_TEXT"})
        EXPECT_TRUE(texts.count(area)) << area << ": the chapter choice names its chapters";
    EXPECT_TRUE(texts.count("SHOP_COMING_SOON_TEXT")) << "the chapters ahead are locked with their caption";
    // The gem shop lists the store's packs and buys one.
    EXPECT_EQ(log.find("No bundle data available for shop!"), std::string::npos) << "the gem shop is empty";
    EXPECT_NE(log.find("AttemptToPurchaseIAP"), std::string::npos) << "a pack is bought";
    // The rankings open twice: from the arena's menu and from the home's Rank.
    size_t rankings = 0;
    for (size_t at = log.find("queried value for key ARENA_OVERALLRANKING_TEXT"); at != std::string::npos;
         at = log.find("queried value for key ARENA_OVERALLRANKING_TEXT", at + 1))
        ++rankings;
    EXPECT_GE(rankings, 2u) << "Rank opens the arena's rankings";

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

    // The friend hub leaves the navigation bar shown: its Home (14, 300) is not the hub's
    // backdrop (300, 250).
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "shots/tour/friends.png")
        {
            const uint8_t* home = shots[i].AtRoot(14 - 284, 160 - 300);
            const uint8_t* backdrop = shots[i].AtRoot(300 - 284, 160 - 250);
            EXPECT_FALSE(Near(home, backdrop[0], backdrop[1], backdrop[2])) << "the friend hub hides the bar";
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
