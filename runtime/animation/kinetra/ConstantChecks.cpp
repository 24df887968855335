// The validation passes run after every read of an avatar or controller constant: the
// evaluation follows the indices they hold without checking them.
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

#include <algorithm>
#include <vector>

namespace kinetra
{
namespace
{
// -1 is the one negative value accepted, as the mark for no link. The sign is tested before the
// cast: -2 cast first would turn into 4294967294 and be judged as a huge index. With a count of 0
// only -1 passes.
bool InRangeOrNone(int32_t index, uint32_t count)
{
    return index == -1 || (index >= 0 && static_cast<uint32_t>(index) < count);
}

// Returns null when the skeleton holds, otherwise the message of the first rule it breaks; the
// other Check functions here report the same way, so callers pass the text straight on. A missing
// skeleton passes, which makes it optional for the avatar, the root motion and the human alike.
const char* CheckSkeleton(const Skeleton* skeleton)
{
    if (!skeleton)
        return nullptr;
    if (skeleton->m_ID.count != skeleton->m_Node.count)
        return "a skeleton's ids do not match its nodes";
    for (uint32_t i = 0; i < skeleton->m_Node.count; ++i)
    {
        // Node 0 can only have the parent -1, while node 3 may name 0, 1, 2 or -1. A forward walk
        // over the nodes therefore meets each parent before its children.
        const Node& node = skeleton->m_Node[i];
        // Parents come before their children, which also rules out cycles.
        if (!(node.m_ParentId == -1 || (node.m_ParentId >= 0 && static_cast<uint32_t>(node.m_ParentId) < i)))
            return "a skeleton node's parent does not come before it";
        if (!InRangeOrNone(node.m_AxesId, skeleton->m_AxesArray.count))
            return "a skeleton node's axes are out of range";
    }
    return nullptr;
}

// Counting a missing skeleton as 0 nodes lets the callers use one range test for both cases: with
// no skeleton, any index other than -1 is refused.
uint32_t NodeCount(const Skeleton* skeleton)
{
    return skeleton ? skeleton->NodeCount() : 0;
}

// A missing pose fits any skeleton. A pose that is present without a skeleton fits only when it is
// empty.
bool PoseFits(const SkeletonPose* pose, const Skeleton* skeleton)
{
    return !pose || pose->m_X.count == NodeCount(skeleton);
}

// An empty array passes, so a caller that needs a certain length has to compare the count itself.
bool EntriesInRange(const BlobArray<int32_t>& array, uint32_t count)
{
    for (int32_t entry : array)
        if (!InRangeOrNone(entry, count))
            return false;
    return true;
}

// FindValueIndex gives a negative result for an id the table does not hold.
bool IsParameter(const ValueArrayConstant* values, uint32_t id)
{
    return FindValueIndex(values, id) >= 0;
}

// Checks the nodes in array order and stops at the first fault. A tree with no nodes passes, and
// GetBlendTreeMaxBlendCount answers 0 for it. clipCount is the exclusive upper bound for the clip
// indices.
const char* CheckBlendTree(const BlendTreeConstant* tree, const ValueArrayConstant* values, uint32_t clipCount)
{
    if (!tree)
        return "a state's blend tree is missing";
    const uint32_t count = tree->m_NodeArray.count;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
        if (!node)
            return "a blend tree node is missing";
        // The thresholds and positions below are held per child, so this count is what they are
        // compared with. In a tree of 4 nodes, node 1 may name the children 2 and 3; 1 itself, 0
        // and 4 are refused.
        const uint32_t children = node->m_ChildIndices.count;
        // Children come after their node: the tree has no cycles.
        for (uint32_t child : node->m_ChildIndices)
            if (child <= i || child >= count)
                return "a blend tree child is out of range";
        // Parameter ids matter only on a node that has children to blend. On a leaf they are not
        // looked up, so a leftover id there does not reject the tree.
        if (children && node->m_BlendEventID != kNoIndex && !IsParameter(values, node->m_BlendEventID))
            return "a blend tree names an unknown parameter";
        if (children && node->m_BlendEventYID != kNoIndex && !IsParameter(values, node->m_BlendEventYID))
            return "a blend tree names an unknown parameter";
        // An empty threshold array is accepted; one that has entries needs exactly one per child.
        if (const Blend1dDataConstant* data = node->m_Blend1dData.Get())
            if (data->m_ChildThresholdArray.count && data->m_ChildThresholdArray.count != children)
                return "a blend tree's thresholds do not match its children";
        if (const Blend2dDataConstant* data = node->m_Blend2dData.Get())
        {
            // Magnitudes and neighbour lists are measured against the positions rather than the
            // children. With no positions, both have to be empty as well, since any other count
            // differs from 0.
            const uint32_t positions = data->m_ChildPositionArray.count;
            if (positions && positions != children)
                return "a blend tree's positions do not match its children";
            if (data->m_ChildMagnitudeArray.count && data->m_ChildMagnitudeArray.count != positions)
                return "a blend tree's magnitudes do not match its positions";
            if (data->m_ChildNeighborListArray.count && data->m_ChildNeighborListArray.count != positions)
                return "a blend tree's neighbour lists do not match its positions";
            // Neighbours are indices into the positions, so with 3 positions a list may hold 0, 1
            // and 2.
            for (const MotionNeighborList& list : data->m_ChildNeighborListArray)
                for (uint32_t neighbour : list.m_NeighborArray)
                    if (neighbour >= positions)
                        return "a blend tree neighbour is out of range";
        }
        // Tested on inner nodes as well as leaves; kNoIndex stands for no clip.
        if (node->m_ClipIndex != kNoIndex && node->m_ClipIndex >= clipCount)
            return "a blend tree clip index is out of range";
    }
    return nullptr;
}

// Serves both the transitions of a state and the any-state transitions of a machine. stateCount is
// that of the machine that owns the transition, as the destination is an index into its states.
const char* CheckTransition(const TransitionConstant* transition, uint32_t stateCount,
                            const ValueArrayConstant* values)
{
    if (!transition)
        return "a transition is missing";
    if (transition->m_DestinationState >= stateCount)
        return "a transition's destination state is out of range";
    for (const OffsetPtr<ConditionConstant>& link : transition->m_ConditionConstantArray)
    {
        const ConditionConstant* condition = link.Get();
        if (!condition)
            return "a condition is missing";
        // An event id of 0 means the condition names no parameter, so it is not looked up.
        if (condition->m_EventID != 0 && !IsParameter(values, condition->m_EventID))
            return "a condition names an unknown parameter";
    }
    return nullptr;
}

// Both the table and its defaults are required, even for a controller without parameters, which
// needs them present but empty.
const char* CheckValues(const ValueArrayConstant* values, const ValueArray* defaults)
{
    if (!values)
        return "the parameter table is missing";
    if (!defaults)
        return "the parameter defaults are missing";
    // This list and the next run in parallel: entry i of one names the type whose default count is
    // entry i of the other. They have to be reordered or extended together, along with the 6 in
    // the loop below.
    const uint32_t lists[] = {kBoolType, kIntType, kFloatType, kPositionType, kQuaternionType, kScaleType};
    const uint32_t available[] = {defaults->m_BoolValues.count,     defaults->m_IntValues.count,
                                  defaults->m_FloatValues.count,    defaults->m_PositionValues.count,
                                  defaults->m_QuaternionValues.count, defaults->m_ScaleValues.count};
    for (const ValueConstant& value : values->m_ValueArray)
    {
        // Triggers are stored among the bools, so a trigger's slot is held to the bool limits.
        const uint32_t type = value.m_Type == kTriggerType ? kBoolType : value.m_Type;
        for (uint32_t list = 0; list < 6; ++list)
            if (lists[list] == type)
            {
                // A slot has to exist twice: within the table's own count for the type and within
                // the default values. With 3 floats declared but only 2 float defaults, slot 2 is
                // refused.
                const uint32_t limit = CountValues(*values, type);
                if (value.m_Index >= limit || value.m_Index >= available[list])
                    return "a parameter's slot is out of range";
            }
    }
    return nullptr;
}
}

// Runs from the avatar skeleton outwards, because the later index arrays are measured against the
// node counts of the skeletons checked before them. Returns null when all holds, otherwise the
// first message.
const char* CheckAvatarConstant(const AvatarConstant& constant)
{
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const uint32_t nodes = NodeCount(skeleton);
    if (const char* why = CheckSkeleton(skeleton))
        return why;
    if (!PoseFits(constant.m_AvatarSkeletonPose.Get(), skeleton) || !PoseFits(constant.m_DefaultPose.Get(), skeleton))
        return "a pose does not match the avatar skeleton";
    // There is one name id per avatar node, so with no skeleton the array has to be empty.
    if (constant.m_SkeletonNameIDArray.count != nodes)
        return "the name ids do not match the avatar skeleton";
    if (!InRangeOrNone(constant.m_RootMotionBoneIndex, nodes))
        return "the root-motion bone is out of range";
    const Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    if (const char* why = CheckSkeleton(rootMotion))
        return why;
    if (!PoseFits(constant.m_RootMotionSkeletonPose.Get(), rootMotion))
        return "a pose does not match the root-motion skeleton";
    // The array has one entry per root-motion node, or none at all. Its length follows the
    // root-motion skeleton, but its entries, tested next, name nodes of the avatar skeleton.
    if (constant.m_RootMotionSkeletonIndexArray.count &&
        constant.m_RootMotionSkeletonIndexArray.count != NodeCount(rootMotion))
        return "the root-motion index array does not match its skeleton";
    if (!EntriesInRange(constant.m_RootMotionSkeletonIndexArray, nodes))
        return "a root-motion index is out of range";
    const Human* human = constant.m_Human.Get();
    // Kept outside the block below because the reverse index test at the end needs it too. Without
    // a human it is 0, and the reverse array may then hold nothing but -1.
    const uint32_t humanNodes = human ? NodeCount(human->m_Skeleton.Get()) : 0;
    if (human)
    {
        if (const char* why = CheckSkeleton(human->m_Skeleton.Get()))
            return why;
        if (!PoseFits(human->m_SkeletonPose.Get(), human->m_Skeleton.Get()))
            return "a pose does not match the human skeleton";
        // Bone indices name nodes of the human skeleton, not of the avatar skeleton; the hands'
        // indices further down do the same.
        for (int32_t index : human->m_HumanBoneIndex)
            if (!InRangeOrNone(index, humanNodes))
                return "a human bone index is out of range";
        for (int32_t index : human->m_ColliderIndex)
            if (!InRangeOrNone(index, human->m_ColliderArray.count))
                return "a human collider index is out of range";
        // Walks the two links by address so that both hands go through the same test; a hand that
        // is not there is skipped.
        for (const OffsetPtr<Hand>* link : {&human->m_LeftHand, &human->m_RightHand})
            if (const Hand* hand = link->Get())
                for (int32_t index : hand->m_HandBoneIndex)
                    if (!InRangeOrNone(index, humanNodes))
                        return "a hand bone index is out of range";
        // This index is unsigned, so all bits set takes the place of -1 as the mark for none. The
        // others name a human bone, not a skeleton node, hence the fixed limit.
        for (const Handle& handle : human->m_Handles)
            if (handle.m_ParentHumanIndex != 0xFFFFFFFFu && handle.m_ParentHumanIndex >= kHumanBoneCount)
                return "a handle's bone is out of range";
    }
    // An index array whose count differs from the human skeleton's is rebuilt by the
    // avatar's consistency check; its entries must still name avatar nodes.
    if (!EntriesInRange(constant.m_HumanSkeletonIndexArray, nodes))
        return "a human skeleton index is out of range";
    // This array runs the other way: one entry per avatar node, each naming a human node or -1.
    if (constant.m_HumanSkeletonReverseIndexArray.count && constant.m_HumanSkeletonReverseIndexArray.count != nodes)
        return "the reverse index array does not match the avatar skeleton";
    if (!EntriesInRange(constant.m_HumanSkeletonReverseIndexArray, humanNodes))
        return "a reverse human index is out of range";
    return nullptr;
}

// The parameter table comes first since conditions and blend trees are looked up in it. The
// machines come before the layers, which refer to them by index.
const char* CheckControllerConstant(const ControllerConstant& constant, uint32_t clipCount)
{
    const ValueArrayConstant* values = constant.m_Values.Get();
    if (const char* why = CheckValues(values, constant.m_DefaultValues.Get()))
        return why;
    const uint32_t machines = constant.m_StateMachineArray.count;
    for (const OffsetPtr<StateMachineConstant>& link : constant.m_StateMachineArray)
    {
        const StateMachineConstant* machine = link.Get();
        if (!machine)
            return "a state machine is missing";
        const uint32_t states = machine->m_StateConstantArray.count;
        // Also refuses a machine without states, as no default is below 0 states.
        if (machine->m_DefaultState >= states)
            return "a state machine's default state is out of range";
        for (const OffsetPtr<TransitionConstant>& transition : machine->m_AnyStateTransitionConstantArray)
            if (const char* why = CheckTransition(transition.Get(), states, values))
                return why;
        for (const OffsetPtr<StateConstant>& stateLink : machine->m_StateConstantArray)
        {
            const StateConstant* state = stateLink.Get();
            if (!state)
                return "a state is missing";
            for (const OffsetPtr<TransitionConstant>& transition : state->m_TransitionConstantArray)
                if (const char* why = CheckTransition(transition.Get(), states, values))
                    return why;
            // Each state holds one tree index per motion set of its machine. The layers depend on
            // this: their motion set index is checked against the machine alone, not against each
            // state.
            if (state->m_BlendTreeConstantIndexArray.count != machine->m_MotionSetCount)
                return "a state's blend tree indices do not match the motion sets";
            if (state->m_LeafInfoArray.count != state->m_BlendTreeConstantIndexArray.count)
                return "a state's leaf infos do not match its blend tree indices";
            // -1 marks a motion set for which the state has no tree. With two motion sets and one
            // tree, the indices 0 and -1 pass, while 0 and 1 do not.
            if (!EntriesInRange(state->m_BlendTreeConstantIndexArray, state->m_BlendTreeConstantArray.count))
                return "a state's blend tree index is out of range";
            // Goes through the tree array itself, so a tree that no index names still has to be
            // sound.
            for (const OffsetPtr<BlendTreeConstant>& tree : state->m_BlendTreeConstantArray)
                if (const char* why = CheckBlendTree(tree.Get(), values, clipCount))
                    return why;
        }
    }
    for (const OffsetPtr<LayerConstant>& link : constant.m_LayerArray)
    {
        const LayerConstant* layer = link.Get();
        if (!layer)
            return "a layer is missing";
        // A layer without a state machine has no motion set to check either.
        if (layer->m_StateMachineIndex == kNoIndex)
            continue;
        if (layer->m_StateMachineIndex >= machines)
            return "a layer's state machine is out of range";
        // The machine link is followed without a null test: the line above bounds the index, and
        // the first loop has already refused missing machines.
        if (layer->m_StateMachineMotionSetIndex >= constant.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount)
            return "a layer's motion set is out of range";
    }
    return nullptr;
}

// Works out from the leaves up how many leaves can carry weight at once, and returns the root's
// figure. A 1D node whose children count 1, 2 and 1 gives max(1, 3, 3) = 3; the same children
// under a 2D node give 4.
uint32_t GetBlendTreeMaxBlendCount(const BlendTreeConstant& tree)
{
    const uint32_t count = tree.m_NodeArray.count;
    if (!count)
        return 0;
    // Children come after their node (checked on read): one pass from the last node.
    std::vector<uint32_t> leaves(count, 0);
    for (uint32_t i = count; i-- > 0;)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
        if (!node)
            continue;
        // A childless node counts as one leaf whether or not it names a clip.
        if (!node->m_ChildIndices.count)
        {
            leaves[i] = 1;
            continue;
        }
        // A 1D blend weighs at most two neighbouring children at once (a child and the
        // one before it, the first alone); the 2D blends weigh all of them.
        uint64_t total = 0;
        // The sums are kept in 64 bits so that adding two large 32-bit counts cannot wrap; the
        // result is capped when it is stored.
        uint64_t previous = 0;
        for (uint32_t child : node->m_ChildIndices)
        {
            // Only a child after its node has its figure ready in this backward pass. Any other
            // index adds 0 and never reads outside the array.
            const uint64_t own = child > i && child < count ? leaves[child] : 0;
            if (node->m_BlendType == 0)
                total = std::max(total, own + previous);
            else
                total += own;
            previous = own;
        }
        leaves[i] = static_cast<uint32_t>(std::min<uint64_t>(total, 0xFFFFFFFFu));
    }
    return leaves[0];
}

// Returns the name of the first thing lacking, or null when nothing is, which includes an avatar
// that is not human. It asks for more than CheckAvatarConstant, which lets -1 stand for an
// unmapped bone or node.
const char* MissingHumanStageBone(const AvatarConstant& constant)
{
    if (!constant.IsHuman())
        return nullptr;
    const Human& human = *constant.m_Human;
    static const HumanBone kRequired[] = {kHips,         kSpine,         kHead,          kLeftUpperLeg,  kRightUpperLeg,
                                          kLeftLowerLeg, kRightLowerLeg, kLeftFoot,      kRightFoot,     kLeftUpperArm,
                                          kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand,      kRightHand};
    // The bone's value indexes both the mapping and the name table, so the two must stay in the
    // same order. The order of kRequired decides which bone is named when several are unmapped.
    for (HumanBone bone : kRequired)
        if (human.m_HumanBoneIndex[bone] < 0)
            return kHumanBoneNames[bone];
    // The array needs one entry per human node before its entries can be judged: a shorter one
    // would pass the loop below with nodes left out.
    if (constant.m_HumanSkeletonIndexArray.count != human.m_Skeleton->NodeCount())
        return "the human skeleton's avatar nodes";
    for (int32_t node : constant.m_HumanSkeletonIndexArray)
        if (node < 0)
            return "a human skeleton node in the avatar skeleton";
    return nullptr;
}
}
