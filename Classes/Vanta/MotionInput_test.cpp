// Sensors from the injectable sources through the shell into the engine's state.
#include "Classes/Vanta/MotionInput.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/InterfaceOrientation.h"
#include "plat/motion.h"
#include "runtime/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Atomic because the sample handler reads it on the motion queue thread while the test thread
// changes it.
std::atomic<uint32_t> g_Frame{0};
std::atomic<int> g_Orientation{kPortrait};
int g_Frequency = 60;

// Drives the sensor code through process-wide fakes and hooks. Both the engine state and the fake
// sources outlive a test, so they are reset on either side of each one.
class MotionInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetMotionInputForTests();
        plat::MotionSource::Get().Reset();
        plat::GamePads::Get().Reset();
        g_Frame = 1;
        g_Orientation = kPortrait;
        g_Frequency = 60;
        // The hooks are plain function pointers, so these lambdas can't capture; that is why the
        // values they return live at namespace scope.
        GetMotionInputHooks().inputFrameCounter = [] { return g_Frame.load(); };
        GetMotionInputHooks().accelerometerFrequency = [] { return g_Frequency; };
        SetInterfaceOrientationSource([] { return static_cast<ScreenOrientation>(g_Orientation.load()); });
        ShellGyroscopeAllowed = true;
    }
    void TearDown() override
    {
        ResetMotionInputForTests();
        plat::MotionSource::Get().Reset();
        plat::GamePads::Get().Reset();
        SetInterfaceOrientationSource(nullptr);
    }
    // Pushes one sample and blocks until the handler has run. Without the wait, a check straight
    // after could still see the previous value.
    static void Sample(double x, double y, double z, double timestamp)
    {
        plat::AccelerometerData data;
        data.acceleration = {x, y, z};
        data.timestamp = timestamp;
        plat::MotionSource::Get().PushAccelerometerSample(data);
        plat::MotionSource::Get().WaitUntilDelivered();
    }
    // Compares exactly, without tolerance: the expected values are only swapped or negated inputs,
    // so no rounding enters.
    static void ExpectVector(const Vector3f& v, float x, float y, float z)
    {
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.z, z);
    }
};

TEST_F(MotionInputTest, AccelerationIsTurnedIntoTheContentOrientation)
{
    StartMotionSensors();
    struct Case
    {
        int orientation;
        float x, y, z;
    };
    // With input (x, y, z), upside down gives (-x, -y, z), landscape left (-y, x, z) and landscape
    // right (y, -x, z). So (0.1, 0.2, 0.3) becomes (-0.2, 0.1, 0.3) in landscape left.
    const Case cases[] = {{kPortrait, 0.1f, 0.2f, 0.3f},
                          {kPortraitUpsideDown, -0.1f, -0.2f, 0.3f},
                          {kLandscapeLeft, -0.2f, 0.1f, 0.3f},
                          {kLandscapeRight, 0.2f, -0.1f, 0.3f}};
    double t = 10.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        g_Orientation = c.orientation;
        Sample(0.1f, 0.2f, 0.3f, t += 0.1);
        ExpectVector(GetAcceleration(), c.x, c.y, c.z);
    }
    // Landscape left would swap x and y, so an unchanged vector shows that the setting alone
    // decides.
    SetOrientationCompensation(false);
    g_Orientation = kLandscapeLeft;
    Sample(0.1f, 0.2f, 0.3f, t += 0.1);
    ExpectVector(GetAcceleration(), 0.1f, 0.2f, 0.3f);
}

TEST_F(MotionInputTest, SamplesCollectPerInputFrameAndTheFirstHasNoDeltaTime)
{
    StartMotionSensors();
    // The timestamps are exact in binary, so the difference 5.25 - 5.0 compares equal to 0.25f.
    Sample(0, -1, 0, 5.0);
    Sample(0, -1, 0, 5.25);
    auto events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].deltaTime, 0.0f);
    EXPECT_EQ(events[1].deltaTime, 0.25f);

    // Two frames without samples: the list keeps the older frame's samples.
    g_Frame += 2;
    EXPECT_EQ(GetAccelerationEvents().size(), 2u);
    // The first sample after the advance starts a new list.
    Sample(1, 0, 0, 5.5);
    events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].x, 1.0f);
    // 5.5 - 5.25: the delta is taken from the last sample of the older frame, so a new list does
    // not restart the timing.
    EXPECT_EQ(events[0].deltaTime, 0.25f);

    // Clearing drops the latest value as well as the list.
    ClearAccelerationEvents();
    EXPECT_TRUE(GetAccelerationEvents().empty());
    ExpectVector(GetAcceleration(), 0, 0, 0);
}

TEST_F(MotionInputTest, ErrorSampleReportsZeroAndFrequencyZeroLeavesTheAccelerometerOff)
{
    StartMotionSensors();
    Sample(0.5, 0.5, 0.5, 1.0);
    // An error overwrites the latest value with zero instead of keeping the earlier 0.5.
    plat::MotionSource::Get().PushAccelerometerError();
    plat::MotionSource::Get().WaitUntilDelivered();
    ExpectVector(GetAcceleration(), 0, 0, 0);
    StopMotionSensors();
    // Empties the list so that the check below can only fail through samples pushed after the
    // restart.
    ClearAccelerationEvents();

    g_Frequency = 0;
    StartMotionSensors();
    Sample(0.5, 0.5, 0.5, 2.0);
    EXPECT_TRUE(GetAccelerationEvents().empty());
    // A later start does not turn it on: only the call that creates the manager may.
    g_Frequency = 60;
    StartMotionSensors();
    Sample(0.5, 0.5, 0.5, 3.0);
    EXPECT_TRUE(GetAccelerationEvents().empty());
}

TEST_F(MotionInputTest, MotionSampleFollowsDeviceMotionAndTheOrientation)
{
    // Without a motion manager: zero vectors, identity attitude in portrait, the
    // correction itself in landscape.
    SampleMotionSensors();
    EXPECT_EQ(GetMotionSample().attitude, Quaternionf(0, 0, 0, 1));
    g_Orientation = kLandscapeRight;
    SampleMotionSensors();
    // A quarter turn about z. A quaternion and its negation are the same rotation, so this equals
    // (0, 0, 0.707, 0.707), +90 degrees.
    EXPECT_EQ(GetMotionSample().attitude, Quaternionf(0, 0, -0.70710677f, -0.70710677f));

    plat::DeviceMotion motion;
    // An identity attitude leaves just the orientation correction in the result, the same value as
    // without a manager.
    motion.attitude = {0, 0, 0, 1};
    motion.gravity = {0.25, -0.5, 0.75};
    motion.rotationRate = {1, 2, 3};
    plat::MotionSource::Get().SetDeviceMotion(motion);
    // The gyroscope feeds rawRotationRate, device motion feeds rotationRate. Different numbers in
    // each show that the two are not mixed up.
    plat::MotionSource::Get().SetGyro({{4, 5, 6}});
    StartMotionSensors();
    SampleMotionSensors();
    const MotionSample& s = GetMotionSample();
    EXPECT_EQ(s.attitude, Quaternionf(0, 0, -0.70710677f, -0.70710677f));
    // Landscape right maps (x, y, z) to (y, -x, z): gravity (0.25, -0.5, 0.75) becomes (-0.5,
    // -0.25, 0.75), and the rates (1, 2, 3) and (4, 5, 6) become (2, -1, 3) and (5, -4, 6).
    ExpectVector(GetGravity(), -0.5f, -0.25f, 0.75f);
    ExpectVector(s.rotationRate, 2, -1, 3);
    ExpectVector(s.rawRotationRate, 5, -4, 6);

    g_Orientation = kLandscapeLeft;
    SampleMotionSensors();
    // The opposite quarter turn, -90 degrees about z.
    EXPECT_EQ(GetMotionSample().attitude, Quaternionf(0, 0, 0.70710677f, -0.70710677f));

    // The gyroscope stops; the stored values go back to zero and identity.
    StopGyroscope();
    // Portrait has no correction; in landscape the attitude would still hold the quarter turn
    // rather than identity.
    g_Orientation = kPortrait;
    SampleMotionSensors();
    ExpectVector(GetGravity(), 0, 0, 0);
    ExpectVector(GetMotionSample().rawRotationRate, 0, 0, 0);
    EXPECT_EQ(GetMotionSample().attitude, Quaternionf(0, 0, 0, 1));
}

TEST_F(MotionInputTest, MissingSensorsAreNotStarted)
{
    plat::MotionSource::Get().SetAvailability(false, false, false);
    // The source does hold a gravity value, so the zero read below comes from the sensor not being
    // started, not from a lack of data.
    plat::DeviceMotion motion;
    motion.gravity = {0, -1, 0};
    plat::MotionSource::Get().SetDeviceMotion(motion);
    StartMotionSensors();
    Sample(1, 1, 1, 1.0);
    SampleMotionSensors();
    EXPECT_TRUE(GetAccelerationEvents().empty());
    ExpectVector(GetGravity(), 0, 0, 0);
}

TEST_F(MotionInputTest, HeadingAndLocation)
{
    LocationServiceDelegate delegate;
    g_Orientation = kLandscapeLeft;
    LastHeading heading;
    heading.magneticHeading = 10;
    heading.trueHeading = 350;
    heading.x = 1, heading.y = 2, heading.z = 3;
    delegate.didUpdateHeading(heading);
    EXPECT_EQ(GetHeadingStatus(), 2);
    // Landscape left adds 90 degrees and wraps at 360: 10 becomes 100, and 350 + 90 = 440 becomes
    // 80. The x, y, z part follows the vector rule, (1, 2, 3) to (-2, 1, 3).
    EXPECT_EQ(GetLastHeading().magneticHeading, 100.0f);
    EXPECT_EQ(GetLastHeading().trueHeading, 80.0f);
    EXPECT_EQ(GetLastHeading().x, -2.0f);
    EXPECT_EQ(GetLastHeading().y, 1.0f);
    EXPECT_EQ(GetLastHeading().z, 3.0f);

    LastLocation location;
    location.latitude = 48.5f;
    delegate.didUpdateToLocation(&location);
    EXPECT_EQ(GetLocationStatus(), 2);
    EXPECT_EQ(GetLastLocation().latitude, 48.5f);
    delegate.didFailWithError();
    // A single failure moves both the location and the heading status from 2 to 3.
    EXPECT_EQ(GetLocationStatus(), 3);
    EXPECT_EQ(GetHeadingStatus(), 3);
    EXPECT_EQ(GetLastLocation().latitude, 48.5f) << "the last samples stay";
    EXPECT_FALSE(delegate.shouldDisplayHeadingCalibration());
}

// Adds a player whose input manager receives the polled values. As a member it is built before
// SetUp and destroyed after TearDown, so it exists for the whole test.
class GameControllerTest : public MotionInputTest
{
protected:
    bool Key(const char* name) { return player.input->GetKey(KeyCodeFromName(name)); }
    // A poll as the frame does it, after the previous frame's key changes ended.
    void Poll()
    {
        player.input->ClearFrameState();
        PollGameControllers();
    }
    player_test::PlayerFixture player;
};

TEST_F(GameControllerTest, ControllersDriveJoystickAxesAndButtons)
{
    LoadGameControllerFramework();
    // True connects a pad with the extended profile, false one with the basic profile. Joystick
    // numbers start at 1 and follow the order of connection.
    auto extended = plat::GamePads::Get().Connect(true);
    auto basic = plat::GamePads::Get().Connect(false);
    extended->leftX = 0.5f, extended->leftY = 0.25f, extended->rightX = -1.0f, extended->rightY = 1.0f;
    extended->pressed = {"a", "leftTrigger", "up"};
    basic->dpadX = 1.0f, basic->dpadY = 1.0f;
    basic->pressed = {"b", "leftTrigger", "rightTrigger"};
    PollGameControllers();

    EXPECT_EQ(player.input->GetJoystickPosition(1, 0), 0.5f);
    // Vertical axes are negated: leftY 0.25 reads as -0.25 on axis 1, and rightY 1 as -1 on axis
    // 3.
    EXPECT_EQ(player.input->GetJoystickPosition(1, 1), -0.25f);
    EXPECT_EQ(player.input->GetJoystickPosition(1, 2), -1.0f);
    EXPECT_EQ(player.input->GetJoystickPosition(1, 3), -1.0f);
    // Here "a" is button 14, "leftTrigger" button 10 and "up" button 4.
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick 1 button 10"));
    EXPECT_TRUE(Key("joystick 1 button 4"));
    EXPECT_TRUE(Key("joystick button 14")) << "every button drives the any-joystick key too";
    // Button 13 is "b", held on the second pad only, so the joysticks' own keys stay separate.
    EXPECT_FALSE(Key("joystick 1 button 13"));

    // The basic pad's direction pad drives axes 0 and 1, with y negated as for a stick.
    EXPECT_EQ(player.input->GetJoystickPosition(2, 0), 1.0f);
    EXPECT_EQ(player.input->GetJoystickPosition(2, 1), -1.0f);
    EXPECT_TRUE(Key("joystick 2 button 13"));
    EXPECT_FALSE(Key("joystick 2 button 10")) << "the basic profile has no triggers";
    EXPECT_FALSE(Key("joystick 2 button 11"));
}

TEST_F(GameControllerTest, APausePressReadsAsButtonZeroForOneFrame)
{
    LoadGameControllerFramework();
    plat::GamePads::Get().Connect(true);
    Poll(); // installs the pause handler
    // Index 0 is the first pad, joystick 1. The press arrives between polls and is held until the
    // next poll reports it; the poll after that releases the button.
    plat::GamePads::Get().PressPause(0);
    Poll();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    // Two presses between frames cancel out.
    plat::GamePads::Get().PressPause(0);
    plat::GamePads::Get().PressPause(0);
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 0"));
}

TEST_F(GameControllerTest, NoControllerClassMeansNothingIsPolled)
{
    plat::GamePads::Get().SetAvailable(false);
    LoadGameControllerFramework();
    // From here on the class and a pad with "a" held are both there, so button 14 stays up solely
    // because the first load found no class.
    plat::GamePads::Get().SetAvailable(true);
    LoadGameControllerFramework(); // loaded once per process
    auto pad = plat::GamePads::Get().Connect(true);
    pad->pressed = {"a"};
    PollGameControllers();
    EXPECT_FALSE(Key("joystick 1 button 14"));
}
} // namespace
