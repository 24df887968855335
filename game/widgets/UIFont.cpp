/*
 * Turns text into textured quads, and measures, wraps and cuts text, from bitmap glyph data. A
 * font can hand its work to a replacement, so calls first ask Resolve() which font answers and
 * then use that font's fields. Material and texture area come from an atlas if one is set,
 * otherwise from the font itself. The sprite and the premultiplied state are cached; setters that
 * change a font's own data call MarkAsDirty, which drops cached sprites along the chain and gives
 * related labels their font again. Layout counts in whole font pixels and is scaled to units of
 * the font size.
 */
#include "game/widgets/UIFont.h"

#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <vector>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Mathf;

namespace
{
// Goes through the engine's own object-to-bool conversion, so a pointer that is not null can still
// count as missing. Chain and Resolve rely on this to end at such a font.
bool Exists(System::Object* o)
{
    return VE::Object::op_Implicit(Ref<VE::Object>::FromRaw(o));
}

bool IsHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether a colour tag "[RRGGBB]" starts at i (the caller checked the '[').
// The six characters must decode and encode back to themselves, which holds
// exactly for hexadecimal digits.
bool IsColorTag(const char16_t* t, int32_t len, int32_t i)
{
    // The length test has to come first, as it keeps the read of t[i + 7] inside the text. For
    // "[FF0000]" at i = 0 the closing bracket is at index 7, so at least 8 characters are needed.
    if (i + 7 >= len || t[i + 7] != u']')
        return false;
    for (int32_t k = 1; k <= 6; ++k)
        if (!IsHex(t[i + k]))
            return false;
    return true;
}

// The chain of fonts from `first`, each once: it stops before a repeat.
void Chain(UIFont* first, std::vector<UIFont*>& out)
{
    for (UIFont* f = first; f != nullptr && Exists(f);)
    {
        // Returning here leaves the last font in the list with a replacement that still exists.
        // Resolve uses exactly that to tell a loop from a chain that simply ended.
        for (UIFont* seen : out)
            if (seen == f)
                return;
        out.push_back(f);
        f = f->mReplacement.Get();
    }
}
}

void UIFont::ctor()
{
    VE::RiziBehaviour::ctor();
    mUVRect = Rect(0, 0, 1, 1);
    // The glyph data starts out empty but present. Other methods still check mFont for null, while
    // Print uses mColors without a check and depends on the list made here.
    mFont = objrt::New<BMFont>();
    mPixelSize = 1.0f;
    // -1 means not yet worked out; get_premultipliedAlpha replaces it with 0 or 1 on first use.
    mPMA = -1;
    mColors = objrt::New<Colors>();
}

// Returns the font at the end of the replacement chain, or this font if there is no usable
// replacement. With A to B to C, a call on A or B is answered by C. The result resolves to itself,
// so methods that forward to it recurse only once.
UIFont* UIFont::Resolve()
{
    UIFont* f = this;
    if (!f->mReplacement || !Exists(f->mReplacement.Get()))
        return f;
    // A chain that comes back to a font it passed (only data can make one)
    // counts as no replacement, for every font on it: each then answers for
    // itself, and no call is forwarded round the loop.
    std::vector<UIFont*> chain;
    Chain(this, chain);
    UIFont* last = chain.back();
    // A chain that ended normally has no live replacement on its last font. If there is one, Chain
    // stopped at a repeat: with A to B to A the list is A, B, and B still points to A, so A
    // answers for itself.
    UIFont* next = last->mReplacement.Get();
    if (next != nullptr && Exists(next))
        return this;
    return last;
}

// Gives 1, not 0, when there is no glyph data, so a caller can divide by the result in that case.
int32_t UIFont::get_texWidth()
{
    UIFont* f = Resolve();
    return f->mFont ? f->mFont->mWidth : 1;
}

int32_t UIFont::get_texHeight()
{
    UIFont* f = Resolve();
    return f->mFont ? f->mFont->mHeight : 1;
}

void UIFont::set_atlas(Ref<UIAtlas> value)
{
    UIFont* f = Resolve();
    if (f != this)
    {
        f->set_atlas(value);
        return;
    }
    if (mAtlas.Get() == value.Get())
        return;
    // When the atlas is taken away, its material is kept in mMat so that the font can still be
    // drawn. This must happen before mAtlas is overwritten below, since these calls read from the
    // old atlas.
    if (!value)
    {
        if (mAtlas)
            mMat = mAtlas->get_spriteMaterial();
        if (get_sprite())
            mUVRect = get_uvRect();
    }
    // The premultiplied state belonged to the previous material source, so it has to be worked out
    // again.
    mPMA = -1;
    mAtlas = value;
    MarkAsDirty();
}

Ref<VE::Material> UIFont::get_material()
{
    UIFont* f = Resolve();
    if (f->mAtlas)
        return f->mAtlas->get_spriteMaterial();
    return f->mMat;
}

// Ignored while an atlas is set, because get_material then answers from the atlas and never reads
// mMat.
void UIFont::set_material(Ref<Material> value)
{
    UIFont* f = Resolve();
    if (f != this)
    {
        f->set_material(value);
        return;
    }
    if (!mAtlas && mMat.Get() != value.Get())
    {
        mPMA = -1;
        mMat = value;
        MarkAsDirty();
    }
}

float UIFont::get_pixelSize()
{
    UIFont* f = Resolve();
    return f->mAtlas ? f->mAtlas->get_pixelSize() : f->mPixelSize;
}

// With an atlas the value is passed on as it is and the atlas keeps it. Without one it is clamped
// to 0.25 to 4 before the comparison, so asking for 10 stores 4, and asking for 10 again changes
// nothing and marks nothing dirty.
void UIFont::set_pixelSize(float value)
{
    UIFont* f = Resolve();
    if (f != this)
    {
        f->set_pixelSize(value);
        return;
    }
    if (mAtlas)
    {
        mAtlas->set_pixelSize(value);
        return;
    }
    const float v = Mathf::Clamp(value, 0.25f, 4.0f);
    if (mPixelSize != v)
    {
        mPixelSize = v;
        MarkAsDirty();
    }
}

// Without an atlas, the answer comes from searching the shader's name for "Premultiplied" and is
// kept in mPMA, so the search is not repeated. A missing material or shader counts as not
// premultiplied, and that answer is cached too, until set_atlas or set_material puts mPMA back to
// -1.
bool UIFont::get_premultipliedAlpha()
{
    UIFont* f = Resolve();
    if (f->mAtlas)
        return f->mAtlas->get_premultipliedAlpha();
    if (f->mPMA == -1)
    {
        Ref<Material> mat = f->get_material();
        Ref<VE::Shader> shader = VE::Object::op_Implicit(mat) ? mat->get_shader() : nullptr;
        f->mPMA = VE::Object::op_Implicit(shader) &&
                          objrt::text::Contains(shader->get_name(), String::NewUtf8("Premultiplied"))
                      ? 1
                      : 0;
    }
    return f->mPMA == 1;
}

Ref<VE::Texture2D> UIFont::get_texture()
{
    Ref<Material> mat = get_material();
    if (!VE::Object::op_Implicit(mat))
        return nullptr;
    return mat->get_mainTexture().As<VE::Texture2D>();
}

// Looks the sprite up once and then returns the cached one until MarkAsDirty clears it. The result
// is null without an atlas, glyph data or a sprite name.
Ref<UIAtlas::Sprite> UIFont::get_sprite()
{
    UIFont* f = Resolve();
    if (f != this)
        return f->get_sprite();
    // A sprite counts only if a lookup in this method set it. Until then any value in the field is
    // thrown away.
    if (!mSpriteSet)
        mSprite = nullptr;
    if (mSprite)
        return mSprite;
    if (VE::Object::op_Implicit(mAtlas) && mFont && !objrt::text::IsNullOrEmpty(mFont->mSpriteName))
    {
        mSprite = mAtlas->GetSprite(mFont->mSpriteName);
        // If the atlas has no sprite of the stored name, the font's own object name is tried.
        if (!mSprite)
            mSprite = mAtlas->GetSprite(get_name());
        mSpriteSet = true;
        // Clearing the name after both lookups fail makes the test above fail next time, so the
        // atlas is not searched on every call. A new name or a changed name through set_spriteName
        // allows another try.
        if (!mSprite)
            mFont->mSpriteName = nullptr;
    }
    return mSprite;
}

// The rect is derived only while no sprite is cached. The get_sprite() call in the condition then
// fills the cache, so later calls return the stored mUVRect until MarkAsDirty drops the sprite.
// Without a sprite, the stored rect is returned as it stands.
VE::Rect UIFont::get_uvRect()
{
    UIFont* f = Resolve();
    if (f != this)
        return f->get_uvRect();
    if (VE::Object::op_Implicit(mAtlas) && !mSprite && get_sprite())
    {
        Ref<VE::Texture> tex = mAtlas->get_texture();
        if (VE::Object::op_Implicit(tex))
        {
            mUVRect = mSprite->outer;
            // An atlas in pixel coordinates needs its rect divided into texture coordinates,
            // because mUVRect is kept in those.
            if (mAtlas->get_coordinates() == UIAtlas::Coordinates::Pixels)
                mUVRect = WidgetMath::ConvertToTexCoords(mUVRect, tex->get_width(), tex->get_height());
            if (mSprite->get_hasPadding())
            {
                // Padding is stored as a fraction of the sprite's size, so the rect grows back to
                // the area it had before its empty border was cut off. For a width of 0.2 and
                // paddingLeft of 0.1, xMin moves left by 0.02. The copy in r keeps all four sides
                // based on the same rect.
                const Rect r = mUVRect;
                const float w = r.get_width();
                const float h = r.get_height();
                mUVRect = Rect::MinMaxRect(r.get_xMin() - mSprite->paddingLeft * w,
                                           r.get_yMin() - mSprite->paddingBottom * h,
                                           r.get_xMax() + mSprite->paddingRight * w,
                                           r.get_yMax() + mSprite->paddingTop * h);
                // Must follow the growth above, since Trim compares the enlarged mUVRect with the
                // sprite's outer rect.
                Trim();
            }
        }
    }
    return mUVRect;
}

// Ignored while the font has a sprite, because the rect is then derived from that sprite.
void UIFont::set_uvRect(Rect value)
{
    UIFont* f = Resolve();
    if (f != this)
    {
        f->set_uvRect(value);
        return;
    }
    if (get_sprite())
        return;
    const Rect r = mUVRect;
    if (r.get_x() != value.get_x() || r.get_y() != value.get_y() || r.get_width() != value.get_width() ||
        r.get_height() != value.get_height())
    {
        mUVRect = value;
        MarkAsDirty();
    }
}

Ref<String> UIFont::get_spriteName()
{
    UIFont* f = Resolve();
    return f->mFont ? f->mFont->mSpriteName : nullptr;
}

void UIFont::set_spriteName(Ref<String> value)
{
    UIFont* f = Resolve();
    if (f != this)
    {
        f->set_spriteName(value);
        return;
    }
    if (mFont && objrt::text::CompareOrdinal(mFont->mSpriteName.Get(), value.Get()) != 0)
    {
        mFont->mSpriteName = value;
        // Marking dirty also clears the cached sprite, so the next get_sprite looks up the new
        // name.
        MarkAsDirty();
    }
}

void UIFont::set_horizontalSpacing(int32_t value)
{
    UIFont* f = Resolve();
    if (f->mSpacingX != value)
    {
        f->mSpacingX = value;
        // The write goes straight to the resolved font, so that font is the one marked. Labels
        // that use this font are still reached, because this font references the resolved one.
        f->MarkAsDirty();
    }
}

void UIFont::set_verticalSpacing(int32_t value)
{
    UIFont* f = Resolve();
    if (f->mSpacingY != value)
    {
        f->mSpacingY = value;
        f->MarkAsDirty();
    }
}

int32_t UIFont::get_size()
{
    UIFont* f = Resolve();
    return f->mFont ? f->mFont->mSize : 0;
}

// Setting a font as its own replacement clears the replacement instead. A direct pair is broken up
// as well: if B points to A, then A.set_replacement(B) first clears B's link. Longer loops are not
// looked for here; Resolve handles them.
void UIFont::set_replacement(Ref<UIFont> value)
{
    UIFont* rep = value.Get() == this ? nullptr : value.Get();
    if (mReplacement.Get() == rep)
        return;
    if (rep && rep->mReplacement.Get() == this)
        rep->mReplacement = nullptr;
    // Runs while the old link is still in place, so the fonts of the old chain and their labels
    // are refreshed too. The call after the assignment does the same for the new chain.
    if (mReplacement)
        MarkAsDirty();
    mReplacement = Ref<UIFont>(rep);
    MarkAsDirty();
}

void UIFont::MarkAsDirty()
{
    // The chain is marked from its end back to this font, each font once.
    std::vector<UIFont*> chain;
    Chain(this, chain);
    // The label list is fetched once and used for each font in the chain. A null list skips the
    // labels, but the cached sprites are still cleared.
    Ref<objrt::Array<Ref<UILabel>>> labels = WidgetTools::FindActive<UILabel>();
    // Going from the end backwards means the font at the end of a chain has already dropped its
    // sprite when labels of the fonts before it are given their font again.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        UIFont* f = *it;
        f->mSprite = nullptr;
        if (!labels)
            continue;
        for (int32_t i = 0; i < labels->Length(); ++i)
        {
            Ref<UILabel> label = (*labels)[i];
            if (!VE::Object::op_Implicit(label) || !label->get_enabled() ||
                !WidgetTools::GetActive(label->get_gameObject()))
                continue;
            // The font is held in a local Ref because the label lets go of it two steps later. A
            // label related to several fonts of the chain passes through here once for each of
            // them.
            Ref<UIFont> font = label->get_font();
            if (CheckIfRelated(font, Ref<UIFont>(f)))
            {
                label->set_font(nullptr);
                label->set_font(font);
            }
        }
    }
}

// The chain starts with this font, so a font references itself. A null argument is never
// referenced.
bool UIFont::References(Ref<UIFont> font)
{
    if (!font)
        return false;
    std::vector<UIFont*> chain;
    Chain(this, chain);
    for (UIFont* f : chain)
        if (f == font.Get())
            return true;
    return false;
}

// Related means the same font, or one lying on the other's replacement chain. Two fonts that
// merely share a replacement are not related: with A to C and B to C, A and B give false, while A
// and C give true.
bool UIFont::CheckIfRelated(Ref<UIFont> a, Ref<UIFont> b)
{
    if (!VE::Object::op_Implicit(a) || !VE::Object::op_Implicit(b))
        return false;
    return a.Get() == b.Get() || a->References(b) || b->References(a);
}

// The size is in units of the font size, not pixels. With a size of 20, no spacing and one line of
// two glyphs with advances 10 and 12, x ends at 22 and the result is (1.1, 1).
VE::Vector2 UIFont::CalculatePrintedSize(Ref<String> text, bool encoding, SymbolStyle symbolStyle)
{
    UIFont* f = Resolve();
    if (f != this)
        return f->CalculatePrintedSize(text, encoding, symbolStyle);
    Vector2 v(0, 0);
    if (!mFont || !mFont->get_isValid() || objrt::text::IsNullOrEmpty(text))
        return v;
    // Tags are removed before measuring because they take no room when printed.
    if (encoding)
        text = WidgetTools::StripSymbols(text);
    const char16_t* t = text->Chars();
    const int32_t len = text->Length();
    const bool symbols = encoding && symbolStyle != SymbolStyle::None && mFont->mSymbols &&
                         mFont->mSymbols->get_Count() > 0;
    const int32_t lineHeight = mFont->mSize + mSpacingY;
    int32_t maxX = 0, x = 0, y = 0, prev = 0;
    for (int32_t i = 0; i < len; ++i)
    {
        const char16_t c = t[i];
        if (c == u'\n')
        {
            // x holds only the current line, so the widest line so far is saved before the reset.
            // The last line has no newline after it and is compared after the loop.
            if (x > maxX)
                maxX = x;
            x = 0;
            y += lineHeight;
            prev = 0;
            continue;
        }
        if (c < u' ')
        {
            prev = 0;
            continue;
        }
        if (symbols)
        {
            if (Ref<BMSymbol> sym = mFont->MatchSymbol(t, i, len))
            {
                x += mSpacingX + sym->width;
                // The loop adds one more itself, so a symbol of 2 characters moves i by 1 here.
                i += sym->get_length() - 1;
                // Zero stands for no previous character, so the glyph after a symbol gets no
                // kerning.
                prev = 0;
                continue;
            }
        }
        // A character without a glyph adds no width and leaves prev alone, so the next glyph is
        // kerned against the last one that was found.
        if (BMGlyph* glyph = mFont->FindGlyph(c))
        {
            x += mSpacingX + (prev != 0 ? glyph->advance + glyph->GetKerning(prev) : glyph->advance);
            prev = c;
        }
    }
    const float scale = mFont->mSize > 0 ? 1.0f / static_cast<float>(mFont->mSize) : 1.0f;
    v.x = scale * static_cast<float>(x > maxX ? x : maxX);
    // y counts finished lines only, so the current line's height is added. Text that ends in a
    // newline therefore counts an empty last line.
    v.y = scale * static_cast<float>(y + lineHeight);
    return v;
}

// Ends a wrapped line. A trailing space is replaced by the newline, so "ab " and "ab" both become
// "ab\n"; a string that is just one space keeps it.
void UIFont::EndLine(std::u16string& s)
{
    if (s.size() > 1 && s.back() == u' ')
        s.back() = u'\n';
    else
        s.push_back(u'\n');
}

// Copies finished words to sb and keeps the unfinished one as the range from start to offset. Take
// "aa bb" with advances of 10, no spacing or kerning, and room for 45: "aa " is copied with 15
// left, the second b brings that to -5, the space becomes a newline and scanning restarts at the
// first b, giving "aa\nbb".
Ref<String> UIFont::WrapText(Ref<String> text, float maxWidth, int32_t maxLineCount, bool encoding,
                             SymbolStyle symbolStyle)
{
    UIFont* f = Resolve();
    if (f != this)
        return f->WrapText(text, maxWidth, maxLineCount, encoding, symbolStyle);
    // maxWidth is in units of the font size, so 10 with a size of 20 allows 200 pixels. A result
    // below 1 returns the text unwrapped.
    const int32_t lineWidth = Mathf::RoundToInt(maxWidth * static_cast<float>(get_size()));
    if (lineWidth < 1)
        return text;
    if (objrt::text::IsNullOrEmpty(text) || !mFont)
        return String::NewUtf8("");
    const char16_t* t = text->Chars();
    const int32_t len = text->Length();
    const bool symbols = encoding && symbolStyle != SymbolStyle::None && mFont->mSymbols &&
                         mFont->mSymbols->get_Count() > 0;
    // A count of 1 means a single line. Since lineCount starts at 1 and only grows, a maxLineCount
    // of 0 or less never matches it and sets no limit.
    const bool multiline = maxLineCount != 1;
    std::u16string sb;
    sb.reserve(static_cast<std::size_t>(len) + 8);
    int32_t remaining = lineWidth;
    int32_t prev = 0;
    int32_t start = 0;
    int32_t offset = 0;
    bool lineIsEmpty = true;
    int32_t lineCount = 1;
    auto copy = [&](int32_t from, int32_t to) {
        if (to > from)
            sb.append(t + from, static_cast<std::size_t>(to - from));
    };
    for (; offset < len; ++offset)
    {
        const char16_t ch = t[offset];
        if (ch == u'\n')
        {
            // With no further line allowed, the loop ends here and the final copy leaves out the
            // newline and all that follows.
            if (!multiline || lineCount == maxLineCount)
                break;
            remaining = lineWidth;
            if (start < offset)
                copy(start, offset + 1);
            else
                sb.push_back(ch);
            lineIsEmpty = true;
            ++lineCount;
            start = offset + 1;
            prev = 0;
            continue;
        }
        // A space ends a word, so the word is copied with its space. In a run of spaces only the
        // first does this. The space itself is still measured below.
        if (ch == u' ' && prev != u' ' && start < offset)
        {
            copy(start, offset + 1);
            lineIsEmpty = false;
            start = offset + 1;
            prev = ch;
        }
        if (encoding && ch == u'[' && offset + 2 < len)
        {
            if (t[offset + 1] == u'-' && t[offset + 2] == u']')
            {
                // Tags cost no width but stay in the output, because start is not moved and the
                // later copy includes them. The loop's own step passes the closing bracket.
                offset += 2;
                continue;
            }
            if (IsColorTag(t, len, offset))
            {
                offset += 7;
                continue;
            }
        }
        Ref<BMSymbol> symbol = symbols ? mFont->MatchSymbol(t, offset, len) : nullptr;
        int32_t glyphWidth = mSpacingX;
        if (symbol)
        {
            glyphWidth += symbol->width;
        }
        else
        {
            BMGlyph* glyph = mFont->FindGlyph(ch);
            if (!glyph)
                continue;
            glyphWidth += prev != 0 ? glyph->advance + glyph->GetKerning(prev) : glyph->advance;
        }
        remaining -= glyphWidth;
        if (remaining >= 0)
        {
            prev = ch;
        }
        else if (lineIsEmpty || !multiline || lineCount == maxLineCount)
        {
            copy(start, offset);
            if (!multiline || lineCount == maxLineCount)
                return objrt::text::FromUtf16(sb);
            EndLine(sb);
            lineIsEmpty = true;
            ++lineCount;
            if (ch == u' ')
            {
                // A space at the break is swallowed instead of starting the next line.
                start = offset + 1;
                remaining = lineWidth;
            }
            else
            {
                start = offset;
                // The current character opens the new line, so its width is already charged.
                // Scanning moves on regardless, so a character wider than the whole line cannot
                // hold up the loop.
                remaining = lineWidth - glyphWidth;
            }
            prev = 0;
        }
        else
        {
            // The unfinished word moves to the next line and is measured again.
            while (start < len && t[start] == u' ')
                ++start;
            EndLine(sb);
            // One less than start, because the loop's increment brings it back to the first
            // character of the word.
            offset = start - 1;
            remaining = lineWidth;
            lineIsEmpty = true;
            ++lineCount;
            prev = 0;
            continue;
        }
        if (symbol)
        {
            offset += symbol->get_length() - 1;
            prev = 0;
        }
    }
    // Copies the last unfinished word. If a newline ended the loop, offset is its position and
    // bounds the copy.
    copy(start, offset < len ? offset : len);
    return objrt::text::FromUtf16(sb);
}

// Measures backwards from the end and returns the longest tail that fits. With room for 25 and
// advances of 10, "abcd" goes to 15, 5 and -5 at b, so b is given back and "cd" is returned.
// Without a usable width, text or glyph data, the text comes back unchanged.
Ref<String> UIFont::GetEndOfLineThatFits(Ref<String> text, float maxWidth, bool encoding, SymbolStyle symbolStyle)
{
    UIFont* f = Resolve();
    if (f != this)
        return f->GetEndOfLineThatFits(text, maxWidth, encoding, symbolStyle);
    const int32_t lineWidth = Mathf::RoundToInt(maxWidth * static_cast<float>(get_size()));
    if (lineWidth < 1 || !text || !mFont)
        return text;
    const char16_t* t = text->Chars();
    const int32_t len = text->Length();
    const bool symbols = encoding && symbolStyle != SymbolStyle::None && mFont->mSymbols &&
                         mFont->mSymbols->get_Count() > 0;
    int32_t remaining = lineWidth;
    BMGlyph* next = nullptr;
    int32_t index = len;
    while (index > 0 && remaining > 0)
    {
        const char16_t ch = t[--index];
        Ref<BMSymbol> symbol = symbols ? mFont->MatchSymbol(t, index, len) : nullptr;
        int32_t width = mSpacingX;
        if (symbol)
        {
            width += symbol->width;
        }
        else if (BMGlyph* glyph = mFont->FindGlyph(ch))
        {
            // Going backwards, the glyph already counted is the one on the right, so kerning is
            // asked of next with the current character as its predecessor.
            width += glyph->advance + (next ? next->GetKerning(ch) : 0);
            next = glyph;
        }
        else
        {
            next = nullptr;
            continue;
        }
        remaining -= width;
    }
    // Below zero means the last character did not fit and is left out. An exact fit ends at zero
    // and keeps it.
    if (remaining < 0)
        ++index;
    return objrt::text::Substring(text, index);
}

// Shifts the vertices from indexOffset to the end, so the caller must run it before adding the
// next line. With a line width of 100, x at 60 and a size of 20, 40 pixels are free: right
// alignment moves by 2 units, centre by 1.
void UIFont::Align(BetterList<Vector3>* verts, int32_t indexOffset, Alignment alignment, int32_t x, int32_t lineWidth)
{
    if (alignment == Alignment::Left)
        return;
    const int32_t size = get_size();
    if (size < 1)
        return;
    int32_t pixels = alignment == Alignment::Right
                         ? lineWidth - x
                         : Mathf::RoundToInt(static_cast<float>(lineWidth - x) * 0.5f);
    // A line wider than lineWidth stays at the left edge instead of moving to negative positions.
    if (pixels < 0)
        pixels = 0;
    const float offset = static_cast<float>(pixels) / static_cast<float>(size);
    Vector3* v = verts->size() > 0 ? verts->Data() : nullptr;
    for (int32_t i = indexOffset; i < verts->size(); ++i)
        v[i].x += offset;
}

// Tells the glyph data which part of the padded area the sprite really covers, as pixel offsets
// from that area's minimum corner. It uses mAtlas and mFont unchecked; get_uvRect calls it only
// after a sprite lookup, which needs both.
void UIFont::Trim()
{
    Ref<VE::Texture> tex = mAtlas->get_texture();
    if (!VE::Object::op_Implicit(tex) || !mSprite)
        return;
    const int32_t w = tex->get_width();
    const int32_t h = tex->get_height();
    const Rect full = WidgetMath::ConvertToPixels(mUVRect, w, h, true);
    const Rect outer = mAtlas->get_coordinates() == UIAtlas::Coordinates::TexCoords
                           ? WidgetMath::ConvertToPixels(mSprite->outer, w, h, true)
                           : mSprite->outer;
    mFont->Trim(Mathf::RoundToInt(outer.get_xMin() - full.get_xMin()),
                Mathf::RoundToInt(outer.get_yMin() - full.get_yMin()),
                Mathf::RoundToInt(outer.get_xMax() - full.get_xMin()),
                Mathf::RoundToInt(outer.get_yMax() - full.get_yMin()));
}

// Appends four entries to each of the three lists for every visible glyph or symbol, after what
// they already hold. Lines grow downwards, so y is negated when it is scaled.
void UIFont::Print(Ref<String> text, Color32 color, BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                   BetterList<Color32>* cols, bool encoding, SymbolStyle symbolStyle, Alignment alignment,
                   int32_t lineWidth, bool premultiply)
{
    UIFont* f = Resolve();
    if (f != this)
    {
        f->Print(text, color, verts, uvs, cols, encoding, symbolStyle, alignment, lineWidth, premultiply);
        return;
    }
    if (!mFont || !text)
        return;
    if (!mFont->get_isValid())
    {
        VE::Debug::LogError(String::NewUtf8("Attempting to print using an invalid font!"));
        return;
    }
    // Starting from an empty list keeps colours left by tags in an earlier text out of this one.
    // The base colour goes in first, and the last entry is the current colour.
    mColors->Clear();
    mColors->Add(Color(color));
    const int32_t size = mFont->mSize;
    const float scale = size > 0 ? 1.0f / static_cast<float>(size) : 1.0f;
    const int32_t lineHeight = size + mSpacingY;
    const Rect r = get_uvRect();
    // A texture size below 1 from data counts as 1: the coordinates stay finite.
    const int32_t texW = mFont->mWidth > 0 ? mFont->mWidth : 1;
    const int32_t texH = mFont->mHeight > 0 ? mFont->mHeight : 1;
    // Texture width per font pixel. With a rect from 0.25, 0.5 wide, and a font width of 256, a
    // glyph at x = 64 starts at 0.25 + 64 * 0.5 / 256 = 0.375.
    const float invX = r.get_width() / static_cast<float>(texW);
    const float invY = r.get_height() / static_cast<float>(texH);
    const float uMin = r.get_xMin();
    const float vMax = r.get_yMax();
    const bool symbols = encoding && symbolStyle != SymbolStyle::None && mFont->mSymbols &&
                         mFont->mSymbols->get_Count() > 0;
    int32_t indexOffset = verts->size();
    int32_t x = 0, y = 0, prev = 0;
    const char16_t* t = text->Chars();
    const int32_t len = text->Length();
    auto quad = [&](float left, float top, float right, float bottom, float uLeft, float vTop, float uRight,
                    float vBottom, Color32 c) {
        // Corners run top right, bottom right, bottom left, top left. Positions and texture
        // coordinates must keep the same order, as they are matched by index.
        const Vector3 v[4] = {Vector3(right, top, 0), Vector3(right, bottom, 0), Vector3(left, bottom, 0),
                              Vector3(left, top, 0)};
        const Vector2 u[4] = {Vector2(uRight, vTop), Vector2(uRight, vBottom), Vector2(uLeft, vBottom),
                              Vector2(uLeft, vTop)};
        verts->AddRange(v, 4);
        uvs->AddRange(u, 4);
        cols->AddCopies(c, 4);
    };
    for (int32_t i = 0; i < len; ++i)
    {
        const char16_t c = t[i];
        if (c == u'\n')
        {
            if (alignment != Alignment::Left)
            {
                // Each line is shifted once it is complete, as its width is known only then.
                // Moving indexOffset past its vertices keeps later lines from shifting them again.
                Align(verts, indexOffset, alignment, x, lineWidth);
                indexOffset = verts->size();
            }
            x = 0;
            y += lineHeight;
            prev = 0;
            continue;
        }
        if (c < u' ')
        {
            prev = 0;
            continue;
        }
        if (encoding && c == u'[')
        {
            const int32_t n = WidgetTools::ParseSymbol(text, i, mColors, premultiply);
            if (n > 0)
            {
                // ParseSymbol has updated the colour list, so the current colour is read from its
                // end. The tag's n characters are skipped without moving the pen or resetting
                // prev.
                color = Color32(mColors->get_Item(mColors->get_Count() - 1));
                i += n - 1;
                continue;
            }
        }
        if (symbols)
        {
            if (Ref<BMSymbol> sym = mFont->MatchSymbol(t, i, len))
            {
                const float left = scale * static_cast<float>(x);
                const float top = -scale * static_cast<float>(y);
                const float right = left + scale * static_cast<float>(sym->width);
                const float bottom = top - scale * static_cast<float>(sym->height);
                const float uLeft = uMin + invX * static_cast<float>(sym->x);
                // Glyph and symbol positions count down from the top of the rect, while v grows
                // upwards, hence the subtraction from vMax.
                const float vTop = vMax - invY * static_cast<float>(sym->y);
                const float uRight = uLeft + invX * static_cast<float>(sym->width);
                const float vBottom = vTop - invY * static_cast<float>(sym->height);
                x += mSpacingX + sym->width;
                i += sym->get_length() - 1;
                prev = 0;
                // An uncoloured symbol is drawn white so that its own colours show, but it takes
                // the text's alpha and fades with it.
                const Color32 sc = symbolStyle == SymbolStyle::Colored ? color : Color32(255, 255, 255, color.a);
                quad(left, top, right, bottom, uLeft, vTop, uRight, vBottom, sc);
                continue;
            }
        }
        BMGlyph* glyph = mFont->FindGlyph(c);
        if (!glyph)
            continue;
        // Kerning moves the pen before the quad is placed, so it shifts this glyph as well as
        // those after it.
        if (prev != 0)
            x += glyph->GetKerning(prev);
        // A space only moves the pen and adds no vertices.
        if (c == u' ')
        {
            x += mSpacingX + glyph->advance;
            prev = c;
            continue;
        }
        const float left = scale * static_cast<float>(x + glyph->offsetX);
        const float top = -scale * static_cast<float>(y + glyph->offsetY);
        const float right = left + scale * static_cast<float>(glyph->width);
        const float bottom = top - scale * static_cast<float>(glyph->height);
        const float uLeft = uMin + invX * static_cast<float>(glyph->x);
        const float vTop = vMax - invY * static_cast<float>(glyph->y);
        const float uRight = uLeft + invX * static_cast<float>(glyph->width);
        const float vBottom = vTop - invY * static_cast<float>(glyph->height);
        x += mSpacingX + glyph->advance;
        prev = c;
        Color32 gc = color;
        // For a glyph in a single channel, the vertex colour also carries the channel. All
        // components are scaled to at most 0.49 and the chosen one is raised by 0.51, so it alone
        // lies above half. White with channel 4 becomes red 1 and 0.49 elsewhere. Values 0 and 15
        // leave the colour alone.
        if (glyph->channel != 0 && glyph->channel != 15)
        {
            Color col = Color(color);
            col.r *= 0.49f;
            col.g *= 0.49f;
            col.b *= 0.49f;
            col.a *= 0.49f;
            switch (glyph->channel)
            {
            case 1: col.b += 0.51f; break;
            case 2: col.g += 0.51f; break;
            case 4: col.r += 0.51f; break;
            case 8: col.a += 0.51f; break;
            default: break;
            }
            gc = Color32(col);
        }
        quad(left, top, right, bottom, uLeft, vTop, uRight, vBottom, gc);
    }
    // The last line has no newline to trigger its alignment. The size test skips a line that added
    // no vertices.
    if (alignment != Alignment::Left && indexOffset < verts->size())
        Align(verts, indexOffset, alignment, x, lineWidth);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIFont::Alignment, "", "Alignment")
{
    c.Nested<game::UIFont>();
    c.Enum({{"Left", 0}, {"Center", 1}, {"Right", 2}});
}

OBJRT_REGISTER(game::UIFont::SymbolStyle, "", "SymbolStyle")
{
    c.Nested<game::UIFont>();
    c.Enum({{"None", 0}, {"Uncolored", 1}, {"Colored", 2}});
}

OBJRT_REGISTER(game::UIFont, "", "UIFont")
{
    using T = game::UIFont;
    // Fields marked with SerializeField are the font's saved data, so renaming one of these
    // strings would break the link to values saved under the old name.
    c.Field("mMat", &T::mMat, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mUVRect", &T::mUVRect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mFont", &T::mFont, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSpacingX", &T::mSpacingX, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSpacingY", &T::mSpacingY, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mAtlas", &T::mAtlas, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mReplacement", &T::mReplacement, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mPixelSize", &T::mPixelSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    // These four are working state and are not saved. The sprite and premultiplied state are found
    // again on demand, and the constructor creates the colour list.
    c.Field("mSprite", &T::mSprite, Private | NotSerialized);
    c.Field("mPMA", &T::mPMA, Private | NotSerialized);
    c.Field("mSpriteSet", &T::mSpriteSet, Private | NotSerialized);
    c.Field("mColors", &T::mColors, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("bmFont", &T::get_bmFont, nullptr, Public);
    c.Property("texWidth", &T::get_texWidth, nullptr, Public);
    c.Property("texHeight", &T::get_texHeight, nullptr, Public);
    c.Property("atlas", &T::get_atlas, &T::set_atlas, Public);
    c.Property("material", &T::get_material, &T::set_material, Public);
    c.Property("pixelSize", &T::get_pixelSize, &T::set_pixelSize, Public);
    c.Property("premultipliedAlpha", &T::get_premultipliedAlpha, nullptr, Public);
    c.Property("uvRect", &T::get_uvRect, &T::set_uvRect, Public);
    c.Property("spriteName", &T::get_spriteName, &T::set_spriteName, Public);
    c.Property("horizontalSpacing", &T::get_horizontalSpacing, &T::set_horizontalSpacing, Public);
    c.Property("verticalSpacing", &T::get_verticalSpacing, &T::set_verticalSpacing, Public);
    c.Property("size", &T::get_size, nullptr, Public);
    c.Property("sprite", &T::get_sprite, nullptr, Public);
    c.Property("replacement", &T::get_replacement, &T::set_replacement, Public);
    c.Method("MarkAsDirty", &T::MarkAsDirty, Public);
    c.Method("References", &T::References, Public);
    c.Method("CheckIfRelated", &T::CheckIfRelated, Public);
    c.Method("CalculatePrintedSize", &T::CalculatePrintedSize, Public);
    c.Method("GetEndOfLineThatFits", &T::GetEndOfLineThatFits, Public);
}
