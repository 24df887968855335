#pragma once
// The device's sensors fed into the engine: accelerometer samples (on the motion
// queue thread) into a per-input-frame list and a latest value; gyroscope and device
// motion sampled once per frame into the engine's motion state; game controllers
// polled once per frame into the input manager's joystick axes and buttons; location
// and heading updates. Every vector is turned into the game content's orientation.
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

#include <cstdint>
#include <vector>

struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};

// What the sensors need of other parts, installed at start-up. Not set: the
// accelerometer runs at 60 samples per second and the input frame stays 0.
struct MotionInputHooks
{
    // The player setting accelerometerFrequency (samples per second; 0: off).
    int (*accelerometerFrequency)() = nullptr;
    // The touch input's InputFrameCounter (read from the motion queue thread).
    uint32_t (*inputFrameCounter)() = nullptr;
};
MotionInputHooks& GetMotionInputHooks();

// The orientation compensation setting (on by default).
void SetOrientationCompensation(bool on);
// The vector rule for the content orientation o (1..4).
Vector3f CompensateVectorForOrientation(const Vector3f& v, int orientation);
// The heading rule: degrees turned by the content orientation.
float CompensateHeadingForOrientation(float heading, int orientation);

void StartMotionSensors();
void StopGyroscope();
void StopMotionSensors();
// The accelerometer handler's work: the vector rule, then ReportAcceleration.
void ReportAcceleration(float x, float y, float z, double timestamp);
void AddAccelerationEvent(const Vector3f& v, double timestamp);
void ClearAccelerationEvents();
Vector3f GetAcceleration();
// A copy of the current input frame's samples.
std::vector<AccelerationEvent> GetAccelerationEvents();
// Once per frame, before the touch frame step.
void SampleMotionSensors();

// The engine's motion state.
struct MotionSample
{
    Vector3f rawRotationRate{0, 0, 0};
    Vector3f rotationRate{0, 0, 0};
    Vector3f gravity{0, 0, 0};
    Vector3f userAcceleration{0, 0, 0};
    Quaternionf attitude{0, 0, 0, 1};
};
void SetRawRotationRate(float x, float y, float z);
void SetRotationRate(float x, float y, float z);
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
Vector3f GetGravity();
const MotionSample& GetMotionSample();

// Game controllers.
void LoadGameControllerFramework();
void PollGameControllers();
void SetJoystickButton(int joystick, int button, bool pressed);
void SetJoystickAxis(int joystick, int axis, float value);
void SetInputKeyState(int keyCode, bool down);
int KeyCodeFromName(const char* name);

// Location receiver (the location manager's delegate).
struct LastLocation
{
    double timestamp = 0;
    float latitude = 0, longitude = 0, altitude = 0, horizontalAccuracy = 0, verticalAccuracy = 0;
};
struct LastHeading
{
    float magneticHeading = 0, trueHeading = 0, x = 0, y = 0, z = 0;
    double timestamp = 0;
};
struct LocationServiceDelegate
{
    void didUpdateToLocation(const LastLocation* location);
    void didUpdateHeading(const LastHeading& heading);
    bool shouldDisplayHeadingCalibration() { return false; }
    void didFailWithError();
};
int GetLocationStatus();
int GetHeadingStatus();
const LastLocation& GetLastLocation();
const LastHeading& GetLastHeading();

// Back to the state at process start (tests).
void ResetMotionInputForTests();
