#pragma once
// The mutable state of one Animator's evaluation, one tree of plain records linked by
// OffsetPtr in the Animator's allocator: the avatar's root and feet, and for a bound
// controller each state machine's position and times, the layers' weights, transition
// blending buffers and the current parameter values.
#include "runtime/animation/BlobTransfer.h"
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/ValueArray.h"

#include <cstdint>

namespace kinetra
{
struct AnimationSet;
struct ControllerConstant;

struct alignas(16) RootMotionOutput
{
    xform m_DX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0;
};

struct StateMachineRuntimeMemory
{
    BlobArray<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

struct TransitionBlendState
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<RootMotionOutput> m_MotionBlending;
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor = 0;
};

struct ControllerRuntimeMemory
{
    BlobArray<OffsetPtr<StateMachineRuntimeMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<TransitionBlendState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
};

struct alignas(16) AvatarRuntimeMemory
{
    OffsetPtr<ControllerRuntimeMemory> m_ControllerMemory;
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot{0, 0, 0, 0};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

// The names the evaluation stages use for the recorded blocks above.
using MotionOutput = RootMotionOutput;
using StateMachineMemory = StateMachineRuntimeMemory;
using BlendingState = TransitionBlendState;
using ControllerMemory = ControllerRuntimeMemory;
using AvatarMemory = AvatarRuntimeMemory;

// A layer's request to go to a state (Play, CrossFade), read and cleared by the state
// machine. State id 0 means the current state.
struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionTime = 0;
    // Seconds added to the next state's start time, consumed when used.
    float m_TimeOffset = 0;
};

// What the animator asks of one frame.
struct AvatarInput
{
    GotoStateInfo* m_GotoStateInfos = nullptr;
    float m_DeltaTime = 0;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_FeetPivotWeight = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_Reserved = false;
    uint32_t m_ReservedWord = 0;
    bool m_LayersAffectMassCenter = false;
};

struct ControllerWorkspace;
struct BodyMuscleLanes;

// Scratch of one evaluation. Human poses only for a human avatar with a skeleton,
// root-motion poses only for a generic avatar with a root-motion skeleton.
struct alignas(16) AvatarWorkspace
{
    SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    SkeletonPose* m_BodySkeletonPoseScratch = nullptr;
    SkeletonPose* m_RootMotionSkeletonPoseLocal = nullptr;
    SkeletonPose* m_RootMotionSkeletonPoseGlobal = nullptr;
    HumanPose* m_HumanPoseScratch = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    xform m_AvatarXAfterMotion;
    float4 m_FootSpeeds{0, 0, 0, 0};
    bool m_IKOnFeet = false;
    // Facts of the human's skeleton the passes would otherwise find again every frame:
    // whether the limbs can be worked on in lockstep for the twists and for IK.
    bool m_LimbTwistsSeparate = false;
    bool m_IKLimbsSeparate = false;
    bool m_LimbTwistsTurnDirectly = false;
    // The share of each human bone's position in the body's mass centre.
    float m_MassCenterWeights[kHumanBoneCount] = {};
    // The body bones' muscle constants in rows (MakeBodyMuscleLanes).
    BodyMuscleLanes* m_BodyMuscleLanes = nullptr;
};

// What one evaluation produces; null members are not made for this avatar.
struct AvatarOutput
{
    ValueArray* m_DynamicValues = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    MotionOutput* m_Motion = nullptr;
    HumanPose* m_RootPose = nullptr;
    HumanPose* m_FullPose = nullptr;
};

// What writing a bool or trigger parameter answered.
enum SetParameterResult : int
{
    kParameterWritten = 0,
    kParameterNotBool = 1,
    kParameterNotFound = 2,
    kParameterNoControllerMemory = 3,
    kParameterDrivenByCurve = 4,
};

// Writes the value byte into the bool slot of the parameter with that name hash. The
// checks run in the order of the codes' precedence: no memory (3), no parameter (2),
// driven by a clip curve (4), not a bool or trigger (1).
int SetBoolValue(AvatarRuntimeMemory* memory, const ControllerConstant* controller, const AnimationSet* set,
                 uint32_t id, uint8_t value);
}
