// Sorting particles before they are drawn: each mode's order, the render values moving
// with their particles, and the same result from stack and heap scratch.
#include "runtime/particles/ParticleDrawTestSupport.h"

#include <algorithm>
#include <numeric>

namespace
{
using namespace particle_draw_test;

class ParticleSortTest : public ParticleDrawFixture
{
protected:
    // Particle i: depth z[i] in front of the camera, age ages[i], colour byte i.
    void Build(ParticleStorage& p, const std::vector<float>& z, const std::vector<float>& ages)
    {
        ASSERT_TRUE(p.Resize(static_cast<uint32_t>(z.size())));
        for (uint32_t i = 0; i < z.size(); ++i)
        {
            p.positions[i] = Vector3f(0, 0, z[i]);
            p.velocities[i] = p.animatedVelocities[i] = Vector3f(0, 0, 0);
            p.rotations[i] = 0;
            p.sizes[i] = float(i);
            p.colors[i] = ColorRGBA32(uint8_t(i), 0, 0, 255);
            p.randomSeeds[i] = i;
            p.startLifetimes[i] = 10.0f;
            p.lifetimes[i] = 10.0f - ages[i];
        }
    }
    // The original index of each particle now, from the seeds.
    static std::vector<uint32_t> Order(const ParticleStorage& p)
    {
        std::vector<uint32_t> order;
        for (uint32_t i = 0; i < p.GetParticleCount(); ++i)
            order.push_back(p.randomSeeds[i]);
        return order;
    }
    // The camera's view: world z in front becomes negative view z.
    static Matrix4x4f View()
    {
        Matrix4x4f view = Matrix4x4f::Identity();
        view.Get(2, 2) = -1.0f;
        return view;
    }
};

TEST_F(ParticleSortTest, EachModeGivesItsPermutation)
{
    const std::vector<float> z = {3, 1, 4, 1.5f, 2};
    const std::vector<float> ages = {0.5f, 2, 0.1f, 3, 1};
    struct Case
    {
        int mode;
        std::vector<uint32_t> order;
    };
    const Case cases[] = {
        {kParticleSortNone, {0, 1, 2, 3, 4}},
        {kParticleSortByDistance, {2, 0, 4, 3, 1}},   // far to near
        {kParticleSortYoungestFirst, {2, 0, 4, 1, 3}}, // ascending age
        {kParticleSortOldestFirst, {3, 1, 4, 0, 2}},   // descending age
    };
    for (const Case& c : cases)
    {
        ParticleStorage p;
        Build(p, z, ages);
        std::vector<ColorRGBA32> colors(5);
        std::vector<float> sizes(5);
        for (uint32_t i = 0; i < 5; ++i)
        {
            colors[i] = p.colors[i];
            sizes[i] = p.sizes[i];
        }
        ParticleRenderData values;
        values.colors = colors.data();
        values.sizes = sizes.data();
        values.capacity = 5;
        SortParticles(View(), p, c.mode, &values);
        EXPECT_EQ(Order(p), c.order) << "mode " << c.mode;
        for (uint32_t i = 0; i < 5; ++i)
        {
            // Every array of the particle and its render values moved together.
            EXPECT_EQ(p.colors[i].r, p.randomSeeds[i]);
            EXPECT_EQ(colors[i].r, p.randomSeeds[i]);
            EXPECT_EQ(sizes[i], float(p.randomSeeds[i]));
            EXPECT_EQ(p.positions[i].z, z[p.randomSeeds[i]]);
        }
    }
}

TEST_F(ParticleSortTest, ThreeHundredAndTwoHundredParticlesSortAlike)
{
    for (uint32_t count : {200u, 300u})
    {
        std::vector<float> z(count), ages(count, 0.0f);
        for (uint32_t i = 0; i < count; ++i)
            z[i] = float((i * 7919u) % count) * 0.01f + 1.0f; // distinct depths in scrambled order
        ParticleStorage p;
        Build(p, z, ages);
        SortParticles(View(), p, kParticleSortByDistance, nullptr);
        for (uint32_t i = 1; i < count; ++i)
            ASSERT_GT(p.positions[i - 1].z, p.positions[i].z) << count << " particles, at " << i;
        std::vector<uint32_t> order = Order(p);
        std::sort(order.begin(), order.end());
        std::vector<uint32_t> all(count);
        std::iota(all.begin(), all.end(), 0u);
        EXPECT_EQ(order, all); // a permutation: nothing lost or doubled
    }
}

TEST_F(ParticleSortTest, ASystemDrawnAloneKeepsTheSortedOrder)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 0), 3);
    ParticleStorage& p = system->GetParticles();
    for (uint32_t i = 0; i < 3; ++i)
        p.positions[i] = Vector3f(float(i), 0, float(i + 1));
    RendererOf(*system).SetSortMode(kParticleSortByDistance);
    VertexChannelMap channels = FullChannels();
    RendererOf(*system).Render(0, channels);
    EXPECT_EQ(p.positions[0].z, 3.0f);
    EXPECT_EQ(p.positions[2].z, 1.0f);
    const std::vector<ParticleQuadVertex> q = Quads(Chunks().drawn.at(0));
    EXPECT_NEAR(q[0].position.z, -3.0f, 1e-5f); // far first
}
} // namespace
