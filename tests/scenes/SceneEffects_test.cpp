// The scene components and widget effects in a running player loop: the aspect
// ratios of two screens against the 960 x 640 design, a blink's pulse, a fixed colour,
// a spin's rate, a scrolling offset that resumes, a path taken from where the object
// wakes, a cloud parallax, and particle copies a delay apart.
#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/tween/HashTween.h"
#include "game/ui/SceneComponents.h"
#include "game/ui/WidgetEffects.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/ExampleBehaviours.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/scripting/RiziScript.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace widgets_test;
using VE::Vector2;
using VE::Vector3;

// The widgets' classes are registered before the program's first player starts (the
// other suites of the program start theirs first).
const bool kSceneEffectClasses = [] {
    // The flag's value is not the point: its initialiser runs during static initialisation, so the
    // three registrations are queued before any test body starts.
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    return true;
}();

// The scene's tests share one atlas. Many of them build an object inactive, add its components,
// set the fields and only then activate it, so that what a component does on waking already sees
// the final values.
class SceneEffectsTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // A bundle's script registry names the tween's class; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        // One 8 x 8 entry named "flat" is enough: the tests look at colours and alphas, not at
        // what is drawn.
        m_Atlas = MakeAtlas(Make("Atlas"), MakeMaterial("A"), {{"flat", VE::Rect(0, 0, 8, 8), VE::Rect(0, 0, 8, 8)}});
    }
    // The colour has four different channels and is neither white nor opaque, so a test can tell a
    // component that writes the whole colour from one that writes the alpha and keeps the rest.
    Ref<game::UISprite> Sprite(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<game::UISprite> sprite = Make(name, parent)->AddComponent<game::UISprite>();
        sprite->set_atlas(m_Atlas);
        sprite->set_color(VE::Color(0.2f, 0.4f, 0.6f, 0.5f));
        return sprite;
    }
    // The screen's size, whichever answers for it in this program: the stand-in or
    // the screen manager.
    static void SetScreen(int32_t width, int32_t height)
    {
        StandInScreenSize() = {width, height};
        GetScreenManager().SetScreenSize(width, height);
    }
    Ref<game::UIAtlas> m_Atlas;
};

TEST_F(SceneEffectsTest, TheAspectRatiosOfTwoScreensAgainstTheDesign)
{
    // A 1136 x 640 screen is wider than 960 x 640: no change; the 3D form's inverse
    // ratio is 1.18.
    SetScreen(1136, 640);
    Ref<VE::GameObject> flat = Make("Flat");
    Ref<VE::Camera> flatCamera = Make("Eye", flat)->AddComponent<VE::Camera>();
    flatCamera->set_orthographicSize(2.0f);
    flatCamera->set_fieldOfView(40.0f);
    Ref<game::AspectRatio> wide = flat->AddComponent<game::AspectRatio>();
    // The design's ratio is 960 / 640 = 1.5 and the screen's is 1136 / 640 = 1.775, so the amount
    // is 1.5 / 1.775 = 0.845. Being below one, it leaves the camera's size of 2 as it was.
    EXPECT_NEAR(wide->GetScaleAmount(), 0.845f, 0.001f);
    EXPECT_EQ(flatCamera->get_orthographicSize(), 2.0f);
    Ref<game::AspectRatio3D> wide3D = Make("Deep")->AddComponent<game::AspectRatio3D>();
    // The 3D form divides the other way round: 1.775 / 1.5 = 1.183.
    EXPECT_NEAR(wide3D->GetScaleAmount(), 1.183f, 0.001f);

    // 1024 x 768 is taller: 1.125 on the field of view, the orthographic size and the
    // background; the 3D form widens every camera under it, inactive ones too.
    SetScreen(1024, 768);
    Ref<VE::GameObject> tall = Make("Tall");
    // The object stays inactive until the camera's values and the background are set; the ratio is
    // applied when it goes active, and a background assigned after that would miss it.
    tall->SetActive(false);
    Ref<VE::Camera> camera = tall->AddComponent<VE::Camera>();
    camera->set_orthographicSize(2.0f);
    camera->set_fieldOfView(40.0f);
    Ref<game::AspectRatio> ratio = tall->AddComponent<game::AspectRatio>();
    ratio->m_background = Make("Background")->get_transform();
    ratio->m_background->set_localScale(Vector3(2, 4, 1));
    tall->SetActive(true);
    // 1024 / 768 is 1.333, and 1.5 / 1.333 = 1.125, above one, so this time the scaling takes
    // effect.
    EXPECT_EQ(ratio->GetScaleAmount(), 1.125f);
    // 2 x 1.125 = 2.25 for the size, and 40 x 1.125 = 45 degrees for the field of view.
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 2.25f);
    EXPECT_FLOAT_EQ(camera->get_fieldOfView(), 45.0f);
    // The factor goes on all three axes of the scale, z included: (2, 4, 1) becomes (2.25, 4.5,
    // 1.125).
    EXPECT_EQ(ratio->m_background->get_localScale(), Vector3(2.25f, 4.5f, 1.125f));

    Ref<VE::GameObject> rig = Make("Rig");
    rig->SetActive(false);
    Ref<VE::GameObject> hidden = Make("Hidden", rig);
    // Hidden is switched off by itself as well as through its parent, so it stays inactive when
    // the rig is activated. A search for active cameras alone would pass it by.
    hidden->SetActive(false);
    Ref<VE::Camera> hiddenCamera = hidden->AddComponent<VE::Camera>();
    hiddenCamera->set_fieldOfView(40.0f);
    hiddenCamera->set_orthographicSize(2.0f);
    rig->AddComponent<game::AspectRatio3D>();
    rig->SetActive(true);
    EXPECT_FLOAT_EQ(hiddenCamera->get_fieldOfView(), 45.0f);
    // The 3D form changes the field of view, 40 to 45, but not the size, unlike the 2D form above,
    // which scales both.
    EXPECT_EQ(hiddenCamera->get_orthographicSize(), 2.0f) << "orthographic sizes are left alone";
}

TEST_F(SceneEffectsTest, ABlinkPulsesFromOneToItsTargetAndBackInTwoPeriods)
{
    Ref<VE::GameObject> group = Make("Group");
    group->SetActive(false);
    // Both sprites exist before the group goes active, so the blink finds them whether it looks
    // for its widgets on waking or later.
    Ref<game::UISprite> a = Sprite("A", group);
    Ref<game::UISprite> b = Sprite("B", group);
    Ref<game::BlinkWidget> blink = group->AddComponent<game::BlinkWidget>();
    group->SetActive(true);
    // With target 0 and period 0.5: 1 at t = 0, 0 at 0.5, 1 at 1.
    for (auto [t, alpha] : {std::pair{0.0f, 1.0f}, std::pair{0.5f, 0.0f}, std::pair{1.0f, 1.0f}})
    {
        SCOPED_TRACE(t);
        // The time is set by hand and Update called directly, so the alpha is checked at exact
        // points of the pulse and not wherever a frame happens to land.
        blink->m_time = t;
        blink->Update();
        EXPECT_NEAR(a->get_alpha(), alpha, 1e-6f);
        EXPECT_NEAR(b->get_alpha(), alpha, 1e-6f);
        EXPECT_FLOAT_EQ(b->get_color().r, 0.2f) << "the colour stays";
    }
    // In the loop the pulse moves on; stopped, it stays where it was.
    blink->m_time = 0.1f;
    // Starting at 0.1, between the peak at 0 and the trough at 0.5, one frame must give an alpha
    // below one.
    Frames(1);
    EXPECT_LT(a->get_alpha(), 1.0f);
    blink->Stop();
    const float held = a->get_alpha();
    Frames(3);
    EXPECT_EQ(a->get_alpha(), held) << "stopped, the alpha stays";
    // Stop holds the alpha reached, whereas Reset puts the widgets back to opaque and the time to
    // zero.
    blink->Reset();
    EXPECT_EQ(a->get_alpha(), 1.0f);
    EXPECT_EQ(blink->m_time, 0.0f);
}

TEST_F(SceneEffectsTest, ColourAndAlphaHoldersKeepTheirWidgetsEveryFrame)
{
    Ref<VE::GameObject> group = Make("Group", Make("Root"));
    group->SetActive(false);
    Ref<game::UISprite> own = group->AddComponent<game::UISprite>();
    own->set_atlas(m_Atlas);
    // The child starts with the helper's half-transparent colour, so reading white from it later
    // proves that the holder wrote it.
    Ref<game::UISprite> child = Sprite("Child", group);
    Ref<game::ChangeColor> color = group->AddComponent<game::ChangeColor>();
    group->SetActive(true);
    Frames(1);
    EXPECT_EQ(own->get_color(), VE::Color(1, 1, 1, 1)) << "the defaults: opaque white";
    EXPECT_EQ(child->get_color(), VE::Color(1, 1, 1, 1));
    // Both holders write the alpha every frame. With the colour holder off, the values read below
    // come from ChangeAlpha and do not depend on which of the two runs last.
    color->set_enabled(false);

    Ref<game::ChangeAlpha> alpha = group->AddComponent<game::ChangeAlpha>();
    // The group is already active here, so these fields are set after the component has woken; the
    // next frame must pick them up.
    alpha->m_alpha = 0.25f;
    alpha->m_changeChildren = false;
    Frames(1);
    EXPECT_EQ(own->get_alpha(), 0.25f);
    EXPECT_EQ(child->get_alpha(), 1.0f) << "without the children only its own widget";
    alpha->m_changeChildren = true;
    // Grey and opaque: the next frame has to bring the alpha down to 0.25 while the three 0.5
    // channels stay.
    child->set_color(VE::Color(0.5f, 0.5f, 0.5f, 1.0f));
    Frames(1);
    EXPECT_EQ(child->get_color(), VE::Color(0.5f, 0.5f, 0.5f, 0.25f)) << "the colour stays";
}

TEST_F(SceneEffectsTest, ASpinTurnsAtItsRateAndNotAtAll720)
{
    struct Case
    {
        float speed;
        float degreesPerSecond;
    };
    // The expected rates fit 360 x sin(speed / 4 degrees): 180 gives sin 45 = 0.7071 and so
    // 254.558, 360 gives sin 90 = 1 and so 360, and 720 gives sin 180 = 0. The turn is therefore
    // not proportional to m_rotateSpeed.
    for (const Case& c : {Case{180.0f, 254.558f}, Case{360.0f, 360.0f}, Case{720.0f, 0.0f}})
    {
        SCOPED_TRACE(c.speed);
        Ref<VE::GameObject> go = Make("Spinner");
        go->SetActive(false);
        Ref<game::RotateWidget> spin = go->AddComponent<game::RotateWidget>();
        spin->m_rotateSpeed = c.speed;
        go->SetActive(true);
        Frames(12);
        // The angle is divided by a time below, so a spin that never advanced ends the test here
        // instead of giving a meaningless quotient.
        ASSERT_GT(spin->m_time, 0.0f);
        // The angle of the last update, at the time before its step.
        const float t = spin->m_time - VE::Time::get_deltaTime();
        EXPECT_NEAR(spin->m_angle / t, c.degreesPerSecond, 0.01f);
        spin->Reset();
        EXPECT_EQ(go->get_transform()->get_localRotation(), VE::Quaternion::get_identity());
        EXPECT_EQ(spin->m_time, 0.0f);
    }
}

// A spin on a rigid body turns it through the body in the fixed steps.
TEST_F(SceneEffectsTest, ASpinTurnsItsRigidBodyInTheFixedStep)
{
    RestartPhysicsForTesting();
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The manager is reset and put in its slot before the body and the collider are added, so
    // physics is in place when they are created.
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    Ref<VE::GameObject> go = Make("Spun");
    Ref<VE::Rigidbody> body = go->AddComponent<VE::Rigidbody>();
    // Without gravity the body does not fall, and the spin is what moves it.
    body->set_useGravity(false);
    go->AddComponent<VE::BoxCollider>();
    Ref<game::Spin> spin = go->AddComponent<game::Spin>();
    spin->rotationsPerSecond = Vector3(0, 0.25f, 0);
    Frames(30);
    // A quarter turn a second about y: the transform follows the body's turn.
    const float angle = go->get_transform()->get_eulerAngles().y;
    // 0.25 turns a second is 90 degrees a second, so 20 to 180 degrees stands for about 0.22 to 2
    // seconds of turning. The wide range keeps the test independent of how many fixed steps fall
    // into the 30 frames.
    EXPECT_GT(angle, 20.0f);
    EXPECT_LT(angle, 180.0f);
    EXPECT_TRUE(body->get_rotation() == go->get_transform()->get_rotation());
    // The slot is emptied before the manager is destroyed, so that it does not keep a pointer to a
    // dead object.
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    DestroyObjectNow(manager);
}

TEST_F(SceneEffectsTest, AStoppedScrollResumesFromTheOffsetItReached)
{
    Ref<VE::GameObject> go = Make("Scroller");
    Ref<VE::MeshRenderer> renderer = go->AddComponent<VE::MeshRenderer>();
    renderer->set_material(MakeMaterial("Scrolled"));
    Ref<game::AnimatedUVs> uvs = go->AddComponent<game::AnimatedUVs>();
    uvs->StartAnimation(Vector2(2, 0));
    Frames(6);
    const float reached = uvs->m_uvOffset.x;
    EXPECT_GT(reached, 0.0f);
    uvs->StopAnimation();
    Frames(6);
    EXPECT_EQ(uvs->m_uvOffset.x, reached);
    // Stopping also clears the rate, so the next StartAnimation has to pass it again.
    EXPECT_EQ(uvs->m_uvAnimationRate, Vector2(0, 0));
    uvs->StartAnimation(Vector2(2, 0));
    // The offset grows by rate x frame time. Taking one step from the current delta time relies on
    // the frames of the loop being equally long.
    const float step = 2.0f * VE::Time::get_deltaTime();
    Frames(6);
    // Had the second start gone back to zero, the offset would be six steps; it is the reached
    // offset plus six.
    EXPECT_NEAR(uvs->m_uvOffset.x, reached + 6.0f * step, 1e-4f);
    // A disabled renderer does not stop the offset from growing.
    renderer->set_enabled(false);
    Frames(6);
    EXPECT_NEAR(uvs->m_uvOffset.x, reached + 12.0f * step, 1e-4f);
}

TEST_F(SceneEffectsTest, ATextureWidgetScrollsItsRectangleWithTheGameClock)
{
    Ref<VE::GameObject> go = Make("Sky");
    go->SetActive(false);
    Ref<game::UITexture> texture = go->AddComponent<game::UITexture>();
    texture->set_color(VE::Color(0.5f, 0.5f, 0.5f, 1.0f));
    Ref<game::KinectTextureScrolling> scroll = go->AddComponent<game::KinectTextureScrolling>();
    scroll->m_isTexture = true;
    // Movement in x alone is turned on, which is why the rectangle's y is expected to stay at 0.
    scroll->m_moveX = true;
    scroll->m_speed = 0.5f;
    scroll->m_alpha = 0.75f;
    scroll->m_width = 2.0f;
    go->SetActive(true);
    Frames(10);
    const VE::Rect rect = texture->get_uvRect();
    // The offset is game time x speed, not a sum begun when the object woke: at 4 seconds on the
    // clock it would be 4 x 0.5 = 2, however late the object was activated.
    EXPECT_NEAR(rect.m_XMin, VE::Time::get_time() * 0.5f, 1e-4f);
    EXPECT_EQ(rect.m_YMin, 0.0f);
    EXPECT_EQ(rect.m_Width, 2.0f);
    EXPECT_EQ(rect.m_Height, 1.0f);
    // The alpha is replaced by m_alpha, while the widget's own red, green and blue are kept.
    EXPECT_EQ(texture->get_color(), VE::Color(0.5f, 0.5f, 0.5f, 0.75f));
}

TEST_F(SceneEffectsTest, ThePathIsTakenFromWhereTheObjectWakes)
{
    Ref<VE::GameObject> go = Make("Walker");
    go->SetActive(false);
    // The position is set while the object is inactive, because the path is anchored to it on
    // waking. The nodes (0, 0, 0) and (0, 5, 0) then stand for (10, 0, 0) and (10, 5, 0).
    go->get_transform()->set_position(Vector3(10, 0, 0));
    Ref<game::ITweenPathLocal> path = go->AddComponent<game::ITweenPathLocal>();
    path->nodes->Add(Vector3(0, 0, 0));
    path->nodes->Add(Vector3(0, 5, 0));
    path->m_duration = 0.5f;
    path->m_easeType = game::HashTween::EaseType::linear;
    go->SetActive(true);
    // The frames run past the half second of the path, so the object has arrived and is not caught
    // on the way.
    Frames(60);
    EXPECT_NEAR(go->get_transform()->get_position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(go->get_transform()->get_position().y, 5.0f, 1e-3f);
}

TEST_F(SceneEffectsTest, CloudsFollowThePlatformByTheirFactors)
{
    Ref<VE::GameObject> host = Make("Sky");
    host->SetActive(false);
    Ref<game::ObjectMoveTogetherScript> parallax = host->AddComponent<game::ObjectMoveTogetherScript>();
    parallax->platform = Make("Platform");
    parallax->Backcloud = Make("Back");
    parallax->Midcloud = Make("Mid");
    parallax->Frontcloud = Make("Front");
    parallax->platform->get_transform()->set_position(Vector3(8, 3, 2));
    // The back cloud gets a position of its own to show that it does not count: the expected place
    // depends on the platform alone.
    parallax->Backcloud->get_transform()->set_position(Vector3(1, 1, 1));
    host->SetActive(true);
    // With the default factors the clouds take the platform's full x of 8, and its y and z are not
    // followed but set to 0.
    Frames(1);
    for (const auto& cloud : {parallax->Backcloud, parallax->Midcloud, parallax->Frontcloud})
        EXPECT_EQ(cloud->get_transform()->get_position(), Vector3(8, 0, 0));
    // The factor works as a percentage, 8 x 50 / 100 = 4, and is read while running, so a change
    // after waking shows in the next frame.
    parallax->m_parallexBehind = 50.0f;
    Frames(1);
    EXPECT_EQ(parallax->Backcloud->get_transform()->get_position(), Vector3(4, 0, 0));
}

TEST_F(SceneEffectsTest, ParticleCopiesComeADelayApartAndNoneForAnEmptyRange)
{
    struct Case
    {
        int32_t min, max;
        int lowest, highest;
    };
    // The upper bound is exclusive, as with a random integer range: 0 to 1 can give only 0 copies,
    // and 2 to 4 gives 2 or 3.
    for (const Case& c : {Case{0, 1, 0, 0}, Case{2, 4, 2, 3}})
    {
        SCOPED_TRACE(c.min);
        Ref<VE::GameObject> parent = Make("Trail");
        Ref<VE::GameObject> fx = Make("Spark", parent);
        fx->get_transform()->set_localPosition(Vector3(1, 2, 3));
        fx->get_transform()->set_localScale(Vector3(2, 2, 2));
        // The original is inactive and its copies are expected to be active, so the controller has
        // to switch them on.
        fx->SetActive(false);
        Ref<VE::GameObject> host = Make("Host");
        host->SetActive(false);
        Ref<game::ParticleTrailController> trail = host->AddComponent<game::ParticleTrailController>();
        trail->m_particleFX = fx;
        trail->m_ParticleMin = c.min;
        trail->m_ParticleMax = c.max;
        trail->m_delay = 0.1f;
        host->SetActive(true);
        // The copies become siblings of the original under the same parent, so one is taken off
        // for the original itself.
        auto copies = [&]() { return parent->get_transform()->get_childCount() - 1; };
        // This is read before a frame has run: the first copy comes with the activation, and only
        // the later ones wait for the delay.
        EXPECT_EQ(copies(), c.lowest > 0 ? 1 : 0) << "the first copy at once";
        // With 0.1 seconds between them, three copies come at 0, 0.1 and 0.2 seconds, which the 30
        // frames leave time for.
        Frames(30);
        EXPECT_GE(copies(), c.lowest);
        EXPECT_LE(copies(), c.highest);
        if (copies() > 0)
        {
            // Child 0 is the original, so child 1 is the first copy. The case without copies has
            // no such child, hence the check before it.
            Ref<VE::Transform> copy = parent->get_transform()->GetChild(1);
            EXPECT_TRUE(copy->get_gameObject()->get_activeSelf());
            EXPECT_EQ(copy->get_localPosition(), Vector3(1, 2, 3));
            EXPECT_EQ(copy->get_localScale(), Vector3(2, 2, 2));
        }
    }
}
} // namespace
