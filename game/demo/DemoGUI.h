#pragma once
// The demo's immediate-mode GUI: a box titled "Vanta" holding a label that counts the
// taps on the button below it, drawn with the built-in skin.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class DemoGUI : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DemoGUI, VantaEngine::RiziBehaviour)

public:
    void OnGUI();

    // The taps so far (not stored).
    int32_t m_Taps;
};
}
