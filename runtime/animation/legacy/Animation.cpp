/*
 * Plays, queues and cross-fades animation states on a component and writes their blended curves
 * straight into the bound targets. Once per pass the manager walks one of two intrusive lists and
 * calls UpdateAnimation, which advances the states, starts queued fades that are due and then
 * samples through SampleAndApply. Sampling first settles the dirty bits: a rebind refills the
 * per-state curve tables, a resort puts the states in layer order, which the weight computation
 * relies on. List membership decides whether the manager updates a component, so enabling, culling
 * and state creation end in EnterActiveState. States are owned by m_States, while the queue and
 * the active-state cache merely point into it.
 */
#include "runtime/animation/legacy/Animation.h"
#include "runtime/animation/legacy/AnimationNetwork.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The comparison in Active is strict, so a state at exactly this weight does not animate.
// UpdateAnimation's last sample of a stopped state uses 0.0001001 to land just above it; change
// the two together.
constexpr float kActiveWeight = 0.0001f;
// Value types of a curve. RebuildAnimationBindings derives one from a curve's position in its clip
// and compares it with the type that the bound kind needs.
constexpr int kCurveFloat = 0;
constexpr int kCurveVector3 = 1;
constexpr int kCurveQuaternion = 2;

double AnimationGameTime()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetCurTime() : 0.0;
}

void LogError(const std::string& message, Object* context)
{
    LogEngineMessage(message.c_str(), 0, "", __LINE__, kLogError, context, 0);
}

bool Active(const AnimationState& state)
{
    return state.GetClip() && state.IsEnabled() && state.GetWeight() > kActiveWeight;
}

// Layer, highest first; then name, the greater first.
bool StateOrder(const AnimationState* a, const AnimationState* b)
{
    // Equal layers must end up adjacent, because ComputeBlendWeights closes a layer's group at the
    // first contributor of another layer. Two states with the same layer and name compare as
    // equal, so the stable sort keeps their order.
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return a->GetName() > b->GetName();
}

// The weights of the contributing states (weights[i] < 0 marks a state that does not
// contribute): grouped by layer in state order, each layer passing down what it leaves.
template <class Flag>
void ComputeBlendWeights(AnimationState* const* states, int count, const Flag* contributes, float* out)
{
    // The share still free for lower layers. For example, a state of weight 0.25 on layer 1 above
    // one of weight 1 on layer 0 gets 0.25 and leaves 0.75, which the lower state takes whole.
    float remaining = 1.0f;
    int i = 0;
    for (int k = 0; k < count; ++k)
        out[k] = 0.0f;
    while (i < count)
    {
        while (i < count && !contributes[i])
            ++i;
        if (i >= count)
            break;
        const int layer = states[i]->GetLayer();
        float sum = 0.0f;
        int end = i;
        // Finds the extent of this layer's group. States that do not contribute may lie inside it,
        // so the loop that writes the weights tests the flag again.
        for (int k = i; k < count; ++k)
        {
            if (!contributes[k])
                continue;
            if (states[k]->GetLayer() != layer)
                break;
            sum += states[k]->GetWeight();
            end = k + 1;
        }
        // A layer whose weights sum to 1 or less uses them as they are; a larger sum is scaled
        // down to fit. Weights 1.5 and 0.5 give a scale of 0.5, so 0.75 and 0.25, and the negative
        // remainder is clamped to 0 so that lower layers get nothing.
        const float scale = remaining / std::max(sum, 1.0f);
        remaining = std::max(0.0f, remaining * (1.0f - sum));
        for (int k = i; k < end; ++k)
            if (contributes[k])
                out[k] = states[k]->GetWeight() * scale;
        i = end;
    }
    // The final weights are made to sum to 1, so a lone state at weight 0.25 still drives its
    // curves fully. A total at or below the threshold yields zeros instead of a division by almost
    // nothing.
    float total = 0.0f;
    for (int k = 0; k < count; ++k)
        total += out[k];
    for (int k = 0; k < count; ++k)
        out[k] = total > kActiveWeight ? out[k] / total : 0.0f;
}

// Scratch values on the stack for up to 496 states, else on the heap.
template <class T>
class Scratch
{
public:
    // The local buffer starts uninitialised, so values must be written before they are read.
    // m_Data points into the object itself or its vector, which is why an instance is used in
    // place and not copied.
    explicit Scratch(size_t count)
    {
        if (count * sizeof(T) < 2000)
            m_Data = m_Local;
        else
            m_Heap.resize(count), m_Data = m_Heap.data();
    }
    T* data() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    T m_Local[2000 / sizeof(T) + 1];
    std::vector<T> m_Heap;
    T* m_Data;
};

// One blended value of a bound curve, written to its target.
struct Accumulator
{
    // The rotation starts at all zeros, not at identity, so the first quaternion added has a dot
    // product of 0 and goes in with its own sign.
    Vector3f vector{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 0};
    float value = 0;
    bool any = false;

    // The casts trust the caller that the curve has the value type of the bound kind; the tables
    // filled by RebuildAnimationBindings hold to that.
    void Add(const LegacyBoundCurve& bound, void* curve, float time, float weight)
    {
        any = true;
        switch (bound.Kind())
        {
        case kBoundLocalPosition:
        case kBoundLocalScale:
            vector = vector + static_cast<AnimationCurveVec3*>(curve)->Evaluate(time) * weight;
            break;
        case kBoundLocalRotation:
        {
            const Quaternionf q = static_cast<AnimationCurveQuat*>(curve)->Evaluate(time);
            // q and -q are the same rotation, so a quaternion pointing away from the sum is added
            // negated. With a sum of (0, 0, 0, 0.5), adding (0, 0, 0, -1) at weight 0.5 gives w =
            // 1; without the flip the two would cancel to 0.
            const float dot = q.x * rotation.x + q.y * rotation.y + q.z * rotation.z + q.w * rotation.w;
            const float w = dot < 0 ? -weight : weight;
            rotation = Quaternionf(rotation.x + q.x * w, rotation.y + q.y * w, rotation.z + q.z * w,
                                   rotation.w + q.w * w);
            break;
        }
        default:
            value += static_cast<AnimationCurve*>(curve)->Evaluate(time) * weight;
            break;
        }
    }
};

// Writes the blended value; the objects whose float or bool fields were written get
// their post-load once per run of their curves.
class Writer
{
public:
    // The last run of float or bool curves has no following object to trigger its flush, so the
    // destructor does it when the blend function ends, before the transforms are notified.
    ~Writer() { Flush(); }
    void Write(const LegacyBoundCurve& bound, const Accumulator& sum)
    {
        switch (bound.Kind())
        {
        case kBoundNone:
            return;
        case kBoundLocalPosition:
            *static_cast<Vector3f*>(bound.target) = sum.vector;
            return;
        case kBoundLocalScale:
            *static_cast<Vector3f*>(bound.target) = sum.vector;
            // The scale was stored directly through the target pointer, so the transform has to
            // refresh what it derives from the scale.
            static_cast<Transform*>(bound.targetObject)->UpdateScaleKind();
            return;
        case kBoundLocalRotation:
        {
            // A weighted sum of quaternions is shorter than unit length unless they agree, so it
            // is normalised here. A sum that has nearly cancelled out has no usable direction and
            // becomes identity.
            const Quaternionf& q = sum.rotation;
            const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            *static_cast<Quaternionf*>(bound.target) =
                length < 0.00001f ? Quaternionf(0, 0, 0, 1) : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
            return;
        }
        case kBoundFloat:
        case kBoundBool:
            // Consecutive curves of one object share a single post-load, run when the next
            // object's curve arrives. If an object's curves are not adjacent, it gets one for each
            // run.
            if (m_Remembered && m_Remembered != bound.targetObject)
                Flush();
            m_Remembered = bound.targetObject;
            ApplyFloatToBoundCurve(bound, sum.value);
            return;
        default:
            ApplyFloatToBoundCurve(bound, sum.value);
            return;
        }
    }
    void Flush()
    {
        // The object is checked again because writes to other targets may have come between
        // remembering it and this call. Mode 0 fails the mode test in Animation::PostLoad, so an
        // Animation that is itself a target does not restart its default clip.
        if (m_Remembered && IsObjectAlive(m_Remembered))
            m_Remembered->PostLoad(0);
        m_Remembered = nullptr;
    }

private:
    Object* m_Remembered = nullptr;
};

// An unbound kind also falls into the float case, so callers must rule out kBoundNone first.
int CurveTypeOfKind(uint32_t kind)
{
    switch (kind)
    {
    case kBoundLocalPosition:
    case kBoundLocalScale:
        return kCurveVector3;
    case kBoundLocalRotation:
        return kCurveQuaternion;
    default:
        return kCurveFloat;
    }
}

template <class Curve>
int KeyCountOf(void* curve)
{
    return static_cast<Curve*>(curve)->GetKeyCount();
}

// Tells each owner using the clip. The following node is read after the owner's handler has run,
// so a handler must leave its own node valid. With a null clip the owners are passed false and the
// list is emptied afterwards.
void OnAnimationClipChanged(AnimationClip* changed, ClipUserList& users)
{
    for (ClipUserNode* node = users.First(); node; node = users.Next(node))
        if (node->owner)
            node->owner->OnClipChanged(changed != nullptr);
    if (!changed)
        users.Clear();
}

// ---- the manager ----

struct AnimationManager
{
    // List 0 is walked outside the fixed step and list 1, for components with m_AnimatePhysics,
    // inside it.
    AnimationListNode lists[2];
    AnimationManager()
    {
        // Each list is a ring around a sentinel; a sentinel linked to itself means an empty list,
        // so insertion needs no null checks.
        for (AnimationListNode& list : lists)
            list.previous = list.next = &list;
    }
};

AnimationManager* g_Manager = nullptr;
AnimationEventDelivery g_EventDelivery = nullptr;

// The node must already be unlinked: its old neighbours are not patched here and would keep
// pointing at it.
void PushBack(AnimationListNode& list, AnimationListNode& node)
{
    node.previous = list.previous;
    node.next = &list;
    list.previous->next = &node;
    list.previous = &node;
}
}

// ---------------------------------------------------------------------------
// Class set-up

Animation::Animation(MemoryLabel label, int mode) : Behaviour(label, mode)
{
    // The manager walks bare nodes and gets back to the component through this pointer.
    m_ListNode.owner = this;
}

Animation::~Animation()
{
    // Renderer callbacks carry this pointer as user data, so they are removed before anything they
    // could touch is torn down.
    ClearCullingRenderers();
    DeleteStates();
    FreeBoundCurves();
    m_Queue.clear();
    m_ListNode.Unlink();
}

// Deletes the states but leaves m_Queue alone, whose entries point at some of them, so the caller
// must drop the queue as well. The active count goes to 0 so that the cached pointers are not used
// again.
void Animation::DeleteStates()
{
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_ActiveStateCount = 0;
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

void Animation::RegisterClass()
{
    RegisterClassRecordOf<Animation>("Animation", false);
}

void Animation::InitializeClass()
{
    AnimationClip::SetClipChangedHandler(&OnAnimationClipChanged);
    CreateAnimationManager();
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetClipChangedHandler(nullptr);
    DestroyAnimationManager();
}

void Animation::PostLoad(int mode)
{
    Super::PostLoad(mode);
    ClearCullingRenderers();
    if (m_CullingType == kCullBasedOnRenderers && !m_States.empty())
        RebuildCullingRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    // The mask 0xD accepts modes with bit 0, 2 or 3 set, so modes 0 and 2 load the data without
    // starting playback.
    if (m_PlayAutomatically && (mode & 0xD) && gameObject && gameObject->IsActiveInHierarchy() && IsPlayModeActive())
        PlayDefault(kStopAll);
}

void Animation::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // Mode 1 keeps the states playing and the bindings in place; other modes stop playback and
    // release the bound curves.
    if (mode == 1)
        return;
    Stop();
    if (!m_BoundCurves.empty())
        FreeBoundCurves();
}

void Animation::FreeBoundCurves()
{
    // Swapping with an empty vector releases the storage, which clear() would keep. The states'
    // curve tables are indexed by position in this vector, so the rebind bit makes sure they are
    // refilled before the next blend.
    std::vector<LegacyBoundCurve>().swap(m_BoundCurves);
    m_Dirty |= AnimationState::kDirtyRebind;
}

// Puts the component on the list it now qualifies for. It unlinks first, so calling it again moves
// the component between lists, and an early return amounts to removal.
void Animation::EnterActiveState()
{
    m_ListNode.Unlink();
    if (!g_Manager)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject && gameObject->IsActiveInHierarchy();
    if (IsPlayModeActive())
    {
        // In play mode a component is listed when it is enabled, active and has states, and is
        // either visible or set to animate regardless of visibility. Outside play mode the game
        // object being active is enough.
        if (!GetEnabled() || !(m_RenderersVisible || m_CullingType == kCullAlwaysAnimate) || !active ||
            m_States.empty())
            return;
        PushBack(g_Manager->lists[m_AnimatePhysics ? 1 : 0], m_ListNode);
    }
    else if (active)
    {
        PushBack(g_Manager->lists[0], m_ListNode);
    }
}

void Animation::LeaveActiveState()
{
    m_ListNode.Unlink();
}

void Animation::SetAnimatePhysics(bool on)
{
    m_AnimatePhysics = on ? 1 : 0;
    // A component that is not linked joins the right list by itself the next time it enters; a
    // linked one has to be moved now.
    if (m_ListNode.IsLinked())
        EnterActiveState();
}

// In the renderer-based case the rebuild ends in SetRenderersVisible, which updates the list
// membership itself. For other culling types the membership is evaluated again here, since the
// visibility test depends on the type.
void Animation::SetCullingType(int type)
{
    m_CullingType = type;
    ClearCullingRenderers();
    if (m_CullingType == kCullBasedOnRenderers && !m_States.empty())
        RebuildCullingRenderers();
    else if (IsAddedToManager())
        EnterActiveState();
}

namespace
{
// Gives null for id 0, for an id that does not resolve and for an object that is not an
// AnimationClip, so the downcast is made on a checked type.
AnimationClip* ResolveClip(InstanceID id)
{
    Object* object = id != 0 ? ResolveObjectPPtr(id) : nullptr;
    return object && Object::IsDerivedFrom(object->GetClassID(), AnimationClip::kClassID)
               ? static_cast<AnimationClip*>(object)
               : nullptr;
}
}

AnimationClip* Animation::GetClip() const
{
    return ResolveClip(m_Animation.GetInstanceID());
}

// Replaces the references and leaves existing states alone. BuildAnimationStates does nothing
// while states exist, so the new clips become states once m_States is empty.
void Animation::SetClips(const std::vector<AnimationClip*>& clips)
{
    m_Animations.clear();
    for (AnimationClip* clip : clips)
        m_Animations.push_back(PPtr<AnimationClip>(clip));
}

// ---------------------------------------------------------------------------
// States

bool Animation::ValidateLegacyClip(AnimationClip& clip)
{
    if (clip.GetAnimationType() == AnimationClip::kLegacy)
        return true;
    const std::string message = std::string("The AnimationClip '") + clip.GetName() +
                                "' used by the Animation component '" + GetName() + "' must be marked as Legacy.";
    LogEngineMessage(message.c_str(), 0, "", __LINE__, kLogScriptingWarning, &clip, 0);
    return false;
}

void Animation::BuildAnimationStates()
{
    // States are built lazily by the lookups below, and this guard makes repeated calls cheap. If
    // no clip qualifies, m_States stays empty and the next call tries again, repeating the
    // warnings.
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    const double now = AnimationGameTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = ResolveClip(reference.GetInstanceID());
        if (!clip || !ValidateLegacyClip(*clip))
            continue;
        auto* state = new AnimationState();
        m_States.push_back(state);
        // A clip's own wrap mode wins when it is not 0; otherwise the component's mode applies.
        state->Init(clip->GetName(), clip, now, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode, false);
    }
    if (m_CullingType == kCullBasedOnRenderers)
        RebuildCullingRenderers();
    m_Dirty |= AnimationState::kDirtyRebind;
    // A component without states stays out of the frame lists: now that it has some, it
    // joins one (when it is enabled and its game object active).
    EnterActiveState();
}

// Queued clones carry a suffix in their names, so looking up the original name finds the original
// state and not its clone.
AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateForClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return static_cast<int>(m_States.size());
}

// The index follows the current order of m_States, so the same index can name another state after
// a resort or a removal.
AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    if (index < 0 || index >= static_cast<int>(m_States.size()))
        return nullptr;
    return m_States[static_cast<size_t>(index)];
}

bool Animation::HasState(const AnimationState* state) const
{
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

// Makes an independent state for a queued play, so the source can still be running while its clone
// waits. Returns null if the source does not belong to this component.
AnimationState* Animation::CloneAnimationState(AnimationState& source)
{
    if (!HasState(&source))
        return nullptr;
    auto* clone = new AnimationState();
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), AnimationGameTime(), source.GetWrapMode(), true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    // The clone borrows the source's curve table, since both use the same clip and so the same
    // curve for each bound target. That is why it asks for a resort and no rebind.
    clone->SetCurveTable(source.GetCurveTable(), false);
    clone->ClearDirty();
    m_States.push_back(clone);
    m_Dirty |= AnimationState::kDirtyResort;
    return clone;
}

// ---------------------------------------------------------------------------
// Control

namespace
{
void NotFound(Animation& animation, const std::string& name)
{
    LogError("The animation state " + name + " could not be played because it couldn't be found!\n"
             "Please attach an animation clip with the name '" + name + "' or call this function only for existing animations.",
             &animation);
}

void NotAttached(Animation& animation, const AnimationState& state)
{
    LogError("The animation state " + state.GetName() +
                 " could not be played because it is not attached to the animation component!\n"
                 "You have to provide an animation state that is attached to the same animation component.",
             &animation);
}
}

// Returns true even when the name is unknown; the failure shows up as a logged error.
bool Animation::Play(const std::string& name, int playMode)
{
    if (playMode == kQueuePlay)
        QueueCrossFade(name, 0.0f, kStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

void Animation::Play(AnimationState& state, int playMode)
{
    if (playMode == kQueuePlay)
        QueueCrossFade(state, 0.0f, kStopSameLayer);
    else
        CrossFade(state, 0.0f, playMode, true);
}

bool Animation::PlayDefault(int playMode)
{
    AnimationClip* clip = GetClip();
    if (!clip)
        return false;
    AnimationState* state = GetStateForClip(clip);
    if (!state)
    {
        LogEngineMessage("Default clip could not be found in attached animations list.", 0, "", __LINE__, kLogMessage,
                         this, 0);
        return false;
    }
    Play(*state, playMode);
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, playMode, true);
    else
        NotFound(*this, name);
}

// Brings the target to full weight and takes the other states of its layer, or of all layers with
// kStopAll, to zero. A fade of 0.001 or less switches at once. States are not built here, so the
// target has to be attached already.
void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool clearQueue)
{
    const bool fading = fadeLength > 0.001f;
    const bool allLayers = (playMode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fading)
                state->SetWeightTarget(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetEndFadeLength(fadeLength);
            found = true;
        }
        else if (fading)
        {
            state->SetWeightTarget(0.0f, fadeLength, true);
        }
        else
        {
            state->Stop();
            state->SetWeightImmediate(0.0f, false);
        }
    }
    if (clearQueue)
    {
        // Queued clones on the affected layers are given up. They are flagged rather than deleted,
        // because a handler called from UpdateAnimation may have led here while it walks m_States;
        // that loop deletes flagged states.
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (allLayers || queued->GetLayer() == target.GetLayer())
            {
                queued->Stop();
                queued->SetFlag(AnimationState::kRemoveNow, true);
                m_Queue.erase(m_Queue.begin() + static_cast<ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
    if (!found)
        NotAttached(*this, target);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int playMode)
{
    if (AnimationState* state = GetState(name))
        return QueueCrossFade(*state, fadeLength, playMode);
    NotFound(*this, name);
    return nullptr;
}

// Returns the clone, not the state passed in, so the caller can adjust the play that is waiting.
// m_States owns the clone; the queue entry just refers to it.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int playMode)
{
    AnimationState* clone = CloneAnimationState(state);
    if (!clone)
    {
        NotAttached(*this, state);
        return nullptr;
    }
    clone->SetFlag(AnimationState::kRemoveWhenStopped, true);
    m_Queue.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // The queue is emptied now, but the clones stay in m_States until the next UpdateAnimation
    // removes them.
    for (QueuedAnimation& queued : m_Queue)
        queued.state->SetFlag(AnimationState::kRemoveNow, true);
    m_Queue.clear();
}

// Applies the pose at the states' current times without advancing them. Dirty bits are gathered
// from inactive states too, so a layer change on one of them is not lost.
void Animation::Sample()
{
    bool any = false;
    for (AnimationState* state : m_States)
    {
        m_Dirty |= state->TakeDirty();
        any |= Active(*state);
    }
    if (any)
        SampleAndApply();
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    if (AnimationState* state = GetState(name); state && state->IsEnabled())
        return true;
    // A queued play runs under the clone's name, so the parent name is compared to make it count
    // as playing the original.
    for (AnimationState* state : m_States)
        if (state->HasFlag(AnimationState::kIsClone) && state->IsEnabled() && state->GetParentName() == name)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Frame update

void Animation::UpdateQueuedAnimations(bool& sample)
{
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied, because the entry is erased before its values are used.
        const QueuedAnimation entry = m_Queue[i];
        const bool allLayers = (entry.playMode & kStopAll) != 0;
        // The longest time left among the enabled states this entry has to wait for. With 0.5 left
        // and a fade of 0.3 the entry waits, and it starts once 0.3 or less remains, so the fade
        // overlaps the ending clip. With no such state the wait is 0 and it starts at once.
        float wait = 0.0f;
        for (AnimationState* state : m_States)
        {
            if (!state->IsEnabled() || (!allLayers && state->GetLayer() != entry.state->GetLayer()))
                continue;
            // Other wrap modes have no end, so the entry waits until such a state is disabled.
            const int mode = state->GetWrapMode();
            const float remaining = (mode == kWrapDefault || mode == kWrapOnce)
                                        ? static_cast<float>(state->GetClipEnd() - state->GetTime())
                                        : std::numeric_limits<float>::infinity();
            wait = std::max(wait, remaining);
        }
        if (entry.fadeLength >= wait)
        {
            m_Queue.erase(m_Queue.begin() + static_cast<ptrdiff_t>(i));
            // The remaining queue is kept. The clone is now enabled, so a later entry on its layer
            // waits for it in turn, which plays queued clips one after another.
            CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
            sample = true;
            continue;
        }
        ++i;
    }
}

// Advances the states, then the queue, then samples. The queue comes second so that it judges the
// remaining times after this step. States that stopped in this step get one last sample at their
// stop time.
void Animation::UpdateAnimation(double now)
{
    std::vector<AnimationState*> stopped;
    bool sample = false;
    // Indexed rather than iterated, because event handlers can add states and reallocate the
    // vector during the call below.
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->IsEnabled())
        {
            const int result = state->UpdateAnimationState(now, *this);
            // A handler may have removed states or destroyed this component's data.
            if (i >= m_States.size() || m_States[i] != state)
                continue;
            if (result && !state->HasFlag(AnimationState::kRemoveNow))
                stopped.push_back(state);
        }
        sample |= Active(*state);
        m_Dirty |= state->TakeDirty();
        if (state->HasFlag(AnimationState::kRemoveNow))
        {
            // No pointer to the state may survive its deletion, so it is taken out of the stopped
            // list and the queue first.
            std::erase(stopped, state);
            for (size_t q = 0; q < m_Queue.size(); ++q)
                if (m_Queue[q].state == state)
                {
                    m_Queue.erase(m_Queue.begin() + static_cast<ptrdiff_t>(q));
                    break;
                }
            delete state;
            m_States.erase(m_States.begin() + static_cast<ptrdiff_t>(i));
            m_Dirty |= AnimationState::kDirtyResort;
            // Drops the active-state cache, which may hold the deleted pointer. The next
            // CollectActiveStates then sees a different count and computes the masks again.
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }
    UpdateQueuedAnimations(sample);
    for (AnimationState* state : stopped)
    {
        // Puts the stop time in place and gives the state a weight just above the activity
        // threshold. Next to a playing state this barely shows, but alone it is normalised to 1,
        // so the clip's end pose is applied in full.
        std::swap(state->StopWrappedTime(), state->WrappedTimeRef());
        state->SavedWeight() = state->GetWeight();
        state->SetWeightRaw(0.0001001f);
        state->SetFlag(AnimationState::kEnabled, true);
        sample = true;
    }
    if (sample)
        SampleAndApply();
    for (AnimationState* state : stopped)
    {
        // Sampling can run the post-load of animated objects, so the state is looked up by pointer
        // before it is touched again. The second swap and the saved weight undo the temporary
        // values.
        if (!HasState(state))
            continue;
        std::swap(state->StopWrappedTime(), state->WrappedTimeRef());
        state->SetWeightRaw(state->SavedWeight());
        state->SetFlag(AnimationState::kEnabled, false);
    }
}

// ---------------------------------------------------------------------------
// Sampling

void Animation::ValidateBoundCurves()
{
    // The bound curves hold raw pointers into their targets, so each target is looked up again by
    // id before writing. One mismatch drops all bindings; the return is needed because that
    // empties the vector being walked.
    for (const LegacyBoundCurve& bound : m_BoundCurves)
    {
        Object* found = bound.targetInstanceID != 0 ? Object::FindByInstanceID(bound.targetInstanceID) : nullptr;
        if (found != bound.targetObject)
        {
            FreeBoundCurves();
            return;
        }
    }
}

void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(), &StateOrder);
    // Bits in the curves' masks stand for positions in the active-state list, which follows this
    // order, so the masks must be computed again.
    m_ActiveStateCount = 0;
    m_Dirty &= ~AnimationState::kDirtyResort;
}

// Works in two passes. First the curve keys of all states' clips are collected and bound once to
// their targets; then each state gets a table with one slot per bound curve, holding its own curve
// or null. Idle states are included, so starting one later needs no new binding.
void Animation::RebuildAnimationBindings()
{
    CurveKeyLookup lookup;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (root)
    {
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                RegisterClipCurveKeys(lookup, *clip);
        BindCurves(lookup, *root, m_BoundCurves, m_AffectedTransforms, m_TransformChangeMask);
        const size_t count = m_BoundCurves.size();
        struct Fill
        {
            const CurveKeyLookup* lookup;
            const std::vector<LegacyBoundCurve>* bound;
            void** table;
            int type;
        };
        for (AnimationState* state : m_States)
        {
            // Zero-initialised, so a slot left alone means that this state does not drive that
            // target. At least one element is allocated even when nothing is bound.
            void** table = new void*[std::max<size_t>(count, 1)]();
            state->SetCurveTable(table, true);
            AnimationClip* clip = state->GetClip();
            if (!clip)
                continue;
            Fill fill{&lookup, &m_BoundCurves, table, 0};
            // Rotation, position and scale records come first in the clip, then floats.
            const size_t rotations = clip->m_RotationCurves.size();
            // The visitor is not told the type of a curve, so it is worked out from the visiting
            // order. With 2 rotation, 3 position and 1 scale curves, visits 0 and 1 are
            // quaternions, 2 to 5 vectors, and the rest floats.
            const size_t vectors = rotations + clip->m_PositionCurves.size() + clip->m_ScaleCurves.size();
            struct Counter
            {
                Fill* fill;
                size_t visited = 0;
                size_t rotations;
                size_t vectors;
            } counter{&fill, 0, rotations, vectors};
            VisitClipCurveKeys(
                *clip,
                [](void* user, const CurveKey& key, void* curve) {
                    auto& c = *static_cast<Counter*>(user);
                    // Counted before any early return; skipping a curve without counting it would
                    // give the following ones the wrong type.
                    const size_t n = c.visited++;
                    const int type = n < c.rotations ? kCurveQuaternion : (n < c.vectors ? kCurveVector3 : kCurveFloat);
                    const int keys = type == kCurveQuaternion ? KeyCountOf<AnimationCurveQuat>(curve)
                                     : type == kCurveVector3  ? KeyCountOf<AnimationCurveVec3>(curve)
                                                              : KeyCountOf<AnimationCurve>(curve);
                    // Curves with no key or a single key are left out, so this state does not
                    // animate their targets.
                    if (keys <= 1)
                        return;
                    const int index = c.fill->lookup->Find(key);
                    if (index < 0)
                        return;
                    // A float curve naming a transform channel shares its identity with the
                    // channel's vector curve: only a curve of the bound kind's type is sampled.
                    const LegacyBoundCurve& bound = (*c.fill->bound)[static_cast<size_t>(index)];
                    if (bound.Kind() != kBoundNone && CurveTypeOfKind(bound.Kind()) == type)
                        c.fill->table[index] = curve;
                },
                &counter);
        }
    }
    else
    {
        // Without a root transform nothing can be bound. The states keep their old tables, but
        // SampleAndApply stops at the empty curve list before using them.
        std::vector<LegacyBoundCurve>().swap(m_BoundCurves);
        m_AffectedTransforms.clear();
    }
    m_ActiveStateCount = 0;
    m_Dirty &= ~AnimationState::kDirtyRebind;
}

// Gathers the active states in sorted order and records for each bound curve which of them drive
// it. Returns false if more than kMaxActiveStates are active, which sends the caller to
// BlendGeneral.
bool Animation::CollectActiveStates()
{
    int collected = 0;
    bool changed = false;
    size_t i = 0;
    for (; i < m_States.size() && collected < kMaxActiveStates; ++i)
    {
        AnimationState* state = m_States[i];
        if (!Active(*state))
            continue;
        if (m_ActiveStates[collected] != state)
            changed = true;
        m_ActiveStates[collected++] = state;
    }
    for (; i < m_States.size(); ++i)
        if (Active(*m_States[i]))
            return false;
    // With the same states in the same places the masks still hold, so the usual frame skips the
    // loop below.
    if (!changed && collected == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = collected;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        // Bit k stands for m_ActiveStates[k]: if states 0 and 2 have this curve, the mask is 5.
        // The mask has 32 bits, so kMaxActiveStates must not exceed 32.
        uint32_t mask = 0;
        for (int k = 0; k < collected; ++k)
        {
            void** table = m_ActiveStates[k]->GetCurveTable();
            if (table && table[j])
                mask |= 1u << k;
        }
        m_BoundCurves[j].stateMask = mask;
    }
    return true;
}

void Animation::BlendCached()
{
    const int count = m_ActiveStateCount;
    float weights[kMaxActiveStates];
    bool contributes[kMaxActiveStates];
    uint32_t previousMask = 0;
    bool haveWeights = false;
    Writer writer;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        const LegacyBoundCurve& bound = m_BoundCurves[j];
        const uint32_t mask = bound.stateMask;
        // A curve that no active state drives is skipped, so its target keeps its present value.
        if (mask == 0 || bound.Kind() == kBoundNone)
            continue;
        // Weights depend on which states have the curve, because a state lacking it must not take
        // a share from lower layers. Neighbouring curves often share a mask, so the weights are
        // computed again when it changes.
        if (!haveWeights || mask != previousMask)
        {
            for (int k = 0; k < count; ++k)
                contributes[k] = (mask >> k) & 1u;
            ComputeBlendWeights(m_ActiveStates, count, contributes, weights);
            previousMask = mask;
            haveWeights = true;
        }
        Accumulator sum;
        for (int k = 0; k < count; ++k)
            if (contributes[k])
                sum.Add(bound, m_ActiveStates[k]->GetCurveTable()[j], m_ActiveStates[k]->GetWrappedTime(), weights[k]);
        writer.Write(bound, sum);
    }
}

// The same blend for any number of states, without masks: contributors and weights are worked out
// anew for each curve. Contributions at or below the threshold are skipped here, and a curve that
// receives none is not written.
void Animation::BlendGeneral()
{
    const size_t count = m_States.size();
    Scratch<float> weights(count);
    Scratch<uint8_t> contributes(count);
    Writer writer;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        const LegacyBoundCurve& bound = m_BoundCurves[j];
        if (bound.Kind() == kBoundNone)
            continue;
        for (size_t k = 0; k < count; ++k)
        {
            AnimationState* state = m_States[k];
            void** table = state->GetCurveTable();
            contributes[k] = Active(*state) && table && table[j];
        }
        ComputeBlendWeights(m_States.data(), static_cast<int>(count), contributes.data(), weights.data());
        Accumulator sum;
        for (size_t k = 0; k < count; ++k)
            if (contributes[k] && weights[k] > kActiveWeight)
                sum.Add(bound, m_States[k]->GetCurveTable()[j], m_States[k]->GetWrappedTime(), weights[k]);
        if (sum.any)
            writer.Write(bound, sum);
    }
}

// Runs once after all curves are written, so listeners see the finished pose and not one
// notification per channel.
void Animation::NotifyAffectedTransforms()
{
    const uint32_t mask = m_TransformChangeMask | (m_AnimatePhysics ? kTransformChangedAnimation : 0u);
    for (Transform* transform : m_AffectedTransforms)
        if (IsObjectAlive(transform))
            transform->NotifyChanged(mask);
}

// The order matters: validation may request a rebind, and both rebinding and sorting reset the
// active count, which makes CollectActiveStates compute fresh masks for the new curve and state
// order.
void Animation::SampleAndApply()
{
    ValidateBoundCurves();
    if (m_Dirty & AnimationState::kDirtyRebind)
        RebuildAnimationBindings();
    if (m_Dirty & AnimationState::kDirtyResort)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (!CollectActiveStates())
        BlendGeneral();
    else if (m_ActiveStateCount > 0)
        BlendCached();
    NotifyAffectedTransforms();
}

// ---------------------------------------------------------------------------
// Culling

void Animation::OnRendererEvent(void* userData, Object* sender, int code)
{
    auto* animation = static_cast<Animation*>(userData);
    switch (code)
    {
    case 0:
        // One visible renderer is enough, so no scan is needed here. In the next case another
        // renderer may still be visible, so all are asked.
        animation->SetRenderersVisible(true);
        break;
    case 1:
        animation->CheckRendererVisibility();
        break;
    case 2:
    {
        // The sender is dropped from the list before visibility is checked, so it is not queried
        // again. The order of the list does not matter, so the last element fills the gap.
        std::vector<Renderer*>& list = animation->m_CullingRenderers;
        auto it = std::find(list.begin(), list.end(), static_cast<Renderer*>(sender));
        if (it != list.end())
        {
            *it = list.back();
            list.pop_back();
        }
        animation->CheckRendererVisibility();
        break;
    }
    default:
        break;
    }
}

void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEventCallback(&Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

// Subscribes to a renderer on the root and on each descendant that has one. If there is none, the
// final check reports invisible, which keeps a component with this culling type off the lists in
// play mode.
void Animation::RebuildCullingRenderers()
{
    ClearCullingRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (root)
    {
        std::vector<Transform*> stack{root};
        while (!stack.empty())
        {
            Transform* transform = stack.back();
            stack.pop_back();
            if (GameObject* owner = transform->GetGameObjectPtr())
                if (auto* renderer = static_cast<Renderer*>(owner->FindComponentDerivedFrom(Renderer::kClassID)))
                {
                    m_CullingRenderers.push_back(renderer);
                    renderer->AddEventCallback(&Animation::OnRendererEvent, this);
                }
            // Pushed in reverse, so the stack yields the children in their own order.
            for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
                if (Transform* child = transform->GetChild(i))
                    stack.push_back(child);
        }
    }
    CheckRendererVisibility();
}

void Animation::CheckRendererVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible |= renderer->GetIsVisible();
    SetRenderersVisible(visible);
}

void Animation::SetRenderersVisible(bool visible)
{
    m_RenderersVisible = visible ? 1 : 0;
    // Outside play mode the flag is stored but has no effect on list membership.
    if (!IsPlayModeActive())
        return;
    const bool wasListed = m_ListNode.IsLinked();
    if (IsAddedToManager())
        EnterActiveState();
    else
        m_ListNode.Unlink();
    // A component that has just come back onto a list is updated at once, so it is not shown in
    // the pose it had when it was culled until the next pass.
    if (!wasListed && m_ListNode.IsLinked())
        UpdateAnimation(AnimationGameTime());
}

// ---------------------------------------------------------------------------
// The manager

void CreateAnimationManager()
{
    if (g_Manager)
        return;
    g_Manager = new AnimationManager();
    GetPlayerLoopHooks()[kHookLegacyAnimationUpdate] = &UpdateAnimationManager;
    CreateAnimationStateNetworkProvider();
}

void DestroyAnimationManager()
{
    if (!g_Manager)
        return;
    for (AnimationListNode& list : g_Manager->lists)
    {
        // The nodes live inside components that can outlive the manager; left linked, they would
        // point at freed sentinels.
        while (list.next != &list)
        {
            AnimationListNode* node = list.next;
            node->Unlink();
        }
    }
    // The hook is cleared only if it still holds this function, so a replacement stays in place.
    if (GetPlayerLoopHooks()[kHookLegacyAnimationUpdate] == &UpdateAnimationManager)
        GetPlayerLoopHooks()[kHookLegacyAnimationUpdate] = nullptr;
    delete g_Manager;
    g_Manager = nullptr;
    DestroyAnimationStateNetworkProvider();
}

void UpdateAnimationManager()
{
    if (!g_Manager)
        return;
    TimeManager* time = GetTimeManager();
    const double now = time ? time->GetCurTime() : 0.0;
    AnimationListNode& list = g_Manager->lists[time && time->IsInFixedStep() ? 1 : 0];
    // The nodes are moved to a local ring first, which makes this pass finite: a component that
    // joins the list while it runs waits for the next pass. The order is preserved.
    AnimationListNode local;
    local.previous = local.next = &local;
    while (list.next != &list)
    {
        AnimationListNode* node = list.next;
        node->Unlink();
        PushBack(local, *node);
    }
    ObjectDeletionDeferral deferral;
    while (local.next != &local)
    {
        AnimationListNode* node = local.next;
        node->Unlink();
        // Linked back before the update, so that an update which disables, culls or moves the
        // component has the last word on its membership.
        PushBack(list, *node);
        if (IsObjectAlive(node->owner))
            node->owner->UpdateAnimation(now);
    }
}

// Returns 0 or 1 for the list holding the component, else -1. During a manager pass, a component
// still waiting in the local ring also gives -1.
int GetAnimationListOf(Animation& animation)
{
    if (!g_Manager || !animation.GetListNode().IsLinked())
        return -1;
    for (int i = 0; i < 2; ++i)
        for (AnimationListNode* node = g_Manager->lists[i].next; node != &g_Manager->lists[i]; node = node->next)
            if (node == &animation.GetListNode())
                return i;
    return -1;
}

// ---------------------------------------------------------------------------
// Events

void SetAnimationEventDelivery(AnimationEventDelivery delivery)
{
    g_EventDelivery = delivery;
}

// Returns 0 if the component's game object is absent or inactive, else 1, even when no delivery is
// installed.
int FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return 0;
    if (!g_EventDelivery)
        return 1;
    // The delivery refuses immediate destruction around each handler's invocation only
    // (a coroutine the handler returns starts after the flag is restored).
    event.stateSender = state;
    g_EventDelivery(event, *gameObject);
    // The state is exposed for the duration of the call only; it may be deleted later, so the
    // event must not keep the pointer.
    event.stateSender = nullptr;
    return 1;
}
