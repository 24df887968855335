#pragma once
// Engine render surfaces over OpenGL ES objects that the application shell owns
// (its screen renderbuffers, target textures and multisample buffers), the
// framebuffer each colour/depth pair is drawn through, the back buffer, and the
// map from engine texture ids to GL texture names. The least the shell's rendering
// surface needs until the OpenGL ES devices take these over. Main thread, with the
// context of the surfaces current.
#include <cstdint>

enum RenderSurfaceFormat
{
    kSurfaceFormatARGB32 = 0,
    kSurfaceFormatRGB565 = 1,
    kSurfaceFormatDepth16 = 2,
    kSurfaceFormatDepth24 = 3,
};

struct RenderSurfaceBase
{
    int textureID = 0;          // engine texture id (colour surfaces)
    uint32_t glTexture = 0;     // GL texture name, 0 for none
    uint32_t glRenderbuffer = 0; // GL renderbuffer name, 0 for none
    int width = 0;
    int height = 0;
    int samples = 1;
    int format = kSurfaceFormatARGB32;
    bool colorSurface = true;
    bool backBuffer = false;
};

// A new surface (a new texture id for a new colour surface), or the given one
// re-initialised in place. The texture name is recorded under the texture id.
RenderSurfaceBase* CreateColorRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is32Bit, int samples, bool backBuffer);
RenderSurfaceBase* CreateDepthRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is24Bit, int samples, bool backBuffer);
// Frees the surface and forgets its framebuffer pairs; nothing for null.
void DestroyRenderSurfaceGLES(RenderSurfaceBase* surface);

// The pair is drawn through that framebuffer (a null surface stands for none).
void RegisterSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth,
                                    uint32_t framebuffer);
// The framebuffer recorded for the pair; 0 when none is.
uint32_t FindSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);

// The pair becomes the back buffer (its framebuffer is looked up).
void AttachBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// AttachBackBufferGLES, then binds the pair's framebuffer as the current target.
void SetBackBufferSurfacesGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth);
RenderSurfaceBase* GetBackBufferColorSurface();
RenderSurfaceBase* GetBackBufferDepthSurface();
uint32_t GetBackBufferFramebuffer();

// The engine-texture-id-to-GL-name map (insert or replace); ids come from CreateTextureID.
void MapTextureIdGLES(int textureID, uint32_t glTexture);
// 0 when the id is not mapped.
uint32_t LookupTextureIdGLES(int textureID);

// Forgets the back buffer, the framebuffer pairs and the texture-id map (tests, and a
// new main context).
void ResetRenderSurfacesGLES();
