#include "runtime/render/GraphicsSettings.h"

#include "runtime/render/Renderer.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Shader.h"

void GraphicsSettings::Reset()
{
    Super::Reset();
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::RegisterClass()
{
    RegisterClassRecordOf<GraphicsSettings>("GraphicsSettings", false);
}

GraphicsSettings* GetGraphicsSettings()
{
    return dynamic_cast<GraphicsSettings*>(GetManagerInSlot(kGraphicsSettingsSlot));
}

namespace
{
// The camera registry's render loops let the culling scene carry out the removals
// deferred while a camera culled.
void ApplyCullingSceneRemovals()
{
    if (CullingScene* scene = GetCullingScenePtr())
        scene->ApplyPendingRemovals();
}

void InitGraphicsSettingsClass()
{
    CreateCameraRegistry();
    CreateCullingScene();
    CameraRegistryHooks hooks = GetCameraRegistryHooks();
    hooks.applyPendingRemovals = &ApplyCullingSceneRemovals;
    SetCameraRegistryHooks(&hooks);
}

void CleanupGraphicsSettingsClass()
{
    DestroyCullingScene();
    DestroyCameraRegistry();
}
} // namespace

void RegisterRenderClasses()
{
    RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClass, &InitGraphicsSettingsClass,
                           nullptr, &CleanupGraphicsSettingsClass);
    RegisterClassCallbacks(Camera::kClassID, &Camera::RegisterClass, &Camera::InitClass, nullptr, nullptr);
    RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClass, &Renderer::InitClass, nullptr,
                           &Renderer::CleanupClass);
    RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MeshFilter::kClassID, &MeshFilter::RegisterClass, &MeshFilter::InitClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, &MeshRenderer::InitClass,
                           nullptr, nullptr);
}
