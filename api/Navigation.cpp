/*
 * Forwards the script calls of NavMeshAgent and NavMeshObstacle to native calls that are looked up
 * by signature on first use and kept in static slots, then registers both types under their script
 * names.
 */
#include "api/Navigation.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Vector.h"

namespace VantaEngine
{
// The target is a by-value copy, and its address goes to the native call, so the caller's vector
// cannot change. The cast needs Vector3 and Vector3f to share one layout.
bool NavMeshAgent::SetDestination(Vector3 target)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, Vector3f*),
                                   "VantaEngine.NavMeshAgent::INTERNAL_CALL_SetDestination(VantaEngine.Vector3&)");
    return call(this, reinterpret_cast<Vector3f*>(&target));
}

float NavMeshAgent::get_remainingDistance()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.NavMeshAgent::get_remainingDistance()");
    return call(this);
}

bool NavMeshObstacle::get_carving()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.NavMeshObstacle::get_carving()");
    return call(this);
}

void NavMeshObstacle::set_carving(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.NavMeshObstacle::set_carving(System.Boolean)");
    call(this, value);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::NavMeshAgent, "VantaEngine", "NavMeshAgent")
{
    using T = VantaEngine::NavMeshAgent;
    c.Sealed();
    c.Method("SetDestination", &T::SetDestination, Public);
    // Without a setter the distance is read-only to scripts.
    c.Property("remainingDistance", &T::get_remainingDistance, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::NavMeshObstacle, "VantaEngine", "NavMeshObstacle")
{
    using T = VantaEngine::NavMeshObstacle;
    c.Sealed();
    c.Property("carving", &T::get_carving, &T::set_carving, Public);
}
