// The skills tab's rows beyond their levels: a tap opens one row and closes the others,
// the background's height follows, holding the skill area shows the skill's tooltip
// until the release, and a promotion lights the passive row its new rank unlocks.
#include "game/tutorial/TutorialService.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/widgets/UITweener.h"
#include "game/ui/Extensions.h"
#include "objrt/delegate.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;

class SkillRowExpansionTest : public UnitUpgradeFixture
{
protected:
    // The hub on the skills tab of a unit of kind 3905 (five skills); the row template
    // carries the background whose height is the row's, the glow and the detail collider.
    Ref<UIUnitSquad> Open(int32_t rank = 1)
    {
        m_Unit = Own(3905, true, ExpOfLevel(25));
        m_Unit->rank = rank;
        UseBundlePrefabs({"persistent/skilltooltippopup"});
        Ref<UIUnitSquad> hub = Hub();
        Ref<VE::GameObject> row = hub->m_unitSkillListHandler->m_listItemTemplate;
        Ref<UIUnitSkillItem> item = row->GetComponent<UIUnitSkillItem>();
        item->m_selectedBgObj = Make("Background", row);
        item->m_selectedBgObj->get_transform()->set_localScale(VE::Vector3(1, 80, 1));
        item->m_containerGlow = Make("Glow", row);
        item->m_containerGlow->AddComponent<game::TweenColor>();
        item->m_containerGlow->SetActive(false);
        item->m_DetailTabCollider = Make("DetailTab", row)->AddComponent<VE::BoxCollider>();
        Step(30);
        EXPECT_TRUE(hub->ProcessUnitClicked(m_Unit, 0, false));
        hub->OnUnitDetailButtonClicked();
        hub->OnSkillButtonClicked();
        Step(12);
        return hub;
    }
    objrt::RootedVector<Ref<UIUnitSkillItem>> Rows(const Ref<UIUnitSquad>& hub)
    {
        objrt::RootedVector<Ref<UIUnitSkillItem>> rows;
        Ref<game::UIUnitSkillListHandler> list = hub->m_unitSkillListHandler;
        for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
            if (Ref<VE::GameObject> row = list->m_createdItems->get_Item(i); Alive(row) && row->get_activeSelf())
                rows.push_back(game::SkillRowOf(row));
        return rows;
    }
    static float Height(const Ref<UIUnitSkillItem>& row)
    {
        return row->m_selectedBgObj->get_transform()->get_localScale().y;
    }
    static bool Open(const Ref<UIUnitSkillItem>& row) { return row->m_isExpanded; }
    Ref<game::TooltipPopupHandler> Tooltip()
    {
        Ref<game::TooltipPopupHandler> t = Popups()->m_tooltipPopup;
        return Alive(t) ? t : nullptr;
    }
    void SetTutorialDone(bool done) { Player()->SaveSetting(S("tutorial_trigger_point_50"), done ? 1 : 0); }

    Ref<Unit> m_Unit;
};

TEST_F(SkillRowExpansionTest, ATapOpensOneRowClosesTheOthersAndTheTabClosesAll)
{
    Ref<UIUnitSquad> hub = Open();
    objrt::RootedVector<Ref<UIUnitSkillItem>> rows = Rows(hub);
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_TRUE(Alive(rows[0]->m_selectedBgObj));
    for (const auto& r : rows)
    {
        EXPECT_FLOAT_EQ(Height(r), 80.0f);
        EXPECT_FALSE(Open(r));
    }

    rows[0]->OnUnitSkillClicked();
    EXPECT_TRUE(Open(rows[0]));
    Step(12); // within the 0.3 s of the opening
    EXPECT_LT(Height(rows[0]), 240.0f);
    EXPECT_FALSE(rows[0]->m_DetailTabCollider->get_enabled()) << "no detail taps while the row grows";
    EXPECT_FALSE(rows[0]->m_expandedPanel->get_activeSelf());
    Step(40);
    EXPECT_FLOAT_EQ(Height(rows[0]), 240.0f);
    EXPECT_TRUE(rows[0]->m_expandedPanel->get_activeSelf());
    EXPECT_TRUE(rows[0]->m_DetailTabCollider->get_enabled());
    EXPECT_EQ(hub->m_unitSkillListHandler->m_selectedItemIndex, rows[0]->m_dataIndex);

    // Another row: it opens, the open one closes.
    rows[2]->OnUnitSkillClicked();
    Step(60);
    EXPECT_TRUE(Open(rows[2]));
    EXPECT_FALSE(Open(rows[0]));
    EXPECT_FLOAT_EQ(Height(rows[0]), 80.0f);
    EXPECT_FALSE(rows[0]->m_expandedPanel->get_activeSelf());
    EXPECT_FLOAT_EQ(Height(rows[2]), 240.0f);

    // The open row tapped again closes.
    rows[2]->OnUnitSkillClicked();
    Step(60);
    EXPECT_FALSE(Open(rows[2]));
    EXPECT_FLOAT_EQ(Height(rows[2]), 80.0f);
    EXPECT_TRUE(rows[2]->m_DetailTabCollider->get_enabled());

    // Opening the skills tab closes every row.
    rows[4]->OnUnitSkillClicked();
    Step(60);
    ASSERT_TRUE(Open(rows[4]));
    hub->OnSkillButtonClicked();
    Step(60);
    for (const auto& r : Rows(hub))
    {
        EXPECT_FALSE(Open(r));
        EXPECT_FLOAT_EQ(Height(r), 80.0f);
    }
}

// A row's collider follows its widgets after every opening and closing: the row gets one
// when it has none.
class SkillRowColliderTest : public SkillRowExpansionTest
{
};

TEST_F(SkillRowColliderTest, EveryRowIsGivenItsWidgetColliderWhenItClosesAndOpens)
{
    Ref<UIUnitSquad> hub = Open();
    objrt::RootedVector<Ref<UIUnitSkillItem>> rows = Rows(hub);
    ASSERT_EQ(rows.size(), 5u);
    // The list closes every row it fills, which fits the row's collider.
    for (const auto& r : rows)
        EXPECT_TRUE(Alive(r->get_gameObject()->GetComponent<VE::BoxCollider>())) << r->m_dataIndex;
    // A row that lost its collider gets a new one once it has opened.
    VE::Object::DestroyImmediate(rows[1]->get_gameObject()->GetComponent<VE::BoxCollider>());
    ASSERT_FALSE(Alive(rows[1]->get_gameObject()->GetComponent<VE::BoxCollider>()));
    rows[1]->OnUnitSkillClicked();
    Step(60);
    ASSERT_TRUE(Open(rows[1]));
    Ref<VE::BoxCollider> box = rows[1]->get_gameObject()->GetComponent<VE::BoxCollider>();
    ASSERT_TRUE(Alive(box)) << "no collider after opening";
    EXPECT_GT(box->get_size().y, 0.0f) << "fitted to the row's widgets";
}

TEST_F(SkillRowExpansionTest, APromotionLightsThePassiveRowItsRankUnlocks)
{
    Ref<UIUnitSquad> hub = Open();
    objrt::RootedVector<Ref<UIUnitSkillItem>> rows = Rows(hub);
    ASSERT_EQ(rows.size(), 5u);
    // Rows: trigger, special, passive 1, passive 2, passive buff.
    const struct
    {
        int32_t rank;
        int lit; // the row lit, or -1
    } cases[] = {{2, 2}, {4, 3}, {5, -1}, {7, 4}, {11, -1}};
    for (const auto& c : cases)
    {
        for (const auto& r : rows)
            r->m_containerGlow->SetActive(false);
        m_Unit->rank = c.rank;
        VantaExtensions::DelegateExtensions::InvokeEvent(UIUnitSquad::S().OnUnitPromoted, NoArgs());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rows[i]->m_containerGlow->get_activeSelf(), i == c.lit) << "rank " << c.rank << " row " << i;
    }
    // The glow hides when its tween ends.
    rows[4]->OnContainerGlowFinished();
    EXPECT_FALSE(rows[4]->m_containerGlow->get_activeSelf());
}

TEST_F(SkillRowExpansionTest, HoldingTheSkillAreaShowsItsTooltipUntilTheRelease)
{
    Ref<UIUnitSquad> hub = Open();
    objrt::RootedVector<Ref<UIUnitSkillItem>> rows = Rows(hub);
    ASSERT_EQ(rows.size(), 5u);
    Ref<UIUnitSkillItem> passive = rows[2];

    // Released before the delay: no tooltip, also later.
    passive->OnUnitSkilledPressed();
    Step(3);
    passive->OnUnitSkillReleased();
    Step(60);
    EXPECT_FALSE(Tooltip());

    // Held: the skill's name and description.
    passive->OnUnitSkilledPressed();
    Step(60);
    Ref<game::TooltipPopupHandler> tooltip = Tooltip();
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(Text(tooltip->m_itemTitleLabel), "Iron Skin");
    EXPECT_NE(Text(tooltip->m_itemDescLabel), "");
    passive->OnUnitSkillReleased();
    Step();
    EXPECT_FALSE(Tooltip());

    // The tooltip widget's release and drag remove it once the tutorial is done; during
    // the tutorial they leave it, and the skill area's release still removes it.
    passive->OnUnitSkilledPressed();
    Step(60);
    ASSERT_TRUE(Tooltip());
    SetTutorialDone(false);
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MorvaPopupTooltip::S().OnTooltipDragEvent, NoArgs());
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MorvaPopupTooltip::S().OnTooltipReleaseEvent, NoArgs());
    Step();
    EXPECT_TRUE(Tooltip()) << "the tutorial keeps the tooltip";
    passive->OnUnitSkillReleased();
    Step();
    EXPECT_FALSE(Tooltip());

    SetTutorialDone(true);
    passive->OnUnitSkilledPressed();
    Step(60);
    ASSERT_TRUE(Tooltip());
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MorvaPopupTooltip::S().OnTooltipDragEvent, NoArgs());
    Step();
    EXPECT_FALSE(Tooltip());
    passive->OnUnitSkillReleased();
}
}
