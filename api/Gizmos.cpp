#include "api/Gizmos.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Vector.h"

namespace VantaEngine
{
static_assert(sizeof(Vector3) == sizeof(Vector3f), "the script vector has the engine vector's bytes");

namespace
{
using Pair = void(const Vector3f*, const Vector3f*);
using Floats = void(const float*);

void CallPair(const char* name, Vector3* a, Vector3* b)
{
    objrt::icalls::ICall<Pair> call(name);
    call(reinterpret_cast<const Vector3f*>(a), reinterpret_cast<const Vector3f*>(b));
}
void CallFloats(const char* name, const float* values)
{
    objrt::icalls::ICall<Floats> call(name);
    call(values);
}
}

void Gizmos::INTERNAL_CALL_DrawLine(Vector3* from, Vector3* to)
{
    CallPair("VantaEngine.Gizmos::INTERNAL_CALL_DrawLine(VantaEngine.Vector3&,VantaEngine.Vector3&)", from, to);
}
void Gizmos::INTERNAL_CALL_DrawWireCube(Vector3* center, Vector3* size)
{
    CallPair("VantaEngine.Gizmos::INTERNAL_CALL_DrawWireCube(VantaEngine.Vector3&,VantaEngine.Vector3&)", center, size);
}
void Gizmos::INTERNAL_CALL_DrawCube(Vector3* center, Vector3* size)
{
    CallPair("VantaEngine.Gizmos::INTERNAL_CALL_DrawCube(VantaEngine.Vector3&,VantaEngine.Vector3&)", center, size);
}
void Gizmos::INTERNAL_set_color(Color* value)
{
    CallFloats("VantaEngine.Gizmos::INTERNAL_set_color(VantaEngine.Color&)", &value->r);
}
void Gizmos::INTERNAL_set_matrix(Matrix4x4* value)
{
    CallFloats("VantaEngine.Gizmos::INTERNAL_set_matrix(VantaEngine.Matrix4x4&)", reinterpret_cast<const float*>(value));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Gizmos, "VantaEngine", "Gizmos")
{
    using T = VantaEngine::Gizmos;
    c.Sealed();
    c.Method("DrawLine", &T::DrawLine, Public);
    c.Method("DrawWireCube", &T::DrawWireCube, Public);
    c.Method("DrawCube", &T::DrawCube, Public);
    c.Property("color", nullptr, &T::set_color, Public);
    c.Property("matrix", nullptr, &T::set_matrix, Public);
}
