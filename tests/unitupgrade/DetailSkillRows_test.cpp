// The unit details layer's read-only skill rows: a trigger row's level against half the
// unit's maximum level, a passive row without level text or kind icon, a record without
// a skill leaving its row as it was, and a reused passive row showing its kind icon again.
#include "game/content/SqlText.h"
#include "game/screens/unithub/UnitSkillItemHandler.h"
#include "game/screens/unithub/UnitSkillListHandler.h"
#include "game/ui/UnitSkillObject.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;
using game::UnitSkillItemHandler;
using game::UnitSkillListHandler;
using game::UnitSkillObject;
using Skills = UnitSkillItemHandler::Skills;

// Each test builds a list with List, hands it records through Show, then reads the labels and
// sprite names of the created rows through Row. Levels comes before them where a test needs a
// certain maximum level, since the level text is derived from it.
class DetailSkillRowsTest : public UnitUpgradeFixture
{
protected:
    // The details layer's list: a row template with its labels and sprites.
    Ref<UnitSkillListHandler> List()
    {
        Ref<VE::GameObject> go = Make("SkillList");
        // Kept inactive while the template and its widgets are wired, so that start-up code of the
        // components runs with the fields already set.
        go->SetActive(false);
        Ref<UnitSkillListHandler> list = go->AddComponent<UnitSkillListHandler>();
        Ref<VE::GameObject> row = Make("SkillRow", go);
        Ref<UnitSkillItemHandler> item = row->AddComponent<UnitSkillItemHandler>();
        item->m_skillNameLabel = Label("Name", row);
        item->m_skillLevelLabel = Label("Level", row);
        item->m_skillTypeIcon = Make("KindIcon", row)->AddComponent<game::UISprite>();
        item->m_skillIcon = Make("Icon", row)->AddComponent<game::UISprite>();
        item->m_skillTypeLabel = Label("Kind", row);
        item->m_skillDescLabel = Label("Description", row);
        list->m_listItemTemplate = row;
        go->SetActive(true);
        return list;
    }
    // As the details layer hands its records over: the data, then the base list.
    static void Show(const Ref<UnitSkillListHandler>& list, const Ref<Skills>& skills)
    {
        // The array has one element, the whole skill list; a row finds its own record in it by
        // index.
        auto data = game::ListRecycling::Data::New(1);
        (*data)[0] = skills;
        list->SetData(data);
        // The qualified name runs the base class's CreateList, whatever the handler itself
        // declares. The data has to be set first, because the rows are filled from it.
        list->UIObjectList::CreateList(skills->get_Count(), skills->get_Count(), 140, game::ListType::Vertical, false);
    }
    static Ref<UnitSkillItemHandler> Row(const Ref<UnitSkillListHandler>& list, int i)
    {
        // Reads a created row, not the template, so it is valid only after Show and for an index
        // below the record count.
        return list->m_createdItems->get_Item(i)->GetComponent<UnitSkillItemHandler>();
    }
    static Ref<UnitSkillObject> Skill(int id, int level, bool trigger, bool passive, const Ref<Unit>& unit)
    {
        // The passive flag goes in twice, as the fifth and the seventh argument. With trigger and
        // passive both false the row reads as an active skill.
        return objrt::New<UnitSkillObject>(id, level, 0, trigger, passive, unit, passive, false, false);
    }
    // Replaces the experience table's content with ids 1 to count, which makes count the unit's
    // maximum level. Experience grows as 100 * (i - 1)^2: 0, 100, 400 for the first three levels.
    void Levels(int count)
    {
        std::string json = "{\"data\":{";
        for (int i = 1; i <= count; ++i)
            json += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\":{\"_id\":" + std::to_string(i) +
                    ",\"exp\":" + std::to_string(100 * (i - 1) * (i - 1)) + "}";
        json += "},\"key\":\"1\"}";
        m_Manager.Target()->PopulateTable(S("unit_xp_data"),
                                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    // Expected captions come from the same text lookup the game uses, so the tests do not depend
    // on the wording.
    static std::string Key(const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); }
};

TEST_F(DetailSkillRowsTest, TriggerAndSpecialRowsShowTheirLevelAgainstHalfTheMaximumLevel)
{
    Ref<Unit> unit = Own(3901);
    // Pairs of maximum level and expected cap. The odd one shows the rounding: 75 / 2 is 37.5,
    // shown as 37.
    const int maxima[][2] = {{60, 30}, {75, 37}};
    for (const auto& m : maxima)
    {
        Levels(m[0]);
        // Stops here if the new table did not take effect, as the caps below would then mean
        // nothing.
        ASSERT_EQ(unit->get_MaxLevel(), m[0]);
        Ref<UnitSkillListHandler> list = List();
        Ref<Skills> skills = objrt::New<Skills>();
        skills->Add(Skill(4501, 3, true, false, unit));
        skills->Add(Skill(4502, 5, false, false, unit));
        Show(list, skills);
        const std::string level = Key("UNIT_LEVEL_TEXT");
        EXPECT_EQ(Text(Row(list, 0)->m_skillLevelLabel), level + " 3/" + std::to_string(m[1]));
        EXPECT_EQ(Text(Row(list, 1)->m_skillLevelLabel), level + " 5/" + std::to_string(m[1])) << "the same maximum";
        EXPECT_EQ(Text(Row(list, 0)->m_skillTypeLabel), Key("LEADERSKILL_TEXT"));
        EXPECT_EQ(Text(Row(list, 1)->m_skillTypeLabel), Key("ACTIVESKILL_TEXT"));
        EXPECT_EQ(objrt::ToUtf8(Row(list, 0)->m_skillIcon->get_spriteName()), "icon_skill_leader");
        EXPECT_EQ(objrt::ToUtf8(Row(list, 0)->m_skillTypeIcon->get_spriteName()), "icon_leaderSkill");
        EXPECT_EQ(objrt::ToUtf8(Row(list, 1)->m_skillIcon->get_spriteName()), "icon_skill_active");
        EXPECT_EQ(objrt::ToUtf8(Row(list, 1)->m_skillTypeIcon->get_spriteName()), "icon_activeSkill");
        // A created row is named after its index.
        EXPECT_EQ(objrt::ToUtf8(Row(list, 1)->get_gameObject()->get_name()), "1");
    }
}

TEST_F(DetailSkillRowsTest, PassiveRowsShowNoLevelAndNoKindIconAndAReusedRowShowsItAgain)
{
    Ref<Unit> unit = Own(3901);
    Ref<UnitSkillListHandler> list = List();
    Ref<Skills> skills = objrt::New<Skills>();
    // The name key pads the id to five digits: 102 gives SKN_00102.
    skills->Add(Skill(102, 2, false, true, unit));
    // Flagged as a trigger skill on purpose: were id 0 not skipped, the kind label would show the
    // leader caption instead of staying empty.
    skills->Add(Skill(0, 4, true, false, unit));
    Show(list, skills);
    Ref<UnitSkillItemHandler> passive = Row(list, 0);
    EXPECT_EQ(Text(passive->m_skillNameLabel), Key("SKN_00102"));
    EXPECT_EQ(Text(passive->m_skillTypeLabel), Key("PASSIVE_SKILL_TEXT"));
    EXPECT_EQ(objrt::ToUtf8(passive->m_skillIcon->get_spriteName()), "icon_skill_passive01");
    EXPECT_FALSE(passive->m_skillTypeIcon->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(passive->m_skillLevelLabel), "");
    EXPECT_EQ(Text(Row(list, 1)->m_skillTypeLabel), "") << "skill id 0 leaves the row as it was";

    // The passive row reused for a trigger skill.
    Ref<Skills> trigger = objrt::New<Skills>();
    trigger->Add(Skill(4501, 1, true, false, unit));
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = trigger;
    // Feeds the row directly, without the list, so the very object whose kind icon was hidden is
    // filled again.
    passive->SetData(data);
    passive->PopulateDataToIndex(0);
    EXPECT_TRUE(passive->m_skillTypeIcon->get_gameObject()->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(passive->m_skillTypeIcon->get_spriteName()), "icon_leaderSkill");

    // No records: the error, the row kept.
    passive->SetData(nullptr);
    vanta::test::LogCapture log;
    // An empty list, not null: index 0 then has no record, and the row must log once and keep the
    // icon of the trigger skill shown before.
    passive->m_unitSkillData = objrt::New<Skills>();
    passive->PopulateDataToIndex(0);
    EXPECT_EQ(Logged(log, "[UnitSkillItemHandler] No skills available for Unit"), 1);
    EXPECT_EQ(objrt::ToUtf8(passive->m_skillTypeIcon->get_spriteName()), "icon_leaderSkill");
}
}
