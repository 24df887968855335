// Status groups and their handling by the unit: counting down at the start or
// end of the unit's actions, clean-up and removal events, removals, the chance
// groups, and the groups that act at their trigger points (damage over time,
// recovery, leech, reflection, shields).
#include "game/base/CompositeTasks.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/Debuff.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/tasks/JumpingNumberTask.h"

#include <vector>

namespace battle_status_test
{
// A debuff whose apply task is one frame, counting the targets it was made for.
class CountingDebuff : public game::Debuff
{
    // The class macro comes first in the body. The same class is registered by name at the end of
    // the file, together with the other test types.
    OBJRT_CLASS(CountingDebuff, game::Debuff)

public:
    int32_t m_applied;

    void ctor() { game::Debuff::ctor(); }
    Ref<UlviBase::Task> generateApplyTask(Ref<GameObject>) override
    {
        // The count rises when the task is made, not when it runs, so a test can read it without
        // running the unit's task pool.
        ++m_applied;
        return objrt::New<UlviBase::Task>(UlviBase::Task::Host(nullptr), UlviBase::Task::Enumerator(OneFrame()),
                                          false);
    }
    // Yields once and then ends, which gives the task a single frame.
    static objrt::Coro OneFrame() { co_yield nullptr; }
};

namespace
{
using namespace game;
using battle_units_test::Process;
using battle_units_test::Stats;

int& StunEvents()
{
    // One counter is shared by the handler and the tests. It outlives each test, so it has to be
    // set back by hand.
    static int s_count = 0;
    return s_count;
}

class StatusGroupsTest : public BattleStatusFixture
{
protected:
    void SetUp() override
    {
        BattleStatusFixture::SetUp();
        StunEvents() = 0;
        // The handler ignores its arguments and counts calls only. A test that needs a count per
        // unit resets it between units.
        objrt::AddHandler(StunGroup::S().onStunRemoved,
                          objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) { ++StunEvents(); }));
    }
    // Builds a record that comes from a passive skill process. The meaning of the value is up to
    // the group: -5 is a strength for a burn, 0.2 a share for a leech. By default it is flat and
    // has a chance of 1.
    static Ref<OverTimeEffectData> Record(float value, int32_t turn, bool isPercent = false, float chance = 1.0f)
    {
        return objrt::New<OverTimeEffectData>(Process(Skill_Type::PASSIVE), value, turn, isPercent, chance);
    }
    static void EndTick(const Ref<BattleUnitData>& unit)
    {
        // The effect is triggered before the count-down, so a record still acts in its last turn:
        // one with 3 turns acts three times. In the opposite order it would act only twice.
        unit->triggerStatusOverTime(Trigger_Point::END_TURN, nullptr);
        Drain(unit->updateUnitStatusOverTimesEndTurnFlow());
    }
    // The numbers queued on the unit's task pool, in order.
    static std::vector<int32_t> Shown(const Ref<BattleUnitData>& unit)
    {
        std::vector<int32_t> values;
        Ref<TaskPool> pool = unit->get_gameObject()->GetComponent<TaskPool>();
        // Nothing was queued yet, which counts as no numbers rather than as a failure.
        if (!pool->m_taskList)
            return values;
        // Only looks, without running or removing tasks. A number is found only as a direct child
        // of a ParallelTasks; any other task is passed over.
        for (Ref<UlviBase::Task> task : *pool->m_taskList)
            if (Ref<UlviBase::ParallelTasks> parallel = task.As<UlviBase::ParallelTasks>())
                for (Ref<UlviBase::Task> child : *parallel->m_tasks)
                    if (Ref<JumpingNumberTask> number = child.As<JumpingNumberTask>())
                        values.push_back(number->m_value);
        return values;
    }
    // Counts the StunGroup entries in the unit's list, to prove that asking for the group again
    // does not add another one.
    static int Groups(const Ref<BattleUnitData>& unit)
    {
        int count = 0;
        for (Ref<OverTimeGroup> group : *unit->m_statusGroupList)
            if (group.Is<StunGroup>())
                ++count;
        return count;
    }
};

TEST_F(StatusGroupsTest, RecordsAreCopiedKeptApartAndCountedDownAtTheEndOfEachAction)
{
    // Two burns with 3 and 2 turns overlap. After two ticks the first has 1 turn left and the
    // second is gone.
    Ref<BattleUnitData> unit = Unit(Stats{.hp = 1000}, "Burnt");
    Ref<OverTimeEffectData> three = Record(-1, 3);
    unit->addStatusOverTime<BurnGroup>(three);
    unit->addStatusOverTime<BurnGroup>(Record(-1, 2));
    ShowEffect(unit, "FXw_BurnFx");
    Ref<BurnGroup> burns = unit->getStatusOverTimeGroup<BurnGroup>();
    ASSERT_EQ(burns->get_dataList()->get_Count(), 2);
    // The group must hold its own copy. The caller's record still has 3 turns after the ticks, so
    // one record can be given to several units.
    EXPECT_NE(burns->get_dataList()->get_Item(0).Get(), three.Get());
    // A unit acting twice in one pass counts down twice.
    EndTick(unit);
    EndTick(unit);
    ASSERT_EQ(burns->get_dataList()->get_Count(), 1);
    EXPECT_EQ(burns->get_dataList()->get_Item(0)->get_turn(), 1);
    EXPECT_EQ(three->get_turn(), 3);
    EXPECT_TRUE(Shows(unit, "FXw_BurnFx"));
    EXPECT_TRUE(unit->get_isBurn());
    // The third tick ends the last record, and the burn state and its effect go with it. Each tick
    // costs 10 HP, also while both burns are there, so 30 are lost in all.
    EndTick(unit);
    EXPECT_FALSE(unit->get_isBurn());
    EXPECT_FALSE(Shows(unit, "FXw_BurnFx"));
    // Three burns hurt three times.
    EXPECT_EQ(unit->get_HP(), 1000 - 3 * 10);
}

TEST_F(StatusGroupsTest, PermanentRecordsOutliveCountDownsAndStageChangesButNotRemoveAll)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Guarded");
    // A permanent record sits beside a counted one in the same group, so that each step below can
    // show which of the two it takes.
    unit->addStatusOverTime<DmgReductionGroup>(Record(0.2f, OverTimeEffectData::kPermanentTurn));
    unit->addStatusOverTime<DmgReductionGroup>(Record(0.3f, 4));
    unit->ATK->addStatus(Record(0.5f, OverTimeEffectData::kPermanentTurn));
    // Five start ticks are one more than the counted record's 4 turns, so it must be gone, while
    // the permanent one stays.
    for (int i = 0; i < 5; ++i)
        Drain(unit->updateUnitStatusOverTimesStartTurnFlow());
    Ref<DmgReductionGroup> group = unit->getStatusOverTimeGroup<DmgReductionGroup>();
    EXPECT_EQ(group->get_dataList()->get_Count(), 1);
    // A fresh counted record gives the next call something to remove. It goes although all its 4
    // turns are left.
    unit->addStatusOverTime<DmgReductionGroup>(Record(0.3f, 4));
    unit->removeTurnBaseStatus();
    EXPECT_EQ(group->get_dataList()->get_Count(), 1);
    EXPECT_FALSE(unit->ATK->get_noStatus());
    // Takes the permanent records too, both from the group and from the ATK stat, which keeps its
    // statuses separately.
    unit->removeAllStatus();
    EXPECT_TRUE(group->get_isEmpty());
    EXPECT_TRUE(unit->ATK->get_noStatus());
}

TEST_F(StatusGroupsTest, AStunRunningOutClearsItsLookAndTellsOnlyForPlayerUnits)
{
    struct
    {
        // Each row gives the side, whether the unit falls to 0 HP first, the removal events
        // expected and the animation calls in order. An opponent gets the same calls as a player
        // unit but raises no event. A knocked out unit raises the event but does not play again.
        UNIT_SIDE side;
        bool knockedOut;
        int events;
        std::vector<std::string> calls;
    } cases[] = {
        {UNIT_SIDE::PLAYER, false, 1, {"clearEffect", "play 1 sound"}},
        {UNIT_SIDE::OPPONENT, false, 0, {"clearEffect", "play 1 sound"}},
        {UNIT_SIDE::PLAYER, true, 1, {"clearEffect"}},
    };
    for (const auto& c : cases)
    {
        // SetUp runs once for the whole table, so the count of the row before has to be cleared
        // here.
        StunEvents() = 0;
        Ref<BattleUnitData> unit = Unit(Stats{}, "Stunned", c.side);
        // With one turn, a single EndTick is enough to end the stun.
        unit->addStatusOverTime<StunGroup>(Record(1, 1));
        ShowEffect(unit, "FXw_StunFx");
        EXPECT_TRUE(unit->get_isStunned());
        if (c.knockedOut)
        {
            // Knocked out: the ticks skip it, a removal still cleans up.
            unit->setHP(0);
            unit->removeAllStatus();
        }
        else
            EndTick(unit);
        EXPECT_FALSE(unit->get_isStunned());
        EXPECT_FALSE(Shows(unit, "FXw_StunFx"));
        // The whole list is compared, so an extra call or another order fails too: the effect is
        // cleared before the sound is played.
        EXPECT_EQ(AnimationOf(unit)->calls(), c.calls);
        EXPECT_EQ(StunEvents(), c.events);
    }
}

TEST_F(StatusGroupsTest, TickFlowsWorkOnTheirFirstResumeYieldOnceAndSkipAKnockedOutUnit)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Ticking");
    // One record for each tick: the taunt belongs to the start of the unit's actions, the silence
    // to the end. Both have one turn, so the tick that handles them also ends them.
    unit->addStatusOverTime<TauntGroup>(Record(1, 1));
    unit->addStatusOverTime<SilenceGroup>(Record(1, 1));
    ShowEffect(unit, "FXw_TauntFx");
    // Calling the flow only makes the enumerator. The taunt is still there on the next line, and
    // goes at the first MoveNext.
    Ref<System::Collections::IEnumerator> start = unit->updateUnitStatusOverTimesStartTurnFlow();
    EXPECT_TRUE(unit->get_isTaunting());
    EXPECT_TRUE(start->MoveNext());
    // The start tick counts the taunt down, not the silence; the taunt's look
    // stays until a removal.
    EXPECT_FALSE(unit->get_isTaunting());
    EXPECT_TRUE(Shows(unit, "FXw_TauntFx"));
    EXPECT_TRUE(unit->get_isSilenced());
    // The second resume finds nothing more to do, so the flow holds its caller up for one step
    // only.
    EXPECT_FALSE(start->MoveNext());
    // The taunt group is already empty at this point, yet the removal must still clear the effect
    // that was left behind.
    unit->removeTurnBaseStatus();
    EXPECT_FALSE(Shows(unit, "FXw_TauntFx"));
    EXPECT_EQ(Drain(unit->updateUnitStatusOverTimesEndTurnFlow()), 1);
    EXPECT_FALSE(unit->get_isSilenced());

    // At 0 HP both flows end without a yield, and the silence keeps its one turn instead of
    // running out.
    unit->addStatusOverTime<SilenceGroup>(Record(1, 1));
    unit->setHP(0);
    EXPECT_EQ(Drain(unit->updateUnitStatusOverTimesEndTurnFlow()), 0);
    EXPECT_EQ(Drain(unit->updateUnitStatusOverTimesStartTurnFlow()), 0);
    EXPECT_TRUE(unit->get_isSilenced());
}

TEST_F(StatusGroupsTest, QuestionsKeepOneGroupPerClassAndChanceGroupsRollEveryTime)
{
    Ref<BattleUnitData> unit = Unit(Stats{}, "Fresh");
    // Asked before any stun was added. The answer must be no, and neither the question nor the
    // fetch after it may leave a second group in the list.
    EXPECT_FALSE(unit->get_isStunned());
    Ref<StunGroup> first = unit->getStatusOverTimeGroup<StunGroup>();
    EXPECT_FALSE(unit->get_isStunned());
    EXPECT_EQ(Groups(unit), 1);
    EXPECT_EQ(unit->getStatusOverTimeGroup<StunGroup>().Get(), first.Get());
    // A group can exist without records, so having the group is not the same as being stunned.
    EXPECT_TRUE(first->get_isEmpty());

    // Chances of 0 and 1 make the outcome certain, so the 50 rolls cannot fail by bad luck.
    unit->addStatusOverTime<IgnoreDefGroup>(Record(1, 3, false, 0.0f));
    bool any = false;
    for (int i = 0; i < 50; ++i)
        any = any || unit->get_isDefenceIgnored();
    EXPECT_FALSE(any);
    // Goes into the same group as the record with no chance. From here each of the 50 questions
    // must be answered with yes.
    unit->addStatusOverTime<IgnoreDefGroup>(Record(1, 3, false, 1.0f));
    bool all = true;
    for (int i = 0; i < 50; ++i)
        all = all && unit->get_isDefenceIgnored();
    EXPECT_TRUE(all);
}

TEST_F(StatusGroupsTest, DamageOverTimeTakesTheStrongestRecordAndNeverKnocksOut)
{
    struct
    {
        // HP and the shown number are checked separately because they can differ: the second row
        // loses 1 HP and shows 0, the last loses 9 and shows 20.
        float hp;
        std::vector<float> values;
        int32_t hpAfter;
        int32_t shown;
    } cases[] = {
        {1000, {-5}, 950, 50},
        {10, {-0.05f}, 9, 0},       // computes 0, deals 1, shows 0
        {1000, {-5, -8}, 920, 80},  // only the strongest
        {10, {-50, -200}, 1, 20},   // never below 1 HP
    };
    // Each row gets a new unit, so neither burns nor queued numbers carry over. The value streamed
    // after a failed check names the row.
    for (const auto& c : cases)
    {
        Ref<BattleUnitData> unit = Unit(Stats{.hp = c.hp}, "Burnt");
        for (float value : c.values)
            unit->addStatusOverTime<BurnGroup>(Record(value, 3));
        // Triggers without counting down, so the HP change comes from one burn action alone.
        unit->triggerStatusOverTime(Trigger_Point::END_TURN, nullptr);
        EXPECT_EQ(unit->get_HP(), c.hpAfter) << c.values.front();
        EXPECT_EQ(Shown(unit), std::vector<int32_t>{c.shown}) << c.values.front();
        // Another point does nothing.
        unit->triggerStatusOverTime(Trigger_Point::POST_STRIKE, nullptr);
        EXPECT_EQ(unit->get_HP(), c.hpAfter);
    }
}

TEST_F(StatusGroupsTest, RecoveryAndLeechHealByTheirSharesAndMpLeechBurnsTheVictims)
{
    Ref<BattleUnitData> healer = Unit(Stats{.hp = 3000}, "Healer");
    // HP is lowered first to leave room for the heal. A tenth of 3000 is 300, so 1000 becomes
    // 1300.
    healer->setHP(1000);
    healer->getStatusOverTimeGroup<RecoverHPGroup>()->add(Record(0.1f, 3, true));
    healer->triggerStatusOverTime(Trigger_Point::END_TURN, nullptr);
    EXPECT_EQ(healer->get_HP(), 1300);

    Ref<BattleUnitData> leech = Unit(Stats{.hp = 1000}, "Leech");
    leech->setHP(500);
    leech->addStatusOverTime<LeechHPGroup>(Record(0.2f, 3, true));
    // Both hits land on the same unit. A fifth of 250 is 50, which brings 500 to 550; a fifth of 4
    // is 0.8, which is too little to heal a whole point.
    for (auto [made, hpAfter] : {std::pair{250, 550}, std::pair{4, 550}})
    {
        Ref<DamageInfo> info = objrt::New<DamageInfo>();
        info->m_damageMade = made;
        leech->triggerStatusOverTime(Trigger_Point::POST_DO_DAMAGE, info);
        EXPECT_EQ(leech->get_HP(), hpAfter) << made;
    }

    Ref<BattleUnitData> drainer = Unit(Stats{.mp = 100}, "Drainer");
    Ref<BattleUnitData> victim = Unit(Stats{.mp = 100}, "Victim", UNIT_SIDE::OPPONENT);
    victim->setMP(100);
    Ref<LeechMPData> record = objrt::New<LeechMPData>(Process(Skill_Type::PASSIVE));
    record->m_turn = 3;
    // The victim loses a tenth of its 100 MP plus the flat 5, so 15, and ends at 85. Half of that
    // is 7.5, and the drainer ends at 7.
    record->m_mpBurnPercent = 0.1f;
    record->m_mpBurn = 5;
    record->m_mpGainPercent = 0.5f;
    drainer->addStatusOverTime<LeechMPGroup>(record);
    Ref<DamageInfo> hit = objrt::New<DamageInfo>();
    // The group finds whom to drain through the damage info, so the victims have to be set before
    // the trigger.
    hit->m_vitimGroup = objrt::New<UnitGroup>(victim->get_gameObject());
    drainer->triggerStatusOverTime(Trigger_Point::POST_DO_DAMAGE, hit);
    EXPECT_EQ(victim->get_MP(), 85);
    EXPECT_EQ(drainer->get_MP(), 7);
}

TEST_F(StatusGroupsTest, AReflectionStrikesEveryAttackerBackButNeverKnocksOut)
{
    Ref<BattleUnitData> owner = Unit(Stats{}, "Mirror");
    owner->addStatusOverTime<DmgReflectGroup>(Record(0.3f, 2, true));
    Ref<BattleUnitData> first = Unit(Stats{.hp = 1000}, "First", UNIT_SIDE::OPPONENT);
    Ref<BattleUnitData> second = Unit(Stats{.hp = 1000}, "Second", UNIT_SIDE::OPPONENT);
    // Leaves the second attacker with less HP than the 120 it is about to be dealt.
    second->setHP(50);
    Ref<UnitGroup::Units> attackers = objrt::New<UnitGroup::Units>();
    attackers->Add(first->get_gameObject());
    attackers->Add(second->get_gameObject());
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_attackerGroup = objrt::New<UnitGroup>(attackers);
    // Three tenths of 400 are 120, dealt in full to each attacker and not split: 1000 becomes 880,
    // while the one with 50 HP stops at 1.
    info->m_damageSuffered = 400;
    owner->triggerStatusOverTime(Trigger_Point::POST_DAMAGE_SUFFERED, info);
    EXPECT_EQ(first->get_HP(), 880);
    EXPECT_EQ(second->get_HP(), 1);
    // The numbers are queued on the owner, not on the attackers. The second one reads 120 although
    // only 49 HP were lost.
    EXPECT_EQ(Shown(owner), (std::vector<int32_t>{120, 120}));
}

TEST_F(StatusGroupsTest, DebuffsOnStrikeMergeByClassAndApplyToTheVictimAfterEveryStrike)
{
    Ref<BattleUnitData> owner = Unit(Stats{}, "Striker");
    Ref<BattleUnitData> victim = Unit(Stats{}, "Victim", UNIT_SIDE::OPPONENT);
    // Makes a new debuff and a new list on each call, so a merge can only come from the equal
    // class, not from the same object.
    auto grant = [&] {
        Ref<StatusOnStrikeGroup::Debuffs> debuffs = objrt::New<StatusOnStrikeGroup::Debuffs>();
        Ref<CountingDebuff> poison = objrt::New<CountingDebuff>();
        poison->get_dataList()->Add(Record(-5, 3));
        debuffs->Add(poison);
        owner->getStatusOverTimeGroup<StatusOnStrikeGroup>()->addDebuffList(debuffs);
    };
    // Granted twice: one debuff with both records.
    grant();
    grant();
    Ref<StatusOnStrikeGroup> group = owner->getStatusOverTimeGroup<StatusOnStrikeGroup>();
    ASSERT_EQ(group->m_debuffList->get_Count(), 1);
    Ref<CountingDebuff> merged = group->m_debuffList->get_Item(0).As<CountingDebuff>();
    // Stops the test here if the entry has another class, since the lines below use the pointer.
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->get_dataList()->get_Count(), 2);
    // Its records never count down.
    EndTick(owner);
    EXPECT_EQ(merged->get_dataList()->get_Count(), 2);

    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_vitimGroup = objrt::New<UnitGroup>(victim->get_gameObject());
    owner->triggerStatusOverTime(Trigger_Point::POST_STRIKE, info);
    // One victim means one apply task, even though the merged debuff holds two records.
    EXPECT_EQ(merged->m_applied, 1);
    // The task waits in the pool of the striker, not of the victim.
    EXPECT_EQ(owner->get_gameObject()->GetComponent<TaskPool>()->m_taskList->get_Count(), 1);
    // No victims: nothing.
    owner->triggerStatusOverTime(Trigger_Point::POST_STRIKE, objrt::New<DamageInfo>());
    // The count must stay as it was, since a damage info without a victim group is accepted and
    // skipped.
    EXPECT_EQ(merged->m_applied, 1);
}

TEST_F(StatusGroupsTest, ShieldsAbsorbOldestFirstAndTheLastOneTakesItsLookAlong)
{
    // With both elements NONE and normal damage, neither the element nor a critical changes the
    // sums, so one point of attack uses up one shield point.
    Ref<BattleUnitData> owner = Unit(Stats{.def = 0, .element = ELEMENT_TYPE::NONE}, "Shielded");
    Ref<BattleUnitData> attacker = Unit(Stats{.atk = 100, .element = ELEMENT_TYPE::NONE}, "Attacker");
    // The order of adding is the order of use: the shield with 100 points has to break before the
    // one with 500 is touched.
    for (float hp : {100.0f, 500.0f})
    {
        Ref<ShieldEffectData> shield = objrt::New<ShieldEffectData>(Process(Skill_Type::PASSIVE));
        shield->m_hp = hp;
        shield->m_turn = 3;
        owner->addStatusOverTime<ShieldGroup>(shield);
    }
    ShowEffect(owner, "FXw_Generic_ShieldFx");
    // Sends one hit through the shields and gives back the attack that is left. The trigger
    // changes m_totalAttack in the info itself.
    auto hit = [&](float attack) {
        Ref<DamageInfo> info = objrt::New<DamageInfo>();
        info->m_attackerGroup = objrt::New<UnitGroup>(attacker->get_gameObject());
        info->m_vitimGroup = objrt::New<UnitGroup>(owner->get_gameObject());
        info->m_totalAttack = attack;
        // The damage type is kept in m_data, so the info needs one before it reaches the shields.
        info->m_data = objrt::New<DamageData>();
        info->m_data->m_damageType = DamageType::NORMAL_DAMAGE;
        owner->triggerStatusOverTime(Trigger_Point::PRE_DAMAGE_SUFFERED, info);
        return info->m_totalAttack;
    };
    Ref<ShieldGroup> shields = owner->getStatusOverTimeGroup<ShieldGroup>();
    // The first shield breaks at 100, the second takes the other 200.
    EXPECT_EQ(hit(300), 0.0f);
    ASSERT_EQ(shields->get_dataList()->get_Count(), 1);
    EXPECT_EQ(shields->get_dataList()->get_Item(0).As<ShieldEffectData>()->m_hp, 300.0f);
    EXPECT_TRUE(Shows(owner, "FXw_Generic_ShieldFx"));
    // The second shield has 300 points left, so 700 of the 1000 pass through. With the last shield
    // gone, its effect is cleared as well.
    EXPECT_EQ(hit(1000), 700.0f);
    EXPECT_TRUE(shields->get_isEmpty());
    EXPECT_FALSE(Shows(owner, "FXw_Generic_ShieldFx"));
    // Removing from an empty group must do nothing.
    shields->removeAShield();
    EXPECT_TRUE(shields->get_isEmpty());
}
}
}

namespace battle_status_test
{
namespace
{
using namespace game;
using battle_units_test::Stats;

// A heal over time counts in the battle's heal statistic of the healed unit.
class HealStatisticTest : public StatusGroupsTest
{
};

TEST_F(HealStatisticTest, AHealOverTimeAddsItsAmountToTheHealStatistic)
{
    // The statistic is a component of the battle manager. It has to be added and initialised
    // before the first heal, or that heal could not be counted.
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    Ref<PlayerStatisticData> statistics = manager->AddComponent<PlayerStatisticData>();
    statistics->init();
    Ref<BattleUnitData> healer = Unit(Stats{.hp = 3000}, "Healer");
    // The statistic is looked up by this unit data, so the test cannot go on without it.
    ASSERT_TRUE(healer->get_unitData());
    healer->setHP(1000);
    healer->getStatusOverTimeGroup<RecoverHPGroup>()->add(Record(0.1f, 3, true));
    healer->triggerStatusOverTime(Trigger_Point::END_TURN, nullptr);
    // Triggered twice without a count-down between. Each heal gives 300, so the HP rises to 1600
    // and the statistic must add up to 600 instead of keeping the last amount.
    healer->triggerStatusOverTime(Trigger_Point::END_TURN, nullptr);
    EXPECT_EQ(healer->get_HP(), 1600);
    int32_t healed = 0;
    EXPECT_TRUE(statistics->get_playerHealMadeMap()->TryGetValue(healer->get_unitData(), healed));
    EXPECT_EQ(healed, 600);
}
}
}

using namespace objrt::attrs;

// For this type and the three below, only the class name and the constructor are registered, no
// fields or methods.
OBJRT_REGISTER(battle_status_test::RecordingControl, "GameTests", "RecordingControl")
{
    c.Ctor(&battle_status_test::RecordingControl::ctor);
}

OBJRT_REGISTER(battle_status_test::HandlerDouble, "GameTests", "HandlerDouble")
{
    c.Ctor(&battle_status_test::HandlerDouble::ctor);
}

OBJRT_REGISTER(battle_status_test::CountingDebuff, "GameTests", "CountingDebuff")
{
    c.Ctor(&battle_status_test::CountingDebuff::ctor);
}

OBJRT_REGISTER(battle_status_test::RecordingAnimation, "GameTests", "RecordingAnimation")
{
    c.Ctor(&battle_status_test::RecordingAnimation::ctor);
}
