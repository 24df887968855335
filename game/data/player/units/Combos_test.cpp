// The player's combos: the record of three elements, its damage table and skill
// by level, its level-ups and its saved form.
#include "api/bindings/ApiBindings.h"
#include "api/services/Random.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "runtime/core/math/Random.h"

namespace
{
using namespace units_test;
using game::ComboData;
using game::ELEMENT_TYPE;

// A seed whose first draw over 1..100 gives `wanted`.
uint32_t SeedDrawing(int32_t wanted)
{
    // Nothing but a match ends the loop, so `wanted` must lie in 1..100. A `wanted` of 30 looks
    // for a seed whose first number leaves 29 when divided by 100.
    for (uint32_t seed = 1;; ++seed)
    {
        // The generator is made anew for each seed, so the number compared is the first one after
        // seeding. That is the number CheckLevelUp draws once the script random is reseeded with
        // the seed found.
        RandomGenerator replay(seed);
        if (static_cast<int32_t>(1 + replay.Get() % 100) == wanted)
            return seed;
    }
}

class CombosTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the player and installs the master data
        // that Populate then adds tables to.
        UnitsFixture::SetUp();
        // Combo 1 pure fire, 2 mixed, 3 needs player level 20.
        Populate("combo_data", Rows({{1, R"("ce1": 5, "ce2": 5, "ce3": 5, "bsi": 100, "esi": 200, "esl": 3, "pl": 1)"},
                                     {2, R"("ce1": 5, "ce2": 5, "ce3": 6, "bsi": 101, "esi": 201, "esl": 3, "pl": 1)"},
                                     {3, R"("ce1": 6, "ce2": 6, "ce3": 6, "pl": 20)"}}));
        // Five pure rows, each with chance 30 and a cost of ten times its level, so a cost shows
        // which row was read: 10 for level 1, 50 for level 5.
        std::string rows = R"({"key": "1", "data": {)";
        for (int level = 1; level <= 5; ++level)
            rows += (level > 1 ? "," : "") + std::string("\"") + std::to_string(level) + "\": {\"_id\": " +
                    std::to_string(level) + ", \"cl\": 30, \"clc\": " + std::to_string(level * 10) + "}";
        Populate("combo_pure_damage", rows + "}}");
        // The mixed cost of 7 differs from the pure cost of 10 at the same level, so reading the
        // wrong table shows up.
        Populate("combo_mix_damage", Rows({{1, R"("cl": 100, "clc": 7)"}, {2, R"("cl": 0, "clc": 8)"}}));
    }
};

TEST_F(CombosTest, ThreeElementsNameOneRecordMadeOnce)
{
    // With no map at all, GetCombo has to make one before it can store the new record.
    Player()->combo_data = nullptr;
    Player()->set_IsDirty(false);
    Ref<ComboData> pure = Player()->GetCombo(ELEMENT_TYPE::FIRE, ELEMENT_TYPE::FIRE, ELEMENT_TYPE::FIRE);
    ASSERT_TRUE(pure);
    EXPECT_EQ(pure->combo_id, 1u);
    EXPECT_EQ(pure->level, 1);
    EXPECT_TRUE(Player()->get_IsDirty());
    // The same three elements give the same object, not a second record with equal values.
    EXPECT_EQ(Player()->GetCombo(ELEMENT_TYPE::FIRE, ELEMENT_TYPE::FIRE, ELEMENT_TYPE::FIRE).Raw(), pure.Raw());
    // The key is the three element numbers joined by commas, in the order given.
    EXPECT_TRUE(Player()->combo_data->ContainsKey(String::NewUtf8("5,5,5")));
    // Below the player level, or no record: none, nothing stored.
    EXPECT_FALSE(Player()->GetCombo(ELEMENT_TYPE::WATER, ELEMENT_TYPE::WATER, ELEMENT_TYPE::WATER));
    // No row of "combo_data" holds these three elements, so here the player level plays no part.
    EXPECT_FALSE(Player()->GetCombo(ELEMENT_TYPE::AIR, ELEMENT_TYPE::FIRE, ELEMENT_TYPE::FIRE));
    EXPECT_EQ(Player()->combo_data->get_Count(), 1);
}

TEST_F(CombosTest, TheLevelPicksTheDamageRowSkillAndLevelUps)
{
    // Combo 1 has three equal elements and reads the pure table; combo 2 has a 6 among its 5s and
    // reads the mixed one.
    Ref<ComboData> pure = objrt::New<ComboData>(1u);
    Ref<ComboData> mixed = objrt::New<ComboData>(2u);
    EXPECT_EQ(pure->GetLevelUpCost(), 10);
    EXPECT_EQ(mixed->GetLevelUpCost(), 7);
    // The evolved skill from level 3 on.
    EXPECT_EQ(pure->GetSkillID(), 100u);
    pure->level = 2;
    EXPECT_EQ(pure->GetSkillID(), 100u);
    pure->level = 3;
    EXPECT_EQ(pure->GetSkillID(), 200u);
    pure->level = 4;
    // The pure table ends at level 5: from 4 there is still a row to rise to, from 5 there is
    // none.
    EXPECT_TRUE(pure->CanLevelUpCombo());
    pure->level = 5;
    EXPECT_FALSE(pure->CanLevelUpCombo());
    // At the top no draw is made.
    ::ReseedScriptRandomForTests(5);
    EXPECT_FALSE(pure->CheckLevelUp());
    RandomGenerator replay(5);
    // Both generators start from seed 5. Had CheckLevelUp drawn a number, Range would now give the
    // second one and differ from the replay's first.
    EXPECT_EQ(VantaEngine::Random::Range(0, 1000000), static_cast<int32_t>(replay.Get() % 1000000));

    // Chance 30: a draw of 30 raises the level, 31 does not.
    struct Case
    {
        int32_t draw;
        int32_t level;
    };
    // Besides the two sides of the limit, the cases take the ends of the draw's range, 1 and 100.
    for (const Case& c : {Case{30, 3}, Case{31, 2}, Case{1, 3}, Case{100, 2}})
    {
        // A draw that succeeds leaves level 3 behind, so each case has to start from 2 again.
        pure->level = 2;
        ::ReseedScriptRandomForTests(SeedDrawing(c.draw));
        pure->CheckLevelUp();
        EXPECT_EQ(pure->level, c.level) << c.draw;
    }
    // A missing master record is an error.
    EXPECT_TRUE(record_test::Raises<System::NullReferenceException>([] { objrt::New<ComboData>(9u)->GetSkillID(); }));
}

TEST_F(CombosTest, TheSavedFormKeepsTheIdAsTextAndAMissingLevelReadsZero)
{
    // Id 1203 has no master record here; saving and reading need none, unlike GetSkillID.
    Ref<ComboData> combo = objrt::New<ComboData>(1203u);
    combo->level = 2;
    combo->set_ID(4);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(combo->ToDict())), R"({"_id":4,"combo_id":"1203","level":2})");
    Ref<ComboData> read = objrt::New<ComboData>();
    read->FromDict(record_test::Info(R"({"_id": 4, "combo_id": "1203"})"));
    EXPECT_EQ(read->combo_id, 1203u);
    // The missing level becomes 0, not the 1 that a combo newly given by GetCombo has.
    EXPECT_EQ(read->level, 0);
}
}
