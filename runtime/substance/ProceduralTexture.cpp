/*
 * Puts one material output on the device as a placeholder, a baked copy or a computed image, and
 * takes it off again. PostLoad picks baked data when there is some and the placeholder otherwise;
 * UploadComputedData later replaces either. The kStateOnDevice flag lets UnloadFromDevice delete
 * the image, while m_UploadState tells which image it is. m_Current describes the last baked or
 * computed image and decides whether a computed upload keeps the device image. A clone takes its
 * source's place in the material at its first computed upload.
 */
#include "runtime/substance/ProceduralTexture.h"

#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/TexEnvState.h"
#include "runtime/substance/ProceduralMaterial.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kPlaceholderFormat = 5; // ARGB32
constexpr int kRGBA32Format = 4;

// The device format an output of the stored Format is uploaded in.
int DeviceFormatOf(int format)
{
    // ApplyFormatRule keeps Format within 0 to 3 on load, so the default serves 1 and 3: a stored
    // 1 gives 4, RGBA32.
    switch (format)
    {
    case 0: return 33; // PVRTC 4-bit RGBA
    case 2: return 32; // PVRTC 4-bit RGB
    default: return kRGBA32Format;
    }
}
} // namespace

ProceduralTexture::ProceduralTexture(MemoryLabel label, int mode) : Texture(label, mode)
{
}

ProceduralTexture::~ProceduralTexture()
{
    // m_Material is a plain pointer that may not be set; the serialized reference then finds the
    // owner, or null if it is not loaded.
    ProceduralMaterial* owner = m_Material;
    if (owner == nullptr)
        owner = dynamic_cast<ProceduralMaterial*>(Object::FindByInstanceID(m_SubstanceMaterial.GetInstanceID()));
    // Every material that still points at this texture: its owner, and copies that share
    // it until their first rebuild. Each is forgotten by the system (which waits for a
    // computation of it to end) and then drops the texture.
    std::vector<ProceduralMaterial*> holders;
    if (owner)
        holders.push_back(owner);
    std::vector<InstanceID> materials;
    Object::FindObjectIDsOfClass(ProceduralMaterial::kClassID, &materials, 0);
    for (InstanceID id : materials)
        if (auto* holder = dynamic_cast<ProceduralMaterial*>(Object::FindByInstanceID(id)))
            if (holder != owner && holder->HoldsTexture(this))
                holders.push_back(holder);
    if (!holders.empty())
    {
        // Forgetting may wait for the worker, which must not find the registry locked.
        UnlockObjectRegistry();
        if (SubstanceSystem* system = GetSubstanceSystem())
            for (ProceduralMaterial* holder : holders)
                system->ForgetMaterial(holder);
        // The lock is held again before the holders change and when the destructor returns.
        // Holders drop the texture even when there is no system.
        LockObjectRegistry();
        for (ProceduralMaterial* holder : holders)
            holder->ForgetTexture(this);
    }
    UnloadFromDevice();
}

// The stored colour space counts only when the active one is 1; otherwise even an sRGB texture is
// uploaded as linear.
TextureColorSpace ProceduralTexture::UploadColorSpace() const
{
    return GetActiveColorSpace() == 1 ? static_cast<TextureColorSpace>(m_ColorSpace) : kTexColorSpaceLinear;
}

// Call it after the upload: setting kStateOnDevice is what makes a later UnloadFromDevice delete
// the image. UploadComputedData does these steps itself, as it rebinds the material in between.
void ProceduralTexture::FinishUpload(bool hasMipMap, TextureColorSpace colorSpace)
{
    InsertTextureIDMap(GetTextureID(), this);
    m_StateFlags |= kStateOnDevice;
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), hasMipMap, colorSpace == kTexColorSpaceSRGB);
}

void ProceduralTexture::PostLoad(int mode)
{
    if ((mode & 0x2) == 0)
    {
        const InstanceID id = m_SubstanceMaterial.GetInstanceID();
        if (id != 0 && Object::FindByInstanceID(id) == nullptr)
            (void)LoadObjectByInstanceID(id);
    }
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        // Baked data may replace a placeholder but not a computed image, so running PostLoad again
        // leaves a computed result on display.
        if (m_UploadState == kNoImage || m_UploadState == kPlaceholder)
            UploadBakedData();
    }
    else if (m_UploadState == kNoImage)
        UploadPlaceholder();
    PostLoadThreaded();
}

void ProceduralTexture::PostLoadThreaded()
{
    m_DeviceFormat = DeviceFormatOf(m_Format);
    if (m_UsageMode == 3)
        m_UsageMode = 4;
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromDevice();
    GfxDevice* device = CurrentGfxDevicePtr();
    if (device == nullptr)
        return;
    static const uint8_t kPixel[4] = {0xFF, 0x00, 0x00, 0xFF};
    device->UploadTexture2D(GetTextureID(), kTexDim2D, kPixel, 4, 1, 1, static_cast<TextureFormat>(kPlaceholderFormat),
                            1, 1u, 0, static_cast<TextureUsageMode>(m_UsageMode), kTexColorSpaceLinear);
    m_UploadState = kPlaceholder;
    FinishUpload(false, kTexColorSpaceLinear);
}

void ProceduralTexture::UploadBakedData()
{
    UnloadFromDevice();
    GfxDevice* device = CurrentGfxDevicePtr();
    if (device == nullptr)
        return;
    const TextureParameters& baked = m_BakedParameters;
    // The bytes come from a file: upload only what they hold for the size they claim.
    const int64_t needed = CalculateMipMappedImageSize(baked.width, baked.height, baked.textureFormat,
                                                       std::max(baked.mipLevels, 1));
    // Spare bytes pass, missing ones do not: a 4 by 4 RGBA32 image with one level needs 64 bytes,
    // so 60 bytes give the placeholder and 80 are accepted.
    if (baked.width <= 0 || baked.height <= 0 || needed <= 0 || needed > static_cast<int64_t>(m_BakedData.size()))
    {
        ErrorStringObject("ProceduralTexture baked data does not match its size and format", this);
        UploadPlaceholder();
        return;
    }
    const TextureColorSpace colorSpace = UploadColorSpace();
    device->UploadTexture2D(GetTextureID(), kTexDim2D, m_BakedData.data(), static_cast<int>(m_BakedData.size()),
                            baked.width, baked.height, static_cast<TextureFormat>(baked.textureFormat),
                            baked.mipLevels, 1u, 0, static_cast<TextureUsageMode>(m_UsageMode), colorSpace);
    m_UploadState = kBaked;
    FinishUpload(baked.mipLevels != 1, colorSpace);
    SetCurrentImage(baked);
    // The device has the pixels now, so the memory copy goes. m_BakedParameters stays: its
    // non-zero width tells RestoreOnDevice that there is a baked image to read from disk again.
    m_BakedData.clear();
}

void ProceduralTexture::UploadComputedData(const SubstanceTextureOutput& constOutput)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (device == nullptr || constOutput.buffer == nullptr)
        return;
    // The record is the caller's; the full chain is written back into it.
    auto& output = const_cast<SubstanceTextureOutput&>(constOutput);
    if (output.mipmapCount == 0)
        output.mipmapCount = static_cast<uint8_t>(CalculateMipMapCount(output.width, output.height, 1));
    const TextureParameters image{output.width, output.height, output.mipmapCount, m_DeviceFormat};
    uint32_t flags = 0;
    // With the same size, levels and format as m_Current the device image is kept and flags stays
    // 0; any difference deletes it and uploads with flags 1. A fresh texture has width 0 in
    // m_Current, so its first output takes the second way.
    if (!(image == m_Current))
    {
        UnloadFromDevice();
        flags = 1;
    }
    const int64_t dataSize = CalculateMipMappedImageSize(image.width, image.height, image.textureFormat, image.mipLevels);
    // At least the smallest level is kept: with 9 levels a quality level of 2 skips 2, and one of
    // 20 skips 8.
    const int skip = std::min(image.mipLevels - 1, GetTextureQualityLevel());
    const TextureColorSpace colorSpace = UploadColorSpace();
    device->UploadTexture2D(GetTextureID(), kTexDim2D, static_cast<const uint8_t*>(output.buffer),
                            static_cast<int>(dataSize), image.width, image.height,
                            static_cast<TextureFormat>(image.textureFormat), image.mipLevels, flags, std::max(skip, 0),
                            static_cast<TextureUsageMode>(m_UsageMode), colorSpace);
    InsertTextureIDMap(GetTextureID(), this);
    m_StateFlags |= kStateOnDevice;
    SetCurrentImage(image);
    if (m_Material && (m_Material->m_Flags & ProceduralMaterial::Flag_ReadableOutputs) != 0 &&
        (image.textureFormat == kRGBA32Format || image.textureFormat == kPlaceholderFormat))
    {
        const auto* bytes = static_cast<const uint8_t*>(output.buffer);
        // Only the largest level is copied, at 4 bytes a pixel, which is why just the two 4-byte
        // formats get here: 256 by 128 gives 131072 bytes.
        m_BakedData.assign(bytes, bytes + static_cast<size_t>(image.width) * image.height * 4);
        m_BakedParameters = image;
    }
    if (m_StateFlags & kStateRebindProperties)
        RebindMaterialProperties();
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), image.mipLevels != 1, colorSpace == kTexColorSpaceSRGB);
    m_UploadState = kComputed;
}

void ProceduralTexture::UnloadFromDevice()
{
    if ((m_StateFlags & kStateOnDevice) == 0)
        return;
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->DeleteTexture(GetTextureID());
    // These change even without a device, and kNoImage is what lets PostLoad upload again.
    // m_Current keeps its value; ResetCurrentImage clears it.
    m_StateFlags &= ~kStateOnDevice;
    m_UploadState = kNoImage;
}

void ProceduralTexture::RestoreOnDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
        UploadBakedData();
    else
        (void)GetPersistentManager().ReloadObjectFromDisk(this);
}

void ProceduralTexture::RebindMaterialProperties()
{
    // Cleared before the checks, so rebinding is tried once, even if there is no material or
    // sheet.
    m_StateFlags &= ~kStateRebindProperties;
    if (m_Material == nullptr)
        return;
    if (m_Material->GetPropertiesIfBuilt() == nullptr)
        m_Material->BuildPropertySheet();
    ShaderLang::PropertySheet* sheet = m_Material->GetPropertiesIfBuilt();
    if (sheet == nullptr)
        return;
    std::vector<FastPropertyName> names;
    for (const auto& entry : sheet->GetTexEnvs())
        if (entry.second.texEnv && entry.second.texEnv->textureID == m_SourceTextureID)
            names.push_back(entry.first);
    for (FastPropertyName name : names)
        m_Material->SetTexture(name, this);
}

ProceduralTexture* ProceduralTexture::CloneForMaterial(ProceduralMaterial* material) const
{
    auto* clone = static_cast<ProceduralTexture*>(
        Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    clone->Reset();
    // Run before the identity is copied: with no material reference and no baked data yet, it
    // uploads the placeholder, and the device format it derives is overwritten below.
    clone->PostLoad(4);
    clone->m_SubstanceMaterial = PPtr<ProceduralMaterial>::FromInstanceID(material ? material->GetInstanceID() : 0);
    clone->m_Material = material;
    clone->m_SubstanceTextureUID = m_SubstanceTextureUID;
    clone->m_Type = m_Type;
    clone->m_AlphaSource = m_AlphaSource;
    clone->m_AlphaSourceUID = m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = m_AlphaSourceIsGrayscale;
    clone->m_Mipmaps = m_Mipmaps;
    clone->m_Format = m_Format;
    clone->m_DeviceFormat = m_DeviceFormat;
    // RebindMaterialProperties looks for this ID among the material's texture entries, to swap the
    // source for the clone after the first computed upload.
    clone->m_SourceTextureID = GetTextureID();
    clone->SetName(GetName());
    clone->m_StateFlags |= kStateRebindProperties;
    clone->SetUsageMode(m_UsageMode);
    clone->SetStoredColorSpace(m_ColorSpace);
    return clone;
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

void ProceduralTexture::RegisterClass()
{
    EnsureClassRegistered(Texture::kClassID);
    RegisterClassRecordOf<ProceduralTexture>("ProceduralTexture", false);
}
