#pragma once
// The component base of every scene renderer: the serialized renderer settings and
// material slots, membership in the culling scene kept current through the global
// pending-update list, the visibility messages and the BaseRenderer answers common to
// all component renderers. Subclasses compute their local bounds and draw.
// Main thread only.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Component.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/shaders/Material.h"

#include <cstdint>

class Transform;
class LODGroup;
class Renderer;
class PropertyBlock;

// A renderer's link in the pending-update list (sentinel head; front insertion).
struct RendererListNode
{
    RendererListNode* prev = nullptr;
    RendererListNode* next = nullptr;
    Renderer* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

// What the renderer needs of the LOD groups that list it, installed by them.
struct RendererLODHooks
{
    // The group's index and the mask of its levels (bit i for level i < 32) that list
    // the renderer's instance id.
    void (*getRendererLODInfo)(LODGroup& group, Renderer& renderer, int& groupIndex, uint32_t& lodMask) = nullptr;
    // Takes the renderer out of the group's renderer list.
    void (*removeRenderer)(LODGroup& group, Renderer& renderer) = nullptr;
};
void SetRendererLODHooks(const RendererLODHooks* hooks);

class Renderer : public Component, public BaseRenderer
{
public:
    using Super = Component;
    static constexpr int kClassID = 25;
    // Component flag bit of a game object whose script answers "OnWillRenderObject".
    static constexpr uint32_t kWillRenderObjectMessageBit = 1u << 4;

    Renderer(RendererType type, MemoryLabel label, int mode);
    ~Renderer() override;
    int GetClassID() const override { return kClassID; }

    // Queues the renderer for the scene when its game object is active in the
    // hierarchy (mode bit 0 leaves the scene flag alone) and recomputes the sorting key.
    void PostLoad(int mode) override;
    // The component check, then FixSubsetIndices.
    void CheckConsistency() override;
    // A renderer added from code starts with one material slot.
    void ResetWithContext() override;
    // The node's will-render-object byte follows the game object's flags.
    void MessageInterestChanged(uint32_t mask) override;
    // Out of the scene and out of the pending-update list.
    void Deactivate(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // The message handlers and the flush's renderer half.
    static void InitClass();
    // Graphics start: nothing for renderers, whose handlers, hidden transform and
    // animation bindings are made by InitClass without a device.
    static void InitGraphics();
    static void CleanupClass();

    // The component renderer behind a BaseRenderer of the culling scene, or null; the
    // object answers, not its type byte.
    static Renderer* FromBaseRenderer(BaseRenderer* renderer)
    {
        return renderer ? renderer->GetComponentRenderer() : nullptr;
    }
    Renderer* GetComponentRenderer() override { return this; }

    // BaseRenderer answers.
    void UpdateTransformInfo() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.Size()); }
    PPtr<Vanta::Material> GetMaterial(int index) const override { return m_Materials[static_cast<uint32_t>(index)]; }
    int GetSubsetIndex(int materialIndex) const override;
    void SetSceneHandle(int handle) override { m_SceneHandle = handle; }
    bool IsDestroyed() const override { return !IsObjectAlive(this); }

    // Writes the local bounds; each subclass computes its own.
    virtual void UpdateLocalAABB() {}
    // Entry `index` of the subset indices := value (the identity mapping made first).
    virtual void SetSubsetIndex(int index, int value);
    // Called by the flush for a queued renderer: in, refreshed or out of the scene.
    virtual void UpdateRenderer();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetSceneFlag() const { return m_SceneFlag; }
    void SetSceneFlag(bool value);
    void SetInSceneList(bool linked);
    bool IsInPendingList() const { return m_PendingNode.IsLinked(); }
    void RemoveFromScene();
    bool ShouldBeInScene() const;
    void UpdateSceneNode();
    void NotifySceneBoundsChanged();
    // Marks the transform (and so the bounds) dirty and queues the node's bounds.
    void SetTransformDirty();
    int GetSceneHandle() const { return m_SceneHandle; }
    bool GetIsVisible() const { return m_IsVisibleInScene; }

    // The transform whose matrix the renderer draws with.
    Transform* GetRenderTransform() const;

    void SetMaterialCount(int count);
    void SetMaterialAt(int index, PPtr<Vanta::Material> material) { m_Materials[static_cast<uint32_t>(index)] = material; }
    // The renderer's own copy of slot `index` (made and stored on first use; the slots
    // grow to reach the index); null when no material can be had.
    Vanta::Material* GetOwnedMaterial(int index, bool quiet = false);
    const DynamicArray<PPtr<Vanta::Material>>& GetMaterials() const { return m_Materials; }
    // The renderer's material property overrides, made empty on first use and shared with
    // the BaseRenderer part. Whoever changes them refreshes the hash afterwards
    // (UpdatePropertyBlockHash), which tells the render loops that blocks differ.
    PropertyBlock& GetOrCreatePropertyBlock();
    const DynamicArray<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    bool IsStaticBatched() const { return !m_SubsetIndices.Empty(); }
    void FixSubsetIndices();
    void ClearSubsetIndices();
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }

    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    bool GetUseLightProbes() const { return m_UseLightProbes; }
    int GetLightProbeTetrahedronHint() const { return m_LightProbeHint; }
    void SetLightProbeTetrahedronHint(int index) { m_LightProbeHint = index; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    // Where the renderer samples light probes: its anchor's position when the anchor
    // resolves, else `defaultPosition`.
    Vector3f GetLightProbePosition(const Vector3f& defaultPosition) const;

    uint32_t GetSortingLayerUniqueID() const { return m_SortingLayerID; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayerPosition() const { return m_SortingLayerPosition; }
    // The user id of the layer at the renderer's position, 0 for the default layer.
    uint32_t GetSortingLayerID() const;
    void SetSortingOrder(int16_t order);
    void SetSortingLayerID(uint32_t uniqueID);

    // Runs UpdateRenderer of every queued renderer, latest queued first (the flush's
    // renderer half).
    static void UpdateAllPendingRenderers();
    // Unlinks every queued renderer without a call (process clean-up).
    static void ClearPendingRenderers();

protected:
    void RecomputeSortingKey();
    // The sorting layer's position from the stored unique id.
    void RefreshSortingLayerPosition();

    int32_t m_SceneHandle = -1;
    RendererListNode m_PendingNode;
    DynamicArray<PPtr<Vanta::Material>> m_Materials{kMemRenderer};
    DynamicArray<uint32_t> m_SubsetIndices{kMemRenderer};
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    PropertyBlock* m_OwnedPropertyBlock = nullptr;
    bool m_Enabled = true;
    bool m_SceneFlag = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int32_t m_LightProbeHint = -1;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayerPosition = 0;
};

// The four leading bytes are packed; alignment follows the light-probe fields and the
// sorting order.
template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x1);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0xA00001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 0x1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 0x1);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x1);
    if constexpr (TransferFunction::IsReading())
        RefreshSortingLayerPosition();
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 0x1);
    transfer.Align();
}

// The game object with the identity transform that statically batched renderers
// without a batch root use (hide flags 13; made at class initialisation, and again when
// it was destroyed since).
Transform& GetRendererIdentityTransform();
// Its game object's instance id as last made, 0 before class initialisation and after
// class clean-up (nothing is made here).
InstanceID GetRendererIdentityGameObjectID();
