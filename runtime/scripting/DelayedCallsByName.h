#pragma once
// Methods of a script component called by name after a delay, optionally repeated at
// a rate, and their cancellation by name. The calls are entries of the delayed-call
// manager keyed by the behaviour and carrying a copy of the name. Main thread only.
#include "runtime/scripting/ScriptingTypes.h"

class RiziBehaviour;

// Raises VantaException for a rate that is negative or at most 0.00001 other than 0;
// a rate of 0 calls once.
void ScheduleInvoke(RiziBehaviour& behaviour, ScriptingString* methodName, float delay, float repeatRate);
// Cancels every pending call of that name on this behaviour.
void CancelInvokeByName(RiziBehaviour& behaviour, ScriptingString* methodName);
