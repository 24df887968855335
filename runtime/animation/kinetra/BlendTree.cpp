/*
 * Turns a blend tree and its parameter values into a list of weighted clips and one blended
 * duration. Weight starts as 1 at node 0 and is passed down in node order: a blend node looks up
 * its parameters, computes one weight per child by its blend type and multiplies it by its own,
 * and a clip node with weight left becomes an output leaf. The workspace supplies the buffers for
 * node weights, child weights and per-child scratch, so it must be created for at least the node
 * count of the largest tree. Child weights stay in the workspace between nodes and calls.
 */
#include "runtime/animation/kinetra/BlendTree.h"

#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/Float4Math.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// Resolves in two steps: the id gives an entry in m_Values, and that entry's m_Index is the slot
// in the float parameters. On failure value is left as it was.
bool FindFloat(const BlendTreeInput& input, uint32_t id, float& value)
{
    const int32_t index = FindValueIndex(input.m_Values, id);
    if (index < 0 || !input.m_Parameters)
        return false;
    const uint32_t slot = input.m_Values->m_ValueArray[static_cast<uint32_t>(index)].m_Index;
    if (slot >= input.m_Parameters->m_FloatValues.count)
        return false;
    value = input.m_Parameters->m_FloatValues[slot];
    return true;
}

// A missing set, slot or clip counts as length 0, so its leaf adds nothing to the duration and is
// not marked reversed.
float ClipLength(const AnimationSet* set, uint32_t slot)
{
    if (!set || slot >= set->m_ClipCount || !set->m_Clips || !set->m_Clips[slot].m_Clip)
        return 0;
    const ClipMuscleConstant& clip = *set->m_Clips[slot].m_Clip;
    return clip.m_StopTime - clip.m_StartTime;
}

// The 2D data of a node with n children is usable when every per-child and per-pair
// array is complete.
bool PairDataComplete(const Blend2dDataConstant& data, uint32_t n)
{
    // Widened to 64 bits before multiplying: with n = 65536 a 32-bit product would wrap to 0 and
    // any array would pass as complete.
    const uint64_t pairs = static_cast<uint64_t>(n) * n;
    return data.m_ChildPairVectorArray.count >= pairs && data.m_ChildPairAvgMagInvArray.count >= pairs &&
           data.m_ChildNeighborListArray.count == n;
}

inline float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return allocator.Construct<BlendTreeInput>();
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (input)
        allocator.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = allocator.Construct<BlendTreeOutput>();
    if (!output)
        return nullptr;
    output->m_Leaves = allocator.ConstructArray<BlendTreeLeaf>(capacity);
    // If the leaf array could not be allocated the capacity is 0, and evaluation then writes no
    // leaves instead of going through a null pointer.
    output->m_Capacity = output->m_Leaves ? capacity : 0;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    // The array goes first, because its pointer lives in the output that is released next.
    allocator.Deallocate(output->m_Leaves);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = allocator.Construct<BlendTreeWorkspace>();
    if (!workspace)
        return nullptr;
    // The buffers are sized by node count, which also bounds the children of one node: evaluation
    // skips a node with more children than m_Size.
    workspace->m_NodeWeights = allocator.ConstructArray<float>(nodeCount);
    workspace->m_ChildWeights = allocator.ConstructArray<float>(nodeCount);
    workspace->m_Neighbors = allocator.ConstructArray<uint32_t>(nodeCount);
    // Two floats per child: an angle and a magnitude for the directional blend, an x and a y
    // offset for the cartesian one.
    workspace->m_PairScratch = allocator.ConstructArray<float>(nodeCount * 2u);
    workspace->m_Size = nodeCount;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    allocator.Deallocate(workspace->m_PairScratch);
    allocator.Deallocate(workspace->m_Neighbors);
    allocator.Deallocate(workspace->m_ChildWeights);
    allocator.Deallocate(workspace->m_NodeWeights);
    allocator.Deallocate(workspace);
}

// The weight of child i falls linearly from 1 at its own threshold to 0 at the neighbour on x's
// side, so thresholds must ascend. With thresholds 0, 1, 3 and x = 2, child 1 gets (2 - 3) / (1 -
// 3) = 0.5, child 2 gets (2 - 1) / (3 - 1) = 0.5 and child 0 gets 0.
float Blend1dChildWeight(const float* t, uint32_t count, uint32_t i, float x)
{
    float b;
    if (x >= t[i])
    {
        // The last child has no upper neighbour and holds full weight from its threshold on.
        if (i + 1 == count)
            return 1;
        b = t[i + 1];
        if (x > b)
            return 0;
    }
    else
    {
        if (i == 0)
            return 1;
        b = t[i - 1];
        if (x < b)
            return 0;
    }
    const float span = t[i] - b;
    // Two equal thresholds: the first takes the threshold value itself.
    return span == 0 ? t[i] : (x - b) / span;
}

void Blend1dWeights(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t count = data.m_ChildThresholdArray.count;
    if (!count)
        return;
    const float* t = data.m_ChildThresholdArray.begin();
    // Inputs outside the range act like the nearest end: x = 5 over thresholds 0 to 3 becomes 3.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    x = std::clamp(x, t[0], std::max(t[0], t[count - 1]));
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = Blend1dChildWeight(t, count, i, x);
}

// Finds the nearest child direction on each side of the input and writes the input as wc * pc + wd
// * pd; what is missing to 1 goes to the centre. With children at (1, 0) and (0, 1) and input
// (0.25, 0.5), the weights are 0.25 and 0.5 and the centre share is 0.25.
void Blend2dSimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    if (!n)
        return;
    const Vector2Value* p = data.m_ChildPositionArray.begin();
    std::fill_n(weights, n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1;
        return;
    }
    // A zero input has no direction to compare, so the first child at the origin takes everything,
    // or all children share equally if there is none.
    if (x == 0 && y == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (p[i].x == 0 && p[i].y == 0)
            {
                weights[i] = 1;
                return;
            }
        std::fill_n(weights, n, 1.0f / static_cast<float>(n));
        return;
    }
    int32_t centre = -1, c = -1, d = -1;
    float bestC = -100000, bestD = -100000;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (p[i].x == 0 && p[i].y == 0)
        {
            if (centre >= 0)
            {
                std::fill_n(weights, n, 0.0f);
                return;
            }
            centre = static_cast<int32_t>(i);
            continue;
        }
        // The child at the origin was dealt with above, so the length divided by here is not that
        // of a zero position.
        const float inverse = 1.0f / Length(p[i].x, p[i].y);
        const float dx = p[i].x * inverse, dy = p[i].y * inverse;
        // The dot product still contains the input's length, but by the same factor for every
        // child, so the comparison ranks by angle alone.
        const float dot = dx * x + dy * y;
        const float cross = dx * y - dy * x;
        // The sign of the cross product tells the side: c collects children clockwise of the
        // input, d the others, including one exactly in line with it.
        if (cross > 0)
        {
            if (dot > bestC)
                bestC = dot, c = static_cast<int32_t>(i);
        }
        else if (dot > bestD)
            bestD = dot, d = static_cast<int32_t>(i);
    }
    // Stays 1 if a side has no child; the whole weight then goes to the centre child or is spread
    // evenly.
    float centreWeight = 1;
    if (c >= 0 && d >= 0)
    {
        const Vector2Value& pc = p[c];
        const Vector2Value& pd = p[d];
        const float det = pc.x * pd.y - pc.y * pd.x;
        float wc = (pd.y * x - pd.x * y) / det;
        float wd = (pc.x * y - pc.y * x) / det;
        centreWeight = 1 - wc - wd;
        // The input lies beyond the line between the two children, so they are rescaled to sum to
        // 1. Children (1, 0) and (0, 1) with input (1, 1) give 1 and 1, which become 0.5 each.
        if (centreWeight < 0)
        {
            centreWeight = 0;
            const float sum = wc + wd;
            wc /= sum;
            wd /= sum;
        }
        else if (centreWeight > 1)
        {
            // Reached when wc + wd is negative, which can happen if the gap between the two
            // directions around the input is wider than half a turn.
            centreWeight = 1;
            wc = wd = 0;
        }
        weights[c] = wc;
        weights[d] = wd;
    }
    if (centre >= 0)
        weights[centre] = centreWeight;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += centreWeight / static_cast<float>(n);
}

namespace
{
float FreeformDirectionalInfluence(const Blend2dDataConstant& data, const float* polar, uint32_t i, uint32_t j,
                                   float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    const Vector2Value* p = data.m_ChildPositionArray.begin();
    float angle = polar[2 * i];
    const float magnitude = polar[2 * i + 1];
    Vector2Value q = data.m_ChildPairVectorArray[i + j * n];
    const float s = data.m_ChildPairAvgMagInvArray[i + j * n];
    // A position at the origin has no angle, so the stored one is replaced by the input's angle to
    // the other child. For an input at the origin the pair's own angle stands in, and for a pair
    // without angular difference the angle term drops out.
    if (p[i].x == 0 && p[i].y == 0)
        q.x = polar[2 * j];
    else if (p[j].x == 0 && p[j].y == 0)
        q.x = angle;
    else if (q.x == 0 || (x == 0 && y == 0))
        angle = q.x;
    return 1 - (q.x * angle + q.y * s * magnitude) / (q.x * q.x + q.y * q.y);
}
}

// Fills polar with two floats per child, the signed angle from the child to the input and the
// difference in length, then gives each child its lowest influence over its neighbours. Incomplete
// pair data leaves the weights untouched.
void Blend2dFreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, float* polar, float x,
                                       float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    if (!n || data.m_ChildMagnitudeArray.count != n || !PairDataComplete(data, n))
        return;
    const Vector2Value* p = data.m_ChildPositionArray.begin();
    const float* m = data.m_ChildMagnitudeArray.begin();
    const float length = Length(x, y);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (x == 0 && y == 0)
            polar[2 * i] = 0, polar[2 * i + 1] = -m[i];
        else if (p[i].x == 0 && p[i].y == 0)
            polar[2 * i] = 0, polar[2 * i + 1] = length - m[i];
        else
        {
            // Rounding can push the cosine slightly past 1 for parallel vectors, and acos would
            // then return NaN.
            const float cosine = std::clamp((p[i].x * x + p[i].y * y) / (length * Length(p[i].x, p[i].y)), -1.0f,
                                            1.0f);
            float angle = std::acos(cosine);
            // acos gives no sign; the cross product supplies it, making the angle positive when
            // the input is counterclockwise of the child.
            if (p[i].x * y - p[i].y * x < 0)
                angle = -angle;
            polar[2 * i] = angle;
            polar[2 * i + 1] = length - m[i];
        }
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // The angle is truncated to whole radians first, as the stored blends expect.
        float t = 1 - std::fabs(std::trunc(polar[2 * i])) / kPi;
        for (uint32_t j : data.m_ChildNeighborListArray[i].m_NeighborArray)
        {
            if (j >= n)
                continue;
            const float h = FreeformDirectionalInfluence(data, polar, i, j, x, y);
            // One neighbour that fully outweighs the child settles its weight, so the remaining
            // neighbours need no test.
            if (h <= 0)
            {
                t = 0;
                break;
            }
            t = std::min(t, h);
        }
        weights[i] = t;
        sum += t;
    }
    if (sum > 0)
    {
        const float inverse = math::Reciprocal(sum);
        for (uint32_t i = 0; i < n; ++i)
            weights[i] *= inverse;
    }
    else
        std::fill_n(weights, n, 1.0f / static_cast<float>(n));
}

void Blend2dFreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, float* d, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    if (!n || !PairDataComplete(data, n))
        return;
    const Vector2Value* p = data.m_ChildPositionArray.begin();
    for (uint32_t i = 0; i < n; ++i)
        d[2 * i] = x - p[i].x, d[2 * i + 1] = y - p[i].y;
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        float t = 1;
        for (uint32_t l : data.m_ChildNeighborListArray[i].m_NeighborArray)
        {
            // Neighbour indices come from stored data: the child itself says nothing about its
            // share, and an index past the children would read outside the arrays.
            if (l == i || l >= n)
                continue;
            const Vector2Value& q = data.m_ChildPairVectorArray[i + l * n];
            const float s = data.m_ChildPairAvgMagInvArray[i + l * n];
            const float o = 1 - s * (d[2 * i] * q.x + d[2 * i + 1] * q.y);
            if (o < 0)
            {
                t = 0;
                break;
            }
            t = std::min(t, o);
        }
        weights[i] = t;
        sum += t;
    }
    // All weights zero: every child shares alike, as the directional blend does.
    if (sum > 0)
    {
        const float inverse = math::Reciprocal(sum);
        for (uint32_t i = 0; i < n; ++i)
            weights[i] *= inverse;
    }
    else
        std::fill_n(weights, n, 1.0f / static_cast<float>(n));
}

// Type 0 blends by thresholds on x alone, types 1 to 3 by positions in x and y. The data must have
// exactly one entry per child, since the functions write as many weights as the data has entries.
// On a mismatch or another type the weights keep their former content.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                              float x, float y)
{
    const uint32_t children = node.m_ChildIndices.count;
    switch (node.m_BlendType)
    {
    case 0:
        if (node.m_Blend1dData && node.m_Blend1dData->m_ChildThresholdArray.count == children)
            Blend1dWeights(*node.m_Blend1dData, weights, x);
        break;
    case 1:
        if (node.m_Blend2dData && node.m_Blend2dData->m_ChildPositionArray.count == children)
            Blend2dSimpleDirectionalWeights(*node.m_Blend2dData, weights, x, y);
        break;
    case 2:
        if (node.m_Blend2dData && node.m_Blend2dData->m_ChildPositionArray.count == children)
            Blend2dFreeformDirectionalWeights(*node.m_Blend2dData, weights, workspace.m_PairScratch, x, y);
        break;
    case 3:
        if (node.m_Blend2dData && node.m_Blend2dData->m_ChildPositionArray.count == children)
            Blend2dFreeformCartesianWeights(*node.m_Blend2dData, weights, workspace.m_PairScratch, x, y);
        break;
    default:
        break;
    }
}

// Adds to m_Duration without resetting it, so a direct caller has to clear it first. Returns the
// number of leaves written, which is 0 for an empty tree or one larger than the workspace.
uint32_t EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                                BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafIndexOffset)
{
    const uint32_t count = tree.m_NodeArray.count;
    if (!count || count > workspace.m_Size)
        return 0;
    float* nodeWeights = workspace.m_NodeWeights;
    std::fill_n(nodeWeights, count, 0.0f);
    // One pass in index order is enough if each parent comes before its children; a child placed
    // earlier would be visited while its weight is still 0.
    nodeWeights[0] = 1;
    uint32_t ordinal = 0;
    uint32_t written = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[k].Get();
        if (!node)
            continue;
        if (node->m_ClipID == kNoIndex)
        {
            const uint32_t children = node->m_ChildIndices.count;
            // A blend node skipped here passes nothing on, so its children stay at weight 0.
            if (!children || children > workspace.m_Size)
                continue;
            float x = 0, y = 0;
            const bool found =
                FindFloat(input, node->m_BlendEventID, x) && (node->m_BlendType == 0 || FindFloat(input, node->m_BlendEventYID, y));
            // A missing input keeps the child weights of the previous blend.
            if (found)
                ComputeBlendChildWeights(*node, workspace, workspace.m_ChildWeights, x, y);
            for (uint32_t l = 0; l < children; ++l)
            {
                const uint32_t child = node->m_ChildIndices[l];
                // The weight is assigned, not added, so a node listed under two parents keeps the
                // weight from the later one.
                if (child < count)
                    nodeWeights[child] = workspace.m_ChildWeights[l] * nodeWeights[k];
            }
            continue;
        }
        const float w = nodeWeights[k];
        if (w > 0 && written < output.m_Capacity)
        {
            // The clip slot depends on the leaf's position in the tree, not on its place in the
            // output.
            const float length = ClipLength(set, leafIndexOffset + ordinal);
            BlendTreeLeaf& leaf = output.m_Leaves[written++];
            leaf.m_Weight = w;
            leaf.m_ClipID = node->m_ClipID;
            // Length times speed factor below zero means backward play. The sign is kept in this
            // flag and the duration uses the absolute value.
            leaf.m_Reverse = length * node->m_Duration < 0;
            leaf.m_CycleOffset = node->m_CycleOffset;
            leaf.m_Mirror = node->m_Mirror;
            // Weighted mean of the leaf lengths: 2 seconds at weight 0.25 and 1 second with factor
            // -2 at weight 0.75 give 0.5 + 1.5 = 2.
            output.m_Duration += std::fabs(length * node->m_Duration) * w;
        }
        // Leaves without weight or room in the output are counted too, which keeps slots stable as
        // weights change. With offset 10 and leaf weights 0, 0.4 and 0.6, the two written leaves
        // still use slots 11 and 12.
        ++ordinal;
    }
    return written;
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafIndexOffset)
{
    // Every entry is marked unused first, so those past the written leaves do not show clips of an
    // earlier evaluation.
    for (uint32_t i = 0; i < output.m_Capacity; ++i)
        output.m_Leaves[i].m_ClipID = kNoIndex;
    output.m_Duration = 0;
    uint32_t written = 0;
    if (tree.m_NodeArray.count)
        written = EvaluateBlendTreeNodes(tree, input, output, workspace, set, leafIndexOffset);
    // With no leaves the duration is 1 instead of 0.
    if (!written)
        output.m_Duration = 1;
}
}
