// Faults of the boot's downloads tried in the player against a development server of
// its own, as a new user meets them: a text download that unpacks to no database is
// refused with the download popup and the boot goes on once the server has a good
// one; a pushed content record whose name would leave the content folder counts as a
// failed download, so the download popup shows instead of a wait for a file that
// never comes; a saved state that does not load is restored from the server's copy; a
// server that lost the account, or a restore without the server's copy, offers a new
// game.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace
{
using namespace game_bundle_test;
namespace fs = std::filesystem;

std::string Gzip(const std::string& bytes)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class GameBootFaultsShotsTest : public GameBundleShotsTest
{
protected:
    // The server again on a seed and a content folder of the test's own.
    void Restart(const std::string& seed, const std::string& content)
    {
        vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
        fs::remove(m_Ready);
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           seed, "--content", content, "--ready-file", m_Ready, "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
    }
    std::string Requests() { return vanta::test::ReadFile(m_Temp / "state/requests.jsonl"); }
};

TEST_F(GameBootFaultsShotsTest, ATextDownloadThatIsNoDatabaseShowsTheDownloadPopupAndTheNextGoodOneIsTaken)
{
    const fs::path content = std::string(m_Temp / "dlc");
    fs::copy(VANTA_GAME_DLC, content, fs::copy_options::recursive);
    const fs::path published = content / "mtf" / "localized.sq.2.mtf";
    const std::string good = vanta::test::ReadFile(published.string());
    std::string noise(4u << 20, '\0');
    uint32_t x = 7;
    for (char& c : noise)
        c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    std::ofstream(published, std::ios::binary | std::ios::trunc) << Gzip(noise);
    Restart(VANTA_DEVSERVER_SEEDS, content.string());

    // The popup; its retry meets the same file and the popup again.
    ASSERT_EQ(Run("log:\"The localized texts were not downloaded\"+30 screenshot textpopup.png\n+30 tap 284 160\n"
                  "+240 screenshot textpopup2.png\n+5 quit\n",
                  60),
              0)
        << Log();
    std::string log = Log();
    EXPECT_NE(log.find("The localized texts were not downloaded: The downloaded localized texts are refused: "
                       "file is not a database"),
              std::string::npos)
        << log;
    const fs::path working = std::string(m_Temp / "home/Documents/localized.sq");
    if (fs::exists(working))
    {
        std::ifstream database(working, std::ios::binary);
        std::string head(16, '\0');
        database.read(head.data(), 16);
        EXPECT_EQ(head, std::string("SQLite format 3\0", 16)) << "the noise never became the working copy";
    }
    EXPECT_FALSE(fs::exists(working.string() + ".mtf-check"));
    for (const char* name : {"textpopup.png", "textpopup2.png"})
    {
        Image shown = Shot(name);
        ASSERT_GT(shown.width, 0) << name;
        EXPECT_TRUE(Near(shown.AtRoot(-150, -70), kNavy[0], kNavy[1], kNavy[2])) << name << ": the popup's panel";
    }

    // The server's file made good: the next start takes version 2 as it would have.
    std::ofstream(published, std::ios::binary | std::ios::trunc) << good;
    ASSERT_EQ(Run("log:\"MTF Download Success\"+5 quit\n"), 0) << Log();
    log = Log();
    EXPECT_NE(log.find("MTF========= Local Version is 0 And Server version is 2 And File Name is localized.sq"),
              std::string::npos)
        << "the refused download recorded no version: " << log;
}

TEST_F(GameBootFaultsShotsTest, AContentNameThatLeavesTheFolderIsAFailedDownloadWithItsPopup)
{
    // The shipped seed with a pushed unit record whose portrait is named "../x".
    const fs::path seed = std::string(m_Temp / "seed");
    fs::copy(VANTA_DEVSERVER_SEEDS, seed, fs::copy_options::recursive);
    const fs::path table = seed / "masterdata" / "unit_data.json";
    std::string text = vanta::test::ReadFile(table.string());
    text = std::regex_replace(text, std::regex(R"("key":\s*"[^"]*"\s*\}\s*$)"), R"("key": "99"})");
    text = std::regex_replace(text, std::regex(R"("k":\s*"o211")"), R"("k": "../x")");
    ASSERT_NE(text.find("../x"), std::string::npos);
    ASSERT_NE(text.find("\"99\""), std::string::npos);
    std::ofstream(table, std::ios::trunc) << text;
    Restart(seed.string(), VANTA_GAME_DLC);

    // The first failure is retried at once; the second shows the popup.
    ASSERT_EQ(Run("log:\"AllDownloadComplete and fail count is 1\"+90 screenshot namepopup.png\n+5 quit\n", 90), 0)
        << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("Download refused: the content name \"../x\""), std::string::npos) << log;
    EXPECT_NE(log.find("StartScene = AllDownloadComplete and fail count is 1"), std::string::npos) << log;
    EXPECT_EQ(Requests().find(".."), std::string::npos) << "nothing outside the content folder was asked for";
    Image shown = Shot("namepopup.png");
    ASSERT_GT(shown.width, 0);
    EXPECT_TRUE(Near(shown.AtRoot(-150, -70), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
}

// A saved state that does not load: the popup says so and offers the restore, which
// fetches the server's copy of the account's state and the boot goes on with it.
TEST_F(GameBootFaultsShotsTest, ASavedStateThatDoesNotLoadIsRestoredFromTheServersCopy)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+120 quit\n"), 0) << Log();
    const std::string state = m_Temp / "home/Documents/State/gameState";
    const std::string saved = vanta::test::ReadFile(state);
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(fs::exists(std::string(m_Temp / "state/objects/morva-state/states"))) << "the server keeps a copy";
    std::ofstream(state, std::ios::binary | std::ios::trunc) << "not a saved game";

    ASSERT_EQ(Run("log:\"LoadingFailed\"+30 screenshot restore.png\n+30 tap 284 160\n"
                  "log:\"CurrentProgress Fetched_User_Data\"+30 screenshot restored.png\n+5 quit\n",
                  60),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(MissingInOrder(log, {"LoadingFailed", "RestoreGameStateRequestCompleted True",
                                   "CurrentProgress Fetched_User_Data"}),
              "")
        << log;
    EXPECT_EQ(vanta::test::ReadFile(state).rfind("not a saved game", 0), std::string::npos) << "the copy replaced it";
    EXPECT_EQ(Requests().find("get_game_state_temp_key/?&UB_CHECKSUM=\",\"status\":21"), std::string::npos);
    Image shown = Shot("restore.png");
    ASSERT_GT(shown.width, 0);
    EXPECT_TRUE(Near(shown.AtRoot(-150, -70), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    // The boot goes on with the restored state: the popup is gone.
    Image after = Shot("restored.png");
    ASSERT_GT(after.width, 0);
    EXPECT_GT(Colours(after), 1);
}

// The server's state wiped while the player keeps its own: the account is unknown,
// the popup says so and its button starts a new game under a new account.
TEST_F(GameBootFaultsShotsTest, AnAccountTheServerLostOffersANewGame)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
    fs::remove_all(std::string(m_Temp / "state"));
    Restart(VANTA_DEVSERVER_SEEDS, VANTA_GAME_DLC);
    const std::string state = m_Temp / "home/Documents/State/gameState";
    const std::string kept = vanta::test::ReadFile(state);

    ASSERT_EQ(Run("log:\"LoadingFailed Connect 108\"+30 screenshot unknown.png\n+30 tap 284 160\n"
                  "log:\"CurrentProgress Fetched_User_Data\"+30 screenshot newgame.png\n+5 quit\n",
                  60),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(MissingInOrder(log, {"LoadingFailed Connect 108", "StartScene: a new game for a new account",
                                   "CurrentProgress Fetched_User_Data"}),
              "")
        << log;
    EXPECT_EQ(vanta::test::ReadFile(state + ".bk"), kept) << "the old saved game is set aside";
    EXPECT_NE(Requests().find("/base/player/login/"), std::string::npos) << "a new account";
    Image shown = Shot("unknown.png");
    ASSERT_GT(shown.width, 0);
    EXPECT_TRUE(Near(shown.AtRoot(-150, -70), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    Image after = Shot("newgame.png");
    ASSERT_GT(after.width, 0);
}

// A restore the server has no copy for: the popup says the restore failed and offers
// a new game, whose button starts one under a new account.
TEST_F(GameBootFaultsShotsTest, ARestoreWithoutTheServersCopySaysSoAndOffersANewGame)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    // The server keeps the account but loses its copies of the state.
    vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
    fs::remove_all(std::string(m_Temp / "state/objects"));
    Restart(VANTA_DEVSERVER_SEEDS, VANTA_GAME_DLC);
    const std::string state = m_Temp / "home/Documents/State/gameState";
    std::ofstream(state, std::ios::binary | std::ios::trunc) << "not a saved game";

    ASSERT_EQ(Run("log:\"LoadingFailed\"+30 tap 284 160\n"
                  "log:\"RestoreGameStateRequestCompleted False\"+60 screenshot failed.png\n+30 tap 180 185\n"
                  "log:\"CurrentProgress Fetched_User_Data\"+5 quit\n",
                  60),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(MissingInOrder(log, {"S3 Download Object fail", "RestoreGameStateRequestCompleted False",
                                   "StartScene: a new game for a new account", "CurrentProgress Fetched_User_Data"}),
              "")
        << log;
    Image shown = Shot("failed.png");
    ASSERT_GT(shown.width, 0);
    EXPECT_TRUE(Near(shown.AtRoot(-150, -70), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    EXPECT_TRUE(Near(shown.AtRoot(-104, -1), kGreen[0], kGreen[1], kGreen[2])) << "its new-game button";
}
}
