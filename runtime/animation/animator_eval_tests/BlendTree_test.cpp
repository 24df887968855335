// Blend tree weights: each blend type on small hand-built trees, and the walk of the
// tree (leaf ordinals, capacity, empty trees).
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/BlendTree.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kinetra;
using animator_eval::CountingAllocator;

namespace
{
template <class T>
void SetArray(BlobArray<T>& array, memory::Allocator& allocator, const std::vector<T>& values)
{
    array.count = static_cast<uint32_t>(values.size());
    T* data = allocator.ConstructArray<T>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        data[i] = values[i];
    array.data.Set(data);
}

// Trees in one chained allocator, parameters X (id 100) and Y (id 101).
struct Trees : ::testing::Test
{
    memory::ChainedAllocator blob;
    CountingAllocator allocator;
    ValueArrayConstant* values = nullptr;
    ValueArray* parameters = nullptr;
    BlendTreeInput input;

    void SetUp() override
    {
        values = animator_eval::MakeConstant({kFloatType, kFloatType}, allocator);
        parameters = CreateValueArray(*values, allocator);
        input.m_Values = values;
        input.m_Parameters = parameters;
    }
    void TearDown() override
    {
        DestroyValueArray(parameters, allocator);
        DestroyValueArrayConstant(values, allocator);
        EXPECT_TRUE(allocator.live.empty());
    }

    BlendTreeNodeConstant* Node(BlendTreeConstant& tree, uint32_t index)
    {
        return tree.m_NodeArray[index].Get();
    }
    // A root of `type` over `leaves` leaf children (clip ids 10, 11, ...).
    BlendTreeConstant* Tree(uint32_t type, uint32_t leaves)
    {
        BlendTreeConstant* tree = blob.Construct<BlendTreeConstant>();
        tree->m_NodeArray.count = leaves + 1;
        auto* links = blob.ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(leaves + 1);
        tree->m_NodeArray.data.Set(links);
        std::vector<uint32_t> children;
        for (uint32_t i = 0; i <= leaves; ++i)
        {
            BlendTreeNodeConstant* node = blob.Construct<BlendTreeNodeConstant>();
            links[i].Set(node);
            if (i)
            {
                node->m_ClipID = 9 + i;
                node->m_Duration = 1;
                children.push_back(i);
            }
        }
        BlendTreeNodeConstant* root = links[0].Get();
        root->m_BlendType = type;
        root->m_BlendEventID = 100;
        root->m_BlendEventYID = 101;
        SetArray(root->m_ChildIndices, blob, children);
        return tree;
    }
    Blend2dDataConstant* Positions(BlendTreeNodeConstant& node, const std::vector<Vector2Value>& positions)
    {
        Blend2dDataConstant* data = blob.Construct<Blend2dDataConstant>();
        node.m_Blend2dData.Set(data);
        SetArray(data->m_ChildPositionArray, blob, positions);
        return data;
    }
    // Pair vectors p_j - p_i and inverse squared lengths, every child the others' neighbour.
    void PairData(Blend2dDataConstant& data)
    {
        const uint32_t n = data.m_ChildPositionArray.count;
        std::vector<Vector2Value> pairs(n * n);
        std::vector<float> inverse(n * n, 0);
        std::vector<MotionNeighborList> neighbours(n);
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j)
            {
                const Vector2Value& a = data.m_ChildPositionArray[i];
                const Vector2Value& b = data.m_ChildPositionArray[j];
                pairs[i + j * n] = {b.x - a.x, b.y - a.y};
                const float l2 = pairs[i + j * n].x * pairs[i + j * n].x + pairs[i + j * n].y * pairs[i + j * n].y;
                inverse[i + j * n] = l2 > 0 ? 1 / l2 : 0;
            }
        SetArray(data.m_ChildPairVectorArray, blob, pairs);
        SetArray(data.m_ChildPairAvgMagInvArray, blob, inverse);
        SetArray(data.m_ChildNeighborListArray, blob, neighbours);
        for (uint32_t i = 0; i < n; ++i)
        {
            std::vector<uint32_t> others;
            for (uint32_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(j);
            SetArray(data.m_ChildNeighborListArray[i].m_NeighborArray, blob, others);
        }
    }
    std::vector<float> Evaluate(const BlendTreeConstant& tree, float x, float y, float* duration = nullptr,
                                const AnimationSet* set = nullptr)
    {
        parameters->m_FloatValues[0] = x;
        parameters->m_FloatValues[1] = y;
        BlendTreeOutput* output = CreateBlendTreeOutput(8, allocator);
        BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(8, allocator);
        EvaluateBlendTree(tree, input, *output, *workspace, set, 0);
        // One weight per clip id 10.., 0 for a clip that is not in the list.
        std::vector<float> weights(tree.m_NodeArray.count ? tree.m_NodeArray.count - 1 : 0, 0.0f);
        for (uint32_t i = 0; i < output->m_Capacity && output->m_Leaves[i].m_ClipID != kNoIndex; ++i)
            weights.at(output->m_Leaves[i].m_ClipID - 10) = output->m_Leaves[i].m_Weight;
        if (duration)
            *duration = output->m_Duration;
        DestroyBlendTreeWorkspace(workspace, allocator);
        DestroyBlendTreeOutput(output, allocator);
        return weights;
    }
};

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "child " << i;
}
}

TEST_F(Trees, OneDimensionalByThresholds)
{
    BlendTreeConstant* tree = Tree(0, 2);
    Blend1dDataConstant* data = blob.Construct<Blend1dDataConstant>();
    SetArray(data->m_ChildThresholdArray, blob, {0.0f, 1.0f});
    Node(*tree, 0)->m_Blend1dData.Set(data);
    ExpectWeights(Evaluate(*tree, 0.25f, 0), {0.75f, 0.25f});
    ExpectWeights(Evaluate(*tree, -3.0f, 0), {1, 0});
    ExpectWeights(Evaluate(*tree, 7.0f, 0), {0, 1});

    // Two equal thresholds: the first takes the threshold value itself.
    Blend1dDataConstant repeated;
    SetArray(repeated.m_ChildThresholdArray, blob, {0.0f, 0.5f, 0.5f, 1.0f});
    float weights[4];
    Blend1dWeights(repeated, weights, 0.5f);
    ExpectWeights({weights, weights + 4}, {0, 0.5f, 1, 0});
}

TEST_F(Trees, SimpleDirectional)
{
    BlendTreeConstant* tree = Tree(1, 3);
    Positions(*Node(*tree, 0), {{0, 0}, {1, 0}, {0, 1}});
    ExpectWeights(Evaluate(*tree, 0.5f, 0.5f), {0, 0.5f, 0.5f});
    ExpectWeights(Evaluate(*tree, 0, 0), {1, 0, 0});

    BlendTreeConstant* ring = Tree(1, 3);
    Positions(*Node(*ring, 0), {{1, 0}, {0, 1}, {-1, 0}});
    const float third = 1.0f / 3;
    ExpectWeights(Evaluate(*ring, 0, 0), {third, third, third});
}

TEST_F(Trees, FreeformDirectionalFallsBackToEqualShares)
{
    BlendTreeConstant* tree = Tree(2, 2);
    Blend2dDataConstant* data = Positions(*Node(*tree, 0), {{1, 0}, {0, 1}});
    SetArray(data->m_ChildMagnitudeArray, blob, {0.0f, 0.0f});
    PairData(*data);
    // Pair vectors (0, 1) with unit inverse: each influence is 1 - |v| = -1 at |v| = 2.
    for (uint32_t i = 0; i < 4; ++i)
    {
        data->m_ChildPairVectorArray[i] = {0, 1};
        data->m_ChildPairAvgMagInvArray[i] = 1;
    }
    ExpectWeights(Evaluate(*tree, 2, 0), {0.5f, 0.5f});
}

TEST_F(Trees, FreeformCartesian)
{
    BlendTreeConstant* tree = Tree(3, 2);
    Blend2dDataConstant* data = Positions(*Node(*tree, 0), {{0, 0}, {1, 0}});
    PairData(*data);
    ExpectWeights(Evaluate(*tree, 0.25f, 0), {0.75f, 0.25f});
    ExpectWeights(Evaluate(*tree, 5, 5), {0, 1}); // beyond child 1: child 0 is cut off
    // Pair data under which every child is cut off: each gets 1/n.
    for (uint32_t i = 0; i < 4; ++i)
    {
        data->m_ChildPairVectorArray[i] = {1, 1};
        data->m_ChildPairAvgMagInvArray[i] = 1;
    }
    ExpectWeights(Evaluate(*tree, 5, 5), {0.5f, 0.5f});
}

TEST_F(Trees, ZeroWeightLeavesStillAdvanceTheOrdinal)
{
    BlendTreeConstant* tree = Tree(0, 3);
    Blend1dDataConstant* data = blob.Construct<Blend1dDataConstant>();
    SetArray(data->m_ChildThresholdArray, blob, {0.0f, 1.0f, 2.0f});
    Node(*tree, 0)->m_Blend1dData.Set(data);
    ClipMuscleConstant clips[3];
    AnimationSetClip slots[3];
    for (int i = 0; i < 3; ++i)
    {
        clips[i].m_StartTime = 0;
        clips[i].m_StopTime = static_cast<float>(i + 1);
        slots[i].m_Clip = &clips[i];
    }
    AnimationSet set;
    set.m_ClipCount = 3;
    set.m_Clips = slots;
    float duration = 0;
    ExpectWeights(Evaluate(*tree, 2, 0, &duration, &set), {0, 0, 1});
    EXPECT_NEAR(duration, 3, 1e-6f); // the third slot's length
    Node(*tree, 3)->m_Duration = -2; // reversed and twice as long
    Evaluate(*tree, 1.5f, 0, &duration, &set);
    EXPECT_NEAR(duration, 0.5f * 2 + 0.5f * 6, 1e-5f);
    set.m_Clips = nullptr; // no clips: weights but no length
    Evaluate(*tree, 1.5f, 0, &duration, &set);
    EXPECT_EQ(duration, 0);
}

TEST_F(Trees, NoNodesGiveNoLeavesAndDurationOne)
{
    BlendTreeConstant empty;
    float duration = 0;
    EXPECT_TRUE(Evaluate(empty, 0, 0, &duration).empty());
    EXPECT_EQ(duration, 1);
}

TEST_F(Trees, AMissingParameterKeepsThePreviousChildWeights)
{
    BlendTreeConstant* tree = Tree(0, 2);
    Blend1dDataConstant* data = blob.Construct<Blend1dDataConstant>();
    SetArray(data->m_ChildThresholdArray, blob, {0.0f, 1.0f});
    Node(*tree, 0)->m_Blend1dData.Set(data);
    Node(*tree, 0)->m_BlendEventID = 999;
    // A fresh workspace has zero child weights: nothing is written, the duration is 1.
    float duration = 0;
    ExpectWeights(Evaluate(*tree, 0.25f, 0, &duration), {0, 0});
    EXPECT_EQ(duration, 1);
}

// How many leaves a tree can blend at once: a 1D node blends two neighbouring children,
// a 2D node all of them. The animation set sizes its leaf records from twice the largest.
struct BlendTreeLeafCount : Trees
{
    // Links `children` of node `parent` (indices into the tree's node array).
    void Children(BlendTreeConstant& tree, uint32_t parent, const std::vector<uint32_t>& children)
    {
        SetArray(Node(tree, parent)->m_ChildIndices, blob, children);
    }
    // A tree of `count` nodes, all leaves until given children.
    BlendTreeConstant* Nodes(uint32_t count)
    {
        BlendTreeConstant* tree = blob.Construct<BlendTreeConstant>();
        tree->m_NodeArray.count = count;
        auto* links = blob.ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(count);
        tree->m_NodeArray.data.Set(links);
        for (uint32_t i = 0; i < count; ++i)
        {
            BlendTreeNodeConstant* node = blob.Construct<BlendTreeNodeConstant>();
            links[i].Set(node);
            node->m_ClipID = 10 + i;
        }
        return tree;
    }
    void Blend(BlendTreeConstant& tree, uint32_t node, uint32_t type, const std::vector<uint32_t>& children)
    {
        Node(tree, node)->m_ClipID = kNoIndex;
        Node(tree, node)->m_BlendType = type;
        Children(tree, node, children);
    }
};

TEST_F(BlendTreeLeafCount, OneDimensionalNodesCountTwoNeighboursTwoDimensionalNodesAll)
{
    // 1D over four leaves: two at once.
    BlendTreeConstant* line = Nodes(5);
    Blend(*line, 0, 0, {1, 2, 3, 4});
    EXPECT_EQ(GetBlendTreeMaxBlendCount(*line), 2u);

    // 2D (each of the three kinds) over three leaves: all three.
    for (uint32_t type : {1u, 2u, 3u})
    {
        BlendTreeConstant* plane = Nodes(4);
        Blend(*plane, 0, type, {1, 2, 3});
        EXPECT_EQ(GetBlendTreeMaxBlendCount(*plane), 3u) << "type " << type;
    }

    // 1D over {leaf, 2D of three leaves, leaf, leaf}: the 2D child and a neighbour, 4.
    BlendTreeConstant* nested = Nodes(8);
    Blend(*nested, 0, 0, {1, 2, 6, 7});
    Blend(*nested, 2, 1, {3, 4, 5});
    EXPECT_EQ(GetBlendTreeMaxBlendCount(*nested), 4u);

    // A 1D node with one child counts that child alone; a lone leaf counts 1.
    BlendTreeConstant* single = Nodes(2);
    Blend(*single, 0, 0, {1});
    EXPECT_EQ(GetBlendTreeMaxBlendCount(*single), 1u);
    EXPECT_EQ(GetBlendTreeMaxBlendCount(*Nodes(1)), 1u);
    BlendTreeConstant empty;
    EXPECT_EQ(GetBlendTreeMaxBlendCount(empty), 0u);
}

TEST_F(BlendTreeLeafCount, TheAnimationSetTakesTwiceTheLargestTree)
{
    // One layer over one state machine whose only state holds a 1D tree of five leaves.
    BlendTreeConstant* line = Nodes(6);
    Blend(*line, 0, 0, {1, 2, 3, 4, 5});
    StateConstant* state = blob.Construct<StateConstant>();
    state->m_BlendTreeConstantArray.count = 1;
    auto* trees = blob.ConstructArray<OffsetPtr<BlendTreeConstant>>(1);
    state->m_BlendTreeConstantArray.data.Set(trees);
    trees[0].Set(line);
    StateMachineConstant* machine = blob.Construct<StateMachineConstant>();
    machine->m_StateConstantArray.count = 1;
    auto* states = blob.ConstructArray<OffsetPtr<StateConstant>>(1);
    machine->m_StateConstantArray.data.Set(states);
    states[0].Set(state);
    LayerConstant* layer = blob.Construct<LayerConstant>();
    layer->m_StateMachineIndex = 0;
    ControllerConstant* controller = blob.Construct<ControllerConstant>();
    controller->m_LayerArray.count = 1;
    auto* layers = blob.ConstructArray<OffsetPtr<LayerConstant>>(1);
    controller->m_LayerArray.data.Set(layers);
    layers[0].Set(layer);
    controller->m_StateMachineArray.count = 1;
    auto* machines = blob.ConstructArray<OffsetPtr<StateMachineConstant>>(1);
    controller->m_StateMachineArray.data.Set(machines);
    machines[0].Set(machine);

    AnimationSet* set = AnimationSet::Create(*controller, 0, allocator);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_MaxBlendedClipCount, 4u);
    AnimationSet::Destroy(set, allocator);
}
