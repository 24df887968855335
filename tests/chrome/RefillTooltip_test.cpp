// The tooltips' shared placement on the shell's screen (640 x 960, one unit a pixel),
// and the energy tooltip's countdown over the fixture player on the virtual clock.
#include "game/ui/GemTooltipHandler.h"
#include "game/ui/RefillToolTipHandler.h"
#include "game/ui/TooltipPlacement.h"
#include "tests/chrome/ChromeShellSupport.h"

#include "api/Camera.h"
#include "api/Screen.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "System/DateTime.h"

#include <cmath>
#include <string>

namespace chrome_test
{
namespace
{
using game::TooltipPlacement;
using VE::Vector3;

double g_Now = 0;
int64_t Clock()
{
    return static_cast<int64_t>(g_Now * 10000000.0) + System::DateTime::UnixEpochTicks;
}

class TooltipTest : public ChromeShellTest
{
protected:
    static constexpr double kStart = 1767225600;
    void SetUp() override
    {
        ChromeShellTest::SetUp();
        g_Now = kStart;
        objrt::time::SetClock(&Clock);
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        objrt::time::SetClock(nullptr);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Manager.Reset();
        ChromeShellTest::TearDown();
    }
    Ref<game::TimeBasedResource> Energy() { return m_Player.Target()->GetTimeBasedResource(S("energy")); }
    // The next point in `remaining` seconds, or a full tank for -1.
    void Remaining(int32_t remaining)
    {
        Energy()->max_value = 50;
        Energy()->value = remaining < 0 ? 50 : 10;
        Energy()->fill_time = remaining < 0 ? 300 : remaining;
        Energy()->last_save_time = g_Now;
    }
    Ref<VE::Camera> UiCamera() { return m_Camera->GetComponent<VE::Camera>(); }

    objrt::Handle<game::GameMetaManager> m_Manager;
    objrt::Handle<game::GamePlayer> m_Player;
};

TEST_F(TooltipTest, ThePlacementKeepsTheInitialBoxInsideTheScreen)
{
    Ref<VE::GameObject> root = Make("Root");
    Ref<VE::Transform> tip = Make("Tip", root)->get_transform();
    // The screen as the scripts see it (the whole program may have installed another size).
    const float w = static_cast<float>(VE::Screen::get_width()), h = static_cast<float>(VE::Screen::get_height());
    const float ratio = h * 0.5f / UiCamera()->get_orthographicSize();
    auto place = [&](Vector3 anchor, float offsetX, float raise) {
        TooltipPlacement rule{anchor, offsetX, 0.0f, raise, Vector3(200, 100, 1), 0.5f, VE::Vector2(0, 0), -30.0f};
        Vector3 viewport;
        EXPECT_TRUE(TooltipPlacement::Place(rule, UiCamera(), tip, &viewport));
        // On whole units at the depth.
        const Vector3 world = UiCamera()->ViewportToWorldPoint(viewport);
        EXPECT_EQ(tip->get_localPosition(), Vector3(std::round(world.x), std::round(world.y), -30.0f));
        return viewport;
    };
    // Near the right edge x stops at 1 − the initial width in screen terms.
    Vector3 v = place(Vector3(w - 10, h / 2, 0), 0, 0);
    EXPECT_NEAR(v.x, 1.0f - ratio * 200.0f / w, 1e-6f);
    EXPECT_NEAR(v.y, 0.5f, 1e-6f);
    // Near the bottom y stays at the initial height in screen terms or above.
    v = place(Vector3(w / 2, 10, 0), 0, 0);
    EXPECT_NEAR(v.y, ratio * 100.0f / h, 1e-6f);
    // Near the left edge with a negative offset x is 0.
    v = place(Vector3(5, h / 2, 0), -50, 0);
    EXPECT_EQ(v.x, 0.0f);
    // Raised by the background's current height in pixels.
    v = place(Vector3(w / 2, h / 2, 0), 0, 60);
    EXPECT_NEAR(v.y, (h / 2 + ratio * 60.0f) / h, 1e-6f);
    // Without a camera nothing moves.
    const Vector3 before = tip->get_localPosition();
    TooltipPlacement rule{Vector3(0, 0, 0), 0, 0, 0, Vector3(1, 1, 1), 0.5f, VE::Vector2(0, 0), 0};
    EXPECT_FALSE(TooltipPlacement::Place(rule, nullptr, tip));
    EXPECT_EQ(tip->get_localPosition(), before);
}

TEST_F(TooltipTest, TheEnergyTooltipCountsDownToTheNextPointOrReadsFull)
{
    Ref<VE::GameObject> layer = Make("RefillTooltip");
    layer->SetActive(false);
    Ref<VE::GameObject> content = Make("Content", layer);
    Ref<game::UISlicedSprite> background = Make("Background", content)->AddComponent<game::UISlicedSprite>();
    background->get_transform()->set_localScale(Vector3(160, 50, 1));
    // The line's parts are named by their place, as the row layout finds them.
    Ref<VE::GameObject> line = Make("Line", content);
    Ref<game::UILabel> front = Make("0", line)->AddComponent<game::UILabel>();
    Ref<game::UILabel> tail = Make("1", line)->AddComponent<game::UILabel>();
    Ref<game::UILabel> full = Make("Full", content)->AddComponent<game::UILabel>();
    Ref<game::RefillToolTipHandler> tooltip = layer->AddComponent<game::RefillToolTipHandler>();
    tooltip->uiCamera = UiCamera();
    tooltip->m_refillTransform = content->get_transform();
    tooltip->m_slicedBackground = background;
    tooltip->m_frontLabel = front;
    tooltip->m_tailLabel = tail;
    tooltip->m_fullLabel = full;
    tooltip->m_refillTimeLine = line;
    layer->SetActive(true);
    EXPECT_EQ(background->get_color().a, 0.0f) << "starts transparent";

    Remaining(3725);
    tooltip->ShowToolTip();
    Step(0.25f);
    EXPECT_EQ(objrt::ToUtf8(front->get_text()), " +1 ");
    EXPECT_EQ(objrt::ToUtf8(tail->get_text()), " 01:02:05");
    EXPECT_TRUE(line->get_activeSelf());
    EXPECT_FALSE(full->get_gameObject()->get_activeSelf());
    EXPECT_EQ(background->get_color().a, 1.0f);
    EXPECT_EQ(content->get_transform()->get_localScale(), Vector3(1, 1, 1));

    EXPECT_EQ(objrt::ToUtf8(game::RefillToolTipHandler::TimeText(90000)), " 01:00:00") << "hours wrap at 24";
    EXPECT_EQ(objrt::ToUtf8(game::RefillToolTipHandler::TimeText(59)), " 00:59");

    // A second of waiting later the line shows one second less.
    g_Now += 1.0;
    Steps(5, 0.25f);
    EXPECT_EQ(objrt::ToUtf8(tail->get_text()), " 01:02:04");

    Remaining(-1);
    g_Now += 1.0;
    Steps(6, 0.25f);
    EXPECT_EQ(objrt::ToUtf8(full->get_text()), "Full Energy");
    EXPECT_TRUE(full->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(line->get_activeSelf());

    tooltip->HideToolTip();
    Step(0.25f);
    EXPECT_EQ(background->get_color().a, 0.0f);
    EXPECT_EQ(content->get_transform()->get_localScale(), Vector3(1.5f, 1.5f, 1.5f));
}

TEST_F(TooltipTest, TheGemTooltipFillsOnlyTheLabelsItHas)
{
    Ref<VE::GameObject> layer = Make("GemTooltip");
    Ref<game::GemTooltipHandler> gems = layer->AddComponent<game::GemTooltipHandler>();
    gems->m_paidGemsValue = Make("Paid", layer)->AddComponent<game::UILabel>();
    gems->m_freeGemsLabel = Make("FreeCaption", layer)->AddComponent<game::UILabel>();
    gems->Init(S("120"), S("30"));
    // Without a text database the keys read empty.
    EXPECT_EQ(objrt::ToUtf8(gems->m_paidGemsValue->get_text()), "120 ");
    EXPECT_EQ(objrt::ToUtf8(gems->m_freeGemsLabel->get_text()), ":");
}
}
}
