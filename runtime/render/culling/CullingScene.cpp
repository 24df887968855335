#include "runtime/render/culling/CullingScene.h"

#include "platform/occlusion/OcclusionKit.h"
#include "runtime/core/files/Log.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/culling/OcclusionPortal.h"
#include "runtime/render/culling/SceneSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
CullingScene* g_Scene = nullptr;
// Room the scene keeps for its occlusion query.
constexpr size_t kOcclusionQueryBufferSize = 102400;

// Visibility byte bits.
constexpr uint8_t kVisibleNow = 1;
constexpr uint8_t kVisibleLastFrame = 2;
constexpr uint8_t kBecameVisibleSent = 4;

// A box is outside a plane when even its corner farthest along the normal is behind it.
inline bool BoxOutsidePlane(const AABB& box, const Plane& plane, const Vector3f& absNormal)
{
    return Dot(plane.normal, box.m_Center) + plane.distance + Dot(absNormal, box.m_Extent) < 0.0f;
}

// IsNodeVisible's tests, inlined into the culling loops (the exported function is a
// call per node the planes let through).
inline bool NodePassesTests(const CullNode& node, const AABB& bounds, const SceneCullingQuery& query)
{
    if (node.layer < 0 || node.layer > 31 || !(query.cullingMask & (1u << node.layer)))
        return false;
    if (!node.renderer || node.removalPending)
        return false;
    if (node.lodMask != 0)
    {
        // A record index the masks do not cover (stale or damaged) selects nothing.
        if (node.lodGroup < 0 || node.lodGroup >= query.lodMaskCount || !query.lodMasks ||
            (node.lodMask & query.lodMasks[node.lodGroup]) == 0)
            return false;
    }
    const float v = query.layerCullDistances[node.layer];
    if (query.layerCullType == kLayerCullSpherical)
        return v == 0.0f || SqrMagnitude(bounds.m_Center - query.position) <= v * v;
    if (query.layerCullType == kLayerCullPlanar)
    {
        const Vector3f& n = query.layerCullNormal;
        const Vector3f absNormal(std::fabs(n.x), std::fabs(n.y), std::fabs(n.z));
        return !BoxOutsidePlane(bounds, Plane{n, v}, absNormal);
    }
    return true;
}
} // namespace

bool IsNodeVisible(const CullNode& node, const AABB& bounds, const SceneCullingQuery& query)
{
    return NodePassesTests(node, bounds, query);
}

namespace
{
// The culling planes with their absolute normals. A box is inside when no plane has it
// wholly behind; a NaN distance is not below 0, so a NaN box stays inside.
struct CullPlanes
{
    const Plane* planes;
    int count;
    Vector3f absNormals[SceneCullingQuery::kMaxPlanes];

    CullPlanes(const Plane* p, int n) : planes(p), count(n)
    {
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& normal = planes[i].normal;
            absNormals[i] = Vector3f(std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z));
        }
    }

    bool Inside(const AABB& box) const
    {
        for (int p = 0; p < count; ++p)
            if (BoxOutsidePlane(box, planes[p], absNormals[p]))
                return false;
        return true;
    }
};

// Box i of the list, or box ids[i] when the list is indexed.
template <bool kIndexed> inline int BoxAt(const int* ids, int i)
{
    if constexpr (kIndexed)
        return ids[i];
    else
        return i;
}

#if defined(__SSE2__)
// Four boxes at a time: their components gathered one to a lane, each plane's
// coefficients in all lanes. The sums run in the scalar test's order, so both give the
// same answer. `out` may be `ids` itself: each group's indices are read before any of
// them is overwritten.
template <bool kIndexed>
int BoxesInsideFourAtATime(const CullPlanes& planes, const AABB* bounds, const int* ids, int count, int* out,
                           int& size)
{
    __m128 splat[SceneCullingQuery::kMaxPlanes][7];
    for (int p = 0; p < planes.count; ++p)
    {
        const Vector3f& n = planes.planes[p].normal;
        const Vector3f& a = planes.absNormals[p];
        const float values[7] = {n.x, n.y, n.z, planes.planes[p].distance, a.x, a.y, a.z};
        for (int v = 0; v < 7; ++v)
            splat[p][v] = _mm_set1_ps(values[v]);
    }
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const int index[4] = {BoxAt<kIndexed>(ids, i), BoxAt<kIndexed>(ids, i + 1), BoxAt<kIndexed>(ids, i + 2),
                              BoxAt<kIndexed>(ids, i + 3)};
        const AABB& b0 = bounds[index[0]];
        const AABB& b1 = bounds[index[1]];
        const AABB& b2 = bounds[index[2]];
        const AABB& b3 = bounds[index[3]];
        const __m128 cx = _mm_setr_ps(b0.m_Center.x, b1.m_Center.x, b2.m_Center.x, b3.m_Center.x);
        const __m128 cy = _mm_setr_ps(b0.m_Center.y, b1.m_Center.y, b2.m_Center.y, b3.m_Center.y);
        const __m128 cz = _mm_setr_ps(b0.m_Center.z, b1.m_Center.z, b2.m_Center.z, b3.m_Center.z);
        const __m128 ex = _mm_setr_ps(b0.m_Extent.x, b1.m_Extent.x, b2.m_Extent.x, b3.m_Extent.x);
        const __m128 ey = _mm_setr_ps(b0.m_Extent.y, b1.m_Extent.y, b2.m_Extent.y, b3.m_Extent.y);
        const __m128 ez = _mm_setr_ps(b0.m_Extent.z, b1.m_Extent.z, b2.m_Extent.z, b3.m_Extent.z);
        __m128 outside = _mm_setzero_ps();
        for (int p = 0; p < planes.count; ++p)
        {
            const __m128* c = splat[p];
            const __m128 centre =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(c[0], cx), _mm_mul_ps(c[1], cy)), _mm_mul_ps(c[2], cz));
            const __m128 reach =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(c[4], ex), _mm_mul_ps(c[5], ey)), _mm_mul_ps(c[6], ez));
            outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(_mm_add_ps(centre, c[3]), reach), _mm_setzero_ps()));
        }
        const int mask = _mm_movemask_ps(outside);
        for (int k = 0; k < 4; ++k)
        {
            out[size] = index[k];
            size += ((mask >> k) & 1) ^ 1;
        }
    }
    return i;
}
#endif

// The boxes inside all planes, in order: of the whole list, or of the boxes `ids`
// names when indexed; their indices go to `out` (which may be `ids`), and their count
// is returned.
template <bool kIndexed> int BoxesInside(const CullPlanes& planes, const AABB* bounds, const int* ids, int count, int* out)
{
    int size = 0;
    int i = 0;
#if defined(__SSE2__)
    i = BoxesInsideFourAtATime<kIndexed>(planes, bounds, ids, count, out, size);
#endif
    for (; i < count; ++i)
    {
        const int index = BoxAt<kIndexed>(ids, i);
        out[size] = index;
        size += planes.Inside(bounds[index]) ? 1 : 0;
    }
    return size;
}

// The nodes on the mask's layers, in order; their indices go to `out`, their count is
// returned. Most cameras draw a few of the layers, and a layer is far cheaper to test
// than a box.
int NodesOnLayers(const CullNode* nodes, int count, uint32_t mask, int* out)
{
    int size = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t layer = static_cast<uint32_t>(nodes[i].layer);
        out[size] = i;
        size += layer < 32 && ((mask >> layer) & 1u) ? 1 : 0;
    }
    return size;
}
} // namespace

void CullNodeLists(const SceneCullingQuery& query, CullingOutput& output)
{
    const int planeCount = std::clamp(query.planeCount, 0, SceneCullingQuery::kMaxPlanes);
    const CullPlanes planes(query.planes, planeCount);
    for (int list = 0; list < kCullListCount; ++list)
    {
        const CullNodeList& nodes = query.lists[list];
        CullVisibleList& visible = output.visible[list];
        visible.size = 0;
        if (nodes.count <= 0 || !visible.indices)
            continue;
        int* out = visible.indices;
        // With every layer drawn the layer test rejects nothing: the boxes go first.
        const int size = query.cullingMask == 0xFFFFFFFFu
                             ? BoxesInside<false>(planes, nodes.bounds, nullptr, nodes.count, out)
                             : BoxesInside<true>(planes, nodes.bounds, out,
                                                 NodesOnLayers(nodes.nodes, nodes.count, query.cullingMask, out), out);
        int kept = 0;
        for (int k = 0; k < size; ++k)
        {
            const int i = out[k];
            if (NodePassesTests(nodes.nodes[i], nodes.bounds[i], query))
                out[kept++] = i;
        }
        visible.size = kept;
    }
}

namespace
{
occlusion::Camera MakeOcclusionCamera(const SceneCullingQuery& query, float (*extraPlanes)[4])
{
    occlusion::Camera camera;
    for (int i = 0; i < 16; ++i)
        camera.worldToClip[i] = query.worldToClip.m_Data[i];
    camera.position[0] = query.position.x;
    camera.position[1] = query.position.y;
    camera.position[2] = query.position.z;
    const int planeCount = std::clamp(query.planeCount, 0, SceneCullingQuery::kMaxPlanes);
    for (int i = 6; i < planeCount; ++i)
    {
        const Plane& plane = query.planes[i];
        float* out = extraPlanes[i - 6];
        out[0] = plane.normal.x;
        out[1] = plane.normal.y;
        out[2] = plane.normal.z;
        out[3] = plane.distance;
    }
    camera.extraPlanes = extraPlanes;
    camera.extraPlaneCount = std::max(planeCount - 6, 0);
    return camera;
}

// Keeps, in order, the listed indices inside the list whose nodes pass IsNodeVisible.
int KeepVisibleNodes(const CullNodeList& nodes, int* indices, int size, const SceneCullingQuery& query)
{
    int kept = 0;
    for (int k = 0; k < size; ++k)
    {
        const int i = indices[k];
        if (i >= 0 && i < nodes.count && NodePassesTests(nodes.nodes[i], nodes.bounds[i], query))
            indices[kept++] = i;
    }
    return kept;
}
} // namespace

void CullNodeListsWithOcclusion(SceneCullingQuery& query, CullingOutput& output)
{
    if (!query.occlusionQuery || !query.tome)
    {
        query.useOcclusionCulling = 0;
        CullNodeLists(query, output);
        return;
    }
    float extraPlanes[SceneCullingQuery::kMaxPlanes][4];
    const occlusion::Camera camera = MakeOcclusionCamera(query, extraPlanes);
    occlusion::BindTome(query.occlusionQuery, query.tome);
    const CullNodeList& baked = query.lists[kCullListStatic];
    occlusion::IndexList bakedVisible;
    bakedVisible.indices = output.visible[kCullListStatic].indices;
    bakedVisible.capacity = bakedVisible.indices ? std::max(baked.count, 0) : 0;
    const int result = occlusion::QueryVisibility(query.occlusionQuery, query.occlusionFlags | occlusion::kQueryOccluders,
                                                  bakedVisible, camera);
    if (result == occlusion::kQueryCannotAnswer)
    {
        query.useOcclusionCulling = 0;
        CullNodeLists(query, output);
        return;
    }
    const int bakedKept =
        KeepVisibleNodes(baked, bakedVisible.indices, occlusion::GetIndexListLength(bakedVisible), query);
    occlusion::SetIndexListLength(bakedVisible, bakedKept);
    output.visible[kCullListStatic].size = occlusion::GetIndexListLength(bakedVisible);
    for (int list = kCullListDynamic; list < kCullListCount; ++list)
    {
        const CullNodeList& nodes = query.lists[list];
        CullVisibleList& visible = output.visible[list];
        visible.size = 0;
        if (nodes.count <= 0 || !visible.indices)
            continue;
        int size = 0;
        for (int i = 0; i < nodes.count; ++i)
        {
            const Vector3f min = nodes.bounds[i].GetMin(), max = nodes.bounds[i].GetMax();
            const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
            if (occlusion::IsBoxVisible(query.occlusionQuery, lo, hi))
                visible.indices[size++] = i;
        }
        visible.size = KeepVisibleNodes(nodes, visible.indices, size, query);
    }
}

namespace
{
// A temporary index buffer of the shadow-caster culling: on the stack up to 124 units of
// 16 bytes, on the heap above that.
class ShadowIndexBuffer
{
public:
    static constexpr size_t kStackUnits = 124;

    explicit ShadowIndexBuffer(int capacity)
    {
        const size_t count = static_cast<size_t>(std::max(capacity, 0));
        m_Capacity = static_cast<int>(count);
        if ((count * sizeof(int) + 15) / 16 <= kStackUnits)
            m_Data = m_Stack;
        else
        {
            m_Heap.reset(new int[count]);
            m_Data = m_Heap.get();
        }
    }
    ShadowIndexBuffer(const ShadowIndexBuffer&) = delete;
    ShadowIndexBuffer& operator=(const ShadowIndexBuffer&) = delete;

    int* Data() { return m_Data; }
    int Size() const { return m_Size; }
    // Beyond the capacity nothing is kept.
    void PushBack(int value)
    {
        if (m_Size < m_Capacity)
            m_Data[m_Size++] = value;
    }

private:
    alignas(16) int m_Stack[kStackUnits * 16 / sizeof(int)];
    std::unique_ptr<int[]> m_Heap;
    int* m_Data = nullptr;
    int m_Size = 0;
    int m_Capacity = 0;
};
} // namespace

void CullShadowCastersWithOcclusion(SceneCullingQuery& query, CullingOutput& output)
{
    if (!query.occlusionQuery || !query.tome)
    {
        CullNodeLists(query, output);
        return;
    }
    // Lists 1 to 4 as one box array; each list's indices start at its offset.
    int start[kCullListCount] = {};
    int boxCount = 0;
    for (int list = kCullListDynamic; list < kCullListCount; ++list)
    {
        start[list] = boxCount;
        boxCount += std::max(query.lists[list].count, 0);
    }
    std::vector<float> boxes(static_cast<size_t>(boxCount) * 6);
    ShadowIndexBuffer cameraBoxes(boxCount);
    for (int list = kCullListDynamic; list < kCullListCount; ++list)
    {
        const CullNodeList& nodes = query.lists[list];
        for (int i = 0; i < nodes.count; ++i)
        {
            const Vector3f min = nodes.bounds[i].GetMin(), max = nodes.bounds[i].GetMax();
            float* box = &boxes[static_cast<size_t>(start[list] + i) * 6];
            box[0] = min.x, box[1] = min.y, box[2] = min.z, box[3] = max.x, box[4] = max.y, box[5] = max.z;
        }
        const CullVisibleList& seen = query.cameraVisible.visible[list];
        for (int k = 0; seen.indices && k < seen.size; ++k)
            if (seen.indices[k] >= 0 && seen.indices[k] < nodes.count)
                cameraBoxes.PushBack(start[list] + seen.indices[k]);
    }
    const CullVisibleList& seenBaked = query.cameraVisible.visible[kCullListStatic];

    occlusion::BindTome(query.occlusionQuery, query.tome);
    constexpr size_t kWorkSize = 40975;
    struct WorkBuffer
    {
        uint8_t* bytes = static_cast<uint8_t*>(::operator new[](kWorkSize, std::align_val_t{16}));
        ~WorkBuffer() { ::operator delete[](bytes, std::align_val_t{16}); }
    } work;
    const float direction[3] = {query.lightDirection.x, query.lightDirection.y, query.lightDirection.z};
    const occlusion::ShadowCullState* state = occlusion::CreateShadowCullState(
        work.bytes, kWorkSize, query.occlusionQuery, direction, seenBaked.indices, seenBaked.indices ? seenBaked.size : 0,
        reinterpret_cast<const float(*)[6]>(boxes.data()), boxCount, cameraBoxes.Data(), cameraBoxes.Size());
    if (!state)
    {
        CullNodeLists(query, output);
        return;
    }
    for (int list = 0; list < kCullListCount; ++list)
        output.visible[list].size = 0;
    CullVisibleList& baked = output.visible[kCullListStatic];
    if (baked.indices)
        baked.size = occlusion::QueryShadowBakedCasters(state, baked.indices, std::max(query.lists[kCullListStatic].count, 0));
    ShadowIndexBuffer casters(boxCount);
    const int casterCount = occlusion::QueryShadowBoxCasters(state, casters.Data(), boxCount);
    for (int k = 0; k < casterCount && k < boxCount; ++k)
    {
        const int index = casters.Data()[k];
        if (index < 0 || index >= boxCount)
            continue;
        int list = kCullListCount - 1;
        while (list > kCullListDynamic && start[list] > index)
            --list;
        CullVisibleList& visible = output.visible[list];
        if (visible.indices && visible.size < query.lists[list].count)
            visible.indices[visible.size++] = index - start[list];
    }
    for (int list = 0; list < kCullListCount; ++list)
        if (output.visible[list].indices)
            output.visible[list].size =
                KeepVisibleNodes(query.lists[list], output.visible[list].indices, output.visible[list].size, query);
}

CullingScene::~CullingScene()
{
    m_Intermediate.Clear(0);
    ReleaseOcclusionData();
}

int CullingScene::AddRenderer(BaseRenderer& renderer)
{
    if (IsLocked())
        return -1;
    const int handle = GetNodeCount();
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    CullNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    m_Nodes.PushBack(node);
    m_Bounds.PushBack(bounds);
    m_Visibility.PushBack(0);
    return handle;
}

BaseRenderer* CullingScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    BaseRenderer* renderer = node.renderer;
    if (IsLocked())
    {
        m_PendingRemovals.PushBack(handle);
        node.removalPending = 1;
        return renderer;
    }
    const uint32_t slot = static_cast<uint32_t>(handle);
    // A baked slot stays, empty, so that the baked numbering never shifts.
    if (handle < m_StaticCount)
    {
        m_Visibility[slot] = 0;
        node.renderer = nullptr;
        node.boundsDirty = 0;
        return renderer;
    }
    // A dynamic node: the last node fills the hole.
    const uint32_t last = m_Nodes.Size() - 1;
    if (slot != last && m_Nodes[last].renderer)
    {
        m_Nodes[slot] = m_Nodes[last];
        m_Bounds[slot] = m_Bounds[last];
        // The moved node keeps its visibility byte whole: squashing it to "visible now,
        // not yet told" would send a second became-visible in the same frame (or one to
        // a renderer no camera saw since the previous frame).
        m_Visibility[slot] = m_Visibility[last];
        if (m_Nodes[slot].boundsDirty)
            m_DirtyBounds.PushBack(handle);
        m_Nodes[slot].renderer->SetSceneHandle(handle);
    }
    m_Nodes.PopBack();
    m_Bounds.PopBack();
    m_Visibility.PopBack();
    return renderer;
}

void CullingScene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.Empty())
        return;
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    DynamicArray<int32_t> removals(kMemRenderer);
    removals.Swap(m_PendingRemovals);
    for (uint32_t i = removals.Size(); i-- > 0;)
    {
        const int handle = removals[i];
        if (handle < GetNodeCount())
            m_Nodes[static_cast<uint32_t>(handle)].removalPending = 0;
        RemoveRenderer(handle);
    }
}

void CullingScene::SetBoundsDirty(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    if (node.boundsDirty)
        return;
    node.boundsDirty = 1;
    m_DirtyBounds.PushBack(handle);
}

void CullingScene::UpdateDirtyBounds()
{
    for (int32_t handle : m_DirtyBounds)
    {
        if (handle >= GetNodeCount())
            continue;
        CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
        if (!node.boundsDirty)
            continue;
        // A node waiting for its removal may have lost its renderer already.
        if (node.renderer && !node.removalPending)
            node.renderer->GetWorldAABB(m_Bounds[static_cast<uint32_t>(handle)]);
        node.boundsDirty = 0;
    }
    m_DirtyBounds.Clear();
}

void CullingScene::RefreshNode(int handle, int layer, uint8_t objectFlag)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    if (node.renderer)
        node.renderer->GetWorldAABB(m_Bounds[static_cast<uint32_t>(handle)]);
    node.boundsDirty = 0;
    node.objectFlag = objectFlag;
    node.layer = layer;
}

int CullingScene::MarkVisible(const int* staticIndices, int staticCount, const int* dynamicIndices,
                              int dynamicCount)
{
    const int nodeCount = GetNodeCount();
    // Whether a marked byte is now exactly "visible now": only such a node can be told.
    // A byte left at that value by an earlier camera of the frame belongs to a node that
    // could not be told then (no renderer, a destroyed one, or a removal waiting), and
    // none of those is told later either, so without a new one there is nothing to walk.
    bool anyUntold = false;
    for (int k = 0; k < staticCount; ++k)
        if (staticIndices[k] >= 0 && staticIndices[k] < m_StaticCount)
        {
            uint8_t& visibility = m_Visibility[static_cast<uint32_t>(staticIndices[k])];
            visibility |= kVisibleNow;
            anyUntold |= visibility == kVisibleNow;
        }
    for (int k = 0; k < dynamicCount; ++k)
    {
        const int handle = m_StaticCount + dynamicIndices[k];
        if (dynamicIndices[k] >= 0 && handle < nodeCount)
        {
            uint8_t& visibility = m_Visibility[static_cast<uint32_t>(handle)];
            visibility |= kVisibleNow;
            anyUntold |= visibility == kVisibleNow;
        }
    }
    if (!anyUntold)
        return 0;
    // Renderers may remove themselves (or others) from their notification: those
    // removals wait for the unlock, so the arrays do not move under the walk.
    int told = 0;
    SetLocked(true);
    for (int i = 0; i < nodeCount; ++i)
    {
        uint8_t& visibility = m_Visibility[static_cast<uint32_t>(i)];
        const CullNode& node = m_Nodes[static_cast<uint32_t>(i)];
        BaseRenderer* renderer = node.renderer;
        // A renderer removed by an earlier notification (destroyed or deactivated) is skipped.
        if (visibility == kVisibleNow && renderer && !node.removalPending && !renderer->IsDestroyed())
        {
            visibility |= kBecameVisibleSent;
            ++told;
            renderer->RendererBecameVisible();
        }
    }
    SetLocked(false);
    return told;
}

void CullingScene::ResetVisibility()
{
    m_VisibilityResetPending = false;
    // Notifications may remove renderers: the walk is locked like MarkVisible's and
    // the removals run once every byte has aged.
    SetLocked(true);
    const int nodeCount = GetNodeCount();
    for (int i = 0; i < nodeCount; ++i)
    {
        if (m_Visibility[static_cast<uint32_t>(i)] != kVisibleLastFrame)
            continue;
        const CullNode& node = m_Nodes[static_cast<uint32_t>(i)];
        if (BaseRenderer* renderer = node.renderer; renderer && !node.removalPending && !renderer->IsDestroyed())
            renderer->RendererBecameInvisible();
    }
    for (uint8_t& visibility : m_Visibility)
        visibility = static_cast<uint8_t>((visibility & kVisibleNow) << 1);
    SetLocked(false);
    if (!IsLocked())
        ApplyPendingRemovals();
}

void CullingScene::ApplyPendingVisibilityReset()
{
    if (m_VisibilityResetPending)
        ResetVisibility();
}

void IntermediateRendererList::Add(BaseRenderer* renderer, int layer)
{
    if (!renderer)
        return;
    CullNode node;
    node.renderer = renderer;
    node.layer = layer;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_Nodes.PushBack(node);
    m_Bounds.PushBack(bounds);
}

void IntermediateRendererList::Clear(int start)
{
    const uint32_t from = static_cast<uint32_t>(std::max(start, 0));
    // A renderer's destructor may not add to the list it is in; the sizes are read once.
    const uint32_t end = m_Nodes.Size();
    for (uint32_t i = from; i < end; ++i)
        delete m_Nodes[i].renderer;
    if (from < m_Nodes.Size())
    {
        m_Nodes.Resize(from);
        m_Bounds.Resize(std::min(from, m_Bounds.Size()));
    }
}

void CullingScene::EndOfFrame()
{
    m_Intermediate.Clear(0);
    m_VisibilityResetPending = true;
}

void CullingScene::SetPortalOpen(int gateIndex, bool open)
{
    if (!m_Query)
        return;
    if (gateIndex < 0 || gateIndex >= m_GateCount)
    {
        ErrorString("Invalid portal index");
        return;
    }
    occlusion::SetGateState(m_GateStates.data(), gateIndex, open);
}

bool CullingScene::IsPortalOpen(int gateIndex) const
{
    return gateIndex >= 0 && gateIndex < m_GateCount && occlusion::GetGateState(m_GateStates.data(), gateIndex);
}

void CullingScene::ReleaseOcclusionData()
{
    m_Tome = nullptr;
    m_TomeWord = 0;
    occlusion::DestroyQuery(m_Query);
    m_Query = nullptr;
    ::operator delete[](m_QueryBuffer, std::align_val_t{16});
    m_QueryBuffer = nullptr;
    m_GateStates.clear();
    m_GateStates.shrink_to_fit();
    m_GateCount = 0;
}

void CullingScene::ClearOcclusionData()
{
    ReleaseOcclusionData();
    m_StaticCount = 0;
    for (CullNode& node : m_Nodes)
        node.pvsIndex = -1;
    // Baked slots whose renderer left are purged now that every node is dynamic.
    for (int i = 0; i < GetNodeCount();)
    {
        if (m_Nodes[static_cast<uint32_t>(i)].renderer || IsLocked())
            ++i;
        else
            RemoveRenderer(i);
    }
    m_OcclusionDirty = true;
}

void CullingScene::RebuildOcclusionIfDirty()
{
    // The permutation below moves nodes: never under a walk.
    if (!m_OcclusionDirty || IsLocked())
        return;
    UpdateDirtyBounds();
    ClearOcclusionData();
    m_OcclusionDirty = false;
    const SceneSettings* settings = GetSceneSettings();
    const occlusion::Tome* tome = settings ? settings->GetTome() : nullptr;
    if (!tome)
        return;

    // Every baked object gets a node: its renderer's, or an empty one when the object
    // names no live renderer in the scene.
    const int objects = occlusion::GetTomeObjectCount(tome);
    const uint32_t bakedRenderers = settings->m_PVSObjectsArray.Size();
    for (int i = 0; i < objects; ++i)
    {
        const int user = occlusion::GetTomeObjectUserNumber(tome, i);
        int handle = -1;
        if (user >= 0 && static_cast<uint32_t>(user) < bakedRenderers)
        {
            Object* object = Object::FindByInstanceID(settings->m_PVSObjectsArray[static_cast<uint32_t>(user)].GetInstanceID());
            if (object && Object::IsDerivedFrom(object->GetClassID(), BakedRendererClass::kClassID))
                if (auto* renderer = dynamic_cast<Renderer*>(object))
                    handle = renderer->GetSceneHandle();
        }
        // A renderer's handle that another baked object already took counts as none.
        if (handle < 0 || handle >= GetNodeCount() || m_Nodes[static_cast<uint32_t>(handle)].pvsIndex != -1)
        {
            handle = GetNodeCount();
            m_Nodes.PushBack(CullNode{});
            m_Bounds.PushBack(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
            m_Visibility.PushBack(0);
        }
        m_Nodes[static_cast<uint32_t>(handle)].pvsIndex = i;
    }
    // Node i takes baked object i: each swap puts one node in its final place.
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        for (;;)
        {
            const int p = m_Nodes[static_cast<uint32_t>(i)].pvsIndex;
            if (p == -1 || p == i)
                break;
            const uint32_t a = static_cast<uint32_t>(i), b = static_cast<uint32_t>(p);
            std::swap(m_Nodes[a], m_Nodes[b]);
            std::swap(m_Bounds[a], m_Bounds[b]);
            std::swap(m_Visibility[a], m_Visibility[b]);
            if (m_Nodes[a].renderer)
                m_Nodes[a].renderer->SetSceneHandle(i);
            if (m_Nodes[b].renderer)
                m_Nodes[b].renderer->SetSceneHandle(p);
        }
    }
    // Queued dirty bounds were applied above; handles queued from now on are current.
    m_StaticCount = objects;
    m_Tome = tome;
    m_TomeWord = 0;

    m_QueryBuffer = static_cast<uint8_t*>(::operator new[](kOcclusionQueryBufferSize, std::align_val_t{16}));
    m_Query = occlusion::CreateQuery(tome, m_QueryBuffer, kOcclusionQueryBufferSize);
    if (!m_Query)
    {
        ErrorString("The occlusion query does not fit its buffer");
        return;
    }

    const int gates = occlusion::GetTomeGateCount(tome);
    const uint32_t portals = settings->m_PVSPortalsArray.Size();
    if (gates <= 0 || portals == 0)
        return;
    // Every gate closed, then each listed portal's own state.
    m_GateStates.assign(occlusion::GetGateStateSize(tome) / sizeof(uint32_t), 0u);
    m_GateCount = gates;
    occlusion::AttachGateStates(m_Query, m_GateStates.data());
    for (int i = 0; i < gates; ++i)
    {
        const int64_t k = static_cast<int64_t>(occlusion::GetTomeGateUserNumber(tome, i)) - bakedRenderers;
        if (k < 0 || k >= static_cast<int64_t>(portals))
            continue;
        Object* object = Object::FindByInstanceID(settings->m_PVSPortalsArray[static_cast<uint32_t>(k)].GetInstanceID());
        if (!object || !Object::IsDerivedFrom(object->GetClassID(), OcclusionPortal::kClassID))
            continue;
        auto* portal = static_cast<OcclusionPortal*>(object);
        portal->SetGateIndex(i);
        occlusion::SetGateState(m_GateStates.data(), i, portal->IsEffectivelyOpen());
    }
}

void CullingScene::FillNodeLists(SceneCullingQuery& query) const
{
    query.tome = m_Tome;
    query.occlusionQuery = m_Query;
    const uint32_t statics = static_cast<uint32_t>(m_StaticCount);
    query.lists[kCullListStatic] = {m_Bounds.Data(), m_Nodes.Data(), m_StaticCount};
    query.lists[kCullListDynamic] = {m_Bounds.Data() + statics, m_Nodes.Data() + statics, GetDynamicNodeCount()};
    query.lists[kCullListIntermediate] = {m_Intermediate.GetBounds(), m_Intermediate.GetNodes(),
                                          m_Intermediate.GetCount()};
}

void CullingScene::SetNodeLayer(int handle, int layer)
{
    if (handle >= 0 && handle < GetNodeCount())
        m_Nodes[static_cast<uint32_t>(handle)].layer = layer;
}

void CullingScene::SetNodeObjectFlag(int handle, uint8_t objectFlag)
{
    if (handle >= 0 && handle < GetNodeCount())
        m_Nodes[static_cast<uint32_t>(handle)].objectFlag = objectFlag;
}

void CullingScene::SetNodeLOD(int handle, int lodGroup, uint32_t lodMask)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    m_Nodes[static_cast<uint32_t>(handle)].lodGroup = lodGroup;
    m_Nodes[static_cast<uint32_t>(handle)].lodMask = lodMask;
}

void CullingScene::AddNodeLODMask(int handle, uint32_t lodMask)
{
    if (handle >= 0 && handle < GetNodeCount())
        m_Nodes[static_cast<uint32_t>(handle)].lodMask |= lodMask;
}

void CullingScene::SetNodeLODGroup(int handle, int lodGroup)
{
    if (handle >= 0 && handle < GetNodeCount())
        m_Nodes[static_cast<uint32_t>(handle)].lodGroup = lodGroup;
}

CullingScene* GetCullingScenePtr()
{
    return g_Scene;
}

CullingScene& GetCullingScene()
{
    return *g_Scene;
}

void CreateCullingScene()
{
    if (!g_Scene)
        g_Scene = new CullingScene();
}

void DestroyCullingScene()
{
    delete g_Scene;
    g_Scene = nullptr;
}
