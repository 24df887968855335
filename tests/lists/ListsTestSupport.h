#pragma once
// The scene of a list test: the event camera over a 640 x 960 screen (one world unit a
// pixel, the screen's centre at the origin), and a clipped panel object at y 250 whose
// clip range (0, −250, 300, 600) puts the window at −300..300 in the world, so the
// first row (a 300 x 100 sliced sprite whose top is the list's origin + 50) starts at
// the window's top. Rows carry a box collider, a probe of the event camera's
// notifications, and whatever the test adds; touches are the shell's.
#include "api/values/Vector.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include <string>

namespace lists_test
{
using namespace widget_events_test;
using VE::Vector3;

class ListsTest : public WidgetEventsTest
{
protected:
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        EventCamera("camera");
    }
    // The panel object and its clipping UIPanel.
    void BuildPanel(Vector3 at = Vector3(0, 250, 0), VE::Vector4 clip = VE::Vector4(0, -250, 300, 600))
    {
        m_PanelObject = NewObject("List");
        m_PanelObject->GetTransformComponent()->SetLocalPosition(Vector3f(at.x, at.y, at.z));
        m_Panel = Add<game::UIPanel>(m_PanelObject);
        m_Panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        m_Panel->set_clipRange(clip);
    }
    // A row template under the panel: a collider of width x height and a probe on the
    // row, a sliced sprite of that size centred on it in a child (lists lay their
    // rows out at scale one).
    ::GameObject* Template(float width = 300.0f, float height = 100.0f)
    {
        ::GameObject* row = NewObject("Template", m_PanelObject);
        AddNative<BoxCollider>(row)->SetSize(Vector3f(width, height, 0));
        Add<NotificationProbe>(row);
        ::GameObject* sprite = NewObject("Sprite", row);
        sprite->GetTransformComponent()->SetLocalScale(Vector3f(width, height, 1));
        Add<game::UISlicedSprite>(sprite)->set_pivot(game::UIWidget::Pivot::Center);
        return row;
    }
    Ref<VE::GameObject> PanelScript() { return Script(m_PanelObject); }
    Vector3 Pos() { return PanelScript()->get_transform()->get_localPosition(); }
    VE::Vector4 Clip() { return m_Panel->get_clipRange(); }
    Ref<VE::GameObject> Child(const char* name)
    {
        Ref<VE::Transform> t = PanelScript()->get_transform()->Find(System::String::NewUtf8(name));
        return t ? t->get_gameObject() : Ref<VE::GameObject>(nullptr);
    }
    // Down at (x, y0), then 20 units a frame to y1.
    void DragBy(float x, float y0, float y1)
    {
        Touch().Down(0, At(x, y0));
        Frame();
        const float step = y1 < y0 ? -20.0f : 20.0f;
        for (float y = y0 + step; step < 0 ? y >= y1 : y <= y1; y += step)
        {
            Touch().Move(0, At(x, y));
            Frame();
        }
    }

    ::GameObject* m_PanelObject = nullptr;
    Ref<game::UIPanel> m_Panel;
};
}
