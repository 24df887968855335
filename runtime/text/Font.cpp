/*
 * Stores a font's characters and answers lookups by code, size and style for layout and drawing.
 * Loading reads the record, converts old-style measurements if needed, and then builds two lookups
 * from m_CharacterRects: a 256-entry table for low indices at the font's own size and plain style,
 * and a sorted vector for the other keys. Characters added later go into both the list and the
 * lookups, so the two stay in step. Dynamic fonts also open their faces and reset their texture at
 * load. Changes are passed on to text meshes, the text cache and optional hooks, and the
 * registration functions at the end connect the text classes to engine start-up and clean-up.
 */
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/GUIText.h"
#include "runtime/text/TextMesh.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/shaders/Material.h"
#include "runtime/player/PlayerStartup.h"

#include <algorithm>
#include <cmath>
#include <limits>

int TextureRebuildDepth = 0;

namespace
{
// Starts with null pointers, which is why each use tests its hook before the call.
FontHooks g_FontHooks;

void LogFontError(const char* message)
{
    LogEngineMessage(message, 0, __FILE__, __LINE__, 1);
}

// Lookup order of the character map: index (unsigned), size, style (unsigned).
bool CharacterKeyLess(const CharacterInfo& a, unsigned index, int size, unsigned style)
{
    // The unsigned comparison places negative indices after the positive ones. Insertion and
    // search both rely on this same order; if one of them differed, the binary search would miss
    // entries.
    if (static_cast<unsigned>(a.index) != index)
        return static_cast<unsigned>(a.index) < index;
    if (a.size != size)
        return a.size < size;
    return static_cast<unsigned>(a.style) < style;
}

bool SameKey(const CharacterInfo& a, unsigned index, int size, unsigned style)
{
    return static_cast<unsigned>(a.index) == index && a.size == size && static_cast<unsigned>(a.style) == style;
}

// A float read from a record as an int, truncated toward zero (NaN reads 0, values
// beyond the range of int are clamped).
int TruncateToInt(float value)
{
    // NaN is the one float value that does not equal itself.
    if (!(value == value))
        return 0;
    // As a float this constant is 2147483648, the first value an int cannot hold. Testing for it
    // before the cast matters because converting an out-of-range float is undefined.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
} // namespace

void SetFontHooks(const FontHooks* hooks)
{
    // The struct is copied, so the caller's need not outlive the call; passing null puts the empty
    // hooks back.
    g_FontHooks = hooks ? *hooks : FontHooks();
}

// The table has its 256 entries from construction on, so FindCharacter may index it even before
// PostLoad has built the lookups.
Font::Font(MemoryLabel label, int mode) : NamedObject(label, mode), m_AsciiCharacters(256)
{
    ResetPackingState();
}

Font::~Font()
{
    // Faces opened from memory read m_FontData while they live. The destructor body runs before
    // the members are destroyed, so the faces are closed while those bytes still exist.
    CloseFontFaces(m_FaceTable);
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the layout of the record. m_ConvertCase must come before the
    // character list, because IsDynamic reads it to decide how that list is handled.
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // A dynamic font's characters exist only at run time: none are written, and stored
    // ones are read and dropped.
    if constexpr (TransferFunction::IsWriting())
    {
        if (IsDynamic())
        {
            // An empty list is written instead of skipping the field, so the record has the same
            // fields for both kinds of font.
            std::vector<CharacterInfo> none;
            transfer.Transfer(none, "m_CharacterRects");
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else if constexpr (TransferFunction::IsReading())
    {
        if (IsDynamic())
        {
            // The stored list still has to be read into something, so that the fields after it are
            // found at the right place.
            std::vector<CharacterInfo> dropped;
            transfer.Transfer(dropped, "m_CharacterRects");
            m_CharacterRects.clear();
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", kMetaHideInEditor);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kMetaHideInEditor);
    transfer.Transfer(m_PixelScale, "m_PixelScale", kMetaHideInEditor);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", kMetaHideInEditor);
    transfer.Align();
    // The record holds the size as a float while the class keeps an int, so it goes through a
    // local that is copied back only when reading.
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaHideInEditor);
    if constexpr (TransferFunction::IsReading())
        m_FontSize = TruncateToInt(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaHideInEditor);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaHideInEditor);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaHideInEditor);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaHideInEditor);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

void Font::RegisterClass()
{
    EnsureClassRegistered(kClassNamedObject);
    RegisterClassRecordOf<Font>("Font", false);
}

// ---- lookup ----

int Font::GetGlyphIndex(unsigned character) const
{
    unsigned code = character;
    // Conversion keeps only the low byte and sign-extends it. With mode 2, 'A' (0x41) becomes
    // 0x61, while 0xE9 becomes -23. Dynamic fonts hold -2 in m_ConvertCase and so keep the full
    // code.
    if (m_ConvertCase == 2)
    {
        unsigned low = code & 0xFFu;
        if (low >= 'A' && low <= 'Z')
            low |= 0x20u;
        code = static_cast<unsigned>(static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(low))));
    }
    else if (m_ConvertCase == 1)
    {
        unsigned low = code & 0xFFu;
        if (low >= 'a' && low <= 'z')
            low &= 0xDFu;
        code = static_cast<unsigned>(static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(low))));
    }
    // The subtraction is unsigned and may wrap: code 10 with offset 32 gives -22. Seen as unsigned
    // again in FindCharacter, that lies far above 255 and so misses the ASCII table.
    return static_cast<int>(code - static_cast<unsigned>(m_AsciiStartOffset));
}

// The pointer leads into one of the two lookup vectors and is good only until an entry is inserted
// or the lookups are rebuilt.
const CharacterInfo* Font::FindCharacter(unsigned character, int size, unsigned style) const
{
    // Entries made at the font's own size are stored with size 0, so a request for that size by
    // number must be turned into the same key.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        LogFontError("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
    const unsigned index = static_cast<unsigned>(GetGlyphIndex(character));
    // This path returns an entry even for a character the font lacks; such an entry has its
    // default zero width. Callers that need to know about presence must test for that, as
    // HasCharacterInTexture does.
    if (index <= 255 && size == 0 && style == 0)
        return &m_AsciiCharacters[index];
    // The searched value 0 is a placeholder. The real key is captured by the lambda, which spares
    // building a CharacterInfo for the comparison.
    auto found = std::lower_bound(m_CharacterMap.begin(), m_CharacterMap.end(), 0,
                                  [&](const CharacterInfo& entry, int) { return CharacterKeyLess(entry, index, size, style); });
    if (found != m_CharacterMap.end() && SameKey(*found, index, size, style))
        return &*found;
    return nullptr;
}

bool Font::GetCharacterRenderInfo(unsigned character, int size, unsigned style, Rectf& vert, Rectf& uv,
                                  bool& flipped) const
{
    const CharacterInfo* entry = FindCharacter(character, size, style);
    if (!entry)
    {
        vert = Rectf(0, 0, 0, 0);
        uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return false;
    }
    vert = entry->vert;
    uv = entry->uv;
    flipped = entry->flipped;
    return true;
}

bool Font::HasCharacterInTexture(unsigned character, int size, unsigned style)
{
    const CharacterInfo* entry = FindCharacter(character, size, style);
    if (!entry)
        return false;
    // The address tells which lookup answered. Zero width means absent only in the ASCII table; an
    // entry in the sorted map is there because it was added.
    const bool inAsciiTable = entry >= m_AsciiCharacters.data() && entry < m_AsciiCharacters.data() + 256;
    if (inAsciiTable && entry->width == 0.0f)
        return false;
    // The frame is marked on the lookup's copy of the entry, not on the one in m_CharacterRects.
    const_cast<CharacterInfo*>(entry)->lastUsedFrame = FontCacheFrameCounter;
    return true;
}

bool Font::HasCharacter(unsigned character, int size, unsigned style)
{
    // For a dynamic font the answer does not depend on the texture: a renderable character counts
    // as present before it has been rasterised.
    if (IsDynamic())
        return IsRenderableCharacter(character);
    return HasCharacterInTexture(character, size, style);
}

float Font::GetCharacterWidth(unsigned character, int size, unsigned style) const
{
    const CharacterInfo* entry = FindCharacter(character, size, style);
    // An absent character in the ASCII range also gives 0, since its default entry has zero width.
    return entry ? m_Kerning * entry->width : 0.0f;
}

float Font::GetLineSpacingForSize(int size) const
{
    // Spacing grows in proportion to size: spacing 18 at font size 16 becomes 36 at size 32. When
    // either size is 0 the stored spacing is returned unscaled.
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * static_cast<float>(size) / static_cast<float>(m_FontSize);
    return m_LineSpacing;
}

float Font::GetSizeForLineSpacing(float spacing) const
{
    // The inverse of the scaling above: spacing 36 with font size 16 and m_LineSpacing 18 gives
    // size 32.
    return spacing * static_cast<float>(m_FontSize) / m_LineSpacing;
}

Texture2D* Font::GetTexture2D() const
{
    Object* object = ResolveObjectPPtr(m_Texture.GetInstanceID());
    // m_Texture can refer to any kind of texture, so the class is checked before the cast; other
    // kinds give null.
    if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), Texture2D::kClassID))
        return nullptr;
    return static_cast<Texture2D*>(object);
}

void Font::AddCharacterEntry(const Rectf& uv, const Rectf& vert, float width, unsigned character, bool flipped,
                             int size, unsigned style)
{
    CharacterInfo entry;
    // No case conversion happens here, unlike in GetGlyphIndex. The two agree for dynamic fonts,
    // whose m_ConvertCase of -2 selects neither conversion.
    entry.index = static_cast<int>(character - static_cast<unsigned>(m_AsciiStartOffset));
    entry.uv = uv;
    entry.vert = vert;
    entry.width = width;
    entry.size = size == m_FontSize ? 0 : size;
    entry.style = static_cast<int>(style);
    entry.lastUsedFrame = FontCacheFrameCounter;
    entry.flipped = flipped;
    m_CharacterRects.push_back(entry);
    InsertIntoLookup(entry);
}

void Font::InsertIntoLookup(const CharacterInfo& entry)
{
    if (entry.index >= 0 && entry.index <= 255 && entry.size == 0 && entry.style == 0)
    {
        // In this table a later entry replaces an earlier one with the same index, whereas the
        // sorted map below keeps the first.
        m_AsciiCharacters[static_cast<size_t>(entry.index)] = entry;
        return;
    }
    const unsigned index = static_cast<unsigned>(entry.index);
    const unsigned style = static_cast<unsigned>(entry.style);
    auto at = std::lower_bound(m_CharacterMap.begin(), m_CharacterMap.end(), 0, [&](const CharacterInfo& e, int) {
        return CharacterKeyLess(e, index, entry.size, style);
    });
    if (at != m_CharacterMap.end() && SameKey(*at, index, entry.size, style))
        return; // the first entry of a key stays
    m_CharacterMap.insert(at, entry);
}

void Font::BuildCharacterLookup()
{
    // Refilling with default entries sets the widths back to 0, which marks characters as absent
    // until they are inserted again.
    m_AsciiCharacters.assign(256, CharacterInfo());
    m_CharacterMap.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // A stored index of -1 means the record's position is its index, so the third record gets
        // 2. It is written back to the list, so later rebuilds see the resolved value.
        if (m_CharacterRects[i].index == -1)
            m_CharacterRects[i].index = static_cast<int>(i);
        InsertIntoLookup(m_CharacterRects[i]);
    }
}

// Turns measurements relative to the texture width into pixels. With m_PixelScale -16 and a
// 256-wide texture the scale is 0.0625: quads become 16 by -16, a width of 0.5 becomes 8 and a
// line spacing of 1 becomes 16. The new m_PixelScale is positive, so a further PostLoad does not
// convert again.
void Font::ConvertOldStyleRecord()
{
    Texture* texture = m_Texture.Get();
    // Without a texture of its own the font takes the width from its material's _MainTex; with
    // neither, the scale is 1 and the stored widths stay as they are.
    if (!texture)
        if (Vanta::Material* material = m_DefaultMaterial.Get())
        {
            auto& environments = material->GetSavedProperties().m_TexEnvs;
            auto found = environments.find(FastPropertyName("_MainTex"));
            if (found != environments.end())
                texture = found->second.m_Texture.Get();
        }
    const float scale = texture ? -m_PixelScale / static_cast<float>(texture->GetDataWidth()) : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& entry : m_CharacterRects)
    {
        entry.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
        entry.width = entry.width / scale;
    }
    m_LineSpacing = m_LineSpacing / scale;
}

void Font::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Conversion comes before the lookups are built, because these hold copies of the entries and
    // would otherwise keep the old measurements.
    if (m_PixelScale < 0.0f)
        ConvertOldStyleRecord();
    BuildCharacterLookup();
    if (IsDynamic())
    {
        // The face search walks the names in order, so an empty list gets one family to try.
        if (m_FontNames.empty())
        {
            LogFontError("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadDynamicFontData(*this);
        ResetDynamicTexture();
    }
    // Bit 0 of the mode suppresses the notification, leaving existing text meshes as they are
    // after this load.
    if (!(mode & 1))
        NotifyTextMeshesFontChanged();
}

void NotifyTextMeshesFontChanged()
{
    RebuildAllTextMeshes();
    if (g_FontHooks.rebuildTextMeshes)
        g_FontHooks.rebuildTextMeshes();
}

void Font::NotifyTextureRebuilt()
{
    if (g_FontHooks.textureRebuilt)
        g_FontHooks.textureRebuilt(*this);
}

void FlushTextCacheThroughHook()
{
    // The cache's meshes were laid out on the old texture.
    TextGeneratorCache::FlushAll();
    if (g_FontHooks.flushTextCache)
        g_FontHooks.flushTextCache();
}

namespace
{
// Engine clean-up: the cached layouts go with the fonts they were laid out with.
void CleanupTextClasses()
{
    // Cached layouts are dropped before the font engine closes the faces of the fonts they came
    // from.
    TextGeneratorCache::FlushAll();
    CleanupFontEngine();
    // The GUI texts' default font was one of them.
    ForgetGUITextDefaultFont();
}
} // namespace

void RegisterTextClasses()
{
    RegisterClassCallbacks(Font::kClassID, &Font::RegisterClass, &InitializeFontEngine, nullptr,
                           &CleanupTextClasses);
    // The text mesh's clean-up has nothing to do: its one handler goes with the message table.
    RegisterClassCallbacks(TextMesh::kClassID, &TextMesh::RegisterClass, &TextMesh::InitClass, nullptr, [] {});
    RegisterClassCallbacks(GUIText::kClassID, &GUIText::RegisterClass, nullptr, nullptr, nullptr);
}

void InstallTextEngine()
{
    AddClassRegistration(&RegisterTextClasses);
}

Font* ResolveFontPPtr(InstanceID instanceID)
{
    Object* object = ResolveObjectPPtr(instanceID);
    // A live object of another class gives null too, so callers need only one test before using
    // the result.
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), Font::kClassID))
        return nullptr;
    return static_cast<Font*>(object);
}
