#pragma once
// The terrain asset: splat maps, tree prototypes and instances, detail patches and
// prototypes, and the heightmap, with the set of game objects that use it (told of its
// changes by "OnTerrainChanged"). Terrain components, colliders and renderers refer to
// it and never own it. A stream whose sizes disagree loads as an empty terrain.
#include "runtime/objects/NamedObject.h"
#include "runtime/terrain/Heightmap.h"
#include "runtime/terrain/TerrainDatabases.h"

#include <set>

class GameObject;

// The argument of "OnTerrainChanged".
enum TerrainChangedFlags
{
    kTerrainNoChange = 0,
    kTerrainHeightmapChanged = 1,
    kTerrainTreeInstancesChanged = 2,
    kTerrainDelayedHeightmapUpdate = 4,
    kTerrainFlushEverythingImmediately = 8,
    kTerrainRemoveDirtyDetailsImmediately = 16,
    kTerrainWillBeDestroyed = 256,
};

// Which parts of a terrain are drawn.
enum TerrainRenderFlags
{
    kTerrainDrawHeightmap = 1,
    kTerrainDrawTrees = 2,
    kTerrainDrawDetails = 4,
    kTerrainDrawAll = 7,
};

class TerrainData : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 156;
    // The databases' nodes carry meta flag 1, inherited by their children.
    static constexpr uint32_t kMetaDatabase = 1;

    TerrainData(MemoryLabel label, int mode);
    ~TerrainData() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;
    void CheckConsistency() override;

    void AddUser(GameObject* user);
    void RemoveUser(GameObject* user);
    bool HasUser(GameObject* user) const;
    const std::set<InstanceID>& GetUsers() const { return m_Users; }
    // "OnTerrainChanged" with the flags to every live user, in instance-id order.
    void NotifyUsers(int flags);

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // Whether the stream was whole and its sizes agree; false (with the one error) makes
    // an empty terrain.
    bool ValidateAfterRead(bool streamEnded);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kMetaDatabase);
        transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kMetaDatabase);
        transfer.Transfer(m_Heightmap, "m_Heightmap", kMetaDatabase);
    }

    // Registers the class; its initialisation makes the terrain manager, its clean-up ends it.
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<InstanceID> m_Users;
};
