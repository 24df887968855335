#pragma once
// How many particles a system emits per step: a rate over time or over distance, and
// up to four bursts at times of the cycle.
#include "runtime/particles/MinMaxCurve.h"
#include "runtime/particles/ParticleSystemTypes.h"

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;
    enum Type
    {
        kRateOverTime = 0,
        kRateOverDistance = 1,
    };

    EmissionModule() : ParticleSystemModule(true) {}

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        static const char* const kCounts[kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kTimes[kMaxBursts] = {"time0", "time1", "time2", "time3"};
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstCounts[i], kCounts[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstTimes[i], kTimes[i]);
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }

    // Rate scalar at least 0 (caches rebuilt), the used burst times at least 0.
    void CheckConsistency();
    // The bursts in use: "m_BurstCount", at most the four slots.
    int GetBurstCount() const { return burstCount < kMaxBursts ? burstCount : kMaxBursts; }

    // One step's counts. `interval` and `remainder` are the system's accumulator; the
    // times are seconds within the cycle (wrapped or clamped by the caller).
    void CalculateEmission(float& interval, float& remainder, uint32_t& total, uint32_t& spaced,
                           const Vector3f& velocity, float previousTime, float currentTime, float deltaTime,
                           float duration);

    int32_t type = kRateOverTime;
    MinMaxCurve rate;
    uint16_t burstCounts[kMaxBursts] = {30, 30, 30, 30};
    float burstTimes[kMaxBursts] = {0, 0, 0, 0};
    uint8_t burstCount = 0;

private:
    float RateAt(float u) { return std::max(rate.Evaluate(u, 1.0f), 0.0f); }
};
