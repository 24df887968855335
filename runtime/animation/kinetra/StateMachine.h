#pragma once
// State machine evaluation: each frame every state machine of a controller advances its
// current state's time, takes up go-to requests (Play, CrossFade), tests transitions in
// priority order, progresses a running transition and publishes, per motion set, the
// weighted clips of its current and next state. Triggers used by a transition are
// reset when that transition ends, after all state machines have run.
#include "runtime/animation/kinetra/ControllerBlocks.h"

#include <cstdint>

namespace kinetra
{
struct AnimationSet;

// Transition ids kept in the state machine memory.
inline constexpr uint32_t kAnyStateTransitionBase = 20000;
inline constexpr uint32_t kGotoTransitionId = 30000;

// Condition modes, as the controller rows write them.
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

struct StateMachineInput
{
    float m_DeltaTime = 0;
    ValueArray* m_Values = nullptr;
    const float* m_MotionSetWeights = nullptr;
    GotoStateInfo* m_GotoState = nullptr;
};

struct TransitionTestRecord
{
    const ValueArray* m_Values = nullptr;
    float m_Time = 0;
    float m_Duration = 0;
    float m_PreviousTime = 0;
};

struct TransitionTestResult
{
    bool m_Fired = false;
    float m_Overshoot = 0;
};

// Does nothing without a controller constant or its blocks.
void EvaluateStateMachines(const AvatarConstant& avatar, AvatarInput& input, AvatarOutput& output,
                           AvatarRuntimeMemory& memory, AvatarWorkspace& workspace,
                           const ControllerConstant* controller, const AnimationSet* set);
void EvaluateStateMachine(const StateMachineConstant& machine, StateMachineInput& input, StateMachineOutput& output,
                          StateMachineRuntimeMemory& memory, StateMachineWorkspace& workspace,
                          const AnimationSet* set);

TransitionTestResult TestTransition(const TransitionConstant& transition, const TransitionTestRecord& record,
                                    const ValueArrayConstant* values);
const TransitionConstant* GetTransitionById(const StateMachineConstant& machine, const StateConstant& state,
                                            uint32_t id);
// The first state whose path or name id is `id`, or -1.
int32_t FindStateById(const StateMachineConstant& machine, uint32_t id);
// The state index with that id in the state machine of the layer, or -1.
int32_t FindStateIndex(const ControllerConstant& controller, uint32_t layer, uint32_t id);
}
