/*
 * Draws a material a second time over renderers the camera has already found visible, placing it
 * by matrices built from this object's transform and lens values. Entering the active state hangs
 * the object in the camera registry's render-queue hooks, and leaving it or destroying the object
 * takes it out. The registry then calls back with the cull results; the callback builds the
 * projection, filters the visible nodes and draws the rest pass by pass. CheckConsistency keeps
 * the lens values usable as divisors, which the matrix code relies on. The device's view and world
 * matrices are shared state, so the callback puts them back when it ends.
 */
#include "runtime/render/Projector.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kMetaStrongReference = 0x800;

// A magnitude below 1e-8 becomes 1e-8 with the value's sign.
float AwayFromZero(float value)
{
    // Zero itself becomes +1e-8, so the result can be divided by; -3e-9 becomes -1e-8, and 0.5
    // passes unchanged.
    if (std::fabs(value) < 1e-8f)
        return value < 0.0f ? -1e-8f : 1e-8f;
    return value;
}

void SetMatrix(GfxDevice& device, const char* name, const Matrix4x4f& matrix)
{
    int index = -1;
    // A name that is not a built-in matrix is skipped silently.
    if (FindBuiltinMatrixParam(name, index))
        device.GetBuiltinParamValues().SetMatrix(index, matrix.GetPtr());
}
} // namespace

Projector::Projector(MemoryLabel label, int mode) : Behaviour(label, mode) {}

Projector::~Projector()
{
    // Only an object still hooked touches the registry, which may already be gone by now.
    if (m_Hooked)
        if (CameraRegistry* registry = GetCameraRegistryPtr())
            registry->RemoveRenderQueueHook(this);
}

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kMetaStrongReference);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kMetaStrongReference);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kMetaStrongReference);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    // The one-byte bool is padded here so that the float after it starts aligned; moving either
    // field changes the data layout.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", kMetaStrongReference);
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}

IMPLEMENT_OBJECT_SERIALIZE(Projector)

void Projector::RegisterClass()
{
    RegisterClassRecordOf<Projector>("Projector", false);
}

void Projector::InitClass()
{
    RegisterRenamedField("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterRenamedField("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::Reset()
{
    // The material is left as it was; only the lens values and the layer mask return to their
    // defaults.
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        // An orthographic range may be negative or run backwards, so only its length is held to at
        // least 0.01, keeping its direction: near 5 with far 4.995 gives far 4.99.
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        // Perspective needs a positive near plane with far beyond it, and near is fixed first
        // because far is measured from it: near -1, far 0 become 0.01 and 0.02.
        m_NearClipPlane = std::max(m_NearClipPlane, 0.01f);
        m_FarClipPlane = std::max(m_FarClipPlane, m_NearClipPlane + 0.01f);
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

Vanta::Material* Projector::GetMaterial() const
{
    return m_Material.Get();
}

void Projector::SetMaterial(Vanta::Material* material)
{
    m_Material = material;
}

int Projector::GetHookQueue() const
{
    Vanta::Material* material = GetMaterial();
    if (!material)
        return 2501;
    const int queue = material->GetRenderQueue();
    return queue == 2000 ? 2501 : queue;
}

void Projector::EnterActiveState()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    if (!registry)
        return;
    // Removing first keeps a single registration when the state is entered twice. The queue is
    // read at this moment.
    registry->RemoveRenderQueueHook(this);
    registry->AddRenderQueueHook(this, GetHookQueue());
    m_Hooked = true;
}

void Projector::LeaveActiveState()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveRenderQueueHook(this);
    m_Hooked = false;
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The view looks down negative z: with near 1 and far 3 the z terms are -1 and -2, so z =
        // -1 maps to -1 and z = -3 to 1. The size is half the height, and the aspect ratio widens
        // x.
        const float s = m_OrthographicSize, a = m_AspectRatio, n = m_NearClipPlane, f = m_FarClipPlane;
        projection.SetZero();
        projection.Get(0, 0) = 1.0f / (s * a);
        projection.Get(1, 1) = 1.0f / s;
        projection.Get(2, 2) = -2.0f / (f - n);
        projection.Get(2, 3) = -(f + n) / (f - n);
        projection.Get(3, 3) = 1.0f;
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return projection;
}

void Projector::RenderQueueHookCallback(const CameraCullOutput& cullOutput)
{
    Vanta::Material* material = GetMaterial();
    if (!material || cullOutput.replacementShader)
        return;
    Camera* camera = GetCameraRegistryPtr() ? GetCameraRegistry().GetCurrentCamera() : nullptr;
    GameObject* gameObject = GetGameObjectPtr();
    // The projector's own layer must be one the camera draws. The range test comes before the
    // shift, which is undefined for 32 or more.
    if (!camera || !gameObject || gameObject->GetLayer() >= 32 ||
        !(camera->GetCullingMask() & (1u << gameObject->GetLayer())))
        return;
    Shader* shader = material->GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!runtime)
        return;
    Transform* transform = gameObject->GetTransformComponent();
    if (!transform)
        return;

    GfxDevice& device = CurrentGfxDevice();
    float savedView[16], savedWorld[16];
    std::memcpy(savedView, device.GetViewMatrix(), sizeof(savedView));
    std::memcpy(savedWorld, device.GetWorldMatrix(), sizeof(savedWorld));

    const Matrix4x4f projection = GetProjectionMatrix();
    // Leaving out scale means that scaling the object does not resize the projection.
    const Matrix4x4f view = transform->GetWorldToLocalMatrixNoScale();
    Matrix4x4f flipZ, halve, toTexture, zToX;
    flipZ.SetScale(Vector3f(1, 1, -1));
    halve.SetScale(Vector3f(0.5f, 0.5f, 1));
    toTexture.SetTranslate(Vector3f(0.5f, 0.5f, 0));
    // Copies z into x, so a shader can read depth along the projector as its first coordinate.
    zToX.SetIdentity();
    zToX.Get(0, 0) = 0.0f;
    zToX.Get(0, 2) = 1.0f;
    // Reads right to left: world to projector space, halve x and y, negate z for the projection,
    // project, then add half of w. With orthographic size 10 and aspect 1, x = 10 becomes 5, then
    // 0.5, then 1, while x = -10 ends at 0.
    const Matrix4x4f projectorMatrix = toTexture * projection * flipZ * halve * view;
    Matrix4x4f distanceScale, clipScale, clipShift;
    distanceScale.SetScale(Vector3f(1.0f / m_FarClipPlane, 1.0f / m_FarClipPlane, 1.0f / m_FarClipPlane));
    const float range = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    clipScale.SetScale(Vector3f(range, range, range));
    clipShift.SetTranslate(Vector3f(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane));
    // With near 1 and far 5, a point at depth 3 gets 3/5 = 0.6 here and (3 - 1)/4 = 0.5 from the
    // clip matrix, whose shift is applied before its scale.
    const Matrix4x4f distanceMatrix = zToX * distanceScale * view;
    const Matrix4x4f clipMatrix = zToX * clipScale * clipShift * view;
    Plane planes[6];
    // The halving is left out here, since it would double the width and height of the culled
    // volume.
    ExtractFrustumPlanes(projection * flipZ * view, planes);

    const int subShader = shader->GetActiveSubShaderIndex();
    const int passCount = material->GetPassCount();
    for (const VisibleNode& node : cullOutput.visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (!renderer || node.layer < 0 || node.layer >= 32 || (m_IgnoreLayers.m_Bits & (1u << node.layer)))
            continue;
        if (!IntersectAABBFrustum(node.transformInfo.worldAABB, planes))
            continue;
        // The world matrix read below must be current before it goes into the three products.
        if (renderer->IsTransformDirty() || renderer->IsBoundsDirty())
            renderer->UpdateTransformInfo();
        const TransformInfo& info = renderer->GetTransformInfo();
        // Including the world matrix lets the shader start from object-space vertices. The values
        // depend on the renderer alone, so one set serves all passes.
        SetMatrix(device, "_Projector", projectorMatrix * info.worldMatrix);
        SetMatrix(device, "_ProjectorDistance", distanceMatrix * info.worldMatrix);
        SetMatrix(device, "_ProjectorClip", clipMatrix * info.worldMatrix);
        for (int pass = 0; pass < passCount; ++pass)
        {
            const VertexChannelMap* channels = material->SetPassWithShader(pass, shader, subShader);
            if (!channels)
                continue;
            SetDeviceWorldMatrix(device, info.worldMatrix, info.transformType);
            const int slots = renderer->GetMaterialCount();
            for (int slot = 0; slot < slots; ++slot)
            {
                // The renderer's own material is asked only whether it refuses projectors; a slot
                // without a material or shader is still drawn.
                Vanta::Material* own = renderer->GetMaterial(slot);
                Shader* ownShader = own ? own->GetShader() : nullptr;
                if (ownShader && ownShader->GetRuntime() && ownShader->GetRuntime()->IgnoresProjector())
                    continue;
                renderer->Render(renderer->GetSubsetIndex(slot), *channels);
            }
        }
    }
    // Every early return lies above the save, so each path that changes the matrices reaches this
    // restore.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
