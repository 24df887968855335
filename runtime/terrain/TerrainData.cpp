/*
 * Keeps a terrain's tree list valid, tells the terrain's users of changes and brings the asset
 * from a stream to a usable state. A read fills the databases and the heightmap, then checks them
 * and empties them when a check fails. PostLoadThreaded computes the base map and packs the detail
 * atlas without uploading them; PostLoad finishes the work on the main thread. Tree edits change
 * the instance list, validate it and notify last, so users hear of a list already in order.
 */
#include "runtime/terrain/TerrainData.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The negated comparison sends NaN, which compares false with everything, to 0 along with the
// negative values.
float ClampUnit(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// The normalised height of the heightmap under the tree.
float NormalizedHeightAt(const Heightmap& heightmap, const Vector3f& position)
{
    const float scale = heightmap.GetScale().y;
    if (scale == 0.0f)
        return 0.0f;
    return heightmap.GetInterpolatedHeight(position.x, position.z) / scale;
}
} // namespace

// Compacts the list in place, with kept as the next slot to write, so surviving trees keep their
// order. With two prototypes, the indices 5, 0, 5, -1, 1 leave 0 and 1 and return 3. Sends no
// notification; that is left to the callers.
int TreeDatabase::ValidateTrees()
{
    const int prototypes = static_cast<int>(m_Prototypes.size());
    std::set<int> invalid;
    size_t kept = 0;
    for (size_t i = 0; i < m_Instances.size(); ++i)
    {
        TreeInstance& tree = m_Instances[i];
        tree.position = Vector3f(ClampUnit(tree.position.x), ClampUnit(tree.position.y), ClampUnit(tree.position.z));
        if (tree.index < 0 || tree.index >= prototypes)
        {
            invalid.insert(tree.index);
            continue;
        }
        if (kept != i)
            m_Instances[kept] = tree;
        ++kept;
    }
    const int dropped = static_cast<int>(m_Instances.size() - kept);
    m_Instances.resize(kept);
    for (int index : invalid)
    {
        char message[96];
        std::snprintf(message, sizeof message, "Tree removed: invalid prototype index %d", index);
        ErrorString(message);
    }
    return dropped;
}

bool TreeDatabase::AddTree(const TreeInstance& tree)
{
    // Checked before the append: ValidateTrees would drop such a tree again, and the caller would
    // still be told true.
    if (tree.index < 0 || tree.index >= static_cast<int>(m_Prototypes.size()))
    {
        char message[96];
        std::snprintf(message, sizeof message, "Cannot add tree instance: invalid prototype index %d", tree.index);
        ErrorString(message);
        return false;
    }
    m_Instances.push_back(tree);
    if (m_Owner)
        m_Instances.back().position.y = NormalizedHeightAt(m_Owner->GetHeightmap(), tree.position);
    ValidateTrees();
    if (m_Owner)
        m_Owner->NotifyUsers(kTerrainTreeInstancesChanged);
    return true;
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototype)
{
    std::vector<TreeInstance> remaining;
    remaining.reserve(m_Instances.size());
    for (const TreeInstance& tree : m_Instances)
    {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        // The bound is inclusive: with radius 0.25, a tree 0.25 away along x compares 0.0625 <
        // 0.0625, so it is not kept. Height plays no part.
        if ((prototype != -1 && tree.index != prototype) || radius * radius < dx * dx + dz * dz)
            remaining.push_back(tree);
    }
    const int removed = static_cast<int>(m_Instances.size() - remaining.size());
    if (removed == 0)
        return 0;
    m_Instances.swap(remaining);
    // Trees dropped here for a bad index are not in the returned count, which was taken before.
    ValidateTrees();
    if (m_Owner)
        m_Owner->NotifyUsers(kTerrainTreeInstancesChanged);
    return removed;
}

void TreeDatabase::RecalculateTreePositions()
{
    if (m_Owner)
        for (TreeInstance& tree : m_Instances)
            tree.position.y = NormalizedHeightAt(m_Owner->GetHeightmap(), tree.position);
    ValidateTrees();
    if (m_Owner)
        m_Owner->NotifyUsers(kTerrainTreeInstancesChanged);
}

// The detail database keeps a pointer to the tree database and transfers the trees through it, so
// the tree database must be declared, and thereby constructed, first.
TerrainData::TerrainData(MemoryLabel label, int mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, m_TreeDatabase),
      m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    // Sent while the databases and the heightmap still exist, since members are destroyed after
    // this body. Once the set is emptied, NotifyUsers returns at once if it is reached during that
    // destruction.
    NotifyUsers(kTerrainWillBeDestroyed);
    m_Users.clear();
}

// Stores an id and not a pointer, so a user destroyed without RemoveUser leaves a stale id and no
// dangling pointer. Null is stored as id 0.
void TerrainData::AddUser(GameObject* user)
{
    m_Users.insert(user ? user->GetInstanceID() : 0);
}

void TerrainData::RemoveUser(GameObject* user)
{
    m_Users.erase(user ? user->GetInstanceID() : 0);
}

bool TerrainData::HasUser(GameObject* user) const
{
    return m_Users.count(user ? user->GetInstanceID() : 0) != 0;
}

void TerrainData::NotifyUsers(int flags)
{
    if (m_Users.empty())
        return;
    // A handler may destroy game objects or change the set: walk a copy, each object
    // read again by its id and kept readable until the walk ends.
    ObjectDeletionDeferral deferral;
    const std::vector<InstanceID> users(m_Users.begin(), m_Users.end());
    for (InstanceID id : users)
    {
        GameObject* user = PPtr<GameObject>::FromInstanceID(id).Get();
        // The deferral keeps an object destroyed by an earlier handler readable, so finding it is
        // not enough: it must also be alive.
        if (!user || !IsObjectAlive(user))
            continue;
        MessageData data = MessageData::Int(flags);
        user->BroadcastToComponents(kOnTerrainChanged, data);
    }
}

bool TerrainData::ValidateAfterRead(bool streamEnded)
{
    // The first failing test is the one reported. A short stream comes first, as the fields it
    // lacks could pass for a consistent empty terrain. The range tests precede the texel product,
    // which is then at most 128 * 2048 * 2048; 16 splats at 2048 meet the limit exactly and pass,
    // 17 do not.
    const char* problem = nullptr;
    if (streamEnded)
        problem = "its stream ends early";
    else if (!m_Heightmap.IsConsistent())
        problem = "its heightmap sizes disagree";
    else if (m_SplatDatabase.GetSplatPrototypes().size() > static_cast<size_t>(SplatDatabase::kMaxSplats))
        problem = "it has more than 128 splats";
    else if (m_SplatDatabase.GetAlphamapResolution() < 1 ||
             m_SplatDatabase.GetAlphamapResolution() > SplatDatabase::kMaxResolution ||
             m_SplatDatabase.GetBaseMapResolution() < 1 ||
             m_SplatDatabase.GetBaseMapResolution() > SplatDatabase::kMaxResolution)
        problem = "its alphamap or base map resolution is out of range";
    else if (static_cast<uint64_t>(m_SplatDatabase.GetSplatPrototypes().size()) *
                 static_cast<uint64_t>(std::max(m_SplatDatabase.GetAlphamapResolution(),
                                                m_SplatDatabase.GetBaseMapResolution())) *
                 static_cast<uint64_t>(std::max(m_SplatDatabase.GetAlphamapResolution(),
                                                m_SplatDatabase.GetBaseMapResolution())) >
             SplatDatabase::kMaxSplatTexels)
        problem = "its splat maps weigh more texels than the limit";
    else
        problem = m_DetailDatabase.CheckPatches();
    if (!problem)
        return true;
    char message[160];
    std::snprintf(message, sizeof message, "Terrain data '%s' is damaged (%s) and loads empty", GetName(), problem);
    ErrorStringObject(message, this);
    m_Heightmap.Clear();
    m_SplatDatabase.GetSplatPrototypes().clear();
    m_SplatDatabase.GetAlphaTextures().clear();
    m_SplatDatabase.SetAlphamapResolution(512);
    m_SplatDatabase.SetBaseMapResolution(512);
    m_DetailDatabase.GetPatches().clear();
    m_DetailDatabase.GetDetailPrototypes().clear();
    const int samples = m_DetailDatabase.GetPatchSamples();
    // A cell count from 0 to 4096 is kept and any other becomes 16: 8 stays 8, -1 turns into 16.
    // The patch count of 0 matches the emptied patch list.
    m_DetailDatabase.SetPatchLayout(0, samples < 0 || samples > DetailDatabase::kMaxPatchSamples ? 16 : samples);
    m_DetailDatabase.GetRandomRotations().clear();
    m_DetailDatabase.GetPreloadTextureAtlasData().clear();
    m_TreeDatabase.GetInstances().clear();
    m_TreeDatabase.GetTreePrototypes().clear();
    return false;
}

void TerrainData::PostLoadThreaded()
{
    Super::PostLoadThreaded();
    // The textures are reached through the loader's own path: a reference's main-thread
    // resolution would upload a texture here, where no device context is current.
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.BuildAtlasFromPreloadedTextures();
}

// Bit 2 of the mode selects uploading a base map computed earlier; without it the map is computed
// here if dirty. Users hear twice, from the trees' refresh and from the flush sent here.
void TerrainData::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_SplatDatabase.PostLoad(mode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    // The detail prototypes are refreshed before the trees' refresh tells the users.
    if (mode & 2)
        m_DetailDatabase.RefreshPrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    NotifyUsers(kTerrainFlushEverythingImmediately);
    m_Heightmap.RefreshHeightFieldAndColliders();
    if (mode & 2)
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTrees();
}

void TerrainData::TransferWrite(WriteTransfer& transfer)
{
    Transfer(transfer);
}

void TerrainData::TransferRead(ReadTransfer& transfer)
{
    Transfer(transfer);
    // Runs after the whole transfer, because the checks compare fields with each other and need
    // the final error state. Tree indices are not checked here but in ValidateTrees.
    ValidateAfterRead(transfer.GetCache().HasError());
}

void TerrainData::TransferRemapPPtrs(RemapPPtrsTransfer& transfer)
{
    Transfer(transfer);
}

void TerrainData::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.OpenField("Base", Object::ClassIDToName(GetClassID()), this, 0);
    Transfer(transfer);
    transfer.CloseField();
}

void TerrainData::RegisterClass()
{
    RegisterClassRecordOf<TerrainData>("TerrainData", false);
}

void TerrainData::InitializeClass()
{
    InitializeTerrainManager();
}

void TerrainData::CleanupClass()
{
    CleanupTerrainManager();
}
