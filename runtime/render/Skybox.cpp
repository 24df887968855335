/*
 * Finds the sky material for a camera and draws it on a cube centred on that camera. RenderSkybox
 * and ClearWithSkybox both take the material from GetSkyboxMaterial and end in DrawSkybox, but
 * ClearWithSkybox first loads the camera's own matrices and clip planes. DrawSkybox replaces only
 * the world and projection matrices, so the view matrix must already be on the device when it is
 * called. The pass count of the active subshader then picks between filled vertex chunks and
 * immediate-mode drawing.
 */
#include "runtime/render/Skybox.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/render/Camera.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"

#include <cstring>

namespace
{
constexpr uint32_t kMetaStrongReference = 0x800;

// Five packed floats, 20 bytes. DrawSkybox copies this straight into a chunk asked for with the
// vertex and first texture coordinate channels, so the order and size of the fields must match
// that layout.
struct SkyVertex
{
    float x, y, z;
    float u, v;
};

// Four vertices a face, faces in the order +z, -z, +x, -x, +y, -y.
constexpr SkyVertex kSkyCube[24] = {
    {-1, 1, 1, 0, 1},  {1, 1, 1, 1, 1},    {1, -1, 1, 1, 0},   {-1, -1, 1, 0, 0},  // +z
    {1, 1, -1, 0, 1},  {-1, 1, -1, 1, 1},  {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0},  // -z
    {1, 1, 1, 0, 1},   {1, 1, -1, 1, 1},   {1, -1, -1, 1, 0},  {1, -1, 1, 0, 0},   // +x
    {-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1},   {-1, -1, 1, 1, 0},  {-1, -1, -1, 0, 0}, // -x
    {-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1},   {1, 1, 1, 1, 0},    {-1, 1, 1, 0, 0},   // +y
    {-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1},   {1, -1, -1, 1, 0},  {-1, -1, -1, 0, 0}, // -y
};

// Copies the bits, since reading the integer through a float pointer would be undefined behaviour.
// Bit patterns let the projection terms sit a few steps short of -1 and -2.
float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

template <class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kMetaStrongReference);
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)

void Skybox::RegisterClass()
{
    RegisterClassRecordOf<Skybox>("Skybox", false);
}

Vanta::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox.Get();
}

void Skybox::SetMaterial(Vanta::Material* material)
{
    m_CustomSkybox = material;
}

Vanta::Material* Camera::GetSkyboxMaterial() const
{
    // A disabled component and an enabled one without a resolved material both fall through to the
    // render settings.
    if (GameObject* gameObject = GetGameObjectPtr())
        if (auto* sky = static_cast<Skybox*>(gameObject->FindComponentDerivedFrom(Skybox::kClassID)))
            if (sky->GetEnabled())
                if (Vanta::Material* material = sky->GetMaterial())
                    return material;
    const RenderSettings* settings = GetRenderSettings();
    return settings ? settings->GetSkyboxMaterial() : nullptr;
}

void Camera::RenderSkybox() const
{
    if (GetClearFlags() != kClearSkybox)
        return;
    if (Vanta::Material* material = GetSkyboxMaterial())
        DrawSkybox(material, *this);
}

void Camera::ClearWithSkybox(bool clearDepth) const
{
    // The camera's clear flags are not looked at here, unlike in RenderSkybox.
    Vanta::Material* material = GetSkyboxMaterial();
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!material || !device)
        return;
    // SetupCameraClipPlanes is given just the device, so both matrices have to be set before it
    // runs. They stay on the device after this method returns.
    const Matrix4x4f projection = GetSkyboxProjection(GetNear());
    device->SetProjectionMatrix(projection.GetPtr());
    device->SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    // Shaders that clip against the camera's planes see the sky camera's while it draws.
    SetupCameraClipPlanes(*device);
    if (clearDepth)
    {
        const float color[4] = {0, 0, 0, 0};
        ClearRenderTarget(kClearDepth, color, 1.0f, 0);
    }
    DrawSkybox(material, *this);
}

void DrawSkybox(Vanta::Material* material, const Camera& camera)
{
    GfxDevice* devicePtr = CurrentGfxDevicePtr();
    if (!material || !devicePtr)
        return;
    GfxDevice& device = *devicePtr;
    // Puts the matrices back on every way out, including the return for a shader without
    // subshaders.
    DeviceMatrixScope keep(device);

    // With near 0.3 and far 1000 the near plane becomes 0.003 and the cube's faces lie 10000 from
    // the camera.
    const float nearPlane = camera.GetNear() * 0.01f;
    const float farPlane = camera.GetFar() * 10.0f;
    Matrix4x4f projection =
        camera.GetOrthographic() ? Matrix4x4f::Identity() : camera.GetSkyboxProjection(nearPlane);
    // The far plane at infinity.
    projection.Get(2, 2) = FloatFromBits(0xbf7fffefu);
    // At distance d the depth comes to about 0.999999 - 2 * nearPlane / d: near -1 at the near
    // plane and below 1 however far the cube lies. An orthographic camera starts from the
    // identity, so this term gives its sky perspective too.
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = FloatFromBits(0xbffffff8u) * nearPlane;
    Matrix4x4f world;
    world.SetScale(Vector3f(farPlane, farPlane, farPlane));
    const Vector3f position = camera.GetPosition();
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetWorldMatrix(world.GetPtr());

    Shader* shader = material->GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!runtime || runtime->GetSubShaders().Size() == 0)
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    const int passes = runtime->GetActiveSubShader().GetPassCount();
    if (passes == 6)
    {
        const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            // A refused chunk costs only its own face; the loop goes on with the next.
            if (!vbo.GetChunk(mask, 4, 0, kDynamicQuads, &vertices, &indices))
                continue;
            std::memcpy(vertices, &kSkyCube[face * 4], sizeof(SkyVertex) * 4);
            vbo.ReleaseChunk(4, 0);
            // The face number is also the pass number, so the passes must follow the face order of
            // kSkyCube.
            if (const VertexChannelMap* channels = material->SetPassWithShader(face, shader, subShader))
                vbo.DrawChunk(*channels);
        }
        return;
    }
    for (int pass = 0; pass < passes; ++pass)
    {
        if (!material->SetPassWithShader(pass, shader, subShader))
            continue;
        device.ImmediateBegin(kPrimitiveQuads);
        for (const SkyVertex& vertex : kSkyCube)
        {
            device.ImmediateTexCoordAll(vertex.x, vertex.y, vertex.z);
            device.ImmediateVertex(vertex.x, vertex.y, vertex.z);
        }
        device.ImmediateEnd();
    }
}
