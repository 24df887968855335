/*
 * Keeps a 3D texture's texels in one CPU block, level after level, and copies them to the graphics
 * device on request. InitTexture or a stored record allocates the block, SetPixels writes into one
 * level, and Apply or PostLoad hands the whole block to UploadTexture. m_Data and m_Uploaded have
 * separate lifetimes: the CPU block stays after an upload, and the device texture can be dropped
 * and made again from it. SparseTexture at the end holds only its description and no texels.
 */
#include "runtime/gfx/texture/Texture3D.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelAccess.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/objects/ClassRegistration.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Clearing the lowest set bit leaves zero for a power of two: 16 & 15 is 0, but 12 & 11 is 8. The
// sign test comes first, so value - 1 cannot overflow.
bool IsPowerOfTwoOrZero(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}

bool InVolumeRange(int value)
{
    return value >= 0 && value <= 1024;
}
} // namespace

Texture3D::Texture3D(MemoryLabel label, int mode) : Texture(label, mode)
{
}

// Virtual calls in a destructor stop at this class; the qualified call makes that plain. Running
// the cleanup twice is harmless here to the device texture, because DeleteGPUTexture clears its
// flag.
Texture3D::~Texture3D()
{
    FreeData();
    Texture3D::MainThreadCleanup();
}

bool Texture3D::MainThreadCleanup()
{
    DeleteGPUTexture();
    return Texture::MainThreadCleanup();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

uint8_t* Texture3D::AllocateData(uint64_t dataSize, int format)
{
    // The extra pixel is not counted in m_DataSize, so uploads and stored records leave it out.
    return static_cast<uint8_t*>(
        AllocateWithLabel(static_cast<size_t>(dataSize) + static_cast<size_t>(GetBytesPerPixel(format)), 32, kMemTexture));
}

void Texture3D::FreeData()
{
    if (m_Data)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
}

// The flag is cleared even with no current device, so a later upload passes 1 as its last argument
// again.
void Texture3D::DeleteGPUTexture()
{
    if (m_Uploaded)
        if (GfxDevice* device = CurrentGfxDevicePtr())
            device->DeleteTexture(GetTextureID());
    m_Uploaded = false;
}

int Texture3D::GetMipCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
}

// A 4 x 4 x 4 volume of 4-byte pixels with mips takes 256 + 32 + 4 = 292 bytes. Each side stops at
// 1, so a zero side counts as 1 and even an empty volume has a size above zero.
int64_t Texture3D::CalculateVolumeDataSize(int width, int height, int depth, int format, bool hasMipMap)
{
    const int levels = hasMipMap ? CalculateMipMapCount(width, height, depth) : 1;
    const int64_t bpp = GetBytesPerPixel(format);
    int64_t total = 0;
    // The first factor is widened to 64 bits so that the whole product is: 1024 x 1024 x 1024
    // texels of 4 bytes no longer fit in 32 bits.
    for (int k = 0; k < levels; ++k)
        total += int64_t(std::max(1, width >> k)) * std::max(1, height >> k) * std::max(1, depth >> k) * bpp;
    return total;
}

// Sums the levels before the one asked for, with the formula of CalculateVolumeDataSize; the two
// must stay alike. For the 292-byte volume, levels 0, 1 and 2 start at 0, 256 and 288.
int64_t Texture3D::GetLevelOffset(int level) const
{
    const int64_t bpp = GetBytesPerPixel(static_cast<int>(m_Format));
    int64_t offset = 0;
    for (int k = 0; k < level; ++k)
        offset += int64_t(std::max(1, m_Width >> k)) * std::max(1, m_Height >> k) * std::max(1, m_Depth >> k) * bpp;
    return offset;
}

bool Texture3D::InitTexture(int width, int height, int depth, int format, bool hasMipMap)
{
    // The first failing check decides the message: 2048 is a power of two and so passes here, then
    // fails the range check below.
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", this);
        return false;
    }
    if (format > 9 || !IsValidTextureFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", this);
        return false;
    }
    if (!InVolumeRange(width) || !InVolumeRange(height) || !InVolumeRange(depth))
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", this);
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = static_cast<uint32_t>(format);
    m_MipMap = hasMipMap;
    const int64_t size = CalculateVolumeDataSize(width, height, depth, format, hasMipMap);
    // Has to equal what AllocateData reserves, since the fill below also covers the extra pixel:
    // 292 + 4 = 296 bytes.
    const size_t bytes = static_cast<size_t>(size + GetBytesPerPixel(format));
    uint8_t* data = AllocateData(static_cast<uint64_t>(size), format);
    if (!data)
        return false;
    std::memset(data, 0xCD, bytes);
    FreeData();
    // The device texture still has the former size and format. Dropping it makes the next
    // UploadTexture create a new one.
    DeleteGPUTexture();
    m_Data = data;
    m_DataSize = static_cast<uint32_t>(size);
    SetTexelSize(width > 0 ? 1.0f / width : 1.0f, height > 0 ? 1.0f / height : 1.0f);
    return true;
}

void Texture3D::SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel)
{
    if (colorCount == 0 || !colors)
        return;
    if (!m_Data)
    {
        ErrorStringObject("Texture has no data", this);
        return;
    }
    if (mipLevel < 0 || mipLevel >= GetMipCount())
    {
        ErrorStringObject("Invalid mip level", this);
        return;
    }
    // The slices lie one after another, so the level is written as a single tall image. Level 1 of
    // a 4 x 4 x 4 volume is 2 wide and 2 x 2 = 4 rows high.
    const int width = std::max(1, m_Width >> mipLevel);
    const int rows = std::max(1, m_Height >> mipLevel) * std::max(1, m_Depth >> mipLevel);
    SetImagePixels(m_Data + GetLevelOffset(mipLevel), width, rows, static_cast<int>(m_Format), 0, 0, width, rows,
                   colorCount, colors);
}

void Texture3D::Apply(bool updateMipmaps)
{
    // The rebuild has to come first, because the upload sends all levels from m_Data.
    if (updateMipmaps)
        RebuildMipMaps();
    UploadTexture(false);
}

void Texture3D::RebuildMipMaps()
{
    if (!m_MipMap || !m_Data)
        return;
    if (IsCompressedTextureFormat(static_cast<int>(m_Format)))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    CreateMipMaps(m_Data, m_DataSize, m_Width, m_Height, m_Depth, static_cast<int>(m_Format));
}

bool Texture3D::UploadTexture(bool forceCreate)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device || !GetGraphicsCaps().hasVolumeTextures || !m_Data)
        return false;
    // The last argument is 1 when creation is forced or when nothing has been uploaded since the
    // last delete.
    device->UploadTexture3D(GetTextureID(), m_Data, static_cast<int>(m_DataSize), m_Width, m_Height, m_Depth,
                            static_cast<TextureFormat>(m_Format), GetMipCount(), forceCreate || !m_Uploaded ? 1u : 0u);
    InsertTextureIDMap(GetTextureID(), this);
    ApplySettings();
    m_Uploaded = true;
    return true;
}

void Texture3D::PostLoad(int mode)
{
    if ((mode == 0 || mode == 4) && !m_Data)
        return;
    UploadTexture(false);
}

bool Texture3D::ExtractImage(PixelImageRef& destination, int) const
{
    // Data alone does not prove that a slice exists: InitTexture accepts a depth of 0 and still
    // allocates room for one texel per level.
    if (!m_Data || m_Depth < 1)
        return false;
    const int format = static_cast<int>(m_Format);
    const int rowBytes = m_Width * GetBytesPerPixel(format);
    // Slice 0 of level 0 starts at m_Data, so an image of m_Height rows over that address covers
    // just this slice.
    BlitPixelImage(destination, PixelImageRef(m_Width, m_Height, rowBytes, format, m_Data), 2);
    return true;
}

// Transfer calls this after reading the fields and freeing the former block. Size and format are
// checked before the byte size is computed from them.
bool Texture3D::AcceptReadRecord(uint32_t byteCount)
{
    const int format = static_cast<int>(m_Format);
    const char* problem = nullptr;
    if (!InVolumeRange(m_Width) || !InVolumeRange(m_Height) || !InVolumeRange(m_Depth))
        problem = "its size is out of range";
    else if (m_Format > 9 || !IsValidTextureFormat(format))
        problem = "its format is invalid";
    else if (m_DataSize != CalculateVolumeDataSize(m_Width, m_Height, m_Depth, format, m_MipMap) ||
             byteCount != m_DataSize)
        problem = "its data size does not match its size and format";
    if (problem)
    {
        // An empty texture is refused without a message: 0 x 0 x 0 in format 5 computes to 4
        // bytes, which differs from its stored 0.
        if (m_DataSize != 0 || byteCount != 0)
        {
            std::string message = "Texture3D '" + std::string(GetName()) + "' is not loaded: " + problem + ".";
            ErrorStringObject(message.c_str(), this);
        }
        // With the sizes at zero and m_Data null, a refused texture is not uploaded and writes no
        // texel bytes when stored.
        m_Width = m_Height = m_Depth = 0;
        m_DataSize = 0;
        return false;
    }
    if (byteCount > 0)
        m_Data = AllocateData(byteCount, format);
    SetTexelSize(m_Width > 0 ? 1.0f / m_Width : 1.0f, m_Height > 0 ? 1.0f / m_Height : 1.0f);
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

void Texture3D::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRecordOf<Texture3D>("Texture3D", false);
}

SparseTexture::~SparseTexture()
{
    DeleteGPUTexture();
}

bool SparseTexture::MainThreadCleanup()
{
    DeleteGPUTexture();
    return Texture::MainThreadCleanup();
}

void SparseTexture::DeleteGPUTexture()
{
    if (m_Created)
        if (GfxDevice* device = CurrentGfxDevicePtr())
            device->DeleteTexture(GetTextureID());
    m_Created = false;
}

// Only records the values; no texel storage is allocated and the device is not called.
void SparseTexture::Init(int width, int height, int format, int mipCount)
{
    m_Width = width;
    m_Height = height;
    m_Format = static_cast<uint32_t>(format);
    m_MipCount = mipCount;
}

IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)

void SparseTexture::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRecordOf<SparseTexture>("SparseTexture", false);
}
