// The game bundle in the player against a development server of its own (the bundle's
// deployment settings, the shipped seeds, a fresh state), tried as a new user: the start
// scene logs in to the player data under its title; with the server's login failing once,
// the connection popup's panel covers the scene until its retry button, tapped at the
// view's centre, retries and the player data arrives; the first run downloads the server's
// newer localized texts, the next keeps them, and a server under maintenance shows its
// popup in English, whose button quits. Screens of 568 x 320 points at scale 1.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace
{
using namespace game_bundle_test;

TEST_F(GameBundleShotsTest, TheStartSceneLogsInUnderItsTitle)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+5 screenshot start.png\n+5 quit\n"), 0) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("CurrentProgress Fetched_User_Data"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error popup"), std::string::npos) << log;
    Image start = Shot("start.png");
    ASSERT_EQ(start.width, 568);
    ASSERT_EQ(start.height, 320);
    EXPECT_TRUE(Near(start.AtRoot(0, 0), kTeal[0], kTeal[1], kTeal[2])) << "the scene's camera clears to teal";
    int bright = 0;
    for (int x = -60; x <= 60; ++x)
        bright += start.AtRoot(x, 130)[0] > 150;
    EXPECT_GT(bright, 10) << "the title's letters";
}

// The boot scene answers a failed login with the connection popup, whose button retries.
TEST_F(GameBundleShotsTest, ALoginThatFailsOnceShowsTheErrorPopupUntilItsButtonRetries)
{
    httplib::Client server("127.0.0.1", m_Port);
    auto fault = server.Post("/_dev/fault", R"({"path":"base/player/login/","fault":{"http_status":500,"times":1}})",
                             "application/json");
    ASSERT_TRUE(fault);
    ASSERT_EQ(fault->status, 200);
    ASSERT_EQ(Run("log:\"LoadingFailed Login\"+30 screenshot popup.png\n+30 tap 284 160\n"
                  "log:\"CurrentProgress Fetched_User_Data\"+5 screenshot after.png\n+5 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    const size_t popup = log.find("LoadingFailed Login -1");
    ASSERT_NE(popup, std::string::npos) << log;
    EXPECT_NE(log.find("CurrentProgress Fetched_User_Data", popup), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    Image shown = Shot("popup.png");
    EXPECT_TRUE(Near(shown.AtRoot(-150, -70), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    EXPECT_TRUE(Near(shown.AtRoot(-80, -40), kGreen[0], kGreen[1], kGreen[2])) << "its OK button";
    EXPECT_TRUE(Near(shown.AtRoot(-260, -140), kTeal[0], kTeal[1], kTeal[2])) << "the scene around it";
    Image after = Shot("after.png");
    EXPECT_TRUE(Near(after.AtRoot(-150, -70), kTeal[0], kTeal[1], kTeal[2])) << "closed";
}

// Three runs on one run folder: the first fetches version 2 of the localized texts
// into the data folder, the second finds it current, the third meets maintenance.
TEST_F(GameBundleShotsTest, TheFirstRunDownloadsTheTextsAndMaintenanceShowsItsEnglishTextUntilItsButtonQuits)
{
    ASSERT_EQ(Run("log:\"MTF Download Success\"+5 quit\n"), 0) << Log();
    std::string log = Log();
    EXPECT_NE(log.find("MTF========= Local Version is 0 And Server version is 2 And File Name is localized.sq"),
              std::string::npos)
        << log;
    std::ifstream database(m_Temp / "home/Documents/localized.sq", std::ios::binary);
    std::string head(16, '\0');
    database.read(head.data(), 16);
    EXPECT_EQ(head, std::string("SQLite format 3\0", 16));
    ASSERT_EQ(Run("log:\"MTF version is same or higher\"+5 quit\n"), 0) << Log();

    httplib::Client server("127.0.0.1", m_Port);
    auto fault = server.Post("/_dev/fault", R"({"path":"base/player/session/","fault":{"status_no":5}})",
                             "application/json");
    ASSERT_TRUE(fault);
    ASSERT_EQ(fault->status, 200);
    ASSERT_EQ(Run("log:\"LoadingFailed\"+30 screenshot maintenance.png\n+30 tap 284 160\n"), 0) << Log();
    log = Log();
    EXPECT_NE(log.find("Error popup: UNDER_MAINTANACE_TITLE / UNDER_MAINTANACE_BODY"), std::string::npos) << log;
    EXPECT_EQ(log.find("Ran "), std::string::npos) << "the button quits before the time limit";
    Image shown = Shot("maintenance.png");
    EXPECT_TRUE(Near(shown.AtRoot(-150, -70), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    int letters = 0;
    for (int x = -190; x <= 190; ++x)
        letters += !Near(shown.AtRoot(x, 32), kNavy[0], kNavy[1], kNavy[2]);
    EXPECT_GT(letters, 40) << "the message's letters on the panel";
}
}
