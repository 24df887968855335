/*
 * Checks how Physics2DSettings clamps its fields, fills the process-wide solver variables, passes
 * gravity on to the world and answers layer queries, with two more checks on the material's ranges
 * and a renamed field. The fixture gives each test a restarted world and new settings that have
 * been through Reset and PostLoad, so the tests begin from the defaults. Most then write fields
 * directly and call the method under test, because a plain write clamps nothing and reaches
 * neither the solver nor the world.
 */
#include "runtime/physics2d/Physics2DSettings.h"

#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using physics2d_test::Physics2DFixture;

namespace
{
constexpr float kSettingsPi = 3.14159265f;

class Physics2DSettingsTest : public Physics2DFixture
{
};

TEST_F(Physics2DSettingsTest, FreshSettingsHoldTheDefaultsAndWriteTheSolverVariables)
{
    EXPECT_EQ(settings->GetGravity(), Vector2f(0.0f, -9.81f));
    EXPECT_EQ(settings->GetVelocityIterations(), 8);
    EXPECT_EQ(settings->GetPositionIterations(), 3);
    ASSERT_EQ(settings->GetLayerCollisionMatrix().Size(), 32u);
    for (uint32_t row : settings->GetLayerCollisionMatrix())
        EXPECT_EQ(row, 0xFFFFFFFFu);
    EXPECT_TRUE(settings->GetRaycastsHitTriggers());
    EXPECT_TRUE(settings->GetRaycastsStartInColliders());
    EXPECT_FALSE(settings->GetChangeStopsCallbacks());

    const Physics2DSolverVariables& v = GetPhysics2DSolverVariables();
    EXPECT_FLOAT_EQ(v.linearSlop, 0.01f);
    EXPECT_FLOAT_EQ(v.velocityThreshold, 1.0f);
    EXPECT_FLOAT_EQ(v.maxLinearCorrection, 0.2f);
    // The field is in degrees and the solver variable in radians: 8 * pi / 180 is about 0.1396.
    // EXPECT_FLOAT_EQ accepts a difference of up to 4 ULPs, so the product may round differently
    // here.
    EXPECT_FLOAT_EQ(v.maxAngularCorrection, 8.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(v.maxTranslation, 100.0f);
    EXPECT_FLOAT_EQ(v.maxTranslationSquared, 10000.0f);
    EXPECT_FLOAT_EQ(v.maxRotation, 2.0f * kSettingsPi);
    EXPECT_FLOAT_EQ(v.maxRotationSquared, 4.0f * kSettingsPi * kSettingsPi);
    EXPECT_FLOAT_EQ(v.baumgarte, 0.2f);
    EXPECT_FLOAT_EQ(v.toiBaumgarte, 0.75f);
    EXPECT_FLOAT_EQ(v.timeToSleep, 0.5f);
    EXPECT_FLOAT_EQ(v.linearSleepTolerance, 0.01f);
    EXPECT_FLOAT_EQ(v.angularSleepTolerance, 2.0f * 0.017453292f);
}

TEST_F(Physics2DSettingsTest, ARotationSpeedOf90DegreesGivesAQuarterTurn)
{
    settings->m_MaxRotationSpeed = 90.0f;
    // PostLoad carries the changed field into the solver variables: 90 degrees become pi / 2, and
    // the stored square has to follow as pi * pi / 4.
    settings->PostLoad(0);
    EXPECT_FLOAT_EQ(GetPhysics2DSolverVariables().maxRotation, kSettingsPi / 2.0f);
    EXPECT_FLOAT_EQ(GetPhysics2DSolverVariables().maxRotationSquared, kSettingsPi * kSettingsPi / 4.0f);
}

TEST_F(Physics2DSettingsTest, ResetKeepsTheBitsOfTheRowsAlreadyPresent)
{
    // Cuts the matrix from 32 rows to 3, so that Reset has 29 rows to add. Row 2 keeps its 0x5
    // (bits 0 and 2), while the added rows, from row 3 on, have all their bits set.
    settings->m_LayerCollisionMatrix.Resize(3);
    settings->m_LayerCollisionMatrix[2] = 0x5u;
    settings->m_MaxRotationSpeed = 90.0f;
    settings->Reset();
    ASSERT_EQ(settings->GetLayerCollisionMatrix().Size(), 32u);
    EXPECT_EQ(settings->GetLayerCollisionMatrix()[2], 0x5u);
    EXPECT_EQ(settings->GetLayerCollisionMatrix()[3], 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(GetPhysics2DSolverVariables().maxRotation, 2.0f * kSettingsPi);
}

TEST_F(Physics2DSettingsTest, ConsistencyClampsIterationsAndTuningValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int iterations;
        float slop, other;
        int expectedIterations;
        float expectedSlop, expectedOther;
    };
    // One row above the ranges, one below, one with NaN and one inside that must come back
    // unchanged. NaN must end at the lower bound, 0.0001; every ordered comparison with NaN is
    // false, so a clamp has to be written with that in mind.
    const Case cases[] = {
        {0, 5.0f, 2e6f, 1, 1.0f, 1e6f},
        {-3, 0.0f, 0.0f, 1, 0.0001f, 0.0001f},
        {12, nan, nan, 12, 0.0001f, 0.0001f},
        {2, 0.5f, 7.0f, 2, 0.5f, 7.0f},
    };
    for (const Case& c : cases)
    {
        // The iteration count differs in each row, so it tells which case failed.
        SCOPED_TRACE(c.iterations);
        settings->m_VelocityIterations = c.iterations;
        settings->m_PositionIterations = c.iterations;
        settings->m_MinPenetrationForPenalty = c.slop;
        settings->m_VelocityThreshold = c.other;
        settings->m_AngularSleepTolerance = c.other;
        settings->CheckConsistency();
        EXPECT_EQ(settings->GetVelocityIterations(), c.expectedIterations);
        EXPECT_EQ(settings->GetPositionIterations(), c.expectedIterations);
        EXPECT_EQ(settings->m_MinPenetrationForPenalty, c.expectedSlop);
        EXPECT_EQ(settings->m_VelocityThreshold, c.expectedOther);
        EXPECT_EQ(settings->m_AngularSleepTolerance, c.expectedOther);
    }
}

TEST_F(Physics2DSettingsTest, GravityOtherThanZeroWakesTheBodiesGravityMoves)
{
    b2World* world = GetPhysics2DWorld();
    ASSERT_NE(world, nullptr);
    b2Body* scaled = CreateBox2DDynamicBox(world, Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f));
    b2Body* floating = CreateBox2DDynamicBox(world, Vector2f(3.0f, 0.0f), Vector2f(1.0f, 1.0f));
    SetBox2DBodyGravityScale(floating, 0.0f);

    // Both bodies are put to sleep by hand and the world is not stepped, so a body found awake
    // later was woken by ApplyGravity.
    SetBox2DBodyAwake(scaled, false);
    SetBox2DBodyAwake(floating, false);
    settings->SetGravity(Vector2f(0.0f, 0.0f));
    settings->ApplyGravity();
    EXPECT_FALSE(IsBox2DBodyAwake(scaled));
    EXPECT_FALSE(IsBox2DBodyAwake(floating));

    // The same call with (1, 0) wakes the first body, but not the second: its gravity scale of 0
    // means gravity does not move it.
    settings->SetGravity(Vector2f(1.0f, 0.0f));
    settings->ApplyGravity();
    EXPECT_EQ(GetBox2DGravity(world), Vector2f(1.0f, 0.0f));
    EXPECT_TRUE(IsBox2DBodyAwake(scaled));
    EXPECT_FALSE(IsBox2DBodyAwake(floating));
}

TEST_F(Physics2DSettingsTest, LayerNumbersOutsideTheMatrixLogAndCollide)
{
    vanta::test::LogCapture log;
    // 32 is one past the last layer and -1 one before the first; each call logs one message and
    // answers false, which means the layers collide.
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 32));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(-1, 0));
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");

    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 5));
    // The first argument picks the row and the second the bit. Clearing bit 5 turns row 3 from
    // 0xFFFFFFFF into 0xFFFFFFDF; row 5 still has bit 3 set, so a two-way change must write both
    // rows.
    settings->m_LayerCollisionMatrix[3] &= ~(1u << 5);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(5, 3)); // rows are read as stored
}

TEST_F(Physics2DSettingsTest, MaterialValuesAreClampedToTheirRange)
{
    auto* material = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    EXPECT_EQ(material->GetFriction(), 0.4f);
    EXPECT_EQ(material->GetBounciness(), 0.0f);
    // The setters store what they are given; CheckConsistency then raises -1 to 0 and lowers
    // 200000 to 100000.
    material->SetFriction(-1.0f);
    material->SetBounciness(200000.0f);
    material->CheckConsistency();
    EXPECT_EQ(material->GetFriction(), 0.0f);
    EXPECT_EQ(material->GetBounciness(), 100000.0f);
    // The fixture destroys only the settings, so the test must destroy the material it produced.
    DestroyObjectNow(material);
}

TEST_F(Physics2DSettingsTest, TheOldNameOfTheCallbackFlagIsRecorded)
{
    // The lookup goes from the class and the present field name to the set of former names.
    const RenamedFieldNames* old = FindRenamedFieldOldNames("Physics2DSettings", "m_ChangeStopsCallbacks");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->count("m_DeleteStopsCallbacks"), 1u);
}
}
