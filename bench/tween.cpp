// The tweens: one frame of 1,000 running MoveTo tweens (each component's update
// easing its three coordinates with easeOutExpo and writing its transform's world
// position) beside a plain C++ loop easing the same 1,000 positions with the same
// curve and writing them to the native transforms; one frame of 500 position shakes
// and 500 position punches beside a plain loop drawing the same random offsets and
// punch curve onto the native transforms; 1,000 points on a 10-point path beside the
// same control points and Catmull-Rom sums in plain C++.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/tween/HashTween.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kTweens = 1000;
namespace VE = VantaEngine;
using objrt::Ref;

// Brings up what a scripted tween needs, in order: the player fixture, the script registry with
// its assembly names, then a script for the tween class, made only if the look-up by name finds
// none.
struct Player
{
    std::unique_ptr<player_test::PlayerFixture> fixture;
    Player()
    {
        fixture = std::make_unique<player_test::PlayerFixture>();
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        registry->PostLoad(0);
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
    }
};

// One player for all benchmarks, built by the first one that runs and never deleted. What a
// benchmark leaves in it is still there for the next, hence the clean-up after each timed loop
// that made objects.
Player& ThePlayer()
{
    static Player* s_Player = new Player();
    return *s_Player;
}

// Spreads the objects along the x axis at (i, 0, 0). The plain tween loop repeats these start
// positions in its own array, so the two must change together.
std::vector<Ref<VE::GameObject>> Objects(const char* name)
{
    std::vector<Ref<VE::GameObject>> objects;
    for (int i = 0; i < kTweens; ++i)
    {
        objects.push_back(objrt::New<VE::GameObject>(System::String::NewUtf8(name)));
        objects.back()->get_transform()->set_position(VE::Vector3(static_cast<float>(i), 0, 0));
    }
    return objects;
}

void Destroy(std::vector<Ref<VE::GameObject>>& objects)
{
    for (Ref<VE::GameObject>& go : objects)
        VE::Object::DestroyImmediate(go);
    objects.clear();
}

void BM_TweenUpdate(benchmark::State& state)
{
    Player& player = ThePlayer();
    std::vector<Ref<VE::GameObject>> objects = Objects("tweened");
    // Object i goes from (i, 0, 0) to (i, 5, 5): x stays in place but is eased like the others.
    // The very long time keeps the tweens running while frames are measured.
    for (int i = 0; i < kTweens; ++i)
        game::HashTween::MoveTo(objects[i], game::HashTween::HashOf("position", VE::Vector3(static_cast<float>(i), 5, 5),
                                                                    "time", 1.0e6));
    player.fixture->Frame();   // the tweens start
    for (auto _ : state)
        player.fixture->Frame();
    // The tween list is shared by the whole class, so it is emptied along with the objects; its
    // entries would otherwise remain for the next benchmark. The extra frame runs outside the
    // timed loop.
    Destroy(objects);
    game::HashTween::S().tweens->Clear();
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// Covers the share 1 - 2^(-10 value) of the way. From 0 to 5, value 0.1 gives 2.5, already half;
// value 1 gives about 4.995, since 1/1024 of the distance is still left.
float EaseOutExpo(float start, float end, float value)
{
    end -= start;
    return end * (-std::pow(2.0f, -10.0f * value) + 1.0f) + start;
}

void BM_Baseline_TweenUpdate(benchmark::State& state)
{
    Player& player = ThePlayer();
    std::vector<Ref<VE::GameObject>> objects = Objects("plain");
    std::vector<::Transform*> transforms;
    std::vector<Vector3f> from, to;
    for (int i = 0; i < kTweens; ++i)
    {
        // The native transform is taken from the script object once, before timing, so the loop
        // writes positions without going through the script layer. These pointers are borrowed and
        // must not be used after Destroy.
        transforms.push_back(
            static_cast<::Transform*>(objects[i]->get_transform()->m_VantaRuntimeReferenceData.cachedPtr));
        from.push_back(Vector3f(static_cast<float>(i), 0, 0));
        to.push_back(Vector3f(static_cast<float>(i), 5, 5));
    }
    float percentage = 0.0f;
    for (auto _ : state)
    {
        // The baseline runs the same player frame as the tweens do, so the fixed cost of a frame
        // is in both rates and the difference comes from moving the objects.
        player.fixture->Frame();
        for (int i = 0; i < kTweens; ++i)
            transforms[i]->SetPosition(Vector3f(EaseOutExpo(from[i].x, to[i].x, percentage),
                                                EaseOutExpo(from[i].y, to[i].y, percentage),
                                                EaseOutExpo(from[i].z, to[i].z, percentage)));
        // A tiny step mimics a very long tween: the value changes between frames, yet stays near
        // the start of the curve.
        percentage += 1.0e-7f;
    }
    Destroy(objects);
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// 500 shakes and 500 punches of the position, running for a long time.
void BM_ShakePunch(benchmark::State& state)
{
    Player& player = ThePlayer();
    std::vector<Ref<VE::GameObject>> objects = Objects("shaken");
    for (int i = 0; i < kTweens; ++i)
    {
        auto args = game::HashTween::HashOf("amount", VE::Vector3(1, 1, 0), "time", 1.0e6);
        // Even indices shake and odd ones punch, giving 500 of each. The plain loop splits its
        // transforms by the same test.
        if (i % 2 == 0)
            game::HashTween::ShakePosition(objects[i], args);
        else
            game::HashTween::PunchPosition(objects[i], args);
    }
    player.fixture->Frame();   // the tweens start
    for (auto _ : state)
        player.fixture->Frame();
    Destroy(objects);
    game::HashTween::S().tweens->Clear();
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// A sine with a period of 0.3 under a decaying power of two: amplitude 1 at value 0.075, a quarter
// period, gives 2^(-0.75), about 0.59. The exact ends return 0, because at value 1 the formula
// would still leave an offset of about 0.0008.
float Punch(float amplitude, float value)
{
    if (value == 0.0f || value == 1.0f)
        return 0.0f;
    return amplitude * std::pow(2.0f, -10.0f * value) * std::sin(value * 6.2831855f / 0.3f);
}

void BM_Baseline_ShakePunch(benchmark::State& state)
{
    Player& player = ThePlayer();
    std::vector<Ref<VE::GameObject>> objects = Objects("plain");
    std::vector<::Transform*> transforms;
    std::vector<Vector3f> roots, applied(kTweens, Vector3f(0, 0, 0));
    for (int i = 0; i < kTweens; ++i)
    {
        transforms.push_back(
            static_cast<::Transform*>(objects[i]->get_transform()->m_VantaRuntimeReferenceData.cachedPtr));
        roots.push_back(transforms.back()->GetPosition());
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Starts just above zero, because Punch returns early at exactly 0 and the first iteration
    // would then skip the power and the sine.
    float percentage = 1.0e-6f;
    for (auto _ : state)
    {
        player.fixture->Frame();
        const float impact = 1.0f - percentage;
        for (int i = 0; i < kTweens; ++i)
        {
            // A shake is set from the stored root position, so its random offsets do not add up
            // over the frames. They shrink with impact, and z stays still, matching the amount (1,
            // 1, 0).
            if (i % 2 == 0)
                transforms[i]->SetPosition(roots[i] + Vector3f(unit(random) * impact, unit(random) * impact, 0));
            else
            {
                const float p = Punch(1.0f, percentage);
                const Vector3f offset(p, p, 0);
                // A punch moves by the change in offset: if 0.2 was applied and the curve now
                // gives 0.5, the transform moves by 0.3. Adding the full offset each frame would
                // make it drift away.
                transforms[i]->SetPosition(transforms[i]->GetPosition() + (offset - applied[i]));
                applied[i] = offset;
            }
        }
        percentage += 1.0e-7f;
    }
    Destroy(objects);
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

constexpr int kPathPoints = 10;
constexpr int kSamples = 1000;

// The baseline writes out the same ten points, (i, sin i, i / 2); keep the two formulas equal or
// the sums will follow different paths.
Ref<objrt::Array<VE::Vector3>> TenPoints()
{
    Ref<objrt::Array<VE::Vector3>> path = objrt::Array<VE::Vector3>::New(kPathPoints);
    for (int i = 0; i < kPathPoints; ++i)
        (*path)[i] = VE::Vector3(static_cast<float>(i), std::sin(static_cast<float>(i)), 0.5f * i);
    return path;
}

void BM_PointOnPath(benchmark::State& state)
{
    // Called only for its effect: with a filter on the command line this may be the first
    // benchmark to run, and the player has to exist.
    ThePlayer();
    Ref<objrt::Array<VE::Vector3>> path = TenPoints();
    for (auto _ : state)
    {
        VE::Vector3 sum(0, 0, 0);
        // Dividing by 999 makes the samples run from 0 to 1 with both ends included.
        for (int k = 0; k < kSamples; ++k)
            sum = sum + game::HashTween::PointOnPath(path, static_cast<float>(k) / (kSamples - 1));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_Baseline_PointOnPath(benchmark::State& state)
{
    std::vector<Vector3f> points;
    for (int i = 0; i < kPathPoints; ++i)
        points.push_back(Vector3f(static_cast<float>(i), std::sin(static_cast<float>(i)), 0.5f * i));
    for (auto _ : state)
    {
        Vector3f sum(0, 0, 0);
        for (int k = 0; k < kSamples; ++k)
        {
            // The control points made again for each point, as PointOnPath does.
            std::vector<Vector3f> c(kPathPoints + 2);
            for (int i = 0; i < kPathPoints; ++i)
                c[i + 1] = points[i];
            // The two outer control points mirror their neighbours through the path's ends. In x,
            // the first points 0 and 1 give -1, and the last points 8 and 9 give 10.
            c[0] = c[1] + (c[1] - c[2]);
            c[kPathPoints + 1] = c[kPathPoints] + (c[kPathPoints] - c[kPathPoints - 1]);
            const float t = static_cast<float>(k) / (kSamples - 1);
            const int sections = kPathPoints - 1;
            // Ten points make nine sections. Position 0.5 gives 4.5, so section 4 with u = 0.5.
            // Position 1 gives 9, which is held to section 8 with u = 1; section 9 would read past
            // the last control point.
            const int i = std::min(static_cast<int>(std::floor(t * sections)), sections - 1);
            const float u = t * sections - i;
            const Vector3f a = c[i], b = c[i + 1], cc = c[i + 2], d = c[i + 3];
            // The Catmull-Rom sum passes through the inner two points: u = 0 leaves b and u = 1
            // leaves cc, with a and d only shaping the curve between them.
            sum += ((-a + b * 3.0f - cc * 3.0f + d) * (u * u * u) + (a * 2.0f - b * 5.0f + cc * 4.0f - d) * (u * u) +
                    (-a + cc) * u + b * 2.0f) *
                   0.5f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
}

// The names set here are the keys of the pairs in main and must match them letter for letter.
BENCHMARK(BM_TweenUpdate)->Name("TweenUpdate/1000");
BENCHMARK(BM_Baseline_TweenUpdate)->Name("Baseline/TweenUpdate/1000_plain_easeOutExpo_native_transforms");
BENCHMARK(BM_ShakePunch)->Name("ShakePunch/1000");
BENCHMARK(BM_Baseline_ShakePunch)->Name("Baseline/ShakePunch/1000_plain_offsets_native_transforms");
BENCHMARK(BM_PointOnPath)->Name("PointOnPath/10");
BENCHMARK(BM_Baseline_PointOnPath)->Name("Baseline/PointOnPath/10_plain_catmull_rom");

int main(int argc, char** argv)
{
    // The scripting runtime is started before any benchmark runs, because the player and its
    // script objects are created lazily inside the first one.
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(
        argc, argv, "Tween frames relative to a plain easing loop over native transforms:",
        {
            {"TweenUpdate/1000", "Baseline/TweenUpdate/1000_plain_easeOutExpo_native_transforms"},
            {"ShakePunch/1000", "Baseline/ShakePunch/1000_plain_offsets_native_transforms"},
            {"PointOnPath/10", "Baseline/PointOnPath/10_plain_catmull_rom"},
        },
        vanta::bench::kInterleavedRepetitions);
}
