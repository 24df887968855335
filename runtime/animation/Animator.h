#pragma once
// The Animator component: plays a RuntimeAnimatorController on its game object through
// per-instance evaluation data built lazily from its avatar and controller, kept in one
// of the AnimatorManager's two lists by its update mode, culled by its renderers, and
// driven by scripts through state requests and bool or trigger parameters.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/objects/LabelAllocator.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/DependentLinks.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AvatarBindings;
struct ControllerBindings;
struct AnimationSetBindings;
namespace kinetra
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarOutput;
struct AvatarRuntimeMemory;
struct AvatarWorkspace;
struct ClipSamplingSet;
struct ControllerConstant;
struct SkeletonPose;
}

// The current state of a layer as scripts read it (hashes, time as a fraction of the
// state's length, length in seconds, loop flag).
struct AnimatorStateInfo
{
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    float m_NormalizedTime = 0;
    float m_Length = 0;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 24);

class Animator : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 95;
    static constexpr int kVersion = 3;

    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };
    // Event code sent to the Animator's own event list when its evaluation data goes.
    static constexpr int kEventBindingsCleared = 3;

    Animator(MemoryLabel label, int mode);
    ~Animator() override;

    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;
    void OnTransformChanged(int flags);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

    // Binding.
    bool IsBound();
    bool HasBoundData() const;
    void BindAvatarAndController();
    void ClearBindings();
    bool HasController() const { return !m_Controller.IsNull(); }
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    const kinetra::AvatarConstant* GetAvatarConstant();
    bool IsHuman() const;
    const kinetra::SkeletonPose* GetEvaluatedSkeletonPose() const;
    Transform* GetRootTransform() const { return m_RootTransform; }
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    void UpdateManagerRegistration();

    // Culling.
    void SetupCulling();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    const std::vector<Renderer*>& GetWatchedRenderers() const { return m_Renderers; }

    // Settings.
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    // Recorder modes: 0 normal. This Animator never records or plays back recorded
    // frames, so the mode only ever goes back to normal.
    int GetRecorderMode() const { return m_RecorderMode; }
    void StopPlayback() { m_RecorderMode = 0; }
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode) { m_CullingMode = mode; }
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool value) { m_ApplyRootMotion = value; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool value) { m_HasTransformHierarchy = value; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool value) { m_AllowConstantClipSamplingOptimization = value; }
    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const { return m_DeltaRotation; }

    // State control and parameters (the requests are taken by the next first stage).
    void GotoState(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                   float transitionStart);
    bool GetAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info);
    bool ValidateLayer(int32_t layer);
    bool FindStateInLayers(int32_t stateHash, int32_t& layer, int32_t& stateIndex);
    // 0 when written; 1 not a bool or trigger, 2 no such parameter, 3 not bound, 4 driven by a curve.
    int SetBoolValue(int32_t id, bool value);
    // SetBoolValue by the parameter's name (the script setters). A failure with code 1, 2
    // or 4 keeps its text naming the parameter as the last parameter error; it is not
    // shown, and a success or another code clears it.
    int SetBoolValueByName(const char* name, bool value);
    const std::string& GetLastParameterError() const { return m_LastParameterError; }
    // The bool (or trigger) value of a parameter, false when there is none.
    bool GetBoolValue(int32_t id);
    float GetFloatValue(int32_t id);

    // The evaluation data (the batch update and tests read it).
    const kinetra::AvatarConstant* GetAvatarConstantPtr() const { return m_AvatarConstant; }
    const kinetra::ControllerConstant* GetControllerConstant() const { return m_ControllerConstant; }
    kinetra::AvatarInput* GetInput() const { return m_Input; }
    kinetra::AvatarOutput* GetOutput() const { return m_Output; }
    kinetra::AvatarRuntimeMemory* GetMemory() const { return m_Memory; }
    kinetra::AvatarWorkspace* GetWorkspace() const { return m_Workspace; }
    kinetra::ClipSamplingSet* GetClipMemory() const { return m_ClipMemory; }
    ControllerBindings* GetControllerBindings() const { return m_ControllerBindings; }
    AvatarBindings* GetAvatarBindings() const { return m_AvatarBindings; }
    AnimationSetBindings* GetAnimationSetBindings() const { return m_AnimationSetBindings; }
    int32_t& NormalListIndex() { return m_NormalListIndex; }
    int32_t& FixedListIndex() { return m_FixedListIndex; }
    void SetDeltaMotion(const Vector3f& position, const Quaternionf& rotation)
    {
        m_DeltaPosition = position;
        m_DeltaRotation = rotation;
    }
    // Whether a clip of the bound controller has events (read at binding; a changed
    // clip drops the bindings).
    bool HasClipEvents() const { return m_HasClipEvents; }
    // Times BindAvatarAndController built evaluation data (tests see rebuilds).
    uint32_t GetBindCount() const { return m_BindCount; }

private:
    // Frees what a bind made and leaves the avatar and controller lists, telling no one
    // (the destructor's half of ClearBindings: the listeners may be gone by then).
    void ReleaseBindingMemory();
    static void OnRendererEvent(void* userData, Object* sender, int code);
    void CollectRenderers(Transform& transform);
    void UnwatchRenderers();
    bool AnyRendererVisible() const;

    int32_t m_NormalListIndex = -1;
    int32_t m_FixedListIndex = -1;
    bool m_Visible = false;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    kinetra::memory::KinetraAllocator m_Allocator{kMemAnimation};
    const kinetra::AvatarConstant* m_AvatarConstant = nullptr;
    kinetra::AvatarInput* m_Input = nullptr;
    kinetra::AvatarOutput* m_Output = nullptr;
    kinetra::AvatarRuntimeMemory* m_Memory = nullptr;
    kinetra::AvatarWorkspace* m_Workspace = nullptr;
    const kinetra::ControllerConstant* m_ControllerConstant = nullptr;
    kinetra::ClipSamplingSet* m_ClipMemory = nullptr;
    ControllerBindings* m_ControllerBindings = nullptr;
    AvatarBindings* m_AvatarBindings = nullptr;
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    Transform* m_RootTransform = nullptr;
    bool m_OwnsDefaultAvatarConstant = false;
    Vector3f m_DeltaPosition{0, 0, 0};
    Quaternionf m_DeltaRotation{0, 0, 0, 1};
    bool m_ApplyRootMotion = true;
    float m_Speed = 1.0f;
    int m_RecorderMode = 0;
    std::vector<Renderer*> m_Renderers;
    DependentLink m_AvatarLink{this};
    DependentLink m_ControllerLink{this};
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;
    uint32_t m_BindCount = 0;
    bool m_HasClipEvents = false;
    const kinetra::AvatarConstant* m_RefusedAvatarConstant = nullptr;
    std::string m_LastParameterError;
};

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", 0x800000);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", 0x800000);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
}

// The batch update of a list of Animators: the first stage (state machines, clips, root
// motion on worker jobs; events and movement on the main thread), the second (humanoid
// pose, IK with its callbacks, pose writing). Worker count 0 runs the jobs inline.
void UpdateAnimators(Animator* const* animators, int count, float deltaTime, int runFirstStage, int runSecondStage,
                     float unscaledDeltaTime);

// The manager: the normal list (update modes 0 and 2) and the fixed list (mode 1),
// updated from the four animator hooks of the player loop.
class AnimatorManager
{
public:
    // The lists' storage is counted as dynamic arrays.
    using List = std::vector<Animator*, LabelAllocator<Animator*, kMemDynamicArray>>;

    virtual ~AnimatorManager() = default;
    virtual void FixedUpdateFirstStage();
    virtual void FixedUpdateSecondStage();
    virtual void UpdateFirstStage();
    virtual void UpdateSecondStage();

    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);
    const List& GetAnimators() const { return m_Animators; }
    const List& GetFixedAnimators() const { return m_FixedAnimators; }

private:
    List m_Animators;
    List m_FixedAnimators;
};

void CreateAnimatorManager();
void DestroyAnimatorManager();
AnimatorManager* GetAnimatorManager();

// The text of a failed parameter write naming the parameter: "Parameter type '%s' does
// not match." (1), "Parameter '%s' does not exist." (2), "Parameter '%s' is controlled
// by a curve." (4); empty for the other codes.
std::string AnimatorParameterErrorText(int code, const char* name);

// The CRC-32 (zlib's) of the bytes up to the first NUL, as a signed integer; "" gives 0.
int32_t AnimatorStringToHash(const char* text);

// The scheduler the batch update uses (tests set one with a chosen worker count; null
// restores the process's).
class JobScheduler;
void SetAnimatorJobScheduler(JobScheduler* scheduler);
