// Lines, halos, flares and GUI textures drawn by a camera on the OpenGL ES 2 and 3 devices
// with the built-in shaders of the engine's resource file: each reads back where and in
// the colour its geometry and shader give.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/GUILayer.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/Halo.h"
#include "runtime/render/LensFlare.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"

#include <plat/clock.h>
#include "tests/support/TempDir.h"

namespace
{
using namespace gles_scene_test;

// Fills out from the Camera component of the given game object. Without one it returns false and
// leaves out untouched.
bool LayerCamera(GameObject& gameObject, GUILayerCamera& out)
{
    auto* camera = static_cast<Camera*>(gameObject.FindComponentOfExactClass(Camera::kClassID));
    if (!camera)
        return false;
    out.cullingMask = camera->GetCullingMask();
    const Rectf rect = camera->GetPixelRect(true);
    out.pixelRect = GUIRect{rect.x, rect.y, rect.width, rect.height};
    return true;
}

// Adds the built-in resources and the GUI layer's camera hook to the scene fixture. Set-up goes
// from the resource file to the resources, the textures and then the hook; ReleaseDeviceObjects
// starts with the hook and ends by unloading the resources, so users go before what they use.
class RenderExtrasOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        // A failed ASSERT in the base set-up only leaves that function, so the failure has to be
        // asked for here before anything is built on the device.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        InitBuiltinTextures();
        // The GUI layer's camera, as the player's start-up installs it.
        const GUILayerHooks hooks{&LayerCamera, nullptr};
        SetGUILayerHooks(&hooks);
    }
    void ReleaseDeviceObjects() override
    {
        SetGUILayerHooks(nullptr);
        // These materials are kept outside the fixture, so they are dropped by hand while the
        // built-in resources are still loaded; otherwise they could reach the next test, which has
        // a new device.
        ForgetGUITextureMaterial();
        ForgetHaloMaterial();
        GetFlareManager().Clear();
        ForgetFlareMaterial();
        CleanupBuiltinTextures();
        assets_test::UnloadBuiltinResources();
    }
    // A camera at the origin looking along +z, clearing to black.
    Camera* BlackCamera()
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }
    void Draw(Camera* camera)
    {
        // Pending renderer changes go in first, then Cull fills the output that Render reads. In
        // another order the draw would work from stale or empty results.
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Channels run from 0 to 255. The default tolerance leaves room for rounding: 0.5 x 255 is
    // 127.5, which the tests write as 128.
    void ExpectPixel(int x, int y, const Pixel& expected, int tolerance = 3)
    {
        const Pixel got = At(x, y);
        EXPECT_TRUE(Near(got, expected, tolerance))
            << "pixel " << x << ", " << y << ": " << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
    }

    vanta::test::TempDir m_Dir;
};

TEST_P(RenderExtrasOnGles, AGUITextureShowsItsTextureTimesTwiceItsColourInItsPixelRectangle)
{
    vanta::test::LogCapture log;
    Camera* camera = BlackCamera();
    Add<GUILayer>(camera->GetGameObject())->SetEnabled(true);
    Texture2D* white = GetBuiltinWhiteTexture();
    ASSERT_NE(white, nullptr);
    GameObject* holder = NewObject("gui", Vector3f(0.25f, 0.5f, 0));
    // The zero scale adds no size, so the pixel inset alone sets it. On the 128-pixel target the
    // position gives (32, 64), and the rectangle runs from 32 - 10 = 22 to 42 in x and from 64 -
    // 20 = 44 to 84 in y.
    holder->GetTransformComponent()->SetLocalScale(Vector3f(0, 0, 1));
    GUITexture* element = Add<GUITexture>(*holder);
    element->SetTexture(white);
    element->SetColor(ColorRGBAf(0.5f, 0.25f, 0, 0.5f)); // twice: (1, 0.5, 0, 1)
    element->SetPixelInset(Rectf(-10, -20, 20, 40));
    holder->Activate();
    ASSERT_NE(GetGUITextureMaterial(), nullptr);
    Draw(camera);
    // Centre (32, 64), 20 x 40 pixels.
    ExpectPixel(32, 64, {255, 128, 0, 255});
    // Just inside the corner at (22, 44). The black checks that follow lie 2 pixels left of the
    // rectangle, 2 pixels above it and in the other half of the target.
    ExpectPixel(23, 46, {255, 128, 0, 255});
    ExpectPixel(20, 64, {0, 0, 0, 255});
    ExpectPixel(32, 86, {0, 0, 0, 255});
    ExpectPixel(96, 64, {0, 0, 0, 255});
    // Anything logged during the test fails it, even when the pixels match.
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}

TEST_P(RenderExtrasOnGles, ALineFacesTheCameraWithItsWidthAndColour)
{
    vanta::test::LogCapture log;
    Camera* camera = BlackCamera();
    Shader* shader = MakeShader(kVertexColorShader);
    ASSERT_TRUE(shader->IsSupported());
    Vanta::Material* material = MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1));
    GameObject* holder = NewObject("line", Vector3f(0, 0, 0));
    LineRenderer* line = Add<LineRenderer>(*holder);
    // One unit is about 27.7 pixels at this depth, so the ends at x = -1 and 1 land near 36 and
    // 92: x = 50 and 64 are on the line, x = 20 is off its end.
    const Vector3f points[2] = {Vector3f(-1, 0.5f, 4), Vector3f(1, 0.5f, 4)};
    line->SetPositions(points, 2);
    line->GetParameters().startWidth = line->GetParameters().endWidth = 0.5f;
    line->GetParameters().m_StartColor = line->GetParameters().m_EndColor = ColorRGBA32(0, 255, 0, 255);
    line->SetMaterialCount(1);
    line->SetMaterialAt(0, PPtr<Vanta::Material>(material));
    holder->Activate();
    Draw(camera);
    // At depth 4 a unit is 64 / (4 tan 30°) ≈ 27.7 pixels: y 0.5 ± 0.25 → 64 + 6.9 … 20.8.
    ExpectPixel(64, 78, {0, 255, 0, 255});
    ExpectPixel(50, 75, {0, 255, 0, 255});
    ExpectPixel(64, 64, {0, 0, 0, 255});
    ExpectPixel(64, 90, {0, 0, 0, 255});
    ExpectPixel(20, 78, {0, 0, 0, 255});
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}

TEST_P(RenderExtrasOnGles, AHaloGlowsRedAroundItsCentreAtQueue3000)
{
    vanta::test::LogCapture log;
    // The manager is made before the holder is activated, because activation is what puts the halo
    // in its list, as the size check below confirms.
    auto* manager = player_test::CreateManagerFromCode<HaloManager>(kHaloManagerSlot);
    m_Objects.push_back(manager->GetInstanceID());
    Camera* camera = BlackCamera();
    GameObject* holder = NewObject("halo", Vector3f(0, 0, 5));
    Halo* halo = Add<Halo>(*holder);
    halo->m_Color = ColorRGBA32(255, 0, 0, 255);
    halo->m_Size = 1.0f;
    holder->Activate();
    ASSERT_EQ(manager->GetHalos().size(), 1u);
    Draw(camera);
    // A unit at depth 5 is 64 / (5 tan 30°) ≈ 22 pixels; the falloff is 1 - d² of the radius.
    ExpectPixel(64, 64, {255, 0, 0, 255}, 6);
    // 11 of about 22 pixels is d = 0.5, so red should be 1 - 0.25 = 0.75 of 255, about 191. The
    // margin of 20 allows for the sample not lying at exactly half the radius.
    const Pixel half = At(64 + 11, 64);
    EXPECT_NEAR(half[0], 255 * 0.75, 20);
    EXPECT_EQ(half[1], 0);
    ExpectPixel(64 + 26, 64, {0, 0, 0, 255});
    ExpectPixel(64, 64 + 26, {0, 0, 0, 255});
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}

TEST_P(RenderExtrasOnGles, ALensFlareFadesInAndDrawsItsElementAtTheSource)
{
    vanta::test::LogCapture log;
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    auto* time = player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
    m_Objects.push_back(time->GetInstanceID());
    time->ResetClocks();
    for (int i = 0; i < 3; ++i)
    {
        plat::Clock::AdvanceRefreshes(60);
        time->Update();
    }
    // The fade needs a time step to advance: with a fade speed of 100 and more than 0.1 seconds,
    // the single Draw below is enough to bring it to 1.
    ASSERT_GT(time->GetDeltaTime(), 0.1f);
    Camera* camera = BlackCamera();
    Add<FlareLayer>(camera->GetGameObject());
    auto* flare = static_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, 0));
    m_Objects.push_back(flare->GetInstanceID());
    flare->Reset();
    flare->m_FlareTexture = PPtr<Texture>(GetBuiltinWhiteTexture());
    flare->m_Elements[0].m_Size = 20.0f; // half size 20 x 5 x 0.01 = 1 unit
    flare->m_UseFog = false;
    GameObject* holder = NewObject("flare", Vector3f(0, 0, 5));
    LensFlare* lens = Add<LensFlare>(*holder);
    lens->m_Flare = PPtr<Flare>(flare);
    lens->m_Color = ColorRGBAf(1, 0.5f, 0, 1);
    lens->m_FadeSpeed = 100.0f;
    holder->Activate();
    camera->GetGameObject().Activate();
    ASSERT_NE(lens->GetHandle(), -1);
    Draw(camera);
    EXPECT_EQ(GetFlareManager().GetFade(*camera, lens->GetHandle()), 1.0f);
    // Additive over black: the element colour (1, 1, 1, 0) x the source colour.
    ExpectPixel(64, 64, {255, 128, 0, 255});
    // 18 pixels along both axes is about 25.5 from the centre, beyond the half size of 22 yet
    // still lit: the element is a square, not a disc.
    ExpectPixel(64 + 18, 64 + 18, {255, 128, 0, 255});
    ExpectPixel(64 + 26, 64, {0, 0, 0, 255});
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}

INSTANTIATE_TEST_SUITE_P(Devices, RenderExtrasOnGles, ::testing::Values(2, 3), VersionName);
} // namespace
