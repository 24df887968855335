#pragma once
// A bitmap font for the label and printing tests: every code from 32 to 126 a
// glyph 8 x 16 pixels drawn at offset (1, 2) with an advance of 10 (the space
// 5), "AV" kerned by -2, the symbol "{C}" (12 x 12), line height 20, on a
// 256 x 128 texture in the font's own material.
#include "game/widgets/UIFont.h"
#include "game/widgets/WidgetTestSupport.h"

namespace widgets_test
{
inline Ref<game::BMFont> MakeGlyphTable(int32_t size = 20)
{
    Ref<game::BMFont> font = objrt::New<game::BMFont>();
    font->set_charSize(size);
    font->set_texWidth(256);
    font->set_texHeight(128);
    for (int32_t c = 32; c <= 126; ++c)
    {
        Ref<game::BMGlyph> g = font->GetGlyph(c, true);
        g->x = ((c - 32) % 16) * 16;
        g->y = ((c - 32) / 16) * 16;
        g->width = 8;
        g->height = 16;
        g->offsetX = 1;
        g->offsetY = 2;
        g->advance = c == ' ' ? 5 : 10;
    }
    font->GetGlyph('V', false)->SetKerning('A', -2);
    Ref<game::BMSymbol> sym = font->GetSymbol(System::String::NewUtf8("{C}"), true);
    sym->x = 200;
    sym->y = 100;
    sym->width = 12;
    sym->height = 12;
    return font;
}

inline Ref<game::UIFont> MakeFont(const Ref<VE::Material>& material, int32_t size = 20, const char* name = "Font")
{
    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
    Ref<game::UIFont> font = go->AddComponent<game::UIFont>();
    font->mFont = MakeGlyphTable(size);
    font->set_material(material);
    return font;
}

inline Ref<System::String> Str(const char* text)
{
    return System::String::NewUtf8(text);
}

inline std::string U8(const Ref<System::String>& s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

struct Buffers
{
    Ref<game::BetterList<VE::Vector3>> verts = objrt::New<game::BetterList<VE::Vector3>>();
    Ref<game::BetterList<VE::Vector2>> uvs = objrt::New<game::BetterList<VE::Vector2>>();
    Ref<game::BetterList<VE::Color32>> cols = objrt::New<game::BetterList<VE::Color32>>();
};
}
