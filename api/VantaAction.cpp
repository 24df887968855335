/*
 * Registers the delegate class, leaving its members to the shared delegate registration.
 */
#include "api/VantaAction.h"

OBJRT_REGISTER(VantaEngine::Events::VantaAction, "VantaEngine.Events", "VantaAction")
{
    objrt::RegisterDelegateClass(c);
}
