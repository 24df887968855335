#pragma once
// The sky of a camera: a `Skybox` component on the camera's game object names its own
// sky material; without one the scene's render settings give it. DrawSkybox draws a
// cube around the camera, far out and with an infinite far plane so that it is never
// clipped: one pass per face for six-pass shaders, else every pass over the whole cube
// with the cube's position as the texture coordinate (for cube maps).
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"

class Camera;
namespace Vanta
{
class Material;
}

class Skybox : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 45;

    Skybox(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void EnterActiveState() override {}
    void LeaveActiveState() override {}

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

    // The resolved "m_CustomSkybox", or null.
    Vanta::Material* GetMaterial() const;
    void SetMaterial(Vanta::Material* material);

private:
    PPtr<Vanta::Material> m_CustomSkybox;
};

// Draws the sky cube with the material for the camera (nothing without a material).
// The device's world, view and projection matrices are kept and put back.
void DrawSkybox(Vanta::Material* material, const Camera& camera);
