// The scroll bar's value and size, its layout inside the track, the quarter turn
// of its orientation and its fading.
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTestSupport.h"

#include "api/Physics.h"

#include <gtest/gtest.h>

namespace widgets_test
{
using game::UIScrollBar;
using game::UISprite;
using VE::Vector3;

// Builds a bar under a panel with track and thumb as children of the bar object. Both start at
// 400x20, but the thumb's scale is irrelevant because the layout overwrites it. No colliders exist
// unless a test adds one.
class UIScrollBarTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        Ref<VE::GameObject> panel = Make("Panel");
        panel->AddComponent<game::UIPanel>();
        m_Atlas = MakeAtlas(Make("Atlas"), MakeMaterial("A"), {{"flat", VE::Rect(0, 0, 8, 8), VE::Rect(0, 0, 8, 8)}});
        m_BarObject = Make("Bar", panel);
        m_BG = Sprite("Track", Vector3(400, 20, 1));
        m_FG = Sprite("Thumb", Vector3(400, 20, 1));
        m_Bar = m_BarObject->AddComponent<UIScrollBar>();
        // Assigned through the setters, which mark the bar dirty, so a test may run a frame or
        // call ForceUpdate to get the layout.
        m_Bar->set_background(m_BG);
        m_Bar->set_foreground(m_FG);
    }
    Ref<UISprite> Sprite(const char* name, Vector3 scale)
    {
        Ref<VE::GameObject> go = Make(name, m_BarObject);
        go->get_transform()->set_localScale(scale);
        Ref<UISprite> s = go->AddComponent<UISprite>();
        s->set_atlas(m_Atlas);
        return s;
    }
    Vector3 ThumbPos() { return m_FG->get_transform()->get_localPosition(); }
    Vector3 ThumbScale() { return m_FG->get_transform()->get_localScale(); }

    Ref<game::UIAtlas> m_Atlas;
    Ref<VE::GameObject> m_BarObject;
    Ref<UISprite> m_BG, m_FG;
    Ref<UIScrollBar> m_Bar;
};

TEST_F(UIScrollBarTest, AValueIsClampedAndReportedOnceAndLaidOutOnTheNextUpdate)
{
    int changes = 0;
    m_Bar->onChange = objrt::NewDelegate<UIScrollBar::OnScrollBarChange>([&](Ref<UIScrollBar>) { ++changes; });
    m_Bar->set_scrollValue(1.5f);
    EXPECT_EQ(m_Bar->get_scrollValue(), 1.0f);
    EXPECT_EQ(changes, 1);
    // 1.0 equals the value that 1.5 was clamped to, so the counter must stay at 1.
    m_Bar->set_scrollValue(1.0f);
    EXPECT_EQ(changes, 1);
    m_Bar->set_barSize(0.25f);
    EXPECT_EQ(changes, 2);
    // Laid out in the next update: a quarter-size thumb at value 1 starts three
    // quarters along the track.
    Frames(1);
    EXPECT_FLOAT_EQ(ThumbScale().x, 100.0f);
    EXPECT_FLOAT_EQ(ThumbPos().x, 300.0f);
    // Inverting turns value 1 into v = 0, which puts the thumb at the start of the track. The
    // setter only raises the flag, hence the ForceUpdate before the check.
    m_Bar->set_inverted(true);
    m_Bar->ForceUpdate();
    EXPECT_FLOAT_EQ(ThumbPos().x, 0.0f);
    EXPECT_EQ(m_FG->get_pivot(), game::UIWidget::Pivot::Left);
}

TEST_F(UIScrollBarTest, TurningTheBarSwapsALyingTrackAndRefitsItsColliders)
{
    // Added before the turn, because set_direction refits only sprites that already have a
    // collider.
    m_BG->get_gameObject()->AddComponent<VE::BoxCollider>();
    m_Bar->set_barSize(0.5f);
    // No frame runs after this call: a turn that swaps the track lays out immediately, and the
    // checks below rely on it.
    m_Bar->set_direction(UIScrollBar::Direction::Vertical);
    EXPECT_EQ(m_BG->get_transform()->get_localScale(), Vector3(20, 400, 1));
    EXPECT_EQ(m_BG->get_pivot(), game::UIWidget::Pivot::Top);
    // Value 0 shows the thumb at the top of the track.
    EXPECT_FLOAT_EQ(ThumbPos().y, 0.0f);
    EXPECT_FLOAT_EQ(ThumbScale().y, 200.0f);
    Ref<VE::BoxCollider> box = m_BG->get_collider().As<VE::BoxCollider>();
    ASSERT_TRUE(box);
    // The collider's size is in local units: the 400 sits in the transform's scale, so a fitted
    // box measures 1.
    EXPECT_FLOAT_EQ(box->get_size().y, 1.0f);
    m_Bar->set_scrollValue(1.0f);
    m_Bar->ForceUpdate();
    // The thumb takes 200 of 400, which leaves 200 of travel, and the full travel points down,
    // giving -200.
    EXPECT_FLOAT_EQ(ThumbPos().y, -200.0f);
    // The track is now 20x400, longer across the horizontal direction, so the same rule swaps it
    // back.
    m_Bar->set_direction(UIScrollBar::Direction::Horizontal);
    EXPECT_EQ(m_BG->get_transform()->get_localScale(), Vector3(400, 20, 1));
}

TEST_F(UIScrollBarTest, AlphaHidesAndShowsBothSprites)
{
    m_Bar->set_alpha(0.0f);
    EXPECT_FALSE(m_BG->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_FG->get_gameObject()->get_activeSelf());
    // The alpha comes from the sprite itself, so it can be read while the object is inactive.
    EXPECT_EQ(m_Bar->get_alpha(), 0.0f);
    m_Bar->set_alpha(0.5f);
    EXPECT_TRUE(m_BG->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_FG->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Bar->get_alpha(), 0.5f);
    // With both sprites gone get_alpha has nothing to ask and returns 0, not the 0.5 set before.
    m_Bar->set_foreground(nullptr);
    m_Bar->set_background(nullptr);
    EXPECT_EQ(m_Bar->get_alpha(), 0.0f);
}
}
