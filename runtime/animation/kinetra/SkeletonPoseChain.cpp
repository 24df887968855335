/*
 * Converts poses between parent-relative and model space and turns bones onto given directions.
 * Chains to global climb to the stop node or the root first and compose on the way back, so a
 * parent is ready before its child; chains to local go the other way, node first. The composition
 * step is a template argument, so the normalising and the unit variants share one walk.
 * Realignment measures the turn between two bone directions and applies it in front of the old
 * rotation.
 */
#include "runtime/animation/kinetra/SkeletonPoseChain.h"

#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
using namespace math;

namespace
{
// Compose without normalising the rotation product (ComposeUnnormalised).
[[gnu::always_inline]] inline xform ComposeInChain(const xform& a, const xform& b)
{
    return ComposeUnnormalised(a, b);
}
}

namespace
{
// The arrays' addresses taken once: read through their offsets after every store (which
// might move them, as far as the compiler knows), each step would work them out again.
struct PosePointers
{
    const Node* nodes;
    const xform* local;
    xform* global;
};

// Recurses up to stop, then composes on the way down. With parents 3 -> 2 -> 1 -> 0, node 3 and
// stop 2, it writes global 2 from the existing global 1 and then global 3; global 1 is read but
// not refreshed.
template <xform (*ComposeStep)(const xform&, const xform&)>
[[gnu::flatten]] void ChainToGlobalFrom(const PosePointers& p, int32_t node, int32_t stop)
{
    const int32_t parent = p.nodes[node].m_ParentId;
    // A root's local transform is its global one. This also ends the climb when stop is not an
    // ancestor of the node.
    if (parent < 0)
    {
        p.global[node] = p.local[node];
        return;
    }
    if (node != stop)
        ChainToGlobalFrom<ComposeStep>(p, parent, stop);
    p.global[node] = ComposeStep(p.global[parent], p.local[node]);
}
}

// Flattened: each step's composition inlined rather than called through the library's
// call table with both transforms and the result in memory.
template <xform (*ComposeStep)(const xform&, const xform&)>
[[gnu::flatten]] void ChainToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop)
{
    ChainToGlobalFrom<ComposeStep>({skeleton.m_Node.begin(), local.m_X.begin(), global.m_X.begin()}, node, stop);
}

// One forward pass is enough only because a parent has a lower index than its children; a parent
// stored later would be read before it is composed. Node 0 is taken as a root without reading its
// parent.
template <xform (*ComposeStep)(const xform&, const xform&)>
void WholePoseToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t count = skeleton.NodeCount();
    if (count == 0)
        return;
    const Node* nodes = skeleton.m_Node.begin();
    const xform* l = local.m_X.begin();
    xform* g = global.m_X.begin();
    g[0] = l[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        const int32_t parent = nodes[i].m_ParentId;
        g[i] = parent < 0 ? l[i] : ComposeStep(g[static_cast<uint32_t>(parent)], l[i]);
    }
}

void PoseChainToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                       int32_t stop)
{
    ChainToGlobal<Compose>(skeleton, local, global, node, stop);
}

void UnitPoseChainToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                           int32_t stop)
{
    ChainToGlobal<ComposeInChain>(skeleton, local, global, node, stop);
}

namespace
{
// Touches only q, so the translations and scales already in the global pose stay as they were.
void ChainRotationToGlobalFrom(const PosePointers& p, int32_t node, int32_t stop)
{
    const int32_t parent = p.nodes[node].m_ParentId;
    if (parent < 0)
    {
        p.global[node].q = p.local[node].q;
        return;
    }
    if (node != stop)
        ChainRotationToGlobalFrom(p, parent, stop);
    p.global[node].q = QuatMul(p.global[parent].q, p.local[node].q);
}
}

void PoseChainRotationToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                               int32_t node, int32_t stop)
{
    ChainRotationToGlobalFrom({skeleton.m_Node.begin(), local.m_X.begin(), global.m_X.begin()}, node, stop);
}

// Walks upward because each node needs its parent's global transform. When both poses are one
// record, converting the parent first would overwrite that transform with the local one.
void PoseChainToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                      int32_t stop)
{
    const Node* nodes = skeleton.m_Node.begin();
    const xform* g = global.m_X.begin();
    xform* l = local.m_X.begin();
    for (;;)
    {
        const int32_t parent = nodes[node].m_ParentId;
        if (parent < 0)
        {
            l[node] = g[node];
            return;
        }
        l[node] = Relative(g[parent], g[node]);
        if (node == stop)
            return;
        node = parent;
    }
}

void PoseChainRotationToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                              int32_t node, int32_t stop)
{
    const Node* nodes = skeleton.m_Node.begin();
    const xform* g = global.m_X.begin();
    xform* l = local.m_X.begin();
    for (;;)
    {
        const int32_t parent = nodes[node].m_ParentId;
        if (parent < 0)
        {
            l[node].q = g[node].q;
            return;
        }
        // The conjugate stands for the inverse, which holds only for unit rotations; normalising
        // removes the small length drift that unnormalised chain products leave.
        l[node].q = QuatNormalize(QuatMul(QuatConj(g[parent].q), g[node].q));
        if (node == stop)
            return;
        node = parent;
    }
}

// The indices are not checked against the destination's size, so the caller must keep them in
// range. If two entries name the same node, the later one stays.
void ScatterPoseByIndex(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                        const int32_t* index)
{
    const xform* from = source.m_X.begin();
    xform* to = destination.m_X.begin();
    for (uint32_t k = 0; k < count; ++k)
        if (index[k] >= 0)
            to[static_cast<uint32_t>(index[k])] = from[k];
}

namespace
{
// The realignment in stages (see RealignBoneDirections): the bone directions u of a and
// v of x, the turn r from v to u, then x turned by r.
struct Directions
{
    float4 u, v;
};

// The turn between the directions does not depend on their lengths, so the frames are
// not normalised first.
Directions BoneDirections(const float4& post, const float4& a, const float4& x)
{
    const float4 axis(1, 0, 0, 0);
    return {Rotate(QuatMul(a, post), axis), Rotate(QuatMul(x, post), axis)};
}

// Uses the half-angle form: (v x u, v . u + |u||v|) points along the wanted quaternion, so no
// trigonometry is needed. For v = (1,0,0) and u = (0,1,0) it gives (0,0,1,1), which normalizes to
// a quarter turn about Z.
float4 TurnBetween(const Directions& d)
{
    const float4& u = d.u;
    const float4& v = d.v;
    const float lengths = Dot3(u, u) * Dot3(v, v);
    const float root = lengths > 0 ? std::sqrt(lengths) : 0.0f;
    // (v x u, v . u + root) put together in a register: lane stores would stall its load.
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    float4 r = ToFloat4(_mm_or_ps(_mm_and_ps(xyz, Cross(Load(v), Load(u))),
                                  _mm_andnot_ps(xyz, Splat(Dot3(v, u) + root))));
    // The bound scales with the lengths, so long and short directions are judged by angle alone.
    // Near opposite directions both the cross product and w go to zero and no longer hold an axis.
    if (Dot3(r, r) + r.w * r.w <= 1e-12f * std::max(lengths, 1e-30f))
    {
        // Opposite directions: any half turn about an axis perpendicular to the bone.
        const float4 side = std::fabs(v.x) < 0.9f * std::sqrt(Dot3(v, v)) ? float4(1, 0, 0, 0) : float4(0, 1, 0, 0);
        // The X axis serves as helper unless v lies within about 26 degrees of it, where the cross
        // product would become too short; then Y is used. A w of 0 makes the result a half turn.
        const float4 p = Cross(v, side);
        r = float4(p.x, p.y, p.z, 0);
    }
    return QuatNormalize(r);
}

const float4* PostRotation(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
    return axes < 0 ? nullptr : &skeleton.m_AxesArray[static_cast<uint32_t>(axes)].m_PostQ;
}
}

void RealignBoneDirection(const Skeleton& skeleton, const float4& a, float4& x, int32_t node)
{
    const float4* post = PostRotation(skeleton, node);
    if (!post)
        return;
    // Both rotations must be in the same space, since their bone directions are compared directly.
    const float4 r = TurnBetween(BoneDirections(*post, a, x));
    x = QuatNormalize(QuatMul(r, x));
}

// Works in three passes over batches of eight, so 10 nodes run as 8 and 2. All turns of a batch
// are measured before any rotation is written; a node listed twice in one batch would therefore
// get its turn applied twice.
void RealignBoneDirections(const Skeleton& skeleton, const float4* a, SkeletonPose& pose, const int32_t* nodes,
                           uint32_t count)
{
    constexpr uint32_t kBatch = 8;
    for (uint32_t first = 0; first < count; first += kBatch)
    {
        const uint32_t n = std::min(kBatch, count - first);
        const float4* post[kBatch];
        Scratch<Directions, kBatch> d;
        Scratch<float4, kBatch> r;
        for (uint32_t k = 0; k < n; ++k)
            if ((post[k] = PostRotation(skeleton, nodes[first + k])))
                d[k] = BoneDirections(*post[k], a[first + k], pose.m_X[static_cast<uint32_t>(nodes[first + k])].q);
        // Entries without axes have no directions stored, so the null test on post must be
        // repeated before d or r is read.
        for (uint32_t k = 0; k < n; ++k)
            if (post[k])
                r[k] = TurnBetween(d[k]);
        for (uint32_t k = 0; k < n; ++k)
            if (post[k])
            {
                float4& x = pose.m_X[static_cast<uint32_t>(nodes[first + k])].q;
                x = QuatNormalize(QuatMul(r[k], x));
            }
    }
}

void CopySkeletonPoseXforms(const SkeletonPose& source, SkeletonPose& destination)
{
    // Copies as many transforms as the smaller pose holds; further nodes of a larger destination
    // keep their values.
    std::copy_n(source.m_X.begin(), std::min(source.m_X.count, destination.m_X.count), destination.m_X.begin());
}

void LocalPoseToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    WholePoseToGlobal<Compose>(skeleton, local, global);
}

void UnitLocalPoseToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    WholePoseToGlobal<ComposeInChain>(skeleton, local, global);
}
}
