#pragma once
// The font asset. A static font carries pre-rendered characters in its texture; a
// dynamic font (m_ConvertCase -2) carries a font file's bytes and the names of system
// fonts, and rasterises characters on demand through the font engine into one Alpha8
// texture, packed in square cells (the glyph cache). Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/text/FontEngine.h"
#include "runtime/text/TextFormat.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vanta
{
class Material;
}
class Texture;
class Texture2D;

// One character of a font.
struct CharacterInfo
{
    int index = -1;     // glyph index (code minus m_AsciiStartOffset); -1 stored: its position
    Rectf uv{0, 0, 0, 0};   // texture rectangle (height may be negative)
    Rectf vert{0, 0, 0, 0}; // quad relative to the pen, y up
    float width = 0.0f;     // advance before m_Kerning
    int size = 0;           // pixel size made for; 0 = the font's own (not stored)
    int style = 0;          // style bits made for (not stored)
    int lastUsedFrame = 0;  // frame counter when last requested (not stored)
    bool flipped = false;   // the image is stored rotated

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(reinterpret_cast<uint32_t&>(index), "index"); // declared unsigned
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};

// The frame counter the player loop advances after rendering; entries whose
// lastUsedFrame equals it were used this frame.
extern int FontCacheFrameCounter;
// Nested texture-rebuild notifications running (0 when none).
extern int TextureRebuildDepth;

// What a font reaches above its layer, installed at start-up. Without hooks nothing
// happens. A texture rebuild flushes the layer's own text generator cache and rebuilds
// its text meshes first.
struct FontHooks
{
    // Runs after the text generator cache was flushed.
    void (*flushTextCache)() = nullptr;
    // Runs after every text mesh was rebuilt.
    void (*rebuildTextMeshes)() = nullptr;
    // Runs the script side's texture-rebuilt callback of the font.
    void (*textureRebuilt)(Font& font) = nullptr;
};
void SetFontHooks(const FontHooks* hooks);

class Font : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 128;
    static constexpr int kDynamicConvertCase = -2;
    static constexpr unsigned kMaxDynamicTextureSize = 4096;

    Font(MemoryLabel label, int mode);
    ~Font() override;
    void PostLoad(int mode) override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();

    // ---- character lookup ----
    int GetGlyphIndex(unsigned character) const;
    // An absent character gives two zero rectangles and false.
    bool GetCharacterRenderInfo(unsigned character, int size, unsigned style, Rectf& vert, Rectf& uv,
                                bool& flipped) const;
    // Present in the lookups; a hit is marked as used this frame.
    bool HasCharacterInTexture(unsigned character, int size, unsigned style);
    bool HasCharacter(unsigned character, int size = 0, unsigned style = 0);
    float GetCharacterWidth(unsigned character, int size = 0, unsigned style = 0) const;
    float GetLineSpacingForSize(int size) const;
    float GetSizeForLineSpacing(float spacing) const;
    Texture2D* GetTexture2D() const;

    void AddCharacterEntry(const Rectf& uv, const Rectf& vert, float width, unsigned character, bool flipped,
                           int size, unsigned style);
    void InsertIntoLookup(const CharacterInfo& entry);
    void BuildCharacterLookup();

    // ---- dynamic glyph cache ----
    // Makes every renderable character of the text present at the sizes and styles the
    // format records give; false when the texture cannot be made large enough.
    // A size that markup asks for above GetMaxMarkupSize is not rasterised: the request
    // logs the texture error and answers false (the other characters are still made present).
    bool RequestCharacters(const uint16_t* characters, int length, int size, unsigned style,
                           const TextFormatChange* changes = nullptr, size_t changeCount = 0);
    // The largest pixel size markup may ask for: a rebuild sizes the cache's cells for four
    // glyphs of the largest size on a line, so past a quarter of the largest texture the
    // cache cannot hold one line of them.
    static int GetMaxMarkupSize();
    bool ResetDynamicTexture();
    bool PackCharacter(unsigned character, int size, unsigned style);
    void GrowDynamicTexture(int largestSize);
    void ResetPackingState();
    bool IsAreaFree(int x, int y, int width, int height) const;
    void NotifyTextureRebuilt();

    bool IsDynamic() const { return m_ConvertCase == kDynamicConvertCase; }

    // ---- fields ----
    struct PackedRect
    {
        int x, y, width, height;
    };
    struct FreePositionOrder
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            int64_t sa = int64_t(a.first) + a.second, sb = int64_t(b.first) + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };
    using FreePositions = std::set<std::pair<int, int>, FreePositionOrder>;

    std::map<std::pair<uint16_t, uint16_t>, float> m_KerningValues;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_AsciiStartOffset = 0;
    int m_FontSize = 0;
    int m_ConvertCase = 0;
    PPtr<Vanta::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_CharacterMap; // sorted by (index unsigned, size, style unsigned)
    std::vector<CharacterInfo> m_AsciiCharacters;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<PackedRect> m_PlacedRects;
    FreePositions m_FreePositions;
    FreePositions::iterator m_SearchPosition;
    unsigned m_TextureWidth = 256;
    unsigned m_TextureHeight = 256;
    unsigned m_CellSize = 1;
    unsigned m_CellIndex = 0;
    unsigned m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int m_FontRenderingMode = 0;
    FontFaceTable m_FaceTable;

private:
    // One bit per pixel of the current cell covered by a placed rectangle (rows of 64-bit
    // words), kept in step with m_PlacedRects for the area tests; rectangles without
    // area are tested one by one.
    mutable std::vector<uint64_t> m_Occupancy;
    mutable std::vector<PackedRect> m_FlatRects;
    mutable unsigned m_OccupancyCell = 0;
    mutable size_t m_OccupancyRects = 0;

    const CharacterInfo* FindCharacter(unsigned character, int size, unsigned style) const;
    // Brings the occupancy bits of the current cell up to m_PlacedRects.
    void SyncOccupancy() const;
    unsigned CellCount() const;
    void ConvertOldStyleRecord();
};

// Rebuilds every text mesh, then runs the hook (after a font changed).
void NotifyTextMeshesFontChanged();

// Enters the Font and TextMesh classes with their callbacks (the font engine's start-up,
// the text mesh's message handler; at clean-up the text cache and the font engine).
void RegisterTextClasses();
// At start-up, before the engine starts: the text layer's classes.
void InstallTextEngine();

// The font a reference held as an instance id names: none for 0, the live object, else
// the one loaded for the id; none when that is not a font.
Font* ResolveFontPPtr(InstanceID instanceID);
