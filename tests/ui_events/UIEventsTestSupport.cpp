#include "tests/ui_events/UIEventsTestSupport.h"

namespace ui_test
{
void ResetUIState()
{
    VE::Canvas::S().willRenderCanvases = nullptr;
}
} // namespace ui_test
