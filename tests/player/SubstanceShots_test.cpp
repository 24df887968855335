// The substance bundle in the player on a 480 x 320 screen: the left quad's procedural
// material is animated (its shots differ), the right one's is computed once and kept in
// the bundle cache; a second run on the same folder shows what the cache holds (its
// pixels changed between the runs) and does not write it again.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Shot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Shot Load(const std::string& path)
{
    Shot shot;
    vanta::test::DecodePng(path, shot.width, shot.height, shot.rgba);
    return shot;
}

// The pixels of a quad's inner square (a left or right half's middle), as bytes.
std::vector<uint8_t> Region(const Shot& shot, bool right)
{
    std::vector<uint8_t> out;
    if (shot.width != 480 || shot.height != 320)
        return out;
    const int x0 = right ? 300 : 100, y0 = 110;
    for (int y = y0; y < y0 + 100; ++y)
        for (int x = x0; x < x0 + 80; ++x)
        {
            const uint8_t* p = shot.rgba.data() + 4 * (static_cast<size_t>(y) * shot.width + x);
            out.insert(out.end(), p, p + 3);
        }
    return out;
}

// Distinct colours of a region: a flat region has one.
size_t Colours(const std::vector<uint8_t>& region)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < region.size(); i += 3)
        colours.insert(region[i] << 16 | region[i + 1] << 8 | region[i + 2]);
    return colours.size();
}

// Every "*.cache" file under the run folder with its bytes.
std::map<std::string, std::string> CacheFiles(const std::string& run)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run))
        if (entry.is_regular_file() && entry.path().extension() == ".cache")
            files[entry.path().string()] = vanta::test::ReadFile(entry.path().string());
    return files;
}

std::string Play(const std::string& run, const std::string& tag)
{
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle",        VANTA_SUBSTANCE_BUNDLE,
                                           "--run-dir",  run,               "--size",
                                           "480x320",    "--scale",         "1",
                                           "--frames",   "150",             "--screenshot-at",
                                           "60:" + tag + "60.png", "--screenshot-at", "150:" + tag + "150.png"};
    const std::string logPath = run + "-" + tag + ".log";
    EXPECT_EQ(vanta::test::RunProgram(args, logPath), 0) << vanta::test::ReadFile(logPath);
    return vanta::test::ReadFile(logPath);
}
}

TEST(SubstanceShotsTest, TheAnimatedQuadMovesAndTheCachedOneIsReadBackUnchanged)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::string first = Play(run, "a");
    EXPECT_EQ(first.find("Exception"), std::string::npos) << first;
    EXPECT_EQ(first.find("ProceduralMaterial"), std::string::npos) << first;
    EXPECT_EQ(first.find("substance"), std::string::npos) << first;
    const Shot a60 = Load(run + "/out/a60.png"), a150 = Load(run + "/out/a150.png");
    const std::vector<uint8_t> left60 = Region(a60, false), left150 = Region(a150, false);
    const std::vector<uint8_t> right60 = Region(a60, true), right150 = Region(a150, true);
    ASSERT_FALSE(left60.empty());
    ASSERT_FALSE(right60.empty());
    // Both textured (not one flat colour, not the one-pixel placeholder's red).
    EXPECT_GT(Colours(left60), 20u);
    EXPECT_GT(Colours(right60), 10u);
    EXPECT_NE(left60, left150) << "the animated material moves";
    EXPECT_EQ(right60, right150) << "the cached material does not";
    const std::map<std::string, std::string> cached = CacheFiles(run);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached.begin()->first.substr(cached.begin()->first.size() - 8), "31.cache");

    // The second run must show what the cache holds: its pixels become one colour.
    std::string changed = cached.begin()->second;
    for (size_t i = 16; i + 3 < changed.size(); i += 4)
        changed.replace(i, 4, std::string("\x20\x40\xC0\xFF", 4));
    ASSERT_TRUE(vanta::test::WriteFile(cached.begin()->first, changed));
    const std::string second = Play(run, "b");
    EXPECT_EQ(second.find("Exception"), std::string::npos) << second;
    EXPECT_EQ(second.find("ProceduralMaterial"), std::string::npos) << second;
    const Shot b150 = Load(run + "/out/b150.png");
    const std::vector<uint8_t> right = Region(b150, true);
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(Colours(right), 1u) << "read back from the cache";
    EXPECT_EQ(std::vector<uint8_t>(right.begin(), right.begin() + 3), (std::vector<uint8_t>{0x20, 0x40, 0xC0}));
    EXPECT_EQ(CacheFiles(run).begin()->second, changed) << "the cache is not written again";
}
