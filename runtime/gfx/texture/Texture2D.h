#pragma once
#include "runtime/core/math/Color.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>

class PixelImage;
struct PixelImageRef;

// One or more 2D images of equal size and format, each with an optional mip chain, in
// one block of CPU memory; on the device the main texture (power of two where the
// device needs it) and, when the main copy had to be scaled, an unscaled texture padded
// to the device size for drawing at the data's own pixel size.
class Texture2D : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 28;

    // Creation flags.
    static constexpr uint32_t kFlagMipMap = 1u << 0;
    static constexpr uint32_t kFlagKeepStorage = 1u << 2;
    static constexpr uint32_t kFlagUploadHint = 1u << 3;

    Texture2D(MemoryLabel label, int mode);
    ~Texture2D() override;
    DECLARE_OBJECT_SERIALIZE()

    bool MainThreadCleanup() override;
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }

    int GetDimension() const override { return m_TextureDimension; }
    TextureID GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNonPowerOfTwoUsable() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipCount() const override;
    // The memory of the texture object itself; its image data is not counted.
    int GetRuntimeMemorySize() const { return static_cast<int>(sizeof(Texture2D)); }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;

    // (Re)creates the storage: out-of-range sizes and invalid formats are logged and
    // refused; a size that overflows 32 bits is refused silently with the old storage
    // kept. New storage is filled with 0xCD. With a native texture (made outside the
    // engine) no image memory is allocated: the device's record of it becomes this
    // texture's.
    virtual bool InitTexture(int width, int height, int format, uint32_t flags, int imageCount,
                             void* nativeTexture = nullptr);
    bool Resize(int width, int height, int format, bool hasMipMap);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    virtual void RebuildMipMaps();
    // Uploads the CPU copy; fresh device textures when forceCreate is set. Nothing
    // happens without a current device.
    virtual void UploadTexture(bool forceCreate);
    // Copies the best-matching level of the image into the destination, scaled.
    bool ExtractImage(PixelImageRef& destination, int imageIndex) const override;

    // Fills the texture from JPEG or PNG bytes (bytes neither takes give the 8x8 error
    // image and still true), rebuilds the mip maps and uploads. False only when the
    // texture came out block-compressed, which needs a compressor on load.
    bool LoadImage(const uint8_t* data, size_t size, bool compress, bool markNonReadable);
    // Appends image 0, level 0 as PNG; false (logged) for block formats, a texture
    // without pixels or an encoder failure.
    bool EncodeToPNG(DynamicArray<uint8_t>& out) const;

    // Uploads the textures queued by the loading thread; the preload queue's main-thread
    // step runs it every frame. Above 512 KiB of image data the queue stays locked for
    // the whole batch.
    static void UploadQueuedTextures();
    // Queued textures not yet uploaded (tests and shutdown).
    static int GetQueuedTextureCount();
    static void ClearUploadQueue();

    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    uint8_t* GetRawImageData() const { return m_Data; }
    bool IsReadable() const { return m_IsReadable; }
    void SetReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    bool IsKeptOnDevice() const { return m_KeepOnDevice; }
    // Contents that exist only on the device (made at run time): global texture reloads
    // neither unload the texture nor upload it again from its data or its file.
    void MarkNotReloadable() { m_KeepOnDevice = true; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    uint32_t GetCreationFlags() const { return m_CreationFlags; }
    // Data mip levels: the mip count of the larger side with mip maps, else 1.
    int CountDataMipLevels() const;
    // Byte offset of a mip level inside one image.
    int64_t GetMipLevelOffset(int level) const;
    MemoryLabel GetImageMemoryLabel() const;

    // The device size of one side of a texture of the format.
    static int GetGLTextureSize(int size, bool hasMipMap, int format);
    // The data level whose size best matches a destination of (width, height).
    int BestMipLevelForSize(int width, int height) const;

    // What the last upload of the main texture sent (for tests and statistics).
    struct UploadRecord
    {
        int width = 0, height = 0, format = 0, mipCount = 0, dataSize = 0;
        uint32_t flags = 0;
        int skipMipLevels = 0;
        int colorSpace = 0;
        bool fromOwnData = false;
    };
    const UploadRecord& GetLastMainUpload() const { return m_LastMainUpload; }
    const UploadRecord& GetLastUnscaledUpload() const { return m_LastUnscaledUpload; }

    // Pixel access to the CPU copy; changes reach the device with Apply.
    bool GetPixelImageRef(int imageIndex, int mipLevel, PixelImageRef& view) const;
    bool CheckPixelAccess() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                   int mipLevel, int imageIndex);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors,
                   int imageIndex) const;
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    // The whole level of image 0 as RGBA32 (width x height x 4 bytes).
    bool ExtractMipLevelRGBA32(int mipLevel, uint8_t* out) const;
    // Copies a rectangle of the current render target into level 0 of the image.
    void ReadPixels(int imageIndex, int sourceX, int sourceY, int width, int height, int destX, int destY, bool flip,
                    bool recalculateMipMaps);
    // Clips a read-back rectangle to the source's origin and the data size; false when
    // nothing is left.
    static bool ClipReadPixelsRect(int& sourceX, int& sourceY, int& width, int& height, int destX, int destY,
                                   int dataWidth, int dataHeight);

    static void RegisterClass();

protected:
    void DeleteGPUTextures();
    void ReleaseDeviceResources();
    void FreeImageData();
    void UpdatePOTStatus();
    void UpdateDeviceSize();
    // Checks the fields read from a file and allocates storage for the byte count; false
    // (with a logged error) when they do not describe a block of that many bytes.
    bool AcceptReadRecord(uint32_t byteCount);

    uint8_t* m_Data = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = 5;
    int32_t m_CompleteImageSize = 0;
    TextureID m_UnscaledTexID = 0;
    int32_t m_ImageCount = 0;
    int32_t m_TextureDimension = 0;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    uint32_t m_CreationFlags = 0;
    bool m_MipMap = false;
    bool m_IsPowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_KeepOnDevice = false;
    UploadRecord m_LastMainUpload;
    UploadRecord m_LastUnscaledUpload;
};

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_Width, "m_Width", 16);
        transfer.Transfer(m_Height, "m_Height", 16);
        transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
        transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
        transfer.Transfer(m_MipMap, "m_MipMap", 16);
        transfer.Transfer(m_IsReadable, "m_IsReadable", 0);
        transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
        transfer.Align();
        transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
        transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
        transfer.Transfer(m_UsageMode, "m_LightmapFormat", 0);
        transfer.Transfer(m_ColorSpace, "m_ColorSpace", 0);

        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            uint32_t size = static_cast<uint32_t>(m_CompleteImageSize) * static_cast<uint32_t>(m_ImageCount);
            transfer.AddTypelessDataNode(&size, "image data", 0, m_Data);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            uint32_t size = m_Data ? static_cast<uint32_t>(m_CompleteImageSize) * static_cast<uint32_t>(m_ImageCount)
                                   : 0;
            transfer.WriteTypelessDataSize(size);
            transfer.WriteTypelessData(size, m_Data);
        }
        else
        {
            uint32_t size = 0;
            transfer.ReadTypelessDataSize(size);
            DeleteGPUTextures();
            FreeImageData();
            if (AcceptReadRecord(size))
                transfer.ReadTypelessData(size, m_Data);
            else
                transfer.ReadTypelessData(size, nullptr);
            UpdatePOTStatus();
        }
    }
}

// The 2D texture a reference held as an instance id names: none for 0, the live object,
// else the one loaded for the id; none when that is not a 2D texture.
Texture2D* ResolveTexture2DPPtr(InstanceID instanceID);
