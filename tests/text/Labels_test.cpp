// The label text operations and the localized names of game objects: keys made from
// a pattern and an id, format arguments, every active label under an object, item
// descriptions that hide their label, and skill descriptions filled with the values
// of the unit's sub-skills at its skill level.
#include "tests/text/TextTestSupport.h"

#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/tests/MasterDataTestSupport.h"
#include "objrt/box.h"

namespace text_test
{
namespace
{
using VantaExtensions::MorvaExtensions;

// The key comes first and the English text second; the other languages stay empty. SKN_00042 and
// SKN_0042 carry the same number and differ only in padding, which lets a test tell unit skills
// from combo skills.
const std::vector<Row> kLabelRows = {
    {"COUNT_TEXT", "You have {0} units", "", "", "", ""},
    {"UNITNAME_1203", "Kael", "", "", "", ""},
    {"SKN_00042", "Flame Burst", "", "", "", ""},
    {"SKN_0042", "Twin Flame", "", "", "", ""},
    {"MATERIAL_0007", "Iron Ore", "", "", "", ""},
    {"ITEM_DESCRIPTION_5", "A sharp sword", "", "", "", ""},
    {"SKD_00900", "Deals {0} damage and heals {1}", "", "", "", ""},
    {"SKD_00901", "Leads with {0} and {1}", "", "", "", ""},
};

class LabelsTest : public TextFixture
{
protected:
    // Boxes the integers into an object array as script code would pass them. An empty list gives
    // an array of length zero, which is a different case from null.
    static MorvaExtensions::Args Args(std::initializer_list<int32_t> values)
    {
        MorvaExtensions::Args args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int32_t v : values)
            (*args)[i++] = objrt::Box(v).As<System::Object>();
        return args;
    }
    Ref<game::LocalizationService> Names() { return UlviBase::Service::Get<game::LocalizationService>(); }
};

// Covers the overload for one label and the one for an object with labels below it. Null arguments
// and an empty array both leave the placeholder standing.
TEST_F(LabelsTest, AKeysTextFillsItsPlaceholdersOnEveryActiveLabel)
{
    UseDatabase(kLabelRows);
    Ref<game::UILabel> label = MakeLabel("Count");
    MorvaExtensions::SetLocalizedSqlText(label, S("COUNT_TEXT"), false, Args({5}));
    EXPECT_EQ(Text(label->get_text()), "You have 5 units");
    MorvaExtensions::SetLocalizedSqlText(label, S("COUNT_TEXT"), false, nullptr);
    EXPECT_EQ(Text(label->get_text()), "You have {0} units") << "no arguments";
    MorvaExtensions::SetLocalizedSqlText(label, S("COUNT_TEXT"), true, Args({}));
    EXPECT_EQ(Text(label->get_text()), "You have {0} units") << "an empty argument array";
    // The label has asked for this key three times by now and still counts as one holder.
    EXPECT_EQ(Cached("COUNT_TEXT")->get_getRefCount(), 1) << "the label holds the text once";

    Ref<VE::GameObject> root = Make("Root");
    Ref<game::UILabel> labels[] = {MakeLabel("A", root), MakeLabel("B", root), MakeLabel("C", root)};
    Ref<game::UILabel> hidden = MakeLabel("Hidden", root);
    hidden->set_text(S("untouched"));
    // The label is switched off before the call on the root, since only labels active at that
    // moment receive the text.
    hidden->get_gameObject()->SetActive(false);
    MorvaExtensions::SetLocalizedSqlText(root, S("COUNT_TEXT"), false, Args({3}));
    for (const auto& each : labels)
        EXPECT_EQ(Text(each->get_text()), "You have 3 units");
    EXPECT_EQ(Text(hidden->get_text()), "untouched");
    // There is nothing to compare here: the call passes if a null label is simply accepted.
    MorvaExtensions::SetLocalizedSqlText(Ref<game::UILabel>(nullptr), S("COUNT_TEXT"), false, nullptr);
}

TEST_F(LabelsTest, NamesAreLookedUpUnderTheirPatternsKeys)
{
    UseDatabase(kLabelRows);
    Ref<game::LocalizationService> names = Names();
    Ref<game::UILabel> label = MakeLabel("Name");
    // The overload taking a number builds the unit's key, so 1203 becomes UNITNAME_1203.
    MorvaExtensions::SetLocalizedSqlText(label, 1203u, false);
    EXPECT_EQ(Text(label->get_text()), "Kael");
    // Unit skill ids are padded to five digits and combo skill ids to four, so 42 is looked up as
    // SKN_00042 here and as SKN_0042 in the next call. Material 7 likewise becomes MATERIAL_0007.
    names->SetLocalizedUnitSkillName(label, 42, false);
    EXPECT_EQ(Text(label->get_text()), "Flame Burst");
    names->SetLocalizedUnitComboSkillName(label, 42u, false);
    EXPECT_EQ(Text(label->get_text()), "Twin Flame");
    EXPECT_EQ(Text(names->GetLocalizedEvoMaterialName(7)), "Iron Ore");
    names->SetLocalizedItemName(label, 20101u, false);
    EXPECT_EQ(Text(label->get_text()), "ITEM_NAME_20101") << "a missing name shows its key";

    Ref<game::UILabel> description = MakeLabel("Description");
    names->SetLocalizedItemDescription(description, 5u, false);
    EXPECT_EQ(Text(description->get_text()), "A sharp sword");
    EXPECT_TRUE(description->get_gameObject()->get_activeSelf());
    // Item 6 has no description row. The known text set first shows that the label is only
    // deactivated and its text not overwritten, unlike a missing name, which is shown as its key.
    description->set_text(S("before"));
    names->SetLocalizedItemDescription(description, 6u, false);
    EXPECT_FALSE(description->get_gameObject()->get_activeSelf()) << "no description hides the label";
    EXPECT_EQ(Text(description->get_text()), "before");
}

TEST_F(LabelsTest, SkillDescriptionsShowTheSubSkillsValuesAtTheSkillsLevel)
{
    UseDatabase(kLabelRows);
    vanta::test::TempDir tables;
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the tables are installed. Unit 1203 has active skill 900 and leader skill 901, and no
    // passive skill.
    std::ofstream(tables.Path() + "/unit_stats.json")
        << R"({"data": {"1203": {"_id": 1203, "ac": 900, "ls": 901}}, "key": "1"})";
    // Each sub-skill has a base value b and a step i for every level above the first. Skill 900
    // has two of them, skill 901 just one.
    std::ofstream(tables.Path() + "/unit_master_skills.json")
        << R"({"data": {"900": {"_id": 900, "sk1": 11, "sk2": 12, "skill": {"1": {"b": 100, "i": 10}, "2": {"b": 20, "i": 5}}},
                        "901": {"_id": 901, "sk1": 13, "skill": {"1": {"b": 7, "i": 1}}}}, "key": "1"})";
    Ref<game::GameMetaManager> manager =
        game_test::InstallMasterData({"unit_stats", "unit_master_skills"}, tables.Path().c_str());
    Ref<game::MUnit> master = manager->GetMetaObject(1203, S("unit_stats")).As<game::MUnit>();
    ASSERT_TRUE(master);
    Ref<game::Unit> unit = objrt::New<game::Unit>();
    unit->unit_id = 1203;
    unit->activeSkillLvl = 3;
    unit->leaderSkillLvl = 2;
    Ref<game::UILabel> label = MakeLabel("Skill");
    Ref<game::LocalizationService> names = Names();
    names->SetLocalizedUnitDynamicSkillDescription(label, unit, game::UnitSkillType::ACTIVE_SKILL, false);
    // The active skill is at level 3: 100 + 2 * 10 gives 120 and 20 + 2 * 5 gives 30.
    EXPECT_EQ(Text(label->get_text()), "Deals 120 damage and heals 30");
    names->SetLocalizedUnitDynamicSkillDescription(label, master, game::UnitSkillType::ACTIVE_SKILL, false);
    EXPECT_EQ(Text(label->get_text()), "Deals 100 damage and heals 20") << "a master record is at level 1";
    names->SetLocalizedUnitDynamicSkillDescription(label, unit, game::UnitSkillType::LEADER_SKILL, false);
    // Skill 901 supplies a single value for two placeholders. The text is then left whole, with
    // neither of them filled.
    EXPECT_EQ(Text(label->get_text()), "Leads with {0} and {1}") << "fewer values than placeholders: unfilled";
    label->set_text(S("kept"));
    // The unit's record names no passive skill, so the label must keep the text set just before.
    names->SetLocalizedUnitDynamicSkillDescription(label, unit, game::UnitSkillType::PASSIVE_SKILL, false);
    EXPECT_EQ(Text(label->get_text()), "kept") << "no such skill leaves the label";
}
}
}
