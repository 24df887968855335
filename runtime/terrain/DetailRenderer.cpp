/*
 * Turns the detail layers of a terrain into mesh draws for one camera. Render finds the patches in
 * range, has GetPatch build or look up a mesh per patch and mode, tests its box against distance
 * and frustum, then queues the visible ones. The entries in m_Caches carry the state between these
 * steps: GetPatch stamps them with m_RenderCounter, and a collecting pass ends by dropping entries
 * with an older stamp. Map nodes come from one process-wide block pool, while meshes and materials
 * are engine objects that must be destroyed explicitly.
 */
#include "runtime/terrain/DetailRenderer.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/BoxOperations.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/Mesh.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/terrain/TerrainData.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// The position in this table is the render mode: the constructor stores the material made from
// entry i in m_Materials[i], so the order must agree with the mode constants Render uses.
const char* const kDetailShaders[DetailRenderer::kModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper ? mapper->FindShader(name) : nullptr;
}

struct DetailPropertyNames
{
    CachedPropertyName maxDistanceSqr{"_maxDistanceSqr"};
    CachedPropertyName cameraPosition{"_CameraPosition"};
    CachedPropertyName waveAndDistance{"_WaveAndDistance"};
    CachedPropertyName wavingTint{"_WavingTint"};
    CachedPropertyName cameraRight{"_CameraRight"};
    CachedPropertyName cameraUp{"_CameraUp"};
    CachedPropertyName mainTex{"_MainTex"};
    CachedPropertyName cutoff{"_Cutoff"};
};

// The names are made on the first call, not during static initialisation, and then reused by every
// renderer.
const DetailPropertyNames& DetailNames()
{
    static const DetailPropertyNames names;
    return names;
}

// A length of 1e-5 or less, or one that is not a number, gives the zero vector instead of a
// division. Render meets this when the camera looks straight up or down and no roll-free up vector
// exists.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

// The reference is reset even when the object is already gone, so no cache entry keeps a stale ID.
void DestroyMesh(PPtr<Mesh>& mesh)
{
    if (Mesh* object = mesh.Get())
        DestroyObjectNow(object);
    mesh = PPtr<Mesh>();
}
} // namespace

DetailRenderer::DetailRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex), m_Position(position)
{
    // Collected over the loop so that the error is reported once, however many modes had to use
    // the fallback shader.
    bool fellBack = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = FindDetailShader(kDetailShaders[mode]);
        if (!shader)
        {
            shader = FindDetailShader("Diffuse");
            fellBack = true;
        }
        Vanta::Material* material = Vanta::Material::CreateWithShader(shader, kHideAndDontSave);
        // The cutoff is set once here; later Render changes just the texture on the material and
        // passes its per-frame values through a property block.
        if (material)
            material->SetFloat(DetailNames().cutoff, 0.375f);
        m_Materials[mode] = PPtr<Vanta::Material>(material);
    }
    if (fellBack)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
}

namespace
{
// Kept apart from the static in Get so that Find can look for the pool without making it. The
// release store and acquire load let a thread that sees the pointer also see the finished pool.
std::atomic<FixedBlockPool*> g_DetailMapPool{nullptr};
}

FixedBlockPool& TerrainDetailMapPool::Get()
{
    static FixedBlockPool* const pool = [] {
        FixedBlockPool* made =
            NewRegisteredFixedBlockPool("mempoolalloc", static_cast<int>(kBlockSize), kBubbleSize);
        // Throwing leaves the static uninitialised, so the next call to Get tries again.
        if (!made)
            throw std::bad_alloc();
        g_DetailMapPool.store(made, std::memory_order_release);
        return made;
    }();
    return *pool;
}

FixedBlockPool* TerrainDetailMapPool::Find()
{
    return g_DetailMapPool.load(std::memory_order_acquire);
}

void* TerrainDetailMapPool::AllocateNode(size_t size)
{
    // std::map expects a failed allocation to throw, so a null block must not reach it.
    void* node = Get().Allocate(size);
    if (!node)
        throw std::bad_alloc();
    return node;
}

void TerrainDetailMapPool::FreeNode(void* node)
{
    Get().Deallocate(node);
}

DetailRenderer::~DetailRenderer()
{
    // This must come before the caches are cleared: the entries hold the references through which
    // the meshes are destroyed, and erasing an entry does not destroy its mesh.
    ReleaseResources();
    // Every cache node goes back to the shared pool.
    for (PatchCache& cache : m_Caches)
        cache.clear();
}

// Resolved from the ID at each call, so the result can become null during the renderer's life;
// callers here check for that.
TerrainData* DetailRenderer::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Get();
}

// The map nodes stay, and clearing built makes GetPatch build the mesh again. Materials are made
// in the constructor alone, so after this call Render finds none and draws nothing.
void DetailRenderer::ReleaseResources()
{
    for (PPtr<Vanta::Material>& material : m_Materials)
    {
        if (Vanta::Material* object = material.Get())
            DestroyObjectNow(object);
        material = PPtr<Vanta::Material>();
    }
    for (PatchCache& cache : m_Caches)
        for (auto& [index, entry] : cache)
        {
            DestroyMesh(entry.mesh);
            entry.built = false;
            entry.empty = false;
            entry.visible = false;
        }
}

DetailPatchCacheEntry& DetailRenderer::GetPatch(int x, int y, int lightmapIndex, int mode, float density)
{
    TerrainData* data = GetTerrainData();
    const int count = data ? data->GetDetailDatabase().GetPatchCount() : 0;
    // Keys number the grid row by row: with 16 patches a side, patch (3, 2) gets 3 + 2 * 16 = 35.
    const uint32_t key = static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * static_cast<uint32_t>(count);
    DetailPatchCacheEntry& entry = m_Caches[mode][key];
    // Density and lightmap index take effect only when the mesh is built. A built entry is
    // returned as it is, whatever values are passed, until it is dropped or released.
    if (!entry.built)
    {
        Mesh* mesh = data ? data->GetDetailDatabase().BuildPatchMesh(x, y, m_Size, lightmapIndex, mode, density)
                          : nullptr;
        entry.mesh = PPtr<Mesh>(mesh);
        // A null mesh is remembered as empty with built set, so a patch that yields nothing is not
        // rebuilt each frame.
        entry.empty = mesh == nullptr;
        entry.x = x;
        entry.y = y;
        entry.built = true;
    }
    // Stamped on each lookup, before any visibility test, so patches in range but out of view
    // survive the sweep at the end of Render.
    entry.lastUsed = m_RenderCounter;
    return entry;
}

void DetailRenderer::EraseEntries(PatchCache& cache, bool dirtyOnly)
{
    TerrainData* data = GetTerrainData();
    for (auto it = cache.begin(); it != cache.end();)
    {
        // Without terrain data no patch can be asked about, so a dirty-only pass keeps all its
        // entries while a full pass still erases them.
        if (dirtyOnly && !(data && data->GetDetailDatabase().IsPatchDirty(it->second.x, it->second.y)))
        {
            ++it;
            continue;
        }
        DestroyMesh(it->second.mesh);
        it = cache.erase(it);
    }
}

void DetailRenderer::ReloadAllDetails()
{
    for (PatchCache& cache : m_Caches)
        EraseEntries(cache, false);
}

void DetailRenderer::RemoveDirtyDetails()
{
    for (PatchCache& cache : m_Caches)
        EraseEntries(cache, true);
}

void DetailRenderer::Render(Camera& camera, float viewDistance, int layer, float density, bool collectPatches)
{
    // Written so that a density that is not a number becomes 0; 1.5 becomes 1.
    density = density > 0.0f ? std::min(density, 1.0f) : 0.0f;
    TerrainData* data = GetTerrainData();
    if (!data)
        return;
    DetailDatabase& database = data->GetDetailDatabase();
    // Outside play mode the wave time keeps its value. With a delta of 0.02 and a strength of 0.5
    // it grows by 0.0005.
    if (IsPlayModeActive())
        if (TimeManager* time = GetTimeManager())
            m_WaveTime += time->GetDeltaTime() * database.GetWavingGrassStrength() * 0.05f;
    // Advanced before any GetPatch call of this pass, so that the stamps equal the value the final
    // sweep compares with.
    ++m_RenderCounter;
    m_Size = data->GetHeightmap().GetSize();
    const int P = database.GetPatchCount();
    if (P == 0)
        return;

    // Done before the atlas is fetched and before patch meshes are built, so both follow the
    // current prototypes.
    database.RefreshPrototypesIfDirty();
    Texture2D* atlas = database.GetAtlas();
    for (PPtr<Vanta::Material>& material : m_Materials)
        if (Vanta::Material* object = material.Get())
            if (object->HasProperty(DetailNames().mainTex))
                object->SetTexture(DetailNames().mainTex, atlas);

    const float d = viewDistance;
    const float dd = d * d;
    // The camera in terrain space, the space of the patch meshes and their local boxes.
    const Vector3f relative = camera.GetPosition() - m_Position;
    const float sizeX = m_Size.x > 0.0f ? m_Size.x : 1.0f;
    const float sizeZ = m_Size.z > 0.0f ? m_Size.z : 1.0f;
    // The comparisons come before the cast because converting an out-of-range float to int is
    // undefined; a value that is not a number ends up as 0.
    auto clampPatch = [P](float value) {
        if (!(value > 0.0f))
            return 0;
        return value >= static_cast<float>(P - 1) ? P - 1 : static_cast<int>(value);
    };
    // With 16 patches over 1000 units, a camera at 500 and a distance of 80, cx is 8 and rx is
    // ceil(1.28) + 1 = 3, giving patches 5 to 11. The extra 1 covers the rounding of cx.
    const float cx = std::floor(static_cast<float>(P) * relative.x / sizeX + 0.5f);
    const float cz = std::floor(static_cast<float>(P) * relative.z / sizeZ + 0.5f);
    const float rx = std::ceil(static_cast<float>(P) * d / sizeX) + 1.0f;
    const float rz = std::ceil(static_cast<float>(P) * d / sizeZ) + 1.0f;
    const int minX = clampPatch(cx - rx), maxX = clampPatch(cx + rx);
    const int minY = clampPatch(cz - rz), maxY = clampPatch(cz + rz);

    Plane planes[6];
    ExtractFrustumPlanes(camera.GetViewProjectionMatrix(), planes);
    bool takesPart[kModeCount] = {true, true, true};
    {
        Vanta::Material* billboard = m_Materials[kDetailBillboardGrass].Get();
        Shader* shader = billboard ? billboard->GetShader() : nullptr;
        takesPart[kDetailBillboardGrass] = shader && shader->IsSupported();
    }
    for (int mode = 0; mode < kModeCount; ++mode)
        takesPart[mode] = takesPart[mode] && m_Materials[mode].Get() != nullptr;

    // The mesh has to exist before it can be tested, since its box supplies the bounds. Distance
    // is measured in terrain space, the frustum test in world space.
    auto consider = [&](int x, int y) {
        if (database.IsPatchEmpty(x, y))
            return;
        for (int mode = 0; mode < kModeCount; ++mode)
        {
            if (!takesPart[mode])
                continue;
            DetailPatchCacheEntry& entry = GetPatch(x, y, m_LightmapIndex, mode, density);
            Mesh* mesh = entry.mesh.Get();
            entry.visible = false;
            if (entry.empty || !mesh)
                continue;
            const AABB& local = mesh->GetLocalAABB();
            if (SqrDistance(relative, local) > dd)
                continue;
            const AABB world(local.m_Center + m_Position, local.m_Extent);
            entry.visible = IntersectAABBFrustum(world, planes);
        }
    };
    // Entries not looked at this pass are not drawn with last pass's verdict.
    for (PatchCache& cache : m_Caches)
        for (auto& [index, entry] : cache)
            entry.visible = false;
    // Without collecting, the whole grid is considered, so meshes are built for distant patches
    // too, and the sweep is skipped.
    if (collectPatches)
    {
        // A range wholly off the grid holds no patch (clamping would make it the edge row).
        const bool outside = cx + rx < 0.0f || cx - rx > static_cast<float>(P - 1) || cz + rz < 0.0f ||
                             cz - rz > static_cast<float>(P - 1);
        if (!outside)
            for (int y = minY; y <= maxY; ++y)
                for (int x = minX; x <= maxX; ++x)
                    consider(x, y);
    }
    else
    {
        for (int y = 0; y < P; ++y)
            for (int x = 0; x < P; ++x)
                consider(x, y);
    }

    // The camera's vectors: up is the world up with the camera's roll taken out.
    Transform* transform = camera.GetGameObject().GetTransformComponent();
    Vector3f up(0, 1, 0), right(1, 0, 0);
    if (transform)
    {
        Vector3f localUp = transform->InverseTransformDirection(Vector3f(0, 1, 0));
        // Dropping z in camera space projects the world up onto the view plane.
        localUp.z = 0.0f;
        up = NormalizeOrZero(transform->TransformDirection(localUp));
        const Vector3f back = transform->TransformDirection(Vector3f(0, 0, -1));
        // For an unrotated camera, (0, 0, -1) cross (0, 1, 0) gives (1, 0, 0), the same as the
        // default.
        right = NormalizeOrZero(Cross(back, up));
    }
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);

    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Vanta::Material* material = m_Materials[mode].Get();
        if (!material || m_Caches[mode].empty())
            continue;
        // One block serves all patches of a mode; only the wave amount differs between modes,
        // being zero for vertex-lit details.
        PropertyBlock properties;
        properties.AddFloat(DetailNames().maxDistanceSqr.Get().index, dd);
        properties.AddVector(DetailNames().cameraPosition.Get().index,
                             Vector4f(relative.x, relative.y, relative.z, dd > 0.0f ? 1.0f / dd : 0.0f));
        properties.AddVector(DetailNames().waveAndDistance.Get().index,
                             Vector4f(m_WaveTime, database.GetWavingGrassSpeed() * 0.4f,
                                      mode == kDetailVertexLit ? 0.0f : database.GetWavingGrassAmount() * 6.0f, dd));
        properties.AddColor(DetailNames().wavingTint.Get().index, database.GetWavingGrassTint());
        properties.AddVector(DetailNames().cameraRight.Get().index, Vector4f(right.x, right.y, right.z, 0.0f));
        properties.AddVector(DetailNames().cameraUp.Get().index, Vector4f(up.x, up.y, up.z, 0.0f));
        for (auto& [index, entry] : m_Caches[mode])
        {
            Mesh* mesh = entry.mesh.Get();
            if (!entry.visible || !mesh)
                continue;
            MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
                matrix, mesh, PPtr<Vanta::Material>(material), layer, false, true, 0, &camera);
            renderer->UseOwnPropertyBlock(properties);
            renderer->SetLightmapIndex(m_LightmapIndex);
        }
    }

    // Visible entries carry the current stamp, so this cannot destroy a mesh queued just above.
    if (collectPatches)
        for (PatchCache& cache : m_Caches)
            for (auto it = cache.begin(); it != cache.end();)
            {
                if (it->second.lastUsed >= m_RenderCounter)
                {
                    ++it;
                    continue;
                }
                DestroyMesh(it->second.mesh);
                it = cache.erase(it);
            }
}
