// The analytics facade: for every operation, the row it appends to the day's
// analytics files and the kit calls it makes, in order, as the kits' recording
// stand-ins keep them.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "game/data/player/services/ServicesTestSupport.h"
#include "plat/bundle.h"
#include "plat/keychain.h"
#include "plat/sandbox.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/data/records/GachaRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/EventAnalyticsClient.h"
#include "game/plugins/UtilityBinding.h"
#include "plat/analytics.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/core/files/Log.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
using namespace services_test;
using game::AnalyticsManager;
using plat::KitCall;
using UlviBase::Analytics::AREA;
using UlviBase::Analytics::ITEM_TYPE;
using UlviBase::Analytics::RESOURCE_TYPE;
using UlviBase::Analytics::SPEND_EVENT;
using Args = std::vector<std::string>;

KitCall Ev(Args args) { return {"Event", "TrackEvent", std::move(args)}; }
// The operation name is the same as in Ev and only the kit name differs, so swapping Ev and Pr in
// an expected list fails the comparison even when the arguments are equal.
KitCall Pr(Args args) { return {"Profile", "TrackEvent", std::move(args)}; }
// Covers only EventHit. The other operations of the "Hit" kit, ScreenView and TransactionHit, are
// written out with Call, as in the "view" and "payment" cases.
KitCall Hit(Args args) { return {"Hit", "EventHit", std::move(args)}; }
// For operations the three shorter helpers don't cover. Left out, the arguments are an empty list,
// which is not the same as a list holding one empty string: the login case expects TrackAppLaunch
// with no argument but TrackEvent with "login" and "".
KitCall Call(const char* kit, const char* operation, Args args = {}) { return {kit, operation, std::move(args)}; }

// Turns a record of calls into text for failure messages, one line per call. Pr({"Players",
// "Install"}) becomes Profile.TrackEvent(Players|Install). An empty argument shows as nothing
// beside its bar, so "login" followed by "" prints as login|. An empty record gives an empty
// string.
std::string Describe(const std::vector<KitCall>& calls)
{
    std::string out;
    for (const KitCall& c : calls)
    {
        out += c.kit + "." + c.operation + "(";
        // The bar goes before each argument but the first, so there is none at the end unless the
        // last argument is empty.
        for (size_t i = 0; i < c.args.size(); ++i)
            out += (i ? "|" : "") + c.args[i];
        out += ")\n";
    }
    return out;
}

// Gives each test a player named Ada with key PK7, a ten-level experience table and a temporary
// directory as the device's state root. Tests run an operation, then look at the kits' record and,
// through LastRow, at the file it wrote. SetUp depends on its order, and TearDown undoes the
// process-wide changes before the base fixture goes.
class AnalyticsManagerTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        // Before the fixture makes the player: an internal call resolves once, at its
        // first use, and the player's wire defaults read the device identifier.
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        ServicesFixture::SetUp();
        // Setting up the base fixture may already have reached the kits. Dropping what was
        // recorded lets tests that never clear the record themselves, such as the mission enter
        // one, count calls from index 0.
        plat::ClearRecordedKitCalls();
        ResetPluginNativesForTesting();
        // Must be read before the next line replaces it, since TearDown puts this value back.
        m_OldStateRoot = plat::GetStateRoot();
        // GoogleTest makes a new fixture object for each test, so each one gets its own directory
        // and does not find state that an earlier test left under the root.
        plat::SetStateRoot(m_Device.Path());
        // Has to run before the security key is read just below, because that Get returns what is
        // loaded here.
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        // The cipher took its key when the player state was made, before the settings.
        VantaExtensions::EncryptionExtensions::S().SecurityKey =
            UlviBase::DeploymentSettings::Get(UlviBase::DeploymentSettings::kSecurityKey);
        // The same key appears in the expected SetUserId calls and in the file name LastRow opens,
        // so a change here must be made in those places too.
        game::UtilityBinding::storePlayerKey(String::NewUtf8("PK7"));
        // Levels 1 to 10 at 0, 100, ... 900 experience.
        std::string rows = R"({"key": "1", "data": {)";
        // The JSON keys and ids run from 0 to 9 while levels count from 1: entry i holds the
        // experience at which level i + 1 starts. With 650 experience the last threshold reached
        // is 600, at entry 6, which is level 7.
        for (int i = 0; i < 10; ++i)
            rows += (i ? "," : "") + std::string("\"") + std::to_string(i) + "\": {\"_id\": " + std::to_string(i) +
                    ", \"xp\": " + std::to_string(i * 100) + "}";
        // The two braces close the "data" object and the row around it, both opened by the string
        // that rows started with.
        Populate("player_xp_data", rows + "}}");
        // The level test expects this name as the argument of Measurement.SetUserName.
        Player()->name = String::NewUtf8("Ada");
    }
    // Clears the record and the plugin state so the next test does not inherit them, and points
    // the state root back to its old place. The base fixture is torn down last, as it was set up
    // before most of these changes.
    void TearDown() override
    {
        plat::ClearRecordedKitCalls();
        ResetPluginNativesForTesting();
        plat::SetStateRoot(m_OldStateRoot);
        ServicesFixture::TearDown();
    }
    // As a member it outlives TearDown, so the state root no longer points at this directory by
    // the time it is destroyed.
    vanta::test::TempDir m_Device;
    std::string m_OldStateRoot;
    // The last row of the day's file of a record type.
    std::string LastRow(const std::string& type)
    {
        // The day is written out, both as the folder and as the start of the file name, so rows
        // are found only while the game's clock stands at 2026-01-01. For "login" the path ends in
        // 2026-01-01/2026-01-01#login#PK7.csv.
        std::filesystem::path file = std::filesystem::path(objrt::ToUtf8(UlviBase::LocalPath::get_AnalyticsPath())) /
                                     "2026-01-01" / ("2026-01-01#" + type + "#PK7.csv");
        // A file that does not exist is no error here: the first getline fails and the result is
        // an empty string, which the callers' checks then report.
        std::ifstream in(file);
        std::string line, last;
        // Operations append, so several cases can write to one file: "level 5 to 5" and "level 4
        // to 5" both add to player_level_ups. Keeping just the last line gives the newest row. A
        // line break at the end of the file does not produce an extra empty line.
        while (std::getline(in, line))
            last = line;
        return last;
    }
    // Builds a mission from JSON with only its two ids set. Mission(101, 4) reads {"_id": 101,
    // "nid": 4}. Most cases report the first as mission_101, while the "out of energy" case
    // reports the second, 4.
    static Ref<game::MLevelStats> Mission(uint32_t id, int32_t node)
    {
        Ref<game::MLevelStats> mission = objrt::New<game::MLevelStats>();
        // The joined string is a temporary that lives until the end of this whole statement, so
        // the pointer from c_str() stays valid while Info and FromDict run.
        mission->FromDict(record_test::Info(
            ("{\"_id\": " + std::to_string(id) + ", \"nid\": " + std::to_string(node) + "}").c_str()));
        return mission;
    }
};

// One entry of the table test: an operation to run, the complete list of kit calls it must cause
// and, where it writes a record, what to look for in the file.
struct Case
{
    // Printed when a check fails, and also compared in the loop to pick out the mission enter
    // case. Renaming that case without changing the loop would compare its 19 calls with an empty
    // list.
    const char* name;
    // Runs inside the loop, after the record has been cleared, and not while the table is being
    // built. Objects made in the lambda's body are therefore made at that point too.
    std::function<void()> run;
    // The full list in order, so an empty one means that no kit may be called. The mission enter
    // case is the exception, as the loop skips this comparison for it.
    std::vector<KitCall> calls;
    const char* recordType;  // the base record's type, or null for none
    // Read only when recordType is set. Null then asks just for a row to be there, as for "login"
    // and "payment".
    const char* rowTail;     // the end of its row (after the time and the player key)
};

// Runs the whole table on one fixture, so the files and the player carry over from case to case.
// The player's own level stays 1 throughout: the levels passed to trackPlayerLevel are only
// reported, which is why later cases such as "shop enter" still expect Level_1.
TEST_F(AnalyticsManagerTest, EveryOperationWritesItsRowAndCallsTheKitsInOrder)
{
    using A = AnalyticsManager;
    // Captures nothing, so the table's lambdas can hold a copy of it and make their strings when
    // they run.
    auto S = [](const char* text) { return String::NewUtf8(text); };
    // Makes a gacha reward from its id, kind and quantity. The kind decides the label the kits
    // receive: 1 is reported as "Unit" and 4 as "Equipment", while 8 has no name and appears as
    // the number itself, giving "Reward 8" and "8_9" for item 9.
    auto gachaItem = [](int32_t id, int32_t type, int32_t quantity)
    {
        Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
        item->i = id;
        item->t = type;
        item->q = quantity;
        return item;
    };
    // The evolution case expects this list in one quoted column as "7;9", joined with semicolons,
    // since commas separate the columns of the row.
    auto materials = []
    {
        auto list = objrt::New<A::UInts>();
        list->Add(7);
        list->Add(9);
        return list;
    };
    // Shared by "level up" and "earning in a quest", which both expect mission_101. The earning
    // case without a mission passes null instead and expects mission_0 in the first event and the
    // plain source name, INBOX, in the second event and the hit.
    Ref<game::MLevelStats> quest = Mission(101, 4);
    // Strings must match to the character. In "payment" the float 4.99f is expected as 4.98999977
    // by most kits, its value at nine significant digits, but as 4.99 in the attribution event.
    // Gacha types 1, 2 and 3 are reported as Gacha_Regular, Gacha_Premium and Gacha_VIP; 0 and 6,
    // on either side of the named ones, give an empty name and so "Reward_". Equal levels, 5 to 5,
    // send only SetUserLevel, while 4 to 5 also reaches the Measurement and Profile kits.
    std::vector<Case> cases = {
        {"install", [] { A::trackInstall(); },
         {Pr({"Players", "Install"}), Hit({"Init", "FreshInstall", "none", "none"})}, "login", nullptr},
        {"login", [] { A::trackLogin(); },
         {Call("Event", "SetUserId", {"PK7"}), Call("Attribution", "TrackAppLaunch"),
          Call("Measurement", "SetUserId", {"PK7"}), Call("Measurement", "MeasureAction", {"Login"}),
          Call("Attribution", "SetCustomerUserId", {"PK7"}), Call("Attribution", "TrackEvent", {"login", ""}),
          Call("Profile", "SetUserProfile", {"PK7", ""}), Pr({"Players", "Login"}),
          Hit({"Init", "Login", "Number of Logins", "1"})},
         "login", nullptr},
        {"tutorial", [] { A::trackTutorial(0, 3); },
         {Ev({"Players", "Tutorial", "0_SettingUp", "", "0_SettingUp", "1", "none", "0", "none", "0"}),
          Call("Measurement", "MeasureAction", {"Tutorial", "SettingUp"}), Pr({"Tutorial", "SettingUp"}),
          Hit({"Players", "Tutorial", "0_SettingUp_step_3", "1"})},
         "tutorial", "\"0\",\"3\""},
        {"tutorial complete", [] { A::trackTutorialComplete(); },
         {Ev({"Players", "TutorialCompleted", "1"}), Call("Measurement", "MeasureAction", {"TutorialCompleted"}),
          Pr({"Tutorial", "Completed"}), Hit({"Players", "TutorialCompleted", "Number of Tutorial Completions", "1"})},
         nullptr, nullptr},
        {"total friends", [] { A::trackTotalFriend(); }, {Call("Event", "SetUserFriendCount", {"0"})}, nullptr, nullptr},
        {"level 5 to 5", [] { A::trackPlayerLevel(5, 5, 0); }, {Call("Event", "SetUserLevel", {"5"})},
         "player_level_ups", "\"5\",\"5\",\"0\""},
        {"level 4 to 5", [] { A::trackPlayerLevel(4, 5, 120); },
         {Call("Event", "SetUserLevel", {"5"}), Call("Measurement", "MeasureAction", {"Player-Level", "5"}),
          Pr({"Players", "Level", "5"})},
         "player_level_ups", "\"4\",\"5\",\"120\""},
        {"level up", [quest] { A::trackPlayerLevelUp(true, quest, 3, 6); },
         {Ev({"Players", "Level Up", "level_6", "mission_101", "level_6", "1", "none", "0", "none", "0"}),
          Pr({"Players", "Level Up", "6"}), Hit({"Level Up", "Game Start", "level_6_mission_101_level_6", "1"})},
         nullptr, nullptr},
        {"view", [S] { A::trackViewCount(S("MainScreen")); },
         {Ev({"Players", "View", "MainScreen", "", "0"}), Pr({"Players", "View_MainScreen"}),
          Call("Hit", "ScreenView", {"MainScreen"})},
         "clicks_count", nullptr},
        {"social link", [S] { A::trackFacebookLogin(S("fb-9")); },
         {Call("Measurement", "SetSocialUserId", {"fb-9"}), Ev({"Players", "Facebook Login", "1"}),
          Pr({"Players", "Facebook Login"}), Hit({"Players", "Facebook Login", "Number of Logins", "1"})},
         nullptr, nullptr},
        {"payment", [S] { A::trackPayment(S("USD"), S("en_US"), 4.99f, S("gems.1"), S("Gems"), 1); },
         {Call("Attribution", "SetCurrencyCode", {"USD"}), Call("Attribution", "TrackEvent", {"payment", "4.99"}),
          Call("Event", "TrackPurchase", {"gems.1", "USD", "4.98999977", "none"}),
          Ev({"Shop", "Package", "gems.1", "", "gems.1", "1", "none", "0", "none", "0"}),
          Call("Measurement", "MeasureAction", {"Purchase", "4.98999977", "USD", "gems.1"}),
          Call("Measurement", "SetPayingUser", {"true"}), Call("Profile", "TrackPurchase", {"gems.1", "4.98999977", "USD"}),
          Call("Hit", "TransactionHit", {"TRANSACTION: gems.1", "Shop Package Purchase", "4.98999977", "0", "0", "USD"})},
         "payment", nullptr},
        {"spending", [] { A::trackResourceSpending(SPEND_EVENT::EXTEND_FRIEND_LIST, RESOURCE_TYPE::GOLD, 30); },
         {Ev({"Resource", "Spent_GOLD", "EXTEND_FRIEND_LIST", "", "30"}), Call("Profile", "TrackSpend", {"Resource", "Spent_GOLD", "30"}),
          Ev({"Resource", "Spent_GOLD", "EXTEND_FRIEND_LIST", "", "EXTEND_FRIEND_LIST", "30", "none", "0", "none", "0"}),
          Hit({"Resource", "Spend_GOLD", "EXTEND_FRIEND_LIST", "30"})},
         "spendings", "\"1\",\"2\",\"30\""},
        {"earning without mission",
         [] { A::trackResourceEarning(game::EARN_EVENT::INBOX, RESOURCE_TYPE::GOLD, 50, false, false, nullptr); },
         {Ev({"Resource", "Earned_GOLD", "INBOX", "", "mission_0", "50", "none", "0", "none", "0"}),
          Pr({"Resource", "Earned_GOLD", "50"}),
          Ev({"Resource", "Earned_GOLD", "INBOX", "", "INBOX", "50", "none", "0", "none", "0"}),
          Hit({"Resource", "Earned_GOLD", "INBOX", "50"})},
         nullptr, nullptr},
        {"earning in a quest",
         [quest] { A::trackResourceEarning(game::EARN_EVENT::INBOX, RESOURCE_TYPE::GOLD, 50, true, true, quest); },
         {Ev({"Resource", "Earned_GOLD", "INBOX", "", "mission_101", "50", "none", "0", "none", "0"}),
          Pr({"Resource", "Earned_GOLD", "50"}),
          Ev({"Resource", "Earned_GOLD", "INBOX", "", "mission_101", "50", "none", "0", "none", "0"}),
          Hit({"Resource", "Earned_GOLD", "mission_101", "50"})},
         nullptr, nullptr},
        {"unit", [] { A::trackUnit(301, 12, AREA::MISSION, 1); },
         {Ev({"In-Game", "Units", "MISSION", "", "unit_301", "1", "none", "0", "none", "0"}),
          Pr({"In-Game", "Units_301", "1"}), Hit({"In-Game", "Units: MISSION", "unit_301", "1"})},
         "units", "\"301\",\"12\",\"2\",\"1\""},
        {"unit shard", [] { A::trackUnitShard(301, AREA::MISSION, 5); },
         {Hit({"In-Game", "Shards: MISSION", "unit_301", "5"})}, nullptr, nullptr},
        {"items", [] { A::trackItems(3, 0, ITEM_TYPE::WEAPON, AREA::MISSION, -2); },
         {Ev({"In-Game", "Items", "MISSION", "WEAPON", "item_3", "-2", "none", "0", "none", "0"}),
          Pr({"In-Game", "Items_3", "-2"}), Hit({"In-Game", "Items: MISSION", "item_3", "-2"})},
         "items", "\"3\",\"0\",\"2\",\"2\",\"-2\""},
        {"out of energy", [] { A::trackOutOfEnergy(false, Mission(101, 4)); },
         {Ev({"In-Game", "Out Of Energy", "mission_ID", "none", "4"}),
          Pr({"In-Game", "Out_Of_Energy_MissionID_", "4"}), Hit({"In-Game", "Out of Energy", "mission_ID ", "4"})},
         nullptr, nullptr},
        {"mission enter with empty slots", [] { A::trackMissionEnter(101, 55, 1, 2, 0, 0, 5, 0); }, {}, "mission_enter",
         "\"101\",\"55\",\"1\",\"2\",\"0\",\"0\",\"5\",\"0\""},
        {"mission exit failed", [] { A::trackMissionExit(101, false, 300); },
         {Ev({"In-Game", "Mission_InComplete", "", "", "ID_101", "1", "none", "0", "none", "0"}),
          Pr({"In-Game", "Mission_InComplete_MissionID_101"}), Hit({"In-Game", "Mission_InComplete", "ID 101", "1"})},
         "mission_exit", "\"101\",\"0\",\"300\""},
        {"gacha count", [S] { A::trackGachaCount(S("Premium")); },
         {Ev({"Gacha", "Count", "Premium", "", "Premium", "1", "none", "0", "none", "0"}), Pr({"Gacha", "Count_Premium"}),
          Hit({"Gacha", "Activate", "Premium", "1"})},
         nullptr, nullptr},
        {"gacha type 2", [=] { A::trackGachaReward(2, gachaItem(301, 1, 2), S("x")); },
         {Ev({"Gacha", "Reward_Gacha_Premium", "Unit", "", "Unit_301", "2", "Player Level : ", "1", "none", "0"}),
          Call("Measurement", "MeasureAction", {"Gacha_Premium", "301"}),
          Pr({"Gacha", "Reward_Gacha_Premium_ItemID_301_PlayerLevel_1", "1"}),
          Hit({"Gacha_Premium", "Reward Unit", "ID_301_Quantity 2_Player Level_1", "1"})},
         nullptr, nullptr},
        {"gacha equipment", [=] { A::trackGachaReward(1, gachaItem(55, 4, 1), S("x")); },
         {Ev({"Gacha", "Reward_Gacha_Regular", "Equipment", "", "Equipment_55", "1", "Player Level : ", "1", "none",
              "0"}),
          Call("Measurement", "MeasureAction", {"Gacha_Regular", "55"}),
          Pr({"Gacha", "Reward_Gacha_Regular_ItemID_55_PlayerLevel_1", "1"}),
          Hit({"Gacha_Regular", "Reward Equipment", "ID_55_Quantity 1_Player Level_1", "1"})},
         nullptr, nullptr},
        {"gacha kind without a name", [=] { A::trackGachaReward(3, gachaItem(9, 8, 1), S("x")); },
         {Ev({"Gacha", "Reward_Gacha_VIP", "8", "", "8_9", "1", "Player Level : ", "1", "none", "0"}),
          Call("Measurement", "MeasureAction", {"Gacha_VIP", "9"}),
          Pr({"Gacha", "Reward_Gacha_VIP_ItemID_9_PlayerLevel_1", "1"}),
          Hit({"Gacha_VIP", "Reward 8", "ID_9_Quantity 1_Player Level_1", "1"})},
         nullptr, nullptr},
        {"gacha type 0", [=] { A::trackGachaReward(0, gachaItem(301, 1, 2), S("x")); },
         {Ev({"Gacha", "Reward_", "Unit", "", "Unit_301", "2", "Player Level : ", "1", "none", "0"}),
          Call("Measurement", "MeasureAction", {"", "301"}), Pr({"Gacha", "Reward__ItemID_301_PlayerLevel_1", "1"}),
          Hit({"", "Reward Unit", "ID_301_Quantity 2_Player Level_1", "1"})},
         nullptr, nullptr},
        {"gacha type 6", [=] { A::trackGachaReward(6, gachaItem(301, 1, 2), S("x")); },
         {Ev({"Gacha", "Reward_", "Unit", "", "Unit_301", "2", "Player Level : ", "1", "none", "0"}),
          Call("Measurement", "MeasureAction", {"", "301"}), Pr({"Gacha", "Reward__ItemID_301_PlayerLevel_1", "1"}),
          Hit({"", "Reward Unit", "ID_301_Quantity 2_Player Level_1", "1"})},
         nullptr, nullptr},
        {"evolution", [=] { A::trackUnitEvolution(10, 11, materials()); },
         {Ev({"Team", "Unit_Evolve", "ToEvolve", "none", "Orignal_Unit", "10", "Resultant_Unit", "11", "none", "0"}),
          Pr({"Gacha", "Unit_Evolve_Orignal_Unit_10_Resultant_Unit_11"}),
          Hit({"Team", "Unit_Evolve", "Orignal_Unit", "10"}), Hit({"Team", "Unit_Evolve", "Resultant_Unit", "11"})},
         "units_evolution", "\"10\",\"11\",\"7;9\""},
        {"equipment detached", [] { A::trackUnitEquipment(12, 501, false); },
         {Pr({"In-Game", "Equipment_Unit_12_Equip_501"}), Hit({"In-Game", "Equipment_Unit_12", "Equip_501", "-1"})},
         "equ_unit_attach", "\"12\",\"0\""},
        {"crafting", [] { A::trackCrafting(objrt::New<A::Ints>(), 501); },
         {Ev({"Blacksmith", "Crafting", "501"}), Pr({"Blacksmith", "Crafting", "501"}),
          Hit({"Blacksmith", "Crafted Equipment", "Item_ID501", "1"})},
         "crafting", nullptr},
        {"friend accepted", [S] { A::trackFriendRequestAccepted(S("pk-2")); },
         {Ev({"Social", "Friend_Request_Accepted", "1"}), Pr({"Social", "Friend_Request_Accepted"})}, nullptr, nullptr},
        {"arena", [] { A::TrackArena(8); },
         {Ev({"In-Game", "Arena", "Level_8", "", "", "1", "none", "0", "none", "0"}), Pr({"In-Game", "Arena_PlayerLevel_8"}),
          Hit({"In-Game", "Arena", "Level_8", "1"})},
         nullptr, nullptr},
        {"shop enter", [S] { A::TrackShopEnter(S("Gems")); },
         {Ev({"In-Game", "Shop_Gems", "", "Level_1", "1"}), Pr({"In-Game", "Shop_Gems_Level_1_Enter"}),
          Hit({"In-Game", "Enter Shop Gems", "Player Level 1", "1"})},
         nullptr, nullptr},
        {"shop refresh", [S] { A::TrackShopRefresh(S("Arena")); },
         {Ev({"In-Game", "Shop_Arena", "Level_1", "Refresh", "1"}), Pr({"In-Game", "Shop_Arena_Level_1_Refresh"}),
          Hit({"In-Game", "Refresh ShopArena", "Player Level 1", "1"})},
         nullptr, nullptr},
        {"vortex", [S] { A::TrackVortex(S("GOLD"), S("EASY"), 3); },
         {Ev({"In-Game", "Vortex", "GOLD", "EASY", "Level3", "1", "none", "0", "none", "0"}),
          Pr({"In-Game", "Vortex_GOLD_EASY_Level_3"}), Hit({"In-Game", "VortexType: GOLD Difficulty: EASY", "Level_3", "1"})},
         nullptr, nullptr},
        {"vortex complete", [S] { A::TrackVortexComplete(S("GOLD"), S("EASY"), 3); },
         {Ev({"In-Game", "Vortex_Complete", "GOLD", "EASY", "Level_3", "1", "none", "0", "none", "0"}),
          Pr({"In-Game", "Vortex_CompleteGOLD_EASY_Level_3"}),
          Hit({"In-Game", "Vortex_Complete_Type: GOLD Difficulty: EASY", "Level_3", "1"})},
         nullptr, nullptr},
        {"dungeon", [S] { A::TrackDungeonComplete(S("Normal"), S("q1")); },
         {Ev({"In-Game", "Dungeon", "Normal", "", "q1", "1", "none", "0", "none", "0"}), Pr({"In-Game", "Dungeon_Normal_q1"}),
          Hit({"In-Game", "Dungeon Complete", "Dungeon Type Normal Name q1", "1"})},
         nullptr, nullptr},
        {"dungeon with level", [S] { A::TrackDungeonCompleteWithLevel(S("Elite"), S("q2"), 4); },
         {Ev({"In-Game", "Dungeon_Elite", "q2", "4", "q2", "1", "none", "0", "none", "0"}),
          Pr({"In-Game", "Dungeon_Elite_q2_Level_4"}), Hit({"In-Game", "Dungeon Complete", "Dungeon Type Elite Name q2", "1"})},
         nullptr, nullptr},
        {"gems without count", [S] { A::TrackGemWithCount(S("Refill"), 50, -1); },
         {Ev({"Gem", "Refill", "", "", "Amount", "50", "Player Level", "1", "none", "0"}),
          Pr({"Gem", "Refill Count -1 Amount 50 Player Level 1", "1"}),
          Hit({"Gem", "Refill Count -1", "Amount 50 Player Level 1", "1"})},
         nullptr, nullptr},
        {"gems counted", [S] { A::TrackGemWithCount(S("Refill"), 50, 2); },
         {Ev({"Gem", "Refill", "Count_2", "", "Amount", "50", "Player Level", "1", "none", "0"}),
          Pr({"Gem", "Refill Count 2 Amount 50 Player Level 1", "1"}),
          Hit({"Gem", "Refill Count 2", "Amount 50 Player Level 1", "1"})},
         nullptr, nullptr},
        {"daily login claim", [] { A::TrackDailyLoginClaim(3, 2); },
         {Ev({"Daily Login", "Claim", "Login Day 2", "Player Level 3", "", "1", "none", "0", "none", "0"}),
          Pr({"Daily Login", "Login Day 2 Player Level 3", "1"}),
          Hit({"Daily Login", "Claim", "Player Level 3 Login Day 2", "1"})},
         nullptr, nullptr},
        {"achievement", [] { A::TrackAchievementCompleted(game::AchievementCategory::OneTime, 5); },
         {Ev({"Achievement", "Completed", "Player Level 1", "Category OneTime", "ID 5", "1", "none", "0", "none", "0"}),
          Pr({"Achievement", "Player Level  Category OneTime ID 5", "1"}),
          Hit({"Achievement", "Completed", "Category OneTime ID 5 Player Level 1", "1"})},
         nullptr, nullptr},
        {"daily achievement", [] { A::TrackDailyCompleted(game::AchievementCategory::Daily, 6); },
         {Ev({"Daily Achievement", "Completed", "ID 6", "Player Level 1", "Category Daily", "1", "none", "0", "none", "0"}),
          Pr({"Daily Achievement", "ID 6 Player Level  Category Daily", "1"}),
          Hit({"Daily Achievement", "Completed", "Category Daily ID 6 Player Level 1", "1"})},
         nullptr, nullptr},
        {"news", [S] { A::TrackNewsRead(9, S("Hi")); },
         {Ev({"News", "Read", "ID 9", "Title Hi", "Level 1", "1", "none", "0", "none", "0"}),
          Pr({"News Read", "ID 9 Title Hi Level 1", "1"}), Hit({"News", "Read", "ID 9 Title Hi Level 1", "1"})},
         nullptr, nullptr},
        {"vip rank", [] { A::TrackVIPRank(2); },
         {Ev({"VIP", "Rank", "2", "", "1"}), Pr({"VIP", "Rank 2", "1"}), Hit({"VIP", "Rank", "2", "1"})}, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        // Without this the list would still hold the previous case's calls and the comparison
        // below would fail from the second case on.
        plat::ClearRecordedKitCalls();
        c.run();
        // This case is here for its row alone. Its kit calls are checked slot by slot in the next
        // test, so the empty list in the table must not be compared.
        if (std::string(c.name) != "mission enter with empty slots")
        {
            // Compares the whole list, so a missing, extra or misplaced call fails as well as a
            // wrong argument. The text shows what was really recorded.
            EXPECT_EQ(plat::RecordedKitCalls(), c.calls) << c.name << "\n" << Describe(plat::RecordedKitCalls());
        }
        if (c.recordType)
        {
            // Read straight after the operation, before a later case can append another row to the
            // same file.
            std::string row = LastRow(c.recordType);
            EXPECT_FALSE(row.empty()) << c.name;
            // A tail is given only where the end of the row is fixed by the arguments of the
            // operation.
            if (c.rowTail)
            {
                // An "ends with" check. The lengths are compared first because the subtraction is
                // unsigned: for a row shorter than the tail it would wrap to a huge position and
                // compare would throw. The tutorial's tail, "0","3" with its quotes, is 7
                // characters long, so the last 7 characters of the row are compared.
                EXPECT_TRUE(row.size() >= std::string(c.rowTail).size() &&
                            row.compare(row.size() - std::string(c.rowTail).size(), std::string::npos, c.rowTail) == 0)
                    << c.name << ": " << row;
            }
        }
    }
}

// Entering a mission reports six unit slots to three kits and the ally to one: 6 + 1 + 6 + 6 = 19
// calls. Slots without a unit count as well, as unit 0.
TEST_F(AnalyticsManagerTest, MissionEnterSendsEveryUnitSlotOfEachKit)
{
    // The arguments are the mission 101, the ally 55 and then the six slots: 1, 2, 0, 0, 5, 0.
    AnalyticsManager::trackMissionEnter(101, 55, 1, 2, 0, 0, 5, 0);
    const auto& calls = plat::RecordedKitCalls();
    // An ASSERT, because the lines below index up to 18 and must not run on a shorter list.
    ASSERT_EQ(calls.size(), 19u) << Describe(calls);
    // Same values and order as the last six arguments above, as text.
    const char* units[] = {"1", "2", "0", "0", "5", "0"};
    // The calls are grouped by kit and not by slot: 0 to 5 are the events, 6 is the ally, 7 to 12
    // the profile calls and 13 to 18 the hits. Slot 4, for example, holds unit 5 and is checked at
    // indexes 4, 11 and 17.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(calls[i], Ev({"In-Game", "Unit_Used", "mission_101", std::string("unit_") + units[i], "0"})) << i;
        EXPECT_EQ(calls[7 + i], Pr({"In-Game", std::string("Unit_Used_") + units[i]})) << i;
        // The hit's label has a space after the underscore, "unit_ 5", unlike the event's
        // "unit_5".
        EXPECT_EQ(calls[13 + i], Hit({"In-Game", "Unit used in mission_101", std::string("unit_ ") + units[i], "1"})) << i;
    }
    // The ally is reported once, to the Event kit only. The other 18 calls are all taken up by the
    // slots.
    EXPECT_EQ(calls[6], Ev({"In-Game", "Ally_Unit_Used", "mission_101", "unit_55", "0"}));
}

// The overload without arguments takes the level from the player, so the test first moves the
// player to a known one.
TEST_F(AnalyticsManagerTest, PlayerLevelWithoutArgumentsAtLevelSeven)
{
    // Lies between the thresholds of level 7 (600) and level 8 (700).
    Player()->set_exp(650);
    // Stops the test if the level table is not as expected, since the strings below all depend on
    // level 7.
    ASSERT_EQ(Player()->GetCurrentLevel(), 7);
    AnalyticsManager::trackPlayerLevel();
    // SetUserLevel is expected twice in a row. As in the table's "level 5 to 5" case, there is no
    // MeasureAction for reaching a level.
    std::vector<KitCall> expected = {Ev({"Players", "Level 7", "1"}), Call("Event", "SetUserLevel", {"7"}),
                                     Call("Event", "SetUserLevel", {"7"}), Call("Measurement", "SetUserName", {"Ada"}),
                                     Pr({"Players", "Level", "7"}), Hit({"Players", "Game Start", "Player Level", "7"})};
    EXPECT_EQ(plat::RecordedKitCalls(), expected) << Describe(plat::RecordedKitCalls());
    // Old level, new level and the last column: both levels are 7, the same form of row that
    // trackPlayerLevel(5, 5, 0) leaves with 5.
    EXPECT_TRUE(LastRow("player_level_ups").ends_with("\"7\",\"7\",\"0\""));
}

// Starts from a scene that already has the event client, so Init needs no prefab and this fixture
// gets by without a resource manager.
TEST_F(AnalyticsManagerTest, SetUpPassesTheDeploymentSettingsToTheKits)
{
    // The event client's component as the scene carries it.
    objrt::New<VantaEngine::GameObject>(String::NewUtf8("EventAnalytics"))->AddComponent<game::EventAnalyticsClient>();
    AnalyticsManager::Init();
    const auto& calls = plat::RecordedKitCalls();
    // Only kit and operation names are compared for the full sequence. Arguments are looked at for
    // one call alone, further down.
    std::vector<std::string> operations;
    for (const KitCall& c : calls)
        operations.push_back(c.kit + "." + c.operation);
    // The order matters to the checks that follow: Event.Configure is the eighth entry, hence
    // calls[7].
    EXPECT_EQ(operations, (std::vector<std::string>{"Attribution.SetDeveloperKey", "Attribution.TrackAppLaunch",
                                                    "Attribution.SetAppId", "Measurement.Initialise",
                                                    "Measurement.SetPackageName", "Measurement.MeasureSession",
                                                    "Measurement.SetAdvertisingIdentifier", "Event.Configure",
                                                    "Profile.EnableLogging"}));
    // The keys come from the deployment settings (none in this test run) and the
    // event client's component is made once.
    ASSERT_EQ(calls[7].args.size(), 6u);
    // With no key configured the argument is expected to start with a space. On an empty string
    // substr(0, 1) returns an empty string and does not throw, so that would show up as a failed
    // comparison.
    EXPECT_EQ(calls[7].args[1].substr(0, 1), " ");
    EXPECT_EQ(calls[7].args[4], "false");
    // Init may run more than once. After the second run a client must still be found in the scene.
    AnalyticsManager::Init();
    std::vector<game::EventAnalyticsClient*> clients;
    EXPECT_TRUE(VantaEngine::Object::op_Implicit(VantaEngine::Object::FindObjectOfType<game::EventAnalyticsClient>()));
}

// These operations read the player before they reach a kit. With the player missing they raise,
// and no half-sent set of calls is left behind.
TEST_F(AnalyticsManagerTest, OperationsNeedingThePlayerFailBeforeSendingAnything)
{
    // Only the player is taken away; the game loader and its state manager stay. Without a loader
    // at all the outcome differs, as LevelCallsSendNothingWithoutAGameLoader shows.
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
    for (auto run : std::vector<std::function<void()>>{[] { AnalyticsManager::trackPlayerLevel(); },
                                                       [] { AnalyticsManager::TrackShopEnter(String::NewUtf8("x")); },
                                                       [] { AnalyticsManager::trackTotalFriend(); }})
    {
        EXPECT_TRUE(record_test::Raises<System::NullReferenceException>(run));
        // The record is not cleared between the operations, so a call sent by an earlier one would
        // fail the later checks too.
        EXPECT_TRUE(plat::RecordedKitCalls().empty());
    }
    // Puts the player back before the fixture is torn down. The checks above are EXPECTs, so a
    // failed one does not skip this line.
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(Player());
}
}

namespace
{
// Adds a resource manager to the analytics fixture, so that Init can look for the event client's
// prefab when the scene has no client. Tests decide through StorePrefab what the lookup finds.
class AnalyticsClientSetUpTest : public AnalyticsManagerTest
{
protected:
    void SetUp() override
    {
        // Comes before the base SetUp for the same reason as the native registrations there: an
        // internal call is resolved at its first use, and a binding installed after that would not
        // be picked up.
        InstallAssetLoadingBindings();
        AnalyticsManagerTest::SetUp();
        // Produced directly and kept as a raw pointer, so this fixture has to destroy it itself in
        // TearDown.
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // From here on GetResourceManager() returns this object, which StorePrefab relies on.
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    ResourceManager* m_Resources = nullptr;
    // The client's prefab among the resources: an inactive root, with the client's
    // component or without it.
    static Ref<game::EventAnalyticsClient> StorePrefab(bool withClient)
    {
        Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(String::NewUtf8("EventAnalyticsClient"));
        // Without the client the returned reference is empty, so a caller that passes false has
        // nothing to inspect.
        Ref<game::EventAnalyticsClient> client =
            withClient ? root->AddComponent<game::EventAnalyticsClient>() : Ref<game::EventAnalyticsClient>();
        // The stored prefab must not pass for a client in the scene, or Init would set it up
        // itself and not an instance of it.
        root->SetActive(false);
        EXPECT_NE(GetResourceManager(), nullptr);
        // The key is the path from the error lines, Persistent/EventAnalyticsClient, in lower
        // case. The entry points to the root game object, not to the client component on it.
        GetResourceManager()->m_Container.emplace(
            "persistent/eventanalyticsclient", PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
        return client;
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so nothing can reach the dead
        // object through it, and the base fixture is torn down after both.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        AnalyticsManagerTest::TearDown();
    }
    // Tells whether the event client was set up since the record was last cleared, by looking for
    // an Event.Configure call.
    static bool Configured()
    {
        for (const KitCall& c : plat::RecordedKitCalls())
            if (c.kit == "Event" && c.operation == "Configure")
                return true;
        return false;
    }
    // The first line of each error logged (its trace follows).
    static std::vector<std::string> Errors(const vanta::test::LogCapture& log)
    {
        std::vector<std::string> lines;
        // For a text without a line break find returns npos and substr keeps all of it.
        for (const std::string& text : log.Texts(kLogError | kLogScriptingError))
            lines.push_back(text.substr(0, text.find('\n')));
        return lines;
    }
};

// Without the client in the scene, its prefab is instantiated and its component set up;
// a missing prefab or a prefab without the component is an error line and no set-up.
TEST_F(AnalyticsClientSetUpTest, WithoutASceneClientThePrefabIsInstantiated)
{
    {
        // Each step has its own capture in its own block, so the errors of one step are not
        // counted in the next.
        vanta::test::LogCapture log;
        AnalyticsManager::Init();
        // No prefab has been stored yet. Exactly one error line is expected, so any other error
        // during Init fails the step too.
        EXPECT_EQ(Errors(log), std::vector<std::string>{"EventAnalytics prefab not found: Persistent/EventAnalyticsClient"});
        EXPECT_FALSE(Configured());
        // The failed lookup must not leave a client behind, or the following steps would find one
        // in the scene and never try the prefab.
        EXPECT_FALSE(VantaEngine::Object::op_Implicit(VantaEngine::Object::FindObjectOfType<game::EventAnalyticsClient>()));
        // The kits after the client are set up all the same.
        EXPECT_EQ(plat::RecordedKitCalls().back().operation, "EnableLogging");
    }
    // Configured() searches the whole record, so each step has to start from an empty one.
    plat::ClearRecordedKitCalls();
    {
        // Second step: the lookup now succeeds, but the root carries no client. The error names
        // the instance and not the prefab, which tells the two failures apart.
        StorePrefab(false);
        vanta::test::LogCapture log;
        AnalyticsManager::Init();
        EXPECT_EQ(Errors(log), std::vector<std::string>{
                                   "EventAnalytics object not found on the instance of Persistent/EventAnalyticsClient"});
        EXPECT_FALSE(Configured());
        // Takes the prefab without a client out again, so that the one stored in the next step is
        // the only entry under this key.
        GetResourceManager()->m_Container.erase("persistent/eventanalyticsclient");
    }
    plat::ClearRecordedKitCalls();
    {
        // This is the component on the stored prefab itself, kept to check at the end that Init
        // left it alone.
        Ref<game::EventAnalyticsClient> stored = StorePrefab(true);
        vanta::test::LogCapture log;
        AnalyticsManager::Init();
        // The message is evaluated only when the check fails, and then there is at least one line,
        // so front() is never called on an empty list.
        EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
        EXPECT_TRUE(Configured());
        // The client set up is the instance's: the stored prefab stays as it was.
        EXPECT_FALSE(stored->m_configured);
    }
}

// Before the game has loaded (no game loader) the calls that report the player's level
// send nothing and raise nothing.
TEST_F(AnalyticsClientSetUpTest, LevelCallsSendNothingWithoutAGameLoader)
{
    // Keeps the loader so the same one can go back at the end of the test.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    UlviBase::GameLoader::set_Instance(nullptr);
    // A real item, so that the loader is the only thing trackGachaReward finds missing.
    Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
    // The name beside each call is only for the failure messages. Apart from the loader, the
    // arguments are ordinary ones, so nothing else gives a call a reason to stop early.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"trackGachaReward", [item] { AnalyticsManager::trackGachaReward(2, item, String::NewUtf8("g")); }},
        {"TrackShopEnter", [] { AnalyticsManager::TrackShopEnter(String::NewUtf8("Gems")); }},
        {"TrackShopRefresh", [] { AnalyticsManager::TrackShopRefresh(String::NewUtf8("Gems")); }},
        {"TrackGemWithCount", [] { AnalyticsManager::TrackGemWithCount(String::NewUtf8("Refill"), 5, 1); }},
        {"TrackAchievementCompleted",
         [] { AnalyticsManager::TrackAchievementCompleted(static_cast<game::AchievementCategory>(0), 3); }},
        {"TrackDailyCompleted",
         [] { AnalyticsManager::TrackDailyCompleted(static_cast<game::AchievementCategory>(0), 3); }},
        {"TrackNewsRead", [] { AnalyticsManager::TrackNewsRead(4, String::NewUtf8("News")); }},
    };
    for (const auto& [name, run] : calls)
    {
        plat::ClearRecordedKitCalls();
        // TrackShopEnter raises this very exception when the loader exists but the player is null.
        // With no loader it has to return quietly.
        EXPECT_FALSE(record_test::Raises<System::NullReferenceException>(run)) << name;
        // Returning without an exception is not enough: no kit may have been called with a made-up
        // or missing level.
        EXPECT_TRUE(plat::RecordedKitCalls().empty()) << name << "\n" << Describe(plat::RecordedKitCalls());
    }
    // The instance is shared by the whole process, so it is put back before TearDown and the tests
    // after this one.
    UlviBase::GameLoader::set_Instance(loader);
}
}
