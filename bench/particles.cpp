// One frame of a 10,000-particle system (the per-step module pass, ageing and killing
// by swap, integration and the bounds) beside a plain structure-of-arrays step: one
// fused loop over the same arrays that ages and kills by swap, clears the added
// velocity, integrates and grows the box. Rates are particles per second.
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <limits>
#include <string>

namespace
{
constexpr uint32_t kParticles = 10000;
constexpr float kFrame = 1.0f / 60.0f;

void FillParticles(ParticleStorage& particles)
{
    particles.Resize(kParticles);
    for (uint32_t i = 0; i < kParticles; ++i)
    {
        const float f = static_cast<float>(i);
        particles.positions[i] = Vector3f(f * 0.001f, 0, -f * 0.002f);
        particles.velocities[i] = Vector3f(0.5f, 1.0f, -0.25f);
        particles.animatedVelocities[i] = Vector3f(0, 0, 0);
        particles.rotations[i] = 0.0f;
        particles.sizes[i] = 1.0f;
        particles.colors[i] = ColorRGBA32(255, 255, 255, 255);
        particles.randomSeeds[i] = i;
        // Long lives: every frame keeps all of them.
        particles.lifetimes[i] = particles.startLifetimes[i] = 1e9f;
    }
}

void BM_Particles_Update(benchmark::State& state)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("bench");
    auto* system = static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, 0));
    gameObject->AddComponentInternal(system);
    system->GetEmissionModule().enabled = false;
    system->GetState().playing = true;
    system->GetState().stopped = false;
    FillParticles(system->GetParticles());
    for (auto _ : state)
    {
        system->Update(kFrame, false, false, 0);
        benchmark::DoNotOptimize(system->GetState().boundsMax);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    objects_test::DestroyHierarchy(gameObject);
}

void BM_Baseline_PlainSoAStep(benchmark::State& state)
{
    ParticleStorage particles;
    FillParticles(particles);
    for (auto _ : state)
    {
        const float dt = kFrame;
        uint32_t end = particles.GetParticleCount();
        Vector3f* positions = particles.positions.Data();
        Vector3f* velocities = particles.velocities.Data();
        Vector3f* animated = particles.animatedVelocities.Data();
        float* lifetimes = particles.lifetimes.Data();
        const float inf = std::numeric_limits<float>::infinity();
        Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
        for (uint32_t i = 0; i < end;)
        {
            lifetimes[i] -= dt;
            if (lifetimes[i] < 0.0f)
            {
                particles.CopyParticle(i, end - 1);
                --end;
                continue;
            }
            animated[i] = Vector3f(0, 0, 0);
            Vector3f& p = positions[i];
            p += velocities[i] * dt;
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            ++i;
        }
        particles.Resize(end);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterParticleClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    benchmark::RegisterBenchmark("Particles_Update", &BM_Particles_Update);
    benchmark::RegisterBenchmark("Baseline_PlainSoAStep", &BM_Baseline_PlainSoAStep);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Particles per second of one 10,000-particle frame relative to a fused plain loop over the same "
        "arrays (higher is faster):",
        {{"Particles_Update", "Baseline_PlainSoAStep"}});
}
