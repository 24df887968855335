// The 2D queries against real colliders: casts that start inside a collider with and
// without the settings' flag, zero-length casts, infinite distances, hidden triggers,
// depth ranges, camera rays through colliders at several depths, and the contact
// filter's layer matrix and body kinds.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/PlayerLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using physics2d_test::Physics2DFixture;

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kAllLayers = -1;

class Physics2DQueriesTest : public Physics2DFixture
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            objects_test::DestroyHierarchy(gameObject);
        m_Objects.clear();
        Physics2DFixture::TearDown();
    }

    // An active game object at the position with a box collider of the size.
    BoxCollider2D* Box(const char* name, const Vector3f& position, const Vector2f& size, int layer = 0,
                       bool trigger = false, bool withBody = false, bool kinematic = false)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        gameObject->SetLayer(layer);
        gameObject->GetTransformComponent()->SetPosition(position);
        auto* box = static_cast<BoxCollider2D*>(
            Object::Produce(BoxCollider2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        box->Reset();
        box->m_Size = size;
        box->SetIsTrigger(trigger);
        gameObject->AddComponentInternal(box);
        if (withBody)
        {
            auto* body = static_cast<Rigidbody2D*>(
                Object::Produce(Rigidbody2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            body->Reset();
            body->m_IsKinematic = kinematic;
            body->m_GravityScale = 0.0f;
            gameObject->AddComponentInternal(body);
        }
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return box;
    }

    static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits)
    {
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(hit.m_Collider->GetGameObject().GetName());
        return names;
    }

    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }

    std::vector<GameObject*> m_Objects;
};

TEST_F(Physics2DQueriesTest, ACastStartingInsideAColliderReportsItFirstOnlyWithTheFlag)
{
    Box("Inside", Vector3f(0, 0, 0), Vector2f(2, 2));
    Box("Wall", Vector3f(5, 0, 0), Vector2f(1, 4));
    std::vector<RaycastHit2D> hits;
    Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), kAllLayers, -kInf, kInf, hits);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Inside", "Wall"}));
    EXPECT_EQ(hits[0].m_Fraction, 0.0f);
    EXPECT_EQ(hits[0].m_Distance, 0.0f);
    EXPECT_EQ(hits[0].m_Normal, Vector2f(-1, 0)); // back along the cast
    EXPECT_NEAR(hits[1].m_Point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hits[1].m_Distance, 4.5f, 0.02f);

    settings->m_RaycastsStartInColliders = false;
    hits.clear();
    Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), kAllLayers, -kInf, kInf, hits);
    EXPECT_EQ(Names(hits), std::vector<std::string>{"Wall"});

    // A zero-length cast has only its start-inside hits, without a normal.
    settings->m_RaycastsStartInColliders = true;
    hits.clear();
    Manager().Linecast(Vector2f(0.5f, 0), Vector2f(0.5f, 0), kAllLayers, -kInf, kInf, hits);
    ASSERT_EQ(Names(hits), std::vector<std::string>{"Inside"});
    EXPECT_EQ(hits[0].m_Normal, Vector2f(0, 0));
    hits.clear();
    Manager().Linecast(Vector2f(20, 0), Vector2f(20, 0), kAllLayers, -kInf, kInf, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(Physics2DQueriesTest, AnInfiniteRayReportsFractionsOfAUnitAndNearestHitsFirst)
{
    Box("Far", Vector3f(20.5f, 0, 0), Vector2f(1, 4));
    Box("Wall", Vector3f(10.5f, 0, 0), Vector2f(1, 4));
    std::vector<RaycastHit2D> hits;
    EXPECT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(3, 0), kInf, kAllLayers, -kInf, kInf, hits), 2);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Wall", "Far"}));
    EXPECT_NEAR(hits[0].m_Fraction, 10.0f, 0.02f);
    EXPECT_NEAR(hits[0].m_Distance, 10.0f, 0.02f);
    // Capacity: the nearest only; none without room.
    RaycastHit2D one[1];
    EXPECT_EQ(Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), kInf, kAllLayers, -kInf, kInf, one, 1), 1);
    EXPECT_EQ(one[0].m_Collider->GetGameObject().GetName(), std::string("Wall"));
    EXPECT_NEAR(one[0].m_Fraction, 10.0f, 0.02f);
    EXPECT_EQ(Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), kInf, kAllLayers, -kInf, kInf, one, 0), 0);
    // A finite distance: fractions of the cast.
    EXPECT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 15.0f, kAllLayers, -kInf, kInf, hits), 1);
    EXPECT_NEAR(hits[0].m_Fraction, 10.0f / 15.0f, 0.002f);
    // Layers outside the mask are not hit.
    EXPECT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(1, 0), kInf, 1 << 3, -kInf, kInf, hits), 0);
}

TEST_F(Physics2DQueriesTest, TriggersAreHiddenWhenTheSettingsSaySo)
{
    Box("Trigger", Vector3f(5, 0, 0), Vector2f(1, 4), 0, true);
    std::vector<RaycastHit2D> hits;
    std::vector<Collider2D*> inside;
    EXPECT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, kAllLayers, -kInf, kInf, hits), 1);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(5, 0), kAllLayers, -kInf, kInf, inside), 1);
    settings->m_RaycastsHitTriggers = false;
    EXPECT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, kAllLayers, -kInf, kInf, hits), 0);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(5, 0), kAllLayers, -kInf, kInf, inside), 0);
}

TEST_F(Physics2DQueriesTest, DepthRangesIncludeBothBoundsInEitherOrder)
{
    Box("Deep", Vector3f(5, 0, 5), Vector2f(1, 4));
    struct Case
    {
        float minDepth, maxDepth;
        int expected;
    };
    const Case cases[] = {{0, 4, 0}, {4, 0, 0}, {5, 5, 1}, {6, 5, 1}, {-kInf, kInf, 1}, {kInf, -kInf, 1}};
    for (const Case& c : cases)
    {
        std::vector<RaycastHit2D> hits;
        EXPECT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, kAllLayers, c.minDepth, c.maxDepth, hits),
                  c.expected)
            << c.minDepth << " " << c.maxDepth;
    }
}

TEST_F(Physics2DQueriesTest, CameraRaysMeetCollidersInTheirDepthOrder)
{
    Box("Near", Vector3f(0, 0, 0), Vector2f(2, 2));
    Box("Back", Vector3f(0, 0, 2), Vector2f(2, 2));
    std::vector<RaycastHit2D> hits;
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, kAllLayers, hits), 2);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Near", "Back"}));
    EXPECT_FLOAT_EQ(hits[0].m_Distance, 10.0f);
    EXPECT_FLOAT_EQ(hits[1].m_Fraction, 12.0f);
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), 100.0f, kAllLayers, hits), 2);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Back", "Near"}));
    EXPECT_FLOAT_EQ(hits[0].m_Fraction, 8.0f / 100.0f);
    // Behind the ray's start, or beyond its distance: not met.
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0, 0, 1), Vector3f(0, 0, 1), 5.0f, kAllLayers, hits), 1);
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 5.0f, kAllLayers, hits), 0);
    // Parallel to the depth planes: nothing.
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(-5, 0, 0), Vector3f(1, 0, 0), 10.0f, kAllLayers, hits), 0);
    // An oblique ray is tested at each collider's depth: it meets the near box's plane
    // inside the box and the back box's plane outside it.
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0, 0, -1), Vector3f(0.9f, 0, 1), 20.0f, kAllLayers, hits), 1);
    EXPECT_EQ(Names(hits), std::vector<std::string>{"Near"});
    // Straight along z the candidates come only from the start-inside step.
    settings->m_RaycastsStartInColliders = false;
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, kAllLayers, hits), 0);

    RaycastHit2D two[2];
    settings->m_RaycastsStartInColliders = true;
    for (int i = 0; i < 3; ++i)
        Box("More", Vector3f(0, 0, 3.0f + i), Vector2f(2, 2));
    EXPECT_EQ(Manager().GetRayIntersection(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, kAllLayers, two, 2), 2);
    EXPECT_EQ(two[1].m_Collider->GetGameObject().GetName(), std::string("Back"));
}

TEST_F(Physics2DQueriesTest, TheContactFilterHonoursBodyKindsTriggersAndTheLayerMatrix)
{
    // Two kinematic bodies overlap without a contact (the library pairs no shapes of two
    // bodies that are both not dynamic, triggers or not); a dynamic body touches a trigger
    // on the ground; layers whose bit is clear never touch.
    Box("KinematicA", Vector3f(0, 0, 0), Vector2f(1, 1), 0, false, true, true);
    Box("KinematicB", Vector3f(0.5f, 0, 0), Vector2f(1, 1), 0, false, true, true);
    Box("Sensor", Vector3f(-5, 0.5f, 0), Vector2f(1, 1), 0, true);
    Box("Falling", Vector3f(-5, 0, 0), Vector2f(1, 1), 0, false, true);
    Box("DynamicA", Vector3f(10, 0, 0), Vector2f(1, 1), 8, false, true);
    Box("DynamicB", Vector3f(10.5f, 0, 0), Vector2f(1, 1), 9, false, true);
    settings->GetLayerCollisionMatrix()[8] &= ~(1u << 9);
    settings->GetLayerCollisionMatrix()[9] &= ~(1u << 8);
    GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    std::vector<std::pair<std::string, std::string>> touching;
    for (const auto& pair : ListBox2DTouchingPairs(GetPhysics2DWorld()))
        touching.emplace_back(static_cast<Collider2D*>(pair.first)->GetGameObject().GetName(),
                              static_cast<Collider2D*>(pair.second)->GetGameObject().GetName());
    for (auto& pair : touching)
        if (pair.first > pair.second)
            std::swap(pair.first, pair.second);
    std::sort(touching.begin(), touching.end());
    EXPECT_EQ(touching, (std::vector<std::pair<std::string, std::string>>{{"Falling", "Sensor"}}));
    // With the bits set again the dynamic pair touches.
    settings->GetLayerCollisionMatrix()[8] |= 1u << 9;
    settings->GetLayerCollisionMatrix()[9] |= 1u << 8;
    m_Objects[5]->SetLayer(9); // refilters: the pair is made in this step, touches in the next
    GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    EXPECT_EQ(ListBox2DTouchingPairs(GetPhysics2DWorld()).size(), 2u);
}
}
