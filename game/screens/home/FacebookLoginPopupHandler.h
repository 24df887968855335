#pragma once
// The first run's social-network login offer.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class FacebookLoginPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FacebookLoginPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
