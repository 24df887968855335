#pragma once
// The OpenGL ES side of a display's rendering surface: the extension probe, the four
// groups of GL objects of a display (system surface on the view's GL layer, target
// surface at rendering resolution, multisample buffer, shared depth buffer), the
// engine render surfaces that wrap them, and the per-frame work (back buffer,
// multisample resolve, stretch to the screen buffer, discards, present). Main thread.
#include "Classes/Vanta/DisplayManager.h"

namespace plat
{
class GLContext;
}

// Process-wide flags set by InitRenderingGLES.
extern bool supportsDiscard;
extern bool supportsMSAA;
extern bool supportsPackedDepthStencil;

void InitRenderingGLES();
void CreateSystemSurfaceGLES(VantaDisplaySurfaceGLES* surface);
void DestroySystemSurfaceGLES(VantaDisplaySurfaceGLES* surface);
void CreateTargetSurfaceGLES(VantaDisplaySurfaceGLES* surface);
void DestroyTargetSurfaceGLES(VantaDisplaySurfaceGLES* surface);
void CreateDepthBufferGLES(VantaDisplaySurfaceGLES* surface);
void DestroyDepthBufferGLES(VantaDisplaySurfaceGLES* surface);
void CreateEngineBuffersGLES(VantaDisplaySurfaceGLES* surface);
void DestroyEngineBuffersGLES(VantaDisplaySurfaceGLES* surface);
void PrepareFrameGLES();
void PreparePresentGLES(VantaDisplaySurfaceGLES* surface);
void PresentGLES(VantaDisplaySurfaceGLES* surface);
void BlitTargetToSystemGLES(uint32_t texture, uint32_t targetWidth, uint32_t targetHeight, uint32_t systemWidth,
                            uint32_t systemHeight);
// Prints "OpenGLES error 0x%04X in %s:%i\n" when glGetError reports one.
void ReportGLError(const char* file, int line);

// For the scope the main thread holds the real device's context when a threaded
// recording device stands in front of it (its render thread waits meanwhile); the
// shell's own GL work (back buffer, surfaces, resolve, present and the host's
// read-back) runs inside one. Nothing otherwise. Nests.
class ScopedRealDeviceContext
{
public:
    ScopedRealDeviceContext();
    ~ScopedRealDeviceContext();
    ScopedRealDeviceContext(const ScopedRealDeviceContext&) = delete;
    ScopedRealDeviceContext& operator=(const ScopedRealDeviceContext&) = delete;

private:
    class GfxDeviceClient* m_Client;
};

// Makes the context current for the scope and restores the previous one after.
class ScopedCurrentContext
{
public:
    explicit ScopedCurrentContext(plat::GLContext* context);
    ~ScopedCurrentContext();
    ScopedCurrentContext(const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

private:
    plat::GLContext* m_Previous;
    plat::GLContext* m_Context;
};

// The main OpenGL ES context made at launch by the rendering-API choice.
bool CreateEaglContext(int api);
plat::GLContext* GetMainEaglContext();
// A context of the share context's API in its share group; without one the API starts
// at 3 (system 7.0+) or 2 and goes down to 2 while IsGraphicsApiAllowed accepts it.
std::shared_ptr<plat::GLContext> CreateDisplayEaglContext(const plat::GLContext* share);
// Forgets the main context (tests).
void ReleaseMainEaglContext();

// The graphics device's start on the shell's side. The main display gets its record
// and its context (`initRendering`); the rendering size is the main display's screen
// size; the main context is made current. False without a main context.
bool InitMainDisplayRendering(int* width, int* height);
// The OpenGL ES device's preparation while it is created: InitMainDisplayRendering,
// then the main display's context made current and the window rectangle set to the
// rendering size. False without a main context.
bool InitGLESContext(int api);
// The shell's graphics-device start: the device of the chosen OpenGL ES level.
bool InitializeShellGfxDevice();
// The engine's side of the display surfaces: the OpenGL ES 3 device's entry points for
// an OpenGL ES 3 choice once that device is asked for (its creation prepares the display
// through InitGLESContext), else the OpenGL ES 2 ones.
bool EngineUsesGLES3Device();
// The pair becomes the engine's back buffer; the Set form also binds it.
void AttachEngineBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetEngineBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void DestroyEngineSurface(RenderSurfaceBase* surface);
// Installs what the graphics layer and the engine's present call of the shell: the
// device's context preparation, context ownership and loss queries, the present
// handler (callbackPresent) and the device start.
void InstallGlesDeviceHooks();

// The frame drawn while the engine has no graphics device: the main display's back
// buffer is cleared to this colour and presented.
extern const float kNoDeviceClearColor[4];
void PresentFrameWithoutDevice();
