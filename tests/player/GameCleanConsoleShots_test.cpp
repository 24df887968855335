// A new player's first run, as scripts/run.sh plays it, leaves a console a person can read:
// no error line, none of the save's and upload's repeated lines, and no device token whole
// (a run of 64 hexadecimal digits).
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class CleanConsoleShotsTest : public GameBundleShotsTest
{
};

// The longest run of hexadecimal digits on the line.
size_t LongestHexRun(const std::string& line)
{
    size_t longest = 0, run = 0;
    for (char c : line)
    {
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(CleanConsoleShotsTest, AFirstRunsConsoleHoldsNoErrorNoiseOrToken)
{
    ASSERT_EQ(Run(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT), 900), 0) << Log();
    const std::string log = Log();
    // The run reached the home screen: its last shot is the home screen's.
    ASSERT_TRUE(std::filesystem::exists(m_Temp / "run/out/shots/home.png")) << log;
    struct Noise
    {
        const char* text;
        size_t most;
    };
    const Noise noise[] = {{"final path for saving stream data is", 0},
                           {"Going to make PutObjectRequest", 0},
                           {"Error: no achievements found", 0}};
    for (const Noise& n : noise)
    {
        size_t count = 0;
        for (size_t at = log.find(n.text); at != std::string::npos; at = log.find(n.text, at + 1))
            ++count;
        EXPECT_LE(count, n.most) << n.text;
    }
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        std::string lower = line;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("gl_khr_no_error") == std::string::npos)
        {
            EXPECT_EQ(lower.find("error"), std::string::npos) << line;
        }
        EXPECT_LT(LongestHexRun(line), 32u) << "a token whole: " << line;
        start = end + 1;
    }
}
} // namespace
