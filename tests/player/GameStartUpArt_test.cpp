// The game bundle in the player against a development server of its own, with the squads
// fixture merged into a first run's state: the first entry of the home screen loads the
// formations' unit art (prefab and thumbnail) from their bundles before the home screen
// shows, so the unit lists find the thumbnails loaded.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include "tests/support/Regex.h"
#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

TEST_F(GameBundleShotsTest, TheFirstHomeEntryLoadsTheFormationsUnitArtBeforeItShows)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                       "--merge-state", m_Temp / "home/Documents/State/gameState",
                                       VANTA_PLAYER_FIXTURES "/squads.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    // The loader's lines are warnings of the game's log.
    const char* level = std::getenv("VANTA_GAME_LOG");
    const std::string saved = level ? level : "";
    setenv("VANTA_GAME_LOG", "warning", 1);
    const int status = Run("log:\"MainScreen is loaded successfully!\"+30 quit\n");
    if (level)
        setenv("VANTA_GAME_LOG", saved.c_str(), 1);
    else
        unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(status, 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const size_t home = log.find("MainScreen is loaded successfully!");
    ASSERT_NE(home, std::string::npos) << log;
    // Each formation unit's bundle gives its prefab and thumbnail; the squads fixture's
    // two formations hold four units.
    const std::string before = log.substr(0, home);
    const vanta::test::Regex thumbnail("====load ([0-9]+) thumbnail===="), prefab("====load ([0-9]+) prefab====");
    std::set<std::string> thumbnails, prefabs;
    for (const std::vector<std::string>& it : thumbnail.FindAll(before))
        thumbnails.insert(it[1]);
    for (const std::vector<std::string>& it : prefab.FindAll(before))
        prefabs.insert(it[1]);
    EXPECT_GE(thumbnails.size(), 1u) << before;
    EXPECT_EQ(thumbnails, prefabs);
    EXPECT_EQ(before.find("Exception"), std::string::npos);
}
}
