// One frame of 200 generic Animators, each moving 20 bones by a dense clip of their
// positions (60 curves, 31 rows, 30 per second), updated in one batch on two workers,
// beside one thread evaluating the same values from each Animator's own 60 keyframed
// curves (one set per object, as objects animated by curves of their own hold them)
// and setting the same 20 local positions. Rates are bones per second.
#include "runtime/animation/Animator.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kAnimators = 200;
constexpr int kBones = 20;
// Three curves per bone: bone b owns curves 3b, 3b + 1 and 3b + 2 for x, y and z.
constexpr uint32_t kCurves = kBones * 3;
// 31 rows at 30 per second cover exactly one second, with both end points included.
constexpr int32_t kFrames = 31;
constexpr float kRate = 30;

// The single source of values for the dense clip and the keyframed curves, which keeps the two
// sides comparable. The curve index shifts the phase and raises the amplitude, from 1 for curve 0
// to 1.59 for curve 59.
float Value(uint32_t curve, int32_t frame)
{
    return std::sin(0.37f * static_cast<float>(curve) + 0.21f * static_cast<float>(frame)) * (1 + 0.01f * curve);
}

// Holds the data of both benchmarks: the controller and its clip for the Animators, the keyframed
// curves for the baseline, and one set of bones that both of them move.
struct BatchFixture
{
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Animator*> animators;
    std::vector<std::vector<Transform*>> bones;
    // The baseline's curves, kCurves per Animator.
    std::vector<std::vector<AnimationCurve>> curves;
    std::unique_ptr<JobScheduler> scheduler;
    float time = 0;

    BatchFixture()
    {
        // Hashes of the bone names, which have to be the names given to the child objects further
        // down.
        std::vector<uint32_t> paths;
        for (int b = 0; b < kBones; ++b)
            paths.push_back(kinetra::HashName(("Bone" + std::to_string(b)).c_str()));
        clip = animator_test::Produce<AnimationClip>();
        clip->SetAnimationType(AnimationClip::kGeneric);
        animator_test::Write(*clip); // a default muscle clip
        kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        kinetra::DenseClip& dense = muscle->m_Clip->m_DenseClip;
        dense.m_FrameCount = kFrames;
        dense.m_CurveCount = kCurves;
        dense.m_SampleRate = kRate;
        dense.m_BeginTime = 0;
        dense.m_SampleArray.count = kFrames * kCurves;
        dense.m_SampleArray.data.Set(clip->GetAllocator().ConstructArray<float>(kFrames * kCurves));
        // Rows are frames and columns are curves, so curve 5 of frame 2 sits at 2 * 60 + 5 = 125.
        for (int32_t frame = 0; frame < kFrames; ++frame)
            for (uint32_t c = 0; c < kCurves; ++c)
                dense.m_SampleArray[static_cast<uint32_t>(frame) * kCurves + c] = Value(c, frame);
        // One binding per bone stands for three columns of the table. The bindings are pushed in
        // bone order because the columns are laid out in that order.
        for (uint32_t path : paths)
            clip->m_ClipBindingConstant.genericBindings.PushBack(animator_test::TransformCurve(path, 1));
        std::vector<AnimationCurve> shared(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            std::vector<AnimationCurve::KeyframeType> keys;
            for (int32_t frame = 0; frame < kFrames; ++frame)
            {
                AnimationCurve::KeyframeType key(static_cast<float>(frame) / kRate, Value(c, frame));
                // Picks the neighbours for a central difference, falling back to a one-sided one
                // at the ends. Frame 5 uses frames 4 and 6, and its slope is their difference * 30
                // / 2; frame 0 uses 0 and 1. The divisor is therefore 1 or 2, never 0.
                const int32_t before = frame > 0 ? frame - 1 : frame, after = frame + 1 < kFrames ? frame + 1 : frame;
                key.inSlope = key.outSlope =
                    (Value(c, after) - Value(c, before)) * kRate / static_cast<float>(after - before);
                keys.push_back(key);
            }
            shared[c].Assign(keys.data(), keys.data() + keys.size());
        }
        // Copies the 60 curves for each Animator, 12000 in all, so the baseline walks separate
        // curve objects and not one shared set.
        curves.assign(kAnimators, shared);
        controller = animator_test::Produce<AnimatorController>();
        // The stream text refers to the clip by its instance ID, so the clip has to exist by now.
        animator_test::Read(*controller,
                            animator_test::ControllerStream(
                                "Batch", "clip " + std::to_string(clip->GetInstanceID()) +
                                             " 0 1; layer Base; state Move clip 0 loop"));
        controller->PostLoad(0);
        for (int a = 0; a < kAnimators; ++a)
        {
            GameObject* root = objects_test::NewGameObjectWithTransform("Animated");
            std::vector<Transform*> own;
            for (int b = 0; b < kBones; ++b)
                own.push_back(objects_test::NewGameObjectWithTransform(("Bone" + std::to_string(b)).c_str(), root)
                                  ->GetTransformComponent());
            root->Activate();
            auto* animator =
                static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            animator->Reset();
            root->AddComponentInternal(animator);
            animator->PostLoad(0);
            // Set last, when the bones named by the clip's path hashes already hang below the
            // root.
            animator->SetRuntimeAnimatorController(controller);
            animators.push_back(animator);
            bones.push_back(own);
        }
        scheduler = std::make_unique<JobScheduler>(2, JobScheduler::kDefaultGroupCount, -1);
    }
};

BatchFixture& Fixture()
{
    // Built on the first call, ahead of the timed loop, and deliberately kept until the process
    // ends, as nothing deletes it.
    static BatchFixture* s_Fixture = new BatchFixture();
    return *s_Fixture;
}

void BM_AnimatorBatch(benchmark::State& state)
{
    BatchFixture& f = Fixture();
    // Installed for the loop and taken out again after it, so benchmarks that run later do not
    // pick up these two workers.
    SetAnimatorJobScheduler(f.scheduler.get());
    for (auto _ : state)
    {
        UpdateAnimators(f.animators.data(), kAnimators, 1.0f / 60.0f, 1, 1, 0.0f);
        benchmark::ClobberMemory();
    }
    SetAnimatorJobScheduler(nullptr);
    state.SetItemsProcessed(state.iterations() * kAnimators * kBones);
}

void BM_Baseline_CurveEvaluate(benchmark::State& state)
{
    BatchFixture& f = Fixture();
    for (auto _ : state)
    {
        f.time += 1.0f / 60.0f;
        // One subtraction is enough because a step is far shorter than a second. The time stays
        // within the span of the keys and carries over between runs through the shared fixture.
        if (f.time > 1.0f)
            f.time -= 1.0f;
        for (int a = 0; a < kAnimators; ++a)
            for (int b = 0; b < kBones; ++b)
            {
                std::vector<AnimationCurve>& own = f.curves[a];
                // Bone 4, for example, reads curves 12, 13 and 14 of its own Animator's set.
                const Vector3f p(own[3 * b].Evaluate(f.time), own[3 * b + 1].Evaluate(f.time),
                                 own[3 * b + 2].Evaluate(f.time));
                f.bones[a][b]->SetLocalPosition(p);
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAnimators * kBones);
}
}

// Outside the anonymous namespace because main, in another source file, calls it.
void RegisterAnimatorBatchBenchmarks()
{
    // Measures wall-clock time, since the CPU time of the calling thread would miss work done on
    // the workers. The baseline is measured the same way to keep the ratio fair.
    benchmark::RegisterBenchmark("AnimatorBatch/200x20", &BM_AnimatorBatch)->UseRealTime();
    benchmark::RegisterBenchmark("Baseline_CurveEvaluate/200x20", &BM_Baseline_CurveEvaluate)->UseRealTime();
}
