/*
 * Gathers accelerometer, gyroscope, device motion, game controller and location input, turns the
 * vectors and headings to the interface orientation and keeps the results for the engine.
 * Accelerometer data is pushed in by a handler on the motion queue thread and collected per input
 * frame under a mutex. Gyroscope and device motion are pulled by SampleMotionSensors, and
 * controllers by PollGameControllers, which forwards them to the InputManager as joystick axes and
 * keys. Location and heading arrive through the delegate methods and are stored with a status. The
 * remaining state has no lock here.
 */
#include "Classes/Vanta/MotionInput.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/InterfaceOrientation.h"
#include "plat/motion.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/player/InputManager.h"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace
{
MotionInputHooks g_Hooks;

// The manager owns its motion queue (the thread that runs the accelerometer handler).
plat::MotionManager* g_MotionManager = nullptr;
// Atomic because the accelerometer handler reads it on the motion queue thread while another
// thread may set it.
std::atomic<bool> g_Compensation{true};
float g_GyroUpdateInterval = 0.0f;

// Indexed by the interface orientation value, so the rows must stay in that numbering. Each is a
// turn about the z axis as x, y, z, w: upside down is a half turn, and 0.7071 is the sine and
// cosine of 45 degrees, which makes a quarter turn.
const Quaternionf kAttitudeCorrection[5] = {
    {0, 0, 0, 1},                                  // unknown (never applied)
    {0, 0, 0, 1},                                  // portrait (never applied)
    {0, 0, 1, 0},                                  // portrait upside down
    {0, 0, 0.70710677f, -0.70710677f},             // landscape left
    {0, 0, -0.70710677f, -0.70710677f},            // landscape right
};

MotionSample g_MotionSample;

// Acceleration input, guarded by one recursive mutex (the motion queue thread adds).
Mutex& AccelerationMutex()
{
    static Mutex mutex;
    return mutex;
}
std::vector<AccelerationEvent> g_AccelerationEvents;
Vector3f g_LastAcceleration{0, 0, 0};
uint32_t g_AccelerationFrame = 0;
// Negative means that no event has been timed yet; AddAccelerationEvent then reports a delta of 0.
double g_PreviousTimestamp = -1.0;

// Game controllers.
bool g_GameControllerFrameworkLoaded = false;
bool g_HasGameControllerClass = false;
// One flag for each of the first four controllers, in list order: flipped by the pause handler,
// then read and cleared by PollGameControllers.
uint8_t g_Paused[4] = {0, 0, 0, 0};

// Location.
int g_LocationStatus = 0;
int g_HeadingStatus = 0;
LastLocation g_LastLocation;
LastHeading g_LastHeading;

// Without a hook the frame number stays 0, so events are not dropped at a frame change and pile up
// until ClearAccelerationEvents is called.
uint32_t InputFrameCounter()
{
    return g_Hooks.inputFrameCounter ? g_Hooks.inputFrameCounter() : 0;
}

int AccelerometerFrequency()
{
    return g_Hooks.accelerometerFrequency ? g_Hooks.accelerometerFrequency() : 60;
}

// Runs on the motion queue thread. Missing data counts as zero acceleration at time 0 and is still
// reported as an event.
void AccelerometerHandler(const plat::AccelerometerData* data)
{
    double x = data ? data->acceleration.x : 0.0, y = data ? data->acceleration.y : 0.0;
    double z = data ? data->acceleration.z : 0.0;
    double timestamp = data ? data->timestamp : 0.0;
    Vector3f v = CompensateVectorForOrientation(
        Vector3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), ShellInterfaceOrientation());
    ReportAcceleration(v.x, v.y, v.z, timestamp);
}

Vector3f ToVector(const plat::Vector3d& v)
{
    return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The Hamilton product q * c. It is not commutative, so the attitude goes first and the correction
// second; an identity q returns c unchanged.
Quaternionf Multiply(const Quaternionf& q, const Quaternionf& c)
{
    return Quaternionf(q.w * c.x + q.x * c.w + q.y * c.z - q.z * c.y, q.w * c.y - q.x * c.z + q.y * c.w + q.z * c.x,
                       q.w * c.z + q.x * c.y - q.y * c.x + q.z * c.w, q.w * c.w - q.x * c.x - q.y * c.y - q.z * c.z);
}

// Finds the controller by address, since the handler is not told its index. One past the fourth
// position matches nothing and is ignored.
void ControllerPausedHandler(plat::GameController& controller)
{
    auto& list = plat::GamePads::Get().controllers();
    for (size_t i = 0; i < list.size() && i < 4; ++i)
    {
        if (list[i].get() == &controller)
            g_Paused[i] = g_Paused[i] ? 0 : 1;
    }
}
} // namespace

MotionInputHooks& GetMotionInputHooks()
{
    return g_Hooks;
}

void SetOrientationCompensation(bool on)
{
    g_Compensation = on;
}

// Turns a device vector about the z axis into interface axes; z is never altered. In landscape
// left (0.5, -0.2, -0.9) becomes (0.2, 0.5, -0.9). Portrait and unknown values pass through.
Vector3f CompensateVectorForOrientation(const Vector3f& v, int orientation)
{
    if (!g_Compensation)
        return v;
    switch (orientation)
    {
    case kPortraitUpsideDown:
        return Vector3f(-v.x, -v.y, v.z);
    case kLandscapeLeft:
        return Vector3f(-v.y, v.x, v.z);
    case kLandscapeRight:
        return Vector3f(v.y, -v.x, v.z);
    default:
        return v;
    }
}

float CompensateHeadingForOrientation(float heading, int orientation)
{
    if (!g_Compensation)
        return heading;
    float offset = orientation == kPortraitUpsideDown ? -180.0f
                   : orientation == kLandscapeLeft    ? -270.0f
                   : orientation == kLandscapeRight   ? -90.0f
                                                      : 0.0f;
    // The added 360 keeps the sum from going negative, since fmod keeps the sign of its first
    // argument. A heading of 10 in landscape right gives 10 + 360 - 90 = 280; 90 in landscape left
    // gives 180.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

// ---------------------------------------------------------------------------------------

void StartMotionSensors()
{
    // The accelerometer is started only by the call that creates the manager, whereas the
    // gyroscope and device motion are started on every call. A call after StopGyroscope thus
    // resumes those two and leaves the running accelerometer alone.
    bool created = false;
    if (!g_MotionManager)
    {
        g_MotionManager = new plat::MotionManager();
        created = true;
    }
    if (ShellGyroscopeAllowed)
    {
        if (g_MotionManager->isGyroAvailable())
        {
            g_MotionManager->startGyroUpdates();
            g_MotionManager->setGyroUpdateInterval(g_GyroUpdateInterval);
        }
        if (g_MotionManager->isDeviceMotionAvailable())
        {
            g_MotionManager->startDeviceMotionUpdates();
            g_MotionManager->setDeviceMotionUpdateInterval(g_GyroUpdateInterval);
        }
    }
    int frequency = AccelerometerFrequency();
    // A frequency below 1 leaves the accelerometer off, which also keeps the division below from
    // meeting zero. The default of 60 gives an interval of 1/60 second.
    if (created && g_MotionManager->isAccelerometerAvailable() && frequency >= 1)
    {
        g_MotionManager->startAccelerometerUpdates(&AccelerometerHandler);
        g_MotionManager->setAccelerometerUpdateInterval(1.0f / static_cast<float>(frequency));
    }
}

// Keeps the manager and its accelerometer updates alive, unlike StopMotionSensors.
void StopGyroscope()
{
    if (!g_MotionManager)
        return;
    g_MotionManager->stopGyroUpdates();
    g_MotionManager->stopDeviceMotionUpdates();
}

void StopMotionSensors()
{
    // Updates are stopped before the manager is deleted, and the pointer is cleared so that a
    // later start creates a new one and also restarts the accelerometer.
    if (g_MotionManager)
    {
        g_MotionManager->stopGyroUpdates();
        g_MotionManager->stopDeviceMotionUpdates();
        g_MotionManager->stopAccelerometerUpdates();
        delete g_MotionManager;
        g_MotionManager = nullptr;
    }
}

void ReportAcceleration(float x, float y, float z, double timestamp)
{
    AddAccelerationEvent(Vector3f(x, y, z), timestamp);
}

// The first event of a new input frame discards those of the frame before, so the list covers a
// single frame. The previous timestamp outlives that clearing, so deltas run on across frames:
// 10.00 followed by 10.02 gives 0.02. ClearAccelerationEvents takes the same mutex again, which
// works because it is recursive.
void AddAccelerationEvent(const Vector3f& v, double timestamp)
{
    MutexLock lock(AccelerationMutex());
    uint32_t frame = InputFrameCounter();
    if (g_AccelerationFrame != frame)
        ClearAccelerationEvents();
    float deltaTime = g_PreviousTimestamp > 0.0 ? static_cast<float>(timestamp - g_PreviousTimestamp) : 0.0f;
    g_AccelerationEvents.push_back({v.x, v.y, v.z, deltaTime});
    g_LastAcceleration = v;
    g_PreviousTimestamp = timestamp;
    g_AccelerationFrame = frame;
}

void ClearAccelerationEvents()
{
    MutexLock lock(AccelerationMutex());
    g_AccelerationEvents.clear();
    g_LastAcceleration = Vector3f(0, 0, 0);
}

Vector3f GetAcceleration()
{
    MutexLock lock(AccelerationMutex());
    return g_LastAcceleration;
}

// Returns a copy made under the lock, so the caller can walk it while the motion thread adds more.
std::vector<AccelerationEvent> GetAccelerationEvents()
{
    MutexLock lock(AccelerationMutex());
    return g_AccelerationEvents;
}

// Starts from zero vectors and an identity attitude and writes every field at the end, so a sensor
// that delivers nothing resets its values instead of leaving old ones.
void SampleMotionSensors()
{
    Vector3f raw(0, 0, 0), rate(0, 0, 0), user(0, 0, 0), gravity(0, 0, 0);
    Quaternionf attitude(0, 0, 0, 1);
    if (g_MotionManager)
    {
        plat::GyroData gyro;
        if (g_MotionManager->gyroData(gyro))
            raw = ToVector(gyro.rotationRate);
        plat::DeviceMotion motion;
        if (g_MotionManager->deviceMotion(motion))
        {
            const plat::Quaterniond& q = motion.attitude;
            attitude = Quaternionf(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
                                   static_cast<float>(q.w));
            rate = ToVector(motion.rotationRate);
            user = ToVector(motion.userAcceleration);
            gravity = ToVector(motion.gravity);
        }
    }
    // Read once, so that all values of a sample are turned to the same orientation.
    int o = ShellInterfaceOrientation();
    raw = CompensateVectorForOrientation(raw, o);
    rate = CompensateVectorForOrientation(rate, o);
    user = CompensateVectorForOrientation(user, o);
    gravity = CompensateVectorForOrientation(gravity, o);
    // The explicit list of orientations also guards the table index: an unexpected value never
    // reaches kAttitudeCorrection.
    if (g_Compensation && (o == kPortraitUpsideDown || o == kLandscapeLeft || o == kLandscapeRight))
        attitude = Multiply(attitude, kAttitudeCorrection[o]);
    SetRawRotationRate(raw.x, raw.y, raw.z);
    SetRotationRate(rate.x, rate.y, rate.z);
    SetUserAcceleration(user.x, user.y, user.z);
    SetGravity(gravity.x, gravity.y, gravity.z);
    SetAttitude(attitude.x, attitude.y, attitude.z, attitude.w);
}

void SetRawRotationRate(float x, float y, float z)
{
    g_MotionSample.rawRotationRate = Vector3f(x, y, z);
}

void SetRotationRate(float x, float y, float z)
{
    g_MotionSample.rotationRate = Vector3f(x, y, z);
}

void SetGravity(float x, float y, float z)
{
    g_MotionSample.gravity = Vector3f(x, y, z);
}

void SetUserAcceleration(float x, float y, float z)
{
    g_MotionSample.userAcceleration = Vector3f(x, y, z);
}

void SetAttitude(float x, float y, float z, float w)
{
    g_MotionSample.attitude = Quaternionf(x, y, z, w);
}

Vector3f GetGravity()
{
    return g_MotionSample.gravity;
}

const MotionSample& GetMotionSample()
{
    return g_MotionSample;
}

// ---------------------------------------------------------------------------------------

void LoadGameControllerFramework()
{
    // Availability is looked up once and remembered. Until this has run, PollGameControllers
    // returns at once.
    if (g_GameControllerFrameworkLoaded)
        return;
    g_HasGameControllerClass = plat::GamePads::Get().Available();
    g_GameControllerFrameworkLoaded = true;
}

// Sets two keys for each button, one for the given joystick and one for any joystick: joystick 1
// and button 14 give "joystick 1 button 14" and "joystick button 14".
void SetJoystickButton(int joystick, int button, bool pressed)
{
    char name[64];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    SetInputKeyState(KeyCodeFromName(name), pressed);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    SetInputKeyState(KeyCodeFromName(name), pressed);
}

void SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManager())
        input->SetJoystickPosition(joystick, axis, value);
}

void SetInputKeyState(int keyCode, bool down)
{
    if (InputManager* input = GetInputManager())
        input->SetKeyState(keyCode, down);
}

int KeyCodeFromName(const char* name)
{
    return NameToKeyCode(name ? name : "");
}

void PollGameControllers()
{
    if (!g_HasGameControllerClass)
        return;
    auto& controllers = plat::GamePads::Get().controllers();
    for (size_t i = 0; i < controllers.size(); ++i) // the count is read again each time
    {
        plat::GameController& c = *controllers[i];
        // Joystick numbers start at 1, so the controller at index 0 is joystick 1.
        int j = static_cast<int>(i) + 1;
        if (!c.controllerPausedHandler)
            c.controllerPausedHandler = &ControllerPausedHandler;
        struct Button
        {
            const char* name;
            int number;
        };
        static const Button kButtons[] = {{"up", 4},          {"right", 5},         {"down", 6}, {"left", 7},
                                          {"a", 14},          {"b", 13},            {"y", 12},   {"x", 15},
                                          {"leftShoulder", 8}, {"rightShoulder", 9}};
        // Extended controllers report two sticks on axes 0 to 3 and the triggers as buttons 10 and
        // 11; others put the direction pad on axes 0 and 1. The vertical values are negated in
        // both cases. The direction pad is also sent as buttons 4 to 7 for either kind.
        if (c.extended)
        {
            SetJoystickAxis(j, 0, c.leftX);
            SetJoystickAxis(j, 1, -c.leftY);
            SetJoystickAxis(j, 2, c.rightX);
            SetJoystickAxis(j, 3, -c.rightY);
            SetJoystickButton(j, 10, c.IsPressed("leftTrigger"));
            SetJoystickButton(j, 11, c.IsPressed("rightTrigger"));
        }
        else
        {
            SetJoystickAxis(j, 0, c.dpadX);
            SetJoystickAxis(j, 1, -c.dpadY);
        }
        for (const Button& b : kButtons)
            SetJoystickButton(j, b.number, c.IsPressed(b.name));
        // Controllers beyond the fourth have no pause flag: their button 0 stays up.
        bool paused = i < 4 && g_Paused[i] != 0;
        SetJoystickButton(j, 0, paused);
        // Clearing the flag after it was reported makes a pause press last for one poll: button 0
        // goes down now and up at the next poll.
        if (i < 4)
            g_Paused[i] = 0;
    }
}

// ---------------------------------------------------------------------------------------

void LocationServiceDelegate::didUpdateToLocation(const LastLocation* location)
{
    // Any report sets the status to 2, even one without a location, which stores a default record.
    g_LocationStatus = 2;
    g_LastLocation = location ? *location : LastLocation();
}

void LocationServiceDelegate::didUpdateHeading(const LastHeading& heading)
{
    g_HeadingStatus = 2;
    int o = ShellInterfaceOrientation();
    Vector3f raw = CompensateVectorForOrientation(Vector3f(heading.x, heading.y, heading.z), o);
    // The whole record is copied first, then the direction fields are replaced, so the other
    // fields keep the reported values.
    g_LastHeading = heading;
    g_LastHeading.x = raw.x;
    g_LastHeading.y = raw.y;
    g_LastHeading.z = heading.z;
    g_LastHeading.magneticHeading = CompensateHeadingForOrientation(heading.magneticHeading, o);
    g_LastHeading.trueHeading = CompensateHeadingForOrientation(heading.trueHeading, o);
}

// One failure marks both location and heading; the last stored values stay readable.
void LocationServiceDelegate::didFailWithError()
{
    g_LocationStatus = 3;
    g_HeadingStatus = 3;
}

int GetLocationStatus()
{
    return g_LocationStatus;
}

int GetHeadingStatus()
{
    return g_HeadingStatus;
}

const LastLocation& GetLastLocation()
{
    return g_LastLocation;
}

const LastHeading& GetLastHeading()
{
    return g_LastHeading;
}

void ResetMotionInputForTests()
{
    // The sensors are stopped first because their handler writes into the acceleration state
    // cleared next.
    StopMotionSensors();
    {
        MutexLock lock(AccelerationMutex());
        g_AccelerationEvents.clear();
        g_LastAcceleration = Vector3f(0, 0, 0);
        g_AccelerationFrame = 0;
        g_PreviousTimestamp = -1.0;
    }
    g_MotionSample = MotionSample();
    g_Compensation = true;
    g_GameControllerFrameworkLoaded = false;
    g_HasGameControllerClass = false;
    for (uint8_t& p : g_Paused)
        p = 0;
    g_LocationStatus = g_HeadingStatus = 0;
    g_LastLocation = LastLocation();
    g_LastHeading = LastHeading();
    g_Hooks = MotionInputHooks{};
}
