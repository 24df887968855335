#pragma once
// The font engine: one FreeType library on the engine's allocator, the faces of
// dynamic fonts and of the device's font files, the search for the face that draws a
// character for a font's names and a style, and the rasterising of one character into
// an 8-bit coverage bitmap with the quad rectangle and advance the layout needs. Bold
// and italic are synthesised when the face lacks them. Main thread only.
#include "runtime/core/math/Bounds.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FT_FaceRec_;
class Font;

// Style bits of text: bit 0 bold, bit 1 italic.
enum TextStyleBits
{
    kTextStyleBold = 1,
    kTextStyleItalic = 2,
};

struct FontFaceKey
{
    std::string name;
    int style = 0;
    friend bool operator<(const FontFaceKey& a, const FontFaceKey& b)
    {
        int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.style < b.style;
    }
};

// The faces a font opened, by key; a null face records an opening that failed (it is
// not retried). The owner closes them with CloseFontFaces.
using FontFaceTable = std::map<FontFaceKey, FT_FaceRec_*>;
void CloseFontFaces(FontFaceTable& table);

// Start-up and clean-up of the engine (the Font class's callbacks).
void InitializeFontEngine();
void CleanupFontEngine();
bool IsFontEngineInitialized();

// Opens the faces of a dynamic font's embedded font file (after its name list was made
// non-empty): the face under (family, style) and, for a bold or italic file, a second
// face under (family, 0). The family name goes to the front of the font's names.
void LoadDynamicFontData(Font& font);

// Codes from 32 up can be drawn.
inline bool IsRenderableCharacter(unsigned character)
{
    return character >= 32;
}

// The FreeType load flags of a rendering mode (0 and 3 no hinting, 1 default, 2
// monochrome); another mode is logged and gives no hinting.
int32_t GetLoadFlagsForRenderingMode(int mode);

// Rasterises one character: `rows` rows of `pitch` bytes of 8-bit coverage, or null
// (no face has the character, loading or rendering failed, or an empty image); the
// other outputs are valid whenever a glyph loaded. Size 0 is the font's own size; sizes
// above 4096 pixels (beyond any font texture) draw nothing. The
// bytes may belong to a buffer shared by every call: valid until the next call.
const uint8_t* GetCharacterBitmap(Font& font, unsigned& width, unsigned& rows, int& pitch, Rectf& vert,
                                  float& advance, unsigned character, int size, unsigned style);

// The face search, exposed for tests.
FT_FaceRec_* FindFaceForCharacter(FontFaceTable& table, const std::vector<std::string>& names,
                                  const std::vector<Font*>& fallbacks, int style, unsigned character);

// What the engine knows of one device font face (tests).
struct OSFontLocation
{
    std::string path;
    int faceIndex = 0;
};
// The table of the device's font files by (family, style), built on first use.
const std::map<FontFaceKey, OSFontLocation>& GetOSFontTable();
// Forgets the table so the next use scans the folders again (tests).
void ResetOSFontTable();

// Describes face `faceIndex` of a font file, from the system catalogue when it knows
// the file, else by opening it. False when the face could not be described.
bool ReadFontFileInfo(const std::string& path, std::string& family, std::string& styleName, int& styleFlags,
                      int& faceFlags, int faceIndex, int& faceCount);
