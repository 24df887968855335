#pragma once
// The scene's list of drawable renderers in flat arrays: one node per renderer,
// addressed by its scene handle (the node's index), with the world bounds, a visibility
// byte per node, the queue of nodes whose bounds must be recomputed and the removals
// deferred while the scene is walked. Main thread only; the lock counter guards
// re-entrance from notifications sent during walks.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>

class BaseRenderer;

struct CullNode
{
    BaseRenderer* renderer = nullptr;
    int32_t layer = 0;
    int32_t pvsIndex = -1;
    int32_t lodGroup = 0;
    uint32_t lodMask = 0;
    uint8_t objectFlag = 0;
    uint8_t boundsDirty = 0;
    uint8_t removalPending = 0;
};

class CullingScene
{
public:
    CullingScene() = default;
    CullingScene(const CullingScene&) = delete;
    CullingScene& operator=(const CullingScene&) = delete;

    // The new node's handle (the old node count); -1 while the scene is locked.
    int AddRenderer(BaseRenderer& renderer);
    // The node's renderer; a locked scene defers the removal. The last node fills the
    // hole and its renderer is told its new handle. "Invalid SceneHandle" and null for
    // a handle out of range.
    BaseRenderer* RemoveRenderer(int handle);
    void SetLocked(bool locked) { m_LockCount += locked ? 1 : -1; }
    bool IsLocked() const { return m_LockCount != 0; }
    // The deferred removals, highest handle first.
    void ApplyPendingRemovals();

    // Queues the node's bounds for recomputation (once).
    void SetBoundsDirty(int handle);
    // Recomputes the queued bounds from their renderers and empties the queue.
    void UpdateDirtyBounds();
    // Rewrites the node's layer and object flag, recomputes its bounds.
    void RefreshNode(int handle, int layer, uint8_t objectFlag);

    // Node fields the renderers keep current.
    void SetNodeLayer(int handle, int layer);
    void SetNodeObjectFlag(int handle, uint8_t objectFlag);
    void SetNodeLOD(int handle, int lodGroup, uint32_t lodMask);

    int GetNodeCount() const { return static_cast<int>(m_Nodes.Size()); }
    const CullNode& GetNode(int handle) const { return m_Nodes[static_cast<uint32_t>(handle)]; }
    const AABB& GetBounds(int handle) const { return m_Bounds[static_cast<uint32_t>(handle)]; }
    uint8_t GetVisibility(int handle) const { return m_Visibility[static_cast<uint32_t>(handle)]; }
    int GetPendingRemovalCount() const { return static_cast<int>(m_PendingRemovals.Size()); }

private:
    DynamicArray<int32_t> m_PendingRemovals{kMemRenderer};
    DynamicArray<CullNode> m_Nodes{kMemRenderer};
    DynamicArray<AABB> m_Bounds{kMemRenderer};
    DynamicArray<uint8_t> m_Visibility{kMemRenderer};
    DynamicArray<int32_t> m_DirtyBounds{kMemRenderer};
    int32_t m_LockCount = 0;
};

// The one scene: created with the engine's render classes, destroyed at clean-up.
CullingScene* GetCullingScenePtr();
CullingScene& GetCullingScene();
void CreateCullingScene();
void DestroyCullingScene();
