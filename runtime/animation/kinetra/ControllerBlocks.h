#pragma once
// The controller's run-time blocks: the recorded memory (state machines, layer weights,
// parameter values, interrupted-transition snapshots) and the workspace of one
// evaluation (blend tree scratch, leaf lists per motion set, per-leaf outputs, masks,
// consumed triggers). Everything is sized here, once, from the constants and the
// animation set's leaf capacity; the per-frame stages allocate nothing.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/BlendTree.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"

#include <cstdint>

namespace kinetra
{
struct AnimationSet;
struct AvatarConstant;
struct ClipSamplingState;

// The weighted clips of one state for one motion set; each array has capacity entries.
struct LeafList
{
    uint32_t m_Count = 0;
    uint32_t* m_ClipIndices = nullptr;
    float* m_Weights = nullptr;
    bool* m_Reverse = nullptr;
    bool* m_Mirror = nullptr;
    float* m_CycleOffsets = nullptr;
};

struct StateLeafSet
{
    LeafList* m_Leaves = nullptr; // one per motion set
    float m_Time = 0;
    float m_PreviousTime = 0;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0;
    StateLeafSet m_Current;
    StateLeafSet m_Next;
    uint32_t m_MotionSetCount = 0;
    uint32_t m_LeafCapacity = 0;
};

// One blend tree input, output and workspace per motion set.
struct BlendTreeWorkspaceSet
{
    BlendTreeInput** m_Inputs = nullptr;
    BlendTreeOutput** m_Outputs = nullptr;
    BlendTreeWorkspace** m_Workspaces = nullptr;
    uint32_t m_Count = 0;
};

struct StateMachineWorkspace
{
    BlendTreeWorkspaceSet* m_BlendTrees = nullptr;
    const ValueArrayConstant* m_Values = nullptr;
    bool** m_ConsumedTriggers = nullptr;
};

struct ClipOutputArrays
{
    ValueArray** m_Values = nullptr;
    MotionOutput** m_Motions = nullptr;
    HumanPose** m_HumanPoses = nullptr;
    float* m_Weights = nullptr;
    uint32_t m_Count = 0;
};

struct LeafClipInfo
{
    int32_t m_ClipIndex = -1;
    int32_t m_Layer = -1;
    float m_Weight = 0;
    float m_PreviousTime = 0;
    float m_Time = 0;
    bool m_Reverse = false;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    StateMachineOutput** m_StateMachineOutputs = nullptr;
    uint32_t m_StateMachineCount = 0;
    float* m_MotionSetWeights = nullptr;
    ClipOutputArrays* m_ClipOutputs = nullptr;
    // Reused by every layer; its mask is not used.
    ValueArray* m_LayerValues = nullptr;
    MotionOutput* m_LayerMotion = nullptr;
    HumanPose* m_LayerHumanPose = nullptr;
    float m_LayerBlendFactor = 0;
    uint32_t m_LeafInfoCount = 0;
    LeafClipInfo* m_LeafInfos = nullptr;
    ValueArray* m_ClipStartValues = nullptr;
    ValueArray* m_ClipStopValues = nullptr;
    ValueArrayMask* m_LeafMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_ReadMask = nullptr;
    // One per bool or trigger parameter, indexed like the bool values; cleared each frame.
    bool* m_ConsumedTriggers = nullptr;
    uint32_t m_ConsumedTriggerCount = 0;
    // The clips' sampling states, one per clip slot of the set (made by clip sampling).
    ClipSamplingState** m_ClipSamplingStates = nullptr;
    bool m_IKPending = false;
    bool m_PoseWritePending = false;
};

// The leaf capacity of a controller: the set's maxBlendedClipCount, at least 2, and
// never more than twice the most leaf nodes of one blend tree (a tree writes each leaf
// once; trees sharing children could otherwise ask for any size).
uint32_t LeafCapacity(const AnimationSet* set, const ControllerConstant& controller);

ControllerRuntimeMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                                const AnimationSet* set, const ValueArrayConstant& dynamicValues,
                                                memory::Allocator& allocator);
void DestroyControllerMemory(ControllerRuntimeMemory* memory, memory::Allocator& allocator);
StateMachineRuntimeMemory* CreateStateMachineMemory(const StateMachineConstant& machine,
                                                    memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineRuntimeMemory* memory, memory::Allocator& allocator);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               const AnimationSet* set, const ValueArrayConstant& dynamicValues,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t leafCapacity,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount,
                                                   uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator);
ClipOutputArrays* CreateClipOutputArrays(uint32_t slotCount, bool hasRootMotion, bool human,
                                         memory::Allocator& allocator);
// The arrays and every block they point to.
void DestroyClipOutputArrays(ClipOutputArrays* arrays, memory::Allocator& allocator);

// The goto-state array of the avatar input: one zeroed record per layer.
void CreateGotoStateInfos(AvatarInput& input, const ControllerConstant& controller, memory::Allocator& allocator);
}
