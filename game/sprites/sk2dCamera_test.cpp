// The 2D camera: the projection and extents of the default override on a wide
// screen, the origin's offset, the automatic scales, zoom limits, the
// perspective field-of-view clamp, the camera of a layer, override matching,
// zero divisors from scene data, and the sprite's pixel-perfect scale.
#include "game/sprites/SpriteTextTestSupport.h"
#include "game/sprites/sk2dSprite.h"

namespace sprites_test
{
using game::sk2dCameraResolutionOverride;
using game::sk2dCameraSettings;
using Override = sk2dCameraResolutionOverride;

// Shared helpers for tests that change the screen size and then read back what the camera shows.
class CameraTest : public SpriteTextFixture
{
protected:
    // Takes the lower left corner and the size, not the two corners, and allows for rounding in
    // the extents.
    static void ExpectRect(VE::Rect r, float x, float y, float w, float h)
    {
        EXPECT_NEAR(r.get_x(), x, 1e-5f);
        EXPECT_NEAR(r.get_y(), y, 1e-5f);
        EXPECT_NEAR(r.get_width(), w, 1e-5f);
        EXPECT_NEAR(r.get_height(), h, 1e-5f);
    }
    // The size may be left out for the kinds of match that these tests use without one.
    static Ref<Override> NewOverride(Override::MatchByType match, int32_t w = 0, int32_t h = 0)
    {
        Ref<Override> o = objrt::New<Override>();
        o->matchBy = match;
        o->width = w;
        o->height = h;
        return o;
    }
};

TEST_F(CameraTest, TheDefaultCameraShowsTheNativeAreaCentredOnAWideScreen)
{
    // 1136 pixels at 0.01 units are 11.36 wide, while the native 960 are 9.6. Both areas are
    // centred, so their left edges are -5.68 and -4.8; the heights agree.
    Screen(1136, 640);
    Ref<sk2dCamera> c = NewCamera();
    c->UpdateCameraMatrix();
    ExpectRect(c->get_ScreenExtents(), -5.68f, -3.2f, 11.36f, 6.4f);
    ExpectRect(c->get_NativeScreenExtents(), -4.8f, -3.2f, 9.6f, 6.4f);
    EXPECT_EQ(sk2dCamera::get_Instance().Get(), c.Get());
    EXPECT_TRUE(c->get_VantaCamera()->get_orthographic());
    // The projection maps the visible rectangle onto the whole viewport.
    const VE::Matrix4x4 m = c->get_VantaCamera()->get_projectionMatrix();
    // Clip space is 2 units across, from -1 to 1, so the scale terms are 2 divided by the visible
    // width and height.
    EXPECT_NEAR(m.get_Item(0, 0), 2.0f / 11.36f, 1e-5f);
    EXPECT_NEAR(m.get_Item(1, 1), 2.0f / 6.4f, 1e-5f);

    // Moves the origin to the bottom of the native area, so y starts at 0, while x still shows the
    // extra screen width on the left.
    c->cameraSettings->orthographicOrigin = sk2dCameraSettings::OrthographicOrigin::BottomLeft;
    c->UpdateCameraMatrix();
    // Centred by (960 - 1136) / 2 = -88 pixels: from -88 to 1048.
    ExpectRect(c->get_ScreenExtents(), -0.88f, 0.0f, 11.36f, 6.4f);
    EXPECT_NEAR(c->get_ScreenOffset().x, -0.88f, 1e-5f);
}

TEST_F(CameraTest, ClosestMultipleOfTwoRoundsDownToAPowerOrAWholeNumber)
{
    Ref<sk2dCamera> c = NewCamera();
    (*c->resolutionOverride)[0]->autoScaleMode = Override::AutoScaleMode::ClosestMultipleOfTwo;
    struct Case
    {
        int w, h;
        float scale;
    };
    // The screens are 0.7, 2.6 and 1 times the native 960 x 640. Below 1 the expected scale is a
    // power of two, 0.5; above 1 it is the whole number 2.
    for (const Case& k : {Case{672, 448, 0.5f}, Case{2496, 1664, 2.0f}, Case{960, 640, 1.0f}})
    {
        Screen(k.w, k.h);
        c->UpdateCameraMatrix();
        // Visible width is screen pixels times 0.01 divided by the scale: 672 gives 6.72 / 0.5 =
        // 13.44.
        EXPECT_NEAR(c->get_ScaledResolution().x, static_cast<float>(k.w) * 0.01f / k.scale, 1e-4f) << k.w;
    }
}

TEST_F(CameraTest, ZoomIsBoundedAndAPerspectiveFieldOfViewStopsShortOf180)
{
    Screen(960, 640);
    Ref<sk2dCamera> c = NewCamera();
    // Zero would leave nothing to divide by, so the factor is raised to its lower limit.
    c->set_ZoomFactor(0);
    EXPECT_EQ(c->get_ZoomFactor(), 0.01f);
    c->set_ZoomFactor(2);
    // The two zoom values are reciprocals: a factor of 2 is a scale of 1 / 2.
    EXPECT_EQ(c->get_zoomScale(), 0.5f);
    c->set_zoomScale(0); // 1 / 0.001
    EXPECT_FLOAT_EQ(c->get_ZoomFactor(), 1000.0f);

    c->cameraSettings->projection = sk2dCameraSettings::ProjectionType::Perspective;
    // Zooming out this far pushes the field of view to its limit, so the angle read below is the
    // clamp and not the computed angle.
    c->set_ZoomFactor(0.25f);
    c->UpdateCameraMatrix();
    EXPECT_FALSE(c->get_VantaCamera()->get_orthographic());
    EXPECT_NEAR(c->get_VantaCamera()->get_fieldOfView(), 179.9f, 1e-3f);
    // The extents keep the screen's proportions: 960 / 640 = 1.5 = 3 / 2.
    ExpectRect(c->get_ScreenExtents(), -1.5f, -1.0f, 3.0f, 2.0f);
}

TEST_F(CameraTest, TheCameraOfALayerIsTheFirstRegisteredThatRendersIt)
{
    // Opened before the bare camera is made, so that messages from its creation are captured as
    // well.
    vanta::test::LogCapture log;
    Ref<VE::GameObject> bare = Make("Bare");
    Ref<sk2dCamera> none = bare->AddComponent<sk2dCamera>(); // no engine camera: nothing to render with
    // Each mask has one bit per layer. The creation order matters: "Second" renders all layers but
    // registers last, so it answers only where the others do not.
    Ref<sk2dCamera> other = NewCamera(1u << 3, "Other");
    Ref<sk2dCamera> first = NewCamera(1u << 8, "First");
    Ref<sk2dCamera> second = NewCamera(~0u, "Second");
    EXPECT_EQ(sk2dCamera::CameraForLayer(8).Get(), first.Get());
    EXPECT_EQ(sk2dCamera::CameraForLayer(40).Get(), first.Get()); // layer mod 32
    EXPECT_EQ(sk2dCamera::CameraForLayer(3).Get(), other.Get());
    // Layer 5 is in neither single-bit mask, which leaves the camera that renders everything.
    EXPECT_EQ(sk2dCamera::CameraForLayer(5).Get(), second.Get());
    // A lower bound, because the test does not fix how often the message is repeated.
    EXPECT_GE(CountContaining(log, "A vanta camera must be attached to the sk2dCamera script"), 1);
    // The destroyed camera must leave the list at once, since the very next lookup has to pass it
    // over.
    VE::Object::DestroyImmediate(first->get_gameObject());
    EXPECT_EQ(sk2dCamera::CameraForLayer(8).Get(), second.Get());
    (void)none;
}

// A camera enabled without an engine camera still becomes the kit's main camera and
// registers itself; it only has nothing to project.
class CameraEnableTest : public CameraTest
{
};

TEST_F(CameraEnableTest, WithoutAnEngineCameraItStillBecomesTheMainCameraAndRegisters)
{
    vanta::test::LogCapture log;
    Ref<sk2dCamera> drawn = NewCamera(~0u, "Drawn");
    // Establishes the starting point, so that the change seen next can only come from the bare
    // camera.
    ASSERT_EQ(sk2dCamera::get_Instance().Get(), drawn.Get());
    Ref<VE::GameObject> bare = Make("Bare");
    Ref<sk2dCamera> none = bare->AddComponent<sk2dCamera>();
    EXPECT_EQ(sk2dCamera::get_Instance().Get(), none.Get());
    bare->SetActive(false);
    // Taken out by hand; otherwise the Contains check further down could pass on an entry left
    // from the first enabling.
    sk2dCamera::S().allCameras->Remove(none);
    // Switching the camera off and on makes it the main one again, so the bare camera has to win
    // the place back when it is enabled.
    drawn->get_gameObject()->SetActive(false);
    drawn->get_gameObject()->SetActive(true);
    ASSERT_EQ(sk2dCamera::get_Instance().Get(), drawn.Get());
    bare->SetActive(true);
    EXPECT_EQ(sk2dCamera::get_Instance().Get(), none.Get());
    EXPECT_TRUE(sk2dCamera::S().allCameras->Contains(none));
    EXPECT_GE(CountContaining(log, "A vanta camera must be attached to the sk2dCamera script"), 1);
}

TEST_F(CameraTest, OverridesAreTriedInOrder)
{
    Ref<sk2dCamera> c = NewCamera();
    // Replaces the default list with one from the most specific match to the most general.
    c->resolutionOverride = sk2dCamera::Overrides::New(3);
    (*c->resolutionOverride)[0] = NewOverride(Override::MatchByType::Resolution, 1024, 768);
    (*c->resolutionOverride)[1] = NewOverride(Override::MatchByType::AspectRatio);
    (*c->resolutionOverride)[2] = NewOverride(Override::MatchByType::Wildcard);
    // This size is also 4:3, so the second override would match as well; the first is chosen by
    // its position.
    Screen(1024, 768);
    EXPECT_EQ(c->get_CurrentResolutionOverride().Get(), (*c->resolutionOverride)[0].Get());
    Screen(800, 600); // 4:3
    EXPECT_EQ(c->get_CurrentResolutionOverride().Get(), (*c->resolutionOverride)[1].Get());
    // Neither the exact size nor 4:3, so only the wildcard is left.
    Screen(1136, 640);
    EXPECT_EQ(c->get_CurrentResolutionOverride().Get(), (*c->resolutionOverride)[2].Get());
    // A missing list is allowed and means that no override applies.
    c->resolutionOverride = nullptr;
    EXPECT_FALSE(c->get_CurrentResolutionOverride());
    c->UpdateCameraMatrix(); // scale 1, no offset
    ExpectRect(c->get_ScreenExtents(), -5.68f, -3.2f, 11.36f, 6.4f);
}

TEST_F(CameraTest, ZeroDivisorsFromSceneDataTakeTheDefaultsWithOneError)
{
    using Mode = Override::AutoScaleMode;
    // One row for each divisor that scene data can set to 0, with a mode or match that uses it.
    struct Case
    {
        const char* what;
        int screenW, screenH;
        int nativeW, nativeH;
        float pixelsPerMeter;
        Override::MatchByType match;
        Mode mode;
        float scaledWidth; // the visible width in world units
    };
    const Case cases[] = {
        {"native height", 960, 640, 960, 0, 100, Override::MatchByType::Wildcard, Mode::FitHeight, 9.6f},
        {"native width", 960, 640, 0, 640, 100, Override::MatchByType::Wildcard, Mode::FitWidth, 9.6f},
        {"pixels per metre", 960, 640, 960, 640, 0, Override::MatchByType::Wildcard, Mode::FitVisible, 9.6f},
        // 4:3 by the default numerator: the override matches and scales by 2.
        {"aspect numerator", 800, 600, 960, 640, 100, Override::MatchByType::AspectRatio, Mode::None, 4.0f},
    };
    // A fresh camera and a fresh log for each row keep the error count tied to that row.
    for (const Case& k : cases)
    {
        vanta::test::LogCapture log;
        Screen(k.screenW, k.screenH);
        Ref<sk2dCamera> c = NewCamera();
        c->nativeResolutionWidth = k.nativeW;
        c->nativeResolutionHeight = k.nativeH;
        c->cameraSettings->orthographicPixelsPerMeter = k.pixelsPerMeter;
        Ref<Override> ov = (*c->resolutionOverride)[0];
        ov->matchBy = k.match;
        ov->autoScaleMode = k.mode;
        // Set for all rows, but only the Mode::None row shows it in its width: 800 x 0.01 / 2 = 4.
        // The fitted rows expect 9.6 whatever this value is.
        ov->scale = 2;
        if (k.match == Override::MatchByType::AspectRatio)
            ov->aspectRatioNumerator = 0;
        c->UpdateCameraMatrix();
        // The second update meets the same zero again, and the count of 1 below shows that it is
        // not reported twice.
        c->UpdateCameraMatrix();
        EXPECT_EQ(CountContaining(log, "a native resolution, pixels per meter or aspect ratio of 0"), 1) << k.what;
        EXPECT_NEAR(c->get_ScaledResolution().x, k.scaledWidth, 1e-4f) << k.what;
        // A division by zero that slipped through would appear here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(c->GetSizeAtDistance(5))) << k.what;
        // Removed at once, so that the next row does not run beside this camera.
        VE::Object::DestroyImmediate(c->get_gameObject());
    }
}

TEST_F(CameraTest, OldDataIsUpgradedOnceToBottomLeftPixels)
{
    vanta::test::LogCapture log;
    Ref<VE::GameObject> go = Make("Old");
    // Added before the sk2dCamera, which needs an engine camera on its object when it starts.
    go->AddComponent<VE::Camera>();
    // Added directly and not through NewCamera, to get a component still at version 0; adding it
    // already runs the upgrade.
    Ref<sk2dCamera> c = go->AddComponent<sk2dCamera>(); // version 0
    EXPECT_EQ(c->version, 1);
    EXPECT_EQ(c->cameraSettings->orthographicOrigin, sk2dCameraSettings::OrthographicOrigin::BottomLeft);
    EXPECT_EQ(c->cameraSettings->orthographicPixelsPerMeter, 1.0f);
    EXPECT_EQ(CountContaining(log, "sk2dCamera 'Old' - Upgraded from version 0"), 1);
    // At version 1 there is nothing left to do, so the message count stays at 1.
    c->Upgrade();
    EXPECT_EQ(CountContaining(log, "Upgraded from version"), 1);
}

TEST_F(CameraTest, APixelPerfectSpriteTakesTheCamerasPixelSize)
{
    Screen(960, 640);
    Ref<sk2dCamera> c = NewCamera();
    Ref<game::sk2dSpriteCollectionData> quads = Collection({"q"});
    quads->halfTargetHeight = 320;
    quads->invOrthoSize = 0.5f;
    Ref<game::sk2dSprite> s = game::sk2dBaseSprite::AddComponent<game::sk2dSprite>(Make("Sprite"), quads, 0);
    // The negative x marks a mirrored sprite; the new scale must keep its sign, so -1.6 and not
    // 1.6 is expected.
    s->set_scale(Vector3(-1, 1, 1));
    s->MakePixelPerfect(); // 320 x 0.5 x 0.01
    EXPECT_NEAR(s->get_scale().x, -1.6f, 1e-5f);
    EXPECT_NEAR(s->get_scale().y, 1.6f, 1e-5f);
    (void)c;
}
} // namespace sprites_test
