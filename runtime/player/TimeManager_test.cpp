#include "runtime/player/TimeManager.h"

#include "runtime/player/PlayerTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace player_test;

namespace
{
class TimeManagerTest : public ::testing::Test, public PlayerFixture
{
protected:
    // Moves the virtual clock on, then runs one update.
    void UpdateAfter(uint64_t refreshes)
    {
        plat::Clock::AdvanceRefreshes(refreshes);
        time->Update();
    }

    // The two updates after a reset that take no measured step.
    void WarmUp()
    {
        time->Update();
        time->Update();
    }

    int CountFixedSteps()
    {
        int steps = 0;
        while (time->StepFixedTime())
        {
            EXPECT_TRUE(time->IsInFixedStep());
            EXPECT_EQ(time->GetDeltaTime(), 0.02f);
            EXPECT_EQ(time->GetCurTime(), time->GetFixedClock().time);
            ++steps;
        }
        EXPECT_FALSE(time->IsInFixedStep());
        EXPECT_EQ(time->GetCurTime(), time->GetFrameClock().time);
        return steps;
    }
};

TEST_F(TimeManagerTest, AfterAResetTheFirstUpdatesTakeNoMeasuredTime)
{
    for (float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        time->SetTimeScale(scale);
        time->ResetClocks();
        // Before the first advance, in play mode.
        EXPECT_EQ(time->GetDeltaTime(), 0.02f);
        EXPECT_EQ(time->GetInvDeltaTime(), 50.0f);

        plat::Clock::AdvanceRefreshes(30); // time spent before the first frame never counts
        time->Update();
        EXPECT_EQ(time->GetCurTime(), 0.0);
        EXPECT_EQ(time->GetFrameCount(), 1);

        UpdateAfter(30);
        float nominal = scale * 0.02f;
        EXPECT_EQ(time->GetCurTime(), static_cast<double>(nominal));
        EXPECT_EQ(time->GetDeltaTime(), nominal);
        EXPECT_EQ(time->GetSmoothDeltaTime(), nominal);
        EXPECT_EQ(time->GetFrameClock().smoothingWeight, 0.0f);

        // From the third update on, measured time.
        UpdateAfter(3);
        EXPECT_NEAR(time->GetDeltaTime(), scale * 0.05f, 1e-6);
        EXPECT_EQ(time->GetSmoothDeltaTime(), time->GetDeltaTime()); // the smoothing restarted
        EXPECT_EQ(time->GetFrameCount(), 3);
    }
}

TEST_F(TimeManagerTest, AStallAdvancesTimeByTheMaximumStepOnly)
{
    WarmUp();
    UpdateAfter(1);
    double before = time->GetCurTime();
    double unscaledBefore = time->GetUnscaledTime();

    UpdateAfter(120); // a 2-second stall
    EXPECT_EQ(time->GetCurTime(), before + static_cast<double>(1.0f / 3.0f));
    EXPECT_EQ(time->GetDeltaTime(), static_cast<float>(static_cast<double>(1.0f / 3.0f)));
    EXPECT_EQ(time->GetUnscaledDeltaTime(), 2.0);
    EXPECT_EQ(time->GetUnscaledTime(), unscaledBefore + 2.0);

    // Measured time continues from the limited step: the next frame is one refresh long.
    UpdateAfter(1);
    EXPECT_NEAR(time->GetDeltaTime(), 1.0f / 60.0f, 1e-6);
}

TEST_F(TimeManagerTest, StepsOfOtherTimeScalesAndTheShortestStep)
{
    WarmUp();
    // An update without elapsed time still moves by 0.00001 x scale.
    double before = time->GetCurTime();
    time->Update();
    EXPECT_EQ(time->GetCurTime(), before + static_cast<double>(0.00001f));

    // Scale 1: measured time is taken directly, so 600 short frames add up to 10 s
    // without the drift of summed single-precision deltas.
    UpdateAfter(1);
    double start = time->GetCurTime();
    for (int i = 0; i < 600; ++i)
        UpdateAfter(1);
    EXPECT_NEAR(time->GetCurTime() - start, 10.0, 1e-9);

    // Scale 2: each step is twice the elapsed time.
    time->SetTimeScale(2.0f);
    for (int i = 0; i < 3; ++i)
    {
        before = time->GetCurTime();
        UpdateAfter(3);
        EXPECT_NEAR(time->GetCurTime() - before, 0.1, 1e-6);
    }

    // Scale 0: the frame clock stops, the frame count and unscaled time go on.
    time->SetTimeScale(0.0f);
    before = time->GetCurTime();
    int frames = time->GetFrameCount();
    double unscaled = time->GetUnscaledTime();
    UpdateAfter(6);
    EXPECT_EQ(time->GetCurTime(), before);
    EXPECT_EQ(time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0f);
    EXPECT_EQ(time->GetFrameCount(), frames + 1);
    EXPECT_NEAR(time->GetUnscaledTime(), unscaled + 0.1, 1e-12);
}

TEST_F(TimeManagerTest, TimeScaleOutsideItsRangeIsLoggedAndRefused)
{
    objects_test::LogCapture log;
    const char* message = "Time.timeScale is out of range. Needs to be between 0 and 100.";
    struct Case
    {
        float scale;
        bool accepted;
    };
    const Case cases[] = {
        {100.0f, true}, {0.0f, true}, {2.5f, true}, {100.5f, false}, {-1.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), false}, {-0.0001f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        time->SetTimeScale(1.5f);
        log.Clear();
        time->SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(time->GetTimeScale(), c.scale);
            EXPECT_TRUE(log.All().empty());
        }
        else
        {
            EXPECT_EQ(time->GetTimeScale(), 1.5f);
            ASSERT_EQ(log.All().size(), 1u);
            EXPECT_EQ(log.All()[0].text, message);
            EXPECT_EQ(log.All()[0].mode, kLogError);
        }
    }
}

TEST_F(TimeManagerTest, FixedStepsFillTheFrameTimeIncludingEquality)
{
    // After a reset: a free step at fixed time 0.
    time->Update();
    EXPECT_EQ(CountFixedSteps(), 1);
    EXPECT_EQ(time->GetFixedClock().time, 0.0);

    // Frame time 0.02 (single precision) equals the next fixed time: granted.
    time->Update();
    EXPECT_EQ(CountFixedSteps(), 1);
    double step = static_cast<double>(0.02f);
    EXPECT_EQ(time->GetFixedClock().time, step);

    // 0.05 s later the frame clock reads about 0.07: steps at 0.04 and 0.06.
    UpdateAfter(3);
    EXPECT_EQ(CountFixedSteps(), 2);
    EXPECT_EQ(time->GetFixedClock().time, step + step + step);
    EXPECT_EQ(time->GetFixedClock().previousTime, step + step);

    // Time scale 0: no further step falls due.
    time->SetTimeScale(0.0f);
    UpdateAfter(60);
    EXPECT_EQ(CountFixedSteps(), 0);
}

TEST_F(TimeManagerTest, ConsistencyCheckClampsTheTimesteps)
{
    struct Case
    {
        float fixed;
        float maximum;
        float expectedFixed;
        float expectedMaximum;
    };
    const Case cases[] = {
        {0.00005f, 0.3f, 0.0001f, 0.3f},
        {20.0f, 0.3f, 10.0f, 10.0f},
        {0.02f, 0.01f, 0.02f, 0.02f},
        {std::numeric_limits<float>::quiet_NaN(), 0.3f, 0.0001f, 0.3f},
        {0.02f, std::numeric_limits<float>::quiet_NaN(), 0.02f, 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixed);
        time->SetFixedDeltaTime(c.fixed);
        time->SetMaximumDeltaTime(c.maximum);
        time->CheckConsistency();
        EXPECT_EQ(time->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(time->GetMaximumDeltaTime(), c.expectedMaximum);
    }
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadAndPauseRestartWithTheNominalStep)
{
    WarmUp();
    UpdateAfter(10);
    double frameTime = time->GetCurTime();

    time->NotifyLevelLoaded();
    UpdateAfter(10);
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    EXPECT_EQ(time->GetCurTime(), frameTime); // the clock keeps its value
    UpdateAfter(10);
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), static_cast<double>(0.02f));
    UpdateAfter(3);
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.02 + 0.05, 1e-6);

    // Ten paused seconds never reach the game clock; unscaled time includes them.
    time->NotifyPauseChanged();
    double before = time->GetCurTime();
    UpdateAfter(600);
    EXPECT_EQ(time->GetCurTime(), before + static_cast<double>(0.02f));
    UpdateAfter(1);
    EXPECT_NEAR(time->GetUnscaledDeltaTime(), 10.0 + 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(time->GetDeltaTime(), 1.0f / 60.0f, 1e-6);
}

TEST_F(TimeManagerTest, SettingsAreThreeFloatsInOrder)
{
    time->SetFixedDeltaTime(0.025f);
    time->SetMaximumDeltaTime(0.25f);
    time->SetTimeScale(1.5f);
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*time);
    std::vector<uint8_t> expected(12);
    const float values[3] = {0.025f, 0.25f, 1.5f};
    std::memcpy(expected.data(), values, sizeof(values));
    EXPECT_EQ(bytes, expected);

    TimeManager* loaded = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, 0));
    serialize_test::ReadFromBytes(*loaded, bytes);
    loaded->PostLoad(3);
    EXPECT_EQ(loaded->GetFixedDeltaTime(), 0.025f);
    EXPECT_EQ(loaded->GetMaximumDeltaTime(), 0.25f);
    EXPECT_EQ(loaded->GetTimeScale(), 1.5f);
    EXPECT_EQ(loaded->GetFixedClock().inverseDeltaTime, 1.0f / 0.025f);
    EXPECT_EQ(loaded->GetFixedClock().smoothedDeltaTime, 0.025f);

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, time, sizeof(TimeManager));
    time->TransferTypeTree(transfer);
    EXPECT_EQ(tree.m_Type, "TimeManager");
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name.c_str());
        EXPECT_EQ(child.m_Type, "float");
        EXPECT_EQ(child.m_ByteSize, 4);
        EXPECT_EQ(child.m_MetaFlag, 0x800u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"}));
    DestroyObjectNow(loaded);
}

// The time scale read from settings data: the consistency check keeps every finite
// value as it was read, also one the script setter would refuse, and replaces only a
// scale that is not finite.
class TimeScaleSettingsTest : public TimeManagerTest
{
};

TEST_F(TimeScaleSettingsTest, ConsistencyCheckKeepsAFiniteScaleAndGuardsOneThatIsNot)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float read, checked;
    } cases[] = {
        {0.5f, 0.5f},   {150.0f, 150.0f}, {-2.0f, -2.0f}, {1.0e6f, 1.0e6f},
        {inf, 100.0f},  {-inf, 0.0f},     {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.read);
        const float values[3] = {0.02f, 0.25f, c.read};
        std::vector<uint8_t> bytes(sizeof(values));
        std::memcpy(bytes.data(), values, sizeof(values));
        auto* loaded = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, 0));
        serialize_test::ReadFromBytes(*loaded, bytes);
        loaded->CheckConsistency();
        EXPECT_EQ(loaded->GetTimeScale(), c.checked);
        EXPECT_EQ(loaded->GetFixedDeltaTime(), 0.02f);
        EXPECT_EQ(loaded->GetMaximumDeltaTime(), 0.25f);
        DestroyObjectNow(loaded);
    }
}

// Settings that never went through the repair: a step that would not move the fixed
// clock is not granted, so the player loop's fixed-step loop ends.
TEST_F(TimeManagerTest, FixedStepsThatCannotAdvanceAreNotGranted)
{
    for (float step : {0.0f, std::numeric_limits<float>::quiet_NaN(), -0.02f})
    {
        SCOPED_TRACE(step);
        time->SetFixedDeltaTime(step);
        time->ResetClocks();
        WarmUp();
        int steps = 0;
        for (int frame = 0; frame < 3; ++frame)
        {
            UpdateAfter(1);
            while (time->StepFixedTime() && steps < 1000)
                ++steps;
        }
        EXPECT_LE(steps, 1); // at most the first step after the reset
        EXPECT_FALSE(time->IsInFixedStep());
    }
    time->SetFixedDeltaTime(0.02f);
}
}
