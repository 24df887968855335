#include "runtime/gfx/rendertexture/RenderTexture.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/objects/ClassRegistration.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr int kLinearColorSpace = 1;
constexpr int kFormatBytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};

// The render-texture list, in the order the textures last ran PostLoad.
RenderTexture* s_First = nullptr;
RenderTexture* s_Last = nullptr;
int s_LiveCount = 0;

RenderTargetCameraHooks s_CameraHooks;

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

GfxDevice* Device()
{
    return CurrentGfxDevicePtr();
}

bool HasRenderToTexture()
{
    return Device() && GetGraphicsCaps().hasRenderToTexture;
}
} // namespace

int DepthBitsToFormat(int bits)
{
    if (bits <= 0)
        return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

int RenderTextureFormatBytes(int format)
{
    return format >= 0 && format < kRTFormatCount ? kFormatBytes[format] : 0;
}

int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                               int dimension, bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int bytes = RenderTextureFormatBytes(colorFormat);
    if ((colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
        (colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap))
        bytes = 0;
    // Sizes read from files are not bounded: the estimate is made in double precision
    // and capped to what an int holds.
    const double pixels = double(width) * double(height);
    double size = pixels * bytes;
    if (dimension == kTexDimCube)
        size *= 6;
    else if (dimension == kTexDim3D)
        size *= volumeDepth;
    if (caps.hasMipMappedRenderTextures && mipMap)
        size += std::floor(size / 3);
    static constexpr int kDepthBytes[3] = {0, 2, 4};
    size += pixels * (depthFormat >= 0 && depthFormat <= 2 ? kDepthBytes[depthFormat] : 0);
    return size >= double(INT32_MAX) ? INT32_MAX : static_cast<int>(size);
}

RenderTexture::RenderTexture(MemoryLabel label, int mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    m_SecondaryTexID = CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    Release();
    Unlink();
    if (m_SecondaryTexID != 0)
    {
        EraseTextureIDMap(m_SecondaryTexID);
        FreeTextureID(m_SecondaryTexID);
        m_SecondaryTexID = 0;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RenderTexture::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRecordOf<RenderTexture>("RenderTexture", false);
}

void RenderTexture::Unlink()
{
    if (!m_Linked)
        return;
    (m_Previous ? m_Previous->m_Next : s_First) = m_Next;
    (m_Next ? m_Next->m_Previous : s_Last) = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
    --s_LiveCount;
}

void RenderTexture::AppendToList()
{
    Unlink();
    m_Previous = s_Last;
    (s_Last ? s_Last->m_Next : s_First) = this;
    s_Last = this;
    m_Linked = true;
    ++s_LiveCount;
}

int RenderTexture::GetLiveCount()
{
    return s_LiveCount;
}

void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ErrorStringObject("Resizing of render texture that is loaded not supported!", this);
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorStringObject("Resizing of render texture that is loaded not supported!", this);
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObject("Changing format of render texture that is loaded not supported!", this);
        return;
    }
    if (format == kRTFormatDefault && Device())
        format = Device()->GetDefaultRenderTextureFormat();
    else if (format == kRTFormatDefault)
        format = kRTFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting depth of render texture that is loaded not supported!", this);
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Setting dimension of already created render texture is not supported!", this);
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", this);
        return;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting anti-aliasing of already created render texture is not supported!", this);
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool effective = mipMap && caps.hasMipMappedRenderTextures &&
                           !(m_Dimension == kTexDimCube && caps.noMipMappedCubeRenderTextures) &&
                           !(m_Dimension == kTexDim3D && caps.noMipMappedVolumeRenderTextures);
    if (effective == m_MipMap)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Setting mipmap mode of render texture that is loaded not supported!", this);
        return;
    }
    m_MipMap = effective;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        ErrorStringObject("Changing srgb mode of render texture that is loaded not supported!", this);
        return;
    }
    const int hdrFormat =
        Device() ? static_cast<int>(Device()->GetDefaultHDRRenderTextureFormat()) : static_cast<int>(kRTFormatARGBHalf);
    m_SRGB = sRGB && GetActiveColorSpace() == kLinearColorSpace && m_ColorFormat != hdrFormat;
}

int RenderTexture::GetRuntimeMemorySize() const
{
    const int64_t size = int64_t(GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                            m_DepthFormat, m_Dimension, m_MipMap)) *
                         std::max(m_AntiAliasing, 0);
    return static_cast<int>(std::min<int64_t>(size, INT32_MAX));
}

bool RenderTexture::Create()
{
    GfxDevice* device = Device();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!device || !caps.hasRenderToTexture)
        return false;
    ReleaseSurfaces();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", this);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          this);
        return false;
    }
    while (!device->IsRenderTargetSizeSupported(m_Width, m_Height, static_cast<RenderTextureFormat>(m_ColorFormat)))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", this);
            return false;
        }
        if (caps.maxRenderTextureSize < 4)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", this);
            return false;
        }
        // The reduced size stays, also when a later step fails.
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount || !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", this);
        return false;
    }
    if (caps.npotRenderTextureSupport == 0 && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)))
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", this);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", this);
        return false;
    }
    if (m_Dimension == kTexDim3D && !(caps.hasVolumeTextures && caps.hasRenderTo3DTexture))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", this);
        return false;
    }
    const bool nativeDepth = (m_ColorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap) ||
                             (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture);
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        LogEngineMessage("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                         "Changing to a 16 bit depth buffer.",
                         0, "", __LINE__, kLogScriptingWarning, this, 0);
        m_DepthFormat = kDepthFormat16;
    }
    bool mipMaps = m_MipMap && caps.hasMipMappedRenderTextures &&
                   !(m_Dimension == kTexDimCube && caps.noMipMappedCubeRenderTextures) &&
                   !(m_Dimension == kTexDim3D && caps.noMipMappedVolumeRenderTextures) && IsPowerOfTwo(m_Width) &&
                   IsPowerOfTwo(m_Height);
    const int samples =
        m_Dimension == kTexDim2D && caps.hasMultisampledRenderTextures ? std::clamp(m_AntiAliasing, 1, 8) : 1;
    if (samples >= 2)
        mipMaps = false;

    const bool explicitResolve = samples >= 2 && !caps.hasImplicitMultisampleResolve;
    TextureID colorID = 0, resolveID = 0, depthID = 0;
    if (nativeDepth)
    {
        depthID = samples == 1 ? m_TexID : 0;
        m_SecondaryTexIDUsed = false;
    }
    else
    {
        if (explicitResolve)
            resolveID = m_TexID;
        else
            colorID = m_TexID;
        if (m_Dimension == kTexDim2D && !caps.noDepthTextureFromDepthBuffer && samples == 1 &&
            m_DepthFormat != kDepthFormatNone && caps.hasDepthStencilTexture)
        {
            depthID = m_SecondaryTexID;
            m_SecondaryTexIDUsed = true;
        }
        else
            m_SecondaryTexIDUsed = false;
    }

    uint32_t colorFlags = 0;
    if (mipMaps)
        colorFlags |= 2;
    if (m_GenerateMips)
        colorFlags |= 0x80;
    if (m_SRGB)
        colorFlags |= 4;
    if (m_ColorSurfaceFlag)
        colorFlags |= 0x10;
    if ((colorID == 0 && samples == 1) || nativeDepth)
        colorFlags |= 0x40;
    const auto colorFormat = static_cast<RenderTextureFormat>(m_ColorFormat);
    const auto dimension = static_cast<TextureDimension>(m_Dimension);
    m_ColorHandle = device->CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, dimension,
                                                     colorFormat, colorFlags);
    if (explicitResolve)
        m_ResolvedColorHandle = device->CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth,
                                                                 dimension, colorFormat, colorFlags);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= 8;
    if (m_DepthSurfaceFlag)
        depthFlags |= 0x20;
    if (depthID == 0 && m_DepthFormat == kDepthFormatNone)
        depthFlags |= 0x40;
    m_DepthHandle = device->CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, dimension,
                                                     static_cast<DepthBufferFormat>(m_DepthFormat), depthFlags);
    if (!m_ColorHandle || !m_DepthHandle)
    {
        ErrorStringObject("RenderTexture.Create failed", this);
        // Nothing was registered yet: every surface made goes.
        if (m_ColorHandle)
            device->DestroyRenderSurface(m_ColorHandle);
        if (m_ResolvedColorHandle)
            device->DestroyRenderSurface(m_ResolvedColorHandle);
        if (m_DepthHandle)
            device->DestroyRenderSurface(m_DepthHandle);
        m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
        return false;
    }
    m_RegisteredMemorySize = GetRuntimeMemorySize();
    device->AddRenderTextureMemory(m_RegisteredMemorySize);
    if (m_CreatedFromScript)
    {
        device->SetSurfaceHint(m_ColorHandle, 2, -4);
        device->SetSurfaceHint(m_DepthHandle, 2, -4);
    }
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    UpdateTexelSize();
    return true;
}

void RenderTexture::Release()
{
    GfxDevice* device = Device();
    if (device && device->GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", this);
        device->SetActiveRenderTexture(nullptr);
    }
    ReleaseSurfaces();
}

void RenderTexture::ReleaseSurfaces()
{
    if (!m_ColorHandle && !m_DepthHandle)
        return;
    GfxDevice* device = Device();
    if (device)
    {
        device->AddRenderTextureMemory(-int64_t(m_RegisteredMemorySize));
        if (m_ColorHandle)
            device->DestroyRenderSurface(m_ColorHandle);
        if (m_ResolvedColorHandle)
            device->DestroyRenderSurface(m_ResolvedColorHandle);
        if (m_DepthHandle)
            device->DestroyRenderSurface(m_DepthHandle);
    }
    m_RegisteredMemorySize = 0;
    m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
}

void RenderTexture::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == kTextureWrapRepeat)
        m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    if (IsHalfOrDepthRenderTextureFormat(m_ColorFormat) && !GetGraphicsCaps().hasFilterableHalfTextures)
        m_TextureSettings.m_FilterMode = kTextureFilterPoint;
    AppendToList();
    UpdateTexelSize();
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_SecondaryTexIDUsed)
        m_TextureSettings.m_Aniso = 0;
    if (Device())
    {
        const bool sRGB = GetActiveColorSpace() == kLinearColorSpace && m_ColorSpace != 0;
        m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), sRGB);
        if (m_SecondaryTexIDUsed)
            m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), sRGB);
    }
    NotifyMipBiasChanged();
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
}

void RenderTexture::CorrectVerticalTexelSize(bool upright)
{
    GfxDevice* device = Device();
    if (!device || device->IsTextureOriginAtBottom())
        return;
    if (m_TexelSizeY < 0.0f && upright)
        m_TexelSizeY = -m_TexelSizeY;
    else if (m_TexelSizeY > 0.0f && !upright)
        m_TexelSizeY = -m_TexelSizeY;
}

// ---- binding ----

RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (!texture || !HasRenderToTexture())
        return nullptr;
    if (texture->m_ColorHandle)
        return texture;
    if (!texture->m_DepthHandle)
    {
        texture->Create();
        if (texture->m_ColorHandle)
            return texture;
    }
    return texture->m_DepthHandle ? texture : nullptr;
}

RenderTexture* RenderTexture::GetActive()
{
    GfxDevice* device = Device();
    return device ? device->GetActiveRenderTexture() : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    GfxDevice* device = Device();
    if (!device)
        return false;
    texture = EnsureCreated(texture);
    RenderSurfaceHandle color, depth;
    if (texture)
    {
        color = texture->m_ColorHandle;
        depth = texture->m_DepthHandle;
        if (!texture->HasMipMap())
            mipLevel = 0;
    }
    else
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    return SetActiveRenderTargets(1, &color, depth, texture, mipLevel, face, flags);
}

bool SetActiveRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                            RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device || count < 1)
        return false;
    if (!GetGraphicsCaps().hasRenderToTexture)
    {
        for (int i = 0; i < count; ++i)
            colors[i] = nullptr;
        colors[0] = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    RenderSurfaceHandle first = colors[0];
    const bool renderTextureTarget = first && !first->backBuffer;
    const int width = renderTextureTarget ? first->width : 1;
    const int height = renderTextureTarget ? first->height : 1;
    const int mipCount = CalculateMipMapCount(width, height, 1);
    mipLevel = std::clamp(mipLevel, 0, std::max(mipCount - 1, 0));

    RenderSurfaceHandle boundColor = device->GetActiveRenderColorSurface(0);
    RenderSurfaceHandle boundDepth = device->GetActiveRenderDepthSurface();
    if (first != boundColor || (flags & 2))
        if (RenderTexture* active = device->GetActiveRenderTexture())
            if (active->GetAntiAliasing() >= 2)
                active->ResolveAntiAliasedSurface();
    const uint32_t deviceFlags = ((flags & 2) << 2) | ((flags >> 2) & 3);
    device->SetRenderTargetsWithFlags(count, colors, depth, mipLevel, static_cast<CubemapFace>(face), deviceFlags);
    if (first == boundColor && depth == boundDepth && first && !(boundColor && boundColor->backBuffer))
        return false;
    device->SetActiveRenderTexture(texture);
    const bool invert =
        renderTextureTarget && texture && texture->GetFlipOnTopOrigin() && !device->IsTextureOriginAtBottom();
    if (flags & 1)
    {
        device->SetInvertProjectionMatrix(renderTextureTarget ? invert : false);
        return true;
    }
    if (!renderTextureTarget)
    {
        int rect[4] = {0, 0, 0, 0};
        bool known = false;
        if (s_CameraHooks.getCurrentPixelRect)
        {
            s_CameraHooks.getCurrentPixelRect(rect);
            known = true;
        }
        else if (RenderSurfaceHandle back = device->GetBackBufferColorSurface())
        {
            rect[2] = back->width;
            rect[3] = back->height;
            known = true;
        }
        if (known)
        {
            if (s_CameraHooks.flipScreenRectY)
                s_CameraHooks.flipScreenRectY(rect);
            device->SetViewport(rect[0], rect[1], rect[2], rect[3]);
        }
        device->SetInvertProjectionMatrix(false);
        return true;
    }
    const int shift = std::min(mipLevel, 31);
    device->SetViewport(0, 0, width >> shift, height >> shift);
    device->SetInvertProjectionMatrix(invert);
    return true;
}

void UpdateSRGBWriteForTarget(RenderTexture* texture)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    device->SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace && (!texture || texture->GetSRGB()));
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    if (GfxDevice* device = Device())
        if (m_ResolvedColorHandle)
            device->ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    RenderSurfaceHandle colorSurface, resolveSurface = nullptr, depthSurface;
    if (texture)
    {
        colorSurface = texture->m_ColorHandle;
        resolveSurface = texture->m_ResolvedColorHandle;
        depthSurface = texture->m_DepthHandle;
    }
    else
    {
        colorSurface = device->GetBackBufferColorSurface();
        depthSurface = device->GetBackBufferDepthSurface();
    }
    if (color)
    {
        if (colorSurface)
            device->DiscardContents(colorSurface);
        if (resolveSurface)
            device->DiscardContents(resolveSurface);
    }
    if (depth && depthSurface)
        device->DiscardContents(depthSurface);
}

void RenderTexture::DiscardContents()
{
    if (IsCreated())
        DiscardContents(this, true, true);
}

void RenderTexture::MarkRestoreExpected()
{
    if (GfxDevice* device = Device())
    {
        device->MarkRestoreExpectedOnSurface(m_ColorHandle);
        device->MarkRestoreExpectedOnSurface(m_DepthHandle);
        device->MarkRestoreExpectedOnSurface(m_ResolvedColorHandle);
    }
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    GfxDevice* device = Device();
    if (!device)
        return;
    if (!m_ColorHandle && !m_DepthHandle)
        Create();
    RenderSurfaceHandle source = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (!source)
        return;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    device->GrabIntoRenderTexture(source, m_DepthHandle, x, y, width, height);
    device->CountGrab();
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture = s_First; texture;)
    {
        RenderTexture* next = texture->m_Next;
        texture->Release();
        texture = next;
    }
}

RenderTexture* ResolveRenderTexturePPtr(InstanceID id)
{
    return id ? dynamic_cast<RenderTexture*>(Object::FindByInstanceID(id)) : nullptr;
}

void SetRenderTargetCameraHooks(const RenderTargetCameraHooks* hooks)
{
    s_CameraHooks = hooks ? *hooks : RenderTargetCameraHooks();
}

bool GetRenderingCamera(RenderingCameraInfo& out)
{
    return s_CameraHooks.getRenderingCamera && s_CameraHooks.getRenderingCamera(out);
}
