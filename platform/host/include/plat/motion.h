#pragma once
// Sensors as injectable sources: the motion manager (accelerometer samples delivered
// on a motion queue thread of the manager's own; gyroscope and device-motion values
// readable at any time), game controllers, and nothing else. What the device has and
// what it reports is set through MotionSource and GamePads by the host's scripted
// input or by tests.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat
{
struct Vector3d
{
    double x = 0, y = 0, z = 0;
};
struct Quaterniond
{
    double x = 0, y = 0, z = 0, w = 1;
};
struct AccelerometerData
{
    Vector3d acceleration;
    double timestamp = 0; // seconds
};
struct GyroData
{
    Vector3d rotationRate;
};
struct DeviceMotion
{
    Quaterniond attitude;
    Vector3d rotationRate;
    Vector3d gravity;
    Vector3d userAcceleration;
};

class MotionManager;

// The device's motion sensors.
class MotionSource
{
public:
    static MotionSource& Get();

    void SetAvailability(bool accelerometer, bool gyro, bool deviceMotion);
    bool AccelerometerAvailable() const;
    bool GyroAvailable() const;
    bool DeviceMotionAvailable() const;

    // A sample for every manager whose accelerometer updates run; each delivers it
    // on its motion queue thread. A null-data sample reports an error.
    void PushAccelerometerSample(const AccelerometerData& sample);
    void PushAccelerometerError();
    // Latest gyroscope and device-motion values.
    void SetGyro(const GyroData& data);
    void SetDeviceMotion(const DeviceMotion& data);
    GyroData Gyro() const;
    DeviceMotion Motion() const;
    // Blocks until every pushed sample has been handled.
    void WaitUntilDelivered();

    // What the accelerometer reads from now on, or reached linearly from the current
    // reading over rampSeconds of clock time. At rest, held upright: (0, -1, 0) g.
    void SetAcceleration(const Vector3d& value, double now, double rampSeconds = 0.0);
    Vector3d AccelerationAt(double time) const;
    // Releases the samples due by `now` to every manager whose accelerometer updates
    // run: the first at the first call after the updates start, then one per update
    // interval (at least kMinAccelerometerInterval), at most kMaxSamplesPerRelease
    // at once (a late host skips the rest). The host calls it once per pass; returns
    // how many samples it released.
    size_t ReleaseDueSamples(double now);
    static constexpr double kMinAccelerometerInterval = 0.01;
    static constexpr size_t kMaxSamplesPerRelease = 100;

    void Reset();

private:
    friend class MotionManager;
    void Attach(MotionManager* manager);
    void Detach(MotionManager* manager);
    Vector3d AccelerationAtLocked(double time) const;

    mutable std::mutex m_Mutex;
    bool m_Accelerometer = true, m_Gyro = true, m_DeviceMotion = true;
    GyroData m_GyroData;
    DeviceMotion m_Motion;
    Vector3d m_AccelerationFrom{0, -1, 0}, m_AccelerationTo{0, -1, 0};
    double m_RampStart = 0, m_RampEnd = 0;
    std::vector<MotionManager*> m_Managers;
};

class MotionManager
{
public:
    MotionManager();
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool isAccelerometerAvailable() const { return MotionSource::Get().AccelerometerAvailable(); }
    bool isGyroAvailable() const { return MotionSource::Get().GyroAvailable(); }
    bool isDeviceMotionAvailable() const { return MotionSource::Get().DeviceMotionAvailable(); }

    // The handler runs on the manager's motion queue thread; data is null on an error.
    using AccelerometerHandler = std::function<void(const AccelerometerData* data)>;
    void startAccelerometerUpdates(AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    void setAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }
    double accelerometerUpdateInterval() const { return m_AccelerometerInterval; }
    bool isAccelerometerActive() const;

    void startGyroUpdates() { m_GyroActive = true; }
    void stopGyroUpdates() { m_GyroActive = false; }
    void setGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    bool isGyroActive() const { return m_GyroActive; }
    void startDeviceMotionUpdates() { m_DeviceMotionActive = true; }
    void stopDeviceMotionUpdates() { m_DeviceMotionActive = false; }
    void setDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }
    bool isDeviceMotionActive() const { return m_DeviceMotionActive; }
    double gyroUpdateInterval() const { return m_GyroInterval; }
    double deviceMotionUpdateInterval() const { return m_DeviceMotionInterval; }

    // False while the updates do not run (the platform's nil).
    bool gyroData(GyroData& data) const;
    bool deviceMotion(DeviceMotion& data) const;

private:
    friend class MotionSource;
    void Enqueue(bool error, const AccelerometerData& sample);
    void RunQueue();

    double m_AccelerometerInterval = 0, m_GyroInterval = 0, m_DeviceMotionInterval = 0;
    // Released samples (ReleaseDueSamples): the first one's time and how many since.
    double m_FirstSampleTime = -1;
    uint64_t m_SamplesReleased = 0;
    bool m_GyroActive = false, m_DeviceMotionActive = false;

    mutable std::mutex m_QueueMutex;
    std::condition_variable m_QueueCondition;
    std::deque<std::pair<bool, AccelerometerData>> m_Queue;
    bool m_Busy = false;
    bool m_Stop = false;
    AccelerometerHandler m_Handler;
    std::thread m_Thread;
};

// Game controllers: present only when available; each with an extended or a basic
// profile, thumbsticks, d-pad, buttons and a pause handler.
struct GameController
{
    bool extended = true;
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0; // thumbsticks (extended)
    float dpadX = 0, dpadY = 0;
    // Buttons by name: "up", "right", "down", "left", "a", "b", "x", "y",
    // "leftShoulder", "rightShoulder", "leftTrigger", "rightTrigger" (the last two extended only).
    std::vector<std::string> pressed;
    bool IsPressed(const std::string& button) const;
    // Installed by the game; the pause button calls it on the main thread.
    std::function<void(GameController&)> controllerPausedHandler;
};

class GamePads
{
public:
    static GamePads& Get();
    bool Available() const { return m_Available; }
    void SetAvailable(bool available) { m_Available = available; }
    std::vector<std::shared_ptr<GameController>>& controllers() { return m_Controllers; }
    std::shared_ptr<GameController> Connect(bool extended);
    // The pause button of controller index (0-based): runs its handler.
    void PressPause(size_t index);
    void Reset();

private:
    bool m_Available = true;
    std::vector<std::shared_ptr<GameController>> m_Controllers;
};
} // namespace plat
