/*
 * Each pending call is an entry of the delayed-call manager that joins one shared callback, the
 * behaviour and a heap copy of the method name. Cancelling finds entries again by that callback
 * and by the text of the name, so scheduling and cancelling have to agree on both.
 */
#include "runtime/scripting/DelayedCallsByName.h"

#include "runtime/player/DelayedCallManager.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
char* CopyName(const std::string& name)
{
    // The extra byte carries the terminator that strcmp relies on; malloc pairs with the free in
    // FreeName.
    auto* copy = static_cast<char*>(std::malloc(name.size() + 1));
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void FreeName(void* name)
{
    std::free(name);
}

void RunInvokedMethod(Object* object, void* userData)
{
    // The cast holds because ScheduleInvoke registers this callback with a RiziBehaviour only. A
    // behaviour without a script instance when the call comes due is skipped silently.
    auto* behaviour = static_cast<RiziBehaviour*>(object);
    if (behaviour && behaviour->GetInstance())
        behaviour->InvokeByName(static_cast<const char*>(userData));
}

bool SameName(void* callUserData, void* matchData)
{
    return std::strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(matchData)) == 0;
}
}

void ScheduleInvoke(RiziBehaviour& behaviour, ScriptingString* methodName, float delay, float repeatRate)
{
    // Written as a negation so that NaN, which fails both comparisons, raises too.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        ScriptingRaiseVantaException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* delayedCalls = GetDelayedCallManager();
    if (!delayedCalls)
        return;
    // The copy is made after the manager check, so the early return leaves nothing to free.
    delayedCalls->Schedule(&RunInvokedMethod, &behaviour, delay, CopyName(ScriptingStringToUTF8(methodName)),
                           repeatRate, &FreeName, kRunFixedFrameRate | kRunDynamicFrameRate);
}

void CancelInvokeByName(RiziBehaviour& behaviour, ScriptingString* methodName)
{
    DelayedCallManager* delayedCalls = GetDelayedCallManager();
    if (!delayedCalls)
        return;
    std::string name = ScriptingStringToUTF8(methodName);
    delayedCalls->Cancel(&behaviour, &RunInvokedMethod, &SameName, name.data());
}
