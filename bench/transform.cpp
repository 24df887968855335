// World matrices of a 10,000-transform hierarchy after its root moved, and curve
// evaluation. Baselines in the same run: a plain loop of 10,000 matrix products
// (the least work a full recomputation can do) and a plain loop evaluating a
// cubic per sample with the segment known in advance.
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// The counts add up as 1 root + 99 children + 99 x 100 grandchildren = 10,000. The baseline's
// parent formula is built on these two constants.
constexpr int kChildren = 99;
constexpr int kGrandchildrenPerChild = 100;
constexpr int kTransforms = 1 + kChildren + kChildren * kGrandchildrenPerChild; // 10,000

// A root with 99 children of 100 children each, every one with its own pose.
struct Hierarchy
{
    std::vector<Transform*> transforms; // parents before their children

    // Fills the list level by level: index 0 is the root, 1 to 99 its children, and from 100 on
    // the grandchildren in runs of 100 per child. The cached queries and the matrix baseline both
    // rely on this order.
    Hierarchy()
    {
        objects_test::StartObjectModel();
        transforms.reserve(kTransforms);
        GameObject* root = objects_test::NewGameObjectWithTransform("root");
        transforms.push_back(root->GetTransformComponent());
        std::vector<GameObject*> children;
        for (int i = 0; i < kChildren; ++i)
        {
            GameObject* child = objects_test::NewGameObjectWithTransform("child", root);
            children.push_back(child);
            transforms.push_back(child->GetTransformComponent());
        }
        // A second pass over the children, so that all of them are in the list before the first
        // grandchild. Creating leaves in the loop above would mix the levels and break the parent
        // formula of the baseline.
        for (GameObject* child : children)
            for (int j = 0; j < kGrandchildrenPerChild; ++j)
                transforms.push_back(
                    objects_test::NewGameObjectWithTransform("leaf", child)->GetTransformComponent());

        // The fixed seed repeats the same poses in each run. Positions and Euler angles lie within
        // -1..1, and the scale stays at one throughout.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (Transform* t : transforms)
            t->SetLocalTRS(Vector3f(unit(random), unit(random), unit(random)),
                           QuaternionFromEulerRadians(Vector3f(unit(random), unit(random), unit(random))),
                           Vector3f(1.0f, 1.0f, 1.0f));
    }

    Transform* Root() { return transforms[0]; }
};

// Built on first use and never deleted, so the benchmarks share one hierarchy and the cost of
// building it stays out of their timed loops. The root's position carries over from one benchmark
// to the next.
Hierarchy& Scene()
{
    static Hierarchy* s_Scene = new Hierarchy();
    return *s_Scene;
}

// The caller keeps x between calls, so successive iterations give the root a new position instead
// of setting the same one again. The first call also replaces the root's random position with one
// on the x axis.
void MoveRoot(Transform* root, float& x)
{
    x += 0.001f;
    root->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
}

// Moving the root invalidates all 10,000 caches; one query per transform refills
// them, each from its parent's cached matrix.
void BM_WorldMatrices_MoveRootThenCachedQueries(benchmark::State& state)
{
    Hierarchy& scene = Scene();
    float x = 0.0f;
    Matrix4x4f m;
    for (auto _ : state)
    {
        // The move has to be inside the timed loop: without it, the second iteration onwards would
        // measure cache hits.
        MoveRoot(scene.Root(), x);
        // List order matters here: when a transform is asked, its parent has already been refilled
        // in this pass, so a leaf needs one step up instead of two.
        for (Transform* t : scene.transforms)
            benchmark::DoNotOptimize(t->GetLocalToWorldMatrix(m));
        benchmark::ClobberMemory();
    }
    // An item is one transform, the same unit as in the matrix baseline, so the rates can be
    // divided by each other.
    state.SetItemsProcessed(state.iterations() * kTransforms);
}

// Every query walks its whole chain again without the cache.
void BM_WorldMatrices_MoveRootThenRecomputed(benchmark::State& state)
{
    Hierarchy& scene = Scene();
    float x = 0.0f;
    Matrix4x4f m, scale;
    float uniform;
    for (auto _ : state)
    {
        MoveRoot(scene.Root(), x);
        // Walking whole chains visits 1 level for the root, 2 for each child and 3 for each
        // grandchild: 1 + 198 + 29,700 = 29,899 levels per pass, against 10,000 transforms counted
        // as items.
        for (Transform* t : scene.transforms)
            benchmark::DoNotOptimize(t->GetLocalToWorldSplitScale(m, scale, uniform));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}

// The change notification alone (no listeners): flags over the whole hierarchy.
void BM_WorldMatrices_MoveRootOnly(benchmark::State& state)
{
    Hierarchy& scene = Scene();
    float x = 0.0f;
    for (auto _ : state)
        MoveRoot(scene.Root(), x);
    state.SetItemsProcessed(state.iterations() * kTransforms);
}

// Queries that all hit valid caches.
void BM_WorldMatrices_CacheHits(benchmark::State& state)
{
    Hierarchy& scene = Scene();
    Matrix4x4f m;
    // An untimed pass fills the caches first, since an earlier benchmark may have left the root
    // freshly moved.
    for (Transform* t : scene.transforms)
        t->GetLocalToWorldMatrix(m);
    for (auto _ : state)
    {
        for (Transform* t : scene.transforms)
            benchmark::DoNotOptimize(t->GetLocalToWorldMatrix(m));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}

// Baseline: 10,000 products of a parent matrix and a local matrix from plain arrays.
void BM_Baseline_MatrixMultiplyLoop(benchmark::State& state)
{
    Hierarchy& scene = Scene();
    std::vector<Matrix4x4f> local(kTransforms), world(kTransforms);
    std::vector<int> parent(kTransforms, -1);
    for (int i = 0; i < kTransforms; ++i)
    {
        // Local matrices are taken once, before timing, so the loop below measures products alone.
        scene.transforms[static_cast<size_t>(i)]->ComputeLocalMatrix(local[static_cast<size_t>(i)]);
        // Inverts the list order of the hierarchy. Indices 1 to 99 have parent 0; 100 to 199 give
        // 1 + 0 = 1; 200 gives 1 + 100 / 100 = 2; the last, 9,999, gives 1 + 9,899 / 100 = 99.
        if (i > 0)
            parent[static_cast<size_t>(i)] = i <= kChildren ? 0 : 1 + (i - 1 - kChildren) / kGrandchildrenPerChild;
    }
    for (auto _ : state)
    {
        // The root has no parent (its entry stays -1), so it is copied and the products start at
        // 1. Each parent index is smaller than its child's, so the parent's world matrix is
        // already up to date when it is read.
        world[0] = local[0];
        for (size_t i = 1; i < world.size(); ++i)
            MultiplyMatrices4x4(&world[static_cast<size_t>(parent[i])], &local[i], &world[i]);
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}

// --- Curves ------------------------------------------------------------------

constexpr int kCurveKeys = 16;
constexpr int kSamples = 4096;

// Keys sit at times 0 to 15, one unit apart, with the sine as value and its derivative, the
// cosine, as both slopes. The unit spacing is what lets the cubic baseline find a segment by
// truncation.
AnimationCurve MakeCurve(int postMode)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < kCurveKeys; ++i)
    {
        Keyframe key(static_cast<float>(i), std::sin(static_cast<float>(i)));
        key.inSlope = key.outSlope = std::cos(static_cast<float>(i));
        keys.push_back(key);
    }
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPostInfinity(postMode);
    return curve;
}

// Divides by the sample count, so the end of the span is not reached: with a span of 15 the last
// time is 15 x 4095 / 4096, about 14.996. About 273 consecutive samples fall into each segment.
std::vector<float> SequentialTimes(float span)
{
    std::vector<float> times(kSamples);
    for (int i = 0; i < kSamples; ++i)
        times[static_cast<size_t>(i)] = span * static_cast<float>(i) / kSamples;
    return times;
}

std::vector<float> RandomTimes(float span)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> pick(0.0f, span);
    std::vector<float> times(kSamples);
    for (float& t : times)
        t = pick(random);
    return times;
}

// Takes the curve by value, so each run evaluates its own copy. Summing the samples and handing
// over the sum keeps the evaluations from being optimized away.
void RunCurve(benchmark::State& state, AnimationCurve curve, const std::vector<float>& times)
{
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.Evaluate(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// Playback: increasing times, mostly answered by the segment cache.
void BM_Curve_SequentialTimes(benchmark::State& state)
{
    RunCurve(state, MakeCurve(kCurveWrapClamp), SequentialTimes(static_cast<float>(kCurveKeys - 1)));
}

// Random times: nearly every sample searches and rebuilds its segment.
void BM_Curve_RandomTimes(benchmark::State& state)
{
    RunCurve(state, MakeCurve(kCurveWrapClamp), RandomTimes(static_cast<float>(kCurveKeys - 1)));
}

// Looping playback over eight periods: the cache moves into each period.
void BM_Curve_RepeatSequential(benchmark::State& state)
{
    // The span is 8 x 15 = 120, so a period takes 512 samples and a segment about 34; sample 512
    // lands on time 15, where the second period begins.
    RunCurve(state, MakeCurve(kCurveWrapRepeat), SequentialTimes(8.0f * (kCurveKeys - 1)));
}

// Baseline: the cubic of a segment chosen by truncation, coefficients precomputed.
void BM_Baseline_CubicLoop(benchmark::State& state)
{
    struct Cubic
    {
        float a, b, c, d;
    };
    AnimationCurve curve = MakeCurve(kCurveWrapClamp);
    std::vector<Cubic> segments;
    // Sixteen keys bound fifteen segments, each built from a key and its right neighbour. The
    // coefficients come from the curve itself, so both sides evaluate the same cubics.
    for (int i = 0; i + 1 < kCurveKeys; ++i)
    {
        CurveSegmentCache<float> cache{};
        curve.BuildSegmentCache(cache, i, i + 1, 0.0f);
        segments.push_back({cache.a, cache.b, cache.c, cache.d});
    }
    std::vector<float> times = RandomTimes(static_cast<float>(kCurveKeys - 1));
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
        {
            // Works because the keys lie on whole numbers from 0: time 3.7 selects segment 3 and
            // leaves x = 0.7, the distance from that segment's left key.
            int i = static_cast<int>(t);
            const Cubic& s = segments[static_cast<size_t>(i)];
            float x = t - static_cast<float>(i);
            // Horner's form, with a as the cubic coefficient and d as the value at the left key:
            // three multiplications and three additions per sample.
            sum += s.d + x * (s.c + x * (s.b + x * s.a));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
}

BENCHMARK(BM_Baseline_MatrixMultiplyLoop);
BENCHMARK(BM_WorldMatrices_MoveRootThenCachedQueries);
BENCHMARK(BM_WorldMatrices_MoveRootThenRecomputed);
BENCHMARK(BM_WorldMatrices_MoveRootOnly);
BENCHMARK(BM_WorldMatrices_CacheHits);
BENCHMARK(BM_Baseline_CubicLoop);
BENCHMARK(BM_Curve_SequentialTimes);
BENCHMARK(BM_Curve_RandomTimes);
BENCHMARK(BM_Curve_RepeatSequential);

int main(int argc, char** argv)
{
    // The names are those the BENCHMARK macro takes from the functions above. The four matrix rows
    // are compared per transform, the three curve rows per sample.
    return vanta::bench::RunWithBaselines(
        argc, argv, "Throughput relative to the plain loop in the same run (higher is faster):",
        {
         {"BM_WorldMatrices_MoveRootThenCachedQueries", "BM_Baseline_MatrixMultiplyLoop"},
         {"BM_WorldMatrices_MoveRootThenRecomputed", "BM_Baseline_MatrixMultiplyLoop"},
         {"BM_WorldMatrices_MoveRootOnly", "BM_Baseline_MatrixMultiplyLoop"},
         {"BM_WorldMatrices_CacheHits", "BM_Baseline_MatrixMultiplyLoop"},
         {"BM_Curve_SequentialTimes", "BM_Baseline_CubicLoop"},
         {"BM_Curve_RandomTimes", "BM_Baseline_CubicLoop"},
         {"BM_Curve_RepeatSequential", "BM_Baseline_CubicLoop"},
        });
}
