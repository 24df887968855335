#pragma once
// The terrain collider: one heightfield shape built on the kit heightfield of its terrain
// data's heightmap (asked for through the terrain module's interface), placed at the game
// object's position without its rotation or scale (on the actor of the rigid body above it
// when there is one, else on a static actor of its own), and optionally one static capsule per
// tree whose prototype prefab has a capsule collider. A trigger collider makes only the
// heightfield a trigger. It builds its shape again whenever the heightmap's heightfield
// is refreshed, and lets everything go when its terrain data is about to be destroyed.
#include "runtime/physics/Collider.h"
#include "runtime/terrain/Heightmap.h"

#include <vector>

class TerrainData;

class TerrainCollider : public Collider, public HeightmapCollider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 154;
    static constexpr uint32_t kMetaTerrainData = 1;

    TerrainCollider(MemoryLabel label, int mode);
    ~TerrainCollider() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    bool SupportsMaterial() const override { return false; }

    TerrainData* GetTerrainData() const;
    InstanceID GetTerrainDataID() const { return m_TerrainData.GetInstanceID(); }
    // A different asset (0: none) builds everything again; the same one does nothing.
    void SetTerrainData(InstanceID terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    const std::vector<kit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }

    // Releases the heightfield shape and the tree actors.
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;
    // "OnTerrainChanged": only the asset's destruction (exactly 256) releases everything.
    void OnTerrainChanged(int flags);
    // The heightmap's heightfield was made or reloaded.
    void HeightFieldRefreshed() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_TerrainData, "m_TerrainData", kMetaTerrainData);
        transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
    }

    static void RegisterClass();
    // The "OnTerrainChanged" handler and the heightfield and material hooks of the terrain.
    static void InitializeClass();
    static void CleanupClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override {}
    void UpdateShapePose() override;
    kit::Pose GetWorldPose() override;

private:
    void CreateTreeColliders();
    void ReleaseTreeColliders();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    std::vector<kit::Shape*> m_TreeShapes;
};
