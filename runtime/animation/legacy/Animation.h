#pragma once
// The legacy Animation component: plays legacy clips on its game object and the
// transforms and properties below it, with one state per clip, queued plays, layered
// blending of the active states, culling by its renderers' visibility and animation
// events. The animation manager advances listed components once per frame, or once per
// fixed step for those animating at the physics rate. Main thread only.
#include "runtime/animation/legacy/AnimationBinder.h"
#include "runtime/animation/legacy/AnimationState.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class Renderer;

// Play modes as scripts name them (bit 2 affects every layer; 1 queues).
enum AnimationPlayMode
{
    kStopSameLayer = 0,
    kQueuePlay = 1,
    kStopAll = 4,
};

// A node of one of the manager's two frame lists.
struct AnimationListNode
{
    AnimationListNode* previous = nullptr;
    AnimationListNode* next = nullptr;
    Animation* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (!next)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

class Animation : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 111;
    static constexpr int kVersion = 3;
    static constexpr int kMaxActiveStates = 32;

    enum CullingType
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };

    struct QueuedAnimation
    {
        int playMode = 0;
        float fadeLength = 0;
        AnimationState* state = nullptr;
    };

    Animation(MemoryLabel label, int mode);
    ~Animation() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

    // Control.
    bool Play(const std::string& name, int playMode);
    void Play(AnimationState& state, int playMode);
    bool PlayDefault(int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool clearQueue);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int playMode);
    void Stop();
    void Sample();
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateForClip(AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    void BuildAnimationStates();

    // Settings.
    void SetClip(AnimationClip* clip) { m_Animation = PPtr<AnimationClip>(clip); }
    void SetClipInstanceID(InstanceID id) { m_Animation = PPtr<AnimationClip>::FromInstanceID(id); }
    AnimationClip* GetClip() const;
    void SetPlayAutomatically(bool on) { m_PlayAutomatically = on ? 1 : 0; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically != 0; }
    void SetAnimatePhysics(bool on);
    bool GetAnimatePhysics() const { return m_AnimatePhysics != 0; }
    void SetCullingType(int type);
    int GetCullingType() const { return m_CullingType; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    // The clip list (the states are built from it once, on first use).
    void SetClips(const std::vector<AnimationClip*>& clips);
    const std::vector<PPtr<AnimationClip>>& GetClipReferences() const { return m_Animations; }
    void AddClipReference(InstanceID id) { m_Animations.push_back(PPtr<AnimationClip>::FromInstanceID(id)); }

    // Frame update (the manager calls it); sampling.
    void UpdateAnimation(double now);
    void SampleAndApply();
    void RebuildAnimationBindings();
    void SortStates();

    // Culling.
    void RebuildCullingRenderers();
    void ClearCullingRenderers();
    void CheckRendererVisibility();
    void SetRenderersVisible(bool visible);
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    bool GetRenderersVisible() const { return m_RenderersVisible != 0; }

    // Read by tests and the script interface.
    const std::vector<AnimationState*>& GetStates() const { return m_States; }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }
    const std::vector<LegacyBoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAffectedTransforms() const { return m_AffectedTransforms; }
    uint32_t GetTransformChangeMask() const { return m_TransformChangeMask; }
    int GetDirty() const { return m_Dirty; }
    int GetActiveStateCount() const { return m_ActiveStateCount; }
    AnimationListNode& GetListNode() { return m_ListNode; }

private:
    friend class AnimationState;
    AnimationState* CloneAnimationState(AnimationState& state);
    bool ValidateLegacyClip(AnimationClip& clip);
    void ValidateBoundCurves();
    bool CollectActiveStates();
    void BlendCached();
    void BlendGeneral();
    void NotifyAffectedTransforms();
    void UpdateQueuedAnimations(bool& sample);
    void FreeBoundCurves();
    bool HasState(const AnimationState* state) const;
    void DeleteStates();
    static void OnRendererEvent(void* userData, Object* sender, int code);

    int32_t m_WrapMode = 0;
    uint8_t m_PlayAutomatically = 1;
    uint8_t m_AnimatePhysics = 0;
    uint8_t m_RenderersVisible = 0;
    int32_t m_CullingType = 0;
    std::vector<Transform*> m_AffectedTransforms;
    uint32_t m_TransformChangeMask = 0;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<LegacyBoundCurve> m_BoundCurves;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    int m_Dirty = 0;
    AnimationListNode m_ListNode;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queue;
};

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Animation, "m_Animation", 0x800);
    transfer.Transfer(m_Animations, "m_Animations", 0x800);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    bool playAutomatically = m_PlayAutomatically != 0;
    bool animatePhysics = m_AnimatePhysics != 0;
    transfer.Transfer(playAutomatically, "m_PlayAutomatically", 0x800);
    transfer.Transfer(animatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading())
    {
        m_PlayAutomatically = playAutomatically ? 1 : 0;
        m_AnimatePhysics = animatePhysics ? 1 : 0;
        // The two older renderer-based culling types read as the current one.
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCullBasedOnRenderers;
    }
}

// ---- the animation manager ----

// Creates the manager (two frame lists), installs its update in the player loop's
// legacy-animation slot and the network state provider.
void CreateAnimationManager();
void DestroyAnimationManager();
// One pass over the fixed-step list inside a fixed step, else over the frame list.
void UpdateAnimationManager();
// Whether the component is in the frame list (0), the physics-rate list (1) or none (-1).
int GetAnimationListOf(Animation& animation);

// ---- animation events ----

// Delivers one event to the scripts of a game object (installed by the scripting
// layer); the engine checks activity and guards immediate destruction around it.
using AnimationEventDelivery = void (*)(AnimationEvent& event, GameObject& gameObject);
void SetAnimationEventDelivery(AnimationEventDelivery delivery);
// Delivers an event passed over by a state (null for none) of the component.
int FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& component);

// ---- network state ----

// One state as networking reads and writes it: enabled, weight, time.
struct AnimationStateRecord
{
    uint8_t enabled;
    uint8_t padding[3];
    float weight;
    float time;
};
static_assert(sizeof(AnimationStateRecord) == 12);
