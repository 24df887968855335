/*
 * Creates a display's Metal textures, wraps them in the render surface records the engine draws
 * to, and takes each frame from drawable to presentation. The engine draws either straight into
 * the layer's drawable or into an intermediate target that is stretched onto the drawable before
 * presenting. Textures have to be created before CreateEngineBuffersMTL wraps them, and
 * StartFrameMTL then supplies the drawable's texture, which changes from frame to frame.
 * PresentMTL needs both the drawable and the current command buffer, so it has to run before
 * EndFrameMTL and TeardownFrameMTL give them up.
 */
#include "Classes/Vanta/MetalHelper.h"

#include "Classes/PlayerEntry.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/VantaAppController.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/Screenshot.h"

#include <atomic>

namespace
{
// The number of the latest frame: advanced by PrepareFrameMTL and read by TeardownFrameMTL for the
// completion handler.
std::atomic<int> g_FrameCounter{0};

const mtl::Class* TextureDescriptorClass()
{
    // Taken from the framework bundle by name on first use and kept.
    static const mtl::Class* cls = nullptr;
    // A failed lookup leaves the pointer null, so the next call tries again.
    if (!cls)
        if (mtl::Bundle* bundle = GetMetalFrameworkBundle())
            cls = bundle->classNamed("MTLTextureDescriptor");
    return cls;
}

// Makes a single-level texture, or returns an empty reference when the descriptor class or the
// device is missing. The type has to agree with the sample count: a multisample type for two or
// more, a plain 2D type for one.
mtl::Ref<mtl::Texture> NewTexture(mtl::Device* device, uint32_t type, uint32_t format, uint32_t width,
                                  uint32_t height, uint32_t samples, const char* label)
{
    mtl::TextureDescriptor* d = mtl::New<mtl::TextureDescriptor>(TextureDescriptorClass());
    if (!d || !device)
    {
        // The descriptor may exist although the device does not, and it is owned here, so this
        // path releases it too.
        if (d)
            d->release();
        return {};
    }
    d->textureType = type;
    d->pixelFormat = format;
    d->width = width;
    d->height = height;
    d->depth = 1;
    d->arrayLength = 1;
    d->mipmapLevelCount = 1;
    d->sampleCount = samples;
    // The device's new... call returns an owned reference, which Adopt takes over without adding
    // another.
    auto texture = mtl::Ref<mtl::Texture>::Adopt(device->newTextureWithDescriptor(d));
    d->release();
    if (texture && label)
        texture->setLabel(label);
    return texture;
}

// An unchecked cast: the surface must be a Metal record. Null stays null.
RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// With a 1280x720 target, a 1920x1080 system size and 4 samples, this gives 1280x720 with 4
// samples, while SystemDesc gives 1920x1080 with 1.
MetalSurfaceDesc RenderingDesc(const VantaDisplaySurfaceMTL* s)
{
    return {int(s->targetWidth), int(s->targetHeight), s->sampleCount, true};
}

MetalSurfaceDesc SystemDesc(const VantaDisplaySurfaceMTL* s)
{
    return {int(s->systemWidth), int(s->systemHeight), 1, true};
}

// A colour surface on the texture (with its resolve texture), made or re-initialised.
RenderSurfaceBase* ColorSurface(RenderSurfaceBase* existing, mtl::Texture* texture, mtl::Texture* resolve,
                                const MetalSurfaceDesc& desc)
{
    // The existing record may be null, so callers store the returned pointer back in the field
    // they passed.
    RenderSurfaceMetal* record = AsMetal(existing);
    const TextureID id = ShellTextureIDMetal(record, texture);
    record = InitRenderSurfaceMetal(record, true, id, 0, desc);
    record->texture = texture;
    record->secondTexture = resolve;
    // Only a non-zero ID has a texture binding to update, here to the texture of the current call.
    if (id != 0)
        BindTextureIDMetal(id, texture, false);
    return record;
}

// Here secondTexture holds the stencil texture, whereas a colour record keeps its resolve texture
// there. Depth records are made with texture ID 0, so DestroySurface has no texture record to
// delete for them.
RenderSurfaceBase* DepthSurface(RenderSurfaceBase* existing, mtl::Texture* depth, mtl::Texture* stencil,
                                const MetalSurfaceDesc& desc)
{
    RenderSurfaceMetal* record = InitRenderSurfaceMetal(AsMetal(existing), false, 0, 0, desc);
    record->texture = depth;
    record->secondTexture = stencil;
    return record;
}

// A record with a size but no textures. It stands in where the real texture comes only with the
// frame's drawable, or where the system side has no depth texture at all.
RenderSurfaceBase* PlaceholderSurface(RenderSurfaceBase* existing, bool color, const MetalSurfaceDesc& desc)
{
    MetalSurfaceDesc one = desc;
    one.samples = 1;
    RenderSurfaceMetal* record = InitRenderSurfaceMetal(AsMetal(existing), color, 0, 0, one);
    record->texture.reset();
    record->secondTexture.reset();
    return record;
}

// Takes the pointer by reference and clears it, so destroying the same field twice does nothing
// the second time.
void DestroySurface(RenderSurfaceBase*& surface)
{
    if (!surface)
        return;
    RenderSurfaceMetal* record = AsMetal(surface);
    // The ID is read from the record, so its texture record is deleted before the surface record
    // is freed.
    if (record->textureID != 0)
        if (GfxDeviceMetal* device = GetMetalGfxDevice())
            device->DeleteTextureRecord(static_cast<TextureID>(record->textureID));
    FreeRenderSurfaceRecordMetal(record);
    surface = nullptr;
}

// The display's engine pair: the rendering buffers when both exist, else the system ones.
void EnginePair(VantaDisplaySurfaceMTL* s, RenderSurfaceMetal** color, RenderSurfaceMetal** depth)
{
    // Colour and depth are always chosen together, so a rendering buffer is never paired with a
    // system one.
    if (s->renderingColorBuffer && s->renderingDepthBuffer)
    {
        *color = AsMetal(s->renderingColorBuffer);
        *depth = AsMetal(s->renderingDepthBuffer);
    }
    else
    {
        *color = AsMetal(s->systemColorBuffer);
        *depth = AsMetal(s->systemDepthBuffer);
    }
}

VantaDisplaySurfaceMTL* MainSurfaceMTL()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    // The api is checked before surfaceMTL() is called; a missing display, a missing surface or
    // another api gives null.
    return main && main->surface() && main->surface()->api == apiMetal ? main->surfaceMTL() : nullptr;
}

bool SetupMainDisplayRendering(int* width, int* height)
{
    return InitMainDisplayRendering(width, height);
}

mtl::CommandQueue* MainDisplayCommandQueue()
{
    VantaDisplaySurfaceMTL* surface = MainSurfaceMTL();
    // The pointer is borrowed; the surface keeps its own reference to the queue.
    return surface ? surface->commandQueue.get() : nullptr;
}
} // namespace

void InitRenderingMTL()
{
    supportsMSAA = true;
}

mtl::MetalLayer* MakeDisplayMetalLayer(const plat::Screen* screen)
{
    mtl::Bundle* quartz = mtl::Bundle::bundleWithPath(mtl::kQuartzCoreFrameworkPath);
    // The layer class is looked up by name, so the result is null when the framework or the class
    // is missing. The new layer is not released here but passes to the caller.
    mtl::MetalLayer* layer = quartz ? mtl::New<mtl::MetalLayer>(quartz->classNamed("CAMetalLayer")) : nullptr;
    if (layer)
        layer->setScreen(screen);
    return layer;
}

void CreateSystemSurfaceMTL(VantaDisplaySurfaceMTL* surface)
{
    DestroySystemSurfaceMTL(surface);
    if (mtl::MetalLayer* layer = surface->layer.get())
    {
        layer->setPresentsWithTransaction(false);
        layer->setDrawsAsynchronously(true);
        layer->setBackgroundColor({0.0, 0.0, 0.0, 1.0});
        layer->setDevice(surface->device.get());
        layer->setPixelFormat(mtl::PixelFormatBGRA8Unorm);
        // Lets the drawable's texture be read as well as rendered to; Metal otherwise restricts it
        // to use as an attachment.
        layer->setFramebufferOnly(false);
        layer->setDrawableSize(surface->systemWidth, surface->systemHeight);
    }
    // Set even without a layer, so the surface's format is known either way.
    surface->colorFormat = mtl::PixelFormatBGRA8Unorm;
}

void DestroySystemSurfaceMTL(VantaDisplaySurfaceMTL* surface)
{
    // Drops only the reference to the drawable's texture; the layer stays.
    surface->systemColorTexture.reset();
}

void CreateTargetSurfaceMTL(VantaDisplaySurfaceMTL* surface)
{
    DestroyTargetSurfaceMTL(surface);
    mtl::Device* device = surface->device.get();
    // An intermediate target is needed only when the sizes differ or the texture cache is asked
    // for. A 1280x720 target on a 1920x1080 system surface gets one; equal sizes without the cache
    // get none, and the frame goes straight to the drawable.
    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
        surface->useTextureCache)
    {
        if (surface->useTextureCache)
            surface->textureCache = NewCVTextureCache();
        // If the cache was requested but could not be made, an ordinary texture is used instead.
        if (surface->textureCache)
        {
            surface->textureCacheTexture = NewRenderTextureFromCVTextureCache(
                surface->textureCache, surface->targetWidth, surface->targetHeight, &surface->textureCachePixelBuffer);
            if (mtl::Texture* texture = GetMetalTextureFromCVTextureCache(surface->textureCacheTexture))
            {
                surface->targetColorTexture = mtl::Ref<mtl::Texture>(texture);
                texture->setLabel("targetColorRT");
            }
        }
        else
            surface->targetColorTexture = NewTexture(device, mtl::TextureType2D, mtl::PixelFormatBGRA8Unorm,
                                                     surface->targetWidth, surface->targetHeight, 1, "targetColorRT");
    }
    // Independent of the intermediate target: with equal sizes the multisampled texture resolves
    // directly into the drawable.
    if (surface->sampleCount >= 2)
        surface->targetAAColorTexture =
            NewTexture(device, mtl::TextureType2DMultisample, mtl::PixelFormatBGRA8Unorm, surface->targetWidth,
                       surface->targetHeight, uint32_t(surface->sampleCount), "targetAAColorRT");
}

void DestroyTargetSurfaceMTL(VantaDisplaySurfaceMTL* surface)
{
    // The textures go first, then the pixel buffer and the cache they came from.
    surface->targetColorTexture.reset();
    surface->targetAAColorTexture.reset();
    surface->textureCacheTexture.reset();
    surface->textureCachePixelBuffer.reset();
    surface->textureCache.reset();
}

void CreateDepthBufferMTL(VantaDisplaySurfaceMTL* surface)
{
    DestroyDepthBufferMTL(surface);
    // Depth and stencil must have the same size and sample count as the colour texture they are
    // used with. A count of 0 or 1 means a plain texture with one sample.
    const bool msaa = surface->sampleCount >= 2;
    const uint32_t type = msaa ? mtl::TextureType2DMultisample : mtl::TextureType2D;
    const uint32_t samples = msaa ? uint32_t(surface->sampleCount) : 1u;
    surface->depthTexture = NewTexture(surface->device.get(), type, mtl::PixelFormatDepth32Float, surface->targetWidth,
                                       surface->targetHeight, samples, nullptr);
    surface->stencilTexture = NewTexture(surface->device.get(), type, mtl::PixelFormatStencil8, surface->targetWidth,
                                         surface->targetHeight, samples, nullptr);
}

void DestroyDepthBufferMTL(VantaDisplaySurfaceMTL* surface)
{
    surface->depthTexture.reset();
    surface->stencilTexture.reset();
}

// Expects the target and depth textures to exist already. Existing records are passed back in and
// initialised again, not simply replaced.
void CreateEngineBuffersMTL(VantaDisplaySurfaceMTL* surface)
{
    // The multisampled texture is drawn to and the target is its resolve texture. Without a target
    // the resolve is null until StartFrameMTL sets the drawable's texture.
    if (surface->targetAAColorTexture)
        surface->renderingColorBuffer =
            ColorSurface(surface->renderingColorBuffer, surface->targetAAColorTexture.get(),
                         surface->targetColorTexture.get(), RenderingDesc(surface));
    else if (surface->targetColorTexture)
        surface->renderingColorBuffer = ColorSurface(surface->renderingColorBuffer,
                                                     surface->targetColorTexture.get(), nullptr, RenderingDesc(surface));
    else
        surface->renderingColorBuffer = PlaceholderSurface(surface->renderingColorBuffer, true, SystemDesc(surface));
    // Depth belongs to the rendering pair in every case; the system pair gets only a placeholder.
    surface->renderingDepthBuffer = DepthSurface(surface->renderingDepthBuffer, surface->depthTexture.get(),
                                                 surface->stencilTexture.get(), RenderingDesc(surface));
    // A separate system pair is needed only when the target has to be stretched onto the drawable.
    // Otherwise the rendering pair already ends in the drawable, and an older system pair is
    // freed.
    if (surface->targetColorTexture)
    {
        surface->systemColorBuffer = PlaceholderSurface(surface->systemColorBuffer, true, SystemDesc(surface));
        surface->systemDepthBuffer = PlaceholderSurface(surface->systemDepthBuffer, false, SystemDesc(surface));
    }
    else
    {
        DestroySurface(surface->systemColorBuffer);
        DestroySurface(surface->systemDepthBuffer);
    }
}

void DestroyEngineBuffersMTL(VantaDisplaySurfaceMTL* surface)
{
    DestroySurface(surface->renderingColorBuffer);
    DestroySurface(surface->renderingDepthBuffer);
    DestroySurface(surface->systemColorBuffer);
    DestroySurface(surface->systemDepthBuffer);
}

int GetMetalFrameCounter()
{
    return g_FrameCounter.load();
}

void ResetMetalFrameCounterForTests()
{
    g_FrameCounter.store(0);
}

void PrepareFrameMTL()
{
    // fetch_add returns the old value, so the 1 is added again: a counter of 0 makes this frame 1.
    // The count advances even when there is no Metal main surface.
    const int frame = g_FrameCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    VantaDisplaySurfaceMTL* surface = MainSurfaceMTL();
    if (!surface)
        return;
    RenderSurfaceMetal *color = nullptr, *depth = nullptr;
    EnginePair(surface, &color, &depth);
    StartFrameMetal(color, depth, frame);
}

void StartFrameMTL(VantaDisplaySurfaceMTL* surface)
{
    // nextDrawable can return null; the texture is then null too, and PresentMTL skips the frame.
    surface->drawable = surface->layer ? surface->layer->nextDrawable() : nullptr;
    surface->systemColorTexture = surface->drawable ? surface->drawable->texture() : nullptr;
    mtl::Texture* system = surface->systemColorTexture.get();
    // The drawable's texture takes one of three roles: the system buffer that the target is
    // stretched onto, the resolve texture of the multisampled buffer, or the rendering buffer
    // itself.
    if (surface->targetColorTexture)
        surface->systemColorBuffer = ColorSurface(surface->systemColorBuffer, system, nullptr, SystemDesc(surface));
    else if (surface->targetAAColorTexture)
        surface->renderingColorBuffer = ColorSurface(surface->renderingColorBuffer,
                                                     surface->targetAAColorTexture.get(), system, RenderingDesc(surface));
    else
        surface->renderingColorBuffer = ColorSurface(surface->renderingColorBuffer, system, nullptr, RenderingDesc(surface));
    RenderSurfaceMetal *color = nullptr, *depth = nullptr;
    EnginePair(surface, &color, &depth);
    // Set last, because the records must already hold this frame's textures.
    SetBackBufferSurfacesMetal(color, depth);
}

void EndFrameMTL(VantaDisplaySurfaceMTL* surface)
{
    // Lets go of the drawable, of which the layer has only a few to hand out.
    surface->systemColorTexture.reset();
    surface->drawable.reset();
}

void TeardownFrameMTL()
{
    if (mtl::CommandBuffer* buffer = TakeCommandBufferMetal())
    {
        const int frame = g_FrameCounter.load();
        // The handler runs later, when the GPU has finished, so the frame number is captured by
        // value; the counter may have moved on by then. Metal requires handlers to be added before
        // the commit.
        buffer->addCompletedHandler([frame](mtl::CommandBuffer*) { CompleteFrameMetal(frame); });
        buffer->commit();
    }
    // The frame's autoreleased objects go with it.
    mtl::DrainAutoreleasePool();
}

void PreparePresentMTL(VantaDisplaySurfaceMTL* surface)
{
    // The capture comes before the stretch, while the engine's own pair is still in use, so it has
    // the rendering size and not the system size.
    if (surface->screenshotEnabled && IsScreenshotPending())
    {
        RenderSurfaceMetal *color = nullptr, *depth = nullptr;
        EnginePair(surface, &color, &depth);
        SetRenderTargetSurfacesMetal(color, depth);
        // The capture reads the frame back through the device.
        CaptureScreenshotNow();
    }
    // Without an intermediate target the frame is already in the drawable and nothing has to be
    // copied.
    if (surface->targetColorTexture)
    {
        if (!surface->systemColorBuffer || !surface->systemDepthBuffer)
            ShellAssertionFailure("PreparePresentMTL", "Classes/Vanta/MetalHelper.mm", 247,
                                  "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // The stretch draws to the back buffer, so the system pair has to take that place first.
        // StartFrameMTL puts the engine's pair back for the next frame.
        SetBackBufferSurfacesMetal(AsMetal(surface->systemColorBuffer), AsMetal(surface->systemDepthBuffer));
        SetRenderTargetSurfacesMetal(AsMetal(surface->systemColorBuffer), AsMetal(surface->systemDepthBuffer));
        BlitTargetToSystemMTL(surface->targetColorTexture.get(), surface->targetWidth, surface->targetHeight,
                              surface->systemWidth, surface->systemHeight);
    }
    // Sent whether or not a stretch was needed, and after it when there was one.
    PerformOnRenderDelegate(RenderDelegateMessage::OnFrameResolved);
}

void PresentMTL(VantaDisplaySurfaceMTL* surface)
{
    if (!surface->drawable)
        return;
    // This only records the presentation in the command buffer; it takes effect after
    // TeardownFrameMTL has committed that buffer.
    if (mtl::CommandBuffer* buffer = GetCurrentCommandBuffer())
        buffer->presentDrawable(surface->drawable.get());
}

void BlitTargetToSystemMTL(mtl::Texture* texture, uint32_t targetWidth, uint32_t targetHeight, uint32_t systemWidth,
                           uint32_t systemHeight)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    // A zero size would divide by zero in the texel size below. Returning here comes before the
    // window rectangle is changed, so nothing has to be restored.
    if (!device || targetWidth == 0 || targetHeight == 0)
        return;
    // The window rectangle is set to the full system size for the draw and put back at the end.
    const Rectf saved = GetWindowRect();
    SetWindowRect({0.0f, 0.0f, static_cast<float>(systemWidth), static_cast<float>(systemHeight)});
    LowerResBlitTexture* blit = GetScreenManagerPtr() ? GetScreenManager().GetLowerResBlitTexture() : nullptr;
    if (blit)
    {
        blit->SetSize(static_cast<int>(targetWidth), static_cast<int>(targetHeight));
        // For a 1280x720 target this is 1/1280 and -1/720.
        blit->SetBlitTexelSize(1.0f / static_cast<float>(targetWidth), -1.0f / static_cast<float>(targetHeight));
        // The blit texture is only a handle: its ID is pointed at the target, so the material
        // samples the target without a copy.
        BindTextureIDMetal(blit->GetTextureID(), texture, false);
        device->SetTextureParams(blit->GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false,
                                 static_cast<TextureColorSpace>(0));
    }
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The clear is done even when the blit texture or the copy material is missing; the drawable
    // is then left cleared.
    device->Clear(kClearColor, clear, 0.0f, 0);
    DepthStateDesc noDepth;
    // The system depth buffer is a placeholder without a texture, so the draw neither tests nor
    // writes depth.
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    device->SetDepthState(device->CreateDepthState(noDepth));
    // The stretch is a draw with the copy material: recorded once draws are encoded.
    if (Vanta::Material* copy = blit ? BlitCopyMaterial() : nullptr)
    {
        // A null render texture selects the back buffer, which PreparePresentMTL has just set to
        // the system pair.
        RenderTexture::SetActive(nullptr, 0, -1);
        device->SetViewport(0, 0, static_cast<int>(systemWidth), static_cast<int>(systemHeight));
        BlitMaterial(blit, nullptr, copy, 0, false);
    }
    SetWindowRect(saved);
    // Closes the pass, so that the stretch is complete before the frame is presented.
    EndRenderPassMetal();
}

void AttachEngineBackBufferMTL(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetBackBufferSurfacesMetal(AsMetal(color), AsMetal(depth));
}

// Gives the graphics device its way back into the shell, for the framework, the device, the main
// display's command queue and the start of a frame.
void InstallMetalDeviceHooks()
{
    GfxShellHooks& gfx = GetGfxShellHooks();
    gfx.getMetalFrameworkBundle = &GetMetalFrameworkBundle;
    gfx.getMetalDevice = &GetMetalDevice;
    gfx.setupMainDisplayRendering = &SetupMainDisplayRendering;
    gfx.getMainDisplayCommandQueue = &MainDisplayCommandQueue;
    gfx.startFrameRenderingOnDisplays = &StartFrameRenderingOnDisplays;
    // Reads the flag at each call, so a value set after installation is still seen.
    gfx.systemVersion81OrNewer = [] { return SystemVersion81OrNewer; };
}
