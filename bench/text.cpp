// Dynamic font character requests, beside a baseline measured in the same run:
// - RequestCharacters/Pack100: 100 new characters at size 16 rasterised and packed into
//   a fresh DejaVu Sans font on the recording device (no rebuild), against
//   RequestCharacters/FreeType100: FreeType's own load and render of the same glyphs
//   (target >= 0.5x).
#include "runtime/text/TextTestSupport.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace
{
using namespace text_test;

std::vector<uint16_t> HundredCharacters()
{
    std::vector<uint16_t> characters;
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
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face);
    for (auto _ : state)
    {
        FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
        for (uint16_t c : characters)
        {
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
    device.keepSubDataBytes = false;
    gfx_test::ScopedCurrentDevice current(&device);
    const std::vector<char> bytes = ReadFileBytes(DejaVu("DejaVuSans.ttf"));
    for (auto _ : state)
    {
        state.PauseTiming();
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

        if (!font->RequestCharacters(characters.data(), int(characters.size()), 16, 0) ||
            font->m_CharacterRects.size() != characters.size())
            state.SkipWithError("the characters were not packed without a rebuild");

        state.PauseTiming();
        DestroyObjectNow(font);
        DestroyObjectNow(texture);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(characters.size()));
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("RequestCharacters/FreeType100", &BM_FreeType100)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RequestCharacters/Pack100", &BM_Pack100)->Unit(benchmark::kMicrosecond);
    return vanta::bench::RunWithBaselines(
        argc, argv, "Characters per second relative to FreeType's own load and render (target: Pack100 >= 0.5x):",
        {{"RequestCharacters/Pack100", "RequestCharacters/FreeType100"}}, vanta::bench::kInterleavedRepetitions);
}
