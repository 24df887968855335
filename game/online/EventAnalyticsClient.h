#pragma once
// The categorised-event analytics client's scene component; the analytics facade
// finds it, or makes it, when it sets the kits up.
#include "api/Behaviours.h"
#include "objrt/register.h"

namespace game
{
// The categorised-event client's scene component; the facade finds it, or makes
// it, when it sets the kits up.
class EventAnalyticsClient : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EventAnalyticsClient, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_configured;
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

}
