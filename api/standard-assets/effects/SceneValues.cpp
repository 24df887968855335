/*
 * Puts an effect's numbers back into what it can use, in the effect's own fields, and tells the
 * log about it. The chained checks all work alike: remember the old value, correct it through
 * Usable or FiniteOr, and call Report when something changed. Since the field itself is corrected,
 * the next check of it finds nothing to do and stays quiet. CurveKeys does the same for the keys
 * of a curve but builds its own message, because several parts of several keys share one warning.
 */
#include "api/standard-assets/effects/SceneValues.h"

#include "api/services/Debug.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace standard_assets
{
namespace
{
// Prints with six significant digits, so 0.00001 reads 1e-05 and a value just past a limit can
// read the same as the limit. NaN and the infinities are spelled out here since the text printf
// gives for them differs between platforms.
std::string Number(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Range(float lo, float hi)
{
    return Number(lo) + " ... " + Number(hi);
}
} // namespace

bool SceneValues::Usable(float& value, float lo, float hi, float fallback)
{
    // NaN has to be tested first: both comparisons below are false for it, so it would pass as
    // usable. With finite limits the infinities need no test of their own, as +infinity becomes hi
    // and -infinity lo.
    if (std::isnan(value))
    {
        value = fallback;
        return true;
    }
    if (value < lo)
    {
        value = lo;
        return true;
    }
    if (value > hi)
    {
        value = hi;
        return true;
    }
    return false;
}

void SceneValues::Report(const char* field, const char* was, const char* range, const char* now)
{
    // Counts one correction for a field, however many of its channels changed, as the callers join
    // the channels into one text.
    ++m_Corrected;
    VantaEngine::Debug::LogWarning(System::String::NewUtf8(std::string(m_Component) + "." + field + " is " + was +
                                                           ", outside what the effect can use (" + range + "); " +
                                                           now + " is used instead."));
}

SceneValues& SceneValues::Float(const char* field, float& value, float lo, float hi, float fallback)
{
    // Usable overwrites the field, so the old number is kept for the warning. The c_str() pointers
    // come from temporaries that live until the Report call has returned.
    const float was = value;
    if (Usable(value, lo, hi, fallback))
        Report(field, Number(was).c_str(), Range(lo, hi).c_str(), Number(value).c_str());
    return *this;
}

SceneValues& SceneValues::Finite(const char* field, float& value, float fallback)
{
    // Unlike in Float and Clamped, an infinity goes to the fallback here and not to an end, as
    // there is no range.
    if (std::isfinite(value))
        return *this;
    const float was = value;
    value = fallback;
    Report(field, Number(was).c_str(), "a finite number", Number(value).c_str());
    return *this;
}

namespace
{
bool FiniteOr(float& value, float fallback)
{
    if (std::isfinite(value))
        return false;
    value = fallback;
    return true;
}
} // namespace

SceneValues& SceneValues::Finite(const char* field, VantaEngine::Color& value, VantaEngine::Color fallback)
{
    const VantaEngine::Color was = value;
    bool changed = FiniteOr(value.r, fallback.r);
    // The call stands left of || so that it runs whatever came before; the other way round, a bad
    // red would leave a bad green in place.
    changed = FiniteOr(value.g, fallback.g) || changed;
    changed = FiniteOr(value.b, fallback.b) || changed;
    changed = FiniteOr(value.a, fallback.a) || changed;
    if (changed)
        Report(field,
               ("(" + Number(was.r) + ", " + Number(was.g) + ", " + Number(was.b) + ", " + Number(was.a) + ")").c_str(),
               "finite numbers",
               ("(" + Number(value.r) + ", " + Number(value.g) + ", " + Number(value.b) + ", " + Number(value.a) + ")")
                   .c_str());
    return *this;
}

SceneValues& SceneValues::Finite(const char* field, VantaEngine::Vector2& value, VantaEngine::Vector2 fallback)
{
    const VantaEngine::Vector2 was = value;
    bool changed = FiniteOr(value.x, fallback.x);
    changed = FiniteOr(value.y, fallback.y) || changed;
    if (changed)
        Report(field, ("(" + Number(was.x) + ", " + Number(was.y) + ")").c_str(), "finite numbers",
               ("(" + Number(value.x) + ", " + Number(value.y) + ")").c_str());
    return *this;
}

SceneValues& SceneValues::Finite(const char* field, VantaEngine::Vector3& value, VantaEngine::Vector3 fallback)
{
    const VantaEngine::Vector3 was = value;
    bool changed = FiniteOr(value.x, fallback.x);
    changed = FiniteOr(value.y, fallback.y) || changed;
    changed = FiniteOr(value.z, fallback.z) || changed;
    if (changed)
        Report(field, ("(" + Number(was.x) + ", " + Number(was.y) + ", " + Number(was.z) + ")").c_str(),
               "finite numbers", ("(" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + ")").c_str());
    return *this;
}

SceneValues& SceneValues::Replace(const char* field, float& value, const char* usable, float fallback)
{
    const float was = value;
    value = fallback;
    Report(field, Number(was).c_str(), usable, Number(value).c_str());
    return *this;
}

SceneValues& SceneValues::Clamped(const char* field, float& value, float lo, float hi, float fallback)
{
    if (std::isfinite(value))
    {
        // The answer is dropped, so a finite clamp neither logs nor counts. With 0.05 ... 1 and
        // fallback 0.4, a 7 becomes 1 quietly, while +infinity becomes 1 and NaN 0.4 with a
        // warning through Float.
        Usable(value, lo, hi, fallback);
        return *this;
    }
    return Float(field, value, lo, hi, fallback);
}

SceneValues& SceneValues::Colour(const char* field, VantaEngine::Color& value, float lo, float hi,
                                 VantaEngine::Color fallback)
{
    const VantaEngine::Color was = value;
    bool changed = Usable(value.r, lo, hi, fallback.r);
    changed = Usable(value.g, lo, hi, fallback.g) || changed;
    changed = Usable(value.b, lo, hi, fallback.b) || changed;
    changed = Usable(value.a, lo, hi, fallback.a) || changed;
    if (changed)
        Report(field,
               ("(" + Number(was.r) + ", " + Number(was.g) + ", " + Number(was.b) + ", " + Number(was.a) + ")").c_str(),
               Range(lo, hi).c_str(),
               ("(" + Number(value.r) + ", " + Number(value.g) + ", " + Number(value.b) + ", " + Number(value.a) + ")")
                   .c_str());
    return *this;
}

bool SceneValues::CurveKeys(const char* field, VantaEngine::Keyframe* keys, int32_t count, float lo, float hi,
                            float slopeLimit)
{
    // At most this many corrections are spelled out; the rest are counted.
    constexpr int kNamed = 4;
    std::string named;
    int changed = 0;
    const auto note = [&](int32_t index, const char* part, float was, float now) {
        // The count goes on when the text is full: six changed parts give four named ones and "2
        // more".
        if (changed++ < kNamed)
            named += "; key " + std::to_string(index) + "'s " + part + " " + Number(was) + " is now " + Number(now);
    };
    // A part that is not finite (not a number or an infinity, but for a slope of
    // +infinity, a held step) takes what the identity curve over the keys has there; a
    // finite part outside the range is the curve's own and is only clamped.
    const auto mend = [](float& part, float lowest, float highest, float identity) {
        if (!std::isfinite(part))
        {
            part = identity;
            return true;
        }
        return Usable(part, lowest, highest, identity);
    };
    // The identity curve's time for a key: the keys spread evenly over 0 ... 1, kept no
    // earlier than the previous key and no later than the next key that has a time.
    const auto identityTime = [&](int32_t index, float previous) {
        // With three keys, key 1 gets 1 / 2 = 0.5; if key 0 stands at 0 and key 2 at 0.3, it is
        // pulled down to 0.3. A single key gets 0, which also avoids 0 / 0.
        float time = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
        if (index > 0 && time < previous)
            time = previous;
        for (int32_t next = index + 1; next < count; ++next)
            if (std::isfinite(keys[next].m_Time))
            {
                // The next key has not been mended yet, so its time is clamped here the way its
                // own turn will clamp it. One that then lies before the previous key does not
                // limit the time; key 0 has no previous key to compare with.
                const float at = keys[next].m_Time < lo ? lo : (keys[next].m_Time > hi ? hi : keys[next].m_Time);
                if (at < time && (index == 0 || at >= previous))
                    time = at;
                break;
            }
        return time;
    };
    float previousTime = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        VantaEngine::Keyframe& key = keys[i];
        float was = key.m_Time;
        // A finite time never uses the identity argument, since Usable needs it for NaN alone;
        // previousTime just fills the place and spares the search through the later keys.
        if (mend(key.m_Time, lo, hi, std::isfinite(key.m_Time) ? previousTime : identityTime(i, previousTime)))
            note(i, "time", was, key.m_Time);
        previousTime = key.m_Time;
        was = key.m_Value;
        // Taken from the mended time, so the time has to be corrected before the value: in a range
        // of 0 ... 1 a last key with both NaN gets time 1 and then value 1.
        const float identity = key.m_Time < 0.0f ? 0.0f : (key.m_Time > 1.0f ? 1.0f : key.m_Time);
        if (mend(key.m_Value, lo, hi, identity))
            note(i, "value", was, key.m_Value);
        for (auto [slope, part] : {std::pair{&key.m_InTangent, "inSlope"}, std::pair{&key.m_OutTangent, "outSlope"}})
        {
            // Skipped ahead of mend, which would turn it into 1; -infinity is not spared and does
            // become 1.
            if (std::isinf(*slope) && *slope > 0.0f)
                continue; // a held step
            was = *slope;
            if (mend(*slope, -slopeLimit, slopeLimit, 1.0f))
                note(i, part, was, *slope);
        }
    }
    if (changed == 0)
        return false;
    if (changed > kNamed)
        named += "; " + std::to_string(changed - kNamed) + " more";
    // A curve counts as one correction and gives one warning, whatever the number of parts
    // changed.
    ++m_Corrected;
    const std::string usable = std::isinf(lo) && std::isinf(hi) && std::isinf(slopeLimit)
                                   ? std::string("finite times, values and slopes, or a slope of Infinity")
                                   : "times and values " + Range(lo, hi) + ", slopes " + Range(-slopeLimit, slopeLimit) +
                                         " or Infinity";
    VantaEngine::Debug::LogWarning(System::String::NewUtf8(std::string(m_Component) + "." + field +
                                                           " has keys outside what the effect can use (" + usable +
                                                           ")" + named + "."));
    return true;
}

SceneValues& SceneValues::Vector(const char* field, VantaEngine::Vector2& value, float lo, float hi,
                                 VantaEngine::Vector2 fallback)
{
    const VantaEngine::Vector2 was = value;
    bool changed = Usable(value.x, lo, hi, fallback.x);
    changed = Usable(value.y, lo, hi, fallback.y) || changed;
    if (changed)
        Report(field, ("(" + Number(was.x) + ", " + Number(was.y) + ")").c_str(), Range(lo, hi).c_str(),
               ("(" + Number(value.x) + ", " + Number(value.y) + ")").c_str());
    return *this;
}

SceneValues& SceneValues::Vector(const char* field, VantaEngine::Vector3& value, float lo, float hi,
                                 VantaEngine::Vector3 fallback)
{
    const VantaEngine::Vector3 was = value;
    bool changed = Usable(value.x, lo, hi, fallback.x);
    changed = Usable(value.y, lo, hi, fallback.y) || changed;
    changed = Usable(value.z, lo, hi, fallback.z) || changed;
    if (changed)
        Report(field, ("(" + Number(was.x) + ", " + Number(was.y) + ", " + Number(was.z) + ")").c_str(),
               Range(lo, hi).c_str(),
               ("(" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + ")").c_str());
    return *this;
}
} // namespace standard_assets
