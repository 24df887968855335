// Reading an animation clip of 200 float curves of 60 keys each and a muscle clip with a
// dense table through the binary read visitor, beside a memcpy of the same bytes. Keys
// are read as one raw block per curve. Rates are stream bytes per second. The set
// bindings of a controller's clips are in animation_set_bindings.cpp.
//
// One frame of 100 legacy Animation components, each blending two playing states that
// move 10 transforms, beside a plain loop that evaluates the same curves, blends them
// and sets the local positions. Rates are components per second.
#include "runtime/animation/AnimationTestSupport.h"
#include "runtime/animation/legacy/Animation.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The registered benchmark names repeat these two numbers as 200x60, so a change here calls for a
// change of the names in main, both where they are registered and where they are paired.
constexpr int kCurves = 200;
constexpr int kKeys = 60;

// The lambda runs once, on the first call, and both the read and the memcpy benchmark then work
// from the same bytes. It creates engine objects, so the first call has to come after
// animation_test::Start in main.
const std::vector<uint8_t>& ClipBytes()
{
    static const std::vector<uint8_t> s_Bytes = [] {
        AnimationClip* clip = animation_test::NewClip();
        clip->SetName("Bench");
        clip->SetAnimationType(AnimationClip::kGeneric);
        clip->m_FloatCurves.resize(kCurves);
        for (int c = 0; c < kCurves; ++c)
        {
            FloatCurve& curve = clip->m_FloatCurves[static_cast<size_t>(c)];
            curve.attribute = "material._Color.r";
            curve.path = "Root/Child";
            std::vector<Keyframe> keys;
            // Keys lie 1/30 second apart, from 0 to 59/30, and the value c + k makes the curves
            // differ from one another.
            for (int k = 0; k < kKeys; ++k)
                keys.push_back(Keyframe(static_cast<float>(k) / 30.0f, static_cast<float>(c + k)));
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
        }
        // Called for its side effect and its bytes dropped: the muscle clip fetched on the next
        // line exists only after a first write.
        animation_test::WriteClip(*clip); // makes the default muscle clip
        kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        kinetra::DenseClip& dense = muscle->m_Clip->m_DenseClip;
        dense.m_FrameCount = kKeys;
        dense.m_CurveCount = 20;
        dense.m_SampleRate = 30;
        // 60 frames of 20 curves make 1200 floats. The memory comes from the clip's own allocator,
        // and the count and the pointer are set separately, so both have to describe this same
        // array.
        float* samples = clip->GetAllocator().ConstructArray<float>(kKeys * 20);
        dense.m_SampleArray.count = kKeys * 20;
        dense.m_SampleArray.data.Set(samples);
        // This second write picks up the dense table filled in above. The bytes are a separate
        // vector, so the clip can be destroyed right after.
        std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);
        animation_test::DestroyClip(clip);
        return bytes;
    }();
    return s_Bytes;
}

// The stream is read in one block, as a loaded file is. Only the read is timed (by
// hand, on the monotonic clock): making and destroying the clip object are left out,
// the arrays it allocates while reading are not.
void BM_ClipRead(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ClipBytes();
    // The reader takes pointers to mutable bytes, so it gets a private copy and the shared bytes
    // stay const.
    std::vector<uint8_t> block(bytes);
    uint8_t* blocks[1] = {block.data()};
    // The block size equals the total size, which makes the one-element array the whole stream.
    MemoryCacherReadBlocks reader(blocks, block.size(), block.size());
    for (auto _ : state)
    {
        AnimationClip* clip = animation_test::NewClip();
        const auto start = std::chrono::steady_clock::now();
        ReadTransfer transfer(0);
        // The reader is shared by all iterations, while each one opens a new transfer at position
        // 0 and closes it with EndRead before the clock stops.
        transfer.GetCache().InitRead(reader, 0, block.size());
        clip->TransferRead(transfer);
        transfer.GetCache().EndRead();
        benchmark::DoNotOptimize(clip->m_FloatCurves.data());
        const auto end = std::chrono::steady_clock::now();
        // The benchmark is registered with UseManualTime, so this value is what counts as the
        // iteration's time.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        animation_test::DestroyClip(clip);
    }
    // Items are bytes here and in the memcpy baseline, so that the two rates can be divided by
    // each other.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_Baseline_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ClipBytes();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as observed, so the memcpy cannot be dropped
        // as a dead store.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

constexpr int kComponents = 100;
constexpr int kTransforms = 10;

// Two clips moving the transforms "T0" .. "T9" below the component's own.
struct LegacyScene
{
    // One pair of clips serves all the components. The scene destroys the clips and the roots
    // itself; nothing is destroyed through the animations pointers.
    std::vector<AnimationClip*> clips;
    std::vector<GameObject*> roots;
    std::vector<Animation*> animations;

    LegacyScene()
    {
        for (int c = 0; c < 2; ++c)
        {
            AnimationClip* clip = animation_test::NewClip();
            clip->SetName(c == 0 ? "A" : "B");
            clip->m_WrapMode = 2;
            for (int t = 0; t < kTransforms; ++t)
            {
                Vector3Curve curve;
                // Has to match the names given to the child objects below, which is how a curve
                // finds its transform.
                curve.path = "T" + std::to_string(t);
                // Four keys at 0, 1/3, 2/3 and 1 second. For t = 3 and k = 2, clip A holds (5, 0,
                // 0) and clip B (5, 1, 2), so an even blend gives (5, 0.5, 1).
                std::vector<KeyframeTpl<Vector3f>> keys;
                for (int k = 0; k < 4; ++k)
                    keys.emplace_back(static_cast<float>(k) / 3.0f, Vector3f(float(k + t), float(c), float(k * c)));
                curve.curve.Assign(keys.data(), keys.data() + keys.size());
                clip->m_PositionCurves.push_back(std::move(curve));
            }
            // Comes after the wrap mode and all curves are set, so it works on the finished clip.
            clip->PostLoad(0);
            clips.push_back(clip);
        }
        for (int i = 0; i < kComponents; ++i)
        {
            GameObject* root = objects_test::NewGameObjectWithTransform("Root");
            for (int t = 0; t < kTransforms; ++t)
                objects_test::NewGameObjectWithTransform(("T" + std::to_string(t)).c_str(), root);
            auto* animation = static_cast<Animation*>(
                Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            animation->Reset();
            // Turned off before the root is activated, leaving the choice of playing states to the
            // loop below.
            animation->SetPlayAutomatically(false);
            animation->SetClips(clips);
            root->AddComponentInternal(animation);
            root->Activate();
            // The states are looked up by the clip names "A" and "B", so SetClips has to come
            // first. Two weights of 0.5 add up to 1 and match the factors in the baseline loop.
            for (AnimationState* state : {animation->GetState("A"), animation->GetState("B")})
            {
                state->SetEnabled(true);
                state->SetWeightImmediate(0.5f, false);
            }
            roots.push_back(root);
            animations.push_back(animation);
        }
    }
    ~LegacyScene()
    {
        // The hierarchies go before the clips, because their Animation components were given
        // pointers to those clips.
        for (GameObject* root : roots)
            objects_test::DestroyHierarchy(root);
        for (AnimationClip* clip : clips)
            animation_test::DestroyClip(clip);
    }
};

void BM_LegacySample(benchmark::State& state)
{
    LegacyScene scene;
    double now = 0.0;
    for (auto _ : state)
    {
        // UpdateAnimation receives a running absolute time, not a step, so the sum is kept across
        // iterations, in double to limit rounding drift.
        now += 1.0 / 30.0;
        for (Animation* animation : scene.animations)
            animation->UpdateAnimation(now);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The same curves evaluated, blended half and half and written by hand.
void BM_Baseline_CurveLoop(benchmark::State& state)
{
    LegacyScene scene;
    // Flattened root by root, so the target of component c and transform t sits at c * 10 + t, the
    // order in which the timed loop advances i. The children were created as T0 to T9, so child t
    // belongs to curve t.
    std::vector<Transform*> targets;
    for (GameObject* root : scene.roots)
        for (int t = 0; t < kTransforms; ++t)
            targets.push_back(root->GetTransformComponent()->GetChild(t));
    float time = 0.0f;
    for (auto _ : state)
    {
        // Wraps the time into [0, 1), the span covered by the four keys.
        time = std::fmod(time + 1.0f / 30.0f, 1.0f);
        size_t i = 0;
        for (int c = 0; c < kComponents; ++c)
            for (int t = 0; t < kTransforms; ++t, ++i)
            {
                const Vector3f a = scene.clips[0]->m_PositionCurves[static_cast<size_t>(t)].curve.Evaluate(time);
                const Vector3f b = scene.clips[1]->m_PositionCurves[static_cast<size_t>(t)].curve.Evaluate(time);
                targets[i]->SetLocalPosition(a * 0.5f + b * 0.5f);
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
} // namespace

// Defined in other source files and declared by hand here, so these names and signatures have to
// match definitions that lie outside any anonymous namespace.
void RegisterSetBindingsBenchmarks();
void RegisterValueBlendBenchmarks();
void RegisterClipSampleBenchmarks();
void RegisterAnimatorBatchBenchmarks();
void RegisterHumanoidFrameBenchmarks();

int main(int argc, char** argv)
{
    // Comes before anything that could create engine objects.
    animation_test::Start();
    // With UseManualTime the library appends "/manual_time" to the reported name, which is why the
    // pair below spells that suffix out.
    benchmark::RegisterBenchmark("ClipRead/200x60", &BM_ClipRead)->UseManualTime();
    benchmark::RegisterBenchmark("Baseline_Memcpy/200x60", &BM_Baseline_Memcpy);
    RegisterSetBindingsBenchmarks();
    benchmark::RegisterBenchmark("LegacySample/100x2x10", &BM_LegacySample);
    benchmark::RegisterBenchmark("Baseline_CurveLoop/100x2x10", &BM_Baseline_CurveLoop);
    RegisterValueBlendBenchmarks();
    RegisterClipSampleBenchmarks();
    RegisterAnimatorBatchBenchmarks();
    RegisterHumanoidFrameBenchmarks();
    // Each pair at the end names a benchmark and then its baseline. They are plain strings, so
    // renaming a benchmark means updating its pair as well.
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Relative to their baselines (higher is faster): the stream bytes per second of reading a clip of 200 "
        "float curves x 60 keys and a muscle clip against a memcpy of the same bytes; the bindings per second of "
        "a controller's set bindings (20 clips x 60 curves) against hashing the same bindings and sorting their "
        "keys; the components per second of one frame of 100 legacy Animations blending two states on 10 "
        "transforms against a loop evaluating the same curves and setting the positions; the slots per second "
        "of blending four leaves of 500 positions, rotations and floats against a plain loop of the same sums; the "
        "curves per second of sampling a dense clip of 300 curves at successive times against evaluating 300 "
        "keyframed curves of the same values; the bones per second of one frame of 200 generic Animators of 20 bones "
        "on two workers against one thread evaluating the same curves and setting the same positions; the bones per "
        "second of one humanoid Animator frame of the 24-bone rig (layers, retargeting, foot IK, pose writing) against "
        "a generic Animator frame of transform curves on the same bones:",
        {{"ClipRead/200x60/manual_time", "Baseline_Memcpy/200x60"},
         {"SetBindings/20x60", "Baseline_HashAndSort/20x60"},
         {"LegacySample/100x2x10", "Baseline_CurveLoop/100x2x10"},
         {"ValueBlend/4x500", "Baseline_PlainBlend/4x500"},
         {"ClipSample/dense300", "Baseline_CurveEvaluate/keyed300"},
         {"AnimatorBatch/200x20", "Baseline_CurveEvaluate/200x20"},
         {"HumanoidFrame/rig24", "Baseline_GenericFrame/rig24"}});
}
