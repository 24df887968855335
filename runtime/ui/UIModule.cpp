#include "runtime/ui/UIModule.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/EngineModules.h"
#include "runtime/ui/CanvasGroup.h"

namespace
{
void DoNothing()
{
}

void RegisterCanvasUIModule()
{
    RegisterOptionalModule(OptionalModuleEntry{&RegisterCanvasUIClasses, &DoNothing});
}
}

void RegisterCanvasUIClasses()
{
    RegisterClassCallbacks(CanvasGroup::kClassID, &CanvasGroup::RegisterClass, &CanvasGroup::InitializeClass, nullptr,
                           nullptr);
}

void InstallCanvasUIModule()
{
    SetOptionalModuleRegistration(kCanvasUIModule, &RegisterCanvasUIModule);
}
