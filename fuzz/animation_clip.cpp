// Animation clips read from damaged or hostile bytes: the stream is read as a clip
// (curves, packed rotation curves, the muscle clip with its key stream and dense
// table, the binding constant, events), checked and post-loaded, its time range and
// events walked, its muscle clip sampled when one was accepted (the key stream and
// dense table directly, then the whole clip through a sampling state into a curve
// buffer, its root motion and its humanoid pose), then written out and read again into
// a second clip. Refusals are logged; nothing may crash, read out of
// bounds or allocate without bound.
//
// Input: the stored clip (seeds: an empty clip, a legacy clip with curves and events,
// a packed one, and an Animator clip with a key stream, a dense table and constants).
#include "fuzz/support/Silence.h"
#include "runtime/animation/AnimationTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/HumanClip.h"
#include "runtime/animation/kinetra/RootMotion.h"

#include <cstdint>
#include <vector>

namespace
{
void Sample(AnimationClip& clip)
{
    kinetra::ClipMuscleConstant* muscle = clip.MuscleClipIfLoaded();
    if (!muscle || !muscle->m_Clip)
        return;
    kinetra::Clip& storage = *muscle->m_Clip;
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    kinetra::StreamedClipMemory* memory = kinetra::CreateStreamedClipMemory(storage.m_StreamedClip, allocator);
    if (!memory)
        return;
    std::vector<float> out(storage.m_StreamedClip.curveCount + storage.m_DenseClip.m_CurveCount + 1);
    for (float time : {-1.0f, 0.0f, 0.5f, 0.25f, 3.0f, 1e30f})
    {
        kinetra::EvaluateStreamedClip(storage.m_StreamedClip, *memory, time, out.data());
        kinetra::EvaluateDenseClip(storage.m_DenseClip, time, out.data());
    }
    kinetra::DestroyStreamedClipMemory(memory, allocator);

    // The evaluators: every sampled time, every flag the clip carries, both mirrors.
    const uint32_t total = kinetra::ClipCurveCount(*muscle);
    kinetra::ClipSamplingState* state = kinetra::CreateClipSamplingState(storage, total, allocator);
    std::vector<float> buffer(kinetra::ClipCurveBufferSize(*muscle, total) + 1);
    kinetra::MotionOutput motion;
    kinetra::HumanPose pose;
    kinetra::InitHumanPose(pose);
    const float times[][3] = {{0.0f, 0.5f, 1.0f}, {0.9f, 1.1f, 2.3f}, {0.7f, 0.1f, -1.0f}, {1e30f, -1e30f, 1e9f}};
    int round = 0;
    for (const auto& t : times)
    {
        kinetra::ClipLeafInput in;
        in.m_PreviousTime = t[0];
        in.m_Time = t[1];
        in.m_TargetTime = t[2];
        in.m_TargetIndex = round % 6;
        in.m_Mirror = round & 1;
        in.m_Reverse = round & 2;
        ++round;
        kinetra::EvaluateClipMotion(*muscle, in, motion, *state);
        kinetra::EvaluatePreviousRootAndFeet(*muscle, in, motion, *state);
        float position, cycles;
        const float clipTime = kinetra::ComputeClipTime(in.m_Time, muscle->m_StartTime, muscle->m_StopTime,
                                                        muscle->m_CycleOffset, muscle->m_LoopTime, in.m_Reverse,
                                                        position, cycles);
        kinetra::SampleClipCurves(storage, clipTime, *state, buffer.data());
        kinetra::EvaluateHumanClip(*muscle, in, buffer.data(), motion, pose, *state);
        kinetra::ClipStartHumanPose(*muscle, muscle->m_ValueArrayDelta, pose);
    }
    kinetra::DestroyClipSamplingState(state, allocator);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Quiet = [] {
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)s_Quiet;
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    AnimationClip* clip = animation_test::NewClip();
    animation_test::ReadClip(*clip, bytes);
    clip->CheckConsistency();
    clip->PostLoad(0);
    clip->TimeRange();
    clip->Length();
    int fired = 0;
    clip->ForEachEventInInterval(0.0f, 1.0f, [&](AnimationEvent&) { ++fired; });
    clip->ForEachEventInInterval(0.9f, 0.1f, [&](AnimationEvent&) { ++fired; });
    Sample(*clip);
    const std::vector<uint8_t> written = animation_test::WriteClip(*clip);
    AnimationClip* again = animation_test::NewClip();
    animation_test::ReadClip(*again, written);
    Sample(*again);
    animation_test::DestroyClip(again);
    animation_test::DestroyClip(clip);
    return 0;
}
