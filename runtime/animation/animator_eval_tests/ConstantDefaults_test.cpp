// The defaults records get before a reader fills them, the goal rotation table, and the
// copies between poses and value arrays.
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ConstantDefaults.h"
#include "runtime/animation/kinetra/HumanPoseBlend.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kinetra;
using animator_eval::CountingAllocator;

namespace
{
// Hands out blocks filled with 0xAB bytes, or nothing once its budget is spent.
class DirtyAllocator final : public memory::Allocator
{
public:
    // The budget is the number of requests that succeed: with 2, the third request gets null.
    explicit DirtyAllocator(int budget) : m_Budget(budget) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        // The test reads the budget before lowering it, so a budget of 2 is seen as 2, 1 and then
        // 0, which fails. A refused request returns here and leaves lastAlignment as it was.
        if (m_Budget-- <= 0)
            return nullptr;
        lastAlignment = alignment;
        void* block = m_Inner.Allocate(size, alignment);
        // A field the initializer forgets would read as 0xAB bytes instead of a lucky zero, so the
        // zero checks in the tests prove real writes.
        std::memset(block, 0xAB, size);
        return block;
    }
    void Deallocate(void* pointer) override { m_Inner.Deallocate(pointer); }
    size_t lastAlignment = 0;
    CountingAllocator m_Inner;

private:
    int m_Budget;
};

TEST(ConstantDefaults, LayersAndBlendNodesStartFromTheirDefaultsAtTheAskedAlignment)
{
    // One allocation for the layer and one for the node, so the two calls after them meet an empty
    // budget.
    DirtyAllocator allocator(2);
    LayerConstant* layer = InitLayerConstant(allocator, 64);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(layer) % 64, 0u);
    EXPECT_EQ(layer->m_BodyMask.word0, 0u);
    EXPECT_EQ(layer->m_BodyMask.word1, 0u);
    EXPECT_EQ(layer->m_SkeletonMask.Get(), nullptr);
    EXPECT_EQ(layer->m_LayerBlendingMode, 0);
    EXPECT_TRUE(layer->m_IKPass);
    EXPECT_FALSE(layer->m_SyncedLayerAffectsTiming);

    // Asks for alignment 1 on purpose: the request that reaches the allocator has to be raised to
    // the record's own.
    BlendTreeNodeConstant* node = InitBlendTreeNodeConstant(allocator, 1);
    ASSERT_NE(node, nullptr);
    // Never below the record's own alignment.
    EXPECT_EQ(allocator.lastAlignment, alignof(BlendTreeNodeConstant));
    EXPECT_EQ(node->m_BlendType, 0u);
    // Neither zero nor the 0xAB fill gives this value, so the check passes only if the initializer
    // stores it.
    EXPECT_EQ(node->m_BlendEventID, 0xFFFFFFFFu);
    EXPECT_EQ(node->m_BlendEventYID, 0xFFFFFFFFu);
    EXPECT_EQ(node->m_ChildIndices.count, 0u);
    EXPECT_EQ(node->m_ChildIndices.data.Get(), nullptr);
    EXPECT_EQ(node->m_Blend1dData.Get(), nullptr);
    EXPECT_EQ(node->m_Blend2dData.Get(), nullptr);
    EXPECT_EQ(node->m_ClipID, 0xFFFFFFFFu);
    EXPECT_EQ(node->m_ClipIndex, 0xFFFFFFFFu);
    EXPECT_EQ(node->m_Duration, 0.0f);
    EXPECT_EQ(node->m_CycleOffset, 0.0f);
    EXPECT_FALSE(node->m_Mirror);

    // The budget is spent: both report the failure.
    EXPECT_EQ(InitLayerConstant(allocator, 16), nullptr);
    EXPECT_EQ(InitBlendTreeNodeConstant(allocator, 16), nullptr);
    allocator.Deallocate(node);
    allocator.Deallocate(layer);
    EXPECT_TRUE(allocator.m_Inner.live.empty());
}

TEST(ConstantDefaults, AnExistingValueConstantIsResetToOneTypeInPositionOrder)
{
    CountingAllocator allocator;
    // The builder gives ids 100 to 103 and, as the four types differ, index 0 in each entry. The
    // reset therefore has ids, types and indices to change.
    ValueArrayConstant* constant =
        animator_eval::MakeConstant({kFloatType, kIntType, kBoolType, kQuaternionType}, allocator);
    for (uint32_t i = 0; i < 4; ++i)
    {
        constant->m_ValueArray[i].m_TypeID = 77;
        constant->m_ValueArray[i].m_Index = 9;
    }
    // No count is passed, so the number of entries to reset has to come from the constant itself.
    EXPECT_EQ(&InitValueArrayConstant(*constant, kPositionType), constant);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const ValueConstant& entry = constant->m_ValueArray[i];
        EXPECT_EQ(entry.m_ID, 0u);
        EXPECT_EQ(entry.m_TypeID, 0u);
        EXPECT_EQ(entry.m_Type, kPositionType);
        // With one type for all entries, the place in that type's list equals the place in the
        // array: 0, 1, 2, 3.
        EXPECT_EQ(entry.m_Index, i);
    }
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

TEST(ConstantDefaults, GoalOffsetsAreTheTablesRowsAndAGoalOutOfRangeLeavesTheOutput)
{
    struct Row
    {
        int32_t goal;
        float4 expected;
    };
    // Goals 0 to 3 have a row; -1 and 4 lie just outside on either side and expect the 9s that the
    // output held before the call.
    const Row rows[] = {
        {0, float4(0.5f, -0.5f, 0.5f, 0.5f)},
        {1, float4(0.5f, -0.5f, 0.5f, 0.5f)},
        {2, float4(0.707107f, 0.0f, 0.707107f, 0.0f)},
        {3, float4(0.0f, 0.707107f, 0.0f, 0.707107f)},
        {-1, float4(9, 9, 9, 9)},
        {4, float4(9, 9, 9, 9)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.goal);
        float4 out(9, 9, 9, 9);
        // The output is returned by reference for goals out of range too.
        EXPECT_EQ(&GoalOrientationOffset(out, row.goal), &out);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(ConstantDefaults, PoseNodesGoToTheirValueSlotsAndNoneOrOutOfRangeWritesNothing)
{
    CountingAllocator allocator;
    // Slots count per type, so this gives position slots 0 and 1, quaternion slot 0 and scale
    // slots 0 and 1.
    ValueArrayConstant* constant = animator_eval::MakeConstant(
        {kPositionType, kPositionType, kQuaternionType, kScaleType, kScaleType}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    // The skeleton is pointed at these local arrays, so they have to outlive its use below.
    Node nodes[3];
    uint32_t ids[3] = {1, 2, 3};
    Skeleton skeleton;
    skeleton.m_Node.count = 3;
    skeleton.m_Node.data.Set(nodes);
    skeleton.m_ID.count = 3;
    skeleton.m_ID.data.Set(ids);
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    // Node i carries i + 1 in its values, so a slot shows who wrote it: a 3 came from node 2.
    for (uint32_t i = 0; i < 3; ++i)
    {
        const float f = static_cast<float>(i + 1);
        pose->m_X[i].t = float4(f, f, f, 0);
        pose->m_X[i].q = float4(0, 0, f, 1);
        pose->m_X[i].s = float4(f, f, f, 1);
    }
    // Node 0 everywhere; node 1 nowhere; node 2 past the lists except its scale.
    const SkeletonValueIndices indices[3] = {{1, 0, 0}, {-1, -1, -1}, {5, 7, 1}};
    // Each triple is position, quaternion, scale. For node 2, {5, 7, 1} is past the two positions
    // and the one quaternion, but 1 is a valid scale slot.
    SkeletonPoseToValues(skeleton, *pose, indices, *values);
    // No node names position slot 0, so it must still hold the zero it was created with.
    EXPECT_EQ(values->m_PositionValues[0], float4(0, 0, 0, 0));
    EXPECT_EQ(values->m_PositionValues[1], float4(1, 1, 1, 0));
    EXPECT_EQ(values->m_QuaternionValues[0], float4(0, 0, 1, 1));
    EXPECT_EQ(values->m_ScaleValues[0], float4(1, 1, 1, 1));
    EXPECT_EQ(values->m_ScaleValues[1], float4(3, 3, 3, 1));
    DestroySkeletonPose(pose, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

TEST(ConstantDefaults, HandCopiesTakeTheTwentyFingerMusclesOnlyAndPoseCopiesUseThem)
{
    HandPose source, destination;
    // Each muscle gets its own non-zero value, such as 7.5 for muscle 7, so a skipped or shifted
    // element shows up.
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        source.m_DoFArray[i] = static_cast<float>(i) + 0.5f;
    source.m_Grab = 1;
    source.m_Override = 1;
    // The source comes first here, while CopyHumanPose below takes the destination first.
    CopyHandDoF(source, destination);
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        EXPECT_EQ(destination.m_DoFArray[i], static_cast<float>(i) + 0.5f);
    // Both were 1 in the source, so a zero here shows that the copy leaves everything but the
    // muscles alone.
    EXPECT_EQ(destination.m_Grab, 0.0f);
    EXPECT_EQ(destination.m_Override, 0.0f);

    // A pose copy without root and goals carries both hands' finger muscles.
    HumanPose from, to;
    from.m_LeftHandPose = source;
    // Index 19 is the last of the twenty muscles, which catches a loop that stops one short.
    from.m_RightHandPose.m_DoFArray[19] = 4;
    CopyHumanPose(to, from, true);
    EXPECT_EQ(to.m_LeftHandPose.m_DoFArray[7], 7.5f);
    EXPECT_EQ(to.m_RightHandPose.m_DoFArray[19], 4.0f);
}
}
