// The unit details popup of the bundle: its stats, empty equipment slots, badges and
// skill rows.
#include "tests/unitdetails/UnitDetailsTestSupport.h"

#include "game/screens/party/UnitDetailsLayerHandler.h"
#include "game/ui/UnitSkillObject.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

namespace
{
using namespace unitdetails_test;

// Shows the details layer for one unit and reads its widgets directly, with units and ally
// prepared through the shared fixture.
class UnitDetailsTest : public UnitDetailsFixture
{
protected:
    Ref<game::UnitDetailsLayerHandler> Show(const Ref<game::Unit>& unit)
    {
        Popups()->ShowUnitDetailPopup(unit);
        Step(2);
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "UnitDetailPopup");
        // The two frames above let the layer start before it is read. Null means no live layer, so
        // callers assert Alive first.
        return Alive(layer) ? layer->GetComponentInChildren<game::UnitDetailsLayerHandler>() : nullptr;
    }
};

TEST_F(UnitDetailsTest, TheLeaderShowsItsStatsEmptySlotsAndItsTriggerSkillRow)
{
    std::vector<int32_t> ids = Own({3901, 3902});
    Ref<game::Unit> leader = Player()->GetUnitByID(ids[0]);
    Ref<game::UnitDetailsLayerHandler> details = Show(leader);
    ASSERT_TRUE(Alive(details));
    // The expected totals come from the unit itself, so the check holds for whatever stats the
    // seed gives it.
    EXPECT_EQ(objrt::ToUtf8(details->m_unitHpValue->get_text()), std::to_string(leader->GetTotalHP()));
    EXPECT_EQ(objrt::ToUtf8(details->m_unitAtkValue->get_text()), std::to_string(leader->GetTotalAttack()));
    // Each equipment slot has a sprite for the empty state and a texture for the item's icon.
    // Exactly one should be active, so both are checked for a unit without equipment.
    for (const Ref<game::UISprite>& empty : {details->m_weaponSprite, details->m_armorSprite, details->m_accessorySprite})
        EXPECT_TRUE(empty->get_gameObject()->get_activeSelf()) << "an empty slot";
    for (const Ref<game::UITexture>& icon : {details->m_weaponTexture, details->m_armorTexture, details->m_accessoryTexture})
        EXPECT_FALSE(icon->get_gameObject()->get_activeSelf()) << "no item icon";
    EXPECT_TRUE(details->m_leaderIconObj->get_activeSelf());
    EXPECT_FALSE(details->m_friendIconObj->get_activeSelf());
    // 3901: a trigger skill (3508, Sunder), no special skill, no passives in the seed.
    ASSERT_EQ(details->m_unitSkillList->get_Count(), 1);
    Ref<game::UnitSkillObject> row = details->m_unitSkillList->get_Item(0);
    EXPECT_EQ(row->m_skillId, 3508);
    EXPECT_TRUE(row->m_isTriggerSkill);
    EXPECT_EQ(row->m_skillLevel, leader->m_triggeredSkillLevel);

    // Another unit of the squad shows neither badge; a second fill replaces the rows.
    details->InitData(Player()->GetUnitByID(ids[1]));
    EXPECT_FALSE(details->m_leaderIconObj->get_activeSelf());
    EXPECT_FALSE(details->m_friendIconObj->get_activeSelf());
    EXPECT_EQ(details->m_unitSkillList->get_Count(), 1);
}

TEST_F(UnitDetailsTest, TheLentAllyShowsTheFriendBadge)
{
    Own({3901});
    // The lent unit is not among the player's own. Ally makes it the ally before the layer opens,
    // and the friend badge depends on that; it leads no squad, so the leader badge stays hidden.
    Ref<game::Unit> lent = NewUnit(3902);
    Ally(lent);
    Ref<game::UnitDetailsLayerHandler> details = Show(lent);
    ASSERT_TRUE(Alive(details));
    EXPECT_TRUE(details->m_friendIconObj->get_activeSelf());
    EXPECT_FALSE(details->m_leaderIconObj->get_activeSelf());
}
}
