// Particle quads of every mode drawn by a camera on the OpenGL ES devices over EGL: the
// read-back shows the particle colour where the quads are and the clear colour elsewhere.
#include "runtime/particles/ParticleDrawTestSupport.h"
#include "runtime/render/GlesSceneTestSupport.h"

namespace
{
using namespace particle_draw_test;
using gles_scene_test::Pixel;

// Runs on a real device: each test places one particle by hand, draws a frame and reads pixels
// back. m_Material must be set before Particle is called.
class ParticleGles : public gles_scene_test::SceneOnGles
{
protected:
    static void SetUpTestSuite()
    {
        // The particle classes are added ahead of the base set-up, in the same order as the
        // recording fixture uses.
        AddParticleClassesOnce();
        gles_scene_test::SceneOnGles::SetUpTestSuite();
    }
    void TearDown() override
    {
        // Jobs are finished and the shared list's pending flag is cleared before the base tears
        // down the scene, so neither carries over to the next test.
        ParticleSystem::SyncJobs(1.0f);
        GetActiveParticleSystemList().updatePending = false;
        gles_scene_test::SceneOnGles::TearDown();
    }
    // One pink particle of the mode at the position, with generous bounds.
    ParticleSystem* Particle(int mode, const Vector3f& position, float size, const Vector3f& velocity)
    {
        GameObject* gameObject = NewObject("sparks", position);
        auto* system = Add<ParticleSystem>(*gameObject);
        auto* renderer = Add<ParticleSystemRenderer>(*gameObject);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Vanta::Material>(m_Material));
        renderer->SetRenderMode(mode);
        gameObject->Activate();
        ParticleStorage& p = system->GetParticles();
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(p.Resize(1));
        p.positions[0] = Vector3f(0, 0, 0);
        p.velocities[0] = velocity;
        p.animatedVelocities[0] = Vector3f(0, 0, 0);
        p.rotations[0] = 0;
        p.sizes[0] = size;
        p.colors[0] = ColorRGBA32(255, 0, 160, 255);
        p.randomSeeds[0] = 1;
        p.lifetimes[0] = p.startLifetimes[0] = 1.0f;
        renderer->SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(4, 4, 4)));
        return system;
    }
    // The bounds leave room for rounding around the particle's 255, 0, 160, while black fails on
    // red.
    static bool Pink(const Pixel& p) { return p[0] > 200 && p[1] < 60 && p[2] > 110 && p[2] < 210; }

    Vanta::Material* m_Material = nullptr;
};

TEST_P(ParticleGles, EveryQuadModeShowsWhereItsQuadIs)
{
    m_Material = MakeMaterial(MakeShader(gles_scene_test::kVertexColorShader), ColorRGBAf(1, 1, 1, 1));
    struct Case
    {
        int mode;
        Vector3f position, velocity;
        float size;
        int x, y; // a pixel inside the quad (bottom-left origin, 128 x 128)
    };
    // The stretched quad is probed below the centre because it trails its upward velocity. The
    // horizontal one lies flat and would be edge-on at eye height, so it sits at y = −2 and is
    // probed low.
    const Case cases[] = {
        {kParticleRenderBillboard, {0, 0, 5}, {0, 0, 0}, 2.0f, 64, 64},
        {kParticleRenderStretch, {0, 0, 5}, {0, 1, 0}, 1.0f, 64, 42},
        {kParticleRenderHorizontalBillboard, {0, -2, 5}, {0, 0, 0}, 4.0f, 64, 16},
        {kParticleRenderVerticalBillboard, {0, 0, 5}, {0, 0, 0}, 2.0f, 64, 64},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = Particle(c.mode, c.position, c.size, c.velocity);
        DrawWithCameraOnBlack(1);
        EXPECT_TRUE(Pink(At(c.x, c.y))) << "mode " << c.mode << ": " << At(c.x, c.y)[0] << ", " << At(c.x, c.y)[1]
                                        << ", " << At(c.x, c.y)[2];
        // A corner outside every quad must keep the clear colour, which rules out a quad that
        // fills the screen.
        EXPECT_EQ(At(4, 124), (Pixel{0, 0, 0, 255})) << "mode " << c.mode;
        // Removed at once, or this particle would also appear in the next case's frame.
        DestroyObjectImmediate(&system->GetGameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ParticleGles, ::testing::Values(2, 3), gles_scene_test::VersionName);
} // namespace
