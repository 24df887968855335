// The easing curves of the tween component, in single precision.
#include "api/values/Mathf.h"
#include "game/tween/HashTween.h"

namespace game
{
using VantaEngine::Mathf;

namespace
{
// Turns a progress value, normally 0 to 1, into a point between start and end. The curves share
// one signature, so EasingFor can pick one from a table by ease type and GetEasingFunction can
// store it in ease. Most of them first reduce end to the distance from start, shape the progress,
// scale it by that distance and add start back. The bounce curves build on easeOutBounce, while
// clerp, which handles angles, is not in the table.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

}

float HashTween::linear(float start, float end, float value)
{
    return Mathf::Lerp(start, end, value);
}

// Interpolates degrees the short way round. From 350 to 10 the difference is -340, below -180, so
// the step is (360 - 350) + 10 = 20 and halfway gives 360. The result is not wrapped: that tween
// ends at 370, the same angle as 10. A difference of exactly 180 takes the plain path.
float HashTween::clerp(float start, float end, float value)
{
    const float min = 0.0f, max = 360.0f;
    const float half = Mathf::Abs((max - min) * 0.5f);
    const float diff = end - start;
    if (diff < -half)
        return start + ((max - start) + end) * value;
    if (diff > half)
        return start - ((max - end) + start) * value;
    return start + diff * value;
}

float HashTween::spring(float start, float end, float value)
{
    // Clamping comes first because Pow of a negative 1 - value with a fractional exponent is not a
    // number.
    value = Mathf::Clamp01(value);
    // The sine term swings the result past the target and Pow fades it out: 0.5 already gives
    // about 1.05, while 1 gives exactly 1.
    value = (Mathf::Sin(value * kPi * (0.2f + 2.5f * value * value * value)) * Mathf::Pow(1.0f - value, 2.2f) + value) *
            (1.0f + 1.2f * (1.0f - value));
    return start + (end - start) * value;
}

float HashTween::easeInQuad(float start, float end, float value)
{
    // From here end holds the distance, not the target. From 10 to 20 at 0.5 this gives 10 * 0.25
    // + 10 = 12.5.
    end -= start;
    return end * value * value + start;
}
float HashTween::easeOutQuad(float start, float end, float value)
{
    end -= start;
    // The mirror of the ease-in: 10 to 20 at 0.5 gives 17.5.
    return -end * value * (value - 2.0f) + start;
}
float HashTween::easeInOutQuad(float start, float end, float value)
{
    // Doubles the progress so that each half of the tween has its own curve, each covering half
    // the distance. From 10 to 20, 0.25 gives 11.25 and 0.75 gives 18.75, and the halves meet at
    // 15.
    value /= 0.5f;
    end -= start;
    if (value < 1.0f)
        return end / 2.0f * value * value + start;
    value -= 1.0f;
    return -end / 2.0f * (value * (value - 2.0f) - 1.0f) + start;
}
float HashTween::easeInCubic(float start, float end, float value)
{
    end -= start;
    return end * value * value * value + start;
}
float HashTween::easeOutCubic(float start, float end, float value)
{
    // Shifted to run from -1 to 0, so the cube is negative and adding 1 lifts it to 0 to 1: at 0.5
    // it is -0.125 + 1 = 0.875.
    value -= 1.0f;
    end -= start;
    return end * (value * value * value + 1.0f) + start;
}
float HashTween::easeInOutCubic(float start, float end, float value)
{
    value /= 0.5f;
    end -= start;
    if (value < 1.0f)
        return end / 2.0f * value * value * value + start;
    // Takes off 2, not 1 as in the quadratic curve, so the second half runs from -1 to 0 and
    // adding 2 yields 1 to 2, halved by end / 2.
    value -= 2.0f;
    return end / 2.0f * (value * value * value + 2.0f) + start;
}
float HashTween::easeInQuart(float start, float end, float value)
{
    end -= start;
    return end * value * value * value * value + start;
}
float HashTween::easeOutQuart(float start, float end, float value)
{
    value -= 1.0f;
    end -= start;
    // An even power loses the sign of the shifted value, hence the negated distance and the -1: at
    // 0.5, -(0.0625 - 1) = 0.9375.
    return -end * (value * value * value * value - 1.0f) + start;
}
float HashTween::easeInOutQuart(float start, float end, float value)
{
    value /= 0.5f;
    end -= start;
    if (value < 1.0f)
        return end / 2.0f * value * value * value * value + start;
    value -= 2.0f;
    return -end / 2.0f * (value * value * value * value - 2.0f) + start;
}
float HashTween::easeInQuint(float start, float end, float value)
{
    end -= start;
    return end * value * value * value * value * value + start;
}
float HashTween::easeOutQuint(float start, float end, float value)
{
    value -= 1.0f;
    end -= start;
    // An odd power keeps the sign, so the form is that of the cubic curve.
    return end * (value * value * value * value * value + 1.0f) + start;
}
float HashTween::easeInOutQuint(float start, float end, float value)
{
    value /= 0.5f;
    end -= start;
    if (value < 1.0f)
        return end / 2.0f * value * value * value * value * value + start;
    value -= 2.0f;
    return end / 2.0f * (value * value * value * value * value + 2.0f) + start;
}
float HashTween::easeInSine(float start, float end, float value)
{
    end -= start;
    // At 0 the cosine is 1 and cancels the added distance, leaving start; at 1 it is about 0,
    // leaving the target.
    return -end * Mathf::Cos(value * kHalfPi) + end + start;
}
float HashTween::easeOutSine(float start, float end, float value)
{
    end -= start;
    return end * Mathf::Sin(value * kHalfPi) + start;
}
float HashTween::easeInOutSine(float start, float end, float value)
{
    end -= start;
    // Half a cosine wave already eases at both ends, so no split into halves is needed.
    return -end / 2.0f * (Mathf::Cos(kPi * value) - 1.0f) + start;
}
float HashTween::easeInExpo(float start, float end, float value)
{
    end -= start;
    // The power never reaches zero: at 0 it is 2 to the -10, so a tween from 0 to 1024 begins at
    // 1. It ends exactly on the target.
    return end * Mathf::Pow(2.0f, 10.0f * (value - 1.0f)) + start;
}
float HashTween::easeOutExpo(float start, float end, float value)
{
    end -= start;
    // The same remainder falls at the other end here: 0 to 1024 starts at 0 and finishes at 1023.
    return end * (-Mathf::Pow(2.0f, -10.0f * value) + 1.0f) + start;
}
float HashTween::easeInOutExpo(float start, float end, float value)
{
    value /= 0.5f;
    end -= start;
    if (value < 1.0f)
        return end / 2.0f * Mathf::Pow(2.0f, 10.0f * (value - 1.0f)) + start;
    value -= 1.0f;
    return end / 2.0f * (-Mathf::Pow(2.0f, -10.0f * value) + 2.0f) + start;
}
float HashTween::easeInCirc(float start, float end, float value)
{
    end -= start;
    // Progress must not exceed 1, or the root is taken of a negative number.
    return -end * (Mathf::Sqrt(1.0f - value * value) - 1.0f) + start;
}
float HashTween::easeOutCirc(float start, float end, float value)
{
    value -= 1.0f;
    end -= start;
    return end * Mathf::Sqrt(1.0f - value * value) + start;
}
float HashTween::easeInOutCirc(float start, float end, float value)
{
    value /= 0.5f;
    end -= start;
    if (value < 1.0f)
        return -end / 2.0f * (Mathf::Sqrt(1.0f - value * value) - 1.0f) + start;
    value -= 2.0f;
    return end / 2.0f * (Mathf::Sqrt(1.0f - value * value) + 1.0f) + start;
}
float HashTween::easeInBounce(float start, float end, float value)
{
    end -= start;
    const float d = 1.0f;
    // Plays the out-bounce backwards. The inner call starts at 0 because end is already a
    // distance; start is added once, here.
    return end - easeOutBounce(0.0f, end, d - value) + start;
}
float HashTween::easeOutBounce(float start, float end, float value)
{
    value /= 1.0f;
    end -= start;
    // Four parabolas of equal steepness, each centred on its own offset. They touch the full
    // distance at each threshold, as 7.5625 / (2.75 * 2.75) = 1, and dip to 0.75, 0.9375 and
    // 0.984375 between them.
    if (value < 1.0f / 2.75f)
        return end * (7.5625f * value * value) + start;
    if (value < 2.0f / 2.75f)
    {
        value -= 1.5f / 2.75f;
        return end * (7.5625f * value * value + 0.75f) + start;
    }
    // The third threshold is compared in double precision, the value widened.
    if (static_cast<double>(value) < 2.5 / 2.75)
    {
        value -= 2.25f / 2.75f;
        return end * (7.5625f * value * value + 0.9375f) + start;
    }
    value -= 2.625f / 2.75f;
    return end * (7.5625f * value * value + 0.984375f) + start;
}
float HashTween::easeInOutBounce(float start, float end, float value)
{
    end -= start;
    const float d = 1.0f;
    if (value < d / 2.0f)
        return easeInBounce(0.0f, end, value * 2.0f) * 0.5f + start;
    // Squeezes the out-bounce into the upper half: progress 0.75 becomes 0.5 there, and half the
    // distance is added beneath it.
    return easeOutBounce(0.0f, end, value * 2.0f - d) * 0.5f + end * 0.5f + start;
}
float HashTween::easeInBack(float start, float end, float value)
{
    end -= start;
    value /= 1.0f;
    const float s = 1.70158f;
    // The result first moves away from the target: at 0.5 it is about -0.088 of the distance, so
    // callers must accept values outside start to end.
    return end * value * value * ((s + 1.0f) * value - s) + start;
}
float HashTween::easeOutBack(float start, float end, float value)
{
    const float s = 1.70158f;
    end -= start;
    value = value - 1.0f;
    // Overshoots the target instead: at 0.5 the factor is about 1.088, settling to 1 at the end.
    return end * (value * value * ((s + 1.0f) * value + s) + 1.0f) + start;
}
float HashTween::easeInOutBack(float start, float end, float value)
{
    float s = 1.70158f;
    end -= start;
    value /= 0.5f;
    // Each half covers only half the distance, so the larger s keeps the swing visible, about a
    // tenth of the whole distance on either side.
    s *= 1.525f;
    if (value < 1.0f)
        return end / 2.0f * (value * value * ((s + 1.0f) * value - s)) + start;
    value -= 2.0f;
    return end / 2.0f * (value * value * ((s + 1.0f) * value + s) + 2.0f) + start;
}
float HashTween::easeInElastic(float start, float end, float value)
{
    end -= start;
    const float d = 1.0f, p = d * 0.3f;
    // The formula would begin about 1/2048 of the distance away from start, so this end is
    // returned directly.
    if (value == 0.0f)
        return start;
    // The test also assigns the divided value. The sum is the target, because end is by now the
    // distance.
    if ((value /= d) == 1.0f)
        return start + end;
    const float a = end;
    // A quarter of the period p, which puts the sine at -1 when its shifted progress is 0, so the
    // curve lands on the full distance.
    const float s = p / 4.0f;
    value -= 1.0f;
    return -(a * Mathf::Pow(2.0f, 10.0f * value) * Mathf::Sin((value * d - s) * kTwoPi / p)) + start;
}
float HashTween::easeOutElastic(float start, float end, float value)
{
    end -= start;
    const float d = 1.0f, p = d * 0.3f;
    if (value == 0.0f)
        return start;
    if ((value /= d) == 1.0f)
        return start + end;
    const float a = end;
    const float s = p / 4.0f;
    // At progress 0 the sine is -1 and cancels the added distance; the swings then shrink around
    // the target.
    return a * Mathf::Pow(2.0f, -10.0f * value) * Mathf::Sin((value * d - s) * kTwoPi / p) + end + start;
}
float HashTween::easeInOutElastic(float start, float end, float value)
{
    end -= start;
    const float d = 1.0f, p = d * 0.3f;
    if (value == 0.0f)
        return start;
    // Dividing by d / 2 doubles the progress, so 2 here means the input was 1.
    if ((value /= d / 2.0f) == 2.0f)
        return start + end;
    const float a = end;
    const float s = p / 4.0f;
    if (value < 1.0f)
    {
        value -= 1.0f;
        return -0.5f * (a * Mathf::Pow(2.0f, 10.0f * value) * Mathf::Sin((value * d - s) * kTwoPi / p)) + start;
    }
    // Both halves meet midway: input 0.5 becomes 1, then 0 here, giving -0.5 + 1 = half the
    // distance.
    value -= 1.0f;
    return a * Mathf::Pow(2.0f, -10.0f * value) * Mathf::Sin((value * d - s) * kTwoPi / p) * 0.5f + end + start;
}

HashTween::EasingFunction HashTween::EasingFor(EaseType type)
{
    // A curve's position is the number of its ease type, linear being 21, so the order here and
    // the EaseType values must change together.
    static constexpr EasingFunction kCurves[] = {
        &HashTween::easeInQuad,    &HashTween::easeOutQuad,    &HashTween::easeInOutQuad,
        &HashTween::easeInCubic,   &HashTween::easeOutCubic,   &HashTween::easeInOutCubic,
        &HashTween::easeInQuart,   &HashTween::easeOutQuart,   &HashTween::easeInOutQuart,
        &HashTween::easeInQuint,   &HashTween::easeOutQuint,   &HashTween::easeInOutQuint,
        &HashTween::easeInSine,    &HashTween::easeOutSine,    &HashTween::easeInOutSine,
        &HashTween::easeInExpo,    &HashTween::easeOutExpo,    &HashTween::easeInOutExpo,
        &HashTween::easeInCirc,    &HashTween::easeOutCirc,    &HashTween::easeInOutCirc,
        &HashTween::linear,        &HashTween::spring,         &HashTween::easeInBounce,
        &HashTween::easeOutBounce, &HashTween::easeInOutBounce, &HashTween::easeInBack,
        &HashTween::easeOutBack,   &HashTween::easeInOutBack,  &HashTween::easeInElastic,
        &HashTween::easeOutElastic, &HashTween::easeInOutElastic,
    };
    // As unsigned, a negative type becomes a huge index, so one comparison rejects both ends; the
    // table holds 32 curves, and 32 or above gives null.
    const auto index = static_cast<uint32_t>(type);
    return index < std::size(kCurves) ? kCurves[index] : nullptr;
}

void HashTween::GetEasingFunction()
{
    // For a type outside the table, ease keeps the curve it had.
    if (EasingFunction curve = EasingFor(easeType))
        ease = curve;
}
}
