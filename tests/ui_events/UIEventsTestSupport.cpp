#include "tests/ui_events/UIEventsTestSupport.h"

#include "api/ui/CanvasUpdateRegistry.h"

namespace ui_test
{
void ResetUIState()
{
    VE::Canvas::S().willRenderCanvases = nullptr;
    VE::UI::CanvasUpdateRegistry::S().s_Instance = nullptr;
}
} // namespace ui_test
