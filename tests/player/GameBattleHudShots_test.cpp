// The battle HUD in the game bundle's player against a development server of its own,
// on the quest road of a user past the tutorial: the top bar, the avatar row with the
// squad's portraits and the auto button pressed (the battle starts in auto battle), the
// pause layer over the centre after the menu button, the battle going on after continue,
// to the won quest's reward.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using namespace game_bundle_test;

// The avatar button's frame, the auto button's pressed and released faces.
constexpr int kFrame[3] = {60, 70, 110};
constexpr int kAutoPressed[3] = {20, 110, 30};

std::string Rgb(const uint8_t* p)
{
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

class GameBattleHudShotsTest : public GameBundleShotsTest
{
protected:
    int RunRoad(const std::string& input)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", "150",
                                        "--max-wall-seconds", "900", "--input", script, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
    void Merge(const std::string& state)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", state, VANTA_PLAYER_FIXTURES "/s1.json"},
                                          m_Temp / "merge.log"),
                  0)
            << state << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
};

TEST_F(GameBattleHudShotsTest, TheHudShowsTheSquadsPortraitsAutoPressedAndThePauseLayer)
{
    // The fixture (past the tutorial, three units in squad 0) in both copies of the
    // first run's state.
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    Merge(m_Temp / "home/Documents/State/gameState");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Temp / "state/objects/morva-state/states"))
        if (entry.is_regular_file())
            Merge(entry.path().string());
    ASSERT_EQ(RunRoad("log:\"EarlyBirdPopup shown\"+60 tap 521 98\n+60 tap 521 98\n+1 tap 140 200\n"
                      "+120 tap 470 285\n+120 tap 510 290\n"
                      "log:\"BattleScene is loaded successfully!\"+300 screenshot battle.png\n"
                      "+10 tap 540 24\n+60 screenshot pause.png\n+10 tap 284 250\n+60 screenshot resumed.png\n"
                      "log:\"OnAnimationFinishPlayingEvent!\"+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("OnAnimationFinishPlayingEvent!"), std::string::npos) << "the won quest's reward";

    const Image battle = Shot("battle.png");
    ASSERT_EQ(battle.width, 568);
    // The squad's first two units have icons: their buttons, slots 0 and 1 right to
    // left about the row's centre (250, 290), show them over the frame (portraits 4
    // above the buttons' centres).
    for (int x : {43, -34})
    {
        const uint8_t* portrait = battle.AtRoot(x, -126);
        EXPECT_FALSE(Near(portrait, kFrame[0], kFrame[1], kFrame[2])) << "the portrait at " << x << ": " << Rgb(portrait);
    }
    // The auto button (540, 290) pressed, beside its label.
    const uint8_t* autoButton = battle.AtRoot(236, -120);
    EXPECT_TRUE(Near(autoButton, kAutoPressed[0], kAutoPressed[1], kAutoPressed[2])) << Rgb(autoButton);

    // The pause layer's navy panel over the centre; after continue the battle goes on.
    const Image pause = Shot("pause.png");
    const Image resumed = Shot("resumed.png");
    EXPECT_TRUE(Near(pause.AtRoot(0, 40), kNavy[0], kNavy[1], kNavy[2])) << Rgb(pause.AtRoot(0, 40));
    EXPECT_FALSE(Near(resumed.AtRoot(0, 40), kNavy[0], kNavy[1], kNavy[2])) << "the layer closed";
    EXPECT_NE(resumed.rgba, battle.rgba);
}
}
