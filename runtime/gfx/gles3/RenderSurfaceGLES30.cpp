#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/texture/TextureSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
GLuint NameOfTexture(int texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(static_cast<TextureID>(texture))));
}

bool IsDepthStencilFormat(GLenum format)
{
    return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}

GLenum CubeFaceTarget(int face)
{
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5));
}

// The pixel-transfer format and type a texture of the internal format is specified with.
void TransferFormat(GLenum internalFormat, GLenum& format, GLenum& type)
{
    switch (internalFormat)
    {
        case GL_RGBA8: format = GL_RGBA, type = GL_UNSIGNED_BYTE; return;
        case GL_RGB8: format = GL_RGB, type = GL_UNSIGNED_BYTE; return;
        case GL_RGB565: format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5; return;
        case GL_RGBA4: format = GL_RGBA, type = GL_UNSIGNED_SHORT_4_4_4_4; return;
        case GL_RGB5_A1: format = GL_RGBA, type = GL_UNSIGNED_SHORT_5_5_5_1; return;
        case GL_DEPTH_COMPONENT16: format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_SHORT; return;
        case GL_DEPTH_COMPONENT24: format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_INT; return;
        case GL_DEPTH24_STENCIL8: format = GL_DEPTH_STENCIL, type = GL_UNSIGNED_INT_24_8; return;
        default: format = 0, type = 0; return;
    }
}

RenderSurfaceGLES30* NewSurface(int kind, GLenum internalFormat, int width, int height, int samples)
{
    auto* surface = new RenderSurfaceGLES30();
    surface->kind = kind;
    surface->internalFormat = internalFormat;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->colorSurface = false;
    return surface;
}

// Framebuffers the shell registered before the device existed; the device's cache
// takes them when it is made.
struct PendingFramebuffer
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    uint32_t name;
};
std::vector<PendingFramebuffer>& PendingFramebuffers()
{
    static std::vector<PendingFramebuffer>& pending = *new std::vector<PendingFramebuffer>();
    return pending;
}

FramebufferCacheGLES30* DeviceCache()
{
    GfxDeviceGLES30* device = GetGLES30Device();
    return device ? &device->GetFramebufferCache() : nullptr;
}

FramebufferKeyGLES30 BackBufferKey(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.colors[0] = static_cast<RenderSurfaceGLES30*>(color);
    key.depth = static_cast<RenderSurfaceGLES30*>(depth);
    key.cubeFace = -1;
    return key;
}
} // namespace

// ---------------------------------------------------------------------------
// Surfaces

void RenderSurfaceGLES30::AttachColor(int index, int cubeFace) const
{
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index);
    switch (kind)
    {
        case kSurfaceKindTexture2D:
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, NameOfTexture(textureID), 0);
            break;
        case kSurfaceKindTextureCube:
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, attachment, CubeFaceTarget(cubeFace), NameOfTexture(textureID),
                                      0);
            break;
        case kSurfaceKindRenderBuffer:
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbufferName);
            break;
        default: break;
    }
}

void RenderSurfaceGLES30::AttachDepthStencil(int cubeFace) const
{
    const bool stencil = IsDepthStencilFormat(internalFormat);
    switch (kind)
    {
        case kSurfaceKindTexture2D:
        case kSurfaceKindTextureCube:
        {
            const GLenum target = kind == kSurfaceKindTexture2D ? GL_TEXTURE_2D : CubeFaceTarget(cubeFace);
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, NameOfTexture(textureID), 0);
            if (stencil)
                GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, NameOfTexture(textureID), 0);
            break;
        }
        case kSurfaceKindRenderBuffer:
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbufferName);
            if (stencil)
                GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                             renderbufferName);
            break;
        default: break;
    }
}

RenderSurfaceGLES30* CreateTexture2DSurfaceGLES30(int textureID, GLenum internalFormat, int width, int height,
                                                  bool noStorage)
{
    RenderSurfaceGLES30* surface = NewSurface(kSurfaceKindTexture2D, internalFormat, width, height, 1);
    surface->textureID = textureID;
    if (noStorage)
        return surface;
    if (NameOfTexture(textureID) == 0)
    {
        GLuint name = 0;
        GL().GenTextures(1, &name);
        TextureIdMapSet(static_cast<TextureID>(textureID), reinterpret_cast<void*>(static_cast<uintptr_t>(name)));
    }
    if (GfxDevice* device = RenderThreadGfxDevicePtr())
        device->SetTexture(kShaderFragment, 0, 0, static_cast<TextureID>(textureID), kTexDim2D, INFINITY);
    GLenum format = 0, type = 0;
    TransferFormat(internalFormat, format, type);
    GL().TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
    return surface;
}

RenderSurfaceGLES30* CreateRenderBufferSurfaceGLES30(GLenum internalFormat, int width, int height, int samples,
                                                     GLuint existingName)
{
    RenderSurfaceGLES30* surface = NewSurface(kSurfaceKindRenderBuffer, internalFormat, width, height, samples);
    if (existingName != 0)
    {
        surface->renderbufferName = existingName;
        return surface;
    }
    GL().GenRenderbuffers(1, &surface->renderbufferName);
    GL().BindRenderbuffer(GL_RENDERBUFFER, surface->renderbufferName);
    if (samples < 2)
        GL().RenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    else
        GL().RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    return surface;
}

RenderSurfaceGLES30* CreateDummySurfaceGLES30(int width, int height)
{
    return NewSurface(kSurfaceKindDummy, 0, width, height, 1);
}

void DestroySurfaceGLES30(RenderSurfaceGLES30* surface)
{
    if (!surface)
        return;
    if (surface->kind == kSurfaceKindRenderBuffer && surface->renderbufferName != 0 && !surface->backBuffer)
        GL().DeleteRenderbuffers(1, &surface->renderbufferName);
    else if (surface->kind == kSurfaceKindTexture2D && !surface->backBuffer)
        if (GfxDevice* device = RenderThreadGfxDevicePtr())
            device->DeleteTexture(static_cast<TextureID>(surface->textureID));
    delete surface;
}

// ---------------------------------------------------------------------------
// Framebuffers

bool FramebufferKeyGLES30::operator<(const FramebufferKeyGLES30& other) const
{
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    if (depth != other.depth)
        return std::less<const void*>()(depth, other.depth);
    if (cubeFace != other.cubeFace)
        return cubeFace < other.cubeFace;
    for (int i = 0; i < colorCount && i < 4; ++i)
        if (colors[i] != other.colors[i])
            return std::less<const void*>()(colors[i], other.colors[i]);
    return false;
}

bool FramebufferGLES30::UsesSurface(const RenderSurfaceBase* surface) const
{
    if (!surface)
        return false;
    if (key.depth == surface)
        return true;
    for (int i = 0; i < key.colorCount && i < 4; ++i)
        if (key.colors[i] == surface)
            return true;
    return false;
}

const char* FramebufferStatusNameGLES30(GLenum status)
{
    static const char* const kNames[] = {"COMPLETE",      "INCOMPLETE_ATTACHMENT", "INCOMPLETE_MISSING_ATTACHMENT",
                                         "unknown error", "INCOMPLETE_DIMENSIONS", "unknown error",
                                         "unknown error", "unknown error",         "UNSUPPORTED"};
    const GLenum index = status - GL_FRAMEBUFFER_COMPLETE;
    return status >= GL_FRAMEBUFFER_COMPLETE && index < 9 ? kNames[index] : "unknown error";
}

FramebufferGLES30* FramebufferCacheGLES30::GetFramebuffer(const FramebufferKeyGLES30& key, int64_t existingName)
{
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second.get();
    auto record = std::make_unique<FramebufferGLES30>();
    record->key = key;
    if (existingName != -1)
    {
        record->name = static_cast<GLuint>(existingName);
    }
    else
    {
        GLint previous = 0;
        GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GL().GenFramebuffers(1, &record->name);
        GL().BindFramebuffer(GL_FRAMEBUFFER, record->name);
        for (int i = 0; i < key.colorCount && i < 4; ++i)
            if (key.colors[i])
                key.colors[i]->AttachColor(i, key.cubeFace);
        if (key.depth)
            key.depth->AttachDepthStencil(key.cubeFace);
        const GLenum status = GL().CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            ErrorString(FormatString("Framebuffer is not complete: %s", FramebufferStatusNameGLES30(status)).c_str());
        GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    FramebufferGLES30* result = record.get();
    m_Framebuffers.emplace(key, std::move(record));
    return result;
}

RenderSurfaceGLES30* FramebufferCacheGLES30::GetRenderBuffer(GLenum internalFormat, int width, int height)
{
    RenderSurfaceGLES30*& entry = m_RenderBuffers[std::make_tuple(internalFormat, width, height)];
    if (!entry)
        entry = CreateRenderBufferSurfaceGLES30(internalFormat, width, height, 1, 0);
    return entry;
}

void FramebufferCacheGLES30::RemoveSurface(const RenderSurfaceBase* surface)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (it->second->UsesSurface(surface))
        {
            if (it->second->name != 0)
                GL().DeleteFramebuffers(1, &it->second->name);
            it = m_Framebuffers.erase(it);
        }
        else
            ++it;
    }
}

void FramebufferCacheGLES30::Clear()
{
    for (auto& entry : m_Framebuffers)
        if (entry.second->name != 0)
            GL().DeleteFramebuffers(1, &entry.second->name);
    m_Framebuffers.clear();
    for (auto& entry : m_RenderBuffers)
        DestroySurfaceGLES30(entry.second);
    m_RenderBuffers.clear();
}

void FramebufferCacheGLES30::ForgetAll()
{
    for (auto& entry : m_Framebuffers)
        entry.second->name = 0;
    for (auto& entry : m_RenderBuffers)
        entry.second->renderbufferName = 0;
    Clear();
}

// ---------------------------------------------------------------------------
// The shell's entry points

namespace
{
RenderSurfaceBase* CreateBackBufferSurface(RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer,
                                          int width, int height, GLenum format, int samples, bool backBuffer,
                                          bool color)
{
    const int textureID = previous ? previous->textureID : static_cast<int>(CreateTextureID());
    if (textureID != 0 && texture != 0)
        TextureIdMapSet(static_cast<TextureID>(textureID), reinterpret_cast<void*>(static_cast<uintptr_t>(texture)));
    RenderSurfaceGLES30* surface = texture != 0
                                       ? CreateTexture2DSurfaceGLES30(textureID, format, width, height, true)
                                       : CreateRenderBufferSurfaceGLES30(format, width, height, samples, renderbuffer);
    surface->textureID = textureID;
    surface->backBuffer = backBuffer;
    surface->colorSurface = color;
    return surface;
}
} // namespace

RenderSurfaceBase* CreateBackBufferColorSurfaceGLES30(RenderSurfaceBase* previous, uint32_t texture,
                                                      uint32_t renderbuffer, int width, int height, bool color32,
                                                      int samples, bool backBuffer)
{
    return CreateBackBufferSurface(previous, texture, renderbuffer, width, height, color32 ? GL_RGBA8 : GL_RGB565,
                                   samples, backBuffer, true);
}

RenderSurfaceBase* CreateBackBufferDepthSurfaceGLES30(RenderSurfaceBase* previous, uint32_t texture,
                                                      uint32_t renderbuffer, int width, int height, bool,
                                                      int samples, bool backBuffer)
{
    return CreateBackBufferSurface(previous, texture, renderbuffer, width, height, GL_DEPTH24_STENCIL8, samples,
                                   backBuffer, false);
}

void DestroyBackBufferSurfaceGLES30(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    std::vector<PendingFramebuffer>& pending = PendingFramebuffers();
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [surface](const PendingFramebuffer& p) {
                                     return p.color == surface || p.depth == surface;
                                 }),
                  pending.end());
    if (GfxDeviceGLES30* device = GetGLES30Device())
        device->ForgetSurface(surface);
    // The shell's GL objects stay the shell's.
    delete static_cast<RenderSurfaceGLES30*>(surface);
}

void RegisterBackBufferFramebufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (FramebufferCacheGLES30* cache = DeviceCache())
    {
        cache->GetFramebuffer(BackBufferKey(color, depth), framebuffer);
        return;
    }
    std::vector<PendingFramebuffer>& pending = PendingFramebuffers();
    for (PendingFramebuffer& p : pending)
        if (p.color == color && p.depth == depth)
        {
            p.name = framebuffer;
            return;
        }
    pending.push_back({color, depth, framebuffer});
}

void TakePendingBackBufferFramebuffersGLES30(FramebufferCacheGLES30& cache)
{
    for (const PendingFramebuffer& p : PendingFramebuffers())
        cache.GetFramebuffer(BackBufferKey(p.color, p.depth), p.name);
    PendingFramebuffers().clear();
}

void SetBackBufferSurfacesGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES30* device = GetGLES30Device();
    if (!device)
        return;
    device->SetBackBufferFramebuffer(device->GetFramebufferCache().GetFramebuffer(BackBufferKey(color, depth), -1));
    if (color)
    {
        DummyColorSurfaceGLES30()->width = color->width;
        DummyColorSurfaceGLES30()->height = color->height;
    }
    if (depth)
    {
        DummyDepthSurfaceGLES30()->width = depth->width;
        DummyDepthSurfaceGLES30()->height = depth->height;
    }
}

void BindBackBufferFramebufferGLES30()
{
    GfxDeviceGLES30* device = GetGLES30Device();
    FramebufferGLES30* back = device ? device->GetBackBufferFramebuffer() : nullptr;
    if (!back)
        return;
    GL().BindFramebuffer(GL_FRAMEBUFFER, back->name);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    GL().DrawBuffers(1, &drawBuffer);
    device->GetMutableState().currentFramebuffer = back;
}

void SetAndBindBackBufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetBackBufferSurfacesGLES30(color, depth);
    BindBackBufferFramebufferGLES30();
}

RenderSurfaceGLES30* DummyColorSurfaceGLES30()
{
    static RenderSurfaceGLES30* surface = [] {
        RenderSurfaceGLES30* s = CreateDummySurfaceGLES30(0, 0);
        s->colorSurface = true;
        s->backBuffer = true;
        return s;
    }();
    return surface;
}

RenderSurfaceGLES30* DummyDepthSurfaceGLES30()
{
    static RenderSurfaceGLES30* surface = [] {
        RenderSurfaceGLES30* s = CreateDummySurfaceGLES30(0, 0);
        s->backBuffer = true;
        return s;
    }();
    return surface;
}
