/*
 * Keeps a list of halo records and turns it into one triangle strip per camera. Halo components
 * and lights both get a handle from AddHalo(), refresh their record through UpdateHalo() and give
 * it back through DeleteHalo(); lights come in through hooks installed at start-up. While a camera
 * renders, the registry calls RenderQueueHookCallback(), which has WriteHaloVertices() cull, fade
 * and build the visible records in view space and then draws them with a shared material. Handle 0
 * means "no halo" throughout.
 */
#include "runtime/render/Halo.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/ReplacementRendering.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"

#include <algorithm>

namespace
{
PPtr<Vanta::Material> s_HaloMaterial;

// A missing game object counts as layer 0, which gives bit 1; layer 5 gives 32. Shifting by 32 or
// more is undefined, so such layers give 0, which matches no culling mask and hides the halo.
uint32_t LayerBit(const GameObject* gameObject)
{
    const uint32_t layer = gameObject ? gameObject->GetLayer() : 0;
    return layer < 32 ? 1u << layer : 0u;
}

// The cast relies on the handler being registered for Halo's class ID. Moves of an inactive halo
// cost little, because Refill() returns at once on handle 0.
void OnHaloTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->Refill();
}

// The lights' view of the manager.
int LightAddHalo()
{
    // Without a manager the light gets handle 0. Real handles start at 1, so later updates or
    // deletes with 0 match no record.
    HaloManager* manager = GetHaloManager();
    return manager ? manager->AddHalo() : 0;
}
void LightUpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask)
{
    if (HaloManager* manager = GetHaloManager())
        manager->UpdateHalo(handle, position, color, size, layerMask);
}
void LightDeleteHalo(int handle)
{
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(handle);
}

// Scales a channel by k in 0..255 without a division. Adding 1 makes 255 exact: 200 * 256 >> 8 is
// 200. With k at 127 the result is 100, and k at 0 gives 0 for every channel.
uint8_t Scale(uint8_t channel, int k)
{
    return static_cast<uint8_t>((channel * (k + 1)) >> 8);
}
} // namespace

HaloManager* GetHaloManager()
{
    return dynamic_cast<HaloManager*>(GetManagerInSlot(kHaloManagerSlot));
}

Vanta::Material* GetHaloMaterial()
{
    if (Vanta::Material* material = s_HaloMaterial)
        return material;
    // A failed lookup is not remembered, so the shader is searched for again on each call until it
    // is found.
    Shader* shader = FindCameraDepthShader("Hidden/Internal-Halo", "Internal-Halo.shader");
    if (!shader)
        return nullptr;
    Vanta::Material* material = Vanta::Material::CreateWithShader(shader, 13);
    material->BuildPropertySheet();
    // The falloff texture is optional: without it the material is still made and kept.
    if (Texture2D* falloff = GetBuiltinHaloTexture())
        material->SetTexture(FastPropertyName("_HaloFalloff"), falloff);
    s_HaloMaterial = PPtr<Vanta::Material>(material);
    return material;
}

void ForgetHaloMaterial()
{
    if (Vanta::Material* material = s_HaloMaterial)
        DestroyObjectNow(material);
    s_HaloMaterial = PPtr<Vanta::Material>();
}

// The caller provides room for 21 * n vertices. Skipped halos leave no gap, so the output is
// packed and the answer may be 0.
uint32_t WriteHaloVertices(const HaloInstance* halos, size_t n, const Matrix4x4f& worldToCamera, uint32_t cullingMask,
                           StripVertex* out)
{
    uint32_t written = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const HaloInstance& record = halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(record.position);
        // View space looks down negative z, so this keeps halos whose centre is at least one
        // radius ahead: with r = 5, z = -5 passes and z = -4 does not.
        const float r = record.size;
        // NaN positions or sizes fail these tests and are skipped.
        if (!(p.z <= -r) || (record.layerMask & cullingMask) == 0)
            continue;
        ColorRGBA32 color = record.color;
        // Between two radii and one radius away the halo fades to nothing, so it does not pop out
        // at the limit above. With r = 5 and z = -7.5, k is 128 and a channel of 200 becomes 100;
        // at z = -5 it is 0. A size of 0 never reaches the division, because z is then at most 0
        // and this test fails.
        if (p.z > -2.0f * r)
        {
            const int k = static_cast<int>(255.0f * (-p.z / r - 1.0f) + 0.5f);
            const int kc = std::min(std::max(k, 0), 255);
            color = ColorRGBA32(Scale(color.r, kc), Scale(color.g, kc), Scale(color.b, kc), Scale(color.a, kc));
        }
        // The centre is raised a third of the radius towards the camera, which makes the halo a
        // shallow cone, not a flat square.
        const StripVertex centre{Vector3f(p.x, p.y, p.z + 0.333f * r), color, 0.5f, 0.5f};
        auto ring = [&](float dx, float dy, float u, float v) {
            return StripVertex{Vector3f(p.x + dx, p.y + dy, p.z), color, u, v};
        };
        StripVertex* v = out + written;
        *v++ = centre;
        *v++ = centre;
        // The nine points walk round a square of side 2r and end where they began, which closes
        // the ring with eight visible triangles.
        const StripVertex points[9] = {ring(-r, 0, 0, 0.5f), ring(-r, -r, 0, 0),  ring(0, -r, 0.5f, 0),
                                       ring(r, -r, 1, 0),    ring(r, 0, 1, 0.5f), ring(r, r, 1, 1),
                                       ring(0, r, 0.5f, 1),  ring(-r, r, 0, 1),   ring(-r, 0, 0, 0.5f)};
        // Going back to the centre after each point draws a fan as a strip: point, centre, next
        // point is a real triangle, and centre, point, centre has no area. The doubled centres at
        // both ends make the joining triangles between halos empty too. The count is 2 + 9 * 2 + 1
        // = 21, and WriteHaloVertices() and its caller must agree on it.
        for (const StripVertex& point : points)
        {
            *v++ = point;
            *v++ = centre;
        }
        *v++ = centre;
        written += 21;
    }
    return written;
}

// ---------------------------------------------------------------------------
// HaloManager

HaloManager::HaloManager(MemoryLabel label, int mode) : LevelGameManager(label, mode) {}

HaloManager::~HaloManager()
{
    // The registry may already be gone when the manager dies. If it still lives, the hook has to
    // be removed, or it would call a destroyed object.
    if (m_Hooked)
        if (CameraRegistry* registry = GetCameraRegistryPtr())
            registry->RemoveRenderQueueHook(this);
}

void HaloManager::RegisterClass()
{
    RegisterClassRecordOf<HaloManager>("HaloManager", false);
}

namespace
{
// The lights reach the halo manager through these hooks, installed with the module at
// start-up and removed at exit.
void InstallHaloLightHooks()
{
    LightEffectHooks hooks = GetLightEffectHooks();
    hooks.addHalo = &LightAddHalo;
    hooks.updateHalo = &LightUpdateHalo;
    hooks.deleteHalo = &LightDeleteHalo;
    SetLightEffectHooks(&hooks);
}

void RemoveHaloLightHooks()
{
    // Only the three halo entries are cleared; other light effects keep theirs. The material
    // reference is dropped here without destroying the material, which is the job of
    // ForgetHaloMaterial().
    LightEffectHooks hooks = GetLightEffectHooks();
    hooks.addHalo = nullptr;
    hooks.updateHalo = nullptr;
    hooks.deleteHalo = nullptr;
    SetLightEffectHooks(&hooks);
    s_HaloMaterial = PPtr<Vanta::Material>();
}
// The initialiser registers the pair during static initialisation, with the variable's own address
// as the first argument; nothing else has to call it.
[[maybe_unused]] void* s_HaloLightHooks =
    RegisterInitCleanupPair(&s_HaloLightHooks, &InstallHaloLightHooks, &RemoveHaloLightHooks, 0);
} // namespace

void HaloManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // A repeated load must not add the hook twice. If there was no registry, m_Hooked stays false
    // and the next PostLoad() tries again.
    if (m_Hooked)
        return;
    if (CameraRegistry* registry = GetCameraRegistryPtr())
    {
        registry->AddRenderQueueHook(this, kRenderQueue);
        m_Hooked = true;
    }
}

int HaloManager::AddHalo()
{
    // Records are appended, so handles rise through the list and the last is the highest. With 1,
    // 2, 3 in use, deleting 2 makes the next handle 4, but deleting 3 makes it 3 again, so a
    // handle must be forgotten once deleted.
    const int handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    HaloInstance record;
    record.handle = handle;
    m_Halos.push_back(record);
    return handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask)
{
    // An unknown handle changes nothing and raises no error.
    for (HaloInstance& record : m_Halos)
        if (record.handle == handle)
        {
            record.position = position;
            record.color = color;
            record.size = size;
            record.layerMask = layerMask;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    for (auto it = m_Halos.begin(); it != m_Halos.end(); ++it)
        if (it->handle == handle)
        {
            // erase() keeps the order of the rest, which AddHalo() depends on, and invalidates the
            // iterator, hence the immediate return.
            m_Halos.erase(it);
            return;
        }
}

void HaloManager::RenderQueueHookCallback(const CameraCullOutput& cullOutput)
{
    // Halos are left out when the camera draws with a replacement shader.
    if (m_Halos.empty() || cullOutput.replacementShader)
        return;
    Vanta::Material* material = GetHaloMaterial();
    GfxDevice* device = CurrentGfxDevicePtr();
    Camera* camera = GetCameraRegistryPtr() ? GetCameraRegistry().GetCurrentCamera() : nullptr;
    if (!material || !device || !camera)
        return;
    Shader* shader = material->GetShader();
    // The limit is applied before culling, so with more than 3120 records the newest are not drawn
    // even if older ones are out of view.
    const size_t n = std::min(m_Halos.size(), size_t(kMaxHalos));
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Room is reserved for the case that every halo is visible; ReleaseChunk() then reports the
    // number really written.
    if (!vbo.GetChunk(kStripChannelMask, static_cast<uint32_t>(21 * n), 0, kDynamicTriangleStrip, &vertices,
                      &indices))
        return;
    const uint32_t written = WriteHaloVertices(m_Halos.data(), n, camera->GetWorldToCameraMatrix(),
                                               camera->GetCullingMask(), static_cast<StripVertex*>(vertices));
    vbo.ReleaseChunk(written, 0);
    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f identity = Matrix4x4f::Identity();
    // The vertices are already in view space, so the camera's view must not be applied a second
    // time.
    device->SetViewMatrix(identity.GetPtr());
    if (const VertexChannelMap* channels = material->SetPassWithShader(0, shader, 0))
        vbo.DrawChunk(*channels);
    // Both matrices are put back even when the pass could not be set, since later draws of this
    // camera use them.
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}

// ---------------------------------------------------------------------------
// Halo

Halo::Halo(MemoryLabel label, int mode) : Behaviour(label, mode) {}

IMPLEMENT_OBJECT_SERIALIZE(Halo)

void Halo::RegisterClass()
{
    RegisterClassRecordOf<Halo>("Halo", false);
}

void Halo::InitClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnHaloTransformChanged, kMessageParameterInt);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0)
        Refill();
    // Called only to have the material made during loading instead of at the first draw; the
    // result is not needed.
    GetHaloMaterial();
}

void Halo::EnterActiveState()
{
    // A second activation keeps the existing record. Without a manager the handle stays 0, so a
    // later activation can still obtain one.
    if (m_Handle != 0)
        return;
    if (HaloManager* manager = GetHaloManager())
    {
        m_Handle = manager->AddHalo();
        Refill();
    }
}

void Halo::LeaveActiveState()
{
    if (m_Handle == 0)
        return;
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(m_Handle);
    // The handle is cleared even if the manager is gone, so that the next activation asks for a
    // new record.
    m_Handle = 0;
}

void Halo::Refill()
{
    if (m_Handle == 0)
        return;
    HaloManager* manager = GetHaloManager();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!manager || !transform)
        return;
    // The record holds copies, so changes to m_Color, m_Size or the layer show only after the next
    // Refill().
    manager->UpdateHalo(m_Handle, transform->GetPosition(), m_Color, m_Size, LayerBit(gameObject));
}

void HaloLayer::RegisterClass()
{
    RegisterClassRecordOf<HaloLayer>("HaloLayer", false);
}
