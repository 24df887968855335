// The navigation agent's internal calls (a destination and the remaining distance) and
// the obstacle's carving switch.
#include "runtime/navigation/NavMeshAgent.h"
#include "runtime/navigation/NavMeshObstacle.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <limits>

namespace
{
// Hands the script's point to the agent and returns the agent's own answer. The struct arrives by
// address; a missing agent or a null address gives false and leaves the path alone.
bool NavMeshAgent_CUSTOM_SetDestination(ScriptingObject* self, Vector3f* target)
{
    NavMeshAgent* agent = ScriptingObjectToEngineObjectOrRaise<NavMeshAgent>(self);
    return agent && target && agent->SetDestination(*target);
}

float NavMeshAgent_get_remainingDistance(ScriptingObject* self)
{
    NavMeshAgent* agent = ScriptingObjectToEngineObjectOrRaise<NavMeshAgent>(self);
    // Infinity, not zero, stands for "no agent": a script testing remainingDistance < 0.5 then
    // gets false, and does not take a missing agent for one that has arrived.
    return agent ? agent->GetRemainingDistance() : std::numeric_limits<float>::infinity();
}

bool NavMeshObstacle_get_carving(ScriptingObject* self)
{
    NavMeshObstacle* obstacle = ScriptingObjectToEngineObjectOrRaise<NavMeshObstacle>(self);
    return obstacle && obstacle->GetCarving();
}

void NavMeshObstacle_set_carving(ScriptingObject* self, bool value)
{
    // With no obstacle behind the wrapper the write is dropped, and the getter above answers
    // false.
    if (NavMeshObstacle* obstacle = ScriptingObjectToEngineObjectOrRaise<NavMeshObstacle>(self))
        obstacle->SetCarving(value);
}
} // namespace

void RegisterNavigationBindings()
{
    // Each name is the key that ties a script declaration to its function, so a rename has to be
    // made on both sides.
    RegisterInternalCall("VantaEngine.NavMeshAgent::INTERNAL_CALL_SetDestination",
                         &NavMeshAgent_CUSTOM_SetDestination);
    RegisterInternalCall("VantaEngine.NavMeshAgent::get_remainingDistance", &NavMeshAgent_get_remainingDistance);
    RegisterInternalCall("VantaEngine.NavMeshObstacle::get_carving", &NavMeshObstacle_get_carving);
    RegisterInternalCall("VantaEngine.NavMeshObstacle::set_carving", &NavMeshObstacle_set_carving);
}
