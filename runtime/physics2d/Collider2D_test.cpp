/*
 * Exercises the 2D colliders against a live Box2D world: where fixtures land, what shape they
 * take, and which input builds nothing. The helpers configure a component while its game object is
 * still inactive, then activate it, which is when the first fixtures appear; later edits go
 * through setters, a transform change or an explicit rebuild. Results are read back from Box2D by
 * query functions, so the tests check what was really built and not just the component's fields.
 * Every game object made is put on one list, which the teardown empties. The suites for circles,
 * edges and polygons derive from the box suite and share that list and its helpers.
 */
#include "runtime/physics2d/Collider2D.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/ConvexPolygon.h"
#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/PlayerLoop.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using physics2d_test::Physics2DFixture;
using vanta::test::LogCapture;

namespace
{
class Collider2DTest : public Physics2DFixture
{
protected:
    // The game objects go first and the base's teardown runs last, because the colliders hold raw
    // Box2D fixture pointers.
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            objects_test::DestroyHierarchy(gameObject);
        m_Objects.clear();
        Physics2DFixture::TearDown();
    }

    // Reset supplies the usable defaults: the field initialisers alone would leave a box with size
    // (0, 0) and an edge without points. The cast is unchecked, so T's kClassID has to be the id
    // of T itself.
    template <class T>
    static T* Produce()
    {
        auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        return object;
    }

    // An active game object at the position and scale with a box collider of the size
    // and, when asked, a rigid body.
    BoxCollider2D* NewBox(const Vector3f& position, const Vector2f& size, bool withBody,
                          const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Box");
        Transform* transform = gameObject->GetTransformComponent();
        transform->SetPosition(position);
        transform->SetLocalScale(scale);
        auto* box = Produce<BoxCollider2D>();
        // Written straight to the field, past the clamping in SetSize, so a test can hand the
        // shape builder an extreme size such as 1e30.
        box->m_Size = size;
        gameObject->AddComponentInternal(box);
        // Added before activation, so the collider finds its rigid body at the first build instead
        // of starting on the ground body.
        if (withBody)
            gameObject->AddComponentInternal(Produce<Rigidbody2D>());
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return box;
    }

    // Calls only the 2D physics hook, not the whole player loop; nothing else that a frame would
    // run takes part.
    static void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    }

    // Raw pointers that TearDown destroys. A test that makes a game object without a helper has to
    // add it here itself.
    std::vector<GameObject*> m_Objects;
};

TEST_F(Collider2DTest, AFallingBoxComesToRestOnAStaticBox)
{
    BoxCollider2D* ground = NewBox(Vector3f(0.0f, -4.0f, 0.0f), Vector2f(12.0f, 1.0f), false);
    BoxCollider2D* box = NewBox(Vector3f(0.0f, 3.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    ASSERT_EQ(ground->GetFixtures().Size(), 1u);
    EXPECT_EQ(GetBox2DFixtureBody(ground->GetFixtures()[0]), GetPhysics2DGroundBody());
    EXPECT_EQ(ground->GetAttachedRigidbody(), nullptr);
    ASSERT_EQ(box->GetFixtures().Size(), 1u);
    Rigidbody2D* rigidbody = box->GetAttachedRigidbody();
    ASSERT_NE(rigidbody, nullptr);
    // The mass is the rigid body's own, not derived from the area: the tiny circle in the last
    // test has mass 1 as well.
    EXPECT_EQ(GetBox2DBodyMass(rigidbody->GetBody()), 1.0f);
    // The ground's corners are in world coordinates, the box's in its body's frame.
    Vector2f corners[8];
    // Eight is the most vertices a polygon fixture holds, so the buffer fits any of them. The
    // first corner is on the bottom edge: -4 - 0.5 = -4.5 for the ground, and -0.5 for the box
    // although it stands at y = 3.
    ASSERT_EQ(GetBox2DPolygonVertices(ground->GetFixtures()[0], corners, 8), 4);
    EXPECT_NEAR(corners[0].y, -4.5f, 1e-6f);
    ASSERT_EQ(GetBox2DPolygonVertices(box->GetFixtures()[0], corners, 8), 4);
    EXPECT_NEAR(corners[0].y, -0.5f, 1e-6f);
    // Without materials: friction 0.4, no bounce.
    EXPECT_FLOAT_EQ(GetBox2DFixtureFriction(box->GetFixtures()[0]), 0.4f);
    EXPECT_EQ(GetBox2DFixtureRestitution(box->GetFixtures()[0]), 0.0f);

    // The box has 6 units to fall, from y = 3 to its rest at -3.5 + 0.5 = -3.
    Steps(150);
    const Vector3f position = box->GetGameObject().GetTransformComponent()->GetPosition();
    // On the ground's top at -3.5, within the skins.
    EXPECT_NEAR(position.y, -3.0f, 0.05f);
    EXPECT_NEAR(position.x, 0.0f, 1e-3f);
    // A second reading after more steps tells a box at rest from one that was merely passing -3 at
    // the first reading.
    Steps(50);
    EXPECT_NEAR(box->GetGameObject().GetTransformComponent()->GetPosition().y, position.y, 1e-3f);
}

TEST_F(Collider2DTest, SizesAreKeptAboveTheMinimum)
{
    BoxCollider2D* box = NewBox(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    // The zero width is raised to the minimum while the valid height is left alone; each component
    // is clamped separately.
    box->SetSize(Vector2f(0.0f, 5.0f));
    EXPECT_EQ(box->GetSize(), Vector2f(0.0001f, 5.0f));
    // A sliver box is too thin for a polygon: no fixture.
    EXPECT_TRUE(box->GetFixtures().Empty());
    box->SetSize(Vector2f(2.0f, 5.0f));
    EXPECT_EQ(box->GetFixtures().Size(), 1u);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Vector2f size, center, expectedSize, expectedCenter;
    };
    // NaN and negative sizes are raised to the minimum one component at a time, so the 3 survives.
    // An infinite component resets the whole size to (1, 1), and a NaN or infinite component in
    // the center resets both of its coordinates to 0.
    const Case cases[] = {
        {Vector2f(nan, 3.0f), Vector2f(1.0f, 2.0f), Vector2f(0.0001f, 3.0f), Vector2f(1.0f, 2.0f)},
        {Vector2f(inf, 3.0f), Vector2f(nan, 2.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f)},
        {Vector2f(-2.0f, 3.0f), Vector2f(-inf, 2.0f), Vector2f(0.0001f, 3.0f), Vector2f(0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // Direct writes leave the bad values in place for CheckConsistency to repair.
        box->m_Size = c.size;
        box->m_Center = c.center;
        box->CheckConsistency();
        EXPECT_EQ(box->GetSize(), c.expectedSize);
        EXPECT_EQ(box->GetCenter(), c.expectedCenter);
    }
}

TEST_F(Collider2DTest, AZeroScaleGivesNoFixture)
{
    BoxCollider2D* box = NewBox(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), false, Vector3f(0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(box->GetFixtures().Empty());
    // Scaled back, the transform change rebuilds it.
    box->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    ASSERT_EQ(box->GetFixtures().Size(), 1u);
    Vector2f corners[8];
    ASSERT_EQ(GetBox2DPolygonVertices(box->GetFixtures()[0], corners, 8), 4);
    // Width 1 times scale 2 gives a half width of 1. The absolute value keeps the test independent
    // of whether the first corner is on the left or the right.
    EXPECT_NEAR(std::fabs(corners[0].x), 1.0f, 1e-6f);
}

TEST_F(Collider2DTest, RemovingTheRigidBodyMovesTheColliderToTheGround)
{
    BoxCollider2D* box = NewBox(Vector3f(1.0f, 2.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D* rigidbody = box->GetAttachedRigidbody();
    ASSERT_NE(rigidbody, nullptr);
    // The collider is rebuilt and not just moved, so fixture pointers taken before this call must
    // not be used after it.
    rigidbody->DestroyBody(0);
    ASSERT_EQ(box->GetFixtures().Size(), 1u);
    EXPECT_EQ(GetBox2DFixtureBody(box->GetFixtures()[0]), GetPhysics2DGroundBody());
    // The one body left is the world's ground body.
    EXPECT_EQ(GetBox2DBodyCount(GetPhysics2DWorld()), 1);
    rigidbody->CreateBody();
    EXPECT_EQ(box->GetAttachedRigidbody(), rigidbody);
    // The fixture has left the ground body, so the collider is not present on both bodies at once.
    EXPECT_EQ(GetBox2DFixtureCount(GetPhysics2DGroundBody()), 0);
}

// Each refused set has its own defect: two corners are no polygon, four points on one line enclose
// nothing, three of the four "welded" corners lie within 0.015 of each other, and the sliver's
// area is only 0.5 x 1 x 1e-7 = 5e-8.
TEST_F(Collider2DTest, ConvexValidationRefusesWhatBox2DCannotBuild)
{
    const Vector2f square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector2f line[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const Vector2f welded[] = {{0, 0}, {0.01f, 0}, {0, 0.01f}, {1, 1}};
    const Vector2f sliver[] = {{0, 0}, {1, 0}, {0.5f, 1e-7f}};
    EXPECT_TRUE(ValidateConvexPolygon(square, 4));
    EXPECT_FALSE(ValidateConvexPolygon(square, 2));
    EXPECT_FALSE(ValidateConvexPolygon(line, 4));
    EXPECT_FALSE(ValidateConvexPolygon(welded, 4));
    EXPECT_FALSE(ValidateConvexPolygon(sliver, 3));
}
}

namespace
{
class CircleAndEdgeTest : public Collider2DTest
{
protected:
    // The scale is set before activation, so the first fixture is already built with it. There is
    // no rigid body, so the shape hangs on the ground body.
    template <class T>
    T* Attach(const Vector3f& scale)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Shape");
        gameObject->GetTransformComponent()->SetLocalScale(scale);
        auto* collider = Produce<T>();
        gameObject->AddComponentInternal(collider);
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return collider;
    }
};

TEST_F(CircleAndEdgeTest, ACircleTakesTheLargerScaleInBothDirections)
{
    auto* circle = Attach<CircleCollider2D>(Vector3f(1.0f, 3.0f, 1.0f));
    ASSERT_EQ(circle->GetFixtures().Size(), 1u);
    Vector2f center;
    float radius = 0.0f;
    ASSERT_TRUE(GetBox2DCircle(circle->GetFixtures()[0], center, radius));
    // The default radius 0.5 times the larger scale, 3. A Box2D circle cannot become an ellipse,
    // so one factor has to serve both axes.
    EXPECT_FLOAT_EQ(radius, 1.5f);

    // The radius is held between 0.0001 and 1e6, and NaN ends at the lower limit.
    circle->m_Radius = std::numeric_limits<float>::quiet_NaN();
    circle->CheckConsistency();
    EXPECT_EQ(circle->m_Radius, 0.0001f);
    circle->m_Radius = 5e6f;
    circle->CheckConsistency();
    EXPECT_EQ(circle->m_Radius, 1e6f);
}

TEST_F(CircleAndEdgeTest, EdgePointsTooCloseTogetherAreDropped)
{
    auto* edge = Attach<EdgeCollider2D>(Vector3f(1.0f, 1.0f, 1.0f));
    ASSERT_EQ(edge->GetFixtures().Size(), 1u);
    EXPECT_EQ(GetBox2DChainVertexCount(edge->GetFixtures()[0]), 2);

    // 0.007 apart (squared 4.9e-5): one point remains, no fixture.
    const Vector2f close[] = {{0.0f, 0.0f}, {0.007f, 0.0f}};
    // True means the points were accepted, not that a fixture exists: two points are enough for
    // the call even when they are too close to build from.
    EXPECT_TRUE(edge->SetPoints(close, 2));
    EXPECT_TRUE(edge->GetFixtures().Empty());
    // 0.0071 apart is enough.
    const Vector2f apart[] = {{0.0f, 0.0f}, {0.0072f, 0.0f}};
    // Squared, 0.0072 is about 5.18e-5 against 4.9e-5 for the pair above, so the two cases enclose
    // the limit closely.
    EXPECT_TRUE(edge->SetPoints(apart, 2));
    EXPECT_EQ(edge->GetFixtures().Size(), 1u);
    // Duplicates go, the distinct points still build.
    const Vector2f duplicates[] = {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 1}};
    EXPECT_TRUE(edge->SetPoints(duplicates, 5));
    ASSERT_EQ(edge->GetFixtures().Size(), 1u);
    EXPECT_EQ(GetBox2DChainVertexCount(edge->GetFixtures()[0]), 3);

    // One point is refused: the old points and fixture stay.
    b2Fixture* before = edge->GetFixtures()[0];
    EXPECT_FALSE(edge->SetPoints(duplicates, 1));
    // All five points are still stored: duplicates are dropped only while building the chain, not
    // from the collider's own list.
    EXPECT_EQ(edge->GetPoints().Size(), 5u);
    ASSERT_EQ(edge->GetFixtures().Size(), 1u);
    EXPECT_EQ(edge->GetFixtures()[0], before);
}
}

namespace
{
class PolygonTest : public Collider2DTest
{
protected:
    PolygonCollider2D* NewPolygon()
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Polygon");
        auto* polygon = Produce<PolygonCollider2D>();
        gameObject->AddComponentInternal(polygon);
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return polygon;
    }

    // Editing the polygon does not tell the collider, so the fixtures stay as they were until
    // Recreate is called. The path count is set first so that each index exists when its path is
    // written.
    static void SetPaths(PolygonCollider2D& polygon, const std::vector<std::vector<Vector2f>>& paths)
    {
        Polygon2D& poly = polygon.GetPolygon();
        poly.SetPathCount(static_cast<int>(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
            poly.SetPath(static_cast<int>(i), paths[i].data(), static_cast<int>(paths[i].size()));
        polygon.Recreate(true, nullptr);
    }

    // The total area of the pieces, each checked to be convex with at most 8 vertices.
    static float PieceArea(PolygonCollider2D& polygon)
    {
        float area = 0.0f;
        for (b2Fixture* fixture : polygon.GetFixtures())
        {
            Vector2f v[8];
            const int n = GetBox2DPolygonVertices(fixture, v, 8);
            EXPECT_GE(n, 3);
            EXPECT_LE(n, 8);
            EXPECT_TRUE(ValidateConvexPolygon(v, n));
            // Shoelace sum, closed by the wrap from the last vertex to the first. It is signed: a
            // counterclockwise square of side 2 adds 1 per edge, 4 in all, while a clockwise piece
            // would lower the total. Pieces that overlapped would be counted twice, so a matching
            // area also speaks against overlaps.
            for (int i = 0; i < n; ++i)
                area += 0.5f * (v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y);
        }
        return area;
    }
};

// Counterclockwise from the lower left corner, with area 4 x half x half; cx shifts it along x
// only.
std::vector<Vector2f> Square(float half, float cx = 0.0f)
{
    return {{cx - half, -half}, {cx + half, -half}, {cx + half, half}, {cx - half, half}};
}

class PolygonFitTest : public PolygonTest
{
};

TEST_F(PolygonFitTest, AddedFromCodeWithoutSpriteOrBoundsThePolygonIsTheUnitPentagon)
{
    // Nothing that gives bounds: the unit pentagon from (0, 1).
    PolygonCollider2D* bare = NewPolygon();
    bare->ResetWithContext();
    ASSERT_EQ(bare->GetPolygon().GetPathCount(), 1);
    const Polygon2DPath& unit = bare->GetPolygon().GetPath(0);
    ASSERT_EQ(unit.Size(), 5u);
    EXPECT_NEAR(unit[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(unit[0].y, 1.0f, 1e-6f);

    // Reset first gives the same pentagon; an outline or bounds replace it (the latter
    // need the render classes, which this program does not register).
    bare->GetPolygon().SetPathCount(0);
    // With the paths emptied first, a path afterwards can only come from this call and not from
    // the earlier Reset.
    bare->ResetWithContext();
    EXPECT_EQ(bare->GetPolygon().GetPathCount(), 1);
}

// Five corners in convex position are within the limit of eight, so nothing has to be split.
TEST_F(PolygonTest, TheDefaultPentagonIsOnePiece)
{
    PolygonCollider2D* polygon = NewPolygon();
    EXPECT_EQ(polygon->GetFixtures().Size(), 1u);
}

TEST_F(PolygonTest, AConcaveOutlineWithAHoleBecomesConvexPieces)
{
    PolygonCollider2D* polygon = NewPolygon();
    // A U shape (area 5 x 4 - 3 x 3 = 11) with a square hole of side 0.5 in its base.
    const std::vector<Vector2f> u = {{-2.5f, -2}, {2.5f, -2}, {2.5f, 2}, {1.5f, 2}, {1.5f, -1},
                                     {-1.5f, -1}, {-1.5f, 2}, {-2.5f, 2}};
    // The hole runs counterclockwise like the U around it, so it is cut out because it lies inside
    // another path, not because of its direction.
    const std::vector<Vector2f> hole = {{-0.25f, -1.75f}, {0.25f, -1.75f}, {0.25f, -1.25f}, {-0.25f, -1.25f}};
    SetPaths(*polygon, {u, hole});
    EXPECT_GE(polygon->GetFixtures().Size(), 3u);
    EXPECT_NEAR(PieceArea(*polygon), 11.0f - 0.25f, 1e-3f);
}

TEST_F(PolygonTest, APathTracedTwiceCancelsItself)
{
    PolygonCollider2D* polygon = NewPolygon();
    // The first two squares cover the same ground twice, which counts as outside. Only the square
    // around x = 5 is left, with area 4; without the cancelling the sum would be 8.
    SetPaths(*polygon, {Square(1.0f), Square(1.0f), Square(1.0f, 5.0f)});
    EXPECT_NEAR(PieceArea(*polygon), 4.0f, 1e-3f);
}

TEST_F(PolygonTest, ATwentyGonIsSplitIntoPiecesOfAtMostEightVertices)
{
    PolygonCollider2D* polygon = NewPolygon();
    std::vector<Vector2f> ring;
    for (int k = 0; k < 20; ++k)
        ring.emplace_back(2.0f * std::cos(k * 0.31415927f), 2.0f * std::sin(k * 0.31415927f));
    SetPaths(*polygon, {ring});
    // Each cut adds two vertices to the total, so k pieces hold 20 + 2(k - 1) of them and have
    // room for 8k; that needs k of at least 3.
    EXPECT_GE(polygon->GetFixtures().Size(), 3u);
    // Twenty triangles from the centre, each 0.5 x 2 x 2 x sin(18 degrees), about 12.36 together.
    EXPECT_NEAR(PieceArea(*polygon), 20.0f * 0.5f * 4.0f * std::sin(0.31415927f), 1e-3f);
}

// Self-crossing outlines as large as a bundle may hold decompose into valid pieces that
// cover the enclosed area (the merge of neighbouring triangles is linear in their count).
TEST_F(PolygonTest, GrownSelfCrossingOutlinesDecomposeIntoPiecesCoveringTheirArea)
{
    PolygonCollider2D* polygon = NewPolygon();
    for (int count : {1000, 50000})
    {
        SCOPED_TRACE(count);
        const std::vector<Vector2f> ribbon = physics2d_test::CrossingRibbon(count);
        SetPaths(*polygon, {ribbon});
        // A piece has at most 8 vertices, so covering the outline's points takes at least an
        // eighth as many pieces: over 125 for 1000 points, over 6250 for 50000.
        EXPECT_GT(polygon->GetFixtures().Size(), static_cast<size_t>(count / 8));
        const double area = physics2d_test::CrossingRibbonArea(ribbon);
        // The tolerance is relative, since PieceArea adds up thousands of small terms in single
        // precision.
        EXPECT_NEAR(PieceArea(*polygon), area, area * 1e-3);
    }
}

// Beyond the point limit an outline builds nothing, with one error naming the collider;
// at the limit it builds.
TEST_F(PolygonTest, AnOutlineBeyondThePointLimitIsRefusedWithOneError)
{
    PolygonCollider2D* polygon = NewPolygon();
    polygon->GetGameObjectPtr()->SetName("Rock");
    const int limit = PolygonColliderBase2D::kMaxOutlinePoints;
    // Four points short of the limit: with one square the outline holds exactly 65536 points and
    // builds, with two it holds 65540 and is refused. The limit counts all paths together.
    std::vector<Vector2f> atLimit = physics2d_test::CrossingRibbon(limit - 4);
    const std::vector<Vector2f> square = Square(1.0f, -10.0f);
    {
        LogCapture log;
        SetPaths(*polygon, {atLimit, square});
        EXPECT_TRUE(log.All().empty());
        EXPECT_FALSE(polygon->GetFixtures().Empty());
    }
    {
        LogCapture log;
        SetPaths(*polygon, {atLimit, square, square});
        // The fixtures from the block above are gone too: a refused outline does not keep the
        // previous shapes.
        EXPECT_TRUE(polygon->GetFixtures().Empty());
        ASSERT_EQ(log.All().size(), 1u);
        EXPECT_EQ(log.All()[0].text, "PolygonCollider2D 'Rock': its outline holds " + std::to_string(limit + 4) +
                                         " points, more than the " + std::to_string(limit) +
                                         " a polygon collider builds; it gets no shapes");
        EXPECT_EQ(log.All()[0].mode & kLogError, kLogError);
    }
}

TEST_F(PolygonTest, AFarPointDropsItsPathAndAShortFirstPathBuildsNothing)
{
    PolygonCollider2D* polygon = NewPolygon();
    std::vector<Vector2f> far = Square(1.0f);
    // One corner beyond 1e6 discards its whole path. Had only that corner been dropped, the
    // remaining triangle would add 2 and the sum would be 6.
    far[1] = Vector2f(2e6f, 0.0f);
    SetPaths(*polygon, {far, Square(1.0f, 5.0f)});
    EXPECT_NEAR(PieceArea(*polygon), 4.0f, 1e-3f);

    // A first path of two points stops the entire build, although the second path is a valid
    // square.
    SetPaths(*polygon, {{{0, 0}, {1, 0}}, Square(1.0f)});
    EXPECT_TRUE(polygon->GetFixtures().Empty());
    // An empty outline is accepted and simply leaves the collider without fixtures, unlike an edge
    // collider, which refuses it.
    polygon->SetPoints(nullptr, 0);
    EXPECT_TRUE(polygon->GetFixtures().Empty());
}
}

namespace
{
// A long edge collider is one chain shape, and a step with a box resting on it stays
// cheap; a tangle of long edges lying across each other, which the physics library would
// pair with each other at the square of their count, is refused with one error.
TEST_F(CircleAndEdgeTest, LongEdgeCollidersAreOneChainAndTanglesAreRefused)
{
    struct Case
    {
        const char* name;
        Vector2f (*point)(int i);
        bool built;
    };
    // Neighbours on both lines are 0.01 apart, more than the distance at which edge points are
    // dropped, so all 10000 should reach the chain.
    const Case cases[] = {
        {"a flat line", [](int i) { return Vector2f(-50.0f + 0.01f * i, 0.0f); }, true},
        {"an upright line", [](int i) { return Vector2f(0.0f, -100.0f + 0.01f * i); }, true},
        {"a tangle of long edges",
         [](int i) {
             // A repeatable scatter: the unsigned product wraps around, and two parts of it give
             // coordinates from -5 to 4.99 in steps of 0.01. Index 0 gives (-5, -5) and index 1
             // gives (2.61, -4.45), so consecutive points are far apart and their edges cross.
             const unsigned h = static_cast<unsigned>(i) * 2654435761u;
             return Vector2f((h % 1000) * 0.01f - 5.0f, ((h >> 12) % 1000) * 0.01f - 5.0f);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Vector2f> points;
        for (int i = 0; i < 10000; ++i)
            points.push_back(c.point(i));
        auto* edge = Attach<EdgeCollider2D>(Vector3f(1.0f, 1.0f, 1.0f));
        edge->GetGameObjectPtr()->SetName("Ground");
        // Begins after the collider is attached, so only messages from SetPoints and the steps
        // below are counted.
        LogCapture log;
        ASSERT_TRUE(edge->SetPoints(points.data(), static_cast<int>(points.size())));
        if (!c.built)
        {
            EXPECT_TRUE(edge->GetFixtures().Empty());
            ASSERT_EQ(log.All().size(), 1u);
            EXPECT_EQ(log.All()[0].text, "EdgeCollider2D 'Ground': its 9999 edges lie across each other more than " +
                                             std::to_string(EdgeCollider2D::kMaxEdgeBoxPairs) +
                                             " times; it gets no shapes");
            continue;
        }
        EXPECT_TRUE(log.All().empty());
        ASSERT_EQ(edge->GetFixtures().Size(), 1u);
        // No vertex was dropped and the line was not divided among several fixtures.
        EXPECT_EQ(GetBox2DChainVertexCount(edge->GetFixtures()[0]), 10000);

        GameObject* box = objects_test::NewGameObjectWithTransform("Box");
        box->GetTransformComponent()->SetPosition(Vector3f(0.3f, 0.6f, 0.0f));
        box->AddComponentInternal(Produce<BoxCollider2D>());
        box->AddComponentInternal(Produce<Rigidbody2D>());
        box->Activate();
        // Boxes and edges of earlier cases stay in the world until TearDown, so the second box
        // starts where the first one did and may be pushed as well as fall.
        m_Objects.push_back(box);
        for (int i = 0; i < 3; ++i)
            GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
        const Vector3f position = box->GetTransformComponent()->GetPosition();
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y));
        EXPECT_NE(position.y, 0.6f); // the box moved: it fell, or was pushed off the line's end
    }
}

TEST_F(CircleAndEdgeTest, ShapesAndPosesTheWorldCannotHoldAreRefusedOrReset)
{
    // Beyond 1e6 from the origin: no fixture.
    BoxCollider2D* huge = NewBox(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1e30f, 1.0f), false);
    EXPECT_TRUE(huge->GetFixtures().Empty());
    auto* edge = Attach<EdgeCollider2D>(Vector3f(1.0f, 1.0f, 1.0f));
    const Vector2f far[] = {{0.0f, 0.0f}, {2e6f, 0.0f}};
    // The call succeeds because two points were given; the distance limit applies only when the
    // shape is built.
    EXPECT_TRUE(edge->SetPoints(far, 2));
    EXPECT_TRUE(edge->GetFixtures().Empty());
    // A body placed that far starts at the origin.
    BoxCollider2D* distant = NewBox(Vector3f(1e30f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    ASSERT_NE(distant->GetGameObject().GetComponentCount(), 0);
    // Looked up through the hierarchy because GetAttachedRigidbody gives null for a collider
    // without fixtures, whatever became of this one.
    Rigidbody2D* rigidbody = FindRigidbody2DInParents(&distant->GetGameObject(), nullptr);
    ASSERT_NE(rigidbody, nullptr);
    EXPECT_EQ(GetBox2DBodyPosition(rigidbody->GetBody()), Vector2f(0.0f, 0.0f));
}

// Box2D gets the inertia about the centre of mass by subtracting mass x distance squared, here
// 1e6, from the inertia about the body's origin. The circle's own share is about 0.5 x 1e-4 x 1e-4
// = 5e-9, far below the float spacing of 0.0625 at 1e6, so a plain subtraction would lose it.
TEST_F(CircleAndEdgeTest, ATinyCircleFarFromItsBodysOriginStillGetsAPositiveInertia)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("Tiny");
    auto* circle = Produce<CircleCollider2D>();
    // Radius and center are set before activation so that the first mass computation already sees
    // them; Attach would activate the object too early and adds no rigid body.
    circle->m_Radius = 0.0001f;
    circle->m_Center = Vector2f(1000.0f, 0.0f);
    gameObject->AddComponentInternal(circle);
    gameObject->AddComponentInternal(Produce<Rigidbody2D>());
    gameObject->Activate();
    m_Objects.push_back(gameObject);
    Rigidbody2D* rigidbody = circle->GetAttachedRigidbody();
    ASSERT_NE(rigidbody, nullptr);
    EXPECT_EQ(GetBox2DBodyMass(rigidbody->GetBody()), 1.0f);
    EXPECT_GT(GetBox2DBodyInertia(rigidbody->GetBody()), 0.0f);
    // Nothing is checked afterwards: the steps only have to complete with such a body in the
    // world.
    Steps(3);
}
}
