/*
 * Groups the UI renderers below a canvas into batched meshes and draws them, either straight to
 * the screen as an overlay or as intermediate renderers for a camera. Active canvases form a tree
 * through m_ParentCanvas and m_NestedCanvases, while roots and canvases that override sorting are
 * listed in the CanvasRegistry. Hierarchy and transform messages relink this tree and set dirty
 * flags; the work waits until DrawOverlay or SubmitBatches calls PrepareBatches, which brings the
 * element list up to date before the batches. Nested canvases are drawn from inside their parent's
 * batch loop, at the places that marker batches hold for them.
 */
#include "runtime/ui/Canvas.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/TagManager.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/render/Camera.h"
#include "runtime/render/IntermediateRenderer.h"
#include "runtime/render/Mesh.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// ---------------------------------------------------------------------------
// CanvasBatchData

void CanvasBatchData::Register(CanvasElementHandle& handle)
{
    // The two indices differ once nested canvases have added elements, since those take no slot:
    // after one renderer and one nested canvas the next handle gets elementIndex 2 and slotIndex
    // 1. NumberElements relies on that gap.
    handle.owner = this;
    handle.elementIndex = static_cast<int32_t>(elements.Size());
    handle.slotIndex = static_cast<int32_t>(slots.Size());
    elements.PushBack(CanvasElement());
    // The slot keeps the handle's address, so the handle must stay where it is until Unregister or
    // ClearRegistrations lets go of it.
    slots.PushBack(&handle);
    SetBothFlags();
}

// Empties the slot instead of erasing it, so the slotIndex of the other handles stays valid. The
// element also stays in place until the next rebuild, and NumberElements counts the empty slot for
// it.
void CanvasBatchData::Unregister(CanvasElementHandle& handle)
{
    if (handle.owner == this && handle.slotIndex >= 0 && static_cast<uint32_t>(handle.slotIndex) < slots.Size())
        slots[static_cast<uint32_t>(handle.slotIndex)] = nullptr;
    if (handle.IsRegistered())
        handle = CanvasElementHandle();
    SetBothFlags();
}

// Only handles that still name this object as owner are reset; one that has since registered
// elsewhere keeps its new place. No dirty flag is set here.
void CanvasBatchData::ClearRegistrations()
{
    for (CanvasElementHandle* handle : slots)
        if (handle && handle->owner == this)
            *handle = CanvasElementHandle();
    slots.Clear();
    elements.Clear();
}

void CanvasBatchData::Release()
{
    ClearRegistrations();
    slots.ClearAndFree();
    elements.ClearAndFree();
}

// ---------------------------------------------------------------------------
// Canvas

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void OnHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

Vanta::Material* g_DefaultMaterial = nullptr;
Vanta::Material* g_DefaultTextMaterial = nullptr;
InstanceID g_DefaultMaterialID = 0;
InstanceID g_DefaultTextMaterialID = 0;

// Caches by instance ID rather than by pointer, so a material destroyed in the meantime is not
// found and a new one is made. A failed creation leaves id as it was, and the next call tries
// again.
Vanta::Material* DefaultMaterial(InstanceID& id, const char* shaderName, const char* name)
{
    if (id != 0)
        if (auto* material = dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(id)))
            return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper ? mapper->FindShader(shaderName) : nullptr;
    Vanta::Material* material = Vanta::Material::CreateWithShader(shader, 13);
    if (!material)
        return nullptr;
    material->SetName(name);
    id = material->GetInstanceID();
    return material;
}

// A box through its eight corners into the enclosing box.
Rectf TransformedRect(const Vector3f& min, const Vector3f& max, const Matrix4x4f& matrix)
{
    AABB box((min + max) * 0.5f, (max - min) * 0.5f);
    AABB out = TransformAABBByCorners(box, matrix);
    Vector3f lo = out.GetMin(), hi = out.GetMax();
    return Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}
} // namespace

Vanta::Material* GetDefaultCanvasMaterial()
{
    return g_DefaultMaterial = DefaultMaterial(g_DefaultMaterialID, "UI/Default", "Default UI Material");
}

Vanta::Material* GetDefaultCanvasTextMaterial()
{
    return g_DefaultTextMaterial =
               DefaultMaterial(g_DefaultTextMaterialID, "UI/Default Font", "Default Text Material");
}

namespace
{
std::unordered_set<const Canvas*>& LiveCanvases()
{
    static std::unordered_set<const Canvas*> s_Live;
    return s_Live;
}
} // namespace

// Looks up the address without dereferencing it, so it can be asked about a pointer whose canvas
// may already be gone.
bool Canvas::IsLive(const Canvas* canvas)
{
    return LiveCanvases().count(canvas) != 0;
}

Canvas::Canvas(MemoryLabel label, int mode) : Behaviour(label, mode)
{
    LiveCanvases().insert(this);
}

Canvas::~Canvas()
{
    LiveCanvases().erase(this);
    // Links that a missed leave would have cut.
    if (m_ParentCanvas && IsLive(m_ParentCanvas))
        m_ParentCanvas->ForgetNestedCanvas(this);
    for (Canvas* nested : m_NestedCanvases)
        if (IsLive(nested) && nested->m_ParentCanvas == this)
            nested->m_ParentCanvas = nullptr;
    ClearBatchTable(m_BatchTable);
    m_BatchData.Release();
    if (CanvasRegistry* registry = GetCanvasRegistry())
    {
        registry->RemoveRootCanvas(this);
        registry->ForgetCanvas(this);
    }
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

Transform* Canvas::GetTransformPtr()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

RectTransform* Canvas::GetRectTransform()
{
    return AsRectTransform(GetTransformPtr());
}

Canvas* Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

Camera* Canvas::GetRootCamera()
{
    return GetRootCanvas()->m_Camera.Get();
}

// A camera-mode root without a camera acts as an overlay. Callers that get
// kRenderModeScreenSpaceCamera back can therefore rely on the root's camera being there.
int Canvas::GetEffectiveRenderMode()
{
    Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && !root->m_Camera.Get())
        return kRenderModeScreenSpaceOverlay;
    return root->m_RenderMode;
}

bool Canvas::GetPixelPerfect()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

// Builds the alpha from the root down: a nested canvas hands GetGroupAlpha its parent canvas's
// transform and the alpha already worked out for that parent, while the root passes no transform
// and starts from 1.
float Canvas::GetInheritedAlpha()
{
    Transform* transform = GetTransformPtr();
    if (!m_ParentCanvas)
        return GetGroupAlpha(transform, nullptr, 1.0f);
    return GetGroupAlpha(transform, m_ParentCanvas->GetTransformPtr(), m_ParentCanvas->GetInheritedAlpha());
}

Canvas* Canvas::GetSortingRoot()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

void Canvas::SendDimensionsChangeToHierarchy()
{
    if (Transform* transform = GetTransformPtr())
    {
        MessageData none;
        transform->SendMessageToHierarchy(kOnRectTransformDimensionsChange, none);
    }
}

void Canvas::SendHierarchyChanged()
{
    if (Transform* transform = GetTransformPtr())
    {
        MessageData none;
        transform->SendMessageToHierarchy(kOnCanvasHierarchyChanged, none);
    }
}

// Scale belongs to the root, so a nested canvas passes the value up and keeps its own field
// unchanged.
void Canvas::SetScaleFactor(float value)
{
    if (m_ParentCanvas)
    {
        m_ParentCanvas->SetScaleFactor(value);
        return;
    }
    // Must precede the clamp: std::max(0.0001f, NaN) returns 0.0001, which would pass for a real
    // value. The lower limit matters because UpdateCanvasRectTransform divides by m_ScaleFactor;
    // an input of 0 becomes 0.0001.
    if (std::isnan(value))
        return;
    float v = std::max(0.0001f, value);
    if (v == m_ScaleFactor)
        return;
    m_ScaleFactor = v;
    UpdateCanvasRectTransform(true);
    SendDimensionsChangeToHierarchy();
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    if (m_ParentCanvas)
    {
        m_ParentCanvas->SetReferencePixelsPerUnit(value);
        return;
    }
    float v = std::max(0.0001f, value);
    if (v == m_ReferencePixelsPerUnit || std::isnan(value))
        return;
    m_ReferencePixelsPerUnit = v;
    SendDimensionsChangeToHierarchy();
}

// Fits a root canvas in a screen mode to the screen or to its camera's pixel rectangle. The size
// is divided by the scale factor and the local scale multiplied by it, so the covered area stays
// the same while the contents grow. On a 1920x1080 overlay with factor 2 the size is 960x540, the
// scale 2 and the position (960, 540).
void Canvas::UpdateCanvasRectTransform(bool placeInFrontOfCamera)
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* rt = gameObject ? static_cast<RectTransform*>(gameObject->FindComponentOfExactClass(kClassRectTransform))
                          : nullptr;
    if (rt && (m_RenderMode == kRenderModeScreenSpaceOverlay || m_RenderMode == kRenderModeScreenSpaceCamera) &&
        !m_ParentCanvas)
    {
        rt->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rt->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rt->SetPivot(Vector2f(0.5f, 0.5f));
        const int mode = GetEffectiveRenderMode();
        float w = 0.0f, h = 0.0f, k = 1.0f;
        if (mode == kRenderModeScreenSpaceCamera)
        {
            // Not null here: without a parent this canvas is its own root, and
            // GetEffectiveRenderMode reports camera mode only when m_Camera resolves.
            Camera* camera = m_Camera.Get();
            Rectf pixels = camera->GetPixelRect(false);
            w = pixels.width;
            h = pixels.height;
            // k is the world size of one pixel at the canvas plane. An orthographic size of 5 over
            // 1000 pixels gives 2 * 5 / 1000 = 0.01; a perspective camera with a 90 degree field
            // of view and distance 100 gives 2 * 100 * tan(45) / 1000 = 0.2. A height of 0 or NaN
            // keeps k at 1 and avoids the division.
            if (h != 0.0f && !std::isnan(h))
            {
                if (camera->GetOrthographic())
                    k = 2.0f * camera->GetOrthographicSize() / h;
                else
                    k = static_cast<float>(2.0 * static_cast<double>(m_PlaneDistance) *
                                           std::tan(static_cast<double>(camera->GetFov()) * 0.5 *
                                                    3.14159265358979323846 / 180.0)) /
                        h;
            }
            k *= m_ScaleFactor;
        }
        else
        {
            ScreenManager* screen = GetScreenManagerPtr();
            w = screen ? static_cast<float>(screen->GetWidth()) : 0.0f;
            h = screen ? static_cast<float>(screen->GetHeight()) : 0.0f;
            k = m_ScaleFactor;
        }
        const Vector2f size(w / m_ScaleFactor, h / m_ScaleFactor);
        if (!(size.x == rt->GetSizeDelta().x && size.y == rt->GetSizeDelta().y))
            rt->SetSizeDelta(size);
        // Scale, rotation and camera placement are gathered in mask and announced by one
        // NotifyChanged at the end, so these changes go out together.
        uint32_t mask = 0;
        const Vector3f& scale = rt->GetLocalScale();
        if (!(scale.x == k && scale.y == k && scale.z == k))
        {
            rt->SetLocalScaleRaw(Vector3f(k, k, k));
            rt->UpdateScaleKind();
            mask = kTransformChangedScale;
        }
        if (mode == kRenderModeScreenSpaceOverlay)
        {
            rt->SetAnchoredPosition(Vector2f(w * 0.5f, h * 0.5f));
            Quaternionf rotation = rt->GetRotation();
            if (!(rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f && rotation.w == 1.0f))
            {
                rt->SetRotationWithoutNotification(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
                mask |= kTransformChangedRotation;
            }
        }
        else if (placeInFrontOfCamera)
            PlaceInFrontOfCamera(mask);
        if (mask != 0)
            rt->NotifyChanged(mask);
    }
    // A nested canvas never fits itself; the call reaches deeper canvases.
    std::vector<Canvas*> nested = m_NestedCanvases;
    for (Canvas* canvas : nested)
        canvas->UpdateCanvasRectTransform(true);
}

// Moves the canvas without notifying and only adds bits to mask; the caller has to pass them to
// NotifyChanged. The canvas sits m_PlaneDistance along the camera's forward axis: an unrotated
// camera at (0, 1, -10) with distance 100 puts it at (0, 1, 90).
void Canvas::PlaceInFrontOfCamera(uint32_t& mask)
{
    if (GetEffectiveRenderMode() != kRenderModeScreenSpaceCamera || m_ParentCanvas)
        return;
    Camera* camera = m_Camera.Get();
    GameObject* cameraObject = camera ? camera->GetGameObjectPtr() : nullptr;
    Transform* c = cameraObject ? cameraObject->GetTransformComponent() : nullptr;
    Transform* rt = GetTransformPtr();
    if (!c || !rt)
        return;
    // A camera below the canvas moves with it, so following that camera would push the canvas
    // further away on each call.
    for (Transform* t = c->GetParent(); t; t = t->GetParent())
        if (t == rt)
            return;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    c->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    const Vector3f position = rt->GetPosition();
    if (!(position.x == target.x && position.y == target.y && position.z == target.z))
    {
        rt->SetPositionWithoutNotification(target);
        mask |= kTransformChangedPosition;
    }
    const Quaternionf rotation = rt->GetRotation();
    if (rotation.x != cameraRotation.x || rotation.y != cameraRotation.y || rotation.z != cameraRotation.z ||
        rotation.w != cameraRotation.w)
    {
        rt->SetRotationWithoutNotification(cameraRotation);
        mask |= kTransformChangedRotation;
    }
}

void Canvas::UpdateCameraPlacement()
{
    uint32_t mask = 0;
    PlaceInFrontOfCamera(mask);
    if (mask != 0)
        if (Transform* rt = GetTransformPtr())
            rt->NotifyChanged(mask);
}

// A parent's cached box includes those of its nested canvases, so all ancestors must be recomputed
// as well.
void Canvas::SetBoundsDirtyUpTheChain()
{
    for (Canvas* canvas = this; canvas; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

void Canvas::ForgetNestedCanvas(Canvas* nested)
{
    auto it = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), nested);
    if (it != m_NestedCanvases.end())
        m_NestedCanvases.erase(it);
}

// Finds the nearest ancestor canvas that is added to the manager and moves this canvas between
// lists to match. The rule it keeps: a canvas without a parent, or with m_OverrideSorting, stands
// in the registry's root list; any other stands in its parent's m_NestedCanvases. An overriding
// canvas still has m_ParentCanvas set.
void Canvas::UpdateParentCanvas()
{
    Canvas* p = nullptr;
    Transform* transform = GetTransformPtr();
    Transform* start = transform ? transform->GetParent() : nullptr;
    while (start)
    {
        GameObject* gameObject = start->GetGameObjectPtr();
        auto* found = gameObject ? static_cast<Canvas*>(FindAncestorComponent(*gameObject, kClassID)) : nullptr;
        if (!found)
            break;
        if (found->IsAddedToManager())
        {
            p = found;
            break;
        }
        // The canvas found is not in the manager, so the search resumes above it: with A over B
        // over C and B not added, C gets A as its parent.
        Transform* foundTransform = found->GetTransformPtr();
        start = foundTransform ? foundTransform->GetParent() : nullptr;
    }
    if (p == m_ParentCanvas)
        return;
    CanvasRegistry* registry = GetCanvasRegistry();
    Canvas* old = m_ParentCanvas;
    if (old)
    {
        m_BoundsDirty = true;
        old->SetBoundsDirtyUpTheChain();
    }
    if (p)
        p->SetBoundsDirtyUpTheChain();
    // Leaves the list that the old parent implies, then joins the one for the new parent. An
    // overriding canvas is taken out of the root list and put back, so that it is placed anew.
    if (!old || m_OverrideSorting)
    {
        if (registry)
            registry->RemoveRootCanvas(this);
    }
    else
    {
        old->ForgetNestedCanvas(this);
        old->m_BatchData.elementListDirty = true;
    }
    // The root list orders overlay canvases by the mode the new place gives.
    m_ParentCanvas = p;
    if (!p || m_OverrideSorting)
    {
        if (registry)
            registry->AddRootCanvas(this);
    }
    else
    {
        p->m_NestedCanvases.push_back(this);
        p->m_BatchData.elementListDirty = true;
    }
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (IsAddedToManager())
        UpdateParentCanvas();
}

void Canvas::OnTransformChanged(uint32_t mask)
{
    if (!IsAddedToManager())
        return;
    if (mask & kTransformChangedParent)
        UpdateParentCanvas();
    // Elements follow the hierarchy order, so a new position among siblings makes the parent's
    // list stale even though no link changed.
    if ((mask & kTransformChangedSiblingOrder) && m_ParentCanvas)
        m_ParentCanvas->m_BatchData.elementListDirty = true;
    MarkRenderersHierarchyChanged();
    UpdateCanvasMatrix();
}

namespace
{
void MarkRenderersBelow(Transform& transform, Canvas* self)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject)
    {
        Component* canvas = gameObject->FindComponentOfExactClass(Canvas::kClassID);
        // Renderers below another canvas belong to that one, so the branch ends there; self is let
        // through because the walk starts on its own object.
        if (canvas && canvas != self)
            return;
        if (auto* renderer = static_cast<CanvasRenderer*>(gameObject->FindComponentOfExactClass(CanvasRenderer::kClassID)))
            renderer->MarkHierarchyChanged();
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            MarkRenderersBelow(*child, self);
}
} // namespace

void Canvas::MarkRenderersHierarchyChanged()
{
    if (Transform* transform = GetTransformPtr())
        MarkRenderersBelow(*transform, this);
}

void Canvas::UpdateCanvasMatrix()
{
    if (Transform* transform = GetTransformPtr())
        m_BatchData.canvasMatrix = transform->GetWorldToLocalMatrix();
}

void Canvas::LeavePlace()
{
    CanvasRegistry* registry = GetCanvasRegistry();
    if (!m_ParentCanvas || m_OverrideSorting)
    {
        if (registry)
            registry->RemoveRootCanvas(this);
    }
    else
    {
        m_ParentCanvas->ForgetNestedCanvas(this);
        m_ParentCanvas->m_BatchData.elementListDirty = true;
    }
}

void Canvas::EnterActiveState()
{
    // Added as a root up front, because UpdateParentCanvas returns early when it finds no parent.
    // If the message below leads to one, UpdateParentCanvas takes the canvas out again and links
    // it.
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->AddRootCanvas(this);
    // The message reaches script components, which may destroy this canvas.
    ObjectDeletionDeferral deferral;
    SendHierarchyChanged();
    if (!IsObjectAlive(this))
        return;
    UpdateCanvasMatrix();
    m_BatchData.SetBothFlags();
    if (m_ParentCanvas)
        m_ParentCanvas->m_BatchData.SetBothFlags();
}

void Canvas::LeaveActiveState()
{
    LeavePlace();
    // A script that destroys the canvas on the message leaves the rest to its destructor.
    ObjectDeletionDeferral deferral;
    SendHierarchyChanged();
    if (!IsObjectAlive(this))
        return;
    m_ParentCanvas = nullptr;
    ClearBatchTable(m_BatchTable);
    m_BatchData.Release();
    // Nested canvases re-linked past this one through the message above.
}

void Canvas::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_BatchData.SetBothFlags();
    if (mode & (0x1 | 0x4 | 0x8))
        m_CachedSortingLayerValue = static_cast<int16_t>(SortingLayerPositionFromID(m_SortingLayerID));
    if (IsAddedToManager() && mode == 0)
    {
        UpdateCanvasRectTransform(true);
        // Last: the message reaches script components, which may destroy this canvas.
        SendDimensionsChangeToHierarchy();
    }
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(0.001f, m_ScaleFactor);
    CanvasRegistry* registry = GetCanvasRegistry();
    // Membership is compared with m_OverrideSorting and corrected where the flag was changed
    // directly: a canvas listed at its parent but overriding moves to the roots, and one that is
    // unlisted and not overriding moves back to the parent.
    if (m_ParentCanvas)
    {
        auto& list = m_ParentCanvas->m_NestedCanvases;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end() && m_OverrideSorting)
        {
            list.erase(it);
            m_ParentCanvas->m_BatchData.elementListDirty = true;
            if (registry)
                registry->AddRootCanvas(this);
        }
        else if (it == list.end() && !m_OverrideSorting)
        {
            list.push_back(this);
            m_ParentCanvas->m_BatchData.elementListDirty = true;
            if (registry)
                registry->RemoveRootCanvas(this);
        }
    }
    if (GetEffectiveRenderMode() == kRenderModeScreenSpaceOverlay && registry)
        registry->SortRootCanvases();
}

// ---------------------------------------------------------------------------
// Element list

void Canvas::FillNestedCanvasElement(Canvas& nested, CanvasElement& element)
{
    element = CanvasElement();
    element.nestedCanvas = true;
    Transform* transform = nested.GetTransformPtr();
    Matrix4x4f localToWorld;
    if (transform)
        transform->GetLocalToWorldMatrix(localToWorld);
    else
        localToWorld.SetIdentity();
    MultiplyAffineMatrices(m_BatchData.canvasMatrix, localToWorld, element.matrix);
    Rectf r(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* rt = AsRectTransform(transform))
        r = rt->GetRect();
    // A negative width or height would swap the corners; x 10 with width -4 gives 6 to 10.
    element.localMin = Vector3f(std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), 0.0f);
    element.localMax = Vector3f(std::max(r.x, r.x + r.width), std::max(r.y, r.y + r.height), 0.0f);
    element.rect = TransformedRect(element.localMin, element.localMax, element.matrix);
}

// Walks the renderers below this canvas, registers them anew and gives a directly nested canvas
// one element, at the first of its renderers met. Runs only while elementListDirty is set, and
// leaves batchesDirty set so that PrepareBatches rebatches in the same call.
void Canvas::RebuildElementList()
{
    if (!m_BatchData.elementListDirty)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    DynamicArray<Component*> renderers(kMemTempAlloc);
    if (gameObject)
        CollectComponentsOfExactClassInHierarchy(*gameObject, CanvasRenderer::kClassID, renderers);
    m_BatchData.ClearRegistrations();
    // -1 marks a canvas the walk has not met yet; the check below uses it to keep a second
    // renderer of the same canvas from adding another element.
    for (Canvas* nested : m_NestedCanvases)
        nested->m_NestedOrder = -1.0f;
    int n = 0;
    std::vector<CanvasRenderer*> masks;
    for (Component* component : renderers)
    {
        auto* r = static_cast<CanvasRenderer*>(component);
        GameObject* rObject = r->GetGameObjectPtr();
        Transform* rTransform = rObject ? rObject->GetTransformComponent() : nullptr;
        // The stack holds the masks whose branch the walk is still in. Once a renderer lies
        // outside the top mask's branch, that mask registers a second time with 2, which closes it
        // behind its contents. For mask M with content A below it and then a sibling B, the calls
        // are M 1, A 0, M 2, B 0.
        while (!masks.empty())
        {
            CanvasRenderer* t = masks.back();
            if (t == r)
                break;
            GameObject* tObject = t->GetGameObjectPtr();
            Transform* tTransform = tObject ? tObject->GetTransformComponent() : nullptr;
            Transform* rParent = rTransform ? rTransform->GetParent() : nullptr;
            if (tTransform && rParent && rParent->IsChildOf(*tTransform))
                break;
            t->RegisterWithCanvas(this, 2);
            masks.pop_back();
        }
        if (r->GetIsMask())
            masks.push_back(r);
        Canvas* q = r->RegisterWithCanvas(this, r->GetIsMask() ? 1 : 0);
        // The renderer went to a deeper canvas. Climbing from there leads to the canvas directly
        // below this one: a renderer in C, with C nested in B and B nested here, stands for B.
        if (q && q != this)
        {
            while (q->m_ParentCanvas && q->m_ParentCanvas != this)
                q = q->m_ParentCanvas;
            // Only the canvases nested here own an element in this list.
            if (q->m_ParentCanvas == this && q->m_NestedOrder == -1.0f &&
                std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), q) != m_NestedCanvases.end())
            {
                m_BatchData.elements.PushBack(CanvasElement());
                FillNestedCanvasElement(*q, m_BatchData.elements.Back());
                q->m_NestedOrder = static_cast<float>(n);
                ++n;
            }
        }
    }
    while (!masks.empty())
    {
        masks.back()->RegisterWithCanvas(this, 2);
        masks.pop_back();
    }
    // Orders by layer (skipped for overlays), then sorting order, then hierarchy. Canvases the
    // walk did not meet go last: with equal layer and order, nested orders 1, -1 and 0 end up as
    // 0, 1, -1. The drawing loops depend on this order, as they take the next nested canvas for
    // each marker.
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), [](Canvas* a, Canvas* b) {
        if (a->GetEffectiveRenderMode() != kRenderModeScreenSpaceOverlay &&
            a->m_CachedSortingLayerValue != b->m_CachedSortingLayerValue)
            return a->m_CachedSortingLayerValue < b->m_CachedSortingLayerValue;
        if (a->m_SortingOrder != b->m_SortingOrder)
            return a->m_SortingOrder < b->m_SortingOrder;
        if (a->m_NestedOrder == -1.0f)
            return false;
        if (b->m_NestedOrder == -1.0f)
            return true;
        return a->m_NestedOrder < b->m_NestedOrder;
    });
    AssignAbsoluteDepths();
    m_BatchData.batchesDirty = true;
    // Cleared last, because Register calls SetBothFlags; cleared before the walk, the list would
    // count as stale again.
    m_BatchData.elementListDirty = false;
}

// One canvas gaining a renderer shifts the depth of all that follow, so the whole tree below the
// sorting root is numbered again from 0.
void Canvas::AssignAbsoluteDepths()
{
    int counter = 0;
    GetSortingRoot()->NumberElements(counter);
}

// j runs over element positions, while the slots hold only renderers, so a gap between j and
// elementIndex is the place of a nested canvas. With renderer R0 at 0, nested N at 1 and R1 at 2,
// and two renderers in N, the depths are R0 0, those in N 1 and 2, and R1 3.
void Canvas::NumberElements(int& counter)
{
    size_t i = 0;
    int j = 0;
    const size_t nestedCount = m_NestedCanvases.size();
    for (CanvasElementHandle* handle : m_BatchData.slots)
    {
        if (handle)
        {
            while (j < handle->elementIndex && i < nestedCount)
            {
                m_NestedCanvases[i]->NumberElements(counter);
                ++i;
                ++j;
            }
            handle->absoluteDepth = counter++;
        }
        ++j;
    }
    for (; i < nestedCount; ++i)
        m_NestedCanvases[i]->NumberElements(counter);
}

// ---------------------------------------------------------------------------
// Preparing, drawing and submitting

bool Canvas::PrepareBatches()
{
    const float alpha = GetInheritedAlpha();
    // The order matters: the rebuild sets batchesDirty, and the registry's synchronisation comes
    // before that flag is read, so changes from both are batched in this call.
    RebuildElementList();
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->SynchroniseRenderers(this);
    if (m_BatchData.batchesDirty)
    {
        // An alpha of 0 or below passes a count of 0, so no elements of an invisible canvas are
        // batched.
        const int count = alpha > 0.0f ? static_cast<int>(m_BatchData.elements.Size()) : 0;
        UpdateCanvasBatches(m_BatchData.elements.begin(), count, alpha, m_BatchTable);
        m_BatchData.batchesDirty = false;
        SetBoundsDirtyUpTheChain();
    }
    int batches = 0;
    for (auto& entry : m_BatchTable)
        batches += entry.second.GetBatchCount();
    return batches > 0;
}

namespace
{
int g_OverlayDepth = 0;
}

void Canvas::DrawOverlay()
{
    // Only the outermost call switches sRGB writing on and off; nested calls run while
    // g_OverlayDepth is above 0 and leave the state alone.
    const bool outermost = g_OverlayDepth == 0;
    GfxDevice* device = CurrentGfxDevicePtr();
    // PrepareBatches must run in any case, so it stands first; a canvas without batches of its own
    // still goes on if nested canvases may have something to draw.
    if (!PrepareBatches() && m_NestedCanvases.empty())
        return;
    if (outermost && device)
        device->SetSRGBWrite(GetActiveColorSpace() == 1);
    ++g_OverlayDepth;
    DrawOverlayInner();
    --g_OverlayDepth;
    if (outermost && device)
        device->SetSRGBWrite(false);
}

void Canvas::DrawOverlayInner()
{
    int total = 0;
    for (auto& entry : m_BatchTable)
        total += entry.second.GetBatchCount();
    std::vector<Canvas*> nested = m_NestedCanvases;
    size_t next = 0;
    if (total == 0)
    {
        for (Canvas* canvas : nested)
            canvas->DrawOverlay();
        return;
    }
    for (auto& entry : m_BatchTable)
    {
        CanvasBatchMesh& mesh = entry.second;
        for (int i = 0; i < mesh.GetBatchCount(); ++i)
        {
            // A marker batch stands for the place where a nested canvas is drawn, between the
            // batches before and after it. It names no canvas: the nth marker takes the nth entry
            // of the sorted list, counted across all table entries.
            if (mesh.nestedCanvasMarkers[static_cast<uint32_t>(i)])
            {
                if (next < nested.size())
                    nested[next++]->DrawOverlay();
                continue;
            }
            // Set again for each batch, because a nested canvas drawn in between leaves its own
            // matrices on the device.
            SetupOverlayMatrices();
            DrawBatch(mesh, i);
        }
    }
}

void Canvas::SetupOverlayMatrices()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen ? static_cast<float>(screen->GetWidth()) : 0.0f;
    const float height = screen ? static_cast<float>(screen->GetHeight()) : 0.0f;
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, width, 0.0f, height, -1000.0f, 1000.0f);
    Matrix4x4f localToWorld;
    if (Transform* transform = GetTransformPtr())
        transform->GetLocalToWorldMatrix(localToWorld);
    else
        localToWorld.SetIdentity();
    m_OverlayMatrix = projection * localToWorld;
    Matrix4x4f identity;
    identity.SetIdentity();
    device->SetProjectionMatrix(m_OverlayMatrix.GetPtr());
    device->SetWorldMatrix(identity.GetPtr());
    device->SetViewMatrix(identity.GetPtr());
}

void Canvas::DrawBatch(CanvasBatchMesh& entry, int batch)
{
    // Looked up by ID, so a material destroyed since batching yields null and the batch is
    // skipped. The batch number is also the submesh number in the mesh.
    auto* material =
        dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(entry.materials[static_cast<uint32_t>(batch)]));
    GfxDevice* device = CurrentGfxDevicePtr();
    Mesh* mesh = entry.mesh;
    if (!material || !device || !mesh || batch >= mesh->GetSubMeshCount())
        return;
    Shader* shader = material->GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!runtime)
        return;
    ShaderLang::SubShader& sub = runtime->GetActiveSubShader();
    PropertyBlock* block = entry.propertySheets[static_cast<uint32_t>(batch)];
    for (int p = 0; p < material->GetPassCount(); ++p)
    {
        if (p < sub.GetPassCount() && sub.GetPass(p)->GetKind() != 0)
            continue;
        const VertexChannelMap* channels = material->SetPass(p);
        if (!channels)
            continue;
        if (block)
            device->SetMaterialProperties(*block);
        VBO* vbo = mesh->GetSharedVBO(channels->GetSourceMask());
        if (!vbo)
            continue;
        const SubMesh& sm = mesh->GetSubMesh(batch);
        vbo->DrawVBO(*channels, sm.firstByte, sm.indexCount, static_cast<GfxPrimitiveType>(sm.topology),
                     sm.firstVertex, sm.vertexCount);
    }
}

// The counter is shared by reference through the whole tree and grows before each submitted batch,
// so draw order survives nesting: two batches, a nested canvas with one and a final batch get 1,
// 2, 3 and 4 when it starts at 0.
void Canvas::SubmitBatches(Camera* camera, uint16_t& counter)
{
    if (!PrepareBatches() && m_NestedCanvases.empty())
        return;
    int total = 0;
    for (auto& entry : m_BatchTable)
        total += entry.second.GetBatchCount();
    std::vector<Canvas*> nested = m_NestedCanvases;
    if (total == 0)
    {
        for (Canvas* canvas : nested)
            canvas->SubmitBatches(camera, counter);
        return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    const int layer = gameObject ? static_cast<int>(gameObject->GetLayer()) : 0;
    Matrix4x4f matrix;
    if (Transform* transform = GetTransformPtr())
        transform->GetLocalToWorldMatrix(matrix);
    else
        matrix.SetIdentity();
    size_t next = 0;
    for (auto& entry : m_BatchTable)
    {
        CanvasBatchMesh& mesh = entry.second;
        for (int i = 0; i < mesh.GetBatchCount(); ++i)
        {
            if (mesh.nestedCanvasMarkers[static_cast<uint32_t>(i)])
            {
                if (next < nested.size())
                    nested[next++]->SubmitBatches(camera, counter);
                continue;
            }
            ++counter;
            SubmitBatch(mesh, i, matrix, layer, camera, counter);
        }
    }
}

void Canvas::SubmitBatch(CanvasBatchMesh& entry, int batch, const Matrix4x4f& matrix, int layer, Camera* camera,
                         uint16_t counter)
{
    // The batches of a tree carry the root's combined box instead of their own.
    const AABB bounds = GetRootCanvas()->GetCachedBounds();
    PPtr<Vanta::Material> material;
    material.SetInstanceID(entry.materials[static_cast<uint32_t>(batch)]);
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRendererWithDistanceSortingOrder(
        matrix, entry.mesh, counter, bounds, material, layer, false, false, batch, camera);
    if (!renderer)
        return;
    // The batch's block is copied into the renderer, which lives as long as its draw.
    if (PropertyBlock* block = entry.propertySheets[static_cast<uint32_t>(batch)])
        renderer->UseOwnPropertyBlock(*block);
    Canvas* sortingRoot = GetSortingRoot();
    // Packs the sorting order into the upper half and the layer position into the lower: order 3
    // at layer 1 gives 0x00030001. The casts and the mask keep negative values inside their own
    // half; order -1 becomes 0xFFFF in the upper one.
    const uint32_t word = (static_cast<uint32_t>(static_cast<uint16_t>(sortingRoot->m_SortingOrder)) << 16) |
                          (static_cast<uint32_t>(SortingLayerPositionFromID(m_SortingLayerID)) & 0xFFFFu);
    renderer->SetSortingKey(static_cast<int32_t>(word));
}

// Recomputes only when m_BoundsDirty is set, recursing into nested canvases, which refresh their
// own caches on the way. Whatever changes batches or links has to set the flag up the chain, or an
// old box is returned.
AABB Canvas::GetCachedBounds()
{
    if (m_BoundsDirty)
    {
        MinMaxBox box = EmptyMinMaxBox();
        for (auto& entry : m_BatchTable)
        {
            const AABB meshBounds = GetBatchMeshBounds(entry.second);
            box = UnionMinMaxBoxes(box, MinMaxBox{meshBounds.GetMin(), meshBounds.GetMax()});
        }
        for (Canvas* nested : m_NestedCanvases)
        {
            const AABB n = nested->GetCachedBounds();
            const Vector3f lo = n.GetMin(), hi = n.GetMax();
            box.min = Vector3f(std::min(box.min.x, lo.x), std::min(box.min.y, lo.y), std::min(box.min.z, lo.z));
            box.max = Vector3f(std::max(box.max.x, hi.x), std::max(box.max.y, hi.y), std::max(box.max.z, hi.z));
        }
        m_CachedBounds = box;
        m_BoundsDirty = false;
    }
    return AABB((m_CachedBounds.min + m_CachedBounds.max) * 0.5f, (m_CachedBounds.max - m_CachedBounds.min) * 0.5f);
}

IMPLEMENT_OBJECT_SERIALIZE(Canvas)

void Canvas::RegisterClass()
{
    RegisterClassRecordOf<Canvas>("Canvas", false);
}

void Canvas::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnCanvasHierarchyChanged, &OnHierarchyChangedMessage, 0);
    CanvasRegistry::Create();
}

void Canvas::CleanupClass()
{
    // From here on GetCanvasRegistry may give null, which the destructor and the code that keeps
    // the lists test for.
    CanvasRegistry::Destroy();
}
