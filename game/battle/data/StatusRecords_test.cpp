// Status records: chance rolls on every read, stacking by elapsed turns, the
// permanent count, independent copies, and damage reductions by element.
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/OverTimeEffectData.h"

namespace
{
using namespace game;
using battle_units_test::Process;
using objrt::Ref;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class StatusRecordsTest : public battle_units_test::BattleUnitsFixture
{
};

// The last constructor argument is a bool here and says whether the record stacks. A float in the
// same place, as in the next test, is a chance, so the literal's type picks the constructor.
TEST_F(StatusRecordsTest, StackingRecordsGrowByOneStepPerElapsedTurn)
{
    // The value is the base times one more than the turns elapsed: 10 * 1, then 10 * 2 after one
    // update and 10 * 3 after two.
    Ref<OverTimeEffectData> stack = objrt::New<OverTimeEffectData>(Process(Skill_Type::PASSIVE), 10.0f, 3, false, true);
    EXPECT_EQ(stack->getValue(nullptr), 10.0f);
    stack->updateTurn();
    EXPECT_EQ(stack->getValue(nullptr), 20.0f);
    stack->updateTurn();
    EXPECT_EQ(stack->getValue(nullptr), 30.0f);

    // A count of 99 marks a permanent record: five updates leave it at 99, where an ordinary count
    // would have dropped to 94.
    Ref<OverTimeEffectData> permanent = objrt::New<OverTimeEffectData>(Process(Skill_Type::PASSIVE), 5.0f, 99, false,
                                                                       false);
    for (int i = 0; i < 5; ++i)
        permanent->updateTurn();
    EXPECT_EQ(permanent->get_turn(), 99);
    EXPECT_FALSE(permanent->get_isTurnBase());
    // An ordinary count runs down to 0 and stays there; a further update must not take it to -1.
    Ref<OverTimeEffectData> last = objrt::New<OverTimeEffectData>(Process(Skill_Type::PASSIVE), 5.0f, 1, false, false);
    last->updateTurn();
    EXPECT_EQ(last->get_turn(), 0);
    last->updateTurn();
    EXPECT_EQ(last->get_turn(), 0);
}

TEST_F(StatusRecordsTest, ChanceIsRolledAtEveryReadAndCopiesAreIndependent)
{
    Ref<OverTimeEffectData> never = objrt::New<OverTimeEffectData>(nullptr, 4.0f, 2, false, 0.0f);
    Ref<OverTimeEffectData> always = objrt::New<OverTimeEffectData>(nullptr, 4.0f, 2, false, 1.0f);
    Ref<OverTimeEffectData> half = objrt::New<OverTimeEffectData>(nullptr, 4.0f, 2, false, 0.5f);
    int applied = 0;
    // With a chance of 0.5, about 100 of the 200 reads should apply. A single roll kept from
    // construction would give 0 or 200 and miss one of the bounds below, which lie far enough from
    // 100 that chance alone practically never fails the test.
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(never->getValue(nullptr), 0.0f);
        EXPECT_EQ(always->getValue(nullptr), 4.0f);
        applied += half->getValue(nullptr) == 4.0f ? 1 : 0;
    }
    EXPECT_GT(applied, 50);
    EXPECT_LT(applied, 150);

    Ref<ShieldEffectData> shield = objrt::New<ShieldEffectData>(Process(Skill_Type::BUFF));
    shield->set_hp(600.0f);
    shield->set_turn(3);
    // The copy gets its own hit points and turn count, so the changes to it must leave the shield
    // at 600 and 3. The parent process is shared: both records point to the same object.
    Ref<ShieldEffectData> copy = shield->get_clone().Cast<ShieldEffectData>();
    copy->set_hp(100.0f);
    copy->updateTurn();
    EXPECT_EQ(shield->get_hp(), 600.0f);
    EXPECT_EQ(shield->get_turn(), 3);
    EXPECT_EQ(copy->get_parentProc().Get(), shield->get_parentProc().Get());
    EXPECT_TRUE(copy->get_isBuff());

    // The list mixes a shield with a plain record, to show that CloneList keeps the derived type
    // of an entry and puts new objects in the copied list.
    Ref<OverTimeEffectData::Records> list = objrt::New<OverTimeEffectData::Records>();
    list->Add(shield);
    list->Add(always);
    Ref<OverTimeEffectData::Records> copies = OverTimeEffectData::CloneList(list);
    ASSERT_EQ(copies->get_Count(), 2);
    EXPECT_TRUE(copies->get_Item(0).Is<ShieldEffectData>());
    EXPECT_NE(copies->get_Item(1).Get(), always.Get());
}

TEST_F(StatusRecordsTest, DamageReductionsFollowTheElementsOfTheHit)
{
    // Units A and B keep the element that Stats starts with; the expected 2 of 3 below relies on
    // it being FIRE.
    battle_units_test::Stats fire;
    battle_units_test::Stats earth;
    earth.element = ELEMENT_TYPE::EARTH;
    Ref<UnitGroup::Units> combo = objrt::New<UnitGroup::Units>();
    combo->Add(battle_units_test::MakeUnit(fire, "A")->get_gameObject());
    combo->Add(battle_units_test::MakeUnit(fire, "B")->get_gameObject());
    combo->Add(battle_units_test::MakeUnit(earth, "C")->get_gameObject());
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_data = objrt::New<DamageData>();
    info->m_attackerGroup = objrt::New<UnitGroup>(combo);
    info->m_vitimGroup = objrt::New<UnitGroup>(battle_units_test::MakeUnit(earth, "V")->get_gameObject());

    Ref<DmgReductionData> reduction = objrt::New<DmgReductionData>(Process(Skill_Type::PASSIVE));
    reduction->set_effectValue(0.3f);
    reduction->set_opponentElementType(ELEMENT_TYPE::FIRE);
    reduction->set_allyElementType(ELEMENT_TYPE::ALL_ELEMENT);
    // With several attackers the effect is scaled by the share of them that match: two of three
    // give 0.3 * 2 / 3, about 0.2. The product is spelled out because EXPECT_EQ compares floats
    // exactly, and a rounded literal could differ in the last bit.
    EXPECT_EQ(reduction->getValue(info), 0.3f * 2.0f / 3.0f);
    reduction->set_opponentElementType(ELEMENT_TYPE::ALL_ELEMENT);
    EXPECT_EQ(reduction->getValue(info), 0.3f * 3.0f / 3.0f);
    reduction->set_opponentElementType(ELEMENT_TYPE::WATER);
    EXPECT_EQ(reduction->getValue(info), 0.0f);

    // One attacker: the hit's element and the defenders' element must match.
    info->m_attackerGroup = objrt::New<UnitGroup>(combo->get_Item(0));
    info->m_data->m_elementType = ELEMENT_TYPE::FIRE;
    reduction->set_opponentElementType(ELEMENT_TYPE::FIRE);
    EXPECT_EQ(reduction->getValue(info), 0.3f);
    // The hit still matches, but the defender is EARTH, so a mismatch on the defending side alone
    // cancels the reduction.
    reduction->set_allyElementType(ELEMENT_TYPE::WATER);
    EXPECT_EQ(reduction->getValue(info), 0.0f);
    reduction->set_allyElementType(ELEMENT_TYPE::EARTH);
    // Now the defender matches and the hit does not. The attacker is still unit A, so the 0 shows
    // that the element stored in the damage data decides, not the unit's own.
    info->m_data->m_elementType = ELEMENT_TYPE::AIR;
    EXPECT_EQ(reduction->getValue(info), 0.0f);
    Ref<DmgReductionData> copy = reduction->get_clone().Cast<DmgReductionData>();
    EXPECT_EQ(copy->get_allyElementType(), ELEMENT_TYPE::EARTH);

    // Without a parent process it applies to every hit.
    Ref<DmgReductionData> loose = objrt::New<DmgReductionData>(nullptr);
    // Neither the LIGHT element, which the AIR hit does not match, nor the chance of 0 may hold
    // the effect back here.
    loose->set_effectValue(0.4f);
    loose->set_opponentElementType(ELEMENT_TYPE::LIGHT);
    loose->set_chance(0.0f);
    EXPECT_EQ(loose->getValue(info), 0.4f);
}
}
