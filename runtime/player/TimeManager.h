#pragma once
// The engine's clocks: the frame clock advanced once per frame, the fixed-step
// clock stepped in equal increments, and the current clock every reader sees.
#include "runtime/objects/GameManager.h"

#include <cstdint>

// One clock; all times in seconds.
struct TimeRecord
{
    double time = 0.0;
    double previousTime = 0.0;
    float deltaTime = 0.0f;         // time - previousTime in single precision (fixed clock: the fixed timestep)
    float smoothedDeltaTime = 0.0f; // bias-corrected exponential average of deltaTime
    float smoothingWeight = 0.0f;   // running weight of that average; 0 restarts it
    float inverseDeltaTime = 0.0f;  // 1 / deltaTime, or 1 for a delta at or below 0.00001
};

// 1 / x when x > 0.00001, else 1 (single precision).
float SafeInverseDeltaTime(float x);

// The global manager of time (manager slot 7). Main thread only.
class TimeManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 5;

    TimeManager(MemoryLabel label, int mode);

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_FixedClock.deltaTime, "Fixed Timestep", kMetaSettings);
        transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep", kMetaSettings);
        transfer.Transfer(m_TimeScale, "m_TimeScale", kMetaSettings);
    }

    // Advances the frame clock; once per frame.
    virtual void Update();

    // Grants one fixed step (true) and makes the fixed clock current, or restores the
    // frame clock as current and answers false.
    bool StepFixedTime();
    // Restarts every clock at 0 and the frame count at 0.
    void ResetClocks();
    // The time since the level load restarts at 0; the next two updates take no measured step.
    void NotifyLevelLoaded();
    // The next update takes a nominal step, so that paused time never reaches the game clock.
    void NotifyPauseChanged();
    // Accepted when 0 <= scale <= 100; otherwise logged and refused.
    void SetTimeScale(float scale);

    // Readers.
    const TimeRecord& GetCurrentClock() const { return m_CurrentClock; }
    const TimeRecord& GetFrameClock() const { return m_FrameClock; }
    const TimeRecord& GetFixedClock() const { return m_FixedClock; }
    double GetCurTime() const { return m_CurrentClock.time; }
    float GetDeltaTime() const { return m_CurrentClock.deltaTime; }
    float GetSmoothDeltaTime() const { return m_CurrentClock.smoothedDeltaTime; }
    float GetInvDeltaTime() const { return m_CurrentClock.inverseDeltaTime; }
    int GetFrameCount() const { return m_UpdateCount; }
    int GetCacheFrameCount() const { return m_CacheFrameCount; }
    double GetTimeSinceLevelLoad() const { return m_CurrentClock.time + m_LevelStartOffset; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    bool IsInFixedStep() const { return m_InFixedStep != 0; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetFixedDeltaTime() const { return m_FixedClock.deltaTime; }
    void SetFixedDeltaTime(float step) { m_FixedClock.deltaTime = step; }
    float GetMaximumDeltaTime() const { return m_MaximumAllowedTimestep; }
    void SetMaximumDeltaTime(float step) { m_MaximumAllowedTimestep = step; }
    // Seconds of the host's monotonic clock since the last reset; reads the clock on every call.
    double GetRealtimeSinceStartup() const;

    static void RegisterClass();

    static constexpr uint32_t kMetaSettings = 0x800;
    // The nominal step after a reset, a level load or a pause change.
    static constexpr float kNominalStep = 0.02f;

private:
    void AdvanceTo(double time);
    // Steps 2 and 3 of an advance: the inverse and the smoothing of the frame clock.
    void UpdateInverseAndSmoothing();

    TimeRecord m_FixedClock;
    TimeRecord m_FrameClock;
    TimeRecord m_CurrentClock;
    uint8_t m_SkipNextAdvance = 0;
    uint8_t m_ShortStepNext = 0;
    uint8_t m_FirstFixedStep = 0;
    int32_t m_UpdateCount = 0;
    int32_t m_CacheFrameCount = 0;
    double m_ClockOrigin = 0.0;
    double m_StartupSeconds = 0.0;
    double m_LevelStartOffset = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    uint8_t m_InFixedStep = 0;
    float m_TimeScale = 1.0f;
    float m_MaximumAllowedTimestep = 1.0f / 3.0f;
};

// The manager in manager slot 7, or null before it exists.
TimeManager* GetTimeManager();
