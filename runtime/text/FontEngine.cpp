/*
 * Wraps FreeType for dynamic fonts: it finds a face that has a character, renders the glyph and
 * returns an 8-bit image with its placement and advance. Faces come from a font's embedded data or
 * from device font files, which are indexed by family and style on first use, and are kept in the
 * table of the font that opened them. Searches go through the font's own names, then the general
 * fallback families, and at last the default font's table. InitializeFontEngine must run before
 * faces can be opened, and clean-up closes the faces, then the shared bitmap, then the library.
 * The library, the index and the conversion bitmap are globals shared by the fonts.
 */
#include "runtime/text/FontEngine.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/text/Font.h"
#include "runtime/text/SystemFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <cmath>
#include <cstring>

namespace
{
// The largest pixel size rasterised: the side of the largest font texture.
constexpr int kMaxRasterSize = 4096;

FT_Library g_Library = nullptr;
// FreeType keeps using this record for as long as the library lives, so it may be freed only after
// the library is done.
FT_Memory g_MemoryRecord = nullptr;
bool g_Initialized = false;
// Holds a valid bitmap only while g_HasConvertedBitmap is true; its buffer is reused from glyph to
// glyph.
FT_Bitmap g_ConvertedBitmap;
bool g_HasConvertedBitmap = false;
// Null means not built yet; GetOSFontTable fills it on the first request.
std::map<FontFaceKey, OSFontLocation>* g_OSFontTable = nullptr;

void LogFontError(const char* message)
{
    LogEngineMessage(message, 0, __FILE__, __LINE__, 1);
}

void* FontEngineAlloc(FT_Memory, long size)
{
    return AllocateWithLabel(static_cast<size_t>(size), 16, kMemDefault, 0, __FILE__, __LINE__);
}

void FontEngineFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemDefault);
}

// FreeType passes the current size before the new one. Only the new size is needed here, because
// the engine's allocator takes just the block.
void* FontEngineRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, static_cast<size_t>(newSize), 16, kMemDefault, 0, __FILE__, __LINE__);
}

// Builds the library over the engine's allocator, which makes the memory record ours to free. Any
// result other than 0 means failure and leaves no record behind.
int CreateFreeTypeLibrary(FT_Library& library)
{
    auto* record = static_cast<FT_Memory>(
        AllocateWithLabel(sizeof(FT_MemoryRec_), 16, kMemDefault, kAllocateOptionMayFail, __FILE__, __LINE__));
    if (!record)
    {
        LogFontError("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    record->user = nullptr;
    record->alloc = &FontEngineAlloc;
    record->free = &FontEngineFree;
    record->realloc = &FontEngineRealloc;
    FT_Error error = FT_New_Library(record, &library);
    if (error)
    {
        FreeWithLabel(record, kMemDefault);
        library = nullptr;
        return error;
    }
    g_MemoryRecord = record;
    // FT_New_Library creates a library without modules. Until the font drivers and renderers are
    // added, no font file could be opened.
    FT_Add_Default_Modules(library);
    return 0;
}

int DestroyFreeTypeLibrary(FT_Library library)
{
    // Shutting down the library still frees blocks through the record's callbacks, so the record
    // is released afterwards.
    FT_Done_Library(library);
    if (g_MemoryRecord)
    {
        FreeWithLabel(g_MemoryRecord, kMemDefault);
        g_MemoryRecord = nullptr;
    }
    return 0;
}

int StyleBitsOf(long ftStyleFlags)
{
    int style = 0;
    if (ftStyleFlags & FT_STYLE_FLAG_BOLD)
        style |= kTextStyleBold;
    if (ftStyleFlags & FT_STYLE_FLAG_ITALIC)
        style |= kTextStyleItalic;
    return style;
}

const char* CanonicalStyleName(int style)
{
    static const char* const kNames[4] = {"Regular", "Bold", "Italic", "Bold Italic"};
    return kNames[style & 3];
}

void BuildOSFontTable()
{
    g_OSFontTable = new std::map<FontFaceKey, OSFontLocation>();
    std::vector<std::string> paths;
    GetOSFontFiles(paths);
    for (const std::string& path : paths)
    {
        // Starts at 1 so that the first face is tried; ReadFontFileInfo then sets the real count.
        // A collection of four faces raises it to 4 on the first pass and the loop goes on to
        // index 3. A file that cannot be opened leaves it at 1 and ends the loop.
        int faceCount = 1;
        for (int j = 0; j < faceCount; ++j)
        {
            std::string family, styleName;
            int styleFlags = 0, faceFlags = 0;
            if (!ReadFontFileInfo(path, family, styleName, styleFlags, faceFlags, j, faceCount))
                continue;
            // Glyphs are requested at arbitrary pixel sizes, so faces with only fixed bitmap sizes
            // are left out.
            if (!(faceFlags & FT_FACE_FLAG_SCALABLE))
                continue;
            FontFaceKey key{family, StyleBitsOf(styleFlags)};
            auto found = g_OSFontTable->find(key);
            if (found == g_OSFontTable->end())
                g_OSFontTable->emplace(key, OSFontLocation{path, j});
            else if ((found->second.path != path || found->second.faceIndex != j) &&
                     styleName == CanonicalStyleName(key.style))
                found->second = OSFontLocation{path, j};
        }
    }
}

FT_Face GetFontFace(FontFaceTable& table, const FontFaceKey& key, const std::vector<Font*>& fallbacks)
{
    auto own = table.find(key);
    // A null face stored here is an answer as well: it records that opening the device file
    // failed, and ends the search before the fallbacks are tried.
    if (own != table.end())
        return own->second;
    for (Font* fallback : fallbacks)
    {
        if (!fallback)
            continue;
        // A face found in a fallback font is returned but not copied into this table. The fallback
        // owns it, and a second entry would close it twice.
        auto found = fallback->m_FaceTable.find(key);
        if (found != fallback->m_FaceTable.end())
            return found->second;
    }
    const std::map<FontFaceKey, OSFontLocation>& osTable = GetOSFontTable();
    auto os = osTable.find(key);
    if (os == osTable.end() || os->second.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (!g_Library || FT_New_Face(g_Library, os->second.path.c_str(), os->second.faceIndex, &face) != 0)
        face = nullptr;
    // The face now belongs to this table and is closed by CloseFontFaces. Failures are stored too,
    // so a broken file is not opened again for each character.
    table[key] = face;
    return face;
}

FT_Face FindFaceWithRegularFallback(FontFaceTable& table, const FontFaceKey& key, const std::vector<Font*>& fallbacks,
                                    unsigned character)
{
    FT_Face face = GetFontFace(table, key, fallbacks);
    // Index 0 is FreeType's missing glyph, so a face that would draw only that is passed over.
    if (face && FT_Get_Char_Index(face, character) != 0)
        return face;
    // A styled request may settle for the regular face, because GetCharacterBitmap can widen or
    // slant its outlines to imitate the style.
    if (key.style != 0)
    {
        face = GetFontFace(table, FontFaceKey{key.name, 0}, fallbacks);
        if (face && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

bool RemoveFirst(std::string& text, const char* word)
{
    size_t at = text.find(word);
    if (at == std::string::npos)
        return false;
    text.erase(at, std::strlen(word));
    return true;
}

std::vector<Font*> ResolveFallbacks(const Font& font)
{
    std::vector<Font*> fonts;
    for (const PPtr<Font>& reference : font.m_FallbackFonts)
        if (Font* fallback = reference.Get())
            fonts.push_back(fallback);
    return fonts;
}
} // namespace

// Entries may be null after a failed open and are skipped. Clearing the table keeps a second call
// from closing the same faces again.
void CloseFontFaces(FontFaceTable& table)
{
    for (auto& entry : table)
        if (entry.second)
            FT_Done_Face(entry.second);
    table.clear();
}

void InitializeFontEngine()
{
    InitSystemFonts();
    if (!g_Library && CreateFreeTypeLibrary(g_Library) != 0)
        LogFontError("Could not initialize FreeType");
    // Set even when the library could not be created, so code that needs FreeType tests g_Library
    // and not this flag.
    g_Initialized = true;
}

void CleanupFontEngine()
{
    // Fonts still alive give up their faces before the library that made them goes.
    std::vector<Object*> fonts;
    Object::FindObjectsOfClass(Font::kClassID, &fonts, 0);
    for (Object* object : fonts)
        CloseFontFaces(static_cast<Font*>(object)->m_FaceTable);
    if (g_HasConvertedBitmap)
    {
        // The bitmap's buffer was allocated through the library and has to be released while the
        // library still exists.
        FT_Bitmap_Done(g_Library, &g_ConvertedBitmap);
        g_HasConvertedBitmap = false;
    }
    if (g_Initialized)
    {
        if (g_Library)
            DestroyFreeTypeLibrary(g_Library);
        g_Library = nullptr;
        g_Initialized = false;
    }
    ResetOSFontTable();
    CleanupSystemFonts();
}

bool IsFontEngineInitialized()
{
    return g_Initialized;
}

// Opens the font file held in m_FontData. FreeType reads those bytes in place without copying
// them, so the vector must not change while the faces are open. Without data or a library, the
// font keeps its table and relies on its names.
void LoadDynamicFontData(Font& font)
{
    if (font.m_FontData.empty() || !g_Library)
        return;
    // Faces opened from earlier data read its bytes, which a new load replaced: the
    // table starts again (device faces reopen on demand).
    CloseFontFaces(font.m_FaceTable);
    FT_Face face = nullptr;
    const auto* bytes = reinterpret_cast<const FT_Byte*>(font.m_FontData.data());
    const auto size = static_cast<FT_Long>(font.m_FontData.size());
    if (FT_New_Memory_Face(g_Library, bytes, size, 0, &face) != 0)
    {
        LogFontError("Failed to load font from memory");
        return;
    }
    if (!face->family_name)
    {
        // FreeType frees the family name with the face: it must come from its allocator.
        static const char kUnreadable[] = "Unreadeable font name.";
        face->family_name = static_cast<FT_String*>(FontEngineAlloc(nullptr, sizeof(kUnreadable)));
        std::memcpy(face->family_name, kUnreadable, sizeof(kUnreadable));
    }
    std::string name = face->family_name;
    // The embedded family goes to the front so that the search tries it before device fonts.
    // Loading the same data again finds it there and does not add it twice.
    if (font.m_FontNames.empty() || font.m_FontNames.front() != name)
        font.m_FontNames.insert(font.m_FontNames.begin(), name);
    int style = StyleBitsOf(face->style_flags);
    FT_Face& slot = font.m_FaceTable[FontFaceKey{name, style}];
    if (slot && slot != face)
        FT_Done_Face(slot);
    slot = face;
    // If the only embedded face is bold or italic, plain requests would not find it. The same data
    // is therefore opened a second time under style 0; sharing one face between both entries would
    // close it twice.
    if (style != 0)
    {
        FT_Face regular = nullptr;
        if (FT_New_Memory_Face(g_Library, bytes, size, 0, &regular) != 0)
            regular = nullptr;
        FT_Face& regularSlot = font.m_FaceTable[FontFaceKey{name, 0}];
        if (regularSlot)
            FT_Done_Face(regularSlot);
        regularSlot = regular;
    }
}

int32_t GetLoadFlagsForRenderingMode(int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        // This flag also carries the render mode in bits 16 to 19, which GetCharacterBitmap takes
        // out again when it renders the outline.
        return FT_LOAD_TARGET_MONO;
    default:
        LogFontError("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

FT_Face FindFaceForCharacter(FontFaceTable& table, const std::vector<std::string>& names,
                             const std::vector<Font*>& fallbacks, int style, unsigned character)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFaceWithRegularFallback(table, FontFaceKey{name, style}, fallbacks, character))
            return face;
        // Style words inside a name become style bits: "DejaVu Sans Bold" with style 0 is searched
        // as family "DejaVu Sans" in bold. The full name is tried first, for families that really
        // are called that.
        FontFaceKey derived{name, style};
        if (RemoveFirst(derived.name, " Bold"))
            derived.style |= kTextStyleBold;
        if (RemoveFirst(derived.name, " Italic"))
            derived.style |= kTextStyleItalic;
        if (FT_Face face = FindFaceWithRegularFallback(table, derived, fallbacks, character))
            return face;
    }
    // These families are tried only after all of the font's own names have failed for this
    // character.
    for (const std::string& family : GetFontFallbacks())
        if (FT_Face face = FindFaceWithRegularFallback(table, FontFaceKey{family, style}, fallbacks, character))
            return face;
    return nullptr;
}

// The returned pixels belong to the face's glyph slot or to the shared conversion bitmap, so the
// caller must use or copy them before the next call. Null also covers glyphs without pixels, such
// as a space, and in that case the advance and rectangle have already been filled in.
const uint8_t* GetCharacterBitmap(Font& font, unsigned& width, unsigned& rows, int& pitch, Rectf& vert,
                                  float& advance, unsigned character, int size, unsigned style)
{
    if (size == 0)
        size = font.m_FontSize;
    const int styleBits = static_cast<int>(style & 3u);
    FT_Face face = FindFaceForCharacter(font.m_FaceTable, font.m_FontNames, ResolveFallbacks(font), styleBits,
                                        character);
    if (!face)
    {
        Object* builtin = GetBuiltinResourceStore().GetResource(Font::kClassID, "Arial.ttf");
        if (builtin && Object::IsDerivedFrom(builtin->GetStoredClassID(), Font::kClassID))
        {
            Font& arial = *static_cast<Font*>(builtin);
            // Only the face table and fallback fonts change to the default font's; the names
            // searched are still those of the requesting font, followed by the general fallback
            // families.
            face = FindFaceForCharacter(arial.m_FaceTable, font.m_FontNames, ResolveFallbacks(arial), styleBits,
                                        character);
        }
    }
    if (!face)
        return nullptr;

    FT_Matrix matrix;
    // The matrix is in 16.16 fixed point. A missing bold is imitated by stretching x by 1.25
    // (0x14000), a missing italic by shifting x by a quarter of the height (0x4000), so a point 16
    // pixels up moves 4 to the right. A face that already has the style is left alone.
    matrix.xx = (styleBits & kTextStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD) ? 0x14000 : 0x10000;
    matrix.xy = (styleBits & kTextStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // The face remembers its transform, so it is set on each call; otherwise a regular glyph would
    // inherit the slant of the italic one drawn before it.
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes that cannot be drawn (not positive) or whose glyphs no font texture could
    // hold (a font record may carry any size) draw nothing.
    if (size <= 0 || size > kMaxRasterSize)
        return nullptr;
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: size 16 becomes 1024.
    const double height26 = static_cast<double>(size) * 64.0;
    // A face keeps its size between calls: it is set again only when it differs.
    const FT_Size_Metrics& metrics = face->size->metrics;
    if ((metrics.x_ppem != size || metrics.y_ppem != size) &&
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(height26), 72, 72) != 0)
        return nullptr;
    FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0)
        return nullptr;
    const int32_t flags = GetLoadFlagsForRenderingMode(font.m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // An embedded bitmap needs no rendering. Outlines use the mode taken from the load flags: the
    // mono flag gives 2, one bit per pixel, and the others give 0, normal grey.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
        if (FT_Render_Glyph(slot, static_cast<FT_Render_Mode>((flags >> 16) & 15)) != 0)
            return nullptr;
    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_HasConvertedBitmap)
        {
            FT_Bitmap_New(&g_ConvertedBitmap);
            g_HasConvertedBitmap = true;
        }
        // Unpacks the pixels to one byte each, with rows padded to a multiple of 4: a width of 5
        // gives a pitch of 8. Rows must therefore be stepped by pitch, not width.
        if (FT_Bitmap_Convert(g_Library, bitmap, &g_ConvertedBitmap, 4) != 0)
            return nullptr;
        bitmap = &g_ConvertedBitmap;
        // Converted values run from 0 to num_grays - 1 and are stretched to 0..255. Two levels
        // turn 1 into 255; sixteen levels multiply by 17.
        if (bitmap->num_grays != 256 && bitmap->num_grays > 1)
        {
            const double scale = 1.0 / (bitmap->num_grays - 1) * 255.0;
            // The pitch is negative when rows run upwards, so its absolute value gives the buffer
            // size.
            const size_t count = size_t(bitmap->rows) * size_t(std::abs(bitmap->pitch));
            for (size_t i = 0; i < count; ++i)
                bitmap->buffer[i] = static_cast<uint8_t>(static_cast<int>(scale * bitmap->buffer[i]));
        }
    }
    width = bitmap->width;
    rows = bitmap->rows;
    pitch = bitmap->pitch;
    // The rectangle starts at the glyph's top edge, lowered by the ascent, and its negative height
    // runs down. A top of 12 with ascent 15 and 12 rows starts at -3 and ends at -15.
    vert = Rectf(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - font.m_Ascent,
                 static_cast<float>(bitmap->width), -static_cast<float>(bitmap->rows));
    // The advance comes in 1/64 pixel and is rounded to whole pixels with halves going up: 600 is
    // 9.375 and gives 9, 608 is 9.5 and gives 10.
    advance = static_cast<float>(std::floor(static_cast<double>(slot->metrics.horiAdvance) * 0.015625 + 0.5));
    if (size_t(width) * rows == 0)
        return nullptr;
    return bitmap->buffer;
}

const std::map<FontFaceKey, OSFontLocation>& GetOSFontTable()
{
    // Built on first use, since it may have to read every device font. The reference stays good
    // until ResetOSFontTable.
    if (!g_OSFontTable)
        BuildOSFontTable();
    return *g_OSFontTable;
}

void ResetOSFontTable()
{
    delete g_OSFontTable;
    g_OSFontTable = nullptr;
}

bool ReadFontFileInfo(const std::string& path, std::string& family, std::string& styleName, int& styleFlags,
                      int& faceFlags, int faceIndex, int& faceCount)
{
    SystemFontFaceFacts facts;
    // The catalogue can answer without opening the file; FreeType is used only when it has no
    // entry.
    if (LookupSystemFontCatalogue(SystemFontCatalogueKey(path), faceIndex, facts))
    {
        // The count is passed on even when this face is absent, so the caller's loop can go on to
        // the later faces of the file.
        faceCount = facts.faceCount;
        if (!facts.facePresent)
            return false;
        family = facts.familyName;
        styleName = facts.styleName;
        styleFlags = facts.styleFlags;
        faceFlags = facts.faceFlags;
        return true;
    }
    FT_Face face = nullptr;
    if (!g_Library || FT_New_Face(g_Library, path.c_str(), faceIndex, &face) != 0)
        return false;
    faceCount = static_cast<int>(face->num_faces);
    bool described = false;
    // A face without a family name cannot be given a key, so it is reported as not described,
    // though the face count has been set.
    if (face->family_name)
    {
        family = face->family_name;
        // A std::string must not be built from a null pointer, and the style name is optional.
        styleName = face->style_name ? face->style_name : "";
        styleFlags = static_cast<int>(face->style_flags);
        faceFlags = static_cast<int>(face->face_flags);
        described = true;
    }
    // The names were copied into strings above, because closing the face frees FreeType's own
    // copies.
    FT_Done_Face(face);
    return described;
}
