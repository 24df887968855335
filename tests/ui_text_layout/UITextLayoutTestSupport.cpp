/*
 * Clears shared text and font tracking state and the test glyph source, and registers FixedSizes
 * with its layout interface and constructor.
 */
#include "tests/ui_text_layout/UITextLayoutTestSupport.h"

#include "api/ui/Text.h"

namespace ui_test
{
void ResetTextLayoutState()
{
    VE::UI::Text::S().s_DefaultText = nullptr;
    VE::UI::FontUpdateTracker::S().m_Tracked->Clear();
    SetGlyphSourceForTests(nullptr);
}
} // namespace ui_test

OBJRT_REGISTER(ui_test::FixedSizes, "UITextLayoutTests", "FixedSizes")
{
    c.Implements<VantaEngine::UI::ILayoutElement>();
    c.Ctor(&ui_test::FixedSizes::ctor);
}
