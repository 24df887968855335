// Skill records: the process definitions a skill builds (targets, variables,
// revive ids), the retry after a bad target text, the "p1vDic is null" line, and
// the sub-skill slots of master skills.
#include "game/battle/data/SkillDefinitions.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/SkillRecords.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

// Each test starts with the three skill tables installed. The helpers fetch rows from those tables
// through the fixture's manager, so a row fetched twice is the same record, along with whatever it
// has built and kept.
class SkillRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"unit_skill_data", "unit_master_skills", "skill_sub_group"});
    }
    Ref<game::MUnitSkillData> Skill(int64_t id) { return Row<game::MUnitSkillData>(Manager(), "unit_skill_data", id); }
    Ref<game::MUnitMasterSkill> Master(int64_t id)
    {
        return Row<game::MUnitMasterSkill>(Manager(), "unit_master_skills", id);
    }
};

std::vector<std::string> Texts(const Ref<game::ProcessData::Texts>& list)
{
    std::vector<std::string> texts;
    for (const Ref<String>& text : Values(list))
        texts.push_back(objrt::ToUtf8(text));
    return texts;
}

TEST_F(SkillRecordsTest, ProcessesSumTheirTargetCodesAndFillTenVariableSlots)
{
    Ref<game::SkillBaseData> base = Skill(1)->get_baseData();
    ASSERT_TRUE(base);
    // The second read has to return the very same object: the definition is built on the first
    // read and then kept on the record.
    EXPECT_EQ(base, Skill(1)->get_baseData());
    Ref<game::SkillBaseData::Processes> processes = base->get_processDataList();
    ASSERT_EQ(processes->get_Count(), 4);
    const struct
    {
        // A target text lists codes that are added up, as "2;32" gives 2 + 32 = 34. The last row
        // is 65536 + 256 = 65792. The two sums that contain 65536 are the ones expected to target
        // allies.
        int32_t target;
        game::PROC_TYPE type;
        bool ally;
    } expected[] = {{34, game::PROC_TYPE::DAMAGE_FX, false},
                    {65536, game::PROC_TYPE::BUFF_FX, true},
                    {4, game::PROC_TYPE::TAUNT_FX, false},
                    {65792, game::PROC_TYPE::STATUS_FX, true}};
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<game::ProcessData> process = processes->get_Item(i);
        ASSERT_TRUE(process) << i;
        EXPECT_EQ(process->get_TargetType(), expected[i].target) << i;
        EXPECT_EQ(process->get_type(), expected[i].type) << i;
        EXPECT_EQ(process->get_isTargetingAlly(), expected[i].ally) << i;
        EXPECT_EQ(process->get_varList()->get_Count(), game::ProcessData::kVariableCount) << i;
    }
    // "1" the number 10, "3" the text x, 12 ignored.
    EXPECT_EQ(Texts(processes->get_Item(0)->get_varList()),
              (std::vector<std::string>{"10", "", "x", "", "", "", "", "", "", ""}));
    // Key n fills slot n - 1. The "1" at index 1 therefore belongs to key "2" and the "9" at index
    // 9 to key "10", the last key that still has a slot.
    EXPECT_EQ(Texts(processes->get_Item(3)->get_varList()),
              (std::vector<std::string>{"", "1", "", "", "", "", "", "", "", "9"}));
    EXPECT_EQ(base->get_id(), 1);
    EXPECT_EQ(base->get_baseMP()->get_initialValue(), 20.0f);
    EXPECT_EQ(base->get_baseMP()->get_growth(), 1.0f);
    // With no revive process the list is null, not empty, so callers have to test for null before
    // they walk it.
    EXPECT_FALSE(base->get_reviveIDList());

    // A process without a target text or variables is a null entry.
    Ref<game::SkillBaseData::Processes> partial = Skill(3)->get_baseData()->get_processDataList();
    // The count stays at 4 although two processes can't be built. The null entries hold their
    // places, so an index still matches the process number.
    ASSERT_EQ(partial->get_Count(), 4);
    EXPECT_TRUE(partial->get_Item(0) && partial->get_Item(1));
    EXPECT_FALSE(partial->get_Item(2) || partial->get_Item(3));

    // Variables read as numbers are written back as their text.
    Ref<UlviBase::Dict> written = Skill(1)->ToDict();
    // The record keeps key "12" even though the process above had no slot for it. The number 10
    // comes back as the string "10", because the map holds texts only.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(written->get_Item(String::NewUtf8("p1v")))),
              R"({"1":"10","3":"x","12":"7"})");
}

TEST_F(SkillRecordsTest, ABadTargetTextFailsTheBuildAndTheNextReadTriesAgain)
{
    Ref<game::MUnitSkillData> skill = Skill(4);
    // The exception leaves m_baseData null. The next read therefore starts a new build and raises
    // again, instead of handing out a half-built definition.
    EXPECT_TRUE(Raises<System::FormatException>([&] { skill->get_baseData(); }));
    EXPECT_FALSE(skill->m_baseData);
    EXPECT_TRUE(Raises<System::FormatException>([&] { skill->get_baseData(); }));
    // Filling the same record with a readable text is enough to recover: nothing of the failed
    // build was kept, so the next read yields 2 + 32 = 34.
    skill->FromDict(Info(R"({"_id": 4, "p1": 1, "p1tp": "2;32", "p1v": {"1": "1"}})"));
    Ref<game::SkillBaseData> base = skill->get_baseData();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->get_processDataList()->get_Item(0)->get_TargetType(), 34);
    // A refill keeps what was built; only a rebuild replaces it.
    skill->FromDict(Info(R"({"_id": 4, "p1": 1, "p1tp": "8", "p1v": {}})"));
    EXPECT_EQ(skill->get_baseData(), base);
    skill->buildBaseData();
    EXPECT_NE(skill->get_baseData(), base);
    EXPECT_EQ(skill->get_baseData()->get_processDataList()->get_Item(0)->get_TargetType(), 8);

    // An empty piece between or after separators is not read as 0. ";" and "2;" fail just as the
    // letter does.
    for (const char* bad : {";", "2;", "a"})
        EXPECT_TRUE(Raises<System::FormatException>([&] {
            game::MUnitSkillData::buildProcessData(String::NewUtf8(bad), 1, objrt::New<UlviBase::StringTable>());
        })) << bad;
    // A missing text or a missing variable table is no error. The result is a null process, which
    // is how the null entries of skill 3 come about.
    EXPECT_FALSE(game::MUnitSkillData::buildProcessData(nullptr, 1, objrt::New<UlviBase::StringTable>()));
    EXPECT_FALSE(game::MUnitSkillData::buildProcessData(String::NewUtf8("1"), 1, nullptr));
}

TEST_F(SkillRecordsTest, OnlyAMissingFirstVariableMapIsLogged)
{
    // The fixture's row 2 has no variables at all.
    const int before = Logged("p1vDic is null");
    // Installing the tables already logged the line once, for row 2. The later checks count from
    // this value, so they see only what their own records add.
    EXPECT_EQ(before, 1);
    Ref<game::MUnitSkillData> skill = objrt::New<game::MUnitSkillData>();
    skill->FromDict(Info(R"({"_id": 2})"));
    EXPECT_EQ(Logged("p1vDic is null"), before + 1);
    EXPECT_FALSE(skill->get_Process1Var());
    // An empty second map and an absent third one add no line. Only "p1v" is watched, and here it
    // is present.
    skill->FromDict(Info(R"({"_id": 3, "p1v": {"1": "a"}, "p2v": {}})"));
    EXPECT_EQ(Logged("p1vDic is null"), before + 1);
    EXPECT_FALSE(skill->get_Process3Var());
    // A null variable has no text form: the read stops there.
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { skill->FromDict(Info(R"({"p2v": {"1": null}})")); }));
}

TEST_F(SkillRecordsTest, ReviveIdsComeFromTheThirdVariableOfReviveProcesses)
{
    // Each revive process adds one id, in process order: skill 5 has one and skill 6 has two.
    // Skill 10 has none, so its list is null.
    EXPECT_EQ(Values(Skill(5)->get_baseData()->get_reviveIDList()), (std::vector<int32_t>{305}));
    EXPECT_EQ(Values(Skill(6)->get_baseData()->get_reviveIDList()), (std::vector<int32_t>{701, 702}));
    EXPECT_FALSE(Skill(10)->get_baseData()->get_reviveIDList());
}

TEST_F(SkillRecordsTest, MasterSkillsFindTheirSlotsAndSubSkills)
{
    // sk1 = sk2 = 7 with only "2": the values stored under "2".
    Ref<game::MSkillData> data = Master(1)->GetSkillDataForSubSKill(7);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->get_BaseValue(), 2);
    EXPECT_EQ(data->get_IncreamentValue(), -2);
    // 2147483648 is 2^31, one more than a signed 32-bit number can hold. An id that matches no
    // slot gives null, not an error.
    EXPECT_FALSE(Master(1)->GetSkillDataForSubSKill(2147483648u));
    EXPECT_FALSE(Master(4)->GetSkillDataForSubSKill(0));

    // 3, 0, -1, 99 (missing), 5: the sub-skills 3 and 5.
    Ref<game::MUnitMasterSkill> master = Master(2);
    std::vector<uint32_t> ids;
    for (const Ref<game::MSkillSubGroup>& sub : Values(master->GetSubSkillList()))
        ids.push_back(sub->get_ID());
    // Ids below 1 and the id without a row are left out rather than kept as null entries, so a
    // position in this list is not a slot number: sub-skill 5 sits at index 1 but in slot 5.
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(master->GetSkill1()->get_TargetTypeId(), 1);
    EXPECT_EQ(master->GetSkill1()->get_ResistAfflictionTurn(), 19);
    EXPECT_FALSE(master->GetSkill2());
    EXPECT_FALSE(master->GetSkill3());
    EXPECT_FALSE(master->GetSkill4());
    // The slot getters go by slot number and are not shifted by the empty slots before them.
    EXPECT_EQ(master->GetSkill5()->get_SkillChance(), 50);
    EXPECT_EQ(master->GetSkillDataForSubSKill(5)->get_BaseValue(), 4);

    // A slot value that is no object reads as zeros.
    Ref<game::MSkillData> numeric = Master(3)->GetSkillDataForSubSKill(3);
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->b, 0.0f);
    EXPECT_EQ(numeric->i, 0.0f);

    // Without a manager the list is null; without a loader the look-ups fail.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
    EXPECT_FALSE(master->GetSubSkillList());
    // The list getter tolerates a missing manager, but a single slot look-up with a real id does
    // not. The record was fetched earlier, so it can still be called here.
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { master->GetSkill1(); }));
    UlviBase::GameLoader::set_Instance(nullptr);
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { master->GetSubSkillList(); }));
    // Slot 2 holds id 0, so the getter returns null before it needs a loader. Slot 1 holds 3 and
    // would fail here.
    EXPECT_FALSE(master->GetSkill2());
}
}
