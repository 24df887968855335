#pragma once
// The height field of a terrain: a square grid of 16-bit samples (32766 is the full
// height, the y of the scale), the patch structure of 17 x 17 samples per patch over
// every level of detail with each patch's error and height range, the surface queries
// (heights and normals at samples, at any point, across neighbouring terrains), the
// vertices of one drawn patch, and the physics kit heightfield that terrain colliders
// build their shapes on (made through the physics module). Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

class TerrainData;
class TerrainRenderer;
class VBO;
struct PatchDrawParameters;
namespace kit
{
class HeightField;
}

// The heightmap's physic material, a reference the physics module resolves (the
// terrain sits below it and never sees the material itself).
struct PhysicMaterialReference
{
    static constexpr int kClassID = 134;
    InstanceID instanceID = 0;
    InstanceID GetInstanceID() const { return instanceID; }
    void SetInstanceID(InstanceID id) { instanceID = id; }
    friend bool operator==(const PhysicMaterialReference&, const PhysicMaterialReference&) = default;
};

template <>
struct SerializeTraits<PhysicMaterialReference>
{
    static const char* GetTypeString(const PhysicMaterialReference*) { return "PhysicMaterialReference"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = true;
    template <class TransferFunction>
    static void Transfer(PhysicMaterialReference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};

// The kit material index of a physic material by its instance id (0 when it does not
// resolve); installed by the physics module, 0 for every material without it.
using PhysicMaterialIndexHook = int (*)(InstanceID material);
void SetPhysicMaterialIndexHook(PhysicMaterialIndexHook hook);

// A collider whose shape is built on a heightmap's heightfield: linked into the
// heightmap's list while it has a shape, told to build its shape again after every
// heightfield refresh.
class HeightmapCollider
{
public:
    virtual ~HeightmapCollider() = default;
    virtual void HeightFieldRefreshed() = 0;

    HeightmapCollider* m_NextCollider = nullptr;
    HeightmapCollider* m_PreviousCollider = nullptr;
    class Heightmap* m_LinkedHeightmap = nullptr;
};

class Heightmap
{
public:
    static constexpr int kPatchSize = 17;
    static constexpr int16_t kMaxHeight = 32766;
    // The largest grid a stream may hold: 16 * 2^8 + 1 samples per side.
    static constexpr int kMaxLevels = 8;

    explicit Heightmap(TerrainData* owner = nullptr) : m_Owner(owner) {}
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    // The stored value, clamped into the grid, as a world height.
    float GetHeight(int x, int z) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetNormal(int x, int z) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // As GetHeight and GetNormal, stepping onto the renderer's neighbour terrains past the edges.
    float GetHeightWithNeighbors(int x, int z, const TerrainRenderer* renderer) const;
    Vector3f GetNormalWithNeighbors(int x, int z, const TerrainRenderer* renderer) const;
    Vector3f GetSize() const;

    int GetPatchIndex(int x, int z, int level) const;
    // Entries of the per-patch tables: the sum of 4^(levels - L) over every level.
    int GetPatchCount() const;
    float GetPatchError(int x, int z, int level) const;
    AABB GetPatchBounds(int x, int z, int level) const;
    // Recomputes the patches whose error is +infinity; their indices into `patches`.
    void RecomputeInvalidPatches(std::vector<int>& patches);
    // Every patch's error and height range computed again.
    void PrecomputeAllPatches();
    // 17 x 17 vertices of the patch in the terrain's local space.
    void FillPatchVertices(Vector3f* positions, size_t positionStride, Vector3f* normals, size_t normalStride,
                           Vector2f* uvs, size_t uvStride, int x, int z, int level,
                           const TerrainRenderer* renderer) const;

    // A drawn patch's vertices (position, normal, uv; the second uv the same) uploaded
    // into the buffer, and its triangle strip of the edge mask.
    void BuildPatchVertexBuffer(VBO& vbo, PatchDrawParameters& draw, int x, int z, int level, int edgeMask,
                                const TerrainRenderer* renderer) const;
    void BuildPatchIndexBuffer(VBO& vbo, PatchDrawParameters& draw, int x, int z, int level, int edgeMask) const;

    // The kit heightfield's sample words (height, the material's low seven bits for
    // both triangles, the tessellation flag) in x * height + z order.
    void BuildHeightFieldSamples(std::vector<uint32_t>& samples) const;
    static uint32_t HeightFieldSample(int16_t height, int materialIndex);
    int GetMaterialIndex() const;
    // Made on first use through the physics module; null when it cannot be made.
    kit::HeightField* GetHeightField();
    kit::HeightField* PeekHeightField() const { return m_HeightField; }
    void UpdateHeightField();
    void RefreshHeightFieldAndColliders();
    void ReleaseHeightField();

    // The collider list (front insertion; a collider linked elsewhere moves here).
    void LinkCollider(HeightmapCollider& collider);
    static void UnlinkCollider(HeightmapCollider& collider);
    HeightmapCollider* GetFirstCollider() const { return m_FirstCollider; }

    // Whether the arrays and sizes agree with each other and with the patch structure
    // (sizes checked before anything indexes the samples).
    bool IsConsistent() const;
    // Empty grid: no samples, no patches.
    void Clear();
    // A new grid of 16 * 2^levels + 1 samples per side, all 0, every patch to recompute.
    void Resize(int levels);
    void SetSample(int x, int z, int16_t value) { m_Heights[static_cast<size_t>(x) * m_Height + z] = value; }
    int16_t GetSample(int x, int z) const { return m_Heights[static_cast<size_t>(x) * m_Height + z]; }
    void InvalidateAllPatches();

    int GetWidth() const { return m_Width; }
    int GetHeightSamples() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    void SetScale(const Vector3f& scale) { m_Scale = scale; }
    const std::vector<int16_t>& GetHeights() const { return m_Heights; }
    const std::vector<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    std::vector<float>& GetPrecomputedErrors() { return m_PrecomputedError; }
    const std::vector<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    const PhysicMaterialReference& GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(const PhysicMaterialReference& material) { m_DefaultPhysicMaterial = material; }
    TerrainData* GetOwner() const { return m_Owner; }

    static constexpr uint32_t kMetaVector = 0x200000;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Heights, "m_Heights");
        transfer.Align();
        transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
        transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
        transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Levels, "m_Levels");
        transfer.Transfer(m_Scale, "m_Scale", kMetaVector);
    }
    static const char* GetTypeString() { return "Heightmap"; }
    // A hook kept for derived maps; does nothing.
    virtual void AwakeFromLoad(int) {}

private:
    void GetPatchSamples(int x, int z, int level, float* samples) const;
    float ComputeMaximumHeightError(int x, int z, int level) const;
    void RecomputeMinMax(int x, int z, int level);
    int16_t RawSample(int x, int z) const;

    TerrainData* m_Owner;
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    HeightmapCollider* m_FirstCollider = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    PhysicMaterialReference m_DefaultPhysicMaterial;
    kit::HeightField* m_HeightField = nullptr;
};
