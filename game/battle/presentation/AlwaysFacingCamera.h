#pragma once
// Turns its object towards a camera every frame, around the vertical axis too
// when asked (alwaysFacingCamera).
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"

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
    // The camera's object, none without a camera.
    objrt::Ref<VantaEngine::GameObject> getCamera();
    // Faces the camera: forward against its view, up along its up; then, when
    // asked, turns the angles (ex, ey, ez) into (360 - ex, ey - 180, ez).
    void Update();
};
}
