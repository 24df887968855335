// The dynamic glyph cache of a Font: characters rasterised on demand and packed into
// square cells of the font's Alpha8 texture; a full texture is rebuilt with the
// characters used this frame, then grown.
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/text/Font.h"
#include "runtime/text/FontGlyphSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

void FlushTextCacheThroughHook();

namespace
{
GlyphSource g_GlyphSource = nullptr;

// The smallest power of two >= n on 32 bits; 0 for 0.
unsigned NextPowerOfTwo(unsigned n)
{
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

// Padding and spacing as packing uses them: a record may carry any value, but a
// rectangle must stay inside its cell, so they are kept within 0..4096.
int PackingMargin(int value)
{
    return std::clamp(value, 0, static_cast<int>(Font::kMaxDynamicTextureSize));
}

constexpr const char* kTextureTooSmallMessage =
    "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
    "Try using less text or a smaller font size.";

// The largest texture the font may grow to: the device's limit, at most 4096.
unsigned DynamicTextureLimit()
{
    return std::min<unsigned>(static_cast<unsigned>(std::max(GetGraphicsCaps().maxTextureSize, 1)),
                              Font::kMaxDynamicTextureSize);
}

TextureColorSpace UploadColorSpace(const Texture2D& texture)
{
    return static_cast<TextureColorSpace>(GetActiveColorSpace() == 1 ? texture.GetStoredColorSpace() : 0);
}
} // namespace

void SetGlyphSourceForTests(GlyphSource source)
{
    g_GlyphSource = source;
}

void Font::ResetPackingState()
{
    m_PlacedRects.clear();
    m_OccupancyCell = 0; // rebuilt at the next area test
    m_FreePositions.clear();
    m_FreePositions.insert({0, 0});
    m_SearchPosition = m_FreePositions.begin();
}

unsigned Font::CellCount() const
{
    if (m_CellSize == 0)
        return 0;
    return (m_TextureWidth / m_CellSize) * (m_TextureHeight / m_CellSize);
}

namespace
{
bool Overlaps(const Font::PackedRect& r, int x, int y, int width, int height)
{
    return r.x + r.width > x && r.y + r.height > y && r.x < x + width && r.y < y + height;
}

// The bits [from, to) of one row.
uint64_t RowMask(int word, int from, int to)
{
    uint64_t mask = ~uint64_t(0);
    if (word == from >> 6)
        mask &= ~uint64_t(0) << (from & 63);
    if (word == (to - 1) >> 6)
        mask &= ~uint64_t(0) >> (63 - ((to - 1) & 63));
    return mask;
}
} // namespace

namespace
{
// Where a free rectangle ends when it moves one pixel at a time toward 1 along one axis
// (x, or y when `vertical`) while it stays free: found in one pass over the placed
// rectangles instead of one area test a pixel. `at` is its position on that axis,
// `across` on the other, `length` and `breadth` its extent along and across. A placed
// rectangle sharing its rows (columns) blocks the positions from which the two would
// overlap, those from its start - length + 1 to its end - 1; the first blocked one
// below `at` stops the move just above it.
int SlideFree(const std::vector<Font::PackedRect>& placed, int at, int across, int length, int breadth,
              bool vertical)
{
    if (at <= 1)
        return at;
    int64_t stop = 1;
    for (const Font::PackedRect& r : placed)
    {
        const int64_t start = vertical ? r.y : r.x, extent = vertical ? r.height : r.width;
        const int64_t side = vertical ? r.x : r.y, sideExtent = vertical ? r.width : r.height;
        if (!(side + sideExtent > across && side < int64_t(across) + breadth))
            continue;
        const int64_t blocked = std::min<int64_t>(int64_t(at) - 1, start + extent - 1);
        if (blocked >= start - length + 1)
            stop = std::max(stop, blocked + 1);
    }
    return static_cast<int>(stop);
}
} // namespace

void Font::SyncOccupancy() const
{
    const int cell = static_cast<int>(m_CellSize);
    const size_t stride = (size_t(m_CellSize) + 63) / 64;
    if (m_OccupancyCell != m_CellSize || m_OccupancyRects > m_PlacedRects.size())
    {
        m_Occupancy.assign(stride * m_CellSize, 0);
        m_FlatRects.clear();
        m_OccupancyCell = m_CellSize;
        m_OccupancyRects = 0;
    }
    for (; m_OccupancyRects < m_PlacedRects.size(); ++m_OccupancyRects)
    {
        const PackedRect& r = m_PlacedRects[m_OccupancyRects];
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, cell);
        const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.height, cell);
        if (r.width <= 0 || r.height <= 0 || x0 >= x1 || y0 >= y1)
        {
            m_FlatRects.push_back(r);
            continue;
        }
        for (int row = y0; row < y1; ++row)
        {
            uint64_t* bits = m_Occupancy.data() + size_t(row) * stride;
            for (int word = x0 >> 6; word <= (x1 - 1) >> 6; ++word)
                bits[word] |= RowMask(word, x0, x1);
        }
    }
}

bool Font::IsAreaFree(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0)
        return false;
    if (int64_t(x) + width > int64_t(m_CellSize) || int64_t(y) + height > int64_t(m_CellSize))
        return false;
    if (width <= 0 || height <= 0)
    {
        for (const PackedRect& r : m_PlacedRects)
            if (Overlaps(r, x, y, width, height))
                return false;
        return true;
    }
    SyncOccupancy();
    for (const PackedRect& r : m_FlatRects)
        if (Overlaps(r, x, y, width, height))
            return false;
    const size_t stride = (size_t(m_CellSize) + 63) / 64;
    for (int row = y; row < y + height; ++row)
    {
        const uint64_t* bits = m_Occupancy.data() + size_t(row) * stride;
        for (int word = x >> 6; word <= (x + width - 1) >> 6; ++word)
            if (bits[word] & RowMask(word, x, x + width))
                return false;
    }
    return true;
}

bool Font::ResetDynamicTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    BuildCharacterLookup();
    const unsigned limit = DynamicTextureLimit();
    if (m_TextureWidth > limit || m_TextureHeight > limit)
    {
        LogEngineMessage(kTextureTooSmallMessage, 0, __FILE__, __LINE__, 1);
        m_TextureWidth = limit;
        m_TextureHeight = limit;
        return false;
    }
    Texture2D* texture = GetTexture2D();
    if (!texture)
        return false;
    // The glyphs go straight to the device: the texture's own data never holds them.
    texture->MarkNotReloadable();
    const int width = static_cast<int>(m_TextureWidth), height = static_cast<int>(m_TextureHeight);
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded())
    {
        if (!texture->InitTexture(width, height, static_cast<int>(TextureFormat::Alpha8), 0, 1))
            return false;
        texture->UploadTexture(true);
    }
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        std::vector<uint8_t> zeros(size_t(width) * size_t(height), 0);
        device->UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), static_cast<int>(zeros.size()), 0, 0, 0,
                                       width, height, TextureFormat::Alpha8, UploadColorSpace(*texture));
    }
    ResetPackingState();
    m_CellIndex = 0;
    m_CellSize = std::min(m_TextureWidth, std::max(m_CellSize, NextPowerOfTwo(8u * static_cast<unsigned>(m_FontSize))));
    return true;
}

void Font::GrowDynamicTexture(int largestSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    m_CellSize =
        std::min(m_TextureWidth, std::max(m_CellSize, NextPowerOfTwo(4u * static_cast<unsigned>(largestSize))));
}

bool Font::PackCharacter(unsigned character, int size, unsigned style)
{
    unsigned w = 0, h = 0;
    int pitch = 0;
    Rectf vert(0, 0, 0, 0);
    float advance = 0.0f;
    const unsigned rasterStyle = style | m_DefaultStyle;
    const uint8_t* bytes = g_GlyphSource ? g_GlyphSource(*this, w, h, pitch, vert, advance, character, size, rasterStyle)
                                         : GetCharacterBitmap(*this, w, h, pitch, vert, advance, character, size,
                                                              rasterStyle);
    if (!bytes && size_t(w) * h != 0)
    {
        w = h = 0;
        advance = 0.0f;
    }
    if (w > kMaxDynamicTextureSize || h > kMaxDynamicTextureSize)
        return false; // no texture can hold it

    // Rows of the source top to bottom, whichever way its pitch runs.
    const size_t stride = size_t(pitch < 0 ? -int64_t(pitch) : pitch);
    auto sourceRow = [&](unsigned j) { return bytes + (pitch < 0 ? size_t(h - 1 - j) : size_t(j)) * stride; };

    uint8_t* copy = nullptr;
    const uint8_t* image = bytes;
    bool flipped = false;
    if (bytes && w > h)
    {
        copy = static_cast<uint8_t*>(VANTA_MALLOC(kMemTempAlloc, size_t(w) * h));
        for (unsigned j = 0; j < h; ++j)
        {
            const uint8_t* row = sourceRow(j);
            for (unsigned i = 0; i < w; ++i)
                copy[size_t(w - 1 - i) * h + (h - 1 - j)] = row[i];
        }
        std::swap(w, h);
        image = copy;
        flipped = true;
    }
    else if (bytes && (pitch < 0 || unsigned(pitch) != w))
    {
        copy = static_cast<uint8_t*>(VANTA_MALLOC(kMemTempAlloc, size_t(w) * h));
        for (unsigned j = 0; j < h; ++j)
            std::memcpy(copy + size_t(j) * w, sourceRow(j), w);
        image = copy;
    }
    else if (!bytes && w > h)
    {
        std::swap(w, h);
        flipped = true;
    }

    const int p = PackingMargin(m_CharacterPadding);
    const int spacing = PackingMargin(m_CharacterSpacing);
    vert = Rectf(vert.x - p, vert.y + p, vert.width + 2 * p, vert.height - 2 * p);
    const int W = static_cast<int>(w) + spacing + 2 * p;
    const int H = static_cast<int>(h) + spacing + 2 * p;

    // A rectangle larger than a cell fits no cell: the cells are not walked for it.
    if (W > static_cast<int>(m_CellSize) || H > static_cast<int>(m_CellSize))
    {
        if (copy)
            VANTA_FREE(kMemTempAlloc, copy);
        return false;
    }
    // Free positions from where the last search stopped, then from the first, then the
    // following cells.
    FreePositions::iterator taken = m_FreePositions.end();
    for (;;)
    {
        const bool fromFirst = m_SearchPosition == m_FreePositions.begin();
        for (auto it = m_SearchPosition; it != m_FreePositions.end(); ++it)
            if (IsAreaFree(it->first, it->second, W, H))
            {
                taken = it;
                break;
            }
        if (taken != m_FreePositions.end())
            break;
        if (!fromFirst)
        {
            m_SearchPosition = m_FreePositions.begin();
            continue;
        }
        if (m_CellIndex + 1 >= CellCount())
        {
            if (copy)
                VANTA_FREE(kMemTempAlloc, copy);
            return false;
        }
        ++m_CellIndex;
        ResetPackingState();
    }

    int x = taken->first, y = taken->second;
    x = SlideFree(m_PlacedRects, x, y, W, H, false);
    y = SlideFree(m_PlacedRects, y, x, H, W, true);
    m_PlacedRects.push_back({x, y, W, H});
    m_SearchPosition = std::next(taken);
    m_FreePositions.erase(taken);
    m_FreePositions.insert({x + W, y});
    m_FreePositions.insert({x, y + H});

    const uint64_t cellStart = uint64_t(m_CellIndex) * m_CellSize;
    const int tx = x + static_cast<int>(cellStart % m_TextureWidth);
    const int ty = y + static_cast<int>(m_CellSize * (cellStart / m_TextureWidth));

    Texture2D* texture = GetTexture2D();
    if (image && texture)
        if (GfxDevice* device = CurrentGfxDevicePtr())
            device->UploadTextureSubData2D(texture->GetTextureID(), image, static_cast<int>(size_t(w) * h), 0, tx + p,
                                           ty + p, static_cast<int>(w), static_cast<int>(h), TextureFormat::Alpha8,
                                           UploadColorSpace(*texture));

    const float tw = static_cast<float>(m_TextureWidth), th = static_cast<float>(m_TextureHeight);
    const Rectf uv(tx / tw, (ty + static_cast<int>(h) + 2 * p) / th, (static_cast<int>(w) + 2 * p) / tw,
                   -(static_cast<int>(h) + 2 * p) / th);
    AddCharacterEntry(uv, vert, advance, character, flipped, size, style);
    if (copy)
        VANTA_FREE(kMemTempAlloc, copy);
    return true;
}

namespace
{
struct CharactersInUse
{
    std::vector<uint16_t> characters;
    std::vector<int> sizes;
    std::vector<int> styles;
};
} // namespace

int Font::GetMaxMarkupSize()
{
    return static_cast<int>(DynamicTextureLimit() / 4);
}

bool Font::RequestCharacters(const uint16_t* characters, int length, int size, unsigned style,
                             const TextFormatChange* changes, size_t changeCount)
{
    if (!IsDynamic())
        return true;
    if (!m_Texture.Get() && !ResetDynamicTexture())
        return false;
    const int maxMarkupSize = GetMaxMarkupSize();
    bool markupTooLarge = false;
    int largestSize = 0;
    bool extended = false;
    CharactersInUse inUse;
    const uint16_t* text = characters;
    int count = length;
    for (;;)
    {
        TextFormatStack stack(ColorRGBA32(255, 255, 255, 255), size, static_cast<int>(style));
        size_t f = 0;
        bool failed = false;
        for (int i = 0; i < count;)
        {
            while (f < changeCount && changes[f].position <= i)
            {
                stack.Apply(changes[f]);
                i += std::max(changes[f].skipLength, 0);
                ++f;
            }
            if (i >= count)
                break;
            int s = stack.Top().size;
            unsigned t = static_cast<unsigned>(stack.Top().style);
            bool fromMarkup = s != size;
            if (extended && inUse.sizes[size_t(i)] != -1)
            {
                s = inUse.sizes[size_t(i)];
                t = static_cast<unsigned>(inUse.styles[size_t(i)]);
                fromMarkup = false;
            }
            if (s == 0)
                s = m_FontSize;
            if (fromMarkup && s > maxMarkupSize)
            {
                // Never rasterised: the cache could not hold a line of it.
                markupTooLarge = true;
                ++i;
                continue;
            }
            largestSize = std::max(largestSize, s);
            const unsigned c = text[i];
            if (IsRenderableCharacter(c) && !HasCharacterInTexture(c, s, t) && !PackCharacter(c, s, t))
            {
                failed = true;
                break;
            }
            ++i;
        }
        if (!failed)
            break;
        if (!extended)
        {
            // Rebuild with this request and every character used this frame.
            inUse.characters.assign(text, text + count);
            inUse.sizes.assign(size_t(count), -1);
            inUse.styles.assign(size_t(count), -1);
            for (const CharacterInfo& entry : m_CharacterRects)
                if (entry.lastUsedFrame == FontCacheFrameCounter)
                {
                    // Entries hold code minus the start offset; the code is re-requested.
                    inUse.characters.push_back(
                        static_cast<uint16_t>(static_cast<unsigned>(entry.index) + unsigned(m_AsciiStartOffset)));
                    inUse.sizes.push_back(entry.size);
                    inUse.styles.push_back(entry.style);
                }
            text = inUse.characters.data();
            count = static_cast<int>(inUse.characters.size());
            extended = true;
        }
        else
            GrowDynamicTexture(largestSize);
        if (!ResetDynamicTexture())
            return false;
    }
    if (markupTooLarge)
        LogEngineMessage(kTextureTooSmallMessage, 0, __FILE__, __LINE__, 1);
    if (!extended)
        return !markupTooLarge;
    ++TextureRebuildDepth;
    FlushTextCacheThroughHook();
    NotifyTextMeshesFontChanged();
    --TextureRebuildDepth;
    if (TextureRebuildDepth == 0)
        NotifyTextureRebuilt();
    return !markupTooLarge;
}
