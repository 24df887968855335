// Textures of the Metal device: the record pool, the format mapping and the uploads.
#include "runtime/gfx/metal/MetalTextures.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/blitter/Blitter.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstring>

// ---- Pool ----

MetalTextureRecordPool::Block::Block()
{
    // Free records form a list threaded through nextFree by index: entry i names i + 1. The last
    // entry holds kRecordsPerBlock, which is no record, so freeCount and not the list's end tells
    // whether a block is full. Indices are kept in a byte, which limits a block to 256 records.
    for (int i = 0; i < kRecordsPerBlock; ++i)
        nextFree[i] = static_cast<uint8_t>(i + 1);
}

MetalTextureRecordPool& MetalTextureRecordPool::Get()
{
    // Never destroyed: records may be released by static destructors after the pool's.
    static MetalTextureRecordPool& pool = *new MetalTextureRecordPool();
    return pool;
}

MetalTextureRecordPool::~MetalTextureRecordPool()
{
    // Records live inside their blocks, so pointers handed out by Allocate end here too.
    for (Block* block : m_Blocks)
        delete block;
}

MetalTextureRecord* MetalTextureRecordPool::Allocate()
{
    // The block used last is tried first; the others are searched only when it is full, and a new
    // block is made only when none has room. Records never move once handed out, because m_Blocks
    // holds pointers and growing it leaves the blocks in place.
    Block* block = m_Current && m_Current->freeCount > 0 ? m_Current : nullptr;
    for (size_t i = 0; !block && i < m_Blocks.size(); ++i)
        if (m_Blocks[i]->freeCount > 0)
            block = m_Blocks[i];
    if (!block)
    {
        block = new Block();
        m_Blocks.push_back(block);
    }
    m_Current = block;
    // Pops the head of the block's free list. With firstFree 0 and nextFree[0] 1, record 0 is
    // taken and firstFree becomes 1. Reading the head is valid only because freeCount was found
    // above zero.
    const uint8_t index = block->firstFree;
    block->firstFree = block->nextFree[index];
    --block->freeCount;
    MetalTextureRecord* record = &block->records[index];
    *record = MetalTextureRecord();
    return record;
}

MetalTextureRecordPool::Block* MetalTextureRecordPool::BlockOf(const MetalTextureRecord* record)
{
    auto holds = [record](const Block* block) {
        return record >= block->records && record < block->records + kRecordsPerBlock;
    };
    // Releases that stay in one block skip the search. The remembered block cannot dangle while
    // the pool lives, since blocks are deleted only in the destructor.
    if (m_LastRelease && holds(m_LastRelease))
        return m_LastRelease;
    for (Block* block : m_Blocks)
        if (holds(block))
            return m_LastRelease = block;
    return nullptr;
}

void MetalTextureRecordPool::Release(MetalTextureRecord* record)
{
    // Null and pointers from outside the pool are ignored. A record must be released once only: a
    // second release would put its index on the list twice, and two later allocations would share
    // the record.
    Block* block = record ? BlockOf(record) : nullptr;
    if (!block)
        return;
    *record = MetalTextureRecord(); // drops the texture
    // The index goes to the head of the list, so the record released last is the first one its
    // block hands out again.
    const uint8_t index = static_cast<uint8_t>(record - block->records);
    block->nextFree[index] = block->firstFree;
    block->firstFree = index;
    ++block->freeCount;
}

int MetalTextureRecordPool::LiveCount() const
{
    int live = 0;
    for (const Block* block : m_Blocks)
        live += kRecordsPerBlock - block->freeCount;
    return live;
}

// ---- Formats ----

MetalFormat GetMetalPixelFormat(TextureFormat format, bool sRGB)
{
    using F = TextureFormat;
    // Only formats that go through pick have an sRGB variant here; the others give the same pixel
    // format whatever sRGB says.
    auto pick = [sRGB](uint32_t linear, uint32_t srgb) { return sRGB ? srgb : linear; };
    // The result pairs the texture's pixel format with the engine format its bytes must have at
    // upload. When the second differs from the format asked for, the upload functions convert
    // first: RGB24 data, three bytes a pixel, becomes RGBA32 with four.
    switch (format)
    {
    case F::Alpha8: return {mtl::PixelFormatA8Unorm, F::Alpha8};
    case F::ARGB4444: return {mtl::PixelFormatABGR4Unorm, F::RGBA4444};
    case F::RGBA4444: return {mtl::PixelFormatABGR4Unorm, F::RGBA4444};
    case F::RGB24:
    case F::ARGB32:
    case F::BGR24: return {pick(mtl::PixelFormatRGBA8Unorm, mtl::PixelFormatRGBA8Unorm_sRGB), F::RGBA32};
    case F::RGBA32: return {pick(mtl::PixelFormatRGBA8Unorm, mtl::PixelFormatRGBA8Unorm_sRGB), F::RGBA32};
    case F::ARGBFloat: return {mtl::PixelFormatRGBA32Float, F::ARGBFloat};
    case F::RGB565: return {mtl::PixelFormatB5G6R5Unorm, F::RGB565};
    case F::R16: return {mtl::PixelFormatR16Unorm, F::R16};
    case F::BGRA32: return {pick(mtl::PixelFormatBGRA8Unorm, mtl::PixelFormatBGRA8Unorm_sRGB), F::BGRA32};
    case F::RGBAHalf: return {mtl::PixelFormatRGBA16Float, F::RGBAHalf};
    case F::PVRTC_RGB2: return {pick(mtl::PixelFormatPVRTC_RGB_2BPP, mtl::PixelFormatPVRTC_RGB_2BPP_sRGB), format};
    case F::PVRTC_RGBA2:
        return {pick(mtl::PixelFormatPVRTC_RGBA_2BPP, mtl::PixelFormatPVRTC_RGBA_2BPP_sRGB), format};
    case F::PVRTC_RGB4: return {pick(mtl::PixelFormatPVRTC_RGB_4BPP, mtl::PixelFormatPVRTC_RGB_4BPP_sRGB), format};
    case F::PVRTC_RGBA4:
        return {pick(mtl::PixelFormatPVRTC_RGBA_4BPP, mtl::PixelFormatPVRTC_RGBA_4BPP_sRGB), format};
    case F::EAC_R: return {mtl::PixelFormatEAC_R11Unorm, format};
    case F::EAC_R_SIGNED: return {mtl::PixelFormatEAC_R11Snorm, format};
    case F::EAC_RG: return {mtl::PixelFormatEAC_RG11Unorm, format};
    case F::EAC_RG_SIGNED: return {mtl::PixelFormatEAC_RG11Snorm, format};
    case F::ETC2_RGB: return {pick(mtl::PixelFormatETC2_RGB8, mtl::PixelFormatETC2_RGB8_sRGB), format};
    case F::ETC2_RGBA1: return {pick(mtl::PixelFormatETC2_RGB8A1, mtl::PixelFormatETC2_RGB8A1_sRGB), format};
    case F::ETC2_RGBA8: return {pick(mtl::PixelFormatEAC_RGBA8, mtl::PixelFormatEAC_RGBA8_sRGB), format};
    // An unlisted format still yields a result, but NewTexture makes nothing of an invalid pixel
    // format, so the id gets a record without a texture and its uploads do nothing.
    default: return {mtl::PixelFormatInvalid, format};
    }
}

MetalTextureRecord* FindMetalTextureRecord(TextureID texture)
{
    // Id 0 stands for no texture. The map stores untyped pointers, so the cast holds only while
    // every entry for these ids is a MetalTextureRecord.
    return texture ? static_cast<MetalTextureRecord*>(TextureIdMapFind(texture)) : nullptr;
}

void BindTextureIDMetal(TextureID texture, mtl::Texture* metalTexture, bool external)
{
    if (texture == 0)
        return;
    if (MetalTextureRecord* record = FindMetalTextureRecord(texture))
    {
        // A known id keeps its record, and with it the filter, wrap, anisotropy and flags already
        // set; the external argument counts only when the record is new.
        record->texture = metalTexture;
        return;
    }
    MetalTextureRecord* record = MetalTextureRecordPool::Get().Allocate();
    record->texture = metalTexture;
    // Bit 1 marks an external texture. Bit 0 is the mipmap flag, which SetTextureParams changes
    // without touching this one.
    record->flags = external ? 2 : 0;
    TextureIdMapSet(texture, record);
}

namespace
{
mtl::Ref<mtl::Texture>& PlaceholderTexture()
{
    // The reference itself is never destroyed, so no static destructor releases a Metal object at
    // exit; ReleasePlaceholderTextureMetal empties it instead.
    static mtl::Ref<mtl::Texture>& texture = *new mtl::Ref<mtl::Texture>();
    return texture;
}
} // namespace

void BindPlaceholderTextureMetal(TextureID texture)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    if (!device)
        return;
    // One texture serves all placeholder ids. It is made on the first call, and again on the first
    // call after a release.
    mtl::Ref<mtl::Texture>& placeholder = PlaceholderTexture();
    if (!placeholder)
    {
        // 4 x 4 BGRA, contents never written.
        mtl::TextureDescriptor d;
        d.pixelFormat = mtl::PixelFormatBGRA8Unorm;
        d.width = d.height = 4;
        // Adopt takes over the reference that the new call returns; a plain assignment would count
        // it once more.
        placeholder = mtl::Ref<mtl::Texture>::Adopt(device->GetMetalDevice()->newTextureWithDescriptor(&d));
    }
    // Binding comes first because it creates the record; SetTextureParams does nothing for an id
    // without one.
    BindTextureIDMetal(texture, placeholder.get(), false);
    device->SetTextureParams(texture, kTexDim2D, static_cast<FilterMode>(1), static_cast<TextureWrapMode>(1), 1, false,
                             static_cast<TextureColorSpace>(0));
}

void ReleasePlaceholderTextureMetal()
{
    // Only the shared reference is dropped. Ids bound to the placeholder keep their records.
    PlaceholderTexture().reset();
}

// ---- Uploads ----

namespace
{
bool IsPVRTC(TextureFormat format)
{
    const int f = static_cast<int>(format);
    return f >= 30 && f <= 33;
}

// Bytes of one level of the format; 0 for a size or format that has none.
uint64_t LevelBytes(int width, int height, TextureFormat format)
{
    // Zero and negative sizes both become 0, so callers need one test for a level they cannot
    // upload.
    const int64_t bytes = CalculateImageSize(width, height, static_cast<int>(format));
    return bytes > 0 ? uint64_t(bytes) : 0;
}

// Bytes the texture reads for a width x height region with that row size (0: its own):
// whole blocks of its pixel format, which can be more than the engine counts for a
// block-compressed level whose sides are not multiples of the block.
uint64_t BytesRead(const mtl::Texture& texture, int width, int height, size_t rowBytes)
{
    const mtl::PixelFormatInfo info = mtl::GetPixelFormatInfo(texture.pixelFormat());
    if (info.bytesPerBlock == 0 || width <= 0 || height <= 0)
        return 0;
    // Sides round up to whole blocks. A 6 x 6 region in 4 x 4 blocks of 8 bytes has 2 block rows
    // of 2 x 8 = 16 bytes, so 32 bytes are read.
    const uint64_t rows = (uint64_t(height) + info.blockHeight - 1) / info.blockHeight;
    const uint64_t regionRow = (uint64_t(width) + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
    const uint64_t step = rowBytes ? rowBytes : regionRow;
    // The last row counts only the bytes it uses, not the whole step. Three rows of 40 bytes at a
    // step of 64 need 2 x 64 + 40 = 168 bytes, so data without padding after its last row is long
    // enough.
    return (rows - 1) * step + regionRow;
}

// Replaces the region from at most `available` bytes: a level shorter than what the
// texture reads is copied into a zero-filled buffer of that size first.
void ReplaceRegionFrom(mtl::Texture& texture, const mtl::Region& region, int level, int slice, const uint8_t* data,
                       uint64_t available, size_t rowBytes, size_t imageBytes)
{
    const uint64_t needed = BytesRead(texture, int(region.size.width), int(region.size.height), rowBytes);
    if (needed == 0)
        return;
    // Declared outside the branch because data may point into it until replaceRegion returns.
    std::vector<uint8_t> padded;
    if (needed > available)
    {
        padded.assign(size_t(needed), 0);
        std::memcpy(padded.data(), data, size_t(available));
        data = padded.data();
    }
    texture.replaceRegion(region, uint32_t(level), uint32_t(slice), data, rowBytes, imageBytes);
}

// Writes one level (converted to the upload format first when it differs) from at most
// `available` bytes of data.
void UploadLevelMetal(mtl::Texture* texture, const uint8_t* data, uint64_t available, int width, int height,
                      TextureFormat format, TextureFormat uploadFormat, int level, int slice, int z)
{
    if (!texture || !data)
        return;
    std::vector<uint8_t> converted;
    if (uploadFormat != format)
    {
        // The conversion reads a whole source level, so a shorter one is dropped here; the
        // zero-filling in ReplaceRegionFrom applies to the bytes in upload format only.
        if (LevelBytes(width, height, format) > available)
            return;
        converted.resize(size_t(LevelBytes(width, height, uploadFormat)));
        BlitterImage src{}, dst{};
        // The cast only satisfies the image's mutable pointer: this image is the source of the
        // blit, and the result goes to converted.
        InitBlitterImage(src, width, height, GetRowSize(width, static_cast<int>(format)),
                         TextureFormatToPixelFormatDesc(format), const_cast<uint8_t*>(data));
        InitBlitterImage(dst, width, height, GetRowSize(width, static_cast<int>(uploadFormat)),
                         TextureFormatToPixelFormatDesc(uploadFormat), converted.data());
        BlitImage(dst, src, kBlitNoScale);
        data = converted.data();
        available = converted.size();
    }
    const bool pvrtc = IsPVRTC(uploadFormat);
    // Metal wants row and image sizes of 0 for PVRTC data, whose blocks are not stored in rows.
    // BytesRead then works out the row from the region's width.
    const size_t row = pvrtc ? 0 : size_t(LevelBytes(width, 1, uploadFormat));
    const size_t image = pvrtc ? 0 : size_t(LevelBytes(width, height, uploadFormat));
    // The region is one slice deep: z picks the depth slice of a 3D texture, while slice picks a
    // cube face.
    mtl::Region region{{0, 0, uint32_t(z)}, {uint32_t(width), uint32_t(height), 1}};
    ReplaceRegionFrom(*texture, region, level, slice, data, available, row, image);
}

// The texture's accounted bytes: the top level (three-byte formats at four bytes a
// pixel) times 1.33 with mipmaps, per slice.
size_t AccountedBytes(int width, int height, TextureFormat format, bool mipmapped, int slices)
{
    // A 256 x 256 RGB24 texture with mipmaps counts 256 x 256 x 4 = 262144 bytes, times 1.33 gives
    // 348651. The factor stands in for the sum of the smaller levels, so the figure is an
    // estimate.
    const int64_t top = CalculateImageSizeExpanded24(width, height, static_cast<int>(format));
    const double bytes = double(std::max<int64_t>(top, 0)) * slices * (mipmapped ? 1.33 : 1.0);
    return static_cast<size_t>(bytes);
}

mtl::Texture* NewTexture(uint32_t type, uint32_t pixelFormat, int width, int height, int depth, int levels)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    if (!device || pixelFormat == mtl::PixelFormatInvalid)
        return nullptr;
    // The descriptor is held by a raw pointer and must be released by hand after use. The texture
    // is returned with its own reference, which the caller has to adopt.
    mtl::TextureDescriptor* d = mtl::New<mtl::TextureDescriptor>(GetMetalClassTable().textureDescriptor);
    if (!d)
        return nullptr;
    d->textureType = type;
    d->pixelFormat = pixelFormat;
    d->width = uint32_t(width);
    d->height = uint32_t(height);
    d->depth = uint32_t(depth);
    d->arrayLength = 1;
    d->mipmapLevelCount = uint32_t(std::max(levels, 1));
    mtl::Texture* texture = device->GetMetalDevice()->newTextureWithDescriptor(d);
    d->release();
    return texture;
}

// Enters a new record for the id holding the texture (null textures too: binding then
// binds nothing) and accounts its bytes.
MetalTextureRecord* EnterRecord(TextureID id, mtl::Ref<mtl::Texture> texture, size_t bytes)
{
    // The id must not have a record yet: setting the map entry would lose the old record, which
    // then would never return to the pool. The callers look the id up first.
    MetalTextureRecord* record = MetalTextureRecordPool::Get().Allocate();
    record->texture = texture;
    TextureIdMapSet(id, record);
    // The texture's address is the key of the accounting entry, and DeleteTexture removes the
    // entry by that same address.
    if (texture)
        RegisterExternalAllocation(texture.get(), bytes, reinterpret_cast<const void*>(uintptr_t(id)), __FILE__,
                                   __LINE__);
    return record;
}

void CreateAndUploadTexture2D(TextureID id, const uint8_t* data, uint64_t dataSize, int width, int height,
                              TextureFormat format, int levels, bool sRGB)
{
    if (width <= 0 || height <= 0 || levels <= 0)
        return;
    const MetalFormat mf = GetMetalPixelFormat(format, sRGB);
    MetalTextureRecord* record = FindMetalTextureRecord(id);
    // An id that already has a record keeps its texture, and the levels are written into that one;
    // size, format and level count matter for creation only when the record is new.
    if (!record)
    {
        auto texture = mtl::Ref<mtl::Texture>::Adopt(NewTexture(mtl::TextureType2D, mf.pixelFormat, width, height, 1,
                                                                levels));
        record = EnterRecord(id, texture, AccountedBytes(width, height, format, levels > 1, 1));
    }
    mtl::Texture* texture = record->texture.get();
    for (int level = 0; level < levels; ++level)
    {
        // Sizes are counted in the source format, since that is how the data is packed, even when
        // UploadLevelMetal converts the level to a larger one.
        const uint64_t bytes = LevelBytes(width, height, format);
        // Uploads stop at the data's end.
        if (!data || bytes == 0 || bytes > dataSize)
            break;
        UploadLevelMetal(texture, data, dataSize, width, height, format, mf.uploadFormat, level, 0, 0);
        data += bytes;
        dataSize -= bytes;
        // Sides halve independently and stop at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}
} // namespace

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, int dataSize,
                                     int width, int height, TextureFormat format, int mipCount, uint32_t, int skip,
                                     TextureUsageMode, TextureColorSpace colorSpace)
{
    if (texture == 0 || width <= 0 || height <= 0 || mipCount <= 0 || dataSize < 0)
        return;
    // Without data the texture is still created, with the sizes worked out below, and nothing is
    // written to it.
    uint64_t remaining = data ? uint64_t(dataSize) : 0;
    // The requested skip leaves at least one level, then shrinks until the first level kept is at
    // least 8 on both sides. For 64 x 16 with a skip of 3, the heights 2 and 4 are refused and 8
    // is accepted, so n becomes 1.
    int n = std::min(std::max(skip, 0), mipCount - 1);
    while (n >= 1 && !((width >> n) >= 8 && (height >> n) >= 8))
        --n;
    int skipped = 0;
    // Drops the current top level, moving data, remaining and the sizes together. If the data ends
    // inside a dropped level, data becomes null and the remaining levels are created without
    // contents.
    auto skipLevel = [&] {
        const uint64_t bytes = LevelBytes(width, height, format);
        if (data)
        {
            data = bytes <= remaining ? data + bytes : nullptr;
            remaining = bytes <= remaining ? remaining - bytes : 0;
        }
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++skipped;
    };
    while (skipped < n)
        skipLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // Levels above the device's limit are dropped too, but the last one always stays. With a limit
    // of 4096, an 8192 x 8192 texture loses one level if it has mipmaps and none if it has a
    // single level.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipLevel();
    const bool sRGB = static_cast<int>(colorSpace) == 1;
    // Size is tested again because a chain can run out before it fits. The id then gets a 1 x 1
    // texture, so later lookups still find a record.
    if (width <= maxSize && height <= maxSize)
        CreateAndUploadTexture2D(texture, data, remaining, width, height, format, mipCount - skipped, sRGB);
    else
        CreateAndUploadTexture2D(texture, kMetalTooLargeTexel, sizeof(kMetalTooLargeTexel), 1, 1,
                                 TextureFormat::ARGB32, 1, false);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                            int x, int y, int width, int height, TextureFormat format,
                                            TextureColorSpace colorSpace)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    // A partial upload never creates a texture; the id must already have one from a full upload or
    // a binding.
    if (!record || !record->texture || !data || width <= 0 || height <= 0 || x < 0 || y < 0 || mipLevel < 0)
        return;
    // The region is written whole or not at all. This check also covers the conversion below,
    // which reads the full source region.
    if (LevelBytes(width, height, format) > uint64_t(std::max(dataSize, 0)))
        return;
    const MetalFormat mf = GetMetalPixelFormat(format, static_cast<int>(colorSpace) == 1);
    std::vector<uint8_t> converted;
    if (mf.uploadFormat != format)
    {
        converted.resize(size_t(LevelBytes(width, height, mf.uploadFormat)));
        BlitterImage src{}, dst{};
        InitBlitterImage(src, width, height, GetRowSize(width, static_cast<int>(format)),
                         TextureFormatToPixelFormatDesc(format), const_cast<uint8_t*>(data));
        InitBlitterImage(dst, width, height, GetRowSize(width, static_cast<int>(mf.uploadFormat)),
                         TextureFormatToPixelFormatDesc(mf.uploadFormat), converted.data());
        BlitImage(dst, src, kBlitNoScale);
        data = converted.data();
    }
    // The texture refuses a region outside the level.
    const uint64_t available = converted.empty() ? uint64_t(dataSize) : converted.size();
    ReplaceRegionFrom(*record->texture.get(), mtl::MakeRegion(uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height)),
                      mipLevel, 0, data, available, size_t(GetRowSize(width, static_cast<int>(mf.uploadFormat))), 0);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                       int size, TextureFormat format, int mipCount, uint32_t,
                                       TextureColorSpace colorSpace)
{
    if (texture == 0 || size <= 0 || mipCount <= 0 || faceDataSize < 0 || dataSize < 0)
        return;
    const int f = static_cast<int>(format);
    // The smallest levels of some formats are left out. minChain counts the levels from minSize
    // down to 1, and all of them but the first are dropped: with a minChain of 3, a cube of side
    // 64 with 7 levels keeps 5, namely 64, 32, 16, 8 and 4. A chain shorter than minChain keeps
    // its top level.
    const int minSize = (f == 32 || f == 33) ? 16 : GetTextureFormatMinSize(f);
    const int minChain = CalculateMipMapCount(minSize, minSize, 1);
    const int levels = mipCount < minChain ? 1 : mipCount - minChain + 1;
    const MetalFormat mf = GetMetalPixelFormat(format, static_cast<int>(colorSpace) == 1);
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (!record)
    {
        auto made = mtl::Ref<mtl::Texture>::Adopt(NewTexture(mtl::TextureTypeCube, mf.pixelFormat, size, size, 1,
                                                             levels));
        record = EnterRecord(texture, made, AccountedBytes(size, size, format, mipCount > 1, 6));
    }
    for (int face = 0; face < 6; ++face)
    {
        // Faces are found by their fixed stride, not by where the previous face stopped, so levels
        // left out of one face do not shift the next.
        const uint64_t start = uint64_t(face) * uint64_t(faceDataSize);
        if (!data || start >= uint64_t(dataSize))
            break;
        const uint8_t* p = data + start;
        // Capped at one face's share, so a level can't take bytes from the next face; the last
        // face present may be shorter.
        uint64_t remaining = std::min<uint64_t>(uint64_t(dataSize) - start, uint64_t(faceDataSize));
        int s = size;
        for (int level = 0; level < levels; ++level)
        {
            const uint64_t bytes = LevelBytes(s, s, format);
            // Ends this face only; the following faces are still tried.
            if (bytes == 0 || bytes > remaining)
                break;
            UploadLevelMetal(record->texture.get(), p, remaining, s, s, format, mf.uploadFormat, level, face, 0);
            p += bytes;
            remaining -= bytes;
            s = std::max(1, s / 2);
        }
    }
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                     int depth, TextureFormat format, int mipCount, uint32_t)
{
    if (texture == 0 || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0 || dataSize < 0)
        return;
    const MetalFormat mf = GetMetalPixelFormat(format, false);
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (!record)
    {
        auto made = mtl::Ref<mtl::Texture>::Adopt(NewTexture(mtl::TextureType3D, mf.pixelFormat, width, height, depth,
                                                             mipCount));
        // The depth is passed as the slice count, so the accounted size covers the whole top
        // level.
        record = EnterRecord(texture, made, AccountedBytes(width, height, format, mipCount > 1, depth));
    }
    uint64_t remaining = data ? uint64_t(dataSize) : 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // The size of one depth slice. Data holds all slices of a level one after another, then
        // those of the next level.
        const uint64_t bytes = LevelBytes(width, height, format);
        for (int z = 0; z < depth; ++z)
        {
            // A missing slice ends the whole upload, because everything after it in the data is
            // missing as well.
            if (!data || bytes == 0 || bytes > remaining)
                return;
            UploadLevelMetal(record->texture.get(), data, remaining, width, height, format, mf.uploadFormat, level, 0, z);
            data += bytes;
            remaining -= bytes;
        }
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        // Depth halves with the other sides, unlike the faces of a cube: 8 slices are followed by
        // 4, 2 and 1.
        depth = std::max(1, depth / 2);
    }
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (!record)
        return;
    // Must come before the release, which resets the record and with it the pointer that
    // identifies the accounting entry.
    if (record->texture)
        UnregisterExternalAllocation(record->texture.get());
    MetalTextureRecordPool::Get().Release(record);
    // The map entry has to go along with the record; otherwise the id would lead to a slot that
    // the pool may give to another texture.
    TextureIdMapErase(texture);
    // No unit keeps the id: a texture made later under it binds again.
    for (auto& stage : m_BoundTextures)
        for (TextureID& bound : stage)
            if (bound == texture)
                bound = static_cast<TextureID>(-1);
}

void GfxDeviceMetal::DeleteTextureRecord(TextureID texture)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (!record)
        return;
    // Unlike DeleteTexture, this leaves the allocation accounting and the bound units as they are.
    MetalTextureRecordPool::Get().Release(record);
    TextureIdMapErase(texture);
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension, FilterMode filter, TextureWrapMode wrap,
                                      int anisoLevel, bool hasMipMaps, TextureColorSpace)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (!record)
        return;
    record->filter = static_cast<uint8_t>(filter);
    record->wrap = static_cast<uint8_t>(wrap);
    // Clamped before narrowing to a byte, so 300 is stored as 255 instead of wrapping to 44.
    record->anisotropy = static_cast<uint8_t>(std::clamp(anisoLevel, 0, 255));
    // Only bit 0 is rewritten; the external mark in bit 1 survives.
    record->flags = static_cast<uint8_t>((record->flags & ~1u) | (hasMipMaps ? 1u : 0u));
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record && record->texture && name)
        record->texture->setLabel(name);
}

void* GfxDeviceMetal::CreateTextureRecordFromNative(void* nativeTexture)
{
    // The record is not entered in the id map, so DeleteTexture can't reach it by an id; whoever
    // receives the pointer has to keep track of it.
    MetalTextureRecord* record = MetalTextureRecordPool::Get().Allocate();
    record->texture = static_cast<mtl::Texture*>(nativeTexture);
    return record;
}

void GfxDeviceMetal::UpdateTextureFromNative(TextureID texture, void* nativeTexture)
{
    SetNativeTextureThreadable(texture, nativeTexture);
}

void GfxDeviceMetal::SetNativeTextureThreadable(TextureID texture, void* nativeTexture)
{
    // An unknown id gets a record here, a known one only a new texture. Nothing is added to the
    // allocation accounting on this path.
    BindTextureIDMetal(texture, static_cast<mtl::Texture*>(nativeTexture), false);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    // The caller gets no reference of its own. Null means either an unknown id or a record without
    // a texture.
    return record ? record->texture.get() : nullptr;
}
