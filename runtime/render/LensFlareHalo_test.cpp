// Lens flares and halos on the recording device: per-camera fading (ignored layers,
// beyond the far plane), the image cells of the texture layouts, the quads along the
// line through the screen centre; halo records, their fading near the camera, the
// culling mask, the replacement shader and the empty manager.
#include "runtime/render/Halo.h"
#include "runtime/render/LensFlare.h"

#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/RenderExtrasTestSupport.h"
#include "runtime/render/RenderSettings.h"

#include <plat/clock.h>

#include <gtest/gtest.h>

namespace
{
class LensFlareTest : public extras_test::ExtrasFixture
{
protected:
    void SetUp() override
    {
        ExtrasFixture::SetUp();
        GetFlareManager().Clear();
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        m_Time = player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
        m_Time->ResetClocks();
        for (int i = 0; i < 3; ++i)
            Step();
    }
    void TearDown() override
    {
        GetFlareManager().Clear();
        ExtrasFixture::TearDown();
        DestroyObjectNow(m_Time);
    }
    void Step()
    {
        plat::Clock::AdvanceRefreshes(6); // 0.1 s
        m_Time->Update();
    }
    int AddSource(const Vector3f& position, uint32_t layerMask, uint32_t ignore, float fadeSpeed = 2.0f)
    {
        const int handle = GetFlareManager().AddFlare();
        GetFlareManager().UpdateFlare(handle, 0, position, false, 1.0f, ColorRGBAf(1, 1, 1, 1), fadeSpeed, layerMask,
                                      ignore);
        return handle;
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(LensFlareTest, SourcesFadeInWhenSeenOutAtHalfSpeedBeyondTheFarPlaneAndNeverOnAnIgnoredLayer)
{
    m_Camera->SetFar(100.0f);
    FlareManager& manager = GetFlareManager();
    manager.AddCamera(*m_Camera);
    const int seen = AddSource(Vector3f(0, 0, 10), 1, 6);
    const int ignored = AddSource(Vector3f(0, 0, 10), 2, 6);
    const int far = AddSource(Vector3f(0, 0, 200), 1, 6);
    // Behind the camera the projection lands mirrored on the screen: not visible.
    const int behind = AddSource(Vector3f(0, 0, -10), 1, 6);
    const float dt = m_Time->GetDeltaTime();
    ASSERT_GT(dt, 0.0f);
    manager.UpdateVisibility(*m_Camera);
    EXPECT_FLOAT_EQ(manager.GetFade(*m_Camera, seen), 2.0f * dt);
    EXPECT_EQ(manager.GetFade(*m_Camera, ignored), 0.0f);
    EXPECT_EQ(manager.GetFade(*m_Camera, far), 0.0f);
    EXPECT_EQ(manager.GetFade(*m_Camera, behind), 0.0f);
    for (int i = 0; i < 10; ++i)
        manager.UpdateVisibility(*m_Camera);
    EXPECT_EQ(manager.GetFade(*m_Camera, seen), 1.0f);
    // Moved past the far plane: out at half the speed.
    manager.UpdateFlare(seen, 0, Vector3f(0, 0, 200), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 2.0f, 1, 6);
    manager.UpdateVisibility(*m_Camera);
    EXPECT_FLOAT_EQ(manager.GetFade(*m_Camera, seen), 1.0f - dt);
    // A reused record starts at 0 again; a camera added again starts every record at 0.
    manager.DeleteFlare(ignored);
    EXPECT_EQ(manager.AddFlare(), ignored);
    manager.AddCamera(*m_Camera);
    EXPECT_EQ(manager.GetFade(*m_Camera, seen), 0.0f);
    manager.RemoveCamera(*m_Camera);
    EXPECT_EQ(manager.GetFade(*m_Camera, seen), -1.0f);
}

// The physics ray query the flares ask: records each ray and answers a hit for rays
// whose layer mask takes the blocking layer.
class BlockingRaycast : public IRaycast
{
public:
    int BatchIntersect(const BatchRay*, int, BatchRayHit*, uint32_t, bool) override { return 0; }
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit) override
    {
        rays.push_back({origin, direction, maxDistance, layerMask});
        hit = RaycastHit{};
        return (layerMask & blockingLayers) != 0;
    }
    struct Ray
    {
        Vector3f origin, direction;
        float length;
        uint32_t mask;
    };
    std::vector<Ray> rays;
    uint32_t blockingLayers = 1u << 3;
};

using LensFlareOcclusionTest = LensFlareTest;

// A source in view fades out while a collider on a layer it does not ignore lies between
// it and the camera; the ray runs from the camera to the source (directional: against
// the direction, 10000 long) with the layers it does not ignore.
TEST_F(LensFlareOcclusionTest, AColliderBetweenTheCameraAndTheSourceHidesIt)
{
    BlockingRaycast raycast;
    IRaycast* saved = GetIRaycast();
    SetIRaycast(&raycast);
    FlareManager& manager = GetFlareManager();
    manager.AddCamera(*m_Camera);
    const Vector3f camera = m_Camera->GetPosition();
    const int hidden = AddSource(camera + Vector3f(0, 0, 20), 1, 0);
    const int clear = AddSource(camera + Vector3f(0, 0, 20), 1, 1u << 3);
    const int sun = GetFlareManager().AddFlare();
    manager.UpdateFlare(sun, 0, Vector3f(0, 0, 1), true, 1.0f, ColorRGBAf(1, 1, 1, 1), 2.0f, 1, 1u << 3);
    for (int i = 0; i < 10; ++i)
        manager.UpdateVisibility(*m_Camera);
    EXPECT_EQ(manager.GetFade(*m_Camera, hidden), 0.0f);
    EXPECT_EQ(manager.GetFade(*m_Camera, clear), 1.0f);
    EXPECT_EQ(manager.GetFade(*m_Camera, sun), 1.0f);
    ASSERT_EQ(raycast.rays.size(), 30u);
    EXPECT_EQ(raycast.rays[0].origin, camera);
    EXPECT_EQ(raycast.rays[0].direction, Vector3f(0, 0, 1));
    EXPECT_FLOAT_EQ(raycast.rays[0].length, 20.0f);
    EXPECT_EQ(raycast.rays[0].mask, 0xFFFFFFFFu);
    EXPECT_EQ(raycast.rays[1].mask, ~(1u << 3));
    EXPECT_EQ(raycast.rays[2].direction, Vector3f(0, 0, -1));
    EXPECT_EQ(raycast.rays[2].length, 10000.0f);

    // The collider goes away: the source fades back in.
    raycast.blockingLayers = 0;
    manager.UpdateVisibility(*m_Camera);
    EXPECT_GT(manager.GetFade(*m_Camera, hidden), 0.0f);
    SetIRaycast(saved);
}

TEST_F(LensFlareTest, ImageCellsFollowTheTextureLayout)
{
    const float hx = 1.0f / 256, hy = 1.0f / 512;
    struct Case
    {
        int layout;
        uint32_t image;
        FlareImageRect expected;
    };
    const Case cases[] = {
        {1, 6, {0.75f + hx, 1 - hx, 0.25f + hy, 0.375f - hy}},
        {1, 0, {0, 1 - hx, 0.5f + hy, 1}},
        {0, 0, {hx, 1 - hx, 0.5f + hy, 1 - hy}},
        {0, 4, {0.5f + hx, 1 - hx, 0 + hy, 0.25f - hy}},
        {3, 3, {0.5f + hx, 1 - hx, 0 + hy, 0.5f - hy}},
        // Past the cells: clamped into the texture.
        {0, 1000, {0.5f + hx, 1 - hx, 0, 0}},
        {3, 1000, {0 + hx, 0.5f - hx, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const FlareImageRect r = FlareImageRectFor(c.layout, c.image, hx, hy);
        EXPECT_FLOAT_EQ(r.uLeft, c.expected.uLeft) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(r.uRight, c.expected.uRight) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(r.vBottom, c.expected.vBottom) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(r.vTop, c.expected.vTop) << c.layout << "/" << c.image;
        for (float v : {r.uLeft, r.uRight, r.vBottom, r.vTop})
            EXPECT_TRUE(v >= 0 && v <= 1);
    }
}

TEST_F(LensFlareTest, ElementsLieOnTheLineThroughTheScreenCentre)
{
    auto* flare = static_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, 0));
    m_Objects.push_back(flare->GetInstanceID());
    flare->Reset();
    ASSERT_EQ(flare->m_Elements.size(), 1u);
    flare->m_Elements.resize(3);
    flare->m_Elements[0].m_Position = 0;
    flare->m_Elements[1].m_Position = 1;
    flare->m_Elements[2].m_Position = 2;
    flare->m_Elements[2].m_UseLightColor = false;
    flare->m_Elements[2].m_Fade = false;
    flare->m_Elements[2].m_Color = ColorRGBAf(1, 1, 1, 1);
    FlareInstance record;
    record.color = ColorRGBAf(1, 0.5f, 0, 1);
    const Vector3f p(2, 1, -10);
    StripVertex v[12];
    WriteFlareQuads(*flare, p, 0.5f, record, 3, v);
    auto centre = [&](int e) { return (v[4 * e].position + v[4 * e + 2].position) * 0.5f; };
    EXPECT_EQ(centre(0), p);
    EXPECT_EQ(centre(1), Vector3f(0, 0, -10));
    EXPECT_EQ(centre(2), Vector3f(-2, -1, -10));
    // Light colour (1, 1, 1, 0) x (1, 0.5, 0, 1) x brightness; without it, colour x brightness.
    EXPECT_EQ(v[0].color, ColorRGBA32(128, 64, 0, 0));
    EXPECT_EQ(v[8].color, ColorRGBA32(128, 128, 128, 128));
    // Zoom: half size 0.5 x p.z x brightness x 0.01, negative in front of the camera.
    EXPECT_NEAR(v[0].position.x - p.x, 0.025f, 1e-6f);
}

TEST_F(LensFlareTest, FogAttenuatesByTheSettingsDensityWhateverTheMode)
{
    auto* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, 0));
    m_Objects.push_back(settings->GetInstanceID());
    settings->Reset();
    settings->m_Fog = false;
    EXPECT_EQ(settings->CalcFogFactor(10.0f), 0.0f);
    settings->m_Fog = true;
    settings->m_FogMode = 1;
    settings->m_FogDensity = 0.1f;
    EXPECT_FLOAT_EQ(settings->CalcFogFactor(10.0f), 1.0f - std::exp(-1.0f));
    EXPECT_FLOAT_EQ(settings->CalcFogFactor(-10.0f), 1.0f - std::exp(-1.0f));
}

class HaloTest : public extras_test::ExtrasFixture
{
protected:
    void SetUp() override
    {
        ExtrasFixture::SetUp();
        m_Manager = player_test::CreateManagerFromCode<HaloManager>(kHaloManagerSlot);
    }
    void TearDown() override
    {
        ExtrasFixture::TearDown();
        DestroyObjectNow(m_Manager);
    }
    HaloManager* m_Manager = nullptr;
};

TEST_F(HaloTest, RecordsKeepTheirOrderAndHandlesFollowTheLastOne)
{
    EXPECT_EQ(m_Manager->AddHalo(), 1);
    EXPECT_EQ(m_Manager->AddHalo(), 2);
    EXPECT_EQ(m_Manager->AddHalo(), 3);
    m_Manager->DeleteHalo(2);
    ASSERT_EQ(m_Manager->GetHalos().size(), 2u);
    EXPECT_EQ(m_Manager->GetHalos()[0].handle, 1);
    EXPECT_EQ(m_Manager->GetHalos()[1].handle, 3);
    m_Manager->UpdateHalo(3, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 7, 8);
    m_Manager->UpdateHalo(99, Vector3f(9, 9, 9), ColorRGBA32(9, 9, 9, 9), 9, 9);
    EXPECT_EQ(m_Manager->GetHalos()[1].size, 7.0f);
    EXPECT_EQ(m_Manager->GetHalos()[0].size, 1.0f);
    m_Manager->DeleteHalo(3);
    EXPECT_EQ(m_Manager->AddHalo(), 2); // the deleted last handle comes again
    // The manager joined the camera registry's hooks at queue 3000.
    bool hooked = false;
    for (const auto& entry : GetCameraRegistry().GetRenderQueueHooks())
        hooked |= entry.first == 3000 && entry.second == m_Manager;
    EXPECT_TRUE(hooked);
}

TEST_F(HaloTest, HalosFadeBetweenTwoRadiiAndOneAndSkipWhatTheCameraDoesNotSee)
{
    // The camera at the origin looks along +z: world z is camera -z.
    HaloInstance halos[4];
    halos[0] = {Vector3f(0, 0, 3), ColorRGBA32(200, 100, 50, 255), 2.0f, 1, 1};    // 1.5 radii
    halos[1] = {Vector3f(0, 0, 10), ColorRGBA32(200, 100, 50, 255), 2.0f, 2, 1};   // beyond 2 radii
    halos[2] = {Vector3f(0, 0, 10), ColorRGBA32(200, 100, 50, 255), 2.0f, 3, 4};   // layer 2, off the mask
    halos[3] = {Vector3f(0, 0, 1.5f), ColorRGBA32(200, 100, 50, 255), 2.0f, 4, 1}; // closer than a radius
    StripVertex v[84];
    const uint32_t written = WriteHaloVertices(halos, 4, m_Camera->GetWorldToCameraMatrix(), ~4u, v);
    ASSERT_EQ(written, 42u);
    // k = 128: every channel (c x 129) >> 8.
    EXPECT_EQ(v[0].color, ColorRGBA32((200 * 129) >> 8, (100 * 129) >> 8, (50 * 129) >> 8, (255 * 129) >> 8));
    EXPECT_EQ(v[21].color, ColorRGBA32(200, 100, 50, 255));
    // Centre a third of a radius towards the camera, the ring at the halo's depth.
    EXPECT_FLOAT_EQ(v[0].position.z, -3.0f + 0.333f * 2.0f);
    EXPECT_EQ(v[2].position, Vector3f(-2, 0, -3));
    EXPECT_EQ(v[2].u, 0.0f);
    EXPECT_EQ(v[2].v, 0.5f);
    EXPECT_EQ(v[10].position, Vector3f(2, 0, -3));
    EXPECT_EQ(v[20].position, v[0].position);
}

TEST_F(HaloTest, NothingIsReservedWithoutRecordsOrWithAReplacementShader)
{
    CameraCullOutput output;
    m_Manager->RenderQueueHookCallback(output);
    EXPECT_TRUE(VBO().chunkVertices.empty());
    m_Manager->AddHalo();
    output.replacementShader = reinterpret_cast<Shader*>(this); // only tested for null
    m_Manager->RenderQueueHookCallback(output);
    EXPECT_TRUE(VBO().chunkVertices.empty());
    output.replacementShader = nullptr;
}

TEST_F(HaloTest, AHaloComponentOwnsOneRecordWhileEnabled)
{
    GameObject* holder = NewObject("halo");
    holder->SetLayer(3);
    holder->GetTransformComponent()->SetPosition(Vector3f(1, 2, 3));
    auto* halo = static_cast<Halo*>(Object::Produce(Halo::kClassID, 0, kMemBaseObject, 0));
    halo->Reset();
    holder->AddComponentInternal(halo);
    holder->Activate();
    ASSERT_EQ(m_Manager->GetHalos().size(), 1u);
    EXPECT_EQ(m_Manager->GetHalos()[0].position, Vector3f(1, 2, 3));
    EXPECT_EQ(m_Manager->GetHalos()[0].color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(m_Manager->GetHalos()[0].size, 5.0f);
    EXPECT_EQ(m_Manager->GetHalos()[0].layerMask, 8u);
    holder->GetTransformComponent()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(m_Manager->GetHalos()[0].position, Vector3f(4, 5, 6));
    halo->SetEnabled(false);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    EXPECT_EQ(halo->GetHandle(), 0);
}
} // namespace
