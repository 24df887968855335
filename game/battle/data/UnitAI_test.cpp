// AI rules: their conditions by kind, the condition with target against an
// ally's formation slot, occurrences, resets, insert-action rules and the
// condition records the rules cannot use.
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/OverTimeGroup.h"

#include <vector>

namespace battle_status_test
{
namespace
{
using namespace game;
using battle_units_test::Process;
using battle_units_test::Stats;

// A null `value` leaves valueX null instead of making a string of it.
Ref<UnitAIConditionData> Condition(AI_CONDITION_TYPE type, const char* value)
{
    Ref<UnitAIConditionData> data = objrt::New<UnitAIConditionData>();
    data->set_type(type);
    data->set_valueX(value ? System::String::NewUtf8(value) : nullptr);
    return data;
}

// A rule casting skill 2 under the list conditions (and the condition with
// target, when given, at `targetPos`).
Ref<UnitAI> Rule(objrt::RootedVector<Ref<UnitAIConditionData>> list, Ref<UnitAIConditionData> withTarget = nullptr,
                 int32_t targetPos = 0, int32_t occurance = 99)
{
    Ref<UnitAIData> data = objrt::New<UnitAIData>();
    data->m_name = System::String::NewUtf8("rule");
    // Skill numbers count from 1 while getSkill answers with an index from 0, so in these tests 1
    // means the rule fires and -1 means it holds back.
    data->set_castSkillNo(2);
    // The default of 99 is far above the number of casts made here, so the limit matters just
    // where a test passes its own count.
    data->set_occurance(occurance);
    data->set_targetPos(targetPos);
    data->set_conditionWithTarget(withTarget);
    Ref<UnitAIData::Conditions> conditions = objrt::New<UnitAIData::Conditions>();
    for (const Ref<UnitAIConditionData>& condition : list)
        conditions->Add(condition);
    data->set_conditionList(conditions);
    // Construction turns the records into condition objects and settles the insert-action flag, so
    // a test can look at m_conditionList and get_isInsertActionAI at once.
    return objrt::New<UnitAI>(data);
}

class UnitAITest : public BattleStatusFixture
{
protected:
    // Collects the turns from 0 to `last` inclusive on which the rule fires. It does not call
    // onSkillCasted, so asking uses up no occurrence.
    std::vector<int> PassingTurns(const Ref<UnitAI>& rule, const Ref<BattleUnitData>& unit, int last = 10)
    {
        std::vector<int> turns;
        // Turn 0 is asked too: it is a multiple of any period and yet must not pass.
        for (int turn = 0; turn <= last; ++turn)
            if (rule->getSkill(unit->get_gameObject(), turn, nullptr) == 1)
                turns.push_back(turn);
        return turns;
    }
};

// Over turns 0 to 10 a period of 3 gives 3, 6 and 9, while periods 2 and 3 together leave 6, their
// next common multiple being 12.
TEST_F(UnitAITest, TurnConditionsPassOnTheirTurns)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Mob", UNIT_SIDE::OPPONENT);
    EXPECT_EQ(PassingTurns(Rule({Condition(AI_CONDITION_TYPE::EVERY_X_TURN, "3")}), unit), (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(PassingTurns(Rule({Condition(AI_CONDITION_TYPE::TURN_X, "1")}), unit), std::vector<int>{1});
    // Both must hold.
    EXPECT_EQ(PassingTurns(Rule({Condition(AI_CONDITION_TYPE::EVERY_X_TURN, "2"),
                                 Condition(AI_CONDITION_TYPE::EVERY_X_TURN, "3")}),
                           unit),
              std::vector<int>{6});
    // The refusal is -1 and not 0, because 0 would be the index of the first skill.
    EXPECT_EQ(Rule({Condition(AI_CONDITION_TYPE::TURN_X, "1")})->getSkill(unit->get_gameObject(), 2, nullptr), -1);
}

TEST_F(UnitAITest, HpConditionsLookAtTheUnitOrAnAllysSlotAndBothHoldAtTheBound)
{
    // With 1000 HP, 10 points are one percent, which lets the test step just past a bound: 300 is
    // exactly 30 percent, 301 is 30.1.
    Ref<BattleUnitData> unit = Unit(Stats{.hp = 1000}, "Mob", UNIT_SIDE::OPPONENT, 0);
    Ref<BattleUnitData> ally = Unit(Stats{.hp = 1000}, "Ally", UNIT_SIDE::OPPONENT, 1);
    // Positions are looked up among the handler's opponents by formation slot, so an ally must be
    // entered here before a rule can find it.
    Handler()->m_opponents->Add(0, unit->get_gameObject());
    Handler()->m_opponents->Add(1, ally->get_gameObject());
    unit->setHP(300);
    Ref<UnitAI> lower = Rule({Condition(AI_CONDITION_TYPE::HP_LOWER_THAN_X, "30")});
    Ref<UnitAI> higher = Rule({Condition(AI_CONDITION_TYPE::HP_HIGHER_THAN_X, "30")});
    EXPECT_EQ(lower->getSkill(unit->get_gameObject(), 1, nullptr), 1);
    EXPECT_EQ(higher->getSkill(unit->get_gameObject(), 1, nullptr), 1);
    // The same 300 HP that passed on turn 1 fails on turn 0.
    EXPECT_EQ(lower->getSkill(unit->get_gameObject(), 0, nullptr), -1);
    unit->setHP(301);
    EXPECT_EQ(lower->getSkill(unit->get_gameObject(), 1, nullptr), -1);

    // The ally at slot 1 is position 2; an empty slot fails.
    Ref<UnitAI> allyLow = Rule({}, Condition(AI_CONDITION_TYPE::TARGET_HP_LOWER_THAN_X, "50"), 2);
    // The list is empty, so the condition with target decides alone. The ally has 1000 of 1000 HP
    // and fails; the owner, at 30.1 percent, would pass, so -1 also shows that the ally is the one
    // measured.
    EXPECT_EQ(allyLow->getSkill(unit->get_gameObject(), 1, nullptr), -1);
    ally->setHP(400);
    EXPECT_EQ(allyLow->getSkill(unit->get_gameObject(), 1, nullptr), 1);
    // Position 5 means slot 4, where no unit was entered. The owner's 30.1 percent would pass, so
    // -1 shows that the lookup does not fall back to the owner.
    Ref<UnitAI> emptySlot = Rule({}, Condition(AI_CONDITION_TYPE::TARGET_HP_LOWER_THAN_X, "50"), 5);
    EXPECT_EQ(emptySlot->getSkill(unit->get_gameObject(), 1, nullptr), -1);
}

TEST_F(UnitAITest, OccurrencesLimitARuleAndConditionsResetButOccurrencesDoNot)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Mob", UNIT_SIDE::OPPONENT);
    // The condition holds at all five evaluations below, so the count of 2 is what stops the rule.
    Ref<UnitAI> twice = Rule({Condition(AI_CONDITION_TYPE::TURN_X, "1")}, nullptr, 0, 2);
    int fired = 0;
    for (int i = 0; i < 5; ++i)
        if (twice->getSkill(unit->get_gameObject(), 1, nullptr) == 1)
        {
            ++fired;
            // The caller reports the cast, since getSkill does not count by itself. Two reports
            // take 2 down to 0, and the reset that follows does not raise it again.
            twice->onSkillCasted();
            twice->resetConditions();
        }
    EXPECT_EQ(fired, 2);
    // A count of 0 blocks the rule from the start, though its condition holds on turn 1.
    EXPECT_EQ(Rule({Condition(AI_CONDITION_TYPE::TURN_X, "1")}, nullptr, 0, 0)
                  ->getSkill(unit->get_gameObject(), 1, nullptr),
              -1);
    // A rule without conditions never fires.
    EXPECT_EQ(Rule({}, Condition(AI_CONDITION_TYPE::NONE, ""))->getSkill(unit->get_gameObject(), 1, nullptr), -1);

    // Casted skills: both ids seen, at different evaluations; a reset needs both again.
    Ref<UnitAI> casted = Rule({Condition(AI_CONDITION_TYPE::CASTED_SKILL_X, "11;12")});
    // Id 11 is seen and remembered at this evaluation, although the rule still answers -1.
    Control()->get_skillsCastedWithinOneTurn()->Add(11);
    EXPECT_EQ(casted->getSkill(unit->get_gameObject(), 1, nullptr), -1);
    // With the list emptied, id 11 can come from the condition's memory alone when 12 appears.
    Control()->get_skillsCastedWithinOneTurn()->Clear();
    Control()->get_skillsCastedWithinOneTurn()->Add(12);
    EXPECT_EQ(casted->getSkill(unit->get_gameObject(), 1, nullptr), 1);
    casted->resetConditions();
    // Id 12 is still on the list, but the reset forgot 11, so the rule waits again.
    EXPECT_EQ(casted->getSkill(unit->get_gameObject(), 1, nullptr), -1);
}

TEST_F(UnitAITest, CombosEveryTwoPassAtZeroTwoAndFour)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Mob", UNIT_SIDE::OPPONENT);
    Ref<UnitAI> rule = Rule({Condition(AI_CONDITION_TYPE::X_TIME_OF_COMBO_CASTED, "2")});
    std::vector<int> passing;
    // Zero combos pass, unlike turn 0 with a turn period; 1, 3 and 5 leave a remainder when
    // divided by 2.
    for (int combos = 0; combos <= 5; ++combos)
    {
        Control()->set_comboCastedCount(combos);
        if (rule->getSkill(unit->get_gameObject(), 1, nullptr) == 1)
            passing.push_back(combos);
    }
    EXPECT_EQ(passing, (std::vector<int>{0, 2, 4}));
    // A count that is no number gives 0: never.
    Control()->set_comboCastedCount(0);
    // The count was put back to 0 because a readable period passes there, so -1 comes from the
    // parameter and not from the count.
    EXPECT_EQ(Rule({Condition(AI_CONDITION_TYPE::X_TIME_OF_COMBO_CASTED, "x")})
                  ->getSkill(unit->get_gameObject(), 1, nullptr),
              -1);
}

TEST_F(UnitAITest, KnockOutsAndDodgesMakeInsertActionRules)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Mob", UNIT_SIDE::OPPONENT, 0);
    Ref<BattleUnitData> ally = Unit(Stats{}, "Ally", UNIT_SIDE::OPPONENT, 1);
    Ref<BattleUnitData> other = Unit(Stats{}, "Other", UNIT_SIDE::OPPONENT, 2);
    Handler()->m_opponents->Add(1, ally->get_gameObject());
    Handler()->m_opponents->Add(2, other->get_gameObject());
    // Position 2 is slot 1, the ally. The rule fires when the event unit is that ally and stays
    // silent for the unit in slot 2. Turn 0 is no obstacle here, unlike for the HP conditions.
    Ref<UnitAI> killed = Rule({}, Condition(AI_CONDITION_TYPE::TARGET_IS_KILLED, ""), 2);
    EXPECT_TRUE(killed->get_isInsertActionAI());
    EXPECT_EQ(killed->getSkill(unit->get_gameObject(), 0, ally->get_gameObject()), 1);
    EXPECT_EQ(killed->getSkill(unit->get_gameObject(), 0, other->get_gameObject()), -1);
    // Target position 0 stands for the owner itself. With no event unit the rule goes by the
    // owner's HP and fires once that is 0.
    Ref<UnitAI> self = Rule({}, Condition(AI_CONDITION_TYPE::TARGET_IS_KILLED, ""), 0);
    EXPECT_EQ(self->getSkill(unit->get_gameObject(), 0, nullptr), -1);
    unit->setHP(0);
    EXPECT_EQ(self->getSkill(unit->get_gameObject(), 0, nullptr), 1);

    // The dodge is read from a flag on the unit at the target position; the event unit stays null
    // in both calls.
    Ref<UnitAI> dodged = Rule({}, Condition(AI_CONDITION_TYPE::DODGE_AN_ATTACK, ""), 2);
    EXPECT_TRUE(dodged->get_isInsertActionAI());
    EXPECT_EQ(dodged->getSkill(unit->get_gameObject(), 0, nullptr), -1);
    ally->set_dodgedAnAttack(true);
    EXPECT_EQ(dodged->getSkill(unit->get_gameObject(), 0, nullptr), 1);
    EXPECT_FALSE(Rule({Condition(AI_CONDITION_TYPE::TURN_X, "1")})->get_isInsertActionAI());
}

TEST_F(UnitAITest, StatusConditionsReadTheTargetsStatusesAndAllMeansAny)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Mob", UNIT_SIDE::OPPONENT, 0);
    Ref<BattleUnitData> ally = Unit(Stats{}, "Ally", UNIT_SIDE::OPPONENT, 1);
    Handler()->m_opponents->Add(1, ally->get_gameObject());
    // Listed statuses are alternatives: poison alone satisfies "stun;poison", whereas the ids of a
    // casted-skill condition must all be seen.
    Ref<UnitAI> stunOrPoison = Rule({}, Condition(AI_CONDITION_TYPE::TARGET_ON_STATUS_X, "stun;poison"), 2);
    Ref<UnitAI> all = Rule({}, Condition(AI_CONDITION_TYPE::TARGET_ON_STATUS_X, "all"), 2);
    Ref<UnitAI> unknown = Rule({}, Condition(AI_CONDITION_TYPE::TARGET_ON_STATUS_X, "sleepy"), 2);
    EXPECT_EQ(stunOrPoison->getSkill(unit->get_gameObject(), 1, nullptr), -1);
    EXPECT_EQ(all->getSkill(unit->get_gameObject(), 1, nullptr), -1);
    // Makes a fresh record per call, so the poison and the defence status share none.
    auto record = [] {
        return objrt::New<OverTimeEffectData>(Process(Skill_Type::PASSIVE), -0.2f, 2, true, 1.0f);
    };
    ally->addStatusOverTime<PoisonGroup>(record());
    EXPECT_EQ(stunOrPoison->getSkill(unit->get_gameObject(), 1, nullptr), 1);
    // Takes the poison off, so that the next checks depend on the defence status alone.
    ally->removeAllStatus();
    // An attribute debuff counts for "all": a lowered defence is a weakness.
    ally->DEF->addStatus(record());
    EXPECT_EQ(stunOrPoison->getSkill(unit->get_gameObject(), 1, nullptr), -1);
    EXPECT_EQ(all->getSkill(unit->get_gameObject(), 1, nullptr), 1);
    // An unknown name matches nothing, even while the ally carries a status that "all" accepts.
    EXPECT_EQ(unknown->getSkill(unit->get_gameObject(), 1, nullptr), -1);
    // As a list condition it looks at no target; a fallen target fails.
    EXPECT_EQ(Rule({Condition(AI_CONDITION_TYPE::TARGET_ON_STATUS_X, "all")})
                  ->getSkill(unit->get_gameObject(), 1, nullptr),
              -1);
    ally->setHP(0);
    EXPECT_EQ(all->getSkill(unit->get_gameObject(), 1, nullptr), -1);
}

TEST_F(UnitAITest, UnusableConditionsAreLeftOutOrNeverPassAndAreLogged)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Mob", UNIT_SIDE::OPPONENT);
    // Types 0 and 12 have no condition: they are skipped, the rest still counts.
    Ref<UnitAI> skipped = Rule({Condition(AI_CONDITION_TYPE::NONE, ""), Condition(static_cast<AI_CONDITION_TYPE>(12), ""),
                                Condition(AI_CONDITION_TYPE::TURN_X, "1")});
    // Records are skipped while the rule is built: three records leave one object, so an index in
    // this list need not match the record's index.
    EXPECT_EQ(skipped->m_conditionList->get_Count(), 1);
    EXPECT_EQ(skipped->getSkill(unit->get_gameObject(), 1, nullptr), 1);
    // One warning per skipped record; the absent condition with target adds none.
    EXPECT_EQ(Logged("[WARNING]UnitAI->createCondition: no condition of type"), 2);
    // A parameter that is no number (or a zero period): the rule never fires.
    for (auto [type, value] : {std::pair{AI_CONDITION_TYPE::EVERY_X_TURN, "x"}, std::pair{AI_CONDITION_TYPE::EVERY_X_TURN, "0"},
                               std::pair{AI_CONDITION_TYPE::TURN_X, "1.5"}, std::pair{AI_CONDITION_TYPE::HP_LOWER_THAN_X, ""},
                               std::pair{AI_CONDITION_TYPE::CASTED_SKILL_X, "3;b"}})
    {
        // In "3;b" one unreadable id spoils the whole condition, and "1.5" fails because a turn
        // must be a whole number. A period of 0 is refused as well, since no turn can be divided
        // by it.
        Ref<UnitAI> rule = Rule({Condition(type, value)});
        for (int turn = 0; turn < 8; ++turn)
            EXPECT_EQ(rule->getSkill(unit->get_gameObject(), turn, nullptr), -1) << value;
    }
    // Five rules evaluated eight times each give 5 lines and not 40: a bad parameter is reported
    // once per condition, not once per turn.
    EXPECT_EQ(Logged("has an invalid value"), 5);
}
}
}
