/*
 * Gathers the changes to one UI element as dirty bits and later copies them into its records in
 * the canvas's element list. The setters change the renderer's own fields and go through
 * MarkDirty, which queues the renderer in the registry under its canvas. Synchronise then writes
 * the marked parts into the main record and, for a mask, the pop record, and clears the bits.
 * Transform messages either raise bits or ask for a new element list, and RegisterWithCanvas marks
 * everything for a freshly registered record. The records point at the renderer's vertex buffer
 * instead of owning a copy, so the buffer must be released through FreeVertices.
 */
#include "runtime/ui/CanvasRenderer.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRegistry.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
// The nine bits from 0x1 to 0x100 that each name a part of a record. The two bits above them
// change how a synchronisation behaves, so callers add those separately.
constexpr uint16_t kAllRefreshBits = 0x1ff;

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void OnCanvasGroupChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

// Id 0 stands for no material. Callers must also expect null for an id that no longer resolves.
Vanta::Material* ResolveMaterial(int32_t id)
{
    return id != 0 ? PPtr<Vanta::Material>::FromInstanceID(id).Get() : nullptr;
}

struct StencilNames
{
    FastPropertyName op{"_StencilOp"};
    FastPropertyName stencil{"_Stencil"};
    FastPropertyName readMask{"_StencilReadMask"};
    FastPropertyName writeMask{"_StencilWriteMask"};
    FastPropertyName colorMask{"_ColorMask"};
};

// A function-local static builds the names on the first call instead of during static
// initialisation, and later calls share them.
const StencilNames& Names()
{
    static const StencilNames s_Names;
    return s_Names;
}
} // namespace

Canvas* FindNearestCanvas(GameObject& gameObject)
{
    return static_cast<Canvas*>(FindAncestorComponent(gameObject, Canvas::kClassID));
}

CanvasRenderer::CanvasRenderer(MemoryLabel label, int mode) : Component(label, mode)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // The handles are members of this object, so they have to leave their canvases' lists while it
    // still exists.
    if (m_MainElement.IsRegistered())
        m_MainElement.owner->Unregister(m_MainElement);
    if (m_MaskPopElement.IsRegistered())
        m_MaskPopElement.owner->Unregister(m_MaskPopElement);
    // Besides the vertices this destroys the stencil variants, which belong to the renderer. The
    // material id is 0 by then, so a mask makes no new ones.
    Clear();
    ValidateCanvas();
    if (CanvasRegistry* registry = GetCanvasRegistry())
    {
        registry->DropRendererSync(m_Canvas, this);
        // Clear queued the renderer again; it goes with the renderer.
        registry->ForgetRenderer(this);
    }
    FreeVertices();
}

void CanvasRenderer::FreeVertices()
{
    // Records that still point at the buffer (a renderer whose game object is inactive
    // is not synchronised) lose their vertices with it, so that no batching reads it.
    for (CanvasElementHandle* handle : {&m_MainElement, &m_MaskPopElement})
    {
        // A registered handle may still carry an index outside the list, so the range is checked
        // before the record is touched.
        if (!handle->IsRegistered() || handle->elementIndex < 0 ||
            static_cast<uint32_t>(handle->elementIndex) >= handle->owner->elements.Size())
            continue;
        CanvasElement& element = handle->owner->elements[static_cast<uint32_t>(handle->elementIndex)];
        // A record that holds another buffer, or none, is left alone. Marking the batches dirty
        // makes the canvas build them again without the lost vertices.
        if (m_Vertices && element.vertices == m_Vertices)
        {
            element.vertices = nullptr;
            element.vertexCount = 0;
            handle->owner->batchesDirty = true;
        }
    }
    // The alignment must match the one SetVertices allocates with, because aligned new and aligned
    // delete have to pair up.
    if (m_Vertices)
        ::operator delete[](m_Vertices, std::align_val_t(16));
    m_Vertices = nullptr;
    m_VertexCount = 0;
}

void CanvasRenderer::ValidateCanvas()
{
    // m_Canvas is a plain pointer that does not follow the canvas's lifetime. Run this before
    // dereferencing it wherever the canvas may have been destroyed since the last lookup.
    if (m_Canvas && !Canvas::IsLive(m_Canvas))
        m_Canvas = nullptr;
}

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    ValidateCanvas();
    // Bits add up until a synchronisation spends them. They are kept without a canvas or registry
    // too, and RegisterWithCanvas queues the renderer once it has a canvas.
    m_DirtyFlags |= bits;
    if (m_Canvas)
        if (CanvasRegistry* registry = GetCanvasRegistry())
            registry->QueueRendererSync(m_Canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    // The comparison spares just the assignment; the marking below happens for an equal colour as
    // well.
    if (color.r != m_Color.r || color.g != m_Color.g || color.b != m_Color.b || color.a != m_Color.a)
        m_Color = color;
    MarkDirty(kCanvasDirtyColor | kCanvasDirtyRebuildBatches);
}

void CanvasRenderer::SetIsMask(bool value)
{
    // Going on with an unchanged value would let CreateStencilVariants overwrite the ids of living
    // variants, which nothing could then destroy.
    if (value == m_IsMask)
        return;
    m_IsMask = value;
    if (value)
        CreateStencilVariants();
    else
        ReleaseStencilVariants();
    // A mask needs a second record for its pop, so the canvas must build a new element list; the
    // sibling-order bit requests that. The call returns without marking once the list of a
    // registered renderer is dirty, hence the explicit MarkDirty after it.
    OnTransformChanged(kTransformChangedSiblingOrder);
    MarkDirty(kCanvasDirtyMaterial | kCanvasDirtyRebuildBatches);
}

void CanvasRenderer::SetMaterial(Object* material, Object* texture)
{
    const int32_t materialID = material ? material->GetInstanceID() : 0;
    const int32_t textureID = texture ? texture->GetInstanceID() : 0;
    const bool materialChanged = materialID != m_Material;
    m_Material = materialID;
    // The variants are copies of the previous material, so they are replaced along with it.
    // Setting the same material again keeps the existing variants, and with the same texture it
    // marks nothing.
    if (materialChanged)
    {
        ReleaseStencilVariants();
        if (m_IsMask)
            CreateStencilVariants();
    }
    const bool textureChanged = textureID != m_Texture;
    m_Texture = textureID;
    if (materialChanged || textureChanged)
        MarkDirty(kCanvasDirtyMaterial | kCanvasDirtyRebuildBatches);
}

void CanvasRenderer::SetVertices(const UIVertex* data, int count)
{
    if (count < 0)
        count = 0;
    // An equal count reuses the buffer, so the pointers held by the records stay valid and see the
    // new contents. With a different count the old buffer is freed before the copy, so `data` must
    // not point into it.
    if (count != m_VertexCount)
    {
        FreeVertices();
        if (count > 0)
            m_Vertices = static_cast<UIVertex*>(
                ::operator new[](static_cast<size_t>(count) * sizeof(UIVertex), std::align_val_t(16)));
        m_VertexCount = count;
    }
    // Null data with a positive count gives zeroed vertices.
    if (m_Vertices && data)
        std::memcpy(m_Vertices, data, static_cast<size_t>(count) * sizeof(UIVertex));
    else if (m_Vertices)
        std::memset(m_Vertices, 0, static_cast<size_t>(count) * sizeof(UIVertex));
    // Bounds and rect are derived from the vertices, so they are refreshed together: 0x20 + 0x4 +
    // 0x1 + 0x400 = 0x425.
    MarkDirty(kCanvasDirtyVertices | kCanvasDirtyLocalBounds | kCanvasDirtyRect | kCanvasDirtyRebuildBatches);
}

void CanvasRenderer::Clear()
{
    FreeVertices();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    const bool hadMaterial = m_Material != 0;
    m_Material = 0;
    // Without a material there are no variants to release, because they are made from one. The
    // mask setting itself survives a clear.
    if (hadMaterial)
    {
        ReleaseStencilVariants();
        if (m_IsMask)
            CreateStencilVariants();
    }
    m_Texture = 0;
    // The even-when-inactive bit lets the cleared values reach the records of an inactive game
    // object, where other changes would wait.
    MarkDirty(kCanvasDirtyRect | kCanvasDirtyLocalBounds | kCanvasDirtyMaterial | kCanvasDirtyVertices |
              kCanvasDirtyColor | kCanvasDirtyEvenWhenInactive | kCanvasDirtyRebuildBatches);
}

// Makes the two materials a mask draws with: the push variant for the main record and the pop
// variant for the second one. Both use the source's stencil value as the levels already in use.
// For a value of 1 the push gets read mask 1, write mask 2 and reference 3, and the pop gets 3, 2
// and 3. Without a resolvable source both ids stay as they are, so callers release old variants
// first.
void CanvasRenderer::CreateStencilVariants()
{
    Vanta::Material* source = ResolveMaterial(m_Material);
    if (!source)
        return;
    const StencilNames& n = Names();
    const bool hasOp = source->HasProperty(n.op);
    const bool hasStencil = source->HasProperty(n.stencil);
    const bool hasRead = source->HasProperty(n.readMask);
    const bool hasWrite = source->HasProperty(n.writeMask);
    const float v = hasStencil ? source->GetFloat(n.stencil) : 0.0f;
    // Truncated toward zero; out-of-range values saturate instead of overflowing.
    int s = 0;
    // NaN and infinity leave s at 0, since converting them to int is undefined. The limit of about
    // 2^30 leaves room for s + 1 below.
    if (std::isfinite(v))
        s = static_cast<int>(std::fmax(std::fmin(std::trunc(v), 1073741823.0f), -1073741823.0f));
    // Adds the next level's bit to those below it: 0 gives 0 | 1 = 1, 1 gives 1 | 2 = 3, and 3
    // gives 3 | 4 = 7.
    const float both = static_cast<float>(s | (s + 1));

    Vanta::Material* push = Vanta::Material::CreateWithMaterial(*source, 13);
    if (push)
    {
        if (hasOp)
            push->SetFloat(n.op, 2.0f);
        if (hasRead && hasStencil)
            push->SetFloat(n.readMask, v);
        if (hasWrite && hasStencil)
            push->SetFloat(n.writeMask, static_cast<float>(s + 1));
        if (hasStencil)
            push->SetFloat(n.stencil, both);
        m_MaskPushMaterial = push->GetInstanceID();
    }
    Vanta::Material* pop = Vanta::Material::CreateWithMaterial(*source, 13);
    if (pop)
    {
        // These two are set without asking for the property, unlike the values below, so the pop
        // variant carries them even when the source material has no stencil properties.
        pop->SetFloat(n.op, 1.0f);
        pop->SetFloat(n.colorMask, 0.0f);
        if (hasRead && hasStencil)
            pop->SetFloat(n.readMask, both);
        if (hasWrite && hasStencil)
            pop->SetFloat(n.writeMask, static_cast<float>(s + 1));
        if (hasStencil)
            pop->SetFloat(n.stencil, both);
        m_MaskPopMaterial = pop->GetInstanceID();
    }
}

// Destroys the variants this renderer made. An id that no longer resolves is skipped, and zeroing
// both makes a second call do nothing.
void CanvasRenderer::ReleaseStencilVariants()
{
    if (Vanta::Material* push = ResolveMaterial(m_MaskPushMaterial))
        DestroyObjectImmediate(push);
    if (Vanta::Material* pop = ResolveMaterial(m_MaskPopMaterial))
        DestroyObjectImmediate(pop);
    m_MaskPushMaterial = 0;
    m_MaskPopMaterial = 0;
}

void CanvasRenderer::RequestListRebuild(Canvas* canvas)
{
    canvas->GetBatchData().elementListDirty = true;
    // The first parent with elements is flagged too, and the walk ends there. If the canvas sits
    // under an empty parent P, itself under a filled parent Q, then all three are flagged and
    // nothing above Q.
    for (Canvas* parent = canvas->GetParentCanvas(); parent; parent = parent->GetParentCanvas())
    {
        parent->GetBatchData().elementListDirty = true;
        if (!parent->GetBatchData().elements.Empty())
            break;
    }
}

Canvas* CanvasRenderer::RegisterWithCanvas(Canvas* canvas, int which)
{
    GameObject* gameObject = GetGameObjectPtr();
    // The lookup is made afresh, since the hierarchy may have changed since the caller built its
    // list. If another canvas is nearer, nothing is registered, but m_Canvas is updated and
    // returned so that the caller can tell.
    m_Canvas = gameObject ? FindNearestCanvas(*gameObject) : nullptr;
    if (m_Canvas && m_Canvas == canvas)
    {
        CanvasElementHandle& handle = (which & 2) ? m_MaskPopElement : m_MainElement;
        canvas->GetBatchData().Register(handle);
        // A newly registered record has none of this renderer's values yet, so every part is
        // refreshed.
        MarkDirty(kAllRefreshBits | kCanvasDirtyRebuildBatches);
    }
    return m_Canvas;
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    // The alpha is worked out in Synchronise, so several group changes before one preparation cost
    // a single walk up the hierarchy.
    MarkDirty(kCanvasDirtyAlpha | kCanvasDirtyRebuildBatches);
}

void CanvasRenderer::OnTransformChanged(uint32_t mask)
{
    ValidateCanvas();
    // The flag set by MarkHierarchyChanged serves one message. If an ancestor moved and
    // pixel-perfect placement is not in play, matrix and rect are refreshed without the rebuild
    // bit, so this change alone does not make the batches dirty.
    if (m_HierarchyChanged)
    {
        m_HierarchyChanged = false;
        bool pixelPerfect = false;
        if (m_Canvas && m_Canvas->GetEffectiveRenderMode() != kRenderModeWorldSpace)
            pixelPerfect = m_Canvas->GetPixelPerfect();
        if ((mask & kTransformChangedFromAncestor) && !pixelPerfect)
        {
            MarkDirty(kCanvasDirtyTransform | kCanvasDirtyRect);
            return;
        }
    }
    CanvasRegistry* registry = GetCanvasRegistry();
    if (mask & kTransformChangedParent)
    {
        // This must come before the new lookup, because the queue belongs to the old canvas. The
        // dirty bits stay, and registering with the new canvas queues them again.
        if (registry)
            registry->DropRendererSync(m_Canvas, this);
        GameObject* gameObject = GetGameObjectPtr();
        m_Canvas = gameObject ? FindNearestCanvas(*gameObject) : nullptr;
        if (m_Canvas)
        {
            m_Canvas->GetBatchData().elementListDirty = true;
            // The old canvas still lists the record and has to rebuild its list to let go of it.
            if (m_MainElement.IsRegistered() && m_MainElement.owner != &m_Canvas->GetBatchData())
                m_MainElement.owner->elementListDirty = true;
            RequestListRebuild(m_Canvas);
        }
        else if (m_MainElement.IsRegistered())
            m_MainElement.owner->elementListDirty = true;
    }
    if ((mask & kTransformChangedSiblingOrder) && m_MainElement.IsRegistered())
        m_MainElement.owner->elementListDirty = true;
    if ((mask & kTransformChangedTRS) && m_Canvas &&
        m_Canvas->GetEffectiveRenderMode() != kRenderModeWorldSpace && m_Canvas->GetPixelPerfect())
    {
        if (GameObject* gameObject = GetGameObjectPtr())
        {
            // Script components hear it and may destroy this renderer.
            ObjectDeletionDeferral deferral;
            MessageData none;
            gameObject->BroadcastToComponents(kOnRectTransformDimensionsChange, none);
            // The deferral above is still in force, so the pointer can be tested here. Once the
            // renderer is destroyed, none of its members may be used.
            if (!IsObjectAlive(this))
                return;
        }
    }
    // The coming list rebuild leads to RegisterWithCanvas, which marks every part, so marking now
    // would add nothing.
    if (m_MainElement.IsRegistered() && m_MainElement.owner->elementListDirty)
        return;
    MarkDirty(kCanvasDirtyTransform | kCanvasDirtyRect | kCanvasDirtyRebuildBatches);
}

void CanvasRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    // Loading does not register the renderer itself. It asks the canvas for a new list, and the
    // record comes with that rebuild.
    if (gameObject && gameObject->IsActiveInHierarchy() && !m_MainElement.IsRegistered() && (mode & 1) == 0)
    {
        m_Canvas = FindNearestCanvas(*gameObject);
        if (m_Canvas)
            RequestListRebuild(m_Canvas);
    }
}

void CanvasRenderer::CheckConsistency()
{
    if (m_MainElement.IsRegistered())
        m_MainElement.owner->elementListDirty = true;
}

void CanvasRenderer::Synchronise()
{
    const bool h1 = m_MainElement.IsRegistered();
    const bool h2 = m_MaskPopElement.IsRegistered();
    // With no record to write to, the bits are kept for a later registration.
    if (m_DirtyFlags == 0 || (!h1 && !h2))
        return;
    ValidateCanvas();
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject)
        return;
    // An inactive renderer keeps its bits until it is active again or Clear adds the overriding
    // bit.
    if (!gameObject->IsActiveInHierarchy() && (m_DirtyFlags & kCanvasDirtyEvenWhenInactive) == 0)
        return;
    const uint16_t flags = m_DirtyFlags;
    const bool rebuild = (flags & kCanvasDirtyRebuildBatches) != 0;
    Transform* transform = gameObject->GetTransformComponent();

    CanvasElementHandle* handles[2] = {h1 ? &m_MainElement : nullptr, h2 ? &m_MaskPopElement : nullptr};
    // Values computed once for both records.
    Matrix4x4f localToWorld;
    if (flags & kCanvasDirtyTransform)
    {
        if (transform)
            transform->GetLocalToWorldMatrix(localToWorld);
        else
            localToWorld.SetIdentity();
    }
    // The bounds start inverted, so the first vertex sets both ends. Without vertices they stay
    // inverted, which the rect step below recognises as empty.
    Vector3f boundsMin(CanvasElement::kInfinity, CanvasElement::kInfinity, CanvasElement::kInfinity);
    Vector3f boundsMax(-CanvasElement::kInfinity, -CanvasElement::kInfinity, -CanvasElement::kInfinity);
    if (flags & kCanvasDirtyLocalBounds)
        for (int i = 0; i < m_VertexCount; ++i)
        {
            const Vector3f& p = m_Vertices[i].position;
            boundsMin = Vector3f(std::fmin(boundsMin.x, p.x), std::fmin(boundsMin.y, p.y), std::fmin(boundsMin.z, p.z));
            boundsMax = Vector3f(std::fmax(boundsMax.x, p.x), std::fmax(boundsMax.y, p.y), std::fmax(boundsMax.z, p.z));
        }
    float alpha = 1.0f;
    if (flags & kCanvasDirtyAlpha)
    {
        // The walk stops at the canvas's transform because the canvas applies its own group
        // through its inherited alpha; counting that group here would fade the element twice.
        Transform* stop = m_Canvas ? m_Canvas->GetTransformPtr() : nullptr;
        alpha = GetGroupAlpha(transform, stop, 1.0f);
    }

    for (int which = 0; which < 2; ++which)
    {
        CanvasElementHandle* handle = handles[which];
        if (!handle)
            continue;
        CanvasBatchData& data = *handle->owner;
        if (handle->elementIndex < 0 || static_cast<uint32_t>(handle->elementIndex) >= data.elements.Size())
            continue;
        CanvasElement& e = data.elements[static_cast<uint32_t>(handle->elementIndex)];
        bool dirty = false;
        // The order of these steps matters: the rect reads the matrix and local bounds written
        // before it, and the material reads the mask mode.
        if (flags & kCanvasDirtyOrder)
        {
            // Both records of a mask carry the main record's index as their order, so with the
            // main record at 4 the pop record gets 4 too. A pop record on its own gets -1.
            e.order = which == 0 ? m_MainElement.elementIndex : (h1 ? m_MainElement.elementIndex : -1);
            dirty = true;
        }
        if (flags & kCanvasDirtyTransform)
        {
            MultiplyAffineMatrices(data.canvasMatrix, localToWorld, e.matrix);
            dirty |= rebuild;
        }
        if (flags & kCanvasDirtyVertices)
        {
            e.vertices = m_Vertices;
            e.vertexCount = m_VertexCount;
            dirty = true;
        }
        if (flags & kCanvasDirtyLocalBounds)
        {
            e.localMin = boundsMin;
            e.localMax = boundsMax;
            dirty = true;
        }
        if (flags & kCanvasDirtyRect)
        {
            if (e.localMin.x <= e.localMax.x && e.localMin.y <= e.localMax.y && e.localMin.z <= e.localMax.z)
            {
                // The box is given as centre and half size. Bounds (5,5) to (15,25) become centre
                // (10,15) and half size (5,10), and an identity matrix gives the rect (5,5,10,20).
                AABB box((e.localMin + e.localMax) * 0.5f, (e.localMax - e.localMin) * 0.5f);
                AABB out = TransformAABBByCorners(box, e.matrix);
                const Vector3f lo = out.GetMin(), hi = out.GetMax();
                e.rect = Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            }
            else
                e.rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f); // no vertices: never ordered or batched
            dirty |= rebuild;
        }
        if (flags & kCanvasDirtyMaskMode)
        {
            e.maskMode = which == 1 ? kCanvasElementMaskPop : (m_IsMask ? kCanvasElementMask : kCanvasElementPlain);
            dirty = true;
        }
        if (flags & kCanvasDirtyColor)
        {
            e.color = m_Color;
            dirty = true;
        }
        if (flags & kCanvasDirtyAlpha)
        {
            e.alpha = alpha;
            dirty = true;
        }
        if (flags & kCanvasDirtyMaterial)
        {
            // The variants' ids are 0 when the renderer has no material to make them from, and the
            // record then holds no material.
            e.material = e.maskMode == kCanvasElementMaskPop ? m_MaskPopMaterial
                         : e.maskMode == kCanvasElementMask  ? m_MaskPushMaterial
                                                             : m_Material;
            e.texture = m_Texture;
            dirty = true;
        }
        if (dirty)
            data.batchesDirty = true;
    }
    // Both records share the bits, so they are cleared after the loop. The early returns above
    // skip this and leave the changes pending.
    m_DirtyFlags = 0;
}

IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

void CanvasRenderer::RegisterClass()
{
    RegisterClassRecordOf<CanvasRenderer>("CanvasRenderer", false);
}

void CanvasRenderer::InitializeClass()
{
    // The transform message carries its change mask as an int parameter, which the handler reads;
    // the group message has none.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnCanvasGroupChanged, &OnCanvasGroupChangedMessage, 0);
}
