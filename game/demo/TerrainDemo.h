#pragma once
// The terrain bundle's script, on the camera. One second in it logs the active terrain's
// height under the terrain's centre ("SampleHeight <h>") and where a ray cast straight
// down there hits ("Raycast hit <name> at <y>"), and puts the "Marker" object on the hit.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class TerrainDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TerrainDemo, VantaEngine::RiziBehaviour)

public:
    void ctor()
    {
        m_Done = false;
        VantaEngine::RiziBehaviour::ctor();
    }
    void Update();

    bool m_Done;
};
}
