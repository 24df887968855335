// Heightfields made through the physics module's interface: a static heightfield shape
// that rays and falling bodies meet at the sampled heights, rays of every direction on a
// turned field against every triangle, reloaded in place, refused
// descriptions, and the release refused while a shape stands on it.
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
    // 7 rows by 5 columns of uneven heights (0 to 6 m), turned about y and moved.
    constexpr uint32_t kRows = 7, kColumns = 5;
    std::vector<uint32_t> samples = Flat(kRows, kColumns, 0);
    for (uint32_t row = 0; row < kRows; ++row)
        for (uint32_t column = 0; column < kColumns; ++column)
            samples[row * kColumns + column] |= (row * 37 + column * 91) % 600;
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

        // Every cell's two triangles in the world, split from (row + 1, column) to
        // (row, column + 1): the nearest one a ray meets from either side.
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
                    for (const auto& t : {std::array<Vector3f, 3>{a, b, c}, std::array<Vector3f, 3>{c, b, e}})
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
    // A body cannot carry a heightfield, nor can a shape with a zero scale or low material bits.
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
    kit::BodyDesc body;
    kit::ActorDesc actor;
    actor.body = &body;
    actor.shapes.push_back(shape);
    kit::Actor* made = GetPhysicsScene()->CreateActor(actor);
    EXPECT_TRUE(made == nullptr || made->GetShapeCount() == 0);
    EXPECT_EQ(field->GetShapeCount(), 0);
    if (made)
        GetPhysicsScene()->ReleaseActor(*made);
    EXPECT_TRUE(physics->ReleaseHeightField(field));
}
} // namespace
