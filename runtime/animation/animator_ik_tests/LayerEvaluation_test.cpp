// Leaves and layers of a generic controller read from the content tool's rows, with
// clips of constant float curves: single leaves, layer weights, additive layers,
// interrupted transitions and missing clips; the feet pivot and the avatar transform.
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/LayerEvaluation.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/animation/kinetra/StateMachine.h"

#include <gtest/gtest.h>

#include <string>

using namespace kinetra;
using animator_eval::CountingAllocator;
using animator_test::FloatCurve;
using animator_test::MakeClip;

namespace
{
// Clip A drives F1 = 2 and F2 = 3, clip B F1 = 4 and F3 = 5; defaults 0, 0 and 1.
struct Layers : ::testing::Test
{
    // Clips 0 and 1 of the controller. They are destroyed separately from it, after it.
    AnimationClip* a = nullptr;
    AnimationClip* b = nullptr;
    AnimatorController* controller = nullptr;
    ControllerConstant* constant = nullptr;
    const AnimationSet* set = nullptr;
    CountingAllocator allocator;
    AvatarConstant* avatar = nullptr;
    AvatarRuntimeMemory* memory = nullptr;
    AvatarInput* input = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    ClipSamplingSet* sampling = nullptr;
    // Holds borrowed pointers except for defaultValues, which Load creates and TearDown releases.
    ControllerBindingConstant bindings;

    // Builds everything one frame needs, and must run before Slot, Frame or the accessors. The
    // steps depend on each other: clips give the ids in the controller text, the controller gives
    // the animation set, and the set's value list sizes the value arrays. With a root motion bone
    // of -1 the output has no m_Motion; with 0 it has one.
    void Load(const std::string& layers, int32_t rootMotionBone = -1)
    {
        // The values pair up with the curves by position, so F1 gets 2 and F2 gets 3.
        a = MakeClip({FloatCurve(HashName("F1")), FloatCurve(HashName("F2"))}, 0, {2, 3});
        b = MakeClip({FloatCurve(HashName("F1")), FloatCurve(HashName("F3"))}, 0, {4, 5});
        // The third clip has instance id 0 and resolves to no clip; a state that names clip 2
        // therefore has a missing clip.
        const std::string text = "param go bool; clip " + std::to_string(a->GetInstanceID()) + " 0; clip " +
                                 std::to_string(b->GetInstanceID()) + " 0; clip 0 0;" + layers;
        controller = animator_test::Produce<AnimatorController>();
        animator_test::Read(*controller, animator_test::ControllerStream("Knight", text));
        controller->PostLoad(0);
        constant = const_cast<ControllerConstant*>(controller->GetAsset());
        ASSERT_NE(constant, nullptr);
        set = controller->GetAnimationSetBindings()->animationSet;
        ASSERT_NE(set->m_ValueArrayConstant, nullptr);
        // One value list lays out the output, the defaults and the snapshots alike, so an index
        // from Slot fits them all.
        const ValueArrayConstant& dynamic = *set->m_ValueArrayConstant;
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, rootMotionBone, xform(), allocator);
        memory = CreateAvatarMemory(*avatar, allocator);
        input = CreateAvatarInput(*avatar, allocator);
        workspace = CreateAvatarWorkspace(*avatar, allocator);
        output = CreateAvatarOutput(*avatar, true, allocator);
        output->m_DynamicValues = CreateValueArray(dynamic, allocator);
        memory->m_ControllerMemory.Set(CreateControllerMemory(*constant, *avatar, set, dynamic, allocator));
        workspace->m_ControllerWorkspace = CreateControllerWorkspace(*constant, *avatar, set, dynamic, allocator);
        CreateGotoStateInfos(*input, *constant, allocator);
        sampling = CreateClipSamplingSet(*set, false, allocator);
        bindings.values = set->m_ValueArrayConstant;
        bindings.defaultValues = CreateValueArray(dynamic, allocator);
        bindings.avatar = avatar;
        bindings.controller = constant;
        bindings.animationSet = set;
        // Default looks its slot up through set and writes into defaultValues, so both must be in
        // place by now.
        Default("F3") = 1;
    }
    // Also called by hand from inside a test, and run by gtest even if Load stopped early, so
    // members may be null here. Inner blocks go before the blocks that point at them.
    void TearDown() override
    {
        DestroyValueArray(bindings.defaultValues, allocator);
        DestroyClipSamplingSet(sampling, allocator);
        if (workspace)
            DestroyControllerWorkspace(workspace->m_ControllerWorkspace, allocator);
        if (memory)
            DestroyControllerMemory(memory->m_ControllerMemory.Get(), allocator);
        if (output)
        {
            DestroyValueArray(output->m_DynamicValues, allocator);
            // The array was created by Load and is released here, so the pointer is cleared before
            // the output itself is destroyed.
            output->m_DynamicValues = nullptr;
        }
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarInput(input, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarConstant(avatar, allocator);
        EXPECT_TRUE(allocator.live.empty());
        // The controller refers to the clips, so it goes first.
        if (controller)
            DestroyObjectNow(controller);
        if (a)
            animation_test::DestroyClip(a);
        if (b)
            animation_test::DestroyClip(b);
    }
    // Goes from name to entry in the value list, then to that entry's m_Index, which is the
    // position in the float array. The two indices are different things: the list position must
    // not be used on m_FloatValues.
    int32_t Slot(const char* name)
    {
        const int32_t index = FindValueIndex(set->m_ValueArrayConstant, HashName(name));
        EXPECT_GE(index, 0) << name;
        return static_cast<int32_t>(set->m_ValueArrayConstant->m_ValueArray[index].m_Index);
    }
    float& Default(const char* name) { return bindings.defaultValues->m_FloatValues[Slot(name)]; }
    float Out(const char* name) { return output->m_DynamicValues->m_FloatValues[Slot(name)]; }
    ControllerWorkspace& Work() { return *workspace->m_ControllerWorkspace; }
    StateMachineRuntimeMemory& Machine(uint32_t i) { return *memory->m_ControllerMemory->m_StateMachineMemory[i]; }

    // The state machines run first because they produce the leaves and blend factors that the
    // layer evaluation reads. Tests that need to alter those in between call the two steps
    // themselves.
    void Frame(float dt)
    {
        input->m_DeltaTime = dt;
        EvaluateStateMachines(*avatar, *input, *output, *memory, *workspace, constant, set);
        EvaluateControllerLayers(bindings, *input, *output, *memory, *workspace, *sampling);
    }
};
}

TEST_F(Layers, OneClipAtFullWeightGivesItsValuesAndDefaultsElsewhere)
{
    Load("layer Base; state A clip 0 loop");
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Out("F1"), 2);
    EXPECT_FLOAT_EQ(Out("F2"), 3);
    // Clip A has no curve for F3, so the default of 1 comes through.
    EXPECT_FLOAT_EQ(Out("F3"), 1);
    ASSERT_EQ(Work().m_LeafInfoCount, 1u);
    EXPECT_EQ(Work().m_LeafInfos[0].m_ClipIndex, 0);
    EXPECT_EQ(Work().m_LeafInfos[0].m_Layer, 0);
    EXPECT_FLOAT_EQ(Work().m_LeafInfos[0].m_Weight, 1);
    EXPECT_EQ(output->m_Motion, nullptr);
}

TEST_F(Layers, UpperLayersBlendByLayerAndMotionSetWeight)
{
    struct Case
    {
        int32_t mode;
        float f1, f2, f3;
    };
    // Override: F1 = 2 + 0.25 (4 - 2), F3 from its default 1 toward 5. Additive: the leaf
    // blend gets no default share and adds 0.25 of the value onto the base.
    const Case cases[] = {{0, 2.5f, 3, 2}, {1, 3, 3, 2.25f}};
    // The upper weight is 0.5 for the layer times 0.5 for the motion set, 0.25. Override takes F3
    // to 1 + 0.25 * (5 - 1) = 2. Additive gives F1 = 2 + 0.25 * 4 = 3 and F3 = 1 + 0.25 * 5 =
    // 2.25. Clip B has no F2, so the base layer's 3 stays in both modes.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Load("layer Base; state A clip 0 loop; layer Upper; state B clip 1 loop");
        const_cast<LayerConstant&>(*constant->m_LayerArray[1]).m_LayerBlendingMode = c.mode;
        memory->m_ControllerMemory->m_LayerWeights[0] = 0.1f; // layer 0 always blends at 1
        memory->m_ControllerMemory->m_LayerWeights[1] = 0.5f;
        input->m_DeltaTime = 0.1f;
        EvaluateStateMachines(*avatar, *input, *output, *memory, *workspace, constant, set);
        // Set between the two steps, after the state machines have run and before the layers read
        // it, which is why Frame is not used here.
        Machine(1).m_MotionSetAutoWeightArray[0] = 0.5f;
        EvaluateControllerLayers(bindings, *input, *output, *memory, *workspace, *sampling);
        EXPECT_FLOAT_EQ(Out("F1"), c.f1);
        EXPECT_FLOAT_EQ(Out("F2"), c.f2);
        EXPECT_FLOAT_EQ(Out("F3"), c.f3);
        ASSERT_EQ(Work().m_LeafInfoCount, 2u);
        EXPECT_EQ(Work().m_LeafInfos[1].m_Layer, 1);
        EXPECT_EQ(Work().m_LeafInfos[1].m_ClipIndex, 1);
        // Load overwrites the pointers without releasing anything, so each round has to clean up
        // before the next.
        TearDown();
        // Cleared so that gtest's own TearDown after the last round does not release the same
        // objects again. Resetting bindings does this for defaultValues; constant and set are
        // borrowed and need no reset.
        a = b = nullptr;
        controller = nullptr;
        avatar = nullptr;
        memory = nullptr;
        input = nullptr;
        workspace = nullptr;
        output = nullptr;
        sampling = nullptr;
        bindings = ControllerBindingConstant();
    }
}

TEST_F(Layers, AGenericAvatarWithoutRootMotionBoneLeavesTheMotionAlone)
{
    Load("layer Base; state A clip 0 loop");
    MotionOutput motion;
    // Recognizable values that the evaluation should not produce by itself, so any write to the
    // motion shows up.
    motion.m_DX.t = float4(7, 8, 9, 0);
    motion.m_GravityWeight = 3;
    const MotionOutput before = motion;
    MotionOutput* own = output->m_Motion;
    output->m_Motion = &motion;
    Frame(0.1f);
    // The stand-alone motion lives on the stack; the output must have its own pointer back before
    // TearDown destroys it.
    output->m_Motion = own;
    EXPECT_EQ(motion.m_DX, before.m_DX);
    EXPECT_EQ(motion.m_MotionX, before.m_MotionX);
    EXPECT_EQ(motion.m_GravityWeight, 3.0f);
    EXPECT_FLOAT_EQ(Out("F1"), 2.0f); // the values are still evaluated
}

TEST_F(Layers, AMissingClipTakesNoSlot)
{
    Load("layer Base; state M clip 2 loop; state A clip 0 loop; transition M A duration 0.5 if go");
    Frame(0.1f);
    // State M is active but yields no leaf, so the frame consists of defaults: F1 = 0 and F3 = 1.
    EXPECT_EQ(Work().m_LeafInfoCount, 0u);
    EXPECT_FLOAT_EQ(Out("F1"), 0);
    EXPECT_FLOAT_EQ(Out("F3"), 1);
    // Parameters live in the controller's own value list, not in the animation set's, so Slot
    // cannot find them.
    const int32_t go = FindValueIndex(constant->m_Values.Get(), HashName("go"));
    memory->m_ControllerMemory->m_Values->m_BoolValues[constant->m_Values->m_ValueArray[go].m_Index] = true;
    Frame(0.1f);
    ASSERT_TRUE(Machine(0).m_InTransition);
    // The next state's leaf lands in slot 0 at the transition's weight.
    ASSERT_EQ(Work().m_LeafInfoCount, 1u);
    EXPECT_EQ(Work().m_LeafInfos[0].m_ClipIndex, 0);
    // Read from the machine rather than worked out. The leaf's own weight is 1, so the slot weight
    // equals the blend factor. Had M reserved a slot, A would not be in slot 0.
    const float blend = Work().m_StateMachineOutputs[0]->m_BlendFactor;
    EXPECT_FLOAT_EQ(Work().m_ClipOutputs->m_Weights[0], blend);
}

TEST_F(Layers, AnInterruptedTransitionBlendsTheSnapshotAgainstTheNewState)
{
    Load("layer Base; state A clip 0 loop");
    // The snapshot holds F1 = 10; the machine is past an interruption toward A at 0.3.
    BlendingState& snapshot = memory->m_ControllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
    snapshot.m_DynamicValuesBlending->m_FloatValues[Slot("F1")] = 10;
    // The mask marks which values the snapshot really holds; F1 is the one set here.
    snapshot.m_DynamicValuesBlendingMask->m_FloatValues[Slot("F1")] = true;
    // The state machines are not run in this test, so the flags and leaves they would produce are
    // written by hand.
    Machine(0).m_InInterruptedTransition = true;
    Machine(0).m_InTransition = true;
    StateMachineOutput& out = *Work().m_StateMachineOutputs[0];
    out.m_BlendFactor = 0.3f;
    out.m_Current.m_Leaves[0].m_Count = 1; // the state the transition came from: not evaluated
    // Clip 1 has F1 = 4. If this leaf were blended in place of the snapshot, F1 would come out as
    // 0.7 * 4 + 0.3 * 2 = 3.4 instead of 7.6.
    out.m_Current.m_Leaves[0].m_ClipIndices[0] = 1;
    out.m_Current.m_Leaves[0].m_Weights[0] = 1;
    out.m_Next.m_Leaves[0].m_Count = 1;
    out.m_Next.m_Leaves[0].m_ClipIndices[0] = 0;
    out.m_Next.m_Leaves[0].m_Weights[0] = 1;
    output->m_DynamicValues->m_FloatValues[Slot("F1")] = -50; // last frame's output is not read
    input->m_DeltaTime = 0.1f;
    EvaluateControllerLayers(bindings, *input, *output, *memory, *workspace, *sampling);
    // The snapshot takes the share of the old state: 7 from it plus 0.6 from clip A, 7.6 in total.
    EXPECT_NEAR(Out("F1"), 0.7f * 10 + 0.3f * 2, 1e-5f);
    ASSERT_EQ(Work().m_LeafInfoCount, 1u);
    EXPECT_EQ(Work().m_LeafInfos[0].m_ClipIndex, 0);
    EXPECT_FLOAT_EQ(Work().m_LeafInfos[0].m_Weight, 0.3f);
    // The snapshot follows the blend.
    EXPECT_NEAR(snapshot.m_DynamicValuesBlending->m_FloatValues[Slot("F1")], 7.6f, 1e-5f);
}

TEST_F(Layers, GravityWeightFollowsTheClipsLoopBlendPositionY)
{
    // Root motion bone 0 gives the output a motion to write to.
    Load("layer Base; state A clip 0 loop", 0);
    ASSERT_NE(output->m_Motion, nullptr);
    for (bool positionY : {true, false})
    {
        a->GetMuscleClip()->m_LoopBlendPositionY = positionY;
        // Neither expected result is 0.5, so a value left unwritten fails the check in both
        // rounds.
        output->m_Motion->m_GravityWeight = 0.5f;
        Frame(0.1f);
        // First the motion of the single clip, then the blended output; with one clip at full
        // weight the two agree.
        EXPECT_EQ(Work().m_ClipOutputs->m_Motions[0]->m_GravityWeight, positionY ? 1.0f : 0.0f);
        EXPECT_EQ(output->m_Motion->m_GravityWeight, positionY ? 1.0f : 0.0f);
    }
}

// Equal arguments give an even 0.5, and swapping them mirrors the weight around it: 0.8333 +
// 0.1667 = 1. Even with one argument at 0 the weight stays short of 0 and 1.
TEST(FeetPivot, WeightFollowsTheSlowerFoot)
{
    EXPECT_FLOAT_EQ(FeetPivotWeight(0, 0), 0.5f);
    EXPECT_NEAR(FeetPivotWeight(1, 0), 0.8333f, 1e-4f);
    EXPECT_NEAR(FeetPivotWeight(0, 1), 0.1667f, 1e-4f);
}

TEST(AvatarTransform, TheStepMovesInHumanScale)
{
    using sampling_test::AboutX;
    using sampling_test::AboutY;
    xform avatarX = sampling_test::Xf(0, 0, 1, AboutY(1.5707964f));
    avatarX.s = float4(2, 2, 2, 1);
    const xform dx = sampling_test::Xf(1, 0, 0, AboutX(1.5707964f));
    // The step of 1 along X is scaled by 1.5 and by the avatar's own scale of 2, giving 3. The
    // avatar's quarter turn about Y carries +X to -Z, so z goes from 1 to 1 - 3 = -2.
    const xform after = AvatarTransformAfterMotion(avatarX, dx, 1.5f);
    EXPECT_NEAR(after.t.x, 0, 1e-5f);
    EXPECT_NEAR(after.t.y, 0, 1e-5f);
    EXPECT_NEAR(after.t.z, -2, 1e-5f);
    EXPECT_NEAR(after.q.x, 0.5f, 1e-5f);
    EXPECT_NEAR(after.q.y, 0.5f, 1e-5f);
    // The sign shows the order of the product: avatar rotation first, step on its right. The other
    // order would give +0.5.
    EXPECT_NEAR(after.q.z, -0.5f, 1e-5f);
    EXPECT_NEAR(after.q.w, 0.5f, 1e-5f);
    // The avatar keeps its scale; it only stretches the step.
    EXPECT_NEAR(after.s.x, 2, 1e-5f);
}
