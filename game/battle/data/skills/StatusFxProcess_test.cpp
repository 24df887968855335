// Status processes and debuffs: parsing keys and values, casting before or after
// the damage, arming allies, rolling chance and resistance, showing statuses,
// resistances, equipment statuses and taunts.
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/data/player/PlayerRecords.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace battle_status_test
{
namespace
{
// One list for the whole program, so components created by AddComponent can write to it without
// knowing the test. It outlives each test, hence the clearing in SetUp and TearDown. Entries from
// the view, the animation and the event share it, which lets a test check their order.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}
}

// Notes the icon refreshes and the stunned look.
class JournalView : public game::BattleUnitView
{
    OBJRT_CLASS(JournalView, game::BattleUnitView)

public:
    void ctor() { game::BattleUnitView::ctor(); }
    void updateIconsAvatarStatus() override { Journal().push_back("avatar"); }
    void updateIcons(game::Icon_Type icon) override
    {
        // The icon is noted by its enum number, so a slow shows up in the expectations as "icon
        // 10".
        Journal().push_back("icon " + std::to_string(static_cast<int>(icon)));
    }
};

// Notes the call to stunned in the same journal and does not pass it on to the base class.
class JournalAnimation : public game::AnimationPlayer
{
    OBJRT_CLASS(JournalAnimation, game::AnimationPlayer)

public:
    void ctor() { game::AnimationPlayer::ctor(); }
    void stunned() override { Journal().push_back("stunned"); }
};

namespace
{
using namespace game;
using battle_units_test::Stats;

// The runtime class, not the declared Debuff, so a list of debuffs can be compared with plain
// class names.
std::string ClassName(const Ref<Debuff>& debuff)
{
    return objrt::ToUtf8(debuff->GetType()->get_Name());
}

// Gives each test an empty journal and units whose view and animation write to it. Tests fill the
// handler's target list themselves, as that is where the processes find their targets.
class StatusFxProcessTest : public BattleStatusFixture
{
protected:
    void SetUp() override
    {
        BattleStatusFixture::SetUp();
        Journal().clear();
    }
    void TearDown() override
    {
        // The event is static and would keep a test's handler alive, which would then add
        // "onStunned" to the journal of later tests.
        StunDebuff::S().onStunned = nullptr;
        Journal().clear();
        BattleStatusFixture::TearDown();
    }
    // Order matters: the recording animation has to be gone at once, before the journal's own is
    // added, so that a lookup of the unit's animation finds the latter.
    Ref<BattleUnitData> Journaled(const char* name, UNIT_SIDE side)
    {
        Ref<BattleUnitData> unit = Unit(Stats{}, name, side);
        Ref<GameObject> object = unit->get_gameObject();
        object->AddComponent<JournalView>();
        // The journal's animation answers before the recording one.
        VantaEngine::Object::DestroyImmediate(object->GetComponent<RecordingAnimation>(), false);
        object->AddComponent<JournalAnimation>();
        return unit;
    }
    // Builds a target list by hand for flows that are called directly and so bypass the handler.
    static Ref<SkillProcess::Targets> Targets(std::initializer_list<Ref<BattleUnitData>> units)
    {
        Ref<SkillProcess::Targets> targets = objrt::New<SkillProcess::Targets>();
        for (const Ref<BattleUnitData>& unit : units)
            targets->Add(unit->get_gameObject());
        return targets;
    }
    // Makes the unit resist the kind for sure.
    static void Resist(const Ref<BattleUnitData>& unit, Debuff_Type kind)
    {
        Ref<OverTimeEffectData::Records> list = objrt::New<OverTimeEffectData::Records>();
        // A flat resistance of 1 for 99 turns, far longer than a test counts down. It has no
        // source process.
        list->Add(objrt::New<OverTimeEffectData>(nullptr, 1.0f, 99, false, false));
        // Debuff_Type numbers are the indexes of DebuffResists, the same ones kResistIndexes leads
        // to, and not the order of the debuff keys.
        unit->DebuffResists->get_Item(static_cast<int32_t>(kind))->addStatusList(list);
    }
};

// Checks parsing alone, without a unit or a cast. Each case gives the variables and level, then
// the classes expected in list order, the records each holds, and the chance and value of a
// debuff's first record.
TEST_F(StatusFxProcessTest, DebuffKeysAndValuesBuildOneDebuffPerKind)
{
    struct
    {
        std::vector<const char*> variables;
        int32_t level;
        std::vector<std::string> classes;
        std::vector<int> records;
        // For the poison case at level 4, "30;2;5;1" works out to 0.30 + 4 * 0.02 = 0.38 and -(5 +
        // 4 * 1) = -9. In the double stun only the first pair's 0.5 is compared; the second pair
        // shows in the record count of 2.
        float chance;
        float value;
    } cases[] = {
        {{"poison", "30;2;5;1", "", "", "", "", "", "", "2;0"}, 4, {"PoisonDebuff"}, {1}, 0.38f, -9.0f},
        {{"stun", "50;0;0;0", "stun", "20;0;0;0", "", "", "", "", "1;0"}, 0, {"StunDebuff"}, {2}, 0.5f, 0.0f},
        {{"all", "100;0;10;0", "", "", "", "", "", "", "1;0"},
         0,
         {"InjuryDebuff", "WeaknessDebuff", "SlowDebuff", "SicknessDebuff", "BlindDebuff", "PoisonDebuff",
          "StunDebuff", "SilenceDebuff", "BurnDebuff", "ConfusionDebuff", "CrippleDebuff"},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         1.0f,
         -10.0f},
        // Unknown or differently spelled keys drop their record silently.
        {{"Stun", "50;0;0;0", "injuray", "50;0;0;0", "", "", "", "", "1;0"}, 0, {}, {}, 0, 0},
    };
    for (const auto& c : cases)
    {
        Ref<ProcessData> record = objrt::New<ProcessData>();
        record->set_type(PROC_TYPE::STATUS_FX);
        record->set_TargetType(1);
        Ref<ProcessData::Texts> list = objrt::New<ProcessData::Texts>();
        for (const char* variable : c.variables)
            list->Add(System::String::NewUtf8(variable));
        record->set_varList(list);
        Ref<StatusFxProcess> process = objrt::New<StatusFxProcess>(record, Skill_Type::TRIGGERED, c.level);
        const std::string label = c.variables[0];
        // The list must exist even where no class is expected: with valid turns, unknown keys give
        // an empty list and not a null one.
        ASSERT_TRUE(process->get_debuffList()) << label;
        ASSERT_EQ(process->get_debuffList()->get_Count(), static_cast<int32_t>(c.classes.size())) << label;
        for (int32_t i = 0; i < process->get_debuffList()->get_Count(); ++i)
        {
            Ref<Debuff> debuff = process->get_debuffList()->get_Item(i);
            EXPECT_EQ(ClassName(debuff), c.classes[i]) << label;
            ASSERT_EQ(debuff->get_dataList()->get_Count(), c.records[i]) << label;
            Ref<OverTimeEffectData> first = debuff->get_dataList()->get_Item(0);
            // Compared with a tolerance because the chance is a sum of divided floats; the value
            // comes from whole numbers and is compared more tightly.
            EXPECT_NEAR(first->m_applyChance, c.chance, 1e-5f) << label;
            EXPECT_FLOAT_EQ(first->m_value, c.value) << label;
            EXPECT_FALSE(first->m_isPercent);
            // "all" shares one record among the eleven.
            EXPECT_EQ(first.Get(), process->get_debuffList()->get_Item(0)->get_dataList()->get_Item(0).Get());
        }
    }
    // Three numbers where four are needed: the pair is dropped and named in the log by its index,
    // its key and its value. The empty pairs after it log under other indexes, so this exact line
    // is counted once.
    Ref<StatusFxProcess> malformed = objrt::New<StatusFxProcess>(
        ProcessRecord(PROC_TYPE::STATUS_FX, 1, {"stun", "50;0;1", "", "", "", "", "", "", "1;0"}),
        Skill_Type::TRIGGERED, 0);
    EXPECT_EQ(malformed->get_debuffList()->get_Count(), 0);
    EXPECT_EQ(Logged("[ERROR]StatusFxProcess->parseDebuffData: invalid buff0: stun-50;0;1"), 1);
}

// Runs the same variables twice, once with a target type that strikes and once with one that arms,
// so the differences in cast point and effect come from the target type alone.
TEST_F(StatusFxProcessTest, AimedAtEnemiesItStrikesAfterTheDamageAndAimedAtAlliesItArmsThem)
{
    Ref<BattleUnitData> enemy = Journaled("Enemy", UNIT_SIDE::OPPONENT);
    Handler()->m_targets->Add(enemy->get_gameObject());
    const auto variables = {"slow", "100;0;3;0", "", "", "", "", "", "", "2;0"};
    Ref<StatusFxProcess> strike =
        objrt::New<StatusFxProcess>(ProcessRecord(PROC_TYPE::STATUS_FX, 1, variables), Skill_Type::TRIGGERED, 0);
    EXPECT_EQ(strike->get_castPoint(), SkillCastPoint::POST_ATTACK);
    // The task is checked for its type and not run. The debuff's flow is drained directly instead,
    // so the slow lands exactly once before dexterity is compared.
    Ref<UlviBase::Task> task = strike->genereateTask(enemy->get_gameObject());
    ASSERT_TRUE(task.Is<UlviBase::ParallelTasks>());
    const float dex = enemy->DEX->getValue(nullptr);
    Drain(strike->get_debuffList()->get_Item(0)->applyFlow(enemy->get_gameObject()));
    // "100;0;3;0" at level 0 is a sure chance and a lowering of 3.
    EXPECT_FLOAT_EQ(enemy->DEX->getValue(nullptr), dex - 3.0f);
    // The slow's own icon is refreshed first, then the avatar's icons.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"icon 10", "avatar"}));

    // A resisted slow changes nothing, yet still refreshes the avatar's icons.
    Journal().clear();
    Resist(enemy, Debuff_Type::SLOW);
    Drain(strike->get_debuffList()->get_Item(0)->applyFlow(enemy->get_gameObject()));
    // Still 3 below the start and not 6: the first slow remains and the resisted one added
    // nothing.
    EXPECT_FLOAT_EQ(enemy->DEX->getValue(nullptr), dex - 3.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"avatar"}));

    // Aimed at allies (0x200): before the damage, and the ally is armed instead.
    Ref<BattleUnitData> ally = Journaled("Ally", UNIT_SIDE::PLAYER);
    // The enemy has to leave the shared target list, or it would be armed along with the ally.
    Handler()->m_targets->Clear();
    Handler()->m_targets->Add(ally->get_gameObject());
    Ref<StatusFxProcess> arm =
        objrt::New<StatusFxProcess>(ProcessRecord(PROC_TYPE::STATUS_FX, 0x200, variables), Skill_Type::TRIGGERED, 0);
    EXPECT_EQ(arm->get_castPoint(), SkillCastPoint::PRE_ATTACK);
    const float allyDex = ally->DEX->getValue(nullptr);
    Ref<UlviBase::Task> armTask = arm->genereateTask(ally->get_gameObject());
    ASSERT_TRUE(armTask);
    // One frame, the single yield of passiveBuffFlow.
    EXPECT_EQ(Drain(armTask->get_coroutine()), 1);
    Ref<StatusOnStrikeGroup> armed = ally->getStatusOverTimeGroup<StatusOnStrikeGroup>();
    ASSERT_TRUE(armed->m_debuffList);
    EXPECT_EQ(armed->m_debuffList->get_Count(), 1);
    // Arming only stores the debuffs in the ally's strike group; its own dexterity must stay as it
    // was.
    EXPECT_FLOAT_EQ(ally->DEX->getValue(nullptr), allyDex);

    // Nothing to inflict: no task.
    Ref<StatusFxProcess> nothing = objrt::New<StatusFxProcess>(
        ProcessRecord(PROC_TYPE::STATUS_FX, 1, {"none", "100;0;3;0", "", "", "", "", "", "", "2;0"}),
        Skill_Type::TRIGGERED, 0);
    // "none" is not a debuff key, so the list is empty, no debuff gives a task, and the enemy
    // branch answers null.
    EXPECT_FALSE(nothing->genereateTask(enemy->get_gameObject()));
}

// Covers the order of event and animation, the side that raises the event, and the early exit for
// a unit without hit points.
TEST_F(StatusFxProcessTest, AStunRaisesItsEventForPlayerUnitsOnlyBeforeTheStunnedLook)
{
    objrt::AddHandler(StunDebuff::S().onStunned,
                      objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
                          EXPECT_TRUE((*args)[0].Is<BattleUnitData>());
                          Journal().push_back("onStunned");
                      }));
    Ref<StunDebuff> stun = objrt::New<StunDebuff>();
    // A chance of 1 makes the roll certain against a unit without resistances. The stun has no
    // amount, hence the value of 0.
    stun->addData(objrt::New<OverTimeEffectData>(nullptr, 0.0f, 2, false, 1.0f));
    struct
    {
        UNIT_SIDE side;
        std::vector<std::string> journal;
    } cases[] = {{UNIT_SIDE::PLAYER, {"onStunned", "stunned"}}, {UNIT_SIDE::OPPONENT, {"stunned"}}};
    for (const auto& c : cases)
    {
        // Cleared for each case, as the opponent's expectation would otherwise include the
        // player's entries.
        Journal().clear();
        Ref<BattleUnitData> unit = Journaled("Stunned", c.side);
        Ref<UlviBase::LinkListTask> parent = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(nullptr));
        EXPECT_EQ(Drain(stun->applyFlow(unit->get_gameObject(), parent)), 1);
        EXPECT_TRUE(unit->get_isStunned());
        EXPECT_EQ(Journal(), c.journal);
        // The effect task follows the apply link.
        EXPECT_FALSE(parent->get_isEmpty());
    }

    // A knocked-out unit: nothing, and no frame.
    Journal().clear();
    Ref<BattleUnitData> fallen = Journaled("Fallen", UNIT_SIDE::PLAYER);
    fallen->setHP(0);
    Ref<UlviBase::LinkListTask> parent = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(nullptr));
    // Zero frames means the flow ended before its first yield, and the empty parent below shows
    // that no effect task was queued either.
    EXPECT_EQ(Drain(stun->applyFlow(fallen->get_gameObject(), parent)), 0);
    EXPECT_FALSE(fallen->get_isStunned());
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(parent->get_isEmpty());
    // The same early exit holds without a parent task and for a debuff that has no records.
    EXPECT_EQ(Drain(objrt::New<SlowDebuff>()->applyFlow(fallen->get_gameObject())), 0);
}

// First checks which entries of DebuffResists each key raises, then reads a piece of equipment and
// arms its wearer with the result.
TEST_F(StatusFxProcessTest, ResistanceKeysRaiseTheirIndexesAndEquipmentCarriesItsStatuses)
{
    struct
    {
        const char* key;
        // The expected indexes are places in DebuffResists, not positions in the key list:
        // "injuray" raises 4, while "injury" is no resistance key and raises nothing.
        std::vector<int32_t> raised;
    } cases[] = {{"injuray", {4}}, {"injury", {}}, {"burn", {9}}, {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    for (const auto& c : cases)
    {
        // A new unit for each key, so resistances raised by one case cannot show up in the next.
        Ref<BattleUnitData> unit = Unit(Stats{}, c.key);
        Handler()->m_targets->Clear();
        Handler()->m_targets->Add(unit->get_gameObject());
        Ref<StatusResistanceFxProcess> process = objrt::New<StatusResistanceFxProcess>(
            ProcessRecord(PROC_TYPE::STATUS_RESISTANCE_FX, 1, {c.key, "40;0", "", "", "", "", "", "", "3;0"}),
            Skill_Type::PASSIVE, 0);
        Drain(process->genereateTask(unit->get_gameObject())->get_coroutine());
        std::vector<int32_t> raised;
        // Scans all eleven resistances, so a key that raised the wrong entry or an extra one would
        // fail as well.
        for (int32_t i = 0; i < 11; ++i)
            if (unit->DebuffResists->get_Item(i)->getValue(nullptr) > 0.0f)
                raised.push_back(i);
        EXPECT_EQ(raised, c.raised) << c.key;
    }

    // The sword inflicts poison "15;1.5;2": a 15 % chance of lowering by 1.5 for
    // 2 turns, read as a skill's statuses are.
    Ref<Equipment> sword = objrt::New<Equipment>();
    sword->equipmentId = 201;
    Ref<StatusFxProcess> equipped = objrt::New<StatusFxProcess>(sword);
    EXPECT_EQ(equipped->get_skillType(), Skill_Type::BUFF);
    // The equipment constructor sets no cast point, unlike the one that reads a process record.
    EXPECT_EQ(equipped->get_castPoint(), SkillCastPoint::NONE);
    // One debuff for each of the ten statuses read from equipment, including those the sword does
    // not have; confusion is not read.
    ASSERT_EQ(equipped->get_debuffList()->get_Count(), 10);
    // Index 6 follows the order in which the equipment constructor reads the statuses, where
    // cripple comes before poison. In the debuff keys poison would be 5.
    Ref<Debuff> poison = equipped->get_debuffList()->get_Item(6);
    EXPECT_EQ(ClassName(poison), "PoisonDebuff");
    Ref<OverTimeEffectData> record = poison->get_dataList()->get_Item(0);
    EXPECT_FLOAT_EQ(record->m_applyChance, 0.15f);
    EXPECT_FLOAT_EQ(record->m_value, -1.5f);
    EXPECT_EQ(record->m_turn, 2);

    // No equipment gives no list, yet the process still gets its record aimed at the owner, so it
    // can make a task.
    Ref<StatusFxProcess> bare = objrt::New<StatusFxProcess>(Ref<Equipment>());
    EXPECT_FALSE(bare->get_debuffList());
    EXPECT_EQ(bare->get_data()->get_TargetType(), SkillProcess::kSelfTarget);
    // Aimed at the owner, the pieces arm it; a missing list arms nothing.
    Ref<BattleUnitData> owner = Unit(Stats{}, "Owner");
    Handler()->m_targets->Clear();
    Handler()->m_targets->Add(owner->get_gameObject());
    // Run first, while the owner's group is untouched, so that the null list after it is the doing
    // of the bare process.
    Drain(bare->genereateTask(owner->get_gameObject())->get_coroutine());
    EXPECT_FALSE(owner->getStatusOverTimeGroup<StatusOnStrikeGroup>()->m_debuffList);
    Drain(equipped->genereateTask(owner->get_gameObject())->get_coroutine());
    EXPECT_EQ(owner->getStatusOverTimeGroup<StatusOnStrikeGroup>()->m_debuffList->get_Count(), 10);
}

// Lands the same taunt twice on one unit: the records add up, but the looping effect starts only
// when the group was empty before.
TEST_F(StatusFxProcessTest, ATauntBuffsItsTargetAndShowsOneEffectHoweverOftenItLands)
{
    Ref<BattleUnitData> unit = Unit(Stats{.def = 50}, "Taunter");
    Handler()->m_targets->Add(unit->get_gameObject());
    Ref<TauntFxProcess> taunt = objrt::New<TauntFxProcess>(
        ProcessRecord(PROC_TYPE::TAUNT_FX, SkillProcess::kSelfTarget, {"def", "20;0", "", "", "", "", "", "", "2;0"}),
        Skill_Type::TRIGGERED, 0);
    EXPECT_FALSE(unit->get_isTaunting());
    for (int round = 0; round < 2; ++round)
    {
        Ref<UlviBase::Task> task = taunt->genereateTask(unit->get_gameObject());
        // The built task is only checked for its type. The taunt flow is drained by hand, which
        // makes one taunt per round.
        ASSERT_TRUE(task.Is<UlviBase::ParallelTasks>());
        Drain(taunt->applyTauntFlow(Targets({unit})));
    }
    EXPECT_TRUE(unit->get_isTaunting());
    // The second taunt is kept beside the first and does not replace it, so two rounds leave two
    // records.
    EXPECT_EQ(unit->getStatusOverTimeGroup<TauntGroup>()->m_dataList->get_Count(), 2);
    auto running = unit->get_gameObject()->GetComponent<LoopStatusEffectPool>()->get_runningResourcePool();
    // The second round found the group already filled, so applyTauntFlow did not ask the pool for
    // another effect.
    EXPECT_EQ(running->get_Count(), 1);
    EXPECT_TRUE(Shows(unit, "FXw_TauntFx"));
}
}
}

OBJRT_REGISTER(battle_status_test::JournalView, "GameTests", "JournalView")
{
    // Hands the runtime the constructor of a component the tests create by type through
    // AddComponent.
    c.Ctor(&battle_status_test::JournalView::ctor);
}

OBJRT_REGISTER(battle_status_test::JournalAnimation, "GameTests", "JournalAnimation")
{
    c.Ctor(&battle_status_test::JournalAnimation::ctor);
}
