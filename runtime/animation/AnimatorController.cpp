/*
 * Implements two kinds of controller: one that holds its own evaluation constant, clip list and
 * name table, and one that forwards to another controller and swaps some of its clips. The first
 * reads its constant in Transfer and builds the bindings from it in PostLoad, while the second
 * builds them on the first request and drops them when something it depends on changes. Changes
 * travel as messages to the handlers registered in InitializeClass, which pass them on to the
 * dependents. Since one override may point at another, calls along the chain are guarded by flags.
 */
#include "runtime/animation/AnimatorController.h"

#include "runtime/animation/AnimationClip.h"
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/NameTables.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdio>

namespace
{
// One id per list entry, in order, with empty and repeated references kept, so id i still belongs
// to clip i.
std::vector<InstanceID> ClipIDs(const AnimationClipList& clips)
{
    std::vector<InstanceID> ids;
    ids.reserve(clips.size());
    for (const PPtr<AnimationClip>& clip : clips)
        ids.push_back(clip.GetInstanceID());
    return ids;
}

// Marks a controller as being walked, so that overrides naming each other in a
// circle end the walk instead of recursing for ever.
class VisitGuard
{
public:
    // m_Entered takes the flag's old value before the body sets it. A nested guard on the same
    // flag therefore finds it true and reports false from Entered().
    explicit VisitGuard(bool& flag) : m_Flag(flag), m_Entered(!flag) { m_Flag = true; }
    ~VisitGuard()
    {
        // Only the guard that found the flag clear resets it. If a nested one did, the outer walk
        // would go on unprotected.
        if (m_Entered)
            m_Flag = false;
    }
    bool Entered() const { return m_Entered; }

private:
    bool& m_Flag;
    bool m_Entered;
};
}

// ---- RuntimeAnimatorController ----

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    LeaveDependents();
}

void RuntimeAnimatorController::LeaveDependents()
{
    // Told before the list is cleared, since afterwards nobody would be left in it to notify.
    NotifyDependents();
    m_Dependents.Clear();
    m_ClipDependencies.Clear();
}

void RuntimeAnimatorController::NotifyDependents()
{
    m_Dependents.NotifyAll(kOnDidModifyAnimatorController);
}

void RuntimeAnimatorController::RebuildClipDependencies()
{
    const AnimationClipList clips = GetAnimationClipsForDependencies();
    // The old links go first, so a repeated rebuild replaces them instead of adding to them.
    // References that resolve to nothing get no link.
    m_ClipDependencies.Clear();
    m_ClipDependencies.Reserve(static_cast<uint32_t>(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Get())
            clip->LinkUser(m_ClipDependencies);
}

void RuntimeAnimatorController::RegisterClass()
{
    RegisterClassRecordOf<RuntimeAnimatorController>("RuntimeAnimatorController", true);
}

// ---- AnimatorController ----

AnimatorController::AnimatorController(MemoryLabel label, int mode) : RuntimeAnimatorController(label, mode)
{
}

AnimatorController::~AnimatorController()
{
    // Leaves while the constant and bindings still exist, because dependents may hold pointers
    // into them. The base destructor repeats the call.
    LeaveDependents();
    m_TOS.clear();
    DropConstant();
    std::vector<PPtr<AnimationClip>>().swap(m_AnimationClips);
}

void AnimatorController::DropConstant()
{
    // Both objects were made from m_Allocator, so ReleaseAll takes their memory together and
    // neither pointer may outlive it.
    m_Controller = nullptr;
    m_Bindings = nullptr;
    m_Allocator.ReleaseAll();
}

AnimationClipList AnimatorController::GetAnimationClips()
{
    (void)GetAsset();
    return m_AnimationClips;
}

std::string AnimatorController::StringFromID(uint32_t id)
{
    // Uses find rather than operator[], so asking for an unknown id gives an empty string without
    // adding an entry.
    auto found = m_TOS.find(id);
    return found == m_TOS.end() ? std::string() : found->second;
}

void AnimatorController::PostLoad(int)
{
    // Bindings are built once. After Transfer refused the constant, m_Controller is null and the
    // controller stays without bindings.
    if (m_Bindings || !m_Controller)
        return;
    RebuildClipDependencies();
    const std::vector<InstanceID> ids = ClipIDs(GetAnimationClips());
    m_Bindings = CreateAnimationSetBindings(m_Controller, ids.data(), static_cast<uint32_t>(ids.size()), m_Allocator);
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    // Has to come before the constant, as the reservation below uses it.
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    kinetra::BlobTransferContext context;
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting() ||
                  TransferFunction::IsRemapPPtrTransfer())
    {
        if (!m_Controller)
        {
            // The stored size pre-sizes a constant about to be read; a writer or remapper
            // making an empty constant has no use for it (and it came from outside).
            size_t reserve = 0;
            if constexpr (TransferFunction::IsReading())
            {
                BufferedCacheReader& cache = transfer.GetCache();
                // Guards the unsigned subtraction: with the end at 100 and the position at 120
                // this gives 0, not a huge wrapped number.
                const size_t left =
                    cache.GetRangeEnd() > cache.GetPosition() ? cache.GetRangeEnd() - cache.GetPosition() : 0;
                reserve = BoundedConstantReserve(m_ControllerSize, left, sizeof(kinetra::ControllerConstant));
            }
            m_Allocator.Reserve(reserve);
            m_Controller = m_Allocator.Construct<kinetra::ControllerConstant>();
        }
    }
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        context.allocator = &m_Allocator;
        void* previous = transfer.GetUserData();
        // The context is a local of this call, so the previous user data is put back below.
        // Otherwise the transfer would keep a dangling pointer.
        transfer.SetUserData(&context);
        if (m_Controller)
            transfer.Transfer(*m_Controller, "m_Controller");
        else
        {
            // The data is still transferred, into a throwaway, so that m_TOS and m_AnimationClips
            // after it are read from the right position.
            kinetra::ControllerConstant scratch;
            transfer.Transfer(scratch, "m_Controller");
            context.Refuse("no memory for the controller constant");
        }
        transfer.SetUserData(previous);
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        kinetra::ControllerConstant scratch;
        transfer.Transfer(scratch, "m_Controller");
    }
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    // Waits until the clips are read because the check needs their count. An error already
    // recorded during the transfer skips the check and is the one logged.
    if constexpr (TransferFunction::IsReading())
    {
        // The evaluation follows the constant's indices unchecked: a constant that does
        // not hold together is dropped, and the controller plays nothing.
        if (context.error.empty() && m_Controller)
            if (const char* why =
                    kinetra::CheckControllerConstant(*m_Controller, static_cast<uint32_t>(m_AnimationClips.size())))
                context.Refuse(why);
        if (!context.error.empty())
        {
            char message[512];
            std::snprintf(message, sizeof message, "Animator Controller %s: the controller constant was refused (%s)",
                          GetName(), context.error.c_str());
            LogEngineMessage(message, 0, __FILE__, __LINE__, kLogError, this);
            DropConstant();
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

namespace
{
// Keeps this controller's own bindings and only passes the change on, unlike the override's
// handler below.
void ControllerClipModified(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyDependents();
}

// Serves both a changed source controller and a changed clip, since either makes the built
// bindings stale.
void OverrideSourceModified(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->ClearAnimationSetBindings();
}
}

void AnimatorController::RegisterClass()
{
    RegisterClassRecordOf<AnimatorController>("AnimatorController", false);
}

void AnimatorController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMotion, &ControllerClipModified, 0);
    kinetra::RegisterControllerConstantRenames();
    kinetra::RegisterAvatarConstantRenames();
    kinetra::RegisterStateConstantRenames();
    kinetra::InitGenericBindingNames();
}

// ---- AnimatorOverrideController ----

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label, int mode)
    : RuntimeAnimatorController(label, mode)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    DestroyBindings();
    m_ControllerLink.Clear();
    std::vector<AnimationClipOverride>().swap(m_Clips);
}

const kinetra::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    // If A overrides B and B overrides A, the second entry into A finds the flag set and yields
    // null, which becomes the answer for the whole chain.
    VisitGuard guard(m_Visiting);
    RuntimeAnimatorController* controller = guard.Entered() ? m_Controller.Get() : nullptr;
    return controller ? controller->GetAsset() : nullptr;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id)
{
    VisitGuard guard(m_Visiting);
    RuntimeAnimatorController* controller = guard.Entered() ? m_Controller.Get() : nullptr;
    return controller ? controller->StringFromID(id) : std::string();
}

template <class Choose>
AnimationClipList AnimatorOverrideController::MapClips(Choose choose)
{
    VisitGuard guard(m_Visiting);
    RuntimeAnimatorController* controller = guard.Entered() ? m_Controller.Get() : nullptr;
    // The list is a copy, so replacing entries leaves the source controller's clips untouched.
    AnimationClipList clips = controller ? controller->GetAnimationClips() : AnimationClipList();
    for (PPtr<AnimationClip>& clip : clips)
        for (const AnimationClipOverride& element : m_Clips)
            if (element.m_OriginalClip == clip)
            {
                clip = choose(clip, element.m_OverrideClip);
                // The first matching pair wins. With pairs (a, x) and (x, z), clip a becomes x;
                // without the break the second pair would then turn it into z.
                break;
            }
    return clips;
}

AnimationClipList AnimatorOverrideController::GetAnimationClips()
{
    return MapClips([](const PPtr<AnimationClip>& original, const PPtr<AnimationClip>& replacement) {
        // A replacement that does not resolve falls back to the original, so the entry still has a
        // clip to play.
        return replacement.Get() ? replacement : original;
    });
}

AnimationClipList AnimatorOverrideController::GetAnimationClipsForDependencies()
{
    // Here an empty replacement stays empty: for a pair (a, nothing), GetAnimationClips gives a,
    // while RebuildClipDependencies skips the entry and links nothing.
    return MapClips([](const PPtr<AnimationClip>&, const PPtr<AnimationClip>& replacement) { return replacement; });
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    // When the source has no constant the build leaves this null, and the next request tries
    // again.
    if (!m_Bindings)
        BuildAnimationSetBindings();
    return m_Bindings;
}

void AnimatorOverrideController::DestroyBindings()
{
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    DestroyBindings();
    const kinetra::ControllerConstant* constant = GetAsset();
    if (!constant)
    {
        std::vector<AnimationClipOverride>().swap(m_Clips);
        return;
    }
    RebuildClipDependencies();
    // MapClips keeps the source's clip count and order, so these ids fit the source's constant,
    // which is used unchanged.
    const std::vector<InstanceID> ids = ClipIDs(GetAnimationClips());
    m_Bindings = CreateAnimationSetBindings(constant, ids.data(), static_cast<uint32_t>(ids.size()), m_Allocator);
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    DestroyBindings();
    // Animators playing this override hold the dropped bindings: they rebind. An
    // override among overrides that name each other is told once.
    VisitGuard guard(m_Notifying);
    // m_Notifying is separate from m_Visiting because a dependent may ask for new bindings while
    // being told. With one shared flag, GetAsset would refuse to enter and return null.
    if (guard.Entered())
        NotifyDependents();
}

void AnimatorOverrideController::PostLoad(int)
{
    // Joining the source's dependents is what brings its change messages to
    // OverrideSourceModified. No bindings are built here; that waits for GetAnimationSetBindings.
    if (RuntimeAnimatorController* controller = m_Controller.Get())
        m_ControllerLink.SetTarget(controller->GetDependents());
    NotifyDependents();
}

template <class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

void AnimatorOverrideController::RegisterClass()
{
    RegisterClassRecordOf<AnimatorOverrideController>("AnimatorOverrideController", false);
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyAnimatorController, &OverrideSourceModified, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMotion, &OverrideSourceModified, 0);
}
