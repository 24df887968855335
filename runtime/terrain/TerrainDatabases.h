#pragma once
// The stored records of a terrain asset besides its heightmap: the splat maps' textures
// and alphamaps, the detail patches and prototypes, the tree prototypes and instances.
// Their drawing is built on these elsewhere; here they are read, written and kept.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/GameObject.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

class TerrainData;

constexpr uint32_t kTerrainMetaVector = 0x200000;

// A texture reference resolved on any thread: on the main thread as any reference; on the
// loading thread through the loader's own path, which leaves a texture read there (and its
// upload) to the main thread's integration. Null when it is not a Texture2D.
Texture2D* ResolveTextureFromAnyThread(const PPtr<Texture2D>& texture);
// A texture made without an instance id and unregistered (safe on the loading thread); it
// gets its id on the main thread, or is deleted with DeleteUnregisteredTexture.
Texture2D* ProduceUnregisteredTexture();
void DeleteUnregisteredTexture(Texture2D* texture);
// A texture made by ProduceUnregisteredTexture given a run-time id, hide flags 13
// ("HideAndDontSave") and wrap mode clamp. Main thread.
void RegisterProducedTexture(Texture2D& texture);

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15.0f, 15.0f};
    Vector2f tileOffset{0.0f, 0.0f};

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", kTerrainMetaVector);
        transfer.Transfer(tileOffset, "tileOffset", kTerrainMetaVector);
    }
};

class SplatDatabase
{
public:
    // Pass materials are a fixed set of 32 of four splats each.
    static constexpr int kMaxSplats = 128;
    // Largest alphamap and base map side a stream may ask for.
    static constexpr int kMaxResolution = 2048;
    // Largest splat count times the larger of the two sides squared: the weights read and
    // the base-map texels summed (16 splats at 2048, 128 at 724).
    static constexpr uint64_t kMaxSplatTexels = uint64_t(1) << 26;

    explicit SplatDatabase(TerrainData* owner = nullptr) : m_Owner(owner) {}
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    // Main thread, after a load: the missing alphamaps made (one per four splats; the
    // list grown when it is short), the base map marked dirty. Nothing for mode bit 2.
    void PostLoad(int mode);
    // The base map computed on the CPU from the splats' best-matching mip levels and
    // the alphamaps; uploaded as well when asked (main thread). Without upload it may run
    // on the loading thread: the texture it makes then has no instance id until the
    // upload.
    void RecalculateBasemap(bool upload);
    bool RecalculateBasemapIfDirty();
    void UploadBasemap();
    bool IsBasemapDirty() const { return m_BasemapDirty; }
    // One byte per splat per alphamap texel, interleaved (splats x resolution^2).
    void GetAlphamaps(std::vector<uint8_t>& out);
    Texture2D* GetAlphaTexture(int index) const;
    // The base map: registered once uploaded, or the one computed and not uploaded yet.
    Texture2D* GetBasemap() const;

    std::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(int resolution) { m_AlphamapResolution = resolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetBaseMapResolution(int resolution) { m_BaseMapResolution = resolution; }
    TerrainData* GetOwner() const { return m_Owner; }

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    }

private:
    Texture2D* AllocateAlphamap(const ColorRGBAf& color);
    // The base map texture of the side, made or re-laid when needed; null when it has no pixels.
    Texture2D* PrepareBasemap(int resolution);
    static void BuildBasemapMipMaps(Texture2D& basemap);

    TerrainData* m_Owner;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;

    // Found by its id: it may be destroyed with every other object at shutdown.
    InstanceID m_BasemapID = 0;
    // Computed and not uploaded yet: no instance id, owned here.
    Texture2D* m_UnregisteredBasemap = nullptr;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;
    bool m_BasemapDirty = true;
};

struct DetailPatch
{
    AABB bounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    // Run time: the patch's detail data changed since its mesh was built.
    bool dirty = false;

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

enum DetailRenderMode
{
    kDetailBillboardGrass = 0,
    kDetailVertexLit = 1,
    kDetailWavingGrass = 2,
};

struct DetailPrototype
{
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBAf dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int32_t renderMode = kDetailWavingGrass;
    int32_t usePrototypeMesh = 0;

    // Run time: the template geometry one instance copies (empty when the prototype
    // cannot be drawn), its texture coordinates inside the prototype's atlas rectangle.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.Transfer(healthyColor, "healthyColor");
        transfer.Transfer(dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

// One tree: its position normalised to the terrain's size, its scales, tints and
// prototype. The script TreeInstance has this layout.
struct TreeInstance
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    ColorRGBA32 color{255, 255, 255, 255};
    ColorRGBA32 lightmapColor{255, 255, 255, 255};
    int32_t index = 0;
    // Run time: a scratch distance of the tree renderer.
    float temporaryDistance = 0.0f;

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", kTerrainMetaVector);
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};
static_assert(sizeof(TreeInstance) == 36, "the script TreeInstance has 36 bytes");

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

namespace Vanta
{
class Material;
}

// What a tree prototype is drawn with, taken from its prefab: the mesh, one copy of each
// of the renderer's materials for mesh trees and one with the billboard shader for the
// imposter, their colours and alpha cut-offs, and the tree's size from the mesh bounds.
// The four per-material lists have one entry per material, or none when the prefab
// cannot be drawn. Owns its material copies.
struct TreePrototypeData
{
    InstanceID m_Prefab = 0;
    InstanceID m_Mesh = 0;
    std::vector<float> m_InverseAlphaCutoff;
    std::vector<InstanceID> m_Materials;
    std::vector<ColorRGBAf> m_MaterialColors;
    std::vector<InstanceID> m_ImposterMaterials;
    float m_TreeHeight = 1.0f;
    float m_TreeVisibleHeight = 1.0f;
    float m_TreeWidth = 1.0f;
    float m_TreeAspectRatio = 1.0f;
    AABB m_Bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    float m_BendFactor = 0.0f;

    // The material copies destroyed, the lists emptied.
    void Release();
};

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner = nullptr) : m_Owner(owner) {}
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // Every prototype's render data made again from its prefab; the users are then told
    // to drop their renderers (flush).
    void RefreshPrototypes();
    const std::vector<TreePrototypeData>& GetPrototypeData() const { return m_PrototypeData; }
    // Whether any prototype has materials to draw with.
    bool HasDrawablePrototypes() const;

    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_Prototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_Prototypes; }
    TerrainData* GetOwner() const { return m_Owner; }

    // Clamps positions into the unit box and drops the instances naming no prototype
    // (one error per distinct index); the number dropped.
    int ValidateTrees();
    // Appends the tree set on the heightmap; false (with the error) for a bad index.
    bool AddTree(const TreeInstance& tree);
    // Removes the trees of the prototype (-1: any) within the radius of the point
    // (x with the trees' x, y with their z, in normalised units); the number removed.
    int RemoveTrees(const Vector2f& position, float radius, int prototype);
    // Every tree set on the heightmap again.
    void RecalculateTreePositions();

private:
    void SetupPrototypeData(TreePrototypeData& data, const TreePrototype& prototype);
    bool SetupMaterial(TreePrototypeData& data, size_t index, Vanta::Material& material);
    void ReleasePrototypeData();

    TerrainData* m_Owner;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_Prototypes;
    std::vector<TreePrototypeData> m_PrototypeData;
};

// The xorshift-128 generator the detail meshes scatter their instances with.
struct Xorshift128
{
    uint32_t x = 0, y = 0, z = 0, w = 0;

    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // The next value as a float in [0, 1].
    float NextUnit() { return static_cast<float>(Next() & 0x7FFFFFu) * 1.1920930e-7f; }
};

class Mesh;

class DetailDatabase
{
public:
    // Vertices of one patch mesh of one render mode at most (16-bit indices).
    static constexpr int kMaxPatchVertices = 50000;
    // Largest cell count per patch side a stream may give.
    static constexpr int kMaxPatchSamples = 4096;

    DetailDatabase(TerrainData* owner, TreeDatabase& trees) : m_Owner(owner), m_TreeDatabase(&trees) {}
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    void SetPatchLayout(int count, int samples)
    {
        m_PatchCount = count;
        m_PatchSamples = samples;
    }
    std::vector<Vector3f>& GetRandomRotations() { return m_RandomRotations; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    TerrainData* GetOwner() const { return m_Owner; }

    // Prototype changes are picked up by the detail renderers when they next build.
    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    void RefreshPrototypesIfDirty()
    {
        if (m_PrototypesDirty)
            RefreshPrototypes();
    }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    // Every prototype's template geometry made again and the textures packed into the
    // atlas (made on first use), the templates' texture coordinates moved into their
    // rectangles. Main thread.
    void RefreshPrototypes();
    // On the loading thread: the atlas packed from the stored source textures (all must
    // resolve, else nothing is built), without instance id and not uploaded; the first
    // refresh on the main thread registers and uploads it instead of packing again.
    void BuildAtlasFromPreloadedTextures();
    // The registered atlas (null while only the loading thread's one exists).
    Texture2D* GetAtlas() const;
    Texture2D* GetPreloadedAtlas() const { return m_PreloadedAtlas; }
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }

    // False for a patch outside the grid as well.
    bool IsPatchEmpty(int x, int y) const;
    bool IsPatchDirty(int x, int y) const;
    // The mesh of the patch's instances of the render mode (owned by the caller), or
    // null when it has none. `size` is the terrain's size; density in [0, 1].
    Mesh* BuildPatchMesh(int x, int y, const Vector3f& size, int lightmapIndex, int mode, float density);
    // Whether the stored patches fit the grid and the prototypes; the reason when not.
    const char* CheckPatches() const;

    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
        transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }

private:
    // Each template's texture coordinates into its prototype's atlas rectangle.
    void MoveTemplatesIntoAtlas();

    TerrainData* m_Owner;
    TreeDatabase* m_TreeDatabase;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 16;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    bool m_PrototypesDirty = true;
    // Found by its id: it may be destroyed with every other object at shutdown.
    InstanceID m_AtlasID = 0;
    // Packed on the loading thread: no instance id yet, owned here.
    Texture2D* m_PreloadedAtlas = nullptr;
    std::vector<Rectf> m_AtlasRects;
    Xorshift128 m_Rand;
};
