#pragma once
// The numbers a scene sets on a camera effect, checked where the effect reads them. Most
// fields are handed on as they are set and only a value that is not finite is replaced
// (Finite: by the field's default); the few an effect keeps within a range are put back
// within it (Clamped: silently for a finite value; Float: beyond an end becomes that end).
// A replaced value gets one warning in the log naming the component and the field. The field holds a
// usable value from then on, so the warning comes once for each bad value a scene or a
// script sets.
#include "api/CommonClasses.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"

#include <cstdint>

namespace standard_assets
{
class SceneValues
{
public:
    explicit SceneValues(const char* component) : m_Component(component) {}

    SceneValues& Float(const char* field, float& value, float lo, float hi, float fallback);
    // A number the effect hands on as it is: only one that is not finite is reported and
    // replaced by the fallback.
    SceneValues& Finite(const char* field, float& value, float fallback);
    // The same for each channel or component: one that is not finite takes the fallback's.
    SceneValues& Finite(const char* field, VantaEngine::Color& value, VantaEngine::Color fallback);
    SceneValues& Finite(const char* field, VantaEngine::Vector2& value, VantaEngine::Vector2 fallback);
    SceneValues& Finite(const char* field, VantaEngine::Vector3& value, VantaEngine::Vector3 fallback);
    // A number the effect has always clamped to lo ... hi without a word: a finite value
    // is still clamped silently; one that is not finite is reported (NaN: the fallback).
    SceneValues& Clamped(const char* field, float& value, float lo, float hi, float fallback);
    // Each channel within lo ... hi (a channel that is not a number takes the fallback's).
    SceneValues& Colour(const char* field, VantaEngine::Color& value, float lo, float hi,
                        VantaEngine::Color fallback);
    SceneValues& Vector(const char* field, VantaEngine::Vector2& value, float lo, float hi,
                        VantaEngine::Vector2 fallback);
    SceneValues& Vector(const char* field, VantaEngine::Vector3& value, float lo, float hi,
                        VantaEngine::Vector3 fallback);

    // The keys of a curve the effect samples over 0 ... 1: each key's time and value within
    // lo ... hi, its slopes within -slopeLimit ... slopeLimit or +infinity (a held step).
    // A part that is not finite (not a number, an infinity; but a slope of +infinity)
    // becomes what the identity curve has there: the key's place among the keys spread
    // over 0 ... 1 as its time (kept between its neighbours' times), the key's time within
    // 0 ... 1 as its value, a slope of 1. A finite part outside the range is clamped. The
    // keys that changed are named in one warning; answers whether any did.
    bool CurveKeys(const char* field, VantaEngine::Keyframe* keys, int32_t count, float lo, float hi,
                   float slopeLimit);

    // A value the effect cannot use for a reason of its own (`usable`, as a phrase for the
    // log) is replaced by the fallback, with the warning.
    SceneValues& Replace(const char* field, float& value, const char* usable, float fallback);

    // How many values were corrected through this check.
    int Corrected() const { return m_Corrected; }

    // A number put back into lo ... hi (NaN: fallback); answers whether it had to change.
    static bool Usable(float& value, float lo, float hi, float fallback);

private:
    void Report(const char* field, const char* was, const char* range, const char* now);

    const char* m_Component;
    int m_Corrected = 0;
};
} // namespace standard_assets
