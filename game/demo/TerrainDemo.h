#pragma once
// The terrain bundle's script, on the camera. One second in it logs the active terrain's
// height under the terrain's centre ("SampleHeight <h>") and where a ray cast straight
// down there hits ("Raycast hit <name> at <y>"), and puts the "Marker" object on the hit;
// then ("Rough probe at <x> <z>") the same two lines at a point of the rough patch.
#include "api/Behaviours.h"
#include "api/Physics.h"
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
    // Logs where a ray straight down onto the point hits; false (logged) when nothing.
    static bool ProbeDown(const VantaEngine::Vector3& point, float baseHeight, VantaEngine::RaycastHit& hit);

    bool m_Done;
};
}
