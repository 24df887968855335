#pragma once
// The home screen's side menu: it registers itself with the popup service when it
// wakes, which then switches it on and off.
#include "api/Behaviours.h"

namespace game
{
class UISideMenu : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UISideMenu, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_menuEnabled;

    void Awake();
    void SetMenuEnable(bool isEnable) { m_menuEnabled = isEnable; }
};
}
