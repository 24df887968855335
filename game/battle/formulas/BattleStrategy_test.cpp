// The battle formulas: element correlations, one hit, a combo's hit, a hit on a
// shield, and the tuning values read from the game variables.
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"

namespace
{
using namespace game;
using battle_units_test::Stats;
using objrt::Ref;

// Builds hits, reductions and shields by hand, so that a formula can be checked with small round
// numbers. The tests change tuning values on the object that Formulas() returns and the next
// calculation sees them, so that object is shared within a test and a changed value stays until it
// is put back. The expected results rest on an element bonus of 25, a combo modifier of 1.5 and a
// combo element bonus of 0.2 being in force when a test starts.
class BattleStrategyTest : public battle_status_test::BattleStatusFixture
{
protected:
    // A hit of the attacker on the victim with the attack value and share.
    static Ref<DamageInfo> Hit(const Ref<BattleUnitData>& attacker, const Ref<BattleUnitData>& victim, float attack,
                               ELEMENT_TYPE element, float share, DamageType type = DamageType::NORMAL_DAMAGE)
    {
        Ref<DamageInfo> info = objrt::New<DamageInfo>();
        // The attack value and the units' own attack are separate inputs: the formula starts from
        // m_totalAttack but takes its floor from the attackers in the group. The element is also
        // the hit's own, so a FIRE unit can deal an AIR hit.
        info->m_attackerGroup = objrt::New<UnitGroup>(attacker->get_gameObject());
        info->m_vitimGroup = objrt::New<UnitGroup>(victim->get_gameObject());
        info->m_totalAttack = attack;
        info->m_data = objrt::New<DamageData>();
        info->m_data->m_Percent = share;
        info->m_data->m_elementType = element;
        info->m_data->m_damageType = type;
        return info;
    }
    static void Reduce(const Ref<BattleUnitData>& unit, float share)
    {
        // The record has no skill process behind it, so its share and its turns are set directly.
        // Calling this again for the same unit adds a further reduction instead of replacing the
        // first.
        Ref<DmgReductionData> record = objrt::New<DmgReductionData>(Ref<SkillProcess>(nullptr));
        record->m_value = share;
        record->m_turn = 2;
        unit->addStatusOverTime<DmgReductionGroup>(record);
    }
    static Ref<ShieldEffectData> Shield(float hp, float def)
    {
        Ref<ShieldEffectData> shield = objrt::New<ShieldEffectData>(Ref<SkillProcess>(nullptr));
        // Points and defence are set by hand because the shield comes from no skill process.
        // calculateShieldDamage lowers m_hp in place, so a shield serves for one calculation.
        shield->m_hp = hp;
        shield->m_def = def;
        return shield;
    }
};

// Checks all 64 pairs of attacker and defender. EARTH beats AIR, AIR beats WATER, WATER beats FIRE
// and FIRE beats EARTH, and the reverse of each pair is weak.
TEST_F(BattleStrategyTest, ElementsCorrelateAlongTheCycleWithTheElementBonus)
{
    const ELEMENT_TYPE elements[] = {ELEMENT_TYPE::NONE,  ELEMENT_TYPE::EARTH, ELEMENT_TYPE::AIR,
                                     ELEMENT_TYPE::FIRE,  ELEMENT_TYPE::WATER, ELEMENT_TYPE::DARK,
                                     ELEMENT_TYPE::LIGHT, ELEMENT_TYPE::ALL_ELEMENT};
    // Attacker in rows, defender in columns: + is 1.25, - is 0.75, . is 1.
    const char* table[] = {
        "........", // NONE
        "..+-....", // EARTH
        ".-..+...", // AIR
        ".+..-...", // FIRE
        "..-+....", // WATER
        "......--", // DARK
        ".....-.-", // LIGHT
        ".....--.", // ALL_ELEMENT
    };
    for (int a = 0; a < 8; ++a)
        for (int d = 0; d < 8; ++d)
        {
            // Exact comparison works here because 1.25, 0.75 and 1 have exact binary forms. The
            // rows and columns of the table follow the order of the elements array, so a change to
            // one needs the same change to the other.
            const float expected = table[a][d] == '+' ? 1.25f : table[a][d] == '-' ? 0.75f : 1.0f;
            EXPECT_EQ(Formulas()->calculateElementCorrelation(elements[a], elements[d]), expected)
                << "attacker " << a << " defender " << d;
        }
}

TEST_F(BattleStrategyTest, AHitIsAttackLessDefenceTimesTheElementShareAndReductionsWithAFloor)
{
    // The victim's defence of 90 takes 30 off the attack. FIRE against EARTH is an advantage, so
    // the attacker's weakness bonus of 0.1 joins the factor: 270 x 1.35 x 0.5 = 182.25, cut to
    // 182.
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 300, .element = ELEMENT_TYPE::FIRE}, "Attacker");
    attacker->ElementWeaknessBonus->m_baseValue = 0.1f;
    Ref<BattleUnitData> victim = Unit(Stats{.def = 90, .element = ELEMENT_TYPE::EARTH}, "Victim");
    // (300 - 90 / 3) x (1.25 + 0.1) x 0.5.
    EXPECT_EQ(Formulas()->calculateDamage(Hit(attacker, victim, 300, ELEMENT_TYPE::FIRE, 0.5f), 1.0f), 182);
    // A critical scale of 0 (or a negative factor) leaves the floor: a third of
    // the attackers' attack, times the share.
    EXPECT_EQ(Formulas()->calculateDamage(Hit(attacker, victim, 300, ELEMENT_TYPE::FIRE, 0.5f), 0.0f), 50);
    // At 200 percent the weak pair AIR against EARTH has a factor of 1 - 2 = -1, so the product is
    // negative and the floor of 300 / 3 x 0.5 = 50 applies.
    Formulas()->m_elementBonus = 200.0f;
    EXPECT_EQ(Formulas()->calculateDamage(Hit(attacker, victim, 300, ELEMENT_TYPE::AIR, 0.5f), 1.0f), 50);
    // The reduction checks below count on the 1.25 factor again: 182.25 x 0.2 = 36.45, cut to 36.
    Formulas()->m_elementBonus = 25.0f;
    // Reductions add up: 0.3 and 0.5 leave 0.2 of the hit.
    Reduce(victim, 0.3f);
    Reduce(victim, 0.5f);
    EXPECT_EQ(Formulas()->calculateDamage(Hit(attacker, victim, 300, ELEMENT_TYPE::FIRE, 0.5f), 1.0f), 36);
    // Reductions past the whole hit still deal 1.
    Reduce(victim, 0.5f);
    // The shares now sum to 1.3, which would make the remaining factor negative. The least damage
    // of 1 is applied after the reductions, unlike the floor of a third, which the reductions do
    // lower.
    EXPECT_EQ(Formulas()->calculateDamage(Hit(attacker, victim, 300, ELEMENT_TYPE::FIRE, 0.5f), 1.0f), 1);

    // A defence above the attack: a third of the attack.
    Ref<BattleUnitData> weak = Unit(Stats{.atk = 100, .element = ELEMENT_TYPE::NONE}, "Weak");
    // A defence of 600 takes off 200, more than the whole attack of 100. The floor gives 100 / 3 =
    // 33.3, cut to 33.
    Ref<BattleUnitData> wall = Unit(Stats{.def = 600, .element = ELEMENT_TYPE::NONE}, "Wall");
    EXPECT_EQ(Formulas()->calculateDamage(Hit(weak, wall, 100, ELEMENT_TYPE::NONE, 1.0f), 1.0f), 33);
}

TEST_F(BattleStrategyTest, ACombosElementAdvantageRaisesItsModifier)
{
    // Makes one unit for each element and passes on its game object, the form in which the combo
    // formula takes its members.
    auto units = [&](std::initializer_list<ELEMENT_TYPE> elements) {
        Ref<BattleStrategy::Units> list = objrt::New<BattleStrategy::Units>();
        for (ELEMENT_TYPE element : elements)
            list->Add(Unit(Stats{.element = element}, "Combo")->get_gameObject());
        return list;
    };
    auto elements = [](std::initializer_list<ELEMENT_TYPE> values) {
        Ref<BattleStrategy::Elements> list = objrt::New<BattleStrategy::Elements>();
        for (ELEMENT_TYPE element : values)
            list->Add(element);
        return list;
    };
    // Each advantage counts 1 and each weakness -1: two FIRE against EARTH give 2, and AIR against
    // EARTH takes 1 away.
    EXPECT_EQ(Formulas()->calculateElementCorrelation(
                  elements({ELEMENT_TYPE::FIRE, ELEMENT_TYPE::FIRE, ELEMENT_TYPE::AIR}), ELEMENT_TYPE::EARTH),
              1);
    // This count does not follow the single-pair factor for LIGHT and DARK. Each of the two counts
    // 1 against the other here, while the table of factors has 0.75 for both directions.
    EXPECT_EQ(Formulas()->calculateElementCorrelation(elements({ELEMENT_TYPE::LIGHT, ELEMENT_TYPE::LIGHT}),
                                                      ELEMENT_TYPE::DARK),
              2);
    EXPECT_EQ(Formulas()->calculateElementCorrelation(elements({ELEMENT_TYPE::DARK}), ELEMENT_TYPE::LIGHT), 1);
    EXPECT_EQ(Formulas()->calculateElementCorrelation(elements({ELEMENT_TYPE::FIRE}), ELEMENT_TYPE::ALL_ELEMENT), 0);

    // The net advantage of 1 raises the modifier from 1.5 to 1.7, so 200 becomes 340, and the
    // defence then takes off 10.
    Ref<BattleUnitData> target = Unit(Stats{.def = 90, .element = ELEMENT_TYPE::EARTH}, "Target");
    // (1.5 + 1 x 0.2) x 200 - 90 / 3 / 3.
    EXPECT_EQ(Formulas()->calculateComboDamage(units({ELEMENT_TYPE::FIRE, ELEMENT_TYPE::FIRE, ELEMENT_TYPE::AIR}),
                                               200.0f, target->get_gameObject(), 1.0f),
              330);
    // A critical scale of 0 leaves a third of the combined attack.
    EXPECT_EQ(Formulas()->calculateComboDamage(units({ELEMENT_TYPE::FIRE}), 200.0f, target->get_gameObject(), 0.0f),
              66);
}

// Covers both outcomes of a hit on a shield. The elements are NONE and the defences 0, so the
// factor is 1 and the attack comes off the shield's points one for one.
TEST_F(BattleStrategyTest, AShieldHoldsOrBreaksAndHandsTheRestOfTheAttackOn)
{
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 300, .critDamage = 3.0f, .element = ELEMENT_TYPE::NONE}, "A");
    Ref<BattleUnitData> victim = Unit(Stats{.def = 0, .element = ELEMENT_TYPE::NONE}, "V");
    struct
    {
        float attack;
        DamageType type;
        // The return value is 0 when the shield breaks, so a caller has to read the rest of the
        // attack from the hit itself.
        int32_t absorbed;
        float attackLeft;
        float shieldLeft;
    } cases[] = {
        {300, DamageType::NORMAL_DAMAGE, 0, 200, 0}, // breaks at 100
        {90, DamageType::NORMAL_DAMAGE, 90, 0, 10},  // holds
        {60, DamageType::CRITICAL, 90, 0, 10},       // x 1.5, whatever the critical damage
    };
    for (const auto& c : cases)
    {
        // Shield and hit are made anew for each case, since the calculation writes to both. In the
        // critical case 60 x 1.5 = 90 fits into 100 points, while the attacker's critical damage
        // of 3 would give 180 and break the shield.
        Ref<ShieldEffectData> shield = Shield(100, 0);
        Ref<DamageInfo> info = Hit(attacker, victim, c.attack, ELEMENT_TYPE::NONE, 1.0f, c.type);
        EXPECT_EQ(Formulas()->calculateShieldDamage(info, shield), c.absorbed) << c.attack;
        EXPECT_EQ(info->m_totalAttack, c.attackLeft) << c.attack;
        EXPECT_EQ(shield->m_hp, c.shieldLeft) << c.attack;
    }
}

TEST_F(BattleStrategyTest, AShieldNeverHandsBackMoreAttackThanCameIn)
{
    // An element bonus of 100 % or more makes the factor of a weak element 0 or
    // negative; the shield still takes the attack in.
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 90, .element = ELEMENT_TYPE::FIRE}, "A");
    Ref<BattleUnitData> victim = Unit(Stats{.def = 0, .element = ELEMENT_TYPE::WATER}, "V");
    // For FIRE against WATER the factor is 1 - bonus / 100, which is 0 for the first value and
    // -0.5 for the second. Both lie below kMinShieldElementFactor.
    for (float bonus : {100.0f, 150.0f})
    {
        Formulas()->m_elementBonus = bonus;
        Ref<ShieldEffectData> shield = Shield(100, 0);
        Ref<DamageInfo> info = Hit(attacker, victim, 90, ELEMENT_TYPE::FIRE, 1.0f);
        Formulas()->calculateShieldDamage(info, shield);
        // The test sets limits and no exact amounts: the attack left may not exceed the 90 that
        // came in, and the shield may neither gain points nor fall below 0.
        EXPECT_LE(info->m_totalAttack, 90.0f) << bonus;
        EXPECT_GE(shield->m_hp, 0.0f) << bonus;
        EXPECT_LE(shield->m_hp, 100.0f) << bonus;
    }
}

TEST_F(BattleStrategyTest, StartReadsTheTuningValuesWithAPointOnAnyLocale)
{
    // The table has to be filled before Start reads it. VANTA_MASTERDATA_FIXTURES must be a string
    // literal, because it is joined to the folder name by standing next to it.
    Manager()->PopulateTable(System::String::NewUtf8("game_variables"),
                             game_test::MasterDataFixture("game_variables", VANTA_MASTERDATA_FIXTURES "/battle_status"));
    Ref<BattleStrategy> fresh = Formulas();
    // A value other than 0 is put in first, so that the 0 expected below shows that Start wrote
    // the field and did not merely leave it alone.
    fresh->m_comboElementBonus = 7.0f;
    fresh->Start();
    EXPECT_EQ(fresh->m_elementBonus, 25.0f);
    EXPECT_EQ(fresh->m_comboBaseModifier, 1.5f);
    // A text that is no number: 0.
    EXPECT_EQ(fresh->m_comboElementBonus, 0.0f);
}
}
