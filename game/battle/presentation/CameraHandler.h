#pragma once
// The battle cameras: the container that shakes and the 3D battle camera, and the
// shake control on the container.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/base/Task.h"

namespace game
{
class CameraVibration : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CameraVibration, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // A task of one camera shake; none until the shakes are built.
    objrt::Ref<UlviBase::Task> generateSingleVibrationTask() { return nullptr; }
};

class CameraHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CameraHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_cameraContainer;
    objrt::Ref<VantaEngine::Camera> m_camera3D;
    // The camera that draws the battle while no cut-in runs.
    objrt::Ref<VantaEngine::Camera> m_staticCamera;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_cameraContainer() { return m_cameraContainer; }
    void set_cameraContainer(objrt::Ref<VantaEngine::GameObject> value) { m_cameraContainer = value; }
    objrt::Ref<VantaEngine::Camera> get_camera3D() { return m_camera3D; }
    void set_camera3D(objrt::Ref<VantaEngine::Camera> value) { m_camera3D = value; }
    objrt::Ref<VantaEngine::Camera> get_staticCamera() { return m_staticCamera; }
    void set_staticCamera(objrt::Ref<VantaEngine::Camera> value) { m_staticCamera = value; }
    // The world point under the HUD's collection icon, where collected rewards
    // fly; the battle's effects place it.
    virtual VantaEngine::Vector3 GetItemCollectionPoint() { return VantaEngine::Vector3::get_zero(); }
    // The world point under the HUD's gold counter, where coins fly.
    virtual VantaEngine::Vector3 GetCoinCollectionPoint() { return VantaEngine::Vector3::get_zero(); }
};
}
