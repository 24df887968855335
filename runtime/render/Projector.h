#pragma once
// A projector: while enabled and active, each visible renderer inside its frustum (and
// not on an ignored layer) is drawn once more with the projector's material, whose
// shader gets "_Projector", "_ProjectorDistance" and "_ProjectorClip" to map the
// renderer's vertices into the projector's texture and depth range. It hangs in the
// camera registry's render-queue hooks at its material's queue (2000 becomes 2501).
#include "runtime/core/math/Matrix.h"
#include "runtime/player/Behaviour.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/serialize/PPtr.h"

namespace Vanta
{
class Material;
}

class Projector : public Behaviour, public RenderQueueHook
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 119;

    Projector(MemoryLabel label, int mode);
    ~Projector() override;
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // Data written under the old names "m_IsOrthoGraphic" and "m_OrthoGraphicSize".
    static void InitClass();

    // The hook: draws the projection over the camera's visible renderers.
    void RenderQueueHookCallback(const CameraCullOutput& cullOutput) override;

    // The queue the projector hangs at: its material's, 2000 moved to 2501; 2501 without one.
    int GetHookQueue() const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    Vanta::Material* GetMaterial() const;
    void SetMaterial(Vanta::Material* material);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers.m_Bits = layers; }

    // The projection (perspective, or orthographic over near..far).
    Matrix4x4f GetProjectionMatrix() const;

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Vanta::Material> m_Material;
    CameraLayerMask m_IgnoreLayers;
    bool m_Hooked = false;
};
