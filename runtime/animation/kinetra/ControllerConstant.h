/*
 * Holds a controller as a tree of plain records, and each record hands its fields to a transfer
 * object in one fixed order. Evaluation data runs from a layer to a state machine, then through a
 * state and its blend tree down to nodes that refer to clips. Some of these steps are owned links,
 * while others are bare indices into an array of an enclosing record. The transfer methods copy
 * what they are given and check no index, so a constant that was read must pass
 * CheckControllerConstant before the runtime follows it. Reordering the transfer calls in a record
 * changes its stored layout.
 */
#pragma once
// The controller constant: layers, state machines, states, transitions with their
// conditions, blend trees and the parameter tables of an animator controller, linked
// by OffsetPtr inside the controller's allocator and stored field by field in the
// orders below. Parameter, state and path ids are CRC-32 hashes of their names.
#include "runtime/animation/BlobTransfer.h"
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/ValueArray.h"

#include <cstdint>

namespace kinetra
{
// Zero cannot mean "none" because it is the first valid entry. The largest 32-bit value can: a
// test such as index < count is false for it whatever the count, so a bounds check also turns away
// an unset index.
inline constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// Sixty-four mask bits kept as two separate words. A new mask has every bit clear.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
    }
};

// The weight is tied to a path hash rather than to a bone index, so an entry does not depend on
// the order of the bones in a skeleton.
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    BlobArray<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Data, "m_Data");
    }
};

// A new one holds the defaults of InitLayerConstant; the reader overwrites them.
struct LayerConstant
{
    // Index into the controller's state machine array, or kNoIndex for a layer without one.
    // Because this is an index and not an owned link, several layers can name the same machine and
    // differ in the motion set they take from it.
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    // Reached through a link because its length varies, whereas the body mask has a fixed size and
    // sits inside the layer itself.
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        // The cast is only text in the name passed on. The member is already a plain int32_t and
        // is transferred as one.
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        // Aligning after the trailing bools makes whatever is stored next begin at an aligned
        // position. Leaving it out, or adding a field behind it, would shift the data that
        // follows. The other records that end in bools do the same.
        transfer.Align();
    }
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = 1;
    // The id of a controller parameter, not its position in the table. CheckControllerConstant
    // expects the controller to have a parameter with this id.
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

// Used both for the transitions of a single state and for a machine's any-state transitions. The
// record does not say which state it leaves; that follows from the array that holds it.
struct TransitionConstant
{
    BlobArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Index into the state array of the machine that owns the transition, so reordering or
    // removing states means renumbering this field as well as the machine's default state.
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_Atomic = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionConstantArray, "m_ConditionConstantArray");
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_Atomic, "m_Atomic");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

struct LeafInfoConstant
{
    BlobArray<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_IDArray, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

struct Vector2Value
{
    float x = 0;
    float y = 0;

    // The type string is the stored name and differs from the C++ name, so renaming the struct
    // must not change it.
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Wraps a single array so that the 2D blend data can hold an array of lists, each with its own
// length.
struct MotionNeighborList
{
    BlobArray<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NeighborArray, "m_NeighborArray");
    }
};

// The 1D data keeps the 2D data's type name, as stored.
struct Blend1dDataConstant
{
    BlobArray<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

// All five arrays are transferred as they are and nothing here derives one from another. Code that
// changes the child positions must therefore bring the magnitudes, pair values and neighbor lists
// into line itself.
struct Blend2dDataConstant
{
    BlobArray<Vector2Value> m_ChildPositionArray;
    BlobArray<float> m_ChildMagnitudeArray;
    BlobArray<Vector2Value> m_ChildPairVectorArray;
    BlobArray<float> m_ChildPairAvgMagInvArray;
    BlobArray<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ChildPositionArray, "m_ChildPositionArray");
        transfer.Transfer(m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        transfer.Transfer(m_ChildPairVectorArray, "m_ChildPairVectorArray");
        transfer.Transfer(m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
        transfer.Transfer(m_ChildNeighborListArray, "m_ChildNeighborListArray");
    }
};

// Layers read from a stream start from InitLayerConstant's defaults.
LayerConstant* ConstructBlobRecord(memory::Allocator& allocator, LayerConstant*);

// A new one holds the defaults of InitBlendTreeNodeConstant.
struct BlendTreeNodeConstant
{
    static constexpr int kVersion = 2;
    uint32_t m_BlendType = 0;
    // This field and the next hold parameter ids rather than indices, but use the same kNoIndex
    // marker while unset.
    uint32_t m_BlendEventID = kNoIndex;
    uint32_t m_BlendEventYID = kNoIndex;
    // Positions in the node array of the same tree, not links. Two parents can therefore name the
    // same child, which is why the leaf capacity is bounded by the number of leaf nodes and not by
    // the number of paths to them.
    BlobArray<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID = kNoIndex;
    // Unset is kNoIndex, since 0 would silently select the first clip.
    uint32_t m_ClipIndex = kNoIndex;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is set before the first field, so the transfer knows it by the time any
        // field is handled. This is the only record here that sets one.
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        transfer.Transfer(m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_ClipIndex, "m_ClipIndex");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

// Blend tree nodes read from a stream start from InitBlendTreeNodeConstant's defaults.
BlendTreeNodeConstant* ConstructBlobRecord(memory::Allocator& allocator, BlendTreeNodeConstant*);

// The tree is stored flat: its shape lies entirely in the child indices of the nodes, so inserting
// or removing a node shifts the indices that point past it.
struct BlendTreeConstant
{
    BlobArray<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NodeArray, "m_NodeArray");
    }
};

// The leaf infos carry their own count in memory as they do when stored; a read
// constant is accepted only when it equals the count of the blend-tree index array.
struct StateConstant
{
    BlobArray<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // Entries select from m_BlendTreeConstantArray and may repeat. With entries 0, 1, 0 there are
    // three leaf infos but only two trees, so the length of this array must not be used to bound
    // the tree array. The entries are signed, unlike the other indices here: -1 compared with an
    // unsigned count becomes 4294967295, the value of kNoIndex.
    BlobArray<int32_t> m_BlendTreeConstantIndexArray;
    BlobArray<LeafInfoConstant> m_LeafInfoArray;
    BlobArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    // Starts at 1 and not 0, unlike the other numeric fields of a new state.
    float m_Speed = 1.0f;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_TransitionConstantArray, "m_TransitionConstantArray");
        transfer.Transfer(m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
        transfer.Transfer(m_LeafInfoArray, "m_LeafInfoArray");
        transfer.Transfer(m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

struct StateMachineConstant
{
    BlobArray<OffsetPtr<StateConstant>> m_StateConstantArray;
    BlobArray<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    // Index into m_StateConstantArray. The initial 0 is a valid state only once the array has at
    // least one entry.
    uint32_t m_DefaultState = 0;
    // The run-time blocks built for a machine keep one leaf list and one blend tree workspace per
    // motion set, so this count determines their size.
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateConstantArray, "m_StateConstantArray");
        transfer.Transfer(m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct ControllerConstant
{
    // Layers and machines are separate arrays joined by each layer's index, so their counts need
    // not match. Removing a machine means renumbering the layers that refer to later ones.
    BlobArray<OffsetPtr<LayerConstant>> m_LayerArray;
    BlobArray<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    // Must agree with m_Values: the slots described there are positions in these default values,
    // so a parameter added to one needs its place in the other.
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LayerArray, "m_LayerArray");
        transfer.Transfer(m_StateMachineArray, "m_StateMachineArray");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_DefaultValues, "m_DefaultValues");
    }
};

// Why a read controller constant cannot be evaluated safely, or null. Checks every
// index the runtime follows: each layer's state machine (or kNoIndex), default and
// destination states, condition and blend parameter ids (parameters of the
// controller), blend-tree children and the blend-tree indices of states, leaf-info
// counts, the parameter slots against the default values, and every link present.
const char* CheckControllerConstant(const ControllerConstant& constant, uint32_t clipCount);

// The largest number of clips the tree's root node blends at once (0 without nodes).
uint32_t GetBlendTreeMaxBlendCount(const BlendTreeConstant& tree);
}
