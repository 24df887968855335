#pragma once
// The blur image effect a camera carries under an open popup: its settings only;
// the effect is switched on and off as a behaviour.
#include "api/Behaviours.h"

namespace game
{
class Blur : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Blur, VantaEngine::RiziBehaviour)

public:
    int32_t downsample;
    float blurSize;
    int32_t blurIterations;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        downsample = 1;
        blurSize = 3.0f;
        blurIterations = 2;
    }
};
}
