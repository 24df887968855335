// The game bundle in the player against a development server of its own, tried as a
// new user would: a first run to the user's data, the units fixture merged into its
// saved state, then the home's navigation unit button (190, 292) opens the UnitScene
// level's browser, the third card (3908) held opens the single-unit viewer, a tap on the
// model plays it, back returns to the browser, the sell button opens the sale, its first cell is picked
// and sold (the warning's OK, were it shown, stands where the second tap lands); the
// state is saved with one unit fewer and the sale's gold.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

// Occurrences of a text in another.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The number after a key in a JSON text, -1 without the key.
long long Number(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size() + 3));
}

// The saved state's units (the text between "units" and the formations).
std::string Units(const std::string& state)
{
    const size_t from = state.find("\"units\":");
    const size_t to = state.find("\"formation\":", from);
    return from == std::string::npos ? std::string() : state.substr(from, to - from);
}

// The bounding boxes (x, y, width, height, pixels) of the connected areas of a shot's
// pixels that `is` accepts, below `top` (in pixels from the top).
struct Blob
{
    int x, y, width, height, pixels;
};
template <typename Is>
std::vector<Blob> Blobs(const Image& image, int top, Is is)
{
    std::vector<Blob> out;
    std::vector<char> seen(static_cast<size_t>(image.width) * image.height, 0);
    auto at = [&](int x, int y) { return image.rgba.data() + 4 * (static_cast<size_t>(y) * image.width + x); };
    for (int y = top; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            if (seen[y * image.width + x] || !is(at(x, y)))
                continue;
            Blob blob{x, y, 0, 0, 0};
            int x1 = x, y1 = y;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[y * image.width + x] = 1;
            while (!todo.empty())
            {
                auto [px, py] = todo.back();
                todo.pop_back();
                ++blob.pixels;
                blob.x = std::min(blob.x, px), blob.y = std::min(blob.y, py);
                x1 = std::max(x1, px), y1 = std::max(y1, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int qx = px + dx, qy = py + dy;
                        if (qx < 0 || qy < top || qx >= image.width || qy >= image.height ||
                            seen[qy * image.width + qx] || !is(at(qx, qy)))
                            continue;
                        seen[qy * image.width + qx] = 1;
                        todo.push_back({qx, qy});
                    }
            }
            blob.width = x1 - blob.x + 1;
            blob.height = y1 - blob.y + 1;
            out.push_back(blob);
        }
    return out;
}

class GameUnitSceneShotsTest : public GameBundleShotsTest
{
protected:
    int RunLong(const std::string& input) { return Run(input, 90); }
    std::string StateFile() { return m_Temp / "home/Documents/State/gameState"; }
    std::string StateJson()
    {
        EXPECT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           (std::filesystem::path(VANTA_GAME_BUNDLE) / "Data/deployment-settings.txt").string(), "--state",
                                           StateFile()},
                                          m_Temp / "state.json"),
                  0);
        return vanta::test::ReadFile(m_Temp / "state.json");
    }
};

TEST_F(GameUnitSceneShotsTest, TheNavigationButtonOpensTheBrowserTheViewerAndTheSaleWhichSellsAUnitForGold)
{
    EchoGameWarnings();
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       (std::filesystem::path(VANTA_GAME_BUNDLE) / "Data/deployment-settings.txt").string(),
                                       "--merge-state", StateFile(), VANTA_PLAYER_FIXTURES "/units.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    const std::string before = StateJson();
    ASSERT_EQ(RunLong("log:\"MainScreen is loaded successfully!\"+900 tap 521 98\n+60 tap 521 98\n"
                      "+60 tap 190 292\nlog:\"UnitScene is loaded successfully!\"+120 screenshot browser.png\n"
                      "+1 touch down 1 400 150\n+90 touch up 1 400 150\n+120 screenshot viewer.png\n+1 tap 284 160\n+30 screenshot tapped.png\n"
                      "+1 tap 30 30\n+30 tap 455 28\n+30 tap 100 150\n+60 screenshot picked.png\n"
                      "+1 tap 500 290\n+30 tap 284 220\n+60 screenshot sold.png\n+1 lifecycle background\n"
                      "+30 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("UnitScene is loaded successfully!"), std::string::npos) << log;
    EXPECT_EQ(log.find("serialization layout"), std::string::npos) << "every object reads as written: " << log;
    EXPECT_EQ(log.find("Mismatched serialization"), std::string::npos) << log;

    const std::vector<Image> shots = ReadableShots({"browser.png", "viewer.png", "tapped.png", "picked.png", "sold.png"});

    // The browser's cards draw their rarity stars: the second card's unit two, the
    // third's one (the first card's none), each the star of a 14-unit sprite (the
    // root's 320 units high: a yellow star of about 6 points in its cell), not a dot.
    std::vector<Blob> stars;
    for (const Blob& blob : Blobs(shots[0], 100, [](const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 100; }))
        if (blob.pixels >= 12 && blob.width < 40 && blob.y > 60 && blob.y < 260) // not the sell button at the top
            stars.push_back(blob);
    ASSERT_EQ(stars.size(), 3u) << "stars in the browser's first row";
    for (const Blob& star : stars)
    {
        EXPECT_GE(star.width, 5) << star.x << "," << star.y;
        EXPECT_LE(star.width, 9) << star.x << "," << star.y;
        EXPECT_GE(star.height, 4) << star.x << "," << star.y;
        EXPECT_LE(star.height, 9) << star.x << "," << star.y;
        EXPECT_NEAR(star.y, stars[0].y, 1) << "one row";
    }
    EXPECT_NEAR(stars[1].x - stars[0].x, 16, 1) << "the second card's stars 16 units apart";

    // The first cell's unit sold: 3904 at no experience (level 1 of the level table),
    // without a stats record (its own rarity 1 is its tier): one unit fewer, 1 x 1 x 50
    // gold more.
    const std::string after = StateJson();
    EXPECT_EQ(Count(Units(after), "\"unit_id\""), Count(Units(before), "\"unit_id\"") - 1) << after;
    EXPECT_NE(Units(before).find("\"unit_id\":\"3904\""), std::string::npos);
    EXPECT_EQ(Units(after).find("\"unit_id\":\"3904\""), std::string::npos) << after;
    EXPECT_EQ(Number(after, "resource1") - Number(before, "resource1"), 50) << after;
}
}
