// Heightfields made through the physics module's interface: a static heightfield shape
// that rays and falling bodies meet at the sampled heights, rays of every direction on a
// turned field against every triangle (each cell split as its sample says), reloaded in
// place, refused descriptions, the release refused while a shape stands on it, holes and
// per-triangle materials, and a body carrying a heightfield.
#include "runtime/physics/PhysicsTestSupport.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using physics_test::PhysicsFixture;

namespace
{
class HeightFieldTest : public PhysicsFixture
{
protected:
    // A rows x columns grid of samples of one height, with the material bits set as the
    // terrain sets them.
    static std::vector<uint32_t> Flat(uint32_t rows, uint32_t columns, int16_t height)
    {
        const uint32_t material = 2;
        return std::vector<uint32_t>(static_cast<size_t>(rows) * columns,
                                     static_cast<uint16_t>(height) | (material << 16) | (1u << 23) |
                                         (material << 24));
    }
    static kit::HeightFieldDesc Desc(uint32_t rows, uint32_t columns, const std::vector<uint32_t>& samples)
    {
        kit::HeightFieldDesc desc;
        desc.rows = rows;
        desc.columns = columns;
        desc.sampleStride = 4;
        desc.samples = samples.data();
        desc.convexEdgeThreshold = 4.0f;
        return desc;
    }
    // A static heightfield shape with its corner at the origin: 10 m per row and column,
    // a sample of 1000 at 10 m.
    kit::Shape* StaticShape(kit::HeightField* field)
    {
        kit::ShapeDesc shape;
        shape.type = kit::kShapeHeightField;
        shape.heightField = field;
        shape.heightScale = 0.01f;
        shape.rowScale = 10.0f;
        shape.columnScale = 10.0f;
        shape.holeMaterial = 1;
        shape.meshFlags = 1;
        kit::ActorDesc actor;
        actor.shapes.push_back(shape);
        kit::Actor* made = GetPhysicsScene()->CreateActor(actor);
        return made && made->GetShapeCount() == 1 ? made->GetShape(0) : nullptr;
    }
    float DownHit(float x, float z)
    {
        kit::RaycastHit hit;
        if (!GetPhysicsScene()->RaycastClosest(Vector3f(x, 100.0f, z), Vector3f(0, -1, 0), kit::kAllShapes, hit,
                                               0xFFFFFFFFu, 1000.0f))
            return -1.0f;
        return hit.worldImpact.y;
    }
};

TEST_F(HeightFieldTest, RaysAndBodiesMeetTheSampledHeights)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    // 5 x 5 samples at 2 m with rows 3 and 4 (x 30 to 40) raised to 5 m.
    std::vector<uint32_t> samples = Flat(5, 5, 200);
    for (uint32_t row = 3; row < 5; ++row)
        for (uint32_t column = 0; column < 5; ++column)
            samples[row * 5 + column] = (samples[row * 5 + column] & 0xFFFF0000u) | 500u;
    kit::HeightField* field = physics->CreateHeightField(Desc(5, 5, samples));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetHeight(4, 2), 500);
    EXPECT_EQ(field->GetHeight(2, 2), 200);
    EXPECT_EQ(field->GetSample(0, 0) >> 16, samples[0] >> 16);
    kit::Shape* shape = StaticShape(field);
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(DownHit(5.0f, 5.0f), 2.0f, 1e-3f);
    EXPECT_NEAR(DownHit(35.0f, 15.0f), 5.0f, 1e-3f);
    // Half way up the slope between rows 2 and 3.
    EXPECT_NEAR(DownHit(25.0f, 15.0f), 3.5f, 1e-3f);
    // Outside the grid there is nothing.
    EXPECT_EQ(DownHit(-5.0f, 5.0f), -1.0f);
    EXPECT_EQ(DownHit(45.0f, 5.0f), -1.0f);

    // A ball dropped on it comes to rest on the 2 m surface.
    GameObject* ball = NewObject("Ball", Vector3f(15.0f, 4.0f, 15.0f));
    Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball)->SetRadius(0.5f);
    ball->Activate();
    for (int i = 0; i < 150; ++i)
        manager->FixedStep(0.02f);
    EXPECT_NEAR(ball->GetTransformComponent()->GetPosition().y, 2.5f, 0.05f);

    // Reloading in place (other dimensions) moves the surface under the same shape.
    std::vector<uint32_t> higher = Flat(3, 3, 800);
    ASSERT_TRUE(field->LoadFromDesc(Desc(3, 3, higher)));
    EXPECT_EQ(field->GetRows(), 3u);
    EXPECT_NEAR(DownHit(5.0f, 5.0f), 8.0f, 1e-3f);
    EXPECT_EQ(DownHit(25.0f, 5.0f), -1.0f);

    // Kept while the shape stands on it; released once it is gone.
    EXPECT_FALSE(physics->ReleaseHeightField(field));
    GetPhysicsScene()->ReleaseActor(shape->GetActor());
    EXPECT_TRUE(physics->ReleaseHeightField(field));
    EXPECT_FALSE(physics->ReleaseHeightField(nullptr));
}

TEST_F(HeightFieldTest, RaysOfEveryDirectionMeetTheNearestTriangle)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    // 7 rows by 5 columns of uneven heights (0 to 6 m, no cell flat, so that the two ways of
    // splitting a cell give different surfaces), turned about y and moved. Every third
    // cell has its tessellation flag cleared: it is split along the other diagonal.
    constexpr uint32_t kRows = 7, kColumns = 5;
    std::vector<uint32_t> samples = Flat(kRows, kColumns, 0);
    for (uint32_t row = 0; row < kRows; ++row)
        for (uint32_t column = 0; column < kColumns; ++column)
        {
            uint32_t& sample = samples[row * kColumns + column];
            sample |= (row * 37 + column * 91 + row * column * 53 + (row % 2) * 170) % 600;
            if ((row + 2 * column) % 3 == 0)
                sample &= ~(1u << 23);
        }
    kit::HeightField* field = physics->CreateHeightField(Desc(kRows, kColumns, samples));
    ASSERT_NE(field, nullptr);
    // Plain, and mirrored along its rows and along its columns.
    for (const Vector2f scale : {Vector2f(10.0f, 10.0f), Vector2f(-10.0f, 10.0f), Vector2f(10.0f, -8.0f)})
    {
        SCOPED_TRACE(scale.x * scale.y);
        kit::ShapeDesc shape;
        shape.type = kit::kShapeHeightField;
        shape.heightField = field;
        shape.heightScale = 0.01f;
        shape.rowScale = scale.x;
        shape.columnScale = scale.y;
        kit::ActorDesc actor;
        actor.globalPose.position = Vector3f(5, -2, 3);
        actor.globalPose.rotation = QuaternionFromEulerRadians(Vector3f(0, 0.5f, 0));
        actor.shapes.push_back(shape);
        kit::Actor* made = GetPhysicsScene()->CreateActor(actor);
        ASSERT_NE(made, nullptr);

        // Every cell's two triangles in the world, split from (row, column) to
        // (row + 1, column + 1) when its sample's flag is set, else from (row + 1, column)
        // to (row, column + 1): the nearest one a ray meets from either side.
        auto corner = [&](uint32_t row, uint32_t column) {
            const Vector3f local(row * scale.x, field->GetHeight(row, column) * 0.01f, column * scale.y);
            return actor.globalPose.position + RotateVectorByQuat(actor.globalPose.rotation, local);
        };
        auto nearest = [&](const Vector3f& o, const Vector3f& d, float& best) {
            best = 1e30f;
            for (uint32_t row = 0; row + 1 < kRows; ++row)
                for (uint32_t column = 0; column + 1 < kColumns; ++column)
                {
                    const Vector3f a = corner(row, column), b = corner(row, column + 1), c = corner(row + 1, column),
                                   e = corner(row + 1, column + 1);
                    const bool main = (field->GetSample(row, column) >> 23) & 1u;
                    const std::array<std::array<Vector3f, 3>, 2> split =
                        main ? std::array<std::array<Vector3f, 3>, 2>{{{a, c, e}, {a, e, b}}}
                             : std::array<std::array<Vector3f, 3>, 2>{{{a, b, c}, {c, b, e}}};
                    for (const auto& t : split)
                    {
                        const Vector3f n = Cross(t[1] - t[0], t[2] - t[0]);
                        const float along = Dot(n, d);
                        if (std::fabs(along) < 1e-9f)
                            continue;
                        const float s = Dot(n, t[0] - o) / along;
                        const Vector3f p = o + d * s;
                        if (s < 0.0f || Dot(Cross(t[1] - t[0], p - t[0]), n) < 0.0f ||
                            Dot(Cross(t[2] - t[1], p - t[1]), n) < 0.0f || Dot(Cross(t[0] - t[2], p - t[2]), n) < 0.0f)
                            continue;
                        best = std::min(best, s);
                    }
                }
            return best < 1e29f;
        };
        uint32_t seed = 7;
        auto random = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        int hits = 0, fromBelow = 0;
        for (int i = 0; i < 2000; ++i)
        {
            // From around and inside the field's box, in every direction (a quarter level).
            const Vector3f o(random() * 100.0f - 20.0f, random() * 14.0f - 5.0f, random() * 100.0f - 20.0f);
            Vector3f d(random() * 2.0f - 1.0f, random() * 2.0f - 1.0f, random() * 2.0f - 1.0f);
            if (i % 4 == 0)
                d.y = 0.0f;
            d = d / Magnitude(d);
            SCOPED_TRACE(i);
            float expected = 0.0f;
            const bool meets = nearest(o, d, expected);
            kit::RaycastHit hit;
            // A mirrored field is asked directly: the broadphase box Bullet gives it is turned
            // inside out, so the scene's query does not reach it.
            const bool mirrored = scale.x < 0.0f || scale.y < 0.0f;
            const bool found = mirrored ? made->GetShape(0)->Raycast(o, d, 500.0f, hit)
                                        : GetPhysicsScene()->RaycastClosest(o, d, kit::kAllShapes, hit, 0xFFFFFFFFu, 500.0f);
            ASSERT_EQ(found, meets);
            if (!found)
                continue;
            ++hits;
            fromBelow += hit.worldNormal.y < 0.0f ? 1 : 0;
            EXPECT_NEAR(hit.distance, expected, 1e-3f);
            EXPECT_LT(Magnitude(hit.worldImpact - (o + d * expected)), 2e-3f);
            // The normal faces where the ray came from.
            EXPECT_LT(Dot(hit.worldNormal, d), 0.0f);
            EXPECT_NEAR(Magnitude(hit.worldNormal), 1.0f, 1e-4f);
        }
        EXPECT_GT(hits, 40);
        EXPECT_GT(fromBelow, 5);
        GetPhysicsScene()->ReleaseActor(*made);
    }
    EXPECT_TRUE(physics->ReleaseHeightField(field));
}

TEST_F(HeightFieldTest, RefusedDescriptionsAndShapesMakeNothing)
{
    IPhysics* physics = GetIPhysics();
    const std::vector<uint32_t> samples = Flat(4, 4, 0);
    struct Case
    {
        const char* what;
        void (*change)(kit::HeightFieldDesc&);
    };
    const Case cases[] = {
        {"one row", [](kit::HeightFieldDesc& d) { d.rows = 1; }},
        {"no columns", [](kit::HeightFieldDesc& d) { d.columns = 0; }},
        {"no samples", [](kit::HeightFieldDesc& d) { d.samples = nullptr; }},
        {"short stride", [](kit::HeightFieldDesc& d) { d.sampleStride = 2; }},
        {"other format", [](kit::HeightFieldDesc& d) { d.format = 2; }},
        {"too many samples", [](kit::HeightFieldDesc& d) { d.rows = d.columns = 1u << 16; }},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        kit::HeightFieldDesc desc = Desc(4, 4, samples);
        c.change(desc);
        EXPECT_EQ(physics->CreateHeightField(desc), nullptr);
    }
    kit::HeightField* field = physics->CreateHeightField(Desc(4, 4, samples));
    ASSERT_NE(field, nullptr);
    // A refused reload leaves the heightfield as it was.
    kit::HeightFieldDesc bad = Desc(4, 4, samples);
    bad.rows = 1;
    EXPECT_FALSE(field->LoadFromDesc(bad));
    EXPECT_EQ(field->GetRows(), 4u);
    // A shape with a zero scale or low material bits is refused.
    kit::ShapeDesc shape;
    shape.type = kit::kShapeHeightField;
    shape.heightField = field;
    EXPECT_TRUE(shape.IsValid());
    kit::ShapeDesc zero = shape;
    zero.rowScale = 0.0f;
    EXPECT_FALSE(zero.IsValid());
    kit::ShapeDesc lowBits = shape;
    lowBits.materialIndexHighBits = 0x81;
    EXPECT_FALSE(lowBits.IsValid());
    kit::ActorDesc actor;
    actor.shapes.push_back(zero);
    EXPECT_EQ(GetPhysicsScene()->CreateActor(actor), nullptr);
    EXPECT_EQ(field->GetShapeCount(), 0);
    EXPECT_TRUE(physics->ReleaseHeightField(field));
}

// The heightfield's triangles carry the samples' materials: a triangle of the hole
// material is not there for rays or bodies, and the others give their contacts their
// own material's friction.
class HeightFieldTrianglesTest : public HeightFieldTest
{
};

TEST_F(HeightFieldTrianglesTest, TrianglesCarryTheirSamplesMaterialsAndHolesLetThingsThrough)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    // 9 x 9 samples at 0 m, 10 m cells. Material bits: 2 everywhere (the frictionless
    // material the manager makes for wheels), the first triangle of cell (1, 1) and both
    // of cell (5, 5) holes (1), and cells (1..3, 6..7) of material 0 (the default one).
    constexpr uint32_t kSide = 9;
    std::vector<uint32_t> samples = Flat(kSide, kSide, 0);
    auto setMaterials = [&](uint32_t row, uint32_t column, uint32_t first, uint32_t second) {
        uint32_t& sample = samples[row * kSide + column];
        sample = (sample & ~((0x7Fu << 16) | (0x7Fu << 24))) | (first << 16) | (second << 24);
    };
    setMaterials(1, 1, 1, 2);
    setMaterials(5, 5, 1, 1);
    for (uint32_t row = 1; row <= 3; ++row)
        for (uint32_t column = 6; column <= 7; ++column)
            setMaterials(row, column, 0, 0);
    kit::HeightField* field = physics->CreateHeightField(Desc(kSide, kSide, samples));
    ASSERT_NE(field, nullptr);
    kit::Shape* shape = StaticShape(field);
    ASSERT_NE(shape, nullptr);

    struct Probe
    {
        float x, z;
        bool hits;
        uint32_t face;
        uint16_t material;
    };
    // Cell (r, c) spans x 10r..10r+10, z 10c..10c+10; its first triangle (flag set) lies
    // where the row offset exceeds the column offset. Triangles are numbered
    // 2 * (r * 8 + c) + t.
    const Probe probes[] = {
        {17.0f, 12.0f, false, 0, 1},       // cell (1, 1), first triangle: a hole
        {12.0f, 17.0f, true, 2 * 9 + 1, 2}, // cell (1, 1), second triangle
        {55.0f, 52.0f, false, 0, 1},       // cell (5, 5): both holes
        {52.0f, 58.0f, false, 0, 1},
        {25.0f, 65.0f, true, 2 * (2 * 8 + 6), 0},
        {33.0f, 37.0f, true, 2 * (3 * 8 + 3) + 1, 2},
    };
    for (const Probe& probe : probes)
    {
        SCOPED_TRACE(testing::Message() << probe.x << ", " << probe.z);
        kit::RaycastHit hit;
        const bool found = GetPhysicsScene()->RaycastClosest(Vector3f(probe.x, 50.0f, probe.z), Vector3f(0, -1, 0),
                                                             kit::kAllShapes, hit, 0xFFFFFFFFu, 100.0f);
        ASSERT_EQ(found, probe.hits);
        if (found)
        {
            EXPECT_EQ(hit.faceID, probe.face);
            EXPECT_EQ(shape->GetTriangleMaterial(hit.faceID), probe.material);
        }
    }
    EXPECT_EQ(shape->GetTriangleMaterial(2 * (5 * 8 + 5)), 1);
    EXPECT_EQ(shape->GetTriangleMaterial(2 * 8 * 8), shape->GetMaterial());

    // A ball over the hole cell falls through it; one beside it rests on the surface.
    GameObject* through = NewObject("Through", Vector3f(55.0f, 3.0f, 55.0f));
    GameObject* rests = NewObject("Rests", Vector3f(45.0f, 3.0f, 45.0f));
    for (GameObject* ball : {through, rests})
    {
        Add<Rigidbody>(*ball);
        Add<SphereCollider>(*ball)->SetRadius(1.0f);
        ball->Activate();
    }
    for (int i = 0; i < 100; ++i)
        manager->FixedStep(0.02f);
    EXPECT_LT(through->GetTransformComponent()->GetPosition().y, -5.0f);
    EXPECT_NEAR(rests->GetTransformComponent()->GetPosition().y, 1.0f, 0.05f);

    // Two boxes slid along z at 5 m/s: the one on the frictionless triangles keeps its
    // speed, the one on the default material's cells (friction 0.6 against the box's
    // default material) is stopped by friction.
    manager->SetGravity(Vector3f(0, -10, 0));
    GameObject* slides = NewObject("Slides", Vector3f(45.0f, 0.5f, 61.0f));
    GameObject* stops = NewObject("Stops", Vector3f(25.0f, 0.5f, 61.0f));
    Rigidbody* sliding = Add<Rigidbody>(*slides);
    Rigidbody* stopping = Add<Rigidbody>(*stops);
    for (GameObject* box : {slides, stops})
    {
        Add<BoxCollider>(*box)->SetSize(Vector3f(1, 1, 1));
        box->Activate();
    }
    manager->FixedStep(0.02f);
    for (Rigidbody* body : {sliding, stopping})
        body->SetVelocity(Vector3f(0, 0, 5));
    for (int i = 0; i < 25; ++i)
        manager->FixedStep(0.02f);
    EXPECT_NEAR(sliding->GetVelocity().z, 5.0f, 0.1f);
    EXPECT_LT(stopping->GetVelocity().z, 2.5f);
    for (GameObject* object : {through, rests, slides, stops})
        DestroyObjectImmediate(object);
    GetPhysicsScene()->ReleaseActor(shape->GetActor());
    EXPECT_TRUE(physics->ReleaseHeightField(field));
}

// A body's actor can carry a heightfield: it adds no mass, moves with the body, and
// bodies land on it.
TEST_F(HeightFieldTrianglesTest, ABodyCarriesAHeightfieldThatMovesWithIt)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    const std::vector<uint32_t> samples = Flat(5, 5, 100);
    kit::HeightField* field = physics->CreateHeightField(Desc(5, 5, samples));
    ASSERT_NE(field, nullptr);
    kit::ShapeDesc shape;
    shape.type = kit::kShapeHeightField;
    shape.heightField = field;
    shape.heightScale = 0.01f;
    shape.rowScale = 10.0f;
    shape.columnScale = 10.0f;
    kit::BodyDesc body;
    body.flags = kit::kBodyKinematic;
    kit::ActorDesc actor;
    actor.body = &body;
    actor.globalPose.position = Vector3f(0, 2, 0);
    actor.shapes.push_back(shape);
    kit::Actor* made = GetPhysicsScene()->CreateActor(actor);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetShapeCount(), 1);
    EXPECT_EQ(field->GetShapeCount(), 1);
    EXPECT_NEAR(DownHit(15.0f, 15.0f), 3.0f, 1e-3f);

    // Moved 4 m up, the surface is at 7 m; a ball dropped on it rests there.
    kit::Pose pose;
    pose.position = Vector3f(0, 6, 0);
    made->MoveGlobalPose(pose);
    manager->FixedStep(0.02f);
    EXPECT_NEAR(DownHit(15.0f, 15.0f), 7.0f, 1e-3f);
    GameObject* ball = NewObject("Ball", Vector3f(15.0f, 10.0f, 15.0f));
    Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball)->SetRadius(0.5f);
    ball->Activate();
    for (int i = 0; i < 150; ++i)
        manager->FixedStep(0.02f);
    EXPECT_NEAR(ball->GetTransformComponent()->GetPosition().y, 7.5f, 0.05f);
    DestroyObjectImmediate(ball);
    EXPECT_FALSE(physics->ReleaseHeightField(field));
    GetPhysicsScene()->ReleaseActor(*made);
    EXPECT_TRUE(physics->ReleaseHeightField(field));
}
} // namespace
