/*
 * Brings module settings into the ranges the per-particle loops work with, each method adjusting
 * its own module's fields in place. Where a curve's scalar is changed, its caches are rebuilt
 * afterwards.
 */
#include "runtime/particles/modules/RecordModules.h"

#include <algorithm>
#include <cmath>

namespace
{
float ClampUnit(float value, float upper)
{
    return value < 0.0f ? 0.0f : std::min(value, upper);
}

void ClampScalarNotNegative(MinMaxCurve& curve)
{
    // Written as >= so that NaN also becomes 0.
    curve.scalar = curve.scalar >= 0.0f ? curve.scalar : 0.0f;
    curve.RebuildCaches();
}
} // namespace

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = tilesX <= 1 ? 1 : tilesX;
    tilesY = tilesY <= 1 ? 1 : tilesY;
    // Truncated toward zero; below 2 (and NaN or out of range) becomes 1.
    const float whole = std::trunc(cycles);
    cycles = whole >= 2.0f && whole < 2147483648.0f ? whole : 1.0f;
    // Must follow the clamp of tilesY: std::clamp needs an upper bound no lower than 0.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = frameOverTime.scalar < 0.0f ? 0.0f : std::min(1.0f, frameOverTime.scalar);
    if (std::isnan(frameOverTime.scalar))
        frameOverTime.scalar = 0.0f;
    frameOverTime.RebuildCaches();
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = dampen < 0.0f ? 0.0f : std::min(dampen, 1.0f);
    ClampScalarNotNegative(x);
    ClampScalarNotNegative(y);
    ClampScalarNotNegative(z);
    ClampScalarNotNegative(magnitude);
}

void SizeBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

void RotationBySpeedModule::CheckConsistency()
{
    // Raises the upper end, where the size and colour modules lower range.x: (3, 2) becomes (3,
    // 3.001) here, but (1.999, 2) there.
    range.y = std::max(range.y, range.x + 0.001f);
}

void ColorBySpeedModule::CheckConsistency()
{
    if (range.x > range.y - 0.001f)
        range.x = range.y - 0.001f;
}

void CollisionModule::CheckConsistency()
{
    dampen = ClampUnit(dampen, 1.0f);
    bounce = ClampUnit(bounce, 2.0f);
    energyLossOnCollision = ClampUnit(energyLossOnCollision, 1.0f);
    // With the constant first, std::max also replaces NaN by 0.01.
    particleRadius = std::max(0.01f, particleRadius);
}
