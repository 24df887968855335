// A popup takes every touch over its panel and its dimmed backdrop: over each stacked popup
// a player past the tutorial opens from the home screen, a tap on a point where the screen
// beneath has a button (the home's daily login, a quest node, the profile's language) and a
// tap on the backdrop's corner change nothing: no other screen opens, no level loads.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

// The screens the game's information lines report between the two marks of the input.
std::vector<std::string> ScreensBetween(const std::string& log, const std::string& from, const std::string& to)
{
    std::vector<std::string> screens;
    const size_t begin = log.find(from);
    const size_t end = log.find(to, begin == std::string::npos ? 0 : begin);
    if (begin == std::string::npos || end == std::string::npos)
        return {"(a mark is missing)"};
    for (size_t at = log.find('\n', begin); at != std::string::npos && at < end; at = log.find('\n', at + 1))
    {
        const std::string line = log.substr(at + 1, log.find('\n', at + 1) - at - 1);
        if (line.rfind("Screen ", 0) == 0 || line.rfind("Loaded level ", 0) == 0 ||
            line.find("DailyLoginPopup ready") != std::string::npos)
            screens.push_back(line.substr(0, line.find(':')));
    }
    return screens;
}

class PopupTouchesShotsTest : public GameBundleShotsTest
{
};

TEST_F(PopupTouchesShotsTest, APopupTakesEveryTouchOverItsPanelAndBackdrop)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    struct Case
    {
        const char* what;
        const char* open;       // the input lines that open the popup, ending on its ready line
        const char* beneath;    // a tap where the screen beneath has a button
    };
    const Case cases[] = {
        {"the gem shop over the home's daily login", "log:\"MainScreen is ready for input\"+60 tap 392 14\n"
                                                     "log:\"SetupIAPPanel Function called\"+60",
         "tap 40 260"},
        {"the merchant over chapter 1's first node", "log:\"MainScreen is ready for input\"+60 tap 360 290\n"
                                                     "log:\"UINormalShopLayer is fired\"+60",
         "tap 140 200"},
        {"the credits over the profile's language", "log:\"MainScreen is ready for input\"+60 tap 110 60\n"
                                                    "log:\"queried value for key EDIT_NAME_TEXT\"+90 tap 459 295\n"
                                                    "log:\"^Screen CreditsPopup\"+30",
         "tap 109 295"},
    };
    setenv("VANTA_GAME_LOG", "info", 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string input = std::string(c.open) + " log \"popup open\"\n+1 screenshot open.png\n+1 " + c.beneath +
                                  "\n+60 tap 4 316\n+60 screenshot after.png\n+40 log \"taps done\"\n+1 quit\n";
        ASSERT_EQ(Run(input, 60), 0) << Log();
        const std::string log = Log();
        ASSERT_NE(log.find("taps done"), std::string::npos) << log;
        EXPECT_EQ(ScreensBetween(log, "popup open", "taps done"), std::vector<std::string>{}) << "nothing beneath reacts";
        const Image open = Shot("open.png"), after = Shot("after.png");
        ASSERT_EQ(open.width, 568);
        EXPECT_GT(Colours(after), 2);
    }
    unsetenv("VANTA_GAME_LOG");
}

// The credits name the art the game draws: with the art set, the set, its artists and its
// licence, as the README credits them.
TEST_F(PopupTouchesShotsTest, TheCreditsNameTheArtSetTheGameDraws)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    setenv("VANTA_GAME_LOG", "info", 1);
    ASSERT_EQ(Run("log:\"MainScreen is ready for input\"+60 tap 520 50\n+60 tap 110 60\n"
                  "log:\"queried value for key EDIT_NAME_TEXT\"+90 tap 459 295\n"
                  "log:\"^Screen CreditsPopup\"+30 screenshot credits.png\n+1 quit\n",
                  60),
              0)
        << Log();
    unsetenv("VANTA_GAME_LOG");
    const std::string log = Log();
    const size_t at = log.find("Screen CreditsPopup");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
#ifdef VANTA_ART_SET_CREDITED
    for (const char* text : {"The Battle for Wesnoth art set", "by the Battle for Wesnoth artists",
                             "licensed GPL-2.0-or-later"})
        EXPECT_NE(line.find(text), std::string::npos) << text << "\n" << line;
    EXPECT_EQ(line.find("generated pictures"), std::string::npos) << line;
#else
    EXPECT_NE(line.find("The build's generated pictures"), std::string::npos) << line;
#endif
}
} // namespace
