/*
 * Checks the level's managers through their records, their class callbacks and the state they push
 * to the culling scene, the shader globals and a recording device. The fixture builds managers
 * with MakeManager and destroys them in TearDown, after it has taken the current device away.
 * Hooks, player loop services, manager slots and the fog mode are shared by the whole program, so
 * the tests put them back or clear them after use. Other tests cover the ageing of visibility, the
 * camera's culling planes and the built-in textures.
 */
#include "runtime/render/culling/SceneSettings.h"

#include "runtime/assets/AssetsTestBytes.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/render/Renderer.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/GraphicsSettings.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/shaders/ShaderPass.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using render_test::CameraFixture;

// A renderer that counts its visibility notifications.
class CountingRenderer : public BaseRenderer
{
public:
    CountingRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Render(int, const VertexChannelMap&) override {}
    void UpdateTransformInfo() override { m_TransformInfo.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Vanta::Material> GetMaterial(int) const override { return PPtr<Vanta::Material>(); }
    void RendererBecameVisible() override { ++becameVisible; }
    void RendererBecameInvisible() override { ++becameInvisible; }
    int becameVisible = 0;
    int becameInvisible = 0;
};

class SceneSettingsTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        // The camera registry's hooks as the graphics settings' class initialisation
        // installs them (the camera fixture drops them after every test).
        const ClassCallbacks* callbacks = GetClassCallbacks(GraphicsSettings::kClassID);
        ASSERT_TRUE(callbacks && callbacks->init);
        callbacks->init();
    }
    void TearDown() override
    {
        // The recording devices are locals of the test bodies and no longer exist here, so the
        // pointer is cleared before the managers are destroyed and could reach for a device.
        SetCurrentGfxDevice(nullptr);
        for (Object* object : m_Managers)
            DestroyObjectNow(object);
        m_Managers.clear();
        CameraFixture::TearDown();
    }
    // Reset runs because Produce leaves the constructor's values; the tests below count on the
    // reset defaults, such as a halo strength of 0.5. The fixture owns the result, so a test must
    // not destroy it.
    template <class T>
    T* MakeManager()
    {
        auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        manager->Reset();
        m_Managers.push_back(manager);
        return manager;
    }
    std::vector<Object*> m_Managers;
};

TEST_F(SceneSettingsTest, OcclusionBytesLoadWithAWarningAndNoTome)
{
    ASSERT_NE(GetCullingScenePtr(), nullptr); // made by the class callbacks
    SceneSettings* settings = MakeManager<SceneSettings>();
    const std::vector<uint8_t> empty = assets_test::WriteObjectBytes(*settings);
    ASSERT_EQ(empty.size(), 12u); // three empty vectors
    // Five bytes of occlusion data, aligned, then no renderers and no portals.
    const std::vector<uint8_t> withData = {5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    {
        vanta::test::LogCapture log;
        // Reading must use up all 20 bytes: a count of 5, five data bytes, three of padding and
        // two zero counts. The reader stays in step even though the data itself is refused.
        EXPECT_EQ(assets_test::ReadObjectBytes(*settings, withData), withData.size());
        EXPECT_NE(log.ConsoleText().find("Loading deprecated Occlusion Culling is not supported. Please rebake the "
                                         "occlusion culling data."),
                  std::string::npos);
    }
    EXPECT_EQ(settings->GetTome(), nullptr);
    // Without a tome nothing is written back.
    EXPECT_EQ(assets_test::WriteObjectBytes(*settings), empty);
    {
        vanta::test::LogCapture log;
        EXPECT_EQ(assets_test::ReadObjectBytes(*settings, empty), empty.size());
        EXPECT_EQ(log.ConsoleText().find("Occlusion"), std::string::npos);
    }
    settings->PostLoad(0);
    EXPECT_TRUE(GetCullingScene().IsOcclusionDirty());
    EXPECT_EQ(GetCullingScene().GetStaticNodeCount(), 0);
}

TEST_F(SceneSettingsTest, TheLoopAndTheCamerasAgeVisibilityOncePerFrame)
{
    // The services are a program-wide table that InstallRenderServices fills, so a copy is kept
    // and written back at the end.
    const PlayerLoopServices saved = GetPlayerLoopServices();
    InstallRenderServices();
    PlayerLoopServices& services = GetPlayerLoopServices();
    ASSERT_NE(services.cullingAgeVisibility, nullptr);
    ASSERT_NE(services.cullingEndOfFrame, nullptr);
    // The cameras cull no layer: only the test marks the renderer visible.
    MakeCamera("first", 0)->SetCullingMask(0);
    MakeCamera("second", 1)->SetCullingMask(0);
    CullingScene& scene = GetCullingScene();
    CountingRenderer renderer;
    const int handle = scene.AddRenderer(renderer);
    const int seen[] = {handle};

    // Frame 1: the loop ages, a camera sees the renderer, the frame ends.
    services.cullingAgeVisibility();
    scene.MarkVisible(nullptr, 0, seen, 1);
    services.cullingEndOfFrame();
    EXPECT_EQ(renderer.becameVisible, 1);
    // Frame 2 without the loop's step: the first camera ages (the second does not).
    GetCameraRegistry().RenderOnscreenCameras();
    // The 2 is the state of a renderer that was seen in frame 1 and has been aged exactly once
    // since, although two cameras rendered.
    EXPECT_EQ(scene.GetVisibility(handle), 2);
    services.cullingEndOfFrame();
    // Frame 3: the loop ages and the cameras leave it.
    services.cullingAgeVisibility();
    // The renderer was not marked in frame 2, so the ageing at the start of frame 3 is where it
    // learns that it went out of sight.
    EXPECT_EQ(renderer.becameInvisible, 1);
    scene.MarkVisible(nullptr, 0, seen, 1);
    GetCameraRegistry().RenderOnscreenCameras();
    EXPECT_EQ(scene.GetVisibility(handle), 5); // seen now and told, not aged again
    EXPECT_EQ(renderer.becameVisible, 2);
    services.cullingEndOfFrame();
    // The renderer is a local, so it has to leave the scene before this function returns.
    scene.RemoveRenderer(handle);
    scene.ApplyPendingVisibilityReset();
    GetPlayerLoopServices() = saved;
}

// Reads one component (0 to 3 for x to w) of a built-in vector from the current device, so a
// device must be set. EXPECT is used since ASSERT cannot appear in a function that returns a
// value; an unknown name is recorded as a failure and reading goes on.
float Vector(const char* name, int component)
{
    int index = 0;
    EXPECT_TRUE(FindBuiltinVector(name, index));
    const BuiltinVector& v = CurrentGfxDevice().GetBuiltinParamValues().GetVector(index);
    const float values[4] = {v.x, v.y, v.z, v.w};
    return values[component];
}

TEST_F(SceneSettingsTest, RenderSettingsFogAmbientAndClamps)
{
    ASSERT_NE(GetLightRegistryPtr(), nullptr); // made by the render settings' class callbacks
    gfx_test::RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    RenderSettings* settings = MakeManager<RenderSettings>();

    // Each row gives the settings first and then what must arrive. With fog off the device gets
    // start 10000, end 20000 and density 0 in place of the stored 5, 50 and 0.3, and the fog mode
    // becomes 0 although 3 is stored.
    struct FogCase
    {
        const char* name;
        bool fog;
        int mode;
        float start, end, density;
        int sceneFogMode;
        float deviceStart, deviceEnd, deviceDensity;
    };
    const FogCase fogCases[] = {
        {"fog off", false, 3, 5, 50, 0.3f, 0, 10000, 20000, 0},
        {"linear fog", true, 1, 5, 50, 0.3f, 1, 5, 50, 0.3f},
        {"exponential squared", true, 3, 0, 300, 0.01f, 3, 0, 300, 0.01f},
    };
    for (const FogCase& c : fogCases)
    {
        SCOPED_TRACE(c.name);
        settings->m_Fog = c.fog;
        settings->m_FogMode = c.mode;
        settings->m_LinearFogStart = c.start;
        settings->m_LinearFogEnd = c.end;
        settings->m_FogDensity = c.density;
        settings->m_FogColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f);
        // Emptied for each row, so that a DisableLights call from an earlier row cannot satisfy
        // the check below.
        device.calls.clear();
        settings->PostLoad(1);
        EXPECT_EQ(ShaderLang::GetSceneFogMode(), c.sceneFogMode);
        for (int component = 0; component < 4; ++component)
        {
            EXPECT_FLOAT_EQ(Vector("vanta_FogStart", component), c.deviceStart);
            EXPECT_FLOAT_EQ(Vector("vanta_FogEnd", component), c.deviceEnd);
            EXPECT_FLOAT_EQ(Vector("vanta_FogDensity", component), c.deviceDensity);
        }
        // The fog colour is not halved.
        EXPECT_FLOAT_EQ(Vector("vanta_FogColor", 1), 0.5f);
        EXPECT_FLOAT_EQ(Vector("vanta_FogColor", 3), 0.5f);
        EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "DisableLights"), device.calls.end());
    }
    // The last row left mode 3 in shared state that later tests would see.
    ShaderLang::SetSceneFogMode(0);

    // Ambient 1 reaches the device halved, alpha too.
    settings->SetAmbientLight(ColorRGBAf(1, 1, 1, 1));
    const ColorRGBAf ambient = settings->GetDeviceAmbient();
    EXPECT_FLOAT_EQ(ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(ambient.g, 0.5f);
    EXPECT_FLOAT_EQ(ambient.b, 0.5f);
    EXPECT_FLOAT_EQ(ambient.a, 0.5f);
    device.calls.clear();
    settings->SetupAmbient();
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetAmbient"});
    // In linear colour space r, g and b convert first (1.2 through 1.2^2.4, 0.5 through
    // the curve); alpha is only halved.
    TextureSystemHooks linear;
    linear.getActiveColorSpace = [] { return 1; };
    SetTextureSystemHooks(&linear);
    settings->SetAmbientLight(ColorRGBAf(1.2f, 0.5f, 0.02f, 1));
    const ColorRGBAf converted = settings->GetDeviceAmbient();
    // Taken away as soon as the colour is computed, so the checks and clamps below run without the
    // linear setting.
    SetTextureSystemHooks(nullptr);
    EXPECT_NEAR(converted.r, std::pow(1.2f, 2.4f) * 0.5f, 1e-5f);
    EXPECT_NEAR(converted.g, std::pow((0.5f + 0.055f) / 1.055f, 2.4f) * 0.5f, 1e-5f);
    // 0.02 lies on the straight part of the sRGB curve, which divides by 12.92 instead of raising
    // to a power: 0.02 / 12.92 / 2 is about 0.00077.
    EXPECT_NEAR(converted.b, 0.02f / 12.92f * 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(converted.a, 0.5f);

    struct ClampCase
    {
        float density, halo;
        float expectedDensity, expectedHalo;
    };
    // Both values are held to 0..1. The first row pairs a density above the range with a halo
    // below it, the second swaps them, and the last row must pass unchanged.
    const ClampCase clamps[] = {{3, -1, 1, 0}, {-2, 2, 0, 1}, {0.5f, 0.25f, 0.5f, 0.25f}};
    for (const ClampCase& c : clamps)
    {
        settings->m_FogDensity = c.density;
        settings->m_HaloStrength = c.halo;
        settings->CheckConsistency();
        EXPECT_FLOAT_EQ(settings->m_FogDensity, c.expectedDensity);
        EXPECT_FLOAT_EQ(settings->GetHaloStrength(), c.expectedHalo);
    }

    settings->Reset();
    EXPECT_EQ(settings->GetAmbientLight(), ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, 300.0f);
    EXPECT_FLOAT_EQ(settings->m_FogDensity, 0.01f);
    EXPECT_EQ(settings->m_FogMode, 3);
}

TEST_F(SceneSettingsTest, LightsReadTheLevelsRenderSettings)
{
    const LightSettingsHooks& hooks = GetLightSettingsHooks();
    ASSERT_NE(hooks.haloStrength, nullptr); // installed by the render settings' class callbacks
    // Without a level's settings: the defaults.
    Object* previous = GetManagerInSlot(kRenderSettingsSlot);
    SetManagerInSlot(kRenderSettingsSlot, nullptr);
    EXPECT_EQ(hooks.haloStrength(), 0.0f);
    EXPECT_EQ(hooks.flareFadeSpeed(), 3.0f);
    EXPECT_EQ(hooks.spotCookie(), nullptr);
    RenderSettings* settings = MakeManager<RenderSettings>();
    settings->m_HaloStrength = 0.75f;
    settings->m_FlareStrength = 0.25f;
    settings->m_FlareFadeSpeed = 6.0f;
    // The hooks look into the slot at the moment of the call, so filling it is enough and nothing
    // is installed again.
    SetManagerInSlot(kRenderSettingsSlot, settings);
    EXPECT_EQ(hooks.haloStrength(), 0.75f);
    EXPECT_EQ(hooks.flareStrength(), 0.25f);
    EXPECT_EQ(hooks.flareFadeSpeed(), 6.0f);
    // Put back before TearDown destroys the settings, or the slot would point at a dead object.
    SetManagerInSlot(kRenderSettingsSlot, previous);
}

TEST_F(SceneSettingsTest, RenderSettingsFieldOrder)
{
    RenderSettings* settings = MakeManager<RenderSettings>();
    settings->m_Fog = true;
    settings->m_FogColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    settings->m_FogMode = 2;
    settings->m_FogDensity = 0.5f;
    settings->m_LinearFogStart = 6;
    settings->m_LinearFogEnd = 7;
    settings->SetAmbientLight(ColorRGBAf(0.6f, 0.7f, 0.8f, 0.9f));
    settings->m_FlareFadeSpeed = 11;
    const std::vector<uint8_t> bytes = assets_test::WriteObjectBytes(*settings);
    auto floatAt = [&bytes](size_t offset) {
        float value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    auto intAt = [&bytes](size_t offset) {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(bytes[0], 1);            // m_Fog, aligned
    EXPECT_FLOAT_EQ(floatAt(4), 0.1f); // m_FogColor
    EXPECT_EQ(intAt(20), 2);           // m_FogMode
    EXPECT_FLOAT_EQ(floatAt(24), 0.5f);
    EXPECT_FLOAT_EQ(floatAt(28), 6);
    EXPECT_FLOAT_EQ(floatAt(32), 7);
    EXPECT_FLOAT_EQ(floatAt(36), 0.6f); // m_AmbientLight
    // The size of one reference is worked out from the total: 52 bytes stand before the first one
    // and 12 hold the three floats. With 8-byte references that is (88 - 52 - 12) / 3 = 8. The
    // size check below fails if the division left a remainder.
    const size_t pptr = (bytes.size() - 52 - 12) / 3;
    // The 0.5 was never set in this test; it is the value Reset gave in MakeManager.
    EXPECT_FLOAT_EQ(floatAt(52 + pptr), 0.5f); // m_HaloStrength after the skybox reference
    EXPECT_FLOAT_EQ(floatAt(52 + pptr + 8), 11);
    EXPECT_EQ(bytes.size(), 52 + 3 * pptr + 12);

    RenderSettings* copy = MakeManager<RenderSettings>();
    EXPECT_EQ(assets_test::ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetAmbientLight(), settings->GetAmbientLight());
    EXPECT_FLOAT_EQ(copy->m_LinearFogEnd, 7);
}

TEST_F(SceneSettingsTest, CullingPlanesFollowTheCamera)
{
    Camera* camera = MakeCamera("eye", 0);
    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 1, -10));
    Plane planes[6];
    float base = 0;
    camera->CalculateCullingPlanes(planes, camera->GetViewProjectionMatrix(), 50.0f, base);
    // The camera looks along +z from z = -10, so its own place on that axis is the base.
    EXPECT_FLOAT_EQ(base, -10.0f);
    // Near: 0.3 in front of the camera along +z; far: 50 in front.
    EXPECT_EQ(planes[4].normal, Vector3f(0, 0, 1));
    // The signed distance of a point is z + 9.7 here, zero at z = -9.7 and positive beyond it. The
    // far plane gives -z + 40, which is zero at z = 40, 50 in front of the camera.
    EXPECT_FLOAT_EQ(planes[4].distance, 10.0f - 0.3f);
    EXPECT_EQ(planes[5].normal, Vector3f(0, 0, -1));
    EXPECT_FLOAT_EQ(planes[5].distance, 40.0f);
    Plane extracted[6];
    ExtractFrustumPlanes(camera->GetViewProjectionMatrix(), extracted);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(planes[i].normal, extracted[i].normal);
        EXPECT_FLOAT_EQ(planes[i].distance, extracted[i].distance);
    }
    // Points inside and beyond the far distance.
    EXPECT_GT(planes[5].GetDistanceToPoint(Vector3f(0, 1, 39)), 0.0f);
    EXPECT_LT(planes[5].GetDistanceToPoint(Vector3f(0, 1, 41)), 0.0f);

    // A custom view matrix keeps the matrix's planes; the base is measured back from
    // its far plane.
    Matrix4x4f view = camera->GetWorldToCameraMatrix();
    // Setting the same matrix changes no number; it only makes the view a custom one, so a
    // different result comes from the other path.
    camera->SetWorldToCameraMatrix(view);
    camera->CalculateCullingPlanes(planes, camera->GetViewProjectionMatrix(), 50.0f, base);
    ExtractFrustumPlanes(camera->GetViewProjectionMatrix(), extracted);
    EXPECT_FLOAT_EQ(planes[5].distance, extracted[5].distance);
    EXPECT_NEAR(base, extracted[5].distance - 50.0f, 1e-3f);
}
} // namespace

namespace
{
// A suite name of its own for the graphics start, with the set-up of SceneSettingsTest unchanged.
class RenderSettingsGraphicsStartTest : public SceneSettingsTest
{
};
}

TEST_F(RenderSettingsGraphicsStartTest, TheClassGraphicsStartMakesAndBindsTheBuiltinTextures)
{
    const ClassCallbacks* settings = GetClassCallbacks(RenderSettings::kClassID);
    ASSERT_TRUE(settings && settings->init && settings->graphicsInit && settings->cleanup);
    // Renderers register a graphics start too, which has nothing to make.
    const ClassCallbacks* renderers = GetClassCallbacks(Renderer::kClassID);
    ASSERT_TRUE(renderers && renderers->graphicsInit);

    gfx_test::RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    // Earlier code may have left the textures made, so they are cleared to prove that the
    // renderers' start makes none.
    CleanupBuiltinTextures();
    ASSERT_EQ(GetBuiltinWhiteTexture(), nullptr);
    renderers->graphicsInit();
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);

    settings->graphicsInit();
    Texture2D* white = GetBuiltinWhiteTexture();
    ASSERT_NE(white, nullptr);
    int index = -1;
    ASSERT_TRUE(FindBuiltinTexture("white", index));
    EXPECT_EQ(device.GetBuiltinParamValues().GetTextureEnv(index).textureID, white->GetTextureID());
    // A second graphics start under the same device keeps them.
    settings->graphicsInit();
    EXPECT_EQ(GetBuiltinWhiteTexture(), white);
    // Freed while the device that made them is still the current one; it is a local and ends with
    // this test.
    CleanupBuiltinTextures();
}
