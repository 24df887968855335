/*
 * Keeps one record per flare source, fades it per camera and draws it as textured quads. Lights,
 * through hooks, and LensFlare components write records into one FlareManager, where a handle is
 * an index into m_Flares and into the fade vector of each camera in m_Fades. RenderFlaresForCamera
 * leads to RenderFlares, which steps the fades in UpdateVisibility, brings each visible source
 * into camera space and has DrawFlare expand the elements through WriteFlareQuads. A camera has
 * fades only between AddCamera and RemoveCamera, which FlareLayer calls on entering and leaving
 * the active state; without them nothing is drawn for it.
 */
#include "runtime/render/LensFlare.h"

#include "runtime/player/EngineModules.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/ReplacementRendering.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
PPtr<Vanta::Material> s_FlareMaterial;
// Elements one flare draws at most: four vertices each within one chunk.
constexpr size_t kMaxFlareElements = 16383;

// Returns the cached material or builds it. A failed shader lookup gives null and is not
// remembered, so the next call tries again.
Vanta::Material* GetFlareMaterial()
{
    if (Vanta::Material* material = s_FlareMaterial)
        return material;
    Shader* shader = FindCameraDepthShader("Hidden/Internal-Flare", "Internal-Flare.shader");
    if (!shader)
        return nullptr;
    Vanta::Material* material = Vanta::Material::CreateWithShader(shader, 13);
    s_FlareMaterial = PPtr<Vanta::Material>(material);
    return material;
}

float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN gives 0
}

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 0.25 gives 64.25, cut to 64.
// Clamping first keeps the cast within 0 to 255.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBAf Scale(const ColorRGBAf& a, float s)
{
    return ColorRGBAf(a.r * s, a.g * s, a.b * s, a.a * s);
}

Camera* CameraOf(GameObject& gameObject)
{
    return dynamic_cast<Camera*>(gameObject.FindComponentOfExactClass(Camera::kClassID));
}

// The unchecked cast relies on InitClass registering this handler under LensFlare's own class id.
void OnLensFlareTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(receiver)->Refill();
}

int LightAddFlare()
{
    return GetFlareManager().AddFlare();
}
void LightUpdateFlare(int index, InstanceID flare, const Vector3f& position, bool directional, float brightness,
                      const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoredLayers)
{
    GetFlareManager().UpdateFlare(index, flare, position, directional, brightness, color, fadeSpeed, layerMask,
                                  ignoredLayers);
}
void LightDeleteFlare(int index)
{
    GetFlareManager().DeleteFlare(index);
}
bool LightIsFlare(InstanceID flare)
{
    return PPtr<Flare>::FromInstanceID(flare).Get() != nullptr;
}
} // namespace

FlareImageRect FlareImageRectFor(int layout, uint32_t k, float hx, float hy)
{
    FlareImageRect r{};
    if (layout >= 2)
    {
        // Layout n + 1 is an n by n grid counted from the top left. Layout 3, image 3: n = 2, row
        // 1, column 1, so u runs 0.5 to 1 and v 0 to 0.5 before the inset.
        const uint32_t n = static_cast<uint32_t>(layout - 1);
        const float fn = static_cast<float>(n);
        const float row = static_cast<float>(k / n), column = static_cast<float>(k % n);
        r = {column / fn + hx, (column + 1) / fn - hx, 1 - (row + 1) / fn + hy, 1 - row / fn - hy};
    }
    else if (layout == 1)
    {
        // Image 0 is the upper half; images 1 and 2 are stacked in the left part of the lower
        // half. These three are inset only on their right and bottom edges.
        if (k == 0)
            r = {0, 1 - hx, 0.5f + hy, 1};
        else if (k == 1)
            r = {0, 0.5f - hx, 0.25f + hy, 0.5f};
        else if (k == 2)
            r = {0, 0.5f - hx, hy, 0.25f};
        else
        {
            // Images 3 to 10 fill two columns of four small cells at the lower right. Image 6:
            // column 1, row 1, so u is 0.75 to 1 and v 0.25 to 0.375.
            const float c = static_cast<float>((k - 3) % 2), row = static_cast<float>((k - 3) / 2);
            r = {0.5f + 0.25f * c + hx, 0.75f + 0.25f * c - hx, 0.375f - 0.125f * row + hy, 0.5f - 0.125f * row - hy};
        }
    }
    else if (k == 0)
        r = {hx, 1 - hx, 0.5f + hy, 1 - hy};
    else
    {
        // Image 0 has the upper half, images 1 to 4 a two by two grid below it. Image 4: column 1,
        // row 1, so u is 0.5 to 1 and v 0 to 0.25.
        const float c = static_cast<float>((k - 1) % 2), row = static_cast<float>((k - 1) / 2);
        r = {0.5f * c + hx, 0.5f * (c + 1) - hx, 0.25f - 0.25f * row + hy, 0.5f - 0.25f * row - hy};
    }
    // An index past the layout's cells still samples inside the texture.
    return {Clamp01(r.uLeft), Clamp01(r.uRight), Clamp01(r.vBottom), Clamp01(r.vTop)};
}

// ---------------------------------------------------------------------------
// Flare

Flare::Flare(MemoryLabel label, int mode) : NamedObject(label, mode) {}

IMPLEMENT_OBJECT_SERIALIZE(Flare)

void Flare::RegisterClass()
{
    RegisterClassRecordOf<Flare>("Flare", false);
}

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement{});
    m_TextureLayout = 0;
    m_UseFog = true;
    m_HalfTexel = Vector2f(-1, -1);
}

void Flare::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Loaded data may name another texture, so a size cached from the previous one must not
    // survive.
    m_HalfTexel = Vector2f(-1, -1);
}

Vector2f Flare::GetHalfTexel()
{
    // (-1, -1) marks a value not computed yet. The (0, 0) returned without a texture is not
    // stored, so a texture that arrives later is still measured.
    if (m_HalfTexel.x == -1.0f && m_HalfTexel.y == -1.0f)
    {
        if (const Texture* texture = m_FlareTexture)
            m_HalfTexel = Vector2f(texture->GetTexelSizeX() * 0.5f, texture->GetTexelSizeY() * 0.5f);
        else
            return Vector2f(0, 0);
    }
    return m_HalfTexel;
}

// The caller provides room for 4 * count vertices and a count no larger than m_Elements. The
// brightness passed in already includes the camera's fade and the fog.
void WriteFlareQuads(Flare& flare, const Vector3f& p, float brightness, const FlareInstance& record, size_t count,
                     StripVertex* out)
{
    const Vector2f halfTexel = flare.GetHalfTexel();
    float dirX = 1.0f, dirY = 0.0f;
    const float lengthSq = p.x * p.x + p.y * p.y;
    // A source at the screen centre has no direction to normalise; rotated elements then use the x
    // axis instead of dividing by almost zero.
    if (lengthSq > 1e-5f)
    {
        const float length = std::sqrt(lengthSq);
        dirX = p.x / length;
        dirY = p.y / length;
    }
    for (size_t e = 0; e < count; ++e)
    {
        const FlareElement& element = flare.m_Elements[e];
        const FlareImageRect rect =
            FlareImageRectFor(flare.m_TextureLayout, element.m_ImageIndex, halfTexel.x, halfTexel.y);
        // Scaling by depth cancels the perspective, so the size on screen does not depend on
        // distance. p.z is negative in front of the camera, hence so is s: size 0.5, z -10, zoom
        // and brightness 0.5 give -0.025.
        const float s = element.m_Size * p.z * (element.m_Zoom ? brightness * 0.01f : 0.01f);
        // Position 0 lies on the source, 1 on the screen centre, 2 mirrored beyond it: p = (2, 1,
        // -10) with position 2 gives k = -1 and the centre (-2, -1, -10). Depth stays p.z for all
        // elements.
        const float k = 1.0f - element.m_Position;
        const Vector3f c(k * p.x, k * p.y, p.z);
        // The corners are c ± (a, b) and c ± (b, -a). Unrotated, a = b = s gives an upright square
        // of half side s; rotated, one diagonal follows the line to the source, with a half
        // diagonal of 1.4 s against about 1.414 s upright.
        const float a = element.m_Rotate ? dirX * 1.4f * s : s;
        const float b = element.m_Rotate ? dirY * 1.4f * s : s;
        ColorRGBAf color;
        // With the light colour, brightness counts only if m_Fade is set; an element without it
        // keeps its full colour until the fade reaches 0 and RenderFlares skips the flare. Without
        // the light colour, brightness applies whatever m_Fade says.
        if (element.m_UseLightColor)
        {
            color = Multiply(element.m_Color, record.color);
            if (element.m_Fade)
                color = Scale(color, brightness);
        }
        else
            color = Scale(element.m_Color, brightness);
        const ColorRGBA32 bytes(ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        // Corners go round the quad, 0 opposite 2. As s is negative in front of the camera, corner
        // 0 of an upright element lands at the upper right and so takes uRight and vTop.
        out[4 * e + 0] = StripVertex{Vector3f(c.x - a, c.y - b, c.z), bytes, rect.uRight, rect.vTop};
        out[4 * e + 1] = StripVertex{Vector3f(c.x + b, c.y - a, c.z), bytes, rect.uLeft, rect.vTop};
        out[4 * e + 2] = StripVertex{Vector3f(c.x + a, c.y + b, c.z), bytes, rect.uLeft, rect.vBottom};
        out[4 * e + 3] = StripVertex{Vector3f(c.x - b, c.y + a, c.z), bytes, rect.uRight, rect.vBottom};
    }
}

// ---------------------------------------------------------------------------
// FlareManager

FlareManager& GetFlareManager()
{
    static FlareManager* s_Manager = new FlareManager();
    // Each access retries the material if an earlier shader lookup failed; the manager is returned
    // either way.
    GetFlareMaterial();
    return *s_Manager;
}

// Takes the first free slot before growing the vector. Callers follow with UpdateFlare, because a
// reused slot still holds the values of its previous owner.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
        if (!m_Flares[i].used)
        {
            m_Flares[i].used = true;
            // Without this the new source would start at the fade its predecessor had reached.
            for (auto& entry : m_Fades)
                entry.second[i] = 0.0f;
            return static_cast<int>(i);
        }
    FlareInstance record;
    record.used = true;
    m_Flares.push_back(record);
    // Every camera's fade vector grows with m_Flares, so one handle indexes both.
    for (auto& entry : m_Fades)
        entry.second.push_back(0.0f);
    return static_cast<int>(m_Flares.size() - 1);
}

// Ignores a handle out of range. Fades are left alone, so a source that moves goes on from its
// current fade instead of jumping.
void FlareManager::UpdateFlare(int handle, InstanceID flare, const Vector3f& position, bool directional,
                               float brightness, const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask,
                               uint32_t ignoreLayers)
{
    if (handle < 0 || static_cast<size_t>(handle) >= m_Flares.size())
        return;
    FlareInstance& record = m_Flares[static_cast<size_t>(handle)];
    record.flare = flare;
    record.position = position;
    record.directional = directional;
    record.brightness = brightness;
    record.color = color;
    record.fadeSpeed = fadeSpeed;
    record.layerMask = layerMask;
    record.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int handle)
{
    // The slot is only marked free; erasing it would shift the handles held by other sources.
    if (handle >= 0 && static_cast<size_t>(handle) < m_Flares.size())
        m_Flares[static_cast<size_t>(handle)].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    // Sizes the vector to the current records, which AddFlare relies on. Adding a camera again
    // restarts all its fades.
    m_Fades[camera.GetInstanceID()].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Fades.erase(camera.GetInstanceID());
}

float FlareManager::GetFade(const Camera& camera, int handle) const
{
    auto it = m_Fades.find(camera.GetInstanceID());
    if (it == m_Fades.end() || handle < 0 || static_cast<size_t>(handle) >= it->second.size())
        return -1.0f;
    return it->second[static_cast<size_t>(handle)];
}

void FlareManager::Clear()
{
    m_Fades.clear();
    m_Flares.clear();
}

void FlareManager::UpdateVisibility(Camera& camera)
{
    auto it = m_Fades.find(camera.GetInstanceID());
    if (it == m_Fades.end() || m_Flares.empty())
        return;
    std::vector<float>& fades = it->second;
    const TimeManager* time = GetTimeManager();
    // Outside play mode a whole second passes per call, so a fade speed of 3 reaches 1 or 0 at
    // once.
    const float dt = IsPlayModeActive() ? (time ? time->GetDeltaTime() : 0.0f) : 1.0f;
    const Vector3f cameraPosition = camera.GetPosition();
    for (size_t i = 0; i < m_Flares.size() && i < fades.size(); ++i)
    {
        const FlareInstance& record = m_Flares[i];
        // Skips a source whose own layer is ignored: layer 1 has mask 2, and 2 & ~6 is 0. Its fade
        // is not touched.
        if (!record.used || (record.layerMask & ~record.ignoreLayers) == 0)
            continue;
        const float step = record.fadeSpeed * dt;
        // For a directional record, position holds a direction. Points on opposite sides of the
        // camera project to the same x and y in perspective, so its sign does not matter to the
        // screen test, and the depth tests below leave directional records out.
        const Vector3f source = record.directional ? cameraPosition + record.position : record.position;
        const Vector3f vp = camera.WorldToViewportPoint(source);
        float target = 1.0f;
        // The negated comparisons also count NaN coordinates as out of view.
        if (!(vp.x > 0.0f && vp.x < 1.0f) || !(vp.y > 0.0f && vp.y < 1.0f))
            target = 0.0f;
        else if (!record.directional && !(vp.z < camera.GetFar()))
            target = 0.0f;
        else if (!record.directional && !(vp.z > 0.0f))
            target = 0.0f; // behind the camera: its projection lands mirrored on the screen

        else if (IRaycast* raycast = GetIRaycast())
        {
            // A collider between the camera and the source hides it.
            Vector3f direction;
            float length;
            if (record.directional)
            {
                // The ray goes towards the light, against the direction in which it shines.
                direction = -record.position;
                length = 10000.0f;
            }
            else
            {
                const Vector3f toSource = record.position - cameraPosition;
                length = Magnitude(toSource);
                // A source exactly at the camera would divide by zero; a ray of length 0 takes an
                // arbitrary unit direction.
                direction = length > 0.0f ? toSource / length : Vector3f(0.0f, 0.0f, 1.0f);
            }
            RaycastHit hit;
            // Colliders on the ignored layers do not block. With no ray query installed, a source
            // on screen counts as visible.
            if (raycast->Raycast(cameraPosition, direction, length, ~record.ignoreLayers, hit))
                target = 0.0f;
        }
        float& fade = fades[i];
        // Fading out takes twice as long as fading in: speed 2 and dt 0.1 add 0.2 a call but
        // remove 0.1. The clamps stop a large step from overshooting.
        if (target > fade)
            fade = std::min(fade + step, 1.0f);
        else if (target < fade)
            fade = std::max(fade - step * 0.5f, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    Vanta::Material* material = GetFlareMaterial();
    Shader* shader = material ? material->GetShader() : nullptr;
    Camera* camera = GetCameraRegistryPtr() ? GetCameraRegistry().GetCurrentCamera() : nullptr;
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!shader || !camera || !device)
        return;
    UpdateVisibility(*camera);
    // Both matrices are copied before the view changes, so they can be put back after the loop.
    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f identity = Matrix4x4f::Identity();
    // The quads are built in camera space already; the camera's view would transform them twice.
    device->SetViewMatrix(identity.GetPtr());
    auto it = m_Fades.find(camera->GetInstanceID());
    if (it != m_Fades.end())
    {
        const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
        const Texture* lastTexture = nullptr;
        const VertexChannelMap* channels = nullptr;
        for (size_t i = 0; i < m_Flares.size() && i < it->second.size(); ++i)
        {
            const FlareInstance& record = m_Flares[i];
            const float fade = it->second[i];
            // A fade of 0 costs no asset lookup, pass or draw.
            if (!record.used || !(fade > 0.0f))
                continue;
            Flare* flare = PPtr<Flare>::FromInstanceID(record.flare).Get();
            Texture* texture = flare ? static_cast<Texture*>(flare->m_FlareTexture) : nullptr;
            if (!texture)
                continue;
            // A directional source is placed twice the near distance towards the light, 0.6 units
            // away for a near plane of 0.3. MultiplyVector3 leaves out the camera's translation,
            // as a direction needs.
            const Vector3f p = record.directional
                                   ? -worldToCamera.MultiplyVector3(record.position * (2.0f * camera->GetNear()))
                                   : worldToCamera.MultiplyPoint3(record.position);
            if (texture != lastTexture)
            {
                // Global for the shaders that read it; the flare material declares the
                // property itself, so its own slot gets the texture too.
                const FastPropertyName name("_FlareTexture");
                ShaderLang::GlobalProperties()->SetTexture(name, texture);
                if (!material->GetPropertiesIfBuilt())
                    material->BuildPropertySheet();
                material->SetTexture(name, texture);
                // Set up only when the texture changes, after the texture is in place, so
                // neighbouring records with one texture share a pass. If it gives null, draws are
                // skipped until the next change.
                channels = material->SetPassWithShader(0, shader, 0);
                lastTexture = texture;
            }
            if (channels)
                DrawFlare(*flare, *texture, p, record.brightness * fade, record, *channels);
        }
    }
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}

void FlareManager::DrawFlare(Flare& flare, Texture&, const Vector3f& p, float brightness, const FlareInstance& record,
                             const VertexChannelMap& channels)
{
    // Limits a chunk to 4 * 16383 = 65532 vertices; elements beyond that are left out.
    const size_t count = std::min(flare.m_Elements.size(), kMaxFlareElements);
    GfxDevice* device = CurrentGfxDevicePtr();
    if (count == 0 || !device)
        return;
    // Fog lowers brightness, which also shrinks elements with m_Zoom. A fog factor of 0.632 leaves
    // 0.368 of the brightness.
    if (flare.m_UseFog)
        if (const RenderSettings* settings = GetRenderSettings())
            brightness *= 1.0f - settings->CalcFogFactor(p.z);
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t vertexCount = static_cast<uint32_t>(4 * count);
    if (!vbo.GetChunk(kStripChannelMask, vertexCount, 0, kDynamicQuads, &vertices, &indices))
        return;
    // Vertices go in before ReleaseChunk, which is told how many were written, and only then is
    // the chunk drawn. If GetChunk fails, the flare is left out for this frame.
    WriteFlareQuads(flare, p, brightness, record, count, static_cast<StripVertex*>(vertices));
    vbo.ReleaseChunk(vertexCount, 0);
    vbo.DrawChunk(channels);
}

// ---------------------------------------------------------------------------
// Components

LensFlare::LensFlare(MemoryLabel label, int mode) : Behaviour(label, mode) {}

IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

void LensFlare::RegisterClass()
{
    RegisterClassRecordOf<LensFlare>("LensFlare", false);
}

void LensFlare::InitClass()
{
    // Moving the transform refreshes the record through this handler.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnLensFlareTransformChanged, kMessageParameterInt);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Flare = PPtr<Flare>();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    // Binary 110: layers 1 and 2.
    m_IgnoreLayers.m_Bits = 6;
    m_Directional = false;
}

void LensFlare::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0)
        Refill();
}

void LensFlare::EnterActiveState()
{
    // A second entry would take another record and lose the handle of the first.
    if (m_Handle != -1)
        return;
    m_Handle = GetFlareManager().AddFlare();
    Refill();
}

void LensFlare::LeaveActiveState()
{
    if (m_Handle == -1)
        return;
    GetFlareManager().DeleteFlare(m_Handle);
    // Clearing the handle keeps a second leave from freeing a slot that AddFlare has since given
    // to another source.
    m_Handle = -1;
}

// Copies the component's fields into its record. The manager keeps its own copy, so a changed
// field shows only after the next Refill. Without a handle or a transform nothing is written.
void LensFlare::Refill()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (m_Handle == -1 || !transform)
        return;
    const Vector3f position =
        m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    // Layer 3 becomes mask 8. Shifting by 32 or more is undefined, so such a layer gives 0, which
    // UpdateVisibility skips.
    const uint32_t layer = gameObject->GetLayer();
    GetFlareManager().UpdateFlare(m_Handle, m_Flare.GetInstanceID(), position, m_Directional, m_Brightness, m_Color,
                                  m_FadeSpeed, layer < 32 ? 1u << layer : 0u, m_IgnoreLayers.m_Bits);
}

void FlareLayer::RegisterClass()
{
    RegisterClassRecordOf<FlareLayer>("FlareLayer", false);
}

void FlareLayer::EnterActiveState()
{
    // The camera must sit on the same game object; without one the layer does nothing.
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Camera* camera = CameraOf(*gameObject))
            GetFlareManager().AddCamera(*camera);
}

void FlareLayer::LeaveActiveState()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Camera* camera = CameraOf(*gameObject))
            GetFlareManager().RemoveCamera(*camera);
}

void RenderFlaresForCamera(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (!gameObject)
        return;
    auto* layer = dynamic_cast<FlareLayer*>(gameObject->FindComponentOfExactClass(FlareLayer::kClassID));
    // RenderFlares takes the registry's current camera, not this argument, so the camera must
    // already be the current one.
    if (layer && layer->GetEnabled())
        GetFlareManager().RenderFlares();
}

void InitFlareClasses()
{
    // Starts from the installed hooks so that those not concerning flares stay as they are.
    LightEffectHooks hooks = GetLightEffectHooks();
    hooks.addFlare = &LightAddFlare;
    hooks.updateFlare = &LightUpdateFlare;
    hooks.deleteFlare = &LightDeleteFlare;
    hooks.isFlare = &LightIsFlare;
    SetLightEffectHooks(&hooks);
}

void CleanupFlareClasses()
{
    LightEffectHooks hooks = GetLightEffectHooks();
    hooks.addFlare = nullptr;
    hooks.updateFlare = nullptr;
    hooks.deleteFlare = nullptr;
    hooks.isFlare = nullptr;
    SetLightEffectHooks(&hooks);
    // Drops the reference without destroying the material; ForgetFlareMaterial does both.
    s_FlareMaterial = PPtr<Vanta::Material>();
}

void ForgetFlareMaterial()
{
    if (Vanta::Material* material = s_FlareMaterial)
        DestroyObjectNow(material);
    // With the reference empty, the next GetFlareMaterial builds a new material.
    s_FlareMaterial = PPtr<Vanta::Material>();
}
