#pragma once
// The fade overlay the popup service keeps from its first frame; its fading comes
// with the game's chrome.
#include "api/Behaviours.h"

namespace game
{
class FadePopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FadePopup, VantaEngine::RiziBehaviour)
};
}
