#pragma once
// Turns its object towards a camera every frame, around the vertical axis too
// when asked (alwaysFacingCamera).
#include "api/Behaviours.h"
#include "api/Camera.h"

namespace game
{
class alwaysFacingCamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(alwaysFacingCamera, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Camera> m_Camera;
    objrt::Bool rotateHorizontal;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void setCamera(objrt::Ref<VantaEngine::Camera> camera, bool rotateY)
    {
        m_Camera = camera;
        rotateHorizontal = rotateY;
    }
};
}
