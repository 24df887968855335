#pragma once
// The demo's immediate-mode GUI: a box titled "Vanta" holding a label that counts the
// taps on the button below it, and a laid-out window that can be dragged by its title
// bar, drawn with the built-in skin.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "objrt/prelude.h"

namespace game
{
class DemoGUI : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DemoGUI, VantaEngine::RiziBehaviour)

public:
    void ctor();
    void OnGUI();
    // The window's contents: a label and the title bar as the drag area.
    void DoWindow(int32_t id);

    // The taps so far (not stored).
    int32_t m_Taps;
    // Where the window is; a drag moves it (not stored).
    VantaEngine::Rect m_Window;
};
}
