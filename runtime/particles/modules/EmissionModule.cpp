/*
 * Turns an emission rate and a few timed bursts into one step's particle counts. CalculateEmission
 * multiplies the rate by elapsed cycle time or by distance, and TakeWholeParticles cuts the result
 * to whole particles, leaving the fraction in the caller's remainder, which must be passed in
 * again on the next step. Bursts are then added to the total alone.
 */
#include "runtime/particles/modules/EmissionModule.h"

#include <algorithm>
#include <cmath>

namespace
{
// The whole particles of `amount` plus the carried fraction; the rest is carried on.
// An amount that does not fit 32 bits is clamped first.
uint32_t TakeWholeParticles(float amount, float& interval, float& remainder)
{
    // Spacing of the particles as a fraction of the step: an amount of 4 gives 0.25. Tiny amounts
    // take 1 so the division cannot blow up.
    interval = amount < 1e-4f ? 1.0f : 1.0f / amount;
    double total = static_cast<double>(amount) + static_cast<double>(remainder);
    if (!(total >= 0.0))
        total = 0.0;
    constexpr double kLimit = 4294967295.0;
    if (total >= kLimit)
    {
        remainder = 0.0f;
        return 0xFFFFFFFFu;
    }
    const float totalFloat = amount + remainder;
    const uint32_t whole = static_cast<uint32_t>(totalFloat >= 0.0f ? totalFloat : 0.0f);
    // Amount 2.5 with 0.7 carried makes 3.2: 3 particles now, about 0.2 kept.
    remainder = totalFloat - static_cast<float>(whole);
    return whole;
}

void AddSaturated(uint32_t& total, uint32_t count)
{
    // Compared before adding, because the unsigned sum itself would wrap round to a small count.
    total = total > 0xFFFFFFFFu - count ? 0xFFFFFFFFu : total + count;
}
} // namespace

void EmissionModule::CheckConsistency()
{
    rate.scalar = rate.scalar >= 0.0f ? rate.scalar : 0.0f;
    rate.RebuildCaches();
    for (int i = 0; i < GetBurstCount(); ++i)
        burstTimes[i] = burstTimes[i] >= 0.0f ? burstTimes[i] : 0.0f;
}

void EmissionModule::CalculateEmission(float& interval, float& remainder, uint32_t& total, uint32_t& spaced,
                                       const Vector3f& velocity, float previousTime, float currentTime,
                                       float deltaTime, float duration)
{
    if (type != kRateOverTime)
    {
        // Speed times step time is the distance covered. This mode returns before the bursts, so
        // they apply to rate over time only.
        const float amount = Magnitude(velocity) * deltaTime * RateAt(currentTime / duration);
        total = spaced = TakeWholeParticles(amount, interval, remainder);
        return;
    }
    const float a = std::max(currentTime, 0.0f);
    const float b = std::max(previousTime, 0.0f);
    // Time running backwards means the cycle restarted. With duration 5, from 4.8 to 0.1, the
    // amount is 0.1 s at the new cycle's rate plus 0.2 s at the rate of the cycle's end.
    const bool wrapped = a < b;
    float amount;
    if (!wrapped)
        amount = (a - b) * RateAt(a / duration);
    else
        amount = a * RateAt(a / duration) + (duration - b) * RateAt(1.0f);
    total = spaced = TakeWholeParticles(amount, interval, remainder);

    float upper = a;
    if (wrapped)
    {
        for (int i = 0; i < GetBurstCount(); ++i)
            if (burstTimes[i] >= 0.0f && burstTimes[i] < a)
                AddSaturated(total, burstCounts[i]);
        // The loop below now covers the old cycle's tail; the margin lets a burst placed exactly
        // at the duration fire.
        upper = duration + 1e-4f;
    }
    // Half-open range: a burst at exactly `upper` waits for the step that begins there, so
    // adjoining steps do not fire it twice.
    for (int i = 0; i < GetBurstCount(); ++i)
        if (burstTimes[i] >= b && burstTimes[i] < upper)
            AddSaturated(total, burstCounts[i]);
}
