#pragma once
// The Metal side of a display's rendering surface: the layer's set-up, the offscreen
// colour, multisample, depth and stencil textures at rendering resolution, the engine
// render surfaces over them, and the per-frame work: numbering the frame and starting it
// on the main display, acquiring each display's drawable, stretching the target onto the
// drawable, presenting it and committing the frame's command buffer with a completion
// report. Main thread (the completion report runs on the stand-in's completion thread).
#include "Classes/Vanta/DisplayManager.h"
#include "platform/metal/Metal.h"

struct RenderSurfaceMetal;

// The Metal continuation of a display's record.
struct VantaDisplaySurfaceMTL : VantaDisplaySurfaceBase
{
    mtl::Ref<mtl::MetalLayer> layer;
    mtl::Ref<mtl::Device> device;
    mtl::Ref<mtl::CommandQueue> commandQueue;
    mtl::Ref<mtl::Drawable> drawable;
    mtl::Ref<mtl::Texture> systemColorTexture;
    mtl::Ref<mtl::Texture> targetColorTexture;
    mtl::Ref<mtl::Texture> targetAAColorTexture;
    mtl::Ref<mtl::Texture> depthTexture;
    mtl::Ref<mtl::Texture> stencilTexture;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0; // not used under Metal
};

void InitRenderingMTL();
void CreateSystemSurfaceMTL(VantaDisplaySurfaceMTL* surface);
void DestroySystemSurfaceMTL(VantaDisplaySurfaceMTL* surface);
void CreateTargetSurfaceMTL(VantaDisplaySurfaceMTL* surface);
void DestroyTargetSurfaceMTL(VantaDisplaySurfaceMTL* surface);
void CreateDepthBufferMTL(VantaDisplaySurfaceMTL* surface);
void DestroyDepthBufferMTL(VantaDisplaySurfaceMTL* surface);
void CreateEngineBuffersMTL(VantaDisplaySurfaceMTL* surface);
void DestroyEngineBuffersMTL(VantaDisplaySurfaceMTL* surface);
void PrepareFrameMTL();
void StartFrameMTL(VantaDisplaySurfaceMTL* surface);
void EndFrameMTL(VantaDisplaySurfaceMTL* surface);
void TeardownFrameMTL();
void PreparePresentMTL(VantaDisplaySurfaceMTL* surface);
void PresentMTL(VantaDisplaySurfaceMTL* surface);
void BlitTargetToSystemMTL(mtl::Texture* texture, uint32_t targetWidth, uint32_t targetHeight, uint32_t systemWidth,
                           uint32_t systemHeight);

// The pair becomes the engine's back buffer (the view's surface rebuild).
void AttachEngineBackBufferMTL(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The process-wide frame counter (PrepareFrameMTL increments it).
int GetMetalFrameCounter();
// Back to frame 0 (tests).
void ResetMetalFrameCounterForTests();

// The layer of a display's view under Metal: a CAMetalLayer made by name from the
// QuartzCore bundle, presenting to the given screen (null when the class is missing).
mtl::MetalLayer* MakeDisplayMetalLayer(const plat::Screen* screen);

// Installs what the Metal device asks of the shell: the framework bundle and the system
// device of the launch, the main display's set-up and command queue, the displays'
// frame start.
void InstallMetalDeviceHooks();
