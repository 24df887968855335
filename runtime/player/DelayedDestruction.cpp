/*
 * Hands the delayed-call manager a callback that destroys the object when it runs; with both mode
 * flags set, whichever pass comes first once it is due runs it.
 */
#include "runtime/player/DelayedDestruction.h"

#include "runtime/player/DelayedCallManager.h"
#include "runtime/player/ObjectDestruction.h"

namespace
{
void DestroyDelayedCallback(Object* object, void*)
{
    DestroyObjectImmediate(object, false);
}
}

void DestroyObjectDelayed(Object* object, float delay)
{
    DelayedCallManager* delayedCalls = GetDelayedCallManager();
    if (!delayedCalls)
        return;
    delayedCalls->Schedule(&DestroyDelayedCallback, object, delay, nullptr, 0.0f, nullptr,
                           kRunFixedFrameRate | kRunDynamicFrameRate);
}
