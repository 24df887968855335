#pragma once
// The child-protection information.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class JapanTransactionChildProtectionPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(JapanTransactionChildProtectionPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
