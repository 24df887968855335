// The battle resume record: capture, its stored form, reading it back, and
// refusing a malformed one.
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/LootRecords.h"
#include "tests/support/LogCapture.h"

#include <string>

namespace
{
using namespace game;
using objrt::Ref;
using System::String;
using UlviBase::Dict;
namespace VE = VantaEngine;

// Whole dictionaries are compared as JSON text, so a renamed key, a changed value or a different
// key order all fail a test.
std::string Json(const Ref<System::Object>& value)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(value));
}

// Adds two helpers to the units fixture: one builds a battle unit with known HP and MP for a
// capture, the other counts log messages so that a test can compare the count before and after a
// call.
class ResumeTest : public units_test::UnitsFixture
{
protected:
    // A unit of the player's squad at its slot, with the HP and MP given.
    Ref<VE::GameObject> Battler(uint32_t id, int32_t hp, int32_t mp)
    {
        // The constructor gets a number other than the ID, 112 for unit 12, so a record that
        // stored the wrong one of the two would show up in the expected "m_unitID".
        Ref<Unit> owned = objrt::New<Unit>(100 + id);
        owned->set_ID(id);
        battle_units_test::Stats stats;
        // Higher than either HP the tests pass in (340 and 80), so storing this stat in place of
        // the current HP would be noticed.
        stats.hp = 500;
        Ref<BattleUnitData> data = battle_units_test::MakeUnit(stats);
        data->get_unitData()->set_unit(owned);
        data->m_HP = hp;
        data->m_MP = mp;
        return data->get_gameObject();
    }
    // A message counts once however often the text occurs in it. The capture keeps earlier
    // messages, so callers compare against a count taken beforehand.
    int Logged(const vanta::test::LogCapture& log, const std::string& text)
    {
        int count = 0;
        for (const auto& message : log.Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
};

TEST_F(ResumeTest, ACaptureStoresSixUnitEntriesAndClampsItems)
{
    // The map key is the slot. Filling 0 and 3 leaves gaps, which shows that entries follow the
    // key and not the order of adding: packed entries would put unit 15 under "1".
    Ref<BattleResumeData::UnitMap> units = objrt::New<BattleResumeData::UnitMap>();
    units->Add(0, Battler(12, 340, 25));
    units->Add(3, Battler(15, 80, 0));
    Ref<BattleResumeData> record = objrt::New<BattleResumeData>(units, 4);
    Ref<Dict> stored = record->ToDict();
    Ref<Dict> entries = stored->get_Item(String::NewUtf8("m_unitResumeDataList")).As<Dict>();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->get_Count(), 6);
    EXPECT_EQ(Json(entries->get_Item(String::NewUtf8("0"))),
              R"j({"m_unitID":12,"m_currentHP":340,"m_currentMP":25,"m_hasReviveEffect":false,"m_isEmpty":false})j");
    EXPECT_EQ(Json(entries->get_Item(String::NewUtf8("3"))),
              R"j({"m_unitID":15,"m_currentHP":80,"m_currentMP":0,"m_hasReviveEffect":false,"m_isEmpty":false})j");
    // A free slot is written out in full with zeros and "m_isEmpty" true, which keeps the entry
    // count at six.
    for (const char* empty : {"1", "2", "4", "5"})
        EXPECT_EQ(Json(entries->get_Item(String::NewUtf8(empty))),
                  R"j({"m_unitID":0,"m_currentHP":0,"m_currentMP":0,"m_hasReviveEffect":false,"m_isEmpty":true})j")
            << empty;
    EXPECT_EQ(Json(stored->get_Item(String::NewUtf8("m_currentWave"))), "4");
    // With no rewards set, the key is left out altogether, not written as null or as an empty
    // dictionary.
    EXPECT_FALSE(stored->ContainsKey(String::NewUtf8("m_rewardList")));
}

TEST_F(ResumeTest, BattleItemsAboveTheStackStoreTheLimitAndNoneStoreEmpty)
{
    // The % in the stored form stands for the item's ID, filled in at run time.
    struct Case
    {
        int32_t amount;
        const char* stored;
    };
    // With a limit of 5, an amount of 9 is stored as 5 and 3 stays 3. An amount of 0 gives the
    // empty entry, whose ID is 0 too, although the item still sits in the inventory.
    for (const Case& c : {Case{9, R"j({"m_itemID":%,"m_count":5})j"}, Case{3, R"j({"m_itemID":%,"m_count":3})j"},
                          Case{0, R"j({"m_itemID":0,"m_count":0})j"}})
    {
        Populate("items_data", units_test::Rows({{31, R"j("sc": 5, "t": 1)j"}}));
        Ref<Item> item = objrt::New<Item>();
        item->itemId = 31;
        item->amount = c.amount;
        item->set_ID(61);
        // Made on the first pass if missing; later passes replace the item under "0".
        if (!Player()->battle_inventory)
            Player()->battle_inventory = objrt::New<GamePlayer::ItemInventory>();
        Player()->battle_inventory->set_Item(String::NewUtf8("0"), item);
        Ref<BattleResumeData> record = objrt::New<BattleResumeData>(objrt::New<BattleResumeData::UnitMap>(), 1);
        Ref<Dict> items = record->ToDict()->get_Item(String::NewUtf8("m_itemResumeDataList")).As<Dict>();
        // One item is held, yet two entries are stored; "1" is the empty one.
        ASSERT_EQ(items->get_Count(), 2);
        std::string expected = c.stored;
        // The case for amount 0 has no %, so its text is compared as it stands.
        if (const auto at = expected.find('%'); at != std::string::npos)
            expected.replace(at, 1, std::to_string(item->get_ID()));
        EXPECT_EQ(Json(items->get_Item(String::NewUtf8("0"))), expected) << c.amount;
        EXPECT_EQ(Json(items->get_Item(String::NewUtf8("1"))), R"j({"m_itemID":0,"m_count":0})j");
    }
}

TEST_F(ResumeTest, ReadingBackKeepsOrderAndTellsAbsentFromEmptyLists)
{
    Ref<BattleResumeData> record = objrt::New<BattleResumeData>(objrt::New<BattleResumeData::UnitMap>(), 3);
    (*record->m_unitResumeDataList).set_Item(2, objrt::New<UnitResumeData>(4000000000u, 120, 7, true));
    record->m_coinReward = 250;
    record->m_rewardList = objrt::New<BattleResumeData::Rewards>();
    // Descending IDs, so sorting on the way through would change the text compared below. The
    // check of index 1 alone would not tell, as 42 is in the middle either way.
    for (uint32_t id : {900u, 42u, 7u})
        record->m_rewardList->Add(objrt::New<RewardItem>(2, id));
    const std::string text = Json(record->ToDict());
    Ref<BattleResumeData> back =
        objrt::New<BattleResumeData>(UlviBase::Json::Deserialize(std::string_view(text)).As<Dict>());
    EXPECT_EQ(Json(back->ToDict()), text);
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so the ID has to stay unsigned
    // through writing and parsing.
    EXPECT_EQ(back->m_unitResumeDataList->get_Item(2)->get_unitID(), 4000000000u);
    EXPECT_TRUE(back->m_unitResumeDataList->get_Item(2)->get_hasReviveEffect());
    EXPECT_EQ(back->m_rewardList->get_Item(1)->get_Reward(), 42u);
    EXPECT_EQ(back->get_coinReward(), 250);

    // No reward list stays absent; an empty one reads back empty.
    Ref<BattleResumeData> none = objrt::New<BattleResumeData>(units_test::Table(R"j({"m_currentWave": 2})j"));
    // The constructor accepts a dictionary without a unit list and leaves the list null; Read
    // refuses the same content in the next test.
    EXPECT_FALSE(none->get_rewardList());
    EXPECT_FALSE(none->get_unitResumeDataList());
    Ref<BattleResumeData> empty = objrt::New<BattleResumeData>(units_test::Table(R"j({"m_rewardList": {}})j"));
    ASSERT_TRUE(empty->get_rewardList());
    EXPECT_EQ(empty->get_rewardList()->get_Count(), 0);

    // An identifier of any numeric form, saturated into 32 bits; an entry
    // without "m_isEmpty" is not empty.
    struct Case
    {
        const char* stored;
        uint32_t id;
    };
    // 8589934592 is 2 to the power 33, so plain truncation would give 0 instead of the maximum.
    // Likewise -5 must become 0 and not wrap to 4294967291, and 1e300 has to be limited before it
    // is converted, since C++ leaves an out-of-range conversion from floating point undefined.
    for (const Case& c : {Case{"8589934592", 4294967295u}, Case{"3000000000", 3000000000u}, Case{"17.0", 17u},
                          Case{"1e300", 4294967295u}, Case{"-5", 0u}, Case{"-2.5", 0u}})
    {
        Ref<UnitResumeData> unit = objrt::New<UnitResumeData>();
        unit->FromDict(objrt::New<UlviBase::DictionaryExtended>(
            units_test::Table(std::string(R"j({"m_unitID": )j") + c.stored + "}")));
        EXPECT_EQ(unit->get_unitID(), c.id) << c.stored;
        EXPECT_FALSE(unit->get_isEmpty());
    }
}

TEST_F(ResumeTest, TheEventRecordWinsAndMalformedRecordsAreRefused)
{
    vanta::test::LogCapture log;
    D::S().s_enabled = true;
    Ref<String> level = String::NewUtf8(GameConstant::KEY_CURRENT_SELECTED_LEVEL);
    // Nests the record's dictionary under KEY_BATTLE_UNITS_DATA and saves that under the level and
    // the given battle key, the path FromPlayerState reads. The empty unit map still yields six
    // entries, so the record is well formed.
    auto store = [&](const char* battle, int32_t wave) {
        Ref<BattleResumeData> record = objrt::New<BattleResumeData>(objrt::New<BattleResumeData::UnitMap>(), wave);
        Ref<Dict> temp = objrt::New<Dict>();
        temp->Add(String::NewUtf8(GameConstant::KEY_BATTLE_UNITS_DATA), record->ToDict());
        Player()->SaveExtraInfo(level, String::NewUtf8(battle), temp);
    };
    // Has to run before the first store: with nothing saved the result is null.
    EXPECT_FALSE(BattleResumeData::FromPlayerState(Player()));
    store(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA, 3);
    ASSERT_TRUE(BattleResumeData::FromPlayerState(Player()));
    EXPECT_EQ(BattleResumeData::FromPlayerState(Player())->get_currentWave(), 3);
    // Saved under its own key beside the quest record of wave 3, so reading 5 shows which key is
    // preferred.
    store(GameConstant::KEY_EVENT_BATTLE_TEMP_DATA, 5);
    EXPECT_EQ(BattleResumeData::FromPlayerState(Player())->get_currentWave(), 5);

    // Each malformed form is turned away with an error; the stored text stays.
    const std::string six = R"j({"0":{},"1":{},"2":{},"3":{},"4":{},"5":{}})j";
    // Where a case uses the six empty entries, only the added field can cause the refusal, because
    // those entries alone are accepted at the end of the test.
    for (const std::string& bad :
         {std::string(R"j({"m_unitResumeDataList": {"0": 5, "1":{},"2":{},"3":{},"4":{},"5":{}}})j"),
          std::string(R"j({"m_unitResumeDataList": )j") + six + R"j(, "m_currentWave": "3"})j",
          std::string(R"j({"m_unitResumeDataList": )j") + six + R"j(, "m_coinReward": 2.5})j",
          std::string(R"j({"m_unitResumeDataList": {"0":{"m_unitID": "12"},"1":{},"2":{},"3":{},"4":{},"5":{}}})j"),
          std::string(R"j({"m_unitResumeDataList": {"0":{"m_isEmpty": 1},"1":{},"2":{},"3":{},"4":{},"5":{}}})j"),
          std::string(R"j({"m_unitResumeDataList": {"0":{},"1":{},"2":{}}})j"),
          std::string(R"j({"m_unitResumeDataList": [1, 2]})j"), std::string(R"j({"m_currentWave": 2})j"),
          std::string(R"j({"m_unitResumeDataList": )j") + six + R"j(, "m_rewardList": {"0": {"rw": "x"}}})j",
          std::string(R"j({"m_unitResumeDataList": )j") + six + R"j(, "m_itemResumeDataList": {"0": []}})j"})
    {
        Ref<Dict> temp = objrt::New<Dict>();
        temp->Add(String::NewUtf8(GameConstant::KEY_BATTLE_UNITS_DATA), units_test::Table(bad));
        // Replaces the event record only. The quest record from above is not removed here, so the
        // null result also shows that a malformed event record does not fall back to it.
        Player()->SaveExtraInfo(level, String::NewUtf8(GameConstant::KEY_EVENT_BATTLE_TEMP_DATA), temp);
        // Taken after the save, so the later comparison covers only what the refused read might
        // change.
        const std::string before = Json(Player()->player_extra_info);
        const int errors = Logged(log, "[ERROR]BattleResumeData->Read");
        EXPECT_FALSE(BattleResumeData::FromPlayerState(Player())) << bad;
        // Exactly one error for each refused record, neither silence nor a series of messages.
        EXPECT_EQ(Logged(log, "[ERROR]BattleResumeData->Read"), errors + 1) << bad;
        EXPECT_EQ(Json(Player()->player_extra_info), before);
    }
    // A well-formed record of six entries is read.
    EXPECT_TRUE(BattleResumeData::Read(units_test::Table(std::string(R"j({"m_unitResumeDataList": )j") + six + "}")));
}
}
