/*
 * Enters terrain as an optional module: installing hands over a callback, which in turn registers
 * an entry whose class function registers TerrainData first and then Tree.
 */
#include "runtime/terrain/TerrainModule.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/EngineModules.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/Tree.h"

namespace
{
// Fills the entry's second callback, for which this module has no work.
void DoNothing()
{
}

void RegisterTerrainModule()
{
    RegisterOptionalModule(OptionalModuleEntry{&RegisterTerrainClasses, &DoNothing});
}
} // namespace

void RegisterTerrainClasses()
{
    RegisterClassCallbacks(TerrainData::kClassID, &TerrainData::RegisterClass, &TerrainData::InitializeClass, nullptr,
                           &TerrainData::CleanupClass);
    RegisterClassCallbacks(Tree::kClassID, &Tree::RegisterClass, &Tree::InitializeClass, nullptr, nullptr);
}

void InstallTerrainModule()
{
    SetOptionalModuleRegistration(kTerrainModule, &RegisterTerrainModule);
}
