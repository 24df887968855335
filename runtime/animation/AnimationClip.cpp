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
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace
{
AnimationClip::ClipChangedHandler g_ClipChangedHandler = nullptr;
AnimationClip::EventFirer g_EventFirer = nullptr;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A first key below this time makes packing log its message.
constexpr float kNegativeKeyTime = -0.00001f;
constexpr uint32_t kMetaCurveArray = 1;
constexpr uint32_t kMetaFlag = 16;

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

AnimationClip::~AnimationClip()
{
    NotifyClipChanged(true);
    DropMuscleClip();
    m_ClipBindingConstant.genericBindings.ClearAndFree();
    m_ClipBindingConstant.pptrCurveMapping.ClearAndFree();
    NotifyDependents(kOnDidModifyMotion);
    ClipArray<AnimationEvent>().swap(m_Events);
    ClipArray<PPtrCurve>().swap(m_PPtrCurves);
    ClipArray<FloatCurve>().swap(m_FloatCurves);
    ClipArray<Vector3Curve>().swap(m_ScaleCurves);
    ClipArray<Vector3Curve>().swap(m_PositionCurves);
    ClipArray<QuaternionCurve>().swap(m_RotationCurves);
    m_Users.Clear();
    m_Allocator.ReleaseAll();
}

void AnimationClip::NotifyClipChanged(bool goingAway)
{
    if (g_ClipChangedHandler)
        g_ClipChangedHandler(goingAway ? nullptr : this, m_Users);
}

void AnimationClip::DropMuscleClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_Allocator.ReleaseAll();
}

void AnimationClip::PostLoad(int)
{
    NotifyDependents(kOnDidModifyMotion);
    m_TimeRange = {kInfinity, -kInfinity};
    NotifyClipChanged(false);
}

void AnimationClip::CheckConsistency()
{
    if (m_AnimationType == kLegacy || m_AnimationType == kGeneric || m_AnimationType == kHumanoid)
        return;
    DropMuscleClip();
    m_ClipBindingConstant.genericBindings.ClearAndFree();
    m_ClipBindingConstant.pptrCurveMapping.ClearAndFree();
    m_AnimationType = kLegacy;
}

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
        stop = std::max(stop, curve.curve[curve.curve.Size() - 1].time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        start = std::min(start, m_Events.front().time);
        stop = std::max(stop, m_Events.back().time);
    }
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_TimeRange = {start, stop};
    return m_TimeRange;
}

float AnimationClip::Length()
{
    if (m_AnimationType != kLegacy && m_MuscleClip)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return TimeRange().second;
}

void AnimationClip::FireEventsInInterval(float from, float to, Object* target)
{
    ForEachEventInInterval(from, to, [target](AnimationEvent& event) {
        if (g_EventFirer)
            g_EventFirer(event, target);
    });
}

void AnimationClip::CompressRotationCurves(ClipArray<CompressedAnimationCurve>& out)
{
    out.clear();
    out.resize(m_RotationCurves.size());
    bool logged = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        CompressQuaternionCurve(m_RotationCurves[i], out[i]);
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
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
// A key is sound when its time and value are finite and no slope is NaN (an infinite
// slope marks a stepped side). A key is a run of floats (time, value, in and out slopes),
// so the usual case is settled in one pass over a curve's floats: a float
// is an infinity or a NaN when its magnitude bits reach the exponent's, and adding the
// exponent's lowest bit to such a magnitude carries into the word's sign bit (never into
// another float's). Only a curve holding an infinity or a NaN is looked at key by key, to
// tell a stepped slope from an infinite time or value.
template <class Key> bool KeysSound(const Key* keys, size_t count)
{
    using Value = decltype(Key::value);
    constexpr size_t kFloats = sizeof(Key) / sizeof(float);
    constexpr size_t kFinite = 1 + curve_detail::Components<Value>::kCount; // the time and the value
    static_assert(sizeof(Key) == kFloats * sizeof(float) && offsetof(Key, time) == 0 &&
                      offsetof(Key, value) == sizeof(float) && offsetof(Key, inSlope) == kFinite * sizeof(float),
                  "a key is its time, value and slopes as floats, in that order");
    constexpr uint32_t kExponent = 0x7f800000u, kMagnitude = 0x7fffffffu;
    const auto* bytes = reinterpret_cast<const unsigned char*>(keys);
    const size_t words = count * kFloats;
    // Sixteen floats a step, four at a time in each of four vector registers (the
    // compiler's vector types: no vectorizer needed; the registers are independent, so
    // no load waits on the one before), the few left one at a time.
    using Words = uint32_t __attribute__((vector_size(16)));
    constexpr size_t kLanes = sizeof(Words) / sizeof(uint32_t);
    Words carried0{}, carried1{}, carried2{}, carried3{};
    const auto flag = [&](size_t at) {
        Words four;
        std::memcpy(&four, bytes + at * sizeof(uint32_t), sizeof four);
        return (four & kMagnitude) + 0x00800000u;
    };
    size_t i = 0;
    for (; i + 4 * kLanes <= words; i += 4 * kLanes)
    {
        carried0 |= flag(i);
        carried1 |= flag(i + kLanes);
        carried2 |= flag(i + 2 * kLanes);
        carried3 |= flag(i + 3 * kLanes);
    }
    for (; i + kLanes <= words; i += kLanes)
        carried0 |= flag(i);
    const Words carried = carried0 | carried1 | carried2 | carried3;
    uint32_t any = 0;
    for (size_t lane = 0; lane < kLanes; ++lane)
        any |= carried[lane];
    for (; i < words; ++i)
    {
        uint32_t word;
        std::memcpy(&word, bytes + i * sizeof word, sizeof word);
        any |= (word & kMagnitude) + 0x00800000u;
    }
    if ((any & 0x80000000u) == 0)
        return true;
    for (size_t k = 0; k < count; ++k)
        for (size_t f = 0; f < kFloats; ++f)
        {
            uint32_t word;
            std::memcpy(&word, bytes + (k * kFloats + f) * sizeof word, sizeof word);
            const uint32_t magnitude = word & kMagnitude;
            if (magnitude > kExponent || (f < kFinite && magnitude == kExponent))
                return false;
        }
    return true;
}

// The path of the first curve with a key that is not sound; null when every key is.
template <class Curves> const std::string* FirstNonFiniteCurve(const Curves& curves)
{
    for (const auto& entry : curves)
        if (!KeysSound(entry.curve.GetKeys().begin(), static_cast<size_t>(entry.curve.GetKeyCount())))
            return &entry.path;
    return nullptr;
}
}

void AnimationClip::RefuseNonFiniteKeys()
{
    const std::string* path = FirstNonFiniteCurve(m_RotationCurves);
    if (!path)
        path = FirstNonFiniteCurve(m_PositionCurves);
    if (!path)
        path = FirstNonFiniteCurve(m_ScaleCurves);
    if (!path)
        path = FirstNonFiniteCurve(m_FloatCurves);
    if (!path)
        return;
    char message[512];
    std::snprintf(message, sizeof message,
                  "Animation Clip %s: the curve of '%s' holds a key that is not a finite number; the clip's "
                  "curves were refused",
                  GetName(), path->c_str());
    LogEngineMessage(message, 0, __FILE__, __LINE__, kLogError, this);
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
}

template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
    {
        ClipArray<CompressedAnimationCurve> packed;
        if (m_Compressed)
        {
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
        ClipArray<CompressedAnimationCurve> packed;
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaCurveArray);
        transfer.Transfer(packed, "m_CompressedRotationCurves", kMetaCurveArray);
    }
}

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
                reserve = std::min(reserve, bound);
            }
            m_Allocator.Reserve(reserve);
            m_MuscleClip = m_Allocator.Construct<ClipMuscleConstant>();
        }
        kinetra::BlobTransferContext context;
        context.allocator = &m_Allocator;
        void* previous = transfer.GetUserData();
        transfer.SetUserData(&context);
        if (m_MuscleClip)
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        else
        {
            ClipMuscleConstant scratch;
            transfer.Transfer(scratch, "m_MuscleClip");
            context.Refuse("no memory for the muscle clip");
        }
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::IsReading())
        {
            if (context.error.empty() && m_MuscleClip && m_MuscleClip->m_Clip)
            {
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
        ClipMuscleConstant scratch;
        transfer.Transfer(scratch, "m_MuscleClip");
    }
    // The muscle clip holds no references: the remap visit skips it.
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaFlag);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaCurveArray);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaCurveArray);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaCurveArray);
    if constexpr (TransferFunction::IsReading())
        RefuseNonFiniteKeys();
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
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    GetEngineCallbackTable()[kUnusedCallbacks].Remove(&ClearAnimationScriptBindingCaches);
    GetEngineCallbackTable()[kUnusedCallbacks].Add(&ClearAnimationScriptBindingCaches);
}

void AnimationClip::CleanupClass()
{
    GetEngineCallbackTable()[kUnusedCallbacks].Remove(&ClearAnimationScriptBindingCaches);
}

// ---- the module ----

namespace
{
void DoNothing()
{
}

void RegisterAnimationModule()
{
    RegisterOptionalModule(OptionalModuleEntry{&RegisterAnimationClasses, &DoNothing});
}
}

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

void InstallAnimationModule()
{
    SetOptionalModuleRegistration(kLegacyAnimationModule, &RegisterAnimationModule);
}
