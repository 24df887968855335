/*
 * Forwards the script gizmo calls to internal calls looked up by name, through five file-level
 * caches that outlive any single call. A public method in the header takes its values by copy and
 * passes their addresses to the matching INTERNAL_ forwarder, which fetches the cached call and
 * hands the script structs over as engine vectors or floats. The registration at the end gives
 * scripts the public methods and the two properties.
 */
#include "api/Gizmos.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Vector.h"

#include <optional>

namespace VantaEngine
{
// The forwarders below cast Vector3 pointers to Vector3f pointers, so a difference in size has to
// stop the build.
static_assert(sizeof(Vector3) == sizeof(Vector3f), "the script vector has the engine vector's bytes");

namespace
{
using Pair = void(const Vector3f*, const Vector3f*);
using Floats = void(const float*);

// An internal call resolved on first use and then called directly; the public members
// and their INTERNAL_ forwarders share it. An unresolved name is looked up again on the
// next call (and raises MissingMethodException when still absent).
template <class Sig> class CachedCall
{
public:
    explicit constexpr CachedCall(const char* name) : m_Name(name) {}
    const objrt::icalls::ICall<Sig>& Get()
    {
        // A call that was kept but is unresolved is replaced too: emplace destroys the old one and
        // builds another from the name. A reference returned earlier is then stale, so use it at
        // once and don't store it.
        if (!m_Call || !m_Call->IsResolved())
            m_Call.emplace(m_Name);
        return *m_Call;
    }
    void Reset() { m_Call.reset(); }

private:
    const char* m_Name;
    std::optional<objrt::icalls::ICall<Sig>> m_Call;
};

CachedCall<Pair> s_DrawLine("VantaEngine.Gizmos::INTERNAL_CALL_DrawLine(VantaEngine.Vector3&,VantaEngine.Vector3&)");
CachedCall<Pair> s_DrawWireCube(
    "VantaEngine.Gizmos::INTERNAL_CALL_DrawWireCube(VantaEngine.Vector3&,VantaEngine.Vector3&)");
CachedCall<Pair> s_DrawCube("VantaEngine.Gizmos::INTERNAL_CALL_DrawCube(VantaEngine.Vector3&,VantaEngine.Vector3&)");
CachedCall<Floats> s_SetColor("VantaEngine.Gizmos::INTERNAL_set_color(VantaEngine.Color&)");
CachedCall<Floats> s_SetMatrix("VantaEngine.Gizmos::INTERNAL_set_matrix(VantaEngine.Matrix4x4&)");
}

void ResetGizmoInternalCalls()
{
    s_DrawLine.Reset();
    s_DrawWireCube.Reset();
    s_DrawCube.Reset();
    s_SetColor.Reset();
    s_SetMatrix.Reset();
}

void Gizmos::INTERNAL_CALL_DrawLine(Vector3* from, Vector3* to)
{
    s_DrawLine.Get()(reinterpret_cast<const Vector3f*>(from), reinterpret_cast<const Vector3f*>(to));
}
void Gizmos::INTERNAL_CALL_DrawWireCube(Vector3* center, Vector3* size)
{
    s_DrawWireCube.Get()(reinterpret_cast<const Vector3f*>(center), reinterpret_cast<const Vector3f*>(size));
}
void Gizmos::INTERNAL_CALL_DrawCube(Vector3* center, Vector3* size)
{
    s_DrawCube.Get()(reinterpret_cast<const Vector3f*>(center), reinterpret_cast<const Vector3f*>(size));
}
void Gizmos::INTERNAL_set_color(Color* value)
{
    s_SetColor.Get()(&value->r);
}
void Gizmos::INTERNAL_set_matrix(Matrix4x4* value)
{
    s_SetMatrix.Get()(reinterpret_cast<const float*>(value));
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
    // The null stands where a getter would go: the class has setters for color and matrix but
    // nothing that reads them back.
    c.Property("color", nullptr, &T::set_color, Public);
    c.Property("matrix", nullptr, &T::set_matrix, Public);
}
