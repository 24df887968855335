#pragma once
// What the Metal device keeps per texture id: a pooled record holding the Metal texture
// and its sampling parameters (the texture-id map of the device base points at it), the
// mapping from engine texture formats to Metal pixel formats with the formats converted
// on upload, and the uploads themselves.
#include "platform/metal/Metal.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

// The record of a texture id. Its last eight bytes (reserved word, filter, wrap,
// anisotropy, flags) are the sampler key.
struct MetalTextureRecord
{
    mtl::Ref<mtl::Texture> texture;
    uint32_t reserved = 0;
    uint8_t filter = 0;
    uint8_t wrap = 0;
    uint8_t anisotropy = 0;
    uint8_t flags = 0; // bit 0 mipmapped; bit 1 bound as an external texture
};

// The process-wide pool of records: blocks of 255, never freed before the pool.
class MetalTextureRecordPool
{
public:
    static constexpr int kRecordsPerBlock = 255;
    static MetalTextureRecordPool& Get();
    ~MetalTextureRecordPool();

    MetalTextureRecord* Allocate();
    void Release(MetalTextureRecord* record);
    int BlockCount() const { return static_cast<int>(m_Blocks.size()); }
    int LiveCount() const;

private:
    struct Block
    {
        MetalTextureRecord records[kRecordsPerBlock];
        uint8_t nextFree[kRecordsPerBlock]; // the free chain: the index of the next free record
        uint8_t firstFree = 0;
        uint8_t freeCount = kRecordsPerBlock;
        Block();
    };
    Block* BlockOf(const MetalTextureRecord* record);
    std::vector<Block*> m_Blocks;
    Block* m_Current = nullptr;
    Block* m_LastRelease = nullptr;
};

struct MetalFormat
{
    uint32_t pixelFormat; // 0: none (no texture is made)
    TextureFormat uploadFormat;
};
MetalFormat GetMetalPixelFormat(TextureFormat format, bool sRGB);

// The record of an id, or null.
MetalTextureRecord* FindMetalTextureRecord(TextureID texture);
// Binds the id to the process-wide 4 x 4 placeholder (made on first use), with filter 1,
// wrap 1, anisotropy 1 and no mipmaps: a camera texture until its frames arrive.
void BindPlaceholderTextureMetal(TextureID texture);
// Forgets the placeholder (tests and shutdown).
void ReleasePlaceholderTextureMetal();
// A 1 x 1 ARGB32 texel (255, 128, 128, 255): what a texture too large at every level becomes.
inline constexpr uint8_t kMetalTooLargeTexel[4] = {255, 128, 128, 255};
