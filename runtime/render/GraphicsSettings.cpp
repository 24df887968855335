/*
 * Registers the rendering classes with the object system and ties the camera registry to the
 * culling scene. RegisterRenderClasses() hands over, for each class, its ID and the callbacks that
 * record, initialise and clean it up. The callbacks of GraphicsSettings do more than serve that
 * class: its initialisation creates the camera registry and installs two hooks through which the
 * registry reaches the culling scene, and its clean-up destroys the registry. The remaining code
 * gives GraphicsSettings its serialisation, reset and lookup.
 */
#include "runtime/render/GraphicsSettings.h"

#include "runtime/render/Renderer.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderExtras.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/SkinnedMeshRenderer.h"
#include "runtime/render/Projector.h"
#include "runtime/render/Skybox.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/render/culling/LODGroup.h"
#include "runtime/render/culling/OcclusionPortal.h"
#include "runtime/render/culling/SceneSettings.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Shader.h"

void GraphicsSettings::Reset()
{
    Super::Reset();
}

// Pairs with DECLARE_OBJECT_TRANSFER_SLOTS() in the class. The fields and their order are set by
// the Transfer() template in the header, so a new saved field is added there.
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::RegisterClass()
{
    RegisterClassRecordOf<GraphicsSettings>("GraphicsSettings", false);
}

GraphicsSettings* GetGraphicsSettings()
{
    // The cast answers null both for an empty slot and for a manager of another type, so one null
    // check is enough for callers.
    return dynamic_cast<GraphicsSettings*>(GetManagerInSlot(kGraphicsSettingsSlot));
}

namespace
{
// The camera registry's render loops let the culling scene age its visibility (once a
// frame) before a camera and carry out the removals deferred while it culled.
void ApplyCullingSceneVisibilityReset()
{
    // The scene is looked up on each call instead of being kept, so the hook stays valid while
    // culling scenes come and go, and does nothing when there is none.
    if (CullingScene* scene = GetCullingScenePtr())
        scene->ApplyPendingVisibilityReset();
}

// Removals asked for during culling wait until this hook runs, since taking nodes out at once
// would change the scene under the cull that is walking it.
void ApplyCullingSceneRemovals()
{
    if (CullingScene* scene = GetCullingScenePtr())
        scene->ApplyPendingRemovals();
}

// Runs as the class initialisation of GraphicsSettings. Code that joins the camera registry, such
// as HaloManager::PostLoad(), finds none before this has run.
void InitGraphicsSettingsClass()
{
    CreateCameraRegistry();
    // The whole hook table is copied, two entries are changed and the table is written back.
    // Starting from an empty table would wipe the hooks set by other code.
    CameraRegistryHooks hooks = GetCameraRegistryHooks();
    hooks.applyPendingVisibilityReset = &ApplyCullingSceneVisibilityReset;
    hooks.applyPendingRemovals = &ApplyCullingSceneRemovals;
    SetCameraRegistryHooks(&hooks);
}

// Objects that outlive the registry must ask for it through GetCameraRegistryPtr() and accept
// null, as the HaloManager destructor does.
void CleanupGraphicsSettingsClass()
{
    DestroyCameraRegistry();
}

// Class clean-ups with nothing to do. What these classes' initialisations register (the
// message handlers, the renamed fields) goes with the message table and the rename
// table at shut-down; the classes keep nothing else of their own.
void CleanupCameraClass() {}
void CleanupMeshFilterClass() {}
void CleanupProjectorClass() {}
void CleanupLODGroupClass() {}

// Occlusion areas and light probes register no handlers and keep no class state: their
// initialisation and clean-up have nothing to do.
void InitOcclusionAreaClass() {}
void CleanupOcclusionAreaClass() {}
void InitLightProbesClass() {}
void CleanupLightProbesClass() {}
} // namespace

// The arguments after the class ID are, in order, the callbacks for the class record,
// initialisation, graphics initialisation and clean-up. Null stands for a step the class does not
// have. A new rendering class needs an entry here or in one of the two helpers called below.
void RegisterRenderClasses()
{
    RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClass, &InitGraphicsSettingsClass,
                           nullptr, &CleanupGraphicsSettingsClass);
    RegisterClassCallbacks(Camera::kClassID, &Camera::RegisterClass, &Camera::InitClass, nullptr,
                           &CleanupCameraClass);
    RegisterClassCallbacks(SceneSettings::kClassID, &SceneSettings::RegisterClass, &SceneSettings::InitClass, nullptr,
                           &SceneSettings::CleanupClass);
    // RenderSettings and Renderer are the two classes registered directly here that fill the
    // graphics initialisation argument; the others pass null for it.
    RegisterClassCallbacks(RenderSettings::kClassID, &RenderSettings::RegisterClass, &RenderSettings::InitClass,
                           &RenderSettings::InitGraphics, &RenderSettings::CleanupClass);
    // Lights are registered by their own helper, so changes to their callbacks are made there.
    RegisterLightClass();
    // Three nulls mean that the class needs nothing beyond its class record.
    RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(LightProbes::kClassID, &LightProbes::RegisterClass, &InitLightProbesClass, nullptr,
                           &CleanupLightProbesClass);
    RegisterClassCallbacks(LightProbeGroup::kClassID, &LightProbeGroup::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Skybox::kClassID, &Skybox::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Projector::kClassID, &Projector::RegisterClass, &Projector::InitClass, nullptr,
                           &CleanupProjectorClass);
    RegisterClassCallbacks(OcclusionArea::kClassID, &OcclusionArea::RegisterClass, &InitOcclusionAreaClass, nullptr,
                           &CleanupOcclusionAreaClass);
    RegisterClassCallbacks(OcclusionPortal::kClassID, &OcclusionPortal::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(LODGroup::kClassID, &LODGroup::RegisterClass, &LODGroup::InitClass, nullptr,
                           &CleanupLODGroupClass);
    RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClass, &Renderer::InitClass, &Renderer::InitGraphics,
                           &Renderer::CleanupClass);
    RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MeshFilter::kClassID, &MeshFilter::RegisterClass, &MeshFilter::InitClass, nullptr,
                           &CleanupMeshFilterClass);
    // MeshRenderer has an initialisation but passes null for clean-up, where MeshFilter passes an
    // empty function; neither has any clean-up work.
    RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, &MeshRenderer::InitClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass,
                           &SkinnedMeshRenderer::InitClass, nullptr, &SkinnedMeshRenderer::CleanupClass);
    RegisterClassCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, &SpriteRenderer::InitClass,
                           nullptr, &SpriteRenderer::CleanupClass);
    RegisterRenderExtrasClasses();
}
