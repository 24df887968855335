// The script side of the box colliders: Physics.Raycast and RaycastAll over the bridge
// (direction checks, layers, enabled colliders, the hit's typed collider), the collider
// wrappers' members, the event system's 3D queries answering from the same scene, the
// gravity, ray test and sphere overlap calls, and the Collision a receiving side sees.
#include "api/ui/eventsystems/Raycasters.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include <algorithm>
#include <limits>
#include <set>

namespace
{
using namespace widget_events_test;
constexpr float kInf = std::numeric_limits<float>::infinity();

class PhysicsScriptTest : public WidgetEventsTest
{
protected:
    // A box collider of size 2 at (x, y, z) on the layer, as its script wrapper.
    Ref<VE::BoxCollider> Box(const char* name, float x, float y, float z, int layer = 0)
    {
        ::GameObject* gameObject = NewObject(name, nullptr, layer);
        gameObject->GetTransformComponent()->SetPosition(Vector3f(x, y, z));
        AddNative<BoxCollider>(gameObject)->SetSize(Vector3f(2, 2, 2));
        return Script(gameObject)->get_collider().Cast<VE::BoxCollider>();
    }
    static VE::Ray Forward() { return VE::Ray(VE::Vector3{0, 0, -10}, VE::Vector3{0, 0, 1}); }
};

TEST_F(PhysicsScriptTest, ARayHitReturnsTheTypedColliderAtItsDistance)
{
    Ref<VE::BoxCollider> box = Box("box", 0, 0, 5);
    ASSERT_TRUE(box);
    VE::RaycastHit hit{};
    ASSERT_TRUE(VE::Physics::Raycast(Forward(), hit));
    EXPECT_EQ(hit.get_collider().Raw(), box.Raw());
    EXPECT_EQ(hit.get_collider()->klass(), objrt::ClassOf<VE::BoxCollider>());
    EXPECT_FLOAT_EQ(hit.get_distance(), 14.0f);
    EXPECT_FLOAT_EQ(hit.get_point().z, 4.0f);
    EXPECT_FLOAT_EQ(hit.get_normal().z, -1.0f);
    // A short direction that is still long enough is made a unit one.
    VE::RaycastHit shortHit{};
    ASSERT_TRUE(VE::Physics::Raycast(VE::Vector3{0, 0, -10}, VE::Vector3{0, 0, 1e-4f}, shortHit, kInf, -1));
    EXPECT_FLOAT_EQ(shortHit.get_distance(), 14.0f);
}

TEST_F(PhysicsScriptTest, AZeroDirectionHitsNothingEvenFromInsideABox)
{
    Box("box", 0, 0, 0);
    VE::RaycastHit hit{};
    hit.m_Distance = 7.0f;
    for (VE::Vector3 direction : {VE::Vector3{0, 0, 0}, VE::Vector3{0, 0, 5e-6f}})
    {
        EXPECT_FALSE(VE::Physics::Raycast(VE::Vector3{0, 0, 0}, direction, hit, kInf, -1));
        EXPECT_FALSE(hit.get_collider());
        EXPECT_EQ(hit.get_distance(), 7.0f); // the rest of the record is left as it was
        Ref<VE::Physics::Hits> all = VE::Physics::RaycastAll(VE::Vector3{0, 0, 0}, direction, kInf, -1);
        ASSERT_TRUE(all);
        EXPECT_EQ(all->Length(), 0);
    }
}

TEST_F(PhysicsScriptTest, RaycastAllReturnsEveryBoxOnTheRayOnTheMasksLayers)
{
    Ref<VE::BoxCollider> a = Box("a", 0, 0, 0);
    Ref<VE::BoxCollider> b = Box("b", 0, 0, 5);
    Box("c", 0, 0, 10, 8);
    Box("aside", 10, 0, 5);
    auto names = [](const Ref<VE::Physics::Hits>& hits) {
        std::set<std::string> seen;
        for (int32_t i = 0; i < hits->Length(); ++i)
            seen.insert(objrt::ToUtf8((*hits)[i].get_collider()->get_gameObject()->get_name()));
        return seen;
    };
    EXPECT_EQ(names(VE::Physics::RaycastAll(Forward(), kInf, -1)), (std::set<std::string>{"a", "b", "c"}));
    // Layer 8 masked out; then a disabled collider.
    EXPECT_EQ(names(VE::Physics::RaycastAll(Forward(), kInf, ~(1 << 8))), (std::set<std::string>{"a", "b"}));
    a->set_enabled(false);
    EXPECT_FALSE(a->get_enabled());
    EXPECT_EQ(names(VE::Physics::RaycastAll(Forward(), kInf, ~(1 << 8))), (std::set<std::string>{"b"}));
    VE::RaycastHit hit{};
    ASSERT_TRUE(VE::Physics::Raycast(Forward(), hit, kInf, -1));
    EXPECT_EQ(hit.get_collider().Raw(), b.Raw());
}

TEST_F(PhysicsScriptTest, TheDefaultLayersLeaveOutIgnoreRaycast)
{
    Box("ignored", 0, 0, 5, 2);
    VE::RaycastHit hit{};
    EXPECT_FALSE(VE::Physics::Raycast(Forward(), hit));
    EXPECT_TRUE(VE::Physics::Raycast(Forward(), hit, kInf, -1));
}

TEST_F(PhysicsScriptTest, TheBoxsCentreSizeAndBoundsThroughItsWrapper)
{
    Ref<VE::BoxCollider> box = Box("box", 10, 0, 0);
    box->set_size(VE::Vector3{4, 6, 0});
    box->set_center(VE::Vector3{1, 0, 0});
    EXPECT_EQ(box->get_size().y, 6.0f);
    EXPECT_EQ(box->get_center().x, 1.0f);
    const VE::Bounds bounds = box->get_bounds();
    EXPECT_EQ(bounds.m_Center.x, 11.0f);
    EXPECT_EQ(bounds.m_Extents.x, 2.0f);
    EXPECT_EQ(bounds.m_Extents.y, 3.0f);
    EXPECT_EQ(bounds.m_Extents.z, 0.0f);
    // A trigger is hit like any other box.
    box->set_isTrigger(true);
    VE::RaycastHit hit{};
    EXPECT_TRUE(VE::Physics::Raycast(VE::Ray(VE::Vector3{11, 0, -10}, VE::Vector3{0, 0, 1}), hit));
}

TEST_F(PhysicsScriptTest, TheEventSystemsQueriesAnswerFromThePhysicsScene)
{
    namespace ES = VE::EventSystems;
    ES::PhysicsQueries::Install(nullptr);
    Box("near", 0, 0, 0);
    Box("far", 0, 0, 5);
    Ref<ES::PhysicsQuery::HitList> hits = objrt::New<ES::PhysicsQuery::HitList>();
    ES::PhysicsQueries::RaycastAll(Forward(), 100.0f, -1, hits);
    std::set<std::string> names;
    for (int32_t i = 0; i < hits->get_Count(); ++i)
        names.insert(objrt::ToUtf8(hits->get_Item(i).gameObject->get_name()));
    EXPECT_EQ(names, (std::set<std::string>{"near", "far"}));
    ES::PhysicsHit nearest{};
    ASSERT_TRUE(ES::PhysicsQueries::Raycast(Forward(), 100.0f, -1, nearest));
    EXPECT_EQ(objrt::ToUtf8(nearest.gameObject->get_name()), "near");
    EXPECT_FLOAT_EQ(nearest.distance, 9.0f);
    EXPECT_FALSE(ES::PhysicsQueries::Raycast(Forward(), 8.0f, -1, nearest));
}
// A collision as each side's script sees it: the other side's body and collider, the
// relative velocity and the points' normals negated for side 1, the colliders swapped.
TEST_F(PhysicsScriptTest, ACollisionShowsTheOtherSideToEachReceiver)
{
    Ref<VE::BoxCollider> a = Box("a", 0, 0, 0);
    Ref<VE::BoxCollider> b = Box("b", 5, 0, 0);
    auto* colliderA = static_cast<::Collider*>(Object::FindByInstanceID(a->GetInstanceID()));
    auto* colliderB = static_cast<::Collider*>(Object::FindByInstanceID(b->GetInstanceID()));
    ContactRecord record;
    record.events = 2;
    record.colliders[0] = colliderA;
    record.colliders[1] = colliderB;
    record.relativeVelocity = Vector3f(1, 2, 3);
    record.points.push_back(ContactPointRecord{colliderA, colliderB, Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    for (uint8_t side : {0, 1})
    {
        SCOPED_TRACE(int(side));
        record.receiverSide = side;
        Ref<VE::Collision> collision =
            Ref<VE::Collision>::FromRaw(static_cast<VE::Collision*>(MakeCollisionScriptObject(&record)));
        ASSERT_TRUE(collision);
        const float sign = side == 1 ? 1.0f : -1.0f;
        EXPECT_EQ(collision->get_relativeVelocity().y, 2.0f * sign);
        EXPECT_EQ(collision->get_collider().Raw(), (side == 0 ? b : a).Raw());
        EXPECT_FALSE(collision->get_rigidbody());
        EXPECT_EQ(collision->get_gameObject()->get_name()->ToUtf8(), side == 0 ? "b" : "a");
        ASSERT_EQ(collision->get_contacts()->Length(), 1);
        VE::ContactPoint point = (*collision->get_contacts())[0];
        EXPECT_EQ(point.get_normal().y, side == 1 ? -1.0f : 1.0f);
        EXPECT_EQ(point.get_thisCollider().Raw(), (side == 0 ? a : b).Raw());
        EXPECT_EQ(point.get_otherCollider().Raw(), (side == 0 ? b : a).Raw());
    }
}

TEST_F(PhysicsScriptTest, GravityRaycastTestAndOverlapSphereOverTheBridge)
{
    Ref<VE::BoxCollider> box = Box("box", 0, 0, 5);
    EXPECT_EQ(VE::Physics::get_gravity().y, GetPhysicsManager() ? GetPhysicsManager()->GetGravity().y : -9.81f);
    EXPECT_TRUE(VE::Physics::Raycast(VE::Vector3{0, 0, -10}, VE::Vector3{0, 0, 1}, kInf));
    EXPECT_FALSE(VE::Physics::Raycast(VE::Vector3{0, 0, -10}, VE::Vector3{0, 0, 1}, 10.0f));
    Ref<VE::Physics::Colliders> found = VE::Physics::OverlapSphere(VE::Vector3{0, 0, 5}, 0.5f);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->Length(), 1);
    EXPECT_EQ((*found)[0].Raw(), box.Raw());
    EXPECT_FALSE(box->get_attachedRigidbody());
}
} // namespace

namespace
{
class PhysicsRayTestTest : public PhysicsScriptTest
{
};
}

// The ray forms without a hit record: the ray's origin and direction, the distance and the
// mask (the default layers without one) go to the engine's ray test.
TEST_F(PhysicsRayTestTest, TheRayFormsWithoutAHitRecordTestTheRaysOwnSegmentAndMask)
{
    Box("ignored", 0, 0, 5, 2);
    Box("far", 0, 0, 20, 0);
    struct Case
    {
        VE::Ray ray;
        float distance;
        int32_t mask; // 0: the form without a mask
        bool hit;
    };
    const VE::Ray away(VE::Vector3{0, 0, -10}, VE::Vector3{0, 0, -1});
    const Case cases[] = {
        {Forward(), kInf, 0, true},          // passes the ignored box, reaches the far one
        {Forward(), 20.0f, 0, false},        // the far box starts at 29
        {Forward(), 20.0f, -1, true},        // all layers: the ignored box at 14
        {Forward(), 10.0f, -1, false},       // short of both
        {Forward(), kInf, 1 << 2, true},     // only the ignored layer
        {Forward(), 20.0f, ~(1 << 0), true}, // the ignored box's layer is in the mask
        {Forward(), kInf, 1 << 3, false},    // no box on the layer
        {away, kInf, -1, false},             // the ray's own direction is used
    };
    for (const Case& c : cases)
    {
        const bool got = c.mask == 0 ? VE::Physics::Raycast(c.ray, c.distance)
                                     : VE::Physics::Raycast(c.ray, c.distance, c.mask);
        EXPECT_EQ(got, c.hit) << "distance " << c.distance << " mask " << c.mask;
    }
}
