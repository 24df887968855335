#pragma once
// The texture that shows one output of a procedural material: the output's identity in
// the material's package, the settings the linker needs to build it, and an optional
// baked copy of its pixels. The device holds one of three images: a one-pixel
// placeholder, the baked copy, or the data the kit last computed.
#include "runtime/gfx/texture/Texture.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/substance/SubstanceSystem.h"

#include <cstdint>
#include <mutex>
#include <vector>

class ProceduralMaterial;

// Size, levels and format of an image.
struct TextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 60;

    bool operator==(const TextureParameters&) const = default;
    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

class ProceduralTexture : public Texture, public SubstanceTextureBase
{
public:
    using Super = Texture;
    static constexpr int kClassID = kProceduralTextureClassID;

    enum UploadState
    {
        kNoImage = 0,
        kPlaceholder = 1,
        kBaked = 3,
        kComputed = 4,
    };
    enum : uint32_t
    {
        kStateOnDevice = 0x2,
        kStateRebindProperties = 0x4,
    };

    ProceduralTexture(MemoryLabel label, int mode);
    ~ProceduralTexture() override;
    DECLARE_OBJECT_SERIALIZE()

    void PostLoad(int mode) override;
    // On the loading thread: the device format from Format, the usage mode from the file.
    void PostLoadThreaded() override;
    bool ClassTraitQuery() const override { return false; }
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return 2; }
    bool ExtractImage(PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Current.width; }
    int GetDataHeight() const override { return m_Current.height; }
    bool HasMipMap() const override { return m_Current.mipLevels != 1; }
    int GetMipCount() const override { return m_Current.mipLevels; }
    // The texture's own release and restore of its device image (the engine's reloads of
    // every texture; the materials' reload hook also recomputes computed outputs).
    void UnloadFromGfxDevice(bool) override { UnloadFromDevice(); }
    void UploadToGfxDevice() override { RestoreOnDevice(); }

    // SubstanceTextureBase: the output's current UID in the low 32 bits.
    uint64_t GetSubstanceTextureUID() const override { return m_SubstanceTextureUID; }
    // Main thread: uploads a finished output (its data stays the caller's).
    void UploadComputedData(const SubstanceTextureOutput& output) override;

    // A new texture for a cloned material, copying this one's identity and settings.
    ProceduralTexture* CloneForMaterial(ProceduralMaterial* material) const;
    // The next computed upload makes the device image anew.
    void ResetCurrentImage() { SetCurrentImage(TextureParameters{}); }
    void SetOutputUID(uint32_t uid) { m_SubstanceTextureUID = (m_SubstanceTextureUID & ~0xffffffffull) | uid; }
    // Keeps the first material given.
    void SetOwnerMaterial(ProceduralMaterial* material)
    {
        if (m_Material == nullptr)
            m_Material = material;
    }
    // The owner is being destroyed.
    void ForgetOwnerMaterial(const ProceduralMaterial* material)
    {
        if (m_Material == material)
            m_Material = nullptr;
    }

    void UploadPlaceholder();
    void UploadBakedData();
    void UnloadFromDevice();
    void RestoreOnDevice();

    ProceduralMaterial* GetOwnerMaterial() const { return m_Material; }
    InstanceID GetMaterialInstanceID() const { return m_SubstanceMaterial.GetInstanceID(); }
    int GetType() const { return m_Type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    uint64_t GetAlphaSourceUID() const { return m_AlphaSourceUID; }
    void SetAlphaSourceUID(uint64_t uid) { m_AlphaSourceUID = uid; }
    bool IsAlphaSourceGrayscale() const { return m_AlphaSourceIsGrayscale; }
    int GetMipmapSetting() const { return m_Mipmaps; }
    int GetFormat() const { return m_Format; }
    int GetDeviceFormat() const { return m_DeviceFormat; }
    int GetUploadState() const { return m_UploadState; }
    uint32_t GetStateFlags() const { return m_StateFlags; }
    // The image on the device. The substance worker reads it while the main thread
    // uploads a computed one: a copy, taken under the image's lock.
    TextureParameters GetCurrentImage() const
    {
        std::lock_guard<std::mutex> lock(m_CurrentMutex);
        return m_Current;
    }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    TextureID GetSourceTextureID() const { return m_SourceTextureID; }

    // The linker keeps the low UID here before it builds a shuffled output.
    uint32_t m_PreShuffleUID = 0;

    // Fields the content tools and tests set directly.
    void SetIdentity(uint64_t uid, int type, int alphaSource, int format)
    {
        m_SubstanceTextureUID = uid;
        m_Type = type;
        m_AlphaSource = alphaSource;
        m_Format = format;
    }
    void SetBakedData(std::vector<uint8_t> data, const TextureParameters& parameters)
    {
        m_BakedData = std::move(data);
        m_BakedParameters = parameters;
    }
    void SetMaterialReference(InstanceID id) { m_SubstanceMaterial.SetInstanceID(id); }

    static void RegisterClass();

private:
    // Only the main thread writes the image (so its own reads need no lock).
    void SetCurrentImage(const TextureParameters& image)
    {
        std::lock_guard<std::mutex> lock(m_CurrentMutex);
        m_Current = image;
    }
    // Registers the image, applies the sampler settings.
    void FinishUpload(bool hasMipMap, TextureColorSpace colorSpace);
    TextureColorSpace UploadColorSpace() const;
    void RebindMaterialProperties();
    void ApplyFormatRule()
    {
        if (m_Format < 0 || m_Format > 3)
            m_Format = 0;
    }

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Material = nullptr;
    uint64_t m_SubstanceTextureUID = 0;
    int m_Type = 0;
    int m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    int m_Mipmaps = 0;
    uint32_t m_StateFlags = 0;
    int m_UploadState = kNoImage;
    int m_Format = 0;
    int m_DeviceFormat = 4;
    TextureParameters m_Current;
    mutable std::mutex m_CurrentMutex;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID = 0;
};

template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        ApplyFormatRule();
        return;
    }
    else
    {
        transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_Type, "Type");
        transfer.Transfer(m_AlphaSource, "AlphaSource");
        transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Align();
        transfer.Transfer(m_Mipmaps, "m_Mipmaps");
        transfer.Transfer(m_Format, "Format");
        ApplyFormatRule();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_UsageMode, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
}
