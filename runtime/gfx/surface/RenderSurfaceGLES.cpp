/*
 * Keeps the bookkeeping between render surfaces and the framebuffers that draw to them. Surfaces
 * are made or refilled here, a framebuffer is recorded under the set of surfaces it belongs to,
 * and attaching a pair as back buffer looks its framebuffer up, so registering has to come first.
 * The current set is what should be drawn to, the bound set what was last bound, and a flag tells
 * whether they agree; the device works on these through the references handed out below.
 * Destroying a surface removes it from all of this state before its memory is freed.
 */
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/texture/TextureSettings.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <cstring>
#include <map>

namespace
{
// Process-wide tables are never destroyed: they outlive the engine's allocators at exit.
std::map<RenderTargetSetGLES, uint32_t>& g_Framebuffers = *new std::map<RenderTargetSetGLES, uint32_t>();

// Marked as back buffer, so GetSurfaceFormatGLES answers for a placeholder with the back buffer's
// colour format.
RenderSurfaceBase MakeDummy(bool color)
{
    RenderSurfaceBase dummy;
    dummy.samples = 1;
    dummy.backBuffer = true;
    dummy.colorSurface = color;
    dummy.format = 0;
    return dummy;
}
// The placeholders count by their addresses: they stand in the sets where a pair has no colour or
// no depth.
const RenderSurfaceBase g_DummyColor = MakeDummy(true);
const RenderSurfaceBase g_DummyDepth = MakeDummy(false);

// These point to surfaces without owning them; DestroyRenderSurfaceGLES clears them when their
// surface goes.
RenderSurfaceBase* g_BackColor = nullptr;
RenderSurfaceBase* g_BackDepth = nullptr;
uint32_t g_BackFramebuffer = 0;
RenderTargetSetGLES g_Current;
RenderTargetSetGLES g_Bound;
// False asks for a new binding. Code that changes g_Current has to clear it, or drawing would go
// on into the old target.
bool g_BoundIsCurrent = false;
bool g_BackBufferInfoCaptured = false;
// Written on the render thread at the capture, read by the recording device on the
// thread that records.
std::atomic<int> g_BackBufferColorFormat{kSurfaceFormatARGB32};

// Gives a pair one fixed key: null becomes a placeholder, and count, mip level and face keep their
// defaults. Recording and lookup both come through here, so a pair with a null surface is found
// again.
RenderTargetSetGLES PairSet(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    RenderTargetSetGLES set;
    set.colors[0] = color ? color : &g_DummyColor;
    set.depth = depth ? depth : &g_DummyDepth;
    return set;
}

RenderSurfaceBase* Fill(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer, int width,
                        int height, int format, int samples, bool backBuffer)
{
    // A surface passed in keeps its address and what is not assigned below, such as its texture id
    // and its clear mark.
    RenderSurfaceBase* surface = existing ? existing : new RenderSurfaceBase();
    surface->colorSurface = color;
    surface->glTexture = texture;
    surface->glRenderbuffer = renderbuffer;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    surface->samples = samples < 1 ? 1 : samples;
    surface->backBuffer = backBuffer;
    surface->flags = 0;
    surface->dimension = kTexDim2D;
    return surface;
}

bool Uses(const RenderTargetSetGLES& set, const RenderSurfaceBase* surface)
{
    if (set.depth == surface)
        return true;
    // Slots beyond the colour count are not looked at; the second limit protects the array from a
    // count above four.
    for (int i = 0; i < set.colorCount && i < 4; ++i)
        if (set.colors[i] == surface)
            return true;
    return false;
}
} // namespace

// The first difference decides, and all fields take part: two sets that differ only in mip level
// or cube face get separate framebuffers.
bool RenderTargetSetGLES::operator<(const RenderTargetSetGLES& o) const
{
    for (int i = 0; i < 4; ++i)
        if (colors[i] != o.colors[i])
            return colors[i] < o.colors[i];
    if (depth != o.depth)
        return depth < o.depth;
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    return cubeFace < o.cubeFace;
}

// Derived from the ordering, so equality and the map's idea of the same key cannot drift apart.
bool RenderTargetSetGLES::operator==(const RenderTargetSetGLES& o) const
{
    return !(*this < o) && !(o < *this);
}

RenderSurfaceBase* CreateColorRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is32Bit, int samples, bool backBuffer)
{
    RenderSurfaceBase* surface = Fill(existing, true, texture, renderbuffer, width, height,
                                      is32Bit ? kSurfaceFormatARGB32 : kSurfaceFormatRGB565, samples, backBuffer);
    // A refilled surface keeps its id, and code that holds the id finds the new GL texture through
    // the map.
    if (surface->textureID == 0)
        surface->textureID = static_cast<int>(CreateTextureID());
    MapTextureIdGLES(surface->textureID, texture);
    return surface;
}

RenderSurfaceBase* CreateDepthRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is24Bit, int samples, bool backBuffer)
{
    RenderSurfaceBase* surface = Fill(existing, false, texture, renderbuffer, width, height,
                                      is24Bit ? kSurfaceFormatDepth24 : kSurfaceFormatDepth16, samples, backBuffer);
    // Stencil comes with the 24-bit format only; set each time, as a refilled surface may have
    // changed its depth.
    surface->hasStencil = is24Bit;
    return surface;
}

void DestroyRenderSurfaceGLES(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    // The keys hold the surface's address. An entry left behind could match a later surface
    // allocated at the same place and give it the wrong framebuffer.
    for (auto it = g_Framebuffers.begin(); it != g_Framebuffers.end();)
        it = Uses(it->first, surface) ? g_Framebuffers.erase(it) : std::next(it);
    if (surface->textureID != 0)
        TextureIdMapErase(static_cast<TextureID>(surface->textureID));
    if (g_BackColor == surface)
        g_BackColor = nullptr;
    if (g_BackDepth == surface)
        g_BackDepth = nullptr;
    // Comes after the back buffer pointers were cleared: the default set is built from them and
    // would otherwise bring the dying surface back.
    if (Uses(g_Current, surface))
    {
        g_Current = DefaultTargetSetGLES();
        g_BoundIsCurrent = false;
    }
    if (Uses(g_Bound, surface))
    {
        // An empty set holds null where PairSet puts placeholders, so it equals no pair and cannot
        // pass for one that is bound.
        g_Bound = RenderTargetSetGLES{};
        g_BoundIsCurrent = false;
    }
    delete surface;
}

void RegisterSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth,
                                    uint32_t framebuffer)
{
    g_Framebuffers[PairSet(color, depth)] = framebuffer;
}

uint32_t FindSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    auto found = g_Framebuffers.find(PairSet(color, depth));
    return found == g_Framebuffers.end() ? 0 : found->second;
}

void AttachBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    g_BackColor = color;
    g_BackDepth = depth;
    // Looked up once, here. A framebuffer registered for the pair later is not picked up until the
    // pair is attached again, and the value is 0 when none was recorded.
    g_BackFramebuffer = FindSurfaceFramebufferGLES(color, depth);
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        device->SetBackBufferColorSurface(color);
        device->SetBackBufferDepthSurface(depth);
    }
}

void SetBackBufferSurfacesGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    AttachBackBufferGLES(color, depth);
    // The shell told what the back buffer is: nothing is read from GL for it. Its colour
    // record gives the format (a 16-bit buffer is RGB565, not the initial ARGB32).
    g_BackBufferInfoCaptured = true;
    // Without a colour surface the previous format stays. Relaxed order is enough, as the number
    // stands alone and publishes no other data.
    if (color)
        g_BackBufferColorFormat.store(color->format, std::memory_order_relaxed);
    if (color)
        color->shouldClear = true;
    if (depth)
        depth->shouldClear = true;
    // Built after the attach, from the new pair.
    g_Current = DefaultTargetSetGLES();
    g_BoundIsCurrent = false;
    if (!HasGfxDevice())
    {
        // Without a device nothing binds later: bind now.
        glBindFramebuffer(GL_FRAMEBUFFER, g_BackFramebuffer);
        // Framebuffer 0 is left out because GL_COLOR_ATTACHMENT0 is no valid draw buffer for the
        // default framebuffer.
        if (g_BackFramebuffer != 0)
        {
            const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
            glDrawBuffers(1, &drawBuffer);
        }
        g_Bound = g_Current;
        g_BoundIsCurrent = true;
    }
}

RenderSurfaceBase* GetBackBufferColorSurface()
{
    return g_BackColor;
}

RenderSurfaceBase* GetBackBufferDepthSurface()
{
    return g_BackDepth;
}

uint32_t GetBackBufferFramebuffer()
{
    return g_BackFramebuffer;
}

void MapTextureIdGLES(int textureID, uint32_t glTexture)
{
    // The map stores pointers, so the GL name is widened and carried as one; LookupTextureIdGLES
    // turns it back, and a null entry reads as 0.
    TextureIdMapSet(static_cast<TextureID>(textureID), reinterpret_cast<void*>(static_cast<uintptr_t>(glTexture)));
}

uint32_t LookupTextureIdGLES(int textureID)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(TextureIdMapFind(static_cast<TextureID>(textureID))));
}

void ResetRenderSurfacesGLES()
{
    // Only the records go: no surface is freed and no GL framebuffer deleted.
    g_Framebuffers.clear();
    g_BackColor = g_BackDepth = nullptr;
    g_BackFramebuffer = 0;
    g_Current = g_Bound = RenderTargetSetGLES{};
    g_BoundIsCurrent = false;
    g_BackBufferInfoCaptured = false;
    g_BackBufferColorFormat.store(kSurfaceFormatARGB32, std::memory_order_relaxed);
}

const RenderSurfaceBase* DummyColorSurfaceGLES()
{
    return &g_DummyColor;
}

const RenderSurfaceBase* DummyDepthSurfaceGLES()
{
    return &g_DummyDepth;
}

RenderTargetSetGLES DefaultTargetSetGLES()
{
    // Put together on each call, so it follows the back buffer; a set copied earlier does not.
    return PairSet(g_BackColor, g_BackDepth);
}

RenderTargetSetGLES& CurrentTargetSetGLES()
{
    // A plain reference: writing through it does not touch g_BoundIsCurrent, which the caller has
    // to clear.
    return g_Current;
}

RenderTargetSetGLES& BoundTargetSetGLES()
{
    return g_Bound;
}

bool& BoundIsCurrentGLES()
{
    return g_BoundIsCurrent;
}

bool& BackBufferInfoCapturedGLES()
{
    return g_BackBufferInfoCaptured;
}

int BackBufferColorFormatGLES()
{
    return g_BackBufferColorFormat.load(std::memory_order_relaxed);
}

void SetBackBufferColorFormatGLES(int format)
{
    g_BackBufferColorFormat.store(format, std::memory_order_relaxed);
}

int GetSurfaceFormatGLES(const RenderSurfaceBase* surface)
{
    // The back buffer flag is tested before the kind of surface, so a depth surface of the back
    // buffer also reports the colour format.
    return !surface || surface->backBuffer ? BackBufferColorFormatGLES() : surface->format;
}

const uint32_t* FindCachedFramebufferGLES(const RenderTargetSetGLES& set)
{
    auto found = g_Framebuffers.find(set);
    // Unlike the lookup by pair, this tells a missing entry from a recorded 0. The pointer stays
    // valid until that entry is erased or the cache cleared.
    return found == g_Framebuffers.end() ? nullptr : &found->second;
}

void CacheFramebufferGLES(const RenderTargetSetGLES& set, uint32_t framebuffer)
{
    // Replaces the name held for an equal set without deleting the old framebuffer in GL.
    g_Framebuffers[set] = framebuffer;
}

void ForEachCachedFramebufferGLES(bool (*visit)(const RenderTargetSetGLES& set, uint32_t framebuffer, void* user),
                                  void* user)
{
    // The iterator moves on only after the visit, so the visitor must not erase the entry itself;
    // its return value does that. Deleting the GL framebuffer is up to the visitor.
    for (auto it = g_Framebuffers.begin(); it != g_Framebuffers.end();)
        it = visit(it->first, it->second, user) ? g_Framebuffers.erase(it) : std::next(it);
}

void ForgetCachedFramebuffersGLES()
{
    g_Framebuffers.clear();
}
