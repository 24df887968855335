#pragma once
// Clip time and curve sampling. A state's normalized time becomes a clip time by one
// rule (ComputeClipTime); a clip's curves, numbered streamed first, then dense, then
// constant, are sampled at a clip time into a shared buffer of floats. The key stream
// is read forward through a per-clip cache (the clip's sampling state) and rewinds
// when an earlier time is asked for. Streams are checked once when a clip is read
// (CheckClipStorage); sampling trusts them and allocates nothing.
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/KinetraMemory.h"

#include <cstdint>

namespace kinetra
{
struct AnimationSet;

// What the leaf evaluation hands a clip's root-motion and humanoid evaluators.
struct ClipLeafInput
{
    float m_Time = 0;
    float m_PreviousTime = 0;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

// The clip time of normalized time t. The fractional part of t + cycle offset (toward
// zero; its integral part goes to `cycles`) is the position of a looping clip; any
// other clip takes t clamped to [0, 1]; reverse turns the position into 1 - position.
float ComputeClipTime(float t, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                      float& position, float& cycles);

// The key stream's read position and each streamed curve's current segment. Made zeroed:
// a curve no frame has keyed yet reads 0.
using StreamedKeyCache = StreamedClipMemory;

// Who read a clip's body root and feet at which clip time: the clip, the avatar, the
// controller and the leaf (its layer, current or next state and place in the state's
// list). A kept reading serves only the same key.
struct RootAndFeetKey
{
    const ClipMuscleConstant* m_Clip = nullptr;
    const void* m_Avatar = nullptr;
    const void* m_Controller = nullptr;
    uint32_t m_Layer = 0;
    uint32_t m_Leaf = 0;
    bool m_NextState = false;
    float m_Time = 0;
};

// The motion transform, body root and two foot goals read at the key's clip time.
struct KeptRootAndFeet
{
    RootAndFeetKey m_Key;
    bool m_Valid = false;
    xform m_Motion;
    xform m_Root;
    xform m_LeftFoot;
    xform m_RightFoot;
    // Whether the sampled curves of this clip hold every motion, root and foot channel.
    const ClipMuscleConstant* m_CheckedClip = nullptr;
    bool m_ChannelsSampled = false;
};

struct ClipSamplingState
{
    StreamedKeyCache* m_Cache = nullptr;
    // How many constant curves SampleClipCurves copies.
    uint32_t m_ConstantCurveCount = 0;
    // The motion, body root and feet at the clip time a humanoid leaf last sampled the
    // curves at: the next evaluation's previous time is usually that time.
    KeptRootAndFeet m_KeptRootAndFeet;
};

// One float per sampled curve, in curve order.
struct CurveValueBuffer
{
    float* m_Values = nullptr;
    uint32_t m_Count = 0;
};

// `sampledCurveCount` is the clip's total curve count, or the count the set bindings
// give the clip when constant curves past the animated ones are left out; the
// constant count never exceeds the clip's constants.
ClipSamplingState* CreateClipSamplingState(const Clip& clip, uint32_t sampledCurveCount,
                                           memory::Allocator& allocator);
void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator);
CurveValueBuffer* CreateCurveValueBuffer(uint32_t count, memory::Allocator& allocator);
void DestroyCurveValueBuffer(CurveValueBuffer* buffer, memory::Allocator& allocator);

// One sampling state per clip slot of a controller's set (null for a missing clip) and
// the buffer they share, sized for every curve index a clip's bindings or channels name.
struct ClipSamplingSet
{
    uint32_t m_Count = 0;
    ClipSamplingState** m_States = nullptr;
    CurveValueBuffer* m_Buffer = nullptr;
};
ClipSamplingSet* CreateClipSamplingSet(const AnimationSet& set, bool constantOptimization,
                                       memory::Allocator& allocator);
void DestroyClipSamplingSet(ClipSamplingSet* set, memory::Allocator& allocator);
// The buffer a clip needs: its total curve count, the set's count for it and one past
// its largest humanoid channel index.
uint32_t ClipCurveBufferSize(const ClipMuscleConstant& clip, uint32_t setCurveCount);

void UpdateStreamedKeyCache(const Clip& clip, StreamedKeyCache& cache, float t);
void SampleStreamedCurves(const Clip& clip, StreamedKeyCache& cache, float t, float* out);
float SampleStreamedCurve(const Clip& clip, StreamedKeyCache& cache, uint32_t curve, float t);
// Rows `first` and `second` of x = (t - m_BeginTime) * m_SampleRate (integral part toward
// zero, rows clamped) and the fraction between them (negative before the first row).
void DenseFrameLookup(const DenseClip& clip, float t, const float*& first, const float*& second, float& fraction);
void SampleDenseCurves(const DenseClip& clip, float t, float* out);
float SampleDenseCurve(const DenseClip& clip, uint32_t curve, float t);
void CopyConstantCurves(const ConstantClip& clip, uint32_t count, float* out);
// The constant of that curve, 0 past the clip's constants.
float ConstantCurveValue(const ConstantClip& clip, uint32_t curve);

// The streamed, dense and state's constant count of constant values, contiguously.
void SampleClipCurves(const Clip& clip, float time, ClipSamplingState& state, float* buffer);
// One curve by its number; dense and constant curves leave the cache alone.
float SampleClipCurve(const Clip& clip, float time, ClipSamplingState& state, uint32_t curve);
}
