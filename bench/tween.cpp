// The tweens: one frame of 1,000 running MoveTo tweens (each component's update
// easing its three coordinates with easeOutExpo and writing its transform's world
// position) beside a plain C++ loop easing the same 1,000 positions with the same
// curve and writing them to the native transforms.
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
#include <vector>

namespace
{
constexpr int kTweens = 1000;
namespace VE = VantaEngine;
using objrt::Ref;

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

Player& ThePlayer()
{
    static Player* s_Player = new Player();
    return *s_Player;
}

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
    for (int i = 0; i < kTweens; ++i)
        game::HashTween::MoveTo(objects[i], game::HashTween::HashOf("position", VE::Vector3(static_cast<float>(i), 5, 5),
                                                                    "time", 1.0e6));
    player.fixture->Frame();   // the tweens start
    for (auto _ : state)
        player.fixture->Frame();
    Destroy(objects);
    game::HashTween::S().tweens->Clear();
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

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
        transforms.push_back(
            static_cast<::Transform*>(objects[i]->get_transform()->m_VantaRuntimeReferenceData.cachedPtr));
        from.push_back(Vector3f(static_cast<float>(i), 0, 0));
        to.push_back(Vector3f(static_cast<float>(i), 5, 5));
    }
    float percentage = 0.0f;
    for (auto _ : state)
    {
        player.fixture->Frame();
        for (int i = 0; i < kTweens; ++i)
            transforms[i]->SetPosition(Vector3f(EaseOutExpo(from[i].x, to[i].x, percentage),
                                                EaseOutExpo(from[i].y, to[i].y, percentage),
                                                EaseOutExpo(from[i].z, to[i].z, percentage)));
        percentage += 1.0e-7f;
    }
    Destroy(objects);
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
}

BENCHMARK(BM_TweenUpdate)->Name("TweenUpdate/1000");
BENCHMARK(BM_Baseline_TweenUpdate)->Name("Baseline/TweenUpdate/1000_plain_easeOutExpo_native_transforms");

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(
        argc, argv, "Tween frames relative to a plain easing loop over native transforms:",
        {
            {"TweenUpdate/1000", "Baseline/TweenUpdate/1000_plain_easeOutExpo_native_transforms"},
        },
        vanta::bench::kInterleavedRepetitions);
}
