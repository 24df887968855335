// Render surfaces, render targets, frame control and read-back of the OpenGL ES 2 device.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/gles/VBOGLES20.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/player/DisplayHooks.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <vector>

namespace
{
// Gives the external format that CreateRenderColorSurface passes to TexImage2D as both format and
// internal format, because ES 2 wants the two to match for unsized textures. It accepts the same
// numbers as RenderTextureGLType, so a format added to one switch has to go into the other.
// Example: 13 gives GL_RG_EXT here and the half-float type there. Unlisted numbers give 0, which
// is not a usable GL format.
GLenum RenderTextureGLFormat(int format)
{
    switch (format)
    {
    case 0:
    case 2:
    case 5:
    case 6:
    case 11: return GL_RGBA;
    case 4: return GL_RGB;
    case 12:
    case 13: return GL_RG_EXT;
    case 14:
    case 15:
    case 16: return GL_RED_EXT;
    default: return 0;
    }
}

GLenum RenderTextureGLType(int format)
{
    switch (format)
    {
    case 0:
    case 16: return GL_UNSIGNED_BYTE;
    // The half-float type comes from the caps because its enum value differs between the ES 2
    // extension and ES 3.
    case 2:
    case 13:
    case 15: return static_cast<GLenum>(GetGraphicsCapsGLES().halfFloatType);
    case 4: return GL_UNSIGNED_SHORT_5_6_5;
    case 5: return GL_UNSIGNED_SHORT_4_4_4_4;
    case 6: return GL_UNSIGNED_SHORT_5_5_5_1;
    case 11:
    case 12:
    case 14: return GL_FLOAT;
    default: return 0;
    }
}

// The range test has to come first: the number indexes supportsRenderTextureFormat directly, so a
// negative or too large one would read outside the array.
bool IsSupportedRenderTextureFormat(int format)
{
    return format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// Gives the surface renderbuffer storage at its own width, height and sample count, so those
// fields must be filled in before the call. The new renderbuffer stays bound to GL_RENDERBUFFER
// afterwards.
void MakeRenderbuffer(RenderSurfaceBase* surface, GLenum internalFormat)
{
    GLuint buffer = 0;
    GL().GenRenderbuffers(1, &buffer);
    // The name is valid in this context alone. DestroySurfaceContents compares this generation
    // with the shared one before it deletes the renderbuffer.
    surface->glContextGeneration = GetGlesSharedState().contextGeneration;
    GL().BindRenderbuffer(GL_RENDERBUFFER, buffer);
    using Storage = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    // Multisampled storage needs the capability and the loaded entry point as well as more than
    // one sample. If one is lacking the storage is single-sampled, although surface->samples keeps
    // its value.
    if (surface->samples > 1 && GetGraphicsCapsGLES().hasMultiSample && ext && ext->renderbufferStorageMultisample)
        reinterpret_cast<Storage>(ext->renderbufferStorageMultisample)(GL_RENDERBUFFER, surface->samples,
                                                                        internalFormat, surface->width,
                                                                        surface->height);
    else
        GL().RenderbufferStorage(GL_RENDERBUFFER, internalFormat, surface->width, surface->height);
    surface->glRenderbuffer = buffer;
}

// Compares pointers, so a null surface would match a set with an empty depth or colour slot.
// Callers pass a real surface.
bool InSet(const RenderTargetSetGLES& set, const RenderSurfaceBase* surface)
{
    if (set.depth == surface)
        return true;
    // The limit of 4 keeps the loop inside the colors array whatever colorCount says.
    for (int i = 0; i < std::min(set.colorCount, 4); ++i)
        if (set.colors[i] == surface)
            return true;
    return false;
}

// Asks GL for the binding instead of relying on the recorded target sets, because helpers such as
// ResolveInto bind framebuffers without updating those sets. The result is what callers bind again
// when they are done.
GLint BoundFramebuffer()
{
    GLint bound = 0;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

// The format, GL format and type a read-back image takes (0: not read).
bool ReadbackFormat(int format, GLenum& glFormat, GLenum& type)
{
    // For other formats the out parameters are left untouched and ReadbackImage gives up with
    // false.
    if (format != 1 && format != 3 && format != 4 && format != 5 && format != 7)
        return false;
    const TextureFormatGLES row = GetTextureFormatGLES(format);
    glFormat = row.format;
    type = row.type;
    return true;
}
// ES 2 itself has one framebuffer binding point. Apple's multisample extension splits it into a
// read and a draw side, which ResolveInto needs to name source and destination at once.
constexpr GLenum kReadFramebuffer = 0x8CA8; // GL_READ_FRAMEBUFFER_APPLE
constexpr GLenum kDrawFramebuffer = 0x8CA9; // GL_DRAW_FRAMEBUFFER_APPLE

using DiscardEntry = void (*)(GLenum, GLsizei, const GLenum*);
// A discard is a hint that the contents need not be kept, so leaving it out where the extension is
// missing costs bandwidth but does not change what is drawn.
void DiscardAttachments(GLenum target, GLsizei count, const GLenum* attachments)
{
    void* entry = GetGlesExtraFunctions().discardFramebuffer;
    if (GetGraphicsCapsGLES().hasDiscardFramebuffer && entry)
        reinterpret_cast<DiscardEntry>(entry)(target, count, attachments);
}
} // namespace

// True where the samples must be resolved by an explicit Apple resolve before they can be read.
// CurrentColorTargetIsMultisampled looks at the sample count alone, so it can be true where this
// is false.
bool GfxDeviceGLES20::CurrentTargetIsMultisampled() const
{
    const RenderSurfaceBase* color = CurrentTargetSetGLES().colors[0];
    return color && color->samples > 1 && GetGraphicsCapsGLES().hasAppleMSAA;
}

bool GfxDeviceGLES20::CurrentColorTargetIsMultisampled() const
{
    const RenderSurfaceBase* color = CurrentTargetSetGLES().colors[0];
    return color && color->samples > 1;
}

// Resolves the framebuffer bound at the time of the call, not a surface passed in. Afterwards the
// read and draw bindings point at different framebuffers, so the caller has to bind GL_FRAMEBUFFER
// again before it draws or reads. A null destination resolves into the dummy colour surface, and
// without the Apple extension nothing happens.
void GfxDeviceGLES20::ResolveInto(RenderSurfaceBase* destination)
{
    void* resolve = GetGlesExtraFunctions().resolveMultisampleFramebuffer;
    if (!GetGraphicsCapsGLES().hasAppleMSAA || !resolve)
        return;
    RenderTargetSetGLES& bound = BoundTargetSetGLES();
    // A colour resolve does not use depth, so a pending depth discard can be carried out now,
    // while the source is still bound to GL_FRAMEBUFFER. Lowering the flag keeps RunDiscardStep
    // from repeating it.
    if (RenderSurfaceBase* depth = const_cast<RenderSurfaceBase*>(bound.depth);
        depth && depth != DummyDepthSurfaceGLES() && depth->shouldDiscard)
    {
        const GLenum depthStencil[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        DiscardAttachments(GL_FRAMEBUFFER, 2, depthStencil);
        depth->shouldDiscard = false;
    }
    // Read before GetFramebufferForSet, which leaves a newly built framebuffer bound when the set
    // is not cached yet. Asked later, the source could turn out to be the destination.
    const GLuint source = static_cast<GLuint>(BoundFramebuffer());
    RenderTargetSetGLES set;
    set.colors[0] = destination ? destination : DummyColorSurfaceGLES();
    set.depth = DummyDepthSurfaceGLES();
    const GLuint target = GetFramebufferForSet(set);
    GL().BindFramebuffer(kDrawFramebuffer, target);
    GL().BindFramebuffer(kReadFramebuffer, source);
    reinterpret_cast<void (*)()>(resolve)();
    const GLenum color[1] = {GL_COLOR_ATTACHMENT0};
    DiscardAttachments(GL_FRAMEBUFFER, 1, color);
    if (RenderSurfaceBase* boundColor = const_cast<RenderSurfaceBase*>(bound.colors[0]);
        boundColor && boundColor != DummyColorSurfaceGLES())
        boundColor->shouldDiscard = false;
}

// Makes the current target readable: a multisampled one is resolved into a temporary single-sample
// surface whose framebuffer is then bound. A null result means the bound framebuffer is read as it
// is. Pending targets must be bound first, because the size comes from the current set while the
// pixels come from the bound one. Pair it with EndReadbackResolve, passing on both the result and
// previous.
RenderSurfaceBase* GfxDeviceGLES20::BeginReadbackResolve(GLint& previous)
{
    previous = BoundFramebuffer();
    if (!CurrentTargetIsMultisampled())
        return nullptr;
    const RenderSurfaceBase* color = CurrentTargetSetGLES().colors[0];
    RenderSurfaceBase* temporary = CreateRenderColorSurface(CreateTextureID(), color->width, color->height, 1, 0,
                                                            kTexDim2D, static_cast<RenderTextureFormat>(color->format), 0);
    if (!temporary)
        return nullptr;
    ResolveInto(temporary);
    RenderTargetSetGLES set;
    set.colors[0] = temporary;
    set.depth = DummyDepthSurfaceGLES();
    // ResolveInto has already built and cached a framebuffer for this same set, so this lookup
    // finds it. Binding it to GL_FRAMEBUFFER also joins the read and draw sides again.
    GL().BindFramebuffer(GL_FRAMEBUFFER, GetFramebufferForSet(set));
    return temporary;
}

void GfxDeviceGLES20::EndReadbackResolve(RenderSurfaceBase* temporary, GLint previous)
{
    if (!temporary)
        return;
    // The old binding returns first, so the temporary's framebuffer is no longer bound when
    // DestroySurfaceContents deletes it. GL would otherwise fall back to framebuffer 0.
    GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Copied out because the surface is gone by the time the id is given back. The id is freed
    // last, after the texture it names has been deleted.
    const TextureID id = static_cast<TextureID>(temporary->textureID);
    DestroySurfaceContents(temporary);
    delete temporary;
    FreeTextureID(id);
}

// Takes the size from the first colour surface, or from depth if colour is missing or is the back
// buffer. The back buffer's own size comes from the screen statistics. Example: with no colour and
// a 1024 by 1024 depth texture the answer is 1024 by 1024.
void GfxDeviceGLES20::CurrentTargetSize(int& width, int& height) const
{
    const RenderTargetSetGLES& set = CurrentTargetSetGLES();
    const RenderSurfaceBase* surface = set.colors[0] && !set.colors[0]->backBuffer ? set.colors[0] : set.depth;
    if (surface && surface->backBuffer)
        surface = nullptr;
    width = surface ? surface->width : m_Stats.screenWidth;
    height = surface ? surface->height : m_Stats.screenHeight;
}

// False for a surface that has a depth format in the colour slot, unless it is the back buffer. An
// empty slot counts as taking colour.
bool GfxDeviceGLES20::CurrentTargetTakesColor() const
{
    const RenderSurfaceBase* color = CurrentTargetSetGLES().colors[0];
    return !color || !IsDepthRenderTextureFormat(color->format) || color->backBuffer;
}

// Returns a surface the caller owns, or null for an unsupported format or a size below 1. With a
// texture id the pixels live in that texture; with id 0 they live in a renderbuffer, which can be
// resolved but not sampled.
RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                              int, TextureDimension dim, RenderTextureFormat format,
                                                              uint32_t createFlags)
{
    const int fmt = static_cast<int>(format);
    if (!GetGraphicsCaps().hasRenderToTexture || !IsSupportedRenderTextureFormat(fmt) || width < 1 || height < 1)
        return nullptr;
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->colorSurface = true;
    surface->textureID = static_cast<int>(texture);
    surface->width = width;
    surface->height = height;
    // The inner max keeps the upper bound at 1 or more, since clamp needs low <= high. Example: 8
    // samples asked for become 4 where maxSamples is 4, and 1 where it is 0.
    surface->samples = std::clamp(samples, 1, std::max(1, GetGraphicsCapsGLES().maxSamples));
    surface->flags = static_cast<int>(createFlags);
    surface->format = fmt;
    surface->dimension = dim;
    if (texture != 0)
        surface->glTexture = EnsureGLTexture(texture);
    // A depth format in a colour surface gets no colour storage. GetFramebufferForSet then
    // attaches its renderbuffer name and, when that is 0, turns off the draw buffer.
    if (IsDepthRenderTextureFormat(fmt))
        return surface;
    GLenum glFormat = RenderTextureGLFormat(fmt), type = RenderTextureGLType(fmt);
    // The sRGB format replaces both the format and the internal format, because the ES 2 sRGB
    // extension requires the pair to be equal.
    if ((createFlags & kSurfaceSRGB) && fmt == 0 && GetGraphicsCapsGLES().hasSRGBReadWrite)
        glFormat = GL_SRGB_ALPHA_EXT;
    if (texture == 0)
    {
        // Only formats 0 and 4 have a sized renderbuffer format here. For another format the
        // surface is still returned, but without storage.
        const GLenum internal = fmt == 0 ? GL_RGBA8_OES : fmt == 4 ? GL_RGB565 : 0;
        if (internal != 0)
            MakeRenderbuffer(surface, internal);
        return surface;
    }
    // The TexImage2D and TexParameteri calls below act on whatever texture is bound, so this one
    // has to be bound first.
    SetTexture(kShaderFragment, 0, 0, texture, dim, 0.0f);
    if (dim == kTexDimCube)
    {
        // A cube map needs all six faces at the same size and format before it is complete. The
        // face enums are consecutive, so adding 0 to 5 walks through them.
        for (int face = 0; face < 6; ++face)
            GL().TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0,
                            static_cast<GLint>(glFormat), width, height, 0, glFormat, type, nullptr);
    }
    else
    {
        // GL's default minification filter expects mip levels and would leave a texture with level
        // 0 alone incomplete. Clamping is needed as well, because core ES 2 does not sample sizes
        // that are not powers of two with repeat wrapping.
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GL().TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), width, height, 0, glFormat, type, nullptr);
    }
    // Only level 0 exists so far. This allocates the rest of the chain, whose contents mean
    // nothing until the target has been drawn and its mips are generated again.
    if (createFlags & kSurfaceMipMaps)
        GL().GenerateMipmap(dim == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    return surface;
}

// Puts depth into the given texture if there is one, otherwise into a renderbuffer. Depth format 0
// without a texture gives a surface with no storage at all, which is still returned and still
// owned by the caller.
RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension, DepthBufferFormat depthFormat,
                                                              uint32_t createFlags)
{
    if (!GetGraphicsCaps().hasRenderToTexture || width < 1 || height < 1)
        return nullptr;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->colorSurface = false;
    surface->textureID = static_cast<int>(texture);
    surface->width = width;
    surface->height = height;
    surface->samples = std::clamp(samples, 1, std::max(1, gles.maxSamples));
    surface->flags = static_cast<int>(createFlags);
    surface->format = static_cast<int>(depthFormat);
    // The sized internal format serves the renderbuffer path, while format and type serve the
    // texture path. The starting values are 16-bit depth without stencil.
    GLenum internal = GL_DEPTH_COMPONENT16, format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_SHORT;
    // Format 2 prefers packed depth and stencil, then 24-bit depth without stencil. If neither is
    // supported it ends up, like the other formats, with 16 bits, non-linear where the driver
    // offers that. hasStencil is set in the packed case alone, and GetFramebufferForSet relies on
    // it before attaching stencil.
    if (surface->format == 2 && GetGraphicsCaps().hasPackedDepthStencil)
    {
        surface->hasStencil = true;
        internal = GL_DEPTH24_STENCIL8_OES;
        format = GL_DEPTH_STENCIL_OES;
        type = GL_UNSIGNED_INT_24_8_OES;
    }
    else if (surface->format == 2 && gles.has24BitDepth)
    {
        internal = GL_DEPTH_COMPONENT24_OES;
        type = GL_UNSIGNED_BYTE;
    }
    else if (gles.hasNonLinearDepth)
        internal = GL_DEPTH_COMPONENT16_NONLINEAR_NV;
    const GLuint name = texture != 0 ? EnsureGLTexture(texture) : 0;
    if (name != 0)
    {
        surface->glTexture = name;
        SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
        GL().TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, nullptr);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a shadow lookup returns the result of reference <= stored depth
        // instead of the depth itself. Together with the linear filter the driver can blend
        // neighbouring results.
        if (createFlags & kSurfaceShadowCompare)
        {
            GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        // Clears the unit so the depth texture does not stay bound for sampling while it is being
        // rendered to, which GL leaves undefined.
        SetTexture(kShaderFragment, 0, 0, 0, kTexDim2D, 0.0f);
    }
    else if (surface->format != 0)
        MakeRenderbuffer(surface, internal);
    return surface;
}

// Releases the surface's GL objects and removes it from the framebuffers and target sets that
// refer to it, but leaves the struct for the caller to delete. It must not be given null or a back
// buffer surface; DestroyRenderSurface filters out both.
void GfxDeviceGLES20::DestroySurfaceContents(RenderSurfaceBase* surface)
{
    if (surface->textureID != 0)
        DeleteTexture(static_cast<TextureID>(surface->textureID));
    // The callback is a plain function without captures, so the surface goes in and the
    // framebuffer names come out through this struct.
    struct Visit
    {
        const RenderSurfaceBase* surface;
        std::vector<GLuint> framebuffers;
    } visit{surface, {}};
    ForEachCachedFramebufferGLES(
        [](const RenderTargetSetGLES& set, uint32_t framebuffer, void* user) {
            Visit& v = *static_cast<Visit*>(user);
            if (!InSet(set, v.surface))
                return false;
            // Renderbuffers can be detached only from a bound framebuffer, so each match is bound
            // for a moment and the earlier binding is put back. Deleting a renderbuffer alone
            // would detach it from the bound framebuffer and no other.
            const GLint previous = BoundFramebuffer();
            GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            for (int i = 0; i < std::min(set.colorCount, 4); ++i)
                GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                                             GL_RENDERBUFFER, 0);
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            v.framebuffers.push_back(framebuffer);
            return true;
        },
        &visit);
    // Deletion waits until the cache walk is over. Name 0 belongs to the window system and is not
    // ours to delete. If one of these framebuffers was bound, GL falls back to 0, which the
    // branches below put right.
    for (GLuint framebuffer : visit.framebuffers)
        if (framebuffer != 0)
            GL().DeleteFramebuffers(1, &framebuffer);
    if (InSet(CurrentTargetSetGLES(), surface))
    {
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // Straight to the back buffer: no clear step and no mip generation, which would
        // reach the surface going away (its texture id is already deleted).
        const RenderTargetSetGLES set = DefaultTargetSetGLES();
        // Both sets, the flag and the GL binding change together, so the next BindPendingTargets
        // finds nothing left to do and never looks at the dying surface.
        CurrentTargetSetGLES() = set;
        BoundTargetSetGLES() = set;
        BoundIsCurrentGLES() = true;
        GL().BindFramebuffer(GL_FRAMEBUFFER, GetFramebufferForSet(set));
        ApplyStoredViewportAndScissor();
    }
    else if (InSet(BoundTargetSetGLES(), surface))
    {
        // This is the case of a pending switch: after SetRenderTargets moves from A to B, GL still
        // has A bound until the next draw, and A may be destroyed in between. The pending set is
        // left alone.
        BoundTargetSetGLES() = DefaultTargetSetGLES();
        const uint32_t* framebuffer = FindCachedFramebufferGLES(BoundTargetSetGLES());
        GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer ? *framebuffer : 0);
        // Normally false, so the switch still happens. It becomes true if the pending target is
        // the back buffer, which has just been bound.
        BoundIsCurrentGLES() = BoundTargetSetGLES() == CurrentTargetSetGLES();
    }
    // After a context loss the old number may already name another object in the new context, so a
    // renderbuffer of an older generation is left alone.
    if (surface->glRenderbuffer != 0 && surface->glContextGeneration == GetGlesSharedState().contextGeneration)
        GL().DeleteRenderbuffers(1, &surface->glRenderbuffer);
}

// Sets the caller's handle to null, but other copies of the pointer are left dangling. A back
// buffer surface is kept along with its handle; the cached state is invalidated in either case.
void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface)
        return;
    if (!surface->backBuffer)
    {
        DestroySurfaceContents(surface);
        delete surface;
        surface = nullptr;
    }
    InvalidateState();
}

// Acts on the bound framebuffer, so it must run for the set being left while that is still bound.
// The flags are lowered even when no discard can be issued, so a request does not linger until a
// later switch.
void GfxDeviceGLES20::RunDiscardStep(const RenderTargetSetGLES& set)
{
    RenderSurfaceBase* color = const_cast<RenderSurfaceBase*>(set.colors[0]);
    RenderSurfaceBase* depth = const_cast<RenderSurfaceBase*>(set.depth);
    const bool discardColor = color && color != DummyColorSurfaceGLES() && color->shouldDiscard;
    const bool discardDepth = depth && depth != DummyDepthSurfaceGLES() && depth->shouldDiscard;
    if (color && color != DummyColorSurfaceGLES())
        color->shouldDiscard = false;
    if (depth && depth != DummyDepthSurfaceGLES())
        depth->shouldDiscard = false;
    if (!discardColor && !discardDepth)
        return;
    using Discard = void (*)(GLenum, GLsizei, const GLenum*);
    void* entry = GetGlesExtraFunctions().discardFramebuffer;
    if (!GetGraphicsCapsGLES().hasDiscardFramebuffer || !entry)
        return;
    // Framebuffer 0 takes the names GL_COLOR_EXT and so on, while framebuffer objects take
    // attachment names. A back buffer that the shell backs with an object of its own is therefore
    // treated like a render texture.
    const bool system = color && color->backBuffer && BoundFramebuffer() == 0;
    const GLenum names[3] = {system ? GLenum(GL_COLOR_EXT) : GLenum(GL_COLOR_ATTACHMENT0),
                             system ? GLenum(GL_DEPTH_EXT) : GLenum(GL_DEPTH_ATTACHMENT),
                             system ? GLenum(GL_STENCIL_EXT) : GLenum(GL_STENCIL_ATTACHMENT)};
    // The three names are ordered so that one slice fits each case: colour alone is 1 name from
    // the start, depth alone is 2 names from the second (depth and stencil), and both together are
    // all 3.
    const GLenum* first = discardColor ? names : names + 1;
    const GLsizei count = discardColor && discardDepth ? 3 : discardColor ? 1 : 2;
    reinterpret_cast<Discard>(entry)(GL_FRAMEBUFFER, count, first);
}

// Must run once the set's framebuffer is bound, because Clear draws into it. The requests come
// from BeginFrame and DiscardContents and are used up here even when the driver needs no clear.
void GfxDeviceGLES20::RunClearStep(const RenderTargetSetGLES& set)
{
    RenderSurfaceBase* color = const_cast<RenderSurfaceBase*>(set.colors[0]);
    RenderSurfaceBase* depth = const_cast<RenderSurfaceBase*>(set.depth);
    const bool clearColor = color && color != DummyColorSurfaceGLES() && color->shouldClear;
    const bool clearDepth = depth && depth != DummyDepthSurfaceGLES() && depth->shouldClear;
    if (color && color != DummyColorSurfaceGLES())
        color->shouldClear = false;
    if (depth && depth != DummyDepthSurfaceGLES())
        depth->shouldClear = false;
    if ((!clearColor && !clearDepth) || !GetGraphicsCapsGLES().clearOnRenderTargetRestore)
        return;
    // What the surface held is undefined once bound again: clear it where the driver says so.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Clear(kClearColor | (clearDepth ? kClearDepth | kClearStencil : 0u), black, 1.0f, 0);
}

// Finds the framebuffer for a whole set, including mip level and cube face, and builds it on a
// miss. A hit leaves the GL binding alone but a miss leaves the new framebuffer bound, so callers
// bind the result themselves. The entry lasts until one of its surfaces is destroyed or the
// context is reloaded.
GLuint GfxDeviceGLES20::GetFramebufferForSet(const RenderTargetSetGLES& set)
{
    if (const uint32_t* cached = FindCachedFramebufferGLES(set))
        return *cached;
    if (set == DefaultTargetSetGLES())
    {
        // The back buffer the shell did not register: the framebuffer bound now.
        const GLuint bound = static_cast<GLuint>(BoundFramebuffer());
        CacheFramebufferGLES(set, bound);
        return bound;
    }
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    GLuint framebuffer = 0;
    GL().GenFramebuffers(1, &framebuffer);
    GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Tells the depth step below whether the colour side has several samples. Attachments must
    // agree in sample count, so a single-sample depth texture cannot be used then.
    bool multisampled = false;
    GLenum drawBuffers[4] = {};
    const int count = std::clamp(set.colorCount, 0, 4);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceBase* color = set.colors[i];
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        drawBuffers[i] = attachment;
        // An empty slot keeps its place, so shader outputs still reach the right surface. Example:
        // A, null, B gives attachment 0, GL_NONE, attachment 2.
        if (!color)
        {
            drawBuffers[i] = GL_NONE;
            continue;
        }
        if (color->glTexture == 0 || IsDepthRenderTextureFormat(color->format))
        {
            // A multi-sampled renderbuffer the driver does not resolve by itself takes
            // no depth texture beside it.
            if (color->samples > 1 && !GetGraphicsCaps().hasImplicitMultisampleResolve)
                multisampled = true;
            // With no renderbuffer the call below attaches name 0, which means nothing is
            // attached, so output to this slot is switched off.
            if (color->glRenderbuffer == 0)
                drawBuffers[i] = GL_NONE;
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, color->glRenderbuffer);
        }
        else if (color->dimension == kTexDimCube)
        {
            // A face outside the range falls back to the nearest valid one, for instance -1 to
            // face 0, and keeps the enum below a real cube face.
            const int face = std::clamp(set.cubeFace, 0, 5);
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face),
                                      color->glTexture, set.mipLevel);
        }
        else if (color->samples > 1 && gles.hasMSAARenderToTexture && GetGlesExtraFunctions().framebufferTexture2DMultisample)
        {
            using Attach = void (*)(GLenum, GLenum, GLenum, GLuint, GLint, GLsizei);
            // The texture itself holds one sample per pixel. The driver renders with several and
            // resolves them into it on its own, so no explicit resolve step is needed for it.
            reinterpret_cast<Attach>(GetGlesExtraFunctions().framebufferTexture2DMultisample)(
                GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, color->glTexture, set.mipLevel, color->samples);
            multisampled = true;
        }
        else
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, color->glTexture, set.mipLevel);
    }
    // Without this extension ES 2 writes to colour attachment 0 alone.
    if (gles.hasDrawBuffersNV && GetGlesExtraFunctions().drawBuffersNV)
        reinterpret_cast<void (*)(GLsizei, const GLenum*)>(GetGlesExtraFunctions().drawBuffersNV)(count, drawBuffers);
    if (const RenderSurfaceBase* depth = set.depth)
    {
        if (depth->glTexture != 0 && !multisampled)
        {
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->glTexture, 0);
            // Packed depth and stencil share one texture, so the same name is attached twice. If
            // stencil is not available, name 0 leaves that attachment empty.
            const bool stencil = GetGraphicsCaps().hasPackedDepthStencil && gles.hasRenderTargetStencil &&
                                 depth->hasStencil;
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                      stencil ? depth->glTexture : 0, 0);
        }
        else
        {
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->glRenderbuffer);
            const bool stencil = GetGraphicsCaps().hasPackedDepthStencil && depth->hasStencil;
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         stencil ? depth->glRenderbuffer : 0);
        }
    }
    // An incomplete framebuffer is kept: drawing into it does nothing.
    GL().CheckFramebufferStatus(GL_FRAMEBUFFER);
    CacheFramebufferGLES(set, framebuffer);
    return framebuffer;
}

namespace
{
// The render-texture format of colour bits: 4/4/4/4 ARGB4444, 5/5/5/1 ARGB1555,
// 5/6/5/0 RGB565, anything else ARGB32.
int FormatOfColorBits()
{
    // The counts describe the framebuffer bound at the moment. They start at 0 so that a failed
    // query matches none of the cases and gives format 0. Example: 5/6/5/0 gives 4, and 8/8/8/8
    // gives 0.
    GLint r = 0, g = 0, b = 0, a = 0;
    GL().GetIntegerv(GL_RED_BITS, &r);
    GL().GetIntegerv(GL_GREEN_BITS, &g);
    GL().GetIntegerv(GL_BLUE_BITS, &b);
    GL().GetIntegerv(GL_ALPHA_BITS, &a);
    return r == 4 && g == 4 && b == 4 && a == 4   ? 5
           : r == 5 && g == 5 && b == 5 && a == 1 ? 6
           : r == 5 && g == 6 && b == 5 && a == 0 ? 4
                                                  : 0;
}
} // namespace

// Runs once, until the captured flag is lowered again. It has to come before a render texture is
// first bound, because both the framebuffer name and the colour bits are read from the current
// binding.
void GfxDeviceGLES20::CaptureBackBufferInfo()
{
    if (BackBufferInfoCapturedGLES())
        return;
    BackBufferInfoCapturedGLES() = true;
    // The framebuffer bound now is the back buffer's. One the shell registered for its
    // surfaces is kept: it names the back buffer whatever is bound at this moment.
    const RenderTargetSetGLES set = DefaultTargetSetGLES();
    if (!FindCachedFramebufferGLES(set))
        CacheFramebufferGLES(set, static_cast<uint32_t>(BoundFramebuffer()));
    SetBackBufferColorFormatGLES(FormatOfColorBits());
    QueryBackBufferDepthFormat();
}

// Sends the recorded rectangles to GL again after a framebuffer change, since they may have been
// set while the switch was still pending.
void GfxDeviceGLES20::ApplyStoredViewportAndScissor()
{
    const int* v = m_State.viewport;
    if (v[2] > 0 && v[3] > 0) // a viewport was set since the state was last forgotten
        GL().Viewport(v[0], v[1], v[2], v[3]);
    if (m_State.scissorEnabled == 1)
    {
        const int* r = m_State.scissorRect;
        GL().Scissor(r[0], r[1], r[2], r[3]);
    }
}

// Second half of SetRenderTargets: performs the recorded switch when GL really needs the target.
// Code that draws into or reads from the current target calls this first.
void GfxDeviceGLES20::BindPendingTargets()
{
    if (BoundIsCurrentGLES())
        return;
    // Raised before the work starts, so a nested call from one of the steps below returns at once
    // instead of recursing.
    BoundIsCurrentGLES() = true;
    // Remembered before the bound set is overwritten, because the mip step at the end needs the
    // surface that was left.
    const RenderSurfaceBase* oldColor = BoundTargetSetGLES().colors[0];
    BoundTargetSetGLES() = CurrentTargetSetGLES();
    // Has to precede GetFramebufferForSet, which may bind a new framebuffer and so hide the back
    // buffer's.
    CaptureBackBufferInfo();
    const RenderTargetSetGLES set = CurrentTargetSetGLES();
    GL().BindFramebuffer(GL_FRAMEBUFFER, GetFramebufferForSet(set));
    ApplyStoredViewportAndScissor();
    RunClearStep(set);
    // Mips are made when the surface stops being the first colour target, since level 0 is not
    // final before that. Both flags are needed: one says that the chain exists, the other that it
    // is refreshed automatically.
    if (oldColor && oldColor != set.colors[0] && (oldColor->flags & kSurfaceMipMaps) &&
        (oldColor->flags & kSurfaceAutoMipMaps) && oldColor->textureID != 0)
    {
        // The target of the surface's own dimension: a cube surface's mips are the cube's.
        const bool cube = oldColor->dimension == kTexDimCube;
        SetTexture(kShaderFragment, 0, 0, static_cast<TextureID>(oldColor->textureID), cube ? kTexDimCube : kTexDim2D,
                   0.0f);
        GL().GenerateMipmap(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
}

// Records the new set and leaves GL's binding alone, so several switches without a draw between
// them cost a single bind. Asking for the set that is already current does nothing.
void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int mipLevel, CubemapFace face)
{
    RenderTargetSetGLES set;
    set.colorCount = std::clamp(count, 0, 4);
    // A null array is allowed and gives empty colour slots, as for a pass that writes depth alone.
    for (int i = 0; i < set.colorCount; ++i)
        set.colors[i] = colors ? colors[i] : nullptr;
    set.depth = depth;
    set.mipLevel = mipLevel;
    set.cubeFace = static_cast<int>(face);
    if (set == CurrentTargetSetGLES())
        return;
    ++m_RenderTargetChanges;
    CaptureBackBufferInfo();
    // Uses the bound set rather than the current one: if an earlier switch is still pending, GL
    // still has the older framebuffer, and that is the one a discard would hit.
    RunDiscardStep(BoundTargetSetGLES());
    CurrentTargetSetGLES() = set;
    BoundIsCurrentGLES() = false;
    m_State.blend = nullptr; // the colour mask depends on the target
}

// The arguments are checked, but src is not bound here: the pixels come from the framebuffer that
// is bound already. src needs a renderbuffer and dst a texture. The binding is restored because
// ResolveInto leaves the read and draw sides apart.
void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    if (src && dst && src->colorSurface && dst->colorSurface)
    {
        if (src->glRenderbuffer == 0 || dst->glTexture == 0)
            WarningString("RenderTexture: Resolving NULL buffers.");
        else
        {
            const GLint previous = BoundFramebuffer(); // the source: the bound target
            ResolveInto(dst);
            GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        }
        return;
    }
    WarningString("RenderTexture: Resolving non-color surfaces.");
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& surface)
{
    if (!surface)
        return;
    const RenderTargetSetGLES& current = CurrentTargetSetGLES();
    // A discard works on a bound target only, so it is requested just for a surface in use and
    // carried out by RunDiscardStep at the next switch. For colour, slot 0 alone counts as in use.
    const bool active = surface->colorSurface ? current.colors[0] == surface : current.depth == surface;
    if (active && GetGraphicsCapsGLES().hasDiscardFramebuffer)
        surface->shouldDiscard = true;
    // Covers the other end: when the surface is bound again, RunClearStep clears it on drivers
    // that want that.
    surface->shouldClear = GetGraphicsCapsGLES().clearOnRenderTargetRestore;
}

// Answers from the current set, so a target just chosen is returned even while GL still has the
// previous one bound. An index outside 0 to 3 gives null.
RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index)
{
    if (index < 0 || index >= 4)
        return nullptr;
    return const_cast<RenderSurfaceBase*>(CurrentTargetSetGLES().colors[index]);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return const_cast<RenderSurfaceBase*>(CurrentTargetSetGLES().depth);
}

// A real colour surface answers with its own format; without one the colour bits of the bound
// framebuffer decide. A format that cannot be rendered to is replaced by 0.
RenderTextureFormat GfxDeviceGLES20::GetDefaultRenderTextureFormat()
{
    const RenderSurfaceBase* color = CurrentTargetSetGLES().colors[0];
    int format = 0;
    if (color && color != DummyColorSurfaceGLES())
        format = color->format;
    else
        format = FormatOfColorBits();
    return static_cast<RenderTextureFormat>(IsSupportedRenderTextureFormat(format) ? format : 0);
}

// Format 2 is half-float RGBA by the tables above. Where it is unsupported, the ordinary default
// is used.
RenderTextureFormat GfxDeviceGLES20::GetDefaultHDRRenderTextureFormat()
{
    return IsSupportedRenderTextureFormat(2) ? static_cast<RenderTextureFormat>(2) : GetDefaultRenderTextureFormat();
}

// Copies a rectangle of the current target into the image, directly if the driver's format fits
// and through an RGBA buffer otherwise. False means no data or an unsupported format. A rectangle
// that is clipped away entirely counts as success and leaves the image unchanged.
bool GfxDeviceGLES20::ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX, int destY)
{
    BindPendingTargets();
    GLenum glFormat = 0, type = 0;
    if (!image.data || !ReadbackFormat(static_cast<int>(image.format), glFormat, type))
        return false;
    // The rectangle comes from scripts: clip it to the image.
    if (destX < 0)
    {
        // The source moves along with the destination, so the remaining pixels keep their places.
        // Example: x 0, width 100 and destX -10 become x 10, width 90 and destX 0.
        x -= destX;
        width += destX;
        destX = 0;
    }
    if (destY < 0)
    {
        y -= destY;
        height += destY;
        destY = 0;
    }
    // Example: an image 64 wide with destX 10 and width 90 keeps 54 columns. If destX lies beyond
    // the image the width goes negative, which the test below catches.
    width = std::min(width, image.width - destX);
    height = std::min(height, image.height - destY);
    if (width <= 0 || height <= 0)
        return true;
    GLint previous = 0;
    RenderSurfaceBase* temporary = BeginReadbackResolve(previous);
    // Rows are packed without padding. With GL's default of 4, a row of five 3-byte pixels would
    // take 16 bytes instead of 15 and shift the rows after it.
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint readFormat = 0, readType = 0;
    // Asked after the resolve, because the preferred read format depends on the framebuffer that
    // is bound.
    GL().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    GL().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // ES 2 cannot skip bytes between rows when reading, so a direct read must cover the full image
    // width. After the clipping above that also means destX is 0.
    if (glFormat != 0 && static_cast<GLenum>(readFormat) == glFormat && static_cast<GLenum>(readType) == type &&
        width == image.width)
    {
        GL().ReadPixels(x, y, width, height, glFormat, type, image.GetRow(destY) + destX * image.GetBytesPerPixel());
        EndReadbackResolve(temporary, previous);
        return true;
    }
    // RGBA bytes are the pair ES 2 accepts for ordinary colour targets whatever it prefers. The
    // casts come before the product so that a large rectangle does not overflow int. Example: 100
    // by 50 needs 20000 bytes plus the 16 extra.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4 + 16);
    GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    PixelImageRef source(width, height, width * 4, 4, rgba.data());
    // The blit converts from RGBA to the image's own format, and the sub-rectangle keeps it from
    // touching pixels outside the requested area.
    PixelImageRef destination = GetPixelImageSubRect(image, destX, destY, width, height);
    BlitPixelImage(destination, source, 0);
    EndReadbackResolve(temporary, previous);
    return true;
}

// Copies a rectangle of the current target to the corner 0, 0 of the texture behind color. The
// depth handle is ignored. The destination must have a texture and must not be the back buffer,
// otherwise nothing happens.
void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                            int height)
{
    if (!color || color->backBuffer || color->textureID == 0)
        return;
    BindPendingTargets();
    if (CurrentTargetIsMultisampled())
    {
        const RenderSurfaceBase* current = CurrentTargetSetGLES().colors[0];
        // A resolve covers the whole target, so the direct route is open to a full-size grab
        // alone. A smaller rectangle goes through the temporary surface below.
        if (x == 0 && y == 0 && width == current->width && height == current->height)
        {
            // The whole screen resolves straight into the texture.
            const GLint previous = BoundFramebuffer();
            ResolveInto(color);
            GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            return;
        }
    }
    GLint previous = 0;
    RenderSurfaceBase* temporary = BeginReadbackResolve(previous);
    SetTexture(kShaderFragment, 0, 0, static_cast<TextureID>(color->textureID), kTexDim2D, 0.0f);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Reads from the bound framebuffer: the resolved temporary if there is one, otherwise the
    // target itself. It fills existing storage, so the texture must already have its level 0.
    GL().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    EndReadbackResolve(temporary, previous);
}

// ---- frames ----

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    RenderTargetSetGLES set = DefaultTargetSetGLES();
    // The shell may leave this frame undrawn: the gate drops what would reach the back
    // buffer, from here to the next frame's start.
    const GfxShellHooks& hooks = GetGfxShellHooks();
    // A shell without the hook counts as drawing each frame.
    if (!hooks.drawsFrame || hooks.drawsFrame())
        OpenGlesFrameGate();
    else
        CloseGlesFrameGate(GetBackBufferFramebuffer(), hooks.undrawnFrameRead, false);
    // Requests a clear for the new frame. Nothing is cleared here: RunClearStep acts on it when
    // the back buffer is next bound.
    if (RenderSurfaceBase* color = const_cast<RenderSurfaceBase*>(set.colors[0]); color != DummyColorSurfaceGLES())
        color->shouldClear = true;
    if (RenderSurfaceBase* depth = const_cast<RenderSurfaceBase*>(set.depth); depth != DummyDepthSurfaceGLES())
        depth->shouldClear = true;
    // Set directly rather than through SetRenderTargets, which would return early if the back
    // buffer were still current. Lowering the flag forces a bind, and with it the clear step, in
    // the new frame.
    CurrentTargetSetGLES() = set;
    BoundIsCurrentGLES() = false;
}

void GfxDeviceGLES20::EndFrame()
{
    RenderTargetSetGLES& bound = BoundTargetSetGLES();
    RenderSurfaceBase* depth = const_cast<RenderSurfaceBase*>(bound.depth);
    // GL has the bound set whether or not a switch is pending.
    if (depth && depth == GetBackBufferDepthSurface())
    {
        // Depth and stencil are not needed once the frame is over, so they are dropped before the
        // tile memory would be written out. This applies only if the back buffer's depth is what
        // GL has bound.
        depth->shouldDiscard = true;
        RenderSurfaceBase* color = const_cast<RenderSurfaceBase*>(bound.colors[0]);
        // Colour is about to be shown and must survive. Its flag is lowered so that RunDiscardStep
        // drops depth and stencil alone, then put back, since that step clears the flags it sees.
        const bool keepColor = color && color->shouldDiscard;
        if (color && color != DummyColorSurfaceGLES())
            color->shouldDiscard = false;
        RunDiscardStep(bound);
        if (color && color != DummyColorSurfaceGLES())
            color->shouldDiscard = keepColor;
    }
    if (GetGraphicsCapsGLES().finishBeforeTextureUpload)
        ClearUploadFinishFlag();
    m_InsideFrame = false;
}

// Reads straight from the bound framebuffer, with no resolve and no pending switch applied. The
// caller provides width * height * 4 bytes, and GL fills them from the bottom row up.
bool GfxDeviceGLES20::ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out)
{
    if (!rgba32Out || width <= 0 || height <= 0)
        return false;
    GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32Out);
    return true;
}

void GfxDeviceGLES20::ReloadResources()
{
    // Raised before anything is released, so that surfaces destroyed during the reload do not
    // delete renderbuffer names belonging to the old context.
    ++GetGlesSharedState().contextGeneration;
    MarkAllVBOsLost();
    GetDynamicGLES2VBO()->Recreate();
    // The lost context's names are forgotten, never deleted: the new context may have
    // given them to objects of its own already. Before the reload, whose uploads make
    // new texture names.
    ForgetTextureNames();
    GetFixedFunctionCachesGLES().Forget();
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTextures);
    // The device's framebuffers are forgotten; the back buffer's is the shell's and stays
    // until the shell sets another.
    const RenderTargetSetGLES back = DefaultTargetSetGLES();
    const uint32_t* backFramebuffer = FindCachedFramebufferGLES(back);
    const bool keepBack = backFramebuffer != nullptr;
    // Copied by value because the pointer leads into the cache, which is emptied on the next line.
    const uint32_t backName = keepBack ? *backFramebuffer : 0;
    ForgetCachedFramebuffersGLES();
    if (keepBack)
        CacheFramebufferGLES(back, backName);
    // InvalidateState deletes the quad index buffer of immediate mode: forgotten first.
    m_State.immediate.quadIndexBuffer = 0;
    InvalidateState();
}
