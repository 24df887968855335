#pragma once
// The difficulty choice of an event, of a whole event or of one of its locations.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MEventData;
class MEventLocationData;

class VortexDifficultyPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VortexDifficultyPopup, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<MEventData> /*eventdata*/) {}
    void Init(objrt::Ref<MEventData> /*eventData*/, objrt::Ref<MEventLocationData> /*locationData*/) {}
};
}
