/*
 * Advances a controller's state machines by one frame and lists the clips to play with their
 * weights and times. For each machine the layers' weights and goto request are gathered first;
 * then the current state is evaluated, a goto or a fired transition may pick the next state, and
 * that state is evaluated and blended in. Positions and times persist in the runtime memory, while
 * the leaf lists go to the per-machine outputs. Triggers used by finished transitions are only
 * flagged during the loop and cleared after the last machine.
 */
#include "runtime/animation/kinetra/StateMachine.h"

#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// An index out of range answers null, just as an empty entry does, so callers need a single test.
const StateConstant* State(const StateMachineConstant& machine, uint32_t index)
{
    return index < machine.m_StateConstantArray.count ? machine.m_StateConstantArray[index].Get() : nullptr;
}

// The weighted duration of the state's motion sets; appends their leaves.
float EvaluateStateBlendTrees(const StateConstant& state, StateLeafSet& leafSet, uint32_t leafCapacity,
                              BlendTreeWorkspaceSet& trees, const ValueArrayConstant* values,
                              const StateMachineInput& input, float weight, const AnimationSet* set,
                              uint32_t motionSetCount)
{
    // The smallest of the counts bounds the loop, so i is valid in every array indexed by motion
    // set below.
    const uint32_t sets =
        std::min({state.m_BlendTreeConstantIndexArray.count, state.m_LeafInfoArray.count, trees.m_Count,
                  motionSetCount});
    // Maps a motion set to its tree; a negative or too large index means the set has no tree in
    // this state.
    auto treeOf = [&](uint32_t i) -> const BlendTreeConstant* {
        const int32_t index = state.m_BlendTreeConstantIndexArray[i];
        if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeConstantArray.count)
            return nullptr;
        return state.m_BlendTreeConstantArray[static_cast<uint32_t>(index)].Get();
    };
    float duration = 0;
    for (uint32_t i = 0; i < sets; ++i)
    {
        const BlendTreeConstant* tree = treeOf(i);
        if (!tree)
            continue;
        BlendTreeInput& treeInput = *trees.m_Inputs[i];
        treeInput.m_Values = values;
        treeInput.m_Parameters = input.m_Values;
        BlendTreeOutput& treeOutput = *trees.m_Outputs[i];
        const LeafInfoConstant& info = state.m_LeafInfoArray[i];
        EvaluateBlendTree(*tree, treeInput, treeOutput, *trees.m_Workspaces[i], set, info.m_IndexOffset);

        LeafList& list = leafSet.m_Leaves[i];
        uint32_t from = 0;
        for (uint32_t l = 0; l < treeOutput.m_Capacity && treeOutput.m_Leaves[l].m_ClipID != kNoIndex; ++l)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_Leaves[l];
            // The search resumes after the last match, so a clip used twice gets two separate
            // positions: with ids {7, 9, 7}, two leaves of clip 7 land on 0 and 2. This needs the
            // tree to list its leaves in the order of the id array.
            uint32_t position = from;
            while (position < info.m_IDArray.count && info.m_IDArray[position] != leaf.m_ClipID)
                ++position;
            if (position >= info.m_IDArray.count)
                break; // the later leaves are not found either
            from = position + 1;
            if (list.m_Count >= leafCapacity)
                break;
            const uint32_t k = list.m_Count++;
            list.m_Weights[k] = leaf.m_Weight * weight;
            // Two reversals cancel out: a reversed leaf in a state with negative speed plays
            // forward. Mirroring combines the same way.
            list.m_Reverse[k] = leaf.m_Reverse != (state.m_Speed < 0);
            list.m_Mirror[k] = state.m_Mirror != leaf.m_Mirror;
            list.m_CycleOffsets[k] = leaf.m_CycleOffset + state.m_CycleOffset;
            // The position counts within this state's ids for the set; the offset moves it into
            // the wider clip index range, so offset 12 and position 2 give 14.
            list.m_ClipIndices[k] = info.m_IndexOffset + position;
        }

        // A set's share of the duration is its weight times what each later set with a tree leaves
        // over. Weights {1, 0.25} with durations 2 and 4 give 0.75 * 2 + 0.25 * 4 = 2.5. Without
        // weights, set 0 counts alone.
        float share = input.m_MotionSetWeights ? input.m_MotionSetWeights[i] : (i == 0 ? 1.0f : 0.0f);
        for (uint32_t f = i + 1; f < sets; ++f)
            if (treeOf(f))
                share *= 1 - (input.m_MotionSetWeights ? input.m_MotionSetWeights[f] : 0.0f);
        duration += share * treeOutput.m_Duration;
    }
    return duration;
}

// Evaluates the current (isCurrent) or next state; answers its duration in seconds.
float EvaluateState(const ValueArrayConstant* values, const StateConstant& state, StateMachineInput& input,
                    StateMachineRuntimeMemory& memory, StateLeafSet& leafSet, uint32_t leafCapacity,
                    BlendTreeWorkspaceSet& trees, bool isCurrent, const AnimationSet* set, uint32_t motionSetCount)
{
    // The lists are emptied here because the tree evaluation only appends to them.
    for (uint32_t i = 0; i < motionSetCount; ++i)
        leafSet.m_Leaves[i].m_Count = 0;
    leafSet.m_IKOnFeet = state.m_IKOnFeet;
    // Only the size of the speed changes the duration, as its sign already went into the leaves'
    // reverse flags: trees of 3 seconds at speed -2 last 1.5. At speed 0 a positive duration
    // becomes infinite, so the time step is 0 and the state stands still.
    const float duration =
        EvaluateStateBlendTrees(state, leafSet, leafCapacity, trees, values, input, 1.0f, set, motionSetCount) /
        std::fabs(state.m_Speed);
    // A state without length advances as if it lasted one second, which keeps the divisions
    // defined; the memory still records the duration as 0.
    const float d = duration == 0 ? 1.0f : duration;
    GotoStateInfo& request = *input.m_GotoState;
    float time, previous;
    // A request with state id 0 places the state being evaluated at a given time. It serves a jump
    // within the current state and also hands a freshly fired transition's start time to the next
    // state.
    if (memory.m_ActiveGotoState && request.m_StateID == 0)
    {
        time = request.m_NormalizedTime + request.m_TimeOffset / d;
        // The previous time is put one step back, so that the clips see a normal frame of movement
        // rather than a jump. Normalized time 0.25 with 0.1 seconds of offset in a 2 second state
        // gives 0.3, and a step of 0.02 seconds gives a previous time of 0.29.
        previous = time - input.m_DeltaTime / d;
        memory.m_ActiveGotoState = false;
        request.m_TimeOffset = 0;
    }
    else
    {
        previous = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        // Times are in state lengths and are not wrapped: 2.3 is 30 percent into the third loop.
        time = previous + input.m_DeltaTime / d;
    }
    leafSet.m_Time = time;
    leafSet.m_PreviousTime = previous;
    // The memory's previous-time fields receive this frame's end time, which the next frame reads
    // as its start.
    if (isCurrent)
    {
        memory.m_CurrentStatePreviousTime = time;
        memory.m_CurrentStateDuration = duration;
    }
    else
    {
        memory.m_NextStatePreviousTime = time;
        memory.m_NextStateDuration = duration;
    }
    return duration;
}

// Tells whether the step from p to t passed exit time e, and by how much. The start is excluded
// and the end included, so adjoining steps do not both report the same crossing. Above 1, e is an
// absolute time that is passed once; up to 1 it is a point met in every loop.
bool ExitTimeReached(float e, float p, float t, float& overshoot)
{
    if (e > 1)
    {
        if (p < e && e <= t)
        {
            overshoot = t - e;
            return true;
        }
        return false;
    }
    // When the step crosses the loop seam, it is viewed once from each side. From 0.9 to 1.1, e =
    // 0.05 lies in (-0.1, 0.1] with overshoot 0.05, and e = 0.95 lies in (0.9, 1.1] with overshoot
    // 0.15. Without a wrap both views are the same.
    const float fp = std::fmod(p, 1.0f);
    const float ft = std::fmod(t, 1.0f);
    const bool wrapped = fp > ft;
    const float ftWrapped = wrapped ? ft + 1 : ft;
    const float fpWrapped = wrapped ? fp - 1 : fp;
    if (fpWrapped < e && e <= ft)
    {
        overshoot = ft - e;
        return true;
    }
    if (fp < e && e <= ftWrapped)
    {
        overshoot = ftWrapped - e;
        return true;
    }
    return false;
}

bool TestCondition(const ConditionConstant& condition, const TransitionTestRecord& record,
                   const ValueArrayConstant* values, float& overshoot)
{
    const uint32_t mode = condition.m_ConditionMode;
    // Exit time needs no parameter and is the only mode that writes the overshoot; the other modes
    // leave it as it was.
    if (mode == kConditionExitTime)
        return ExitTimeReached(condition.m_ExitTime, record.m_PreviousTime, record.m_Time, overshoot);
    if (mode < kConditionIf || mode > kConditionNotEqual)
        return false;
    const int32_t found = FindValueIndex(values, condition.m_EventID);
    if (found < 0 || !record.m_Values)
        return false;
    // The constant table gives the parameter's type and slot, while the value itself comes from
    // the live array. A missing parameter, a type that does not fit the mode or a slot out of
    // range makes the condition fail.
    const ValueConstant& parameter = values->m_ValueArray[static_cast<uint32_t>(found)];
    const ValueArray& v = *record.m_Values;
    const uint32_t slot = parameter.m_Index;
    if (mode == kConditionIf || mode == kConditionIfNot)
    {
        if ((parameter.m_Type != kBoolType && parameter.m_Type != kTriggerType) || slot >= v.m_BoolValues.count)
            return false;
        return v.m_BoolValues[slot] == (mode == kConditionIf);
    }
    float value;
    // Integers are compared as floats, which is exact up to 16777216 in size. Float parameters are
    // accepted only for modes up to kConditionLess.
    if (parameter.m_Type == kIntType && slot < v.m_IntValues.count)
        value = static_cast<float>(v.m_IntValues[slot]);
    else if (parameter.m_Type == kFloatType && slot < v.m_FloatValues.count && mode <= kConditionLess)
        value = v.m_FloatValues[slot];
    else
        return false;
    switch (mode)
    {
    case kConditionGreater: return value > condition.m_EventThreshold;
    case kConditionLess: return value < condition.m_EventThreshold;
    case kConditionEquals: return value == condition.m_EventThreshold;
    default: return value != condition.m_EventThreshold;
    }
}

// Marks the triggers that a finished transition tested with kConditionIf. Plain bools stay set,
// and so do triggers it tested only for being off. The parameters are not changed here because
// machines evaluated later in the frame still read them.
void ConsumeTriggers(const TransitionConstant& transition, const ValueArrayConstant* values, bool* consumed,
                     uint32_t consumedCount)
{
    if (!consumed)
        return;
    for (const OffsetPtr<ConditionConstant>& link : transition.m_ConditionConstantArray)
    {
        const ConditionConstant* condition = link.Get();
        if (!condition || condition->m_ConditionMode != kConditionIf)
            continue;
        const int32_t found = FindValueIndex(values, condition->m_EventID);
        if (found < 0)
            continue;
        const ValueConstant& parameter = values->m_ValueArray[static_cast<uint32_t>(found)];
        if (parameter.m_Type == kTriggerType && parameter.m_Index < consumedCount)
            consumed[parameter.m_Index] = true;
    }
}
}

// All conditions must hold, and a null entry counts as failed. A transition without conditions
// does not fire. The overshoot is that of the last exit-time condition in the list, or 0 when
// there is none.
TransitionTestResult TestTransition(const TransitionConstant& transition, const TransitionTestRecord& record,
                                    const ValueArrayConstant* values)
{
    TransitionTestResult result;
    if (!transition.m_ConditionConstantArray.count)
        return result;
    float overshoot = 0;
    for (const OffsetPtr<ConditionConstant>& link : transition.m_ConditionConstantArray)
        if (!link || !TestCondition(*link, record, values, overshoot))
            return result;
    result.m_Fired = true;
    result.m_Overshoot = overshoot;
    return result;
}

// Splits one id space into three ranges, tested from the top: goto ids have no constant and give
// null, ids from kAnyStateTransitionBase index the machine's any-state list, and lower ids index
// the given state's own list.
const TransitionConstant* GetTransitionById(const StateMachineConstant& machine, const StateConstant& state,
                                            uint32_t id)
{
    if (id >= kGotoTransitionId)
        return nullptr;
    if (id >= kAnyStateTransitionBase)
    {
        const uint32_t index = id - kAnyStateTransitionBase;
        return index < machine.m_AnyStateTransitionConstantArray.count
                   ? machine.m_AnyStateTransitionConstantArray[index].Get()
                   : nullptr;
    }
    return id < state.m_TransitionConstantArray.count ? state.m_TransitionConstantArray[id].Get() : nullptr;
}

// Accepts either the path hash or the name hash; when several states match, the lowest index is
// taken.
int32_t FindStateById(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantArray.count; ++i)
    {
        const StateConstant* state = machine.m_StateConstantArray[i].Get();
        if (state && (state->m_PathID == id || state->m_NameID == id))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Goes from the layer to its state machine before searching; layers that share a machine therefore
// get the same index for the same id. Any broken link on the way gives -1.
int32_t FindStateIndex(const ControllerConstant& controller, uint32_t layer, uint32_t id)
{
    if (layer >= controller.m_LayerArray.count || !controller.m_LayerArray[layer])
        return -1;
    const uint32_t index = controller.m_LayerArray[layer]->m_StateMachineIndex;
    if (index >= controller.m_StateMachineArray.count || !controller.m_StateMachineArray[index])
        return -1;
    return FindStateById(*controller.m_StateMachineArray[index], id);
}

// Runs one frame of one machine. At most one transition starts per call, and it is already blended
// in the same frame. The state index in memory moves on only when the transition has finished.
void EvaluateStateMachine(const StateMachineConstant& machine, StateMachineInput& input, StateMachineOutput& output,
                          StateMachineRuntimeMemory& memory, StateMachineWorkspace& workspace,
                          const AnimationSet* set)
{
    const uint32_t motionSets = std::min(output.m_MotionSetCount, machine.m_MotionSetCount);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.begin();
    const uint32_t autoCount = std::min(memory.m_MotionSetAutoWeightArray.count, motionSets);
    output.m_BlendFactor = 0;
    for (uint32_t i = 0; i < motionSets; ++i)
        output.m_Current.m_Leaves[i].m_Count = output.m_Next.m_Leaves[i].m_Count = 0;
    const StateConstant* current = State(machine, memory.m_CurrentStateIndex);
    // Without a valid current state the output stays empty, the automatic weights become 0 and the
    // position in memory is left untouched.
    if (!machine.m_StateConstantArray.count || !current || !workspace.m_BlendTrees)
    {
        for (uint32_t i = 0; i < autoCount; ++i)
            autoWeights[i] = 0;
        return;
    }
    // Without a layer owning this state machine a local record stands in for the request.
    GotoStateInfo localRequest;
    if (!input.m_GotoState)
        input.m_GotoState = &localRequest;
    GotoStateInfo& request = *input.m_GotoState;
    const ValueArrayConstant* values = workspace.m_Values;
    BlendTreeWorkspaceSet& trees = *workspace.m_BlendTrees;
    bool* consumed = workspace.m_ConsumedTriggers ? *workspace.m_ConsumedTriggers : nullptr;

    // Must run before any transition is tested, since exit times are checked against this step. It
    // also uses up a request with state id 0, so a goto still active afterwards names a state.
    const float currentDuration = EvaluateState(values, *current, input, memory, output.m_Current,
                                                output.m_LeafCapacity, trees, true, set, motionSets);
    TransitionTestRecord record{input.m_Values, output.m_Current.m_Time, currentDuration,
                                output.m_Current.m_PreviousTime};
    const bool wasInTransition = memory.m_InTransition;
    // A running goto has no transition constant, so this is null for it and the goto is recognised
    // by its id instead.
    const TransitionConstant* running =
        wasInTransition ? GetTransitionById(machine, *current, memory.m_TransitionId) : nullptr;
    for (uint32_t i = 0; i < autoCount; ++i)
        autoWeights[i] = output.m_Current.m_Leaves[i].m_Count ? 1.0f : 0.0f;

    bool startedByTest = false;
    float overshoot = 0;
    bool testTransitions = true;
    // A goto is handled before the tests and replaces even a running atomic transition. The next
    // state's time is written directly here, so the request is switched off rather than left for
    // EvaluateState to apply.
    if (memory.m_ActiveGotoState)
    {
        const int32_t target = FindStateById(machine, request.m_StateID);
        if (target >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = static_cast<uint32_t>(target);
            memory.m_TransitionId = kGotoTransitionId;
            memory.m_TransitionDuration = request.m_TransitionDuration;
            memory.m_TransitionOffset = request.m_NormalizedTime;
            memory.m_TransitionTime = request.m_TransitionTime;
            memory.m_NextStatePreviousTime = request.m_NormalizedTime + request.m_TransitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            testTransitions = false;
        }
        // A state id that names no state stays pending and is looked up again next frame.
    }
    // A running goto is not interrupted by tested transitions; only another goto replaces it.
    if (wasInTransition && memory.m_TransitionId == kGotoTransitionId)
        testTransitions = false;
    if (testTransitions && !(running && running->m_Atomic))
    {
        uint32_t anyCount = machine.m_AnyStateTransitionConstantArray.count;
        uint32_t stateCount = current->m_TransitionConstantArray.count;
        // A running transition yields only to those ahead of it: any-state transitions come before
        // the state's own, and lower indices before higher. If own transition 2 runs, all
        // any-state ones and own 0 and 1 are tested; if any-state transition 1 runs, only
        // any-state 0 is.
        if (wasInTransition)
        {
            if (memory.m_TransitionId >= kAnyStateTransitionBase)
            {
                anyCount = std::min(anyCount, memory.m_TransitionId - kAnyStateTransitionBase);
                stateCount = 0;
            }
            else
                stateCount = std::min(stateCount, memory.m_TransitionId);
        }
        // Starts the first transition in the list that fires and may be taken, and answers whether
        // one was started.
        auto tryList = [&](const BlobArray<OffsetPtr<TransitionConstant>>& list, uint32_t count, uint32_t base) {
            for (uint32_t j = 0; j < count; ++j)
            {
                const TransitionConstant* transition = list[j].Get();
                if (!transition)
                    continue;
                const TransitionTestResult result = TestTransition(*transition, record, values);
                if (!result.m_Fired)
                    continue;
                if (!transition->m_CanTransitionToSelf && transition->m_DestinationState == memory.m_CurrentStateIndex)
                    continue;
                memory.m_InTransition = true;
                memory.m_NextStateIndex = transition->m_DestinationState;
                // Together with base this forms the id that GetTransitionById resolves again in
                // later frames.
                memory.m_TransitionId = base + j;
                memory.m_TransitionDuration = transition->m_TransitionDuration;
                memory.m_TransitionOffset = transition->m_TransitionOffset;
                memory.m_TransitionTime = 0;
                memory.m_InInterruptedTransition = wasInTransition;
                // Passes the start time to the next state's evaluation through a request with id
                // 0. The overshoot is turned into seconds because the two states differ in length:
                // 0.1 of a 2 second state is 0.2 seconds, which is 0.05 of a 4 second state.
                memory.m_ActiveGotoState = true;
                request.m_StateID = 0;
                request.m_NormalizedTime = memory.m_TransitionOffset;
                request.m_TimeOffset = result.m_Overshoot * memory.m_CurrentStateDuration;
                startedByTest = true;
                overshoot = result.m_Overshoot;
                return true;
            }
            return false;
        };
        // The state's own list is tried only when no any-state transition started, so a frame
        // cannot start two.
        if (!tryList(machine.m_AnyStateTransitionConstantArray, anyCount, kAnyStateTransitionBase))
            tryList(current->m_TransitionConstantArray, stateCount, 0);
    }

    const StateConstant* next = memory.m_InTransition ? State(machine, memory.m_NextStateIndex) : nullptr;
    // A destination that names no state drops the transition, and the current state simply plays
    // on.
    if (!next)
    {
        memory.m_InTransition = false;
        if (input.m_GotoState == &localRequest)
            input.m_GotoState = nullptr;
        return;
    }
    // Transition progress is measured in lengths of the current state. With a 2 second state, a
    // transition duration of 0.25 and a step of 0.05 seconds, each frame adds 0.05 / 2 / 0.25 =
    // 0.1. A transition fired in this frame gets only the overshoot, the part of the step after
    // its exit time.
    float increment = 0;
    if (!startedByTest)
        increment = input.m_DeltaTime / (currentDuration == 0 ? 1.0f : currentDuration);
    // A transition of no length completes in this frame, and the division by zero is avoided.
    if (memory.m_TransitionDuration == 0)
        increment = 1;
    else
        increment = (increment + overshoot) / memory.m_TransitionDuration;
    memory.m_TransitionTime += increment;
    output.m_BlendFactor = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);

    // Must follow the choice of the transition, because it picks up the request that a fired
    // transition left. The current state was advanced above, so both states move on during the
    // blend.
    EvaluateState(values, *next, input, memory, output.m_Next, output.m_LeafCapacity, trees, false, set, motionSets);
    // A motion set with leaves in only one of the two states fades with the transition: at blend
    // factor 0.3 a set found only in the current state gets 0.7, one found only in the next gets
    // 0.3. Sets present in both keep 1.
    for (uint32_t i = 0; i < autoCount; ++i)
    {
        const bool currentHas = output.m_Current.m_Leaves[i].m_Count != 0;
        const bool nextHas = output.m_Next.m_Leaves[i].m_Count != 0;
        if (currentHas && !nextHas)
            autoWeights[i] = 1 - output.m_BlendFactor;
        else if (nextHas && !currentHas)
            autoWeights[i] = output.m_BlendFactor;
    }

    // Triggers are used up when a transition ends, not when it starts, so one that is interrupted
    // leaves its triggers set. The lookup has to come before the id is cleared below.
    if (memory.m_TransitionTime >= 1)
    {
        if (const TransitionConstant* ended = GetTransitionById(machine, *current, memory.m_TransitionId))
            ConsumeTriggers(*ended, values, consumed, input.m_Values ? input.m_Values->m_BoolValues.count : 0);
        memory.m_InTransition = false;
        memory.m_TransitionTime = 0;
        memory.m_TransitionId = 0;
        memory.m_TransitionDuration = 0;
        memory.m_TransitionOffset = 0;
        // The next state takes over with its time and duration, so it continues without a jump.
        // The output lists are not swapped: in this frame the new state is still in m_Next, at
        // blend factor 1.
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_InInterruptedTransition = false;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        output.m_BlendFactor = 1;
    }
    // The local request ends with this call, so the input must not keep pointing at it; the early
    // return above does the same.
    if (input.m_GotoState == &localRequest)
        input.m_GotoState = nullptr;
}

void EvaluateStateMachines(const AvatarConstant&, AvatarInput& input, AvatarOutput&, AvatarRuntimeMemory& memory,
                           AvatarWorkspace& workspace, const ControllerConstant* controller, const AnimationSet* set)
{
    ControllerRuntimeMemory* controllerMemory = memory.m_ControllerMemory.Get();
    ControllerWorkspace* controllerWorkspace = workspace.m_ControllerWorkspace;
    if (!controller || !controllerMemory || !controllerWorkspace)
        return;
    workspace.m_IKOnFeet = false;
    ValueArray* parameters = controllerMemory->m_Values.Get();
    const uint32_t consumedCount = controllerWorkspace->m_ConsumedTriggerCount;
    // The flags cover a single frame, so those of the last one are cleared before any machine
    // runs.
    std::fill_n(controllerWorkspace->m_ConsumedTriggers, consumedCount, false);
    const uint32_t machines = std::min({controller->m_StateMachineArray.count,
                                        controllerMemory->m_StateMachineMemory.count,
                                        controllerWorkspace->m_StateMachineCount});
    const float* layerWeights = controllerMemory->m_LayerWeights.Get();
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant* machine = controller->m_StateMachineArray[i].Get();
        StateMachineRuntimeMemory* machineMemory = controllerMemory->m_StateMachineMemory[i].Get();
        StateMachineOutput* output = controllerWorkspace->m_StateMachineOutputs[i];
        StateMachineWorkspace* machineWorkspace = controllerWorkspace->m_StateMachineWorkspaces[i];
        if (!machine || !machineMemory || !output || !machineWorkspace)
            continue;
        float* weights = controllerWorkspace->m_MotionSetWeights;
        const uint32_t motionSets = machine->m_MotionSetCount;
        // The weight buffer is shared by all machines and must hold the largest motion set count.
        // Clearing it gives sets without a layer the weight 0.
        if (weights)
            std::fill_n(weights, motionSets, 0.0f);
        StateMachineInput machineInput;
        machineInput.m_DeltaTime = input.m_DeltaTime;
        machineInput.m_Values = parameters;
        machineInput.m_MotionSetWeights = weights;
        for (uint32_t l = 0; l < controller->m_LayerArray.count; ++l)
        {
            const LayerConstant* layer = controller->m_LayerArray[l].Get();
            if (!layer || layer->m_StateMachineIndex != i || !weights)
                continue;
            const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
            // The layer on motion set 0 leads the machine: it has full weight, and only its goto
            // request is read. A synced layer on another set counts towards the duration with its
            // layer weight if it affects timing, otherwise with 0.
            if (motionSet == 0)
            {
                weights[0] = 1;
                if (input.m_GotoStateInfos)
                    machineInput.m_GotoState = &input.m_GotoStateInfos[l];
            }
            else if (motionSet < motionSets)
                weights[motionSet] = layer->m_SyncedLayerAffectsTiming && layerWeights ? layerWeights[l] : 0;
        }
        machineWorkspace->m_Values = controller->m_Values.Get();
        machineWorkspace->m_ConsumedTriggers = &controllerWorkspace->m_ConsumedTriggers;
        EvaluateStateMachine(*machine, machineInput, *output, *machineMemory, *machineWorkspace, set);
        workspace.m_IKOnFeet = workspace.m_IKOnFeet || output->m_Current.m_IKOnFeet || output->m_Next.m_IKOnFeet;
    }
    // Clearing waits until all machines have run, so one trigger can serve transitions in several
    // machines during the same frame.
    if (parameters)
        for (uint32_t b = 0; b < consumedCount && b < parameters->m_BoolValues.count; ++b)
            if (controllerWorkspace->m_ConsumedTriggers[b])
                parameters->m_BoolValues[b] = false;
}
}
