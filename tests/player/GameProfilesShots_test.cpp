// The shipped first run plays on every built-in device profile: its taps, given in the game's
// view, follow each screen (16:9, 3:2 and 4:3, at scales 2 and 3, OpenGL ES 2 and 3), so each
// run passes the terms, the login, the name, the prologue fight and the wake-up to the
// home screen, with its eight shots, each a drawn screen (the
// automatic rendering choice never takes the recording Metal device, whose frames hold
// their clears alone).
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

class ProfilesShotsTest : public GameBundleShotsTest
{
};

// The colours of a shot, up to a few hundred: a flat clear has one or two.
size_t Colours(const vanta::test::Picture& shot)
{
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < shot.rgba.size() && seen.size() < 400; i += 4 * 7)
        seen.insert(shot.rgba[i] << 16 | shot.rgba[i + 1] << 8 | shot.rgba[i + 2]);
    return seen.size();
}

TEST_F(ProfilesShotsTest, TheFirstRunReachesHomeOnEveryBuiltInProfile)
{
    const std::string input = m_Temp / "first-run.txt";
    std::ofstream(input) << vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT);
    for (const char* profile : {"phone-ios81", "phone6plus-ios82", "tablet-ios8", "phone-ios7", "phone-unknown"})
    {
        SCOPED_TRACE(profile);
        const std::string run = m_Temp / profile;
        const std::string log = run + ".log";
        const int status = vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", run,
                                                    "--profile", profile, "--seconds", "900", "--draw", "written",
                                                    "--input", input, "--url-map-file", m_Ready + ".url-map"},
                                                   log);
        const std::string console = vanta::test::ReadFile(log);
        ASSERT_EQ(status, 0) << console.substr(console.size() > 4000 ? console.size() - 4000 : 0);
        EXPECT_EQ(console.find("Metal"), std::string::npos) << "a profile with Metal draws with OpenGL ES";
        EXPECT_NE(console.find("MainScreen is ready for input"), std::string::npos);
        for (const char* shot : {"terms", "login", "name", "prologue", "boss", "rush", "wake", "home"})
        {
            vanta::test::Picture picture;
            ASSERT_TRUE(picture.Load(run + "/out/shots/" + shot + ".png")) << shot;
            EXPECT_GT(Colours(picture), 8u) << shot << " is a flat screen";
        }
    }
}
}
