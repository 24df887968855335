/*
 * Draws its controls anew on each OnGUI call and keeps just the tap count and the window's
 * rectangle between calls.
 */
#include "game/demo/DemoGUI.h"

#include "api/GUI.h"
#include "api/GUILayout.h"

#include <string>

namespace game
{
using VantaEngine::GUI;
using VantaEngine::GUILayout;
using VantaEngine::Rect;

void DemoGUI::ctor()
{
    RiziBehaviour::ctor();
    // The window starts with x from 330 to 470 and y from 100 to 180.
    m_Window = Rect(330.0f, 100.0f, 140.0f, 80.0f);
}

void DemoGUI::OnGUI()
{
    GUI::Box(Rect(10.0f, 10.0f, 140.0f, 110.0f), OBJRT_STR("Vanta"));
    GUI::Label(Rect(20.0f, 40.0f, 120.0f, 24.0f), System::String::NewUtf8("Taps: " + std::to_string(m_Taps)));
    // The label above was drawn with the old count, so a tap shows from the next call on.
    if (GUI::Button(Rect(20.0f, 72.0f, 120.0f, 36.0f), OBJRT_STR("Tap me")))
        ++m_Taps;
    // Window returns the rectangle after dragging; unless it is stored, the window would not move.
    m_Window = GUILayout::Window(1, m_Window,
                                 objrt::NewDelegate<GUI::WindowFunction>(objrt::Ref<DemoGUI>(this), &DemoGUI::DoWindow),
                                 OBJRT_STR("Window"), nullptr);
}

void DemoGUI::DoWindow(int32_t)
{
    GUILayout::Label(OBJRT_STR("Inside"), nullptr);
    // The width of 10000 covers the whole title bar however wide the window is.
    GUI::DragWindow(Rect(0.0f, 0.0f, 10000.0f, 20.0f));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DemoGUI, "", "DemoGUI")
{
    using T = game::DemoGUI;
    c.Field("m_Taps", &T::m_Taps, Private);
    c.Field("m_Window", &T::m_Window, Private);
    c.Ctor(&T::ctor);
    c.Method("OnGUI", &T::OnGUI, Private);
    c.Method("DoWindow", &T::DoWindow, Private);
}
