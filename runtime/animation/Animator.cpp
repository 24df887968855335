// The Animator component: serialized form, lazy binding of its avatar and controller,
// manager registration, culling by its renderers, and the state requests and
// parameters scripts set.
#include "runtime/animation/Animator.h"

#include "runtime/animation/AnimationClip.h"
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/AnimatorController.h"
#include "runtime/animation/Avatar.h"
#include "runtime/animation/AvatarRootSearch.h"
#include "runtime/animation/KinetraAnimation.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>
#include <string>
#include <cstring>
#include <limits>
#include <zlib.h>

// Turns an avatar and a controller into per-Animator working memory, keeps that memory in step
// with the game object, and lets scripts query and steer it. BindAvatarAndController builds
// everything from m_Allocator and ReleaseBindingMemory takes it down. Changes to the assets only
// clear the bindings, and the next call that goes through IsBound builds them again. Reads and
// requests therefore start with IsBound or ValidateLayer, and only after that may they dereference
// m_ControllerConstant or the controller memory. Renderer events drive m_Visible, and becoming
// visible can trigger an immediate update.
extern ComponentMessage kOnDidModifyAnimatorController, kOnDidModifyMotion, kOnDidModifyAvatar, kOnTransformChanged,
    kOnDidAddComponent;

namespace
{
constexpr int kRendererClassID = 25;

kinetra::float4 Float4(const Vector3f& v, float w)
{
    return kinetra::float4(v.x, v.y, v.z, w);
}

kinetra::float4 Float4(const Quaternionf& q)
{
    return kinetra::float4(q.x, q.y, q.z, q.w);
}

// Shared by the controller, motion and avatar change messages. It only drops the bindings, so
// several changes in a row cost one rebind, made when IsBound is next asked.
void ClearBindingsMessage(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

// The message's integer is the set of change bits that OnTransformChanged tests.
void TransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(data.GetInt());
}

// A clip event of an Animator goes to the script components of its game object.
void FireClipEvent(AnimationEvent& event, Object* target)
{
    // The exact class id is checked before the cast, because the firer receives a plain Object. A
    // null target or one of another class is ignored.
    if (target && target->GetClassID() == Animator::kClassID)
        FireAnimationEvent(event, nullptr, *static_cast<Animator*>(target));
}

// A renderer added to the game object has to be watched too, so the whole list is collected again.
// Other components leave culling alone.
void ComponentAddedMessage(Object* receiver, int, MessageData& data)
{
    Object* added = data.GetPointer<Object>();
    if (added && Object::IsDerivedFrom(added->GetClassID(), kRendererClassID))
        static_cast<Animator*>(receiver)->SetupCulling();
}
}

Animator::Animator(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

Animator::~Animator()
{
    // An animator deleted while still listed (destroyed without leaving its active state
    // first) leaves the manager's lists, which would otherwise point at freed memory.
    if (NormalListIndex() != -1 || FixedListIndex() != -1)
        if (AnimatorManager* manager = GetAnimatorManager())
            manager->RemoveAnimator(*this);
    // Deleted without leaving its active state, it still holds what its last bind made;
    // the bound targets it watches are live (a destroyed one left the bindings).
    ReleaseBindingMemory();
    std::vector<Renderer*>().swap(m_Renderers);
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)

void Animator::RegisterClass()
{
    RegisterClassRecordOf<Animator>("Animator", false);
}

// Sets up the state shared by all Animators: message handlers, the clip event firer, the manager
// and the field names accepted when loading. CleanupClass undoes the firer and the two managers,
// after which GetAnimatorManager may give null; callers here test for that.
void Animator::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &TransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnDidModifyAnimatorController, &ClearBindingsMessage, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMotion, &ClearBindingsMessage, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyAvatar, &ClearBindingsMessage, 0);
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &ComponentAddedMessage, kOnDidAddComponent.parameterClassID);
    AnimationClip::SetEventFirer(&FireClipEvent);
    CreateAnimatorManager();
    CreateKinetraAnimation();
    // The last argument is the field name this code uses, such as m_LayerArray or m_PathID; the
    // middle one is another name under which serialized data may hold the same field.
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}

void Animator::CleanupClass()
{
    AnimationClip::SetEventFirer(nullptr);
    DestroyAnimatorManager();
    DestroyKinetraAnimation();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = true;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

// Also has to cope with an Animator that is already running when its fields are loaded again, so
// list membership, bindings and culling are all brought in line with the new values.
void Animator::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // If the update mode now calls for the other list, the Animator leaves its present one here,
    // and UpdateManagerRegistration adds it again below. For example, normal index 4 and fixed
    // index -1 with kUpdateAnimatePhysics leads to removal and then a new entry.
    const bool wantsFixed = m_UpdateMode == kUpdateAnimatePhysics;
    if ((wantsFixed ? m_FixedListIndex : m_NormalListIndex) == -1)
        LeaveActiveState();
    BindAvatarAndController();
    SetupCulling();
    UpdateManagerRegistration();
}

// Gives up both the binding memory and the renderer callbacks. Callbacks left registered would
// keep calling into an inactive Animator.
void Animator::Deactivate(int mode)
{
    Super::Deactivate(mode);
    ClearBindings();
    UnwatchRenderers();
}

void Animator::EnterActiveState()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

void Animator::LeaveActiveState()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

// Copies only the parts whose bit is set: 1 for position, 2 for rotation, 8 for scale. Flags of 3
// refresh position and rotation and leave the scale. While nothing is bound the change can be
// dropped, because binding reads the transform afresh.
void Animator::OnTransformChanged(int flags)
{
    if (!HasBoundData())
        return;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!transform)
        return;
    if (flags & 1)
        m_Memory->m_AvatarX.t = Float4(transform->GetPosition(), 0.0f);
    if (flags & 2)
        m_Memory->m_AvatarX.q = Float4(transform->GetRotation());
    if (flags & 8)
        m_Memory->m_AvatarX.s = Float4(transform->GetLossyScale(), 1.0f);
}

// ---- binding ----

bool Animator::HasBoundData() const
{
    return m_Memory && !m_Memory->m_ControllerMemory.IsNull();
}

// Binds on demand. While binding cannot succeed, for instance without a controller, each call
// tries again, which also releases and rebuilds the avatar part.
bool Animator::IsBound()
{
    if (HasBoundData())
        return true;
    BindAvatarAndController();
    return HasBoundData();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Get();
}

// Leaves the Animator unbound; the new avatar takes effect at the next bind.
void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = PPtr<Avatar>(avatar);
    ClearBindings();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Get();
}

// Tests m_Memory rather than HasBoundData, so the avatar can be queried without a controller and
// without rebinding each time. The result can be null, and is valid only until the bindings are
// cleared.
const kinetra::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_Memory)
        BindAvatarAndController();
    return m_AvatarConstant;
}

bool Animator::IsHuman() const
{
    Avatar* avatar = GetAvatar();
    return avatar && avatar->IsHuman();
}

// Never binds. Gives null until an evaluation has marked the pose ready; the pose belongs to
// m_Output and is freed with the bindings.
const kinetra::SkeletonPose* Animator::GetEvaluatedSkeletonPose() const
{
    if (!m_AvatarConstant || !m_Memory || !m_Memory->m_SkeletonPoseOutputReady || !m_Output)
        return nullptr;
    return m_Output->m_SkeletonPose;
}

// Rebuilds all bindings from scratch, the avatar part first because the controller part needs its
// constant and root transform. An early return leaves a partial bind that ReleaseBindingMemory can
// free, since members not reached are still null. On an inactive object it does nothing, not even
// clear.
void Animator::BindAvatarAndController()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return;
    ClearBindings();
    Transform* transform = gameObject->GetTransformComponent();
    if (!transform)
        return;
    ++m_BindCount;

    // The avatar part.
    Avatar* avatar = GetAvatar();
    if (avatar)
    {
        m_AvatarConstant = avatar->GetAsset();
        // The links tie this Animator to the assets it has bound, and are cleared when the binding
        // memory is released.
        m_AvatarLink.SetTarget(avatar->GetUsers());
    }
    if (m_AvatarConstant && m_AvatarConstant->IsHuman())
        if (const char* missing = kinetra::MissingHumanStageBone(*m_AvatarConstant))
        {
            // The humanoid stages read these bones without a test: such an avatar is refused
            // (said once per avatar constant; every later bind refuses it silently).
            if (m_RefusedAvatarConstant != m_AvatarConstant)
            {
                m_RefusedAvatarConstant = m_AvatarConstant;
                const std::string message = std::string("The Animator cannot play the avatar '") + avatar->GetName() +
                                            "': its human lacks " + missing + ".";
                ErrorStringObject(message.c_str(), avatar);
            }
            m_AvatarConstant = nullptr;
            return;
        }
    if (!m_AvatarConstant)
    {
        // Without an avatar an empty constant stands in, so the code below can dereference
        // m_AvatarConstant freely. It comes from this Animator's allocator, unlike an avatar's own
        // constant, and the flag tells ReleaseBindingMemory that only this one may be destroyed.
        m_AvatarConstant = kinetra::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                         kinetra::xform(), m_Allocator);
        m_OwnsDefaultAvatarConstant = true;
    }
    m_Memory = kinetra::CreateAvatarMemory(*m_AvatarConstant, m_Allocator);
    m_Input = kinetra::CreateAvatarInput(*m_AvatarConstant, m_Allocator);
    m_Workspace = kinetra::CreateAvatarWorkspace(*m_AvatarConstant, m_Allocator);
    m_Output = kinetra::CreateAvatarOutput(*m_AvatarConstant, m_HasTransformHierarchy, m_Allocator);
    // The Animator's own transform is the root unless the search below finds a better match for
    // the avatar's skeleton.
    m_RootTransform = transform;
    if (avatar && m_AvatarConstant && m_AvatarConstant->m_AvatarSkeleton)
    {
        const uint32_t* names =
            m_AvatarConstant->m_SkeletonNameIDArray.count ? m_AvatarConstant->m_SkeletonNameIDArray.begin() : nullptr;
        if (Transform* found =
                FindAvatarRoot(*m_AvatarConstant->m_AvatarSkeleton, names, *transform, m_HasTransformHierarchy))
            m_RootTransform = found;
    }
    // With a transform hierarchy the skeleton is bound to the transforms; otherwise only the
    // exposed transforms are. The controller binding further down makes the same choice, and the
    // two must agree.
    m_AvatarBindings = m_HasTransformHierarchy
                           ? BindAvatarSkeleton(*m_RootTransform, *m_AvatarConstant, m_Allocator)
                           : BindExposedTransforms(*m_RootTransform, *m_AvatarConstant, m_Allocator);
    // Starting values from the Animator's own transform, not from m_RootTransform. Later changes
    // arrive through OnTransformChanged, which ignores them until the bind is complete.
    m_Memory->m_AvatarX.t = Float4(transform->GetPosition(), 0.0f);
    m_Memory->m_AvatarX.q = Float4(transform->GetRotation());
    m_Memory->m_AvatarX.s = Float4(transform->GetLossyScale(), 1.0f);

    // The controller part.
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    // No controller is a normal outcome: the avatar part stays usable through GetAvatarConstant,
    // while IsBound remains false.
    if (!controller)
        return;
    m_ControllerLink.SetTarget(controller->GetDependents());
    // One resolved clip with events is enough to set the flag; clips that do not resolve are
    // skipped.
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
        if (AnimationClip* resolved = clip.Get(); resolved && resolved->HasEvents())
            m_HasClipEvents = true;
    m_ControllerConstant = controller->GetAsset();
    // Owned by the controller and shared, so the release only forgets the pointer.
    m_AnimationSetBindings = controller->GetAnimationSetBindings();
    if (!m_AnimationSetBindings || !m_ControllerConstant || !m_AnimationSetBindings->animationSet)
        return;
    m_ControllerBindings =
        m_HasTransformHierarchy
            ? BindControllerToHierarchy(*m_AnimationSetBindings, *m_RootTransform, *m_AvatarConstant,
                                        *m_ControllerConstant, m_AllowConstantClipSamplingOptimization, m_Allocator)
            : BindControllerToExposedTransforms(*m_AnimationSetBindings, *m_RootTransform, *m_AvatarConstant,
                                                *m_ControllerConstant, m_AllowConstantClipSamplingOptimization,
                                                m_Allocator);
    if (!m_ControllerBindings || !m_ControllerBindings->bindingConstant ||
        !m_ControllerBindings->bindingConstant->values)
        return;
    const kinetra::AnimationSet* set = m_AnimationSetBindings->animationSet;
    const kinetra::ValueArrayConstant& values = *m_ControllerBindings->bindingConstant->values;
    // The optimization needs both the Animator's permission and constants that match the defaults;
    // either one missing turns it off.
    m_ClipMemory = kinetra::CreateClipSamplingSet(
        *set, m_AllowConstantClipSamplingOptimization && m_ControllerBindings->constantsMatchDefaults, m_Allocator);
    // Workspace, dynamic values and controller memory are all made from the same `values`
    // constant, so that a parameter or curve has the same place in each.
    m_Workspace->m_ControllerWorkspace =
        kinetra::CreateControllerWorkspace(*m_ControllerConstant, *m_AvatarConstant, set, values, m_Allocator);
    m_Output->m_DynamicValues = kinetra::CreateValueArray(values, m_Allocator);
    kinetra::CreateGotoStateInfos(*m_Input, *m_ControllerConstant, m_Allocator);
    // Must stay last: HasBoundData takes this pointer as the sign that everything above is in
    // place.
    m_Memory->m_ControllerMemory.Set(
        kinetra::CreateControllerMemory(*m_ControllerConstant, *m_AvatarConstant, set, values, m_Allocator));
}

// Callbacks run before anything is freed, so a listener can still let go of what it holds in the
// bindings. The destructor calls ReleaseBindingMemory directly and sends no notification.
void Animator::ClearBindings()
{
    NotifyEventCallbacks(kEventBindingsCleared);
    ReleaseBindingMemory();
}

// Can run on a full, partial or empty bind and leaves every binding member null. Nested blocks go
// before the blocks that point to them: the controller workspace before the workspace, the dynamic
// values before the output, the controller memory before the avatar memory.
void Animator::ReleaseBindingMemory()
{
    kinetra::DestroyClipSamplingSet(m_ClipMemory, m_Allocator);
    ReleaseControllerBindings(m_ControllerBindings, m_Allocator);
    ReleaseAvatarBindings(m_AvatarBindings, m_Allocator);
    if (m_Workspace)
    {
        kinetra::DestroyControllerWorkspace(m_Workspace->m_ControllerWorkspace, m_Allocator);
        m_Workspace->m_ControllerWorkspace = nullptr;
    }
    if (m_Output)
    {
        kinetra::DestroyValueArray(m_Output->m_DynamicValues, m_Allocator);
        m_Output->m_DynamicValues = nullptr;
    }
    kinetra::DestroyAvatarOutput(m_Output, m_Allocator);
    kinetra::DestroyAvatarInput(m_Input, m_Allocator);
    if (m_Memory && !m_Memory->m_ControllerMemory.IsNull())
    {
        kinetra::DestroyControllerMemory(m_Memory->m_ControllerMemory.Get(), m_Allocator);
        m_Memory->m_ControllerMemory.Set(nullptr);
    }
    kinetra::DestroyAvatarMemory(m_Memory, m_Allocator);
    kinetra::DestroyAvatarWorkspace(m_Workspace, m_Allocator);
    // The const_cast is sound only for the default constant, which this Animator created itself.
    // Any other constant belongs to the Avatar.
    if (m_OwnsDefaultAvatarConstant)
        kinetra::DestroyAvatarConstant(const_cast<kinetra::AvatarConstant*>(m_AvatarConstant), m_Allocator);
    m_OwnsDefaultAvatarConstant = false;
    m_HasClipEvents = false;
    m_ClipMemory = nullptr;
    m_ControllerBindings = nullptr;
    m_AvatarBindings = nullptr;
    m_Output = nullptr;
    m_Input = nullptr;
    m_Memory = nullptr;
    m_Workspace = nullptr;
    m_AvatarConstant = nullptr;
    m_ControllerConstant = nullptr;
    m_AnimationSetBindings = nullptr;
    m_RootTransform = nullptr;
    m_AvatarLink.Clear();
    m_ControllerLink.Clear();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const InstanceID id = controller ? controller->GetInstanceID() : 0;
    // Compares instance ids, so assigning the controller already in use neither rebinds nor
    // restarts its states.
    if (id == m_Controller.GetInstanceID())
        return;
    m_Controller.SetInstanceID(id);
    BindAvatarAndController();
    SetupCulling();
    UpdateManagerRegistration();
}

// An Animator is listed exactly when it has a controller reference and is added to the manager.
// Calling this when nothing has changed does nothing, so it may follow any change to either
// condition.
void Animator::UpdateManagerRegistration()
{
    const bool should = !m_Controller.IsNull() && IsAddedToManager();
    const bool listed = m_NormalListIndex != -1 || m_FixedListIndex != -1;
    if (should && !listed)
        EnterActiveState();
    else if (!should && listed)
        LeaveActiveState();
}

// ---- culling ----

void Animator::SetupCulling()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return;
    // Unwatching first keeps a renderer from being recorded, and its callback registered, twice
    // when culling is set up again.
    UnwatchRenderers();
    if (m_CullingMode == kCullBasedOnRenderers)
    {
        if (Transform* transform = gameObject->GetTransformComponent())
            CollectRenderers(*transform);
        // With no renderers no event would ever report visibility, so the Animator starts as not
        // visible. If some were found, m_Visible keeps its value until one of them sends an event.
        if (m_Renderers.empty())
            m_Visible = false;
    }
    else
        m_Visible = true;
}

// Walks the transform and all its descendants depth first, taking at most one renderer per game
// object. Each entry in m_Renderers has a matching callback, which UnwatchRenderers relies on.
void Animator::CollectRenderers(Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject)
        if (Component* renderer = gameObject->FindComponentDerivedFrom(kRendererClassID))
        {
            m_Renderers.push_back(static_cast<Renderer*>(renderer));
            renderer->AddEventCallback(&Animator::OnRendererEvent, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectRenderers(*child);
}

void Animator::UnwatchRenderers()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEventCallback(&Animator::OnRendererEvent, this);
    std::vector<Renderer*>().swap(m_Renderers);
}

bool Animator::AnyRendererVisible() const
{
    for (Renderer* renderer : m_Renderers)
        if (renderer->GetIsVisible())
            return true;
    return false;
}

// Code 0 means that a renderer became visible, which settles the matter. Code 1 means that one
// stopped being visible, so the others have to be asked before the Animator is hidden.
void Animator::OnRendererEvent(void* userData, Object* sender, int code)
{
    auto* animator = static_cast<Animator*>(userData);
    if (code == 0)
        animator->SetVisible(true);
    else if (code == 1)
        animator->SetVisible(animator->AnyRendererVisible());
    else if (code == kObjectEventDestroyed)
    {
        // The destroyed renderer must leave the list before AnyRendererVisible runs, or that would
        // call into it. The last entry fills the gap, as order does not matter here.
        std::vector<Renderer*>& list = animator->m_Renderers;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == sender)
            {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        animator->SetVisible(animator->AnyRendererVisible());
    }
}

// Only a change from hidden to visible during play goes past the first return. It evaluates the
// Animator at once, so that it does not appear in the pose it had when it was hidden.
void Animator::SetVisible(bool visible)
{
    const bool wasVisible = m_Visible;
    m_Visible = visible;
    if (wasVisible || !visible || !IsPlayModeActive())
        return;
    TimeManager* time = GetTimeManager();
    const float deltaTime = time ? time->GetDeltaTime() : 0.0f;
    // IsBound comes last because it may do a full bind, which is wasted when no time has passed or
    // the Animator is in no list.
    if (deltaTime == 0.0f || (m_NormalListIndex == -1 && m_FixedListIndex == -1) || !IsBound())
        return;
    // The old value is read before the flag is forced to true, because UpdateAnimators is told
    // whether this really was a first evaluation.
    const bool firstEval = m_Memory->m_FirstEval;
    m_Memory->m_FirstEval = true;
    m_Memory->m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    UpdateAnimators(&self, 1, deltaTime, firstEval ? 1 : 0, 1, 0.0f);
}

// ---- state control and parameters ----

int32_t AnimatorStringToHash(const char* text)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    if (length == 0)
        return 0;
    return static_cast<int32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(length)));
}

// True guarantees bound data and an index inside m_LayerArray, so callers dereference both without
// further tests. Failure to bind is silent; only a bad index is logged.
bool Animator::ValidateLayer(int32_t layer)
{
    if (!IsBound())
        return false;
    if (layer >= 0 && static_cast<uint32_t>(layer) < m_ControllerConstant->m_LayerArray.count)
        return true;
    ErrorString("Invalid Layer Index");
    return false;
}

// Requires bound data. The hash may be that of a state's path or of its name, and the first match
// in layer order wins: a name present in layers 0 and 2 resolves to layer 0. Synchronized layers
// and those without a valid state machine are skipped. On failure both outputs are untouched.
bool Animator::FindStateInLayers(int32_t stateHash, int32_t& layer, int32_t& stateIndex)
{
    const kinetra::ControllerConstant& controller = *m_ControllerConstant;
    const uint32_t hash = static_cast<uint32_t>(stateHash);
    for (uint32_t l = 0; l < controller.m_LayerArray.count; ++l)
    {
        const kinetra::LayerConstant& constant = *controller.m_LayerArray[l];
        if (constant.m_StateMachineMotionSetIndex != 0 || constant.m_StateMachineIndex == 0xFFFFFFFFu ||
            constant.m_StateMachineIndex >= controller.m_StateMachineArray.count)
            continue;
        const kinetra::StateMachineConstant& machine = *controller.m_StateMachineArray[constant.m_StateMachineIndex];
        for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
        {
            const kinetra::StateConstant& state = *machine.m_StateConstantArray[s];
            if (state.m_PathID == hash || state.m_NameID == hash)
            {
                layer = static_cast<int32_t>(l);
                stateIndex = static_cast<int32_t>(s);
                return true;
            }
        }
    }
    return false;
}

// Records a request for a later evaluation; the current state does not change here. Layer -1 means
// search all layers for the hash. With an explicit layer the hash is stored without checking that
// such a state exists there.
void Animator::GotoState(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                         float transitionStart)
{
    if (!IsBound())
        return;
    if (layer == -1)
    {
        int32_t stateIndex = -1;
        // Hash 0 names no state, so the request goes to the first layer. After a failed search the
        // layer is still -1 and ValidateLayer ends the call.
        if (stateHash == 0)
            layer = 0;
        else if (!FindStateInLayers(stateHash, layer, stateIndex))
            ErrorString("Animator.GotoState: State could not be found");
    }
    if (!ValidateLayer(layer))
        return;
    const kinetra::LayerConstant& constant = *m_ControllerConstant->m_LayerArray[static_cast<uint32_t>(layer)];
    if (constant.m_StateMachineIndex == 0xFFFFFFFFu)
        return;
    if (constant.m_StateMachineIndex >= m_ControllerConstant->m_StateMachineArray.count)
    {
        ErrorString("Animator.GotoState: Cannot find statemachine");
        return;
    }
    if (constant.m_StateMachineMotionSetIndex != 0)
    {
        ErrorString("Calling Animator.GotoState on Synchronize layer");
        return;
    }
    // Negative infinity means that the caller gave no time. If the state is already current the
    // call has no effect; otherwise it starts at 0. An explicit 0 for the current state does get
    // recorded, and so asks for a restart.
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        AnimatorStateInfo current;
        if (GetAnimatorStateInfo(layer, current) && (stateHash == current.m_Path || stateHash == current.m_Name))
            return;
        normalizedTime = 0.0f;
    }
    // Runtime memory is indexed by state machine, while the request below is indexed by layer; the
    // two numbers can differ.
    kinetra::StateMachineRuntimeMemory& machine =
        *m_Memory->m_ControllerMemory->m_StateMachineMemory[constant.m_StateMachineIndex];
    machine.m_ActiveGotoState = true;
    if (!m_Input->m_GotoStateInfos)
        return;
    kinetra::GotoStateInfo& request = m_Input->m_GotoStateInfos[layer];
    request.m_StateID = static_cast<uint32_t>(stateHash);
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionStart;
}

// Writes `info` only when it returns true. The normalized time is the one stored as the current
// state's previous time, so it reflects the last evaluation and not a request still pending from
// GotoState.
bool Animator::GetAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info)
{
    if (!ValidateLayer(layer))
        return false;
    const kinetra::LayerConstant& constant = *m_ControllerConstant->m_LayerArray[static_cast<uint32_t>(layer)];
    if (constant.m_StateMachineIndex == 0xFFFFFFFFu ||
        constant.m_StateMachineIndex >= m_ControllerConstant->m_StateMachineArray.count)
        return false;
    const kinetra::StateMachineConstant& machine =
        *m_ControllerConstant->m_StateMachineArray[constant.m_StateMachineIndex];
    const kinetra::StateMachineRuntimeMemory& memory =
        *m_Memory->m_ControllerMemory->m_StateMachineMemory[constant.m_StateMachineIndex];
    if (memory.m_CurrentStateIndex >= machine.m_StateConstantArray.count)
        return false;
    const kinetra::StateConstant& state = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
    info.m_Name = static_cast<int32_t>(state.m_NameID);
    info.m_Path = static_cast<int32_t>(state.m_PathID);
    info.m_NormalizedTime = memory.m_CurrentStatePreviousTime;
    info.m_Length = memory.m_CurrentStateDuration;
    info.m_Tag = static_cast<int32_t>(state.m_TagID);
    info.m_Loop = state.m_Loop ? 1 : 0;
    return true;
}

int Animator::SetBoolValue(int32_t id, bool value)
{
    if (!IsBound())
        return kinetra::kParameterNoControllerMemory;
    // The result's texts ("Parameter ... does not exist." and the like) are not shown:
    // a failed write leaves everything as it was and the caller is not told.
    return kinetra::SetBoolValue(m_Memory, m_ControllerConstant, m_AnimationSetBindings->animationSet,
                                 static_cast<uint32_t>(id), value ? 1 : 0);
}

// Also keeps a readable reason for the failure, which SetBoolValue does not. Success, or a missing
// controller memory, leaves that text empty.
int Animator::SetBoolValueByName(const char* name, bool value)
{
    const int result = SetBoolValue(AnimatorStringToHash(name), value);
    m_LastParameterError = AnimatorParameterErrorText(result, name ? name : "");
    return result;
}

std::string AnimatorParameterErrorText(int code, const char* name)
{
    const std::string parameter = name ? name : "";
    switch (code)
    {
    case kinetra::kParameterNotBool: return "Parameter type '" + parameter + "' does not match.";
    case kinetra::kParameterNotFound: return "Parameter '" + parameter + "' does not exist.";
    case kinetra::kParameterDrivenByCurve: return "Parameter '" + parameter + "' is controlled by a curve.";
    default: return std::string();
    }
}

// Gives false for an unknown parameter, one of another type or an unbound Animator, so the result
// alone does not tell these from a stored false.
bool Animator::GetBoolValue(int32_t id)
{
    if (!IsBound() || !m_ControllerConstant->m_Values)
        return false;
    const int32_t index = kinetra::FindValueIndex(m_ControllerConstant->m_Values.Get(), static_cast<uint32_t>(id));
    if (index < 0)
        return false;
    // Two lookups: the id finds the parameter's entry, and the entry's m_Index is its place among
    // values of its own kind. With a float first and a bool second, the bool is entry 1 but may
    // have m_Index 0, and m_BoolValues[0] is read. Triggers are stored with the bools.
    const kinetra::ValueConstant& parameter = m_ControllerConstant->m_Values->m_ValueArray[static_cast<uint32_t>(index)];
    const kinetra::ValueArray* values = m_Memory->m_ControllerMemory->m_Values.Get();
    if (!values || (parameter.m_Type != kinetra::kBoolType && parameter.m_Type != kinetra::kTriggerType) ||
        parameter.m_Index >= values->m_BoolValues.count)
        return false;
    return values->m_BoolValues[parameter.m_Index];
}

// Follows the same path as GetBoolValue, through the float array. Parameters of other types are
// not converted and give 0.
float Animator::GetFloatValue(int32_t id)
{
    if (!IsBound() || !m_ControllerConstant->m_Values)
        return 0.0f;
    const int32_t index = kinetra::FindValueIndex(m_ControllerConstant->m_Values.Get(), static_cast<uint32_t>(id));
    if (index < 0)
        return 0.0f;
    const kinetra::ValueConstant& parameter = m_ControllerConstant->m_Values->m_ValueArray[static_cast<uint32_t>(index)];
    const kinetra::ValueArray* values = m_Memory->m_ControllerMemory->m_Values.Get();
    if (!values || parameter.m_Type != kinetra::kFloatType || parameter.m_Index >= values->m_FloatValues.count)
        return 0.0f;
    return values->m_FloatValues[parameter.m_Index];
}
