// Attack records: deciding dodges and criticals, the hits of a skill by the
// target's row, landing hits through the target's control with the damage rule,
// the waits between hits on the virtual clock, and combos.
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/OverTimeGroup.h"

#include <initializer_list>

namespace battle_status_test
{
namespace
{
using namespace game;
using battle_units_test::Process;
using battle_units_test::Stats;

// Builds a triggered damage skill from the texts a process row carries. As the tests below use
// them, the first text tells a multi-target skill from a single one, the third splits the damage
// over the hits, the fourth gives a factor per target row and the fifth names the element.
Ref<DamageProcess> Skill(std::initializer_list<const char*> variables)
{
    Ref<ProcessData> record = objrt::New<ProcessData>();
    record->set_type(PROC_TYPE::DAMAGE_FX);
    record->set_TargetType(1);
    Ref<ProcessData::Texts> list = objrt::New<ProcessData::Texts>();
    // The texts are read by position, so a field that is not needed is passed as "" to keep the
    // later ones in place.
    for (const char* variable : variables)
        list->Add(System::String::NewUtf8(variable));
    record->set_varList(list);
    return objrt::New<DamageProcess>(record, Skill_Type::TRIGGERED, 0);
}

// Adds two helpers to the shared fixture: one samples how often a fresh attack is dodged, the
// other runs an attack's coroutine on the virtual clock until it ends.
class OneAttackTest : public BattleStatusFixture
{
protected:
    // The share of normal attacks of the attacker on the target that are dodged.
    double DodgeShare(const Ref<BattleUnitData>& attacker, const Ref<BattleUnitData>& target,
                      Ref<DamageProcess> skill = nullptr, int rounds = 2000)
    {
        int dodged = 0;
        for (int i = 0; i < rounds; ++i)
        {
            // A new record each round gives independent samples, because the outcome is stored in
            // the record's hits. Nothing is played, so both units keep their state through all the
            // rounds.
            Ref<OneAttack> attack =
                skill ? objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject(), skill)
                      : objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject());
            attack->calculateDamage();
            // Before playing, get_hasDamage is false only if the decision left no hit to land,
            // which here means a dodge.
            if (!attack->get_hasDamage())
                ++dodged;
        }
        return static_cast<double>(dodged) / rounds;
    }
    // Plays the record as a task, one frame of `refreshes` at a time.
    int Play(const Ref<OneAttack>& attack, uint64_t refreshes = 15)
    {
        // Clip and effect are null, so playFlow falls back on the attacker's own collections.
        Ref<UlviBase::Task> task = UlviBase::Task::Create(attack->playFlow(nullptr, nullptr));
        int frames = 0;
        // The cap ends the loop when a coroutine never finishes; the call then returns 100 instead
        // of hanging the test run.
        while (task->get_Running() && frames < 100)
        {
            // By default a frame spans 15 refreshes, a quarter of a second at 60 per second, so a
            // wait of a tenth of a second is over within one frame.
            Frames(1, refreshes);
            ++frames;
        }
        return frames;
    }
};

// The chance is (100 - accuracy) + dodge, in percent. Accuracy 100 against dodge 30 gives 30;
// accuracy 150 gives -50 + 30 = -20, which counts as no chance at all.
TEST_F(OneAttackTest, TheMissChanceIsAccuracyShortfallPlusDodgeAndMultiTargetSkillsNeverMiss)
{
    Ref<BattleUnitData> sure = Unit(Stats{.accuracy = 100}, "Sure");
    Ref<BattleUnitData> keen = Unit(Stats{.accuracy = 150}, "Keen");
    Ref<BattleUnitData> nimble = Unit(Stats{.dodge = 30}, "Nimble", UNIT_SIDE::OPPONENT);
    Ref<BattleUnitData> ghost = Unit(Stats{.dodge = 100}, "Ghost", UNIT_SIDE::OPPONENT);
    // Over 2000 rounds a share of 0.3 has a standard deviation of about 0.01, so the tolerance of
    // 0.04 leaves nearly four of them before chance alone fails the test.
    EXPECT_NEAR(DodgeShare(sure, nimble), 0.3, 0.04);
    EXPECT_EQ(DodgeShare(keen, nimble), 0.0);
    // Against dodge 100 the result is certain either way, so 200 rounds and exact comparisons are
    // enough: "Multiple" is never dodged, "one" is dodged every time.
    EXPECT_EQ(DodgeShare(sure, ghost, Skill({"Multiple", "100;0", "100", "", ""}), 200), 0.0);
    EXPECT_EQ(DodgeShare(sure, ghost, Skill({"one", "100;0", "100", "", ""}), 200), 1.0);
}

// A hit's share is its own percentage times the factor of the target's row. Slot 3 takes the
// second factor, 80, so 30;30;40 becomes 0.24, 0.24 and 0.32.
TEST_F(OneAttackTest, ASkillsHitsTakeTheFactorOfTheTargetsRow)
{
    Ref<BattleUnitData> attacker = Unit(Stats{}, "Attacker");
    Ref<DamageProcess> multiple = Skill({"Multiple", "100;0", "30;30;40", "100;80", "fire"});
    Ref<DamageProcess> single = Skill({"one", "100;0", "30;30;40", "100;80", "fire"});
    struct
    {
        Ref<DamageProcess> skill;
        int32_t slot;
        std::vector<float> shares;
    } cases[] = {
        {multiple, 3, {0.24f, 0.24f, 0.32f}},
        {multiple, 4, {0.3f, 0.3f, 0.4f}}, // row 2, beyond the list
        {multiple, 1, {0.3f, 0.3f, 0.4f}},
        {single, 3, {0.3f, 0.3f, 0.4f}},   // one target: entry 0
    };
    for (const auto& c : cases)
    {
        // The slot is what places the target in a row; the attacker and the skill stay the same
        // within a case.
        Ref<BattleUnitData> target = Unit(Stats{}, "Target", UNIT_SIDE::OPPONENT, c.slot);
        Ref<OneAttack> attack = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject(), c.skill);
        ASSERT_EQ(attack->get_damageList()->get_Count(), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(attack->get_damageList()->get_Item(i)->m_Percent, c.shares[i]) << c.slot;
            EXPECT_EQ(attack->get_damageList()->get_Item(i)->m_elementType, ELEMENT_TYPE::FIRE);
        }
    }
    // A process without hits makes a record without hits, which deals nothing.
    Ref<BattleUnitData> target = Unit(Stats{}, "Target", UNIT_SIDE::OPPONENT);
    Ref<OneAttack> empty =
        objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject(), Skill({"", "abc", "100", "", ""}));
    EXPECT_FALSE(empty->get_hasDamage());
    Play(empty);
    EXPECT_EQ(empty->get_totalDamage(), 0);
}

// Attack 300 spreads by a fifth either way, 240 to 360, and defence 90 takes off 30, which bounds
// the damage at 210 and 330.
TEST_F(OneAttackTest, ANormalAttackIsDecidedBeforeItPlaysAndFollowsUpWithItsDamage)
{
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 300, .accuracy = 100, .element = ELEMENT_TYPE::NONE}, "Attacker");
    Ref<BattleUnitData> target = Unit(Stats{.hp = 5000, .def = 90, .element = ELEMENT_TYPE::NONE}, "Target",
                                      UNIT_SIDE::OPPONENT);
    Ref<OneAttack> attack = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject());
    attack->calculateDamage();
    EXPECT_EQ(attack->get_damageList()->get_Item(0)->m_damageType, DamageType::NORMAL_DAMAGE);
    // A single hit has no further hit to wait for, so the whole flow ends inside the first frame.
    EXPECT_EQ(Play(attack), 1);
    // The amount is rolled while playing, so it is read back once and everything after is compared
    // with it: the HP lost, the number shown and the follow-up.
    const int32_t dealt = attack->get_totalDamage();
    // (300 x (1 +- 0.2) - 30), floored.
    EXPECT_GE(dealt, 210);
    EXPECT_LE(dealt, 330);
    EXPECT_EQ(target->get_HP(), 5000 - dealt);
    EXPECT_EQ(Values(ControlOf(target)->m_numbers), std::vector<int32_t>{dealt});
    EXPECT_EQ(Values(ControlOf(target)->m_reactions), std::vector<int32_t>{1});
    EXPECT_EQ(Values(ControlOf(attacker)->m_followUps), std::vector<int32_t>{dealt});

    // Undecided hits are reported and skipped.
    Ref<OneAttack> undecided = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject());
    // calculateDamage is left out on purpose here: playFlow does not decide a normal attack by
    // itself, and singleDamage refuses the hit without touching HP.
    Play(undecided);
    EXPECT_EQ(Logged("[ERROR]OneAttack->singleDamage: damage Type not decided."), 1);
    EXPECT_EQ(undecided->get_totalDamage(), 0);
    EXPECT_EQ(target->get_HP(), 5000 - dealt);

    // A critical hit deals what a normal one does; only its style differs.
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_attackerGroup = objrt::New<UnitGroup>(attacker->get_gameObject());
    info->m_vitimGroup = objrt::New<UnitGroup>(target->get_gameObject());
    for (DamageType type : {DamageType::NORMAL_DAMAGE, DamageType::CRITICAL})
    {
        // A new record per type keeps the totals apart; one shared record would add up to 540 on
        // the second pass.
        Ref<OneAttack> record = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject());
        Ref<DamageData> hit = record->get_damageList()->get_Item(0);
        hit->m_damageType = type;
        info->m_data = hit;
        info->m_totalAttack = 300;
        // Calling singleDamage directly hands it the attack value ready made, so the random spread
        // plays no part and the damage is exactly 300 - 30 = 270.
        EXPECT_TRUE(record->singleDamage(hit, info, 300, true));
        EXPECT_EQ(record->get_totalDamage(), 270);
    }
    // Entry 0 belongs to the attack played first. The undecided hit showed no number and so left
    // no entry, which puts the two direct hits at 1 and 2.
    EXPECT_EQ(ControlOf(target)->m_styles->get_Item(1), static_cast<int32_t>(JumpingNumType::DAMAGE));
    EXPECT_EQ(ControlOf(target)->m_styles->get_Item(2), static_cast<int32_t>(JumpingNumType::CRITICAL_DAMAGE));
}

// The decision made beforehand is not final: a hit marked as dodged still lands when its target
// has no HP left by the time it is played.
TEST_F(OneAttackTest, ADodgedHitIsToldAndAHitOnAFallenTargetIsDealtAfterAll)
{
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 100}, "Attacker");
    Ref<BattleUnitData> target = Unit(Stats{.hp = 1000, .dodge = 100}, "Target", UNIT_SIDE::OPPONENT);
    Ref<OneAttack> attack = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject());
    attack->calculateDamage();
    Play(attack);
    EXPECT_EQ(Logged("[INFO]OneAttack->singleDamage: Attacker's attack is dodged by Target"), 1);
    EXPECT_TRUE(target->get_dodgedAnAttack());
    EXPECT_EQ(target->get_HP(), 1000);
    EXPECT_FALSE(attack->get_hasDamage());

    target->setHP(0);
    Ref<OneAttack> late = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject());
    late->calculateDamage();
    // The record must really hold a dodge here, or the damage that follows would prove nothing
    // about the change made while playing.
    ASSERT_EQ(late->get_damageList()->get_Item(0)->m_damageType, DamageType::DODGE);
    Play(late);
    EXPECT_TRUE(late->get_hasDamage());
    EXPECT_GT(late->get_totalDamage(), 0);
    // Entry 0 is the late hit, since the dodged attack before it showed no number. The forced hit
    // appears in the critical style.
    EXPECT_EQ(ControlOf(target)->m_styles->get_Item(0), static_cast<int32_t>(JumpingNumType::CRITICAL_DAMAGE));
}

TEST_F(OneAttackTest, HitsWaitATenthOfASecondApartAndAShieldLeavesOnlyTheLastHitDealing)
{
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 100, .accuracy = 100, .element = ELEMENT_TYPE::NONE}, "Attacker");
    Ref<BattleUnitData> target =
        Unit(Stats{.hp = 5000, .def = 0, .element = ELEMENT_TYPE::NONE}, "Target", UNIT_SIDE::OPPONENT);
    // A multi-target skill is used because its hits cannot be dodged; the test needs all three to
    // land, and plays them without calling calculateDamage first.
    Ref<DamageProcess> skill = Skill({"Multiple", "100;0", "30;30;40", "", ""});
    Ref<OneAttack> attack = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject(), skill);
    // Frames of 1/30 s: three of them per wait.
    Play(attack, 2);
    std::vector<float> times = Values(ControlOf(target)->m_damageTimes);
    ASSERT_EQ(times.size(), 3u);
    // Just under 0.1 s, so that rounding in the float times cannot fail a wait of the right
    // length.
    EXPECT_GE(times[1] - times[0], 0.099f);
    EXPECT_GE(times[2] - times[1], 0.099f);
    // Only the last hit of an attack makes the target react; the earlier ones pass 0.
    EXPECT_EQ(Values(ControlOf(target)->m_reactions), (std::vector<int32_t>{0, 0, 1}));

    // A shield that breaks at the first hit leaves less than the starting
    // attack: the middle hits deal 0 and show nothing, the last deals.
    Ref<BattleUnitData> shielded =
        Unit(Stats{.hp = 5000, .def = 0, .element = ELEMENT_TYPE::NONE}, "Shielded", UNIT_SIDE::OPPONENT);
    Ref<ShieldEffectData> shield = objrt::New<ShieldEffectData>(Process(Skill_Type::PASSIVE));
    // The HP is small next to the attack of 100, so that the shield is used up early and the later
    // hits meet the reduced attack.
    shield->m_hp = 30;
    shield->m_turn = 2;
    shielded->addStatusOverTime<ShieldGroup>(shield);
    Ref<OneAttack> blocked = objrt::New<OneAttack>(attacker->get_gameObject(), shielded->get_gameObject(), skill);
    Play(blocked);
    std::vector<int32_t> damages = Values(ControlOf(shielded)->m_damages);
    // Hits that deal 0 still reach the target's control, so three entries are recorded although
    // only one number is shown.
    ASSERT_EQ(damages.size(), 3u);
    EXPECT_EQ(damages[0], 0);
    EXPECT_EQ(damages[1], 0);
    EXPECT_GT(damages[2], 0);
    EXPECT_EQ(ControlOf(shielded)->m_numbers->get_Count(), 1);
}

// The chances are summed and divided by three whatever the number of units: three units of 30 give
// 30 percent, two give 60 / 3 = 20.
TEST_F(OneAttackTest, ACombosCriticalChanceIsItsUnitsChancesInThirds)
{
    Ref<BattleUnitData> target = Unit(Stats{.hp = 5000}, "Target", UNIT_SIDE::OPPONENT);
    auto share = [&](int units) {
        Ref<OneComboAttack::Units> list = objrt::New<OneComboAttack::Units>();
        for (int i = 0; i < units; ++i)
            list->Add(Unit(Stats{.critChance = 30, .critDamage = 150}, "Combo")->get_gameObject());
        Ref<OneComboAttack::Units> targets = objrt::New<OneComboAttack::Units>();
        targets->Add(target->get_gameObject());
        Ref<OneComboAttack> combo = objrt::New<OneComboAttack>(list, targets);
        int critical = 0;
        for (int i = 0; i < 2000; ++i)
        {
            Ref<DamageData> hit = combo->createDamageData();
            // Criticals are counted by type, not by modifier: with two units the critical modifier
            // is 1.5 x 2 / 3 = 1.0, the same as that of a normal hit.
            if (hit->m_damageType == DamageType::CRITICAL)
            {
                ++critical;
                EXPECT_FLOAT_EQ(hit->m_criticalModifier, 1.5f * units / 3.0f);
            }
            else
                EXPECT_EQ(hit->m_criticalModifier, 1.0f);
        }
        return critical / 2000.0;
    };
    EXPECT_NEAR(share(3), 0.3, 0.04);
    EXPECT_NEAR(share(2), 0.2, 0.04);
}

// A hit given no impact clip still asks the sound service to play it, which warns once
// per landed hit, for a single attack and for a combo.
TEST_F(OneAttackTest, AHitWithoutAClipIsToldByTheSoundService)
{
    const char* warning = "[WARNING]MorvaSoundService->playBattleSound: input clip is null";
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 300, .accuracy = 100, .element = ELEMENT_TYPE::NONE}, "Attacker");
    // The large HP keeps the target standing through both the single attack and the combo.
    Ref<BattleUnitData> target =
        Unit(Stats{.hp = 50000, .def = 0, .element = ELEMENT_TYPE::NONE}, "Target", UNIT_SIDE::OPPONENT);
    Ref<OneAttack> attack = objrt::New<OneAttack>(attacker->get_gameObject(), target->get_gameObject());
    attack->calculateDamage();
    // Only a landed hit asks for its sound, so a dodge here would make the count below
    // meaningless.
    ASSERT_EQ(attack->get_damageList()->get_Item(0)->m_damageType, DamageType::NORMAL_DAMAGE);
    Play(attack);
    ASSERT_GT(attack->get_totalDamage(), 0);
    EXPECT_EQ(Logged(warning), 1);

    Ref<OneComboAttack::Units> list = objrt::New<OneComboAttack::Units>();
    list->Add(attacker->get_gameObject());
    Ref<OneComboAttack::Units> targets = objrt::New<OneComboAttack::Units>();
    targets->Add(target->get_gameObject());
    Ref<OneComboAttack> combo = objrt::New<OneComboAttack>(list, targets);
    Ref<UlviBase::Task> task = UlviBase::Task::Create(combo->playFlow(nullptr));
    // The same loop as in Play, which accepts only a OneAttack.
    for (int frames = 0; task->get_Running() && frames < 100; ++frames)
        Frames(1, 15);
    // The log is counted from the start of the test, so 2 means one warning from the attack and
    // one from the combo.
    EXPECT_EQ(Logged(warning), 2);
}
}
}
