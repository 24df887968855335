/*
 * Passes presented frames to the installed shell handler and answers requests for additional
 * displays with none. The hooks are shared by all threads, while permission to present is kept per
 * thread.
 */
#include "runtime/player/DisplayHooks.h"
#include "runtime/player/PlayerStartup.h"

namespace
{
DisplayHooks s_Hooks;
thread_local bool t_PresentAllowed = true;
} // namespace

void SetShellPresentAllowedOnThisThread(bool allowed)
{
    t_PresentAllowed = allowed;
}

void SetDisplayHooks(const DisplayHooks* hooks)
{
    s_Hooks = hooks ? *hooks : DisplayHooks{};
}

void NotifyShellPresentWithStats()
{
    if (!s_Hooks.shellPresent || !t_PresentAllowed)
        return;
    // The record lives on the stack, so its address is valid only during the handler call.
    PresentFrameStats stats;
    stats.frame = *GetFrameStats();
    stats.engineFrame = GetEngineFrameCounter();
    s_Hooks.shellPresent(&stats);
}

int ActivateAdditionalDisplay(int, int, int, int)
{
    return 0;
}

void* GetAdditionalDisplaySurface(int)
{
    return nullptr;
}
