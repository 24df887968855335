/*
 * Draws sprites one at a time or in batches, and keeps each renderer's bounds and texture
 * properties in step with its sprite. Loading, SetSprite and the used-object callbacks mark the
 * bounds as changed; the first two also link the renderer into the sprite's user list and refresh
 * its property block. Render fills one chunk for a single sprite, while RenderMultiple cuts a list
 * of instances into runs that RenderBatch draws. InitClass installs the batch routine, the rect
 * transform query, the default material lookup and the animation binding. CleanupClass withdraws
 * the batch routine, the lookup and the binding.
 */
#include "runtime/render/SpriteRenderer.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/sprites/SpriteVertexFill.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/EngineModules.h"
#include "runtime/render/RendererAnimationBindings.h"

#include <cmath>
#include <cstring>

namespace
{
// Empty until the graphics-initialised callback has run, and emptied again by CleanupClass.
// ResetWithContext copies whatever it holds at that moment.
PPtr<Vanta::Material> s_DefaultMaterial;
FastPropertyName s_MainTex;
FastPropertyName s_MainTexTexelSize;

void LookUpDefaultSpriteMaterial()
{
    s_DefaultMaterial = PPtr<Vanta::Material>(static_cast<Vanta::Material*>(
        GetBuiltinResourceStore().GetResource(Vanta::Material::kClassID, "Sprites-Default.mat")));
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128, and a negative
// value gives 0.
uint8_t ColorByte(float v)
{
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(std::max(v, 0.0f) * 255.0f + 0.5f);
}

// The sRGB curve up to 1, and a plain power above it. Both give 1 at 1, so there is no jump;
// negative input stays negative and is clamped later by ColorByte. For example, 0.5 becomes about
// 0.214.
float SRGBToLinear(float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    return std::pow(v, 2.4f);
}

// The sprite of a renderer when it resolves and holds indices and vertices.
const Sprite* DrawableSprite(const SpriteRenderer& renderer, int& indexCount, int& vertexCount)
{
    // Both counts are written even when null is returned; they are then zero.
    renderer.GetGeometryCounts(indexCount, vertexCount);
    return indexCount > 0 ? renderer.GetSprite().Get() : nullptr;
}

// The casts are unchecked, so batch instances that reach this file must hold sprite renderers.
SpriteRenderer& RendererOf(const BatchInstance& instance)
{
    return *static_cast<SpriteRenderer*>(static_cast<BaseRenderer*>(instance.renderer));
}

// Accepts classes derived from SpriteRenderer too; null or an object of another class gives null.
SpriteRenderer* SpriteRendererOf(Object* object)
{
    return object && Object::IsDerivedFrom(object->GetStoredClassID(), SpriteRenderer::kClassID)
               ? static_cast<SpriteRenderer*>(object)
               : nullptr;
}

// Animation clips switch the sprite by reference curves of "m_Sprite".
class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override
    {
        // Goes through SetSprite, so an animated change updates the bounds and texture like any
        // other, and a key that repeats the current sprite costs nothing.
        if (SpriteRenderer* renderer = SpriteRendererOf(bound.targetObject))
            renderer->SetSprite(PPtr<Sprite>::FromInstanceID(instanceID));
    }
    int32_t GetPPtrValue(const BoundCurve& bound) const override
    {
        SpriteRenderer* renderer = SpriteRendererOf(bound.targetObject);
        return renderer ? renderer->GetSprite().GetInstanceID() : 0;
    }
    // Only an object reference curve named exactly "m_Sprite" is taken. With a single property to
    // bind, attribute 0 is enough to identify it.
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        if (!isPPtrCurve || attribute != "m_Sprite")
            return false;
        binding.attribute = 0;
        return true;
    }
    int BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return Sprite::kClassID; }
    std::string SerializedPathToCurveAttribute(Object&, const char*) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
};
// Owned here: InitClass creates it and CleanupClass deletes it, while the registry is handed the
// pointer.
SpriteRendererAnimationBinding* s_AnimationBinding = nullptr;
} // namespace

SpriteRenderer::SpriteRenderer(MemoryLabel label, int mode) : Renderer(kRendererSprite, label, mode)
{
    m_CastShadows = false;
    m_ReceiveShadows = false;
}

SpriteRenderer::~SpriteRenderer() = default;

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

namespace
{
// What a rect transform added beside a sprite renderer sizes itself after.
bool QueryRectTransformSprite(GameObject& gameObject, RectTransformSpriteInfo& info)
{
    // Matches the exact class, so a renderer of a derived class is not found. False means no
    // renderer; a renderer without a sprite returns true with hasSprite false and leaves the size
    // and boundsMin untouched.
    auto* renderer = static_cast<SpriteRenderer*>(gameObject.FindComponentOfExactClass(SpriteRenderer::kClassID));
    if (!renderer)
        return false;
    const Sprite* sprite = renderer->GetSprite().Get();
    info.hasSprite = sprite != nullptr;
    if (sprite)
    {
        float pixelsToUnits = sprite->GetPixelsToUnits();
        // Pixels become world units: a 200 by 100 rect at 100 pixels per unit gives a size of 2 by
        // 1.
        info.size = Vector2f(sprite->GetRect().width / pixelsToUnits, sprite->GetRect().height / pixelsToUnits);
        Vector3f boundsMin = sprite->GetBounds().GetMin();
        info.boundsMin = Vector2f(boundsMin.x, boundsMin.y);
    }
    return true;
}
}

void SpriteRenderer::RegisterClass()
{
    RegisterClassRecordOf<SpriteRenderer>("SpriteRenderer", false);
}

void SpriteRenderer::InitClass()
{
    s_MainTex.SetFromName("_MainTex");
    s_MainTexTexelSize.SetFromName("_MainTex_TexelSize");
    GetBatchRoutineHooks().spriteRenderers = &SpriteRenderer::RenderMultiple;
    SetRectTransformSpriteQuery(&QueryRectTransformSprite);
    EngineCallbackList& graphicsStarted = GetEngineCallbackTable()[kGraphicsInitializedCallbacks];
    // Removing first keeps a single registration if InitClass runs more than once.
    graphicsStarted.Remove(&LookUpDefaultSpriteMaterial);
    graphicsStarted.Add(&LookUpDefaultSpriteMaterial);
    delete s_AnimationBinding;
    s_AnimationBinding = new SpriteRendererAnimationBinding();
    GetAnimationBindingRegistry().RegisterBinding(kClassID, kSpriteBindingType, s_AnimationBinding);
}

void SpriteRenderer::CleanupClass()
{
    GetEngineCallbackTable()[kGraphicsInitializedCallbacks].Remove(&LookUpDefaultSpriteMaterial);
    // Clears the hook only while it still points here, so a routine installed by other code is
    // left alone.
    if (GetBatchRoutineHooks().spriteRenderers == &SpriteRenderer::RenderMultiple)
        GetBatchRoutineHooks().spriteRenderers = nullptr;
    s_DefaultMaterial = PPtr<Vanta::Material>();
    // Unregistered before the delete, so the registry is not left with a pointer to freed memory.
    GetAnimationBindingRegistry().UnregisterBinding(kSpriteBindingType, s_AnimationBinding);
    delete s_AnimationBinding;
    s_AnimationBinding = nullptr;
}

PPtr<Vanta::Material> SpriteRenderer::GetDefaultSpriteMaterial()
{
    return s_DefaultMaterial;
}

void SpriteRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Loading fills m_Sprite without passing through SetSprite, so the same follow-up steps run
    // here.
    LinkSpriteUser();
    NotifySceneBoundsChanged();
    UpdateSpriteProperties();
}

void SpriteRenderer::LinkSpriteUser()
{
    // The renderer has one node for its sprite. When the reference does not resolve, the node is
    // taken out so that it does not linger in a former sprite's list.
    if (Sprite* sprite = m_Sprite.Get())
        sprite->GetUsers().InsertAfter(m_SpriteUserNode);
    else
        m_SpriteUserNode.Unlink();
}

// m_Sprite keeps its reference. The property block is left as it is, since without a sprite there
// is nothing to read or draw.
void SpriteRenderer::OnUsedObjectGone()
{
    m_SpriteUserNode.Unlink();
    NotifySceneBoundsChanged();
}

// The sprite is still the same object, so the link stands and only what was derived from its data
// is renewed.
void SpriteRenderer::OnUsedObjectChanged()
{
    NotifySceneBoundsChanged();
    UpdateSpriteProperties();
}

void SpriteRenderer::ResetWithContext()
{
    Super::ResetWithContext();
    SetMaterialCount(1);
    SetMaterialAt(0, s_DefaultMaterial);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    if (sprite == m_Sprite)
        return;
    // Assigned before the calls below, because linking, bounds and properties all read m_Sprite.
    m_Sprite = sprite;
    LinkSpriteUser();
    NotifySceneBoundsChanged();
    UpdateSpriteProperties();
}

void SpriteRenderer::UpdateSpriteProperties()
{
    const Sprite* sprite = m_Sprite.Get();
    // Without a sprite the block keeps its last texture; this does no harm to drawing, as
    // DrawableSprite then returns null.
    if (!sprite)
        return;
    SetTextureProperties(GetOrCreatePropertyBlock(), sprite->GetRenderData());
    // Must follow the change to the block, or the hash would describe its earlier contents.
    UpdatePropertyBlockHash();
}

void SpriteRenderer::SetTextureProperties(PropertyBlock& block, const SpriteRenderData& renderData)
{
    if (const Texture2D* texture = renderData.texture.Get())
    {
        block.ReplaceTexture(s_MainTex.index, kTexDim2D, texture->GetTextureID());
        block.ReplaceVector(s_MainTexTexelSize.index,
                            Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                     static_cast<float>(texture->GetDataWidth()),
                                     static_cast<float>(texture->GetDataHeight())));
    }
    else
    {
        // Written out explicitly, so that a sprite without a texture does not go on showing the
        // previous sprite's.
        block.ReplaceTexture(s_MainTex.index, kTexDim2D, TextureID());
        block.ReplaceVector(s_MainTexTexelSize.index, Vector4f(0, 0, 0, 0));
    }
}

void SpriteRenderer::UpdateLocalAABB()
{
    TransformInfo& info = GetWritableTransformInfo();
    if (const Sprite* sprite = m_Sprite.Get())
        info.localAABB = sprite->GetBounds(0, 0);
    else
        info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteRenderer::UpdateTransformInfo()
{
    Transform* transform = GetRenderTransform();
    if (!transform)
        return;
    TransformInfo& info = GetWritableTransformInfo();
    // The matrix and the local box are each renewed only when marked dirty. The world box depends
    // on both, so it is worked out on every call.
    if (IsTransformDirty())
    {
        info.transformType = transform->ComputeLocalToWorld(info.worldMatrix);
        info.invScale = 1.0f;
        // Sprites are drawn pre-transformed: the device always renormalises normals.
        info.transformType = (info.transformType & ~3) | kScaleNonUniform;
    }
    if (IsBoundsDirty())
        UpdateLocalAABB();
    info.worldAABB = TransformAABBByCorners(info.localAABB, info.worldMatrix);
}

void SpriteRenderer::GetGeometryCounts(int& indexCount, int& vertexCount) const
{
    indexCount = vertexCount = 0;
    const Sprite* sprite = m_Sprite.Get();
    if (!sprite)
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    // One index is already 2 bytes, so this test stops only an empty list. Both counts then stay
    // zero, even if the sprite has vertices.
    if (rd.indices.size() * sizeof(uint16_t) <= 1)
        return;
    indexCount = static_cast<int>(rd.indices.size());
    vertexCount = static_cast<int>(rd.vertices.size());
}

// The pointers are borrowed from the sprite's render data and hold only while that data is neither
// changed nor freed. Both are null when there is no sprite or it has no indices.
void SpriteRenderer::GetGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const
{
    vertices = nullptr;
    indices = nullptr;
    const Sprite* sprite = m_Sprite.Get();
    if (!sprite)
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    if (rd.indices.empty())
        return;
    vertices = rd.vertices.data();
    indices = rd.indices.data();
}

ColorRGBA32 SpriteRenderer::GetVertexColor() const
{
    ColorRGBAf c = m_Color;
    // Only red, green and blue are converted; alpha is stored as it is. A channel of 0.5 ends as
    // byte 55 when converted and 128 otherwise.
    if (GetActiveColorSpace() == 1)
    {
        c.r = SRGBToLinear(c.r);
        c.g = SRGBToLinear(c.g);
        c.b = SRGBToLinear(c.b);
    }
    return ColorRGBA32(ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
}

void SpriteRenderer::Render(int, const VertexChannelMap& channels)
{
    int indexCount = 0, vertexCount = 0;
    const Sprite* sprite = DrawableSprite(*this, indexCount, vertexCount);
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!sprite || !device)
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    // Indices come from files: one naming no vertex would make the draw read past the chunk.
    for (uint16_t index : rd.indices)
        if (index >= vertexCount)
            return;
    // The mask sets the vertex layout of the chunk. The normal and tangent flags passed to
    // FillSpriteVertices come from the same mask, so that what is written matches what was
    // reserved.
    const uint32_t mask = GetSpriteChannelMask(channels);
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(mask, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexCount), kDynamicTriangles,
                      &vertices, &indices))
        return;
    const bool normal = (mask & (1u << kShaderChannelNormal)) != 0;
    const bool tangent = (mask & (1u << kShaderChannelTangent)) != 0;
    // The identity matrix leaves the vertices in the sprite's own space; the batched path passes
    // each instance's matrix instead.
    FillSpriteVertices(static_cast<uint8_t*>(vertices), Matrix4x4f::Identity(), rd, vertexCount,
                       GetVertexColor().GetUInt32(), normal, tangent);
    std::memcpy(indices, rd.indices.data(), size_t(indexCount) * sizeof(uint16_t));
    vbo.ReleaseChunk(static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexCount));
    if (MaterialPropertyBlock* block = GetPropertyBlock())
        device->SetMaterialProperties(*block);
    vbo.DrawChunk(channels);
}

// Gathers consecutive instances until the next would exceed kMaxBatchIndices. If the limit were
// 100, sprites of 60, 30 and 20 indices would go out as a run of 90 and then a run of 20. Order is
// kept, so sprites that overlap are drawn in the order given.
void SpriteRenderer::RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels)
{
    size_t runStart = 0;
    int runIndices = 0, runVertices = 0;
    size_t i = 0;
    while (i < count)
    {
        int ic = 0, vc = 0;
        if (!DrawableSprite(RendererOf(instances[i]), ic, vc))
        {
            ++i; // stays inside the run and draws nothing
            continue;
        }
        if (runIndices + ic <= kMaxBatchIndices)
        {
            runIndices += ic;
            runVertices += vc;
            ++i;
            continue;
        }
        // After this the run is empty, so the retried entry either fits or takes the branch for a
        // run of one, and the loop cannot stall.
        if (runIndices != 0)
        {
            RenderBatch(instances + runStart, i - runStart, runVertices, runIndices, channels);
            runStart = i;
            runIndices = runVertices = 0;
            continue; // this entry again, in the new run
        }
        // Alone over the limit: a run of one.
        RenderBatch(instances + i, 1, vc, ic, channels);
        // Also steps past any undrawable entries waiting before this one.
        runStart = ++i;
    }
    // A tail made up of undrawable entries has no indices and is not submitted.
    if (runStart < count && runIndices != 0)
        RenderBatch(instances + runStart, count - runStart, runVertices, runIndices, channels);
}

// The totals must cover every drawable instance in the range. RenderMultiple adds them up from the
// same DrawableSprite counts that are used below.
void SpriteRenderer::RenderBatch(const BatchInstance* instances, size_t count, int vertexTotal, int indexTotal,
                                 const VertexChannelMap& channels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device || count == 0)
        return;
    // One property block serves the whole batch, so the instances must agree in their properties,
    // the sprite's texture among them.
    if (MaterialPropertyBlock* block = RendererOf(instances[0]).GetPropertyBlock())
        device->SetMaterialProperties(*block);
    const uint32_t mask = GetSpriteChannelMask(channels);
    // The fence number is taken first and stamped on each sprite drawn, but the fence itself goes
    // in only after EndDynamicBatching. It therefore lies behind the batch's use of the sprites'
    // geometry.
    const uint32_t fence = device->GetNextCPUFence();
    device->BeginDynamicBatching(channels, mask, vertexTotal, indexTotal, kPrimitiveTriangles);
    for (size_t i = 0; i < count; ++i)
    {
        const SpriteRenderer& renderer = RendererOf(instances[i]);
        int ic = 0, vc = 0;
        const Sprite* sprite = DrawableSprite(renderer, ic, vc);
        if (!sprite)
            continue;
        const_cast<Sprite*>(sprite)->SetRenderFence(fence);
        const SpriteRenderData& rd = sprite->GetRenderData();
        device->DynamicBatchSprite(instances[i].matrix, &rd, vc, rd.indices.data(), ic,
                                   renderer.GetVertexColor().GetUInt32());
    }
    // The instance matrices go in with the vertices, so no object scale is left for the shader to
    // undo; UpdateTransformInfo sets invScale to 1 in the same way.
    device->SetBuiltinScale(1.0f);
    device->EndDynamicBatching(0);
    device->InsertCPUFence();
}
