// The arena fight's status: a button per unit at positions 0 to 5 in one centred row
// (other positions have none and leave no gap), and the auto and fast-forward buttons
// switched off for the whole fight.
#include "tests/battle/hud/HudTestSupport.h"

#include "game/battle/hud/UIPVPStatus.h"

namespace hud_test
{
namespace
{
using ArenaStatusTest = HudFixture;

TEST_F(ArenaStatusTest, SixUnitsGiveSixCentredButtonsAndOtherPositionsNone)
{
    Ref<GameObject> manager = Quest();
    Ref<game::UIPVPStatus> status = BuildHud<game::UIPVPStatus>();
    Step();
    for (int32_t slot = 0; slot < 6; ++slot)
        Unit(manager, slot, game::ELEMENT_TYPE::FIRE);
    // A unit the squad placed outside the row.
    Unit(manager, 7, game::ELEMENT_TYPE::WATER);
    status->m_unitHandler = UnitsOf(manager);
    status->Init();
    Step();

    const float step = kButtonWidth + 17.0f;
    const float width = 6 * kButtonWidth + 5 * 17.0f;
    float sum = 0.0f;
    for (int32_t slot = 0; slot < 6; ++slot)
    {
        Ref<GameObject> button = status->getPlayerAvatarButton(slot);
        ASSERT_TRUE(Alive(button)) << slot;
        const float x = button->get_transform()->get_localPosition().x;
        EXPECT_NEAR(x, width / 2 - kButtonWidth / 2 - slot * step, 1e-3f) << "position 0 on the right, no gaps";
        sum += x;
    }
    EXPECT_NEAR(sum / 6.0f, 0.0f, 1e-3f) << "centred";
    EXPECT_FALSE(status->getPlayerAvatarButton(7)) << "no button outside 0-5";
    EXPECT_EQ(status->m_unitSlotBtnRootObj->get_transform()->get_childCount(), 6);
    for (const Ref<GameObject>& button : {status->m_autoBtnObj, status->m_fastforwardBtnObj})
        EXPECT_FALSE(button->GetComponent<game::UIButton>()->get_isEnabled()) << objrt::ToUtf8(button->get_name());
    // The countdown started once; a second squad report leaves it as it is.
    const int32_t duration = status->get_duration();
    status->Init();
    EXPECT_EQ(status->get_duration(), duration);
    EXPECT_EQ(status->m_unitSlotBtnRootObj->get_transform()->get_childCount(), 6);
}
}
}
