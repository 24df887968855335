#pragma once
// Render surfaces and framebuffers of the OpenGL ES 3 device: surfaces over a 2D
// texture, a cube-map texture, a renderbuffer (multisampled or not), six renderbuffers
// (one per cube face) or nothing (the dummies standing for a missing buffer or for the
// shell's back buffer), the maps from engine surface formats to GL internal formats,
// the device's cache of framebuffer objects keyed by their attachments (with the
// single-sample renderbuffers that read-back resolves into), and the entry points
// through which the shell hands its own GL texture, renderbuffers and framebuffer to
// the device. Main thread, the device's context current.
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

enum RenderSurfaceKindGLES30 : int32_t
{
    kSurfaceKindTexture2D = 0,
    kSurfaceKindTextureCube = 1,
    kSurfaceKindRenderBuffer = 2,
    kSurfaceKindRenderBufferCube = 3,
    kSurfaceKindDummy = 4,
};

// The device part of every OpenGL ES 3 surface. Surfaces cross the device interface as
// RenderSurfaceHandle (the RenderSurfaceBase part) and are destroyed through their
// virtual destructor.
class RenderSurfaceGLES30 : public RenderSurfaceBase
{
public:
    ~RenderSurfaceGLES30() override = default;
    RenderSurfaceGLES30(const RenderSurfaceGLES30&) = delete;
    RenderSurfaceGLES30& operator=(const RenderSurfaceGLES30&) = delete;

    // Attach to the bound GL_FRAMEBUFFER as colour attachment `index`, or as depth (and
    // stencil for the depth-stencil formats). Cube surfaces attach the face given
    // (clamped to 0..5); the others ignore it.
    virtual void AttachColor(int index, int cubeFace) const = 0;
    virtual void AttachDepthStencil(int cubeFace) const = 0;

    int32_t surfaceKind = kSurfaceKindDummy;
    GLenum internalFormat = 0;
    uint32_t pendingDiscard = 0; // bit 0: invalidate at the next bind of a framebuffer holding it

protected:
    // The base part starts empty (no texture id, no colour, not the back buffer), then
    // takes the size and sample count.
    RenderSurfaceGLES30(int32_t kind, GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount);
    // Whether the destructor may delete the GL storage: not for the shell's own objects
    // (an adopted renderbuffer, a texture made without storage, a back-buffer surface).
    bool OwnsGLObjects() const { return ownsStorage && !backBuffer; }
    bool ownsStorage = true;
};

// Over a 2D texture: the id's GL texture (a new name entered in the texture-id map when
// it has none); without storage the texture is the caller's. The destructor deletes
// the texture through the device.
class RenderTexture2DGLES30 final : public RenderSurfaceGLES30
{
public:
    RenderTexture2DGLES30(int textureID, GLenum internalFormat, int width, int height, bool noStorage);
    ~RenderTexture2DGLES30() override;
    void AttachColor(int index, int cubeFace) const override;
    void AttachDepthStencil(int cubeFace) const override;
};

// Over a cube-map texture: level 0 of every face gets storage; the texture stays bound
// on unit 0. The destructor deletes the texture too, as the 2D surface does: nothing
// else owns it.
class RenderTextureCubeGLES30 final : public RenderSurfaceGLES30
{
public:
    RenderTextureCubeGLES30(int textureID, GLenum internalFormat, int width, int height);
    ~RenderTextureCubeGLES30() override;
    void AttachColor(int index, int cubeFace) const override;
    void AttachDepthStencil(int cubeFace) const override;
};

// A renderbuffer adopting `existingName`, or with storage of its own (samples 2 and
// more: multisampled). The destructor deletes a renderbuffer it made.
class RenderBufferGLES30 final : public RenderSurfaceGLES30
{
public:
    RenderBufferGLES30(GLenum internalFormat, int width, int height, int samples, GLuint existingName);
    ~RenderBufferGLES30() override;
    void AttachColor(int index, int cubeFace) const override;
    void AttachDepthStencil(int cubeFace) const override;

    GLuint renderbufferName = 0;
};

// Six renderbuffers of its own, one per cube face in the order +X, -X, +Y, -Y, +Z, -Z;
// each face attaches itself.
class RenderBufferCubeGLES30 final : public RenderSurfaceGLES30
{
public:
    RenderBufferCubeGLES30(GLenum internalFormat, int width, int height, int samples);
    ~RenderBufferCubeGLES30() override;
    void AttachColor(int index, int cubeFace) const override;
    void AttachDepthStencil(int cubeFace) const override;

    RenderBufferGLES30* faces[6] = {};
};

// Stands for a missing buffer or the shell's back buffer: attaches nothing, owns nothing.
class DummyRenderSurfaceGLES30 final : public RenderSurfaceGLES30
{
public:
    DummyRenderSurfaceGLES30(int width, int height);
    void AttachColor(int, int) const override {}
    void AttachDepthStencil(int) const override {}
};

// ---- format maps ----

// The GL internal format of a colour render-texture format (above 19: GL_RGBA8).
GLenum GetColorSurfaceFormatGLES30(int renderTextureFormat);
// The GL internal format of a depth surface of the depth-buffer format (0 none, 1 16-bit,
// 2 24-bit; above 2: 0), and of a shadow-map texture of it.
GLenum GetDepthSurfaceFormatGLES30(int depthFormat);
GLenum GetShadowMapFormatGLES30(int depthFormat);
// The pixel-transfer format and type storage of the internal format is specified with
// (0 and 0 for formats outside the OpenGL ES 3.0 table).
void GetTransferFormatGLES30(GLenum internalFormat, GLenum& format, GLenum& type);
// The internal format matching the colour bits of the bound framebuffer (GL_RGBA4,
// GL_RGB5_A1, GL_RGB565, GL_RGB8, GL_RGBA8; 0 for anything else).
GLenum GetBoundFramebufferColorFormatGLES30();

// The attachments of a framebuffer; colours beyond the count take no part in the order.
struct FramebufferKeyGLES30
{
    int colorCount = 0;
    RenderSurfaceGLES30* colors[4] = {};
    RenderSurfaceGLES30* depth = nullptr;
    int cubeFace = -1;
    bool operator<(const FramebufferKeyGLES30& other) const;
};

struct FramebufferGLES30
{
    GLuint name = 0; // 0: the window system's framebuffer
    FramebufferKeyGLES30 key;
    // Made by the cache (deleted with the record); an adopted name stays the shell's.
    bool owned = false;
    bool UsesSurface(const RenderSurfaceBase* surface) const;
    // The first colour index with a surface; -1 when there is none.
    int FindFirstColorAttachment() const;
};

// The status name of a framebuffer status ("unknown error" beyond the table).
const char* FramebufferStatusNameGLES30(GLenum status);

class FramebufferCacheGLES30
{
public:
    FramebufferCacheGLES30() = default;
    ~FramebufferCacheGLES30() { Clear(); }
    FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
    FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

    // The record of the key; a new one adopts `existingName`, or (-1) gets a GL
    // framebuffer with the key's attachments, its completeness reported once.
    FramebufferGLES30* GetFramebuffer(const FramebufferKeyGLES30& key, int64_t existingName);
    // A single-sample renderbuffer of the format and size, made on first request.
    RenderBufferGLES30* GetRenderBuffer(GLenum internalFormat, int width, int height);
    // A framebuffer over the cached renderbuffers of the formats (0: none) and size.
    FramebufferGLES30* GetRenderBufferFramebuffer(GLenum colorFormat, GLenum depthFormat, int width, int height);
    // Drops every record that uses the surface, deleting its framebuffer.
    void RemoveSurface(const RenderSurfaceBase* surface);
    // Deletes every framebuffer and renderbuffer of the cache.
    void Clear();
    // The context is gone: forgets every GL name, then clears without deleting.
    void ForgetAll();

    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }
    size_t GetRenderBufferCount() const { return m_RenderBuffers.size(); }

private:
    std::map<FramebufferKeyGLES30, std::unique_ptr<FramebufferGLES30>> m_Framebuffers;
    std::map<std::tuple<GLenum, int, int>, RenderBufferGLES30*> m_RenderBuffers;
};

// ---- the shell's entry points for OpenGL ES 3 contexts ----

// A surface over the shell's GL texture (when not 0) or renderbuffer (0: one of its
// own). The texture id is the previous surface's, else a new one; the texture-id map
// gets the texture name. The previous surface stays its owner's to destroy.
RenderSurfaceBase* CreateBackBufferColorSurfaceGLES30(RenderSurfaceBase* previous, uint32_t texture,
                                                      uint32_t renderbuffer, int width, int height, bool color32,
                                                      int samples, bool backBuffer);
RenderSurfaceBase* CreateBackBufferDepthSurfaceGLES30(RenderSurfaceBase* previous, uint32_t texture,
                                                      uint32_t renderbuffer, int width, int height, bool depth24,
                                                      int samples, bool backBuffer);
// Removes the surface from the device's framebuffers and frees it; null is ignored.
void DestroyBackBufferSurfaceGLES30(RenderSurfaceBase* surface);
// The pair maps to the shell's framebuffer: nothing is attached or queried. The shell
// makes its surfaces while the device is being created; a registration without a
// device waits for the device's framebuffer cache.
void RegisterBackBufferFramebufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// The device's cache takes the waiting registrations (when it is made).
void TakePendingBackBufferFramebuffersGLES30(FramebufferCacheGLES30& cache);
// The pair's framebuffer becomes the device's back buffer; the dummy back-buffer
// surfaces take the pair's sizes.
void SetBackBufferSurfacesGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// SetBackBufferSurfacesGLES30, then binds the back buffer.
void SetAndBindBackBufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Binds the device's back-buffer framebuffer with the single draw buffer 0.
void BindBackBufferFramebufferGLES30();

// The two dummy back-buffer surfaces (made on first use, alive for the process).
DummyRenderSurfaceGLES30* DummyColorSurfaceGLES30();
DummyRenderSurfaceGLES30* DummyDepthSurfaceGLES30();
