// The shared helpers: a squad's combos, a level's dialogue, the loading tip, the
// copy of shipped files, store items from packs, the tutorial's boss squad and the
// developer edits of units, level and inventories.
#include "game/data/player/services/ServicesTestSupport.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/ShopRecords.h"
#include "game/plugins/AppstoreManager.h"
#include "objrt/io.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace
{
using namespace services_test;
using game::GameUtility;
using UnitList = System::Collections::Generic::List<Ref<game::Unit>>;

// Only the combo tests need the squad tables, so they call Squad themselves and the other tests
// fill what they use.
class GameHelpersTest : public ServicesFixture
{
protected:
    // Units 1 and 3 fire, unit 4 water, unit 5 earth (their master unit records;
    // the playable-unit records name other elements); combos for fire,fire,water
    // and water,fire,fire only, and one for fire,water,fire.
    void Squad()
    {
        // Element 8 is a decoy: a search that read it here would look for 8,8,8, which no combo
        // has.
        Populate("unit_data", Rows({{1, R"("el": 8)"}, {3, R"("el": 8)"}, {4, R"("el": 8)"}, {5, R"("el": 8)"}}));
        Populate("unit_stats", Rows({{1, R"("ue": 5)"}, {3, R"("ue": 5)"}, {4, R"("ue": 6)"}, {5, R"("ue": 3)"}}));
        // The rows are the three distinct orders of two 5s and one 6, so each order found can be
        // told by its combo id.
        Populate("combo_data", Rows({{1, R"("ce1": 5, "ce2": 5, "ce3": 6, "pl": 1)"},
                                     {2, R"("ce1": 5, "ce2": 6, "ce3": 5, "pl": 1)"},
                                     {3, R"("ce1": 6, "ce2": 5, "ce3": 5, "pl": 1)"}}));
    }
    // A kind of 0 stands for an empty slot and becomes a null entry in the list.
    Ref<UnitList> Units(std::initializer_list<uint32_t> kinds)
    {
        auto list = objrt::New<UnitList>();
        for (uint32_t kind : kinds)
            list->Add(kind == 0 ? Ref<game::Unit>() : objrt::New<game::Unit>(kind));
        return list;
    }
    // A null list gives no ids, just as an empty one would, so the tests for "no combos" check the
    // reference itself instead.
    static std::vector<uint32_t> Ids(const Ref<GameUtility::ComboList>& combos)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; combos && i < combos->get_Count(); ++i)
            ids.push_back(combos->get_Item(i)->get_ID());
        return ids;
    }
};

TEST_F(GameHelpersTest, TwoFireAndOneWaterGiveThreeOrdersEachOnce)
{
    Squad();
    // Three units have six orders, but swapping the two fire units changes nothing, which leaves
    // three. Each combo has to appear once.
    EXPECT_EQ(Ids(GameUtility::GetAllPossibleCombos(Units({1, 3, 4}))), (std::vector<uint32_t>{1, 2, 3}));
    // The order 5,5,6 arises from units 1,3,4 and from 3,1,4, yet it is searched and logged a
    // single time.
    EXPECT_EQ(Logged("Possible Combo Elements are 5,5,6"), 1);
    // Empty slots are dropped before the search; two units have no triple.
    EXPECT_EQ(Ids(GameUtility::GetAllPossibleCombos(Units({0, 1, 0, 3, 4}))), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_FALSE(GameUtility::GetAllPossibleCombos(Units({1, 0, 0, 4})));
    // Orders without a combo give nothing; an earth unit adds orders, no combo.
    EXPECT_FALSE(GameUtility::GetAllPossibleCombos(Units({1, 3, 5})));
    // Four units make four triples, and only 1, 3 and 4 have the elements of a combo.
    EXPECT_EQ(Ids(GameUtility::GetAllPossibleCombos(Units({1, 3, 4, 5}))), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(GameHelpersTest, DialogueOfALevelSortedById)
{
    // Null while the dialogue table is not there; once it is, a level without lines gives an empty
    // list.
    EXPECT_FALSE(GameUtility::GetStoryTellingData(7));
    // The rows are deliberately out of id order, and the one for level 8 must not be picked up.
    Populate("npc_dialog", Rows({{30, R"("dl": 7, "di": 1, "dg": 1, "dp": 0)"},
                                 {10, R"("dl": 7, "di": 2, "dg": 1, "dp": 0)"},
                                 {20, R"("dl": 8, "di": 3, "dg": 1, "dp": 0)"},
                                 {15, R"("dl": 7, "di": 4, "dg": 1, "dp": 1)"}}));
    auto lines = GameUtility::GetStoryTellingData(7);
    ASSERT_EQ(lines->get_Count(), 3);
    EXPECT_EQ(lines->get_Item(0)->get_ID(), 10u);
    EXPECT_EQ(lines->get_Item(1)->get_ID(), 15u);
    EXPECT_EQ(lines->get_Item(2)->get_ID(), 30u);
    EXPECT_EQ(GameUtility::GetStoryTellingData(9)->get_Count(), 0);
}

TEST_F(GameHelpersTest, LoadingTipFromTheTipCount)
{
    // Without the variable that holds the tip count, the first tip is shown.
    EXPECT_EQ(GameUtility::GetRandomTipIDForLoadingScreen(), 1);
    // A zero, a text that is no number and a negative count leave no range to draw from, so they
    // also give tip 1.
    for (const char* text : {"0", "tips", "-3"})
    {
        Populate("game_variables", Rows({{1, std::string(R"("v": ")") + text + "\""}}));
        EXPECT_EQ(GameUtility::GetRandomTipIDForLoadingScreen(), 1) << text;
    }
    Populate("game_variables", Rows({{1, R"("v": "3")"}}));
    std::set<int32_t> seen;
    // With 200 draws from three tips, missing one by chance is too unlikely to matter. The exact
    // set also catches a 0 or a 4 from a range that is off by one.
    for (int i = 0; i < 200; ++i)
        seen.insert(GameUtility::GetRandomTipIDForLoadingScreen());
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
}

TEST_F(GameHelpersTest, CopySkipsExcludedKindsAndExistingFiles)
{
    vanta::test::TempDir dir;
    namespace fs = std::filesystem;
    fs::path from = fs::path(dir.Path()) / "from", to = fs::path(dir.Path()) / "to";
    fs::create_directories(from);
    fs::create_directories(to);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the copy starts.
    auto write = [](const fs::path& path, const char* text) { std::ofstream(path) << text; };
    write(from / "a.png", "new a");
    write(from / "b.png", "new b");
    write(from / "a.png.meta", "meta");
    write(from / "notes.txt", "notes");
    // The same name with another text shows whether the copy overwrites a file that is already
    // there.
    write(to / "b.png", "old b");
    auto files = objrt::Array<Ref<String>>::New(4);
    const char* names[] = {"a.png", "b.png", "a.png.meta", "notes.txt"};
    for (int i = 0; i < 4; ++i)
        (*files)[i] = String::NewUtf8((from / names[i]).string());
    GameUtility::CopyFilesFromDir(files, String::NewUtf8(to.string() + "/"));
    auto read = [](const fs::path& path)
    {
        // A file that does not exist reads as no text, so a copy that was not made fails the
        // comparison.
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(to / "a.png"), "new a");
    EXPECT_EQ(read(to / "b.png"), "old b");
    // The name contains ".png" but does not end in it, and it must still be left out.
    EXPECT_FALSE(fs::exists(to / "a.png.meta"));
    EXPECT_FALSE(fs::exists(to / "notes.txt"));
}

TEST_F(GameHelpersTest, StoreItemsFromServerPacks)
{
    // A null list and an empty one both give null, not an empty item list.
    EXPECT_FALSE(GameUtility::GetAppStoreItemListFromServerList(nullptr, game::ShopState::ShopStateIAP));
    auto packs = objrt::New<System::Collections::Generic::List<Ref<game::MShopPackInfo>>>();
    EXPECT_FALSE(GameUtility::GetAppStoreItemListFromServerList(packs, game::ShopState::ShopStateIAP));
    Ref<game::MShopPackInfo> pack = objrt::New<game::MShopPackInfo>();
    // The id comes in through the record reader, while the product id and price are set directly.
    pack->FromDict(record_test::Info(R"({"_id": 42})"));
    pack->pid = String::NewUtf8("com.example.gems");
    pack->p = 4.99f;
    packs->Add(pack);
    auto items = GameUtility::GetAppStoreItemListFromServerList(packs, game::ShopState::ShopStateBundle);
    ASSERT_EQ(items->get_Count(), 1);
    Ref<game::AppstoreItem> item = items->get_Item(0);
    EXPECT_EQ(item->ID, 42);
    // The bundle shop gives product type 3, one of the two types the purchase code later tries
    // when a type is lost.
    EXPECT_EQ(item->productType, 3);
    EXPECT_EQ(objrt::ToUtf8(item->productId), "com.example.gems");
    // The item id is the pack id 42 written as text.
    EXPECT_EQ(objrt::ToUtf8(item->itemId), "42");
    EXPECT_FLOAT_EQ(item->price, 4.99f);
    EXPECT_EQ(item->consumable, 1);
    EXPECT_FALSE(item->paymentTransaction);
}

TEST_F(GameHelpersTest, TheTutorialBossSquadAndPromotionColours)
{
    auto units = GameUtility::GetPlayerUnitsForStartBossBattle();
    std::vector<uint32_t> kinds;
    for (int32_t i = 0; i < units->get_Count(); ++i)
        kinds.push_back(units->get_Item(i)->unit_id);
    // The order of the squad is compared too, not only its members.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{483, 283, 463, 375, 323, 301}));
    // Tries the edges of the colour bands: 2 to 3, 4 to 6, 7 to 10, and 11. Level 12 is past the
    // last band and gets the colour of level 1 again.
    std::pair<int32_t, const char*> colours[] = {{1, "[FFFFFF]"}, {2, "[55FF00]"}, {3, "[55FF00]"}, {4, "[00AAFF]"},
                                                 {6, "[00AAFF]"}, {7, "[EC19FF]"}, {10, "[EC19FF]"}, {11, "[FF9500]"},
                                                 {12, "[FFFFFF]"}};
    for (auto [level, tag] : colours)
        EXPECT_EQ(objrt::ToUtf8(GameUtility::GetUnitColorForPromotionLevel(level)), tag) << level;
}

TEST_F(GameHelpersTest, PlayerLevelZeroIsTheLastOfTheLevelTable)
{
    std::string rows = R"({"key": "1", "data": {)";
    // Writes 80 rows, 0 to 79, each with 100 experience points per step.
    for (int level = 0; level < 80; ++level)
        rows += (level ? "," : "") + std::string("\"") + std::to_string(level) + "\": {\"_id\": " +
                std::to_string(level) + ", \"xp\": " + std::to_string(level * 100) + "}";
    Populate("player_xp_data", rows + "}}");
    // Zero stands for the highest level, which is 80 here.
    GameUtility::SetPlayerLevel_DEBUG(0);
    EXPECT_EQ(Player()->get_exp(), Player()->GetExpAtLevel(80));
    // Level n reads row n - 1, so level 80 has 79 * 100 = 7900 and level 5 below has 4 * 100 =
    // 400.
    EXPECT_EQ(Player()->get_exp(), 7900);
    GameUtility::SetPlayerLevel_DEBUG(5);
    EXPECT_EQ(Player()->get_exp(), 400);
}

TEST_F(GameHelpersTest, UnitLevelAndInventoryEdits)
{
    InstallUnitTables();
    // Caps kind 1 at level 10, which is why a request for level 11 is refused below.
    Populate("unit_stats", Rows({{1, R"("ml": 10)"}}));
    Ref<game::Unit> unit = Owned(1, 0);
    // The player's units are keyed by the id as text, and the helper finds the unit by that id.
    Player()->units->Add(String::NewUtf8(std::to_string(unit->get_ID())), unit);
    EXPECT_FALSE(GameUtility::IncreaseUnitLevel_DEBUG(unit->get_ID(), 11));
    EXPECT_FALSE(GameUtility::IncreaseUnitLevel_DEBUG(9999, 2));
    ASSERT_TRUE(GameUtility::IncreaseUnitLevel_DEBUG(unit->get_ID(), 3));
    // Level 3 begins at the experience of GetLevelXP(2), one less than the level reached.
    EXPECT_EQ(unit->exp, static_cast<int32_t>(unit->GetLevelXP(2)));
    EXPECT_EQ(unit->GetCurrentLevel(), 3);
    // Health is gained for each level climbed, here 2 and 3; the starting level adds none.
    EXPECT_EQ(unit->hp_gained, unit->GetHPAtLevel(2) + unit->GetHPAtLevel(3));
    Player()->AddItem(5, 1);
    GameUtility::ClearItemInventory_DEBUG();
    // Clearing leaves null and not an empty inventory, so code that reads it afterwards has to
    // allow for that.
    EXPECT_FALSE(Player()->item_inventory);
    GameUtility::ClearEvolutionItemInventory_DEBUG();
    EXPECT_FALSE(Player()->evolve_item_inventory);
}

class UnitMasterCallerTest : public GameHelpersTest
{
};

// The combo search reads each unit's element from its master unit record and the
// developer level-up its level cap; neither from the playable-unit record.
TEST_F(UnitMasterCallerTest, CombosAndTheDeveloperLevelUpReadTheMasterUnitRecord)
{
    Squad();
    EXPECT_EQ(Ids(GameUtility::GetAllPossibleCombos(Units({1, 3, 4}))), (std::vector<uint32_t>{1, 2, 3}));
    // Unit 4 made fire in its master record: three fire units have no combo.
    Populate("unit_stats", Rows({{1, R"("ue": 5)"}, {3, R"("ue": 5)"}, {4, R"("ue": 5)"}}));
    // All three combos need one element 6, and 5,5,5 has none.
    EXPECT_FALSE(GameUtility::GetAllPossibleCombos(Units({1, 3, 4})));

    InstallUnitTables(); // the playable-unit record's cap is level 10
    // Filled after InstallUnitTables so that this cap of 3 is the one in force. It differs from
    // the other record's 10, so the tests below show which one is read.
    Populate("unit_stats", Rows({{1, R"("ml": 3)"}}));
    Ref<game::Unit> unit = Owned(1, 0);
    Ref<game::Unit> stranger = Owned(2, 0); // a kind without a master unit record
    for (const Ref<game::Unit>& u : {unit, stranger})
        Player()->units->Add(String::NewUtf8(std::to_string(u->get_ID())), u);
    // Level 4 would pass the cap of 10 but not that of 3. A refusal must also leave the experience
    // untouched.
    EXPECT_FALSE(GameUtility::IncreaseUnitLevel_DEBUG(unit->get_ID(), 4));
    EXPECT_EQ(unit->exp, 0);
    // The cap itself may still be reached.
    EXPECT_TRUE(GameUtility::IncreaseUnitLevel_DEBUG(unit->get_ID(), 3));
    EXPECT_EQ(unit->GetCurrentLevel(), 3);
    // Without a master record there is no cap to go by, so even level 2 is refused.
    EXPECT_FALSE(GameUtility::IncreaseUnitLevel_DEBUG(stranger->get_ID(), 2));
    EXPECT_EQ(stranger->exp, 0);
}

// The tutorial's boss battle over the development server's master data: quest
// 11111 made the player's current battle, no pass ticket.
TEST_F(GameHelpersTest, TheTutorialBossBattleIsQuest11111OfTheServersMasterData)
{
    Install({"dungeon_stats", "dungeon_battle_group", "mob_group", "mob_group_data", "monster_data", "loot_data",
             "master_loot_list", "boss_group", "level_stats", "game_variables", "items_data", "items_main_group",
             "equipment_data", "evo_material_list"},
            VANTA_DEVSERVER_MASTERDATA);
    // The helper takes no player argument, so the fixture's player is first made the loader's
    // current one.
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(Player());
    Ref<game::BattleData> battle = GameUtility::GetFinalBossBattleForTutorial();
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->qid, 11111u);
    EXPECT_FALSE(static_cast<bool>(battle->m_bPassTicket));
    // The same object, not an equal copy, has to become the player's current battle.
    EXPECT_EQ(Player()->battleData.Raw(), battle.Raw());
    ASSERT_TRUE(battle->get_waveList());
    EXPECT_GT(battle->get_waveList()->get_Count(), 0);
    EXPECT_EQ(Logged("[GameUtility] getting boss data!: "), 1);
}
}

