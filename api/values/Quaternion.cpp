/*
 * Carries the script-side quaternion's heavier operations across to the engine's math and back. A
 * public function takes its arguments by value, makes a zeroed local for the result and passes
 * addresses to a private INTERNAL_CALL_ wrapper, which forwards them to an engine function bound
 * by its signature string. Euler angles cross that boundary in radians, so the degree conversions
 * sit in the public functions here. Angle, text and equality are worked out without an engine
 * call. The registration at the end exposes the four components and the boxed text to the runtime.
 */
#include "api/values/Quaternion.h"

#include "api/values/Mathf.h"
#include "api/values/ValueText.h"
#include "objrt/box.h"
#include "objrt/icalls.h"
#include "objrt/register.h"

#include <cmath>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

void Quaternion::INTERNAL_CALL_AngleAxis(Quaternion* result, float angle, Vector3* axis)
{
    // A function-local static is initialised once, on the first call, and reused afterwards. The
    // C++ type starts with the result pointer, which the signature string leaves out; the other
    // parameters must match it in order.
    static auto angleAxis =
        OBJRT_ICALL(void(Quaternion*, float, Vector3*), "VantaEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,"
                                                        "VantaEngine.Vector3&)");
    angleAxis(result, angle, axis);
}

void Quaternion::INTERNAL_CALL_LookRotation(Quaternion* result, Vector3* forward, Vector3* upwards)
{
    static auto lookRotation = OBJRT_ICALL(void(Quaternion*, Vector3*, Vector3*),
                                           "VantaEngine.Quaternion::INTERNAL_CALL_LookRotation(VantaEngine.Vector3&,"
                                           "VantaEngine.Vector3&)");
    lookRotation(result, forward, upwards);
}

void Quaternion::INTERNAL_CALL_Slerp(Quaternion* result, Quaternion* from, Quaternion* to, float t)
{
    static auto slerp = OBJRT_ICALL(void(Quaternion*, Quaternion*, Quaternion*, float),
                                    "VantaEngine.Quaternion::INTERNAL_CALL_Slerp(VantaEngine.Quaternion&,"
                                    "VantaEngine.Quaternion&,System.Single)");
    slerp(result, from, to, t);
}

void Quaternion::INTERNAL_CALL_Inverse(Quaternion* result, Quaternion* rotation)
{
    static auto inverse = OBJRT_ICALL(void(Quaternion*, Quaternion*),
                                      "VantaEngine.Quaternion::INTERNAL_CALL_Inverse(VantaEngine.Quaternion&)");
    inverse(result, rotation);
}

void Quaternion::INTERNAL_CALL_Internal_ToEulerRad(Vector3* result, Quaternion* rotation)
{
    static auto toEuler =
        OBJRT_ICALL(void(Vector3*, Quaternion*), "VantaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad("
                                                 "VantaEngine.Quaternion&)");
    toEuler(result, rotation);
}

void Quaternion::INTERNAL_CALL_Internal_FromEulerRad(Quaternion* result, Vector3* euler)
{
    static auto fromEuler =
        OBJRT_ICALL(void(Quaternion*, Vector3*), "VantaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad("
                                                 "VantaEngine.Vector3&)");
    fromEuler(result, euler);
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    Vector3 result{};
    INTERNAL_CALL_Internal_ToEulerRad(&result, &rotation);
    return result;
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    Quaternion result{};
    INTERNAL_CALL_Internal_FromEulerRad(&result, &euler);
    return result;
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    Quaternion result{};
    INTERNAL_CALL_AngleAxis(&result, angle, &axis);
    return result;
}

Quaternion Quaternion::LookRotation(Vector3 forward)
{
    // The engine function takes the up direction by address, so it needs a named local.
    Vector3 up = Vector3::get_up();
    Quaternion result{};
    INTERNAL_CALL_LookRotation(&result, &forward, &up);
    return result;
}

Quaternion Quaternion::Slerp(Quaternion from, Quaternion to, float t)
{
    Quaternion result{};
    INTERNAL_CALL_Slerp(&result, &from, &to, t);
    return result;
}

Quaternion Quaternion::Inverse(Quaternion rotation)
{
    Quaternion result{};
    INTERNAL_CALL_Inverse(&result, &rotation);
    return result;
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // Mathf.Min: a NaN dot product stays NaN.
    float d = std::fabs(Dot(a, b));
    // Rounding can push the dot product of unit quaternions just above 1, where acos would give
    // NaN. A dot of 0.7071 gives acos 0.7854, doubled to 1.5708 radians, or 90 degrees.
    float clamped = d >= 1.0f ? 1.0f : d;
    return static_cast<float>(std::acos(static_cast<double>(clamped))) * 2.0f * Mathf::Rad2Deg;
}

Vector3 Quaternion::get_eulerAngles() const
{
    // The engine answers in radians; scaling comes last.
    return Internal_ToEulerRad(*this) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Euler(float ex, float ey, float ez)
{
    // Degrees become radians before the call, as the engine function expects.
    return Internal_FromEulerRad(Vector3(ex, ey, ez) * Mathf::Deg2Rad);
}

Quaternion Quaternion::Euler(Vector3 euler)
{
    return Internal_FromEulerRad(euler * Mathf::Deg2Rad);
}

Ref<String> Quaternion::ToString() const
{
    // One decimal per component: identity reads (0.0, 0.0, 0.0, 1.0).
    return objrt::fmt::Format(OBJRT_STR("({0:F1}, {1:F1}, {2:F1}, {3:F1})"), x, y, z, w);
}

bool Quaternion::Equals(Ref<System::Object> other) const
{
    // The type test must come before Unbox, which reads the payload as a Quaternion.
    if (!other.Is<Quaternion>())
        return false;
    Quaternion q = objrt::Unbox<Quaternion>(other);
    // Compares component by component, unlike operator==, which wants a dot product above 0.999999
    // and so finds the zero quaternion unequal to itself.
    return detail::FloatEquals(x, q.x) && detail::FloatEquals(y, q.y) && detail::FloatEquals(z, q.z) &&
           detail::FloatEquals(w, q.w);
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::Quaternion, "VantaEngine", "Quaternion")
{
    using T = VantaEngine::Quaternion;
    c.Field("x", &T::x);
    c.Field("y", &T::y);
    c.Field("z", &T::z);
    c.Field("w", &T::w);
    // Makes a boxed quaternion format through ToString above.
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
