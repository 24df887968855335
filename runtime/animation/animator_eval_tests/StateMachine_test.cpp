// State machines over controllers read from the content tool's rows: state time, exit
// times, transition priority and interruption, go-to requests and triggers; and the
// controller blocks they run on.
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/animation/kinetra/StateMachine.h"

#include <gtest/gtest.h>

#include <string>

using namespace kinetra;
using animator_eval::CountingAllocator;

namespace
{
// One animator without avatar bound to a controller read from `text`.
struct Machine : ::testing::Test
{
    // The pointers start as null, so Unbind and TearDown can tell what Load got as far as
    // creating.
    AnimatorController* controller = nullptr;
    ControllerConstant* constant = nullptr;
    const AnimationSet* set = nullptr;
    CountingAllocator allocator;
    // Members are destroyed after TearDown has run, so the constant's links into this memory hold
    // while the controller is destroyed.
    memory::ChainedAllocator extra; // hand-made transitions added to the read constant
    AvatarConstant* avatar = nullptr;
    AvatarRuntimeMemory* memory = nullptr;
    AvatarInput* input = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    // Dynamic returns a reference, so its empty fallback has to be a member that outlives the
    // call.
    ValueArrayConstant noValues;

    // The order matters: the asset and its bindings are fetched after PostLoad, the blocks are
    // made from the avatar constant, and Bind comes last because it hangs its results on the
    // memory, workspace and input.
    void Load(const std::string& text)
    {
        controller = animator_test::Produce<AnimatorController>();
        animator_test::Read(*controller, animator_test::ControllerStream("Knight", text));
        controller->PostLoad(0);
        // The tests edit the loaded constant in place, for example exit times, the atomic flag and
        // the any-state list, so the const is cast away.
        constant = const_cast<ControllerConstant*>(controller->GetAsset());
        ASSERT_NE(constant, nullptr) << text;
        ASSERT_NE(controller->GetAnimationSetBindings(), nullptr);
        set = controller->GetAnimationSetBindings()->animationSet;
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
        memory = CreateAvatarMemory(*avatar, allocator);
        input = CreateAvatarInput(*avatar, allocator);
        workspace = CreateAvatarWorkspace(*avatar, allocator);
        output = CreateAvatarOutput(*avatar, true, allocator);
        Bind();
    }
    const ValueArrayConstant& Dynamic() const
    {
        return set && set->m_ValueArrayConstant ? *set->m_ValueArrayConstant : noValues;
    }
    // (Re)creates the controller blocks, as binding does.
    void Bind()
    {
        // Frees the blocks of an earlier Bind, which would otherwise still be live at the check in
        // TearDown. The new memory brings new parameter values and a new machine state, so tests
        // set their bools after Bind, and references taken from State, Out or Bool before it are
        // no longer valid.
        Unbind();
        memory->m_ControllerMemory.Set(CreateControllerMemory(*constant, *avatar, set, Dynamic(), allocator));
        workspace->m_ControllerWorkspace = CreateControllerWorkspace(*constant, *avatar, set, Dynamic(), allocator);
        // These hang on the input and not on the controller blocks, so Unbind does not touch them.
        CreateGotoStateInfos(*input, *constant, allocator);
    }
    // Both links are cleared after the destroy calls, so running this again, as TearDown does
    // after Bind, does not free a block twice.
    void Unbind()
    {
        DestroyControllerWorkspace(workspace ? workspace->m_ControllerWorkspace : nullptr, allocator);
        if (workspace)
            workspace->m_ControllerWorkspace = nullptr;
        if (memory)
        {
            DestroyControllerMemory(memory->m_ControllerMemory.Get(), allocator);
            memory->m_ControllerMemory.Set(nullptr);
        }
    }
    // The controller blocks go first, while the memory and workspace that point to them still
    // exist. The live check comes once everything taken from the allocator is returned, and the
    // controller goes last because the constant belongs to it.
    void TearDown() override
    {
        Unbind();
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarInput(input, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarConstant(avatar, allocator);
        EXPECT_TRUE(allocator.live.empty());
        if (controller)
            DestroyObjectNow(controller);
    }

    // Runs one evaluation step. What the machine remembers between steps is in the block behind
    // State, and what the step publishes is in the block behind Out.
    void Frame(float deltaTime)
    {
        input->m_DeltaTime = deltaTime;
        EvaluateStateMachines(*avatar, *input, *output, *memory, *workspace, constant, set);
    }
    // This helper and the ones below look at state machine 0, so they fit controllers with a
    // single layer.
    StateMachineRuntimeMemory& State() { return *memory->m_ControllerMemory->m_StateMachineMemory[0]; }
    StateMachineOutput& Out() { return *workspace->m_ControllerWorkspace->m_StateMachineOutputs[0]; }
    StateMachineConstant& Constant() { return *constant->m_StateMachineArray[0]; }
    // A name that is not found gives -1, which the cast turns into 0xFFFFFFFF, so it cannot equal
    // the index of a real state.
    uint32_t StateIndex(const char* name) { return static_cast<uint32_t>(FindStateIndex(*constant, 0, HashName(name))); }
    // Looks a parameter up in two steps: the name gives the entry's position in the constant, and
    // the entry's m_Index gives the slot in the bool list. After "param f float; param b bool", b
    // is at position 1 but in bool slot 0. Triggers live in the same list, so this serves them
    // too.
    bool& Bool(const char* name)
    {
        const int32_t index = FindValueIndex(constant->m_Values.Get(), HashName(name));
        EXPECT_GE(index, 0) << name;
        return memory->m_ControllerMemory->m_Values->m_BoolValues[constant->m_Values->m_ValueArray[index].m_Index];
    }
    TransitionConstant& StateTransition(uint32_t state, uint32_t index)
    {
        return *Constant().m_StateConstantArray[state]->m_TransitionConstantArray[index];
    }
    // Any-state transitions to the named states, each when its bool is true.
    void AnyState(std::initializer_list<std::pair<const char*, const char*>> targets, float duration)
    {
        // The list replaces the any-state transitions the machine had. Its order is their
        // priority: the first pair gets the id kAnyStateTransitionBase, the second that plus 1.
        const uint32_t count = static_cast<uint32_t>(targets.size());
        auto* links = extra.ConstructArray<OffsetPtr<TransitionConstant>>(count);
        uint32_t i = 0;
        for (const auto& [state, parameter] : targets)
        {
            TransitionConstant* transition = extra.Construct<TransitionConstant>();
            auto* conditionLink = extra.ConstructArray<OffsetPtr<ConditionConstant>>(1);
            ConditionConstant* condition = extra.Construct<ConditionConstant>();
            condition->m_ConditionMode = kConditionIf;
            condition->m_EventID = HashName(parameter);
            conditionLink[0].Set(condition);
            transition->m_ConditionConstantArray.count = 1;
            transition->m_ConditionConstantArray.data.Set(conditionLink);
            // The name is resolved in the loaded constant, so Load has to come before AnyState.
            transition->m_DestinationState = StateIndex(state);
            transition->m_TransitionDuration = duration;
            // Leaves the transition open to interruption, which the priority test needs.
            transition->m_Atomic = false;
            links[i++].Set(transition);
        }
        // The constant changes under blocks that were already made from it, so the tests call Bind
        // again after this.
        Constant().m_AnyStateTransitionConstantArray.count = count;
        Constant().m_AnyStateTransitionConstantArray.data.Set(links);
    }
};

// The text ends with a semicolon, so a test can append more rows to it. A is the state the
// machines start in. The trigger sits between the bools on purpose or not, it takes a slot in
// their list: go 0, one 1, two 2, attack 3, stop 4.
const char* const kThree = "param go bool; param one bool; param two bool; param attack trigger; param stop bool;"
                           "clip 0 0 1; clip 0 0 1; clip 0 0 1;"
                           "layer Base; state A clip 0 loop; state B clip 1; state C clip 2;";
}

TEST_F(Machine, StateTimeAdvancesAndTheLeafIsPublished)
{
    // D's speed must not leak into A, the current state: two frames of 0.25 give 0.5 and not 1.0.
    Load(std::string(kThree) + "state D speed 2");
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(State().m_CurrentStateIndex, 0u);
    EXPECT_NEAR(Out().m_Current.m_Time, 0.5f, 1e-6f);
    EXPECT_NEAR(Out().m_Current.m_PreviousTime, 0.25f, 1e-6f);
    // Stops the test here if there is no leaf, as the lines below read the first one.
    ASSERT_EQ(Out().m_Current.m_Leaves[0].m_Count, 1u);
    EXPECT_EQ(Out().m_Current.m_Leaves[0].m_Weights[0], 1.0f);
    EXPECT_EQ(Out().m_Current.m_Leaves[0].m_ClipIndices[0], 0u);
    EXPECT_EQ(State().m_MotionSetAutoWeightArray[0], 1.0f);
    EXPECT_EQ(Out().m_BlendFactor, 0.0f);
}

TEST_F(Machine, ExitTimeFiresInTheFrameThatCrossesIt)
{
    Load(std::string(kThree) + "transition A B exit 0.9 duration 0.5");
    // One entry per frame. The first three frames end at or before 0.75, and the fourth goes from
    // 0.75 to 1.0 and passes 0.9.
    const bool started[] = {false, false, false, true};
    for (bool expected : started)
    {
        Frame(0.25f); // 0.25, 0.5, 0.75, then 1.0 crosses 0.9
        EXPECT_EQ(State().m_InTransition, expected) << Out().m_Current.m_Time;
    }
    EXPECT_EQ(State().m_NextStateIndex, StateIndex("Base.B"));
    // Started by the test: no progress of its own, only the overshoot 0.1 of 0.5.
    EXPECT_NEAR(State().m_TransitionTime, 0.2f, 1e-5f);
    // The overshoot goes to B in seconds of A: these clip slots have no clip, so A lasts 0 s.
    EXPECT_EQ(State().m_CurrentStateDuration, 0.0f);
    EXPECT_NEAR(Out().m_Next.m_Time, 0.0f, 1e-6f);
}

TEST_F(Machine, ExitTimeConditionsByTable)
{
    Load(std::string(kThree) + "transition A B exit 0.9");
    TransitionConstant& transition = StateTransition(0, 0);
    // The exit time is the transition's first condition, so each row of the table below can be
    // written into it without loading again.
    ConditionConstant& condition = *transition.m_ConditionConstantArray[0];
    // The crossed span leaves out the previous time and includes the new one: reaching 0.9 exactly
    // fires, starting from 0.9 does not. An exit time below 1 comes round in each loop, so from
    // 1.6 to 1.95 it is met at 1.9 with 0.05 left over. One above 1 counts from the start of the
    // state: 1.5 is not met again at 2.5.
    const struct
    {
        float exit, previous, time;
        bool fires;
        float overshoot;
    } cases[] = {
        {0.9f, 0.6f, 0.9f, true, 0},
        {0.9f, 0.9f, 1.2f, false, 0},
        {0.9f, 1.6f, 1.95f, true, 0.05f}, // the second loop
        {0.02f, 0.95f, 1.05f, true, 0.03f}, // across the wrap
        {1.5f, 1.2f, 1.6f, true, 0.1f},
        {1.5f, 1.6f, 2.0f, false, 0},
        {1.5f, 2.4f, 2.6f, false, 0}, // once only
        {1.5f, 0.2f, 0.6f, false, 0},
    };
    for (const auto& c : cases)
    {
        condition.m_ExitTime = c.exit;
        // The value array may be null here because an exit time condition reads no parameter.
        TransitionTestRecord record{nullptr, c.time, 1, c.previous};
        const TransitionTestResult result = TestTransition(transition, record, constant->m_Values.Get());
        EXPECT_EQ(result.m_Fired, c.fires) << c.exit << " " << c.previous << " " << c.time;
        if (c.fires)
        {
            EXPECT_NEAR(result.m_Overshoot, c.overshoot, 1e-5f);
        }
    }
    // No condition: never fires.
    TransitionConstant bare;
    // A plain "all conditions hold" would be true for an empty list, so this case needs its own
    // answer.
    EXPECT_FALSE(TestTransition(bare, TransitionTestRecord{}, constant->m_Values.Get()).m_Fired);
}

TEST_F(Machine, ParameterConditions)
{
    // The three conditions must hold together, and they do at the start: 2 is above 1.5, 3 is
    // below 4 and b is false. Each step below breaks one of them and puts it back.
    Load("param f float 2; param i int 3; param b bool; clip 0 0 1; layer Base; state A clip 0; state B clip 0;"
         "transition A B greater f 1.5 less i 4 ifnot b");
    TransitionConstant& transition = StateTransition(0, 0);
    ValueArray& values = *memory->m_ControllerMemory->m_Values;
    // The record points at the live values, so the edits below reach the next test without
    // building it again.
    TransitionTestRecord record{&values, 0, 1, 0};
    EXPECT_TRUE(TestTransition(transition, record, constant->m_Values.Get()).m_Fired);
    values.m_IntValues[0] = 4; // not below 4
    EXPECT_FALSE(TestTransition(transition, record, constant->m_Values.Get()).m_Fired);
    values.m_IntValues[0] = 3;
    values.m_BoolValues[0] = true;
    EXPECT_FALSE(TestTransition(transition, record, constant->m_Values.Get()).m_Fired);
    values.m_BoolValues[0] = false;
    ConditionConstant& first = *transition.m_ConditionConstantArray[0];
    first.m_EventID = 12345; // a missing parameter fails
    EXPECT_FALSE(TestTransition(transition, record, constant->m_Values.Get()).m_Fired);
    // The int is back at 3 and b at false, so the other two conditions hold and the result rests
    // on this one. With value and threshold both 3, mode 6 passes and modes 7, 0 and 8 fail.
    first.m_EventID = HashName("i");
    for (uint32_t mode : {6u, 7u, 0u, 8u})
    {
        first.m_ConditionMode = mode;
        first.m_EventThreshold = 3;
        EXPECT_EQ(TestTransition(transition, record, constant->m_Values.Get()).m_Fired, mode == 6) << mode;
    }
}

TEST_F(Machine, FirstOfTwoAnyStateTransitionsWinsAndOnlyAnEarlierOneInterrupts)
{
    Load(kThree);
    AnyState({{"Base.B", "one"}, {"Base.C", "two"}}, 1.0f);
    Bind();
    // Both conditions hold in the same frame, so the order in the list decides and B wins over C.
    Bool("one") = Bool("two") = true;
    Frame(0.1f);
    EXPECT_EQ(State().m_TransitionId, kAnyStateTransitionBase);
    EXPECT_EQ(State().m_NextStateIndex, StateIndex("Base.B"));
    Frame(0.1f); // the second cannot interrupt the first
    EXPECT_EQ(State().m_TransitionId, kAnyStateTransitionBase);
    EXPECT_FALSE(State().m_InInterruptedTransition);

    // A new Bind puts the machine back in its default state with no transition running, ready for
    // the opposite case.
    Bind();
    Bool("one") = false;
    Bool("two") = true;
    Frame(0.1f);
    EXPECT_EQ(State().m_TransitionId, kAnyStateTransitionBase + 1);
    // The transition to C lasts 1 second and has just begun, so it is still running when the
    // earlier one becomes true.
    Bool("one") = true;
    Frame(0.1f); // the first interrupts the second
    EXPECT_EQ(State().m_TransitionId, kAnyStateTransitionBase);
    EXPECT_EQ(State().m_NextStateIndex, StateIndex("Base.B"));
    EXPECT_TRUE(State().m_InInterruptedTransition);
    EXPECT_EQ(State().m_CurrentStateIndex, StateIndex("Base.A")); // still the source
}

TEST_F(Machine, AtomicTransitionsAreNeverInterrupted)
{
    // The test relies on a transition read from text being atomic unless it is changed, as happens
    // further down.
    Load(std::string(kThree) + "transition A B duration 1 if go");
    AnyState({{"Base.C", "stop"}}, 1.0f);
    Bind();
    Bool("go") = true;
    Frame(0.1f);
    // A state's own transitions are numbered from 0, apart from the any-state ones that start at
    // kAnyStateTransitionBase.
    ASSERT_EQ(State().m_TransitionId, 0u);
    Bool("stop") = true;
    Frame(0.1f);
    EXPECT_EQ(State().m_TransitionId, 0u);
    EXPECT_EQ(State().m_NextStateIndex, StateIndex("Base.B"));
    // Edited in place without Bind, which would throw away the running transition that has to be
    // interrupted.
    StateTransition(0, 0).m_Atomic = false; // the same, not atomic: the any-state one interrupts
    Frame(0.1f);
    EXPECT_EQ(State().m_TransitionId, kAnyStateTransitionBase);
    EXPECT_EQ(State().m_NextStateIndex, StateIndex("Base.C"));
}

TEST_F(Machine, TransitionToSelfIsSkippedAndZeroDurationSwitchesInTheFrame)
{
    // Both transitions wait for go, and the first leads back to A. It is passed over without
    // ending the search, so the second one is still found.
    Load(std::string(kThree) + "transition A A if go; transition A B duration 0 if go");
    Bool("go") = true;
    Frame(0.1f);
    EXPECT_FALSE(State().m_InTransition);
    EXPECT_EQ(State().m_CurrentStateIndex, StateIndex("Base.B"));
    // The machine has already moved to B, yet this frame's output still describes the blend:
    // factor 1, with B's leaf under the next state and not the current one.
    EXPECT_EQ(Out().m_BlendFactor, 1.0f);
    EXPECT_EQ(Out().m_Next.m_Leaves[0].m_Count, 1u);
}

TEST_F(Machine, GoToRequests)
{
    Load(kThree);
    Frame(0.2f);
    // State id 0: the current state restarts at the normalized time plus the offset.
    *input->m_GotoStateInfos = GotoStateInfo{0, 0.5f, 0, 0, 0.25f};
    // A request has two halves: its data is in the input, and this flag in the machine's memory
    // makes the machine look at it.
    State().m_ActiveGotoState = true;
    Frame(0.1f);
    EXPECT_FALSE(State().m_ActiveGotoState);
    EXPECT_FALSE(State().m_InTransition);
    // The new time is 0.5 + 0.25 = 0.75, and the frame's 0.1 is not added. The previous time is
    // set one frame back, at 0.75 - 0.1 = 0.65.
    EXPECT_NEAR(Out().m_Current.m_Time, 0.75f, 1e-6f);
    EXPECT_NEAR(Out().m_Current.m_PreviousTime, 0.65f, 1e-6f);
    // The offset is cleared once used, so it cannot be added a second time.
    EXPECT_EQ(input->m_GotoStateInfos->m_TimeOffset, 0.0f);

    // A state id that names no state stays pending.
    *input->m_GotoStateInfos = GotoStateInfo{12345, 0, 0, 0, 0};
    State().m_ActiveGotoState = true;
    // Two frames, to show that the request outlives more than one failed lookup while the current
    // state plays on.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(State().m_ActiveGotoState);
    EXPECT_EQ(State().m_CurrentStateIndex, 0u);

    // Play by path id: a go-to transition of duration 0 switches at once.
    *input->m_GotoStateInfos = GotoStateInfo{HashName("Base.C"), 0.25f, 0, 0, 0};
    // The flag is not set again: it is still on from the request that found no state, and that
    // request's data has just been replaced.
    Frame(0.1f);
    EXPECT_FALSE(State().m_ActiveGotoState);
    EXPECT_EQ(State().m_CurrentStateIndex, StateIndex("Base.C"));
    // C starts at 0.25 and advances by the frame's 0.1. After the switch, 0.35 is kept as the time
    // the next frame starts from.
    EXPECT_NEAR(State().m_CurrentStatePreviousTime, 0.35f, 1e-6f);
}

TEST_F(Machine, TriggersResetWhenTheirTransitionEndsAndStayWhenItIsInterrupted)
{
    // Each frame of 0.3 s adds 0.3 / 0.5 = 0.6 of progress, so the transition takes one frame to
    // start and two to end.
    Load(std::string(kThree) + "transition A B duration 0.5 if attack");
    Bool("attack") = true;
    Frame(0.3f); // starts: progress 0
    EXPECT_TRUE(State().m_InTransition);
    // The trigger stays set while its transition runs and is cleared in the frame where it ends.
    EXPECT_TRUE(Bool("attack"));
    Frame(0.3f); // 0.6
    EXPECT_TRUE(Bool("attack"));
    EXPECT_NEAR(Out().m_BlendFactor, 0.6f, 1e-5f);
    Frame(0.3f); // 1.2: ends
    EXPECT_FALSE(State().m_InTransition);
    EXPECT_FALSE(Bool("attack"));
    EXPECT_EQ(State().m_CurrentStateIndex, StateIndex("Base.B"));

    AnyState({{"Base.C", "stop"}}, 0.0f);
    // The transition must not be atomic, or the any-state one could not cut it short.
    StateTransition(0, 0).m_Atomic = false;
    Bind();
    // Set after Bind, which has just replaced the parameter values.
    Bool("attack") = true;
    Frame(0.3f);
    Bool("stop") = true;
    Frame(0.3f); // interrupted, and the interrupting transition ends at once
    EXPECT_EQ(State().m_CurrentStateIndex, StateIndex("Base.C"));
    // The transition that tested attack never reached its end, so its trigger is still there to be
    // used.
    EXPECT_TRUE(Bool("attack"));
}

TEST_F(Machine, NoStatesPublishNoLeavesAndZeroAutoWeights)
{
    Load(kThree);
    // A machine with one motion set but no states, built by hand next to the loaded controller.
    StateMachineConstant empty;
    empty.m_MotionSetCount = 1;
    StateMachineOutput* out = CreateStateMachineOutput(empty, 2, allocator);
    StateMachineWorkspace* machineWorkspace = CreateStateMachineWorkspace(empty, 2, allocator);
    StateMachineRuntimeMemory* machineMemory = CreateStateMachineMemory(empty, allocator);
    // Stale values, here and in the leaf count below: an evaluation that merely returned early for
    // lack of states would leave the 7 and the 3 in place.
    machineMemory->m_MotionSetAutoWeightArray[0] = 7;
    out->m_Current.m_Leaves[0].m_Count = 3;
    StateMachineInput machineInput;
    machineInput.m_DeltaTime = 0.1f;
    EvaluateStateMachine(empty, machineInput, *out, *machineMemory, *machineWorkspace, nullptr);
    EXPECT_EQ(out->m_Current.m_Leaves[0].m_Count, 0u);
    EXPECT_EQ(machineMemory->m_MotionSetAutoWeightArray[0], 0.0f);
    // The three blocks came from the fixture's allocator, so they have to be returned before
    // TearDown checks that nothing is live.
    DestroyStateMachineMemory(machineMemory, allocator);
    DestroyStateMachineWorkspace(machineWorkspace, allocator);
    DestroyStateMachineOutput(out, allocator);
}

TEST_F(Machine, BlocksAreSizedOnceAndFramesAllocateNothing)
{
    // The two transitions send the machine back and forth, so the frames below cover starting,
    // blending and ending, not just one state playing.
    Load(std::string(kThree) + "transition A B duration 0.5 if go; transition B A exit 0.5 duration 0.2");
    ControllerWorkspace& controllerWorkspace = *workspace->m_ControllerWorkspace;
    EXPECT_EQ(controllerWorkspace.m_ConsumedTriggerCount, 5u); // four bools and the trigger
    EXPECT_EQ(controllerWorkspace.m_ClipOutputs->m_Count, LeafCapacity(set, *constant));
    EXPECT_EQ(controllerWorkspace.m_ClipOutputs->m_Motions, nullptr); // no root motion, not human
    EXPECT_EQ(memory->m_ControllerMemory->m_InteruptedTransitionsBlendingStateArray[0].m_MotionBlending.Get(),
              nullptr);
    EXPECT_NE(controllerWorkspace.m_LeafInfos, nullptr);
    EXPECT_EQ(State().m_CurrentStateIndex, Constant().m_DefaultState);
    // Taken after Load, so the blocks made while binding do not count.
    const size_t before = allocator.allocations;
    // A bool is not cleared by the transition it starts, so A keeps leaving for B during all 50
    // frames.
    Bool("go") = true;
    for (int i = 0; i < 50; ++i)
        Frame(0.07f);
    EXPECT_EQ(allocator.allocations, before);
}

TEST_F(Machine, OnlyFloatsAndIntsGiveNoConsumedTriggerBytes)
{
    Load("param f float; param i int; clip 0 0 1; layer Base; state A clip 0");
    EXPECT_EQ(workspace->m_ControllerWorkspace->m_ConsumedTriggers, nullptr);
    // A state is found by its short name or by its path with the layer. An unknown name and a
    // layer index past the end both give -1.
    EXPECT_EQ(FindStateIndex(*constant, 0, HashName("A")), 0);
    EXPECT_EQ(FindStateIndex(*constant, 0, HashName("Base.A")), 0);
    EXPECT_EQ(FindStateIndex(*constant, 0, HashName("Nope")), -1);
    EXPECT_EQ(FindStateIndex(*constant, 3, HashName("A")), -1);
    // Evaluates once with the null array, so a frame has to cope with having no trigger bytes.
    Frame(0.1f);
}

TEST_F(Machine, BoolConditionsOnOtherKindsFail)
{
    // A mode-1 condition naming a float must not read the bool that shares its slot number.
    Load("param f float 2; param b bool 1; clip 0 0 1; layer Base; state A clip 0; state B clip 0;"
         "transition A B if b");
    TransitionConstant& transition = StateTransition(0, 0);
    TransitionTestRecord record{memory->m_ControllerMemory->m_Values.Get(), 0, 1, 0};
    // First shows that the condition fires on b, so the failure below can come from the changed
    // name alone.
    ASSERT_TRUE(TestTransition(transition, record, constant->m_Values.Get()).m_Fired);
    // f and b are each the first of their kind, so both have m_Index 0. Using f's index in the
    // bool list would find b, which is true, and fire.
    transition.m_ConditionConstantArray[0]->m_EventID = HashName("f");
    EXPECT_FALSE(TestTransition(transition, record, constant->m_Values.Get()).m_Fired);
}

TEST_F(Machine, LeafCapacityIsBoundedByTheLeavesOfTheTrees)
{
    // Trees that share children can ask for any capacity; a tree writes each leaf once.
    Load(kThree);
    // Only the requested clip count matters here, so the rest of the set keeps its defaults.
    AnimationSet asking;
    asking.m_MaxBlendedClipCount = 0xFFFFFFFFu;
    // The largest request, a request of 0 and no set at all give the same 2, so for this
    // controller the trees decide the capacity and the request does not.
    EXPECT_EQ(LeafCapacity(&asking, *constant), 2u);
    asking.m_MaxBlendedClipCount = 0;
    EXPECT_EQ(LeafCapacity(&asking, *constant), 2u);
    EXPECT_EQ(LeafCapacity(nullptr, *constant), 2u);
}
