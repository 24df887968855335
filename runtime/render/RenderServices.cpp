/*
 * Connects the cameras, the culling scene and the skinning pass to the player loop, the GUI layer
 * and the render targets through tables of function pointers, which InstallRenderServices fills.
 * The functions that need the camera registry, the scene or the device look it up at each call
 * instead of keeping a pointer. When it does not exist they do nothing or return false, so they
 * can be called before it is created and after it is gone.
 */
#include "runtime/render/RenderServices.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/SkinnedMeshRenderer.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/culling/CullingScene.h"

#include <algorithm>

namespace
{
// Early in the frame: the renderers seen only in the previous frame hear they became
// invisible (the first camera does it when the loop did not).
void AgeCullingVisibility()
{
    if (CullingScene* scene = GetCullingScenePtr())
        scene->ApplyPendingVisibilityReset();
}

// End of frame: the frame's intermediate renderers go.
void CullingEndOfFrame()
{
    if (CullingScene* scene = GetCullingScenePtr())
        scene->EndOfFrame();
}

void RenderOffscreen()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RenderOffscreenCameras();
}

void RenderOnscreen()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RenderOnscreenCameras();
}

bool GUILayerCameraOf(GameObject& gameObject, GUILayerCamera& out)
{
    // The static_cast relies on the lookup being by exact class: a result that is not null is a
    // Camera.
    auto* camera = static_cast<Camera*>(gameObject.FindComponentOfExactClass(Camera::kClassID));
    if (!camera)
        return false;
    out.cullingMask = camera->GetCullingMask();
    const Rectf rect = camera->GetPixelRect(true);
    out.pixelRect = GUIRect{rect.x, rect.y, rect.width, rect.height};
    return true;
}

// The registry's current camera, for screen-sized temporary textures and grabs.
bool CurrentCameraInfo(RenderingCameraInfo& out)
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    // A missing registry and a missing current camera end the same way: false, with out left as it
    // was.
    Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!camera)
        return false;
    const Rectf pixels = camera->GetPixelRect(false);
    out.pixelRect[0] = pixels.x;
    out.pixelRect[1] = pixels.y;
    out.pixelRect[2] = pixels.width;
    out.pixelRect[3] = pixels.height;
    // This rectangle is the viewport the registry has in use now, which need not equal the
    // camera's own pixel rectangle written above.
    std::copy(registry->GetCurrentViewport(), registry->GetCurrentViewport() + 4, out.renderRect);
    out.hdr = camera->UsesHDR();
    std::copy(camera->GetProjectionMatrix().GetPtr(), camera->GetProjectionMatrix().GetPtr() + 16, out.projection);
    return true;
}

void CurrentPixelRect(int out[4])
{
    // Without a registry the four values stay as the caller set them, and no result tells the
    // caller so.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        std::copy(registry->GetCurrentViewport(), registry->GetCurrentViewport() + 4, out);
}

void FlipRect(int rect[4])
{
    if (!HasGfxDevice())
        return;
    RectInt r{rect[0], rect[1], rect[2], rect[3]};
    // The helper flips a RectInt in place, so the four integers are moved into one and copied back
    // afterwards.
    FlipScreenRectY(CurrentGfxDevice(), r);
    rect[0] = r.x;
    rect[1] = r.y;
    rect[2] = r.width;
    rect[3] = r.height;
}

// The frame's skinning pass, after the late updates and before the cameras.
void RunFrameSkinning()
{
    SkinnedMeshRenderer::RunSkinningForAll(1);
}

void WindowSize(float& width, float& height)
{
    // No camera is passed, so the rectangle is the window's own.
    const Rectf window = GetCameraOrWindowRect(nullptr);
    width = window.width;
    height = window.height;
}
} // namespace

void InstallRenderServices()
{
    AddClassRegistration(&RegisterRenderClasses);
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.renderOffscreenCameras = &RenderOffscreen;
    services.renderOnscreenCameras = &RenderOnscreen;
    services.flushRendererUpdates = &FlushRendererUpdates;
    services.runSkinningForAll = &RunFrameSkinning;
    services.cullingAgeVisibility = &AgeCullingVisibility;
    services.cullingEndOfFrame = &CullingEndOfFrame;
    const GUILayerHooks hooks{&GUILayerCameraOf, &WindowSize};
    SetGUILayerHooks(&hooks);
    const RenderTargetCameraHooks cameraHooks{&CurrentCameraInfo, &CurrentPixelRect, &FlipRect};
    SetRenderTargetCameraHooks(&cameraHooks);
}
