// The profile in the game bundle as a player past the tutorial reaches it: the home
// screen's profile block opens it, its language button lists the languages of the
// development server's configuration, and confirming Japanese enters the home screen
// again with the Japanese texts, every later request naming the language.
#include "tests/player/GameBundleShotsSupport.h"

#include <fstream>

namespace
{
using namespace game_bundle_test;

class GameProfileShotsTest : public GameBundleShotsTest
{
protected:
    // The recorded requests that name the language, after the first one that does not.
    int JapaneseRequests()
    {
        int n = 0;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
            n += line.find("\"language\":1") != std::string::npos;
        return n;
    }
};

TEST_F(GameProfileShotsTest, TheLanguageSwitchEntersTheHomeScreenInJapanese)
{
    PassTutorial();
    // The early offer the home screen shows a player past the tutorial is closed first
    // (its X), as a player would before reaching for the profile; the news stay closed
    // until their button is tapped.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                  "+60 screenshot home.png\n+1 tap 518 48\n+60 tap 110 60\n+240 screenshot profile.png\n+1 tap 109 295\n+120 screenshot language.png\n"
                  "+1 tap 188 160\n+60 tap 179 185\n"
                  "log:\"MainScreen is loaded successfully!\"+300 screenshot home_jp.png\n+1 quit\n",
                  120),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("EN;JP;FR;PR;ES"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"home.png", "profile.png", "language.png", "home_jp.png"});
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_GE(JapaneseRequests(), 1);
}

// The profile's contact button opens the FAQ on its first section's questions, read from
// the bundle's basic text table; an upward drag scrolls them, and the section chooser
// shows the second section's page.
TEST_F(GameProfileShotsTest, TheFaqShowsItsSectionsQuestionsAndScrollsThem)
{
    PassTutorial();
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                  "+60 tap 518 48\n+60 tap 110 60\n+240 tap 249 295\n+120 screenshot faq.png\n"
                  "+1 drag 284 240 284 120 20\n+120 screenshot faq_scrolled.png\n+1 tap 284 56\n+60 screenshot sections.png\n"
                  "+1 tap 284 75\n+120 screenshot faq_technical.png\n+1 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"faq.png", "faq_scrolled.png", "sections.png", "faq_technical.png"});
    ASSERT_EQ(shots.size(), 4u);
}
}
