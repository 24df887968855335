// Attribute values: base value plus statuses, triggered ones averaged, percent
// statuses as shares of the base or of the parent, rolls on every read, turn
// counting and the three removals; growth of the base values.
#include <functional>
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/UnitAttributes.h"
#include "game/data/records/PlayableUnitRecords.h"

namespace
{
using namespace game;
using battle_units_test::Process;
using objrt::Ref;

class UnitAttributesTest : public battle_units_test::BattleUnitsFixture
{
protected:
    // The skill type of the process decides whether getValue adds the status whole or averages it
    // with others. The default of three turns serves the value tests, which never count turns
    // down.
    static Ref<OverTimeEffectData> Status(Skill_Type type, float value, bool percent, int32_t turn = 3)
    {
        return objrt::New<OverTimeEffectData>(Process(type), value, turn, percent, false);
    }
};

TEST_F(UnitAttributesTest, StatusesAddUpAndTriggeredOnesAreAveraged)
{
    // Triggered statuses are averaged only among themselves and the rest are added whole. In the
    // second case the triggered percents give (0.2 + 0.4) / 2 = 0.3 of the base 100, so 30, and
    // the passive adds its full 10: 100 + 30 + 10 = 140.
    const struct
    {
        const char* name;
        float base;
        std::vector<std::tuple<Skill_Type, float, bool>> statuses;
        float value;
    } cases[] = {
        {"no status", 0.09f, {}, 0.09f},
        {"triggered percents and a passive flat", 100.0f,
         {{Skill_Type::TRIGGERED, 0.2f, true}, {Skill_Type::TRIGGERED, 0.4f, true}, {Skill_Type::PASSIVE, 10.0f, false}},
         140.0f},
        {"one triggered status counts fully", 0.0f, {{Skill_Type::TRIGGERED, 20.0f, false}}, 20.0f},
        {"two triggered flats", 0.0f, {{Skill_Type::TRIGGERED, 20.0f, false}, {Skill_Type::TRIGGERED, 40.0f, false}},
         30.0f},
        {"a percent of the base", 50.0f, {{Skill_Type::BUFF, 0.2f, true}}, 60.0f},
    };
    for (const auto& c : cases)
    {
        // A new attribute for each case, so no status carries over into the next sum.
        Ref<UnitAttribute> attribute = objrt::New<UnitAttribute>(c.base);
        for (const auto& [type, value, percent] : c.statuses)
            attribute->addStatus(Status(type, value, percent));
        // EXPECT_EQ compares floats exactly, so a change in the order of the float operations can
        // fail a case even if the result is mathematically equal.
        EXPECT_EQ(attribute->getValue(nullptr), c.value) << c.name;
        EXPECT_EQ(attribute->get_noStatus(), c.statuses.empty()) << c.name;
    }

    // A depending attribute scales its parent; its percent statuses are shares of it.
    Ref<UnitAttribute> parent = objrt::New<UnitAttribute>(300.0f);
    // With an own base value of 0 the parent's share is 0 and only the status counts: 0.2 x 300 =
    // 60. A percent of the own base would give 0.
    Ref<DependAttribute> share = objrt::New<DependAttribute>(parent, 0.0f);
    share->addStatus(Status(Skill_Type::BUFF, 0.2f, true));
    EXPECT_EQ(share->getValue(nullptr), 60.0f);
    // No status here, so only the scaling is left: 300 x 0.5 = 150.
    Ref<DependAttribute> ratio = objrt::New<DependAttribute>(parent, 0.5f);
    EXPECT_EQ(ratio->getValue(nullptr), 150.0f);
}

TEST_F(UnitAttributesTest, AFailedRollAddsNothingToThatReadOnly)
{
    // One attribute serves all the reads: a failed roll must leave the status in the list, or no
    // later read could return 110.
    Ref<UnitAttribute> attribute = objrt::New<UnitAttribute>(100.0f);
    attribute->addStatus(objrt::New<OverTimeEffectData>(Process(Skill_Type::PASSIVE), 10.0f, 3, false, 0.5f));
    int failed = 0, applied = 0;
    // With a chance of 0.5, a hundred rolls all falling on the same side is about a 1.6e-30 event,
    // so both counters can be expected to be above zero without a fixed random seed.
    for (int i = 0; i < 100; ++i)
    {
        const float value = attribute->getValue(nullptr);
        ASSERT_TRUE(value == 100.0f || value == 110.0f) << value;
        (value == 100.0f ? failed : applied) += 1;
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(applied, 0);
}

TEST_F(UnitAttributesTest, TurnsCountDownAndRemovalsKeepWhatTheyShould)
{
    // Each fill adds 99, 0 and 1 turns of buffs and a permanent debuff, one by one or as a list.
    auto records = [] {
        Ref<UnitAttribute::Records> list = objrt::New<UnitAttribute::Records>();
        // Each value is its turn count plus one (100, 1 and 2), so the sum shows which statuses
        // are still acting.
        for (int32_t turn : {99, 0, 1})
            list->Add(Status(Skill_Type::PASSIVE, static_cast<float>(turn + 1), false, turn));
        // This record differs from the 99-turn buff only in its value, so it is the negative value
        // that makes removeAllDebuffs take it.
        list->Add(Status(Skill_Type::PASSIVE, -5.0f, false, 99));
        return list;
    };
    // Both fills clear the attribute first, because the steps below refill one that still holds
    // statuses.
    auto fillOneByOne = [&](const Ref<UnitAttribute>& attribute) {
        attribute->removeAllStatus();
        for (Ref<OverTimeEffectData> record : *records())
            attribute->addStatus(record);
    };
    auto fillAsList = [&](const Ref<UnitAttribute>& attribute) {
        attribute->removeAllStatus();
        attribute->addStatusList(records());
    };
    // Reads the list in its stored order, so the comparisons also pin that additions and removals
    // keep the order.
    auto turns = [](const Ref<UnitAttribute>& attribute) {
        std::vector<int32_t> left;
        for (int32_t i = 0; i < attribute->m_statusList->get_Count(); ++i)
            left.push_back(attribute->m_statusList->get_Item(i)->get_turn());
        return left;
    };
    // Each lambda has a type of its own; wrapping both in std::function gives the braced list the
    // single element type it needs.
    for (auto fill : {std::function<void(const Ref<UnitAttribute>&)>(fillOneByOne),
                      std::function<void(const Ref<UnitAttribute>&)>(fillAsList)})
    {
        Ref<UnitAttribute> attribute = objrt::New<UnitAttribute>(100.0f);
        fill(attribute);
        // Every record is kept, the 0-turn one too.
        EXPECT_EQ(turns(attribute), (std::vector<int32_t>{99, 0, 1, 99}));
        // 100 + 100 + 1 + 2 - 5 = 198: a status with 0 turns still acts until the next updateTurn.
        EXPECT_EQ(attribute->getValue(nullptr), 100.0f + 100.0f + 1.0f + 2.0f - 5.0f);
        EXPECT_TRUE(attribute->get_hasBuff());
        // The listed -5 record does not make get_hasDebuff true, though removeAllDebuffs drops it
        // below.
        EXPECT_FALSE(attribute->get_hasDebuff());
        // The next turn takes the 0-turn and the 1-turn statuses.
        attribute->updateTurn();
        // Both entries still read 99 and not 98: that count marks a status as permanent and is not
        // counted down.
        EXPECT_EQ(turns(attribute), (std::vector<int32_t>{99, 99}));
        EXPECT_EQ(attribute->getValue(nullptr), 100.0f + 100.0f - 5.0f);
        // A 0-turn status is not turn-based: it survives the removal of those and acts until the next turn.
        fill(attribute);
        attribute->removeAllTurnBaseStatus();
        // Only the 1-turn status goes, which leaves 100 + 100 + 1 - 5 = 196.
        EXPECT_EQ(turns(attribute), (std::vector<int32_t>{99, 0, 99}));
        EXPECT_EQ(attribute->getValue(nullptr), 100.0f + 100.0f + 1.0f - 5.0f);
        attribute->updateTurn();
        EXPECT_EQ(turns(attribute), (std::vector<int32_t>{99, 99}));
        fill(attribute);
        attribute->removeAllDebuffs();
        EXPECT_EQ(turns(attribute), (std::vector<int32_t>{99, 0, 1}));
        attribute->removeAllStatus();
        EXPECT_TRUE(attribute->get_noStatus());
    }

    // The attribute keeps its own copies: counting down leaves the caller's record.
    Ref<UnitAttribute> attribute = objrt::New<UnitAttribute>(0.0f);
    Ref<OverTimeEffectData> record = Status(Skill_Type::PASSIVE, 3.0f, false, 2);
    attribute->addStatus(record);
    // Adding the same record twice gives two entries. Were they one shared object, a single
    // updateTurn would count it down twice, from 2 to 0, where 1 and 1 is expected.
    attribute->addStatus(record);
    attribute->updateTurn();
    EXPECT_EQ(record->get_turn(), 2);
    EXPECT_EQ(turns(attribute), (std::vector<int32_t>{1, 1}));
}

TEST_F(UnitAttributesTest, BaseValuesGrowWithThePlayersLevelRarityAndRank)
{
    Ref<MPlayerUnitData> record =
        Manager()->GetMetaObject(3901, System::String::NewUtf8("unit_data")).As<MPlayerUnitData>();
    Ref<PlayerData> data = objrt::New<PlayerData>(record);
    // The constructor from a record sets the level to 0 and takes no class, rarity or rank, so
    // these are set before initBaseValue reads them. With no owned unit the growth and both
    // modifiers come from the master-data records.
    data->classType = CLASS_TYPE::FIGHTER;
    data->level = 10;
    data->rarity = 3;
    data->promotionRank = 2;
    Ref<UnitBaseData> base = data->get_unitBaseData();
    // A null owner is enough here, as this test lists no status and so has no current HP to
    // rescale.
    Ref<MaxHPAttribute> hp = objrt::New<MaxHPAttribute>(base->HP, Ref<BattleUnitData>(nullptr));
    hp->initBaseValue(data);
    EXPECT_EQ(hp->get_baseValue(), 800.0f);
    // The rarity and rank modifiers are added, not multiplied. For ATK that gives 120 + 10 x 2.0 x
    // 1.5 = 150.
    const float modifier = 1.2f + 0.3f;
    Ref<AtkAttribute> atk = objrt::New<AtkAttribute>(base->ATK);
    atk->initBaseValue(data);
    EXPECT_EQ(atk->get_baseValue(), 120.0f + 10.0f * 2.0f * modifier);
    // Shares: initial / 100 plus the own growth; primaries take the initial value.
    Ref<UnitAttribute> accuracy = objrt::New<UnitAttribute>(base->HitAccuracy);
    accuracy->initBaseValue(data);
    // 0.12 + 10 x 0.5 x 1.5 = 7.62: only the initial value is divided by 100, the growth is not.
    EXPECT_EQ(accuracy->get_baseValue(), 12.0f / 100.0f + 10.0f * 0.5f * modifier);
    accuracy->initBaseValue();
    EXPECT_EQ(accuracy->get_baseValue(), 0.12f);
    accuracy->initBaseValue(4);
    // The overload taking a level neither divides by 100 nor applies the modifiers: 12 + 4 x 0.5 =
    // 14.
    EXPECT_EQ(accuracy->get_baseValue(), 14.0f);
    Ref<PrimaryAttribute> speed = objrt::New<PrimaryAttribute>(base->Speed);
    speed->initBaseValue(data);
    EXPECT_EQ(speed->get_baseValue(), 2.0f);

    // Without base data: a managed error, nothing changed.
    Ref<UnitAttribute> plain = objrt::New<UnitAttribute>(0.5f);
    EXPECT_TRUE(record_test::Raises<System::NullReferenceException>([&] { plain->initBaseValue(); }));
    // The error has to come before the write, so the value given at construction survives.
    EXPECT_EQ(plain->get_baseValue(), 0.5f);
}
}
