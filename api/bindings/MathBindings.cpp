// The math internal calls: slerps, quaternions from angles and directions and back,
// matrix inversion, transposition, identity test, TRS and projections, and the
// three box queries. They compute on the engine's math types, whose layouts the
// script value types share, and never raise.
#include "api/bindings/ApiBindings.h"
#include "api/values/Geometry.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/BoxOperations.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/utility/PerlinNoise.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
using VantaEngine::Bounds;
using VantaEngine::Matrix4x4;
using VantaEngine::Quaternion;
using VantaEngine::Ray;
using VantaEngine::Vector3;

// Only the sizes are checked here. The order of the fields has to be kept the same by hand, since
// As copies plain bytes.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Quaternion) == sizeof(Quaternionf) &&
              sizeof(Matrix4x4) == sizeof(Matrix4x4f) && sizeof(Bounds) == sizeof(AABB));

// Between a script value and the engine type of the same layout.
template <class To, class From> To As(const From& from)
{
    // The bytes are copied rather than reached through a cast pointer, so results are built as
    // separate values and the inputs stay untouched.
    static_assert(sizeof(To) == sizeof(From));
    return std::bit_cast<To>(from);
}

// Both slerps clamp t this way: below 0 gives 0, otherwise at most 1.
float ClampSlerpParameter(float t)
{
    // For example -0.5 gives 0 and 1.7 gives 1. NaN fails both comparisons and comes back as NaN.
    return t < 0.0f ? 0.0f : std::min(t, 1.0f);
}

void Vector3Slerp(Vector3* result, Vector3* from, Vector3* to, float t)
{
    *result = As<Vector3>(SlerpVectors(As<Vector3f>(*from), As<Vector3f>(*to), ClampSlerpParameter(t)));
}

void QuaternionSlerp(Quaternion* result, Quaternion* from, Quaternion* to, float t)
{
    *result = As<Quaternion>(Slerp(As<Quaternionf>(*from), As<Quaternionf>(*to), ClampSlerpParameter(t)));
}

void AngleAxis(Quaternion* result, float angle, Vector3* axis)
{
    Vector3f a = As<Vector3f>(*axis);
    float length = Magnitude(a);
    // Written as a negation so that a NaN length is caught as well as a tiny one. Such an axis has
    // no usable direction and gives the identity rotation instead of a division by almost zero.
    if (!(length > 1e-06f))
    {
        *result = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // Turns degrees into half the angle in radians: 180 becomes 180 / 360 * 2 * pi * 0.5 = pi / 2.
    float half = angle / 360.0f * 2.0f * kPI * 0.5f;
    // Dividing by the length here normalises the axis in the same step. For 180 degrees about (0,
    // 2, 0), s is 1 / 2 and the result is about (0, 1, 0, 0).
    float s = std::sin(half) / length;
    *result = Quaternion(a.x * s, a.y * s, a.z * s, std::cos(half));
}

void LookRotation(Quaternion* result, Vector3* forward, Vector3* upwards)
{
    Vector3f view = As<Vector3f>(*forward);
    // Starting from identity gives q a defined value even if the call below fails without setting
    // it. A failure is only logged, and the result is still written.
    Quaternionf q = Quaternionf::identity();
    if (!LookRotationOrTurnFromForward(view, As<Vector3f>(*upwards), q))
        LogString("Look rotation viewing vector is zero");
    *result = As<Quaternion>(q);
}

// The conjugate equals the inverse only for a unit quaternion. The length is not divided out, so
// (0, 0, 0, 2) comes back unchanged.
void QuaternionInverse(Quaternion* result, Quaternion* rotation)
{
    *result = As<Quaternion>(Conjugate(As<Quaternionf>(*rotation)));
}

// The input is normalised before the conversion because scripts can pass quaternions of any
// length.
void ToEulerRad(Vector3* result, Quaternion* rotation)
{
    *result = As<Vector3>(QuaternionToEulerRadians(NormalizeOrIdentity(As<Quaternionf>(*rotation))));
}

void FromEulerRad(Quaternion* result, Vector3* euler)
{
    *result = As<Quaternion>(QuaternionFromEulerRadians(As<Vector3f>(*euler)));
}

void MatrixInverse(Matrix4x4* result, Matrix4x4* m)
{
    Matrix4x4f inverse;
    // The success flag is dropped here; a script that has to know whether the matrix was
    // invertible needs MatrixInvert.
    Matrix4x4f::Invert(As<Matrix4x4f>(*m), inverse);
    *result = As<Matrix4x4>(inverse);
}

bool MatrixInvert(Matrix4x4* m, Matrix4x4* result)
{
    Matrix4x4f inverse;
    // The result is written in both cases, so only the returned flag tells whether it is a real
    // inverse.
    bool invertible = Matrix4x4f::Invert(As<Matrix4x4f>(*m), inverse);
    *result = As<Matrix4x4>(inverse);
    return invertible;
}

void MatrixTranspose(Matrix4x4* result, Matrix4x4* m)
{
    // Transposes a copy, so the script's matrix keeps its values and result may even point to the
    // same matrix as m.
    Matrix4x4f copy = As<Matrix4x4f>(*m);
    copy.Transpose();
    *result = As<Matrix4x4>(copy);
}

bool MatrixIsIdentity(const Matrix4x4* m)
{
    // The tolerance lets a matrix with small rounding errors still count as identity.
    return As<Matrix4x4f>(*m).IsIdentity(1e-05f);
}

void MatrixTRS(Matrix4x4* result, Vector3* position, Quaternion* rotation, Vector3* scale)
{
    Matrix4x4f m;
    m.SetTRS(As<Vector3f>(*position), As<Quaternionf>(*rotation), As<Vector3f>(*scale));
    *result = As<Matrix4x4>(m);
}

void MatrixOrtho(Matrix4x4* result, float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    *result = As<Matrix4x4>(m);
}

void MatrixPerspective(Matrix4x4* result, float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    *result = As<Matrix4x4>(m);
}

bool BoundsContains(Bounds* bounds, Vector3* point)
{
    return Contains(As<AABB>(*bounds), As<Vector3f>(*point));
}

float BoundsSqrDistance(Bounds* bounds, Vector3* point)
{
    // The point comes first here, the other way round from Contains.
    return SqrDistance(As<Vector3f>(*point), As<AABB>(*bounds));
}

// The slab test; the distance is written only on a hit.
bool BoundsIntersectRay(Ray* ray, Bounds* bounds, float* distance)
{
    // The range of ray parameters starts unlimited, and each axis narrows it to the part between
    // its two box faces. With origin (0, 0, -5), direction (0, 0, 1) and a box of extent 1 around
    // zero, x and y leave it open and z gives 6 and 4, so the distance is 4.
    float tMin = -std::numeric_limits<float>::infinity();
    float tMax = std::numeric_limits<float>::infinity();
    Vector3f origin = As<Vector3f>(ray->m_Origin);
    Vector3f direction = As<Vector3f>(ray->m_Direction);
    AABB box = As<AABB>(*bounds);
    for (int axis = 0; axis < 3; ++axis)
    {
        float f = box.m_Center[axis] - origin[axis];
        // A zero direction component divides to infinities. If the origin lies strictly between
        // the two faces, they have opposite signs and leave the range as it is; outside, they have
        // equal signs and push one limit to infinity, so the other axes or the test below reject
        // the ray.
        float t1 = (f + box.m_Extent[axis]) / direction[axis];
        float t2 = (f - box.m_Extent[axis]) / direction[axis];
        // The larger of the two is the exit and the smaller the entry; sorting them is needed
        // because a negative direction swaps the faces.
        tMax = std::min(tMax, std::max(t1, t2));
        tMin = std::max(tMin, std::min(t1, t2));
        // The first test means that the axis ranges do not overlap, the second that the box lies
        // wholly behind the origin.
        if (tMax < tMin || tMax < 0.0f)
            return false;
    }
    *distance = tMin;
    // The distance is negative when the origin is inside the box: from the centre of a box of
    // extent 1 along z it is -1. It counts in lengths of the direction vector, which is not
    // normalised here.
    return true;
}
// Mapped roughly into [0, 1]; not clamped.
float MathfPerlinNoise(float x, float y)
{
    // A noise value of -0.69 maps to 0 and 0.793 maps to 1, while 0 gives about 0.465.
    return (PerlinNoise2D(x, y) + 0.69f) / 1.483f;
}
} // namespace

// Has to run before scripts use these calls. The names carry no parameter list, so a changed
// function signature does not show in them and must be matched on the script side by hand.
void RegisterMathBindings()
{
    RegisterInternalCall("VantaEngine.Mathf::PerlinNoise", &MathfPerlinNoise);
    RegisterInternalCall("VantaEngine.Vector3::INTERNAL_CALL_Slerp", &Vector3Slerp);
    RegisterInternalCall("VantaEngine.Quaternion::INTERNAL_CALL_Slerp", &QuaternionSlerp);
    RegisterInternalCall("VantaEngine.Quaternion::INTERNAL_CALL_AngleAxis", &AngleAxis);
    RegisterInternalCall("VantaEngine.Quaternion::INTERNAL_CALL_LookRotation", &LookRotation);
    RegisterInternalCall("VantaEngine.Quaternion::INTERNAL_CALL_Inverse", &QuaternionInverse);
    RegisterInternalCall("VantaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &ToEulerRad);
    RegisterInternalCall("VantaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &FromEulerRad);
    RegisterInternalCall("VantaEngine.Matrix4x4::INTERNAL_CALL_Inverse", &MatrixInverse);
    RegisterInternalCall("VantaEngine.Matrix4x4::INTERNAL_CALL_Invert", &MatrixInvert);
    RegisterInternalCall("VantaEngine.Matrix4x4::INTERNAL_CALL_Transpose", &MatrixTranspose);
    RegisterInternalCall("VantaEngine.Matrix4x4::get_isIdentity", &MatrixIsIdentity);
    RegisterInternalCall("VantaEngine.Matrix4x4::INTERNAL_CALL_TRS", &MatrixTRS);
    RegisterInternalCall("VantaEngine.Matrix4x4::Ortho", &MatrixOrtho);
    RegisterInternalCall("VantaEngine.Matrix4x4::Perspective", &MatrixPerspective);
    RegisterInternalCall("VantaEngine.Bounds::INTERNAL_CALL_Internal_Contains", &BoundsContains);
    RegisterInternalCall("VantaEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", &BoundsSqrDistance);
    RegisterInternalCall("VantaEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", &BoundsIntersectRay);
}
