#pragma once
// Particle systems with renderers in scenes built in code, for the drawing tests: the
// scene fixture with the particle classes, a camera at the origin looking down +z made
// current with its view on the device, systems filled with particles directly (no
// simulation), and the quads read back from the recorded chunks.
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleGeometry.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/ParticleSystemRenderer.h"
#include "runtime/render/CameraSceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace particle_draw_test
{
inline void AddParticleClassesOnce()
{
    static bool s_Added = false;
    if (!s_Added)
    {
        AddClassRegistration(&RegisterParticleClasses);
        s_Added = true;
    }
}

// The channels of a pass reading position, normal, colour, uv and tangent.
inline VertexChannelMap FullChannels()
{
    VertexChannelMap channels;
    for (int c : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0,
                  kShaderChannelTangent})
        channels.Bind(static_cast<ShaderChannel>(c), VertexChannelMap::DefaultTargetForChannel(c));
    return channels;
}

inline std::vector<ParticleQuadVertex> Quads(const gfx_test::RecordingDynamicVBO::DrawnChunk& chunk)
{
    std::vector<ParticleQuadVertex> out(chunk.vertices.size() / sizeof(ParticleQuadVertex));
    if (!out.empty())
        std::memcpy(out.data(), chunk.vertices.data(), out.size() * sizeof(ParticleQuadVertex));
    return out;
}

class ParticleDrawFixture : public scene_test::SceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        AddParticleClassesOnce();
        scene_test::SceneFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        scene_test::SceneFixture::SetUp();
        ResetParticleSeedCounter();
        GetActiveParticleSystemList().updatePending = false;
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs(1.0f);
        GetActiveParticleSystemList().updatePending = false;
        scene_test::SceneFixture::TearDown();
    }

    // A camera at the origin looking down +z, current, its view on the device.
    Camera* UseCamera(bool orthographic = false)
    {
        Camera* camera = MakeCamera();
        camera->SetOrthographic(orthographic);
        GetCameraRegistry().SetCurrentCamera(camera);
        CurrentGfxDevice().SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
        return camera;
    }

    // A system (with a renderer unless asked otherwise) at the position, holding `count`
    // particles at rest at the system's origin, size 1, white, half-way through a life of 2.
    ParticleSystem* MakeSystem(const char* name, const Vector3f& position, uint32_t count, bool withRenderer = true,
                               Transform* parent = nullptr)
    {
        GameObject* gameObject = NewObject(name, position);
        if (parent)
            gameObject->GetTransformComponent()->SetParent(parent);
        auto* system = Add<ParticleSystem>(*gameObject);
        if (withRenderer)
            Add<ParticleSystemRenderer>(*gameObject)->SetMaterialCount(1);
        gameObject->Activate();
        Fill(*system, count);
        return system;
    }

    static void Fill(ParticleSystem& system, uint32_t count)
    {
        ParticleStorage& p = system.GetParticles();
        ASSERT_TRUE(p.Resize(count));
        for (uint32_t i = 0; i < count; ++i)
        {
            p.positions[i] = Vector3f(0, 0, 0);
            p.velocities[i] = p.animatedVelocities[i] = Vector3f(0, 0, 0);
            if (p.usesAxisOfRotation)
                p.axesOfRotation[i] = Vector3f(0, 1, 0);
            p.rotations[i] = 0.0f;
            p.sizes[i] = 1.0f;
            p.colors[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeeds[i] = 1000u + i;
            p.lifetimes[i] = 1.0f;
            p.startLifetimes[i] = 2.0f;
        }
    }

    static ParticleSystemRenderer& RendererOf(ParticleSystem& system) { return *FindParticleSystemRenderer(system); }

    gfx_test::RecordingDynamicVBO& Chunks() { return static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()); }
};
} // namespace particle_draw_test
