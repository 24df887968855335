// Render surfaces, render passes and the frame cycle of the Metal device, and the
// entry points the shell drives a frame with.
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/metal/MetalTextures.h"
#include "runtime/player/DisplayHooks.h"

#include <algorithm>
#include <cstring>

namespace
{
// The frame's command buffer and the open render encoder (one set per process).
mtl::Ref<mtl::CommandBuffer>& CurrentCommandBuffer()
{
    // The reference is allocated with new and never deleted, so no destructor releases the command
    // buffer during static teardown at process exit. The same holds for the encoder below.
    static mtl::Ref<mtl::CommandBuffer>& buffer = *new mtl::Ref<mtl::CommandBuffer>();
    return buffer;
}

mtl::Ref<mtl::RenderCommandEncoder>& CurrentEncoder()
{
    static mtl::Ref<mtl::RenderCommandEncoder>& encoder = *new mtl::Ref<mtl::RenderCommandEncoder>();
    return encoder;
}

// One pass state for the process, zeroed in full: no targets and empty rectangles until
// SetRenderTargetsMetal fills it.
MetalRenderPassState g_Pass = [] {
    MetalRenderPassState state;
    std::memset(&state, 0, sizeof(state));
    return state;
}();

RenderSurfaceMetal* AsMetal(RenderSurfaceHandle surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

void AcquireCommandBufferMetal()
{
    // A buffer already in place is kept, so callers can ask again at any point of the frame.
    // Without a hook or a queue the slot stays empty, and BeginRenderPass then opens no encoder.
    if (CurrentCommandBuffer())
        return;
    const GfxShellHooks& hooks = GetGfxShellHooks();
    mtl::CommandQueue* queue = hooks.getMainDisplayCommandQueue ? hooks.getMainDisplayCommandQueue() : nullptr;
    if (queue)
        CurrentCommandBuffer() = queue->commandBuffer();
}

// Resets the surface's record fields (not its textures), as a record without storage or
// as the caller describes it.
void ResetSurfaceFields(RenderSurfaceMetal& s)
{
    s.textureID = 0;
    s.width = s.height = 0;
    s.samples = 1;
    s.flags = 0;
    s.colorSurface = true;
    s.backBuffer = false;
    s.shouldDiscard = s.shouldClear = false;
    s.glTexture = s.glRenderbuffer = s.glContextGeneration = 0;
    s.format = 0;
    s.dimension = kTexDim2D;
    s.hasStencil = false;
    s.loadOverride = s.storeOverride = 0;
}

int ClampSamples(int samples)
{
    // Zero and negative counts mean one sample, and 4 is the ceiling: 0 gives 1, 2 stays 2, 8
    // gives 4.
    return samples <= 0 ? 1 : std::min(samples, 4);
}

// The caller owns the returned texture and wraps it with Adopt. Sizes and levels below 1 are
// raised to 1, but the sample count is passed on as given. Returns null when there is no device or
// no descriptor.
mtl::Texture* NewSurfaceTexture(uint32_t type, uint32_t format, int width, int height, int levels, int samples)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    mtl::TextureDescriptor* d = mtl::New<mtl::TextureDescriptor>(GetMetalClassTable().textureDescriptor);
    if (!device || !d)
        return nullptr;
    d->textureType = type;
    d->pixelFormat = format;
    d->width = uint32_t(std::max(width, 1));
    d->height = uint32_t(std::max(height, 1));
    d->depth = 1;
    d->arrayLength = 1;
    d->mipmapLevelCount = uint32_t(std::max(levels, 1));
    d->sampleCount = uint32_t(samples);
    mtl::Texture* texture = device->GetMetalDevice()->newTextureWithDescriptor(d);
    d->release();
    return texture;
}

mtl::RenderCommandEncoder* Encoder()
{
    return CurrentEncoder().get();
}

void SendViewport()
{
    // With no encoder open nothing is sent. The rectangle stays in g_Pass and BeginRenderPass
    // sends it once it has an encoder.
    if (mtl::RenderCommandEncoder* encoder = Encoder())
        encoder->setViewport({double(g_Pass.viewport[0]), double(g_Pass.viewport[1]), double(g_Pass.viewport[2]),
                              double(g_Pass.viewport[3]), 0.0, 1.0});
}

void SendScissor()
{
    // Metal takes unsigned values here, so negatives are raised to 0 before the cast; otherwise -1
    // would turn into 4294967295.
    if (mtl::RenderCommandEncoder* encoder = Encoder())
        encoder->setScissorRect({uint32_t(std::max(g_Pass.scissor[0], 0)), uint32_t(std::max(g_Pass.scissor[1], 0)),
                                 uint32_t(std::max(g_Pass.scissor[2], 0)), uint32_t(std::max(g_Pass.scissor[3], 0))});
}
} // namespace

mtl::CommandBuffer* GetCurrentCommandBufferOfDevice()
{
    return CurrentCommandBuffer().get();
}

MetalRenderPassState& GetMetalRenderPassState()
{
    return g_Pass;
}

mtl::RenderCommandEncoder* CurrentRenderEncoderMetal()
{
    return CurrentEncoder().get();
}

uint32_t MetalRenderTextureFormat(int format, bool sRGB)
{
    // Both tables are indexed by the engine format and differ at 0, 7, 16 and 20; elsewhere the
    // sRGB request changes nothing. Format 7 gives 70, or 71 with sRGB. A 0 entry gives the same
    // result as a format outside 0 to 20.
    static const uint32_t kLinear[21] = {80, 0, 115, 0, 40, 42, 41, 70, 90, 92, 0, 125, 105, 65, 55, 25, 10, 123, 103, 53, 80};
    static const uint32_t kSRGB[21] = {81, 0, 115, 0, 40, 42, 41, 71, 90, 92, 0, 125, 105, 65, 55, 25, 11, 123, 103, 53, 81};
    if (format < 0 || format > 20)
        return 0;
    return sRGB ? kSRGB[format] : kLinear[format];
}

// ---- Surface records ----

RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* record, bool color, TextureID texture,
                                           uint32_t createFlags, const MetalSurfaceDesc& desc)
{
    // A record passed in is reused and keeps its textures, since the reset touches plain fields
    // only. A null record is replaced by a new one, which FreeRenderSurfaceRecordMetal deletes.
    if (!record)
        record = new RenderSurfaceMetal();
    ResetSurfaceFields(*record);
    // A record without storage keeps just its size and back-buffer mark: the texture ID stays 0,
    // samples stay 1, and the other create flags are dropped. It is marked as colour whatever was
    // passed, which is why CreateRenderDepthSurface corrects that field afterwards.
    if (createFlags & kMetalSurfaceNoStorage)
    {
        record->colorSurface = true;
        record->width = desc.width;
        record->height = desc.height;
        record->flags = kMetalSurfaceNoStorage;
        record->backBuffer = desc.backBuffer;
        return record;
    }
    record->textureID = static_cast<int>(texture);
    record->width = desc.width;
    record->height = desc.height;
    record->flags = static_cast<int>(createFlags);
    record->samples = ClampSamples(desc.samples);
    record->colorSurface = color;
    record->backBuffer = desc.backBuffer;
    return record;
}

TextureID ShellTextureIDMetal(RenderSurfaceMetal* record, mtl::Texture* texture)
{
    // A given record decides the ID, even when that is 0; a new ID is made only for a texture that
    // comes without a record. With ID 0 nothing is bound and 0 is returned.
    TextureID id = 0;
    if (record)
        id = static_cast<TextureID>(record->textureID);
    else if (texture && HasGfxDevice())
        id = CurrentGfxDevice().CreateTextureID();
    if (id != 0)
        BindTextureIDMetal(id, texture, false);
    return id;
}

void FreeRenderSurfaceRecordMetal(RenderSurfaceMetal* record)
{
    delete record;
}

// ---- Surfaces ----

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                             int, TextureDimension dim, RenderTextureFormat format,
                                                             uint32_t createFlags)
{
    const uint32_t pixelFormat = MetalRenderTextureFormat(static_cast<int>(format), createFlags & kMetalSurfaceSRGB);
    auto* s = new RenderSurfaceMetal();
    // Such a surface has no textures, and BeginRenderPass skips a colour target whose texture is
    // null.
    if (createFlags & kMetalSurfaceNoStorage)
        return InitRenderSurfaceMetal(s, true, 0, kMetalSurfaceNoStorage, {width, height, 1, false});
    InitRenderSurfaceMetal(s, true, texture, createFlags, {width, height, samples, false});
    s->dimension = dim;
    s->format = static_cast<int>(format);
    // Cube wins over the sample count. For a 2D surface with 4 samples this picks the multisample
    // type, which Metal allows a single mip level, so the requested levels go to the resolve
    // texture made below.
    const uint32_t type = dim == kTexDimCube ? mtl::TextureTypeCube
                          : s->samples < 2   ? mtl::TextureType2D
                                             : mtl::TextureType2DMultisample;
    const int levels = (createFlags & kMetalSurfaceMipMaps) ? CalculateMipMapCount(width, height, 1) : 1;
    // A texture from newTextureWithDescriptor already belongs to the caller, so Adopt takes over
    // that reference instead of adding one that nobody would release.
    s->texture = mtl::Ref<mtl::Texture>::Adopt(
        NewSurfaceTexture(type, pixelFormat, width, height, type == mtl::TextureType2DMultisample ? 1 : levels,
                          type == mtl::TextureType2DMultisample ? s->samples : 1));
    if (s->textureID != 0)
        BindTextureIDMetal(texture, s->texture.get(), false);
    // The single-sample texture that a multisampled surface resolves into when its pass ends.
    // BeginRenderPass attaches it as the resolve target, and read-back prefers it over the first
    // texture.
    if (s->samples > 1)
        s->secondTexture = mtl::Ref<mtl::Texture>::Adopt(
            NewSurfaceTexture(mtl::TextureType2D, pixelFormat, width, height, levels, 1));
    return s;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                             TextureDimension dim, DepthBufferFormat depthFormat,
                                                             uint32_t createFlags)
{
    auto* s = new RenderSurfaceMetal();
    // Depth format 0 means no depth buffer, so it takes the same path as an explicit request for
    // no storage.
    if ((createFlags & kMetalSurfaceNoStorage) || static_cast<int>(depthFormat) == 0)
    {
        InitRenderSurfaceMetal(s, true, 0, kMetalSurfaceNoStorage, {width, height, 1, false});
        s->colorSurface = false;
        return s;
    }
    InitRenderSurfaceMetal(s, false, texture, createFlags, {width, height, samples, false});
    s->dimension = dim;
    s->format = static_cast<int>(depthFormat);
    const uint32_t type = dim == kTexDimCube ? mtl::TextureTypeCube
                          : s->samples < 2   ? mtl::TextureType2D
                                             : mtl::TextureType2DMultisample;
    s->texture = mtl::Ref<mtl::Texture>::Adopt(
        NewSurfaceTexture(type, mtl::PixelFormatDepth32Float, width, height, 1, s->samples));
    if (s->textureID != 0)
        BindTextureIDMetal(texture, s->texture.get(), false);
    // Depth format 2 adds stencil as a texture of its own. On a depth surface secondTexture is
    // therefore the stencil plane, not a resolve target as on a colour surface, and
    // BeginRenderPass attaches it as such.
    if (static_cast<int>(depthFormat) == 2)
    {
        s->hasStencil = true;
        s->secondTexture = mtl::Ref<mtl::Texture>::Adopt(
            NewSurfaceTexture(type, mtl::PixelFormatStencil8, width, height, 1, s->samples));
    }
    return s;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    RenderSurfaceMetal* s = AsMetal(surface);
    // Back-buffer records are held by the device, which hands out their addresses in
    // StartFrameMetal, so they must not reach delete. In that case the caller's handle is left as
    // it was.
    if (!s || s->backBuffer)
        return;
    if (s->textureID != 0)
    {
        GfxDevice& device = RenderThreadGfxDevice();
        device.DeleteTexture(static_cast<TextureID>(s->textureID));
        if (auto* metal = dynamic_cast<GfxDeviceMetal*>(&device))
            metal->DeleteTextureRecord(static_cast<TextureID>(s->textureID));
    }
    // Forget it in the target set, so that a later set of equal bytes is not taken as unchanged.
    for (RenderSurfaceMetal*& color : g_Pass.targets.colors)
        if (color == s)
            color = nullptr;
    if (g_Pass.targets.depth == s)
        g_Pass.targets.depth = nullptr;
    FreeRenderSurfaceRecordMetal(s);
    surface = nullptr;
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    // The value 2 makes the next pass on this surface start with LoadActionDontCare, unless that
    // pass clears it. It lasts for one pass, because BeginRenderPass resets it.
    if (RenderSurfaceMetal* s = AsMetal(surface))
        s->loadOverride = 2;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    RenderSurfaceMetal* from = AsMetal(src);
    RenderSurfaceMetal* to = AsMetal(dst);
    if (!from || !to)
        return;
    // No pixels are copied here. The resolve itself was the store action of the multisampled pass,
    // so dst just takes a reference to the finished texture, and its texture ID is bound again to
    // point at it.
    to->texture = from->secondTexture;
    if (to->textureID != 0)
        BindTextureIDMetal(static_cast<TextureID>(to->textureID), to->texture.get(), false);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? g_Pass.targets.colors[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return g_Pass.targets.depth;
}

int GfxDeviceMetal::GetCurrentTargetWidth() const
{
    return g_Pass.targets.colors[0] ? g_Pass.targets.colors[0]->width : 0;
}

int GfxDeviceMetal::GetCurrentTargetHeight() const
{
    return g_Pass.targets.colors[0] ? g_Pass.targets.colors[0]->height : 0;
}

// ---- Targets and passes ----

void GfxDeviceMetal::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                      CubemapFace face)
{
    MetalTargetSet set;
    // Clearing before filling gives the padding known bytes, without which two equal sets could
    // compare as different.
    std::memset(&set, 0, sizeof(set)); // compared byte for byte, padding included
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < count; ++i)
        set.colors[i] = colors ? AsMetal(colors[i]) : nullptr;
    set.depth = AsMetal(depth);
    set.colorCount = count;
    set.mipLevel = mipLevel;
    set.face = std::clamp(static_cast<int>(face), 0, 5);
    // An unchanged set returns early, which keeps an open encoder and the current viewport and
    // scissor. EndRenderPassMetal empties the first colour and depth slots, so naming the same
    // surfaces after a finished pass counts as a change.
    if (std::memcmp(&set, &g_Pass.targets, sizeof(set)) == 0)
        return;
    // The first counter word counts the render-target changes.
    ++m_Stats.counters.unused;
    InvalidateState();
    SetRenderTargetsMetal(set);
}

void SetRenderTargetsMetal(const MetalTargetSet& targets)
{
    // The old pass has to end before the new targets are copied in. EndRenderPassMetal reads
    // g_Pass.targets to generate mipmaps and then empties two slots, so with the order reversed it
    // would do both to the new set.
    EndRenderPassMetal();
    std::memcpy(&g_Pass.targets, &targets, sizeof(targets));
    // Pending means that targets are chosen but no encoder exists yet. Waiting lets a Clear that
    // comes first become the load action of the pass instead of a draw.
    g_Pass.state = kMetalPassPending;
    const RenderSurfaceMetal* first = targets.colors[0];
    // The clamp keeps the shift defined for a 32-bit int. A target 1024 wide at mip level 2 gives
    // 1024 >> 2 = 256, and viewport and scissor both start at that size.
    const int shift = std::clamp(targets.mipLevel, 0, 31);
    const int w = first ? first->width >> shift : 0;
    const int h = first ? first->height >> shift : 0;
    const int rect[4] = {0, 0, w, h};
    std::memcpy(g_Pass.viewport, rect, sizeof(rect));
    std::memcpy(g_Pass.scissor, rect, sizeof(rect));
}

// Skips the comparison and the change counter of GfxDeviceMetal::SetRenderTargets, so an open pass
// ends even when the same surfaces are given again.
void SetRenderTargetSurfacesMetal(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    MetalTargetSet set;
    std::memset(&set, 0, sizeof(set));
    set.colors[0] = color;
    set.depth = depth;
    set.colorCount = 1;
    SetRenderTargetsMetal(set);
}

void GfxDeviceMetal::BeginRenderPass(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    AcquireCommandBufferMetal();
    mtl::CommandBuffer* buffer = CurrentCommandBuffer().get();
    mtl::RenderPassDescriptor* pass = mtl::New<mtl::RenderPassDescriptor>(GetMetalClassTable().renderPassDescriptor);
    // On failure the pass state and the surfaces' load and store overrides stay untouched, so a
    // later Clear or EnsureRenderEncoder can try again.
    if (!buffer || !pass)
    {
        if (pass)
            pass->release();
        return;
    }
    const MetalTargetSet& t = g_Pass.targets;
    for (int i = 0; i < t.colorCount && i < 4; ++i)
    {
        RenderSurfaceMetal* s = t.colors[i];
        if (!s || !s->texture)
            continue;
        mtl::RenderPassColorAttachmentDescriptor* a = pass->colorAttachment(i);
        a->texture = s->texture;
        a->slice = uint32_t(t.face);
        a->level = uint32_t(std::max(t.mipLevel, 0));
        a->clearColor = {color[0], color[1], color[2], color[3]};
        // A clear wins over a discard, and a discard wins over loading. Loading is the default, so
        // a pass reopened on the same target continues from the stored pixels.
        a->loadAction = (clearFlags & kClearColor)  ? mtl::LoadActionClear
                        : s->loadOverride == 2     ? mtl::LoadActionDontCare
                                                   : mtl::LoadActionLoad;
        a->storeAction = s->storeOverride == 1 ? mtl::StoreActionDontCare : mtl::StoreActionStore;
        // For a multisampled target the resolve replaces the plain store: the resolved image is
        // kept in secondTexture, while the individual samples are not stored.
        if (s->samples > 1)
        {
            a->storeAction = mtl::StoreActionMultisampleResolve;
            a->resolveTexture = s->secondTexture;
        }
        // The overrides hold for one pass. Left set, a discard meant for this pass would also
        // throw away the pixels when the target is next opened.
        s->loadOverride = s->storeOverride = 0;
    }
    if (RenderSurfaceMetal* d = t.depth)
    {
        auto load = [d](uint32_t flag, uint32_t flags) {
            return (flags & flag) ? mtl::LoadActionClear : d->loadOverride == 2 ? mtl::LoadActionDontCare
                                                                                : mtl::LoadActionLoad;
        };
        // Multisampled depth and stencil are dropped when the pass ends, so a later pass cannot
        // count on loading them.
        const uint32_t store = (d->storeOverride == 1 || d->samples > 1) ? mtl::StoreActionDontCare
                                                                         : mtl::StoreActionStore;
        if (d->texture)
        {
            pass->depthAttachment->texture = d->texture;
            pass->depthAttachment->slice = uint32_t(t.face);
            pass->depthAttachment->clearDepth = depth;
            pass->depthAttachment->loadAction = load(kClearDepth, clearFlags);
            pass->depthAttachment->storeAction = store;
        }
        if (d->secondTexture)
        {
            pass->stencilAttachment->texture = d->secondTexture;
            pass->stencilAttachment->slice = uint32_t(t.face);
            pass->stencilAttachment->clearStencil = uint32_t(stencil);
            pass->stencilAttachment->loadAction = load(kClearStencil, clearFlags);
            pass->stencilAttachment->storeAction = store;
        }
        d->loadOverride = d->storeOverride = 0;
    }
    // Opens the encoder from the finished descriptor, which can be released right after because
    // the encoder no longer needs it.
    CurrentEncoder() = buffer->renderCommandEncoderWithDescriptor(pass);
    pass->release();
    g_Pass.state = kMetalPassEncoding;
    // A new encoder starts with Metal's default viewport and scissor. Rectangles set while none
    // was open were only cached, so they are sent now.
    SendViewport();
    SendScissor();
}

void GfxDeviceMetal::EnsureRenderEncoder()
{
    if (g_Pass.state == kMetalPassEncoding)
        return;
    // With no clear flags these values are not applied. The pass loads what the targets hold, or
    // leaves it undefined after a discard.
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    BeginRenderPass(0, none, 1.0f, 0);
}

void EndRenderPassMetal()
{
    // A pending pass has no encoder to close, so its targets stay in place.
    if (g_Pass.state != kMetalPassEncoding)
        return;
    if (CurrentEncoder())
        CurrentEncoder()->endEncoding();
    CurrentEncoder().reset();
    RenderSurfaceMetal* first = g_Pass.targets.colors[0];
    // Mipmaps are generated after endEncoding because Metal allows one open encoder per command
    // buffer. Both mipmap flags are required: a surface with levels but without the automatic flag
    // is left alone.
    if (first && first->texture && (first->flags & kMetalSurfaceMipMaps) && (first->flags & kMetalSurfaceAutoMipMaps) &&
        CurrentCommandBuffer())
        if (mtl::BlitCommandEncoder* blit = CurrentCommandBuffer()->blitCommandEncoder())
        {
            blit->generateMipmapsForTexture(first->texture.get());
            blit->endEncoding();
        }
    g_Pass.state = kMetalPassEnded;
    // Emptying these slots makes the next SetRenderTargets call see a difference and start a new
    // pending pass, even for the same surfaces. Until then the active target queries return null
    // for them and the current target size is 0.
    g_Pass.targets.colors[0] = nullptr;
    g_Pass.targets.depth = nullptr;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // With no encoder open yet, the clear costs no draw: it becomes the load action of the pass
    // that is opened here.
    if (g_Pass.state == kMetalPassPending)
    {
        BeginRenderPass(clearFlags, color, depth, stencil);
        return;
    }
    // A pass is open (or ended): the clear is a quad over the target, an immediate-mode draw.
    ClearWithQuad(clearFlags, color);
}

void GfxDeviceMetal::SetViewportMetal(const int rect[4])
{
    std::memcpy(g_Pass.viewport, rect, sizeof(g_Pass.viewport));
    if (g_Pass.state == kMetalPassEncoding)
        SendViewport();
}

void GfxDeviceMetal::SetScissorMetal(const int rect[4])
{
    std::memcpy(g_Pass.scissor, rect, sizeof(g_Pass.scissor));
    if (g_Pass.state == kMetalPassEncoding)
        SendScissor();
}

void GfxDeviceMetal::SetFullScissorMetal()
{
    const RenderSurfaceMetal* first = g_Pass.targets.colors[0];
    const int rect[4] = {0, 0, first ? first->width : 0, first ? first->height : 0};
    SetScissorMetal(rect);
}

void GfxDeviceMetal::SetViewport(int x, int y, int width, int height)
{
    // m_Viewport holds the last rectangle requested through this call and is what GetViewport
    // returns. SetRenderTargetsMetal resets the copy in g_Pass without writing this one.
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    SetViewportMetal(m_Viewport);
}

void GfxDeviceMetal::GetViewport(int out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceMetal::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    SetScissorMetal(m_Scissor);
}

void GfxDeviceMetal::DisableScissor()
{
    SetFullScissorMetal();
}

void GfxDeviceMetal::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}

// ---- Frames ----

void SetBackBufferSurfacesMetal(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    if (!device)
        return;
    auto copy = [](RenderSurfaceMetal& to, const RenderSurfaceMetal* from) {
        // A null source leaves the device's record as it was, so the shell can replace one of the
        // two surfaces alone.
        if (!from)
            return;
        // The base assignment copies the common fields only. Fields that RenderSurfaceMetal adds
        // are copied one by one below, so a new one has to be listed here too.
        static_cast<RenderSurfaceBase&>(to) = static_cast<const RenderSurfaceBase&>(*from);
        to.loadOverride = from->loadOverride;
        to.storeOverride = from->storeOverride;
        to.texture = from->texture;
        to.secondTexture = from->secondTexture;
        // Set after the copy, whatever the source held, because DestroyRenderSurface relies on
        // this mark to leave the device's records alone.
        to.backBuffer = true;
    };
    copy(device->BackBufferColor(), color);
    copy(device->BackBufferDepth(), depth);
}

void StartFrameMetal(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int frameNumber)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    if (!device)
        return;
    AcquireCommandBufferMetal();
    SetBackBufferSurfacesMetal(color, depth);
    // This must follow SetBackBufferSurfacesMetal, which overwrites the overrides with the shell's
    // values. Old back-buffer contents are not needed at the start of a frame, so the first pass
    // skips loading them.
    device->BackBufferColor().loadOverride = 2;
    device->BackBufferDepth().loadOverride = 2;
    RenderSurfaceHandle colors[1] = {&device->BackBufferColor()};
    RenderThreadGfxDevice().SetRenderTargets(1, colors, &device->BackBufferDepth(), 0, static_cast<CubemapFace>(0));
    device->SetFrameNumber(frameNumber);
    // The completed frame number is handed over before the new constant frame begins. Here it
    // passes from the word written by the completion thread to the constant buffers.
    device->GetConstantBuffers().SetCompletedFrame(GetMetalCompletedFrame());
    device->GetConstantBuffers().BeginConstantFrame(frameNumber);
    SelectSharedIndexSlot(frameNumber);
    if (DynamicMetalVBO* dynamic = device->GetDynamicMetalVBO())
        dynamic->SelectDynamicSlots(frameNumber);
}

void GfxDeviceMetal::BeginFrame()
{
    // BeginFrame may run several times for one frame number, but the shell hook is called just the
    // first time. The number is read again after the hook, so if the hook moves the frame on, the
    // new number is the one recorded as started.
    if (m_FrameNumber != m_StartedFrameNumber)
    {
        const GfxShellHooks& hooks = GetGfxShellHooks();
        if (hooks.startFrameRenderingOnDisplays)
            hooks.startFrameRenderingOnDisplays();
        m_StartedFrameNumber = m_FrameNumber;
    }
    m_InsideFrame = true;
    AcquireCommandBufferMetal();
}

void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}

void GfxDeviceMetal::PresentFrame()
{
    // The encoder has to be closed before the shell is told to present, since Metal does not
    // accept a commit while an encoder is still open.
    EndRenderPassMetal();
    NotifyShellPresentWithStats();
    InvalidateState();
}

mtl::CommandBuffer* TakeCommandBufferMetal()
{
    mtl::Ref<mtl::CommandBuffer> taken;
    // The swap empties the shared slot, so the next AcquireCommandBufferMetal makes a fresh buffer
    // instead of recording into the one handed out.
    std::swap(taken, CurrentCommandBuffer());
    if (!taken)
        return nullptr;
    // The local reference is released on return. The extra retain with autorelease keeps the
    // buffer alive until the caller's autorelease pool drains, so a caller that needs it longer
    // must retain it.
    taken->retain()->autorelease();
    return taken.get();
}

void CompleteFrameMetal(int frameNumber)
{
    // Only the process-wide word is written here (the completion thread); the main thread
    // hands it to the constant buffers at the next frame start.
    SetMetalCompletedFrame(frameNumber);
}

int GetCompletedFrameMetal()
{
    return GetMetalCompletedFrame();
}

void ResetMetalFrameStateForTests()
{
    CurrentEncoder().reset();
    CurrentCommandBuffer().reset();
    std::memset(&g_Pass, 0, sizeof(g_Pass));
    ReleaseSharedIndexRing();
    ReleasePlaceholderTextureMetal();
    SetMetalCompletedFrame(0);
}

// ---- Read-back ----

namespace
{
// Ends the open render encoder without ending the pass's targets (the caller sets the
// pass state).
void EndEncoderForReadback()
{
    // Clears any pending discard, so the pass reopened after the read-back loads the pixels drawn
    // so far instead of dropping them.
    if (RenderSurfaceMetal* first = g_Pass.targets.colors[0])
        first->loadOverride = first->storeOverride = 0;
    if (RenderSurfaceMetal* depth = g_Pass.targets.depth)
        depth->loadOverride = depth->storeOverride = 0;
    if (CurrentEncoder())
        CurrentEncoder()->endEncoding();
    CurrentEncoder().reset();
}

// Image format of a texture's pixel format: RGBA32, RGBAHalf or BGRA32.
int ReadbackFormat(uint32_t pixelFormat)
{
    // Formats not tested here fall through to 14, as does the 0 passed for a missing texture.
    if (pixelFormat == mtl::PixelFormatRGBA8Unorm || pixelFormat == mtl::PixelFormatRGBA8Unorm_sRGB)
        return 4;
    if (pixelFormat == mtl::PixelFormatRGBA16Float)
        return 17;
    return 14;
}

mtl::Texture* SourceTexture(const RenderSurfaceMetal* surface)
{
    if (!surface)
        return nullptr;
    // For a colour surface the second texture is the resolved image, which can be read directly,
    // unlike multisampled storage.
    return surface->secondTexture ? surface->secondTexture.get() : surface->texture.get();
}

// The surface's pixels of the rectangle (engine rows: from the bottom), read after the
// GPU finished everything recorded so far; the caller frees the data with delete[]. A
// rectangle outside the texture reads as zeros.
PixelImageRef ReadbackSurfaceMetal(RenderSurfaceMetal* surface, int x, int y, int width, int height)
{
    EndEncoderForReadback();
    // The first active colour target gets its mipmaps when it makes them by itself,
    // whichever surface is read.
    RenderSurfaceMetal* active = g_Pass.targets.colors[0];
    if (active && active->texture && (active->flags & kMetalSurfaceMipMaps) &&
        (active->flags & kMetalSurfaceAutoMipMaps) && CurrentCommandBuffer())
        if (mtl::BlitCommandEncoder* blit = CurrentCommandBuffer()->blitCommandEncoder())
        {
            blit->generateMipmapsForTexture(active->texture.get());
            blit->endEncoding();
        }
    // Commits and blocks the CPU until the GPU is done, so getBytes sees finished pixels. A
    // committed buffer takes no more commands, so the slot is emptied and the caller must acquire
    // a new one before recording again.
    if (CurrentCommandBuffer())
    {
        CurrentCommandBuffer()->commit();
        CurrentCommandBuffer()->waitUntilCompleted();
        CurrentCommandBuffer().reset();
    }
    mtl::Texture* texture = SourceTexture(surface);
    PixelImageRef image;
    image.format = ReadbackFormat(texture ? texture->pixelFormat() : 0);
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.rowBytes = GetRowSize(image.width, int(image.format));
    const size_t bytes = size_t(image.rowBytes) * size_t(image.height);
    // The trailing parentheses zero the memory, which is what a rectangle outside the texture
    // returns. At least one byte is allocated, so data is non-null even for an empty rectangle.
    image.data = new uint8_t[std::max<size_t>(bytes, 1)]();
    if (texture && bytes > 0)
    {
        // Metal counts rows from the top, the engine from the bottom. In a texture 1080 high, y =
        // 100 with height 200 starts at row 1080 - 100 - 200 = 780. The 64-bit sums keep large
        // arguments from overflowing.
        const int64_t top = int64_t(texture->height()) - y - height;
        if (x >= 0 && top >= 0 && int64_t(x) + width <= int64_t(texture->width()))
            texture->getBytes(image.data, size_t(image.rowBytes),
                              mtl::MakeRegion(uint32_t(x), uint32_t(top), uint32_t(width), uint32_t(height)), 0);
    }
    return image;
}

void FinishReadback(GfxDeviceMetal& device)
{
    // The read-back used up the command buffer and closed the encoder. A new buffer and the
    // pending state let the next clear or draw reopen the same targets, and bindings are
    // invalidated because a new encoder starts with none.
    AcquireCommandBufferMetal();
    g_Pass.state = kMetalPassPending;
    device.InvalidateState();
}
} // namespace

bool GfxDeviceMetal::ReadPixels(int x, int y, int width, int height, uint8_t* out)
{
    PixelImageRef image = ReadbackSurfaceMetal(&m_BackColor, x, y, width, height);
    // getBytes delivers the top row first; the flip puts the bottom row first, matching the
    // engine's row order.
    FlipPixelImageY(image);
    // The output is four bytes a pixel with no row padding, so out must hold width * height * 4
    // bytes: 64 by 32 needs 8192. With a null out the read-back still runs and its pixels are
    // dropped.
    if (out)
        BlitPixelImage(PixelImageRef(image.width, image.height, image.width * 4, 4, out), image, 0);
    delete[] image.data;
    FinishReadback(*this);
    return true;
}

bool GfxDeviceMetal::ReadbackImage(PixelImageRef& destination, int x, int y, int width, int height, int destX,
                                   int destY)
{
    // Reads the active first colour target, where ReadPixels reads the back buffer. With no target
    // set, the image comes back as zeros.
    PixelImageRef image = ReadbackSurfaceMetal(g_Pass.targets.colors[0], x, y, width, height);
    FlipPixelImageY(image);
    g_Pass.state = kMetalPassPending;
    // The part of the destination from (destX, destY), clipped to it.
    const PixelImageRef part = GetPixelImageSubRect(destination, destX, destY, destination.width - destX,
                                                    destination.height - destY);
    if (part.data && destX >= 0 && destY >= 0)
        BlitPixelImage(part, image, 0);
    delete[] image.data;
    FinishReadback(*this);
    return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                           int height)
{
    // Works only inside an open pass; a pending or ended one leaves the destination unchanged.
    if (g_Pass.state != kMetalPassEncoding || !CurrentEncoder())
        return;
    RenderSurfaceMetal* first = g_Pass.targets.colors[0];
    mtl::Texture* source = SourceTexture(first);
    RenderSurfaceMetal* target = AsMetal(color);
    mtl::Texture* destination = target ? target->texture.get() : nullptr;
    if (!source || !destination)
        return;
    // Clipped to the source from (x, y) and to the destination from its origin.
    width = std::min<int64_t>(width, std::min<int64_t>(int64_t(source->width()) - x, destination->width()));
    // With a source 720 high, y = 600, a requested height of 200 and a destination 256 high, this
    // gives min(200, min(120, 256)) = 120.
    height = std::min<int64_t>(height, std::min<int64_t>(int64_t(source->height()) - y, destination->height()));
    // A negative origin is rejected, not clipped. An origin beyond the source ends here too, since
    // the clipped size is then zero or less.
    if (x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    // A blit copy does not convert between these formats, so it is used when they match. It is
    // only recorded in the command buffer, so the CPU does not wait, unlike in the other branch.
    if (source->pixelFormat() == destination->pixelFormat())
    {
        EndEncoderForReadback();
        if (mtl::BlitCommandEncoder* blit = CurrentCommandBuffer() ? CurrentCommandBuffer()->blitCommandEncoder() : nullptr)
        {
            blit->copyFromTexture(source, 0, 0, {uint32_t(x), uint32_t(y), 0}, {uint32_t(width), uint32_t(height), 1},
                                  destination, 0, 0, {0, 0, 0});
            blit->endEncoding();
        }
    }
    else
    {
        // Through the CPU, into four half floats a pixel, without a vertical flip.
        PixelImageRef image = ReadbackSurfaceMetal(first, x, y, width, height);
        PixelImage half(width, height, 17);
        BlitPixelImage(half, image, 0);
        if (half.data)
            destination->replaceRegion(mtl::MakeRegion(0, 0, uint32_t(width), uint32_t(height)), 0, 0, half.data,
                                       size_t(half.rowBytes), size_t(half.rowBytes) * size_t(height));
        delete[] image.data;
        // The read-back committed and emptied the command buffer, so a new one is needed for the
        // rest of the frame.
        AcquireCommandBufferMetal();
    }
    // Both branches closed the encoder, so the pass goes back to pending and the next draw reopens
    // the same targets with their contents loaded.
    g_Pass.state = kMetalPassPending;
    InvalidateState();
}
