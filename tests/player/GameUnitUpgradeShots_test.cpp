// The game bundle in the player against a development server of its own, tried as a
// new user would: a first run to the user's data, the upgrade fixture (the units and
// five small experience potions) merged into its saved state, then the unit hub's
// detail opens the level-up page, a potion is fed to the hub's unit, the page closes,
// the grid's unit known by its shards opens the summon popup and is summoned; the state
// is saved and uploaded. And the enhancement road: the squad selection's unit opens its
// detail, the detail the enhancement, two material cards are picked and fused into it.
// The gear road puts a held weapon on through the equipment layer, and the evolution
// road turns the detail's unit into its next form.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class GameUnitUpgradeShotsTest : public GameBundleShotsTest
{
protected:
    int RunLong(const std::string& input) { return Run(input, 90); }
    // The record of a unit kind in the state's text.
    static std::string Record(const std::string& state, const char* kind)
    {
        const size_t unit = state.find(std::string("\"unit_id\":\"") + kind + "\"");
        if (unit == std::string::npos)
            return {};
        const size_t next = state.find("\"unit_id\"", unit + 1);
        return state.substr(unit, next == std::string::npos ? std::string::npos : next - unit);
    }
};

TEST_F(GameUnitUpgradeShotsTest, APotionFeedsTheHubsUnitAndAUnitKnownByItsShardsIsSummoned)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                       "--merge-state", StateFile(), VANTA_PLAYER_FIXTURES "/upgrade.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(RunLong("log:\"MainScreen is loaded successfully!\"+900 tap 521 98\n+60 tap 521 98\n+60 tap 520 50\n"
                      "+60 tap 536 240\n+30 tap 536 190\n+120 tap 245 110\n+90 tap 290 290\n"
                      "+60 screenshot page.png\n+1 tap 500 90\n+60 screenshot fed.png\n+1 tap 284 290\n"
                      "+30 tap 36 46\n+60 tap 120 110\n+60 screenshot summon.png\n+1 tap 230 230\n"
                      "+90 screenshot summoned.png\n+1 lifecycle background\nlog:\"S3 Upload Object done\"+1 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    ReadableShots({"page.png", "fed.png", "summon.png", "summoned.png"});

    // 3905 fed one small potion (500 experience), four potions left, 3911 summoned with
    // its shards spent; the store holds the same file.
    const std::string state = StateJson();
    const std::string fed = Record(state, "3905");
    EXPECT_NE(fed.find("\"exp\":53400"), std::string::npos) << fed;
    const size_t potions = state.find("\"80001\"");
    ASSERT_NE(potions, std::string::npos) << state;
    EXPECT_NE(state.substr(potions, state.find('}', potions) - potions).find("\"amt\":4"), std::string::npos) << state;
    const std::string summoned = Record(state, "3911");
    EXPECT_NE(summoned.find("\"is_aquired\":true"), std::string::npos) << summoned;
    EXPECT_NE(summoned.find("\"shard_count\":0"), std::string::npos) << summoned;
    EXPECT_EQ(StoredState(), vanta::test::ReadFile(StateFile()));
}

// The enhancement road (content/input/unit-enhance.txt) after the unit hub's and the
// squads fixtures were merged into a first run's state, the player's copy and the
// server's: the squad selection's second slot (3906, level 1) opens its detail, the
// detail the enhancement; two cards of common units are picked on the material grid and
// fused at once: one level for 3906 at the level-up price, the materials kept, as the
// material row leaves them. The header's back returns to the detail and, with the squad
// selection below, leaves the header to it. Every object of the layers reads as written.
TEST_F(GameUnitUpgradeShotsTest, TwoMaterialCardsPickedOnTheEnhancementLevelTheDetailsUnit)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/units.json", VANTA_PLAYER_FIXTURES "/squads.json"});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                       "--home", m_Temp / "home", "--scale", "1", "--frames", "4000",
                                       "--max-wall-seconds", "900", "--input", VANTA_ENHANCE_ROAD, "--url-map-file",
                                       m_Ready + ".url-map"},
                                      m_Temp / "run.log"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("corrupted"), std::string::npos) << log;
    EXPECT_EQ(log.find("serialization layout"), std::string::npos) << log;

    ReadableShots({"detail.png", "enhance.png", "materials.png", "picked.png",
                           "confirmed.png", "levelup.png", "back.png", "squad.png"});

    // 3906 one level up (the experience level 2 starts at), the price of 100 paid from
    // the fixture's 50000; the four units outside the squads are all still there.
    const std::string state = StateJson();
    const std::string enhanced = Record(state, "3906");
    EXPECT_NE(enhanced.find("\"exp\":100,"), std::string::npos) << enhanced;
    EXPECT_NE(state.find("\"resource1\":49900"), std::string::npos) << state.substr(0, 2000);
    for (const char* kind : {"3901", "3902", "3903", "3904"})
        EXPECT_NE(Record(state, kind).find("\"is_aquired\":true"), std::string::npos) << kind;
    EXPECT_EQ(StoredState(), vanta::test::ReadFile(StateFile()));
}

// The detail's gear button, tried as a user would after the unit hub's and the squads
// fixtures were merged into a first run's state: the squad selection's second slot
// (3906) opens its detail, the gear button the unit's equipment layer with the one
// weapon held in its grid; the cell's equip button puts it on (the weapon slot shows
// it); the header's back returns to the detail, whose worn slots and power follow.
TEST_F(GameUnitUpgradeShotsTest, TheDetailsGearOpensTheEquipmentLayerWhoseCellPutsTheWeaponOn)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/units.json", VANTA_PLAYER_FIXTURES "/squads.json"});
    if (HasFatalFailure())
        return;
    const std::string script = m_Temp / "equip.txt";
    std::ofstream(script) << "log:\"MainScreen is loaded successfully!\"+600 tap 521 98\n+60 tap 521 98\n+60 tap 520 50\n"
                             "+60 tap 40 120\n+180 tap 190 245\n+120 tap 470 110\n+240 tap 60 40\n+60 tap 284 250\n"
                             "+120 tap 180 150\n+60 tap 476 290\n+120 screenshot detail.png\n+1 tap 372 170\n"
                             "+120 screenshot equip.png\n+1 tap 307 133\n+60 screenshot equipped.png\n+1 tap 30 46\n"
                             "+90 screenshot worn.png\n+1 lifecycle background\nlog:\"S3 Upload Object done\"+1 quit\n";
    ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                       "--home", m_Temp / "home", "--scale", "1", "--frames", "3000",
                                       "--max-wall-seconds", "600", "--input", script, "--url-map-file",
                                       m_Ready + ".url-map"},
                                      m_Temp / "run.log"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    ReadableShots({"detail.png", "equip.png", "equipped.png", "worn.png"});

    // 3906 wears one of the two bronze swords, the other is still held; the store holds
    // the same file.
    const std::string state = StateJson();
    const std::string worn = Record(state, "3906");
    EXPECT_NE(worn.find("\"equipments\":{\"4901\":{"), std::string::npos) << worn;
    const size_t held = state.find("\"equipment_inventory\"");
    ASSERT_NE(held, std::string::npos) << state;
    EXPECT_NE(state.substr(held, state.find('}', state.find("\"4901\"", held)) - held).find("\"amt\":1"),
              std::string::npos)
        << state.substr(held, 200);
    EXPECT_EQ(StoredState(), vanta::test::ReadFile(StateFile()));
}

// The evolution road, tried as a user would after the unit hub's, the squads' and the
// evolution's fixtures were merged into a first run's state: the squad selection's second
// slot (3906 at its top level, rank 2) opens its detail, the detail's Evolve the evolution
// layer with the material cells and the cost of its tier; Evolve there starts the success
// animation, a tap skips its effects, skip closes it and the header's back returns to the
// detail, which shows the evolved form; the header's home button then shows the home
// screen's status bar at the gold left. The saved state holds 3918 in 3906's place, the
// evolution items and the gold the layer showed taken.
TEST_F(GameUnitUpgradeShotsTest, TheDetailsEvolveTurnsTheUnitIntoItsNextFormForItsMaterialsAndGold)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/units.json", VANTA_PLAYER_FIXTURES "/squads.json",
                        VANTA_PLAYER_FIXTURES "/evolve.json"});
    if (HasFatalFailure())
        return;
    const std::string script = m_Temp / "evolve.txt";
    std::ofstream(script) << "log:\"MainScreen is loaded successfully!\"+600 tap 521 98\n+60 tap 521 98\n+60 tap 520 50\n"
                             "+60 tap 40 120\n+180 tap 190 245\n+120 tap 470 110\n+240 tap 60 40\n+60 tap 284 250\n"
                             "+120 tap 180 150\n+60 tap 476 290\n+120 screenshot detail.png\n+1 tap 488 120\n"
                             "+120 screenshot evolve.png\n+1 tap 430 275\n+90 screenshot evolving.png\n"
                             "+1 tap 284 160\n+60 screenshot revealed.png\n+1 tap 510 295\n+60 screenshot final.png\n"
                             "+1 tap 30 46\n+120 screenshot evolved.png\n+1 tap 513 46\n+240 screenshot home.png\n"
                             "+1 lifecycle background\nlog:\"S3 Upload Object done\"+1 quit\n";
    ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                       "--home", m_Temp / "home", "--scale", "1", "--frames", "3000",
                                       "--max-wall-seconds", "600", "--input", script, "--url-map-file",
                                       m_Ready + ".url-map"},
                                      m_Temp / "run.log"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    ReadableShots({"detail.png", "evolve.png", "evolving.png", "revealed.png", "final.png", "evolved.png", "home.png"});

    // 3906 became 3918 (its level and rank kept); three of the four spirit shards and the
    // one crystal spent; the tier's 100000 gold taken from 150000; the promotion materials
    // the cells showed are kept. The store holds the same file.
    const std::string state = StateJson();
    EXPECT_EQ(Record(state, "3906"), "") << state.substr(0, 2000);
    const std::string evolved = Record(state, "3918");
    EXPECT_NE(evolved.find("\"exp\":84100"), std::string::npos) << evolved;
    EXPECT_NE(evolved.find("\"rank\":2"), std::string::npos) << evolved;
    EXPECT_NE(state.find("\"resource1\":50000"), std::string::npos) << state.substr(0, 2000);
    const size_t items = state.find("\"evolve_item_inventory\"");
    ASSERT_NE(items, std::string::npos) << state;
    const std::string held = state.substr(items, state.find("}}", items) + 2 - items);
    EXPECT_NE(held.find("\"1001\":{"), std::string::npos) << held;
    EXPECT_NE(held.find("\"amt\":1"), std::string::npos) << held;
    EXPECT_EQ(held.find("\"1002\""), std::string::npos) << held;
    const size_t ore = state.find("\"4802\":{");
    ASSERT_NE(ore, std::string::npos) << state;
    EXPECT_NE(state.substr(ore, state.find('}', ore) - ore).find("\"amt\":4"), std::string::npos) << state;
    EXPECT_EQ(StoredState(), vanta::test::ReadFile(StateFile()));
}
}
