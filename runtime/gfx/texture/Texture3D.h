#pragma once
#include "runtime/core/math/Color.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>

struct PixelImageRef;

// A volume of texels with an optional mip chain, uploaded as a 3D texture where the
// device has them. Level k holds max(1, d >> k) slices of max(1, h >> k) rows.
class Texture3D : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 117;

    Texture3D(MemoryLabel label, int mode);
    ~Texture3D() override;
    DECLARE_OBJECT_SERIALIZE()

    bool MainThreadCleanup() override;
    void PostLoad(int mode) override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return 3; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipCount() const override;
    void UnloadFromGfxDevice(bool) override { DeleteGPUTexture(); }
    void UploadToGfxDevice() override { UploadTexture(true); }

    bool InitTexture(int width, int height, int depth, int format, bool hasMipMap);
    void SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel);
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();
    bool UploadTexture(bool forceCreate);
    // Copies slice 0 of the top level into the image, scaled to its size (whatever the
    // image index).
    bool ExtractImage(PixelImageRef& destination, int imageIndex) const override;
    // The memory of the texture: the bytes of all its levels.
    int GetRuntimeMemorySize() const { return static_cast<int>(m_DataSize); }

    int GetDepth() const { return m_Depth; }
    int GetFormat() const { return static_cast<int>(m_Format); }
    uint32_t GetImageDataSize() const { return m_DataSize; }
    uint8_t* GetImageData() const { return m_Data; }
    bool IsUploaded() const { return m_Uploaded; }
    int64_t GetLevelOffset(int level) const;

    // Bytes of all levels of a volume of the format.
    static int64_t CalculateVolumeDataSize(int width, int height, int depth, int format, bool hasMipMap);
    // Storage for a volume's data of that size: one pixel of the format more, 32-byte
    // aligned, under the texture memory label (freed with FreeWithLabel); null when the
    // memory is not there.
    static uint8_t* AllocateData(uint64_t dataSize, int format);
    static void RegisterClass();

private:
    void DeleteGPUTexture();
    void FreeData();
    // Checks the fields read against the byte count; allocates on success.
    bool AcceptReadRecord(uint32_t byteCount);

    int32_t m_Width = 0, m_Height = 0, m_Depth = 0;
    uint32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_Uploaded = false;
};

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_Width, "m_Width", 16);
        transfer.Transfer(m_Height, "m_Height", 16);
        transfer.Transfer(m_Depth, "m_Depth", 16);
        transfer.Transfer(m_Format, "m_Format", 16);
        transfer.Transfer(m_MipMap, "m_MipMap", 16);
        transfer.Align();
        transfer.Transfer(m_DataSize, "m_DataSize", 16);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            uint32_t size = m_DataSize;
            transfer.AddTypelessDataNode(&size, "image data", 0, m_Data);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            const uint32_t size = m_Data ? m_DataSize : 0;
            transfer.WriteTypelessDataSize(size);
            transfer.WriteTypelessData(size, m_Data);
        }
        else
        {
            uint32_t size = 0;
            transfer.ReadTypelessDataSize(size);
            FreeData();
            DeleteGPUTexture();
            if (AcceptReadRecord(size))
                transfer.ReadTypelessData(size, m_Data);
            else
                transfer.ReadTypelessData(size, nullptr);
        }
    }
}

// A texture whose pages would be committed one by one on capable hardware; here it is
// loaded and copied with its size, format, mip count and settings and never reaches
// the device.
class SparseTexture : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 171;

    SparseTexture(MemoryLabel label, int mode) : Texture(label, mode) {}
    ~SparseTexture() override;
    DECLARE_OBJECT_SERIALIZE()

    bool MainThreadCleanup() override;

    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipCount > 1; }
    int GetMipCount() const override { return m_MipCount; }
    void UnloadFromGfxDevice(bool) override { DeleteGPUTexture(); }
    void UploadToGfxDevice() override {}

    int GetFormat() const { return static_cast<int>(m_Format); }
    // Whether the device texture exists; only its owner's upload path sets it.
    bool IsCreated() const { return m_Created; }
    void Init(int width, int height, int format, int mipCount);
    static void RegisterClass();

private:
    void DeleteGPUTexture();

    int32_t m_Width = 0, m_Height = 0, m_MipCount = 1;
    uint32_t m_Format = 5;
    bool m_Created = false;
};

template <class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Width, "m_Width", 0);
        transfer.Transfer(m_Height, "m_Height", 0);
        transfer.Transfer(m_MipCount, "m_MipCount", 0);
        transfer.Transfer(m_Format, "m_Format", 0);
        transfer.Transfer(m_ColorSpace, "m_ColorSpace", 0);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
    }
}
