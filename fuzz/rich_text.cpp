// Rich-text markup over arbitrary UTF-16 text: the records are ordered by position,
// lie inside the text, and either nest properly or are none; applying them to a
// format stack never pops its base. The text is then laid out with a static font of
// known metrics or a dynamic font whose glyph cache rasterises every size the markup
// asks for: nothing is read or written outside the vertex array, line starts ascend,
// there are n + 1 cursor positions, every index is below 4n + 4, and the dynamic
// font's texture never grows past the largest texture.
//
// Input: the text as little-endian UTF-16 code units. The first two units also set
// the layout: unit 0 bits 0-9 the wrap width (0: none), bit 15 the dynamic font;
// unit 1 bits 0-6 the pixel size, bits 7-8 the alignment, bit 9 pixel-correct
// rounding, bits 10-12 the tab size, bit 13 overflow allowed, bit 14 a height of 40,
// bit 15 rich text off.
#include "fuzz/support/Check.h"
#include "fuzz/support/Silence.h"
#include "runtime/text/RichText.h"
#include "runtime/text/TextLayout.h"
#include "runtime/text/TextTestSupport.h"

#include <cfloat>
#include <cstdint>
#include <vector>

namespace
{
void LayOut(const UTF16String& text, const std::vector<uint16_t>& units)
{
    static text_test::TextScene* s_Scene = [] {
        auto* scene = new text_test::TextScene();
        // Size markup on a static font is reported per character, sizes past the glyph
        // cache's limit per request.
        vanta::fuzz::SilenceConsole();
        scene->device.keepSubDataBytes = false;
        return scene;
    }();
    static Font* s_StaticFont = s_Scene->MakeStaticFont();
    static Font* s_DynamicFont = s_Scene->MakeDynamicFont(16);
    s_Scene->device.calls.clear();
    s_Scene->device.subDataUploads.clear();

    const unsigned layoutBits = units.size() > 0 ? units[0] : 0;
    const unsigned optionBits = units.size() > 1 ? units[1] : 0;
    Font* font = (layoutBits >> 15) & 1 ? s_DynamicFont : s_StaticFont;
    TextLayoutSettings settings;
    settings.text = text;
    settings.font = font;
    settings.wrapWidth = static_cast<float>(layoutBits & 0x3FF);
    settings.size = static_cast<int>(optionBits & 0x7F);
    settings.alignment = static_cast<int>((optionBits >> 7) & 3) % 3;
    settings.pixelCorrect = (optionBits >> 9) & 1;
    settings.tabSize = static_cast<int>((optionBits >> 10) & 7);
    settings.allowOverflow = (optionBits >> 13) & 1;
    settings.availableHeight = (optionBits >> 14) & 1 ? 40.0f : FLT_MAX;
    settings.richText = !((optionBits >> 15) & 1);

    // Exactly sized, so that a write past the array is caught.
    std::vector<UIVertex> vertices(text.length() * 4 + 4);
    TextLayout layout(settings, vertices);
    layout.Prepare();
    layout.Run();

    const int n = layout.GetCharacterCount();
    vanta::fuzz::Check(n >= 0 && size_t(n) <= text.length() && n <= kMaxLayoutCharacters);
    vanta::fuzz::Check(layout.GetCursorPositions().size() == size_t(n) + 1);
    vanta::fuzz::Check(layout.GetAdvances().size() == size_t(n) + 1);
    vanta::fuzz::Check(layout.GetLineStarts().size() == layout.GetLineHeights().size());
    int previous = -1;
    for (int start : layout.GetLineStarts())
    {
        vanta::fuzz::Check(start > previous && start <= n);
        previous = start;
    }
    vanta::fuzz::Check(layout.GetMaterialCount() >= 1 && layout.GetMaterialCount() <= kLayoutMaterialCount);
    for (int m = 0; m < kLayoutMaterialCount; ++m)
    {
        const std::vector<uint16_t>& indices = layout.GetIndices(m);
        vanta::fuzz::Check(indices.size() % 6 == 0);
        vanta::fuzz::Check(m < layout.GetMaterialCount() || indices.empty());
        for (uint16_t index : indices)
            vanta::fuzz::Check(uint32_t(index) < uint32_t(4 * n + 4));
    }
    layout.GetBounds();
    vanta::fuzz::Check(font->m_TextureWidth <= Font::kMaxDynamicTextureSize &&
                       font->m_TextureHeight <= Font::kMaxDynamicTextureSize);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
    // An exactly sized copy, so that a read past the text is caught.
    UTF16String text;
    text.CopyFrom(units.data(), units.size());
    std::vector<TextFormatChange> changes;
    ParseRichText(text, changes);

    const int length = static_cast<int>(units.size());
    int previous = 0;
    for (const TextFormatChange& change : changes)
    {
        vanta::fuzz::Check(change.position >= previous);
        vanta::fuzz::Check(change.position >= 0 && change.position < length);
        vanta::fuzz::Check(change.skipLength >= 0 && change.position + change.skipLength <= length);
        vanta::fuzz::Check(units[size_t(change.position)] == '<');
        previous = change.position;
    }
    vanta::fuzz::Check(ValidateTagNesting(changes));

    TextFormatStack stack(ColorRGBA32(255, 255, 255, 255), 16, 0);
    for (const TextFormatChange& change : changes)
        stack.Apply(change);
    vanta::fuzz::Check(stack.Depth() == 1);

    LayOut(text, units);
    return 0;
}
