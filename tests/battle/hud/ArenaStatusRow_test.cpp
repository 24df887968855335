// The arena fight's status: a button per unit at positions 0 to 5 in one centred row
// (other positions have none and leave no gap), and the auto and fast-forward buttons
// switched off for the whole fight.
#include "tests/battle/hud/HudTestSupport.h"

#include "game/battle/control/BattleControl.h"
#include "game/battle/hud/UIPVPStatus.h"
#include "game/ui/GUIMenuSlide.h"

#include <fstream>
#include <sstream>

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

using ArenaStatusBarsTest = HudFixture;

// The arena HUD hides and shows its two bars only: the chrome the quest HUD also slides
// (menu and combo buttons) stays where it is.
TEST_F(ArenaStatusBarsTest, HidingAndShowingSlideOnlyTheTwoBars)
{
    Quest();
    Ref<game::UIPVPStatus> status = BuildHud<game::UIPVPStatus>();
    Ref<GameObject> root = status->get_gameObject();
    status->m_bottomBar = Make("BottomBar", root);
    status->m_topBar = Make("TopBar", root);
    const Ref<GameObject> bars[] = {status->m_bottomBar, status->m_topBar};
    const Ref<GameObject> chrome[] = {status->m_menuBtnObj, status->m_comboInfoButton};
    for (const Ref<GameObject>& object : {bars[0], bars[1], chrome[0], chrome[1]})
    {
        Ref<game::GUIMenuSlide> slide = object->AddComponent<game::GUIMenuSlide>();
        // Out of sight 500 above, whatever the objects' widgets.
        slide->m_useWidgetBound = false;
        slide->m_offset = VE::Vector3(0.0f, 500.0f, 0.0f);
    }
    Step();
    auto slide = [](const Ref<GameObject>& object) { return object->GetComponent<game::GUIMenuSlide>(); };

    status->hideUI();
    for (const Ref<GameObject>& bar : bars)
        EXPECT_TRUE(slide(bar)->IsSliding()) << objrt::ToUtf8(bar->get_name());
    for (const Ref<GameObject>& button : chrome)
        EXPECT_FALSE(slide(button)->IsSliding()) << objrt::ToUtf8(button->get_name());
    for (int32_t frame = 0; frame < 240 && (slide(bars[0])->IsSliding() || slide(bars[1])->IsSliding()); ++frame)
        Step();
    for (const Ref<GameObject>& bar : bars)
        ASSERT_TRUE(slide(bar)->IsHiding()) << objrt::ToUtf8(bar->get_name());

    status->showUI();
    for (const Ref<GameObject>& bar : bars)
        EXPECT_TRUE(slide(bar)->IsSliding()) << objrt::ToUtf8(bar->get_name());
    for (const Ref<GameObject>& button : chrome)
        EXPECT_FALSE(slide(button)->IsSliding()) << objrt::ToUtf8(button->get_name());
}

using ArenaStatusStartTest = HudFixture;

// The arena HUD's start takes the battle control and switches off only the auto and
// fast-forward buttons: the menu and combo-info buttons take touches all fight long, and the
// arena level's menu button opens the battle's quit menu through the HUD.
TEST_F(ArenaStatusStartTest, TheMenuButtonsStayOnAndTheMenuButtonOpensTheQuitMenu)
{
    Ref<GameObject> manager = Quest();
    Ref<game::UIPVPStatus> status = BuildHud<game::UIPVPStatus>();
    Step();
    EXPECT_EQ(status->m_battleControl.Raw(), manager->GetComponent<game::BattleControl>().Raw());
    for (const Ref<GameObject>& button : {status->m_menuBtnObj, status->m_comboInfoButton})
        EXPECT_TRUE(button->GetComponent<game::UIButton>()->get_isEnabled()) << objrt::ToUtf8(button->get_name());
    for (const Ref<GameObject>& button : {status->m_autoBtnObj, status->m_fastforwardBtnObj})
        EXPECT_FALSE(button->GetComponent<game::UIButton>()->get_isEnabled()) << objrt::ToUtf8(button->get_name());

    // The arena level names the HUD's handler on its menu button.
    std::ifstream in(VANTA_DEVSERVER_SEEDS "/../game/PVPScene.txt", std::ios::binary);
    std::stringstream level;
    level << in.rdbuf();
    const std::string text = level.str();
    const size_t button = text.find("  string m_Name \"MenuButton\"\n");
    ASSERT_NE(button, std::string::npos);
    const size_t function = text.find("  string m_functionName \"", button);
    ASSERT_NE(function, std::string::npos);
    const size_t start = function + std::string("  string m_functionName \"").size();
    const std::string handler = text.substr(start, text.find('"', start) - start);
    EXPECT_EQ(handler, "OnPauseButtonClicked");

    Prefab("BattleQuitLayer");
    status->get_gameObject()->SendMessage(popups_test::S(handler.c_str()));
    Step();
    ASSERT_GT(Popups()->m_popupStack->get_Count(), 0);
    const std::string top = objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name());
    EXPECT_EQ(top.substr(0, top.find("(Clone)")), "BattleQuitLayer");
}
}
}
