/*
 * Packs textures into one atlas in two stages. PackTexturesIntoAtlas fixes the size limit, drops
 * nulls and duplicates and later spreads the rectangles back over the caller's list.
 * PackUniqueTextures finds a layout by inserting the images, largest first, into a tree of
 * AtlasNode splits, starting again with a larger atlas or smaller images after each failure. Once
 * a layout holds, it creates the atlas and copies either whole DXT blocks or pixels. The entries
 * point at leaves of the tree, so the tree must outlive the copying.
 */
#include "runtime/gfx/image/TextureAtlas.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/texture/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// These numbers are compared with GetTextureFormat and index supportsTextureFormat, so they must
// match the engine's format numbering.
constexpr int kARGB4444 = 2;
constexpr int kRGBA32 = 4;
constexpr int kARGB32 = 5;
constexpr int kDXT1 = 10;
constexpr int kDXT5 = 12;
constexpr int kRGBA4444 = 13;
constexpr int kMaxShrinks = 100;

// Smallest power of two not below v: the shifts copy the top bit of v - 1 into the bits under it
// and the addition carries over them, as in 5 -> 4 -> 7 -> 8. Subtracting first keeps 8 at 8.
// Values above 2^31 would wrap to 0, so callers stay well below that.
uint32_t NextPowerOfTwo(uint32_t v)
{
    if (v <= 1)
        return 1;
    v -= 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

int RoundUpTo4(int v)
{
    return (v + 3) & ~3;
}

// One image to place. Width and height are the packed size, which drops below the texture's own
// size when the image is halved to the limit or shrunk to fit.
struct PackEntry
{
    Texture2D* texture;
    int index; // in the caller's list
    int width, height;
    // Owned by the packing tree; resetting the tree deletes it, so it holds only for the latest
    // layout.
    AtlasNode* leaf = nullptr;
};

// Copies the texture's blocks into a DXT atlas, level by level.
void CopyCompressedBlocks(Texture2D& atlas, const PackEntry& entry)
{
    // Relies on the packed size being the texture's own size and on a DXT1 or DXT5 source;
    // PackUniqueTextures leaves block mode as soon as an image is halved or shrunk.
    Texture2D& texture = *entry.texture;
    if (!texture.GetRawImageData())
    {
        const std::string message = "Could not read texture data for texture '" + std::string(texture.GetName()) +
                                    "'. Make sure that Read/Write access is enabled in the texture importer "
                                    "advanced settings\n";
        ErrorStringObject(message.c_str(), &atlas);
        // The area stays as the atlas was cleared, and packing goes on with the other textures.
        return;
    }
    const int atlasFormat = atlas.GetTextureFormat();
    const int sourceFormat = texture.GetTextureFormat();
    // Bytes per 4x4 block: 8 for DXT1, 16 for DXT5.
    const int blockSize = atlasFormat == kDXT1 ? 8 : 16;
    const int levels = std::min(atlas.CountDataMipLevels(), texture.CountDataMipLevels());
    const uint8_t* source = texture.GetRawImageData();
    uint8_t* atlasLevel = atlas.GetRawImageData();
    int x = static_cast<int>(entry.leaf->x), y = static_cast<int>(entry.leaf->y);
    int w = entry.width, h = entry.height;
    int aw = atlas.GetDataWidth(), ah = atlas.GetDataHeight();
    float leafW = entry.leaf->width, leafH = entry.leaf->height;
    for (int level = 0; level < levels; ++level)
    {
        // Partial blocks count as whole ones: a width of 62 gives 65 / 4 = 16 blocks.
        const int blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
        const int pitch = (aw + 3) / 4;
        // Turns the pixel position into a block offset. With a 128-wide DXT1 atlas and a placement
        // at (64, 32) that is 128 * 8 / 4 + 16 = 272 blocks, or 2176 bytes.
        uint8_t* destination = atlasLevel + (static_cast<int64_t>(aw) * (y / 4) / 4 + x / 4) * blockSize;
        for (int row = 0; row < blocksY; ++row)
        {
            uint8_t* out = destination + static_cast<int64_t>(row) * pitch * blockSize;
            if (sourceFormat == atlasFormat)
                std::memcpy(out, source + static_cast<int64_t>(row) * blocksX * blockSize,
                            static_cast<size_t>(blocksX) * blockSize);
            else
                for (int block = 0; block < blocksX; ++block)
                {
                    // A DXT1 colour block behind an opaque alpha block.
                    std::memset(out + block * 16, 0xFF, 8);
                    // A DXT5 block is 8 alpha bytes followed by 8 colour bytes. The alpha bytes of
                    // 0xFF above mean two endpoints of 255 with index 7 for each pixel, which
                    // decodes to 255.
                    std::memcpy(out + block * 16 + 8, source + (static_cast<int64_t>(row) * blocksX + block) * 8, 8);
                }
        }
        // Source and atlas advance separately, as their level sizes, and perhaps their formats,
        // differ.
        source += CalculateImageSize(w, h, sourceFormat);
        atlasLevel += CalculateImageSize(aw, ah, atlasFormat);
        x /= 2;
        y /= 2;
        // Not below 4, because even the smallest level still takes up one full block.
        w = std::max(4, w / 2);
        h = std::max(4, h / 2);
        aw = std::max(4, aw / 2);
        ah = std::max(4, ah / 2);
        leafW /= 2;
        leafH /= 2;
        // Blocks can only be written on multiples of 4, so a placement at x = 4 ends the copy when
        // it becomes 2. A leaf that has fallen under 8 pixels ends it too.
        if (x % 4 != 0 || y % 4 != 0 || leafW < 8 || leafH < 8)
            break;
    }
}

// Blits the texture's levels (scaled where the packed size differs) into the atlas.
void CopyPixels(Texture2D& atlas, const PackEntry& entry, int padding, std::unique_ptr<PixelImage>& scratch)
{
    Texture2D& texture = *entry.texture;
    int x = static_cast<int>(entry.leaf->x), y = static_cast<int>(entry.leaf->y);
    const int leafW = static_cast<int>(entry.leaf->width), leafH = static_cast<int>(entry.leaf->height);
    int w = entry.width, h = entry.height;
    // The target is the leaf without its padding, but never larger than the packed image: a leaf
    // of 70 with padding 4 and an image of 64 gives min(66, 64) = 64.
    int dstW = std::min(std::max(1, leafW - padding), w);
    int dstH = std::min(std::max(1, leafH - padding), h);
    const int levels = std::min(atlas.CountDataMipLevels(), texture.CountDataMipLevels());
    for (int level = 0; level < levels; ++level)
    {
        PixelImageRef atlasView;
        if (atlas.GetPixelImageRef(0, level, atlasView))
        {
            const PixelImageRef target = GetPixelImageSubRect(atlasView, x, y, dstW, dstH);
            PixelImageRef sourceView;
            if (texture.GetPixelImageRef(0, level, sourceView))
                BlitPixelImage(target, sourceView, sourceView.width == dstW && sourceView.height == dstH ? 0 : 2);
            else
            {
                // Compressed or unreadable: decode (scaled) into a scratch image first.
                if (!scratch)
                    scratch = std::make_unique<PixelImage>(w, h, kRGBA32);
                else
                    scratch->SetSizeAndFormat(w, h, kRGBA32, false);
                // The scratch image has this level's packed size, so decoding also scales. Its
                // data is checked first because the allocation can fail. The image is shared by
                // the entries, which saves an allocation per texture.
                if (scratch->data && texture.ExtractImage(*scratch, 0))
                    BlitPixelImage(target, *scratch, w == dstW && h == dstH ? 0 : 2);
            }
        }
        // Position and size halve together, so the image stays at the same relative place in the
        // next atlas level.
        x /= 2;
        y /= 2;
        dstW /= 2;
        dstH /= 2;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}
} // namespace

// Deleting a child runs its destructor, which calls Reset again, so the whole subtree goes. The
// node's own rectangle is kept, and the caller sets it for the next attempt.
void AtlasNode::Reset()
{
    for (AtlasNode*& c : child)
    {
        delete c;
        c = nullptr;
    }
    used = false;
}

AtlasNode* AtlasNode::Insert(float w, float h, float padding, bool alignTo4)
{
    // Splits create both children at once, so testing the first is enough. The second is tried
    // only when the first has no room.
    if (child[0])
    {
        if (AtlasNode* placed = child[0]->Insert(w, h, padding, alignTo4))
            return placed;
        return child[1]->Insert(w, h, padding, alignTo4);
    }
    if (used)
        return nullptr;
    // The half unit absorbs float rounding: a leaf of 64 takes a 64-wide image with padding 0, but
    // with padding 1 the test is 63.5 < 64 and the image is refused.
    if (width - padding + 0.5f < w || height - padding + 0.5f < h)
        return nullptr;
    const float dw = width - w, dh = height - h;
    // Takes the leaf whole when the remainder is not worth a split: up to twice the padding, or
    // less than one block when aligned. With padding 0 and no alignment the fit must be exact.
    if ((dw <= 2 * padding && dh <= 2 * padding) || (alignTo4 && dw < 4 && dh < 4))
    {
        used = true;
        return this;
    }
    // Offset of the second child. When aligned it is rounded up, so a 5-wide image moves its
    // neighbour to 8 while the first child stays 5 wide.
    int iw = static_cast<int>(w + padding), ih = static_cast<int>(h + padding);
    if (alignTo4)
    {
        iw = RoundUpTo4(iw);
        ih = RoundUpTo4(ih);
    }
    // Cuts across the side with more room left, which keeps the larger remainder in one piece. A
    // tie cuts the height.
    if (dw > dh)
    {
        child[0] = new AtlasNode(x, y, (x + w + padding) - x, (y + height) - y);
        child[1] = new AtlasNode(x + iw, y, (x + width) - (x + iw), (y + height) - y);
    }
    else
    {
        child[0] = new AtlasNode(x, y, (x + width) - x, (y + h + padding) - y);
        child[1] = new AtlasNode(x, y + ih, (x + width) - x, (y + height) - (y + ih));
    }
    // The first child now fits in one direction; this call cuts the other one if needed and marks
    // the final leaf.
    return child[0]->Insert(w, h, padding, alignTo4);
}

bool PackUniqueTextures(Texture2D* atlas, int limit, int count, Texture2D* const* uniqueTextures, Rectf* rects,
                        int padding, int initFlags)
{
    // The limit must be a power of two, as PackTexturesIntoAtlas makes it: the growth below
    // doubles the sides and compares them with the limit for equality.
    limit = std::max(limit, 8);
    std::vector<PackEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    bool all16 = true, anyMip = false, anyWithoutMip = false;
    // How the images are copied: 1 as DXT1 blocks, 2 as DXT5 blocks, 0 as pixels. Once it is 0 no
    // later texture changes it back.
    int kind = 1;
    for (int i = 0; i < count; ++i)
    {
        Texture2D* texture = uniqueTextures[i];
        int w = texture->GetDataWidth(), h = texture->GetDataHeight();
        bool halved = false;
        // The sides are halved separately, so 4096x256 under a limit of 2048 becomes 2048x256 and
        // the aspect ratio changes.
        while (w > limit)
        {
            w /= 2;
            halved = true;
        }
        while (h > limit)
        {
            h /= 2;
            halved = true;
        }
        const int format = texture->GetTextureFormat();
        all16 = all16 && (format == kARGB4444 || format == kRGBA4444);
        if (halved)
            kind = 0;
        if (format == kDXT5)
            kind = kind == 1 ? 2 : kind;
        else if (format != kDXT1)
            kind = 0;
        (texture->HasMipMap() ? anyMip : anyWithoutMip) = true;
        entries.push_back({texture, i, w, h});
    }
    // Blocks cannot supply mip levels that a source lacks, and a compressed atlas gets no rebuilt
    // levels at upload, so a mix of the two goes through pixels.
    if (anyMip && anyWithoutMip)
        kind = 0;
    // Large images first, while the free space is least divided. The stable sort keeps the
    // caller's order among equal areas, so the same input gives the same layout.
    std::stable_sort(entries.begin(), entries.end(), [](const PackEntry& a, const PackEntry& b) {
        return static_cast<int64_t>(a.width) * a.height > static_cast<int64_t>(b.width) * b.height;
    });

    int64_t area = 0;
    for (const PackEntry& e : entries)
        area += static_cast<int64_t>(e.width) * e.height;
    const int64_t kCap = int64_t(1) << 30;
    const auto side = static_cast<uint32_t>(
        std::min<int64_t>(static_cast<int64_t>(std::floor(std::sqrt(static_cast<double>(area)))), kCap));
    // First guess from the total area: three 64x64 images have 12288 pixels, the root is 110, so W
    // is 128, and 12288 / 128 = 96 makes H 128.
    int W = std::min(limit, static_cast<int>(NextPowerOfTwo(side)));
    int H = std::min(limit, static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::min<int64_t>(area / W, kCap)))));

    AtlasNode root;
    int shrinks = 0;
    while (true)
    {
        // A failed attempt is thrown away whole. The leaves of the last one are gone now, but each
        // entry gets a new leaf before a layout is accepted.
        root.Reset();
        root.x = root.y = 0;
        root.width = static_cast<float>(W);
        root.height = static_cast<float>(H);
        bool placedAll = true;
        for (PackEntry& e : entries)
        {
            e.leaf = root.Insert(static_cast<float>(e.width), static_cast<float>(e.height), static_cast<float>(padding),
                                 kind != 0);
            if (!e.leaf)
            {
                placedAll = false;
                break;
            }
        }
        if (placedAll)
            break;
        // At full size the images shrink; otherwise one side doubles, the smaller one first and
        // the height on a tie.
        if (W == limit && H == limit)
        {
            for (PackEntry& e : entries)
                if (e.width >= 5 && e.height >= 5)
                {
                    // Rounds down, as in 36 -> 27 -> 20. Images with a side under 5 keep their
                    // size, so many tiny images may never fit, and the shrink count ends the loop.
                    e.width = e.width * 3 / 4;
                    e.height = e.height * 3 / 4;
                }
            // The resized images no longer match their stored blocks.
            kind = 0;
            if (++shrinks == kMaxShrinks)
                return false;
        }
        else if (W == limit)
            H *= 2;
        else if (H == limit)
            W *= 2;
        else if (W < H)
            W *= 2;
        else
            H *= 2;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    int format = kARGB32;
    if (kind == 1)
        format = kDXT1;
    else if (kind == 2)
        format = kDXT5;
    else if (all16 && caps.supportsTextureFormat[kARGB4444])
        format = kARGB4444;
    else if (all16 && caps.supportsTextureFormat[kRGBA4444])
        format = kRGBA4444;
    if (!atlas->InitTexture(W, H, format, static_cast<uint32_t>(initFlags) | (anyMip ? Texture2D::kFlagMipMap : 0u), 1))
        return false;
    // Clears the gaps between placements, the padding and the areas of sources that cannot be
    // read.
    std::memset(atlas->GetRawImageData(), 0, static_cast<size_t>(atlas->GetCompleteImageSize()));

    const float fw = static_cast<float>(W), fh = static_cast<float>(H);
    for (const PackEntry& e : entries)
    {
        const float x = e.leaf->x, y = e.leaf->y;
        // The rectangle covers the image and not its padding. The index restores the caller's
        // order after the sort.
        rects[e.index] = Rectf(x / fw, y / fh, (e.width + x) / fw - x / fw, (e.height + y) / fh - y / fh);
    }
    std::unique_ptr<PixelImage> scratch;
    for (const PackEntry& e : entries)
    {
        if (kind != 0)
            CopyCompressedBlocks(*atlas, e);
        else
            CopyPixels(*atlas, e, padding, scratch);
    }
    return true;
}

bool PackTexturesIntoAtlas(Texture2D* atlas, int maxSize, int count, Texture2D* const* textures, Rectf* rects,
                           int padding, bool upload, bool makeNoLongerReadable)
{
    // The growth doubles up to the limit: a limit that is not a power of two is taken
    // down to one.
    int limit = std::min(maxSize, GetGraphicsCaps().maxTextureSize);
    // Rounds down to a power of two: 100 / 2 + 1 = 51 gives 64, while 128 / 2 + 1 = 65 keeps 128.
    if (limit > 0)
        limit = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(limit) / 2 + 1));
    std::vector<Texture2D*> unique;
    // -1 marks a null input, so the final loop leaves its empty rectangle alone.
    std::vector<int> uniqueIndex(static_cast<size_t>(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        if (!textures[i])
        {
            rects[i] = Rectf(0, 0, 0, 0);
            continue;
        }
        const auto seen = std::find(unique.begin(), unique.end(), textures[i]);
        // For a texture not met before, the search ends at end(), so this is already the index
        // that push_back gives it.
        uniqueIndex[i] = static_cast<int>(seen - unique.begin());
        if (seen == unique.end())
            unique.push_back(textures[i]);
    }
    if (!unique.empty())
    {
        std::vector<Rectf> uniqueRects(unique.size());
        if (!PackUniqueTextures(atlas, limit, static_cast<int>(unique.size()), unique.data(), uniqueRects.data(),
                                padding, upload ? 0 : Texture2D::kFlagKeepStorage))
            return false;
        for (int i = 0; i < count; ++i)
            if (uniqueIndex[i] >= 0)
                rects[i] = uniqueRects[static_cast<size_t>(uniqueIndex[i])];
    }
    if (upload)
    {
        // A compressed atlas keeps the mip levels that were copied as blocks.
        if (!IsCompressedTextureFormat(atlas->GetTextureFormat()))
            atlas->RebuildMipMaps();
        // No longer readable: neither flag of CPU access stays set.
        if (makeNoLongerReadable)
            atlas->SetReadAllowed(false);
        if (atlas->GetRawImageData())
            atlas->Apply(false, makeNoLongerReadable); // uploads; the pixels are rebuilt above
        else if (makeNoLongerReadable)
            atlas->SetReadable(false);
    }
    return true;
}
