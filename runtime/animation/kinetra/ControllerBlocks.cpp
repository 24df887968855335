/*
 * Allocates and frees the memory a controller is evaluated with: the runtime memory, which starts
 * from the default states, parameter values and layer weights, and the workspace of scratch
 * buffers and outputs. The constants give the sizes, and LeafCapacity sets how many clips the
 * buffers have room for. Each Destroy function mirrors its Create function and has to be given the
 * same allocator. It takes its loop counts from the block itself, not from the constants. Contents
 * are released before the arrays that point to them, and those before the block that holds them.
 */
#include "runtime/animation/kinetra/ControllerBlocks.h"

#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ValueBlend.h"

#include <algorithm>

namespace kinetra
{
namespace
{
bool IsHumanAvatar(const AvatarConstant& avatar)
{
    return avatar.IsHuman();
}

// -1 is the mark for no root-motion bone.
bool HasRootMotion(const AvatarConstant& avatar)
{
    return avatar.m_RootMotionBoneIndex != -1;
}

// Takes the pointer by reference so that it can be cleared after the release; a second call on the
// same field then does nothing.
template <class T>
void Free(T*& block, memory::Allocator& allocator)
{
    if (block)
        allocator.Deallocate(block);
    block = nullptr;
}

// Gives an initialised motion, or null when the allocation fails; NewHumanPose works the same way.
MotionOutput* NewMotion(memory::Allocator& allocator)
{
    MotionOutput* motion = allocator.Construct<MotionOutput>();
    if (motion)
        InitMotionOutput(*motion);
    return motion;
}

HumanPose* NewHumanPose(memory::Allocator& allocator)
{
    HumanPose* pose = allocator.Construct<HumanPose>();
    if (pose)
        InitHumanPose(*pose);
    return pose;
}

uint32_t CountBoolParameters(const ControllerConstant& controller)
{
    const ValueArrayConstant* values = controller.m_Values.Get();
    return values ? CountValues(*values, kBoolType) : 0;
}

// The index is not checked, so callers keep it below the machine count. The link may be null,
// which they test.
const StateMachineConstant* Machine(const ControllerConstant& controller, uint32_t index)
{
    return controller.m_StateMachineArray[index].Get();
}

// The largest node count over the blend trees the states use.
uint32_t LargestTree(const StateMachineConstant& machine)
{
    // Follows the index of each motion set instead of walking the tree array, so a tree no index
    // names does not enlarge the workspace. The result sizes one workspace that serves whichever
    // state is active.
    uint32_t largest = 0;
    for (const OffsetPtr<StateConstant>& state : machine.m_StateConstantArray)
    {
        if (!state)
            continue;
        for (uint32_t m = 0; m < state->m_BlendTreeConstantIndexArray.count; ++m)
        {
            const int32_t index = state->m_BlendTreeConstantIndexArray[m];
            // Skips -1, the mark for a motion set without a tree, before the cast to unsigned.
            if (index < 0 || static_cast<uint32_t>(index) >= state->m_BlendTreeConstantArray.count)
                continue;
            if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[static_cast<uint32_t>(index)].Get())
                largest = std::max(largest, tree->m_NodeArray.count);
        }
    }
    return largest;
}

// The five arrays run in parallel, entry i of each describing the same leaf. All have the full
// capacity from the start, while m_Count, now 0, tells how many entries are in use.
void AllocateLeafList(LeafList& list, uint32_t capacity, memory::Allocator& allocator)
{
    list.m_Count = 0;
    list.m_ClipIndices = allocator.ConstructArray<uint32_t>(capacity);
    list.m_Weights = allocator.ConstructArray<float>(capacity);
    list.m_Reverse = allocator.ConstructArray<bool>(capacity);
    list.m_Mirror = allocator.ConstructArray<bool>(capacity);
    list.m_CycleOffsets = allocator.ConstructArray<float>(capacity);
}

void FreeLeafList(LeafList& list, memory::Allocator& allocator)
{
    Free(list.m_ClipIndices, allocator);
    Free(list.m_Weights, allocator);
    Free(list.m_Reverse, allocator);
    Free(list.m_Mirror, allocator);
    Free(list.m_CycleOffsets, allocator);
}
}

// Gives the number of clip slots each buffer gets: what the set asks for, but at least 2 and at
// most twice the leaves of the largest tree. With 5 leaves at most the bound is 10, so a request
// for 16 gives 10 and one for 6 gives 6. Without a set the answer is 2.
uint32_t LeafCapacity(const AnimationSet* set, const ControllerConstant& controller)
{
    uint32_t leaves = 0;
    for (const OffsetPtr<StateMachineConstant>& machine : controller.m_StateMachineArray)
        if (machine)
            for (const OffsetPtr<StateConstant>& state : machine->m_StateConstantArray)
                if (state)
                    for (const OffsetPtr<BlendTreeConstant>& tree : state->m_BlendTreeConstantArray)
                    {
                        if (!tree)
                            continue;
                        uint32_t count = 0;
                        // Adds 1 for each node that is present and names a clip, and 0 for the
                        // others.
                        for (const OffsetPtr<BlendTreeNodeConstant>& node : tree->m_NodeArray)
                            count += node && node->m_ClipID != kNoIndex;
                        leaves = std::max(leaves, count);
                    }
    // Doubled in 64 bits so that a large leaf count cannot wrap. The cast back loses nothing,
    // because the smaller of the two values never exceeds asked, which came from 32 bits.
    const uint64_t bound = std::max<uint64_t>(2, 2ull * leaves);
    const uint64_t asked = std::max<uint32_t>(2, set ? set->m_MaxBlendedClipCount : 0);
    return static_cast<uint32_t>(std::min(asked, bound));
}

// The machine starts in its default state. The weight array gets its count only together with its
// data, so a failed allocation does not leave a count without entries.
StateMachineRuntimeMemory* CreateStateMachineMemory(const StateMachineConstant& machine,
                                                    memory::Allocator& allocator)
{
    StateMachineRuntimeMemory* memory = allocator.Construct<StateMachineRuntimeMemory>();
    if (!memory)
        return nullptr;
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    if (float* weights = allocator.ConstructArray<float>(machine.m_MotionSetCount))
    {
        memory->m_MotionSetAutoWeightArray.count = machine.m_MotionSetCount;
        memory->m_MotionSetAutoWeightArray.data.Set(weights);
    }
    return memory;
}

// The weights are reached through the record, so they have to go first.
void DestroyStateMachineMemory(StateMachineRuntimeMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    if (float* weights = memory->m_MotionSetAutoWeightArray.begin())
        allocator.Deallocate(weights);
    allocator.Deallocate(memory);
}

// Builds the state that lasts from one evaluation to the next: parameter values, layer weights, a
// blending state per layer and a record per state machine. The parameters take their layout from
// the controller, whereas the blending buffers take theirs from dynamicValues.
ControllerRuntimeMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                                const AnimationSet*, const ValueArrayConstant& dynamicValues,
                                                memory::Allocator& allocator)
{
    ControllerRuntimeMemory* memory = allocator.Construct<ControllerRuntimeMemory>();
    if (!memory)
        return nullptr;
    const uint32_t machines = controller.m_StateMachineArray.count;
    const uint32_t layers = controller.m_LayerArray.count;
    // Stored because DestroyControllerMemory does not get the controller and needs the number of
    // blending states.
    memory->m_LayerCount = layers;
    if (auto* links = allocator.ConstructArray<OffsetPtr<StateMachineRuntimeMemory>>(machines))
    {
        memory->m_StateMachineMemory.count = machines;
        memory->m_StateMachineMemory.data.Set(links);
    }
    memory->m_InteruptedTransitionsBlendingStateArray.Set(allocator.ConstructArray<TransitionBlendState>(layers));
    memory->m_LayerWeights.Set(allocator.ConstructArray<float>(layers));
    // Stands in for a missing parameter table, so that a value array is still created, with no
    // parameters in it.
    static const ValueArrayConstant kNoValues;
    const ValueArrayConstant& parameters = controller.m_Values ? *controller.m_Values : kNoValues;
    ValueArray* values = CreateValueArray(parameters, allocator);
    // The defaults are copied into the new array, which leaves the shared constant untouched when
    // parameters change at run time.
    if (values && controller.m_DefaultValues)
        CopyValueArray(*controller.m_DefaultValues, *values);
    memory->m_Values.Set(values);
    const bool human = IsHumanAvatar(avatar);
    for (uint32_t i = 0; i < layers && memory->m_LayerWeights; ++i)
    {
        const LayerConstant* layer = controller.m_LayerArray[i].Get();
        // A missing layer still keeps its slot, with a weight of 0, so layer indices stay the same
        // in the constant and in memory.
        memory->m_LayerWeights[i] = layer ? layer->m_DefaultWeight : 0;
        TransitionBlendState& blending = memory->m_InteruptedTransitionsBlendingStateArray[i];
        blending.m_DynamicValuesBlending.Set(CreateValueArray(dynamicValues, allocator));
        blending.m_DynamicValuesBlendingMask.Set(CreateValueArrayMask(dynamicValues, allocator));
        // A human avatar gets a motion buffer even without a root-motion bone; the human pose
        // buffer is for human avatars alone. CreateControllerWorkspace chooses its buffers by the
        // same two tests.
        if (human || HasRootMotion(avatar))
            blending.m_MotionBlending.Set(NewMotion(allocator));
        if (human)
            blending.m_HumanPoseBlending.Set(NewHumanPose(allocator));
        blending.m_BlendFactor = 0;
    }
    // Loops over the count stored with the links, not the controller's, so nothing is written when
    // the link array could not be allocated. A missing machine gets no record.
    for (uint32_t i = 0; i < memory->m_StateMachineMemory.count; ++i)
        if (const StateMachineConstant* machine = Machine(controller, i))
            memory->m_StateMachineMemory[i].Set(CreateStateMachineMemory(*machine, allocator));
    return memory;
}

// Frees what the layers' blending states and the machine links point to before the arrays
// themselves, since those arrays hold the only pointers used to reach them.
void DestroyControllerMemory(ControllerRuntimeMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    if (TransitionBlendState* states = memory->m_InteruptedTransitionsBlendingStateArray.Get())
        for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
        {
            DestroyValueArray(states[i].m_DynamicValuesBlending.Get(), allocator);
            DestroyValueArrayMask(states[i].m_DynamicValuesBlendingMask.Get(), allocator);
            if (MotionOutput* motion = states[i].m_MotionBlending.Get())
                allocator.Deallocate(motion);
            if (HumanPose* pose = states[i].m_HumanPoseBlending.Get())
                allocator.Deallocate(pose);
        }
    for (OffsetPtr<StateMachineRuntimeMemory>& machine : memory->m_StateMachineMemory)
        DestroyStateMachineMemory(machine.Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    if (float* weights = memory->m_LayerWeights.Get())
        allocator.Deallocate(weights);
    if (TransitionBlendState* states = memory->m_InteruptedTransitionsBlendingStateArray.Get())
        allocator.Deallocate(states);
    if (auto* links = memory->m_StateMachineMemory.begin())
        allocator.Deallocate(links);
    allocator.Deallocate(memory);
}

// Makes one input, output and workspace per motion set. The output is sized by the clips it can
// hold, the workspace by the nodes of the largest tree it has to evaluate.
BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount,
                                                   uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeWorkspaceSet* set = allocator.Construct<BlendTreeWorkspaceSet>();
    if (!set)
        return nullptr;
    set->m_Inputs = allocator.ConstructArray<BlendTreeInput*>(motionSetCount);
    set->m_Outputs = allocator.ConstructArray<BlendTreeOutput*>(motionSetCount);
    set->m_Workspaces = allocator.ConstructArray<BlendTreeWorkspace*>(motionSetCount);
    // Returns the set rather than null, so that the arrays which did get allocated stay reachable
    // for DestroyBlendTreeWorkspaceSet. The count is not raised until all three exist, as its loop
    // indexes all three.
    if (!set->m_Inputs || !set->m_Outputs || !set->m_Workspaces)
        return set;
    set->m_Count = motionSetCount;
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        set->m_Inputs[i] = CreateBlendTreeInput(allocator);
        set->m_Outputs[i] = CreateBlendTreeOutput(leafCapacity, allocator);
        set->m_Workspaces[i] = CreateBlendTreeWorkspace(nodeCount, allocator);
    }
    return set;
}

void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator)
{
    if (!set)
        return;
    // The entries go before the arrays, because Free clears the array pointers that this loop
    // reads through.
    for (uint32_t i = 0; i < set->m_Count; ++i)
    {
        DestroyBlendTreeInput(set->m_Inputs[i], allocator);
        set->m_Inputs[i] = nullptr;
        DestroyBlendTreeOutput(set->m_Outputs[i], allocator);
        DestroyBlendTreeWorkspace(set->m_Workspaces[i], allocator);
    }
    Free(set->m_Inputs, allocator);
    Free(set->m_Outputs, allocator);
    Free(set->m_Workspaces, allocator);
    allocator.Deallocate(set);
}

// The node count comes from the largest tree any state uses, so changing state needs no new
// allocation.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCapacity,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = allocator.Construct<StateMachineWorkspace>();
    if (workspace)
        workspace->m_BlendTrees =
            CreateBlendTreeWorkspaceSet(machine.m_MotionSetCount, LargestTree(machine), leafCapacity, allocator);
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    DestroyBlendTreeWorkspaceSet(workspace->m_BlendTrees, allocator);
    allocator.Deallocate(workspace);
}

// The current and the next state each get their own leaf lists, one per motion set and each with
// the full capacity, so both can be filled during a transition.
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t leafCapacity,
                                             memory::Allocator& allocator)
{
    StateMachineOutput* output = allocator.Construct<StateMachineOutput>();
    if (!output)
        return nullptr;
    const uint32_t sets = machine.m_MotionSetCount;
    output->m_Current.m_Leaves = allocator.ConstructArray<LeafList>(sets);
    output->m_Next.m_Leaves = allocator.ConstructArray<LeafList>(sets);
    // As with the workspace set, a partial result is handed back for its Destroy function to
    // release, and the motion set count is stored only once both arrays exist.
    if (!output->m_Current.m_Leaves || !output->m_Next.m_Leaves)
        return output;
    output->m_MotionSetCount = sets;
    output->m_LeafCapacity = leafCapacity;
    // A capacity of 0 allocates no leaf arrays at all; the lists themselves are still there.
    for (uint32_t i = 0; i < sets && leafCapacity; ++i)
    {
        AllocateLeafList(output->m_Current.m_Leaves[i], leafCapacity, allocator);
        AllocateLeafList(output->m_Next.m_Leaves[i], leafCapacity, allocator);
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    for (uint32_t i = 0; i < output->m_MotionSetCount; ++i)
    {
        FreeLeafList(output->m_Current.m_Leaves[i], allocator);
        FreeLeafList(output->m_Next.m_Leaves[i], allocator);
    }
    Free(output->m_Current.m_Leaves, allocator);
    Free(output->m_Next.m_Leaves, allocator);
    allocator.Deallocate(output);
}

// Allocates only the arrays of pointers and the weights; CreateControllerWorkspace fills in the
// buffers they point to, and DestroyClipOutputArrays releases both levels.
ClipOutputArrays* CreateClipOutputArrays(uint32_t slotCount, bool hasRootMotion, bool human,
                                         memory::Allocator& allocator)
{
    ClipOutputArrays* arrays = allocator.Construct<ClipOutputArrays>();
    if (!arrays)
        return nullptr;
    arrays->m_Values = allocator.ConstructArray<ValueArray*>(slotCount);
    arrays->m_Weights = allocator.ConstructArray<float>(slotCount);
    if (hasRootMotion || human)
        arrays->m_Motions = allocator.ConstructArray<MotionOutput*>(slotCount);
    if (human)
        arrays->m_HumanPoses = allocator.ConstructArray<HumanPose*>(slotCount);
    // Values and weights are both needed for a slot to be usable. If either is missing the count
    // is 0, which keeps later loops away from the arrays, while those that exist can still be
    // freed.
    arrays->m_Count = arrays->m_Values && arrays->m_Weights ? slotCount : 0;
    return arrays;
}

void DestroyClipOutputArrays(ClipOutputArrays* arrays, memory::Allocator& allocator)
{
    if (!arrays)
        return;
    for (uint32_t i = 0; i < arrays->m_Count; ++i)
    {
        DestroyValueArray(arrays->m_Values[i], allocator);
        // The motion and human pose arrays are optional, so each is tested before its entries are
        // touched.
        if (arrays->m_Motions)
            Free(arrays->m_Motions[i], allocator);
        if (arrays->m_HumanPoses)
            Free(arrays->m_HumanPoses[i], allocator);
    }
    Free(arrays->m_Values, allocator);
    Free(arrays->m_Motions, allocator);
    Free(arrays->m_HumanPoses, allocator);
    Free(arrays->m_Weights, allocator);
    allocator.Deallocate(arrays);
}

// Allocates the buffers for one controller on one avatar. The value arrays and masks are all laid
// out by dynamicValues, so that they match one another and the blending buffers made in
// CreateControllerMemory from the same table.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               const AnimationSet* set, const ValueArrayConstant& dynamicValues,
                                               memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.Construct<ControllerWorkspace>();
    if (!workspace)
        return nullptr;
    // Worked out once and used for the leaf lists, clip slots and leaf infos alike: these have to
    // agree, or a list could name more clips than there are slots.
    const uint32_t capacity = LeafCapacity(set, controller);
    const uint32_t machines = controller.m_StateMachineArray.count;
    const bool human = IsHumanAvatar(avatar);
    const bool rootMotion = HasRootMotion(avatar);
    workspace->m_StateMachineWorkspaces = allocator.ConstructArray<StateMachineWorkspace*>(machines);
    workspace->m_StateMachineOutputs = allocator.ConstructArray<StateMachineOutput*>(machines);
    // One weight array is shared by the machines, so it has to suit the one with the most motion
    // sets: with machines of 1 and 3 sets it gets 3 entries.
    uint32_t largestMotionSets = 0;
    // The count is set only when both arrays exist, since the destroy loop indexes the two of them
    // with it.
    if (workspace->m_StateMachineWorkspaces && workspace->m_StateMachineOutputs)
    {
        workspace->m_StateMachineCount = machines;
        for (uint32_t i = 0; i < machines; ++i)
            if (const StateMachineConstant* machine = Machine(controller, i))
            {
                largestMotionSets = std::max(largestMotionSets, machine->m_MotionSetCount);
                workspace->m_StateMachineOutputs[i] = CreateStateMachineOutput(*machine, capacity, allocator);
                workspace->m_StateMachineWorkspaces[i] = CreateStateMachineWorkspace(*machine, capacity, allocator);
            }
    }
    workspace->m_MotionSetWeights = allocator.ConstructArray<float>(largestMotionSets);

    workspace->m_ClipOutputs = CreateClipOutputArrays(capacity, rootMotion, human, allocator);
    // Fills each slot up to the stored count. The motion and pose entries are made only where
    // CreateClipOutputArrays allocated an array for them.
    if (ClipOutputArrays* outputs = workspace->m_ClipOutputs)
        for (uint32_t i = 0; i < outputs->m_Count; ++i)
        {
            outputs->m_Values[i] = CreateValueArray(dynamicValues, allocator);
            if (outputs->m_Motions)
                outputs->m_Motions[i] = NewMotion(allocator);
            if (outputs->m_HumanPoses)
                outputs->m_HumanPoses[i] = NewHumanPose(allocator);
        }

    workspace->m_LayerValues = CreateValueArray(dynamicValues, allocator);
    if (human || rootMotion)
        workspace->m_LayerMotion = NewMotion(allocator);
    if (human)
        workspace->m_LayerHumanPose = NewHumanPose(allocator);

    workspace->m_ClipStartValues = CreateValueArray(dynamicValues, allocator);
    workspace->m_ClipStopValues = CreateValueArray(dynamicValues, allocator);
    // Room for a full set of clips on every layer at once: 3 layers with a capacity of 10 give 30
    // records. The product is formed in 64 bits because two 32-bit counts can exceed 32 bits when
    // multiplied.
    const uint64_t leafInfos = static_cast<uint64_t>(controller.m_LayerArray.count) * capacity;
    workspace->m_LeafInfos = allocator.ConstructArray<LeafClipInfo>(static_cast<size_t>(leafInfos));
    workspace->m_LeafMask = CreateValueArrayMask(dynamicValues, allocator);
    workspace->m_LayerMask = CreateValueArrayMask(dynamicValues, allocator);
    workspace->m_ReadMask = CreateValueArrayMask(dynamicValues, allocator);
    // One flag per bool slot, because triggers are stored among the bools. If the array cannot be
    // allocated the count is 0, so code that goes by the count does not touch it.
    const uint32_t bools = CountBoolParameters(controller);
    workspace->m_ConsumedTriggers = allocator.ConstructArray<bool>(bools);
    workspace->m_ConsumedTriggerCount = workspace->m_ConsumedTriggers ? bools : 0;
    return workspace;
}

// The outputs and workspaces of the machines are released first, as the two arrays freed further
// down are the way to reach them. A buffer added to CreateControllerWorkspace needs its release
// here too.
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], allocator);
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], allocator);
    }
    DestroyClipOutputArrays(workspace->m_ClipOutputs, allocator);
    DestroyValueArray(workspace->m_LayerValues, allocator);
    Free(workspace->m_LayerMotion, allocator);
    Free(workspace->m_LayerHumanPose, allocator);
    Free(workspace->m_LeafInfos, allocator);
    Free(workspace->m_MotionSetWeights, allocator);
    Free(workspace->m_StateMachineWorkspaces, allocator);
    Free(workspace->m_StateMachineOutputs, allocator);
    DestroyValueArray(workspace->m_ClipStartValues, allocator);
    DestroyValueArray(workspace->m_ClipStopValues, allocator);
    DestroyValueArrayMask(workspace->m_LeafMask, allocator);
    DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    DestroyValueArrayMask(workspace->m_ReadMask, allocator);
    Free(workspace->m_ConsumedTriggers, allocator);
    allocator.Deallocate(workspace);
}

// Replaces the array with a new one of one entry per layer, and requests held in the old one are
// lost. The old array must have come from the same allocator. Since the length follows the
// controller, this has to run again when the input is used with a controller that has a different
// number of layers.
void CreateGotoStateInfos(AvatarInput& input, const ControllerConstant& controller, memory::Allocator& allocator)
{
    if (input.m_GotoStateInfos)
        allocator.Deallocate(input.m_GotoStateInfos);
    input.m_GotoStateInfos = allocator.ConstructArray<GotoStateInfo>(controller.m_LayerArray.count);
}
}
