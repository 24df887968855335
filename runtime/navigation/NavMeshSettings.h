#pragma once
// The scene's navigation settings (level manager slot 21): the NavMesh asset whose mesh
// the crowd is bound to once it loads, and the operations on the scene mesh's baked
// connections that off-mesh links use (each fails without settings or a mesh).
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"

class NavMeshSettings : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 196;

    NavMeshSettings(MemoryLabel label, int mode);
    ~NavMeshSettings() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_NavMesh, "m_NavMesh");
    }

    NavMesh* GetNavMeshAsset() const;
    void SetNavMeshAsset(NavMesh* mesh) { m_NavMesh = PPtr<NavMesh>(mesh); }
    dtNavMesh* GetSceneMesh() const;

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

private:
    PPtr<NavMesh> m_NavMesh;
};

NavMeshSettings* GetNavMeshSettings();
// Through the level's settings and its mesh; false without either.
bool SetOffMeshUserId(dtPolyRef ref, uint32_t userId);
bool SetOffMeshCostOverride(dtPolyRef ref, float cost);
bool SetOffMeshActive(dtPolyRef ref, bool active);
dtNavMesh* GetSceneNavMesh();
