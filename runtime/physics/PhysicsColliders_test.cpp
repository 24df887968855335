// The primitive colliders' kit shapes (dimensions under scale, fitting to bounds, triggers,
// invalid values, enabling), their attachment to rigid bodies, and the scene's queries
// (masks, every hit, overlaps, the batched segments of the IRaycast interface).
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <thread>

using physics_test::PhysicsFixture;

namespace
{
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
const char* const kIllegal =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";

class PhysicsCollidersTest : public PhysicsFixture
{
};

TEST_F(PhysicsCollidersTest, WorldDimensionsFollowTheScale)
{
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    box->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(-2, 1, 1));
    ASSERT_TRUE(box->HasShape());
    EXPECT_EQ(box->GetShape()->GetDimensions(), Vector3f(1.0f, 0.5f, 0.5f));

    SphereCollider* sphere = Collide<SphereCollider>("sphere", Vector3f(5, 0, 0));
    sphere->SetRadius(0.0f);
    EXPECT_EQ(sphere->GetShape()->GetRadius(), 1e-5f);
    sphere->SetRadius(1.0f);
    sphere->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(0, 0, 0));
    EXPECT_EQ(sphere->GetShape()->GetRadius(), 1e-5f);

    // A Y capsule: radius from the larger of x and z, the cylinder from y less the caps.
    CapsuleCollider* capsule = Collide<CapsuleCollider>("capsule", Vector3f(-5, 0, 0));
    capsule->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(3, 1, 1));
    EXPECT_FLOAT_EQ(capsule->GetShape()->GetRadius(), 1.5f);
    EXPECT_EQ(capsule->GetShape()->GetHeight(), 1e-5f);

    RaycastCollider* ray = Collide<RaycastCollider>("ray", Vector3f(0, 5, 0));
    EXPECT_EQ(ray->GetShape()->GetRadius(), 1e-5f);
    ray->SetIsTrigger(true);
    ray->Recreate();
    EXPECT_EQ(ray->GetShape()->GetRadius(), 0.05f);
    EXPECT_FLOAT_EQ(ray->GetShape()->GetHeight(), 1.0f);
}

// A box given its size and centre again keeps the shape where working them out afresh
// would put it, whatever changed since they were last applied: a rotation under a
// non-uniform parent (the world extents change with no scale change told), a change
// waiting to be told, a re-parenting that keeps the world pose.
TEST_F(PhysicsCollidersTest, ABoxGivenItsValuesAgainMatchesItsWorldValues)
{
    GameObject* parent = NewObject("parent", Vector3f(1, 2, 3));
    parent->GetTransformComponent()->SetLocalScale(Vector3f(2, 1, 0.5f));
    parent->Activate();
    BoxCollider* box = Collide<BoxCollider>("box", Vector3f(0, 0, 0), 0, parent);
    box->SetSize(Vector3f(1, 3, 2));
    box->SetCenter(Vector3f(0.5f, 0, -1));
    Transform* transform = box->GetGameObject().GetTransformComponent();
    GameObject* other = NewObject("other", Vector3f(-4, 0, 0));
    other->GetTransformComponent()->SetLocalScale(Vector3f(1, 3, 1));
    other->Activate();

    const std::pair<const char*, std::function<void()>> steps[] = {
        {"nothing", [] {}},
        {"turned under a non-uniform parent",
         [&] { transform->SetLocalRotation(Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f))); }},
        {"moved, not yet told", [&] { transform->SetLocalPositionDeferred(Vector3f(0, 4, 0)); }},
        {"scaled, not yet told", [&] { transform->SetLocalScaleDeferred(Vector3f(3, 1, 1)); }},
        {"told", [&] { transform->FlushDeferredChanges(); }},
        {"re-parented keeping the world pose",
         [&] { ASSERT_TRUE(transform->SetParent(other->GetTransformComponent(), true)); }},
    };
    for (const auto& [name, step] : steps)
    {
        step();
        box->SetSize(box->GetSize());
        box->SetCenter(box->GetCenter());
        ASSERT_TRUE(box->HasShape()) << name;
        EXPECT_EQ(box->GetShape()->GetDimensions(), box->GetWorldExtents()) << name;
        EXPECT_EQ(box->GetShape()->GetGlobalPose().position, transform->TransformPoint(box->GetCenter())) << name;
    }
}

TEST_F(PhysicsCollidersTest, CollidersFitTheMeshBoundsWhenAddedFromCode)
{
    GameObject* gameObject = NewObject("fit", Vector3f(0, 0, 0));
    Mesh* mesh = Quad();
    mesh->SetLocalAABB(AABB(Vector3f(0, 1, 0), Vector3f(1, 2, 0.5f)));
    Add<MeshFilter>(*gameObject)->SetSharedMesh(mesh);
    auto* capsule = Add<CapsuleCollider>(*gameObject);
    capsule->ResetWithContext();
    EXPECT_EQ(capsule->GetRadius(), 1.0f);
    EXPECT_EQ(capsule->GetHeight(), 4.0f);
    EXPECT_EQ(capsule->GetCenter(), Vector3f(0, 1, 0));
    auto* box = Add<BoxCollider>(*gameObject);
    box->ResetWithContext();
    EXPECT_EQ(box->GetSize(), Vector3f(2, 4, 1));
    auto* sphere = Add<SphereCollider>(*gameObject);
    sphere->ResetWithContext();
    EXPECT_EQ(sphere->GetRadius(), 2.0f);

    // Without bounds the defaults.
    GameObject* bare = NewObject("bare", Vector3f(0, 0, 0));
    auto* plain = Add<CapsuleCollider>(*bare);
    plain->SetRadius(3.0f);
    plain->ResetWithContext();
    EXPECT_EQ(plain->GetRadius(), 0.5f);
    EXPECT_EQ(plain->GetHeight(), 1.0f);
}

TEST_F(PhysicsCollidersTest, ValuesThatAreNotFiniteGiveTheMessageAndNoShape)
{
    LogCapture log;
    BoxCollider* box = Box("box", Vector3f(0, 0, 5), Vector3f(2, 2, 2));
    box->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(kNotANumber, 1, 1));
    EXPECT_FALSE(box->HasShape());
    EXPECT_GE(log.CountMessages(kIllegal), 1);
    RaycastHitRecord hit{};
    EXPECT_FALSE(RaycastClosest(Forward(), kInfinity, hit, ~0u));
    // Finite again: the shape comes back.
    box->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(box->HasShape());
    EXPECT_TRUE(RaycastClosest(Forward(), kInfinity, hit, ~0u));

    // Made with a NaN size: refused at creation.
    GameObject* gameObject = NewObject("nan", Vector3f(0, 0, 0));
    BoxCollider* bad = Add<BoxCollider>(*gameObject);
    bad->SetSize(Vector3f(kNotANumber, 1, 1));
    const int before = log.CountMessages(kIllegal);
    gameObject->Activate();
    EXPECT_FALSE(bad->HasShape());
    EXPECT_EQ(log.CountMessages(kIllegal), before + 1);
}

TEST_F(PhysicsCollidersTest, DisablingReleasesTheShapeAndItsStaticActor)
{
    kit::Scene& scene = *GetPhysicsScene();
    const int actors = scene.GetActorCount();
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    EXPECT_EQ(scene.GetActorCount(), actors + 1);
    box->SetEnabled(false);
    EXPECT_FALSE(box->HasShape());
    EXPECT_EQ(scene.GetActorCount(), actors);
    box->SetEnabled(true);
    EXPECT_TRUE(box->HasShape());
    box->GetGameObject().SetActive(0);
    EXPECT_FALSE(box->HasShape());
    box->GetGameObject().SetActive(1);
    EXPECT_TRUE(box->HasShape());
    EXPECT_EQ(scene.GetActorCount(), actors + 1);
}

TEST_F(PhysicsCollidersTest, ATriggerIsSkippedByRaysWhenTheyDoNotHitTriggersUntilMadeSolid)
{
    manager->SetRaycastsHitTriggers(false);
    BoxCollider* box = Box("trigger", Vector3f(0, 0, 5), Vector3f(2, 2, 2));
    box->SetIsTrigger(true);
    RaycastHitRecord hit{};
    EXPECT_FALSE(RaycastClosest(Forward(), kInfinity, hit, ~0u));
    EXPECT_FALSE(RaycastTest(Forward(), kInfinity, ~0u));
    // Overlaps see triggers.
    const std::vector<Collider*>& found = manager->OverlapSphere(Vector3f(0, 0, 5), 0.5f, ~0u);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], box);
    box->SetIsTrigger(false);
    EXPECT_TRUE(RaycastClosest(Forward(), kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, box);
}

TEST_F(PhysicsCollidersTest, CollidersUnderARigidBodyShareItsActor)
{
    GameObject* root = NewObject("root", Vector3f(1, 0, 0));
    Rigidbody* body = Add<Rigidbody>(*root);
    root->Activate();
    GameObject* middle = NewObject("middle", Vector3f(1, 0, 0));
    middle->GetTransformComponent()->SetParent(root->GetTransformComponent(), true);
    middle->Activate();
    BoxCollider* child = Collide<BoxCollider>("child", Vector3f(1, 2, 0), 0, middle);
    ASSERT_TRUE(child->HasShape());
    EXPECT_EQ(child->GetRigidbody(), body);
    EXPECT_EQ(&child->GetShape()->GetActor(), body->GetActor());
    EXPECT_EQ(child->GetShape()->GetLocalPose().position, Vector3f(0, 2, 0));
    // Moving the body moves the shape.
    root->GetTransformComponent()->SetPosition(Vector3f(1, 10, 0));
    RaycastHitRecord hit{};
    ASSERT_TRUE(RaycastClosest(Ray{Vector3f(1, 12, -10), Vector3f(0, 0, 1)}, kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, child);
    // Re-parented away from the body: a static actor.
    child->GetGameObject().GetTransformComponent()->SetParent(nullptr);
    ASSERT_TRUE(child->HasShape());
    EXPECT_EQ(child->GetRigidbody(), nullptr);
    // A body going away hands its colliders to static actors.
    BoxCollider* own = Add<BoxCollider>(*root);
    ASSERT_EQ(own->GetRigidbody(), body);
    DestroyObjectImmediate(body);
    ASSERT_TRUE(own->HasShape());
    EXPECT_EQ(own->GetRigidbody(), nullptr);
}

// A box resized and moved several times between queries, and told the pose and the
// values it already has, is found by rays where it ends, with its last extents: alone
// (its own static actor) and on a body (its actor's compound).
TEST_F(PhysicsCollidersTest, ABoxResizedAndMovedSeveralTimesAtOnceIsHitWhereItEnds)
{
    for (bool onBody : {false, true})
    {
        SCOPED_TRACE(onBody ? "on a body" : "alone");
        GameObject* gameObject = NewObject("box", Vector3f(0, 0, 5));
        if (onBody)
            Add<Rigidbody>(*gameObject)->SetIsKinematic(true);
        BoxCollider* box = Add<BoxCollider>(*gameObject);
        gameObject->Activate();
        ASSERT_TRUE(box->HasShape());
        ASSERT_EQ(box->GetRigidbody() != nullptr, onBody);
        Transform* transform = gameObject->GetTransformComponent();
        for (const Vector3f& size : {Vector3f(8, 8, 8), Vector3f(2, 2, 2)})
            box->SetSize(size);
        for (const Vector3f& position : {Vector3f(10, 0, 5), Vector3f(-10, 0, 5), Vector3f(3, 0, 5), Vector3f(3, 0, 5)})
            transform->SetPosition(position);
        // Wider after the last move: the rays find it out to its new sides.
        box->SetSize(Vector3f(4, 2, 2));
        box->SetSize(Vector3f(4, 2, 2));
        EXPECT_EQ(box->GetShape()->GetDimensions(), Vector3f(2, 1, 1));
        struct Probe
        {
            float x, y;
            bool hit;
        };
        auto check = [&](std::initializer_list<Probe> probes) {
            for (const Probe& probe : probes)
            {
                RaycastHitRecord hit{};
                EXPECT_EQ(RaycastClosest(Forward(probe.x, probe.y), kInfinity, hit, ~0u), probe.hit)
                    << probe.x << ", " << probe.y;
                if (probe.hit)
                {
                    EXPECT_EQ(hit.collider, box);
                }
            }
        };
        check({{3, 0, true}, {4.9f, 0, true}, {5.1f, 0, false}, {1.1f, 0, true}, {0.9f, 0, false},
               {3, 0.9f, true}, {3, 1.1f, false}, {10, 0, false}, {-10, 0, false}});
        // Back to the first size, the centre moved up and given again.
        box->SetSize(Vector3f(1, 1, 1));
        box->SetCenter(Vector3f(0, 1, 0));
        box->SetCenter(Vector3f(0, 1, 0));
        check({{3, 1.4f, true}, {3, 0.6f, true}, {3, 0.4f, false}, {3, 1.6f, false}, {4.9f, 1, false}});
        if (!onBody)
        {
            EXPECT_EQ(box->GetBounds(), AABB(Vector3f(3, 1, 5), Vector3f(0.5f, 0.5f, 0.5f)));
        }
        DestroyObjectImmediate(gameObject);
        check({{3, 1, false}});
    }
}

// A static box's moves, new centre and new size wait (the shape not told) until the scene
// or the shape is read; whichever read comes first finds the box where it now is, a kit
// shape taken before the moves included; prepared on this thread, batched rays from a
// worker find it there too. A box on a body is told at once.
TEST_F(PhysicsCollidersTest, AStaticBoxMovedAndReadAtOnceIsFoundWhereItNowIs)
{
    const Vector3f center(10, 1, 5), extents(2, 1, 1);
    const AABB bounds(center, extents);
    const Ray onNewSide = Forward(11.5f, 1.0f), onOldPlace = Forward(0, 0);
    struct Read
    {
        const char* name;
        std::function<bool(PhysicsManager&, BoxCollider&, kit::Shape&)> foundThere;
    };
    auto kitRay = [](kit::Scene& scene, const Ray& ray, kit::RaycastHit& hit) {
        return scene.RaycastClosest(ray.origin, ray.direction, kit::kAllShapes, hit, ~0u, 100.0f);
    };
    const Read reads[] = {
        {"the closest hit",
         [&](PhysicsManager&, BoxCollider& box, kit::Shape&) {
             RaycastHitRecord hit{}, old{};
             return RaycastClosest(onNewSide, kInfinity, hit, ~0u) && hit.collider == &box &&
                    !RaycastClosest(onOldPlace, kInfinity, old, ~0u);
         }},
        {"every hit",
         [&](PhysicsManager&, BoxCollider& box, kit::Shape&) {
             const std::vector<RaycastHitRecord> hits = RaycastAll(onNewSide, kInfinity, ~0u);
             return hits.size() == 1 && hits[0].collider == &box;
         }},
        {"a hit at all", [&](PhysicsManager&, BoxCollider&, kit::Shape&) { return RaycastTest(onNewSide, kInfinity, ~0u); }},
        {"an overlap",
         [&](PhysicsManager& physics, BoxCollider& box, kit::Shape&) {
             const std::vector<Collider*>& found = physics.OverlapSphere(Vector3f(11.9f, 1.9f, 5), 0.05f, ~0u);
             return found.size() == 1 && found[0] == &box;
         }},
        {"the collider's own ray",
         [&](PhysicsManager&, BoxCollider& box, kit::Shape&) {
             RaycastHitRecord hit{};
             return box.Raycast(onNewSide, kInfinity, hit) && hit.point == Vector3f(11.5f, 1, 4);
         }},
        {"the collider's bounds", [&](PhysicsManager&, BoxCollider& box, kit::Shape&) { return box.GetBounds() == bounds; }},
        {"the kit scene's ray",
         [&](PhysicsManager&, BoxCollider&, kit::Shape& shape) {
             kit::RaycastHit hit;
             return kitRay(*GetPhysicsScene(), onNewSide, hit) && hit.shape == &shape;
         }},
        {"the kit scene's boxes",
         [&](PhysicsManager&, BoxCollider&, kit::Shape& shape) {
             kit::Shape* found[4] = {};
             return GetPhysicsScene()->OverlapAABBShapes(AABB(Vector3f(11.9f, 1.9f, 5), Vector3f(0.05f, 0.05f, 0.05f)),
                                                         kit::kAllShapes, found, 4, ~0u) == 1 &&
                    found[0] == &shape;
         }},
        {"the kit shape's pose",
         [&](PhysicsManager&, BoxCollider&, kit::Shape& shape) {
             return shape.GetGlobalPose().position == center && shape.GetActor().GetGlobalPose().position == center;
         }},
        {"the kit shape's bounds and ray",
         [&](PhysicsManager&, BoxCollider&, kit::Shape& shape) {
             kit::RaycastHit hit;
             return shape.GetWorldBounds() == bounds && shape.Raycast(onNewSide.origin, onNewSide.direction, 100.0f, hit);
         }},
        {"batched rays on a worker, the world prepared on this thread first",
         [&](PhysicsManager&, BoxCollider& box, kit::Shape&) {
             IRaycast* raycast = GetIRaycast();
             raycast->PrepareForWorkerBatches();
             if (box.HasDeferredChanges() || GetPhysicsScene()->GetWaitingShapeCount() != 0)
                 return false;
             const BatchRay ray{0, onNewSide.origin, onNewSide.origin + onNewSide.direction * 100.0f};
             BatchRayHit hit{};
             int hits = 0;
             std::thread([&] { hits = raycast->BatchIntersect(&ray, 1, &hit, ~0u, true); }).join();
             return hits == 1 && hit.colliderInstanceID == box.GetInstanceID() && hit.point == Vector3f(11.5f, 1, 4);
         }},
        {"a step's contact test",
         [&](PhysicsManager&, BoxCollider&, kit::Shape& shape) {
             SphereCollider* probe = Collide<SphereCollider>("probe", Vector3f(11.9f, 1.9f, 5));
             probe->SetRadius(0.05f);
             Add<Rigidbody>(probe->GetGameObject())->SetIsKinematic(true);
             probe->Recreate();
             kit::Shape* probeShape = probe->GetShape();
             return probeShape && GetPhysicsScene()->ShapesTouch(*probeShape, shape);
         }},
    };
    for (const Read& read : reads)
    {
        SCOPED_TRACE(read.name);
        BoxCollider* box = Box("box", Vector3f(0, 0, 5), Vector3f(2, 2, 2));
        kit::Shape* shape = box->GetShape();
        ASSERT_NE(shape, nullptr);
        Transform* transform = box->GetGameObject().GetTransformComponent();
        for (const Vector3f& position : {Vector3f(-10, 0, 5), Vector3f(4, 0, 5), Vector3f(10, 0, 5)})
            transform->SetPosition(position);
        box->SetCenter(Vector3f(0, 1, 0));
        box->SetSize(Vector3f(4, 2, 2));
        EXPECT_TRUE(box->HasDeferredChanges());
        EXPECT_TRUE(read.foundThere(*manager, *box, *shape));
        EXPECT_FALSE(box->HasDeferredChanges());
        EXPECT_EQ(box->GetShape(), shape);
        EXPECT_EQ(shape->GetDimensions(), extents);
        DestroyObjectImmediate(&box->GetGameObject());
    }

    // Moved where its values are not finite: the first read gives the message and finds
    // nothing; a finite place brings the shape back.
    LogCapture log;
    BoxCollider* box = Box("box", Vector3f(0, 0, 5), Vector3f(2, 2, 2));
    Transform* transform = box->GetGameObject().GetTransformComponent();
    transform->SetPosition(Vector3f(kNotANumber, 0, 5));
    EXPECT_EQ(log.CountMessages(kIllegal), 0);
    RaycastHitRecord hit{};
    EXPECT_FALSE(RaycastClosest(Forward(), kInfinity, hit, ~0u));
    EXPECT_EQ(log.CountMessages(kIllegal), 1);
    EXPECT_FALSE(box->HasShape());
    transform->SetPosition(Vector3f(0, 0, 5));
    EXPECT_TRUE(RaycastClosest(Forward(), kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, box);

    // On a body the shape follows each change at once.
    GameObject* moving = NewObject("moving", Vector3f(0, 0, 20));
    Add<Rigidbody>(*moving)->SetIsKinematic(true);
    BoxCollider* carried = Add<BoxCollider>(*moving);
    moving->Activate();
    carried->SetCenter(Vector3f(0, 1, 0));
    EXPECT_FALSE(carried->HasDeferredChanges());
}

// A box's shape sits at its centre's world position and the world rotation exactly as the
// transform works them out, under rotated, non-uniform and mirrored parents, as it is
// made, turned, moved and given another centre.
TEST_F(PhysicsCollidersTest, ABoxShapeSitsWhereItsTransformPutsItsCentre)
{
    auto turn = [](float x, float y, float z, float degrees) {
        const float half = degrees * 0.5f * 3.14159265f / 180.0f;
        return Quaternionf(x * std::sin(half), y * std::sin(half), z * std::sin(half), std::cos(half));
    };
    struct Level
    {
        Vector3f position, scale;
        Quaternionf rotation;
    };
    const std::vector<std::vector<Level>> chains = {
        {{Vector3f(1, 2, 3), Vector3f(2, 1, 0.5f), turn(0, 0, 1, 30)}},
        {{Vector3f(-4, 0, 1), Vector3f(-1, 2, 1), turn(0, 1, 0, 45)},
         {Vector3f(0.5f, 1, 0), Vector3f(0.5f, 3, 1), turn(1, 0, 0, 20)}},
        {{Vector3f(0, 0, 10), Vector3f(3, 3, 3), Quaternionf::identity()},
         {Vector3f(1, -1, 0), Vector3f(1, -1, 2), turn(0, 0, 1, -60)},
         {Vector3f(0.25f, 0, -2), Vector3f(0.7f, 0.7f, 1.3f), turn(0.6f, 0.8f, 0, 75)}},
    };
    for (size_t c = 0; c < chains.size(); ++c)
    {
        SCOPED_TRACE(c);
        GameObject* parent = nullptr;
        BoxCollider* box = nullptr;
        for (size_t i = 0; i < chains[c].size(); ++i)
        {
            const Level& level = chains[c][i];
            const bool last = i + 1 == chains[c].size();
            GameObject* gameObject = NewObject(last ? "box" : "parent", Vector3f(0, 0, 0));
            Transform* transform = gameObject->GetTransformComponent();
            if (parent)
                transform->SetParent(parent->GetTransformComponent(), false);
            transform->SetLocalTRS(level.position, level.rotation, level.scale);
            if (last)
            {
                box = Add<BoxCollider>(*gameObject);
                box->SetCenter(Vector3f(0.5f, -1, 2));
            }
            gameObject->Activate();
            parent = gameObject;
        }
        ASSERT_TRUE(box && box->HasShape());
        Transform* transform = box->GetGameObject().GetTransformComponent();
        auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            const kit::Pose pose = box->GetShape()->GetGlobalPose();
            EXPECT_EQ(pose.position, transform->TransformPoint(box->GetCenter()));
            const Quaternionf q = transform->GetRotation();
            const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            const Quaternionf expected = q / length;
            EXPECT_EQ(pose.rotation.x, expected.x);
            EXPECT_EQ(pose.rotation.y, expected.y);
            EXPECT_EQ(pose.rotation.z, expected.z);
            EXPECT_EQ(pose.rotation.w, expected.w);
        };
        check("made");
        transform->SetLocalRotation(turn(0, 1, 0, 33));
        check("turned");
        transform->GetParent() ? transform->GetParent()->SetLocalPosition(Vector3f(7, -3, 2))
                               : transform->SetLocalPosition(Vector3f(7, -3, 2));
        check("moved");
        box->SetCenter(Vector3f(-1, 0.25f, 4));
        check("given another centre");
    }
}

// Static actors leave the scene in any order (disabled, destroyed) and come back; the
// others stay in it where they were.
TEST_F(PhysicsCollidersTest, CollidersLeavingInAnyOrderLeaveTheOthersInTheScene)
{
    kit::Scene& scene = *GetPhysicsScene();
    const int before = scene.GetActorCount();
    constexpr int kCount = 50;
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < kCount; ++i)
        boxes.push_back(Box("box", Vector3f(3.0f * static_cast<float>(i), 0, 5)));
    std::vector<bool> in(kCount, true), destroyed(kCount, false);
    auto check = [&](int round) {
        int expected = before;
        for (int i = 0; i < kCount; ++i)
        {
            expected += in[i] ? 1 : 0;
            RaycastHitRecord hit{};
            const bool found = RaycastClosest(Forward(3.0f * static_cast<float>(i)), kInfinity, hit, ~0u);
            ASSERT_EQ(found, in[i]) << "round " << round << ", box " << i;
            if (found)
            {
                EXPECT_EQ(hit.collider, boxes[i]);
            }
        }
        EXPECT_EQ(scene.GetActorCount(), expected) << round;
    };
    for (int round = 0; round < kCount; ++round)
    {
        const int i = round * 17 % kCount;
        if (round % 3 == 0)
        {
            DestroyObjectImmediate(&boxes[i]->GetGameObject());
            destroyed[i] = true;
        }
        else
            boxes[i]->SetEnabled(false);
        in[i] = false;
        if (round % 10 == 9)
            check(round);
        // Now and then one disabled earlier comes back.
        if (round % 7 == 6)
            for (int j = 0; j < kCount; ++j)
                if (!in[j] && !destroyed[j])
                {
                    boxes[j]->SetEnabled(true);
                    in[j] = true;
                    break;
                }
    }
    check(kCount);
    for (int i = 0; i < kCount; ++i)
        if (!destroyed[i])
            DestroyObjectImmediate(&boxes[i]->GetGameObject());
    EXPECT_EQ(scene.GetActorCount(), before);
}

// ---------------------------------------------------------------------------
// Queries

TEST_F(PhysicsCollidersTest, QueriesSeeTheMasksLayersOnly)
{
    Box("red", Vector3f(0, 0, 5), Vector3f(2, 2, 2), 8);
    RaycastHitRecord hit{};
    EXPECT_FALSE(RaycastClosest(Forward(), kInfinity, hit, 0u));
    EXPECT_TRUE(RaycastAll(Forward(), kInfinity, 0u).empty());
    EXPECT_FALSE(RaycastTest(Forward(), kInfinity, 0u));
    EXPECT_TRUE(manager->OverlapSphere(Vector3f(0, 0, 5), 3.0f, 0u).empty());
    EXPECT_FALSE(RaycastClosest(Forward(), kInfinity, hit, ~(1u << 8)));
    EXPECT_TRUE(RaycastClosest(Forward(), kInfinity, hit, 1u << 8));
    EXPECT_FLOAT_EQ(hit.distance, 14.0f);
    // The largest finite distance for +infinity; a shorter one misses.
    EXPECT_FALSE(RaycastClosest(Forward(), 13.9f, hit, ~0u));
}

TEST_F(PhysicsCollidersTest, RaycastAllReportsEveryShapeKindOnTheRay)
{
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    SphereCollider* sphere = Collide<SphereCollider>("sphere", Vector3f(0, 0, 5));
    CapsuleCollider* capsule = Collide<CapsuleCollider>("capsule", Vector3f(0, 0, 10));
    std::set<Collider*> hits;
    for (const RaycastHitRecord& hit : RaycastAll(Forward(), kInfinity, ~0u))
        hits.insert(hit.collider);
    EXPECT_EQ(hits, (std::set<Collider*>{box, sphere, capsule}));
    RaycastHitRecord hit{};
    ASSERT_TRUE(RaycastClosest(Forward(), kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, box);
    ASSERT_TRUE(RaycastClosest(Ray{Vector3f(0, 0, 2), Vector3f(0, 0, 1)}, kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    EXPECT_EQ(hit.normal, Vector3f(0, 0, -1));
    ASSERT_TRUE(RaycastClosest(Ray{Vector3f(0, 0, 7), Vector3f(0, 0, 1)}, kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
}

TEST_F(PhysicsCollidersTest, OverlapSphereFindsWhatItTouches)
{
    BoxCollider* near = Box("near", Vector3f(2, 0, 0));
    Box("far", Vector3f(6, 0, 0));
    SphereCollider* sphere = Collide<SphereCollider>("sphere", Vector3f(0, 2.4f, 0));
    Collide<SphereCollider>("beyond", Vector3f(0, -2.6f, 0));
    Box("corner", Vector3f(2.4f, 2.4f, 0)); // its bounds touch the sphere's, its box does not
    std::set<Collider*> found;
    for (Collider* collider : manager->OverlapSphere(Vector3f(0, 0, 0), 2.0f, ~0u))
        found.insert(collider);
    EXPECT_EQ(found, (std::set<Collider*>{near, sphere}));
}

TEST_F(PhysicsCollidersTest, TheBatchedQueryWritesOnlySegmentsThatHit)
{
    // 300 small boxes along x inside the batch's box, and one big box the rays meet.
    for (int i = 0; i < 300; ++i)
        Box("small", Vector3f(-15.0f + i * 0.1f, 20.0f, 0), Vector3f(0.01f, 0.01f, 0.01f));
    BoxCollider* wall = Box("wall", Vector3f(0, 0, 5), Vector3f(4, 4, 1));
    BoxCollider* trigger = Box("trigger", Vector3f(0, 0, 2), Vector3f(4, 4, 0.5f));
    trigger->SetIsTrigger(true);
    const BatchRay rays[] = {
        {0, Vector3f(0, 0, 0), Vector3f(0, 0, 10)},      // through the trigger to the wall
        {1, Vector3f(1, 1, 0), Vector3f(1, 1, 0)},       // zero length
        {2, Vector3f(10, 0, 0), Vector3f(10, 0, 10)},    // misses
        {3, Vector3f(-1, 0, 0), Vector3f(-1, 0, 10)},
        {4, Vector3f(-15, 20, -1), Vector3f(15, 20, -1)}, // through the small boxes' box
    };
    BatchRayHit hits[5];
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    const int count = raycast->BatchIntersect(rays, 5, hits, ~0u, false);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(hits[0].rayIndex, 0);
    EXPECT_EQ(hits[0].colliderInstanceID, wall->GetInstanceID());
    EXPECT_EQ(hits[0].hitValue, wall->GetInstanceID());
    EXPECT_FLOAT_EQ(hits[0].point.z, 4.5f);
    EXPECT_EQ(hits[1].rayIndex, 3);

    // Batches from several threads at once.
    std::vector<std::thread> threads;
    int counts[4] = {};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            BatchRayHit mine[5];
            counts[t] = raycast->BatchIntersect(rays, 5, mine, ~0u, false);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int c : counts)
        EXPECT_EQ(c, 2);
}

TEST_F(PhysicsCollidersTest, TheRaycastInterfaceReportsTheBodyOrTheCollider)
{
    BoxCollider* still = Box("still", Vector3f(0, 0, 5));
    RaycastHit hit{};
    ASSERT_TRUE(GetIRaycast()->Raycast(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInfinity, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, still->GetInstanceID());
    EXPECT_EQ(hit.bodyInstanceID, still->GetInstanceID());
    Rigidbody* body = Add<Rigidbody>(still->GetGameObject());
    ASSERT_TRUE(GetIRaycast()->Raycast(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInfinity, ~0u, hit));
    EXPECT_EQ(hit.bodyInstanceID, body->GetInstanceID());
}
}

namespace
{
// ---------------------------------------------------------------------------
// Mesh colliders

class MeshColliderTest : public PhysicsFixture
{
protected:
    // A unit cube (corners at ±0.5) as 8 vertices and 12 triangles.
    Mesh* Cube()
    {
        static const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                            {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                            {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
        static const int32_t faces[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        Mesh* mesh = Keep(mesh_test::NewMesh());
        mesh->SetVertices(corners, 8);
        mesh->SetTriangles(faces, 36, 0);
        return mesh;
    }
    MeshCollider* MeshAt(const char* name, const Vector3f& position, bool convex)
    {
        GameObject* gameObject = NewObject(name, position);
        auto* collider = Add<MeshCollider>(*gameObject);
        collider->SetConvex(convex);
        collider->SetSharedMesh(PPtr<Mesh>(Cube()));
        gameObject->Activate();
        return collider;
    }
};

TEST_F(MeshColliderTest, ACubeAsTrianglesAndAsAHullIsHitByRays)
{
    for (bool convex : {false, true})
    {
        SCOPED_TRACE(convex);
        MeshCollider* collider = MeshAt("cube", Vector3f(0, 0, 5), convex);
        ASSERT_TRUE(collider->HasShape());
        RaycastHitRecord hit{};
        ASSERT_TRUE(RaycastClosest(Forward(0.1f, 0.2f), kInfinity, hit, ~0u));
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        EXPECT_FALSE(RaycastClosest(Forward(0.7f, 0.0f), kInfinity, hit, ~0u));
        // Scaled by the transform.
        collider->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2, 2, 2));
        ASSERT_TRUE(RaycastClosest(Forward(0.7f, 0.0f), kInfinity, hit, ~0u));
        EXPECT_NEAR(hit.distance, 14.0f, 1e-3f);
        // Overlaps meet it.
        EXPECT_EQ(manager->OverlapSphere(Vector3f(0, 0, 3.5f), 0.6f, ~0u).size(), 1u);
        DestroyObjectImmediate(&collider->GetGameObject());
    }
}

TEST_F(MeshColliderTest, AConvexMeshOnABodyFallsOntoTheGround)
{
    Box("Ground", Vector3f(0, -0.25f, 0), Vector3f(10, 0.5f, 10));
    MeshCollider* collider = MeshAt("falling", Vector3f(0, 3, 0), true);
    Rigidbody* body = Add<Rigidbody>(collider->GetGameObject());
    ASSERT_EQ(collider->GetRigidbody(), body);
    for (int i = 0; i < 150; ++i)
        manager->FixedStep(0.02f);
    EXPECT_NEAR(body->GetPosition().y, 0.5f, 0.05f);
}

TEST_F(MeshColliderTest, CookedStreamsRoundTripAndBadStreamsAreRefused)
{
    const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t indices[3] = {0, 1, 2};
    std::vector<uint8_t> stream;
    ASSERT_TRUE(kit::CookMesh(false, vertices, 3, indices, 3, stream));
    std::unique_ptr<kit::MeshData> mesh = kit::CreateMeshFromStream(stream.data(), stream.size());
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->convex);
    ASSERT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->vertices[1], Vector3f(1, 0, 0));
    EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
    // Cooked twice, the same bytes.
    std::vector<uint8_t> again;
    ASSERT_TRUE(kit::CookMesh(false, vertices, 3, indices, 3, again));
    EXPECT_EQ(again, stream);

    LogCapture log;
    struct Case
    {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] ^= 1; }},
        {"version", [](std::vector<uint8_t>& b) { b[4] = 9; }},
        {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"one byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"vertex count beyond the bytes", [](std::vector<uint8_t>& b) { b[15] = 0x7F; }},
        {"index past the vertices", [](std::vector<uint8_t>& b) { b[b.size() - 4] = 3; }},
        {"NaN vertex", [](std::vector<uint8_t>& b) { b[23] = 0x7F, b[22] = 0xC0; }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = stream;
        c.spoil(bad);
        EXPECT_EQ(kit::CreateMeshFromStream(bad.data(), bad.size()), nullptr) << c.name;
    }
    EXPECT_EQ(kit::CreateMeshFromStream(nullptr, 0), nullptr);
    // Input the cooking refuses.
    const uint32_t past[3] = {0, 1, 5};
    EXPECT_FALSE(kit::CookMesh(false, vertices, 3, past, 3, stream));
    EXPECT_FALSE(kit::CookMesh(false, vertices, 3, indices, 2, stream));
}

TEST_F(MeshColliderTest, AStripMeshCooksAsItsTriangleList)
{
    // A quad in the plane z = 0 as a strip and as a list.
    const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    const int32_t strip[4] = {0, 1, 2, 3};
    const int32_t list[6] = {0, 1, 2, 2, 1, 3};
    Mesh* stripMesh = Keep(mesh_test::NewMesh());
    stripMesh->SetVertices(corners, 4);
    stripMesh->SetTriangles(strip, 4, 0, kMeshTriangleStrip);
    Mesh* listMesh = Keep(mesh_test::NewMesh());
    listMesh->SetVertices(corners, 4);
    listMesh->SetTriangles(list, 6, 0);
    MeshCollider* colliders[2] = {};
    Mesh* meshes[2] = {stripMesh, listMesh};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* gameObject = NewObject(i ? "list" : "strip", Vector3f(i * 10.0f, 0, 0));
        colliders[i] = Add<MeshCollider>(*gameObject);
        colliders[i]->SetSharedMesh(PPtr<Mesh>(meshes[i]));
        gameObject->Activate();
        ASSERT_NE(colliders[i]->GetCookedMesh(), nullptr);
    }
    EXPECT_EQ(colliders[0]->GetCookedMesh()->indices.size(), colliders[1]->GetCookedMesh()->indices.size());
    RaycastHitRecord hit{};
    for (int i = 0; i < 2; ++i)
        for (float y : {-0.5f, 0.5f})
        {
            ASSERT_TRUE(RaycastClosest(Forward(i * 10.0f + 0.5f, y), kInfinity, hit, ~0u)) << i;
            EXPECT_EQ(hit.collider, colliders[i]);
            EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
        }
}
}

namespace
{
// The sphere and the capsule follow their transforms alike: a static shape is hit where
// it moved to and with its new scale; on a body's actor the shape gets its pose in the
// body's frame and moves the body's centre of mass with it; a position that is not
// finite releases the shape (with the message) until a finite one brings it back.
template <class T>
class RoundColliderFollowsItsTransform : public PhysicsFixture
{
};
using RoundColliders = ::testing::Types<SphereCollider, CapsuleCollider>;
TYPED_TEST_SUITE(RoundColliderFollowsItsTransform, RoundColliders);

TYPED_TEST(RoundColliderFollowsItsTransform, StaticOnABodyAndNotFinite)
{
    LogCapture log;
    TypeParam* collider = this->template Collide<TypeParam>("round", Vector3f(0, 0, 0));
    Transform* transform = collider->GetGameObject().GetTransformComponent();
    ASSERT_TRUE(collider->HasShape());
    ASSERT_EQ(collider->GetRigidbody(), nullptr);

    // Static: moved, then scaled (radius 0.5 to 2, so a ray 1.5 off the centre hits it).
    transform->SetPosition(Vector3f(3, 0, 0));
    RaycastHitRecord hit{};
    ASSERT_TRUE(RaycastClosest(this->Forward(3), kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_FALSE(RaycastClosest(this->Forward(0), kInfinity, hit, ~0u));
    EXPECT_FALSE(RaycastClosest(this->Forward(4.5f), kInfinity, hit, ~0u));
    transform->SetLocalScale(Vector3f(4, 4, 4));
    EXPECT_FLOAT_EQ(collider->GetShape()->GetRadius(), 2.0f);
    ASSERT_TRUE(RaycastClosest(this->Forward(4.5f), kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, collider);
    transform->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(collider->GetShape()->GetRadius(), 0.5f);

    // Put under a body: its actor, the pose in the body's frame, the centre of mass at
    // the only shape, following the shape as it moves.
    GameObject* root = this->NewObject("root", Vector3f(0, 10, 0));
    Rigidbody* body = this->template Add<Rigidbody>(*root);
    root->Activate();
    ASSERT_TRUE(transform->SetParent(root->GetTransformComponent(), false));
    ASSERT_EQ(collider->GetRigidbody(), body);
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(&collider->GetShape()->GetActor(), body->GetActor());
    transform->SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(collider->GetShape()->GetLocalPose().position, Vector3f(2, 0, 0));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(2, 0, 0));
    transform->SetLocalPosition(Vector3f(0, 0, -1));
    EXPECT_EQ(collider->GetShape()->GetLocalPose().position, Vector3f(0, 0, -1));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0, 0, -1));

    // Not finite: no shape and the message; finite again: the shape back on the body.
    const int before = log.CountMessages(kIllegal);
    transform->SetLocalPosition(Vector3f(kNotANumber, 0, 0));
    EXPECT_FALSE(collider->HasShape());
    EXPECT_EQ(log.CountMessages(kIllegal), before + 1);
    transform->SetLocalPosition(Vector3f(1, 0, 0));
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetRigidbody(), body);
    EXPECT_EQ(collider->GetShape()->GetLocalPose().position, Vector3f(1, 0, 0));
}
}

namespace
{
using ContinuousShapeTest = PhysicsCollidersTest;

// A shape made on a body in the continuous mode against moving bodies carries the kit's
// flag for it; the other modes and static shapes do not.
TEST_F(ContinuousShapeTest, OnlyAMode2BodysShapesAskForDynamicContinuousCollision)
{
    for (int mode : {0, 1, 2})
    {
        GameObject* root = NewObject("body", Vector3f(3.0f * mode, 0, 0));
        Rigidbody* body = Add<Rigidbody>(*root);
        body->SetCollisionDetectionMode(mode);
        root->Activate();
        BoxCollider* box = Add<BoxCollider>(*root);
        ASSERT_TRUE(box->HasShape()) << mode;
        EXPECT_EQ(box->GetShape()->GetFlag(kit::kDynamicDynamicCcd), mode == 2) << mode;
    }
    BoxCollider* still = Box("static", Vector3f(0, 5, 0));
    ASSERT_TRUE(still->HasShape());
    EXPECT_FALSE(still->GetShape()->GetFlag(kit::kDynamicDynamicCcd));
}
}

namespace
{
// The unused-asset pass follows a box collider's and a mesh collider's references by
// direct field access: the game object and the physic material, then a mesh
// collider's shared mesh. Other colliders keep the general transfer.
class ColliderUnloadTraversalTest : public MeshColliderTest
{
};

TEST_F(ColliderUnloadTraversalTest, BoxAndMeshCollidersMarkTheirGameObjectMaterialAndMesh)
{
    struct RecordingMarker final : UnloadMarker
    {
        void MarkInstanceID(InstanceID id) override { marked.push_back(id); }
        std::vector<InstanceID> marked;
    };
    auto* material = static_cast<PhysicMaterial*>(
        Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->PostLoad(0);
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    box->SetMaterial(PPtr<PhysicMaterial>(material));
    MeshCollider* meshCollider = MeshAt("mesh", Vector3f(3, 0, 0), false);
    meshCollider->SetMaterial(PPtr<PhysicMaterial>(material));

    UnloadTraversal boxTraversal = GetUnloadTraversal(BoxCollider::kClassID);
    UnloadTraversal meshTraversal = GetUnloadTraversal(MeshCollider::kClassID);
    ASSERT_NE(boxTraversal, nullptr);
    ASSERT_NE(meshTraversal, nullptr);
    RecordingMarker boxMarks, meshMarks;
    boxTraversal(*box, boxMarks);
    meshTraversal(*meshCollider, meshMarks);
    EXPECT_EQ(boxMarks.marked,
              (std::vector<InstanceID>{box->GetGameObject().GetInstanceID(), material->GetInstanceID()}));
    EXPECT_EQ(meshMarks.marked,
              (std::vector<InstanceID>{meshCollider->GetGameObject().GetInstanceID(), material->GetInstanceID(),
                                       meshCollider->GetSharedMesh().GetInstanceID()}));
    EXPECT_NE(meshCollider->GetSharedMesh().GetInstanceID(), 0);
    EXPECT_EQ(GetUnloadTraversal(SphereCollider::kClassID), nullptr);

    DestroyObjectImmediate(&box->GetGameObject());
    DestroyObjectImmediate(&meshCollider->GetGameObject());
    DestroyObjectNow(material);
}

using MeshColliderEmptyMeshTest = MeshColliderTest;

// A mesh with no vertices or no triangles gives no shape, as a hull and as triangles; a
// mesh with both does.
TEST_F(MeshColliderEmptyMeshTest, AMeshWithoutVerticesOrTrianglesGivesNoShape)
{
    static const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const int32_t faces[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    struct Case
    {
        const char* name;
        bool vertices, triangles, shape;
    };
    const Case cases[] = {{"vertices, no triangles", true, false, false},
                          {"nothing", false, false, false},
                          {"vertices and triangles", true, true, true}};
    for (bool convex : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (convex ? " (hull)" : " (triangles)"));
            Mesh* mesh = Keep(mesh_test::NewMesh());
            if (c.vertices)
                mesh->SetVertices(corners, 4);
            if (c.triangles)
                mesh->SetTriangles(faces, 12, 0);
            GameObject* gameObject = NewObject(c.name, Vector3f(0, 0, 5));
            auto* collider = Add<MeshCollider>(*gameObject);
            collider->SetConvex(convex);
            collider->SetSharedMesh(PPtr<Mesh>(mesh));
            gameObject->Activate();
            EXPECT_EQ(collider->HasShape(), c.shape);
            DestroyObjectImmediate(gameObject);
        }
}

using MeshColliderStateTest = MeshColliderTest;

// What the mesh collider's shape takes from its fields: the smooth-sphere mesh flag, the
// mesh filter's mesh when added, and a rebuild when loaded values differ from the shape.
TEST_F(MeshColliderStateTest, TheShapeFollowsTheFieldsTheFilterAndLoadedValues)
{
    MeshCollider* collider = MeshAt("smooth", Vector3f(0, 0, 5), false);
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetShape()->GetDesc().meshFlags, 0u);
    collider->SetSmoothSphereCollisions(true);
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetShape()->GetDesc().meshFlags, 1u);

    // Loaded as a hull with smooth spheres off: the shape is made again to match.
    MeshCollider* hull = MeshAt("hull", Vector3f(3, 0, 5), true);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*hull);
    serialize_test::ReadFromBytes(*collider, bytes);
    collider->PostLoad(0);
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetShape()->GetDesc().type, kit::kShapeConvexMesh);
    EXPECT_EQ(collider->GetShape()->GetDesc().meshFlags, 0u);

    // Added from code next to a mesh filter: the filter's mesh, cooked at once.
    GameObject* gameObject = NewObject("filtered", Vector3f(0, 5, 5));
    Mesh* cube = Cube();
    Add<MeshFilter>(*gameObject)->SetSharedMesh(cube);
    gameObject->Activate();
    auto* added = Add<MeshCollider>(*gameObject);
    added->ResetWithContext();
    EXPECT_EQ(added->GetSharedMesh().GetInstanceID(), cube->GetInstanceID());
    EXPECT_TRUE(added->HasShape());

    TypeTree tree;
    GenerateTypeTree(*added, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
}
}

namespace
{
using MeshColliderSharedMeshTest = MeshColliderTest;

// Its three own fields carry no meta flags in the type tree.
TEST_F(MeshColliderSharedMeshTest, TheOwnFieldsHaveNoMetaFlags)
{
    MeshCollider* collider = MeshAt("typed", Vector3f(0, 0, 0), false);
    TypeTree tree;
    GenerateTypeTree(*collider, tree, 0);
    for (const char* field : {"m_SmoothSphereCollisions", "m_Convex", "m_Mesh"})
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, field);
        ASSERT_NE(node, nullptr) << field;
        EXPECT_EQ(node->m_MetaFlag & 0x800u, 0u) << field;
    }
    const TypeTree* smooth = FindTypeTreeNodeByPath(tree, "m_SmoothSphereCollisions");
    const TypeTree* mesh = FindTypeTreeNodeByPath(tree, "m_Mesh");
    EXPECT_EQ(smooth->m_MetaFlag, 0u);
    EXPECT_EQ(mesh->m_MetaFlag, 0u);
}

// Setting the mesh the shape was built from again does nothing; a mesh that is not the
// collider's own at the moment is taken, also when it is the one built before.
TEST_F(MeshColliderSharedMeshTest, TheBuiltMeshSetAgainIsKeptAndAnotherIsTaken)
{
    Mesh* first = Cube();
    Mesh* second = Cube();
    GameObject* gameObject = NewObject("shared", Vector3f(0, 0, 0));
    auto* collider = Add<MeshCollider>(*gameObject);
    collider->SetSharedMesh(PPtr<Mesh>(first));
    gameObject->Activate();
    ASSERT_TRUE(collider->HasShape());
    const kit::Shape* shape = collider->GetShape();
    collider->SetSharedMesh(PPtr<Mesh>(first));
    EXPECT_EQ(collider->GetShape(), shape);

    // The collider's own mesh cleared (Reset) while its shape stays: the built mesh set
    // again becomes its mesh.
    collider->Reset();
    ASSERT_EQ(collider->GetSharedMesh().GetInstanceID(), 0);
    collider->SetSharedMesh(PPtr<Mesh>(first));
    EXPECT_EQ(collider->GetSharedMesh().GetInstanceID(), first->GetInstanceID());
    EXPECT_TRUE(collider->HasShape());

    // Inactive: another mesh, then the built one again; the last one set is built on
    // activation.
    gameObject->Deactivate(0);
    collider->SetSharedMesh(PPtr<Mesh>(second));
    collider->SetSharedMesh(PPtr<Mesh>(first));
    EXPECT_EQ(collider->GetSharedMesh().GetInstanceID(), first->GetInstanceID());
    gameObject->Activate();
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetCookedMesh(), first->GetCollisionMeshData().GetTriangleMeshSlot());
}
}
