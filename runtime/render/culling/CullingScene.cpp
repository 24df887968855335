#include "runtime/render/culling/CullingScene.h"

#include "runtime/core/files/Log.h"
#include "runtime/render/BaseRenderer.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
CullingScene* g_Scene = nullptr;

// Visibility byte bits.
constexpr uint8_t kVisibleNow = 1;
constexpr uint8_t kVisibleLastFrame = 2;
constexpr uint8_t kBecameVisibleSent = 4;

// A box is outside a plane when even its corner farthest along the normal is behind it.
inline bool BoxOutsidePlane(const AABB& box, const Plane& plane, const Vector3f& absNormal)
{
    return Dot(plane.normal, box.m_Center) + plane.distance + Dot(absNormal, box.m_Extent) < 0.0f;
}
} // namespace

bool IsNodeVisible(const CullNode& node, const AABB& bounds, const SceneCullingQuery& query)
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

namespace
{
#if defined(__SSE2__)
// The planes four to a register (normals, constants and absolute normals by component),
// so a box meets all of them in a few vector operations. Padding planes (normal 0,
// constant 1) never put a box outside. The sums run in the scalar test's order, so both
// give the same answer, NaN boxes included (a NaN distance is not below 0).
struct PlaneLanes
{
    static constexpr int kGroups = (SceneCullingQuery::kMaxPlanes + 3) / 4;
    __m128 nx[kGroups], ny[kGroups], nz[kGroups], d[kGroups], ax[kGroups], ay[kGroups], az[kGroups];
    int groups = 0;

    PlaneLanes(const Plane* planes, int count)
    {
        groups = (count + 3) / 4;
        for (int g = 0; g < groups; ++g)
        {
            alignas(16) float lanes[7][4];
            for (int k = 0; k < 4; ++k)
            {
                const int p = 4 * g + k;
                const bool real = p < count;
                const Vector3f n = real ? planes[p].normal : Vector3f(0, 0, 0);
                lanes[0][k] = n.x;
                lanes[1][k] = n.y;
                lanes[2][k] = n.z;
                lanes[3][k] = real ? planes[p].distance : 1.0f;
                lanes[4][k] = std::fabs(n.x);
                lanes[5][k] = std::fabs(n.y);
                lanes[6][k] = std::fabs(n.z);
            }
            nx[g] = _mm_load_ps(lanes[0]);
            ny[g] = _mm_load_ps(lanes[1]);
            nz[g] = _mm_load_ps(lanes[2]);
            d[g] = _mm_load_ps(lanes[3]);
            ax[g] = _mm_load_ps(lanes[4]);
            ay[g] = _mm_load_ps(lanes[5]);
            az[g] = _mm_load_ps(lanes[6]);
        }
    }

    // Groups: how many groups of planes to test (a constant, so the loop unrolls).
    template <int Groups>
    bool Inside(const AABB& box) const
    {
        const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y),
                     cz = _mm_set1_ps(box.m_Center.z);
        const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y),
                     ez = _mm_set1_ps(box.m_Extent.z);
        __m128 outside = _mm_setzero_ps();
        for (int g = 0; g < Groups; ++g)
        {
            const __m128 centre =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx[g], cx), _mm_mul_ps(ny[g], cy)), _mm_mul_ps(nz[g], cz));
            const __m128 reach =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax[g], ex), _mm_mul_ps(ay[g], ey)), _mm_mul_ps(az[g], ez));
            const __m128 distance = _mm_add_ps(_mm_add_ps(centre, d[g]), reach);
            outside = _mm_or_ps(outside, _mm_cmplt_ps(distance, _mm_setzero_ps()));
        }
        return _mm_movemask_ps(outside) == 0;
    }
};
#else
struct PlaneLanes
{
    static constexpr int kGroups = 1;
    int groups = 1;
    const Plane* planes;
    int count;
    Vector3f absNormals[SceneCullingQuery::kMaxPlanes];

    PlaneLanes(const Plane* p, int n) : planes(p), count(n)
    {
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& normal = planes[i].normal;
            absNormals[i] = Vector3f(std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z));
        }
    }

    template <int Groups>
    bool Inside(const AABB& box) const
    {
        for (int p = 0; p < count; ++p)
            if (BoxOutsidePlane(box, planes[p], absNormals[p]))
                return false;
        return true;
    }
};
#endif

// The indices of the boxes inside all planes, in order; returns their count.
template <int Groups>
int BoxesInside(const PlaneLanes& planes, const AABB* bounds, int count, int* out)
{
    int size = 0;
    for (int i = 0; i < count; ++i)
    {
        out[size] = i;
        size += planes.Inside<Groups>(bounds[i]) ? 1 : 0;
    }
    return size;
}

int BoxesInside(const PlaneLanes& planes, const AABB* bounds, int count, int* out)
{
    switch (planes.groups)
    {
    case 0: return BoxesInside<0>(planes, bounds, count, out);
    case 1: return BoxesInside<1>(planes, bounds, count, out);
    case 2: return BoxesInside<2>(planes, bounds, count, out);
    default: return BoxesInside<PlaneLanes::kGroups>(planes, bounds, count, out);
    }
}
} // namespace

void CullNodeLists(const SceneCullingQuery& query, CullingOutput& output)
{
    const int planeCount = std::clamp(query.planeCount, 0, SceneCullingQuery::kMaxPlanes);
    const PlaneLanes planes(query.planes, planeCount);
    for (int list = 0; list < kCullListCount; ++list)
    {
        const CullNodeList& nodes = query.lists[list];
        CullVisibleList& visible = output.visible[list];
        visible.size = 0;
        if (nodes.count <= 0 || !visible.indices)
            continue;
        int* out = visible.indices;
        const int size = BoxesInside(planes, nodes.bounds, nodes.count, out);
        int kept = 0;
        for (int k = 0; k < size; ++k)
        {
            const int i = out[k];
            if (IsNodeVisible(nodes.nodes[i], nodes.bounds[i], query))
                out[kept++] = i;
        }
        visible.size = kept;
    }
}

CullingScene::~CullingScene()
{
    ClearIntermediateRenderers();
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
    // Without baked occlusion data every node is dynamic: the last node fills the hole.
    const uint32_t last = m_Nodes.Size() - 1;
    const uint32_t slot = static_cast<uint32_t>(handle);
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

void CullingScene::MarkVisible(const int* staticIndices, int staticCount, const int* dynamicIndices,
                               int dynamicCount)
{
    const int nodeCount = GetNodeCount();
    for (int k = 0; k < staticCount; ++k)
        if (staticIndices[k] >= 0 && staticIndices[k] < m_StaticCount)
            m_Visibility[static_cast<uint32_t>(staticIndices[k])] |= kVisibleNow;
    for (int k = 0; k < dynamicCount; ++k)
    {
        const int handle = m_StaticCount + dynamicIndices[k];
        if (dynamicIndices[k] >= 0 && handle < nodeCount)
            m_Visibility[static_cast<uint32_t>(handle)] |= kVisibleNow;
    }
    // Renderers may remove themselves (or others) from their notification: those
    // removals wait for the unlock, so the arrays do not move under the walk.
    SetLocked(true);
    for (int i = 0; i < nodeCount; ++i)
    {
        uint8_t& visibility = m_Visibility[static_cast<uint32_t>(i)];
        BaseRenderer* renderer = m_Nodes[static_cast<uint32_t>(i)].renderer;
        if (visibility == kVisibleNow && renderer)
        {
            visibility |= kBecameVisibleSent;
            renderer->RendererBecameVisible();
        }
    }
    SetLocked(false);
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
        if (BaseRenderer* renderer = m_Nodes[static_cast<uint32_t>(i)].renderer)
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

void CullingScene::AddIntermediateRenderer(BaseRenderer* renderer, const AABB& bounds, int layer)
{
    if (!renderer)
        return;
    CullNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_IntermediateNodes.PushBack(node);
    m_IntermediateBounds.PushBack(bounds);
}

void CullingScene::ClearIntermediateRenderers()
{
    for (CullNode& node : m_IntermediateNodes)
        delete node.renderer;
    m_IntermediateNodes.Clear();
    m_IntermediateBounds.Clear();
}

void CullingScene::EndOfFrame()
{
    ClearIntermediateRenderers();
    m_VisibilityResetPending = true;
}

void CullingScene::ClearOcclusionData()
{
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

void CullingScene::FillNodeLists(SceneCullingQuery& query) const
{
    const uint32_t statics = static_cast<uint32_t>(m_StaticCount);
    query.lists[kCullListStatic] = {m_Bounds.Data(), m_Nodes.Data(), m_StaticCount};
    query.lists[kCullListDynamic] = {m_Bounds.Data() + statics, m_Nodes.Data() + statics, GetDynamicNodeCount()};
    query.lists[kCullListIntermediate] = {m_IntermediateBounds.Data(), m_IntermediateNodes.Data(),
                                          GetIntermediateCount()};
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
