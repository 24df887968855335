#pragma once
// The scene's list of drawable renderers in flat arrays: one node per renderer,
// addressed by its scene handle (the node's index), with the world bounds, a visibility
// byte per node, the queue of nodes whose bounds must be recomputed and the removals
// deferred while the scene is walked; the frame's intermediate renderers; the per-frame
// visibility bookkeeping that tells renderers when they became visible or invisible;
// the level's occlusion data with its query; and the plane and occlusion culling of
// node lists. Main thread only; the lock counter guards
// re-entrance from notifications sent during walks.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>
#include <vector>

class BaseRenderer;
namespace occlusion
{
struct Tome;
struct Query;
} // namespace occlusion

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

// One frame's renderers that belong to no game object, with the world bounds each had
// when it was added: the scene keeps one list that every camera draws, and each camera
// one of its own. The list owns its renderers and destroys them when it is cleared.
class IntermediateRendererList
{
public:
    IntermediateRendererList() = default;
    ~IntermediateRendererList() { Clear(0); }
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Appends a node on the layer with the renderer's world bounds.
    void Add(BaseRenderer* renderer, int layer);
    // Destroys the renderers from `start` on and shrinks both arrays to `start`.
    void Clear(int start = 0);
    const CullNode* GetNodes() const { return m_Nodes.Data(); }
    const AABB* GetBounds() const { return m_Bounds.Data(); }
    int GetCount() const { return static_cast<int>(m_Bounds.Size()); }

private:
    DynamicArray<CullNode> m_Nodes{kMemRenderer};
    DynamicArray<AABB> m_Bounds{kMemRenderer};
};

// The five node lists every cull walks, by index.
enum CullNodeListKind
{
    kCullListStatic = 0,       // baked occlusion objects (none without occlusion data)
    kCullListDynamic = 1,      // the rest of the scene's nodes
    kCullListIntermediate = 2, // the scene's intermediate renderers of this frame
    kCullListCamera = 3,       // the camera's own intermediate renderers
    kCullListTerrain = 4,      // terrain nodes
    kCullListCount = 5,
};

enum LayerCullType
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct CullNodeList
{
    const AABB* bounds = nullptr;
    const CullNode* nodes = nullptr;
    int count = 0;
};

// The indices of the visible nodes of one list; the storage (room for the list's count)
// belongs to the caller.
struct CullVisibleList
{
    int* indices = nullptr;
    int size = 0;
};

struct CullingOutput
{
    CullVisibleList visible[kCullListCount];
};

// What one cull tests against, filled by the camera (or shadow) culling.
struct SceneCullingQuery
{
    static constexpr int kMaxPlanes = 10;
    Plane planes[kMaxPlanes] = {};
    int planeCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Per layer: the sphere radius (spherical) or the plane constant (planar).
    float layerCullDistances[32] = {};
    int layerCullType = kLayerCullNone;
    // The normal of the planar layer test (the far plane's).
    Vector3f layerCullNormal{0, 0, -1};
    Vector3f position{0, 0, 0};
    Matrix4x4f worldToClip = Matrix4x4f::Identity();
    // One mask byte per LOD group record; a node's record index at or beyond the count
    // selects nothing.
    const uint8_t* lodMasks = nullptr;
    int lodMaskCount = 0;
    CullNodeList lists[kCullListCount];
    // Occlusion: the scene's baked data and its query (null without), the query flags
    // and whether this cull uses them (cleared when the query cannot answer).
    const occlusion::Tome* tome = nullptr;
    occlusion::Query* occlusionQuery = nullptr;
    uint32_t occlusionFlags = 0;
    uint16_t useOcclusionCulling = 0;
    // Shadow casters: the direction the light shines in and the camera's visible lists
    // (list 0 holds the visible baked object numbers).
    Vector3f lightDirection{0, 0, -1}; // towards the light
    CullingOutput cameraVisible;
};


// The layer, removal, LOD and layer-distance tests of one node.
bool IsNodeVisible(const CullNode& node, const AABB& bounds, const SceneCullingQuery& query);
// Each list's nodes on the query's layers whose boxes are inside all planes, then those
// of them that pass IsNodeVisible, in node order.
void CullNodeLists(const SceneCullingQuery& query, CullingOutput& output);
// The same through the occlusion query: the query names the visible baked nodes (list
// 0), the other lists' boxes are tested against its occluders. Falls back to
// CullNodeLists (and clears useOcclusionCulling) when the query cannot answer.
void CullNodeListsWithOcclusion(SceneCullingQuery& query, CullingOutput& output);
// Shadow casters of a directional light with the occlusion query: the nodes whose boxes
// can cast into what the camera sees (query.cameraVisible), along query.lightDirection,
// then those that pass IsNodeVisible.
void CullShadowCastersWithOcclusion(SceneCullingQuery& query, CullingOutput& output);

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

    // Per frame: the indices of the static and dynamic nodes a camera saw get their
    // visible bit; a node seen for the first time this frame tells its renderer (with
    // the scene locked, so removals it causes wait). Returns how many renderers were told.
    int MarkVisible(const int* staticIndices, int staticCount, const int* dynamicIndices, int dynamicCount);
    // Ages the visibility bytes: nodes seen in the previous frame only tell their
    // renderers they became invisible; every byte then keeps just "seen last frame".
    void ResetVisibility();
    // The reset once per frame, whoever asks first (the loop early in the frame, else
    // the first camera); the end of the frame arms it again.
    void ApplyPendingVisibilityReset();
    bool IsVisibilityResetPending() const { return m_VisibilityResetPending; }

    // Renderers of one frame's immediate draws, drawn by every camera of the frame.
    IntermediateRendererList& GetIntermediateRenderers() { return m_Intermediate; }
    int GetIntermediateCount() const { return m_Intermediate.GetCount(); }
    // End of frame: the intermediate renderers are destroyed and both arrays emptied;
    // the visibility reset is armed for the next frame.
    void EndOfFrame();

    // Forgets the occlusion data: every node loses its baked object number and empty
    // baked slots are purged; the data is rebuilt before the next culling.
    void ClearOcclusionData();
    bool IsOcclusionDirty() const { return m_OcclusionDirty; }
    // Before a camera culls: when the occlusion data is dirty, takes the current scene
    // settings' tome, gives each baked object its node (node i holds object i; missing
    // renderers get empty nodes), makes the occlusion query and reads the portals' gate
    // states. Waits while the scene is locked.
    void RebuildOcclusionIfDirty();
    const occlusion::Tome* GetTome() const { return m_Tome; }
    occlusion::Query* GetOcclusionQuery() const { return m_Query; }
    // Opens or closes a gate of the occlusion data for the occlusion queries: nothing
    // while there is no occlusion query, "Invalid portal index" for a gate past the
    // data's gates.
    void SetPortalOpen(int gateIndex, bool open);
    bool IsPortalOpen(int gateIndex) const;
    // Baked nodes come first; without occlusion data there are none.
    int GetStaticNodeCount() const { return m_StaticCount; }
    int GetDynamicNodeCount() const { return GetNodeCount() - m_StaticCount; }
    // The five lists with the scene's static, dynamic and intermediate nodes filled in.
    void FillNodeLists(SceneCullingQuery& query) const;

    // The LOD part of a node, written by LOD groups (handles out of range are ignored).
    void SetNodeLOD(int handle, int lodGroup, uint32_t lodMask);
    void AddNodeLODMask(int handle, uint32_t lodMask);
    void SetNodeLODGroup(int handle, int lodGroup);
    // Node fields the renderers keep current.
    void SetNodeLayer(int handle, int layer);
    void SetNodeObjectFlag(int handle, uint8_t objectFlag);

    int GetNodeCount() const { return static_cast<int>(m_Nodes.Size()); }
    const CullNode& GetNode(int handle) const { return m_Nodes[static_cast<uint32_t>(handle)]; }
    const AABB& GetBounds(int handle) const { return m_Bounds[static_cast<uint32_t>(handle)]; }
    uint8_t GetVisibility(int handle) const { return m_Visibility[static_cast<uint32_t>(handle)]; }
    int GetPendingRemovalCount() const { return static_cast<int>(m_PendingRemovals.Size()); }

    ~CullingScene();

private:
    IntermediateRendererList m_Intermediate;
    DynamicArray<int32_t> m_PendingRemovals{kMemRenderer};
    DynamicArray<CullNode> m_Nodes{kMemRenderer};
    DynamicArray<AABB> m_Bounds{kMemRenderer};
    DynamicArray<uint8_t> m_Visibility{kMemRenderer};
    DynamicArray<int32_t> m_DirtyBounds{kMemRenderer};
    int32_t m_LockCount = 0;
    int32_t m_StaticCount = 0;
    bool m_OcclusionDirty = false;
    bool m_VisibilityResetPending = true;
    void ReleaseOcclusionData();

    // The baked data (owned by the scene settings), its query in a buffer of the
    // scene's, and one open bit per gate (only with a query and listed portals).
    const occlusion::Tome* m_Tome = nullptr;
    // The word that travels with the tome (always 0 here).
    int32_t m_TomeWord = 0;
    occlusion::Query* m_Query = nullptr;
    uint8_t* m_QueryBuffer = nullptr;
    // The gate-state words attached to the query (empty without gates or portals).
    std::vector<uint32_t> m_GateStates;
    int m_GateCount = 0;
};

// The one scene: made and freed by the scene settings' class callbacks.
CullingScene* GetCullingScenePtr();
CullingScene& GetCullingScene();
void CreateCullingScene();
void DestroyCullingScene();
