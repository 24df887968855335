#include "tests/ui_graphics/UIGraphicsTestSupport.h"

#include "api/ui/Graphic.h"

namespace ui_test
{
void ResetGraphicsState()
{
    VE::UI::GraphicRegistry::S().s_Instance = nullptr;
    VE::UI::Graphic::S().s_DefaultUI = nullptr;
    VE::UI::Graphic::S().s_WhiteTexture = nullptr;
}
} // namespace ui_test
