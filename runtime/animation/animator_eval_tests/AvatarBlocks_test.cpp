// The avatar blocks: which sub-blocks each kind of avatar gets, that everything made
// is given back, and the skeleton index maps.
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"

#include <gtest/gtest.h>

using namespace kinetra;
using animator_eval::CountingAllocator;

namespace
{
// A humanoid avatar read from the content tool's rows.
struct HumanoidAvatar : ::testing::Test
{
    // Made in SetUp and destroyed in TearDown, once for each test.
    Avatar* avatar = nullptr;
    // Points into the avatar's asset, so it is valid only as long as the avatar lives and is never
    // destroyed on its own.
    const AvatarConstant* constant = nullptr;
    void SetUp() override
    {
        avatar = animator_test::Produce<Avatar>();
        animator_test::Read(*avatar, animator_test::HumanoidAvatarStream("Knight"));
        constant = avatar->GetAsset();
        // A fatal failure here skips the test body, while TearDown still runs and destroys the
        // avatar.
        ASSERT_NE(constant, nullptr);
        ASSERT_TRUE(constant->IsHuman());
    }
    void TearDown() override { DestroyObjectNow(avatar); }
};

// The four blocks an avatar needs for evaluation, held as plain pointers. Nothing is released when
// this goes out of scope, so each set must be handed to DestroyBlocks with the allocator that made
// it.
struct Blocks
{
    AvatarRuntimeMemory* memory;
    AvatarInput* input;
    AvatarWorkspace* workspace;
    AvatarOutput* output;
};

// Only the output depends on hierarchy; the other three follow from the constant alone. The braces
// make the calls run in the order written.
Blocks CreateBlocks(const AvatarConstant& constant, bool hierarchy, memory::Allocator& allocator)
{
    return {CreateAvatarMemory(constant, allocator), CreateAvatarInput(constant, allocator),
            CreateAvatarWorkspace(constant, allocator), CreateAvatarOutput(constant, hierarchy, allocator)};
}

// Gives back all four blocks but leaves the pointers as they were, so the struct must not be used
// afterwards.
void DestroyBlocks(Blocks& blocks, memory::Allocator& allocator)
{
    DestroyAvatarOutput(blocks.output, allocator);
    DestroyAvatarInput(blocks.input, allocator);
    DestroyAvatarMemory(blocks.memory, allocator);
    DestroyAvatarWorkspace(blocks.workspace, allocator);
}

bool Aligned16(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}
}

TEST(AvatarBlocks, WithoutAvatarTheDefaultConstantHasNoPosesAndEverythingGoesBack)
{
    CountingAllocator allocator;
    // No skeletons, no human and -1 for the root motion bone: the constant of an Animator that has
    // no avatar.
    AvatarConstant* constant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_FALSE(constant->m_AvatarSkeleton);
    EXPECT_FALSE(constant->m_Human);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(constant->m_RootMotionBoneX, xform());
    Blocks blocks = CreateBlocks(*constant, false, allocator);
    // With neither skeleton nor human there is nothing to pose, so the blocks exist but their pose
    // pointers stay null. Code that reads them has to check.
    EXPECT_EQ(blocks.workspace->m_BodySkeletonPoseLocal, nullptr);
    EXPECT_EQ(blocks.workspace->m_RootMotionSkeletonPoseLocal, nullptr);
    EXPECT_EQ(blocks.output->m_SkeletonPose, nullptr);
    EXPECT_EQ(blocks.output->m_Motion, nullptr);
    EXPECT_EQ(blocks.output->m_FullPose, nullptr);
    // The blocks do not start out all zero: these start values must be in place before the first
    // evaluation.
    EXPECT_TRUE(blocks.memory->m_FirstEval);
    EXPECT_EQ(blocks.memory->m_PivotWeight, 0.5f);
    EXPECT_EQ(blocks.input->m_TargetIndex, -1);
    EXPECT_EQ(blocks.input->m_TargetTime, 1.0f);
    EXPECT_EQ(blocks.input->m_FeetPivotWeight, 1.0f);
    DestroyBlocks(blocks, allocator);
    DestroyAvatarConstant(constant, allocator);
    // An entry left in live is a block that was created and not given back.
    EXPECT_TRUE(allocator.live.empty());
    EXPECT_EQ(allocator.unknownFrees, 0u);

    // Null is accepted by every destroy.
    DestroyAvatarOutput(nullptr, allocator);
    DestroyAvatarInput(nullptr, allocator);
    DestroyAvatarMemory(nullptr, allocator);
    DestroyAvatarWorkspace(nullptr, allocator);
    DestroyAvatarConstant(nullptr, allocator);
    DestroyValueArray(nullptr, allocator);
    DestroyValueArrayMask(nullptr, allocator);
    DestroySkeletonPose(nullptr, allocator);
    EXPECT_EQ(allocator.unknownFrees, 0u);
}

TEST_F(HumanoidAvatar, HumanGetsItsPosesAndWithoutSkeletonNone)
{
    CountingAllocator allocator;
    Blocks blocks = CreateBlocks(*constant, true, allocator);
    // The body pose is sized by the human's own skeleton, not by the avatar's.
    const uint32_t nodes = constant->m_Human->m_Skeleton->NodeCount();
    // Fatal, because the next lines read through the pointer.
    ASSERT_NE(blocks.workspace->m_BodySkeletonPoseLocal, nullptr);
    EXPECT_EQ(blocks.workspace->m_BodySkeletonPoseLocal->m_X.count, nodes);
    EXPECT_TRUE(Aligned16(blocks.workspace->m_BodySkeletonPoseLocal->m_X.begin()));
    EXPECT_NE(blocks.workspace->m_BodySkeletonPoseScratch, nullptr);
    EXPECT_NE(blocks.workspace->m_HumanPoseScratch, nullptr);
    EXPECT_NE(blocks.output->m_SkeletonPose, nullptr); // a human poses its skeleton even with a hierarchy
    EXPECT_NE(blocks.output->m_Motion, nullptr);
    EXPECT_NE(blocks.output->m_RootPose, nullptr);
    EXPECT_TRUE(Aligned16(blocks.output->m_Motion));
    EXPECT_EQ(allocator.misaligned, 0u);
    DestroyBlocks(blocks, allocator);

    // The same human over no avatar skeleton: no workspace poses at all.
    AvatarConstant* headless = CreateAvatarConstant(nullptr, nullptr, nullptr, constant->m_Human.Get(), nullptr, -1,
                                                    xform(), allocator);
    // Created with a hierarchy like the first set, so the missing skeleton is the only difference
    // between the two.
    Blocks without = CreateBlocks(*headless, true, allocator);
    EXPECT_EQ(without.workspace->m_BodySkeletonPoseLocal, nullptr);
    EXPECT_EQ(without.workspace->m_HumanPoseScratch, nullptr);
    // A human alone is not enough for a skeleton pose; the avatar skeleton is needed as well. The
    // motion below depends only on the human and is still made.
    EXPECT_EQ(without.output->m_SkeletonPose, nullptr);
    EXPECT_NE(without.output->m_Motion, nullptr);
    DestroyBlocks(without, allocator);
    // The constant refers to the human of the fixture's avatar without owning it. Only what this
    // allocator made is given back here, and the human goes with the avatar in TearDown.
    DestroyAvatarConstant(headless, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

TEST_F(HumanoidAvatar, RunTimeConstantMapsTheHumanSkeletonOntoTheAvatarSkeleton)
{
    CountingAllocator allocator;
    // No index maps are passed in: creating the constant builds them from the two skeletons.
    AvatarConstant* copy =
        CreateAvatarConstant(constant->m_AvatarSkeleton.Get(), nullptr, nullptr, constant->m_Human.Get(), nullptr, -1,
                             xform(), allocator);
    const uint32_t nodes = constant->m_AvatarSkeleton->NodeCount();
    // The forward map has an entry for each human node, the reverse map one for each avatar node.
    // Both sizes are checked before the loop indexes them.
    ASSERT_EQ(copy->m_HumanSkeletonIndexArray.count, constant->m_Human->m_Skeleton->NodeCount());
    ASSERT_EQ(copy->m_HumanSkeletonReverseIndexArray.count, nodes);
    // The rows make the human skeleton the avatar skeleton: both maps are the identity.
    for (uint32_t i = 0; i < nodes; ++i)
    {
        EXPECT_EQ(copy->m_HumanSkeletonIndexArray[i], static_cast<int32_t>(i));
        EXPECT_EQ(copy->m_HumanSkeletonReverseIndexArray[i], static_cast<int32_t>(i));
    }
    DestroyAvatarConstant(copy, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

TEST_F(HumanoidAvatar, GenericRootMotionBoneGetsMotionButPosesOnlyWithItsSkeleton)
{
    CountingAllocator allocator;
    Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    // Each row gives the input and what must exist afterwards. Root motion poses follow the root
    // motion skeleton alone, while the skeleton pose appears only without a hierarchy.
    struct Case
    {
        // Null means that a root motion bone is set but has no skeleton of its own.
        Skeleton* rootMotionSkeleton;
        bool hierarchy;
        // Expected for the local and the global root motion pose alike.
        bool poses;
        bool skeletonPose;
    } cases[] = {{nullptr, true, false, false}, {skeleton, true, true, false}, {skeleton, false, true, true}};
    for (const Case& c : cases)
    {
        AvatarConstant* generic =
            CreateAvatarConstant(skeleton, nullptr, nullptr, nullptr, c.rootMotionSkeleton, 3, xform(), allocator);
        Blocks blocks = CreateBlocks(*generic, c.hierarchy, allocator);
        // The bone index 3 is enough to get a motion, even in the first row, where no root motion
        // skeleton exists.
        EXPECT_NE(blocks.output->m_Motion, nullptr);
        // Only a human avatar gets a root pose.
        EXPECT_EQ(blocks.output->m_RootPose, nullptr);
        EXPECT_EQ(blocks.workspace->m_RootMotionSkeletonPoseLocal != nullptr, c.poses);
        EXPECT_EQ(blocks.workspace->m_RootMotionSkeletonPoseGlobal != nullptr, c.poses);
        EXPECT_EQ(blocks.output->m_SkeletonPose != nullptr, c.skeletonPose);
        // The index map is built only when there is a root motion skeleton. That is the avatar
        // skeleton itself here, so the node counts agree.
        EXPECT_EQ(generic->m_RootMotionSkeletonIndexArray.count, c.rootMotionSkeleton ? skeleton->NodeCount() : 0u);
        DestroyBlocks(blocks, allocator);
        DestroyAvatarConstant(generic, allocator);
    }
    EXPECT_TRUE(allocator.live.empty());
}

TEST(AvatarBlocks, SkeletonMapsTakeTheFirstMatchAndTheReverseTheLaterNode)
{
    CountingAllocator allocator;
    // Both skeletons use the same default nodes: matching goes by ID, so the contents of the nodes
    // do not matter.
    Node nodes[4];
    // ID 7 occurs twice in each list, and 5 is found only in A.
    uint32_t idsA[] = {7, 7, 9, 5};
    uint32_t idsB[] = {9, 7, 7};
    Skeleton a, b;
    a.m_Node.count = 4;
    a.m_Node.data.Set(nodes);
    a.m_ID.count = 4;
    a.m_ID.data.Set(idsA);
    b.m_Node.count = 3;
    b.m_Node.data.Set(nodes);
    b.m_ID.count = 3;
    b.m_ID.data.Set(idsB);
    int32_t index[4];
    // For each node of A the index of the node in B with the same ID, which gives {1, 1, 0, -1}.
    SkeletonBuildIndexArray(index, a, b);
    EXPECT_EQ(index[0], 1); // id 7: the first of B's two
    EXPECT_EQ(index[1], 1);
    EXPECT_EQ(index[2], 0);
    // ID 5 is not in B, and a node without a partner gets -1.
    EXPECT_EQ(index[3], -1);
    int32_t reverse[3];
    // Works from the finished forward map, so that has to be built first.
    SkeletonBuildReverseIndexArray(reverse, index, a, b);
    EXPECT_EQ(reverse[0], 2);
    EXPECT_EQ(reverse[1], 1); // A's nodes 0 and 1 both map to 1: the later wins
    // B's node 2 also has ID 7, but the forward map always chose node 1, so nothing leads back to
    // it.
    EXPECT_EQ(reverse[2], -1);
}

TEST(AvatarBlocks, ValueStorageSkipsUnknownKindsAndMasksHaveNoBools)
{
    CountingAllocator allocator;
    // The bare numbers 2, 5 and 11 are kinds that get no storage. Of the ten entries seven are
    // stored.
    ValueArrayConstant* constant = animator_eval::MakeConstant(
        {kFloatType, 2, kIntType, 5, kBoolType, kTriggerType, kPositionType, kQuaternionType, kScaleType, 11},
        allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    EXPECT_EQ(values->m_FloatValues.count, 1u);
    EXPECT_EQ(values->m_IntValues.count, 1u);
    // Triggers are kept among the booleans, so one bool and one trigger make two.
    EXPECT_EQ(values->m_BoolValues.count, 2u);
    EXPECT_EQ(values->m_PositionValues.count, 1u);
    // Rotations start as the identity and scales as one, so a value nobody writes leaves its
    // target unturned and at full size.
    EXPECT_EQ(values->m_QuaternionValues[0], float4(0, 0, 0, 1));
    EXPECT_EQ(values->m_ScaleValues[0], float4(1, 1, 1, 1));
    EXPECT_TRUE(Aligned16(values->m_PositionValues.begin()));
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    // The constant has two boolean entries, yet the mask keeps none for them; code that walks a
    // mask must not expect one.
    EXPECT_EQ(mask->m_BoolValues.count, 0u);
    EXPECT_EQ(mask->m_FloatValues.count, 1u);

    // With nothing but booleans and triggers every list of the mask comes out empty, and creating
    // and destroying such a mask must still work.
    ValueArrayConstant* bools = animator_eval::MakeConstant({kBoolType, kTriggerType, kBoolType}, allocator);
    ValueArrayMask* boolMask = CreateValueArrayMask(*bools, allocator);
    for (const BlobArray<bool>* list : {&boolMask->m_BoolValues, &boolMask->m_IntValues, &boolMask->m_FloatValues,
                                        &boolMask->m_PositionValues, &boolMask->m_QuaternionValues,
                                        &boolMask->m_ScaleValues})
        EXPECT_EQ(list->count, 0u);
    DestroyValueArrayMask(boolMask, allocator);
    DestroyValueArrayConstant(bools, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

TEST(AvatarBlocks, ControllerDefaultsCopyOnlyBetweenValuesOfOneKind)
{
    CountingAllocator allocator;
    // The two lists differ only in their first entry, bool against trigger. Both kinds share the
    // boolean storage, so a copy that compared storage alone would go unnoticed without this case.
    ValueArrayConstant* parameters = animator_eval::MakeConstant({kBoolType, kFloatType, kTriggerType}, allocator);
    ValueArrayConstant* bound = animator_eval::MakeConstant({kTriggerType, kFloatType, kTriggerType}, allocator);
    ValueArray* defaults = CreateValueArray(*parameters, allocator);
    // Slot 0 belongs to the bool and slot 1 to the trigger. Both are set, so the results below
    // show which of them was copied.
    defaults->m_BoolValues[0] = defaults->m_BoolValues[1] = true;
    defaults->m_FloatValues[0] = 2;
    ValueArray* values = CreateValueArray(*bound, allocator);
    // bool -> trigger: kinds differ; float -> float; trigger -> trigger; -1 copies nothing
    const int32_t links[] = {0, 1, 2};
    CopyValuesByMap(*parameters, *defaults, *bound, *values, links);
    // Still false although the source is true: a bool is not copied into a trigger.
    EXPECT_FALSE(values->m_BoolValues[0]);
    EXPECT_EQ(values->m_FloatValues[0], 2);
    EXPECT_TRUE(values->m_BoolValues[1]);
    const int32_t none[] = {-1, -1, -1};
    // Put back to 0 because the first copy left 2 here; a copy in spite of the -1 would bring the
    // 2 back.
    values->m_FloatValues[0] = 0;
    CopyValuesByMap(*parameters, *defaults, *bound, *values, none);
    EXPECT_EQ(values->m_FloatValues[0], 0);
    DestroyValueArray(values, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(bound, allocator);
    DestroyValueArrayConstant(parameters, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

// A controller on a human avatar needs room for motions and human poses in its memory and in its
// workspace. The test builds both blocks for two layers and checks each place.
TEST_F(HumanoidAvatar, HumanControllerBlocksCarryMotionsAndPoses)
{
    AnimatorController* controller = animator_test::Produce<AnimatorController>();
    animator_test::Read(*controller, animator_test::ControllerStream(
                                         "Knight", "param go bool; clip 0 0 1; layer Base; state A clip 0; "
                                                   "layer Top weight 0.5; state B clip 0"));
    // Must run after the read and before the asset and the animation set are fetched.
    controller->PostLoad(0);
    // Hides the fixture's member of the same name; the avatar's constant is reached as
    // this->constant below.
    const ControllerConstant* constant = controller->GetAsset();
    ASSERT_NE(constant, nullptr);
    const AnimationSet* set = controller->GetAnimationSetBindings()->animationSet;
    // Stands in when the animation set has no values of its own. It is a local because dynamic may
    // refer to it for the rest of the test.
    ValueArrayConstant noValues;
    const ValueArrayConstant& dynamic = set->m_ValueArrayConstant ? *set->m_ValueArrayConstant : noValues;
    CountingAllocator allocator;
    // Memory and workspace are created from the same four inputs, so their layouts describe the
    // same controller and avatar.
    ControllerRuntimeMemory* memory = CreateControllerMemory(*constant, *this->constant, set, dynamic, allocator);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, *this->constant, set, dynamic, allocator);
    // Fatal, because the second layer's entries are read next.
    ASSERT_EQ(memory->m_LayerCount, 2u);
    // The weight of layer Top in the rows above, present in the memory before any evaluation.
    EXPECT_EQ(memory->m_LayerWeights[1], 0.5f);
    for (uint32_t layer = 0; layer < 2; ++layer)
    {
        // Each layer has its own state for interrupted transitions, with a motion and a human pose
        // to blend from.
        const TransitionBlendState& blending = memory->m_InteruptedTransitionsBlendingStateArray[layer];
        EXPECT_NE(blending.m_MotionBlending.Get(), nullptr);
        EXPECT_NE(blending.m_HumanPoseBlending.Get(), nullptr);
        EXPECT_TRUE(Aligned16(blending.m_HumanPoseBlending.Get()));
    }
    // Checked first, because the loop takes its length from this object.
    ASSERT_NE(workspace->m_ClipOutputs, nullptr);
    for (uint32_t slot = 0; slot < workspace->m_ClipOutputs->m_Count; ++slot)
    {
        EXPECT_NE(workspace->m_ClipOutputs->m_Motions[slot], nullptr);
        EXPECT_NE(workspace->m_ClipOutputs->m_HumanPoses[slot], nullptr);
    }
    EXPECT_NE(workspace->m_LayerHumanPose, nullptr);
    // One state machine for each of the two layers.
    EXPECT_EQ(workspace->m_StateMachineCount, 2u);
    EXPECT_EQ(allocator.misaligned, 0u);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    DestroyControllerWorkspace(nullptr, allocator);
    DestroyControllerMemory(nullptr, allocator);
    EXPECT_TRUE(allocator.live.empty());
    EXPECT_EQ(allocator.unknownFrees, 0u);
    // The controller goes last: the constant and the animation set used to make the blocks belong
    // to it.
    DestroyObjectNow(controller);
}
