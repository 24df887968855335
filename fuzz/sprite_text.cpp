// A bitmap font and a text from outside: the bytes as a glyph table (array or
// dictionary form, key and value lists of any lengths), kerning pairs and the
// settings of a text mesh, then a styled text word-wrapped by FormatText, laid out
// by the text generator and committed by a text mesh. Managed errors are answers;
// the generator never draws more characters than the mesh has slots, and the
// mesh holds four vertices per slot.
//
// Input: a flags byte (bit 0 dictionary form, bit 1 packed, bit 2 texture
// gradients, bit 3 inline styling, bit 4 formatting, bit 5 kerning, bit 6
// premultiplied alpha, bit 7 useGradient), the glyph count (0..63), the
// dictionary key count (0..63), per glyph the quad, texture coordinates,
// advance (signed bytes / 4), channel (signed), flipped and gradient coordinate
// count (0..5); the kerning pair count (0..15) with two codes and an amount each;
// the slots (signed), wrap width (signed), anchor (signed), gradient row and
// count (signed), scale, spacing and line spacing; the rest is the text, one
// byte per character taken from a set rich in style codes.
#include <cstdint>
#include <functional>

#include "fuzz/support/Check.h"
#include "fuzz/support/GuiWorld.h"
#include "fuzz/support/SmallValues.h"
#include "game/sprites/sk2dTextMesh.h"
#include "objrt/exceptions.h"
#include "runtime/render/Camera.h"

namespace
{
using objrt::Ref;
using vanta::fuzz::Check;
namespace VE = VantaEngine;

using Reader = vanta::fuzz::SmallValues<4>;
using vanta::fuzz::Try;

Ref<game::sk2dFontChar> ReadGlyph(Reader& in)
{
    Ref<game::sk2dFontChar> g = objrt::New<game::sk2dFontChar>();
    g->p0 = VE::Vector3(in.F(), in.F(), 0);
    g->p1 = VE::Vector3(in.F(), in.F(), 0);
    g->uv0 = VE::Vector3(in.F(), in.F(), 0);
    g->uv1 = VE::Vector3(in.F(), in.F(), 0);
    g->advance = in.F();
    g->channel = in.S8();
    const uint8_t b = in.U8();
    g->flipped = (b & 1) != 0;
    const int n = (b >> 1) % 6;
    g->gradientUv = objrt::Array<VE::Vector2>::New(n);
    for (int i = 0; i < n; ++i)
        (*g->gradientUv)[i] = VE::Vector2(in.F(), in.F());
    return g;
}

constexpr char kCharset[] = "^^^^cCgG0123456789aAbBfFxyz \n\n-~";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vanta::fuzz::GuiWorld* world = []
    {
        auto* w = new vanta::fuzz::GuiWorld();
        vanta::fuzz::StartScriptPlayer(*w, "MorvaKits.dll", &RegisterRenderClasses, nullptr);
        return w;
    }();
    if (size > 4096)
        return 0;
    Reader in{data, size};
    const uint8_t flags = in.U8();
    Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Font"));
    Ref<game::sk2dFontData> font = holder->AddComponent<game::sk2dFontData>();
    font->version = 2;
    font->lineHeight = 5;
    font->texelSize = VE::Vector2(1, 1);
    font->useDictionary = (flags & 1) != 0;
    font->isPacked = (flags & 2) != 0;
    font->textureGradients = (flags & 4) != 0;
    font->premultipliedAlpha = (flags & 64) != 0;
    const int glyphs = in.U8() % 64, keys = in.U8() % 64;
    if (font->useDictionary)
    {
        font->charDictKeys = objrt::New<game::sk2dFontData::KeyList>();
        font->charDictValues = objrt::New<game::sk2dFontData::ValueList>();
        for (int i = 0; i < keys; ++i)
            font->charDictKeys->Add(kCharset[in.U8() % (sizeof kCharset - 1)]);
        for (int i = 0; i < glyphs; ++i)
            font->charDictValues->Add(ReadGlyph(in));
    }
    else
    {
        font->chars = game::sk2dFontData::Chars::New(glyphs * 2);
        for (int i = 0; i < glyphs; ++i)
            (*font->chars)[i * 2] = ReadGlyph(in);
    }
    const int pairs = in.U8() % 16;
    font->kerning = game::sk2dFontData::Kernings::New(pairs);
    for (int i = 0; i < pairs; ++i)
    {
        Ref<game::sk2dFontKerning> k = objrt::New<game::sk2dFontKerning>();
        k->c0 = kCharset[in.U8() % (sizeof kCharset - 1)];
        k->c1 = kCharset[in.U8() % (sizeof kCharset - 1)];
        k->amount = in.F();
        (*font->kerning)[i] = k;
    }

    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Text"));
    go->AddComponent<VE::MeshFilter>();
    go->AddComponent<VE::MeshRenderer>();
    Ref<game::sk2dTextMesh> text = go->AddComponent<game::sk2dTextMesh>();
    const int8_t slots = in.S8(), wrap = in.S8(), anchor = in.S8(), row = in.S8(), rows = in.S8();
    const float sx = in.F(), sy = in.F(), spacing = in.F(), lineSpacing = in.F();
    std::string chars;
    while (!in.Done())
        chars.push_back(kCharset[in.U8() % (sizeof kCharset - 1)]);
    Ref<System::String> source = System::String::NewUtf8(chars);
    font->gradientCount = rows;
    Try(
        [&]
        {
            text->set_font(font);
            text->set_maxChars(slots);
            text->set_inlineStyling((flags & 8) != 0);
            text->set_formatting((flags & 16) != 0);
            text->set_kerning((flags & 32) != 0);
            text->set_useGradient((flags & 128) != 0);
            text->set_wordWrapWidth(wrap);
            text->set_anchor(static_cast<VE::TextAnchor>(anchor));
            text->set_textureGradient(row);
            text->set_scale(VE::Vector3(sx, sy, 1));
            text->set_Spacing(spacing);
            text->set_LineSpacing(lineSpacing);
            text->set_color(VE::Color(sx, sy, 1, spacing));
            text->set_text(source);
        });
    Try(
        [&]
        {
            Ref<System::String> wrapped = text->FormatText(source);
            Ref<game::GeomData> geom = game::sk2dTextGeomGen::Data(text->data, font->get_inst(), wrapped);
            int32_t nv = 0, ni = 0;
            game::sk2dTextGeomGen::GetTextMeshGeomDesc(nv, ni, geom);
            Check(nv == 4 * game::sk2dTextGeomGen::SlotCount(text->data) && ni == nv / 4 * 6);
            auto pos = objrt::Array<VE::Vector3>::New(nv);
            auto uv = objrt::Array<VE::Vector2>::New(nv);
            auto uv2 = objrt::Array<VE::Vector2>::New(nv);
            auto colors = objrt::Array<VE::Color32>::New(nv);
            const int32_t drawn = game::sk2dTextGeomGen::SetTextMeshGeom(pos, uv, uv2, colors, 0, geom);
            Check(drawn >= 0 && drawn <= nv / 4);
            game::sk2dTextGeomGen::GetMeshDimensionsForString(wrapped, geom);
            text->NumDrawnCharacters();
            text->GetEstimatedMeshBoundsForString(source);
        });
    Try([&] { text->Commit(); });
    if (text->vertices && text->mesh)
        Check(text->mesh->get_vertexCount() == text->vertices->Length());
    for (const Ref<VE::GameObject>& o : {go, holder})
        VE::Object::DestroyImmediate(o);
    world->player->Frame();
    return 0;
}
