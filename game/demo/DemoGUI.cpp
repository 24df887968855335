#include "game/demo/DemoGUI.h"

#include "api/GUI.h"

#include <string>

namespace game
{
using VantaEngine::GUI;
using VantaEngine::Rect;

void DemoGUI::OnGUI()
{
    GUI::Box(Rect(10.0f, 10.0f, 140.0f, 110.0f), OBJRT_STR("Vanta"));
    GUI::Label(Rect(20.0f, 40.0f, 120.0f, 24.0f), System::String::NewUtf8("Taps: " + std::to_string(m_Taps)));
    if (GUI::Button(Rect(20.0f, 72.0f, 120.0f, 36.0f), OBJRT_STR("Tap me")))
        ++m_Taps;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DemoGUI, "", "DemoGUI")
{
    using T = game::DemoGUI;
    c.Field("m_Taps", &T::m_Taps, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
}
