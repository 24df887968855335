/*
 * Connects a level's NavMesh asset to the navigation manager. PostLoad makes sure that the asset's
 * mesh is built, then hands the mesh and its height query to the manager; the destructor makes the
 * manager let go of it again. The free functions look the settings up in their slot at each call,
 * so they follow whichever level is current.
 */
#include "runtime/navigation/NavMeshSettings.h"

#include "runtime/navigation/NavMeshManager.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"

NavMeshSettings::NavMeshSettings(MemoryLabel label, int mode) : LevelGameManager(label, mode)
{
}

NavMeshSettings::~NavMeshSettings()
{
    // The manager may already be gone, since CleanupClass destroys it separately.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->ReleaseMesh();
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

void NavMeshSettings::RegisterClass()
{
    RegisterClassRecordOf<NavMeshSettings>("NavMeshSettings", false);
}

void NavMeshSettings::InitializeClass()
{
    CreateNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    DestroyNavMeshManager();
}

NavMesh* NavMeshSettings::GetNavMeshAsset() const
{
    return m_NavMesh.Get();
}

dtNavMesh* NavMeshSettings::GetSceneMesh() const
{
    NavMesh* asset = GetNavMeshAsset();
    return asset ? asset->GetNavMesh() : nullptr;
}

void NavMeshSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    NavMeshManager* manager = GetNavMeshManager();
    NavMesh* asset = GetNavMeshAsset();
    // The asset builds its mesh once per read, at whichever post-load comes first.
    if (asset && !asset->IsRuntimeDataCurrent())
        asset->BuildRuntimeData();
    // Tested only after the build, so the asset's mesh is ready even when there is no manager to
    // take it.
    if (!manager)
        return;
    if (asset && asset->GetNavMesh())
        manager->LoadMesh(asset->GetNavMesh(), asset->GetHeightQuery());
    else
    {
        manager->ReleaseMesh();
        manager->LoadMesh(nullptr, nullptr);
    }
}

NavMeshSettings* GetNavMeshSettings()
{
    Object* object = GetManagerInSlot(kNavMeshSettingsSlot);
    // The slot yields a plain Object, so the class ID is checked before the downcast; an empty
    // slot or another class gives null.
    return object && object->GetClassID() == NavMeshSettings::kClassID ? static_cast<NavMeshSettings*>(object)
                                                                        : nullptr;
}

dtNavMesh* GetSceneNavMesh()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    return settings ? settings->GetSceneMesh() : nullptr;
}

bool SetOffMeshUserId(dtPolyRef ref, uint32_t userId)
{
    dtNavMesh* mesh = GetSceneNavMesh();
    return mesh && dtStatusSucceed(mesh->setOffMeshUserId(ref, userId));
}

bool SetOffMeshCostOverride(dtPolyRef ref, float cost)
{
    dtNavMesh* mesh = GetSceneNavMesh();
    return mesh && dtStatusSucceed(mesh->setOffMeshCostOverride(ref, cost));
}

bool SetOffMeshActive(dtPolyRef ref, bool active)
{
    dtNavMesh* mesh = GetSceneNavMesh();
    return mesh && dtStatusSucceed(mesh->setOffMeshActive(ref, active ? 1 : 0));
}
