// Evolution and promotion costs, combos, player levels, level and login rewards,
// game variables and the global asset: their conversions and the answers their
// readers ask for.
#include "game/base/Wire.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "objrt/box.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

// Builds a record from JSON text alone, with no table or manager, so that conversion is examined
// by itself. Whatever FromDict raises passes through to the caller, which the Raises checks depend
// on.
template <class T> Ref<T> ReadRecord(const char* json)
{
    Ref<T> record = objrt::New<T>();
    record->FromDict(Info(json));
    return record;
}

// Comparing the serialized text checks key order and number format too: a float field holding 2
// must appear as 2.0.
std::string WrittenJson(const Ref<UlviBase::MBaseObject>& record)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(record->ToDict()));
}

TEST_F(RecordFixture, PromotionRowsNameTheirClassByNumber)
{
    // A class number is parsed from the name when asked for. Surrounding blanks and a sign are
    // accepted; words, a missing name and a number beyond 32 bits such as 99999999999 give 0 and
    // raise nothing.
    const struct
    {
        const char* json;
        int32_t classType;
    } cases[] = {{R"({"_nm": "3"})", 3}, {R"({"_nm": " -4 "})", -4}, {R"({"_nm": "Knight"})", 0},
                 {R"({"_nm": ""})", 0},  {R"({"_nm": "99999999999"})", 0}, {"{}", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadRecord<game::MUnitPromoMaterial>(c.json)->get_ClassType(), c.classType) << c.json;
    // A missing name stays null; it is not replaced by a default text.
    EXPECT_FALSE(ReadRecord<game::MUnitPromoMaterial>("{}")->get_Name());

    // Factors: integers and numeric text are floats, written as floats.
    Ref<game::MUnitPromoGrowth> growth = ReadRecord<game::MUnitPromoGrowth>(R"({"gm": 2, "gl": 300})");
    // Exact comparison is sound here because 2.0, like 1.25 below, has an exact binary form.
    EXPECT_EQ(growth->get_GrowthMod(), 2.0f);
    Ref<System::Object> gm = growth->ToDict()->get_Item(String::NewUtf8("gm"));
    // Looks at the boxed type, not the value: the JSON held the integer 2, but the writer must box
    // the declared float.
    ASSERT_EQ(gm->klass(), objrt::ClassOf<float>());
    EXPECT_EQ(ReadRecord<game::MUnitEvo>(R"({"sm": "1.25", "sh": 10})")->get_StatMod(), 1.25f);
    // The two failures differ in kind. "sm" is converted, so text that is no number raises
    // FormatException; "gl" is not converted from a floating number, so 3.0 raises
    // InvalidCastException even though its value is whole.
    EXPECT_TRUE(Raises<System::FormatException>([] { ReadRecord<game::MUnitEvo>(R"({"sm": "fast"})"); }));
    EXPECT_TRUE(Raises<System::InvalidCastException>([] { ReadRecord<game::MUnitEvo>(R"({"gl": 3.0})"); }));
}

TEST_F(RecordFixture, CombosConvertTheirSkillIdsAndNameNoTable)
{
    // Three source forms meet in one record: a floating number and numeric text both become
    // unsigned ids, and the integer given for "dm" becomes a float.
    Ref<game::MComboData> combo = ReadRecord<game::MComboData>(R"({"bsi": 1203.0, "esi": "1204", "atk": 5, "dm": 2})");
    EXPECT_EQ(combo->get_BaseSkillID(), 1203u);
    EXPECT_EQ(combo->get_EvolveSkillID(), 1204u);
    EXPECT_FALSE(combo->get_ComboFX());
    // Keys missing from the input are still written, numbers as 0 and the text as null.
    EXPECT_EQ(WrittenJson(combo), R"({"_id":0,"atk":5,"def":0,"rec":0,"dex":0,"ce1":0,"ce2":0,"ce3":0,"bsi":1203,)"
                              R"("esi":1204,"esl":0,"cd":0,"fxe":null,"dm":2.0,"pl":0})");
    // One value just past each end of the unsigned range: the largest that fits is 4294967295.
    for (const char* json : {R"({"bsi": -1})", R"({"esi": 4294967296})"})
        EXPECT_TRUE(Raises<System::OverflowException>([&] { ReadRecord<game::MComboData>(json); })) << json;
    EXPECT_TRUE(Raises<System::FormatException>([] { ReadRecord<game::MComboData>(R"({"esi": "skill"})"); }));
    EXPECT_EQ(ReadRecord<game::MComboDamange>(R"({"na": 1})")->get_DLSkillMultiplier(), 0.0f);
    EXPECT_EQ(objrt::ToUtf8(objrt::New<game::MComboData>()->getTableName()), "");
    EXPECT_EQ(objrt::ToUtf8(objrt::New<game::MComboDamange>()->getTableName()), "");
}

TEST_F(RecordFixture, PlayerLevelsAndRewardsAnswerFromTheirFields)
{
    // From here on rows come out of installed tables, so finding a record by table name and id is
    // exercised along with the conversions.
    Install({"player_xp_data", "player_xp", "level_rewards", "daily_login_thirty_day"});
    Ref<game::MPlayerExp> level = Row<game::MPlayerExp>(Manager(), "player_xp_data", 12);
    EXPECT_EQ(level->get_CurrentLevel(), 12u);
    EXPECT_EQ(level->get_RequiredExp(), 2400u);
    EXPECT_EQ(level->get_TotalExp(), 13000u);
    EXPECT_EQ(level->get_Stamina(), 31);
    // The required experience is unsigned, so -1 must raise and not turn into 4294967295.
    EXPECT_TRUE(Raises<System::OverflowException>([] { ReadRecord<game::MPlayerExp>(R"({"xr": -1})"); }));

    // Read and written in the order xp, st, ar, cs, fl.
    Ref<game::MPlayerLevel> second = Row<game::MPlayerLevel>(Manager(), "player_xp", 2);
    EXPECT_EQ(second->get_FriendLimit(), 21);
    EXPECT_EQ(second->get_Arena(), 1);
    EXPECT_EQ(WrittenJson(second), R"({"_id":2,"xp":100,"st":21,"ar":1,"cs":31,"fl":21})");

    // Rows 3 and 4 must have no positive coins, diamonds or unit id; one positive value among the
    // five fields would be enough to turn the answer to true.
    const struct
    {
        int64_t id;
        bool exists;
    } rewards[] = {{1, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& c : rewards)
        EXPECT_EQ(Row<game::MLevelReward>(Manager(), "level_rewards", c.id)->IsRewardExist(), c.exists) << c.id;
    EXPECT_EQ(Row<game::MLevelReward>(Manager(), "level_rewards", 2)->get_RewardType(),
              game::LevelRewardType::LevelRewardTypeEntire);

    // Row 1 shows an amount of 500 that is no id, row 2 the same 500 taken as a shard id. In row 3
    // the stored quantity is -1, whose 32 bits read unsigned are 4294967295. Row 4 has a kind off
    // the enumeration: the kind is kept as 99, and its "rai" of 7 yields no id.
    const struct
    {
        int64_t id;
        game::DailyLoginRewardType type;
        uint32_t amount, rewardId, quantity;
    } days[] = {{1, game::DailyLoginRewardType::Gold, 500, 0, 500},
                {2, game::DailyLoginRewardType::Shard, 500, 500, 3},
                {3, game::DailyLoginRewardType::Item, 1, 1, 4294967295u},
                {4, static_cast<game::DailyLoginRewardType>(99), 7, 0, 1},
                {5, game::DailyLoginRewardType::None, 0, 0, 0}};
    for (const auto& c : days)
    {
        Ref<game::MDailyLoginReward> day = Row<game::MDailyLoginReward>(Manager(), "daily_login_thirty_day", c.id);
        EXPECT_EQ(day->get_RewardType(), c.type) << c.id;
        EXPECT_EQ(day->get_RewardAmount(), c.amount) << c.id;
        EXPECT_EQ(day->GetRewardID(), c.rewardId) << c.id;
        EXPECT_EQ(day->GetQuantity(), c.quantity) << c.id;
    }
    // The same row 3 again: written back, the quantity is the signed -1 that was read.
    EXPECT_EQ(WrittenJson(Row<game::MDailyLoginReward>(Manager(), "daily_login_thirty_day", 3)),
              R"({"_id":3,"rt":3,"rai":1,"rq":-1,"vb":1})");
}

TEST_F(RecordFixture, GameVariablesAndTheGlobalAsset)
{
    Install({"game_variables", "dlc_global_assets"});
    // The value is handed over as the text it is; the record does not split it at the semicolon.
    EXPECT_EQ(objrt::ToUtf8(Row<game::MCustomVariable>(Manager(), "game_variables", 2)->get_Value()), "12;30");
    EXPECT_FALSE(Row<game::MCustomVariable>(Manager(), "game_variables", 3)->get_Value());
    // A variable without a value keeps its "v" key, written as null, and is not dropped.
    EXPECT_EQ(WrittenJson(Row<game::MCustomVariable>(Manager(), "game_variables", 3)), R"({"_id":3,"v":null})");

    // Builds the list anew on each call, so a device key assigned between two calls takes effect
    // on the second.
    auto versions = [&](int64_t id) {
        return objrt::ToUtf8(UlviBase::Json::Serialize(
            Row<game::MGlobal>(Manager(), "dlc_global_assets", id)->GetResourceListAndVersions()));
    };
    // The version under this device's key: "i" on a high-definition device,
    // "i_sd" on a standard-definition one.
    UlviBase::UlviBaseUtilities::S()._deviceTypeKey = String::NewUtf8("i");
    // One row, two versions: the same pack is at 4 under "i" and at 2 under "i_sd".
    EXPECT_EQ(versions(1), R"({"g":{"global_pack":4}})");
    UlviBase::UlviBaseUtilities::S()._deviceTypeKey = String::NewUtf8("i_sd");
    EXPECT_EQ(versions(1), R"({"g":{"global_pack":2}})");
    // Row 2 still lists its pack, with version 0, whereas row 3 has nothing to list and gives an
    // empty object.
    EXPECT_EQ(versions(2), R"({"g":{"global_pack":0}})");
    EXPECT_EQ(versions(3), "{}");
    // Loading accepts a version that is no number; the failure comes only when the list is built.
    // It relies on the device key still being "i_sd" from above, since that is the key holding the
    // bad text.
    Ref<game::MGlobal> bad = ReadRecord<game::MGlobal>(R"({"_assets": {"g": {"k": "pack", "i_sd": "new"}}})");
    EXPECT_TRUE(Raises<System::FormatException>([&] { bad->GetResourceListAndVersions(); }));
}
}
