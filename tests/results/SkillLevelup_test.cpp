// The combo-skill level-up popup on the virtual clock: the window slides in after a
// second, the list's rows stand 140 apart with each combo's old and new level, and a
// row past the combos logs its error.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/data/player/PlayerRecords.h"
#include "game/screens/battle/SkillLevelupPopupHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITweener.h"
#include "tests/popups/PopupsTestSupport.h"

#include <string>

namespace results_skill_levelup_test
{
namespace
{
using game::SkillLevelupListHandler;
using game::SkillLevelupMenuItemHandler;
using game::SkillLevelupPopupHandler;
using namespace popups_test;

// Drives the popup, its list and the list's rows directly, with no battle behind them: a test
// builds the objects in code, fills the public fields a prefab would fill, and reads the labels
// back.
class SkillLevelupTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        D::S().s_enabled = true;
        UseBundleTexts();
    }
    // The id and the level are all a row needs here. The level is the one the combo has already
    // reached, so the row's old level has to be worked out from it.
    static Ref<game::ComboData> Combo(uint32_t id, int32_t level)
    {
        Ref<game::ComboData> combo = objrt::New<game::ComboData>(id);
        combo->level = level;
        return combo;
    }

    vanta::test::LogCapture m_Log;
};

TEST_F(SkillLevelupTest, TheWindowSlidesInASecondAfterThePopupWakes)
{
    Ref<VE::GameObject> root = Make("SkillLevelupPopup");
    // The root sleeps while the component and its fields are put in place. The popup therefore
    // wakes at SetActive(true) with its window and label set, and the second is counted from
    // there.
    root->SetActive(false);
    Ref<SkillLevelupPopupHandler> popup = root->AddComponent<SkillLevelupPopupHandler>();
    popup->m_animatedWindow = Make("Window", root);
    Ref<game::TweenAlpha> fade = popup->m_animatedWindow->AddComponent<game::TweenAlpha>();
    popup->m_okBtnLabel = Label(root, "Ok");
    root->SetActive(true);
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf());
    EXPECT_FALSE(fade->get_enabled());
    EXPECT_NE(Text(popup->m_okBtnLabel), "");
    Step(50);
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf()) << "not before a second";
    // 50 steps fall short of the second and 65 in all are past it, so the two checks close in on
    // the delay from both sides.
    Step(15);
    EXPECT_TRUE(popup->m_animatedWindow->get_activeSelf());
    EXPECT_TRUE(fade->get_enabled());
}

TEST_F(SkillLevelupTest, EachRowShowsItsCombosOldAndNewLevel)
{
    Ref<VE::GameObject> root = Make("Combos");
    Ref<SkillLevelupListHandler> list = root->AddComponent<SkillLevelupListHandler>();
    Ref<VE::GameObject> row = Make("Row", root);
    Ref<SkillLevelupMenuItemHandler> item = row->AddComponent<SkillLevelupMenuItemHandler>();
    item->m_comboSkillName = Label(row, "Name");
    item->m_comboSkillOldLevel = Label(row, "Old");
    item->m_comboSkillNewLevel = Label(row, "New");
    list->m_listItemTemplate = row;
    list->SetDefaultValues();

    Ref<SkillLevelupMenuItemHandler::Combos> combos = objrt::New<SkillLevelupMenuItemHandler::Combos>();
    // Level 7 goes in before 2 on purpose: the rows below come out in the order of insertion, not
    // sorted by key or id.
    combos->set_Item(S("c_7"), Combo(7, 3));
    combos->set_Item(S("c_2"), Combo(2, 5));
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = combos;
    list->SetData(data);
    list->CreateList(2, 2, game::ListType::Vertical, false);
    ASSERT_EQ(list->m_createdItems->get_Count(), 2);
    EXPECT_EQ(list->m_size, 140);
    // The old level is the combo's level less one: level 3 reads 2 and then 3, level 5 reads 4 and
    // then 5. The new level carries a colour tag in front of its number.
    struct Row
    {
        const char* oldLevel;
        const char* newLevel;
    } rows[] = {{"2", "[2AFF00]3"}, {"4", "[2AFF00]5"}};
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        Ref<SkillLevelupMenuItemHandler> shown =
            list->m_createdItems->get_Item(i)->GetComponent<SkillLevelupMenuItemHandler>();
        EXPECT_EQ(objrt::ToUtf8(shown->get_gameObject()->get_name()), std::to_string(i));
        EXPECT_EQ(Text(shown->m_comboSkillOldLevel), rows[i].oldLevel);
        EXPECT_EQ(Text(shown->m_comboSkillNewLevel), rows[i].newLevel);
    }
    // Row 1 lies one spacing of 140 below row 0, and down is negative y.
    EXPECT_EQ(list->m_createdItems->get_Item(1)->get_transform()->get_localPosition().y, -140.0f);

    // A row past the combos writes nothing and says why.
    Ref<SkillLevelupMenuItemHandler> first = list->m_createdItems->get_Item(0)->GetComponent<SkillLevelupMenuItemHandler>();
    // Two combos have the indices 0 and 1, so 2 is the first index past them. The label still
    // reading 2 afterwards is the old level of the first combo, left from the earlier fill.
    first->PopulateDataToIndex(2);
    EXPECT_EQ(m_Log.Count("No combo data or data dictionary out of bounds!"), 1u);
    EXPECT_EQ(Text(first->m_comboSkillOldLevel), "2");
}
}
}
