#pragma once
// Render surfaces over OpenGL ES objects: the colour and depth surfaces of render
// textures, and the ones the application shell registers for its screen buffers
// (its renderbuffers, target textures and multisample buffers); the render-target
// sets they form, the framebuffer cached per set, the back buffer, and the pending
// and bound target sets of the OpenGL ES 2 device. Texture names live in the device
// base's texture-id map. Main thread, with the context of the surfaces current.
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <cstdint>

// Colour formats are render-texture formats; depth formats are 0 none, 1 16-bit, 2 24-bit.
enum RenderSurfaceFormat
{
    kSurfaceFormatARGB32 = 0,
    kSurfaceFormatRGB565 = 4,
    kSurfaceFormatDepth16 = 1,
    kSurfaceFormatDepth24 = 2,
};

// Flags of a surface.
enum RenderSurfaceFlags
{
    kSurfaceMipMaps = 1 << 1,
    kSurfaceSRGB = 1 << 2,
    kSurfaceShadowCompare = 1 << 3,
    kSurfaceAutoMipMaps = 1 << 7,
};

struct RenderSurfaceBase
{
    // Device surfaces derive from this record and are destroyed through it, so the
    // destructor is virtual (a polymorphic surface freed as the base would otherwise
    // free the wrong address).
    virtual ~RenderSurfaceBase() = default;
    // Shared by every device.
    int textureID = 0; // engine texture id; 0 for renderbuffer surfaces
    int width = 0;
    int height = 0;
    int samples = 1;
    int flags = 0;
    // A recording device's stand-in for a surface of the real device behind it
    // (ClientDeviceRenderSurface), which names its real surface; false for every
    // surface a real device or the shell makes.
    bool recordingProxy = false;
    // The OpenGL ES record.
    bool colorSurface = true;
    bool backBuffer = false; // belongs to the shell, never destroyed by the device
    bool shouldDiscard = false;
    bool shouldClear = false;
    uint32_t glTexture = 0;      // GL texture name, 0 for none
    uint32_t glRenderbuffer = 0; // GL renderbuffer name, 0 for none
    // The GLES context generation (GlesSharedState) the surface's renderbuffer was
    // made in: one made before a context loss is not deleted.
    uint32_t glContextGeneration = 0;
    int format = kSurfaceFormatARGB32;
    int dimension = kTexDim2D; // colour surfaces
    bool hasStencil = false;   // depth surfaces
};

// What the framebuffer cache is keyed by: four colours (null beyond the count), the
// depth surface, the count, the mip level and the cube face (-1 none).
struct RenderTargetSetGLES
{
    const RenderSurfaceBase* colors[4] = {};
    const RenderSurfaceBase* depth = nullptr;
    int colorCount = 1;
    int mipLevel = 0;
    int cubeFace = -1;
    bool operator<(const RenderTargetSetGLES& other) const;
    bool operator==(const RenderTargetSetGLES& other) const;
};

// ---- the shell's interface (OpenGL ES 1 and 2 contexts) ----

// A new surface (a new texture id for a new colour surface), or the given one
// re-initialised in place. The texture name is recorded under the texture id.
RenderSurfaceBase* CreateColorRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is32Bit, int samples, bool backBuffer);
RenderSurfaceBase* CreateDepthRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is24Bit, int samples, bool backBuffer);
// Frees the surface and forgets its framebuffers; nothing for null.
void DestroyRenderSurfaceGLES(RenderSurfaceBase* surface);
// The pair is drawn through that framebuffer (a null surface stands for none).
void RegisterSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth,
                                    uint32_t framebuffer);
// The framebuffer recorded for the pair; 0 when none is.
uint32_t FindSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
// The pair becomes the back buffer (its framebuffer is looked up).
void AttachBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// AttachBackBufferGLES, then makes the pair the current target: both marked to be
// cleared on their next binding, bound by the device at its next use (bound at once
// when there is no device).
void SetBackBufferSurfacesGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth);
RenderSurfaceBase* GetBackBufferColorSurface();
RenderSurfaceBase* GetBackBufferDepthSurface();
uint32_t GetBackBufferFramebuffer();

// The engine texture id's GL texture (the device base's texture-id map).
void MapTextureIdGLES(int textureID, uint32_t glTexture);
// 0 when the id is not mapped.
uint32_t LookupTextureIdGLES(int textureID);

// Forgets the back buffer, the framebuffer cache, the target sets and the texture-id
// entries of shell surfaces (tests, and a new main context).
void ResetRenderSurfacesGLES();

// ---- the device's target state ----

// The placeholders of sets without a colour or depth surface.
const RenderSurfaceBase* DummyColorSurfaceGLES();
const RenderSurfaceBase* DummyDepthSurfaceGLES();
RenderTargetSetGLES DefaultTargetSetGLES();
RenderTargetSetGLES& CurrentTargetSetGLES();
RenderTargetSetGLES& BoundTargetSetGLES();
bool& BoundIsCurrentGLES();
// The back buffer's information, read once (the device's CaptureBackBufferInfo, or the
// shell's activation of its surfaces, which gives it without asking GL): whether it
// was read and the colour format (a RenderTextureFormat: 0 ARGB32, 4 RGB565,
// 5 ARGB4444, 6 ARGB1555).
bool& BackBufferInfoCapturedGLES();
int BackBufferColorFormatGLES();
void SetBackBufferColorFormatGLES(int format);
// A surface's format as the recording proxy reports it: the captured back-buffer
// format for null and back-buffer surfaces, else the surface's own.
int GetSurfaceFormatGLES(const RenderSurfaceBase* surface);
// The cached framebuffer of a set; null when none is cached.
const uint32_t* FindCachedFramebufferGLES(const RenderTargetSetGLES& set);
void CacheFramebufferGLES(const RenderTargetSetGLES& set, uint32_t framebuffer);
// Visits every cached set; the visitor returns true to drop the entry.
void ForEachCachedFramebufferGLES(bool (*visit)(const RenderTargetSetGLES& set, uint32_t framebuffer, void* user),
                                  void* user);
// Empties the cache without deleting framebuffers (the context that had them is gone).
void ForgetCachedFramebuffersGLES();
