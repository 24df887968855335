// The ally choice, the invitations and the gift panel in the game bundle as a new user
// would reach them from the development level: the candidates listed, the social
// network's friends who do not play, one invited (its time saved in the player's
// state), and the gift panel's home.
#include "tests/player/GameBundleShotsSupport.h"

#include <cstdlib>
#include <utility>

namespace
{
using namespace game_bundle_test;

class GameAlliesShotsTest : public GameBundleShotsTest
{
protected:
    // The server again, on a copy of the shipped seeds whose social network names `extra`
    // more friends who do not play.
    void RestartWithMoreGraphFriends(int extra)
    {
        vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
        const std::filesystem::path seeds = std::string(m_Temp / "seeds");
        std::filesystem::copy(VANTA_DEVSERVER_SEEDS, seeds, std::filesystem::copy_options::recursive);
        std::string demo = vanta::test::ReadFile((seeds / "demo.json").string());
        const std::string list = "\"friends\": [";
        const size_t at = demo.find(list, demo.find("\"graph\""));
        ASSERT_NE(at, std::string::npos);
        std::string friends;
        for (int i = 0; i < extra; ++i)
            friends += "{\"id\": \"1000" + std::to_string(1000 + i) + "\", \"name\": \"Graph Friend " +
                       std::to_string(i) + "\"}, ";
        demo.insert(at + list.size(), friends);
        std::ofstream(seeds / "demo.json") << demo;
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           seeds.string(), "--content", VANTA_GAME_DLC, "--ready-file", m_Ready,
                                           "--dev-endpoints", "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
    }
    // A run at the backing scale of 2: the development level's profiler overlay, drawn in
    // pixels, then covers only the view's top left (x < 235, y < 155).
    int RunAtScale2(const std::string& input, int seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "2", "--seconds", std::to_string(seconds),
                                        "--input", script, "--url-map-file", m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
};

// The invite list's clip spans view x 149-419; its cards' INVITE buttons lie along y 190.
constexpr int kClipLeft = 149, kClipRight = 419, kButtonRow = 190;

// The view columns along the buttons' row that show a button's green: inside the clip and
// outside it.
std::pair<int, int> GreenColumns(const Image& shot)
{
    int inside = 0, outside = 0;
    if (shot.width != 1136 || shot.height != 640)
        return {0, -1};
    for (int x = 0; x < 568; ++x)
        if (Near(shot.AtRoot(x - 284, 160 - kButtonRow), kGreen[0], kGreen[1], kGreen[2]))
            ++(x >= kClipLeft - 1 && x <= kClipRight + 1 ? inside : outside);
    return {inside, outside};
}

TEST_F(GameAlliesShotsTest, TheDevelopmentLevelsAllyInviteAndGiftScreens)
{
    PassTutorial();
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                  "+60 load-level DevScreens\n+240 tap 100 160\n+240 screenshot allies.png\n"
                  "+1 load-level DevScreens\n+240 tap 100 200\n+240 screenshot invite.png\n+1 tap 194 190\n"
                  "+120 screenshot invited.png\n+1 load-level DevScreens\n+240 tap 100 240\n+120 screenshot gifts.png\n"
                  "+1 lifecycle background\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("FRIEND DATA COUNT IS : "), std::string::npos) << log;
    EXPECT_NE(log.find("INVITEABLE FRIEND"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"allies.png", "invite.png", "invited.png", "gifts.png"});
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_NE(StateJson().find("FbFriends"), std::string::npos);
}

// The invitations dragged with the finger, as the tour drags them: 220 points left, then
// back. The cards follow the finger under the list's clip each time: some in view, none
// drawn past the clip's edges, and the first cards back where they began.
TEST_F(GameAlliesShotsTest, TheInviteListFollowsTheFingerBothWaysUnderItsClip)
{
    RestartWithMoreGraphFriends(14);
    PassTutorial();
    // The screens' lines are information lines: the run echoes that level.
    setenv("VANTA_GAME_LOG", "info", 1);
    const int status = RunAtScale2("0 view 568x320\nlog:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                  "+60 load-level DevScreens\n+240 tap 100 200\n"
                  "log:\"Screen InviteFriendLayer:\"+60/60s screenshot invite.png\n"
                  "+1 drag 400 160 180 160 20\n+120 screenshot left.png\n"
                  "+1 drag 180 160 400 160 20\n+120 screenshot back.png\n"
                  "+1 drag 400 160 180 160 20\n+40 drag 400 160 180 160 20\n+120 screenshot far.png\n+1 quit\n",
                  120);
    unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(status, 0) << Log();
    EXPECT_NE(Log().find("\"Graph Friend "), std::string::npos) << "the list's screen line names the new friends";
    for (const char* name : {"invite.png", "left.png", "back.png", "far.png"})
    {
        const auto [inside, outside] = GreenColumns(Shot(name));
        EXPECT_GE(inside, 60) << name << ": the cards' buttons in view";
        EXPECT_EQ(outside, 0) << name << ": buttons drawn past the list's clip";
    }
    // Three buttons of 70 points in view before, and again once dragged back.
    EXPECT_GE(GreenColumns(Shot("back.png")).first, 150);
    EXPECT_NE(Shot("left.png").rgba, Shot("invite.png").rgba) << "the list moved with the finger";
    EXPECT_NE(Shot("far.png").rgba, Shot("left.png").rgba) << "the list moved with the finger";
}
}
