// The Animator batch update and the AnimatorManager. The first stage advances the state
// machines, blends the clips and integrates root motion on worker jobs (one per
// Animator), then fires clip events and moves the game objects on the main thread; the
// second evaluates humanoid poses and IK (with "OnAnimatorIK" between the job groups)
// and writes poses and properties. Jobs touch only their own Animator's data and
// transforms; everything that calls scripts or sends messages stays on the main thread.
#include "runtime/animation/Animator.h"

#include "runtime/animation/AnimationClip.h"
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/AnimatorController.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/AvatarPasses.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/LayerEvaluation.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/StateMachine.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Advances and poses a batch of Animators in two stages that UpdateAnimators can run together or
// in separate calls. The first stage leaves its results in each Animator's output, memory and
// workspace, and the second reads them from there, so it relies on an earlier first stage. Two
// workspace flags, m_IKPending and m_PoseWritePending, decide which Animators a second-stage job
// works on. AnimatorManager keeps one list for the frame update and one for the fixed update, and
// player loop hooks run each list's stages through the global g_Manager. Callbacks can unbind an
// Animator midway, so HasBoundData is asked again after each point where scripts may have run.
extern ComponentMessage kOnAnimatorMove, kOnAnimatorMoveBuiltin, kOnAnimatorIK;

namespace
{
// The game object's message bits for the script callbacks (set by script components).
constexpr uint32_t kSupportsAnimatorMove = 1u << 6;
constexpr uint32_t kSupportsAnimatorIK = 1u << 7;

AnimatorManager* g_Manager = nullptr;
JobScheduler* g_Scheduler = nullptr;
// True only while SetAnimatorJobScheduler has supplied a non-null scheduler; otherwise Scheduler()
// asks GetJobScheduler() on each use.
bool g_SchedulerSet = false;

JobScheduler* Scheduler()
{
    return g_SchedulerSet ? g_Scheduler : GetJobScheduler();
}

// q / |q| through the reciprocal square root refined twice (no division, no sqrt).
kinetra::float4 NormalizeQuat(const kinetra::float4& q)
{
    // Squared length. The test below is written as a negation so that NaN, which fails every
    // comparison, also gives the identity rotation, as a zero quaternion does.
    const float d = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(d > 0.0f))
        return kinetra::float4(0, 0, 0, 1);
    float r = 1.0f / std::sqrt(d);
    // A Newton step towards 1/sqrt(d); an exact r is left as it is. With d = 4 and r = 0.5 the
    // factor is 1.5 - 0.5 * 4 * 0.25 = 1, so r stays 0.5.
    r = r * (1.5f - 0.5f * d * r * r);
    r = r * (1.5f - 0.5f * d * r * r);
    return kinetra::float4(q.x * r, q.y * r, q.z * r, q.w * r);
}

Quaternionf ToQuat(const kinetra::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// A humanoid avatar always counts as having root motion; another one needs a root motion bone,
// where -1 means none.
bool HasRootMotion(const kinetra::AvatarConstant& avatar)
{
    return avatar.IsHuman() || avatar.m_RootMotionBoneIndex != -1;
}

// Null both when the Animator has no game object and when that object is inactive in the
// hierarchy, so callers need one test.
GameObject* ActiveGameObject(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy() ? gameObject : nullptr;
}

const kinetra::AnimationSet* SetOf(Animator& animator)
{
    AnimationSetBindings* bindings = animator.GetAnimationSetBindings();
    return bindings ? bindings->animationSet : nullptr;
}

// Runs on a worker thread for one bound Animator. The state machines are evaluated before the
// layers, since both work through the same output, memory and workspace, and root motion comes
// last because it reads the m_Motion of that output.
int StateMachineJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    // Cleared first, so an Animator without root motion reports no movement instead of the delta
    // of its last update.
    animator.SetDeltaMotion(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1));
    const kinetra::AvatarConstant& avatar = *animator.GetAvatarConstantPtr();
    kinetra::AvatarInput& input = *animator.GetInput();
    kinetra::AvatarOutput& output = *animator.GetOutput();
    kinetra::AvatarRuntimeMemory& memory = *animator.GetMemory();
    kinetra::AvatarWorkspace& workspace = *animator.GetWorkspace();
    kinetra::EvaluateStateMachines(avatar, input, output, memory, workspace, animator.GetControllerConstant(),
                                   SetOf(animator));
    kinetra::EvaluateControllerLayers(*animator.GetControllerBindings()->bindingConstant, input, output, memory,
                                      workspace, *animator.GetClipMemory());
    if (HasRootMotion(avatar) && output.m_Motion)
    {
        // The rotation is read before IntegrateAvatarRoot receives the same memory, so the delta
        // is turned by the orientation the avatar had at the start of this step.
        const kinetra::float4 q = NormalizeQuat(memory.m_AvatarX.q);
        const kinetra::xform& dx = output.m_Motion->m_DX;
        const Vector3f scaled(dx.t.x * memory.m_AvatarX.s.x, dx.t.y * memory.m_AvatarX.s.y,
                              dx.t.z * memory.m_AvatarX.s.z);
        // The clip's local step is scaled and then rotated into the avatar's orientation. A step
        // of (0, 0, 1) at scale 2, with the avatar turned by (0, 0.7071, 0, 0.7071), becomes (0,
        // 0, 2) and then about (2, 0, 0). The rotation delta is only normalized.
        animator.SetDeltaMotion(RotateVectorByQuat(ToQuat(q), scaled), ToQuat(NormalizeQuat(dx.q)));
        kinetra::IntegrateAvatarRoot(avatar, input, output, memory, workspace);
    }
    return 0;
}

int HumanPoseJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    kinetra::RetargetPass(*animator.GetAvatarConstantPtr(), *animator.GetInput(), *animator.GetOutput(),
                          *animator.GetMemory(), *animator.GetWorkspace(), animator.GetControllerConstant());
    return 0;
}

// Does nothing unless SetFlags marked this Animator for IK. The flag is not cleared here; the next
// SetFlags call replaces it. After solving, the human pose is copied to the avatar skeleton, which
// is what WritePoseJob reads.
int HumanIKJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    kinetra::ControllerWorkspace* cw = animator.GetWorkspace()->m_ControllerWorkspace;
    if (!cw || !cw->m_IKPending)
        return 0;
    kinetra::IKPass(*animator.GetAvatarConstantPtr(), *animator.GetInput(), *animator.GetOutput(),
                    *animator.GetMemory(), *animator.GetWorkspace(), animator.GetControllerConstant());
    kinetra::WriteHumanPoseToAvatarSkeleton(*animator.GetAvatarConstantPtr(), *animator.GetInput(),
                                            *animator.GetOutput(), *animator.GetMemory(), *animator.GetWorkspace());
    return 0;
}

// Writes the pose either straight to the transforms or, without a transform hierarchy, into the
// skeleton pose in the output, which the main thread later copies to the exposed transforms.
int WritePoseJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    kinetra::ControllerWorkspace* cw = animator.GetWorkspace()->m_ControllerWorkspace;
    if (!cw || !cw->m_PoseWritePending)
        return 0;
    // Clearing the flag makes the write happen once per request: the closing WritePoseJob pass
    // over all Animators returns at once for humans already written.
    cw->m_PoseWritePending = false;
    const kinetra::AvatarConstant& avatar = *animator.GetAvatarConstantPtr();
    kinetra::AvatarOutput& output = *animator.GetOutput();
    ControllerBindings* bindings = animator.GetControllerBindings();
    if (animator.GetHasTransformHierarchy())
    {
        // The humanoid skeleton goes first and the bound curve values second, so a transform
        // covered by both ends with the bound value.
        if (avatar.IsHuman() && output.m_SkeletonPose && animator.GetAvatarBindings())
            WriteSkeletonPoseToTransforms(*animator.GetAvatarBindings(), *output.m_SkeletonPose);
        GameObject* gameObject = animator.GetGameObjectPtr();
        if (bindings && output.m_DynamicValues)
            WriteBoundTransformValues(*bindings, *output.m_DynamicValues,
                                      gameObject ? gameObject->GetTransformComponent() : nullptr);
        return 0;
    }
    if (!avatar.m_AvatarSkeleton || !output.m_SkeletonPose || !output.m_DynamicValues || !bindings ||
        !bindings->bindingConstant)
        return 0;
    const kinetra::Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    kinetra::SkeletonPose& pose = *output.m_SkeletonPose;
    // The avatar's default pose is preferred; m_AvatarSkeletonPose stands in when there is none.
    // With neither, the generic values are not written and the pose keeps what it held.
    const kinetra::SkeletonPose* defaults = avatar.m_DefaultPose ? avatar.m_DefaultPose.Get()
                                                                 : avatar.m_AvatarSkeletonPose.Get();
    if (defaults && bindings->bindingConstant->skeletonValueIndices && pose.m_X.count >= skeleton.NodeCount())
    {
        const int32_t* humanNodes = avatar.IsHuman() && avatar.m_HumanSkeletonReverseIndexArray.count
                                        ? avatar.m_HumanSkeletonReverseIndexArray.begin()
                                        : nullptr;
        kinetra::WriteGenericSkeletonPose(skeleton, *defaults, *output.m_DynamicValues,
                                          bindings->bindingConstant->skeletonValueIndices, pose, humanNodes, 0);
    }
    // For a non-human avatar node 0 takes the avatar's own transform, so the conversion below
    // places the whole skeleton where the avatar stands. It has to follow
    // WriteGenericSkeletonPose, which fills the same pose.
    if (!avatar.IsHuman() && pose.m_X.count)
        pose.m_X[0] = animator.GetMemory()->m_AvatarX;
    // Source and destination are the same pose, so the local values are gone afterwards. A second
    // conversion without refilling the pose would apply the parents twice, which is why a repeated
    // write for a human is always requested together with a new IK pass.
    kinetra::LocalPoseToGlobal(skeleton, pose, pose);
    // Tells the last loop of UpdateAnimators that the skeleton pose may be copied to the exposed
    // transforms.
    animator.GetMemory()->m_SkeletonPoseOutputReady = true;
    return 0;
}

// The Animators of one call, held on the stack for the usual few.
class AnimatorList
{
public:
    explicit AnimatorList(int capacity)
    {
        // Up to 16 Animators use the inline array and 17 or more the vector. The vector is sized
        // once here, so m_Data stays valid for the list's lifetime.
        if (capacity > static_cast<int>(kInline))
        {
            m_More.resize(static_cast<size_t>(capacity));
            m_Data = m_More.data();
        }
    }
    // Not copyable, because m_Data may point into the object itself and a copy would still point
    // at the source's array.
    AnimatorList(const AnimatorList&) = delete;
    AnimatorList& operator=(const AnimatorList&) = delete;
    // At most the capacity given.
    void push_back(Animator* animator) { m_Data[m_Size++] = animator; }
    // Keeps the storage, so the second stage can refill the list up to the same capacity.
    void clear() { m_Size = 0; }
    bool empty() const { return m_Size == 0; }
    Animator* const* begin() const { return m_Data; }
    Animator* const* end() const { return m_Data + m_Size; }
    int size() const { return static_cast<int>(m_Size); }

private:
    static constexpr size_t kInline = 16;
    // Left uninitialized; only the first m_Size entries are ever read.
    Animator* m_Inline[kInline];
    std::vector<Animator*> m_More;
    Animator** m_Data = m_Inline;
    size_t m_Size = 0;
};

// One job per listed Animator that is still bound; the caller's thread helps and waits.
void RunJobGroup(const AnimatorList& list, JobScheduler::JobFunction function)
{
    if (list.empty())
        return;
    JobScheduler* scheduler = Scheduler();
    // Without a scheduler, or when no group can be reserved, the jobs run one after another on the
    // calling thread. Either way all work is finished on return, which the next job group and the
    // main-thread steps depend on.
    const int group = scheduler ? scheduler->ReserveGroup(list.size()) : -1;
    if (group < 0)
    {
        for (Animator* animator : list)
            if (animator->HasBoundData())
                function(animator);
        return;
    }
    // Boundness is tested again here because callbacks between two groups may have unbound an
    // Animator, and the job functions dereference its data without checking. The group size is
    // therefore an upper limit.
    for (Animator* animator : list)
        if (animator->HasBoundData())
            scheduler->AddJob(group, function, animator);
    scheduler->CompleteGroup(group);
}

// Walks the leaf clips recorded in the workspace and fires the events each one passed in this
// step. The clip list is fetched once, while the workspace is fetched anew for every leaf because
// a handler may have changed it.
void FireAnimationEvents(Animator& animator)
{
    RuntimeAnimatorController* controller = animator.GetRuntimeAnimatorController();
    if (!controller)
        return;
    const AnimationClipList clips = controller->GetAnimationClips();
    for (uint32_t i = 0;; ++i)
    {
        // Handlers run script code: a disabled or unbound Animator fires nothing more.
        if (!animator.HasBoundData() || !animator.GetEnabled())
            break;
        kinetra::ControllerWorkspace* cw = animator.GetWorkspace()->m_ControllerWorkspace;
        if (!cw || i >= cw->m_LeafInfoCount)
            break;
        // Copied by value, so the entry stays usable while handlers run.
        const kinetra::LeafClipInfo info = cw->m_LeafInfos[i];
        // A negative index or one past the controller's clip slots is skipped, and the remaining
        // leaves are still handled.
        if (info.m_ClipIndex < 0 || static_cast<size_t>(info.m_ClipIndex) >= clips.size())
            continue;
        AnimationClip* clip = clips[static_cast<size_t>(info.m_ClipIndex)].Get();
        if (!clip || !clip->HasEvents())
            continue;
        // Backward playback swaps the ends so that the interval still runs upwards: going from 0.8
        // to 0.6 asks for the events between 0.6 and 0.8.
        if (info.m_Reverse)
            clip->FireEventsInInterval(info.m_Time, info.m_PreviousTime, &animator);
        else
            clip->FireEventsInInterval(info.m_PreviousTime, info.m_Time, &animator);
    }
}

// Moves the game object by the first way that applies: a script's "OnAnimatorMove", built-in root
// motion, or root values animated by curves. A script that handles the message replaces the other
// two entirely, even if it moves nothing.
void ApplyRootMotionStep(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!transform)
        return;
    // Asked before any message goes out, while the Animator is known to be bound, since the avatar
    // constant is dereferenced here.
    const bool available = HasRootMotion(*animator.GetAvatarConstantPtr());
    if (gameObject->GetMessageInterest() & kSupportsAnimatorMove)
    {
        MessageData none;
        animator.BroadcastToGameObject(kOnAnimatorMove, none);
    }
    else if (animator.GetApplyRootMotion() && available)
    {
        kinetra::AvatarRuntimeMemory* memory = animator.GetMemory();
        kinetra::AvatarOutput* output = animator.GetOutput();
        AnimatorMoveArgs args;
        args.deltaPosition = animator.GetDeltaPosition();
        args.targetRotation = memory ? ToQuat(NormalizeQuat(memory->m_AvatarX.q)) : Quaternionf(0, 0, 0, 1);
        args.gravityWeight = output && output->m_Motion ? output->m_Motion->m_GravityWeight : 0.0f;
        // A receiver of the built-in message sets this to take over the move. If it stays false,
        // the transform is set below, using args.targetRotation as the receivers left it.
        args.handled = false;
        MessageData data = MessageData::Pointer(kMessageParameterAnimatorMove, &args);
        animator.BroadcastToGameObject(kOnAnimatorMoveBuiltin, data);
        if (!args.handled)
        {
            // Fetched again because the broadcast may have unbound the Animator and made the
            // earlier pointer stale.
            memory = animator.GetMemory();
            const Vector3f position =
                memory ? Vector3f(memory->m_AvatarX.t.x, memory->m_AvatarX.t.y, memory->m_AvatarX.t.z)
                       : Vector3f(0, 0, 0);
            // Announced at once: the root's hierarchy is told of the move before the second
            // stage writes the pose.
            transform->SetPositionAndRotation(position, args.targetRotation);
        }
    }
    else if (ControllerBindings* bindings = animator.HasBoundData() ? animator.GetControllerBindings() : nullptr;
             bindings && HasBoundRootValues(*bindings) && animator.GetOutput() && animator.GetOutput()->m_DynamicValues)
        WriteRootTransformValues(*bindings, *animator.GetOutput()->m_DynamicValues, *transform);
    // Whichever way was taken, the transform's real position and rotation are copied back, so the
    // next step integrates from where the object stands, including changes made by scripts or a
    // move handler. The scale is left alone.
    if (kinetra::AvatarRuntimeMemory* memory = animator.GetMemory())
    {
        const Vector3f p = transform->GetPosition();
        const Quaternionf q = transform->GetRotation();
        memory->m_AvatarX.t = kinetra::float4(p.x, p.y, p.z, 0.0f);
        memory->m_AvatarX.q = kinetra::float4(q.x, q.y, q.z, q.w);
    }
}

// Sent only if the object's interest bits say a script listens, which spares the broadcast for the
// rest.
void SendAnimatorIK(Animator& animator, int layer)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (!gameObject || !(gameObject->GetMessageInterest() & kSupportsAnimatorIK))
        return;
    MessageData data = MessageData::Int(layer);
    animator.BroadcastToGameObject(kOnAnimatorIK, data);
}

// Sets both requests outright, so passing false withdraws one left from an earlier pass. An
// unbound Animator, or one without a controller workspace, is ignored.
void SetFlags(Animator& animator, bool pose, bool write)
{
    if (!animator.HasBoundData())
        return;
    if (kinetra::ControllerWorkspace* cw = animator.GetWorkspace()->m_ControllerWorkspace)
    {
        cw->m_IKPending = pose;
        cw->m_PoseWritePending = write;
    }
}

uint32_t LayerCount(Animator& animator)
{
    const kinetra::ControllerConstant* controller = animator.GetControllerConstant();
    return controller ? controller->m_LayerArray.count : 0;
}
}

// Passing null returns to the scheduler of GetJobScheduler().
void SetAnimatorJobScheduler(JobScheduler* scheduler)
{
    g_Scheduler = scheduler;
    g_SchedulerSet = scheduler != nullptr;
}

// The caller's array must hold at least count valid pointers. A stage runs only if its argument is
// exactly 1; any other value skips it.
void UpdateAnimators(Animator* const* animators, int count, float deltaTime, int runFirstStage, int runSecondStage,
                     float unscaledDeltaTime)
{
    // Script callbacks (animation events, "OnAnimatorMove", "OnAnimatorIK") may destroy
    // Animators and their objects while the list below holds them: their deletion waits
    // for the end of the update.
    ObjectDeletionDeferral deferral;
    AnimatorList list(count);
    if (runFirstStage == 1)
    {
        for (int i = 0; i < count; ++i)
            if (animators[i]->IsBound())
                list.push_back(animators[i]);
        const bool playing = IsPlayModeActive();
        for (Animator* animator : list)
        {
            // Unscaled time applies only in play mode. With a time scale of 0.5, a 0.02 s frame
            // and speed 2, a normal Animator advances 0.01 * 2 = 0.02 s and an unscaled one 0.02 *
            // 2 = 0.04 s.
            const float dt = animator->GetUpdateMode() == Animator::kUpdateUnscaledTime && playing
                                 ? unscaledDeltaTime
                                 : deltaTime;
            animator->GetInput()->m_DeltaTime = dt * animator->GetSpeed();
        }
        RunJobGroup(list, &StateMachineJob);
        // All events fire before any object is moved by root motion, so handlers see every
        // Animator's object at its position from before this step.
        for (Animator* animator : list)
            if (animator->HasBoundData() && animator->HasClipEvents())
                FireAnimationEvents(*animator);
        for (Animator* animator : list)
            if (animator->HasBoundData())
                ApplyRootMotionStep(*animator);
    }
    if (runSecondStage != 1)
        return;

    list.clear();
    AnimatorList humans(count);
    uint32_t layers = 0;
    for (int i = 0; i < count; ++i)
    {
        Animator* animator = animators[i];
        // Invisible Animators skip posing and property writes, although their state machines,
        // events and root motion ran in the first stage.
        if (!animator->IsBound() || !animator->IsVisible())
            continue;
        list.push_back(animator);
        const bool human = animator->GetAvatarConstantPtr()->IsHuman();
        // Everyone requests a pose write, but only humans request IK.
        SetFlags(*animator, human, true);
        if (human)
            humans.push_back(animator);
        // The maximum over all listed Animators. With layer counts 2 and 4 the loop below runs
        // four times, and the shorter controller just gets cleared flags for layers 2 and 3.
        layers = std::max(layers, LayerCount(*animator));
    }
    // Three separate groups, because each one needs the previous result: retargeting, then IK,
    // then writing. The first write comes before any "OnAnimatorIK", so handlers already find this
    // update's pose.
    RunJobGroup(humans, &HumanPoseJob);
    RunJobGroup(humans, &HumanIKJob);
    RunJobGroup(humans, &WritePoseJob);
    if (!humans.empty())
        for (uint32_t layer = 0; layer < layers; ++layer)
        {
            // Every Animator with an IK pass on this layer is solved and written again,
            // whether or not a handler answered its "OnAnimatorIK".
            for (Animator* animator : humans)
            {
                if (!animator->HasBoundData())
                    continue;
                const kinetra::ControllerConstant* controller = animator->GetControllerConstant();
                const bool ik = layer < controller->m_LayerArray.count && controller->m_LayerArray[layer]->m_IKPass;
                if (ik)
                    SendAnimatorIK(*animator, static_cast<int>(layer));
                // Set after the message, so the flags land in whatever workspace the handler left
                // behind. Both take the same value: a layer without IK neither solves nor writes
                // again.
                SetFlags(*animator, ik, ik);
            }
            RunJobGroup(humans, &HumanIKJob);
            RunJobGroup(humans, &WritePoseJob);
        }
    // Humans have had their flag cleared by now, so in effect this writes the non-human Animators.
    RunJobGroup(list, &WritePoseJob);
    for (Animator* animator : list)
    {
        GameObject* gameObject = ActiveGameObject(*animator);
        if (!gameObject || !animator->HasBoundData())
            continue;
        Transform* transform = gameObject->GetTransformComponent();
        kinetra::AvatarOutput& output = *animator->GetOutput();
        // The jobs wrote these transforms without announcing it, so the change messages go out
        // here on the main thread. Without a hierarchy, the skeleton pose is copied to the exposed
        // transforms instead, provided WritePoseJob marked it ready.
        if (animator->GetHasTransformHierarchy())
        {
            if (transform)
                NotifyBoundTransformsChanged(*transform, animator->GetControllerBindings(),
                                             animator->GetAvatarBindings());
        }
        else if (animator->GetAvatarBindings() && animator->GetMemory()->m_SkeletonPoseOutputReady &&
                 output.m_SkeletonPose)
            WriteExposedTransforms(*animator->GetAvatarBindings(), *output.m_SkeletonPose);
        // Property writes run script setters: each re-checks that the Animator is still bound.
        if (animator->HasBoundData() && animator->GetControllerBindings() && animator->GetOutput()->m_DynamicValues)
            ApplyFloatValues(*animator->GetControllerBindings(), *animator->GetOutput()->m_DynamicValues);
        if (animator->HasBoundData() && animator->GetControllerBindings() && animator->GetOutput()->m_DynamicValues)
            ApplyObjectReferenceValues(*animator->GetControllerBindings(), *animator->GetOutput()->m_DynamicValues);
        if (!animator->HasBoundData())
            continue;
        // An evaluation with no elapsed time leaves the Animator marked as on its first
        // evaluation. This tests the caller's deltaTime, not the step multiplied by the Animator's
        // speed.
        animator->GetMemory()->m_FirstEval = deltaTime == 0.0f;
    }
}

// ---- the manager ----

void AnimatorManager::AddAnimator(Animator& animator)
{
    // Does nothing for an Animator that is disabled, inactive, without a controller or already
    // listed, so repeated calls are harmless. An Animator is on one list at most, and its stored
    // index, -1 when absent, must match its slot there.
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || !gameObject || !gameObject->IsActiveInHierarchy() || !animator.HasController())
        return;
    if (animator.NormalListIndex() != -1 || animator.FixedListIndex() != -1)
        return;
    if (animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics)
    {
        animator.FixedListIndex() = static_cast<int32_t>(m_FixedAnimators.size());
        m_FixedAnimators.push_back(&animator);
    }
    else
    {
        animator.NormalListIndex() = static_cast<int32_t>(m_Animators.size());
        m_Animators.push_back(&animator);
    }
}

// Removes in constant time by moving the last entry into the freed slot, so list order is not
// kept. Removing A from [A, B, C] gives [C, B] with C's index set to 0.
void AnimatorManager::RemoveAnimator(Animator& animator)
{
    auto remove = [](List& list, int32_t& index, int32_t& (Animator::*slot)()) {
        if (index == -1)
            return;
        Animator* last = list.back();
        list[static_cast<size_t>(index)] = last;
        (last->*slot)() = index;
        list.pop_back();
        // Must come last: if the Animator was itself the last entry, the assignment to last's slot
        // above wrote to this same index.
        index = -1;
    };
    remove(m_Animators, animator.NormalListIndex(), &Animator::NormalListIndex);
    remove(m_FixedAnimators, animator.FixedListIndex(), &Animator::FixedListIndex);
}

namespace
{
// Also true while the game is paused by a time scale of about 0, so unscaled Animators keep
// moving: a delta of 0 with 0.016 s of real time counts as an advance. At time scale 1 a delta of
// 0 does not.
bool FrameHasAdvanced(const TimeManager& time)
{
    if (time.GetDeltaTime() > 0.0f)
        return true;
    return std::fabs(time.GetTimeScale()) < 1e-6f && time.GetUnscaledDeltaTime() > 0.0;
}

void RunList(const AnimatorManager::List& list, float deltaTime, int first, int second, float unscaled)
{
    if (list.empty())
        return;
    // A copy: script callbacks may add or remove Animators meanwhile.
    const std::vector<Animator*> copy(list.begin(), list.end());
    UpdateAnimators(copy.data(), static_cast<int>(copy.size()), deltaTime, first, second, unscaled);
}
}

void AnimatorManager::FixedUpdateFirstStage()
{
    TimeManager* time = GetTimeManager();
    // AddAnimator puts only kUpdateAnimatePhysics Animators on this list, so the unscaled step,
    // read only for kUpdateUnscaledTime, is passed as 0.
    if (time && time->GetFixedDeltaTime() != 0.0f)
        RunList(m_FixedAnimators, time->GetFixedDeltaTime(), 1, 0, 0.0f);
}

void AnimatorManager::FixedUpdateSecondStage()
{
    TimeManager* time = GetTimeManager();
    if (time && time->GetFixedDeltaTime() != 0.0f)
        RunList(m_FixedAnimators, time->GetFixedDeltaTime(), 0, 1, 0.0f);
}

void AnimatorManager::UpdateFirstStage()
{
    TimeManager* time = GetTimeManager();
    if (time && FrameHasAdvanced(*time))
        RunList(m_Animators, time->GetDeltaTime(), 1, 0, static_cast<float>(time->GetUnscaledDeltaTime()));
}

void AnimatorManager::UpdateSecondStage()
{
    TimeManager* time = GetTimeManager();
    // The same test as in the first stage, so a frame that did not advance skips both.
    if (time && FrameHasAdvanced(*time))
        RunList(m_Animators, time->GetDeltaTime(), 0, 1, static_cast<float>(time->GetUnscaledDeltaTime()));
}

namespace
{
// The hooks are plain functions without arguments and reach the manager through g_Manager. They
// stay installed after DestroyAnimatorManager, so each one must accept a null manager.
void HookFixedEarly()
{
    if (g_Manager)
        g_Manager->FixedUpdateFirstStage();
}
void HookFixedLate()
{
    if (g_Manager)
        g_Manager->FixedUpdateSecondStage();
}
void HookEarly()
{
    if (g_Manager)
        g_Manager->UpdateFirstStage();
}
void HookLate()
{
    if (g_Manager)
        g_Manager->UpdateSecondStage();
}
}

// A second call while a manager exists changes nothing.
void CreateAnimatorManager()
{
    if (g_Manager)
        return;
    // The manager is counted under the animation label.
    void* memory = AllocateWithLabel(sizeof(AnimatorManager), alignof(AnimatorManager), kMemAnimation);
    g_Manager = ::new (memory) AnimatorManager();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks[kHookFixedAnimatorEarly] = &HookFixedEarly;
    hooks[kHookFixedAnimatorLate] = &HookFixedLate;
    hooks[kHookAnimatorEarly] = &HookEarly;
    hooks[kHookAnimatorLate] = &HookLate;
}

void DestroyAnimatorManager()
{
    if (!g_Manager)
        return;
    // The indices are reset because AddAnimator refuses an Animator whose index is not -1; with
    // stale values none of these could join a manager created later.
    for (Animator* animator : g_Manager->GetAnimators())
        animator->NormalListIndex() = -1;
    for (Animator* animator : g_Manager->GetFixedAnimators())
        animator->FixedListIndex() = -1;
    // The manager was built by placement new in labelled memory, so it is destroyed explicitly and
    // freed under the same label.
    g_Manager->~AnimatorManager();
    FreeWithLabel(g_Manager, kMemAnimation);
    g_Manager = nullptr;
}

// Null before CreateAnimatorManager and after DestroyAnimatorManager.
AnimatorManager* GetAnimatorManager()
{
    return g_Manager;
}
