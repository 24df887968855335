#include "runtime/render/RenderServices.h"

#include "runtime/objects/GameObject.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"

namespace
{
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
    auto* camera = static_cast<Camera*>(gameObject.FindComponentOfExactClass(Camera::kClassID));
    if (!camera)
        return false;
    out.cullingMask = camera->GetCullingMask();
    const Rectf rect = camera->GetPixelRect(true);
    out.pixelRect = GUIRect{rect.x, rect.y, rect.width, rect.height};
    return true;
}

void WindowSize(float& width, float& height)
{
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
    const GUILayerHooks hooks{&GUILayerCameraOf, &WindowSize};
    SetGUILayerHooks(&hooks);
}
