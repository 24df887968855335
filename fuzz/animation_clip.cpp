// Animation clips read from damaged or hostile bytes: the stream is read as a clip
// (curves, packed rotation curves, the muscle clip with its key stream and dense
// table, the binding constant, events), checked and post-loaded, its time range and
// events walked, its muscle clip sampled when one was accepted, then written out and
// read again into a second clip. Refusals are logged; nothing may crash, read out of
// bounds or allocate without bound.
//
// Input: the stored clip (seeds: an empty clip, a legacy clip with curves and events,
// a packed one, and an Animator clip with a key stream, a dense table and constants).
#include "fuzz/support/Silence.h"
#include "runtime/animation/AnimationTestSupport.h"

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
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Quiet = [] {
        SetConsoleHook(&vanta::fuzz::Silence);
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
