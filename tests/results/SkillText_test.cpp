// A skill's description as tooltips and confirmations show it: the numbers each kind
// of process gives at the skill level, the entries that are refused (the template is
// then shown unfilled, with an error), and the whole text from master data and the
// localized-text database.
#include "game/base/D.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/ui/UnitSkillObject.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/popups/PopupsTestSupport.h"

#include <sqlite3.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace results_skill_text_test
{
namespace
{
using game::PROC_TYPE;
using game::ProcessData;
using game::SkillDataParser;
using namespace popups_test;

// A process of the type with these entries by position.
Ref<ProcessData> Process(PROC_TYPE type, std::initializer_list<const char*> entries)
{
    // The position in the list matters, since the parser picks entries by index. Unused positions
    // must therefore be passed as empty strings and not left out, or the later entries would move
    // down.
    Ref<ProcessData> process = objrt::New<ProcessData>();
    process->set_type(type);
    Ref<ProcessData::Texts> list = objrt::New<ProcessData::Texts>();
    for (const char* entry : entries)
        list->Add(S(entry));
    process->set_varList(list);
    return process;
}

// Gives the parser two ways in: AddNumbers and FillTemplate are called directly on hand-made
// input, while Describe runs the whole path from tables and text database to the finished string.
class SkillTextTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        D::S().s_enabled = true;
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
    }
    void TearDown() override
    {
        // The tables' handle is released before the base fixture is torn down, in the reverse
        // order of SetUp.
        m_Manager.Reset();
        PopupsFixture::TearDown();
    }
    // Adds one table, written as JSON, to the master data SetUp installed without any.
    void Table(const char* name, const char* json)
    {
        m_Manager.Target()->PopulateTable(S(name),
                                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    // A localized-text database of these English texts (key, text).
    static void Texts(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        const std::string folder = objrt::ToUtf8(VE::Application::get_persistentDataPath());
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/localized.sq";
        // A file left by an earlier run would already hold the table, and CREATE TABLE would then
        // fail.
        std::remove(path.c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* create = nullptr;
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE localized_texts (TOKEN TEXT, EN TEXT, JP TEXT, FR TEXT, PR TEXT, ES TEXT);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Only the token and the English text are bound; the other four languages are stored as
        // empty strings.
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO localized_texts VALUES (?, ?, '', '', '', '');", -1, &create,
                                     nullptr),
                  SQLITE_OK);
        for (const auto& [key, text] : rows)
        {
            // SQLite counts parameters from 1. SQLITE_TRANSIENT has it take its own copy of the
            // text.
            sqlite3_bind_text(create, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(create, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(create), SQLITE_DONE);
            // A statement that has been stepped must be reset before new values can be bound, so
            // without this the second row would fail.
            sqlite3_reset(create);
        }
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one open.
        sqlite3_finalize(create);
        sqlite3_close(db);
        // Configured only once the rows are written and the connection is closed. The name is
        // given without the folder, which is the persistent data path used above.
        game::SqlText::ConfigureDb(S("localized.sq"));
    }
    // The description of the skill at the level, through the same parser object a tooltip would
    // use. Tables and texts must be in place before the call.
    static std::string Describe(int32_t id, int32_t level)
    {
        Ref<game::UnitSkillObject> skill =
            objrt::New<game::UnitSkillObject>(id, level, 0, true, false, nullptr, false, false, false);
        return objrt::ToUtf8(objrt::New<SkillDataParser>(skill, nullptr)->GetProcessedValue());
    }

    objrt::Handle<game::GameMetaManager> m_Manager;
    vanta::test::LogCapture m_Log;
};

TEST_F(SkillTextTest, EachKindOfProcessGivesTheNumbersOfItsEntries)
{
    // An entry reads base;increment and gives base + increment * level, so 120;15 at level 3 is
    // 120 + 45 = 165. Level 0 is raised to 1 and gives 135. In the status case at level 2, 2;1
    // gives 4 and 1;0.5 gives 2, while 9;9 and 7;7 are passed over because the entry before each
    // is empty. For recovery, entry 4 wins over entry 2 when both are set.
    struct Case
    {
        const char* what;
        Ref<ProcessData> process;
        int32_t level;
        std::vector<double> numbers;
    } cases[] = {
        {"damage, entry 1 at level 3", Process(PROC_TYPE::DAMAGE_FX, {"x", "120;15"}), 3, {165.0}},
        {"level 0 counts as 1", Process(PROC_TYPE::DAMAGE_FX, {"", "120;15"}), 0, {135.0}},
        {"status pairs whose first entry is set: entries 1 and 5 in order",
         Process(PROC_TYPE::STATUS_FX, {"poison", "2;1", "", "9;9", "stun", "1;0.5", "", "7;7"}), 2, {4.0, 2.0}},
        {"hit drain from entry 0 when set", Process(PROC_TYPE::HP_MP_ON_HIT_FX, {"10;1", "20;2"}), 1, {11.0}},
        {"hit drain from entry 1 otherwise", Process(PROC_TYPE::HP_MP_ON_ATTACK_FX, {"", "20;2"}), 1, {22.0}},
        {"recovery from entry 4 when 1 is empty", Process(PROC_TYPE::RECOVER_FX, {"", "", "3;0", "", "5;1"}), 1,
         {6.0}},
        {"recovery from entry 2 when 1 and 4 are empty", Process(PROC_TYPE::RECOVER_FX, {"", "", "3;0"}), 1, {3.0}},
        {"recovery with nothing set", Process(PROC_TYPE::RECOVER_FX, {}), 1, {}},
        {"shield from entry 0", Process(PROC_TYPE::SHIELD_FX, {"50;5"}), 4, {70.0}},
        {"reduction in single precision", Process(PROC_TYPE::REDUCE_HP_MP_FX, {"", "", "0.1;0.2"}), 1,
         {static_cast<double>(0.1f + 0.2f)}},
        {"healing a status gives none", Process(PROC_TYPE::HEAL_STATUS, {"1;1"}), 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<double> numbers;
        std::string error;
        // True means that nothing was refused, not that a number was found: the empty recovery and
        // the healed status both succeed with an empty list.
        EXPECT_TRUE(SkillDataParser::AddNumbers(c.process, c.level, numbers, error)) << error;
        // The doubles are compared exactly. That is why the reduction case adds 0.1f and 0.2f as
        // floats before widening: the sum in double precision is a different value.
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(SkillTextTest, AnEntryThatIsNotABaseAndAnIncrementIsRefused)
{
    // Refused are a missing or extra part, an empty side, words, infinity and NaN, hexadecimal,
    // blanks at either end, and 1e999, which is too large for a double.
    const char* refused[] = {"120", "a;b", "1;2;3", "", ";", "1;", "inf;1", "1;nan", "0x10;1", " 1;2", "1;2 ", "1e999;0"};
    for (const char* entry : refused)
    {
        SCOPED_TRACE(entry);
        std::vector<double> numbers;
        std::string error;
        EXPECT_FALSE(SkillDataParser::AddNumbers(Process(PROC_TYPE::DAMAGE_FX, {"", entry}), 1, numbers, error));
        // The message names the entry by its position counted from 0, so a bad table row can be
        // found from the log.
        EXPECT_NE(error.find("entry 1"), std::string::npos) << error;
    }
    // A pair whose second entry lies past the end of a short list.
    std::vector<double> numbers;
    std::string error;
    // Entry 2 is set, which calls for its number in entry 3, but the list ends at 2. The good
    // first pair does not save the call.
    EXPECT_FALSE(
        SkillDataParser::AddNumbers(Process(PROC_TYPE::BUFF_FX, {"atk", "1;1", "def"}), 1, numbers, error));
    EXPECT_NE(error.find("entry 3"), std::string::npos) << error;
    // Signs and a leading point are numbers.
    numbers.clear();
    // At level 2 this is -0.5 + 1 * 2 = 1.5. The list is emptied first so that only this call's
    // number is compared.
    EXPECT_TRUE(SkillDataParser::AddNumbers(Process(PROC_TYPE::DAMAGE_FX, {"", "-.5;+1"}), 2, numbers, error));
    EXPECT_EQ(numbers, std::vector<double>{1.5});
}

TEST_F(SkillTextTest, TheTemplateTakesOneToFiveNumbersWithAtMostTwoDecimals)
{
    // 2.1666 is rounded to 2.17, not cut to 2.16, and a placeholder may be used more than once.
    // Whole numbers are written without decimals.
    EXPECT_EQ(SkillDataParser::FillTemplate("{0} and {0}", {2.1666}), "2.17 and 2.17");
    EXPECT_EQ(SkillDataParser::FillTemplate("{0}/{1}/{2}/{3}/{4}", {1, 2, 3, 4, 5}), "1/2/3/4/5");
    // With six numbers even {0} stays as it is: a count outside one to five leaves the whole
    // template alone.
    EXPECT_EQ(SkillDataParser::FillTemplate("{0} {5}", {1, 2, 3, 4, 5, 6}), "{0} {5}") << "six numbers";
    EXPECT_EQ(SkillDataParser::FillTemplate("{0}", {}), "{0}");
    // One number fills only {0}; {1} has no number and {x} is not an index, so both stay in the
    // text.
    EXPECT_EQ(SkillDataParser::FillTemplate("{x} {1}", {1}), "{x} {1}");
}

TEST_F(SkillTextTest, ARefusedEntryLeavesTheWholeDescriptionUnfilled)
{
    // The token is SKD_ and the skill's id padded with zeros to five digits, so skill 123 finds
    // SKD_00123.
    Texts({{"SKD_00123", "Deals {0} damage."}, {"SKD_00130", "Heals {0}, then {1}."}, {"SKD_00131", "{0}"}});
    // 123: damage 120 + 15 a level; 130: a good shield process before a damage
    // process whose entry is a single number; 131: two processes, 1.5 + 0.333 a level.
    Table("unit_skill_data",
          R"({"data": {"123": {"_id": 123, "p1": 23, "p1tp": "1", "p1v": {"2": "120;15"}},
                       "130": {"_id": 130, "p1": 15, "p1tp": "1", "p1v": {"1": "5;1"},
                               "p2": 23, "p2tp": "1", "p2v": {"2": "40"}},
                       "131": {"_id": 131, "p1": 23, "p1tp": "1", "p1v": {"2": "1.5;0.333"}}},
              "key": "123"})");
    // The table's keys count from 1 and the parser's entries from 0, so key 2 is the entry 1 that
    // damage reads: 120 + 15 * 3 = 165.
    EXPECT_EQ(Describe(123, 3), "Deals 165 damage.");
    // 1.5 + 0.333 * 2 = 2.166, shown as 2.17.
    EXPECT_EQ(Describe(131, 2), "2.17");
    // Checked before skill 130 is described, so the single error counted at the end can only be
    // that skill's.
    EXPECT_EQ(m_Log.Count("[ERROR]SkillDataParser"), 0u);
    // The shield alone would give 5 + 1 = 6 for {0}. The lone 40 has no increment and is refused,
    // and that discards the 6 as well.
    EXPECT_EQ(Describe(130, 1), "Heals {0}, then {1}.") << "nothing filled, not even the good number";
    EXPECT_EQ(m_Log.Count("[ERROR]SkillDataParser: skill 130: entry 1 of a process of type 23"), 1u);
}
}
}
