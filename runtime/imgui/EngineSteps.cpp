/*
 * Connects the engine's start-up and shutdown table to the functions that do the work.
 * InstallEngineSteps only stores function pointers, so nothing is created or released until the
 * table's owner calls a step; the small wrappers add null checks or drop a result.
 */
#include "runtime/imgui/EngineSteps.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Screenshot.h"
#include "runtime/shaders/GrabPass.h"
#include "runtime/shaders/Shader.h"
#include "runtime/text/TextGeneratorCache.h"

namespace
{
void CreateTexturePool()
{
    // A test may have made one already; one pool either way.
    if (!GetTempRenderTexturePool())
        CreateTempRenderTexturePool();
}

void ReleaseTemporaryTextures()
{
    // Without a pool there is nothing to release, but the grab textures are forgotten either way.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->ReleaseAll();
    // The frame's grab textures were the pool's.
    ForgetGrabTextures();
}

void LoadErrorShader()
{
    // The returned shader is dropped; the call is made for its effect.
    Shader::GetErrorShader();
}

void FinishDeviceFrame()
{
    // Does nothing when there is no current device.
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->FinishRendering();
}

void FlushTextGenerators()
{
    TextGeneratorCache::FlushAll();
}
} // namespace

void InstallEngineSteps()
{
    // A reference to the shared table: a copy would leave the engine's own hooks unset.
    EngineStepHooks& steps = GetEngineStepHooks();
    steps.createTexturePool = &CreateTexturePool;
    steps.initGUIDispatcher = &InitGUIDispatcher;
    steps.createShaderState = &InitializeShaderSystem;
    steps.initializeBuiltinResources = &InitializeBuiltinResources;
    steps.loadErrorShader = &LoadErrorShader;
    steps.finishDeviceFrame = &FinishDeviceFrame;
    steps.flushTextGenerators = &FlushTextGenerators;
    steps.releaseTemporaryTextures = &ReleaseTemporaryTextures;
    steps.releaseShaderState = &ReleaseShaderSystem;
    steps.destroyTexturePool = &DestroyTempRenderTexturePool;
    steps.cleanupGUIDispatcher = &CleanupGUIDispatcher;
    steps.joinScreenshotThread = &JoinScreenshotThread;
}
