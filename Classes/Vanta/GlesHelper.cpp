/*
 * Builds, resolves and presents the OpenGL ES surfaces of a display, and connects them to the
 * engine's graphics device. A frame is drawn into a multisample, target or system framebuffer, in
 * that order of preference; PreparePresentGLES resolves and scales it into the system framebuffer,
 * and PresentGLES shows that one. Surfaces are built in the order system, target, depth, engine
 * buffers, since later steps read formats and framebuffer names set by earlier ones.
 * InitRenderingGLES has to fill the capability flags before that. InstallGlesDeviceHooks gives the
 * engine its entry points into this code.
 */
#include "Classes/Vanta/GlesHelper.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Classes/PlayerEntry.h"
#include "Classes/VantaAppController.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "runtime/assets/PlayerSettings.h"
#include "plat/compositor.h"
#include "plat/gl.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/player/DisplayHooks.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/Screenshot.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

// InitRenderingGLES sets these three. Until it has run they read false, which turns multisampling
// off and makes a 24-bit depth buffer come without stencil.
bool supportsDiscard = false;
bool supportsMSAA = false;
bool supportsPackedDepthStencil = false;

const float kNoDeviceClearColor[4] = {0.2f, 0.4f, 0.6f, 1.0f};

// The do/while wrapper makes the macro a single statement, so it can stand without braces between
// if and else, as in CreateDepthBufferGLES. GL errors are sticky: one raised by an earlier
// unwrapped call is reported at the next wrapped line.
#define GLES_CHK(expr)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        expr;                                                                                                          \
        ReportGLError(__FILE__, __LINE__);                                                                             \
    } while (0)

namespace
{
// A reference to a heap object has no destructor at process exit, so the context is not torn down
// during static destruction. This reference to it is dropped by ReleaseMainEaglContext or by
// another CreateEaglContext.
std::shared_ptr<plat::GLContext>& g_MainContext = *new std::shared_ptr<plat::GLContext>();
// The OpenGL ES level of the engine device being made or running (0: none asked for).
int g_EngineDeviceApi = 0;

constexpr GLenum kRGBA8 = 0x8058;               // GL_RGBA8_OES
constexpr GLenum kRGB565 = 0x8D62;              // GL_RGB565
constexpr GLenum kDepth16 = 0x81A5;             // GL_DEPTH_COMPONENT16
constexpr GLenum kDepth24Stencil8 = 0x88F0;     // GL_DEPTH24_STENCIL8_OES
constexpr GLenum kDepth24 = 0x81A6;             // GL_DEPTH_COMPONENT24_OES

int ContextApi(const VantaDisplaySurfaceGLES* surface)
{
    // Without a context the level is 0, and Discard then goes by supportsDiscard alone.
    return surface->context ? surface->context->GetAPI() : 0;
}

// A target surface is made when rendering and screen sizes differ, or when its texture
// is to come from a texture cache.
bool HasTarget(const VantaDisplaySurfaceGLES* surface)
{
    // For example, a 1334x750 screen rendered at 667x375 needs a target. At equal sizes without a
    // texture cache there is none, and drawing goes to the multisample or system framebuffer.
    return surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
           surface->useTextureCache != 0;
}

bool UsesMSAA(const VantaDisplaySurfaceGLES* surface)
{
    // Sample counts of 0 and 1 both mean plain rendering. The same test is used when creating
    // colour and depth storage and when resolving, so the three agree as long as sampleCount is
    // not changed without rebuilding the surfaces.
    return supportsMSAA && surface->sampleCount >= 2;
}

// Multisample storage: the core call from API 3 on; the APPLE extension does not
// exist on this driver, so API 2 contexts (which Mesa makes as ES 3) use the same.
void MultisampleStorage(GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    GLES_CHK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height));
}

void Discard(int api, GLenum target, GLsizei count, const GLenum* attachments)
{
    // The attachments' contents are undefined afterwards, so this may run only once nothing will
    // read them again.
    if (api >= 3 || supportsDiscard)
        GLES_CHK(glInvalidateFramebuffer(target, count, attachments));
}
} // namespace

void ReportGLError(const char* file, int line)
{
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        PrintConsole("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

ScopedCurrentContext::ScopedCurrentContext(plat::GLContext* context)
    : m_Previous(plat::GLContext::Current()), m_Context(context)
{
    // Nothing is switched when the context is already current. That keeps nested scopes cheap, as
    // when CreateSystemSurfaceGLES calls DestroySystemSurfaceGLES. In that case the destructor
    // restores nothing either, so code inside a scope must not leave a different context current.
    if (m_Context != m_Previous)
        plat::GLContext::SetCurrent(m_Context);
}

ScopedCurrentContext::~ScopedCurrentContext()
{
    if (m_Context != m_Previous)
        plat::GLContext::SetCurrent(m_Previous);
}

bool CreateEaglContext(int api)
{
    // The assignment releases this variable's hold on an earlier context, even when creation fails
    // and leaves it null.
    g_MainContext = plat::GLContext::Create(api);
    return g_MainContext != nullptr;
}

plat::GLContext* GetMainEaglContext()
{
    return g_MainContext.get();
}

void ReleaseMainEaglContext()
{
    g_MainContext.reset();
}

std::shared_ptr<plat::GLContext> CreateDisplayEaglContext(const plat::GLContext* share)
{
    // A sharing context has to be of the same API level as the one it shares with, so there is no
    // fallback here: the result is whatever Create gives for that level.
    if (share)
        return plat::GLContext::Create(share->GetAPI(), share);
    // Without a context to share, the highest permitted level that can be created wins. On system
    // 7.0 or newer with level 3 disallowed or failing, the loop goes on to 2; on older systems it
    // starts at 2. Null means that no level worked.
    for (int api = SystemVersion70OrNewer ? 3 : 2; api >= 2; --api)
        if (IsGraphicsApiAllowed(api))
            if (auto context = plat::GLContext::Create(api))
                return context;
    return nullptr;
}

void InitRenderingGLES()
{
    int api = VantaSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        ShellAssertionFailure("InitRenderingGLES", "Classes/Vanta/GlesHelper.mm", 42,
                              "api == apiOpenGLES2 || api == apiOpenGLES3");
    // Level 2 has to ask the driver for each feature, and extension queries need a current
    // context, so CreateEaglContext comes before this. In OpenGL ES 3 invalidation, multisample
    // renderbuffers and packed depth-stencil are core, so the flags are simply true.
    if (api == apiOpenGLES2)
    {
        ScopedCurrentContext scope(GetMainEaglContext());
        supportsDiscard = HasGLExtension("GL_EXT_discard_framebuffer");
        supportsMSAA = HasGLExtension("GL_APPLE_framebuffer_multisample");
        supportsPackedDepthStencil = HasGLExtension("GL_OES_packed_depth_stencil");
    }
    else
        supportsDiscard = supportsMSAA = supportsPackedDepthStencil = true;
}

void CreateSystemSurfaceGLES(VantaDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface->context.get());
    // Destroying first lets the function be called again on a live surface, after a resize for
    // instance, without leaking the old GL names.
    DestroySystemSurfaceGLES(surface);
    surface->layer->SetOpaque(true);
    // The pixel format is set on the layer before storage is requested from it, because the
    // storage below takes its format from the layer.
    surface->layer->SetDrawableProperties(false, surface->use32BitColor ? plat::GLLayer::kColorRGBA8
                                                                        : plat::GLLayer::kColorRGB565);
    // CreateTargetSurfaceGLES reuses this value for the multisample colour storage. A multisample
    // resolve needs matching formats on both sides, so the two must not drift apart.
    surface->colorFormat = surface->use32BitColor ? kRGBA8 : kRGB565;
    GLES_CHK(glGenRenderbuffers(1, &surface->systemColorRenderbuffer));
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
    // Storage goes to the renderbuffer bound just above. A failure is only logged: the framebuffer
    // is still generated and the function goes on.
    if (!surface->context->RenderbufferStorageFromDrawable(surface->layer))
        PrintConsole("OpenGLES: the layer gave no storage for the screen's colour buffer\n");
    GLES_CHK(glGenFramebuffers(1, &surface->systemFramebuffer));
    GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer));
    GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       surface->systemColorRenderbuffer));
}

void DestroySystemSurfaceGLES(VantaDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface->context.get());
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    if (surface->systemColorRenderbuffer)
    {
        // The buffer is bound once more because the storage call works on the bound renderbuffer;
        // passing null lets go of the layer's storage before the name is deleted.
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
        surface->context->RenderbufferStorageFromDrawable(nullptr);
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        GLES_CHK(glDeleteRenderbuffers(1, &surface->systemColorRenderbuffer));
        surface->systemColorRenderbuffer = 0;
    }
    // Without target and multisample framebuffers the depth buffer hangs on this one.
    if (!surface->targetFramebuffer && !surface->msaaFramebuffer && surface->depthRenderbuffer)
    {
        // CreateSystemSurfaceGLES comes through here as well, so rebuilding the system surface in
        // this setup also costs the depth buffer. CreateDepthBufferGLES has to run again
        // afterwards.
        GLES_CHK(glDeleteRenderbuffers(1, &surface->depthRenderbuffer));
        surface->depthRenderbuffer = 0;
    }
    if (surface->systemFramebuffer)
    {
        GLES_CHK(glDeleteFramebuffers(1, &surface->systemFramebuffer));
        surface->systemFramebuffer = 0;
    }
}

void CreateTargetSurfaceGLES(VantaDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface->context.get());
    // This leaves all names at zero and the cache pointers empty, which the steps below rely on: a
    // surface that needs no target or multisampling ends with zero framebuffers, and later code
    // chooses its path by those zeros.
    DestroyTargetSurfaceGLES(surface);
    const GLsizei width = static_cast<GLsizei>(surface->targetWidth);
    const GLsizei height = static_cast<GLsizei>(surface->targetHeight);
    if (HasTarget(surface))
    {
        // With useTextureCache the target texture is a cache texture over a pixel buffer
        // of the rendering size (the cache made on the main display's context).
        if (surface->useTextureCache)
            surface->textureCache = NewCVTextureCache();
        // If no cache could be made, the pointer is null and the plain-texture path below takes
        // over.
        if (surface->textureCache)
        {
            surface->textureCacheTexture = NewRenderTextureFromCVTextureCache(
                surface->textureCache, surface->targetWidth, surface->targetHeight, &surface->textureCachePixelBuffer);
            surface->targetColorTexture = GetGLTextureFromCVTextureCache(surface->textureCacheTexture);
            if (surface->targetColorTexture == 0)
            {
                // The cache gave no texture: a framebuffer over texture 0 would show
                // nothing, so the target is a plain texture after all.
                surface->textureCacheTexture.reset();
                surface->textureCachePixelBuffer.reset();
                // Clearing the cache pointer is what selects the plain path: the tests below look
                // at textureCache alone, both for generating a name and for allocating storage.
                surface->textureCache.reset();
            }
        }
        if (!surface->textureCache)
            GLES_CHK(glGenTextures(1, &surface->targetColorTexture));
        GLES_CHK(glBindTexture(GL_TEXTURE_2D, surface->targetColorTexture));
        // The default minification filter expects mipmaps, and with the single level allocated
        // here the texture would be incomplete. Linear filtering also smooths the scaling to the
        // screen, and clamping keeps opposite edges from bleeding into each other.
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // A cache texture's storage is its pixel buffer's; a plain one gets its own.
        if (!surface->textureCache && surface->use32BitColor)
            GLES_CHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        else if (!surface->textureCache)
            GLES_CHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                                  nullptr));
        GLES_CHK(glGenFramebuffers(1, &surface->targetFramebuffer));
        GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer));
        GLES_CHK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                        surface->targetColorTexture, 0));
        GLES_CHK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    // Multisampling does not depend on a target. At equal sizes without a cache this block still
    // runs, and PreparePresentGLES then resolves straight into the system framebuffer.
    if (UsesMSAA(surface))
    {
        GLES_CHK(glGenRenderbuffers(1, &surface->msaaColorRenderbuffer));
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer));
        GLES_CHK(glGenFramebuffers(1, &surface->msaaFramebuffer));
        GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer));
        // The storage has the rendering size, not the screen size, because the resolve copies
        // pixel for pixel and leaves scaling to the later blit.
        MultisampleStorage(surface->sampleCount, surface->colorFormat, width, height);
        GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                           surface->msaaColorRenderbuffer));
    }
}

void DestroyTargetSurfaceGLES(VantaDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface->context.get());
    // A cache texture's name belongs to the cache: released with it, never deleted here.
    if (surface->targetColorTexture && !surface->textureCache)
        GLES_CHK(glDeleteTextures(1, &surface->targetColorTexture));
    // A non-null textureCache marks the name as borrowed, so the cache pointers may be reset only
    // after the deletion test above. Resetting them earlier would make a cache-owned name look
    // like one to delete.
    surface->targetColorTexture = 0;
    surface->textureCacheTexture.reset();
    surface->textureCachePixelBuffer.reset();
    surface->textureCache.reset();
    if (surface->targetFramebuffer)
        GLES_CHK(glDeleteFramebuffers(1, &surface->targetFramebuffer));
    if (surface->msaaColorRenderbuffer)
        GLES_CHK(glDeleteRenderbuffers(1, &surface->msaaColorRenderbuffer));
    if (surface->msaaFramebuffer)
        GLES_CHK(glDeleteFramebuffers(1, &surface->msaaFramebuffer));
    surface->targetFramebuffer = surface->msaaColorRenderbuffer = surface->msaaFramebuffer = 0;
}

void CreateDepthBufferGLES(VantaDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface->context.get());
    DestroyDepthBufferGLES(surface);
    // Without use24BitDepth the format is 16-bit depth and there is no stencil. With it, the
    // packed format adds 8 stencil bits where supported; otherwise it is 24-bit depth alone.
    surface->depthFormat = !surface->use24BitDepth       ? kDepth16
                           : supportsPackedDepthStencil ? kDepth24Stencil8
                                                        : kDepth24;
    const GLsizei width = static_cast<GLsizei>(surface->targetWidth);
    const GLsizei height = static_cast<GLsizei>(surface->targetHeight);
    GLES_CHK(glGenRenderbuffers(1, &surface->depthRenderbuffer));
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer));
    // All attachments of a framebuffer need the same sample count, so depth follows the same test
    // as the multisample colour buffer.
    if (UsesMSAA(surface))
        MultisampleStorage(surface->sampleCount, surface->depthFormat, width, height);
    else
        GLES_CHK(glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, width, height));
    // Depth belongs on the framebuffer that the scene is drawn into: multisample first, then
    // target, then system. The target surface therefore has to be up to date before this runs, or
    // depth ends up on the wrong one.
    GLuint framebuffer = surface->msaaFramebuffer     ? surface->msaaFramebuffer
                         : surface->targetFramebuffer ? surface->targetFramebuffer
                                                      : surface->systemFramebuffer;
    GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       surface->depthRenderbuffer));
    // One packed renderbuffer serves both attachment points. The other two depth formats hold no
    // stencil bits and are attached for depth only.
    if (supportsPackedDepthStencil && surface->use24BitDepth)
        GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           surface->depthRenderbuffer));
}

void DestroyDepthBufferGLES(VantaDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface->context.get());
    if (surface->depthRenderbuffer)
    {
        GLES_CHK(glDeleteRenderbuffers(1, &surface->depthRenderbuffer));
        surface->depthRenderbuffer = 0;
    }
}

// Wraps the GL names of a finished display surface in the engine's render surfaces. Up to two
// colour and depth pairs result: the one the engine renders to and, if that is not the screen's
// own framebuffer, a second for the final copy. With a 667x375 target, 4 samples and a 1334x750
// screen, the first pair is 667x375 on the multisample framebuffer and the second 1334x750 with
// one sample.
void CreateEngineBuffersGLES(VantaDisplaySurfaceGLES* surface)
{
    const int tw = static_cast<int>(surface->targetWidth), th = static_cast<int>(surface->targetHeight);
    const int sw = static_cast<int>(surface->systemWidth), sh = static_cast<int>(surface->systemHeight);
    const bool color32 = surface->use32BitColor != 0, depth24 = surface->use24BitDepth != 0;
    const bool gles3 = EngineUsesGLES3Device();
    // The OpenGL ES 3 device makes new surfaces; the previous ones go once replaced.
    auto color = [&](RenderSurfaceBase*& slot, uint32_t texture, uint32_t renderbuffer, int w, int h, int samples) {
        if (!gles3)
        {
            slot = CreateColorRenderSurfaceGLES(slot, texture, renderbuffer, w, h, color32, samples, true);
            return;
        }
        // The old surface is still passed to the creation call, so it may be destroyed only after
        // that call has returned.
        RenderSurfaceBase* previous = slot;
        slot = CreateBackBufferColorSurfaceGLES30(previous, texture, renderbuffer, w, h, color32, samples, true);
        DestroyBackBufferSurfaceGLES30(previous);
    };
    auto depth = [&](RenderSurfaceBase*& slot, uint32_t renderbuffer, int w, int h, int samples) {
        if (!gles3)
        {
            slot = CreateDepthRenderSurfaceGLES(slot, 0, renderbuffer, w, h, depth24, samples, true);
            return;
        }
        RenderSurfaceBase* previous = slot;
        slot = CreateBackBufferDepthSurfaceGLES30(previous, 0, renderbuffer, w, h, depth24, samples, true);
        DestroyBackBufferSurfaceGLES30(previous);
    };
    auto registerPair = [&](RenderSurfaceBase* c, RenderSurfaceBase* d, uint32_t framebuffer) {
        if (gles3)
            RegisterBackBufferFramebufferGLES30(c, d, framebuffer);
        else
            RegisterSurfaceFramebufferGLES(c, d, framebuffer);
    };
    // The order of preference matches the one in CreateDepthBufferGLES, so the colour surface, the
    // depth surface and the registered framebuffer describe the same GL object.
    uint32_t renderingFramebuffer;
    if (surface->msaaFramebuffer)
    {
        color(surface->renderingColorBuffer, 0, surface->msaaColorRenderbuffer, tw, th, surface->sampleCount);
        renderingFramebuffer = surface->msaaFramebuffer;
    }
    else if (surface->targetFramebuffer)
    {
        color(surface->renderingColorBuffer, surface->targetColorTexture, 0, tw, th, surface->sampleCount);
        renderingFramebuffer = surface->targetFramebuffer;
    }
    else
    {
        color(surface->renderingColorBuffer, 0, surface->systemColorRenderbuffer, tw, th, surface->sampleCount);
        renderingFramebuffer = surface->systemFramebuffer;
    }
    depth(surface->renderingDepthBuffer, surface->depthRenderbuffer, tw, th, surface->sampleCount);
    registerPair(surface->renderingColorBuffer, surface->renderingDepthBuffer, renderingFramebuffer);

    if (surface->msaaFramebuffer || surface->targetFramebuffer)
    {
        color(surface->systemColorBuffer, 0, surface->systemColorRenderbuffer, sw, sh, 1);
        // The system framebuffer has no depth renderbuffer when the scene is drawn elsewhere,
        // hence the name 0. The surface still exists because the back buffer is set as a pair.
        depth(surface->systemDepthBuffer, 0, sw, sh, 1);
        registerPair(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFramebuffer);
    }
    else
    {
        // The scene goes directly to the system framebuffer, so the rendering pair already
        // describes it. A second pair left from an earlier setup is dropped.
        DestroyEngineSurface(surface->systemColorBuffer);
        DestroyEngineSurface(surface->systemDepthBuffer);
        surface->systemColorBuffer = surface->systemDepthBuffer = nullptr;
    }
}

void DestroyEngineBuffersGLES(VantaDisplaySurfaceGLES* surface)
{
    DestroyEngineSurface(surface->renderingColorBuffer);
    DestroyEngineSurface(surface->systemColorBuffer);
    DestroyEngineSurface(surface->renderingDepthBuffer);
    DestroyEngineSurface(surface->systemDepthBuffer);
    // The slots are cleared because CreateEngineBuffersGLES hands their old values to the creation
    // calls as the previous surfaces; a stale pointer would be used after its release.
    surface->renderingColorBuffer = surface->systemColorBuffer = nullptr;
    surface->renderingDepthBuffer = surface->systemDepthBuffer = nullptr;
}

ScopedRealDeviceContext::ScopedRealDeviceContext() : m_Client(GetCurrentThreadedGfxDeviceClient())
{
    // The client is looked up once and kept, so acquire and release go to the same object even if
    // the current client changes in between. With no client both steps are skipped.
    if (m_Client)
        m_Client->AcquireThreadOwnership();
}

ScopedRealDeviceContext::~ScopedRealDeviceContext()
{
    if (m_Client)
        m_Client->ReleaseThreadOwnership();
}

void PrepareFrameGLES()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    VantaDisplaySurfaceGLES* surface = main ? main->surfaceGLES() : nullptr;
    if (!surface)
        return;
    ScopedCurrentContext scope(surface->context.get());
    // After a scaled frame PreparePresentGLES leaves the system pair as the engine's back buffer.
    // This puts the rendering pair back, so the next frame is not drawn straight to the screen's
    // buffer.
    SetEngineBackBufferGLES(surface->renderingColorBuffer, surface->renderingDepthBuffer);
}

// Takes a finished frame to the system framebuffer in a fixed order: resolve the samples, capture
// a requested screenshot, notify the render delegates, scale the target to the screen, then
// discard what is no longer needed. PresentGLES can show the result after that.
void PreparePresentGLES(VantaDisplaySurfaceGLES* surface)
{
    const int api = ContextApi(surface);
    {
        ScopedCurrentContext scope(surface->context.get());
        if (UsesMSAA(surface))
        {
            GLES_CHK(glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFramebuffer));
            GLES_CHK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface->targetFramebuffer ? surface->targetFramebuffer
                                                                                       : surface->systemFramebuffer));
            const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is resolved, so the multisample depth and stencil contents can be given
            // up before the blit. The multisample framebuffer is the one bound for reading, hence
            // that target.
            Discard(api, GL_READ_FRAMEBUFFER, 2, depthStencil);
            const GLint w = static_cast<GLint>(surface->targetWidth), h = static_cast<GLint>(surface->targetHeight);
            // Source and destination rectangles are identical because a multisample blit cannot
            // scale. Without a target the rendering and screen sizes are equal, so the same
            // rectangle also fits the system framebuffer.
            GLES_CHK(glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST));
        }
        // A requested engine screenshot reads the finished frame of the display that
        // takes screenshots (the main one) before it is presented, from the resolved
        // framebuffer: the target, or the screen's own without one.
        if (surface->screenshotEnabled && IsScreenshotPending())
        {
            GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer ? surface->targetFramebuffer
                                                                                  : surface->systemFramebuffer));
            CaptureScreenshotNow();
        }
    }
    // By now the samples are resolved, but a separate target has not yet been copied to the
    // screen. The scope above has closed, so the context that was current on entry is current
    // again.
    PerformOnRenderDelegate(RenderDelegateMessage::OnFrameResolved);
    if (surface->targetColorTexture)
    {
        ScopedCurrentContext scope(GetMainDisplayEaglContext());
        if (!surface->systemColorBuffer || !surface->systemDepthBuffer)
            ShellAssertionFailure("PreparePresentGLES", "Classes/Vanta/GlesHelper.mm", 310,
                                  "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // The copy draws through the engine's back buffer, so this has to point at the screen's
        // pair first; otherwise the target would be drawn onto itself.
        SetEngineBackBufferGLES(surface->systemColorBuffer, surface->systemDepthBuffer);
        BlitTargetToSystemGLES(surface->targetColorTexture, surface->targetWidth, surface->targetHeight,
                               surface->systemWidth, surface->systemHeight);
    }
    if (supportsDiscard)
    {
        ScopedCurrentContext scope(surface->context.get());
        // Discarding comes last because the resolve and the copy above read these attachments.
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFramebuffer)
        {
            GLES_CHK(glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFramebuffer));
            Discard(api, GL_READ_FRAMEBUFFER, 3, all);
        }
        if (surface->targetFramebuffer)
        {
            GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer));
            Discard(api, GL_FRAMEBUFFER, 3, all);
        }
        GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer));
        // The pointer skips the first entry, leaving depth and stencil. The colour attachment of
        // the system framebuffer is the image about to be presented and must survive.
        Discard(api, GL_FRAMEBUFFER, 2, all + 1);
    }
}

void BlitTargetToSystemGLES(uint32_t texture, uint32_t targetWidth, uint32_t targetHeight, uint32_t systemWidth,
                            uint32_t systemHeight)
{
    // The window rectangle is shared engine state. It covers the whole screen during the copy and
    // is put back at the end, so later drawing sees the rectangle it had before.
    Rectf saved = GetWindowRect();
    SetWindowRect({0.0f, 0.0f, static_cast<float>(systemWidth), static_cast<float>(systemHeight)});
    LowerResBlitTexture& blit = *GetScreenManager().GetLowerResBlitTexture();
    // The engine-side blit texture is given the target's size and texel size on each call, so a
    // changed rendering size is picked up. For 667x375 the texel size is about 0.0015 by 0.0027.
    blit.SetSize(static_cast<int>(targetWidth), static_cast<int>(targetHeight));
    blit.SetBlitTexelSize(1.0f / static_cast<float>(targetWidth), 1.0f / static_cast<float>(targetHeight));
    blit.GetSettingsForWriting().m_FilterMode = kTextureFilterBilinear;
    blit.GetSettingsForWriting().m_WrapMode = kTextureWrapClamp;
    // Links the engine's texture ID to the GL name of the target, so that drawing with the blit
    // texture samples the rendered frame without copying it first.
    MapTextureIdGLES(blit.GetTextureID(), texture);
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ClearBackBuffer(kClearColor, clear, 0.0f, 0);
    Vanta::Material* copy = HasGfxDevice() ? BlitCopyMaterial() : nullptr;
    if (copy)
    {
        // The engine's copy over the device's back buffer, now the system framebuffer,
        // whole: a null target takes the last camera's pixel rect as its viewport.
        GfxDevice& device = CurrentGfxDevice();
        RenderTexture::SetActive(nullptr, 0, -1);
        device.SetViewport(0, 0, static_cast<int>(systemWidth), static_cast<int>(systemHeight));
        BlitMaterial(&blit, nullptr, copy, 0, false);
    }
    else
    {
        // No engine device (or no copy shader): the plain-GL copy.
        DepthStateDesc noDepth;
        // Depth testing and writing are both off: the full-screen copy must cover every pixel
        // whatever depth state the scene left behind.
        noDepth.depthWrite = 0;
        noDepth.depthFunc = kFuncDisabled;
        SetDepthState(CreateDepthState(noDepth));
        BlitCopy(blit, nullptr);
    }
    SetWindowRect(saved);
}

void PresentGLES(VantaDisplaySurfaceGLES* surface)
{
    // A display whose context or system surface is absent is skipped quietly; there is nothing to
    // show.
    if (!surface->context || !surface->systemColorRenderbuffer)
        return;
    ScopedCurrentContext scope(surface->context.get());
    // PresentRenderbuffer works on the bound renderbuffer, and the preparation steps may have left
    // another one bound.
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
    surface->context->PresentRenderbuffer();
}

// Shows a plain coloured frame, filling the rendering framebuffer and then going through the
// shell's usual present. It returns without presenting if the engine's rendering buffer has not
// been made yet.
void PresentFrameWithoutDevice()
{
    // The Metal shell always has its device once it draws.
    if (VantaSelectedRenderingAPI() == apiMetal)
        return;
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    VantaDisplaySurfaceGLES* surface = main ? main->surfaceGLES() : nullptr;
    if (!surface || !surface->renderingColorBuffer)
        return;
    {
        ScopedCurrentContext scope(surface->context.get());
        if (EngineUsesGLES3Device())
        {
            // The OpenGL ES 3 surfaces are the device's; without it the shell clears its
            // rendering framebuffer itself.
            const GLuint framebuffer = surface->msaaFramebuffer     ? surface->msaaFramebuffer
                                       : surface->targetFramebuffer ? surface->targetFramebuffer
                                                                    : surface->systemFramebuffer;
            GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
            GLES_CHK(glViewport(0, 0, static_cast<GLsizei>(surface->targetWidth),
                                static_cast<GLsizei>(surface->targetHeight)));
            // glClear obeys the scissor rectangle and the colour mask, so values left by earlier
            // drawing could leave parts of the frame uncleared.
            GLES_CHK(glDisable(GL_SCISSOR_TEST));
            GLES_CHK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
            GLES_CHK(glClearColor(kNoDeviceClearColor[0], kNoDeviceClearColor[1], kNoDeviceClearColor[2],
                                  kNoDeviceClearColor[3]));
            GLES_CHK(glClear(GL_COLOR_BUFFER_BIT));
        }
        else
        {
            SetBackBufferSurfacesGLES(surface->renderingColorBuffer, surface->renderingDepthBuffer);
            // This path clears depth to 1.0 and stencil to 0 along with the colour, while the
            // direct path above clears colour alone.
            ClearBackBuffer(kClearAll, kNoDeviceClearColor, 1.0f, 0);
        }
    }
    // Called once the scope has closed, so the shell's present starts with the caller's context
    // current.
    NotifyShellPresent();
}

bool InitMainDisplayRendering(int* width, int* height)
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main)
    {
        // The display's rendering is set up before its screen size is updated, and both come
        // before the target size is computed and passed to the shell below.
        main->initRendering();
        main->updateScreenSize();
    }
    // The start resolution is what the player settings' target asks of this screen.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Width and height are written even when the function later returns false. Missing player
    // settings count as target resolution 0.
    GetTargetRenderingSize(settings ? settings->targetResolution : 0, width, height);
    if (main)
        ShellSetDisplayRenderingResolution(main->screen(), *width, *height);
    plat::GLContext* context = GetMainEaglContext();
    if (context && VantaSelectedRenderingAPI() != apiMetal)
        plat::GLContext::SetCurrent(context);
    // The result tells only whether a main context exists. Under Metal the context is not made
    // current, but the return value still goes by its presence.
    return context != nullptr;
}

bool InitGLESContext(int api)
{
    // The display's surfaces made from here on are the device's of this level.
    g_EngineDeviceApi = api;
    if (!GetMainEaglContext())
        return false;
    int width = 0, height = 0;
    InitMainDisplayRendering(&width, &height);
    plat::GLContext* display = GetMainDisplayEaglContext();
    if (!display)
        display = GetMainDisplayEaglContext();
    // The display's own context is preferred and the main one is the fallback, the same choice
    // that MakeDeviceContextCurrent makes later.
    plat::GLContext::SetCurrent(display ? display : GetMainEaglContext());
    SetWindowRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    return true;
}

bool InitializeShellGfxDevice()
{
    return InitializeGfxDevice();
}

bool EngineUsesGLES3Device()
{
    // The selected API alone is not enough: the level 3 device must also be in preparation or
    // already exist. With OpenGL ES 3 selected but no level recorded and no device yet, the answer
    // is false and the other kind of surface is used.
    return VantaSelectedRenderingAPI() == apiOpenGLES3 &&
           (g_EngineDeviceApi == apiOpenGLES3 || GetGLES30Device() != nullptr);
}

void AttachEngineBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (EngineUsesGLES3Device())
        SetBackBufferSurfacesGLES30(color, depth);
    else
        AttachBackBufferGLES(color, depth);
}

void SetEngineBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (EngineUsesGLES3Device())
        SetAndBindBackBufferGLES30(color, depth);
    else
        SetBackBufferSurfacesGLES(color, depth);
}

void DestroyEngineSurface(RenderSurfaceBase* surface)
{
    // The two kinds of surface have different release functions, so the answer here has to be the
    // same as when the surface was made.
    if (EngineUsesGLES3Device())
        DestroyBackBufferSurfaceGLES30(surface);
    else
        DestroyRenderSurfaceGLES(surface);
}

namespace
{
void MakeDeviceContextCurrent()
{
    plat::GLContext* display = GetMainDisplayEaglContext();
    plat::GLContext::SetCurrent(display ? display : GetMainEaglContext());
}

void ClearDeviceContext()
{
    plat::GLContext::SetCurrent(nullptr);
}

void PresentFromEngine(const PresentFrameStats*)
{
    NotifyShellPresent();
}
} // namespace

void InstallGlesDeviceHooks()
{
    GfxShellHooks& gfx = GetGfxShellHooks();
    // InitGLESContext is reached through this hook, so the hooks have to be installed before the
    // engine creates its device.
    gfx.prepareGLESRendering = &InitGLESContext;
    // Contexts on this platform are never lost: always usable, restored as they were.
    gfx.queryGLContextLost = [] { return false; };
    gfx.isGLContextValid = [] { return true; };
    gfx.restoreGLContext = [](bool& recreated) {
        // Nothing was rebuilt, so the caller is told that the context is the same one and the
        // restore succeeded.
        recreated = false;
        return true;
    };
    gfx.makeGLContextCurrent = &MakeDeviceContextCurrent;
    gfx.clearGLContextCurrent = &ClearDeviceContext;
    // --draw written: a frame is drawn when an output reads it, the engine's own
    // screenshot included.
    gfx.drawsFrame = [] { return plat::Compositor::Get().BeginMainFrame(IsScreenshotPending()); };
    gfx.undrawnFrameRead = [] { plat::Compositor::Get().ReportUndrawnRead(); };
    DisplayHooks display;
    display.shellPresent = &PresentFromEngine;
    SetDisplayHooks(&display);
    GetShellHooks().initializeGfxDevice = &InitializeShellGfxDevice;
}
