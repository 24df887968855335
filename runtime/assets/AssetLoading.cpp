#include "runtime/assets/AssetLoading.h"

#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/assets/PlayerSettings.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/TransferUtility.h"

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void PreloadData::RegisterClass()
{
    RegisterClassRecordOf<PreloadData>("PreloadData", false);
}

namespace
{
// The quality settings keep no class state: the initialisation and clean-up have nothing
// to do (the levels are applied when the manager loads).
void InitQualitySettingsClass() {}
void CleanupQualitySettingsClass() {}
// The player settings' initialisation records renamed fields and its graphics start applies
// the default cursor; nothing of them is left to undo at clean-up.
void CleanupPlayerSettingsClass() {}
} // namespace

void RegisterAssetClasses()
{
    RegisterClassCallbacks(AssetBundle::kClassID, &AssetBundle::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PreloadData::kClassID, &PreloadData::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(QualitySettings::kClassID, &QualitySettings::RegisterClass, &InitQualitySettingsClass,
                           nullptr, &CleanupQualitySettingsClass);
    RegisterClassCallbacks(ResourceManager::kClassID, &ResourceManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PlayerSettings::kClassID, &PlayerSettings::RegisterClass, &PlayerSettings::InitializeClass,
                           &PlayerSettings::InitializeGraphics, &CleanupPlayerSettingsClass);
}

namespace
{
// The engine's colour-space query: -1 without player settings.
int ActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->GetActiveColorSpace() : -1;
}
} // namespace

void InstallAssetLoading()
{
    AddClassRegistration(&RegisterAssetClasses);
    GetPlayerLoopServices().preloadQueueUpdate = &UpdatePreloadQueue;
    const PreloadQueueHooks hooks{&StopPreloadQueue, &DestroyPreloadQueue};
    SetPreloadQueueHooks(&hooks);
    // Other systems fill their own entries (the procedural materials' reload).
    GetTextureSystemHooks().getActiveColorSpace = &ActiveColorSpace;
}
