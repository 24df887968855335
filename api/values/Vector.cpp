/*
 * Implements the vector members that need the runtime or a square root, and registers the three
 * structs under their script names. Vector3's lengths take one path: Distance and Normalize go
 * through Magnitude, which takes the root of SqrMagnitude, and Angle builds on Normalize. Slerp
 * alone is passed on to an internal call. The indexed accessors switch on the component number and
 * throw for anything else, and the Equals methods test the boxed type before they unbox and
 * compare component by component.
 */
#include "api/values/Vector.h"

#include "api/values/Mathf.h"
#include "api/values/ValueText.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/icalls.h"
#include "objrt/register.h"

#include <cmath>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        // Negative indices land here too. No return follows, so the accessor counts on this call
        // not coming back.
        objrt::ThrowIndexOutOfRange("Invalid Vector2 index!");
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    default:
        objrt::ThrowIndexOutOfRange("Invalid Vector2 index!");
    }
}

float Vector2::get_magnitude() const
{
    return std::sqrt(x * x + y * y);
}

void Vector2::Normalize()
{
    // A NaN length fails the test and gives NaN components.
    float m = get_magnitude();
    // The bound is inclusive and guards the division: (1e-6, 0) becomes the zero vector, while (3,
    // 4) has length 5 and becomes (0.6, 0.8).
    if (m <= kEpsilon)
        *this = get_zero();
    else
        *this = *this / m;
}

Ref<String> Vector2::ToString() const
{
    return objrt::fmt::Format(OBJRT_STR("({0:F1}, {1:F1})"), x, y);
}

bool Vector2::Equals(Ref<System::Object> other) const
{
    if (!other.Is<Vector2>())
        return false;
    Vector2 v = objrt::Unbox<Vector2>(other);
    // Exact where operator== is tolerant: x values 1 and 1.000001 differ here but are equal under
    // ==, and a NaN component matches another NaN, which == never accepts.
    return detail::FloatEquals(x, v.x) && detail::FloatEquals(y, v.y);
}

float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        objrt::ThrowIndexOutOfRange("Invalid Vector3 index!");
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    default:
        objrt::ThrowIndexOutOfRange("Invalid Vector3 index!");
    }
}

void Vector3::INTERNAL_CALL_Slerp(Vector3* result, Vector3* from, Vector3* to, float t)
{
    // The function-local static is initialized on the first call and reused afterwards.
    static auto slerp =
        OBJRT_ICALL(void(Vector3*, Vector3*, Vector3*, float),
                    "VantaEngine.Vector3::INTERNAL_CALL_Slerp(VantaEngine.Vector3&,VantaEngine.Vector3&,"
                    "System.Single)");
    slerp(result, from, to, t);
}

Vector3 Vector3::Slerp(Vector3 from, Vector3 to, float t)
{
    // from and to are by-value parameters, so the internal call gets the addresses of local copies
    // and the caller's vectors stay as they were.
    Vector3 result{};
    INTERNAL_CALL_Slerp(&result, &from, &to, t);
    return result;
}

Vector3 Vector3::Normalize(Vector3 value)
{
    // A NaN length fails the test and gives NaN components.
    float m = Magnitude(value);
    if (m <= kEpsilon)
        return get_zero();
    return value / m;
}

float Vector3::Magnitude(Vector3 a)
{
    return std::sqrt(SqrMagnitude(a));
}

float Vector3::Distance(Vector3 a, Vector3 b)
{
    return Magnitude(a - b);
}

float Vector3::Angle(Vector3 from, Vector3 to)
{
    float d = Dot(Normalize(from), Normalize(to));
    // Mathf.Clamp: a NaN becomes the minimum.
    d = Mathf::Clamp(d, -1.0f, 1.0f);
    // The clamp keeps acos inside its domain: rounding can push the dot product of two unit
    // vectors just past 1, where acos returns NaN. A dot product of 0 gives pi/2 and so 90
    // degrees; a NaN input, clamped to -1, gives 180.
    return static_cast<float>(std::acos(static_cast<double>(d))) * Mathf::Rad2Deg;
}

Ref<String> Vector3::ToString() const
{
    return objrt::fmt::Format(OBJRT_STR("({0:F1}, {1:F1}, {2:F1})"), x, y, z);
}

Ref<String> Vector3::ToString(Ref<String> format) const
{
    // The components are turned into text first, so the caller's format applies to each number and
    // the outer placeholders carry no format of their own.
    return objrt::fmt::Format(OBJRT_STR("({0}, {1}, {2})"), detail::FloatText(x, format), detail::FloatText(y, format),
                              detail::FloatText(z, format));
}

bool Vector3::Equals(Ref<System::Object> other) const
{
    if (!other.Is<Vector3>())
        return false;
    Vector3 v = objrt::Unbox<Vector3>(other);
    return detail::FloatEquals(x, v.x) && detail::FloatEquals(y, v.y) && detail::FloatEquals(z, v.z);
}

float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        objrt::ThrowIndexOutOfRange("Invalid Vector4 index!");
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    case 3:
        w = value;
        break;
    default:
        objrt::ThrowIndexOutOfRange("Invalid Vector4 index!");
    }
}

Ref<String> Vector4::ToString() const
{
    return objrt::fmt::Format(OBJRT_STR("({0:F1}, {1:F1}, {2:F1}, {3:F1})"), x, y, z, w);
}

bool Vector4::Equals(Ref<System::Object> other) const
{
    if (!other.Is<Vector4>())
        return false;
    Vector4 v = objrt::Unbox<Vector4>(other);
    return detail::FloatEquals(x, v.x) && detail::FloatEquals(y, v.y) && detail::FloatEquals(z, v.z) &&
           detail::FloatEquals(w, v.w);
}
} // namespace VantaEngine

using namespace objrt::attrs;

// Each script field name is paired with a member pointer, so a component added to the struct needs
// its own line here to be registered.
OBJRT_REGISTER(VantaEngine::Vector2, "VantaEngine", "Vector2")
{
    using T = VantaEngine::Vector2;
    c.Field("x", &T::x);
    c.Field("y", &T::y);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
OBJRT_REGISTER(VantaEngine::Vector3, "VantaEngine", "Vector3")
{
    using T = VantaEngine::Vector3;
    c.Field("x", &T::x);
    c.Field("y", &T::y);
    c.Field("z", &T::z);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
OBJRT_REGISTER(VantaEngine::Vector4, "VantaEngine", "Vector4")
{
    using T = VantaEngine::Vector4;
    c.Field("x", &T::x);
    c.Field("y", &T::y);
    c.Field("z", &T::z);
    c.Field("w", &T::w);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
