/*
 * Formats and compares geometry values, meets a ray with a plane, and passes the box queries on to
 * the engine. A box query takes two steps: a by-value Internal_ function supplies addressable
 * copies, and its INTERNAL_CALL_ partner passes their addresses to the function bound through
 * OBJRT_ICALL. Raycast needs no such call and is worked out here with dot products. The blocks at
 * the end register the fields of the structs by name with the object runtime.
 */
#include "api/values/Geometry.h"

#include "api/values/Mathf.h"
#include "api/values/ValueText.h"
#include "objrt/box.h"
#include "objrt/icalls.h"
#include "objrt/register.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

Ref<String> Rect::ToString() const
{
    return objrt::fmt::Format(OBJRT_STR("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})"), m_XMin, m_YMin, m_Width,
                              m_Height);
}

bool Rect::Equals(Ref<System::Object> other) const
{
    if (!other.Is<Rect>())
        return false;
    // Has to follow the type test, so that Unbox<Rect> is reached only with an object holding a
    // Rect.
    Rect r = objrt::Unbox<Rect>(other);
    return detail::FloatEquals(m_XMin, r.m_XMin) && detail::FloatEquals(m_YMin, r.m_YMin) &&
           detail::FloatEquals(m_Width, r.m_Width) && detail::FloatEquals(m_Height, r.m_Height);
}

Ref<String> Ray::ToString() const
{
    return objrt::fmt::Format(OBJRT_STR("Origin: {0}, Dir: {1}"), m_Origin, m_Direction);
}

bool Bounds::INTERNAL_CALL_Internal_Contains(Bounds* bounds, Vector3* point)
{
    // The static local evaluates OBJRT_ICALL on the first call only; later calls reuse the bound
    // pointer.
    static auto contains =
        OBJRT_ICALL(bool(Bounds*, Vector3*), "VantaEngine.Bounds::INTERNAL_CALL_Internal_Contains(VantaEngine.Bounds&,"
                                             "VantaEngine.Vector3&)");
    return contains(bounds, point);
}

float Bounds::INTERNAL_CALL_Internal_SqrDistance(Bounds* bounds, Vector3* point)
{
    static auto sqrDistance = OBJRT_ICALL(float(Bounds*, Vector3*),
                                          "VantaEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(VantaEngine.Bounds&,"
                                          "VantaEngine.Vector3&)");
    return sqrDistance(bounds, point);
}

bool Bounds::INTERNAL_CALL_Internal_IntersectRay(Ray* ray, Bounds* bounds, float* distance)
{
    // The ray comes first here, while the other two queries take the bounds first. The name string
    // and the function type must keep the same order.
    static auto intersect = OBJRT_ICALL(bool(Ray*, Bounds*, float*),
                                        "VantaEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(VantaEngine.Ray&,"
                                        "VantaEngine.Bounds&,System.Single&)");
    return intersect(ray, bounds, distance);
}

// Taking both values by copy gives the internal call non-const addresses, although the public
// query is const and passes *this.
bool Bounds::Internal_Contains(Bounds bounds, Vector3 point)
{
    return INTERNAL_CALL_Internal_Contains(&bounds, &point);
}

float Bounds::Internal_SqrDistance(Bounds bounds, Vector3 point)
{
    return INTERNAL_CALL_Internal_SqrDistance(&bounds, &point);
}

bool Bounds::Internal_IntersectRay(Ray ray, Bounds bounds, float& distance)
{
    return INTERNAL_CALL_Internal_IntersectRay(&ray, &bounds, &distance);
}

Ref<String> Bounds::ToString() const
{
    return objrt::fmt::Format(OBJRT_STR("Center: {0}, Extents: {1}"), m_Center, m_Extents);
}

Ref<String> Bounds::ToString(Ref<String> format) const
{
    return objrt::fmt::Format(OBJRT_STR("Center: {0}, Extents: {1}"), m_Center.ToString(format),
                              m_Extents.ToString(format));
}

bool Bounds::Equals(Ref<System::Object> other) const
{
    if (!other.Is<Bounds>())
        return false;
    Bounds b = objrt::Unbox<Bounds>(other);
    // The vectors are boxed because Equals is called with an object; when the centres differ, the
    // extents are not boxed at all.
    return m_Center.Equals(objrt::Box(b.m_Center)) && m_Extents.Equals(objrt::Box(b.m_Extents));
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    float a = Vector3::Dot(ray.get_direction(), m_Normal);
    float b = -Vector3::Dot(ray.get_origin(), m_Normal) - m_Distance;
    // Against 0 the relative part of Approximately can't exceed |a|, so only a slope below about
    // 9.4e-38 counts as parallel.
    if (Mathf::Approximately(a, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    // For normal (0,1,0), distance 0 and a ray from (0,5,0) pointing down, a is -1 and b is -5, so
    // enter is 5. Pointing up gives -5 and false, with enter still set.
    enter = b / a;
    return enter > 0.0f;
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::Rect, "VantaEngine", "Rect")
{
    using T = VantaEngine::Rect;
    c.Field("m_XMin", &T::m_XMin);
    c.Field("m_YMin", &T::m_YMin);
    c.Field("m_Width", &T::m_Width);
    c.Field("m_Height", &T::m_Height);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
OBJRT_REGISTER(VantaEngine::Bounds, "VantaEngine", "Bounds")
{
    using T = VantaEngine::Bounds;
    c.Field("m_Center", &T::m_Center);
    c.Field("m_Extents", &T::m_Extents);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
OBJRT_REGISTER(VantaEngine::Ray, "VantaEngine", "Ray")
{
    using T = VantaEngine::Ray;
    c.Field("m_Origin", &T::m_Origin);
    c.Field("m_Direction", &T::m_Direction);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
// Plane has no ToString, so there is no InstallBoxText call here.
OBJRT_REGISTER(VantaEngine::Plane, "VantaEngine", "Plane")
{
    using T = VantaEngine::Plane;
    c.Field("m_Normal", &T::m_Normal);
    c.Field("m_Distance", &T::m_Distance);
}
