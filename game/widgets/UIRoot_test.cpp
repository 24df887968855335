// Fitting to the screen and the other small widgets: root scaling and pixel
// adjustments, broadcasts, an older orthographic camera under a root, stretch
// by a panel and by a camera, a viewport between two markers, the texture
// widget's quad and material, and sprite frame animation in natural order.
#include "api/Animation.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/UITexture.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/CameraRegistry.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using game::AlphanumComparatorFast;
using game::UIRoot;
using game::UISpriteAnimation;
using game::UIStretch;
using game::UITexture;
using VE::Rect;
using VE::Vector2;
using VE::Vector3;

class UIRootTest : public WidgetFixture
{
protected:
    // Cameras see the test screen's window.
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Saved before the replacement, because TearDown has to put back the window that was set
        // outside this fixture.
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 720, 1280));
    }
    void TearDown() override
    {
        WidgetFixture::TearDown();
        SetCameraWindowRect(m_SavedWindow);
    }
    Rectf m_SavedWindow;

    // Size 1 makes the view 2 units high, from y -1 to 1. On the 720 by 1280 window the width then
    // runs from -0.5625 to 0.5625, which the viewport test relies on.
    static Ref<VE::Camera> OrthoCamera(const char* name)
    {
        Ref<VE::GameObject> go = Make(name);
        go->get_transform()->set_position(Vector3(0, 0, -5));
        Ref<VE::Camera> cam = go->AddComponent<VE::Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(1.0f);
        return cam;
    }
};

TEST_F(UIRootTest, FixedAndPixelPerfectHeights)
{
    Ref<UIRoot> root = Make("Root")->AddComponent<UIRoot>();
    // 720 is the constructor's manualHeight; the default fixed style ignores the 1280 pixel
    // screen.
    EXPECT_EQ(root->get_activeHeight(), 720);
    root->Update();
    const float size = 2.0f / 720.0f;
    EXPECT_EQ(root->get_transform()->get_localScale(), Vector3(size, size, size));
    // 720 / 640 and 720 / 1536 are exact in binary, so plain equality works here.
    EXPECT_EQ(root->GetPixelSizeAdjustment(640), 1.125f);
    EXPECT_EQ(root->GetPixelSizeAdjustment(1536), 0.46875f);
    root->scalingStyle = UIRoot::Scaling::PixelPerfect;
    struct Case
    {
        int32_t screen, height;
        // One case for each path: 480 lies within the limits, 2048 is cut to 1536 (1536 / 2048 =
        // 0.75), 240 is raised to 320, and 1 is first raised to 2, so its adjustment is 320 / 2 =
        // 160.
        float adjustment;
    } cases[] = {{480, 480, 1.0f}, {2048, 1536, 0.75f}, {240, 320, 320.0f / 240.0f}, {1, 320, 160.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(root->ActiveHeight(c.screen), c.height) << c.screen;
        EXPECT_EQ(root->GetPixelSizeAdjustment(c.screen), c.adjustment) << c.screen;
    }
    // The test screen is 1280 high: within the limits, one unit a pixel.
    root->Update();
    EXPECT_EQ(root->get_transform()->get_localScale().x, 2.0f / 1280.0f);
    // No root stands above this object, so the static overload falls back to 1.
    EXPECT_EQ(UIRoot::GetPixelSizeAdjustment(Make("Loose")), 1.0f);
}

// A root is scaled as it wakes: a layer made after the frame's updates (a popup opened by
// a coroutine) is drawn that frame at its size, not a frame at one unit a point that
// covers the whole view.
TEST_F(UIRootTest, ARootIsScaledAsItWakesBeforeItsFirstUpdate)
{
    Ref<VE::GameObject> layer = Make("Layer");
    Ref<UIRoot> root = layer->AddComponent<UIRoot>();
    const float size = 2.0f / 720.0f;
    // No frame has run and Update was not called, so this scale can only come from Awake.
    EXPECT_EQ(root->get_transform()->get_localScale(), Vector3(size, size, size));
}

TEST_F(UIRootTest, RootsListBroadcastAndReplaceAnOlderCamera)
{
    vanta::test::LogCapture log;
    Ref<VE::GameObject> go = Make("Old");
    // While the object is inactive, Awake waits. That leaves time to set automatic and to build
    // the camera child before the root wakes.
    go->SetActive(false);
    Ref<UIRoot> root = go->AddComponent<UIRoot>();
    root->automatic = true;
    Ref<VE::GameObject> camObject = Make("Camera", go);
    Ref<VE::Camera> cam = camObject->AddComponent<VE::Camera>();
    // A size other than 1, so that the check for 1 below proves that Start changed it.
    cam->set_orthographicSize(5.0f);
    Ref<game::UIOrthoCamera> older = camObject->AddComponent<game::UIOrthoCamera>();
    go->SetActive(true);
    // SetActive has run Awake by now: the automatic flag has become a style and cleared itself,
    // and the root is in the list.
    EXPECT_EQ(root->scalingStyle, UIRoot::Scaling::PixelPerfect);
    EXPECT_FALSE(root->automatic);
    EXPECT_EQ(UIRoot::get_list()->get_Count(), 1);
    // Start needs a frame; it finds the older component in the child, warns once and disables it.
    Frames(1);
    EXPECT_EQ(FirstLines(log, "UIRoot should not be active at the same time as UIOrthoCamera. Disabling "
                              "UIOrthoCamera."),
              1);
    EXPECT_FALSE(older->get_enabled());
    EXPECT_EQ(cam->get_orthographicSize(), 1.0f);

    // The explicit null picks the overload with a parameter, which logs its error and returns
    // before it reaches a root.
    UIRoot::Broadcast(Str("Nothing"), nullptr);
    EXPECT_EQ(FirstLines(log, "SendMessage is bugged when you try to pass 'null' in the parameter field. It "
                              "behaves as if no parameter was specified."),
              1);
    // This form does go through the live root; no object has to handle the name.
    UIRoot::Broadcast(Str("Nothing"));
    // Destroying at once runs OnDestroy within the call, so the list can be checked without
    // another frame.
    VE::Object::DestroyImmediate(go);
    EXPECT_EQ(UIRoot::get_list()->get_Count(), 0);
}

TEST_F(UIRootTest, AStretchIdlesWhileItsObjectsAnimationPlays)
{
    auto* clip = static_cast<AnimationClip*>(
        ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Pulse");
    // Looping keeps the clip playing until Stop, however long the test takes.
    clip->m_WrapMode = kWrapLoop;
    FloatCurve curve;
    curve.classID = 4;
    // The curve moves the local z position and leaves the scale alone, so a change of scale can
    // only come from the stretch.
    curve.attribute = "m_LocalPosition.z";
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    curve.curve.Assign(keys, keys + 2);
    clip->m_FloatCurves.push_back(curve);
    clip->PostLoad(0);
    Ref<VE::GameObject> panelObject = Make("Panel");
    Ref<game::UIPanel> panel = panelObject->AddComponent<game::UIPanel>();
    Ref<VE::GameObject> bar = Make("Bar", panelObject);
    // Must be added before the stretch, whose Awake looks the animation up once.
    Ref<VE::Animation> anim = bar->AddComponent<VE::Animation>();
    // The clip is handed to the engine object behind the script wrapper; Play then finds it by the
    // name given above.
    ScriptingObjectToEngineObject<::Animation>(reinterpret_cast<ScriptingObject*>(anim.Raw()))->SetClips({clip});
    Ref<UIStretch> stretch = bar->AddComponent<UIStretch>();
    stretch->panelContainer = panel;
    stretch->style = UIStretch::Style::Horizontal;
    stretch->relativeSize = Vector2(0.5f, 1.0f);
    anim->Play(System::String::NewUtf8("Pulse"));
    stretch->Update();
    // Still the initial scale: Update returned before it looked at the panel.
    EXPECT_EQ(bar->get_transform()->get_localScale(), Vector3(1, 1, 1));
    anim->Stop();
    stretch->Update();
    // Half of the 720 pixel wide screen, as the panel does not clip. A horizontal stretch leaves y
    // and z at 1.
    EXPECT_EQ(bar->get_transform()->get_localScale(), Vector3(360, 1, 1));
    // The test produced the clip itself, so it destroys it too, after its last use.
    DestroyObjectNow(clip);
}

TEST_F(UIRootTest, StretchByAPanelAndByACameraUnderAFixedRoot)
{
    Ref<VE::GameObject> panelObject = Make("Panel");
    Ref<game::UIPanel> panel = panelObject->AddComponent<game::UIPanel>();
    Ref<VE::GameObject> bar = Make("Bar", panelObject);
    // Unusual y and z values show that a horizontal stretch writes x alone.
    bar->get_transform()->set_localScale(Vector3(1, 7, 3));
    Ref<UIStretch> stretch = bar->AddComponent<UIStretch>();
    stretch->panelContainer = panel;
    stretch->style = UIStretch::Style::Horizontal;
    stretch->relativeSize = Vector2(0.5f, 1.0f);
    stretch->Update();
    // No clipping: the screen (720 wide here).
    EXPECT_EQ(bar->get_transform()->get_localScale(), Vector3(360, 7, 3));
    panel->set_clipping(game::UIPanel::Clipping::SoftClip);
    panel->set_clipRange(VE::Vector4(0, 0, 1024, 600));
    stretch->Update();
    // The clip width of 1024 times 0.5; the clip height of 600 plays no part.
    EXPECT_EQ(bar->get_transform()->get_localScale(), Vector3(512, 7, 3));

    Ref<VE::GameObject> rootObject = Make("Root");
    rootObject->AddComponent<UIRoot>();
    Ref<VE::GameObject> back = Make("Back", rootObject);
    Ref<UIStretch> byCamera = back->AddComponent<UIStretch>();
    // Assigned before the first frame, so Start keeps this camera and does not search by layer.
    byCamera->uiCamera = OrthoCamera("UI Camera");
    byCamera->style = UIStretch::Style::BasedOnHeight;
    // The frame runs Start, which finds the root that Update needs for the conversion.
    Frames(1);
    // The camera's 1280 pixels are 720 units of the root.
    EXPECT_NEAR(back->get_transform()->get_localScale().x, 720.0f, 1e-3f);
    EXPECT_NEAR(back->get_transform()->get_localScale().y, 720.0f, 1e-3f);
}

TEST_F(UIRootTest, AViewportAtTheScreenCornersFillsIt)
{
    Ref<VE::Camera> source = OrthoCamera("Source");
    Ref<VE::Camera> controlled = OrthoCamera("Controlled");
    Ref<game::UIViewport> viewport = controlled->get_gameObject()->AddComponent<game::UIViewport>();
    viewport->sourceCamera = source;
    viewport->fullSize = 3.0f;
    viewport->topLeft = Make("TL")->get_transform();
    viewport->bottomRight = Make("BR")->get_transform();
    // The aspect ratio times the source camera's half height of 1, so the markers sit exactly on
    // the edges of its view.
    const float halfWidth = 720.0f / 1280.0f;
    viewport->topLeft->set_position(Vector3(-halfWidth, 1, 0));
    viewport->bottomRight->set_position(Vector3(halfWidth, -1, 0));
    // Start fills in the controlled camera, then LateUpdate reads the markers: screen points (0,
    // 1280) and (720, 0) give the full rectangle.
    Frames(1);
    const Rect r = controlled->get_rect();
    EXPECT_NEAR(r.get_x(), 0.0f, 1e-4f);
    EXPECT_NEAR(r.get_y(), 0.0f, 1e-4f);
    EXPECT_NEAR(r.get_width(), 1.0f, 1e-4f);
    EXPECT_NEAR(r.get_height(), 1.0f, 1e-4f);
    // fullSize 3 times a rectangle height of 1. The camera began at 1, so the viewport must have
    // written it.
    EXPECT_NEAR(controlled->get_orthographicSize(), 3.0f, 1e-3f);
}

TEST_F(UIRootTest, ATextureWidgetDrawsItsTextureInAMaterialOfItsOwn)
{
    Ref<VE::GameObject> panelObject = Make("Panel");
    panelObject->AddComponent<game::UIPanel>();
    Ref<VE::GameObject> go = Make("Picture", panelObject);
    Ref<UITexture> tex = go->AddComponent<UITexture>();
    EXPECT_FALSE(tex->get_material());
    tex->set_mainTexture(objrt::New<VE::Texture2D>(256, 128));
    // Setting a texture on a widget without a material makes it create one, with the widget's own
    // shader.
    EXPECT_TRUE(tex->get_hasDynamicMaterial());
    ASSERT_TRUE(tex->get_material());
    EXPECT_EQ(U8(tex->get_material()->get_shader()->get_name()), U8(tex->get_shader()->get_name()));
    EXPECT_FALSE(tex->get_premultipliedAlpha());
    Buffers b;
    tex->OnFill(b.verts.Get(), b.uvs.Get(), b.cols.Get());
    ASSERT_EQ(b.uvs->size(), 4);
    // The full texture, clockwise from the top right corner.
    const Vector2 expected[] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*b.uvs)[i], expected[i]) << i;
    // Cleared by hand, so the next two checks show that setting an equal rectangle does not mark
    // the widget changed and a different one does.
    tex->mChanged = false;
    tex->set_uvRect(Rect(0, 0, 1, 1));
    EXPECT_FALSE(tex->mChanged);
    tex->set_uvRect(Rect(0, 0, 0.5f, 1));
    EXPECT_TRUE(tex->mChanged);
    tex->MakePixelPerfect();
    // Half of the 256 pixel width, because the uv rectangle was halved, and the full height of
    // 128.
    EXPECT_EQ(go->get_transform()->get_localScale(), Vector3(128, 128, 1));
}

// Two widgets drawn with one material (as the game hands out one material per picture):
// a new texture on one goes into a copy of its own, the other keeps its picture.
TEST_F(UIRootTest, ATextureSetOnAWidgetWithASharedMaterialLeavesTheOtherWidgetsPicture)
{
    Ref<VE::GameObject> panelObject = Make("Panel");
    panelObject->AddComponent<game::UIPanel>();
    Ref<UITexture> coin = Make("Coin", panelObject)->AddComponent<UITexture>();
    Ref<UITexture> row = Make("Row", panelObject)->AddComponent<UITexture>();
    Ref<VE::Texture2D> gold = objrt::New<VE::Texture2D>(64, 64);
    Ref<VE::Material> shared = objrt::New<VE::Material>(coin->get_shader());
    shared->set_mainTexture(gold);
    coin->set_material(shared);
    row->set_material(shared);
    Ref<VE::Texture2D> potion = objrt::New<VE::Texture2D>(32, 32);
    row->set_mainTexture(potion);
    // Raw pointers are compared, so the checks are about identity: the very same texture object,
    // not an equal one.
    EXPECT_EQ(shared->get_mainTexture().Raw(), gold.Raw()) << "the shared material keeps its picture";
    EXPECT_EQ(coin->get_mainTexture().Raw(), gold.Raw());
    ASSERT_TRUE(row->get_material());
    EXPECT_NE(row->get_material().Raw(), shared.Raw());
    EXPECT_TRUE(row->get_hasDynamicMaterial());
    EXPECT_EQ(row->get_material()->get_mainTexture().Raw(), potion.Raw());
    EXPECT_EQ(U8(row->get_material()->get_shader()->get_name()), U8(shared->get_shader()->get_name()));
    // The widget's own material takes the next texture itself.
    Ref<VE::Material> own = row->get_material();
    row->set_mainTexture(gold);
    // The same material object as before: a widget that already has its own takes no second copy.
    EXPECT_EQ(row->get_material().Raw(), own.Raw());
    EXPECT_EQ(own->get_mainTexture().Raw(), gold.Raw());
}

TEST_F(UIRootTest, FramesPlayInNaturalOrderOnceOrInALoop)
{
    Ref<VE::GameObject> panelObject = Make("Panel");
    panelObject->AddComponent<game::UIPanel>();
    // The sprites are out of order on purpose, and x lacks the prefix, so three of the four become
    // frames.
    Ref<game::UIAtlas> atlas = MakeAtlas(Make("Atlas"), MakeMaterial("Frames"),
                                         {{"w1", Rect(0, 0, 8, 8), Rect(0, 0, 8, 8)},
                                          {"w10", Rect(8, 0, 8, 8), Rect(8, 0, 8, 8)},
                                          {"x", Rect(16, 0, 8, 8), Rect(16, 0, 8, 8)},
                                          {"w2", Rect(24, 0, 8, 8), Rect(24, 0, 8, 8)}});
    Ref<VE::GameObject> go = Make("Flip", panelObject);
    Ref<game::UISprite> sprite = go->AddComponent<game::UISprite>();
    sprite->set_atlas(atlas);
    Ref<UISpriteAnimation> anim = go->AddComponent<UISpriteAnimation>();
    anim->set_namePrefix(Str("w"));
    ASSERT_EQ(anim->get_frames(), 3);
    std::vector<std::string> order;
    for (int32_t i = 0; i < 3; ++i)
        order.push_back(U8(anim->mSpriteNames->get_Item(i)));
    // Plain text order would put w10 before w2; here the digits compare as the numbers 2 and 10.
    EXPECT_EQ(order, (std::vector<std::string>{"w1", "w2", "w10"}));
    anim->Reset();
    EXPECT_EQ(U8(sprite->get_spriteName()), "w1");
    anim->set_loop(false);
    anim->set_framesPerSecond(30);
    // Enough frames to pass through three sprites at 30 a second. With looping off the animation
    // then stops and the last one, w10, stays.
    Frames(40);
    EXPECT_FALSE(anim->get_isPlaying());
    EXPECT_EQ(U8(sprite->get_spriteName()), "w10");
}

TEST_F(UIRootTest, NaturalOrderComparesDigitRunsByValueOfAnyLength)
{
    struct Case
    {
        const char* a;
        const char* b;
        // Just the sign is fixed, since the comparison may return a number of any size.
        int sign;
    } cases[] = {{"w1", "w10", -1}, {"w2", "w10", -1}, {"w10", "w10", 0}, {"b", "a", 1},
                 {"x99999999999", "x4294967296", 1}, {"a12345678901234", "a12345678901235", -1},
                 {"a007b", "a7c", -1}};
    for (const Case& c : cases)
    {
        const int r = AlphanumComparatorFast::Order(Str(c.a).Get(), Str(c.b).Get());
        // Reduces the result to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
    // Equal runs leave the length difference.
    EXPECT_EQ(AlphanumComparatorFast::Order(Str("a7").Get(), Str("a07").Get()), -1);
    // A null string compares as equal and is not read.
    EXPECT_EQ(AlphanumComparatorFast::Order(nullptr, Str("a").Get()), 0);
}
}
