/*
 * Draws every tree prototype side by side into one strip texture, seen from the viewing camera's
 * direction, for use on billboards. The constructor lays out the strip and makes the texture and a
 * disabled camera. UpdateImposters then redraws the strip when the view has turned enough or the
 * texture needs it, calling RenderImposter for each area. The pitch cached by that redraw is what
 * GetBillboardParams works from, so an update must have drawn before its results mean anything.
 */
#include "runtime/terrain/TreeImposter.h"

#include "runtime/core/math/Quaternion.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/Mesh.h"
#include "runtime/shaders/Material.h"
#include "runtime/terrain/TerrainDatabases.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kTwoPi = 6.2831855f;

float WrappedDifference(float a, float b)
{
    float d = a - b;
    d = d - std::floor(d / kTwoPi) * kTwoPi;
    if (d > 3.1415927f)
        d -= kTwoPi;
    return std::fabs(d);
}

bool RenderTexturesUsable()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

// One sub-mesh of a mesh for an immediate draw.
class ImposterMeshView : public GfxMeshView
{
public:
    explicit ImposterMeshView(Mesh& mesh) : m_Mesh(mesh) {}
    int GetSubMeshCount() const override { return m_Mesh.GetSubMeshCount(); }
    // The returned reference is to the one m_Record, so the next call overwrites it.
    const SubMeshRecord& GetSubMesh(int index) const override
    {
        const SubMesh& sub = m_Mesh.GetSubMesh(index);
        m_Record = SubMeshRecord{sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                                 sub.firstVertex, sub.vertexCount};
        return m_Record;
    }
    VBO* GetVBOForChannels(uint32_t sourceMask) override { return m_Mesh.GetSharedVBO(sourceMask); }

private:
    Mesh& m_Mesh;
    mutable SubMeshRecord m_Record;
};
} // namespace

// Each prototype asks for kStripHeight times its aspect ratio, capped at 1, plus one texel. The
// sum is rounded to the nearest power of two and capped at kMaximumWidth. An empty list gives 0.
int TreeImposter::ComputeWidth(const std::vector<float>& aspectRatios, std::vector<Rectf>* areas)
{
    float sum = 0.0f;
    for (float aspect : aspectRatios)
        sum += static_cast<float>(kStripHeight) * std::min(aspect, 1.0f) + 1.0f;
    const uint32_t e = static_cast<uint32_t>(sum + 0.5f);
    // Smears the highest set bit of e - 1 downwards, so that adding 1 gives the next power of two
    // at or above e.
    uint32_t f = e - 1;
    f |= f >> 1;
    f |= f >> 2;
    f |= f >> 4;
    f |= f >> 8;
    f |= f >> 16;
    f += 1;
    // Picks the nearer power, ties going up: 300 is 44 from 256 and 212 from 512, so 256; 384 is
    // 128 from both, so 512.
    uint32_t width = (e - f / 2 < f - e) ? f / 2 : f;
    width = std::min<uint32_t>(width, kMaximumWidth);
    if (e == 0)
        width = 0;
    if (areas)
    {
        areas->clear();
        const float h = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
        float total = 0.0f;
        for (float aspect : aspectRatios)
        {
            const float l = static_cast<float>(kStripHeight) * std::min(aspect, 1.0f) / sum;
            // Areas are fractions of the strip, inset by one texel on each side so that neighbours
            // do not touch. At width 256 a share of 0.25 is 64 texels: the first area starts at
            // texel 1 and is 62 wide, and the next starts at texel 65.
            areas->push_back(Rectf(total + h, 0.0f, l - 2.0f * h, 1.0f));
            total += l;
        }
    }
    return static_cast<int>(width);
}

// The infinite cached angles make the first update draw. The areas are laid out once, from the
// prototypes the database has now.
TreeImposter::TreeImposter(TreeDatabase& database)
    : m_Database(&database), m_CachedPitch(std::numeric_limits<float>::infinity()),
      m_CachedYaw(std::numeric_limits<float>::infinity()), m_CameraMatrix(Matrix4x4f::Identity())
{
    if (!RenderTexturesUsable())
        return;
    m_Supported = true;
    std::vector<float> aspects;
    for (const TreePrototypeData& data : database.GetPrototypeData())
        aspects.push_back(data.m_TreeAspectRatio);
    const int width = ComputeWidth(aspects, &m_Areas);
    // Without prototypes there is nothing to draw: no texture.
    RenderTexture* texture = width > 0 ? CreateImposterTexture(width, kStripHeight) : nullptr;
    m_Texture = texture ? texture->GetInstanceID() : 0;
    GameObject* gameObject = CreateGameObjectWithHideFlags("Imposter Camera", true, kHideAndDontSave, {"Camera"});
    auto* camera = gameObject ? static_cast<Camera*>(gameObject->FindComponentDerivedFrom(Camera::kClassID)) : nullptr;
    if (!camera)
        return;
    m_Camera = camera->GetInstanceID();
    camera->SetTargetTexture(texture);
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    camera->SetOrthographic(true);
    // With an empty culling mask the camera draws no scene objects, and being disabled it renders
    // only when called here; the trees are drawn by hand in RenderImposter.
    camera->SetCullingMask(0);
    camera->SetEnabled(false);
}

TreeImposter::~TreeImposter()
{
    // The camera goes first, since it still targets the texture.
    if (Camera* camera = GetCamera())
        DestroyObjectImmediate(camera->GetGameObjectPtr());
    if (RenderTexture* texture = GetTexture())
        DestroyObjectNow(texture);
}

RenderTexture* TreeImposter::GetTexture() const
{
    Object* object = Object::FindByInstanceID(m_Texture);
    // The class is checked before the cast; a texture that has been destroyed gives null.
    return object && object->GetClassID() == RenderTexture::kClassID ? static_cast<RenderTexture*>(object) : nullptr;
}

Camera* TreeImposter::GetCamera() const
{
    Object* object = Object::FindByInstanceID(m_Camera);
    return object && object->GetClassID() == Camera::kClassID ? static_cast<Camera*>(object) : nullptr;
}

RenderTexture* TreeImposter::CreateImposterTexture(int width, int height)
{
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kDontSave);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    // Remembered for UpdateImposters, which replaces the texture when the active colour space no
    // longer matches.
    m_TextureLinear = GetActiveColorSpace() == 1;
    texture->SetSRGBReadWrite(m_TextureLinear);
    texture->SetName("Tree Imposter Texture");
    GfxDevice* device = CurrentGfxDevicePtr();
    const int renderer = device ? static_cast<int>(device->GetRenderer()) : 0;
    texture->SetMipMap(renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES30);
    texture->SetMipMapBias(-1.0f);
    texture->PostLoad(4);
    return texture;
}

// Returns true when the texture object was replaced, even if making the new one failed, so a
// caller holding the old pointer must fetch it again. A mere redraw returns false.
bool TreeImposter::UpdateImposters(Camera& camera)
{
    bool replaced = false;
    RenderTexture* texture = GetTexture();
    Camera* imposterCamera = GetCamera();
    if (!texture || !imposterCamera)
        return false;
    // Compared with the colour space the texture was made for: a device without sRGB
    // targets keeps its flag off, and would otherwise get a new texture every frame.
    const bool linear = GetActiveColorSpace() == 1;
    if (m_TextureLinear != linear)
    {
        RenderTexture* fresh = CreateImposterTexture(texture->GetWidth(), texture->GetHeight());
        // The camera is moved to the new target before the old texture is destroyed.
        imposterCamera->SetTargetTexture(fresh);
        DestroyObjectNow(texture);
        texture = fresh;
        m_Texture = fresh ? fresh->GetInstanceID() : 0;
        replaced = true;
        if (!texture)
            return replaced;
    }
    Transform* transform = camera.GetGameObject().GetTransformComponent();
    if (!transform)
        return replaced;
    Vector3f euler = QuaternionToEulerRadians(transform->GetRotation());
    // Brings an angle into the range from 0 to a full turn, so -10 degrees is cached as 350;
    // GetBillboardParams turns that back.
    auto wrap = [](float a) {
        a = std::fmod(a, kTwoPi);
        return a < 0.0f ? a + kTwoPi : a;
    };
    const float pitch = wrap(euler.x), yaw = wrap(euler.y);
    // The threshold is 0.1 degrees per axis. The cache changes only on a redraw, so slow turns add
    // up: at 0.06 degrees a frame, the second frame redraws.
    if (texture->IsCreated() && std::isfinite(m_CachedPitch) && std::isfinite(m_CachedYaw) &&
        WrappedDifference(pitch, m_CachedPitch) < 0.0017453292f && WrappedDifference(yaw, m_CachedYaw) < 0.0017453292f)
        return replaced;
    m_CachedPitch = pitch;
    m_CachedYaw = yaw;
    Transform* imposterTransform = imposterCamera->GetGameObject().GetTransformComponent();
    // Roll is dropped, so tilting the viewing camera sideways does not tilt the trees in the
    // strip.
    imposterTransform->SetLocalEulerAngles(Vector3f(pitch * 57.295776f, yaw * 57.295776f, 0.0f));
    m_CameraMatrix = imposterCamera->GetCameraToWorldMatrix();

    CameraRegistry& registry = GetCameraRegistry();
    // Rendering changes both the current camera and the active target, so they are saved here and
    // put back after the last imposter.
    Camera* current = registry.GetCurrentCamera();
    RenderTexture* active = RenderTexture::GetActive();
    // RenderImposter leaves the camera with a partial rect and no clearing. Both are reset so that
    // this render clears the whole strip once, before any tree is drawn.
    imposterCamera->SetRect(Rectf(0, 0, 1, 1));
    imposterCamera->SetClearFlags(kClearSolidColor);
    imposterCamera->RenderWithShader(10, nullptr, std::string());
    const std::vector<TreePrototypeData>& prototypes = m_Database->GetPrototypeData();
    for (size_t i = 0; i < prototypes.size() && i < m_Areas.size(); ++i)
        RenderImposter(m_Areas[i], static_cast<int>(i));
    RenderTexture::SetActive(active);
    registry.SetCurrentCamera(current);
    ++m_RenderCount;
    return replaced;
}

void TreeImposter::RenderImposter(const Rectf& area, int prototype)
{
    const TreePrototypeData& data = m_Database->GetPrototypeData()[static_cast<size_t>(prototype)];
    Mesh* mesh = PPtr<Mesh>::FromInstanceID(data.m_Mesh).Get();
    Camera* camera = GetCamera();
    if (data.m_ImposterMaterials.empty() || !mesh || !camera)
        return;
    Transform* transform = camera->GetGameObject().GetTransformComponent();
    // First placed at the middle of the tree's height above the pivot: 5.5 - 6 / 2 = 2.5. It then
    // backs off along its view direction by twice height plus width, 21.5 for a 6 by 4.75 tree, to
    // stand outside it.
    transform->SetPosition(Vector3f(0.0f, data.m_TreeVisibleHeight - data.m_TreeHeight / 2.0f, 0.0f));
    const Vector3f forward = transform->TransformDirection(Vector3f(0, 0, 1));
    transform->SetPosition(transform->GetPosition() - forward * (2.0f * (data.m_TreeHeight + data.m_TreeWidth)));
    // Nothing is cleared, so trees already drawn in other areas stay.
    camera->SetClearFlags(kClearNothing);
    camera->SetRect(area);
    camera->SetAspect(std::min(data.m_TreeAspectRatio, 1.0f));
    // The view is as high as the larger side. A tree 4 high and 6 wide gets aspect 1 and size 3,
    // so it fits in a 6 by 6 view with space above and below.
    camera->SetOrthographicSize(std::max(data.m_TreeHeight, data.m_TreeWidth) / 2.0f);
    camera->RenderWithShader(10, nullptr, std::string());

    static const CachedPropertyName color("_Color"), halfOverCutoff("_HalfOverCutoff"),
        bendTree("_TerrainEngineBendTree");
    const Matrix4x4f identity = Matrix4x4f::Identity();
    ImposterMeshView view(*mesh);
    for (size_t i = 0; i < data.m_ImposterMaterials.size(); ++i)
    {
        Vanta::Material* material = PPtr<Vanta::Material>::FromInstanceID(data.m_ImposterMaterials[i]).Get();
        // Material i draws sub-mesh i; with three materials and two sub-meshes the third is
        // skipped.
        if (!material || static_cast<int>(i) >= mesh->GetSubMeshCount())
            continue;
        material->SetColor(color, data.m_MaterialColors[i]);
        material->SetFloat(halfOverCutoff, data.m_InverseAlphaCutoff[i]);
        // The identity matrix keeps the tree unbent in its image.
        material->SetMatrix(bendTree, identity.GetPtr());
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            // Passes the quality settings leave out (soft vegetation) are not drawn.
            if (!ShaderPassAllowedByQuality(pass, *material))
                continue;
            if (const VertexChannelMap* channels = material->SetPass(pass))
                DrawMeshNow(*channels, view, identity.GetPtr(), static_cast<int>(i));
        }
    }
}

void TreeImposter::GetBillboardParams(float& tilt, float& topView) const
{
    // Converts the cached pitch to degrees and makes upward angles negative again: 350 becomes
    // -10.
    float deg = m_CachedPitch * 0.5f / 3.1415927f * 360.0f;
    if (deg > 90.0f)
        deg -= 360.0f;
    // Works out as 1 - cos(pitch): 0 for a level view, 0.5 at 60 degrees and 1 straight up or
    // down.
    tilt = 1.0f - std::cos(3.1415927f * (deg / 360.0f) * 2.0f);
    const float a = std::fabs(deg);
    float s = 0.0f;
    if (a >= 40.0f)
    {
        // Smooth blend from 40 to 90 degrees, up or down alike: at 65, t is 0.5 and s is 0.5. The
        // result never falls below 0.1, which is also its value for anything flatter than 40.
        const float t = std::clamp((a - 40.0f) / 50.0f, 0.0f, 1.0f);
        s = 3.0f * t * t - 2.0f * t * t * t;
    }
    topView = std::max(s, 0.1f);
}
