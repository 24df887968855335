#pragma once
// The scene around a UI controls test: the UI graphics scene with an event system, its
// touch input module and an overlay canvas with a graphic raycaster, so that touches
// through the shell reach the controls as the event system's events in a running loop.
// The canvas fills the 640 × 960 pixel screen, one canvas unit a pixel, its centre at
// the screen's centre; the shell's touches are in points (half a pixel).
#include "api/ui/GraphicRaycaster.h"
#include "api/ui/Image.h"
#include "api/ui/Selectable.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/InputModules.h"
#include "plat/view.h"
#include "runtime/text/Font.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

namespace ui_test
{
namespace ES = VE::EventSystems;

class UIControlsTest : public UIGraphicsTest
{
protected:
    // The text classes join before the first shell starts the object model, whichever
    // suite runs first (the input field's label is a text).
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterTextClasses);
        UIGraphicsTest::SetUpTestSuite();
    }
    const char* TestImage() const override { return "ui-controls-tests.dll"; }
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        VE::UI::Selectable::S().s_List->Clear();
        ::GameObject* system = NewObject("system");
        m_System = Add<ES::EventSystem>(system);
        m_Module = Add<ES::TouchInputModule>(system);
        m_Canvas = CanvasRoot();
        Rect(m_Canvas)->set_sizeDelta(VE::Vector2{640, 960});
        m_Raycaster = Add<VE::UI::GraphicRaycaster>(m_Canvas);
    }
    void TearDown() override
    {
        plat::TouchInjector::Get().Reset();
        UIGraphicsTest::TearDown();
        VE::UI::Selectable::S().s_List->Clear();
    }

    // A control of class T on an image of that size, centred at (x, y) canvas units
    // from the canvas's centre.
    template <class T>
    Ref<T> Control(const char* name, float x = 0, float y = 0, float width = 100, float height = 100,
                   ::GameObject* parent = nullptr)
    {
        Ref<VE::UI::Image> image = Graphic<VE::UI::Image>(name, parent ? parent : m_Canvas, width, height);
        image->get_rectTransform()->set_anchoredPosition(VE::Vector2{x, y});
        return Add<T>(Native(image));
    }
    static ::GameObject* Native(Ref<VE::Component> component)
    {
        return static_cast<::GameObject*>(Object::FindByInstanceID(component->get_gameObject()->GetInstanceID()));
    }
    // The shell point over the canvas position (x, y) from its centre.
    static plat::Point At(float x, float y) { return plat::Point{(320 + x) / 2, (480 - y) / 2}; }
    static plat::TouchInjector& Touch() { return plat::TouchInjector::Get(); }
    void Down(float x, float y, int finger = 0) { Touch().Down(finger, At(x, y)); }
    void Move(float x, float y, int finger = 0) { Touch().Move(finger, At(x, y)); }
    void Up(float x, float y, int finger = 0) { Touch().Up(finger, At(x, y)); }
    // A tap at (x, y): down in one frame, up in the next.
    void Tap(float x, float y)
    {
        Down(x, y);
        Frame();
        Up(x, y);
        Frame();
    }
    // The colour the graphic's renderer shows.
    static VE::Color Shown(Ref<VE::UI::Graphic> graphic) { return graphic->get_canvasRenderer()->GetColor(); }

    Ref<ES::EventSystem> m_System;
    Ref<ES::TouchInputModule> m_Module;
    ::GameObject* m_Canvas = nullptr;
    Ref<VE::UI::GraphicRaycaster> m_Raycaster;
};

inline ::testing::AssertionResult ColorNear(VE::Color actual, VE::Color expected, float tolerance = 2e-3f)
{
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") is not (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}
} // namespace ui_test
