// Skill buffs and stacking buffs, equipment, formation-row and combo bonuses.
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/data/player/PlayerRecords.h"

#include <string>
#include <vector>

namespace battle_status_test
{
namespace
{
using namespace game;
using battle_units_test::Stats;

// One record of a buff map, flattened together with the key it was listed under.
struct Entry
{
    std::string key;
    // A fraction when `percent` is set (0.3 for 30 percent), otherwise the flat amount.
    float value;
    int32_t turns;
    bool percent;
    bool stack;
};

std::vector<Entry> Entries(const Ref<BuffFxProcess>& process)
{
    std::vector<Entry> entries;
    // A null map reads the same as an empty one here, so tests that care about the difference
    // check get_buffMap themselves.
    if (!process->get_buffMap())
        return entries;
    for (auto pair : *process->get_buffMap())
        for (Ref<OverTimeEffectData> record : *pair.get_Value())
        {
            // Checked for every record on the way, so the expected entries need not list it: a
            // certain chance, no turns used up yet, and this process as the parent.
            EXPECT_EQ(record->m_applyChance, 1.0f);
            EXPECT_EQ(record->m_initTurn, record->m_turn);
            EXPECT_EQ(record->get_parentProc().Get(), static_cast<SkillProcess*>(process.Get()));
            entries.push_back({objrt::ToUtf8(pair.get_Key()), record->m_value, record->m_turn, record->m_isPercent,
                               record->m_isStack});
        }
    return entries;
}

void ExpectEntries(const Ref<BuffFxProcess>& process, const std::vector<Entry>& expected, const std::string& label)
{
    std::vector<Entry> got = Entries(process);
    // Guards the indexing below. ASSERT_EQ returns from this helper only; the calling test goes
    // on.
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (size_t i = 0; i < got.size(); ++i)
    {
        // Compared position by position, so expected entries are written in the order the map
        // yields them.
        EXPECT_EQ(got[i].key, expected[i].key) << label << " " << i;
        // The fractions come out of float arithmetic, so they are compared with a tolerance.
        EXPECT_NEAR(got[i].value, expected[i].value, 1e-5f) << label << " " << i;
        EXPECT_EQ(got[i].turns, expected[i].turns) << label << " " << i;
        EXPECT_EQ(got[i].percent, expected[i].percent) << label << " " << i;
        EXPECT_EQ(got[i].stack, expected[i].stack) << label << " " << i;
    }
}

class BuffFxProcessTest : public BattleStatusFixture
{
};

TEST_F(BuffFxProcessTest, SkillRecordsGrowWithTheLevelAndStackingRecordsStack)
{
    // Four pairs of stat and value, then the turns at index 8. The last two pairs are blank on
    // purpose.
    const auto variables = {"atk", "20;2", "def", "10;0", "", "", "", "", "3;0", ""};
    Ref<BuffFxProcess> buff =
        objrt::New<BuffFxProcess>(ProcessRecord(PROC_TYPE::BUFF_FX, variables), Skill_Type::PASSIVE, 5);
    EXPECT_EQ(buff->get_castPoint(), SkillCastPoint::PRE_ATTACK);
    // "3;0" adds nothing for the level: 3 + 0 * 5 = 3.
    EXPECT_EQ(buff->m_turn, 3);
    // "20;2" gives 20 + 2 * 5 = 30 percent, and "10;0" stays at 10 percent. The blank pairs add no
    // entry.
    ExpectEntries(buff, {{"atk", 0.3f, 3, true, false}, {"def", 0.1f, 3, true, false}}, "buff");
    // Pairs count from 0, so the blank ones are 2 and 3. The log is checked before the stacking
    // process is built, because that one parses the same blank pairs.
    EXPECT_EQ(Logged("[ERROR]SkillProcess->parseBuffData: invalid buff2: -"), 1);
    EXPECT_EQ(Logged("[ERROR]SkillProcess->parseBuffData: invalid buff3: -"), 1);

    // The stacking kind runs its own parsing through the virtual slot.
    Ref<BuffFxProcess> stack =
        objrt::New<StackFxProcess>(ProcessRecord(PROC_TYPE::STACK_FX, variables), Skill_Type::PASSIVE, 5);
    EXPECT_EQ(stack->get_castPoint(), SkillCastPoint::PRE_ATTACK);
    // The same values and turns as above; only the stack flag differs.
    ExpectEntries(stack, {{"atk", 0.3f, 3, true, true}, {"def", 0.1f, 3, true, true}}, "stack");

    // An invalid turn count leaves the map empty; an empty list reads nothing.
    Ref<BuffFxProcess> badTurns = objrt::New<BuffFxProcess>(
        ProcessRecord(PROC_TYPE::BUFF_FX, {"atk", "20;2", "", "", "", "", "", "", "x", ""}), Skill_Type::PASSIVE, 5);
    // The turn text "x" is no number. The valid atk pair is then not parsed either, as the next
    // check shows.
    EXPECT_EQ(badTurns->m_turn, -1);
    ExpectEntries(badTurns, {}, "bad turns");
    Ref<BuffFxProcess> empty = objrt::New<BuffFxProcess>(ProcessRecord(PROC_TYPE::BUFF_FX, {}), Skill_Type::PASSIVE, 5);
    // Null here, while the bad turn count above leaves a map without entries.
    EXPECT_FALSE(empty->get_buffMap());
}

TEST_F(BuffFxProcessTest, TheTaskPutsTheBuffsOnTheTargetsOnItsFirstStep)
{
    Ref<BattleUnitData> owner = Unit(Stats{.atk = 100, .def = 50}, "Owner");
    // Unit does not tell the handler about the units it makes, so the owner is listed by hand.
    Handler()->m_targets->Add(owner->get_gameObject());
    Ref<BuffFxProcess> buff = objrt::New<BuffFxProcess>(
        ProcessRecord(PROC_TYPE::BUFF_FX, {"atk", "20;2", "def", "10;0", "", "", "", "", "3;0", ""}),
        Skill_Type::PASSIVE, 5);
    Ref<UlviBase::Task> task = buff->genereateTask(owner->get_gameObject());
    ASSERT_TRUE(task);
    // Building the task changes nothing yet; the buffs arrive when its coroutine is resumed.
    EXPECT_TRUE(owner->ATK->get_noStatus());
    // One yield, and the next resume ends the flow.
    EXPECT_EQ(Drain(task->get_coroutine()), 1);
    EXPECT_FALSE(owner->ATK->get_noStatus());
    EXPECT_FALSE(owner->DEF->get_noStatus());

    // Without targets or buffs the task still exists.
    Handler()->m_targets->Clear();
    // An empty variable list leaves the buff map null as well, and the task must exist even so.
    EXPECT_TRUE(objrt::New<BuffFxProcess>(ProcessRecord(PROC_TYPE::BUFF_FX, {}), Skill_Type::PASSIVE, 0)
                    ->genereateTask(owner->get_gameObject()));
}

TEST_F(BuffFxProcessTest, FormationRowsComboTypesAndEquipmentBuildTheirRecords)
{
    // Rows are slots halved; the game variables are 0.05, 10, 1.5 and "x" (0).
    struct
    {
        // Slots 0 and 1 share a row, 3 and 5 are the second slots of theirs, and 6 is the first
        // slot past the last row.
        int32_t slot;
        std::vector<Entry> entries;
    } rows[] = {
        {0, {{"atk", 0.05f, 99, false, false}}},
        {1, {{"atk", 0.05f, 99, false, false}}},
        {3, {{"def", 10.0f, 99, false, false}}},
        {5, {{"def", 1.5f, 99, false, false}, {"rec", 0.0f, 99, false, false}}},
        {6, {}},
    };
    for (const auto& row : rows)
    {
        // A single integer picks the formation constructor; the combo one takes two.
        Ref<BuffFxProcess> process = objrt::New<BuffFxProcess>(row.slot);
        // Holds for slot 6 too, which has no bonus but still gets its record.
        EXPECT_EQ(process->get_data()->get_TargetType(), SkillProcess::kSelfTarget);
        ExpectEntries(process, row.entries, "slot " + std::to_string(row.slot));
    }

    struct
    {
        // The number of a COMBO_BUFF_TYPE; 2 is rec and 3 is dex, unlike the order in which
        // equipment lists them.
        int32_t type;
        std::vector<Entry> entries;
    } combos[] = {
        {0, {{"atk", 0.15f, 1, true, false}}},
        {1, {{"def", 0.15f, 1, true, false}}},
        {2, {{"rec", 0.15f, 1, true, false}}},
        {3, {{"dex", 0.15f, 1, true, false}}},
    };
    // The value 15 is a percentage and ends up as 0.15, for the single turn a combo buff lasts.
    for (const auto& combo : combos)
        ExpectEntries(objrt::New<BuffFxProcess>(combo.type, 15), combo.entries, "combo " + std::to_string(combo.type));
    // The numbers just outside the range on both sides. Unlike slot 6, they leave neither a map
    // nor a record.
    for (int32_t type : {4, -1})
    {
        Ref<BuffFxProcess> none = objrt::New<BuffFxProcess>(type, 15);
        EXPECT_FALSE(none->get_buffMap());
        EXPECT_FALSE(none->get_data());
    }

    // Equipment: eight flat keys in order, also with no bonus at all.
    Ref<Equipment> plain = objrt::New<Equipment>();
    // The bonuses are all 0 for this id, yet the eight records are still expected.
    plain->equipmentId = 999999;
    ExpectEntries(objrt::New<BuffFxProcess>(plain),
                  {{"atk", 0, 99, false, false}, {"def", 0, 99, false, false}, {"dex", 0, 99, false, false},
                   {"rec", 0, 99, false, false}, {"crit_chance", 0, 99, false, false},
                   {"crit_dmg", 0, 99, false, false}, {"dodge", 0, 99, false, false},
                   {"accuracy", 0, 99, false, false}},
                  "plain");
    Ref<Equipment> sword = objrt::New<Equipment>();
    sword->equipmentId = 201;
    // Equipment values are flat and stay as they are: a crit_chance of 5 is expected as 5, not as
    // 0.05.
    ExpectEntries(objrt::New<BuffFxProcess>(sword),
                  {{"atk", 30, 99, false, false}, {"def", 0, 99, false, false}, {"dex", 2.5f, 99, false, false},
                   {"rec", 0, 99, false, false}, {"crit_chance", 5, 99, false, false},
                   {"crit_dmg", 1.5f, 99, false, false}, {"dodge", 0, 99, false, false},
                   {"accuracy", 0.5f, 99, false, false}},
                  "sword");
    // The typed null reference selects the equipment constructor, which then skips the eight keys
    // but still makes the empty map and the self-targeted record.
    Ref<BuffFxProcess> none = objrt::New<BuffFxProcess>(Ref<Equipment>());
    EXPECT_EQ(none->get_buffMap()->get_Count(), 0);
    EXPECT_EQ(none->get_data()->get_TargetType(), SkillProcess::kSelfTarget);
}
}
}
