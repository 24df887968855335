/*
 * Looks up, creates and trims the glyphs of a bitmap font, matches symbols in text and reads lines
 * from bytes. The list mSaved is the stored truth; mDict and mLow are indexes over the same glyph
 * objects, filled through Register and rebuilt when a lookup finds mDict empty. A new glyph must
 * therefore enter both the list and the indexes. Symbols are searched in list order, so their
 * order decides which one wins. ByteReader moves a single offset forward through its buffer, and
 * the registrations at the end tell the runtime which fields are stored.
 */
#include "game/widgets/BMFont.h"

#include "api/CommonClasses.h"
#include "objrt/enc.h"
#include "objrt/text.h"

namespace game
{
int32_t BMGlyph::GetKerning(int32_t previousChar)
{
    if (!kerning)
        return 0;
    const int32_t n = kerning->get_Count();
    const int32_t* k = n > 0 ? kerning->Data() : nullptr;
    // Steps by whole pairs, so an amount is never taken for a code. With 86, -2, 65, -3 and
    // previous character 65, the match is at i = 2 and the result is k[3] = -3.
    for (int32_t i = 0; i + 1 < n; i += 2)
        if (k[i] == previousChar)
            return k[i + 1];
    return 0;
}

void BMGlyph::SetKerning(int32_t previousChar, int32_t amount)
{
    // The list is made with the first pair, so a glyph without kerning keeps null, which
    // GetKerning answers with 0.
    if (!kerning)
        kerning = objrt::New<Ints>();
    const int32_t n = kerning->get_Count();
    for (int32_t i = 0; i + 1 < n; i += 2)
    {
        if (kerning->get_Item(i) == previousChar)
        {
            // An existing pair is changed in place. GetKerning stops at the first match, so a
            // second pair for the same character would never be read.
            kerning->set_Item(i + 1, amount);
            return;
        }
    }
    // The code goes in first and its amount directly after it; GetKerning relies on that order.
    kerning->Add(previousChar);
    kerning->Add(amount);
}

void BMGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    // The far edges stay valid through the steps below, because moving the near edge adds d to x
    // and takes the same d from the width.
    const int32_t x1 = x + width;
    const int32_t y1 = y + height;
    if (x < xMin)
    {
        // With x -2, width 6 and xMin 0, d is 2: x becomes 0, the width 4, and offsetX grows by 2,
        // so the remaining pixels are drawn where they were before.
        const int32_t d = xMin - x;
        x += d;
        width -= d;
        offsetX += d;
    }
    if (y < yMin)
    {
        const int32_t d = yMin - y;
        y += d;
        height -= d;
        offsetY += d;
    }
    // Cutting the far side leaves the near corner in place, so the offsets do not change. With y
    // 3, height 9 and yMax 10, y1 is 12 and the height drops to 7.
    if (x1 > xMax)
        width -= x1 - xMax;
    if (y1 > yMax)
        height -= y1 - yMax;
}

int32_t BMSymbol::get_length()
{
    // Zero stands for "not measured yet", so an empty or null sequence is measured again on each
    // call and stays 0. A nonzero length is kept from then on.
    if (mLength == 0)
        mLength = sequence ? sequence->Length() : 0;
    return mLength;
}

// mLow stays null until the first Register, and that null is what sends FindGlyph down the slow
// path where the indexes are built.
void BMFont::ctor()
{
    System::Object::ctor();
    mSaved = objrt::New<Glyphs>();
    mSymbols = objrt::New<Symbols>();
    mDict = objrt::New<GlyphMap>();
}

// This is more than a query: with no saved glyphs it converts the older array. If mSaved already
// holds glyphs, the conversion does not run.
bool BMFont::get_isValid()
{
    return (mSaved && mSaved->get_Count() > 0) || LegacyCheck();
}

// The older layout has no codes of its own; a glyph's position in the array is its code. Empty
// slots are skipped, and the return value tells whether there was an array to convert.
bool BMFont::LegacyCheck()
{
    if (!mGlyphs || mGlyphs->Length() == 0)
        return false;
    if (!mSaved)
        mSaved = objrt::New<Glyphs>();
    if (!mDict)
        mDict = objrt::New<GlyphMap>();
    for (int32_t i = 0; i < mGlyphs->Length(); ++i)
    {
        objrt::Ref<BMGlyph> glyph = (*mGlyphs)[i];
        if (!glyph)
            continue;
        glyph->index = i;
        mSaved->Add(glyph);
        Register(i, glyph);
    }
    // Dropping the array makes the conversion happen once; a second call would otherwise add every
    // glyph to mSaved again.
    mGlyphs = nullptr;
    return true;
}

// Gives the smallest of three sizes that has room for the code: 255 gives 256, 256 gives 65536,
// 65536 gives 262144, and from 262144 on the answer is 0.
int32_t BMFont::GetArraySize(int32_t index)
{
    if (index < 256)
        return 256;
    if (index < 65536)
        return 65536;
    if (index < 262144)
        return 262144;
    return 0;
}

void BMFont::Register(int32_t index, const objrt::Ref<BMGlyph>& glyph)
{
    if (!mDict)
        mDict = objrt::New<GlyphMap>();
    mDict->set_Item(index, glyph);
    // The array is made even when the code is 128 or higher. From then on FindGlyph answers every
    // low code from it, and a null slot means the font has no such glyph.
    if (!mLow)
        mLow = objrt::Array<objrt::Ref<BMGlyph>>::New(128);
    // The unsigned cast covers both ends in one test: -1 becomes 4294967295 and fails, so negative
    // codes live only in mDict.
    if (static_cast<uint32_t>(index) < 128u)
        (*mLow)[index] = glyph;
}

BMGlyph* BMFont::FindGlyphSlow(int32_t index)
{
    if (!mDict)
        mDict = objrt::New<GlyphMap>();
    // An empty map counts as not built yet. Saved glyphs are indexed first, and the older array is
    // tried only when there are none.
    if (mDict->get_Count() == 0)
    {
        if (mSaved && mSaved->get_Count() > 0)
        {
            for (int32_t i = 0; i < mSaved->get_Count(); ++i)
            {
                objrt::Ref<BMGlyph> glyph = mSaved->get_Item(i);
                // Scene data may repeat a code or hold a null entry: the first one stands.
                if (glyph && !mDict->ContainsKey(glyph->index))
                    Register(glyph->index, glyph);
            }
        }
        else
        {
            LegacyCheck();
        }
    }
    // The build above may just have created mLow, so low codes are looked for there first; other
    // codes, negative ones included, go to the map.
    if (static_cast<uint32_t>(index) < 128u && mLow)
        return mLow->Data()[index].Get();
    objrt::Ref<BMGlyph> glyph;
    return mDict->TryGetValue(index, glyph) ? glyph.Get() : nullptr;
}

objrt::Ref<BMGlyph> BMFont::GetGlyph(int32_t index, bool createIfMissing)
{
    // The lookup must come before the creation, as it also builds the indexes. Registering a new
    // glyph in an empty map would make the map look built, and the saved glyphs would not be
    // found.
    BMGlyph* found = FindGlyph(index);
    if (found || !createIfMissing)
        return objrt::Ref<BMGlyph>(found);
    objrt::Ref<BMGlyph> glyph = objrt::New<BMGlyph>();
    glyph->index = index;
    if (!mSaved)
        mSaved = objrt::New<Glyphs>();
    mSaved->Add(glyph);
    Register(index, glyph);
    return glyph;
}

objrt::Ref<BMSymbol> BMFont::GetSymbol(objrt::Ref<System::String> sequence, bool createIfMissing)
{
    const int32_t n = mSymbols->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        objrt::Ref<BMSymbol> sym = mSymbols->get_Item(i);
        // The comparison is ordinal, by exact characters, and null entries are passed over. A
        // symbol created below has only its sequence set.
        if (sym && objrt::text::CompareOrdinal(sym->sequence.Get(), sequence.Get()) == 0)
            return sym;
    }
    if (!createIfMissing)
        return nullptr;
    objrt::Ref<BMSymbol> sym = objrt::New<BMSymbol>();
    sym->sequence = sequence;
    mSymbols->Add(sym);
    return sym;
}

objrt::Ref<BMSymbol> BMFont::MatchSymbol(objrt::Ref<System::String> text, int32_t offset, int32_t textLength)
{
    if (!text)
        return nullptr;
    // The length is limited to the string here, because the overload taking a pointer cannot check
    // it.
    if (textLength > text->Length())
        textLength = text->Length();
    return MatchSymbol(text->Chars(), offset, textLength);
}

objrt::Ref<BMSymbol> BMFont::MatchSymbol(const char16_t* text, int32_t offset, int32_t textLength)
{
    if (!mSymbols)
        return nullptr;
    const int32_t count = mSymbols->get_Count();
    if (count == 0)
        return nullptr;
    // For "a:))" with offset 1 and length 4, three characters remain, so both ":)" and ":))" fit
    // and the one earlier in the list is returned.
    const int32_t remaining = textLength - offset;
    for (int32_t i = 0; i < count; ++i)
    {
        BMSymbol* sym = mSymbols->get_Item(i).Get();
        if (!sym)
            continue;
        const int32_t length = sym->get_length();
        // An empty sequence would match at every position, so it is left out, as is one longer
        // than the rest of the text.
        if (length == 0 || length > remaining)
            continue;
        const char16_t* seq = sym->sequence->Chars();
        bool match = true;
        for (int32_t c = 0; c < length; ++c)
        {
            if (text[offset + c] != seq[c])
            {
                match = false;
                break;
            }
        }
        if (match)
            return objrt::Ref<BMSymbol>(sym);
    }
    return nullptr;
}

void BMFont::Clear()
{
    mGlyphs = nullptr;
    // mLow must go together with the map's contents, or FindGlyph would still return the old
    // glyphs for low codes. Symbols and the font's measures are kept.
    mLow = nullptr;
    if (mDict)
        mDict->Clear();
    if (mSaved)
        mSaved->Clear();
}

void BMFont::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    // The check also converts the older array, so its glyphs are in mSaved before the loop. The
    // indexes refer to the same objects and need no rebuilding.
    if (!get_isValid())
        return;
    for (int32_t i = 0; i < mSaved->get_Count(); ++i)
        if (objrt::Ref<BMGlyph> glyph = mSaved->get_Item(i))
            glyph->Trim(xMin, yMin, xMax, yMax);
}

void ByteReader::ctor(objrt::Ref<objrt::Array<uint8_t>> bytes)
{
    System::Object::ctor();
    mBuffer = bytes;
}

void ByteReader::ctor(objrt::Ref<VantaEngine::TextAsset> asset)
{
    System::Object::ctor();
    mBuffer = asset->get_bytes();
}

objrt::Ref<System::String> ByteReader::ReadLine(objrt::Ref<objrt::Array<uint8_t>> buffer, int32_t start, int32_t count)
{
    return objrt::enc::Utf8GetString(buffer, start, count);
}

objrt::Ref<System::String> ByteReader::ReadLine()
{
    if (!mBuffer)
        return nullptr;
    const int32_t max = mBuffer->Length();
    const uint8_t* data = mBuffer->Data();
    // Skips line ends left by the previous call along with blank lines and tabs, so a returned
    // line is never empty and null can only mean the end.
    while (mOffset < max && data[mOffset] < 32)
        ++mOffset;
    if (mOffset >= max)
    {
        mOffset = max;
        return nullptr;
    }
    int32_t end = mOffset;
    while (end < max && data[end] != 10 && data[end] != 13)
        ++end;
    objrt::Ref<System::String> line = ReadLine(mBuffer, mOffset, end - mOffset);
    // Steps over one end character only. After "abc\r\n" the offset rests on the line feed, which
    // the next call skips.
    mOffset = end < max ? end + 1 : max;
    return line;
}

objrt::Ref<ByteReader::Map> ByteReader::ReadDictionary()
{
    objrt::Ref<Map> dict = objrt::New<Map>();
    while (get_canRead())
    {
        objrt::Ref<System::String> line = ReadLine();
        // Trailing control bytes still count as readable, so the loop can be entered with no line
        // left.
        if (!line)
            break;
        const std::u16string_view v = line->View();
        // Only the first equals sign splits the line: "a=b=c" gives key "a" and value "b=c".
        const std::size_t eq = v.find(u'=');
        // At most two parts, empty ones dropped: exactly two only with text on both sides.
        if (eq == std::u16string_view::npos || eq == 0 || eq + 1 >= v.size())
            continue;
        // Trimming comes after the test for text on both sides, so "K= " passes and is stored with
        // an empty value.
        const std::u16string_view key = objrt::text::TrimWhiteSpace(v.substr(0, eq));
        const std::u16string_view value = objrt::text::TrimWhiteSpace(v.substr(eq + 1));
        dict->set_Item(objrt::text::FromUtf16(key), objrt::text::FromUtf16(value));
    }
    return dict;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BMGlyph, "", "BMGlyph")
{
    using T = game::BMGlyph;
    c.Serializable();
    c.Field("index", &T::index, Public);
    c.Field("x", &T::x, Public);
    c.Field("y", &T::y, Public);
    c.Field("width", &T::width, Public);
    c.Field("height", &T::height, Public);
    c.Field("offsetX", &T::offsetX, Public);
    c.Field("offsetY", &T::offsetY, Public);
    c.Field("advance", &T::advance, Public);
    c.Field("channel", &T::channel, Public);
    c.Field("kerning", &T::kerning, Public);
    c.Ctor(&T::ctor);
    c.Method("GetKerning", &T::GetKerning, Public);
    c.Method("SetKerning", &T::SetKerning, Public);
    c.Method("Trim", &T::Trim, Public);
}

OBJRT_REGISTER(game::BMSymbol, "", "BMSymbol")
{
    using T = game::BMSymbol;
    c.Serializable();
    c.Field("sequence", &T::sequence, Public);
    c.Field("x", &T::x, Public);
    c.Field("y", &T::y, Public);
    c.Field("width", &T::width, Public);
    c.Field("height", &T::height, Public);
    // The cached length is not stored, so get_length measures the sequence again after loading.
    c.Field("mLength", &T::mLength, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("length", &T::get_length, nullptr, Public);
}

OBJRT_REGISTER(game::BMFont, "", "BMFont")
{
    using T = game::BMFont;
    c.Serializable();
    c.Field("mGlyphs", &T::mGlyphs, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSize", &T::mSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mBase", &T::mBase, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mWidth", &T::mWidth, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mHeight", &T::mHeight, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSpriteName", &T::mSpriteName, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSaved", &T::mSaved, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSymbols", &T::mSymbols, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Neither index is stored; FindGlyphSlow rebuilds both from mSaved.
    c.Field("mDict", &T::mDict, Private | NotSerialized);
    c.Field("mLow", &T::mLow, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("isValid", &T::get_isValid, nullptr, Public);
    c.Property("charSize", &T::get_charSize, &T::set_charSize, Public);
    c.Property("baseOffset", &T::get_baseOffset, &T::set_baseOffset, Public);
    c.Property("texWidth", &T::get_texWidth, &T::set_texWidth, Public);
    c.Property("texHeight", &T::get_texHeight, &T::set_texHeight, Public);
    c.Property("spriteName", &T::get_spriteName, &T::set_spriteName, Public);
    c.Property("glyphCount", &T::get_glyphCount, nullptr, Public);
    c.Method("LegacyCheck", &T::LegacyCheck, Public);
    c.Method("GetArraySize", &T::GetArraySize, Public);
    c.Method("Clear", &T::Clear, Public);
    c.Method("Trim", &T::Trim, Public);
}

// Unlike the classes above, the reader is not marked Serializable.
OBJRT_REGISTER(game::ByteReader, "", "ByteReader")
{
    using T = game::ByteReader;
    c.Field("mBuffer", &T::mBuffer, Private);
    c.Field("mOffset", &T::mOffset, Private);
    c.Property("canRead", &T::get_canRead, nullptr, Public);
    c.Method("ReadDictionary", &T::ReadDictionary, Public);
}
