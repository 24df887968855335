// The navigation agent's internal calls: a destination and the remaining distance.
#include "runtime/navigation/NavMeshAgent.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <limits>

namespace
{
bool NavMeshAgent_CUSTOM_SetDestination(ScriptingObject* self, Vector3f* target)
{
    NavMeshAgent* agent = ScriptingObjectToEngineObjectOrRaise<NavMeshAgent>(self);
    return agent && target && agent->SetDestination(*target);
}

float NavMeshAgent_get_remainingDistance(ScriptingObject* self)
{
    NavMeshAgent* agent = ScriptingObjectToEngineObjectOrRaise<NavMeshAgent>(self);
    return agent ? agent->GetRemainingDistance() : std::numeric_limits<float>::infinity();
}
} // namespace

void RegisterNavigationBindings()
{
    RegisterInternalCall("VantaEngine.NavMeshAgent::INTERNAL_CALL_SetDestination",
                         &NavMeshAgent_CUSTOM_SetDestination);
    RegisterInternalCall("VantaEngine.NavMeshAgent::get_remainingDistance", &NavMeshAgent_get_remainingDistance);
}
