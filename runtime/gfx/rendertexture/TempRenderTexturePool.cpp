/*
 * Hands out temporary render textures and takes them back for reuse, so that equal requests need
 * not each make a new object. GetTemporary settles the formats and sizes, then takes the oldest
 * matching free texture or produces one. A texture is tracked by instance ID, in the handed-out
 * set while in use and in the free list after Release, which stamps it with the current frame.
 * GarbageCollect advances that frame and destroys entries that have waited too long, so ages count
 * its calls. The one shared pool has to be created before the getter returns anything but null.
 */
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int kLinearColorSpace = 1;
std::unique_ptr<TempRenderTexturePool> s_Pool;

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

void DestroyIfAlive(InstanceID id)
{
    if (RenderTexture* texture = ResolveRenderTexturePPtr(id))
        DestroyObjectNow(texture);
}
} // namespace

RenderTexture* TempRenderTexturePool::GetTemporary(int width, int height, int depthFormat, int colorFormat,
                                                   uint32_t flags, int readWrite, int antiAliasing)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    const int hdrFormat =
        device ? static_cast<int>(device->GetDefaultHDRRenderTextureFormat()) : static_cast<int>(kRTFormatARGBHalf);
    // The default placeholders are replaced before the search, because free textures are compared
    // by their actual format.
    if (colorFormat == kRTFormatDefault)
        colorFormat = device ? static_cast<int>(device->GetDefaultRenderTextureFormat())
                             : static_cast<int>(kRTFormatARGB32);
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = hdrFormat;
    const int dimension = (flags & kTempRTCubemap) ? kTexDimCube : kTexDim2D;
    // The HDR format never gets sRGB, even when the request asks for it.
    const bool sRGB =
        (readWrite == kRTReadWriteSRGB || (readWrite == kRTReadWriteDefault && GetActiveColorSpace() == kLinearColorSpace)) &&
        colorFormat != hdrFormat;
    if (width <= 0 || height <= 0)
    {
        if (flags & kTempRTCubemap)
            return nullptr;
        RenderingCameraInfo camera;
        if (!GetRenderingCamera(camera))
            return nullptr;
        // The pixel rectangle without its origin, in whole pixels.
        const int cameraWidth = static_cast<int>(std::lround(camera.pixelRect[2]));
        const int cameraHeight = static_cast<int>(std::lround(camera.pixelRect[3]));
        // A negative value divides the camera's side, so -2 turns 1024 into 512. Zero takes the
        // side whole, and so does a positive value whose partner is zero or less.
        width = width < 0 ? cameraWidth / -width : cameraWidth;
        height = height < 0 ? cameraHeight / -height : cameraHeight;
    }
    if ((flags & kTempRTCubemap) && (width != height || !IsPowerOfTwo(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    const bool depthSurfaceFlag = (flags & kTempRTDepthSurface) != 0;
    // Returns go to the back, so the walk meets the oldest first. It stops at the first match,
    // leaving dead entries behind that one for a later walk.
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        RenderTexture* texture = ResolveRenderTexturePPtr(it->texture);
        if (!texture)
        {
            it = m_Free.erase(it); // destroyed by someone else
            continue;
        }
        if (texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat ||
            texture->GetDimension() != dimension || texture->GetSRGB() != sRGB ||
            texture->GetAntiAliasing() != antiAliasing || texture->GetDepthSurfaceFlag() != depthSurfaceFlag ||
            texture->GetWidth() != width || texture->GetHeight() != height)
        {
            ++it;
            continue;
        }
        // The ID goes into the set before erase frees the entry that holds it.
        m_HandedOut.insert(it->texture);
        m_Free.erase(it);
        GLTextureSettings& settings = texture->GetSettingsForWriting();
        settings.Reset();
        settings.m_Aniso = 0;
        settings.m_WrapMode = kTextureWrapClamp;
        texture->ApplySettings();
        texture->SetCreatedFromScript((flags & kTempRTFromScript) != 0);
        if (flags & kTempRTFromScript)
            texture->DiscardContents();
        return texture;
    }

    // Raised before Produce, so a failed attempt uses up a number too.
    ++m_CreatedCount;
    Object* object = Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* texture = dynamic_cast<RenderTexture*>(object);
    if (!texture)
    {
        if (object)
            DestroyObjectNow(object);
        return nullptr;
    }
    texture->Reset();
    texture->SetHideFlags(kDontSave);
    texture->SetName(FormatString("TempBuffer %d", m_CreatedCount).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceFlag(depthSurfaceFlag);
    // Runs after the setters so that it works on the requested description.
    texture->PostLoad(4);
    m_HandedOut.insert(texture->GetInstanceID());
    return texture;
}

void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (!texture)
        return;
    auto it = m_HandedOut.find(texture->GetInstanceID());
    if (it == m_HandedOut.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", texture);
        return;
    }
    m_HandedOut.erase(it);
    m_Free.push_back({m_Frame, texture->GetInstanceID()});
}

void TempRenderTexturePool::GarbageCollect(int frameLimit)
{
    ++m_Frame;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        const int age = m_Frame - it->releasedFrame;
        // An entry stamped later than the current frame has a negative age and goes too.
        if (age > frameLimit || age < 0)
        {
            // Copied first, because erase invalidates the entry.
            const InstanceID id = it->texture;
            it = m_Free.erase(it);
            DestroyIfAlive(id);
        }
        else
            ++it;
    }
}

void TempRenderTexturePool::ReleaseAll()
{
    // Each container is moved out and cleared before its objects are destroyed, so the loops walk
    // local copies that no call on the pool can change.
    const HandedOutSet handedOut = std::move(m_HandedOut);
    m_HandedOut.clear();
    for (InstanceID id : handedOut)
        DestroyIfAlive(id);
    const FreeList returned = std::move(m_Free);
    m_Free.clear();
    for (const FreeEntry& entry : returned)
        DestroyIfAlive(entry.texture);
}

FixedBlockPool& TempRenderTexturePool::GetFreeListNodePool()
{
    // The shared pool is chosen by node size, taken from the list node type internal to libstdc++,
    // so this builds only with that library.
    return GetSharedNodePool<sizeof(std::_List_node<FreeEntry>)>();
}

FixedBlockPool& TempRenderTexturePool::GetHandedOutNodePool()
{
    return GetSharedNodePool<sizeof(std::_Rb_tree_node<InstanceID>)>();
}

void CreateTempRenderTexturePool()
{
    s_Pool = std::make_unique<TempRenderTexturePool>();
}

void DestroyTempRenderTexturePool()
{
    s_Pool.reset();
}

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return s_Pool.get();
}
