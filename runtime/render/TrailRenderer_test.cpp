// Trail renderers on the recording device with the real time and delayed-call managers:
// recording by distance, expiry by age, the drawn quad following the object, bounds that
// grow while recording and shrink to the drawn box, the tail colour, autodestruction and
// the stored form.
#include "runtime/render/TrailRenderer.h"

#include "runtime/player/DelayedCallManager.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/RenderExtrasTestSupport.h"

#include <plat/clock.h>

#include <gtest/gtest.h>

namespace
{
class TrailRendererTest : public extras_test::ExtrasFixture
{
protected:
    void SetUp() override
    {
        ExtrasFixture::SetUp();
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        m_Time = player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
        m_Time->ResetClocks();
        // The updates right after a reset take no measured step.
        for (int i = 0; i < 3; ++i)
            Step();
        m_Delayed = player_test::CreateManagerFromCode<DelayedCallManager>(kDelayedCallManagerSlot);
    }
    void TearDown() override
    {
        ExtrasFixture::TearDown();
        DestroyObjectNow(m_Delayed);
        DestroyObjectNow(m_Time);
    }

    // A trail made from code on an active game object at the position.
    TrailRenderer* NewTrail(const Vector3f& position)
    {
        TrailRenderer* trail = NewComponent<TrailRenderer>("Trail");
        trail->GetGameObject().GetTransformComponent()->SetPosition(position);
        trail->GetGameObject().Activate();
        return trail;
    }
    void Step(uint64_t refreshes = 6)
    {
        plat::Clock::AdvanceRefreshes(refreshes);
        m_Time->Update();
    }
    static void MoveTo(TrailRenderer* trail, const Vector3f& position)
    {
        trail->GetGameObject().GetTransformComponent()->SetPosition(position);
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
};

TEST_F(TrailRendererTest, EveryMoveAddsAPointAtDistanceZeroButARotationAddsNone)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 5));
    trail->SetMinVertexDistance(0.0f);
    trail->UpdateRenderer(); // the point that follows Reset
    EXPECT_EQ(trail->GetPointPositions().size(), 1u);
    for (int i = 1; i <= 3; ++i)
    {
        Step();
        MoveTo(trail, Vector3f(0.001f * float(i), 0, 5));
        trail->UpdateRenderer();
        EXPECT_EQ(trail->GetPointPositions().size(), size_t(1 + i));
        EXPECT_EQ(trail->GetPointTimes().front(), static_cast<float>(m_Time->GetCurTime()));
    }
    Step();
    trail->GetGameObject().GetTransformComponent()->SetRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    trail->UpdateRenderer();
    EXPECT_EQ(trail->GetPointPositions().size(), 4u);
    // The newest point comes first.
    EXPECT_EQ(trail->GetPointPositions().front(), Vector3f(0.003f, 0, 5));
    EXPECT_TRUE(trail->IsInPendingList());
}

TEST_F(TrailRendererTest, PointsOfLifetimeZeroExpireAtTheNextLaterUpdate)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 5));
    trail->SetTime(0.0f);
    trail->UpdateRenderer();
    ASSERT_EQ(trail->GetPointPositions().size(), 1u);
    ASSERT_GT(m_Time->GetCurTime(), 0.0);
    // Same time: not expired (strict comparison).
    trail->UpdateRenderer();
    EXPECT_EQ(trail->GetPointPositions().size(), 1u);
    Step();
    trail->UpdateRenderer();
    EXPECT_TRUE(trail->GetPointPositions().empty());
    EXPECT_TRUE(trail->GetPointTimes().empty());
}

TEST_F(TrailRendererTest, TwoPointsDrawOneQuadWhoseHeadFollowsTheObject)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 5));
    trail->UpdateRenderer();
    Step();
    MoveTo(trail, Vector3f(1, 0, 5));
    trail->UpdateRenderer();
    ASSERT_EQ(trail->GetPointPositions().size(), 2u);
    // Moved less than the minimum distance: no new point, but the head moves.
    MoveTo(trail, Vector3f(1.05f, 0, 5));
    trail->Render(0, m_Channels);
    const std::vector<StripVertex> v = LastStrip();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ((v[0].position.x + v[1].position.x) * 0.5f, 1.05f);
    EXPECT_FLOAT_EQ((v[2].position.x + v[3].position.x) * 0.5f, 0.0f);
    // Head colour c0, tail (c3 + 255 c4) / 256.
    EXPECT_EQ(v[0].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(v[2].color, ColorRGBA32(255, 255, 255, 0));
}

TEST_F(TrailRendererTest, TheTailColourStopsJustShortOfTheLastTableColour)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 5));
    Gradient& g = trail->GetColors();
    g.m_Color[3] = ColorRGBA32(200, 100, 0, 255);
    g.m_Color[4] = ColorRGBA32(0, 0, 0, 0);
    trail->SetMinVertexDistance(0.0f);
    trail->UpdateRenderer();
    for (int i = 1; i <= 4; ++i)
    {
        Step();
        MoveTo(trail, Vector3f(float(i), 0, 5));
        trail->UpdateRenderer();
    }
    trail->Render(0, m_Channels);
    const std::vector<StripVertex> v = LastStrip();
    ASSERT_EQ(v.size(), 10u);
    // (c3 x 1 + c4 x 255) >> 8, per channel.
    EXPECT_EQ(v[8].color, ColorRGBA32(0, 0, 0, 0));
    g.m_Color[4] = ColorRGBA32(255, 255, 255, 255);
    trail->Render(0, m_Channels);
    EXPECT_EQ(LastStrip()[8].color, ColorRGBA32((200 + 255 * 255) >> 8, (100 + 255 * 255) >> 8, (255 * 255) >> 8, 255));
    EXPECT_EQ(LastStrip()[4].color, g.m_Color[2]);
}

TEST_F(TrailRendererTest, BoundsGrowWhileRecordingAndShrinkToTheDrawnBox)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 5));
    trail->SetWidths(1.0f, 0.2f);
    trail->SetTime(0.2f); // a step advances the clock by at most 1/3 s
    trail->UpdateRenderer();
    Step(60);
    MoveTo(trail, Vector3f(4, 0, 5));
    trail->UpdateRenderer(); // the first point expired, one point at (4, 0, 5)
    // The stored box started at the origin and grew by the newest points widened by 0.5.
    EXPECT_EQ(trail->GetStoredBounds().min, Vector3f(-0.5f, -0.5f, 0));
    EXPECT_EQ(trail->GetStoredBounds().max, Vector3f(4.5f, 0.5f, 5.5f));
    AABB world;
    trail->GetWorldAABB(world);
    EXPECT_EQ(world.GetMax(), Vector3f(4.5f, 0.5f, 5.5f));
    Step();
    MoveTo(trail, Vector3f(5, 0, 5));
    trail->UpdateRenderer();
    trail->Render(0, m_Channels);
    EXPECT_EQ(trail->GetStoredBounds().min, Vector3f(3.5f, -0.5f, 4.5f));
    EXPECT_EQ(trail->GetStoredBounds().max, Vector3f(5.5f, 0.5f, 5.5f));
    trail->GetWorldAABB(world);
    EXPECT_EQ(world, AABB(Vector3f(4.5f, 0, 5), Vector3f(1, 0.5f, 0.5f)));
}

TEST_F(TrailRendererTest, OnlyATrailThatHasTrailedAndRunOutDestroysItsObject)
{
    // Still: one point at most, never destroyed.
    TrailRenderer* still = NewTrail(Vector3f(0, 0, 5));
    still->SetAutodestruct(true);
    still->SetTime(0.0f);
    for (int i = 0; i < 3; ++i)
    {
        still->UpdateRenderer();
        Step();
    }
    EXPECT_FALSE(still->HasTrailed());
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0);

    TrailRenderer* moving = NewTrail(Vector3f(0, 0, 5));
    moving->SetAutodestruct(true);
    moving->SetTime(0.1f);
    moving->UpdateRenderer();
    Step();
    MoveTo(moving, Vector3f(1, 0, 5));
    moving->UpdateRenderer();
    EXPECT_TRUE(moving->HasTrailed());
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0);
    Step(60);
    moving->UpdateRenderer();
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 1);
    const InstanceID object = moving->GetGameObject().GetInstanceID();
    m_Delayed->Update(~0);
    EXPECT_EQ(Object::FindByInstanceID(object), nullptr);
}

TEST_F(TrailRendererTest, SettingsSurviveTheStoredFormAndALoadedTrailWithoutAutodestructHasNotTrailed)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 5));
    trail->SetWidths(0.3f, 0.4f);
    trail->SetTime(1.5f);
    trail->SetMinVertexDistance(0.25f);
    trail->GetColors().m_Color[2] = ColorRGBA32(1, 2, 3, 4);
    trail->UpdateRenderer();
    Step();
    MoveTo(trail, Vector3f(1, 0, 5));
    trail->UpdateRenderer();
    ASSERT_TRUE(trail->HasTrailed());
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*trail);
    // time, widths, five colours, distance, flag: 12 + 20 + 4 + 1 bytes after the renderer.
    const uint8_t* tail = bytes.data() + bytes.size() - 37;
    float value;
    std::memcpy(&value, tail, 4);
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(tail[12 + 8], 1);
    EXPECT_EQ(tail[36], 0);
    serialize_test::ReadFromBytes(*trail, bytes);
    EXPECT_FALSE(trail->HasTrailed());
    EXPECT_EQ(trail->GetEndWidth(), 0.4f);
    EXPECT_EQ(trail->GetMinVertexDistance(), 0.25f);
    EXPECT_EQ(trail->GetColors().m_Color[2], ColorRGBA32(1, 2, 3, 4));
}
} // namespace
