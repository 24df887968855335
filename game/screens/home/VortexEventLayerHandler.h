#pragma once
// The event screen of one event.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MEventData;

class VortexEventLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VortexEventLayerHandler, VantaEngine::RiziBehaviour)

public:
    void InitEventData(objrt::Ref<MEventData> /*eventData*/, int32_t /*imageID*/) {}
};
}
