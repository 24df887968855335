/*
 * Implements a cube map on top of Texture2D's storage: six square faces lie back to back in
 * m_Data, each m_CompleteImageSize bytes long with its mip chain. InitTexture makes that layout,
 * and UploadTexture and RebuildMipMaps rely on it. CheckReadFaces enforces it for storage filled
 * by deserialization, which does not pass through InitTexture.
 */
#include "runtime/gfx/texture/Cubemap.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/objects/ClassRegistration.h"

namespace
{
// A power of two has one bit set, so 64 & 63 is 0 while 48 & 47 is 32. The first test keeps out 0,
// which would pass the bit test.
bool IsPowerOfTwoSize(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

// The list starts with six null references, so a new cube map already serializes one entry per
// face.
Cubemap::Cubemap(MemoryLabel label, int mode) : Texture2D(label, mode), m_SourceTextures(kFaceCount)
{
}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(int width, int height, int format, uint32_t flags, int, void* nativeTexture)
{
    // Both size checks come before the base call, so a refused size leaves existing storage alone.
    if (!IsPowerOfTwoSize(width) || !IsPowerOfTwoSize(height))
    {
        ErrorStringObject("Texture has non-power of two size", this);
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", this);
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kFaceCount, nativeTexture))
        return false;
    m_TextureDimension = 4;
    return true;
}

void Cubemap::UploadTexture(bool forceCreate)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    if (!m_Data)
    {
        ErrorStringObject("No Texture memory available to upload", this);
        return;
    }
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount)
    {
        ErrorString("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
        // Fewer images than faces would send bytes beyond the storage.
        if (m_ImageCount < kFaceCount)
            return;
    }
    // The texture's own colour space counts only while the active one is 1; otherwise 0 is passed.
    const TextureColorSpace colorSpace =
        GetActiveColorSpace() == 1 ? static_cast<TextureColorSpace>(m_ColorSpace) : static_cast<TextureColorSpace>(0);
    device->UploadTextureCube(GetTextureID(), m_Data, kFaceCount * m_CompleteImageSize, m_CompleteImageSize,
                              GetGLWidth(), static_cast<TextureFormat>(m_TextureFormat), GetMipCount(),
                              forceCreate || !m_Uploaded ? 1u : 0u, colorSpace);
    InsertTextureIDMap(GetTextureID(), this);
    // Set before ApplySettings so that the clamp is applied with the other settings; it replaces
    // any wrap mode chosen earlier.
    m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    ApplySettings();
    m_Uploaded = true;
    if (!m_IsReadable)
    {
        // A later upload then stops at the check for missing pixels above.
        FreeImageData();
        m_CompleteImageSize = 0;
    }
}

void Cubemap::RebuildMipMaps()
{
    // This silent exit comes first, so a cube map that gave up its pixels logs no error.
    if (!m_Data || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    if (m_ImageCount != kFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", this);
        return;
    }
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMaps(m_Data + static_cast<int64_t>(face) * m_CompleteImageSize, m_CompleteImageSize, m_Width,
                      m_Width, 1, m_TextureFormat);
}

void Cubemap::CheckReadFaces()
{
    if (!m_Data)
        return;
    if (m_ImageCount != kFaceCount || m_Width != m_Height)
    {
        // The pixels, their size and the image count go together, so later calls see an empty
        // texture.
        FreeImageData();
        m_CompleteImageSize = 0;
        m_ImageCount = 0;
    }
    m_TextureDimension = 4;
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

void Cubemap::RegisterClass()
{
    // The base class record has to exist before the derived one is registered.
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRecordOf<Cubemap>("Cubemap", false);
}
