// Faults of the boot's downloads tried in the player against a development server of
// its own, as a new user meets them: a text download that unpacks to no database is
// refused with the download popup and the boot goes on once the server has a good
// one; a pushed content record whose name would leave the content folder counts as a
// failed download, so the download popup shows instead of a wait for a file that
// never comes; a saved state that does not load is restored from the server's copy; a
// server that lost the account, or a restore without the server's copy, offers a new
// game; a server that dies mid-run shows the summon screen's popup and, restarted on
// its folder, serves the run on.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include "tests/support/Regex.h"
#include <string>
#include <thread>
#include <vector>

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

// Waits (at most two seconds) until a killed process has ended: gone, or a zombie that
// its parent has not reaped yet. A detached server's parent is init, which can take a
// second or more to reap it, while its sockets closed when it died.
bool Exited(long pid)
{
    for (int i = 0; i < 400; ++i)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text))
            return true;
        const size_t name = text.rfind(')');
        if (name != std::string::npos && name + 2 < text.size() && (text[name + 2] == 'Z' || text[name + 2] == 'X'))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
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
#ifdef VANTA_PLAYER_FIXTURES
    // A player past the tutorial with gold and gems to summon.
    void PlayerWhoCanSummon()
    {
        ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", m_Temp / "home/Documents/State/gameState",
                                           VANTA_PLAYER_FIXTURES "/s1.json"},
                                          m_Temp / "merge.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "merge.log");
        std::ifstream ready(m_Ready);
        int port = 0;
        ready >> port >> m_ServerPid;
        ASSERT_EQ(port, m_Port);
        ASSERT_GT(m_ServerPid, 1);
    }
    // The player started on the input script without waiting for it.
    void Start(const std::string& input, int seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        const std::string log = m_Temp / "run.log";
        std::vector<std::string> args{VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                      "--home", m_Temp / "home", "--scale", "1", "--seconds",
                                      std::to_string(seconds), "--input", script, "--url-map-file",
                                      m_Ready + ".url-map"};
        m_Player = vanta::test::StartProgram(std::move(args), log);
        ASSERT_GT(m_Player, 0);
    }
    // Waits for a text in the player's console while the player runs.
    bool Await(const std::string& text)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (std::chrono::steady_clock::now() < until)
        {
            if (Log().find(text) != std::string::npos)
                return true;
            if (!m_Ended && waitpid(m_Player, &m_Status, WNOHANG) == m_Player)
                m_Ended = true;
            if (m_Ended)
                return Log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Holds the player still (its clock is virtual, so it stays where it is).
    void Hold()
    {
        if (!m_Ended)
            kill(m_Player, SIGSTOP);
    }
    void Release()
    {
        if (!m_Ended)
            kill(m_Player, SIGCONT);
    }
    // The player's exit status once it has ended.
    int Finish()
    {
        if (!m_Ended && m_Player > 0)
        {
            waitpid(m_Player, &m_Status, 0);
            m_Ended = true;
        }
        return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
    }
    void TearDown() override
    {
        if (m_Player > 0 && !m_Ended)
        {
            kill(m_Player, SIGCONT);
            kill(m_Player, SIGKILL);
            Finish();
        }
        if (m_ServerPid > 1)
            kill(static_cast<pid_t>(m_ServerPid), SIGCONT);
        GameBundleShotsTest::TearDown();
    }
    long m_ServerPid = 0;
    pid_t m_Player = 0;
    int m_Status = 0;
    bool m_Ended = false;
#endif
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
    text = vanta::test::Regex(R"("key":\s*"[^"]*"\s*\}\s*$)").Replace(text, R"("key": "99"})");
    text = vanta::test::Regex(R"("k":\s*"o211")").Replace(text, R"("k": "../x")");
    ASSERT_NE(text.find("../x"), std::string::npos);
    ASSERT_NE(text.find("\"99\""), std::string::npos);
    std::ofstream(table, std::ios::trunc) << text;
    Restart(seed.string(), VANTA_GAME_DLC);

    // The first failure is retried at once; the second shows the popup. The run's count
    // is a warning of the game's log.
    setenv("VANTA_GAME_LOG", "warning", 1);
    const int ran = Run("log:\"AllDownloadComplete and fail count is 1\"+90 screenshot namepopup.png\n+5 quit\n", 90);
    unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(ran, 0) << Log();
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

#ifdef VANTA_PLAYER_FIXTURES
// The server killed while a player past the tutorial is on the home screen: the summon
// screen's list request fails and its popup says summoning is not available; its button
// leads home. The server restarted on the same folder and port, the same run summons
// and its saved state is uploaded under the credentials the server kept.
TEST_F(GameBootFaultsShotsTest, AServerKilledMidRunShowsThePopupAndTheRunGoesOnOnceItIsBack)
{
    EchoGameWarnings();
    PlayerWhoCanSummon();
    if (HasFatalFailure())
        return;
    // With the server gone the home's early-bird offer finds no bundle and the connection
    // popup stands over it; the summon door below them stays in reach.
    Start("log:\"MainScreen is loaded successfully!\"+1 log \"at home\"\n+1019 tap 440 290\n"
          "log:\"GachaScreen is loaded successfully!\"+1 log \"on the summon screen\"\n"
          "log:\"Request Failed For URL .*base/gacha/main/\"+1 log \"the summon list failed\"\n"
          "+89 screenshot offline.png\n+60 tap 284 185\n"
          "log:\"MainScreen is loaded successfully!\"+120 screenshot home.png\n+1 tap 440 290\n"
          "log:\"GachaScreen is loaded successfully!\"+300 screenshot menu.png\n"
          "+1 tap 150 250\n+120 tap 190 250\n+150 screenshot portal.png\n"
          "+300 tap 284 160\n+120 lifecycle background\n+30 quit\n",
          120);
    const bool home = Await("at home");
    // The server dies at once, as a crash would leave it, while the player holds still.
    Hold();
    ASSERT_EQ(kill(static_cast<pid_t>(m_ServerPid), SIGKILL), 0);
    const bool dead = Exited(m_ServerPid);
    m_ServerPid = 0;
    Release();
    ASSERT_TRUE(dead) << "the killed server did not end";
    // The summon screen's own list request has failed: the player holds still while the
    // server comes back, well before the popup's button is pressed.
    const bool failed = home && Await("the summon list failed");
    Hold();
    fs::remove(m_Ready);
    const int restarted = vanta::test::RunProgram(
        {VANTA_DEVSERVER, "--port", std::to_string(m_Port), "--state", m_Temp / "state", "--settings",
         std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed", VANTA_DEVSERVER_SEEDS,
         "--content", VANTA_GAME_DLC, "--ready-file", m_Ready, "--detach"},
        m_Temp / "devserver.log");
    Release();
    ASSERT_TRUE(home) << Log();
    ASSERT_TRUE(failed) << Log();
    ASSERT_EQ(restarted, 0) << vanta::test::ReadFile(m_Temp / "devserver.log");
    ASSERT_EQ(Finish(), 0) << Log();

    const std::string console = Log();
    EXPECT_EQ(console.find("Exception"), std::string::npos) << console;
    EXPECT_EQ(MissingInOrder(console, {"Request Failed For URL", "base/gacha/main/",
                                       "MainScreen is loaded successfully!", "GachaScreen is loaded successfully!",
                                       "Gacha Json is"}),
              "")
        << console;
    // The summon after the restart is granted and the state that follows it uploaded.
    const std::string requests = Requests();
    const size_t summon = requests.find("base/gacha/do_online/");
    ASSERT_NE(summon, std::string::npos) << requests;
    EXPECT_NE(requests.find("\"status\":0", summon), std::string::npos) << requests.substr(summon, 2000);
    EXPECT_NE(requests.find("morva-state/", summon), std::string::npos) << "the state is uploaded after the summon";
    const size_t summoned = console.find("GachaScreen is loaded successfully!", console.find("Gacha Json is"));
    EXPECT_EQ(console.find("S3 Upload Object fail", summoned), std::string::npos) << console.substr(summoned);

    // The popup: its navy panel and green button over the summon screen.
    const Image offline = Shot("offline.png");
    ASSERT_EQ(offline.width, 568);
    EXPECT_TRUE(Near(offline.AtRoot(-150, 0), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    const uint8_t* button = offline.AtRoot(-60, -25);
    EXPECT_TRUE(button[1] > button[0] + 60 && button[1] > button[2] + 60)
        << "its green button: " << int(button[0]) << " " << int(button[1]) << " " << int(button[2]);
    // Kept for a look at the shots.
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        for (const char* name : {"offline.png", "home.png", "menu.png", "portal.png"})
            fs::copy_file(std::string(m_Temp / ("run/out/" + std::string(name))), fs::path(keep) / name,
                          fs::copy_options::overwrite_existing);
    // Home, then the summon screen's menu and the portal after the restart.
    const std::vector<Image> shots = ReadableShots({"home.png", "menu.png", "portal.png"});
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_FALSE(Near(shots[0].AtRoot(-150, 0), kNavy[0], kNavy[1], kNavy[2])) << "the popup is gone";
}

// A server that stops answering while the summon is asked for: the request times out,
// the console says so and why the summon was not granted, and the connection popup shows.
TEST_F(GameBootFaultsShotsTest, ASummonThatTimesOutSaysWhyAndShowsTheConnectionPopup)
{
    PlayerWhoCanSummon();
    if (HasFatalFailure())
        return;
    Start("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+60 tap 440 290\n"
          "log:\"GachaScreen is loaded successfully!\"+300 tap 150 250\n+60 log \"the summon is next\"\n"
          "+900 tap 190 250\n"
          "log:\"The summon was not granted\"+60 screenshot timeout.png\n+5 quit\n",
          150);
    // The summon's tap comes 900 frames after the marker, time enough for the test to see the
    // marker and stop the server first on a loaded machine (the player's clock is virtual).
    const bool next = Await("the summon is next");
    // The server holds every connection without an answer.
    if (!m_Ended)
        kill(m_Player, SIGSTOP);
    ASSERT_EQ(kill(static_cast<pid_t>(m_ServerPid), SIGSTOP), 0);
    if (!m_Ended)
        kill(m_Player, SIGCONT);
    const bool refused = next && Await("The summon was not granted");
    kill(static_cast<pid_t>(m_ServerPid), SIGCONT);
    ASSERT_TRUE(next) << Log();
    ASSERT_TRUE(refused) << Log();
    ASSERT_EQ(Finish(), 0) << Log();
    const std::string console = Log();
    EXPECT_EQ(MissingInOrder(console, {"Request timed out for URL http://game.morva.invalid/base/gacha/do_online/",
                                       "no answer for 15 seconds",
                                       "The summon was not granted: status -1, {\"status\":\"Time out\"}"}),
              "")
        << console;
    const Image shown = Shot("timeout.png");
    ASSERT_EQ(shown.width, 568);
    EXPECT_TRUE(Near(shown.AtRoot(-150, 0), kNavy[0], kNavy[1], kNavy[2])) << "the connection popup's panel";
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        fs::copy_file(std::string(m_Temp / "run/out/timeout.png"), fs::path(keep) / "timeout.png",
                      fs::copy_options::overwrite_existing);
}
#endif
}

#ifdef VANTA_PLAYER_FIXTURES
namespace
{
// A player past the tutorial's last step (checkpoint 30) plays the shipped inputs of a
// run without --input: it resumes on the home screen and ends there with its shot, once
// the home screen is ready for input; and without an answer to the boot's daily-login
// check the boot shows the connection popup with its retry.
using BootHomeShotsTest = GameBootFaultsShotsTest;

TEST_F(BootHomeShotsTest, APlayerPastTheTutorialEndsTheShippedRunOnTheHomeScreen)
{
    PlayerWhoCanSummon();
    if (HasFatalFailure())
        return;
    // The game's warnings (the tutorial's start line among them) on the console.
    setenv("VANTA_GAME_LOG", "warning", 1);
    const int status = vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                                "--home", m_Temp / "home", "--scale", "1", "--seconds", "900",
                                                "--input", VANTA_FIRST_RUN_INPUT, "--input", VANTA_RESUMED_RUN_INPUT,
                                                "--url-map-file", m_Ready + ".url-map"},
                                               m_Temp / "run.log");
    unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(status, 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - 30",
                                   "Resumed on the home screen: this player is past the first run's tutorial",
                                   "MainScreen is loaded successfully!", "MainScreen is ready for input"}),
              "")
        << log;
    const size_t ran = log.find("\nRan ");
    ASSERT_NE(ran, std::string::npos) << log;
    EXPECT_LT(std::atoi(log.c_str() + ran + 5), 3600) << "the run ends on the home screen, not at its cap";
    const Image home = Shot("shots/home.png");
    ASSERT_EQ(home.width, 568);
    EXPECT_GT(Colours(home), 2);
}

TEST_F(BootHomeShotsTest, ABootWithoutAnAnswerToItsDailyLoginCheckLogsItAndGoesHome)
{
    PlayerWhoCanSummon();
    if (HasFatalFailure())
        return;
    httplib::Client server("127.0.0.1", m_Port);
    auto fault = server.Post("/_dev/fault", R"({"path":"base/daily_login/main/","fault":{"http_status":503}})",
                             "application/json");
    ASSERT_TRUE(fault);
    ASSERT_EQ(fault->status, 200);
    // The failed check goes through the shared error handling: its address is logged and
    // the boot goes on to the home screen with no popup over it.
    // The failure's line is an error of the game's log.
    setenv("VANTA_GAME_LOG", "warning", 1);
    const int ran = Run("log:\"MainScreen is ready for input\"+30 screenshot offline.png\n+5 quit\n", 90);
    unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(ran, 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(MissingInOrder(log, {"CurrentProgress Fetched_User_Data", "Request Failed For URL",
                                   "Daily login Server called failed For url ", "MainScreen is ready for input"}),
              "")
        << log;
    EXPECT_EQ(log.find("No connection to the server"), std::string::npos) << log;
    // The home screen (with its own early offer over it).
    const Image offline = Shot("offline.png");
    ASSERT_EQ(offline.width, 568);
    EXPECT_GT(Colours(offline), 2);
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        fs::copy_file(std::string(m_Temp / "run/out/offline.png"), fs::path(keep) / "boot-offline.png",
                      fs::copy_options::overwrite_existing);
}
}
#endif

namespace
{
// The splash (the publisher's logo, an amber plate with its emblem over its name) is up
// for about a second of game time: shown at half a second, gone for the boot scene's title
// a little after the first second.
using SplashTimeShotsTest = GameBootFaultsShotsTest;

TEST_F(SplashTimeShotsTest, TheSplashLastsAboutOneSecond)
{
    ASSERT_EQ(Run("30 screenshot splash.png\n70 screenshot boot.png\n+5 quit\n", 10), 0) << Log();
    const Image splash = Shot("splash.png");
    const Image boot = Shot("boot.png");
    ASSERT_EQ(splash.width, 568);
    ASSERT_EQ(boot.width, 568);
    // The plate beside the emblem, left and right of the view's middle.
    for (const int x : {-110, 110})
    {
        const uint8_t* logo = splash.AtRoot(x, 0);
        EXPECT_TRUE(logo[0] > 180 && logo[1] > 130 && logo[2] < 90)
            << "the amber logo at half a second: " << int(logo[0]) << " " << int(logo[1]) << " " << int(logo[2]);
        const uint8_t* after = boot.AtRoot(x, 0);
        EXPECT_FALSE(after[0] > 180 && after[1] > 130 && after[2] < 90) << "the splash is gone at 70 ticks";
    }
}
}
