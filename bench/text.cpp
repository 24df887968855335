// Dynamic font character requests, beside a baseline measured in the same run:
// - RequestCharacters/Pack100: 100 new characters at size 16 rasterised and packed into
//   a fresh DejaVu Sans font on the recording device (no rebuild), against
//   RequestCharacters/FreeType100: FreeType's own load and render of the same glyphs
//   (target >= 0.5x).
// - TextLayout/Paragraph2000: a 2,000-character paragraph of words laid out with the
//   static test font, wrapped at 400 pixels and left-aligned, against
//   TextLayout/AdvanceTable2000: a loop writing as many quads from a 256-entry
//   advance table without wrapping (target >= 0.3x).
#include "runtime/text/TextLayout.h"
#include "runtime/text/TextTestSupport.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace
{
using namespace text_test;

// Times two text operations, each beside a simpler loop over the same input. HundredCharacters
// feeds both glyph benchmarks and Paragraph feeds both layout benchmarks, and both generators are
// deterministic, so the ratios compare equal work lists. The setup for fonts, devices and buffers
// is kept out of the timed parts, and main names the pairs for the report.
std::vector<uint16_t> HundredCharacters()
{
    std::vector<uint16_t> characters;
    // The range 0x21 to 0x7E gives 94 characters, leaving out the space, which has no pixels to
    // render. The second loop adds the six from 0xC0 to 0xC5 to reach 100.
    for (uint16_t c = 0x21; c <= 0x7E; ++c)
        characters.push_back(c);
    for (uint16_t c = 0xC0; characters.size() < 100; ++c)
        characters.push_back(c);
    return characters;
}

void BM_FreeType100(benchmark::State& state)
{
    const std::vector<uint16_t> characters = HundredCharacters();
    const std::vector<char> bytes = ReadFileBytes(DejaVu("DejaVuSans.ttf"));
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    // FreeType reads the font from this buffer without copying it, so bytes must stay alive and
    // unchanged until FT_Done_Face.
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face);
    for (auto _ : state)
    {
        // Sizes are given in 64ths of a point, and at 72 dots per inch a point is a pixel, so 16 *
        // 64 means 16 pixels. The width 0 stands for the same value as the height.
        FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
        for (uint16_t c : characters)
        {
            // A face has one glyph slot, and each load overwrites it. So nothing has to be freed
            // per glyph, and the bitmap must be used before the next load.
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(characters.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_Pack100(benchmark::State& state)
{
    const std::vector<uint16_t> characters = HundredCharacters();
    StartTextObjectModel();
    GetGraphicsCaps().maxTextureSize = 4096;
    gfx_test::RecordingGfxDevice device;
    // The device records uploads, and keeping their bytes would add copying to the timed request.
    device.keepSubDataBytes = false;
    gfx_test::ScopedCurrentDevice current(&device);
    const std::vector<char> bytes = ReadFileBytes(DejaVu("DejaVuSans.ttf"));
    for (auto _ : state)
    {
        state.PauseTiming();
        // A new font is made in each iteration because one that already holds the characters would
        // have nothing left to rasterise. Its fields are set after Reset and before PostLoad, and
        // the recorded calls are cleared so that they do not pile up. All this happens with the
        // timer paused.
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, 0));
        auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, 0));
        font->Reset();
        font->m_ConvertCase = Font::kDynamicConvertCase;
        font->m_FontSize = 16;
        font->m_Texture = PPtr<Texture>(texture);
        font->m_FontData = bytes;
        font->PostLoad(1);
        device.calls.clear();
        device.subDataUploads.clear();
        state.ResumeTiming();

        // Both conditions are needed: the request has to report success, and the font has to hold
        // exactly 100 character rectangles. Otherwise the time would stand for less work than the
        // baseline's.
        if (!font->RequestCharacters(characters.data(), int(characters.size()), 16, 0) ||
            font->m_CharacterRects.size() != characters.size())
            state.SkipWithError("the characters were not packed without a rebuild");

        state.PauseTiming();
        // The font goes before the texture it refers to.
        DestroyObjectNow(font);
        DestroyObjectNow(texture);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(characters.size()));
}
// Words of 2 to 9 letters between single spaces, 2,000 characters.
std::string Paragraph()
{
    std::string text;
    uint32_t seed = 12345;
    // A fixed seed gives the same words in each call. The first step makes it 3554416254; shifted
    // right by 16 that is 54236, and 54236 % 8 = 4 gives a word of 6 letters. The length is
    // checked for letters and for the space, so the text ends at exactly 2000 characters, in the
    // middle of a word if need be.
    while (text.size() < 2000)
    {
        seed = seed * 1103515245u + 12345u;
        const int letters = 2 + int((seed >> 16) % 8);
        for (int i = 0; i < letters && text.size() < 2000; ++i)
            text += char('a' + (seed >> (i + 3)) % 26);
        if (text.size() < 2000)
            text += ' ';
    }
    return text;
}

void BM_Paragraph2000(benchmark::State& state)
{
    TextScene scene;
    Font* font = scene.MakeStaticFont();
    TextLayoutSettings settings;
    settings.text = UTF16String(Paragraph());
    settings.font = font;
    settings.wrapWidth = 400.0f;
    // A practically unlimited height, so that the wrap width alone shapes the layout and no lines
    // are lost at the bottom.
    settings.availableHeight = 1e30f;
    std::vector<UIVertex> vertices(settings.text.length() * 4 + 4);
    size_t lines = 0;
    for (auto _ : state)
    {
        TextLayout layout(settings, vertices);
        layout.Prepare();
        layout.Run();
        lines = layout.GetLineStarts().size();
        benchmark::DoNotOptimize(vertices.data());
    }
    // Guards the meaning of the result: with fewer than 40 lines the text was hardly wrapped, and
    // the time would leave out the work this benchmark is about.
    if (lines < 40)
        state.SkipWithError("the paragraph did not wrap");
    state.SetItemsProcessed(state.iterations() * int64_t(settings.text.length()));
}

// Quads straight from an advance table: position, colour and uv0 of four vertices and
// six indices per character, no markup, kerning or wrapping.
void BM_AdvanceTable2000(benchmark::State& state)
{
    const std::string paragraph = Paragraph();
    const UTF16String text(paragraph);
    float advances[256];
    // Advances run from 5 to 11 units: the letter a is 97, and 97 % 7 = 6 gives 11. The mask 0xFF
    // below keeps the lookup inside the 256 entries.
    for (int c = 0; c < 256; ++c)
        advances[c] = 5.0f + float(c % 7);
    std::vector<UIVertex> vertices(text.length() * 4 + 4);
    std::vector<uint16_t> indices;
    const ColorRGBA32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so the reserve allocates in the first iteration and costs
        // next to nothing later.
        indices.clear();
        indices.reserve(text.length() * 6);
        float x = 0.0f;
        for (size_t i = 0; i < text.length(); ++i)
        {
            const unsigned c = text[i] & 0xFF;
            const float w = advances[c];
            UIVertex* v = &vertices[i * 4];
            v[0].position = Vector3f(x, 0, 0);
            v[1].position = Vector3f(x + w, 0, 0);
            v[2].position = Vector3f(x + w, 16, 0);
            v[3].position = Vector3f(x, 16, 0);
            const float u = float(c) / 256.0f;
            v[0].uv0 = Vector2f(u, 1);
            v[1].uv0 = Vector2f(u + 1.0f / 256.0f, 1);
            v[2].uv0 = Vector2f(u + 1.0f / 256.0f, 0);
            v[3].uv0 = Vector2f(u, 0);
            for (int k = 0; k < 4; ++k)
                v[k].color = white;
            // The last character starts at vertex 1999 * 4 = 7996, so the indices fit 16 bits. A
            // text of more than 16384 characters would make them wrap. Character 1 has b = 4 and
            // the triangles 5, 6, 4 and 6, 7, 4.
            const uint16_t b = uint16_t(i * 4);
            const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
            indices.insert(indices.end(), quad, quad + 6);
            x += w;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.length()));
}
} // namespace

// The names in the pairs must equal the registered names, with the measured benchmark first and
// its baseline second.
int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("RequestCharacters/FreeType100", &BM_FreeType100)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RequestCharacters/Pack100", &BM_Pack100)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TextLayout/AdvanceTable2000", &BM_AdvanceTable2000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TextLayout/Paragraph2000", &BM_Paragraph2000)->Unit(benchmark::kMicrosecond);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Characters per second relative to a baseline of the same run (targets: Pack100 >= 0.5x of FreeType's own "
        "load and render; Paragraph2000 >= 0.3x of quads from an advance table):",
        {{"RequestCharacters/Pack100", "RequestCharacters/FreeType100"},
         {"TextLayout/Paragraph2000", "TextLayout/AdvanceTable2000"}},
        vanta::bench::kInterleavedRepetitions);
}
