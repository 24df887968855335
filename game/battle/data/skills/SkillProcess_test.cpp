// The process base (turn counts, buff pairs, applying buffs, default targets),
// the damage process (hits, rows, element, targets) and the skill (process
// classes, cast points and the tasks before and after the damage).
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/ProcessParams.h"
#include "game/battle/data/skills/ShieldProcesses.h"
#include "game/battle/data/skills/StatusFxProcess.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace battle_status_test
{
// A process whose task is one frame, at the cast point it is given.
class TaskProcess : public game::SkillProcess
{
    OBJRT_CLASS(TaskProcess, game::SkillProcess)

public:
    // The base constructor sets PRE_ATTACK, so the wanted cast point is stored after it; the other
    // order would lose it.
    void ctor(Ref<game::ProcessData> data, game::SkillCastPoint point)
    {
        game::SkillProcess::ctor(data, game::Skill_Type::TRIGGERED, 0);
        m_castPoint = point;
    }
    // The base method returns null, which would leave a skill no task to group. This one wraps
    // `emptyFlow`, a flow with a single yield, in a task with a null host.
    Ref<UlviBase::Task> genereateTask(Ref<GameObject>) override
    {
        return objrt::New<UlviBase::Task>(UlviBase::Task::Host(nullptr), UlviBase::Task::Enumerator(emptyFlow()),
                                          false);
    }
};

namespace
{
using namespace game;
using battle_units_test::Stats;

// Builds the process from a DAMAGE_FX record with target type 1. At the default level 0 the
// increment of a "base;increment" entry adds nothing.
Ref<DamageProcess> Damage(std::initializer_list<const char*> variables, int32_t level = 0)
{
    return objrt::New<DamageProcess>(ProcessRecord(PROC_TYPE::DAMAGE_FX, 1, variables), Skill_Type::TRIGGERED, level);
}

// A missing hit list reads as an empty vector, so a case that expects no hits accepts null and
// empty alike.
std::vector<float> Shares(const Ref<DamageProcess>& process)
{
    std::vector<float> shares;
    if (process->get_damageDataList())
        for (Ref<DamageData> hit : *process->get_damageDataList())
            shares.push_back(hit->m_Percent);
    return shares;
}

class SkillProcessTest : public BattleStatusFixture
{
};

TEST_F(SkillProcessTest, TurnCountsGrowWithTheLevelAndAMalformedOneIsMinusOne)
{
    // At level 2 "3;1" is 3 + 1 * 2 = 5, and at level 3 "2;0.5" is 3.5, rounded down to 3. In
    // "a;1" a good increment does not make up for a bad base.
    struct
    {
        const char* entry;
        int32_t level;
        int32_t turns;
    } cases[] = {{"3;1", 0, 3}, {"3;1", 2, 5}, {"2;0.5", 3, 3}, {"abc", 0, -1}, {"a;1", 0, -1}, {"", 0, -1}};
    for (const auto& c : cases)
    {
        // The tested entry sits at index 8, `kTurnColumn`, in a list of ten.
        Ref<SkillProcess> process = objrt::New<SkillProcess>(
            ProcessRecord(PROC_TYPE::BUFF_FX, 1, {"", "", "", "", "", "", "", "", c.entry, ""}), Skill_Type::PASSIVE,
            c.level);
        // The level that counts is the one given to the constructor; `parseTurnData` does not read
        // its first argument.
        EXPECT_EQ(process->parseTurnData(c.level, SkillProcess::kTurnColumn), c.turns) << c.entry;
    }
    // The message counts columns from 1, so index 8 appears as col 9.
    EXPECT_EQ(Logged(std::string("[ERROR]SkillProcess->parseTurnData: invalid turn for skill at col 9 col value is abc")),
              1);
    // Two entries do not reach index 8, so the length error is logged and no entry is read.
    Ref<SkillProcess> shortList =
        objrt::New<SkillProcess>(ProcessRecord(PROC_TYPE::BUFF_FX, 1, {"atk", "1;0"}), Skill_Type::PASSIVE, 0);
    EXPECT_EQ(shortList->parseTurnData(0, SkillProcess::kTurnColumn), -1);
    EXPECT_EQ(Logged("[ERROR]SkillProcess->parseData: must have 10 vars instead of 2"), 1);
}

TEST_F(SkillProcessTest, BuffPairsGatherByKeySkipMalformedValuesAndStopAtAShortList)
{
    Ref<SkillProcess> process = objrt::New<SkillProcess>(
        ProcessRecord(PROC_TYPE::BUFF_FX, 1, {"atk", "10;2", "def", "10", "atk", "5;0", "", "1;0", "3;0", ""}),
        Skill_Type::PASSIVE, 5);
    Ref<SkillProcess::BuffMap> map = process->parseBuffData(SkillProcess::kBuffPairs, 5, 3, false, false);
    // The two "atk" pairs share one list, and "def" is left out because its value "10" has no
    // increment.
    EXPECT_EQ(map->get_Count(), 2);
    Ref<SkillProcess::Records> atk = map->get_Item(System::String::NewUtf8("atk"));
    ASSERT_EQ(atk->get_Count(), 2);
    // 10 percent plus 2 percent times level 5 is 0.1 + 0.1 = 0.2. The later "5;0" has no increment
    // and stays at 0.05 whatever the level.
    EXPECT_FLOAT_EQ(atk->get_Item(0)->m_value, 0.2f);
    EXPECT_EQ(atk->get_Item(0)->m_turn, 3);
    EXPECT_EQ(atk->get_Item(0)->m_initTurn, 3);
    EXPECT_EQ(atk->get_Item(0)->m_applyChance, 1.0f);
    // The record leads back to the process that parsed it.
    EXPECT_EQ(atk->get_Item(0)->get_parentProc().Get(), process.Get());
    EXPECT_FLOAT_EQ(atk->get_Item(1)->m_value, 0.05f);
    EXPECT_TRUE(map->ContainsKey(System::String::NewUtf8("")));
    // The number in this message counts pairs from 0, so buff1 is the second pair.
    EXPECT_EQ(Logged("[ERROR]SkillProcess->parseBuffData: invalid buff1: def-10"), 1);

    // Pair 1 would need entries 2 and 3, but the list ends at entry 2: 2 * 1 + 1 >= 3 stops the
    // loop, and "def" gets no record.
    Ref<SkillProcess> shortList =
        objrt::New<SkillProcess>(ProcessRecord(PROC_TYPE::BUFF_FX, 1, {"atk", "10;0", "def"}), Skill_Type::PASSIVE, 0);
    EXPECT_EQ(shortList->parseBuffData(SkillProcess::kBuffPairs, 0, 1, false, false)->get_Count(), 1);

    // Applying: every key on every target; an unknown key changes nothing.
    Ref<BattleUnitData> first = Unit(Stats{.atk = 100, .def = 30}, "First");
    Ref<BattleUnitData> second = Unit(Stats{.atk = 100, .def = 30}, "Second");
    Ref<SkillProcess::Targets> targets = objrt::New<SkillProcess::Targets>();
    targets->Add(first->get_gameObject());
    targets->Add(second->get_gameObject());
    // "speed" has no case in `applyBuff` although the units do have a Speed attribute, so a
    // wrongly matched key could show there.
    Ref<SkillProcess> buffs = objrt::New<SkillProcess>(
        ProcessRecord(PROC_TYPE::BUFF_FX, 1, {"atk", "50;0", "speed", "50;0", "", "", "", "", "2;0", ""}),
        Skill_Type::PASSIVE, 0);
    Ref<System::Collections::IEnumerator> flow =
        buffs->applyBuffFlow(buffs->parseBuffData(SkillProcess::kBuffPairs, 0, 2, true, false), targets);
    // Creating the flow has changed nothing yet: the buffs are applied when it is first advanced.
    EXPECT_TRUE(first->ATK->get_noStatus());
    // The 1 stands for the single yield that follows the applying.
    EXPECT_EQ(Drain(flow), 1);
    for (Ref<BattleUnitData> unit : {first, second})
    {
        EXPECT_FALSE(unit->ATK->get_noStatus());
        EXPECT_TRUE(unit->Speed->get_noStatus());
    }
}

TEST_F(SkillProcessTest, APairReadsAsTheGeneralSplitAndNumberParseReadIt)
{
    // The pair reader skips the split for plain numbers: every text must read as
    // the split into two parts and the general number parser read it, to the bit.
    const char* texts[] = {"150;10", "-0;5", "+3;-2.5", ".5;5.", "0.1;0.2", "007;1", "1,000;2", " 5;3", "5 ;3",
                           "1e3;2", "5;", ";5", ";", "5;6;7", "5", "", "-;1", ".;1", "1..2;3", "NaN;1",
                           "Infinity;1", "x;1", "123456789012345678901234567890123;1", "3.4e39;1",
                           "99999999999999999999999999999999999999999;1", "0.000000000000000000000000000000000000000001;1"};
    for (const char* text : texts)
    {
        Ref<System::String> entry = System::String::NewUtf8(text);
        // No text in the list holds -7, so an output left unwritten by a successful read would
        // differ from the expected value below.
        float base = -7.0f;
        float increment = -7.0f;
        const bool read = ProcessParams::ReadPair(entry, nullptr, base, increment);
        Ref<MorvaUtility::Texts> parts = MorvaUtility::splitParam(entry);
        float expectedBase = 0.0f;
        float expectedIncrement = 0.0f;
        // The length is tested first because the two index accesses after it need both parts to
        // exist.
        const bool expected = parts->Length() == 2 && objrt::fmt::TryParseSingle((*parts)[0], expectedBase) &&
                              objrt::fmt::TryParseSingle((*parts)[1], expectedIncrement);
        EXPECT_EQ(read, expected) << text;
        if (read && expected)
        {
            // Bytes are compared because == would take -0 for 0 and would call a NaN different
            // from itself.
            EXPECT_EQ(std::memcmp(&base, &expectedBase, sizeof base), 0) << text;
            EXPECT_EQ(std::memcmp(&increment, &expectedIncrement, sizeof increment), 0) << text;
        }
    }
}

TEST_F(SkillProcessTest, ADamageProcessCutsItsShareAtItsLevelIntoHits)
{
    // At level 2 "150;10" is 1.5 + 0.1 * 2 = 1.7, whose square is 2.89. The parts 30, 30 and 40
    // take 0.3, 0.3 and 0.4 of it: 0.867 twice and 1.156 once.
    Ref<DamageProcess> process = Damage({"Multiple", "150;10", "30;30;40", "100;80", "fire"}, 2);
    const std::vector<float> shares = Shares(process);
    ASSERT_EQ(shares.size(), 3u);
    // T = 1.7; each share times T x T.
    EXPECT_NEAR(shares[0], 0.867f, 0.001f);
    EXPECT_NEAR(shares[1], 0.867f, 0.001f);
    EXPECT_NEAR(shares[2], 1.156f, 0.001f);
    EXPECT_TRUE(process->get_isMultiTarget());
    EXPECT_EQ(process->get_elementType(), ELEMENT_TYPE::FIRE);
    // The fourth entry, "100;80", read as percentages.
    EXPECT_EQ(Values(process->get_damageSpreadRatio()), (std::vector<float>{1.0f, 0.8f}));
    for (Ref<DamageData> hit : *process->get_damageDataList())
        EXPECT_EQ(hit->m_elementType, ELEMENT_TYPE::FIRE);

    // These rows run at level 0, so the factor is the base alone: "200;0" gives 2, and the one
    // full share becomes 1 * 2 * 2 = 4.
    struct
    {
        std::vector<const char*> variables;
        std::vector<float> shares;
        // Of the spellings used in this test, "Multiple" and "multiple" select several targets,
        // while "MULTIPLE" does not.
        bool multiple;
    } cases[] = {
        {{"multiple", "100;0", "50;;50", "", ""}, {0.5f, 0.5f}, true}, // the empty part is skipped
        {{"x", "200;0", "100", "", ""}, {4.0f}, false},
        {{"MULTIPLE", "100;0", "100", "", ""}, {1.0f}, false},
        {{"", "100;0", "0", "", ""}, {}, false},           // shares summing to 0: no hits
        {{"", "100;0", "x;100", "", ""}, {1.0f}, false},   // a part that is no number is skipped
        {{"", "abc", "100", "", ""}, {}, false},           // invalid var2: no hits
    };
    for (const auto& c : cases)
    {
        Ref<DamageProcess> other = objrt::New<DamageProcess>(
            ProcessRecord(PROC_TYPE::DAMAGE_FX, 1,
                          {c.variables[0], c.variables[1], c.variables[2], c.variables[3], c.variables[4]}),
            Skill_Type::TRIGGERED, 0);
        // Exact equality works here because 0.5, 1 and 4 are exact as floats; the values of the
        // first process need a tolerance.
        EXPECT_EQ(Shares(other), c.shares) << c.variables[2];
        EXPECT_EQ(other->get_isMultiTarget(), c.multiple) << c.variables[0];
    }
    EXPECT_EQ(Logged("[ERROR]DamageProcess->parseData: invalid var2 abc"), 1);
    EXPECT_EQ(Logged("[WARINING]DamageProcess->parseData: invalid var4 "), 5);
}

TEST_F(SkillProcessTest, ADamageProcessStrikesTauntingUnitsFirstAndNothingWithoutTargets)
{
    Ref<BattleUnitData> owner = Unit(Stats{}, "Owner");
    Ref<BattleUnitData> a = Unit(Stats{}, "A", UNIT_SIDE::OPPONENT, 0);
    Ref<BattleUnitData> b = Unit(Stats{}, "B", UNIT_SIDE::OPPONENT, 1);
    Ref<BattleUnitData> taunter = Unit(Stats{}, "Taunter", UNIT_SIDE::OPPONENT, 2);
    Ref<DamageProcess> multiple = Damage({"Multiple", "100;0", "100", "", ""});
    Ref<DamageProcess> single = Damage({"one", "100;0", "100", "", ""});
    // With no units in the handler's lists both calls return null, not an empty list or an empty
    // task.
    EXPECT_FALSE(multiple->getAttackList(owner->get_gameObject()));
    EXPECT_FALSE(multiple->genereateTask(owner->get_gameObject()));

    Handler()->m_targets->Add(a->get_gameObject());
    Handler()->m_targets->Add(b->get_gameObject());
    EXPECT_EQ(multiple->getAttackList(owner->get_gameObject())->get_Count(), 2);
    EXPECT_TRUE(Handler()->m_askedMultiple);
    // The handler still holds two units, yet the single process makes one attack, on the first of
    // them. The handler notes the flag and the target type it was asked with; the type 1 comes
    // from the record built in `Damage`.
    Ref<DamageProcess::Attacks> one = single->getAttackList(owner->get_gameObject());
    EXPECT_FALSE(Handler()->m_askedMultiple);
    EXPECT_EQ(Handler()->m_askedType, 1);
    ASSERT_EQ(one->get_Count(), 1);
    EXPECT_EQ(one->get_Item(0)->get_target().Get(), a->get_gameObject().Get());

    // From here both lists are filled: A and B as plain targets, the taunter and B as taunting
    // units.
    Handler()->m_taunting->Add(taunter->get_gameObject());
    Handler()->m_taunting->Add(b->get_gameObject());
    Ref<DamageProcess::Attacks> attacks = multiple->getAttackList(owner->get_gameObject());
    // Two attacks led by the taunter show the taunting list used in place of the plain one;
    // joining the lists would give more than two.
    ASSERT_EQ(attacks->get_Count(), 2);
    EXPECT_EQ(attacks->get_Item(0)->get_target().Get(), taunter->get_gameObject().Get());
    EXPECT_EQ(single->getAttackList(owner->get_gameObject())->get_Count(), 1);
    EXPECT_TRUE(multiple->genereateTask(owner->get_gameObject()).Is<UlviBase::SeriesTasks>());
}

TEST_F(SkillProcessTest, ASkillBuildsAProcessPerRecordAndGroupsTheirTasksByCastPoint)
{
    Ref<SkillBaseData> base = objrt::New<SkillBaseData>();
    base->m_processDataList = objrt::New<SkillBaseData::Processes>();
    base->m_processDataList->Add(
        ProcessRecord(PROC_TYPE::BUFF_FX, 0x10000, {"atk", "10;0", "", "", "", "", "", "", "2;0", ""}));
    base->m_processDataList->Add(ProcessRecord(PROC_TYPE::DAMAGE_FX, 1, {"one", "100;0", "100", "", ""}));
    base->m_processDataList->Add(ProcessRecord(PROC_TYPE::STATUS_FX, 1, {"poison", "1"}));
    base->m_processDataList->Add(ProcessRecord(PROC_TYPE::REVIVE_FX, 512, {"50"}));
    // A type value with no process class of its own here; the skill is expected to make a plain
    // SkillProcess for it and still keep its place in the list.
    base->m_processDataList->Add(ProcessRecord(static_cast<PROC_TYPE>(40), 1, {}));
    Ref<SkillData> data = objrt::New<SkillData>(base);
    // A process stores its level when it is constructed, so the level is set before the skill is
    // made.
    data->set_level(1);
    Ref<NewSkill> skill = objrt::New<NewSkill>(data, Skill_Type::TRIGGERED);
    Ref<NewSkill::Processes> list = skill->get_processList();
    ASSERT_EQ(list->get_Count(), 5);
    EXPECT_TRUE(list->get_Item(0).Is<BuffFxProcess>());
    EXPECT_TRUE(list->get_Item(1).Is<DamageProcess>());
    EXPECT_TRUE(list->get_Item(2).Is<StatusFxProcess>());
    EXPECT_TRUE(list->get_Item(3).Is<ReviveFxProcess>());
    // The exact class is compared, since a type test against SkillProcess would also pass for a
    // derived process.
    EXPECT_EQ(list->get_Item(4)->klass(), SkillProcess::StaticClass());
    // One point per record, in list order: the status and revive processes act after the attack,
    // the other three before it.
    const SkillCastPoint points[] = {SkillCastPoint::PRE_ATTACK, SkillCastPoint::PRE_ATTACK,
                                     SkillCastPoint::POST_ATTACK, SkillCastPoint::POST_ATTACK,
                                     SkillCastPoint::PRE_ATTACK};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list->get_Item(i)->get_castPoint(), points[i]) << i;
    // The status process strikes one target, as the damage process does.
    EXPECT_FALSE(list->get_Item(2).As<StatusFxProcess>()->get_isMultipleTarget());
    EXPECT_EQ(list->get_Item(0)->m_skillLevel, 1);

    // The tasks: processes of the same records and cast points that make one.
    Ref<BattleUnitData> owner = Unit(Stats{}, "Caster");
    // The doubles take over the record and cast point of each real process, so the grouping is
    // tested without running real effects. They all have one class, which leaves the record to
    // tell the damage process from the others.
    Ref<NewSkill::Processes> doubles = objrt::New<NewSkill::Processes>();
    for (Ref<SkillProcess> process : *list)
        doubles->Add(objrt::New<TaskProcess>(process->get_data(), process->get_castPoint()));
    skill->set_processList(doubles);
    // Three doubles carry PRE_ATTACK, at 0, 1 and 4, but the one with the damage record is not to
    // be counted.
    Ref<UlviBase::ParallelTasks> pre = skill->generatePreDamageSkillTask(owner->get_gameObject());
    Ref<UlviBase::ParallelTasks> post = skill->generatePostDamageSkillTask(owner->get_gameObject());
    ASSERT_TRUE(pre);
    ASSERT_TRUE(post);
    EXPECT_EQ(pre->get_taskCnt(), 2); // the buff and the inert record; never the damage
    EXPECT_EQ(post->get_taskCnt(), 2);
    // Takes out indices 2 and 3, the two POST_ATTACK doubles. The skill sees the change because it
    // works on this same list, and with nothing left to group it returns null, not an empty group.
    doubles->RemoveRange(2, 2);
    EXPECT_FALSE(skill->generatePostDamageSkillTask(owner->get_gameObject()));

    // Without a definition: id 0, cost 0, the one process.
    Ref<NewSkill> made = objrt::New<NewSkill>(Ref<SkillProcess>(Damage({"one", "100;0", "100", "", ""})));
    EXPECT_EQ(made->get_id(), 0);
    EXPECT_EQ(made->get_baseMP()->get_initialValue(), 0.0f);
    EXPECT_EQ(made->get_processList()->get_Count(), 1);
    // `data` was built on `base`, so the null list is seen through it; the result is an empty
    // list, not null.
    base->m_processDataList = nullptr;
    EXPECT_EQ(NewSkill::createSkillProcess(data, Skill_Type::PASSIVE)->get_Count(), 0);
}
}
}

using namespace objrt::attrs;

// Registers the double with its two-argument constructor, the one the skill test uses through
// `objrt::New`.
OBJRT_REGISTER(battle_status_test::TaskProcess, "GameTests", "TaskProcess")
{
    c.Ctor(&battle_status_test::TaskProcess::ctor);
}
