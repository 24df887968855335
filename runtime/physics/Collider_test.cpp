// Box colliders in the physics scene's ray queries: which colliders a ray sees (layers,
// enabled state, activity, distance), every box along a ray, the nearest one, world
// extents under negative scale, flat boxes, and shapes or rays that are not finite; boxes
// made and moved many times between queries (one box, a few, a whole list) are found at
// their last places only; the live list keeps its order however colliders leave.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/render/SceneTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every test places boxes through Box and asks about them through the raycast, overlap, bounds or
// live-list functions. GoogleTest makes a new fixture object per test, so boxes needed by several
// cases inside one test are made and destroyed by the test itself.
class ColliderTest : public render_test::SceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        // GoogleTest calls the suite set-up again when a run is repeated in one process. The
        // static flag survives that, so the registration is added once, and ahead of the base
        // set-up.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterPhysicsClasses);
        s_Added = true;
        SceneFixture::SetUpTestSuite();
    }

    // An active object at the position with a box collider of that size.
    BoxCollider* Box(const char* name, const Vector3f& position, const Vector3f& size = Vector3f(1, 1, 1),
                     int layer = 0)
    {
        // The size is set before Activate, so the collider goes live with its final shape and no
        // query can meet it at the default size.
        GameObject* gameObject = NewObject(name, position, layer);
        BoxCollider* box = Add<BoxCollider>(*gameObject);
        box->SetSize(size);
        gameObject->Activate();
        return box;
    }
    // The ray starts at z = -10 and runs along +z, so a face at depth z is met at distance z + 10.
    // The expected distances below all follow from that.
    static Ray Forward(float x = 0.0f, float y = 0.0f) { return Ray{Vector3f(x, y, -10.0f), Vector3f(0, 0, 1)}; }
    // Collects hits into a set, so the order in which RaycastAll reports them plays no part in a
    // comparison. The default distance is infinite and the default mask has every layer bit set.
    static std::set<Collider*> HitSet(const Ray& ray, float distance = kInf, uint32_t mask = ~0u)
    {
        std::set<Collider*> hits;
        for (const RaycastHitRecord& hit : RaycastAll(ray, distance, mask))
            hits.insert(hit.collider);
        return hits;
    }
};

TEST_F(ColliderTest, ABoxColliderStartsWithTheResetShape)
{
    // The object is not activated here: only the values that adding the component leaves behind
    // are read, and no ray is cast.
    BoxCollider* box = Add<BoxCollider>(*NewObject("box", Vector3f(0, 0, 0)));
    EXPECT_EQ(box->GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 0, 0));
    EXPECT_TRUE(box->GetEnabled());
    EXPECT_FALSE(box->GetIsTrigger());
}

TEST_F(ColliderTest, ARayFindsTheBoxWhereItEntersIt)
{
    BoxCollider* box = Box("box", Vector3f(0, 0, 5), Vector3f(2, 2, 2));
    RaycastHitRecord hit{};
    // A box of size 2 centred at z = 5 has its near face at z = 4, which is 14 from the start at
    // -10. The ray's 0.5 offsets lie inside the half size of 1, and the normal points back along
    // the ray.
    ASSERT_TRUE(RaycastClosest(Forward(0.5f, 0.5f), kInf, hit, ~0u));
    EXPECT_EQ(hit.collider, box);
    EXPECT_FLOAT_EQ(hit.distance, 14.0f);
    EXPECT_EQ(hit.point, Vector3f(0.5f, 0.5f, 4.0f));
    EXPECT_EQ(hit.normal, Vector3f(0, 0, -1));
}

TEST_F(ColliderTest, ColliderThatARayDoesNotSee)
{
    // One change to an otherwise visible box, its mask or its distance. The lambdas capture
    // nothing, which is what lets them convert to a plain function pointer.
    struct Case
    {
        const char* name;
        void (*change)(BoxCollider&, uint32_t& mask, float& distance);
    };
    // Each change has to be enough on its own to hide the box. The near face is 14 away, so a
    // distance of 13.9 stops just short of it, while the first mask clears only bit 8, the layer
    // the box is made on.
    const Case cases[] = {
        {"layer outside the mask", [](BoxCollider&, uint32_t& mask, float&) { mask = ~(1u << 8); }},
        {"mask 0", [](BoxCollider&, uint32_t& mask, float&) { mask = 0; }},
        {"disabled", [](BoxCollider& box, uint32_t&, float&) { box.SetEnabled(false); }},
        {"inactive object", [](BoxCollider& box, uint32_t&, float&) { box.GetGameObject().SetActive(0); }},
        {"beyond the distance", [](BoxCollider&, uint32_t&, float& distance) { distance = 13.9f; }},
        {"negative distance", [](BoxCollider&, uint32_t&, float& distance) { distance = -1.0f; }},
        {"NaN distance", [](BoxCollider&, uint32_t&, float& distance) { distance = kNaN; }},
        {"NaN scale",
         [](BoxCollider& box, uint32_t&, float&) {
             // The scale turns NaN after the box went live with a good shape, so the queries must
             // stop using a shape that was valid a moment ago.
             box.GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(kNaN, 1, 1));
         }},
        {"infinite size", [](BoxCollider& box, uint32_t&, float&) { box.SetSize(Vector3f(kInf, 1, 1)); }},
        {"NaN centre", [](BoxCollider& box, uint32_t&, float&) { box.SetCenter(Vector3f(0, kNaN, 0)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxCollider* box = Box("box", Vector3f(0, 0, 5), Vector3f(2, 2, 2), 8);
        // With these starting values the ray would hit, so a miss can only come from the change
        // applied next.
        uint32_t mask = ~0u;
        float distance = kInf;
        c.change(*box, mask, distance);
        RaycastHitRecord hit{};
        EXPECT_FALSE(RaycastClosest(Forward(), distance, hit, mask));
        EXPECT_TRUE(RaycastAll(Forward(), distance, mask).empty());
        // A box left behind would stand in the next case's ray and be hit there, since most
        // changes touch only their own box or query.
        DestroyObjectImmediate(&box->GetGameObject());
    }
}

TEST_F(ColliderTest, RaysThatAreNotFiniteHitNothing)
{
    // The finite ray from the same side would hit this box, so a miss below is due to the ray
    // itself.
    Box("box", Vector3f(0, 0, 5), Vector3f(2, 2, 2));
    RaycastHitRecord hit{};
    // The three rays have a NaN origin, a NaN direction and an infinite origin. An infinite
    // distance is still a valid argument and means no limit.
    for (const Ray& ray : {Ray{Vector3f(kNaN, 0, -10), Vector3f(0, 0, 1)}, Ray{Vector3f(0, 0, -10), Vector3f(0, kNaN, 1)},
                           Ray{Vector3f(0, 0, -kInf), Vector3f(0, 0, 1)}})
    {
        EXPECT_FALSE(RaycastClosest(ray, kInf, hit, ~0u));
        EXPECT_TRUE(RaycastAll(ray, kInf, ~0u).empty());
    }
}

TEST_F(ColliderTest, RaycastAllReportsEveryBoxOnTheRayAndTheClosestIsTheNearest)
{
    // The farthest box is made first, so creation order cannot pass for distance order. The near
    // faces lie at z = 8.5, 0.5 and 4.5, that is at distances 18.5, 10.5 and 14.5.
    BoxCollider* far = Box("far", Vector3f(0, 0, 9));
    BoxCollider* near = Box("near", Vector3f(0, 0, 1));
    BoxCollider* middle = Box("middle", Vector3f(0, 0, 5));
    Box("aside", Vector3f(5, 0, 5));
    EXPECT_EQ(HitSet(Forward()), (std::set<Collider*>{far, near, middle}));
    RaycastHitRecord hit{};
    ASSERT_TRUE(RaycastClosest(Forward(), kInf, hit, ~0u));
    EXPECT_EQ(hit.collider, near);
    // The distance cuts the list.
    EXPECT_EQ(HitSet(Forward(), 14.6f), (std::set<Collider*>{near, middle}));
}

TEST_F(ColliderTest, NegativeScaleGivesPositiveWorldExtents)
{
    BoxCollider* box = Box("box", Vector3f(0, 0, 5));
    box->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(-2, 1, 1));
    // The x extent is half of 1 times the absolute scale 2, which is 1; y and z stay at 0.5. The
    // rays then probe both sides of these edges: 0.9 and 1.1 in x, 0.6 in y.
    EXPECT_EQ(box->GetWorldExtents(), Vector3f(1, 0.5f, 0.5f));
    EXPECT_EQ(HitSet(Forward(0.9f)).size(), 1u);
    EXPECT_TRUE(HitSet(Forward(1.1f)).empty());
    EXPECT_TRUE(HitSet(Forward(0.0f, 0.6f)).empty());
}

TEST_F(ColliderTest, AFlatTriggerBoxIsHitOnItsPlane)
{
    BoxCollider* box = Box("flat", Vector3f(0, 0, 5), Vector3f(100, 40, 0));
    // Being a trigger must not hide the box from a ray: the next query still expects a hit.
    box->SetIsTrigger(true);
    RaycastHitRecord hit{};
    // Half sizes are 50 and 20, so (49, 19) is inside and x = 51 is outside. With no depth, the
    // box is met at its centre plane z = 5, a distance of 15.
    ASSERT_TRUE(RaycastClosest(Forward(49.0f, 19.0f), kInf, hit, ~0u));
    EXPECT_FLOAT_EQ(hit.distance, 15.0f);
    EXPECT_FALSE(RaycastClosest(Forward(51.0f, 0.0f), kInf, hit, ~0u));
}

TEST_F(ColliderTest, TheCentreAndRotationPlaceTheBox)
{
    BoxCollider* box = Box("box", Vector3f(10, 0, 5));
    Transform* transform = box->GetGameObject().GetTransformComponent();
    transform->SetLocalScale(Vector3f(2, 2, 2));
    box->SetCenter(Vector3f(0, 1, 0)); // world (10, 2, 5)
    // The scale doubles both the centre offset and the size, so the box spans y from 1 to 3: 2.9
    // hits and 0.9 passes below.
    EXPECT_EQ(HitSet(Forward(10.0f, 2.9f)).size(), 1u);
    EXPECT_TRUE(HitSet(Forward(10.0f, 0.9f)).empty());
    // A quarter turn about z makes a long box tall.
    box->SetCenter(Vector3f(0, 0, 0));
    box->SetSize(Vector3f(4, 1, 1));
    // A quarter turn has a half angle of 45 degrees, whose sine and cosine are both the square
    // root of 0.5.
    const float s = std::sqrt(0.5f);
    transform->SetRotation(Quaternionf(0, 0, s, s));
    // Length 4 at scale 2 gives a half length of 4, which the turn moves from x to y. A ray at y =
    // 3.5 now hits, and x = 12.5, only 2.5 from the centre, misses although the unturned box would
    // reach it.
    EXPECT_EQ(HitSet(Forward(10.0f, 3.5f)).size(), 1u);
    EXPECT_TRUE(HitSet(Forward(12.5f, 0.0f)).empty());
    // The rotation leaves rounding errors in the bounds, hence the tolerance instead of exact
    // equality.
    const AABB bounds = box->GetBounds();
    EXPECT_NEAR(bounds.m_Extent.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.y, 4.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Center.x, 10.0f, 1e-5f);
}

TEST_F(ColliderTest, ABoxFollowsItsTransformAndItsParents)
{
    BoxCollider* box = Box("box", Vector3f(0, 0, 5));
    // Asking before the move makes sure the box has been found at its first place, so the move has
    // an old place to clear.
    EXPECT_EQ(HitSet(Forward()).size(), 1u);
    Transform* transform = box->GetGameObject().GetTransformComponent();
    transform->SetPosition(Vector3f(20, 0, 5));
    EXPECT_TRUE(HitSet(Forward()).empty());
    EXPECT_EQ(HitSet(Forward(20.0f)).size(), 1u);
    // Under a parent that moves and scales.
    GameObject* parent = NewObject("parent", Vector3f(0, 0, 0));
    parent->Activate();
    transform->SetParent(parent->GetTransformComponent());
    EXPECT_EQ(HitSet(Forward(20.0f)).size(), 1u);
    // From here only the parent changes. The box's own transform is not touched again, so its
    // collider has to follow changes made higher up.
    parent->GetTransformComponent()->SetPosition(Vector3f(0, 30, 0));
    EXPECT_TRUE(HitSet(Forward(20.0f)).empty());
    EXPECT_EQ(HitSet(Forward(20.0f, 30.0f)).size(), 1u);
    parent->GetTransformComponent()->SetLocalScale(Vector3f(2, 2, 2));
    // The local position (20, 0, 5) doubles and the parent's y of 30 is added, giving (40, 30, 10)
    // with half extents of 1. The ray at y = 30.9 is just inside the top edge at 31.
    EXPECT_EQ(HitSet(Forward(40.0f, 30.9f)).size(), 1u);
    EXPECT_EQ(box->GetBounds(), AABB(Vector3f(40, 30, 10), Vector3f(1, 1, 1)));
}

TEST_F(ColliderTest, BoxesMovedSeveralTimesBetweenQueriesAreFoundAtTheirLastPlacesOnly)
{
    // A few boxes move in the scene's trees one by one; a list of them (made in one frame
    // at one spot, as a layout's rows are) is written into the trees at once.
    for (int count : {1, 5, 40, 300})
    {
        SCOPED_TRACE(count);
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(Box("row", Vector3f(0, 0, 5)));
        // Boxes of size 1 stand 3 apart, so a ray aimed at one column can meet only the box with
        // that index.
        auto row = [&](int i, float y) { return Forward(3.0f * static_cast<float>(i), y); };
        for (int i = 0; i < count; ++i)
            boxes[i]->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(3.0f * i, 100, 5));
        // Every seventh box is sampled: with 5 boxes only the first is checked, with 300 boxes 43
        // are.
        for (int i = 0; i < count; i += 7)
            EXPECT_EQ(HitSet(row(i, 100)), std::set<Collider*>{boxes[i]});
        // Twice more before the next query: up, then into a row.
        for (int i = 0; i < count; ++i)
        {
            // No query runs between the two moves, so y = -100 is a place no query ever saw; the
            // rays at that height below must find nothing.
            Transform* transform = boxes[i]->GetGameObject().GetTransformComponent();
            transform->SetPosition(Vector3f(3.0f * i, -100, 5));
            transform->SetPosition(Vector3f(3.0f * i, 0, 5));
        }
        // Every other box goes before anything asks again.
        std::vector<BoxCollider*> kept;
        // Boxes with odd indexes die while their moves are still unseen by any query. Their
        // pointers in the list dangle from here on, so later code may use boxes[i] only for even
        // i.
        for (int i = 0; i < count; ++i)
            if (i % 2)
                DestroyObjectImmediate(&boxes[i]->GetGameObject());
            else
                kept.push_back(boxes[i]);
        for (int i = 0; i < count; ++i)
        {
            const std::set<Collider*> expected = i % 2 ? std::set<Collider*>{} : std::set<Collider*>{boxes[i]};
            ASSERT_EQ(HitSet(row(i, 0)), expected) << i;
            EXPECT_TRUE(HitSet(row(i, 100)).empty()) << i;
            EXPECT_TRUE(HitSet(row(i, -100)).empty()) << i;
            RaycastHitRecord hit;
            EXPECT_EQ(RaycastClosest(row(i, 0), kInf, hit, ~0u), i % 2 == 0) << i;
        }
        std::vector<Collider*> found;
        // All boxes were made at this spot, but only box 0 ends there. The next survivor is box 2
        // at x = 6, far outside the radius of 0.4.
        OverlapSphereColliders(Vector3f(0, 0, 5), 0.4f, ~0u, found);
        EXPECT_EQ(found, std::vector<Collider*>{boxes[0]});
        // Emptying the scene lets the next count start clean, and the rays after it check that no
        // destroyed box is still found.
        for (BoxCollider* box : kept)
            DestroyObjectImmediate(&box->GetGameObject());
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(HitSet(row(i, 0)).empty()) << i;
    }
}

TEST_F(ColliderTest, WithoutAShapeTheBoundsAreThePosition)
{
    BoxCollider* box = Box("box", Vector3f(3, 4, 5), Vector3f(2, 2, 2));
    // Disabling takes the shape away while the object stays active, so the bounds shrink to a
    // point at the position; enabling brings back extents of 1 from the stored size of 2.
    box->SetEnabled(false);
    EXPECT_EQ(box->GetBounds(), AABB(Vector3f(3, 4, 5), Vector3f(0, 0, 0)));
    box->SetEnabled(true);
    EXPECT_EQ(box->GetBounds(), AABB(Vector3f(3, 4, 5), Vector3f(1, 1, 1)));
}

TEST_F(ColliderTest, ADestroyedColliderLeavesTheScene)
{
    // Counts are compared with the number found at the start, so colliders that were already live
    // do not disturb the test.
    const int before = GetLiveColliderCount();
    BoxCollider* box = Box("box", Vector3f(0, 0, 5));
    EXPECT_EQ(GetLiveColliderCount(), before + 1);
    DestroyObjectImmediate(&box->GetGameObject());
    EXPECT_EQ(GetLiveColliderCount(), before);
    EXPECT_TRUE(HitSet(Forward()).empty());
}
}

namespace
{
// Copies the live list into a vector, so a test can destroy colliders afterwards without changing
// a list it is walking.
std::vector<Collider*> LiveColliders()
{
    std::vector<Collider*> live;
    ForEachLiveCollider([&live](Collider& collider) { live.push_back(&collider); });
    return live;
}

TEST_F(ColliderTest, CollidersLeavingInAnyOrderLeaveTheRestListedInCreationOrder)
{
    // Leaving keeps a gap until more than half the list is gaps, then the list closes up
    // and every collider's place is rewritten: leaving again must find the right one.
    const std::vector<Collider*> earlier = LiveColliders();
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 200; ++i)
        boxes.push_back(Box("box", Vector3f(0, 0, 5)));
    std::vector<bool> gone(boxes.size(), false);
    // Builds the wanted list from scratch: the colliders that were there first, then the surviving
    // boxes in the order they were made.
    auto expected = [&] {
        std::vector<Collider*> out = earlier;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (!gone[i])
                out.push_back(boxes[i]);
        return out;
    };
    // Scattered, past the point where the gaps are closed up, and on after it.
    for (int round = 0; round < 180; ++round)
    {
        // 67 and 200 share no factor, so the index does not repeat within 200 rounds: it runs 0,
        // 67, 134, 1, 68 and so on. The assertion guards against destroying a box twice.
        const size_t i = static_cast<size_t>(round * 67 % 200);
        ASSERT_FALSE(gone[i]);
        DestroyObjectImmediate(&boxes[i]->GetGameObject());
        gone[i] = true;
        // Compares after 30, 60, 90, 120, 150 and 180 removals, so the list is checked on both
        // sides of the point where half of the 200 boxes are gone.
        if (round % 30 == 29)
        {
            ASSERT_EQ(LiveColliders(), expected()) << round;
            EXPECT_EQ(GetLiveColliderCount(), static_cast<int>(expected().size()));
        }
    }
    // A collider added after many removals must still be listed last.
    boxes.push_back(Box("late", Vector3f(0, 0, 5)));
    gone.push_back(false);
    EXPECT_EQ(LiveColliders(), expected());
    // The 20 boxes the rounds left and the late one go now, which must bring the list back to what
    // it was at the start.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!gone[i])
            DestroyObjectImmediate(&boxes[i]->GetGameObject());
    EXPECT_EQ(LiveColliders(), earlier);
    EXPECT_EQ(GetLiveColliderCount(), static_cast<int>(earlier.size()));
}
}
