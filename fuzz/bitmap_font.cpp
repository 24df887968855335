// A bitmap font from outside (a font asset's glyph table) printing outside text:
// glyphs (any rectangle, offsets, advance and channel, also outside the texture
// or negative), kerning pairs (an odd list too), symbols and a text, measured,
// wrapped at several widths and line counts and printed with every alignment,
// markup and symbols on. Printing writes whole quads, wrapping keeps the line
// limit, and the tail that fits is a tail of the text.
//
// Input: byte 0 the line height (signed), byte 1 the spacing (x, y: two signed
// nibbles), bytes 2-3 the texture size (each byte × 4), byte 4 the glyph count;
// per glyph 12 bytes: code, x, y, width, height, offset x, offset y, advance
// (signed), channel, then a kerning count and two pairs (previous code,
// amount); byte then the symbol count, per symbol a length (0..3) of
// characters and 4 bytes of rectangle; the rest is the text as UTF-8.
#include <algorithm>
#include <cstdint>
#include <string>

#include "api/values/Mathf.h"
#include "fuzz/support/Check.h"
#include "game/widgets/UIFont.h"
#include "objrt/exceptions.h"
#include "fuzz/support/Silence.h"
#include "objrt/gc.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "objrt/text.h"

namespace
{
using game::BMFont;
using game::BMGlyph;
using game::UIFont;
using objrt::Ref;
using vanta::fuzz::Check;
namespace VE = VantaEngine;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More(size_t n) const { return at + n <= size; }
    uint8_t U8() { return at < size ? data[at++] : 0; }
    int8_t S8() { return static_cast<int8_t>(U8()); }
};

int32_t Lines(const Ref<System::String>& s)
{
    int32_t n = 1;
    for (char16_t c : s->View())
        n += c == u'\n';
    return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        Thread::SetCurrentThreadAsMainThread();
        InstallScriptingHooks();
        InitScriptingRuntime();
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)started;
    if (size < 6 || size > 8192)
        return 0;
    Reader in{data, size};
    Ref<UIFont> font = objrt::New<UIFont>();
    Ref<BMFont> table = font->mFont;
    table->set_charSize(in.S8());
    const uint8_t spacing = in.U8();
    font->mSpacingX = static_cast<int8_t>(spacing << 4) >> 4;
    font->mSpacingY = static_cast<int8_t>(spacing) >> 4;
    table->set_texWidth(in.U8() * 4);
    table->set_texHeight(in.U8() * 4);
    const int glyphs = in.U8();
    for (int i = 0; i < glyphs && in.More(12); ++i)
    {
        Ref<BMGlyph> g = table->GetGlyph(in.U8(), true);
        g->x = in.S8() * 4;
        g->y = in.S8() * 4;
        g->width = in.S8();
        g->height = in.S8();
        g->offsetX = in.S8();
        g->offsetY = in.S8();
        g->advance = in.S8() * (in.U8() & 0x80 ? 1000000 : 1);
        g->channel = in.U8() & 15;
        const int pairs = in.U8() % 4;
        for (int k = 0; k < pairs; ++k)
        {
            if (g->kerning == nullptr)
                g->kerning = objrt::New<BMGlyph::Ints>();
            g->kerning->Add(in.U8());
            if (k < 2)
                g->kerning->Add(in.S8());
        }
    }
    const int symbols = in.U8() % 8;
    for (int i = 0; i < symbols && in.More(1); ++i)
    {
        const int length = in.U8() % 4;
        std::string sequence;
        for (int c = 0; c < length; ++c)
            sequence.push_back(static_cast<char>(32 + in.U8() % 95));
        Ref<game::BMSymbol> sym = table->GetSymbol(System::String::NewUtf8(sequence), true);
        sym->x = in.S8();
        sym->y = in.S8();
        sym->width = in.S8();
        sym->height = in.S8();
    }
    if (!table->get_isValid())
        table->GetGlyph('a', true)->advance = 3; // printing an invalid font logs through the engine
    Ref<System::String> text = System::String::NewUtf8(
        std::string(reinterpret_cast<const char*>(data) + in.at, size - std::min(in.at, size)));

    auto verts = objrt::New<game::BetterList<VE::Vector3>>();
    auto uvs = objrt::New<game::BetterList<VE::Vector2>>();
    auto cols = objrt::New<game::BetterList<VE::Color32>>();
    for (UIFont::SymbolStyle style : {UIFont::SymbolStyle::None, UIFont::SymbolStyle::Uncolored,
                                      UIFont::SymbolStyle::Colored})
    {
        font->CalculatePrintedSize(text, true, style);
        for (UIFont::Alignment align : {UIFont::Alignment::Left, UIFont::Alignment::Center, UIFont::Alignment::Right})
        {
            verts->Clear();
            uvs->Clear();
            cols->Clear();
            font->Print(text, VE::Color32(255, 128, 0, 200), verts.Get(), uvs.Get(), cols.Get(), true, style, align,
                        120, style == UIFont::SymbolStyle::Colored);
            Check(verts->size() % 4 == 0);
            Check(uvs->size() == verts->size() && cols->size() == verts->size());
        }
        for (float width : {0.0f, 0.5f, 3.0f, 40.0f})
            for (int32_t lines : {0, 1, 2})
            {
                Ref<System::String> wrapped = font->WrapText(text, width, lines, true, style);
                Check(wrapped != nullptr);
                if (lines > 0 && objrt::text::IndexOf(text, u'\n') < 0 &&
                    VE::Mathf::RoundToInt(width * static_cast<float>(font->get_size())) >= 1)
                    Check(Lines(wrapped) <= lines);
            }
        Ref<System::String> tail = font->GetEndOfLineThatFits(text, 3.0f, true, style);
        Check(tail != nullptr && objrt::text::EndsWith(text, tail));
    }
    return 0;
}
