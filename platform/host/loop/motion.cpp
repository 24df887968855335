/*
 * Feeds simulated accelerometer, gyro and device-motion values to motion managers, and keeps a
 * list of simulated game controllers. ReleaseDueSamples or a Push call puts samples into the queue
 * of each attached manager, and the manager's own thread takes them out and calls the handler. The
 * source's m_Mutex is taken before a manager's m_QueueMutex, not the other way round, and the
 * handler runs with neither held. Gyro and device motion are not queued: a manager reads the
 * latest value when asked.
 */
#include "plat/motion.h"

#include <algorithm>

namespace plat
{
MotionSource& MotionSource::Get()
{
    static MotionSource source;
    return source;
}

void MotionSource::SetAvailability(bool accelerometer, bool gyro, bool deviceMotion)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Accelerometer = accelerometer;
    m_Gyro = gyro;
    m_DeviceMotion = deviceMotion;
}

bool MotionSource::AccelerometerAvailable() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Accelerometer;
}

bool MotionSource::GyroAvailable() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Gyro;
}

bool MotionSource::DeviceMotionAvailable() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_DeviceMotion;
}

void MotionSource::PushAccelerometerSample(const AccelerometerData& sample)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (MotionManager* manager : m_Managers)
        manager->Enqueue(false, sample);
}

void MotionSource::PushAccelerometerError()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (MotionManager* manager : m_Managers)
        manager->Enqueue(true, AccelerometerData());
}

void MotionSource::SetGyro(const GyroData& data)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_GyroData = data;
}

void MotionSource::SetDeviceMotion(const DeviceMotion& data)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Motion = data;
}

GyroData MotionSource::Gyro() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_GyroData;
}

DeviceMotion MotionSource::Motion() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Motion;
}

// Blocks until each manager attached at the time of the call has an empty queue and no handler
// running. The list is copied first so that m_Mutex is free during the wait and a handler may call
// the source meanwhile.
void MotionSource::WaitUntilDelivered()
{
    std::vector<MotionManager*> managers;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        managers = m_Managers;
    }
    for (MotionManager* manager : managers)
    {
        std::unique_lock<std::mutex> lock(manager->m_QueueMutex);
        manager->m_QueueCondition.wait(lock, [manager] { return manager->m_Queue.empty() && !manager->m_Busy; });
    }
}

void MotionSource::SetAcceleration(const Vector3d& value, double now, double rampSeconds)
{
    // Read before the lock is taken, because AccelerationAt locks the same non-recursive mutex.
    // Starting from the value in force avoids a jump: one second into a two-second ramp of y from
    // -1 to 0, the new ramp starts at -0.5.
    Vector3d from = AccelerationAt(now);
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_AccelerationFrom = from;
    m_AccelerationTo = value;
    m_RampStart = now;
    m_RampEnd = now + std::max(rampSeconds, 0.0);
}

Vector3d MotionSource::AccelerationAt(double time) const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return AccelerationAtLocked(time);
}

Vector3d MotionSource::AccelerationAtLocked(double time) const
{
    // The end is tested first, so a ramp of zero length gives its target at once, and the division
    // below only runs with m_RampEnd greater than m_RampStart.
    if (time >= m_RampEnd)
        return m_AccelerationTo;
    if (time <= m_RampStart)
        return m_AccelerationFrom;
    double t = (time - m_RampStart) / (m_RampEnd - m_RampStart);
    const Vector3d& a = m_AccelerationFrom;
    const Vector3d& b = m_AccelerationTo;
    return Vector3d{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

size_t MotionSource::ReleaseDueSamples(double now)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    size_t released = 0;
    for (MotionManager* manager : m_Managers)
    {
        double interval = std::max(manager->m_AccelerometerInterval, kMinAccelerometerInterval);
        if (manager->m_FirstSampleTime < 0)
        {
            manager->m_FirstSampleTime = now;
            manager->m_SamplesReleased = 0;
        }
        size_t count = 0;
        for (;;)
        {
            // From the first sample's time, so that no rounding accumulates.
            double due = manager->m_FirstSampleTime + static_cast<double>(manager->m_SamplesReleased) * interval;
            // With an effective interval of 0.01 s and a first sample at 1.0, a call at 1.0167
            // releases the sample due at 1.01 and leaves the one due at 1.02. The small tolerance
            // keeps a sample whose due time rounds to just above now.
            if (due > now + 1e-9)
                break;
            // After a long gap the backlog is cut: one call gives a manager at most
            // kMaxSamplesPerRelease samples, skips the rest and restarts the schedule one interval
            // after now.
            if (count == kMaxSamplesPerRelease)
            {
                manager->m_FirstSampleTime = now + interval;
                manager->m_SamplesReleased = 0;
                break;
            }
            AccelerometerData sample;
            sample.acceleration = AccelerationAtLocked(due);
            sample.timestamp = due;
            manager->Enqueue(false, sample);
            ++manager->m_SamplesReleased;
            ++count;
        }
        released += count;
    }
    return released;
}

void MotionSource::Reset()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Accelerometer = m_Gyro = m_DeviceMotion = true;
    m_GyroData = GyroData();
    m_Motion = DeviceMotion();
    m_AccelerationFrom = m_AccelerationTo = Vector3d{0, -1, 0};
    m_RampStart = m_RampEnd = 0;
}

void MotionSource::Attach(MotionManager* manager)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (std::find(m_Managers.begin(), m_Managers.end(), manager) == m_Managers.end())
        m_Managers.push_back(manager);
    // A negative time makes the next ReleaseDueSamples start a new schedule at its own now, also
    // for a manager that was already in the list.
    manager->m_FirstSampleTime = -1;
}

void MotionSource::Detach(MotionManager* manager)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Managers.erase(std::remove(m_Managers.begin(), m_Managers.end(), manager), m_Managers.end());
}

// ------------------------------------------------------------------------------------

MotionManager::MotionManager() = default;

MotionManager::~MotionManager()
{
    stopAccelerometerUpdates();
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler)
{
    // Ends an earlier run first, since assigning to a std::thread that is still joinable
    // terminates the program. m_Stop is cleared before the thread starts, or RunQueue would return
    // at once, and the manager is attached last, because Enqueue drops samples while m_Stop is
    // set.
    stopAccelerometerUpdates();
    {
        std::lock_guard<std::mutex> guard(m_QueueMutex);
        m_Handler = std::move(handler);
        m_Stop = false;
        m_Queue.clear();
    }
    m_Thread = std::thread([this] { RunQueue(); });
    MotionSource::Get().Attach(this);
}

void MotionManager::stopAccelerometerUpdates()
{
    // Once Detach returns, the source queues nothing more here, as it enqueues with its mutex
    // held. A running handler finishes before join returns and samples still queued are discarded.
    // The caller must not be the delivery thread, which cannot join itself.
    MotionSource::Get().Detach(this);
    {
        std::lock_guard<std::mutex> guard(m_QueueMutex);
        m_Stop = true;
    }
    m_QueueCondition.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
    std::lock_guard<std::mutex> guard(m_QueueMutex);
    m_Queue.clear();
    m_Handler = nullptr;
}

bool MotionManager::isAccelerometerActive() const
{
    std::lock_guard<std::mutex> guard(m_QueueMutex);
    return m_Handler != nullptr && !m_Stop;
}

bool MotionManager::gyroData(GyroData& data) const
{
    if (!m_GyroActive || !isGyroAvailable())
        return false;
    data = MotionSource::Get().Gyro();
    return true;
}

bool MotionManager::deviceMotion(DeviceMotion& data) const
{
    if (!m_DeviceMotionActive || !isDeviceMotionAvailable())
        return false;
    data = MotionSource::Get().Motion();
    return true;
}

void MotionManager::Enqueue(bool error, const AccelerometerData& sample)
{
    {
        std::lock_guard<std::mutex> guard(m_QueueMutex);
        if (m_Stop)
            return;
        m_Queue.emplace_back(error, sample);
    }
    m_QueueCondition.notify_all();
}

void MotionManager::RunQueue()
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    for (;;)
    {
        m_QueueCondition.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
        if (m_Stop)
            return;
        auto [error, sample] = m_Queue.front();
        m_Queue.pop_front();
        // Set before the unlock, so that WaitUntilDelivered does not take an empty queue for a
        // finished delivery while the handler still runs.
        m_Busy = true;
        AccelerometerHandler handler = m_Handler;
        lock.unlock();
        if (handler)
            handler(error ? nullptr : &sample);
        lock.lock();
        m_Busy = false;
        m_QueueCondition.notify_all();
    }
}

// ------------------------------------------------------------------------------------

bool GameController::IsPressed(const std::string& button) const
{
    return std::find(pressed.begin(), pressed.end(), button) != pressed.end();
}

GamePads& GamePads::Get()
{
    static GamePads pads;
    return pads;
}

std::shared_ptr<GameController> GamePads::Connect(bool extended)
{
    auto controller = std::make_shared<GameController>();
    controller->extended = extended;
    m_Controllers.push_back(controller);
    return controller;
}

void GamePads::PressPause(size_t index)
{
    if (index >= m_Controllers.size())
        return;
    // This copy keeps the controller alive if its handler calls Reset.
    std::shared_ptr<GameController> controller = m_Controllers[index];
    if (controller->controllerPausedHandler)
        controller->controllerPausedHandler(*controller);
}

void GamePads::Reset()
{
    m_Available = true;
    m_Controllers.clear();
}
} // namespace plat
