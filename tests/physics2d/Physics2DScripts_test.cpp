// 2D physics seen from scripts in a running player loop: the contact and trigger
// messages with their Collision2D argument, contacts kept across a move by script and
// dropped without exits on disabling, immediate destruction refused in a callback, the
// ray queries of Physics2D and the collider wrappers' calls, and the UI's 2D raycaster
// and mouse messages hitting real colliders.
#include "api/Physics2D.h"
#include "api/SendMouseEvents.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/Raycasters.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "tests/ui_events/UIEventsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physics2d_scripts_test
{
namespace VE = VantaEngine;
namespace ES = VantaEngine::EventSystems;
using objrt::Ref;
using ui_test::Seen;
using vanta::test::LogCapture;

// Gives "null" instead of dereferencing a component that op_Implicit reports as gone, so a failed
// expectation prints a readable name and does not crash the test.
std::string NameOf(const Ref<VE::Component>& component)
{
    return VE::Object::op_Implicit(component) ? component->get_gameObject()->get_name()->ToUtf8() : "null";
}

// Records the 2D contact messages of its object as "object:message other".
class ContactProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(ContactProbe, VE::RiziBehaviour)

public:
    // Set: the first enter destroys this object at once (refused) and deactivates the other.
    bool destroyOnEnter;

    void ctor() { VE::RiziBehaviour::ctor(); }
    // All probes append to the one list behind Seen(), so it holds the messages of both sides in
    // the order they were delivered, such as "Box:OnCollisionEnter2D Ground".
    void Record(const char* what, const std::string& other)
    {
        Seen().push_back(get_gameObject()->get_name()->ToUtf8() + ":" + what + " " + other);
    }
    // Shared by the three collision handlers. A missing argument is written as "none", and every
    // call replaces the kept collision, so after a run the probe holds the one from the latest
    // message, be it enter, stay or exit.
    void Collision(const char* what, Ref<VE::Collision2D> collision)
    {
        Record(what, collision ? collision->get_gameObject()->get_name()->ToUtf8() : "none");
        last = collision;
    }
    void OnCollisionEnter2D(Ref<VE::Collision2D> collision)
    {
        Collision("OnCollisionEnter2D", collision);
        // The message is recorded before the destruction is tried, so the line is in the list
        // whatever becomes of the object.
        if (destroyOnEnter)
            VE::Object::DestroyImmediate(get_gameObject());
    }
    void OnCollisionStay2D(Ref<VE::Collision2D> collision) { Collision("OnCollisionStay2D", collision); }
    void OnCollisionExit2D(Ref<VE::Collision2D> collision) { Collision("OnCollisionExit2D", collision); }
    // Trigger messages carry the other collider itself and no contact data, so these three leave
    // the kept collision untouched.
    void OnTriggerEnter2D(Ref<VE::Collider2D> other) { Record("OnTriggerEnter2D", NameOf(other)); }
    void OnTriggerStay2D(Ref<VE::Collider2D> other) { Record("OnTriggerStay2D", NameOf(other)); }
    void OnTriggerExit2D(Ref<VE::Collider2D> other) { Record("OnTriggerExit2D", NameOf(other)); }

    // Holding the reference keeps the collision alive after the callback, so the test can read its
    // contacts once the frames are done.
    Ref<VE::Collision2D> last;
};

// Records the mouse messages of its object.
class MouseProbe2D : public VE::RiziBehaviour
{
    OBJRT_CLASS(MouseProbe2D, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnMouseEnter() { Seen().push_back(get_gameObject()->get_name()->ToUtf8() + ":OnMouseEnter"); }
};

// Adds a live 2D physics module, its settings object and a screen-sized camera window to the UI
// event fixture. The physics tests place objects with Box or Body, run frames, and then read
// either the messages in Seen() or the native objects.
class Physics2DScriptsTest : public ui_test::UIEventsTest
{
protected:
    static void SetUpTestSuite()
    {
        // The suite derived from this fixture inherits this function, so the test framework runs
        // it once for each of the two suites. The flag keeps the class registration from being
        // added a second time.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterPhysics2DClasses);
        s_Added = true;
    }
    void SetUp() override
    {
        ui_test::UIEventsTest::SetUp();
        // The shell's start cleared the loop's hooks: a fresh world puts them back.
        StopPhysics2DModule();
        StartPhysics2DModule();
        // The settings are made by hand rather than loaded: produced, reset to defaults, finished
        // with PostLoad, and put in the manager slot last, so that whoever reads the slot finds a
        // complete object.
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
        // The cameras' window is the screen.
        m_SavedWindow = GetWindowRect();
        // 640 by 960 puts the centre at pixel (320, 480), the position the raycaster test points
        // at. The former window is saved first because it outlasts the test.
        SetCameraWindowRect(Rectf(0, 0, 640, 960));
    }
    void TearDown() override
    {
        // The base fixture is taken down first, while the settings and the physics module still
        // exist. The slot is emptied after its object is destroyed so that no later test finds the
        // dead pointer there.
        ui_test::UIEventsTest::TearDown();
        SetCameraWindowRect(m_SavedWindow);
        DestroyObjectNow(m_Settings);
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        StopPhysics2DModule();
    }
    const char* TestImage() const override { return "physics2d-tests.dll"; }

    // The component is created by class id and cast without a check, which is right as long as
    // T::kClassID belongs to exactly T. The error text is dropped; a failure can be seen in the
    // returned pointer alone.
    template <class T>
    static T* AddNative(::GameObject* gameObject)
    {
        std::string error;
        return static_cast<T*>(AddComponentWithRequirements(*gameObject, T::kClassID, nullptr, &error));
    }
    ::GameObject* Box(const char* name, const Vector3f& position, const Vector2f& size, bool withBody,
                      bool trigger = false)
    {
        ::GameObject* gameObject = NewObject(name);
        // The place is set before any physics component exists, so the collider and the body start
        // there and are not moved afterwards.
        gameObject->GetTransformComponent()->SetPosition(position);
        auto* box = AddNative<BoxCollider2D>(gameObject);
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        // Added after the collider, which then hangs on this body. Without a body the box stays
        // where it is put and acts as ground, zone or target.
        if (withBody)
            AddNative<Rigidbody2D>(gameObject);
        return gameObject;
    }
    static BoxCollider2D* BoxOf(::GameObject* gameObject)
    {
        return static_cast<BoxCollider2D*>(gameObject->FindComponentOfExactClass(BoxCollider2D::kClassID));
    }
    static int Count(const std::string& line)
    {
        // Counts whole lines that are equal, so the object, the message and the other's name must
        // all match.
        return static_cast<int>(std::count(Seen().begin(), Seen().end(), line));
    }
    Physics2DSettings* m_Settings = nullptr;
    Rectf m_SavedWindow;
};

TEST_F(Physics2DScriptsTest, ALandingBoxAndItsGroundGetOneEnterThenStays)
{
    ::GameObject* ground = Box("Ground", Vector3f(0, -4, 0), Vector2f(12, 1), false);
    ::GameObject* box = Box("Box", Vector3f(0, -2, 0), Vector2f(1, 1), true);
    // The ground's top is at -4 + 0.5 = -3.5 and the box's underside at -2 - 0.5 = -2.5. The box
    // therefore starts apart from the ground and falls one unit, and the enter comes from a real
    // landing.
    Ref<ContactProbe> boxProbe = Add<ContactProbe>(box);
    Add<ContactProbe>(ground);
    Frame(60);
    // Exactly one enter on either side over 60 frames; the contact then lives on as stays, more
    // than ten of them.
    EXPECT_EQ(Count("Box:OnCollisionEnter2D Ground"), 1);
    EXPECT_EQ(Count("Ground:OnCollisionEnter2D Box"), 1);
    EXPECT_GT(Count("Box:OnCollisionStay2D Ground"), 10);
    // The box's view: the ground's collider, no rigid body, a point on the ground's top
    // whose normal points from the ground to the box.
    Ref<VE::Collision2D> seen = boxProbe->last;
    ASSERT_TRUE(seen);
    // The ground was built without a body, so its collision has a collider but no rigid body.
    EXPECT_FALSE(VE::Object::op_Implicit(seen->get_rigidbody()));
    EXPECT_EQ(NameOf(seen->get_collider()), "Ground");
    ASSERT_TRUE(seen->get_contacts());
    ASSERT_GE(seen->get_contacts()->Length(), 1);
    VE::ContactPoint2D point = (*seen->get_contacts())[0];
    // The height has a wider tolerance than the normal because a resting box may settle slightly
    // off the exact surface, while the normal of a flat top is straight up.
    EXPECT_NEAR(point.get_point().y, -3.5f, 0.05f);
    EXPECT_NEAR(point.get_normal().y, 1.0f, 1e-4f);
    EXPECT_EQ(NameOf(point.get_collider()), "Ground");
    EXPECT_EQ(NameOf(point.get_otherCollider()), "Box");

    // Moved by script while touching: rebuilt keeping the contact, so stays go on.
    Seen().clear();
    // The ground reaches from x -6 to 6, so half a unit sideways leaves the box above it, still
    // touching. A rebuild that lost the contact would show up as an exit or a second enter.
    box->GetTransformComponent()->SetPosition(box->GetTransformComponent()->GetPosition() + Vector3f(0.5f, 0, 0));
    Frame(5);
    EXPECT_EQ(Count("Box:OnCollisionEnter2D Ground"), 0);
    EXPECT_EQ(Count("Box:OnCollisionExit2D Ground"), 0);
    EXPECT_GT(Count("Box:OnCollisionStay2D Ground"), 0);

    // Disabling the box's collider while touching sends no exit to either side.
    Seen().clear();
    // The list was cleared just before, so the lines checked come from the five frames after
    // disabling. Both probes write to it, hence one search for "Exit" covers both sides.
    BoxOf(box)->SetEnabled(false);
    Frame(5);
    for (const std::string& line : Seen())
        EXPECT_EQ(line.find("Exit"), std::string::npos) << line;
}

TEST_F(Physics2DScriptsTest, TriggersNameTheOtherColliderAndSendExitsOnParting)
{
    ::GameObject* zone = Box("Zone", Vector3f(0, -1, 0), Vector2f(4, 1), false, true);
    ::GameObject* ball = Box("Ball", Vector3f(0, 1, 0), Vector2f(0.5f, 0.5f), true);
    // The zone spans y -1.5 to -0.5 and the ball is half a unit high. Falling from y 1, it enters
    // when its centre reaches -0.25 and has left below -1.75; nothing lies underneath, so it
    // passes right through within the 120 frames.
    Add<ContactProbe>(zone);
    Add<ContactProbe>(ball);
    Frame(120);
    EXPECT_EQ(Count("Zone:OnTriggerEnter2D Ball"), 1);
    EXPECT_EQ(Count("Ball:OnTriggerEnter2D Zone"), 1);
    EXPECT_EQ(Count("Ball:OnTriggerExit2D Zone"), 1);
    EXPECT_GT(Count("Ball:OnTriggerStay2D Zone"), 0);
    // A trigger does not take part in collisions, so the same overlap must not be reported as one.
    EXPECT_EQ(Count("Ball:OnCollisionEnter2D Zone"), 0);
}

TEST_F(Physics2DScriptsTest, ImmediateDestructionIsRefusedInsideTheContactReport)
{
    // The ground's top is at -3.5 and the box's underside at -2.9 - 0.5 = -3.4, a gap of 0.1, so
    // the contact comes early in the 30 frames.
    Box("Ground", Vector3f(0, -4, 0), Vector2f(12, 1), false);
    ::GameObject* box = Box("Box", Vector3f(0, -2.9f, 0), Vector2f(1, 1), true);
    Add<ContactProbe>(box)->destroyOnEnter = true;
    // Must exist before the frames run, since the refusal is logged from inside the contact
    // callback.
    LogCapture log;
    Frame(30);
    EXPECT_EQ(Count("Box:OnCollisionEnter2D Ground"), 1);
    const std::vector<std::string> lines = ui_test::Logged(log);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate. You must use Destroy instead."),
              lines.end());
    // The refusal has to leave the object alive and registered under its id, not merely log the
    // message.
    EXPECT_NE(Object::FindByInstanceID(box->GetInstanceID()), nullptr);
    // The ban has to be lifted again once the callbacks are over; if it stayed in force, ordinary
    // immediate destruction would be refused afterwards.
    EXPECT_EQ(IsImmediateDestroyForbidden(), 0);
}

TEST_F(Physics2DScriptsTest, RaysFromScriptsHitCollidersThroughTheirWrappers)
{
    ::GameObject* body = Box("Body", Vector3f(5, 0, 0), Vector2f(1, 1), true);
    ::GameObject* child = Box("Child", Vector3f(8, 0, 0), Vector2f(1, 1), false);
    child->GetTransformComponent()->SetParent(body->GetTransformComponent());
    // The position is set again after parenting so that the child stands at x 8 in the world,
    // whatever parenting did to its place.
    child->GetTransformComponent()->SetPosition(Vector3f(8, 0, 0));
    const float inf = std::numeric_limits<float>::infinity();

    // Nothing hit: collider, rigid body and transform all null.
    VE::RaycastHit2D miss = VE::Physics2D::Raycast(VE::Vector2{0, 0}, VE::Vector2{0, 1}, inf, -1);
    EXPECT_FALSE(miss.get_collider());
    EXPECT_FALSE(VE::Object::op_Implicit(miss.get_rigidbody()));
    EXPECT_FALSE(miss.get_transform());
    Ref<VE::Physics2D::Hits> none = VE::Physics2D::RaycastAll(VE::Vector2{0, 0}, VE::Vector2{0, 1}, inf, -1);
    // No hits give an empty array, not null, so callers can read its length directly.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Length(), 0);

    // The child's hit names the body's transform: the collider hangs on the body.
    VE::RaycastHit2D hit = VE::Physics2D::Raycast(VE::Vector2{10, 0}, VE::Vector2{-1, 0}, inf, -1);
    ASSERT_TRUE(hit.get_collider());
    EXPECT_EQ(NameOf(hit.get_collider()), "Child");
    EXPECT_EQ(NameOf(hit.get_rigidbody()), "Body");
    EXPECT_EQ(hit.get_transform()->get_gameObject()->get_name()->ToUtf8(), "Body");
    // From x 10 towards -x the child's near face is at 8 + 0.5 = 8.5, which is 1.5 away. With an
    // infinite length there is no whole to take a part of, and the fraction holds the distance.
    EXPECT_NEAR(hit.get_fraction(), 1.5f, 0.02f);
    // Hits come nearest first, so the body is second. The ray ends at x -10 and would also cross
    // the stack at x -5, which is why those boxes are created after this query.
    Ref<VE::Physics2D::Hits> all = VE::Physics2D::RaycastAll(VE::Vector2{10, 0}, VE::Vector2{-1, 0}, 20.0f, -1);
    ASSERT_EQ(all->Length(), 2);
    EXPECT_EQ(NameOf((*all)[1].get_collider()), "Body");

    // Camera rays: five boxes on the ray fill an array of two, an empty array gets none.
    for (int i = 0; i < 5; ++i)
        Box("Stack", Vector3f(-5, 0, static_cast<float>(i)), Vector2f(1, 1), false);
    VE::Ray ray(VE::Vector3{-5, 0, -10}, VE::Vector3{0, 0, 1});
    Ref<VE::Physics2D::Hits> two = VE::Physics2D::Hits::New(2);
    // The return value is the number of entries written, limited by the array's length: five boxes
    // lie on the ray, two fit. The array is the caller's and is not enlarged.
    EXPECT_EQ(VE::Physics2D::GetRayIntersectionNonAlloc(ray, two, inf, -1), 2);
    EXPECT_EQ(NameOf((*two)[0].get_collider()), "Stack");
    EXPECT_EQ(VE::Physics2D::GetRayIntersectionNonAlloc(ray, VE::Physics2D::Hits::New(0), inf, -1), 0);
}

TEST_F(Physics2DScriptsTest, ColliderWrappersSetShapesAndMaterials)
{
    ::GameObject* boxObject = Box("Box", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    // The wrapper is the script-side object of the same native collider, so each setter below is
    // checked by reading the native one.
    Ref<VE::BoxCollider2D> box = Ref<VE::BoxCollider2D>::FromRaw(
        static_cast<VE::BoxCollider2D*>(GetScriptingWrapper(BoxOf(boxObject))));
    ASSERT_TRUE(box);
    EXPECT_EQ(NameOf(box->get_attachedRigidbody()), "Box");
    // A size of zero would leave no area to build a shape from; both sides are raised to 0.0001
    // instead of being refused.
    box->set_size(VE::Vector2{0, 0});
    EXPECT_EQ(BoxOf(boxObject)->GetSize(), Vector2f(0.0001f, 0.0001f));
    box->set_center(VE::Vector2{1, 2});
    EXPECT_EQ(BoxOf(boxObject)->GetCenter(), Vector2f(1, 2));

    auto* material = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    Ref<VE::PhysicsMaterial2D> wrapper =
        Ref<VE::PhysicsMaterial2D>::FromRaw(static_cast<VE::PhysicsMaterial2D*>(GetScriptingWrapper(material)));
    box->set_sharedMaterial(wrapper);
    // The collider refers to its material by instance id, so assigning null reads back as id 0.
    EXPECT_EQ(BoxOf(boxObject)->GetMaterial().GetInstanceID(), material->GetInstanceID());
    box->set_sharedMaterial(nullptr);
    EXPECT_EQ(BoxOf(boxObject)->GetMaterial().GetInstanceID(), 0);
    // Destroyed after the collider has let go of it, so no reference to a dead material remains.
    DestroyObjectNow(material);

    ::GameObject* edgeObject = NewObject("Edge");
    auto* edge = AddNative<EdgeCollider2D>(edgeObject);
    Ref<VE::EdgeCollider2D> edgeWrapper =
        Ref<VE::EdgeCollider2D>::FromRaw(static_cast<VE::EdgeCollider2D*>(GetScriptingWrapper(edge)));
    // An edge needs at least two points. One point is refused with a log line, and the collider
    // keeps the two it was created with.
    auto points = objrt::Array<VE::Vector2>::New(1);
    LogCapture log;
    edgeWrapper->set_points(points);
    EXPECT_EQ(ui_test::Logged(log), std::vector<std::string>{"Invalid points assigned to 2D edge collider."});
    EXPECT_EQ(edge->GetPoints().Size(), 2u);
    // The first element is left at its zero value, so the line runs (0, 0), (1, 0), (2, 1) and is
    // accepted.
    auto three = objrt::Array<VE::Vector2>::New(3);
    (*three)[1] = VE::Vector2{1, 0};
    (*three)[2] = VE::Vector2{2, 1};
    edgeWrapper->set_points(three);
    EXPECT_EQ(edge->GetPoints().Size(), 3u);

    ::GameObject* polygonObject = NewObject("Polygon");
    auto* polygon = AddNative<PolygonCollider2D>(polygonObject);
    Ref<VE::PolygonCollider2D> polygonWrapper =
        Ref<VE::PolygonCollider2D>::FromRaw(static_cast<VE::PolygonCollider2D*>(GetScriptingWrapper(polygon)));
    // Null is accepted and clears the shape: no fixtures are left, yet the polygon still counts
    // one path.
    polygonWrapper->set_points(nullptr);
    EXPECT_TRUE(polygon->GetFixtures().Empty());
    EXPECT_EQ(polygon->GetPolygon().GetPathCount(), 1);
}

TEST_F(Physics2DScriptsTest, TheTwoDimensionalRaycasterAndMouseMessagesHitRealColliders)
{
    // An orthographic camera over the origin looking along +z; the pointer at the
    // screen's centre.
    ::GameObject* eye = NewObject("eye");
    // Ten units in front of the boxes, which puts them between the near plane at 0.3 and the far
    // plane at 1000.
    eye->GetTransformComponent()->SetPosition(Vector3f(0, 0, -10));
    auto* camera = AddNative<::Camera>(eye);
    ASSERT_NE(camera, nullptr);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    ::GameObject* body = Box("Body", Vector3f(0, 0, 0), Vector2f(2, 2), true);
    ::GameObject* part = Box("Part", Vector3f(0, 0, 0), Vector2f(1, 1), false);
    part->GetTransformComponent()->SetParent(body->GetTransformComponent());
    // Without this the body would fall away from under the pointer, taking its child along, as
    // frames are run.
    static_cast<Rigidbody2D*>(body->FindComponentOfExactClass(Rigidbody2D::kClassID))->SetGravityScale(0.0f);

    Frame(1);
    Ref<ES::EventSystem> system = Add<ES::EventSystem>(NewObject("system"));
    Ref<ES::Physics2DRaycaster> raycaster = Add<ES::Physics2DRaycaster>(eye);
    ES::PhysicsQueries::Install(nullptr);
    Ref<ES::PointerEventData> pointer = objrt::New<ES::PointerEventData>(system);
    // The centre of the 640 by 960 window, which the camera maps to the world origin, where both
    // boxes are.
    pointer->set_position(VE::Vector2{320, 480});
    Ref<ES::EventSystem::ResultList> results = objrt::New<ES::EventSystem::ResultList>();
    raycaster->Raycast(pointer, results);
    ASSERT_EQ(results->get_Count(), 2);
    std::vector<std::string> names;
    for (int32_t i = 0; i < results->get_Count(); ++i)
        names.push_back(results->get_Item(i).m_GameObject->get_name()->ToUtf8());
    // Both boxes lie at the same depth, so their order in the results is not relied on; sorting
    // the names makes the comparison independent of it. The raycaster names the object of each
    // collider, so the child appears as itself.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Body", "Part"}));
    EXPECT_EQ(results->get_Item(0).module, raycaster);

    // The mouse messages of a 2D collider on a child go to its rigid body's object.
    Add<MouseProbe2D>(body);
    Add<MouseProbe2D>(part);
    Seen().clear();
    // All bits set, so the camera's event mask excludes no layer.
    camera->SetEventMask(~0u);
    plat::TouchInjector::Get().Down(0, plat::Point{160.0f, 240.0f});
    // One frame lets the injected touch arrive as input before the mouse messages are worked out
    // from it by the direct call below.
    Frame();
    VE::SendMouseEvents::DoSendMouseEvents(0, 1);
    EXPECT_NE(std::find(Seen().begin(), Seen().end(), "Body:OnMouseEnter"), Seen().end());
    EXPECT_EQ(std::find(Seen().begin(), Seen().end(), "Part:OnMouseEnter"), Seen().end());
}

TEST_F(Physics2DScriptsTest, CollidersAddedAtRunTimeFitTheMeshBounds)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, 0));
    // A bounding box is given as centre and half extents: x runs from 0 to 2 and y from -1.5 to
    // 2.5, which is a size of 2 by 4 around (1, 0.5).
    mesh->SetLocalAABB(AABB(Vector3f(1, 0.5f, 0), Vector3f(1, 2, 3)));
    ::GameObject* shaped = NewObject("Shaped");
    // The mesh has to be in place before the colliders, since they take their fit at the moment
    // they are added.
    AddNative<MeshFilter>(shaped)->SetSharedMesh(PPtr<Mesh>(mesh));
    auto* box = AddNative<BoxCollider2D>(shaped);
    EXPECT_EQ(box->GetSize(), Vector2f(2, 4));
    EXPECT_EQ(box->GetCenter(), Vector2f(1, 0.5f));
    auto* circle = AddNative<CircleCollider2D>(shaped);
    // The radius is the larger half extent of x and y, here 2; the 3 along z does not count in two
    // dimensions.
    EXPECT_EQ(circle->m_Radius, 2.0f);
    auto* edge = AddNative<EdgeCollider2D>(shaped);
    // The edge crosses the full width of the bounds at their middle height, from (0, 0.5) to (2,
    // 0.5).
    ASSERT_EQ(edge->GetPoints().Size(), 2u);
    EXPECT_EQ(edge->GetPoints()[0], Vector2f(0, 0.5f));
    EXPECT_EQ(edge->GetPoints()[1], Vector2f(2, 0.5f));
    // Without bounds: the defaults.
    ::GameObject* bare = NewObject("Bare");
    EXPECT_EQ(AddNative<BoxCollider2D>(bare)->GetSize(), Vector2f(1, 1));
    EXPECT_EQ(AddNative<CircleCollider2D>(bare)->m_Radius, 0.5f);
    // The object goes first because its mesh filter still refers to the mesh.
    DestroyObjectImmediate(shaped);
    DestroyObjectNow(mesh);
}

// Rigid bodies in the loop: poses between fixed steps, teleports, root motion.
class Rigidbody2DLoopTest : public Physics2DScriptsTest
{
protected:
    // Creates a body without a collider, so nothing can touch it and its motion is free fall or
    // what the test applies. The tests pass 1 for interpolation, 2 for extrapolation and 0 where
    // the shown pose does not matter.
    Rigidbody2D* Body(const Vector3f& position, uint8_t interpolate, bool kinematic = false)
    {
        ::GameObject* gameObject = NewObject("Body");
        gameObject->GetTransformComponent()->SetPosition(position);
        auto* body = AddNative<Rigidbody2D>(gameObject);
        body->SetInterpolate(interpolate);
        body->SetIsKinematic(kinematic);
        body->SetSleepingMode(0);
        return body;
    }
    // Time by which the current frame is past the latest fixed step. Both tests on shown poses
    // derive the expected position from it.
    static float Elapsed()
    {
        TimeManager* time = GetTimeManager();
        return static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedClock().time);
    }
    static Vector3f PositionOf(Rigidbody2D* body) { return body->GetGameObject().GetTransformComponent()->GetPosition(); }
};

TEST_F(Rigidbody2DLoopTest, InterpolatedBodiesShowPosesBetweenTheLastTwoSteps)
{
    // The z of 3 is there to show that writing back a 2D pose leaves the depth alone.
    Rigidbody2D* body = Body(Vector3f(0, 0, 3), 1);
    int between = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(1);
        // Until a step has left an earlier pose there is nothing to blend from, so such frames are
        // skipped.
        if (!body->HasPreviousPose())
            continue;
        const float step = GetTimeManager()->GetFixedDeltaTime();
        // The share of the step that has passed, held within 0 and 1. With a step of 0.02 and
        // 0.005 elapsed it is 0.25, and the shown height is three quarters of the previous pose
        // plus one quarter of the target.
        const float t = std::min(1.0f, std::max(0.0f, Elapsed() / step));
        const float expected = body->GetPreviousPose().position.y * (1 - t) + body->GetTargetPose().position.y * t;
        EXPECT_NEAR(PositionOf(body).y, expected, 1e-5f) << frame;
        EXPECT_FLOAT_EQ(PositionOf(body).z, 3.0f);
        between += t > 0.0f && t < 1.0f;
    }
    // At t 0 or 1 the blend equals one of the two poses and would prove nothing, so enough frames
    // must have fallen strictly between them.
    EXPECT_GT(between, 5);
    // A move by script is a teleport: no pose between the old place and the new one.
    body->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(4, 4, 3));
    // Checked without running a frame: setting the position drops the previous pose at once.
    EXPECT_FALSE(body->HasPreviousPose());
}

TEST_F(Rigidbody2DLoopTest, ExtrapolatedBodiesRunAheadAlongTheirVelocity)
{
    Rigidbody2D* body = Body(Vector3f(0, 0, 0), 2);
    int ahead = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(1);
        if (!body->HasPreviousPose())
            continue;
        const float elapsed = Elapsed();
        // The shown pose goes on from the last step at the current velocity: at -2 units a second
        // and 0.005 elapsed it lies 0.01 below the target pose.
        EXPECT_NEAR(PositionOf(body).y, body->GetTargetPose().position.y + body->GetVelocity().y * elapsed, 1e-4f);
        ahead += elapsed > 0.0f;
    }
    // With nothing elapsed the prediction is the target pose itself, so some frames must really
    // have run ahead.
    EXPECT_GT(ahead, 5);
}

TEST_F(Rigidbody2DLoopTest, RootMotionMovesKinematicBodiesAndSteersDynamicOnes)
{
    Rigidbody2D* kinematic = Body(Vector3f(1, 1, 0), 0, true);
    AnimatorMoveArgs move;
    move.deltaPosition = Vector3f(1, 2, 0);
    move.targetRotation = Quaternionf(0, 0, std::sin(0.7853982f), std::cos(0.7853982f)); // 90 degrees
    // The message carries a pointer, not a copy. The receiver sets the handled flag in this very
    // object, and the object has to live until the broadcast returns.
    MessageData data = MessageData::Pointer(kMessageParameterAnimatorMove, &move);
    kinematic->GetGameObject().BroadcastToComponents(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(move.handled);
    // Read straight from the physics body with no step in between: a kinematic body takes the
    // whole move at once, (1, 1) + (1, 2) = (2, 3), and the target's quarter turn with it.
    EXPECT_EQ(GetBox2DBodyPosition(kinematic->GetBody()), Vector2f(2, 3));
    EXPECT_NEAR(GetBox2DBodyAngle(kinematic->GetBody()), 1.5707964f, 1e-6f);
    // Handled moves are not applied twice.
    kinematic->ApplyRootMotion(move);
    EXPECT_EQ(GetBox2DBodyPosition(kinematic->GetBody()), Vector2f(2, 3));

    // A dynamic body with gravity weight 1 keeps its fall and takes x from the animation.
    Rigidbody2D* dynamic = Body(Vector3f(-5, 0, 0), 0);
    // Ten frames give the body a downward speed, so that the test can tell a kept fall from one
    // reset to zero.
    Frame(10);
    const float fall = dynamic->GetVelocity().y;
    ASSERT_LT(fall, 0.0f);
    AnimatorMoveArgs walk;
    walk.deltaPosition = Vector3f(0.5f, 0, 0);
    walk.gravityWeight = 1.0f;
    dynamic->ApplyRootMotion(walk);
    // The animation's shift becomes a velocity over the frame: 0.5 units in a frame of 0.02
    // seconds would be 25 units a second. The vertical speed must stay exactly equal, not just
    // close.
    EXPECT_NEAR(dynamic->GetVelocity().x, 0.5f / GetTimeManager()->GetDeltaTime(), 1e-3f);
    EXPECT_EQ(dynamic->GetVelocity().y, fall);
    // Turning towards a target: the step's angular velocity, restored after the step.
    AnimatorMoveArgs turn;
    turn.targetRotation = move.targetRotation;
    turn.gravityWeight = 1.0f;
    dynamic->ApplyRootMotion(turn);
    // The speed is chosen so that a single fixed step covers the whole quarter turn: with a step
    // of 0.02 seconds, 1.5708 / 0.02 is about 78.5 radians a second.
    EXPECT_NEAR(GetBox2DBodyAngularVelocity(dynamic->GetBody()), 1.5707964f / GetTimeManager()->GetFixedDeltaTime(),
                1e-2f);
    // While the turn is pending the wrapper answers with the body's own speed from before it, so
    // scripts do not see the temporary one held by the physics body.
    EXPECT_NEAR(dynamic->GetAngularVelocity(), 0.0f, 1e-3f); // the saved one, in degrees
    // Calls the fixed physics hook directly to advance by one step, so the state is read right
    // after the turn is done: the angle reached and the former angular velocity back in place.
    GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    EXPECT_NEAR(GetBox2DBodyAngularVelocity(dynamic->GetBody()), 0.0f, 1e-3f);
    EXPECT_NEAR(GetBox2DBodyAngle(dynamic->GetBody()), 1.5707964f, 1e-3f);
}
} // namespace physics2d_scripts_test

using namespace objrt::attrs;

// Makes the probe known to the script runtime under the engine's message names. The handlers are
// registered as private, so the tests also show that messages reach handlers that are not public.
OBJRT_REGISTER(physics2d_scripts_test::ContactProbe, "Physics2DTests", "ContactProbe")
{
    using T = physics2d_scripts_test::ContactProbe;
    c.Field("destroyOnEnter", &T::destroyOnEnter, Public);
    // Public so that it can be read from outside, but left out of serialization because it holds a
    // passing result and not a setting.
    c.Field("last", &T::last, Public | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnCollisionEnter2D", &T::OnCollisionEnter2D, Private);
    c.Method("OnCollisionStay2D", &T::OnCollisionStay2D, Private);
    c.Method("OnCollisionExit2D", &T::OnCollisionExit2D, Private);
    c.Method("OnTriggerEnter2D", &T::OnTriggerEnter2D, Private);
    c.Method("OnTriggerStay2D", &T::OnTriggerStay2D, Private);
    c.Method("OnTriggerExit2D", &T::OnTriggerExit2D, Private);
}

OBJRT_REGISTER(physics2d_scripts_test::MouseProbe2D, "Physics2DTests", "MouseProbe2D")
{
    using T = physics2d_scripts_test::MouseProbe2D;
    c.Ctor(&T::ctor);
    c.Method("OnMouseEnter", &T::OnMouseEnter, Private);
}
