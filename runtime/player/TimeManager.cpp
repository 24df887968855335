#include "runtime/player/TimeManager.h"

#include "plat/clock.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>

namespace
{
// The shortest unscaled step of one update, and the threshold of a usable delta.
constexpr float kMinimumStep = 0.00001f;
// How close to 1 a time scale must be for measured time to be taken directly.
constexpr float kUnitScaleTolerance = 0.000001f;
constexpr float kDefaultFixedTimestep = 0.02f;
constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;

double ReadMonotonicSeconds()
{
    return plat::Clock::GetMonotonicSeconds();
}
}

float SafeInverseDeltaTime(float x)
{
    return x > kMinimumStep ? 1.0f / x : 1.0f;
}

TimeManager::TimeManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    m_FixedClock.deltaTime = kDefaultFixedTimestep;
    m_MaximumAllowedTimestep = kDefaultMaximumTimestep;
    m_TimeScale = 1.0f;
    m_InFixedStep = 0;
    ResetClocks();
}

void TimeManager::ResetClocks()
{
    m_FrameClock.time = 0.0;
    m_FrameClock.previousTime = 0.0;
    if (IsPlayModeActive())
    {
        m_FrameClock.deltaTime = kNominalStep;
        m_FrameClock.inverseDeltaTime = 50.0f;
    }
    else
    {
        m_FrameClock.deltaTime = 0.0f;
        m_FrameClock.inverseDeltaTime = 0.0f;
    }
    m_FrameClock.smoothedDeltaTime = 0.0f;
    m_FrameClock.smoothingWeight = 0.0f;

    m_FixedClock.time = 0.0;
    m_FixedClock.previousTime = 0.0;
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;

    m_CurrentClock = m_FrameClock;
    m_SkipNextAdvance = 1;
    m_ShortStepNext = 1;
    m_FirstFixedStep = 1;
    m_UpdateCount = 0;
    m_CacheFrameCount = 0;

    double now = ReadMonotonicSeconds();
    m_ClockOrigin = now;
    m_StartupSeconds = now;

    m_LevelStartOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::UpdateInverseAndSmoothing()
{
    TimeRecord& clock = m_FrameClock;
    clock.inverseDeltaTime = SafeInverseDeltaTime(clock.deltaTime);
    clock.smoothingWeight = clock.smoothingWeight * 0.8f + 0.2f;
    float k = 0.2f / clock.smoothingWeight;
    clock.smoothedDeltaTime = (1.0f - k) * clock.smoothedDeltaTime + k * clock.deltaTime;
}

void TimeManager::AdvanceTo(double time)
{
    m_FrameClock.previousTime = m_FrameClock.time;
    m_FrameClock.time = time;
    m_FrameClock.deltaTime = static_cast<float>(time - m_FrameClock.previousTime);
    UpdateInverseAndSmoothing();
    m_CurrentClock = m_FrameClock;
    // Measured time continues from the new time.
    m_ClockOrigin = ReadMonotonicSeconds() - m_FrameClock.time;
}

void TimeManager::Update()
{
    ++m_UpdateCount;
    ++m_CacheFrameCount;

    if (m_SkipNextAdvance)
    {
        m_SkipNextAdvance = 0;
        return;
    }

    if (m_ShortStepNext)
    {
        m_ShortStepNext = 0;
        float step = m_TimeScale * kNominalStep;
        AdvanceTo(m_FrameClock.time + static_cast<double>(step));
        m_CurrentClock.smoothingWeight = 0.0f;
        m_FrameClock.smoothingWeight = 0.0f;
        return;
    }

    double now = ReadMonotonicSeconds();
    double sinceStartup = now - m_StartupSeconds;
    m_UnscaledDeltaTime = sinceStartup - m_UnscaledTime;
    m_UnscaledTime = sinceStartup;

    double elapsed = (now - m_ClockOrigin) - m_FrameClock.time;
    if (elapsed > static_cast<double>(m_MaximumAllowedTimestep))
    {
        // A stall: the clock takes the largest allowed step only.
        float step = m_MaximumAllowedTimestep * m_TimeScale;
        AdvanceTo(m_FrameClock.time + static_cast<double>(step));
    }
    else if (elapsed < static_cast<double>(kMinimumStep))
    {
        float step = m_TimeScale * kMinimumStep;
        AdvanceTo(m_FrameClock.time + static_cast<double>(step));
    }
    else if (std::fabs(m_TimeScale - 1.0f) < kUnitScaleTolerance)
    {
        // Measured time taken directly, so no rounding accumulates.
        m_FrameClock.previousTime = m_FrameClock.time;
        m_FrameClock.time = now - m_ClockOrigin;
        m_FrameClock.deltaTime = static_cast<float>(elapsed);
        UpdateInverseAndSmoothing();
        m_CurrentClock = m_FrameClock;
    }
    else
    {
        float step = m_TimeScale * static_cast<float>(elapsed);
        AdvanceTo(m_FrameClock.time + static_cast<double>(step));
    }
}

bool TimeManager::StepFixedTime()
{
    double next = m_FixedClock.time + static_cast<double>(m_FixedClock.deltaTime);
    // Written so that a frame clock that is not finite never makes a step due.
    if (!(next <= m_FrameClock.time) || !std::isfinite(m_FrameClock.time))
    {
        if (!m_FirstFixedStep)
        {
            m_CurrentClock = m_FrameClock;
            m_InFixedStep = 0;
            return false;
        }
        m_FixedClock.previousTime = m_FixedClock.time;
    }
    else
    {
        // A step that would not move the fixed clock (a zero or NaN timestep, or a
        // clock beyond the precision of its step) would be granted forever.
        if (!m_FirstFixedStep && !(next > m_FixedClock.time))
        {
            m_CurrentClock = m_FrameClock;
            m_InFixedStep = 0;
            return false;
        }
        m_FixedClock.previousTime = m_FixedClock.time;
        if (!m_FirstFixedStep)
            m_FixedClock.time = next;
    }
    m_CurrentClock = m_FixedClock;
    m_InFixedStep = 1;
    m_FirstFixedStep = 0;
    return true;
}

void TimeManager::NotifyLevelLoaded()
{
    m_LevelStartOffset = -m_FrameClock.time;
    m_SkipNextAdvance = 1;
    m_ShortStepNext = 1;
}

void TimeManager::NotifyPauseChanged()
{
    m_ShortStepNext = 1;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return ReadMonotonicSeconds() - m_StartupSeconds;
}

void TimeManager::PostLoad(int)
{
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;
    m_FixedClock.smoothedDeltaTime = m_FixedClock.deltaTime;
}

void TimeManager::CheckConsistency()
{
    // Written so that a NaN read from damaged settings data is clamped too: a NaN
    // step would make every fixed step due and the fixed-step loop endless.
    float& fixedStep = m_FixedClock.deltaTime;
    if (!(fixedStep >= 0.0001f))
        fixedStep = 0.0001f;
    else if (fixedStep > 10.0f)
        fixedStep = 10.0f;
    if (!(m_MaximumAllowedTimestep >= fixedStep))
        m_MaximumAllowedTimestep = fixedStep;
    // A finite scale is kept as read. One that is not finite would move the frame clock
    // to infinity or NaN, where the fixed clock never catches up: infinities become the
    // ends of the range the script setter accepts, NaN the default.
    if (!std::isfinite(m_TimeScale))
        m_TimeScale = m_TimeScale > 0.0f ? 100.0f : (m_TimeScale < 0.0f ? 0.0f : 1.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

void TimeManager::RegisterClass()
{
    RegisterClassRecordOf<TimeManager>("TimeManager", false);
}

TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetManagerInSlot(kTimeManagerSlot));
}
