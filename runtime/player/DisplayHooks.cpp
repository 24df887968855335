#include "runtime/player/DisplayHooks.h"
#include "runtime/player/PlayerStartup.h"

namespace
{
DisplayHooks s_Hooks;
}

void SetDisplayHooks(const DisplayHooks* hooks)
{
    s_Hooks = hooks ? *hooks : DisplayHooks{};
}

void NotifyShellPresentWithStats()
{
    if (!s_Hooks.shellPresent)
        return;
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
