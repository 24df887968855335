/*
 * Drops the UI library's process-wide references; the fixture calls it before a test builds its
 * scene and again once that scene's objects are destroyed.
 */
#include "tests/ui_events/UIEventsTestSupport.h"

#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/Raycasters.h"

namespace ui_test
{
void ResetUIState()
{
    VE::Canvas::S().willRenderCanvases = nullptr;
    VE::UI::CanvasUpdateRegistry::S().s_Instance = nullptr;
    VE::EventSystems::EventSystem::S().current = nullptr;
    VE::EventSystems::RaycasterManager::GetRaycasters()->Clear();
    VE::EventSystems::PhysicsQueries::Install(nullptr);
}
} // namespace ui_test
