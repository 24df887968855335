// Render targets and read-back of the OpenGL ES 3 device: making colour and depth
// surfaces, choosing the current framebuffer through the framebuffer cache, resolving,
// discarding, and reading pixels back into memory or into a texture.
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/image/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Creation flags of the device interface.
constexpr uint32_t kCreateSRGB = 4;
// Read when a depth surface is made: it selects the shadow-map format and, for a texture,
// comparison sampling.
constexpr uint32_t kCreateShadowMap = 8;
// Both creation methods answer this flag with a dummy surface that is given a size but no format
// or texture, whatever the other flags say.
constexpr uint32_t kCreateNoStorage = 0x40;

// The cast is unchecked, so the handle has to be one of this device's own surfaces. Null stays
// null, and callers test for it afterwards.
RenderSurfaceGLES30* Surface(RenderSurfaceHandle handle)
{
    return static_cast<RenderSurfaceGLES30*>(handle);
}

// The inner max keeps the upper bound at 1 or more, because std::clamp needs its bounds in order
// even when the reported maximum is 0. With a maximum of 4, a request for 8 gives 4 and a request
// for 0 gives 1.
int ClampSamples(int samples)
{
    return std::clamp(samples, 1, std::max(1, GetGraphicsCapsGLES().maxSamples));
}

// Dimensions other than 2D and cube give null, which the creation methods pass on to their caller.
RenderSurfaceGLES30* CreateTextureSurface(int textureID, GLenum internalFormat, int width, int height,
                                          TextureDimension dim)
{
    if (dim == kTexDimCube)
        return new RenderTextureCubeGLES30(textureID, internalFormat, width, height);
    if (dim == kTexDim2D)
        return new RenderTexture2DGLES30(textureID, internalFormat, width, height, false);
    return nullptr;
}

// The sample count is clamped to what the device offers, so the surface may hold fewer samples
// than were asked for. As with textures, other dimensions give null.
RenderSurfaceGLES30* CreateRenderBufferSurface(GLenum internalFormat, int width, int height, int samples,
                                               TextureDimension dim)
{
    samples = ClampSamples(samples);
    if (dim == kTexDimCube)
        return new RenderBufferCubeGLES30(internalFormat, width, height, samples);
    if (dim == kTexDim2D)
        return new RenderBufferGLES30(internalFormat, width, height, samples, 0);
    return nullptr;
}

// The colour always takes slot 0 and is counted even when it is null.
FramebufferKeyGLES30 SingleColorKey(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth = nullptr)
{
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.colors[0] = color;
    key.depth = depth;
    return key;
}

// Colour formats whose pixels read back as RGBA bytes.
bool IsReadableColorFormat(GLenum format)
{
    // Float and integer formats end in the default case: GL ES does not read them back as GL_RGBA
    // with GL_UNSIGNED_BYTE, the pair that ReadPixels uses.
    switch (format)
    {
        case GL_RGB8:
        case GL_RGBA4:
        case GL_RGB5_A1:
        case GL_RGBA8:
        case GL_RGB10_A2:
        case GL_R8:
        case GL_RG8:
        case GL_SRGB8:
        case GL_SRGB8_ALPHA8:
        case GL_RGB565: return true;
        default: return false;
    }
}

// Whether what GL has bound as the framebuffer is multisampled.
bool BoundFramebufferIsMultisampled()
{
    // Both values start at 0, so a query that GL rejects counts as not multisampled.
    GLint sampleBuffers = 0;
    GL().GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0)
        return true;
    GLint samples = 0;
    GL().GetIntegerv(GL_SAMPLES, &samples);
    return samples >= 2;
}

// GL reports the draw binding here. Callers have to ask before they bind a temporary framebuffer,
// or they would restore the temporary one.
GLint BoundFramebufferName()
{
    GLint name = 0;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

// The draw buffer list belongs to the framebuffer bound for drawing, so this goes after the bind
// it is meant for.
void SetSingleDrawBuffer()
{
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    GL().DrawBuffers(1, &drawBuffer);
}
} // namespace

// ---------------------------------------------------------------------------
// Creation and destruction

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                              int, TextureDimension dim, RenderTextureFormat format,
                                                              uint32_t createFlags)
{
    RenderSurfaceGLES30* surface = nullptr;
    if (createFlags & kCreateNoStorage)
        surface = new DummyRenderSurfaceGLES30(width, height);
    else
    {
        // The sRGB flag overrides the requested format.
        const GLenum internalFormat = (createFlags & kCreateSRGB) ? GL_SRGB8_ALPHA8
                                                                  : GetColorSurfaceFormatGLES30(format);
        // The texture backs the surface only when it is single-sampled. From 2 samples on, the
        // surface is a renderbuffer and the texture is not attached; its contents have to be
        // resolved to reach a texture.
        if (texture != 0 && samples < 2)
            surface = CreateTextureSurface(static_cast<int>(texture), internalFormat, width, height, dim);
        else
            surface = CreateRenderBufferSurface(internalFormat, width, height, samples, dim);
    }
    // The surface is null for an unsupported dimension. Dummy surfaces are marked as colour too.
    if (surface)
        surface->colorSurface = true;
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension dim, DepthBufferFormat depthFormat,
                                                              uint32_t createFlags)
{
    // A depth format of 0 means no depth. The caller still gets a surface with a size, and
    // BindFramebuffer leaves dummies out when it invalidates depth.
    if (depthFormat == 0 || (createFlags & kCreateNoStorage))
        return new DummyRenderSurfaceGLES30(width, height);
    const bool shadowMap = (createFlags & kCreateShadowMap) != 0;
    const GLenum internalFormat = shadowMap ? GetShadowMapFormatGLES30(depthFormat)
                                            : GetDepthSurfaceFormatGLES30(depthFormat);
    // The same rule as for colour. Shadow maps that end up here skip the comparison setup below,
    // since a renderbuffer cannot be sampled.
    if (texture == 0 || samples >= 2)
        return CreateRenderBufferSurface(internalFormat, width, height, samples, dim);
    RenderSurfaceGLES30* surface = CreateTextureSurface(static_cast<int>(texture), internalFormat, width, height, dim);
    if (surface && shadowMap)
    {
        // The surface's construction left its texture bound on unit 0.
        const GLenum target = dim == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        // Sampling now returns the result of a comparison rather than the depth: against a stored
        // 0.5, a reference of 0.4 passes and gives 1, while 0.6 gives 0.
        GL().TexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        GL().TexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return surface;
}

// A null framebuffer is allowed and makes BindBackBuffer take its other path. The remembered key
// is dropped so that BindBackBuffer does not build an old back buffer in place of this one.
void GfxDeviceGLES30::SetBackBufferFramebuffer(FramebufferGLES30* framebuffer)
{
    m_State.backBufferFramebuffer = framebuffer;
    m_LostBackBuffer.reset();
}

// Makes the back buffer current. If its framebuffer record is gone but its key was remembered, the
// record is first made again from that key and the remembered GL name.
void GfxDeviceGLES30::BindBackBuffer()
{
    if (!m_State.backBufferFramebuffer && m_LostBackBuffer)
    {
        // Copied out first, because the reset destroys the stored key.
        const FramebufferKeyGLES30 key = *m_LostBackBuffer;
        m_LostBackBuffer.reset();
        m_State.backBufferFramebuffer = GetFramebufferCache().GetFramebuffer(key, m_LostBackBufferName);
    }
    if (FramebufferGLES30* back = m_State.backBufferFramebuffer)
        BindFramebuffer(back);
    else
        BindBackBufferFramebufferGLES30();
    // This also covers the case without a record: current becomes null, which the read-back code
    // takes to mean whatever framebuffer GL has bound.
    m_State.currentFramebuffer = m_State.backBufferFramebuffer;
}

// Deletes the surface and sets the caller's handle to null. Other copies of the handle are not
// changed and must not be used afterwards.
void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = Surface(handle);
    if (!surface)
        return;
    // Moves GL off the framebuffer while its surfaces still exist.
    if (m_State.currentFramebuffer && m_State.currentFramebuffer->UsesSurface(surface))
        BindBackBuffer();
    // Has to come before the delete, because framebuffer keys hold plain pointers to the surface.
    ForgetSurface(surface);
    delete surface;
    handle = nullptr;
}

// Removes the device's references to a surface without deleting it and without changing what GL
// has bound.
void GfxDeviceGLES30::ForgetSurface(const RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    // Both framebuffer pointers are tested before the cache drops its entries, so neither is left
    // pointing at a dropped framebuffer.
    if (m_State.currentFramebuffer && m_State.currentFramebuffer->UsesSurface(surface))
        m_State.currentFramebuffer = nullptr;
    if (m_State.backBufferFramebuffer && m_State.backBufferFramebuffer->UsesSurface(surface))
        m_State.backBufferFramebuffer = nullptr;
    // The loop condition tests the remembered key again, since a match resets it and its colours
    // can then no longer be read.
    if (m_LostBackBuffer)
        for (int i = 0; i < 4 && m_LostBackBuffer; ++i)
            if (m_LostBackBuffer->colors[i] == surface || m_LostBackBuffer->depth == surface)
                m_LostBackBuffer.reset();
    // Tests the member directly: GetFramebufferCache would make a cache just to remove nothing
    // from it.
    if (m_FramebufferCache)
        m_FramebufferCache->RemoveSurface(surface);
}

// ---------------------------------------------------------------------------
// The current framebuffer

FramebufferCacheGLES30& GfxDeviceGLES30::GetFramebufferCache()
{
    // The cache is made on first use, and waiting back-buffer framebuffers are handed to it before
    // the first lookup.
    if (!m_FramebufferCache)
    {
        m_FramebufferCache = std::make_unique<FramebufferCacheGLES30>();
        TakePendingBackBufferFramebuffersGLES30(*m_FramebufferCache);
    }
    return *m_FramebufferCache;
}

// Makes the framebuffer current and carries out the discards that DiscardContents left pending on
// its surfaces. The lists are gathered first, but GL is called after the bind, because DrawBuffers
// and InvalidateFramebuffer act on the bound framebuffer. A null framebuffer changes nothing.
void GfxDeviceGLES30::BindFramebuffer(FramebufferGLES30* framebuffer)
{
    if (!framebuffer)
        return;
    GLenum drawBuffers[4];
    GLsizei drawCount = 0;
    // Six entries are enough: up to four colours, then depth and stencil.
    GLenum invalidate[6];
    GLsizei invalidateCount = 0;
    const FramebufferKeyGLES30& key = framebuffer->key;
    for (int k = 0; k < key.colorCount && k < 4; ++k)
    {
        RenderSurfaceGLES30* color = key.colors[k];
        if (!color)
            continue;
        drawBuffers[drawCount++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k);
        if (color->pendingDiscard & 1u)
        {
            // GL's default framebuffer, name 0, has no attachment points and takes GL_COLOR,
            // GL_DEPTH and GL_STENCIL instead. The flag is cleared so that the discard happens
            // once and does not throw away what is drawn later.
            invalidate[invalidateCount++] =
                framebuffer->name ? GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k) : GL_COLOR;
            color->pendingDiscard &= ~1u;
        }
    }
    if (key.depth && (key.depth->pendingDiscard & 1u) && key.depth->surfaceKind != kSurfaceKindDummy)
    {
        invalidate[invalidateCount++] = framebuffer->name ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
        invalidate[invalidateCount++] = framebuffer->name ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
        key.depth->pendingDiscard &= ~1u;
    }
    GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
    m_State.depthClearOnly = false;
    GL().DrawBuffers(drawCount, drawBuffers);
    if (invalidateCount)
        GL().InvalidateFramebuffer(GL_FRAMEBUFFER, invalidateCount, invalidate);
    m_State.currentFramebuffer = framebuffer;
}

void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int,
                                       CubemapFace face)
{
    const RenderSurfaceHandle firstColor = colors && count > 0 ? colors[0] : nullptr;
    // The back buffer is recognised by its first colour and its depth together. Its colour with
    // another depth surface goes through the cache like any other combination.
    if (firstColor == GetBackBufferColorSurface() && depth == GetBackBufferDepthSurface())
    {
        // A remembered key means the back buffer's record still has to be made again, so the
        // shortcut is not taken then.
        if (m_State.currentFramebuffer == m_State.backBufferFramebuffer && !m_LostBackBuffer)
            return;
        BindBackBuffer();
    }
    else
    {
        FramebufferKeyGLES30 key;
        // A key has four colour slots: a count of 6 becomes 4 and a negative one becomes 0.
        key.colorCount = std::clamp(count, 0, 4);
        for (int i = 0; i < key.colorCount; ++i)
            key.colors[i] = colors ? Surface(colors[i]) : nullptr;
        key.depth = Surface(depth);
        // Each face of a cube is a framebuffer of its own.
        key.cubeFace = static_cast<int>(face);
        FramebufferGLES30* framebuffer = GetFramebufferCache().GetFramebuffer(key, -1);
        // The lookup and this comparison work on pointers, so an unchanged target costs no GL
        // bind. It also leaves the counter and the blend state below alone.
        if (framebuffer == m_State.currentFramebuffer)
            return;
        BindFramebuffer(framebuffer);
    }
    // The first counter word counts render-target changes.
    ++GetFrameStats().counters.unused;
    // The colour mask depends on whether the target holds colour: the next blend state
    // applies it again.
    m_State.blend = nullptr;
}

// Null can mean no current framebuffer, an index out of range or an empty slot.
RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int index)
{
    const FramebufferGLES30* current = m_State.currentFramebuffer;
    if (!current || index < 0 || index >= current->key.colorCount || index >= 4)
        return nullptr;
    return current->key.colors[index];
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    return m_State.currentFramebuffer ? m_State.currentFramebuffer->key.depth : nullptr;
}

// ---------------------------------------------------------------------------
// Resolve and discard

void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    m_State.depthClearOnly = false;
    RenderSurfaceGLES30* source = Surface(src);
    RenderSurfaceGLES30* destination = Surface(dst);
    if (!source || !destination)
        return;
    FramebufferCacheGLES30& cache = GetFramebufferCache();
    // Each surface is looked up as the single colour of its own framebuffer. Both lookups come
    // before the binds below, since building a framebuffer in GL needs a bind of its own.
    const FramebufferGLES30* to = cache.GetFramebuffer(SingleColorKey(destination), -1);
    const FramebufferGLES30* from = cache.GetFramebuffer(SingleColorKey(source), -1);
    GL().BindFramebuffer(GL_READ_FRAMEBUFFER, from->name);
    GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, to->name);
    // The destination's size is used for both rectangles. GL ES demands identical rectangles when
    // the source is multisampled, so this copies without scaling.
    const int w = destination->width, h = destination->height;
    GL().BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The cast comes before the multiplication, so the pixel count is worked out in 64 bits.
    m_Stats.AddBlit(static_cast<int64_t>(w) * h, static_cast<int64_t>(w) * h);
    // Binding GL_FRAMEBUFFER sets the read and the draw binding together, which undoes both binds
    // above.
    GL().BindFramebuffer(GL_FRAMEBUFFER, m_State.currentFramebuffer ? m_State.currentFramebuffer->name : 0);
}

// Tells GL that the contents are no longer needed. A surface of the current framebuffer is
// invalidated at once; for another one the request is kept until BindFramebuffer next attaches it.
// The surface and the handle stay valid.
void GfxDeviceGLES30::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = Surface(handle);
    if (!surface)
        return;
    if (const FramebufferGLES30* current = m_State.currentFramebuffer)
    {
        // Five entries are enough: four colour slots, as one surface may match several, plus one
        // for depth and stencil combined.
        GLenum attachments[5];
        GLsizei count = 0;
        for (int k = 0; k < current->key.colorCount && k < 4; ++k)
            if (current->key.colors[k] == surface)
                attachments[count++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k);
        if (current->key.depth == surface)
        {
            attachments[count++] = GL_DEPTH_STENCIL_ATTACHMENT;
            m_State.depthClearOnly = false;
        }
        if (count > 0)
        {
            GL().InvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
            return;
        }
    }
    // Reached when the surface is not attached now, since InvalidateFramebuffer works on
    // attachments of a bound framebuffer.
    surface->pendingDiscard |= 1u;
}

// Copies depth from the current framebuffer into depthDst, then makes the current framebuffer
// bound again for both reading and drawing. Without a current framebuffer record there is no
// source and nothing is copied.
void GfxDeviceGLES30::ResolveDepthIntoTexture(RenderSurfaceHandle colorDst, RenderSurfaceHandle depthDst)
{
    m_State.depthClearOnly = false;
    const FramebufferGLES30* current = m_State.currentFramebuffer;
    RenderSurfaceGLES30* depth = Surface(depthDst);
    if (!current || !depth)
        return;
    const FramebufferGLES30* target = GetFramebufferCache().GetFramebuffer(SingleColorKey(Surface(colorDst), depth), -1);
    GL().BindFramebuffer(GL_FRAMEBUFFER, target->name);
    // The read buffer is state of the framebuffer bound for reading. Setting it while the target
    // is bound leaves the current framebuffer's own read buffer unchanged.
    GL().ReadBuffer(GL_NONE);
    GL().BindFramebuffer(GL_READ_FRAMEBUFFER, current->name);
    GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    const int w = depth->width, h = depth->height;
    // GL accepts a depth blit with GL_NEAREST only, and the depth formats of both sides have to
    // match.
    GL().BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    m_Stats.AddBlit(static_cast<int64_t>(w) * h, static_cast<int64_t>(w) * h);
    GL().BindFramebuffer(GL_FRAMEBUFFER, current->name);
}

// ---------------------------------------------------------------------------
// Read-back

void GfxDeviceGLES30::RebindAfterReadback(GLint previous)
{
    m_State.depthClearOnly = false;
    // Both callers come here when there is no current framebuffer record. With a back-buffer
    // record the previous name is not needed.
    if (m_State.backBufferFramebuffer)
    {
        BindBackBufferFramebufferGLES30();
        return;
    }
    // No back-buffer record: what GL had bound is the window's framebuffer.
    GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    SetSingleDrawBuffer();
}

// Writes width * height * 4 bytes, with the bottom row first as GL delivers it. Multisampled
// sources are resolved into a temporary framebuffer, because GL refuses ReadPixels on them; others
// are read directly. A false return leaves the output untouched.
bool GfxDeviceGLES30::ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out)
{
    m_State.depthClearOnly = false;
    if (!rgba32Out || width <= 0 || height <= 0)
        return false;
    const FramebufferGLES30* current = m_State.currentFramebuffer;
    if (!current)
    {
        if (!BoundFramebufferIsMultisampled())
        {
            GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32Out);
            return true;
        }
        const GLint previous = BoundFramebufferName();
        // The temporary reaches from the origin to the far corner of the rectangle, so both blit
        // rectangles are identical and the pixels keep their coordinates. For x = 10 and width =
        // 100 it is 110 wide, and the read still starts at 10.
        const FramebufferGLES30* temporary = GetFramebufferCache().GetRenderBufferFramebuffer(
            GetBoundFramebufferColorFormatGLES30(), 0, x + width, y + height);
        GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary->name);
        SetSingleDrawBuffer();
        GL().ReadBuffer(GL_COLOR_ATTACHMENT0);
        GL().BlitFramebuffer(0, 0, x + width, y + height, 0, 0, x + width, y + height, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        // From here on reads come from the resolved copy instead of the multisampled source.
        GL().BindFramebuffer(GL_READ_FRAMEBUFFER, temporary->name);
        GL().ReadBuffer(GL_COLOR_ATTACHMENT0);
        GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32Out);
        RebindAfterReadback(previous);
        GL().ReadBuffer(GL_COLOR_ATTACHMENT0);
        return true;
    }
    const int k = current->FindFirstColorAttachment();
    const RenderSurfaceGLES30* color = k >= 0 ? current->key.colors[k] : nullptr;
    if (!color || !IsReadableColorFormat(color->internalFormat))
    {
        ErrorString("Active FBO is not compatible with screenshots");
        return false;
    }
    // The first colour need not be in slot 0, so the read buffer has to name the slot it was found
    // in.
    const GLenum readBuffer = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k);
    if (color->samples > 1)
    {
        // This temporary has the surface's full size and format, so x and y mean the same in both.
        const FramebufferGLES30* temporary = GetFramebufferCache().GetRenderBufferFramebuffer(
            color->internalFormat, 0, color->width, color->height);
        GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary->name);
        SetSingleDrawBuffer();
        GL().ReadBuffer(readBuffer);
        GL().BlitFramebuffer(0, 0, x + width, y + height, 0, 0, x + width, y + height, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        GL().BindFramebuffer(GL_READ_FRAMEBUFFER, temporary->name);
        GL().ReadBuffer(GL_COLOR_ATTACHMENT0);
        GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32Out);
        // Restores the read and the draw binding in one call.
        BindFramebuffer(m_State.currentFramebuffer);
        return true;
    }
    GL().ReadBuffer(readBuffer);
    GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32Out);
    return true;
}

bool GfxDeviceGLES30::ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX, int destY)
{
    if (!image.data || width <= 0 || height <= 0)
        return false;
    // Straight into the image's rows only when the whole rectangle lands inside it;
    // anything else goes through the clipping copy below.
    if (image.format == 4 && destX == 0 && image.rowBytes == width * 4 && width <= image.width && destY >= 0 &&
        destY + height <= image.height)
        return ReadPixels(x, y, width, height, image.GetRow(destY));
    // The first cast makes the whole product a size_t: 32768 by 16384 pixels need 2^31 bytes, one
    // more than a 32-bit int can hold.
    std::vector<uint8_t> block(static_cast<size_t>(width) * 4 * static_cast<size_t>(height), 0);
    const bool read = ReadPixels(x, y, width, height, block.data());
    // When the read fails the image keeps its old pixels, as nothing has been copied into it yet.
    if (read)
    {
        const PixelImageRef source(width, height, width * 4, 4, block.data());
        BlitPixelImageAt(image, destX, destY, source);
    }
    return read;
}

// A framebuffer record answers from its first colour surface, and one without colour counts as
// single-sampled. Without a record GL is asked.
bool GfxDeviceGLES30::SourceIsMultisampled() const
{
    if (const FramebufferGLES30* current = m_State.currentFramebuffer)
    {
        const int k = current->FindFirstColorAttachment();
        return k >= 0 && current->key.colors[k]->samples > 1;
    }
    return BoundFramebufferIsMultisampled();
}

// Copies a rectangle of the current colour into the destination's lower-left corner. It takes one
// of three ways: a direct texture copy, one blit, or two blits through a temporary.
void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int x, int y,
                                            int width, int height)
{
    RenderSurfaceGLES30* destination = Surface(colorHandle);
    if (!destination)
        return;
    if (destination->samples >= 2)
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    const FramebufferGLES30* current = m_State.currentFramebuffer;
    const bool multisampled = SourceIsMultisampled();
    // CopyTexSubImage2D reads the bound framebuffer straight into the texture, so no framebuffer
    // has to be switched or restored. GL does not allow it from a multisampled source.
    if (destination->surfaceKind == kSurfaceKindTexture2D && !current && !multisampled)
    {
        BindTextureForEditing(static_cast<TextureID>(destination->textureID), kTexDim2D);
        GL().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }

    // The source: the current framebuffer's first colour surface, or what GL has bound.
    GLenum readBuffer = GL_COLOR_ATTACHMENT0;
    // Without a record the real size is not known here, so the far corner of the rectangle serves
    // as the size to copy.
    int sourceWidth = x + width, sourceHeight = y + height;
    GLenum sourceFormat = 0;
    const GLint previous = BoundFramebufferName();
    if (current)
    {
        const int k = current->FindFirstColorAttachment();
        // Leaves before any binding is changed, so there is nothing to restore.
        if (k < 0)
            return;
        const RenderSurfaceGLES30* source = current->key.colors[k];
        readBuffer = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k);
        sourceWidth = source->width;
        sourceHeight = source->height;
        sourceFormat = source->internalFormat;
    }
    else
        sourceFormat = GetBoundFramebufferColorFormatGLES30();

    FramebufferCacheGLES30& cache = GetFramebufferCache();
    const FramebufferGLES30* target = cache.GetFramebuffer(SingleColorKey(destination), -1);
    // From the origin the source and destination rectangles are the same, which is what a
    // multisampled source needs. Together with equal formats this lets a single blit do the work.
    if (sourceFormat == destination->internalFormat && x == 0 && y == 0)
    {
        GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
        SetSingleDrawBuffer();
        GL().ReadBuffer(readBuffer);
    }
    else
    {
        // Through a single-sample copy of the source's format first: a blit between
        // different formats or out of a multisampled source to an offset is not allowed.
        const FramebufferGLES30* temporary =
            cache.GetRenderBufferFramebuffer(sourceFormat, 0, sourceWidth, sourceHeight);
        GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary->name);
        // The source is still bound for reading at this point, so this picks its colour slot, not
        // the temporary's.
        GL().ReadBuffer(readBuffer);
        SetSingleDrawBuffer();
        GL().BlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        GL().BindFramebuffer(GL_READ_FRAMEBUFFER, temporary->name);
        GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
        GL().ReadBuffer(GL_COLOR_ATTACHMENT0);
        SetSingleDrawBuffer();
    }
    // Moves the rectangle to the origin at unchanged size: x = 10, y = 20, 100 by 50 copies (10,
    // 20)-(110, 70) to (0, 0)-(100, 50).
    GL().BlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_Stats.AddBlit(static_cast<int64_t>(width) * height,
                    static_cast<int64_t>(destination->width) * destination->height);
    if (current)
        BindFramebuffer(m_State.currentFramebuffer);
    else
        RebindAfterReadback(previous);
    // BindFramebuffer does not set the read buffer, so the slot chosen for the source would
    // otherwise stay selected on the current framebuffer.
    GL().ReadBuffer(GL_COLOR_ATTACHMENT0);
}
