#pragma once
// The first run's terms and conditions.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class TermsAndConditionPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TermsAndConditionPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
