#pragma once
// The glyph table of a bitmap font as scene data stores it (BMFont: per
// character a rectangle of the font texture, drawing offsets, the advance and
// kerning pairs, plus symbols: character sequences drawn as one picture), and
// ByteReader, which reads a text asset's bytes line by line as UTF-8 and turns
// "key = value" lines into a dictionary.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/TextAsset.h"
#include "objrt/array.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace game
{
class BMGlyph : public System::Object
{
    OBJRT_CLASS(BMGlyph, System::Object)

public:
    using Ints = System::Collections::Generic::List<int32_t>;

    int32_t index;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t offsetX;
    int32_t offsetY;
    int32_t advance;
    int32_t channel;
    objrt::Ref<Ints> kerning; // pairs (previous character, adjustment); null when none

    void ctor() { System::Object::ctor(); }
    // The adjustment of the first pair for the previous character; a list of
    // odd length from data leaves its unpaired last value out.
    int32_t GetKerning(int32_t previousChar);
    void SetKerning(int32_t previousChar, int32_t amount);
    // Clips the rectangle to [min, max) and moves the drawing offsets with it.
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
};

class BMSymbol : public System::Object
{
    OBJRT_CLASS(BMSymbol, System::Object)

public:
    objrt::Ref<System::String> sequence;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t mLength;

    void ctor() { System::Object::ctor(); }
    int32_t get_length();
};

class BMFont : public System::Object
{
    OBJRT_CLASS(BMFont, System::Object)

public:
    using Glyphs = System::Collections::Generic::List<objrt::Ref<BMGlyph>>;
    using Symbols = System::Collections::Generic::List<objrt::Ref<BMSymbol>>;
    using GlyphMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<BMGlyph>>;

    objrt::Ref<objrt::Array<objrt::Ref<BMGlyph>>> mGlyphs; // the older layout, converted on first use
    int32_t mSize;
    int32_t mBase;
    int32_t mWidth;
    int32_t mHeight;
    objrt::Ref<System::String> mSpriteName;
    objrt::Ref<Glyphs> mSaved;
    objrt::Ref<Symbols> mSymbols;
    objrt::Ref<GlyphMap> mDict; // code → glyph, built on the first lookup; never stored
    // The glyphs of codes below 128 by code, kept with mDict: the common
    // characters are found without hashing. Never stored.
    objrt::Ref<objrt::Array<objrt::Ref<BMGlyph>>> mLow;

    void ctor();

    bool get_isValid();
    bool LegacyCheck();
    int32_t get_charSize() { return mSize; }
    void set_charSize(int32_t value) { mSize = value; }
    int32_t get_baseOffset() { return mBase; }
    void set_baseOffset(int32_t value) { mBase = value; }
    int32_t get_texWidth() { return mWidth; }
    void set_texWidth(int32_t value) { mWidth = value; }
    int32_t get_texHeight() { return mHeight; }
    void set_texHeight(int32_t value) { mHeight = value; }
    objrt::Ref<System::String> get_spriteName() { return mSpriteName; }
    void set_spriteName(objrt::Ref<System::String> value) { mSpriteName = value; }
    int32_t get_glyphCount() { return get_isValid() ? mSaved->get_Count() : 0; }
    objrt::Ref<Symbols> get_symbols() { return mSymbols; }

    static int32_t GetArraySize(int32_t index);
    objrt::Ref<BMGlyph> GetGlyph(int32_t index, bool createIfMissing);
    objrt::Ref<BMGlyph> GetGlyph(int32_t index) { return GetGlyph(index, false); }
    objrt::Ref<BMSymbol> GetSymbol(objrt::Ref<System::String> sequence, bool createIfMissing);
    // The first symbol whose whole sequence stands in the text at offset.
    objrt::Ref<BMSymbol> MatchSymbol(objrt::Ref<System::String> text, int32_t offset, int32_t textLength);
    objrt::Ref<BMSymbol> MatchSymbol(const char16_t* text, int32_t offset, int32_t textLength);
    void Clear();
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    // The glyph of a code without the managed call overhead (the map built on demand).
    BMGlyph* FindGlyph(int32_t index)
    {
        if (static_cast<uint32_t>(index) < 128u && mLow)
            return mLow->Data()[index].Get();
        return FindGlyphSlow(index);
    }

private:
    BMGlyph* FindGlyphSlow(int32_t index);
    void Register(int32_t index, const objrt::Ref<BMGlyph>& glyph);
};

class ByteReader : public System::Object
{
    OBJRT_CLASS(ByteReader, System::Object)

public:
    using Map = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;

    objrt::Ref<objrt::Array<uint8_t>> mBuffer;
    int32_t mOffset;

    void ctor(objrt::Ref<objrt::Array<uint8_t>> bytes);
    void ctor(objrt::Ref<VantaEngine::TextAsset> asset);

    bool get_canRead() { return mBuffer && mOffset < mBuffer->Length(); }
    // The next line without its leading control characters; null at the end.
    objrt::Ref<System::String> ReadLine();
    static objrt::Ref<System::String> ReadLine(objrt::Ref<objrt::Array<uint8_t>> buffer, int32_t start, int32_t count);
    // "key = value" lines, trimmed; a later key wins; other lines are skipped.
    objrt::Ref<Map> ReadDictionary();
};
}
