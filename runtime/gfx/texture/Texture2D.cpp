#include "runtime/gfx/texture/Texture2D.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/CompressedBlocks.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/image/TextureDecode.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/PersistentManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::mutex s_UploadQueueMutex;
std::vector<Texture2D*> s_UploadQueue;
constexpr int64_t kLockedBatchBytes = 512 * 1024;
constexpr int kRGBA32 = 4;
constexpr int kUsageModePadded = 6;

bool IsPowerOfTwoOrZero(int value)
{
    return (value & (value - 1)) == 0; // 0 counts as one
}

int NextPowerOfTwo(int value)
{
    if (value <= 1)
        return 1;
    unsigned v = static_cast<unsigned>(value - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

int HighestBit(int value)
{
    int bit = -1;
    while (value > 0)
    {
        ++bit;
        value >>= 1;
    }
    return bit;
}

int RoundUpToMultiple(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// An image built for one upload: imageCount images of a mip chain each.
struct UploadImage
{
    uint8_t* data = nullptr;
    int width = 0, height = 0, format = 0, mipCount = 1;
    int64_t imageSize = 0;
    bool owned = false;
    MemoryLabel label = kMemTexture;

    void Allocate(int w, int h, int f, int mips, int imageCount, MemoryLabel memLabel)
    {
        width = w;
        height = h;
        format = f;
        mipCount = mips;
        label = memLabel;
        imageSize = CalculateMipMappedImageSize(w, h, f, mips);
        const int64_t total = imageSize * imageCount + GetMaxBytesPerPixel();
        data = static_cast<uint8_t*>(AllocateWithLabel(static_cast<size_t>(total), 32, label));
        owned = true;
    }
    void Release()
    {
        if (owned && data)
            FreeWithLabel(data, label);
        data = nullptr;
        owned = false;
    }
    int64_t LevelOffset(int level) const { return CalculateMipMappedImageSize(width, height, format, level); }
};
} // namespace

Texture2D::Texture2D(MemoryLabel label, int mode) : Texture(label, mode), m_UnscaledTexID(CreateTextureID())
{
}

Texture2D::~Texture2D()
{
    {
        // A texture destroyed before the main thread took it from the queue.
        std::lock_guard<std::mutex> guard(s_UploadQueueMutex);
        s_UploadQueue.erase(std::remove(s_UploadQueue.begin(), s_UploadQueue.end(), this), s_UploadQueue.end());
    }
    Texture2D::MainThreadCleanup();
    FreeImageData();
}

MemoryLabel Texture2D::GetImageMemoryLabel() const
{
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

void Texture2D::FreeImageData()
{
    if (m_Data)
        FreeWithLabel(m_Data, GetImageMemoryLabel());
    m_Data = nullptr;
}

bool Texture2D::MainThreadCleanup()
{
    ReleaseDeviceResources();
    return true;
}

void Texture2D::ReleaseDeviceResources()
{
    DeleteGPUTextures();
    if (m_UnscaledTexID != 0)
    {
        EraseTextureIDMap(m_UnscaledTexID);
        FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = 0;
    }
    Texture::MainThreadCleanup();
}

void Texture2D::DeleteGPUTextures()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (m_Uploaded && device)
        device->DeleteTexture(GetTextureID());
    if (m_UnscaledUploaded && device)
        device->DeleteTexture(GetUnscaledTextureID());
    m_Uploaded = false;
    m_UnscaledUploaded = false;
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

TextureID Texture2D::GetUnscaledTextureID() const
{
    return m_UnscaledUploaded ? m_UnscaledTexID : GetTextureID();
}

bool Texture2D::IsNonPowerOfTwoUsable() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotTextureSupport == 0)
        return false;
    if (caps.npotTextureSupport == 1 && caps.compressedTexturesNeedPowerOfTwo &&
        IsCompressedTextureFormat(m_TextureFormat))
        return false;
    return IsNPOTTextureAllowed(m_MipMap);
}

int Texture2D::GetMipCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1;
}

int Texture2D::CountDataMipLevels() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, 1) : 1;
}

int64_t Texture2D::GetMipLevelOffset(int level) const
{
    return CalculateMipMappedImageSize(m_Width, m_Height, m_TextureFormat, level);
}

int Texture2D::GetGLTextureSize(int size, bool hasMipMap, int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int result = RoundUpToMultiple(size, GetTextureFormatBlockSize(format));
    if (caps.compressedTexturesNeedPowerOfTwo && IsCompressedTextureFormat(format) && caps.npotTextureSupport < 2)
        result = NextPowerOfTwo(result);
    if (!IsNPOTTextureAllowed(hasMipMap))
        result = NextPowerOfTwo(result);
    return result;
}

int Texture2D::BestMipLevelForSize(int width, int height) const
{
    int level = std::max(0, std::max(HighestBit(m_Width) - HighestBit(width), HighestBit(m_Height) - HighestBit(height)));
    return std::min(level, CountDataMipLevels() - 1);
}

void Texture2D::UpdatePOTStatus()
{
    m_IsPowerOfTwo = IsPowerOfTwoOrZero(m_Width) && IsPowerOfTwoOrZero(m_Height);
    if (!m_IsPowerOfTwo && !m_MipMap && GetGraphicsCaps().npotTextureSupport == 1)
        m_TextureSettings.m_WrapMode = kTextureWrapClamp;
}

void Texture2D::UpdateDeviceSize()
{
    m_GLWidth = GetGLTextureSize(m_Width, m_MipMap, m_TextureFormat);
    m_GLHeight = GetGLTextureSize(m_Height, m_MipMap, m_TextureFormat);
    SetTexelSize(m_GLWidth > 0 ? 1.0f / m_GLWidth : 1.0f, m_GLHeight > 0 ? 1.0f / m_GLHeight : 1.0f);
}

bool Texture2D::InitTexture(int width, int height, int format, uint32_t flags, int imageCount, void* nativeTexture)
{
    if (width > 10000 || width < 0 || height < 0 || height > 10000)
    {
        ErrorStringObject("Texture has out of range width / height", this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", this);
        return false;
    }
    const bool mips = (flags & kFlagMipMap) != 0;
    const int64_t imageSize = mips ? CalculateFullMipChainSize(width, height, format)
                                   : CalculateImageSize(width, height, format);
    const int64_t total = imageSize * std::max(imageCount, 0);
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    if (imageCount < 0 || imageSize > kLimit || total > kLimit || total + GetBytesPerPixel(format) > kLimit)
        return false;

    uint8_t* data = nullptr;
    if (nativeTexture)
    {
        // The device's record of the outside texture answers for this texture's id (an
        // earlier entry is replaced).
        if (GfxDevice* device = CurrentGfxDevicePtr())
            device->UpdateTextureFromNative(GetTextureID(), device->CreateTextureRecordFromNative(nativeTexture));
    }
    else
    {
        const MemoryLabel label = GetImageMemoryLabel();
        const size_t bytes = static_cast<size_t>(total + GetBytesPerPixel(format));
        data = static_cast<uint8_t*>(AllocateWithLabel(bytes, 32, label));
        std::memset(data, 0xCD, bytes);
    }

    if ((flags & kFlagKeepStorage) == 0)
    {
        FreeImageData();
        DeleteGPUTextures();
    }
    else if (m_Data)
    {
        // The previous storage stays valid until the new one is in place.
        FreeImageData();
    }
    m_TextureDimension = 2;
    m_TextureFormat = format;
    m_CompleteImageSize = static_cast<int32_t>(imageSize);
    m_Data = data;
    m_Width = width;
    m_Height = height;
    m_MipMap = mips;
    m_CreationFlags = flags;
    m_ImageCount = imageCount;
    UpdatePOTStatus();
    UpdateDeviceSize();
    return true;
}

bool Texture2D::Resize(int width, int height, int format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", this);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", this);
        return false;
    }
    return InitTexture(width, height, format, hasMipMap ? kFlagMipMap : 0, 1);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_KeepOnDevice = true;
    }
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        RebuildMipMaps();
    UploadTexture(false);
}

void Texture2D::RebuildMipMaps()
{
    if (!m_Data || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMaps(m_Data + static_cast<int64_t>(image) * m_CompleteImageSize, m_CompleteImageSize, m_Width,
                      m_Height, 1, m_TextureFormat);
}

namespace
{
// One level of an upload image and the texture's best level to fill it from.
struct LevelFill
{
    int dw, dh, sw, sh, format;
    const uint8_t* src;
    uint8_t* dst;

    LevelFill(const Texture2D& texture, UploadImage& out, int image, int level)
        : dw(std::max(1, out.width >> level)), dh(std::max(1, out.height >> level))
    {
        const int source = texture.BestMipLevelForSize(dw, dh);
        sw = std::max(1, texture.GetDataWidth() >> source);
        sh = std::max(1, texture.GetDataHeight() >> source);
        format = texture.GetTextureFormat();
        src = texture.GetRawImageData() + static_cast<int64_t>(image) * texture.GetCompleteImageSize() +
              texture.GetMipLevelOffset(source);
        dst = out.data + static_cast<int64_t>(image) * out.imageSize + out.LevelOffset(level);
    }
};

// Fills `level` of every image of the scaled upload image from the texture's best level.
void FillScaledLevel(const Texture2D& texture, UploadImage& out, int image, int level, std::vector<uint8_t>& scratch)
{
    const LevelFill fill(texture, out, image, level);
    const auto [dw, dh, sw, sh, format, src, dst] = fill;
    PixelImageRef destination(dw, dh, dw * GetBytesPerPixel(out.format), out.format, dst);
    if (IsCompressedTextureFormat(format))
    {
        scratch.assign(static_cast<size_t>(sw) * sh * 4, 0);
        const int64_t levelBytes = CalculateImageSize(sw, sh, format);
        if (!DecompressLevelToRGBA32(format, sw, sh, src, static_cast<size_t>(levelBytes), scratch.data()))
            return; // left as allocated; the device gets defined bytes below
        PixelImageRef decoded(sw, sh, sw * 4, kRGBA32, scratch.data());
        BlitPixelImage(destination, decoded, 2);
    }
    else
    {
        PixelImageRef sourceImage(sw, sh, sw * GetBytesPerPixel(format), format, const_cast<uint8_t*>(src));
        BlitPixelImage(destination, sourceImage, 2);
    }
}

// Fills `level` of the padded image: the best level copied unscaled, edges repeated.
void FillPaddedLevel(const Texture2D& texture, UploadImage& out, int image, int level)
{
    const LevelFill fill(texture, out, image, level);
    const auto [dw, dh, sw, sh, format, src, dst] = fill;
    if (IsCompressedTextureFormat(format))
    {
        const int64_t levelBytes = CalculateImageSize(dw, dh, format);
        if (GetTextureFormatBlockSize(format) == 4)
            CopyCompressedBlocks(format, src, sw, sh, dst, dw, dh, true);
        else
        {
            // Formats without a 4x4 block grid: the level's own bytes, the rest zero.
            const int64_t sourceBytes = std::min(CalculateImageSize(sw, sh, format), levelBytes);
            std::memcpy(dst, src, static_cast<size_t>(sourceBytes));
            std::memset(dst + sourceBytes, 0, static_cast<size_t>(levelBytes - sourceBytes));
        }
        return;
    }
    // Byte-wise, so that formats the blitter does not address (R16, ...) pad the same way.
    const int bpp = GetBytesPerPixel(format);
    const size_t rowBytes = static_cast<size_t>(dw) * bpp;
    const int cw = std::min(sw, dw), ch = std::min(sh, dh);
    for (int y = 0; y < ch; ++y)
    {
        uint8_t* row = dst + y * rowBytes;
        std::memcpy(row, src + static_cast<int64_t>(y) * sw * bpp, static_cast<size_t>(cw) * bpp);
        for (int x = cw; x < dw; ++x)
            std::memcpy(row + static_cast<size_t>(x) * bpp, row + static_cast<size_t>(cw - 1) * bpp, bpp);
    }
    for (int y = ch; y < dh; ++y)
        std::memcpy(dst + y * rowBytes, dst + (ch - 1) * rowBytes, rowBytes);
}
} // namespace

void Texture2D::UploadTexture(bool forceCreate)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    if (!m_Data)
    {
        ErrorStringObject("No Texture memory available to upload", this);
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;

    if (m_TextureDimension == 1)
        m_TextureDimension = 2;

    const MemoryLabel label = GetImageMemoryLabel();
    const int block = GetTextureFormatBlockSize(m_TextureFormat);
    const int mipCount = GetMipCount();
    UploadImage own;
    own.data = m_Data;
    own.width = m_Width;
    own.height = m_Height;
    own.format = m_TextureFormat;
    own.mipCount = CountDataMipLevels();
    own.imageSize = m_CompleteImageSize;
    UploadImage main = own, unscaled = own;
    int mainMips = mipCount;
    bool ownData = false;

    if (m_Width % block == 0 && m_Height % block == 0 && (m_IsPowerOfTwo || IsNonPowerOfTwoUsable()))
    {
        ownData = true;
        SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
    }
    else
    {
        // The device takes no side above its largest texture size: the padded image, a
        // copy of the pixels, is built only when it fits, and the scaled image is built
        // at the largest halving of its size that fits (the levels the device would keep
        // of the full chain), never at the full size first.
        const int maxSize = GetGraphicsCaps().maxTextureSize;
        const auto fits = [maxSize](int w, int h) { return maxSize < 1 || (w <= maxSize && h <= maxSize); };
        const bool padded = m_UsageMode == kUsageModePadded;
        const int paddedWidth = GetGLTextureSize(m_Width, m_MipMap, m_TextureFormat);
        const int paddedHeight = GetGLTextureSize(m_Height, m_MipMap, m_TextureFormat);
        const bool paddedFits = fits(paddedWidth, paddedHeight);
        if (padded && !paddedFits)
        {
            ErrorStringObject(FormatString("Texture is too large for the graphics device: %d x %d is padded to %d x %d, "
                                           "the device takes at most %d x %d",
                                           m_Width, m_Height, paddedWidth, paddedHeight, maxSize, maxSize)
                                  .c_str(),
                              this);
            return;
        }
        unscaled = UploadImage();
        if (paddedFits)
        {
            unscaled.Allocate(paddedWidth, paddedHeight, m_TextureFormat, mipCount, m_ImageCount, label);
            for (int image = 0; image < m_ImageCount; ++image)
                for (int level = 0; level < mipCount; ++level)
                    FillPaddedLevel(*this, unscaled, image, level);
        }
        if (padded)
        {
            main = unscaled;
            unscaled = own;
            m_GLWidth = main.width;
            m_GLHeight = main.height;
            SetTexelSize(1.0f / m_GLWidth, 1.0f / m_GLHeight);
        }
        else
        {
            const int mainFormat = IsCompressedTextureFormat(m_TextureFormat) ? kRGBA32 : m_TextureFormat;
            int mainWidth = GetGLTextureSize(m_Width, m_MipMap, mainFormat);
            int mainHeight = GetGLTextureSize(m_Height, m_MipMap, mainFormat);
            if (!fits(mainWidth, mainHeight))
            {
                const int fullWidth = mainWidth, fullHeight = mainHeight;
                while (!fits(mainWidth, mainHeight))
                {
                    mainWidth = std::max(1, mainWidth / 2);
                    mainHeight = std::max(1, mainHeight / 2);
                }
                mainMips = m_MipMap ? CalculateMipMapCount(mainWidth, mainHeight, 1) : 1;
                WarningString(FormatString("Texture of %d x %d is uploaded at %d x %d instead of %d x %d: the graphics "
                                           "device takes at most %d x %d",
                                           m_Width, m_Height, mainWidth, mainHeight, fullWidth, fullHeight, maxSize,
                                           maxSize)
                                  .c_str());
            }
            main = UploadImage();
            main.Allocate(mainWidth, mainHeight, mainFormat, mainMips, m_ImageCount, label);
            std::memset(main.data, 0, static_cast<size_t>(main.imageSize * m_ImageCount));
            std::vector<uint8_t> scratch;
            for (int image = 0; image < m_ImageCount; ++image)
                for (int level = 0; level < mainMips; ++level)
                    FillScaledLevel(*this, main, image, level, scratch);
        }
    }

    const TextureColorSpace colorSpace = GetSamplingColorSpace();
    auto upload = [&](TextureID id, const UploadImage& image, int mips, bool fresh, UploadRecord& record) {
        const int skip = std::min(GetTextureQualityLevel(), mips - 1);
        uint32_t flags = fresh ? 1u : 0u;
        if (m_CreationFlags & kFlagUploadHint)
            flags |= 2u;
        device->UploadTexture2D(id, static_cast<TextureDimension>(GetDimension()), image.data,
                                static_cast<int>(image.imageSize), image.width, image.height,
                                static_cast<TextureFormat>(image.format), mips, flags, skip,
                                static_cast<TextureUsageMode>(m_UsageMode), colorSpace);
        record = {image.width, image.height, image.format, mips, static_cast<int>(image.imageSize),
                  flags,       skip,         colorSpace,   image.data == m_Data};
        InsertTextureIDMap(id, this);
        m_TextureSettings.Apply(id, GetDimension(), HasMipMap(), colorSpace == kTexColorSpaceSRGB);
    };

    upload(GetTextureID(), main, mainMips, forceCreate || !m_Uploaded, m_LastMainUpload);
    NotifyMipBiasChanged();
    m_Uploaded = true;
    // An unscaled image the device cannot take was not built: the main texture stands in.
    if (!ownData && (m_GLWidth != m_Width || m_GLHeight != m_Height) && m_UsageMode != kUsageModePadded &&
        unscaled.data != nullptr)
    {
        upload(m_UnscaledTexID, unscaled, mipCount, forceCreate || !m_UnscaledUploaded, m_LastUnscaledUpload);
        m_UnscaledUploaded = true;
    }
    else if (!ownData && unscaled.data == nullptr && m_UnscaledUploaded)
    {
        // What an earlier, smaller image left there is not this image.
        device->DeleteTexture(m_UnscaledTexID);
        m_UnscaledUploaded = false;
    }

    main.Release();
    unscaled.Release();
    if (!m_IsReadable)
    {
        FreeImageData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::ApplySettings()
{
    Texture::ApplySettings();
    if (m_UnscaledUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(),
                                GetSamplingColorSpace() == kTexColorSpaceSRGB);
}

void Texture2D::UnloadFromGfxDevice(bool force)
{
    if (m_KeepOnDevice && !force)
        return;
    DeleteGPUTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_KeepOnDevice)
        return;
    if (m_Data || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The CPU copy was given back after upload: read the object again.
    const GLTextureSettings settings = m_TextureSettings;
    GetPersistentManager().ReloadObjectFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::PostLoad(int mode)
{
    if ((mode == 0 || mode == 4) && !m_Data)
        return;
    if ((mode & 2) && m_Uploaded)
        return;
    UploadTexture(false);
}

void Texture2D::PostLoadThreaded()
{
    {
        std::lock_guard<std::mutex> guard(s_UploadQueueMutex);
        s_UploadQueue.push_back(this);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Texture2D::UploadQueuedTextures()
{
    std::unique_lock<std::mutex> lock(s_UploadQueueMutex);
    std::vector<Texture2D*> batch;
    batch.swap(s_UploadQueue);
    int64_t bytes = 0;
    for (Texture2D* texture : batch)
        bytes += texture->m_CompleteImageSize;
    if (batch.empty() || bytes <= kLockedBatchBytes)
        lock.unlock();
    for (Texture2D* texture : batch)
        if (texture->m_Data)
            texture->UploadTexture(false);
}

int Texture2D::GetQueuedTextureCount()
{
    std::lock_guard<std::mutex> guard(s_UploadQueueMutex);
    return static_cast<int>(s_UploadQueue.size());
}

void Texture2D::ClearUploadQueue()
{
    std::lock_guard<std::mutex> guard(s_UploadQueueMutex);
    s_UploadQueue.clear();
}

bool Texture2D::ExtractImage(PixelImageRef& destination, int imageIndex) const
{
    if (!m_Data)
    {
        ErrorStringObject("Texture is not accessible.", const_cast<Texture2D*>(this));
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount || !destination.data)
        return false;
    const int level = BestMipLevelForSize(destination.width, destination.height);
    const int sw = std::max(1, m_Width >> level);
    const int sh = std::max(1, m_Height >> level);
    uint8_t* src = m_Data + static_cast<int64_t>(imageIndex) * m_CompleteImageSize + GetMipLevelOffset(level);
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        std::vector<uint8_t> decoded(static_cast<size_t>(sw) * sh * 4);
        if (!DecompressLevelToRGBA32(m_TextureFormat, sw, sh, src,
                                     static_cast<size_t>(CalculateImageSize(sw, sh, m_TextureFormat)), decoded.data()))
            return false;
        BlitPixelImage(destination, PixelImageRef(sw, sh, sw * 4, kRGBA32, decoded.data()), 2);
        return true;
    }
    BlitPixelImage(destination, PixelImageRef(sw, sh, sw * GetBytesPerPixel(m_TextureFormat), m_TextureFormat, src), 2);
    return true;
}

bool Texture2D::AcceptReadRecord(uint32_t byteCount)
{
    const char* problem = nullptr;
    int64_t chain = 0;
    if (m_Width < 0 || m_Width > 10000 || m_Height < 0 || m_Height > 10000)
        problem = "its width or height is out of range";
    else if (!IsValidTextureFormat(m_TextureFormat))
        problem = "its format is invalid";
    else if (m_ImageCount < 0)
        problem = "its image count is negative";
    else
    {
        chain = m_MipMap ? CalculateFullMipChainSize(m_Width, m_Height, m_TextureFormat)
                         : CalculateImageSize(m_Width, m_Height, m_TextureFormat);
        if (m_CompleteImageSize != 0 && m_CompleteImageSize != chain)
            problem = "its image size does not match its width, height and format";
        else if (static_cast<int64_t>(m_CompleteImageSize) * m_ImageCount != static_cast<int64_t>(byteCount))
            problem = "its image data is not as long as its images";
    }
    if (problem)
    {
        std::string message = "Texture2D '" + std::string(GetName()) + "' is not loaded: " + problem + ".";
        ErrorStringObject(message.c_str(), this);
        m_Width = 0;
        m_Height = 0;
        m_CompleteImageSize = 0;
        m_ImageCount = 0;
        if (!IsValidTextureFormat(m_TextureFormat))
            m_TextureFormat = 5;
        UpdateDeviceSize();
        return false;
    }
    if (byteCount > 0)
        m_Data = static_cast<uint8_t*>(
            AllocateWithLabel(static_cast<size_t>(byteCount) + GetBytesPerPixel(m_TextureFormat), 32, GetImageMemoryLabel()));
    UpdateDeviceSize();
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

void Texture2D::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRecordOf<Texture2D>("Texture2D", false);
}

Texture2D* ResolveTexture2DPPtr(InstanceID instanceID)
{
    Object* object = ResolveObjectPPtr(instanceID);
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), Texture2D::kClassID))
        return nullptr;
    return static_cast<Texture2D*>(object);
}
