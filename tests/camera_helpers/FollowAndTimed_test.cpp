// The follow, look-at and orbit cameras, timed destruction and the texture scrollers in a
// running player loop on the virtual clock: the trailing camera's damped yaw along the
// shorter arc and its snap, the orbit's angle clamp, looking at a target exactly,
// easing in x and y only, copying a target's place and facing, bodies whose rotation the
// scripts take over, missing targets, and offsets after a time.
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/standard-assets/utility/FollowCameras.h"
#include "api/standard-assets/utility/TimedAndScrolling.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/Shader.h"
#include "tests/mobile_controls/MobileControlsTestSupport.h"

#include <cmath>

namespace camera_helpers_test
{
namespace
{
using namespace mobile_test;

// Seconds the last frame advanced; read after Frame(), it is the same step the scripts worked with
// in that frame.
float Step()
{
    return VE::Time::get_deltaTime();
}
// The signed difference b − a of two angles, in (−180, 180].
float AngleGap(float a, float b)
{
    // fmod keeps the sign of the difference and leaves it within one turn, so a single correction
    // below is enough: from 0 to 190 gives 190, then −170.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    // The equality sends exactly −180 to +180, so half a turn has one answer whichever way it was
    // subtracted.
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

// Runs the scripts on real engine objects. Materials and shaders belong to no game object, so the
// fixture keeps their ids and destroys them itself.
class CameraHelpersTest : public MobileControlsTest
{
protected:
    const char* TestImage() const override { return "camera-helpers-tests.dll"; }
    static bool Frozen(::GameObject* gameObject)
    {
        auto* body = static_cast<Rigidbody*>(gameObject->FindComponentDerivedFrom(Rigidbody::kClassID));
        // 112 is 16 + 32 + 64. Comparing with the whole mask rather than with zero rejects a body
        // that has just one or two axes frozen; an object without a body counts as not frozen.
        return body && (body->GetConstraints() & 112) == 112; // the three rotation bits
    }
    // A renderer with its own material.
    ::GameObject* Rendered(const char* name)
    {
        ::GameObject* gameObject = NewObject(name);
        auto* renderer = AddNative<MeshRenderer>(gameObject);
        auto* material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Materials.push_back(material->GetInstanceID());
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The shader has to declare _MainTex, the property whose offset MainOffset reads.
        shader->SetScriptText("Shader \"Test/Main Texture\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                              "SubShader { Pass { } } }",
                              false);
        m_Materials.push_back(shader->GetInstanceID());
        material->SetShader(shader);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Vanta::Material>(material));
        return gameObject;
    }
    // The main texture's offset in the renderer's own material.
    static Vector2f MainOffset(::GameObject* gameObject)
    {
        // Starts from the material the script side hands out, not the one Rendered made, so the
        // value read is from the material the scrollers write to.
        Ref<VE::Material> material = Script(gameObject)->get_renderer()->get_material();
        auto* native = static_cast<Vanta::Material*>(Object::FindByInstanceID(material->GetInstanceID()));
        FastPropertyName name;
        name.SetFromName("_MainTex");
        // The fallback lies outside the offsets expected here, which are zero or positive, so a
        // failed lookup cannot pass as a real offset.
        return native ? native->GetTextureOffset(name) : Vector2f(-1, -1);
    }
    void TearDown() override
    {
        MobileControlsTest::TearDown();
        // Looking each id up again skips an object that is already gone, where a kept pointer
        // would dangle.
        for (InstanceID id : m_Materials)
            if (Object* material = Object::FindByInstanceID(id))
                DestroyObjectNow(material);
    }
    std::vector<InstanceID> m_Materials;
};

TEST_F(CameraHelpersTest, TheTrailingCameraTurnsAFractionOfTheGapAlongTheShorterArcOrSnaps)
{
    struct Case
    {
        float targetYaw;
        float damping;
    };
    // The camera starts at yaw 0. With a step of 1/60 s, damping 3 closes 0.05 of the gap: 170
    // turns by 8.5 degrees, while 190 turns by −8.5, since its shorter arc is −170. Damping 1000
    // gives a fraction above 1, which is capped and lands on the full 170.
    for (const Case& c : {Case{170.0f, 3.0f}, Case{190.0f, 3.0f}, Case{170.0f, 1000.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.targetYaw << " damping " << c.damping);
        ::GameObject* target = NewObject("Target");
        TransformOf(target)->set_position(VE::Vector3(1, 0, 2));
        TransformOf(target)->set_eulerAngles(VE::Vector3(0, c.targetYaw, 0));
        ::GameObject* camera = NewObject("Trailer");
        TransformOf(camera)->set_position(VE::Vector3(1, 2, -1));
        Ref<SA::SmoothFollow> follow = Add<SA::SmoothFollow>(camera);
        follow->target = TransformOf(target);
        follow->distance = 3.0f;
        follow->height = 2.0f;
        follow->rotationDamping = c.damping;
        Frame();
        const float yaw = TransformOf(camera)->get_eulerAngles().y;
        const float fraction = std::min(1.0f, c.damping * Step());
        // The yaw may read back as 351.5 rather than −8.5; AngleGap from 0 folds both sides into
        // the same signed range before comparing.
        EXPECT_NEAR(AngleGap(0.0f, yaw), AngleGap(0.0f, c.targetYaw) * fraction, 1e-2f);
        // Trailing at the distance behind, looking at the target.
        const VE::Vector3 p = TransformOf(camera)->get_position();
        // Measured in x and z only, because the height is a separate setting.
        EXPECT_NEAR(VE::Vector2(p.x - 1, p.z - 2).get_magnitude(), 3.0f, 1e-4f);
        const VE::Vector3 toTarget = (VE::Vector3(1, 0, 2) - p).get_normalized();
        EXPECT_NEAR(VE::Vector3::Dot(TransformOf(camera)->get_forward(), toTarget), 1.0f, 1e-5f);
        // Both objects go before the next case, so no earlier camera runs in its frame.
        VE::Object::DestroyImmediate(Script(camera));
        VE::Object::DestroyImmediate(Script(target));
    }
}

TEST_F(CameraHelpersTest, TheOrbitClampsItsPitchAfterWrappingOnceAndFreezesABody)
{
    struct Case
    {
        float angle;
        float kept;
    };
    // 400 wraps to 40 and is kept; without the wrap it would clamp to 80. −400 wraps to −40, still
    // below the range, and becomes −20.
    for (const Case& c : {Case{95.0f, 80.0f}, Case{-400.0f, -20.0f}, Case{400.0f, 40.0f}, Case{30.0f, 30.0f}})
        EXPECT_EQ(SA::MouseOrbit::ClampAngle(c.angle, -20.0f, 80.0f), c.kept) << c.angle;

    ::GameObject* target = NewObject("Crate");
    TransformOf(target)->set_position(VE::Vector3(0, 1, 0));
    ::GameObject* orbiter = NewObject("Orbiter");
    TransformOf(orbiter)->set_eulerAngles(VE::Vector3(30, 45, 0));
    // With gravity on, the body could fall and shift the position checked below.
    AddNative<Rigidbody>(orbiter)->SetUseGravity(false);
    Ref<SA::MouseOrbit> orbit = Add<SA::MouseOrbit>(orbiter);
    orbit->target = TransformOf(target);
    orbit->distance = 4.0f;
    Frame();
    EXPECT_TRUE(Frozen(orbiter));
    // The starting angles come from the object's own rotation, with the names crossed: x holds the
    // yaw (Euler y) and y the pitch (Euler x).
    EXPECT_NEAR(orbit->x, 45.0f, 1e-3f);
    EXPECT_NEAR(orbit->y, 30.0f, 1e-3f);
    orbit->y = 95.0f;
    Frame();
    // The clamped pitch is written back to the field, not just used for the placement.
    EXPECT_EQ(orbit->y, 80.0f);
    // Four units behind the target, turned by pitch and yaw, then moved to the target. At pitch 80
    // this is about 3.94 above the target, so y is about 4.94.
    const VE::Vector3 expected =
        VE::Quaternion::Euler(80.0f, orbit->x, 0.0f) * VE::Vector3(0, 0, -4.0f) + VE::Vector3(0, 1, 0);
    const VE::Vector3 p = TransformOf(orbiter)->get_position();
    EXPECT_NEAR(p.x, expected.x, 1e-3f);
    EXPECT_NEAR(p.y, expected.y, 1e-3f);
    EXPECT_NEAR(p.z, expected.z, 1e-3f);
}

TEST_F(CameraHelpersTest, LookingWithoutSmoothingFacesTheTargetExactlyAndSmoothingTurnsPartWay)
{
    ::GameObject* target = NewObject("Crate");
    TransformOf(target)->set_position(VE::Vector3(3, 0.5f, 4));
    ::GameObject* watcher = NewObject("Watcher");
    TransformOf(watcher)->set_position(VE::Vector3(-3, 1, 2));
    AddNative<Rigidbody>(watcher)->SetUseGravity(false);
    Ref<SA::SmoothLookAt> look = Add<SA::SmoothLookAt>(watcher);
    look->target = TransformOf(target);
    // The smoothed frame has to come first: after an exact turn the watcher would already face the
    // target and a partial turn could not be seen.
    look->smooth = true;
    Frame();
    EXPECT_TRUE(Frozen(watcher));
    const VE::Vector3 dir = (VE::Vector3(3, 0.5f, 4) - VE::Vector3(-3, 1, 2)).get_normalized();
    const float partly = VE::Vector3::Dot(TransformOf(watcher)->get_forward(), dir);
    EXPECT_LT(partly, 0.9999f);
    look->smooth = false;
    Frame();
    EXPECT_NEAR(VE::Vector3::Dot(TransformOf(watcher)->get_forward(), dir), 1.0f, 1e-6f);
}

TEST_F(CameraHelpersTest, TheEasingFollowerNeverChangesZAndTheCopierTakesPlaceAndFacing)
{
    ::GameObject* target = NewObject("Crate");
    TransformOf(target)->set_position(VE::Vector3(4, 3, 9));
    TransformOf(target)->set_eulerAngles(VE::Vector3(0, 60, 0));
    ::GameObject* marker = NewObject("Marker");
    // A z far from the target's 9 makes any easing in z visible, hence the exact comparison with
    // −5 below.
    TransformOf(marker)->set_position(VE::Vector3(0, 0, -5));
    Ref<SA::SmoothFollow2D> follow2d = Add<SA::SmoothFollow2D>(marker);
    follow2d->target = TransformOf(target);
    ::GameObject* shadow = NewObject("Shadow");
    Ref<SA::FollowTransform> copy = Add<SA::FollowTransform>(shadow);
    copy->targetTransform = TransformOf(target);
    copy->faceForward = true;
    // Sixty frames let the easing cover most of the way, so the marker is held to lower bounds,
    // while the copier must match exactly.
    Frame(60);
    const VE::Vector3 m = Pos(marker);
    EXPECT_EQ(m.z, -5.0f);
    EXPECT_GT(m.x, 3.5f);
    EXPECT_GT(m.y, 2.5f);
    const VE::Vector3 s = Pos(shadow);
    EXPECT_EQ(s.x, 4.0f);
    EXPECT_EQ(s.y, 3.0f);
    EXPECT_EQ(s.z, 9.0f);
    EXPECT_NEAR(VE::Vector3::Dot(TransformOf(shadow)->get_forward(), TransformOf(target)->get_forward()), 1.0f, 1e-6f);
}

TEST_F(CameraHelpersTest, MissingTargetsAreSkippedByThreeAndANullErrorForTwo)
{
    vanta::test::LogCapture log;
    ::GameObject* a = NewObject("A");
    Add<SA::SmoothFollow>(a);
    Add<SA::SmoothLookAt>(a);
    Add<SA::MouseOrbit>(a);
    TransformOf(a)->set_position(VE::Vector3(1, 2, 3));
    Frame(2);
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(Pos(a).x, 1.0f);
    ::GameObject* b = NewObject("B");
    Add<SA::FollowTransform>(b);
    Add<SA::SmoothFollow2D>(b);
    // One frame only, since the count below expects a single error from each of the two
    // components.
    Frame();
    int nullErrors = 0;
    for (const std::string& text : log.Texts())
        nullErrors += text.find("NullReferenceException") != std::string::npos;
    EXPECT_EQ(nullErrors, 2);
}

TEST_F(CameraHelpersTest, ATimedObjectGoesAfterItsTimeAndItsChildrenStayAtTheRoot)
{
    ::GameObject* spark = NewObject("Spark");
    ::GameObject* ember = NewObject("Ember", spark);
    // The object is inactive while the component is added, so its fields are set before it first
    // runs.
    Script(spark)->SetActive(false);
    Ref<SA::TimedObjectDestructor> timed = Add<SA::TimedObjectDestructor>(spark);
    timed->timeOut = 2.0f;
    timed->detachChildren = true;
    const InstanceID sparkId = spark->GetInstanceID();
    const InstanceID emberId = ember->GetInstanceID();
    // Once detached, the child no longer goes with its parent, so it is listed among the roots by
    // id.
    m_Roots.push_back(emberId);
    Script(spark)->SetActive(true);
    const float start = VE::Time::get_time();
    // The checks bracket the two seconds: still there just after 1.9 s, gone just after 2.1 s. Ids
    // are used because the pointer is no longer valid after destruction.
    while (VE::Time::get_time() < start + 1.9f)
        Frame();
    EXPECT_NE(Object::FindByInstanceID(sparkId), nullptr);
    while (VE::Time::get_time() < start + 2.1f)
        Frame();
    EXPECT_EQ(Object::FindByInstanceID(sparkId), nullptr);
    ASSERT_NE(Object::FindByInstanceID(emberId), nullptr);
    EXPECT_FALSE(VE::Object::op_Implicit(TransformOf(ember)->get_parent()));
}

TEST_F(CameraHelpersTest, TheScrollersOffsetTheMainTextureByTimeAndANullErrorWithoutARenderer)
{
    ::GameObject* lava = Rendered("Lava");
    Ref<SA::AnimateTexture> animate = Add<SA::AnimateTexture>(lava);
    ::GameObject* water = Rendered("Water");
    Add<SA::ScrollUV>(water);
    float elapsed = 0.0f;
    // The small margin keeps rounding in the summed steps from adding an extra frame: a sum of
    // 0.99995 already ends the loop.
    while (elapsed < 1.0f - 1e-4f)
    {
        Frame();
        elapsed += Step();
    }
    // A tenth of the speed a second.
    EXPECT_NEAR(animate->offset, 0.05f, 1e-3f);
    EXPECT_NEAR(MainOffset(lava).x, animate->offset, 1e-6f);
    // The script side reads the same offset back.
    EXPECT_EQ(Script(lava)->get_renderer()->get_material()->GetTextureOffset(System::String::NewUtf8("_MainTex")).x,
              MainOffset(lava).x);
    EXPECT_EQ(Script(water)->get_renderer()->get_material()->get_mainTextureOffset().y, MainOffset(water).y);
    EXPECT_EQ(MainOffset(lava).y, 0.0f);
    const float now = VE::Time::get_time();
    // This scroller follows the player's total time, not the time since it was added: at 1.2 s the
    // offset is 0.6 on both axes.
    EXPECT_NEAR(MainOffset(water).x, now * 0.5f, 1e-4f);
    EXPECT_NEAR(MainOffset(water).y, now * 0.5f, 1e-4f);

    // Capturing starts here, so errors are counted for one frame, in which the two rendered
    // objects run as well and must add none.
    vanta::test::LogCapture log;
    ::GameObject* bare = NewObject("Bare");
    Add<SA::ScrollUV>(bare);
    Frame();
    int nullErrors = 0;
    for (const std::string& text : log.Texts())
        nullErrors += text.find("NullReferenceException") != std::string::npos;
    EXPECT_EQ(nullErrors, 1);
}
} // namespace
} // namespace camera_helpers_test
