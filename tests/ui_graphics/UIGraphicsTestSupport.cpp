/*
 * Clears the graphics library's cached statics and empties the stencil list, so no test sees
 * another's leftovers.
 */
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

#include "api/ui/Graphic.h"
#include "api/ui/Mask.h"

namespace ui_test
{
void ResetGraphicsState()
{
    VE::UI::GraphicRegistry::S().s_Instance = nullptr;
    VE::UI::Graphic::S().s_DefaultUI = nullptr;
    VE::UI::Graphic::S().s_WhiteTexture = nullptr;
    VE::UI::StencilMaterial::S().m_List->Clear();
}
} // namespace ui_test
