// One frame of a 10,000-particle system (the per-step module pass, ageing and killing
// by swap, integration and the bounds) beside a plain structure-of-arrays step: one
// fused loop over the same arrays that ages and kills by swap, clears the added
// velocity, integrates and grows the box. Drawing: 5,000 rotated billboards written
// into a chunk beside a plain loop with the same view transform, sine, cosine and four
// 52-byte vertices; and 5,000 particles sorted by distance beside std::sort of key and
// index pairs followed by a gather of every array. Rates are particles per second.
// Prewarm: a looping system that may be culled (lifetime 5, 200 a second) started full
// through the fast-forward beside the same span stepped; collisions: 10,000 particles
// between two planes beside one plain loop of plane distances and reflections.
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/particles/ParticleGeometry.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/ParticleSystemRenderer.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <limits>
#include <string>

namespace
{
// Times an engine particle path and a hand-written counterpart on the same input, so the ratio of
// their two rates compares like with like. The Fill functions write straight into the particle
// arrays instead of emitting, which fixes the particle count and makes every run start alike.
// Setup and teardown stay outside the timed loops, while the update, sort and collision passes
// each continue from the data the previous pass left behind. The engine benchmarks drive real
// components on a game object that they destroy at the end. The main function registers the
// classes, starts the object model, and then names the benchmarks and pairs them by those names.
constexpr uint32_t kParticles = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// Places the particles on a straight line from the origin to about (10, 0, -20), all with the same
// velocity. The lifetime of 1e9 is so large that floats there are 64 apart, so taking off 1/60
// rounds back to 1e9: the lifetimes never fall, however many frames the benchmark runs.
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

// Steps one system over and over. The reported rate multiplies the iterations by kParticles
// instead of counting, so it is right only while no particle is born or dies: emission is switched
// off here and FillParticles gives the long lives.
void BM_Particles_Update(benchmark::State& state)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("bench");
    auto* system = static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, 0));
    gameObject->AddComponentInternal(system);
    system->GetEmissionModule().enabled = false;
    // The flags are set by hand because the particles are put in directly and the system is not
    // started through Play.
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

// Plain counterpart of BM_Particles_Update, on the same starting data. The lifetime test is still
// paid for on every particle, although with these lifetimes its kill branch is not taken.
void BM_Baseline_PlainSoAStep(benchmark::State& state)
{
    ParticleStorage particles;
    FillParticles(particles);
    for (auto _ : state)
    {
        const float dt = kFrame;
        uint32_t end = particles.GetParticleCount();
        // These raw pointers are taken again in each pass and used only before the Resize at its
        // end, so they are not carried across a change of size.
        Vector3f* positions = particles.positions.Data();
        Vector3f* velocities = particles.velocities.Data();
        Vector3f* animated = particles.animatedVelocities.Data();
        float* lifetimes = particles.lifetimes.Data();
        const float inf = std::numeric_limits<float>::infinity();
        // The box starts inside out, so the first particle sets both corners. With no particles it
        // would stay inverted.
        Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
        for (uint32_t i = 0; i < end;)
        {
            lifetimes[i] -= dt;
            if (lifetimes[i] < 0.0f)
            {
                // The last live particle fills the hole and i stays put, because the one moved in
                // comes from the untouched tail and still has to be aged and moved this frame.
                // With end 5 and a death at 2, particle 4 goes into slot 2, end becomes 4 and slot
                // 2 is visited again. Advancing i here would skip it.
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
        // Drops the dead tail only after the loop; until then end alone marks how many are live.
        particles.Resize(end);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

constexpr uint32_t kDrawParticles = 5000;

// Scatters the particles with sines of different frequencies, so index order is not depth order
// and the sorts have work to do: x lies within 4 of zero, y within 3, and z between 5 and 15. Each
// particle is halfway through its life (1 of 2 seconds left), and rotations run from 0 to about 50
// radians.
void FillDrawParticles(ParticleStorage& particles)
{
    particles.Resize(kDrawParticles);
    for (uint32_t i = 0; i < kDrawParticles; ++i)
    {
        const float f = static_cast<float>(i);
        particles.positions[i] = Vector3f(std::sin(f) * 4.0f, std::cos(f * 0.7f) * 3.0f, 10.0f + std::sin(f * 1.3f) * 5.0f);
        particles.velocities[i] = particles.animatedVelocities[i] = Vector3f(0, 0, 0);
        particles.rotations[i] = f * 0.01f;
        particles.sizes[i] = 0.5f;
        particles.colors[i] = ColorRGBA32(255, 0, 160, 255);
        particles.randomSeeds[i] = i;
        particles.lifetimes[i] = 1.0f;
        particles.startLifetimes[i] = 2.0f;
    }
}

// A view turned 0.2 radians about y (the quaternion holds the sine and cosine of 0.1) and then
// mirrored in depth. The whole third row is negated, translation included, so that the depth of
// every point just changes sign. The particles of FillDrawParticles all come out at negative view
// z, the farthest being the most negative.
Matrix4x4f BenchView()
{
    Matrix4x4f view;
    view.SetTR(Vector3f(0.5f, -0.25f, 1.0f), Quaternionf(0.0f, 0.0998334f, 0.0f, 0.9950042f));
    view.Get(2, 0) = -view.Get(2, 0);
    view.Get(2, 1) = -view.Get(2, 1);
    view.Get(2, 2) = -view.Get(2, 2);
    view.Get(2, 3) = -view.Get(2, 3);
    return view;
}

// Times two steps together: working out the colors and sizes, then writing the quads. The inverse
// view matrix and all buffers are made once before the loop, so they do not count.
void BM_Particles_Geometry(benchmark::State& state)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("bench");
    auto* system = static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, 0));
    gameObject->AddComponentInternal(system);
    auto* renderer =
        static_cast<ParticleSystemRenderer*>(Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject->AddComponentInternal(renderer);
    ParticleStorage& particles = system->GetParticles();
    FillDrawParticles(particles);
    std::vector<ColorRGBA32> colors(kDrawParticles);
    std::vector<float> sizes(kDrawParticles);
    ParticleRenderData values;
    // The render data is given bare pointers into the two vectors, which therefore must not be
    // resized or destroyed while it is in use. The capacity is counted in particles, not bytes.
    values.colors = colors.data();
    values.sizes = sizes.data();
    values.capacity = kDrawParticles;
    ParticleRenderContext context;
    context.renderer = renderer;
    context.viewMatrix = BenchView();
    context.sizeLimitConstant = 1e9f;
    context.normalFacing = Vector3f(0, 0, 1);
    context.normalCornerWeight = 0.0f;
    Matrix4x4f worldFromView;
    Matrix4x4f::InvertAffine(context.viewMatrix, worldFromView);
    // One quad's bytes for each particle: four 52-byte vertices make 208, so 5,000 particles take
    // 1,040,000 bytes. The cast makes the product a size_t.
    std::vector<uint8_t> chunk(size_t(kDrawParticles) * kParticleBytesPerQuad);
    for (auto _ : state)
    {
        system->ComputeRenderValues(particles, values, 0, kDrawParticles);
        GenerateQuads(context, context.viewMatrix, worldFromView, particles, values, chunk.data(), 0, kDrawParticles,
                      kParticleRenderBillboard);
        benchmark::DoNotOptimize(chunk.data());
        // Makes the compiler treat the chunk's contents as read, so the vertex writes cannot be
        // dropped as unused. The baseline does the same.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDrawParticles);
    objects_test::DestroyHierarchy(gameObject);
}

// Writes the same vertex layout as the engine path, into a chunk of the same size, reading color
// and size straight from the arrays.
void BM_Baseline_PlainQuads(benchmark::State& state)
{
    ParticleStorage particles;
    FillDrawParticles(particles);
    const Matrix4x4f view = BenchView();
    std::vector<uint8_t> chunk(size_t(kDrawParticles) * kParticleBytesPerQuad);
    for (auto _ : state)
    {
        auto* q = reinterpret_cast<ParticleQuadVertex*>(chunk.data());
        for (uint32_t i = 0; i < kDrawParticles; ++i, q += 4)
        {
            const Vector3f p = view.MultiplyPoint3(particles.positions[i]);
            const float h = particles.sizes[i] * 0.5f;
            const float c = std::cos(particles.rotations[i]), n = std::sin(particles.rotations[i]);
            // Opposite corners are negatives of each other, so two vectors give all four. At
            // rotation 0 (c 1, n 0) a is (-1, 1) and b is (1, 1); size 0.5 gives h 0.25, so the
            // corners are top left, top right, bottom right and bottom left, each 0.25 from the
            // center on both axes. The uvs follow that order. A growing angle turns the quad
            // clockwise.
            const Vector3f a(n - c, n + c, 0), b(n + c, c - n, 0);
            const Vector3f corners[4] = {p + a * h, p + b * h, p - a * h, p - b * h};
            const Vector2f uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k)
            {
                q[k].position = corners[k];
                q[k].normal = Vector3f(0, 0, 1);
                q[k].color = particles.colors[i];
                q[k].uv = uvs[k];
                q[k].tangent = Vector4f(uvs[k].x, uvs[k].y, 0, 0);
            }
        }
        benchmark::DoNotOptimize(chunk.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDrawParticles);
}

// Each iteration looks from the other side, so every sort reverses the order.
Matrix4x4f FlippedView(int iteration)
{
    Matrix4x4f view = BenchView();
    // Negating the depth row again on odd iterations turns a depth of -8 into 8, so what was
    // farthest becomes nearest.
    if (iteration & 1)
        for (int c = 0; c < 4; ++c)
            view.Get(2, c) = -view.Get(2, c);
    return view;
}

// The storage is sorted in place, so each pass starts from the order the last one left, and the
// first from the fill's order. Without the flipped view, later passes would be given data already
// in order.
void BM_Particles_Sort(benchmark::State& state)
{
    ParticleStorage particles;
    FillDrawParticles(particles);
    int iteration = 0;
    for (auto _ : state)
    {
        SortParticles(FlippedView(iteration++), particles, kParticleSortByDistance, nullptr);
        benchmark::DoNotOptimize(particles.positions.Data());
    }
    state.SetItemsProcessed(state.iterations() * kDrawParticles);
}

// Copies one array into sorted order: rank r receives the element whose old index is the second of
// pair r. Old indices 2, 0, 1 give from[2], from[0], from[1]. The two arrays must be different, or
// later ranks would read elements already overwritten, and the target must already hold as many
// elements as there are pairs.
template <class T>
void Gather(ParticleArray<T>& from, ParticleArray<T>& to, const std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    for (size_t r = 0; r < pairs.size(); ++r)
        to[static_cast<uint32_t>(r)] = from[static_cast<uint32_t>(pairs[r].second)];
}

void BM_Baseline_SortAndGather(benchmark::State& state)
{
    ParticleStorage first, second;
    FillDrawParticles(first);
    // Filled only to give its arrays their size; the first gather overwrites every value.
    FillDrawParticles(second);
    ParticleStorage* from = &first;
    ParticleStorage* to = &second;
    std::vector<std::pair<int32_t, int32_t>> pairs(kDrawParticles);
    int iteration = 0;
    for (auto _ : state)
    {
        const Matrix4x4f view = FlippedView(iteration++);
        const float m2 = view.Get(2, 0), m6 = view.Get(2, 1), m10 = view.Get(2, 2);
        for (uint32_t i = 0; i < kDrawParticles; ++i)
        {
            const Vector3f& p = from->positions[i];
            // The key is the view depth in steps of 1/40000, cut to an integer: 1.5 becomes 60000.
            // The view's translation is left out, since adding the same amount to every depth
            // cannot change the order. Depths here stay under 16, so keys stay under 640,000; an
            // int32 would hold depths up to about 53,687.
            pairs[i] = {static_cast<int32_t>(40000.0f * (m2 * p.x + m6 * p.y + m10 * p.z)), static_cast<int32_t>(i)};
        }
        // Pairs compare by key and then by index, so equal depths keep their current order.
        // Ascending keys put the farthest particle first under the unflipped view.
        std::sort(pairs.begin(), pairs.end());
        // Every per-particle array has to go through the same pairs. One left out would leave its
        // values attached to other particles.
        Gather(from->positions, to->positions, pairs);
        Gather(from->velocities, to->velocities, pairs);
        Gather(from->animatedVelocities, to->animatedVelocities, pairs);
        Gather(from->rotations, to->rotations, pairs);
        Gather(from->sizes, to->sizes, pairs);
        Gather(from->colors, to->colors, pairs);
        Gather(from->randomSeeds, to->randomSeeds, pairs);
        Gather(from->lifetimes, to->lifetimes, pairs);
        Gather(from->startLifetimes, to->startLifetimes, pairs);
        // Exchanges the roles of the two storages without copying, so the next pass reads the
        // order just written.
        std::swap(from, to);
        benchmark::DoNotOptimize(from->positions.Data());
    }
    state.SetItemsProcessed(state.iterations() * kDrawParticles);
}
// A looping system in an active game object: lifetime 5, 200 a second, prewarm, with
// culling possible (fast-forward) or not (stepped).
ParticleSystem* MakePrewarmed(GameObject*& gameObject, bool cullable)
{
    // The object is handed back through the reference and the caller destroys it. The returned
    // system is a component of it, so that pointer must not be used afterwards.
    gameObject = objects_test::NewGameObjectWithTransform("prewarm");
    auto* system = static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, 0));
    system->GetSettings().randomSeed = 3;
    system->GetSettings().prewarm = true;
    // Keeps activation from being what starts the system, leaving the first start to the timed
    // loop.
    system->GetSettings().playOnAwake = false;
    system->GetInitialModule().startLifetime.scalar = 5.0f;
    // Well above what the system can hold at once: 200 a second living 5 seconds level off near
    // 1,000, so the limit does not cut the prewarm short.
    system->GetInitialModule().maxNumParticles = 5000;
    system->GetEmissionModule().rate.scalar = 200.0f;
    gameObject->AddComponentInternal(system);
    gameObject->Activate();
    // The only setting that differs between the two prewarm benchmarks.
    system->GetState().cullingSupported = cullable;
    return system;
}

void RunPrewarm(benchmark::State& state, bool cullable)
{
    GameObject* gameObject = nullptr;
    ParticleSystem* system = MakePrewarmed(gameObject, cullable);
    for (auto _ : state)
    {
        // Stopping first makes the following Play a new start with its prewarm, instead of a call
        // on a system already playing.
        system->Stop();
        system->Play();
        benchmark::DoNotOptimize(system->GetParticleCount());
    }
    state.counters["particles"] = static_cast<double>(system->GetParticleCount());
    // One item is one whole start, not one particle. The particle count is reported beside it as a
    // counter, read after the last start, so the two variants can be checked for similar
    // populations.
    state.SetItemsProcessed(state.iterations());
    objects_test::DestroyHierarchy(gameObject);
}

void BM_Particles_Prewarm(benchmark::State& state)
{
    RunPrewarm(state, true);
}

void BM_Baseline_SteppedPrewarm(benchmark::State& state)
{
    RunPrewarm(state, false);
}

// 10,000 particles moving fast between a floor (y = 0) and a ceiling (y = 10).
void FillBouncing(ParticleStorage& particles)
{
    // Sets the size, lifetimes and remaining arrays; only positions and velocities are replaced
    // below.
    FillParticles(particles);
    for (uint32_t i = 0; i < kParticles; ++i)
    {
        const float f = static_cast<float>(i);
        // Heights run from 0.5 to just under 9.5, so every particle starts between the planes. At
        // 30 units a second one covers 0.5 a frame and crosses the gap in about 20 frames, which
        // spreads the hits over the frames instead of bunching them into one.
        particles.positions[i] = Vector3f(f * 0.001f, 0.5f + std::fmod(f * 0.37f, 9.0f), 0);
        particles.velocities[i] = Vector3f(0.5f, i % 2 ? 30.0f : -30.0f, 0);
    }
}

void BM_Particles_PlaneCollision(benchmark::State& state)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("bench");
    GameObject* floor = objects_test::NewGameObjectWithTransform("floor");
    GameObject* ceiling = objects_test::NewGameObjectWithTransform("ceiling");
    // Half a turn about x points the ceiling's up axis downward, toward the particles. It matches
    // the normal (0, -1, 0) in the plain loop.
    ceiling->GetTransformComponent()->SetPositionAndRotation(Vector3f(0, 10, 0), Quaternionf(1, 0, 0, 0));
    auto* system = static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, 0));
    gameObject->AddComponentInternal(system);
    system->GetSettings().moveWithTransform = false;
    system->GetEmissionModule().enabled = false;
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.planes[0] = PPtr<Transform>(floor->GetTransformComponent());
    collision.planes[1] = PPtr<Transform>(ceiling->GetTransformComponent());
    system->GetState().playing = true;
    system->GetState().stopped = false;
    FillBouncing(system->GetParticles());
    for (auto _ : state)
    {
        // Called ahead of Update in every timed pass, so the cost of preparing the planes is part
        // of the measured rate.
        collision.PreparePlanes(system->GetSettings(), system->GetState());
        system->Update(kFrame, false, false, 0);
        benchmark::DoNotOptimize(system->GetState().boundsMax);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    objects_test::DestroyHierarchy(gameObject);
    objects_test::DestroyHierarchy(floor);
    objects_test::DestroyHierarchy(ceiling);
}

// Moves and bounces only: unlike BM_Baseline_PlainSoAStep, this loop does not age particles or
// grow a box.
void BM_Baseline_PlainPlaneBounce(benchmark::State& state)
{
    ParticleStorage particles;
    FillBouncing(particles);
    const Vector3f normals[2] = {Vector3f(0, 1, 0), Vector3f(0, -1, 0)};
    // With its normal, each distance gives the height above a plane as dot(normal, p) + distance.
    // For the ceiling, y 9.9 gives -9.9 + 10 = 0.1.
    const float distances[2] = {0.0f, 10.0f};
    const float radius = 0.01f;
    for (auto _ : state)
    {
        const float dt = kFrame;
        Vector3f* positions = particles.positions.Data();
        Vector3f* velocities = particles.velocities.Data();
        for (uint32_t i = 0; i < kParticles; ++i)
        {
            Vector3f& p = positions[i];
            Vector3f& v = velocities[i];
            p += v * dt;
            for (int k = 0; k < 2; ++k)
            {
                const float g = Dot(normals[k], p) + distances[k];
                if (g > radius)
                    continue;
                const float o = Dot(normals[k], v);
                // Motion parallel to the plane has no moment of contact, and the division below
                // would be by zero.
                if (o == 0.0f)
                    break;
                // Steps back along the velocity to where the particle was one radius from the
                // plane, then mirrors the overshoot. At y -0.09 falling at 30, g is -0.09, so c
                // lies at y 0.01; the overshoot of -0.1 becomes +0.1, p ends at y 0.11 and the
                // velocity turns to +30. No speed is lost, so the particles keep bouncing however
                // long the run.
                const Vector3f c = p + v * (-(g - radius) / o);
                const Vector3f r = (p - c) - normals[k] * (2.0f * Dot(p - c, normals[k]));
                p = c + r;
                v = v - normals[k] * (2.0f * o);
                // At most one plane acts on a particle in a frame.
                break;
            }
        }
        benchmark::DoNotOptimize(positions);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
} // namespace

int main(int argc, char** argv)
{
    // The particle classes go in ahead of the object model's start, and both come before the
    // benchmarks run, because their bodies create components by class ID.
    AddClassRegistration(&RegisterParticleClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    // Each name is spelled again in the pairs passed to RunWithBaselines, so a rename has to be
    // made in both places.
    benchmark::RegisterBenchmark("Particles_Update", &BM_Particles_Update);
    benchmark::RegisterBenchmark("Baseline_PlainSoAStep", &BM_Baseline_PlainSoAStep);
    benchmark::RegisterBenchmark("Particles_Geometry", &BM_Particles_Geometry);
    benchmark::RegisterBenchmark("Baseline_PlainQuads", &BM_Baseline_PlainQuads);
    benchmark::RegisterBenchmark("Particles_Sort", &BM_Particles_Sort);
    benchmark::RegisterBenchmark("Baseline_SortAndGather", &BM_Baseline_SortAndGather);
    benchmark::RegisterBenchmark("Particles_Prewarm", &BM_Particles_Prewarm);
    benchmark::RegisterBenchmark("Baseline_SteppedPrewarm", &BM_Baseline_SteppedPrewarm);
    benchmark::RegisterBenchmark("Particles_PlaneCollision", &BM_Particles_PlaneCollision);
    benchmark::RegisterBenchmark("Baseline_PlainPlaneBounce", &BM_Baseline_PlainPlaneBounce);
    // In each pair the measured benchmark comes first and the one it is divided by second; the
    // result becomes the exit code.
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Particles per second of one 10,000-particle frame relative to a fused plain loop over the same "
        "arrays, of 5,000 billboards relative to plain quads, and of sorting 5,000 particles relative to "
        "std::sort and a gather, of a prewarm through the fast-forward relative to the same span stepped, "
        "and of 10,000 particles between two collision planes relative to one plain loop (higher is faster):",
        {{"Particles_Update", "Baseline_PlainSoAStep"},
         {"Particles_Geometry", "Baseline_PlainQuads"},
         {"Particles_Sort", "Baseline_SortAndGather"},
         {"Particles_Prewarm", "Baseline_SteppedPrewarm"},
         {"Particles_PlaneCollision", "Baseline_PlainPlaneBounce"}});
}
