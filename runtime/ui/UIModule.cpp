/*
 * Joins the canvas UI classes to the engine in two stages: installing only stores a function under
 * the module's slot, and that function, once called, adds an entry whose first callback registers
 * the classes.
 */
#include "runtime/ui/UIModule.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/EngineModules.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRenderer.h"

namespace
{
// Fills the entry's second callback, for which this module has no work.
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
    // RectTransform itself is registered with Transform (it lives beside it); the
    // module's own classes follow the order renderer, group, canvas.
    RegisterClassCallbacks(CanvasRenderer::kClassID, &CanvasRenderer::RegisterClass,
                           &CanvasRenderer::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(CanvasGroup::kClassID, &CanvasGroup::RegisterClass, &CanvasGroup::InitializeClass, nullptr,
                           nullptr);
    // Canvas alone of the three passes a cleanup callback.
    RegisterClassCallbacks(Canvas::kClassID, &Canvas::RegisterClass, &Canvas::InitializeClass, nullptr,
                           &Canvas::CleanupClass);
}

void InstallCanvasUIModule()
{
    SetOptionalModuleRegistration(kCanvasUIModule, &RegisterCanvasUIModule);
}
