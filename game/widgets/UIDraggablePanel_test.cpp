// The draggable panel's drag amounts, its bars both ways, the panel spring and the
// centring on a child, on a panel clipped to 300 x 600 over a column of rows.
#include "api/services/Time.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace widgets_test
{
using game::SpringPanel;
using game::UICenterOnChild;
using game::UIDraggablePanel;
using game::UIPanel;
using game::UIScrollBar;
using game::UISprite;
using VE::Vector3;
using VE::Vector4;

class UIDraggablePanelTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Atlas = MakeAtlas(Make("Atlas"), MakeMaterial("A"), {{"flat", VE::Rect(0, 0, 8, 8), VE::Rect(0, 0, 8, 8)}});
        m_Root = Make("Root");
        m_PanelObject = Make("Panel", m_Root);
        m_Panel = m_PanelObject->AddComponent<UIPanel>();
        m_Panel->set_clipping(UIPanel::Clipping::AlphaClip);
        m_Panel->set_clipRange(Vector4(0, 0, 300, 600));
        m_Drag = m_PanelObject->AddComponent<UIDraggablePanel>();
        // Ten rows 400 x 100 (wider than the clip), the first one's top at the clip's top.
        m_Grid = Make("Grid", m_PanelObject);
        m_Grid->get_transform()->set_localPosition(Vector3(0, 250, 0));
        for (int i = 0; i < 10; ++i)
        {
            Ref<VE::GameObject> row = Make(("Row" + std::to_string(i)).c_str(), m_Grid);
            row->get_transform()->set_localPosition(Vector3(0, -100.0f * i, 0));
            row->get_transform()->set_localScale(Vector3(400, 100, 1));
            row->AddComponent<UISprite>()->set_atlas(m_Atlas);
        }
    }
    Ref<UIScrollBar> Bar(const char* name, UIScrollBar::Direction dir)
    {
        Ref<VE::GameObject> go = Make(name, m_Root);
        Ref<UIScrollBar> bar = go->AddComponent<UIScrollBar>();
        for (const char* part : {"bg", "fg"})
        {
            Ref<VE::GameObject> s = Make(part, go);
            s->get_transform()->set_localScale(dir == UIScrollBar::Direction::Vertical ? Vector3(20, 600, 1)
                                                                                      : Vector3(600, 20, 1));
            Ref<UISprite> sprite = s->AddComponent<UISprite>();
            sprite->set_atlas(m_Atlas);
            if (part[0] == 'b')
                bar->set_background(sprite);
            else
                bar->set_foreground(sprite);
        }
        bar->set_direction(dir);
        return bar;
    }
    Vector3 Pos() { return m_PanelObject->get_transform()->get_localPosition(); }
    Vector4 Clip() { return m_Panel->get_clipRange(); }

    Ref<game::UIAtlas> m_Atlas;
    Ref<VE::GameObject> m_Root, m_PanelObject, m_Grid;
    Ref<UIPanel> m_Panel;
    Ref<UIDraggablePanel> m_Drag;
};

TEST_F(UIDraggablePanelTest, DragAmountsShowTheCornersAndALockedAxisKeepsItsPosition)
{
    // Contents x -200 .. 200, y -700 .. 300; the clip is 300 x 600.
    m_Drag->SetDragAmount(0.0f, 0.0f, false);
    EXPECT_EQ(Clip(), Vector4(-50, 0, 300, 600));
    EXPECT_EQ(Pos(), Vector3(50, 0, 0));
    m_Drag->SetDragAmount(1.0f, 1.0f, false);
    EXPECT_EQ(Clip(), Vector4(50, -400, 300, 600));
    EXPECT_EQ(Pos(), Vector3(-50, 400, 0));
    // A locked x: the clip centre still moves, the position does not.
    m_Drag->scale = Vector3(0, 1, 0);
    m_Drag->SetDragAmount(0.0f, 0.0f, false);
    EXPECT_EQ(Clip(), Vector4(-50, 0, 300, 600));
    EXPECT_EQ(Pos(), Vector3(-50, 0, 0));
    // Contents of zero height leave everything in place.
    for (int i = 1; i < 10; ++i)
        m_Grid->get_transform()->GetChild(i)->set_localPosition(Vector3(0, 0, 0));
    m_Grid->get_transform()->GetChild(0)->set_localScale(Vector3(400, 0, 1));
    for (int i = 1; i < 10; ++i)
        m_Grid->get_transform()->GetChild(i)->set_localScale(Vector3(400, 0, 1));
    m_Drag->mCalculatedBounds = false;
    m_Drag->SetDragAmount(1.0f, 1.0f, false);
    EXPECT_EQ(Clip(), Vector4(-50, 0, 300, 600));
}

TEST_F(UIDraggablePanelTest, ABarSetByHandMovesThePanelOnceAndThePanelsOwnWriteDoesNotCallBack)
{
    Ref<UIScrollBar> bar = Bar("Vertical", UIScrollBar::Direction::Vertical);
    m_Drag->verticalScrollBar = bar;
    Frames(1);
    // 400 of the 1000-unit contents hidden below the 600-unit clip, none above: size
    // 0.6, value 0 (the top).
    EXPECT_FLOAT_EQ(bar->get_barSize(), 0.6f);
    EXPECT_FLOAT_EQ(bar->get_scrollValue(), 0.0f);
    int moves = 0;
    objrt::AddHandler(bar->onChange, objrt::NewDelegate<UIScrollBar::OnScrollBarChange>([&](Ref<UIScrollBar>) { ++moves; }));
    bar->set_scrollValue(1.0f);
    EXPECT_EQ(moves, 1);
    EXPECT_FLOAT_EQ(Clip().y, -400.0f);
    EXPECT_FLOAT_EQ(Pos().y, 400.0f);
    // The panel's own update of the bar writes the same value back: no call, no move.
    m_Drag->UpdateScrollbars(false);
    EXPECT_EQ(moves, 1);
    EXPECT_FLOAT_EQ(Pos().y, 400.0f);
}

// Springs a panel 100 units at `fps` frames a second of real time; the seconds until it
// is within 0.5 units.
float SecondsToArrive(SpringPanel* sp, VE::Transform* t, float fps)
{
    const float step = 1.0f / fps;
    sp->mTimeStarted = true;
    sp->mActual = 0.0f;
    for (int i = 1; i < 1000; ++i)
    {
        sp->mTimeStart = VE::Time::get_realtimeSinceStartup() - step;
        sp->Update();
        if (std::fabs(t->get_localPosition().y - 100.0f) <= 0.5f)
            return i * step;
    }
    return -1.0f;
}

TEST_F(UIDraggablePanelTest, ThePanelSpringArrivesAtTheSameTimeAtAnyFrameRate)
{
    for (float fps : {30.0f, 120.0f})
    {
        SCOPED_TRACE(fps);
        m_PanelObject->get_transform()->set_localPosition(Vector3(0, 0, 0));
        m_Panel->set_clipRange(Vector4(0, 0, 300, 600));
        Ref<SpringPanel> sp = SpringPanel::Begin(m_PanelObject, Vector3(0, 100, 0), 8.0f);
        sp->Start();
        const float t = SecondsToArrive(sp.Get(), m_PanelObject->get_transform().Get(), fps);
        EXPECT_NEAR(t, 0.66f, 0.04f);
        // The clip moved the other way.
        EXPECT_NEAR(Clip().y, -Pos().y, 1e-3f);
        sp->set_enabled(false);
    }
}

TEST_F(UIDraggablePanelTest, BeginningAgainWhileRunningKeepsTheThreshold)
{
    int finished = 0;
    Ref<SpringPanel> sp = SpringPanel::Begin(m_PanelObject, Vector3(0, 200, 0), 8.0f);
    Frames(2);
    const float threshold = sp->mThreshold;
    EXPECT_FLOAT_EQ(threshold, 1.0f);
    sp = SpringPanel::Begin(m_PanelObject, Vector3(0, 20, 0), 5.0f);
    sp->onFinished = objrt::NewDelegate<SpringPanel::OnFinished>([&] { ++finished; });
    EXPECT_EQ(sp->mThreshold, threshold);
    EXPECT_EQ(sp->strength, 5.0f);
    Frames(300);
    EXPECT_FALSE(sp->get_enabled());
    EXPECT_EQ(Pos(), Vector3(0, 20, 0));
    EXPECT_EQ(finished, 1);
    // A spring to where the panel is finishes on its first update.
    sp = SpringPanel::Begin(m_PanelObject, Pos(), 8.0f);
    sp->onFinished = objrt::NewDelegate<SpringPanel::OnFinished>([&] { ++finished; });
    Frames(1);
    EXPECT_EQ(finished, 2);
}

TEST_F(UIDraggablePanelTest, AFlickCentresTheChildTheMomentumWasCarryingToTheCentre)
{
    m_Drag->scale = Vector3(0, 1, 0);
    m_PanelObject->get_transform()->set_localPosition(Vector3(0, 0, 0));
    Ref<UICenterOnChild> centre = m_Grid->AddComponent<UICenterOnChild>();
    Ref<SpringPanel> sp = m_PanelObject->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp); // enabling centred at once: the row at 250 comes to the centre
    EXPECT_EQ(centre->get_centeredObject()->get_name()->View(), std::u16string_view(u"Row2"));
    sp->set_enabled(false);
    // Contents moving up at 60 units per 1/60 s: the aim lies 60 × 35 × 0.1 = 210 units
    // below the centre, nearest to Row5 (at -250), not Row2 under the centre.
    m_Drag->set_currentMomentum(Vector3(0, 60, 0));
    centre->Recenter();
    EXPECT_EQ(centre->get_centeredObject()->get_name()->View(), std::u16string_view(u"Row5"));
    EXPECT_EQ(m_Drag->get_currentMomentum(), Vector3(0, 0, 0));
    sp = m_PanelObject->GetComponent<SpringPanel>();
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_EQ(sp->strength, 8.0f);
    EXPECT_EQ(sp->target, Vector3(0, 250, 0));
    // A running spring is not interrupted.
    m_Drag->set_currentMomentum(Vector3(0, -60, 0));
    centre->Recenter();
    EXPECT_EQ(centre->get_centeredObject()->get_name()->View(), std::u16string_view(u"Row5"));
}
}
