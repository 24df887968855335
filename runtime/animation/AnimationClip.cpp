/*
 * Holds the behaviour of animation clips: loading and saving, time range and length, event firing,
 * key storage, change notices and class registration. Transfer is the centre of it: one template
 * serves reading, writing and the other visits, and on reading it places curve keys in shared
 * blocks, checks them and refuses bad data. Curves may therefore point into the clip's key blocks,
 * and the muscle clip lives in the clip's allocator, so neither store may be released while
 * something still uses it. The time range is computed on demand and cached until PostLoad resets
 * it.
 */
#include "runtime/animation/AnimationClip.h"

#include <cstddef>
#include <cstring>

#include "runtime/animation/Animator.h"
#include "runtime/animation/legacy/Animation.h"

#include "runtime/animation/AnimatorController.h"
#include "runtime/animation/Avatar.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/AnimationBindings.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/player/EngineModules.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace
{
// Both hooks are shared by all clips and stay null until set; the code that calls them tests for
// null first.
AnimationClip::ClipChangedHandler g_ClipChangedHandler = nullptr;
AnimationClip::EventFirer g_EventFirer = nullptr;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A first key below this time makes packing log its message.
constexpr float kNegativeKeyTime = -0.00001f;
constexpr uint32_t kMetaCurveArray = 1;
constexpr uint32_t kMetaFlag = 16;

// Grows the range in place. The caller starts from +infinity and -infinity, so the first real
// range replaces both ends.
template <class Curves>
void WidenByCurves(const Curves& curves, float& start, float& stop)
{
    for (const auto& element : curves)
    {
        const std::pair<float, float> range = element.curve.GetTimeRange();
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    }
}
}

// ---- Motion ----

Motion::Motion(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

// The link is made in both directions through m_Dependents, the same list NotifyDependents sends
// its messages to.
void Motion::LinkUser(DependentList& userList)
{
    DependentList::LinkMutually(userList, m_Dependents);
}

void Motion::NotifyDependents(const ComponentMessage& message)
{
    m_Dependents.NotifyAll(message);
}

void Motion::RegisterClass()
{
    EnsureClassRegistered(NamedObject::kClassID);
    RegisterClassRecordOf<Motion>("Motion", true);
}

// ---- AnimationClip ----

void AnimationClip::SetClipChangedHandler(ClipChangedHandler handler)
{
    g_ClipChangedHandler = handler;
}

AnimationClip::ClipChangedHandler AnimationClip::GetClipChangedHandler()
{
    return g_ClipChangedHandler;
}

void AnimationClip::SetEventFirer(EventFirer firer)
{
    g_EventFirer = firer;
}

AnimationClip::AnimationClip(MemoryLabel label, int mode) : Motion(label, mode)
{
}

// The order matters. Users are told while m_Users still holds them, and the curves are emptied
// before m_KeyBlocks is released, because their keys may lie in those blocks.
AnimationClip::~AnimationClip()
{
    NotifyClipChanged(true);
    DropMuscleClip();
    m_ClipBindingConstant.genericBindings.ClearAndFree();
    m_ClipBindingConstant.pptrCurveMapping.ClearAndFree();
    NotifyDependents(kOnDidModifyMotion);
    // Swapping with a temporary destroys the elements and their storage at this line instead of
    // after the destructor body, when the key blocks would already be gone.
    ClipArray<AnimationEvent>().swap(m_Events);
    ClipArray<PPtrCurve>().swap(m_PPtrCurves);
    ClipArray<FloatCurve>().swap(m_FloatCurves);
    ClipArray<Vector3Curve>().swap(m_ScaleCurves);
    ClipArray<Vector3Curve>().swap(m_PositionCurves);
    ClipArray<QuaternionCurve>().swap(m_RotationCurves);
    m_Users.Clear();
    m_Allocator.ReleaseAll();
    m_KeyBlocks.Release();
}

// A null clip tells the handler that the clip is going away; otherwise it gets the clip itself.
// The user list is passed in both cases.
void AnimationClip::NotifyClipChanged(bool goingAway)
{
    if (g_ClipChangedHandler)
        g_ClipChangedHandler(goingAway ? nullptr : this, m_Users);
}

// The muscle clip is constructed inside m_Allocator, so releasing the allocator frees it and the
// pointer must be cleared with it. Afterwards Length falls back to the curves' time range.
void AnimationClip::DropMuscleClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_Allocator.ReleaseAll();
}

void AnimationClip::PostLoad(int)
{
    NotifyDependents(kOnDidModifyMotion);
    // This inverted pair is the mark for "not computed" that TimeRange looks for. It is set before
    // the handler runs, so a handler that asks for the range gets one worked out from the loaded
    // curves.
    m_TimeRange = {kInfinity, -kInfinity};
    NotifyClipChanged(false);
}

// A type outside the three known ones turns the clip into a legacy clip. The muscle clip and its
// bindings are dropped with it, which leaves the clip to be timed by its curves.
void AnimationClip::CheckConsistency()
{
    if (m_AnimationType == kLegacy || m_AnimationType == kGeneric || m_AnimationType == kHumanoid)
        return;
    DropMuscleClip();
    m_ClipBindingConstant.genericBindings.ClearAndFree();
    m_ClipBindingConstant.pptrCurveMapping.ClearAndFree();
    m_AnimationType = kLegacy;
}

// Returns the cached range if there is one; otherwise takes the union over all curves and events
// and caches it. Code that changes curves or events later has to reset m_TimeRange, or the old
// range is returned.
std::pair<float, float> AnimationClip::TimeRange()
{
    if (!(m_TimeRange.first == kInfinity && m_TimeRange.second == -kInfinity))
        return m_TimeRange;
    float start = kInfinity;
    float stop = -kInfinity;
    WidenByCurves(m_RotationCurves, start, stop);
    WidenByCurves(m_PositionCurves, start, stop);
    WidenByCurves(m_ScaleCurves, start, stop);
    WidenByCurves(m_FloatCurves, start, stop);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.Empty())
            continue;
        start = std::min(start, curve.curve[0].time);
        // The last object key is shown for one sample more, so the range ends after it: a last key
        // at 2.0 with a sample rate of 10 gives an end of 2.1.
        stop = std::max(stop, curve.curve[curve.curve.Size() - 1].time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        // Only the first and last events are looked at, which relies on m_Events being sorted by
        // time.
        start = std::min(start, m_Events.front().time);
        stop = std::max(stop, m_Events.back().time);
    }
    // Nothing widened the range, so a clip without keys or events gets 0 to 1 instead of
    // infinities.
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_TimeRange = {start, stop};
    return m_TimeRange;
}

// The two cases measure differently. A muscle clip from 1 to 3 has length 2, while curves from 1
// to 3 give 3, because only the end of the range is returned.
float AnimationClip::Length()
{
    if (m_AnimationType != kLegacy && m_MuscleClip)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return TimeRange().second;
}

// The hook is tested for each event, so without one the interval is still walked but nothing is
// fired.
void AnimationClip::FireEventsInInterval(float from, float to, Object* target)
{
    ForEachEventInInterval(from, to, [target](AnimationEvent& event) {
        if (g_EventFirer)
            g_EventFirer(event, target);
    });
}

// Rebuilds the output with one packed curve for each rotation curve, at the same index. Negative
// key times are logged once per call and do not stop the packing.
void AnimationClip::CompressRotationCurves(ClipArray<CompressedAnimationCurve>& out)
{
    out.clear();
    out.resize(m_RotationCurves.size());
    bool logged = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        CompressQuaternionCurve(m_RotationCurves[i], out[i]);
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        // Looking at the first key alone is enough when keys are in time order. The small
        // threshold lets rounding noise through: -0.000005 is not logged, -0.5 is.
        if (!logged && curve.GetKeyCount() > 0 && curve.GetKey(0).time < kNegativeKeyTime)
        {
            logged = true;
            char message[512];
            std::snprintf(message, sizeof message,
                          "Animation Clip %s contains negative time keys. This may cause your animation to look "
                          "wrong, as negative time keys are not supported in compressed animation clips!",
                          GetName());
            LogEngineMessage(message, 0, __FILE__, __LINE__, kLogMessage, this);
        }
    }
}

void AnimationClip::DecompressRotationCurves(const ClipArray<CompressedAnimationCurve>& in)
{
    m_RotationCurves.ResizeTrimmed(in.size());
    bool logged = false;
    // The unpacking call stands first in the condition so that it runs for every curve; with the
    // logged test in front, curves after the first failure would be left unpacked.
    for (size_t i = 0; i < in.size(); ++i)
        if (!DecompressQuaternionCurve(in[i], m_RotationCurves[i]) && !logged)
        {
            logged = true;
            char message[512];
            std::snprintf(message, sizeof message,
                          "Animation Clip %s: packed rotation curve %zu disagrees on its key count and is left "
                          "without keys",
                          GetName(), i);
            LogEngineMessage(message, 0, __FILE__, __LINE__, kLogError, this);
        }
}

namespace
{
// The path of the first curve with a key that is not sound; null when every key is.
// With `blocksSound`, keys in the clip's key blocks (not owned by their curves) are
// known to be.
template <class Curves> const std::string* FirstNonFiniteCurve(const Curves& curves, bool blocksSound)
{
    // A curve is skipped only when the blocks are known to be sound and its keys lie in them. Keys
    // the curve owns are examined in every case.
    for (const auto& entry : curves)
        if (!(blocksSound && !entry.curve.GetKeys().OwnsData()) && !CurveKeysSound(entry.curve))
            return &entry.path;
    return nullptr;
}
}

// One bad key empties all four lists of curves, not just the one it was found in. Object curves
// and events are kept. The search stops at the first bad curve, which is the one named in the log.
void AnimationClip::RefuseNonFiniteKeys(bool blocksSound)
{
    const std::string* path = FirstNonFiniteCurve(m_RotationCurves, blocksSound);
    if (!path)
        path = FirstNonFiniteCurve(m_PositionCurves, blocksSound);
    if (!path)
        path = FirstNonFiniteCurve(m_ScaleCurves, blocksSound);
    if (!path)
        path = FirstNonFiniteCurve(m_FloatCurves, blocksSound);
    if (!path)
        return;
    char message[512];
    std::snprintf(message, sizeof message,
                  "Animation Clip %s: the curve of '%s' holds a key that is not a finite number; the clip's "
                  "curves were refused",
                  GetName(), path->c_str());
    LogEngineMessage(message, 0, __FILE__, __LINE__, kLogError, this);
    // The path points into one of these lists, so they may be cleared only after the message has
    // been formatted.
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
}

namespace
{
template <class Curves> void OwnKeys(Curves& curves)
{
    for (auto& entry : curves)
        entry.curve.OwnKeys();
}
}

// Gives each curve its own copy of its keys and then frees the blocks. Releasing first would leave
// the curves pointing at freed memory.
void AnimationClip::OwnKeysOfBlocks()
{
    if (m_KeyBlocks.IsEmpty())
        return;
    OwnKeys(m_RotationCurves);
    OwnKeys(m_PositionCurves);
    OwnKeys(m_ScaleCurves);
    OwnKeys(m_FloatCurves);
    m_KeyBlocks.Release();
}

// Starts a new block and hands out its first bytes. Capacity doubles from block to block but is
// capped by what is left to read, and is never below the request: with a last capacity of 4096,
// 1000 left and 600 asked for, it is max(600, min(8192, 1000)) = 1000. Returns null, with the
// existing blocks untouched, when the request cannot be met.
void* ClipKeyBlocks::TakeFromNewBlock(size_t size, size_t alignment, size_t left)
{
    if (alignment > kHeader)
        return nullptr;
    const size_t grown = m_LastCapacity ? 2 * m_LastCapacity : kFirstCapacity;
    const size_t capacity = std::max(size, std::min(grown, left));
    // Without this test a huge request would wrap when the header size is added, and a tiny block
    // would be allocated for it.
    if (capacity > std::numeric_limits<size_t>::max() - kHeader)
        return nullptr;
    void* memory =
        AllocateWithLabel(kHeader + capacity, kHeader, kMemAnimation, kAllocateOptionMayFail, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    auto* block = static_cast<Block*>(memory);
    // The block's header sits at the front of its own memory, which is why a single free per block
    // is enough in Release.
    block->next = m_Head;
    block->capacity = capacity;
    m_Head = block;
    // The data starts 16-aligned, so any alignment up to 16 is met at the start.
    uint8_t* start = static_cast<uint8_t*>(memory) + kHeader;
    m_Cursor = start + size;
    m_End = start + capacity;
    m_LastCapacity = capacity;
    return start;
}

// Invalidates every pointer handed out from the blocks, so curves must have been emptied or given
// their own keys before. Clearing the last capacity makes growth start again from kFirstCapacity.
void ClipKeyBlocks::Release()
{
    while (Block* block = m_Head)
    {
        m_Head = block->next;
        FreeWithLabel(block, kMemAnimation);
    }
    m_Cursor = m_End = nullptr;
    m_LastCapacity = 0;
}

size_t ClipKeyBlocks::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_Head; block; block = block->next)
        ++count;
    return count;
}

// Both the plain and the packed field are transferred in every branch, in the same order, so the
// stored layout does not depend on m_Compressed. The flag only decides which of the two carries
// the keys, and it must have been transferred before this call.
template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
    {
        ClipArray<CompressedAnimationCurve> packed;
        if (m_Compressed)
        {
            // An empty array stands in for the plain curves, so the field is still written but
            // holds no keys.
            ClipArray<QuaternionCurve> none;
            transfer.Transfer(none, "m_RotationCurves", kMetaCurveArray);
            CompressRotationCurves(packed);
        }
        else
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaCurveArray);
        transfer.Transfer(packed, "m_CompressedRotationCurves", kMetaCurveArray);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        ClipArray<CompressedAnimationCurve> packed;
        if (m_Compressed)
        {
            // Plain curves in a compressed clip are read only to move past them; the keys come
            // from the packed field.
            ClipArray<QuaternionCurve> discarded;
            transfer.Transfer(discarded, "m_RotationCurves", kMetaCurveArray);
            transfer.Transfer(packed, "m_CompressedRotationCurves", kMetaCurveArray);
            DecompressRotationCurves(packed);
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaCurveArray);
            transfer.Transfer(packed, "m_CompressedRotationCurves", kMetaCurveArray);
        }
    }
    else
    {
        // Other visits change no keys, so they are shown both fields whatever the flag says.
        ClipArray<CompressedAnimationCurve> packed;
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaCurveArray);
        transfer.Transfer(packed, "m_CompressedRotationCurves", kMetaCurveArray);
    }
}

// Moves the size and then the muscle clip, whose parts are built in m_Allocator. Problems are
// gathered in the context during the transfer and dealt with once at the end, so a refused muscle
// clip costs the clip only that part and the rest of the load goes on.
template <class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    using kinetra::ClipMuscleConstant;
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        if (!m_MuscleClip)
        {
            size_t reserve = m_MuscleClipSize;
            if constexpr (TransferFunction::IsReading())
            {
                // The stored size only pre-sizes the first block; a damaged one must not
                // cost more than the records the remaining bytes can describe.
                BufferedCacheReader& cache = transfer.GetCache();
                const size_t left = cache.GetRangeEnd() > cache.GetPosition() ? cache.GetRangeEnd() - cache.GetPosition() : 0;
                const size_t bound = left + sizeof(ClipMuscleConstant) + sizeof(kinetra::Clip) +
                                     sizeof(kinetra::ValueArrayConstant) + 256;
                // If the stored size claims 4 GB while 1000 bytes remain, only 1000 bytes plus the
                // three record sizes and 256 are reserved.
                reserve = std::min(reserve, bound);
            }
            m_Allocator.Reserve(reserve);
            m_MuscleClip = m_Allocator.Construct<ClipMuscleConstant>();
        }
        kinetra::BlobTransferContext context;
        context.allocator = &m_Allocator;
        // The context is a local variable, so the earlier user data has to be put back before this
        // function returns.
        void* previous = transfer.GetUserData();
        transfer.SetUserData(&context);
        if (m_MuscleClip)
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        else
        {
            // Even without memory the field is passed through a scratch object, which moves the
            // reader past it so that the fields after it still line up.
            ClipMuscleConstant scratch;
            transfer.Transfer(scratch, "m_MuscleClip");
            context.Refuse("no memory for the muscle clip");
        }
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::IsReading())
        {
            if (context.error.empty() && m_MuscleClip && m_MuscleClip->m_Clip)
            {
                // The channel check runs only once the storage check has passed; the first reason
                // found is the one that is logged.
                if (const char* why = kinetra::CheckClipStorage(*m_MuscleClip->m_Clip))
                    context.Refuse(why);
                else if (const char* channels = kinetra::CheckClipChannels(*m_MuscleClip))
                    context.Refuse(channels);
            }
            if (!context.error.empty())
            {
                char message[512];
                std::snprintf(message, sizeof message, "Animation Clip %s: the muscle clip was refused (%s)", GetName(),
                              context.error.c_str());
                LogEngineMessage(message, 0, __FILE__, __LINE__, kLogError, this);
                DropMuscleClip();
            }
        }
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        // Describing the layout needs an object of the type but not the clip's own, so this works
        // for a clip that has no muscle clip.
        ClipMuscleConstant scratch;
        transfer.Transfer(scratch, "m_MuscleClip");
    }
    // The muscle clip holds no references: the remap visit skips it.
}

namespace
{
// The binary reader puts the keys of the clip's curves in the clip's key blocks. Keys
// copied in from where the reader holds them are looked at on the way: when none of
// them is an infinity or a NaN, and no keys came in otherwise, every key in the blocks
// is sound.
class KeyRoom final : public PlainArrayRoom
{
public:
    explicit KeyRoom(ClipKeyBlocks& blocks) : m_Blocks(blocks) {}
    // The caller fills this room itself, so its content is never seen here. One successful call is
    // enough to make KeysSound false.
    void* Take(size_t size, size_t alignment, size_t left) override
    {
        void* room = m_Blocks.Take(size, alignment, left);
        m_Unseen = m_Unseen || room;
        return room;
    }
    void* Fill(const void* source, size_t size, size_t alignment, size_t left) override
    {
        void* room = m_Blocks.Take(size, alignment, left);
        // The copy has to stand on the left of the OR: with the flag first, no further keys would
        // be copied once a bad one had been found.
        if (room)
            m_NonFinite = CopyFindingNonFinite(room, source, size) || m_NonFinite;
        return room;
    }
    // False does not mean that a key is bad, only that soundness was not proven;
    // RefuseNonFiniteKeys then examines the keys in the blocks too.
    bool KeysSound() const { return !m_Unseen && !m_NonFinite; }

private:
    ClipKeyBlocks& m_Blocks;
    bool m_Unseen = false;
    bool m_NonFinite = false;
};

// Only ReadTransfer takes a room; for the other transfers this does nothing and returns null. The
// return value is the room set before, which the caller needs to restore it.
template <class TransferFunction> PlainArrayRoom* SetKeyRoom(TransferFunction& transfer, PlainArrayRoom* room)
{
    if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
        return transfer.SetPlainArrayRoom(room);
    else
        return nullptr;
}
}

// The order of the calls is the order of the stored fields. The compression flag comes before the
// curves because TransferRotationCurves depends on it.
template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaFlag);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        OwnKeysOfBlocks();
    // The keys of the curves kept (not those of packed rotation curves, which are
    // unpacked into keys of their own).
    KeyRoom room(m_KeyBlocks);
    // The room set before is remembered from this first call only; the result of the next one
    // would be this function's own setting.
    PlainArrayRoom* previous = SetKeyRoom(transfer, m_Compressed ? nullptr : &room);
    TransferRotationCurves(transfer);
    SetKeyRoom(transfer, &room);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaCurveArray);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaCurveArray);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaCurveArray);
    // The room is a local object and meant for the curves above, so it must be taken out before
    // other arrays are read and before it goes out of scope.
    SetKeyRoom(transfer, previous);
    // Unpacked rotation keys never passed through the room, but their curves own them, so they are
    // examined even when the room reports its keys as sound.
    if constexpr (TransferFunction::IsReading())
        RefuseNonFiniteKeys(room.KeysSound());
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaCurveArray);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kMetaCurveArray);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

void AnimationClip::RegisterClass()
{
    EnsureClassRegistered(Motion::kClassID);
    RegisterClassRecordOf<AnimationClip>("AnimationClip", false);
}

namespace
{
// Script classes may be reloaded where the engine runs the animation module's callback
// list; their field layouts are analysed again then.
void ClearAnimationScriptBindingCaches()
{
    GetAnimationBindingRegistry().ClearScriptBindingCaches();
}
} // namespace

void AnimationClip::InitializeClass()
{
    // Data stored under the first name is matched to the second, which is the one Transfer uses
    // for the compression flag.
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    // Removing before adding keeps a single entry in the callback list if the class is initialized
    // more than once.
    GetEngineCallbackTable()[kUnusedCallbacks].Remove(&ClearAnimationScriptBindingCaches);
    GetEngineCallbackTable()[kUnusedCallbacks].Add(&ClearAnimationScriptBindingCaches);
}

// Undoes the callback registration of InitializeClass, so the list does not keep calling into a
// class that has been cleaned up.
void AnimationClip::CleanupClass()
{
    GetEngineCallbackTable()[kUnusedCallbacks].Remove(&ClearAnimationScriptBindingCaches);
}

// ---- the module ----

namespace
{
// Fills the second slot of the module entry, for which this module has no work.
void DoNothing()
{
}

void RegisterAnimationModule()
{
    RegisterOptionalModule(OptionalModuleEntry{&RegisterAnimationClasses, &DoNothing});
}
}

// Queues the callbacks of each class: register first, then initialize, with cleanup in the last
// place and null where a class has none. Motion stands before AnimationClip, whose RegisterClass
// asks for Motion to be registered.
void RegisterAnimationClasses()
{
    RegisterClassCallbacks(Motion::kClassID, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClass, &AnimationClip::InitializeClass,
                           nullptr, &AnimationClip::CleanupClass);
    RegisterClassCallbacks(Avatar::kClassID, &Avatar::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClass, nullptr,
                           nullptr, nullptr);
    RegisterClassCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClass,
                           &AnimatorController::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(AnimatorOverrideController::kClassID, &AnimatorOverrideController::RegisterClass,
                           &AnimatorOverrideController::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(Animation::kClassID, &Animation::RegisterClass, &Animation::InitializeClass, nullptr,
                           &Animation::CleanupClass);
    RegisterClassCallbacks(Animator::kClassID, &Animator::RegisterClass, &Animator::InitializeClass, nullptr,
                           &Animator::CleanupClass);
}

// The entry point of a chain: it hands over RegisterAnimationModule, which in turn registers a
// module entry holding RegisterAnimationClasses. No class is registered directly here.
void InstallAnimationModule()
{
    SetOptionalModuleRegistration(kLegacyAnimationModule, &RegisterAnimationModule);
}
