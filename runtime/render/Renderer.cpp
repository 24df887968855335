/*
 * Keeps a renderer's membership in the culling scene in step with its enabled flag, scene flag and
 * active game object. Entry is deferred: a renderer that should be in is linked into a global
 * list, and the flush calls UpdateRenderer, which adds its node and refreshes layer, flag and LOD
 * data. Leaving happens at once through RemoveFromScene. A scene handle of -1 means "not in the
 * scene", and the scene calls here are guarded by it. The rest derives the transform info and
 * bounds, keeps subset indices in line with the material slots, and packs the sorting key.
 */
#include "runtime/render/Renderer.h"

#include <algorithm>

#include "runtime/core/math/Intersection.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/TagManager.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/RendererAnimationBindings.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"

namespace
{
// The pending-update list's sentinel head.
RendererListNode g_PendingHead;
// A copy of the installed hooks; both pointers are null until LOD groups install theirs, so
// callers here test them first.
RendererLODHooks g_LODHooks;
InstanceID g_IdentityGameObject = 0;

// Expects an unlinked node; linking one twice would corrupt the ring.
void LinkAtFront(RendererListNode& node)
{
    // The ring is closed on first use. From then on a linked node's next is never null, even for
    // the last node, which is what IsLinked relies on.
    if (!g_PendingHead.next)
    {
        g_PendingHead.next = &g_PendingHead;
        g_PendingHead.prev = &g_PendingHead;
    }
    node.next = g_PendingHead.next;
    node.prev = &g_PendingHead;
    g_PendingHead.next->prev = &node;
    g_PendingHead.next = &node;
}

// Does nothing for an unlinked node, so callers need no check. Clearing both pointers is what
// makes IsLinked false again.
void Unlink(RendererListNode& node)
{
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->SetTransformDirty();
}

// A renderer outside the scene needs nothing here: its layer is read when UpdateSceneNode runs on
// entry.
void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    auto* renderer = static_cast<Renderer*>(receiver);
    CullingScene* scene = GetCullingScenePtr();
    if (scene && renderer->GetSceneHandle() != -1)
        scene->SetNodeLayer(renderer->GetSceneHandle(), renderer->GetLayer());
}

uint8_t WillRenderObjectByte(const GameObject* gameObject)
{
    return gameObject && (gameObject->GetMessageInterest() & Renderer::kWillRenderObjectMessageBit) ? 1 : 0;
}
} // namespace

void SetRendererLODHooks(const RendererLODHooks* hooks)
{
    g_LODHooks = hooks ? *hooks : RendererLODHooks{};
}

Renderer::Renderer(RendererType type, MemoryLabel label, int mode) : Component(label, mode), BaseRenderer(type)
{
    // The flush finds the renderer through this pointer, as the list holds bare nodes.
    m_PendingNode.owner = this;
}

Renderer::~Renderer()
{
    // A node left behind would point at freed memory: leave the scene quietly.
    if (m_SceneHandle != -1)
        if (CullingScene* scene = GetCullingScenePtr())
            scene->RemoveRenderer(m_SceneHandle);
    // RemoveFromScene is not used above because it would also broadcast the invisible message from
    // an object being destroyed.
    m_SceneHandle = -1;
    if (m_OwnedPropertyBlock)
    {
        delete m_OwnedPropertyBlock;
        m_OwnedPropertyBlock = nullptr;
        // The BaseRenderer part holds the same pointer and must not keep it after the delete.
        SetPropertyBlockPointer(nullptr);
    }
    if (m_LODGroup && g_LODHooks.removeRenderer)
        g_LODHooks.removeRenderer(*m_LODGroup, *this);
    m_LODGroup = nullptr;
    // The list does not own its nodes; this one lies inside the renderer and has to leave before
    // the memory goes.
    Unlink(m_PendingNode);
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

PropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    // Created once and owned by the renderer: the destructor deletes it, and the BaseRenderer part
    // merely shares the pointer.
    if (!m_OwnedPropertyBlock)
    {
        m_OwnedPropertyBlock = new PropertyBlock();
        SetPropertyBlockPointer(m_OwnedPropertyBlock);
    }
    return *m_OwnedPropertyBlock;
}

namespace
{
// An object of class Renderer itself, made when produced by class id: of no renderer
// kind, it draws nothing and never enters the culling scene.
class PlainRenderer final : public Renderer
{
public:
    PlainRenderer(MemoryLabel label, int mode) : Renderer(static_cast<RendererType>(0), label, mode) {}
    void Render(int, const VertexChannelMap&) override {}
    void UpdateRenderer() override { RemoveFromScene(); }
};
} // namespace

void Renderer::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    Object::RegisterClassRecord(kClassID, Super::kClassID, "Renderer", static_cast<int>(sizeof(Renderer)),
                                &CreateObjectOfClass<PlainRenderer>, true);
}

void Renderer::InitClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChangedMessage, 0);
    SetPendingRendererUpdateHook(&Renderer::UpdateAllPendingRenderers);
    // The hidden identity transform of statically batched renderers without a batch
    // root exists from class initialisation on (kept when it is still alive).
    GetRendererIdentityTransform();
    RegisterRendererAnimationBindings();
}

void Renderer::InitGraphics()
{
    // Nothing: renderers keep no graphics resources of the class's own.
}

void Renderer::CleanupClass()
{
    // The hook goes first, so no flush can be started through it while the list is being cleared.
    SetPendingRendererUpdateHook(nullptr);
    UnregisterRendererAnimationBindings();
    ClearPendingRenderers();
    // Forgets the id without destroying the game object; a later GetRendererIdentityTransform
    // makes a new one.
    g_IdentityGameObject = 0;
}

void Renderer::RefreshSortingLayerPosition()
{
    m_SortingLayerPosition = static_cast<int16_t>(m_SortingLayerID == 0 ? 0 : SortingLayerPositionFromID(m_SortingLayerID));
}

// Packs the order into the high 16 bits and the layer position into the low 16, so the order
// outweighs the layer when keys are compared. Order 1 at position 2 gives 0x00010002 (65538);
// order -1 gives 0xFFFF0002 (-65534), which still sorts below. The uint16_t casts stop a negative
// position from spreading its sign bits over the order.
void Renderer::RecomputeSortingKey()
{
    const uint32_t key = (static_cast<uint32_t>(static_cast<uint16_t>(m_SortingOrder)) << 16) |
                         static_cast<uint16_t>(m_SortingLayerPosition);
    SetSortingKey(static_cast<int32_t>(key));
}

void Renderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0)
        SetSceneFlag(m_SceneFlag);
    GameObject* gameObject = GetGameObjectPtr();
    // Queues even a renderer already in the scene, so the flush refreshes its node, and a disabled
    // one, which the flush then keeps out. With an inactive or absent game object the node is
    // unlinked instead.
    SetInSceneList(gameObject && gameObject->IsActiveInHierarchy());
    // The key itself is not serialized, so it is rebuilt from the loaded order and layer position.
    RecomputeSortingKey();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    FixSubsetIndices();
}

void Renderer::ResetWithContext()
{
    Super::ResetWithContext();
    SetMaterialCount(1);
}

void Renderer::MessageInterestChanged(uint32_t mask)
{
    if (m_SceneHandle == -1)
        return;
    if (CullingScene* scene = GetCullingScenePtr())
        scene->SetNodeObjectFlag(m_SceneHandle, (mask & kWillRenderObjectMessageBit) ? 1 : 0);
}

void Renderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    RemoveFromScene();
    // Comes after the removal, so a queueing done by a handler of the invisible message is undone
    // too.
    Unlink(m_PendingNode);
}

void Renderer::RendererBecameVisible()
{
    // Set before anyone is told, so callbacks and message handlers that ask GetIsVisible see the
    // new state.
    m_IsVisibleInScene = true;
    NotifyEventCallbacks(0);
    MessageData data;
    BroadcastToGameObject(kOnBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    // The mirror of becoming visible: the flag first, then the message, and the event callbacks
    // last.
    m_IsVisibleInScene = false;
    MessageData data;
    BroadcastToGameObject(kOnBecameInvisible, data);
    NotifyEventCallbacks(1);
}

int Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? static_cast<int>(gameObject->GetLayer()) : 0;
}

int Renderer::GetSubsetIndex(int materialIndex) const
{
    // Stored data may list fewer subsets than slots: those slots draw their own index.
    if (materialIndex < 0 || static_cast<uint32_t>(materialIndex) >= m_SubsetIndices.Size())
        return materialIndex;
    return static_cast<int>(m_SubsetIndices[static_cast<uint32_t>(materialIndex)]);
}

// ---------------------------------------------------------------------------
// Scene membership

bool Renderer::ShouldBeInScene() const
{
    if (!m_Enabled || !m_SceneFlag)
        return false;
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the flag its own value changes nothing in it but re-evaluates membership with the
    // new enabled state.
    SetSceneFlag(m_SceneFlag);
}

// Stores the flag, then compares the wanted membership with the actual one. Entry waits for the
// flush; exit is immediate. A renderer queued and then disabled before the flush has want and have
// both false, so it stays queued, and UpdateRenderer finds that it should not enter.
void Renderer::SetSceneFlag(bool value)
{
    m_SceneFlag = value;
    const bool want = ShouldBeInScene();
    const bool have = m_SceneHandle != -1;
    if (want == have)
        return;
    if (want)
    {
        if (!m_PendingNode.IsLinked())
            LinkAtFront(m_PendingNode);
        return;
    }
    RemoveFromScene();
    Unlink(m_PendingNode);
    NotifyEventCallbacks(1);
}

void Renderer::SetInSceneList(bool linked)
{
    if (linked == m_PendingNode.IsLinked())
        return;
    if (linked)
        LinkAtFront(m_PendingNode);
    else
        Unlink(m_PendingNode);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    if (CullingScene* scene = GetCullingScenePtr())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before the invisible notification, so a handler that leads back here returns at the
    // first test. It is cleared even when no culling scene exists.
    m_SceneHandle = -1;
    if (m_IsVisibleInScene)
        RendererBecameInvisible();
}

void Renderer::UpdateAllPendingRenderers()
{
    if (!g_PendingHead.next)
        return;
    for (RendererListNode* node = g_PendingHead.next; node != &g_PendingHead;)
    {
        RendererListNode* next = node->next;
        // Unlinked before the call, so UpdateRenderer may queue the renderer again. Such a node
        // goes to the front, behind this walk, and waits for the next flush.
        Unlink(*node);
        node->owner->UpdateRenderer();
        node = next;
    }
}

void Renderer::ClearPendingRenderers()
{
    if (!g_PendingHead.next)
        return;
    for (RendererListNode* node = g_PendingHead.next; node != &g_PendingHead;)
    {
        RendererListNode* next = node->next;
        node->prev = node->next = nullptr;
        node = next;
    }
    g_PendingHead.next = g_PendingHead.prev = &g_PendingHead;
}

// Conditions are tested again here because they may have changed since the renderer was queued. A
// renderer already in the scene keeps its handle and only has its node refreshed.
void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (m_SceneHandle == -1)
        if (CullingScene* scene = GetCullingScenePtr())
            m_SceneHandle = scene->AddRenderer(*this);
    UpdateSceneNode();
}

void Renderer::UpdateSceneNode()
{
    if (m_SceneHandle == -1)
        return;
    CullingScene* scene = GetCullingScenePtr();
    if (!scene)
        return;
    // Without a group or an installed hook, the node gets group 0 and an empty level mask.
    int groupIndex = 0;
    uint32_t lodMask = 0;
    if (m_LODGroup && g_LODHooks.getRendererLODInfo)
        g_LODHooks.getRendererLODInfo(*m_LODGroup, *this, groupIndex, lodMask);
    scene->RefreshNode(m_SceneHandle, GetLayer(), WillRenderObjectByte(GetGameObjectPtr()));
    scene->SetNodeLOD(m_SceneHandle, groupIndex, lodMask);
}

void Renderer::NotifySceneBoundsChanged()
{
    // The renderer's own flag is set even outside the scene, so the next UpdateTransformInfo
    // recomputes the local bounds.
    SetBoundsDirty();
    if (m_SceneHandle == -1)
        return;
    if (CullingScene* scene = GetCullingScenePtr())
        scene->SetBoundsDirty(m_SceneHandle);
}

void Renderer::SetTransformDirty()
{
    BaseRenderer::SetTransformDirty();
    NotifySceneBoundsChanged();
}

// ---------------------------------------------------------------------------
// Transform info

Transform* Renderer::GetRenderTransform() const
{
    // Non-empty subset indices mark a statically batched renderer, which draws with its batch root
    // or the identity and not with its own transform.
    if (!m_SubsetIndices.Empty())
    {
        if (Transform* root = m_StaticBatchRoot)
            return root;
        return &GetRendererIdentityTransform();
    }
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetRenderTransform();
    if (!transform)
        return;
    TransformInfo& info = m_TransformInfo;
    // The stored world matrix lacks a non-uniform scale: bounds alone cannot be
    // refreshed from it, so the full matrix is computed again.
    if (m_TransformDirty || (info.transformType & kScaleNonUniform))
    {
        info.invScale = 1.0f;
        info.transformType = transform->ComputeLocalToWorld(info.worldMatrix);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Must precede the split below, which overwrites the world matrix with one lacking the
    // non-uniform scale.
    info.worldAABB = TransformAABB(info.localAABB, info.worldMatrix);
    if (info.transformType != 0)
    {
        Matrix4x4f scaleMatrix;
        float uniformScale = 1.0f;
        const ScaleKind kind = transform->GetLocalToWorldSplitScale(info.worldMatrix, scaleMatrix, uniformScale);
        // A uniform scale of 2 gives an inverse of 0.5.
        info.invScale = 1.0f / uniformScale;
        if (kind & kScaleNonUniform)
        {
            // Recomputed first because localAABB may hold a box already scaled by an earlier call.
            // The scale then moves into the local box: under scale (2, 1, 1), a half-extent of 1
            // along x becomes 2.
            UpdateLocalAABB();
            info.localAABB = TransformAABB(info.localAABB, scaleMatrix);
        }
    }
}

// ---------------------------------------------------------------------------
// Material slots and subsets

Vanta::Material* Renderer::GetOwnedMaterial(int index, bool quiet)
{
    if (index < 0)
        return nullptr;
    Vanta::Material* shared =
        static_cast<uint32_t>(index) < m_Materials.Size() ? m_Materials[static_cast<uint32_t>(index)].Get() : nullptr;
    Vanta::Material* copy = Vanta::Material::GetInstantiatedMaterial(shared, this, quiet);
    // Nothing new was made, which includes both being null, so the slots neither grow nor change.
    if (copy == shared)
        return shared;
    // SetMaterialAt does not grow the array, so room comes first: one slot and index 3 give four
    // slots, with 1 and 2 left empty.
    SetMaterialCount(std::max<int>(static_cast<int>(m_Materials.Size()), index + 1));
    SetMaterialAt(index, PPtr<Vanta::Material>(copy));
    return copy;
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || static_cast<uint32_t>(count) == m_Materials.Size())
        return;
    m_Materials.Resize(static_cast<uint32_t>(count), PPtr<Vanta::Material>());
    FixSubsetIndices();
    NotifySceneBoundsChanged();
}

void Renderer::FixSubsetIndices()
{
    // An empty list means "not batched" and must stay empty.
    if (m_SubsetIndices.Empty() || m_SubsetIndices.Size() == m_Materials.Size())
        return;
    const uint32_t old = m_SubsetIndices.Size();
    // Shrinking drops the tail; growing adds identity entries, so {2, 0} with four materials
    // becomes {2, 0, 2, 3}. With no materials the list becomes empty and the renderer no longer
    // counts as batched.
    m_SubsetIndices.Resize(m_Materials.Size());
    for (uint32_t i = old; i < m_SubsetIndices.Size(); ++i)
        m_SubsetIndices[i] = i;
    NotifySceneBoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    // The swap hands the old storage to the local array, which frees it on return. The renderer
    // then draws with its own transform again.
    DynamicArray<uint32_t> empty(kMemRenderer);
    m_SubsetIndices.Swap(empty);
    NotifySceneBoundsChanged();
}

void Renderer::SetSubsetIndex(int index, int value)
{
    // The first call makes the identity mapping, so with three materials SetSubsetIndex(1, 5)
    // yields {0, 5, 2}. An index out of range writes no entry, but the mapping is still made and
    // the renderer counts as batched.
    if (m_SubsetIndices.Empty())
    {
        m_SubsetIndices.Resize(m_Materials.Size());
        for (uint32_t i = 0; i < m_SubsetIndices.Size(); ++i)
            m_SubsetIndices[i] = i;
    }
    if (index >= 0 && static_cast<uint32_t>(index) < m_SubsetIndices.Size())
        m_SubsetIndices[static_cast<uint32_t>(index)] = static_cast<uint32_t>(value);
    NotifySceneBoundsChanged();
}

// ---------------------------------------------------------------------------
// Sorting

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RecomputeSortingKey();
}

uint32_t Renderer::GetSortingLayerID() const
{
    if (m_SortingLayerPosition == 0)
        return 0;
    return SortingLayerUserIDFromPosition(m_SortingLayerPosition);
}

void Renderer::SetSortingLayerID(uint32_t uniqueID)
{
    if (uniqueID == m_SortingLayerID)
        return;
    m_SortingLayerID = uniqueID;
    // The position has to be refreshed before the key, which is built from the position and not
    // from the id.
    RefreshSortingLayerPosition();
    RecomputeSortingKey();
}

// ---------------------------------------------------------------------------

InstanceID GetRendererIdentityGameObjectID()
{
    return g_IdentityGameObject;
}

Transform& GetRendererIdentityTransform()
{
    // Made at class initialisation; made again here only when something destroyed it
    // since, so that a batched renderer never reads a freed transform.
    if (g_IdentityGameObject)
        if (auto* gameObject = dynamic_cast<GameObject*>(Object::FindByInstanceID(g_IdentityGameObject)))
            if (Transform* transform = gameObject->GetTransformComponent())
                return *transform;
    auto* gameObject = static_cast<GameObject*>(Object::Produce(kClassGameObject, 0, kMemBaseObject, 0));
    gameObject->Reset();
    gameObject->SetName("Renderer identity transform");
    auto* transform = static_cast<Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    gameObject->PostLoad(4);
    transform->PostLoad(4);
    gameObject->SetHideFlags(13);
    g_IdentityGameObject = gameObject->GetInstanceID();
    return *transform;
}

Vector3f Renderer::GetLightProbePosition(const Vector3f& defaultPosition) const
{
    Transform* anchor = m_LightProbeAnchor.Get();
    return anchor ? anchor->GetPosition() : defaultPosition;
}
