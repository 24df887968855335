#pragma once
// The part of every drawable thing that culling and the render loops see: lightmap
// data, shadow flags, the visible flag, the lazily refreshed transform info, the
// per-renderer property block with its hash and the sorting key. Component renderers
// and one-frame intermediate renderers derive from it.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/shaders/Material.h"

#include <cstdint>
#include <vector>

struct MaterialPropertyBlock;
class Renderer;
class Shader;
class VertexChannelMap;

// What the concrete class is (the byte given to the constructor).
enum RendererType : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
};

struct TransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::Identity();
    AABB worldAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    float invScale = 1.0f;
    int transformType = 0;
};

// Every renderer is drawn through the renderer batch: mesh and sprite renderers go to
// their kinds' batch routines, every other kind is drawn on its own.
class BaseRenderer : public BatchableRenderer
{
public:
    // Lightmap index byte meaning "none".
    static constexpr uint8_t kNoLightmap = 255;

    explicit BaseRenderer(RendererType type) : m_RendererType(type) {}
    ~BaseRenderer() override = default;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one material slot with the world matrix already set, its vertex channels
    // bound as the pass's channel map asks.
    virtual void Render(int subsetIndex, const VertexChannelMap& channels) = 0;
    // The component renderer this is, or null (intermediate renderers and every other
    // drawable that is not a component).
    virtual Renderer* GetComponentRenderer() { return nullptr; }
    // Recomputes the transform info (world matrix, type, bounds).
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Vanta::Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    virtual int GetStaticBatchKey() const { return 0; }
    virtual int GetMeshSortKey() const { return 0; }
    virtual int GetDistanceSortingOrder() const { return 0; }
    // The culling scene moved the renderer's node (renderers in the scene keep their handle).
    virtual void SetSceneHandle(int) {}
    // True for a renderer destroyed since it was culled: it is kept readable by the
    // deletion deferral around the camera's render, but is neither drawn nor told anything.
    virtual bool IsDestroyed() const { return false; }
    // BatchableRenderer: the batch kind follows the renderer kind.
    BatchRendererType GetBatchRendererType() const final { return BatchTypeOf(m_RendererType); }
    static BatchRendererType BatchTypeOf(int rendererType)
    {
        return rendererType == kRendererMesh             ? kBatchMeshRenderer
               : rendererType == kRendererSprite         ? kBatchSpriteRenderer
               : rendererType == kRendererParticleSystem ? kBatchParticleRenderer
                                                         : kBatchNone;
    }
    void RenderSubMesh(int subMeshIndex, const VertexChannelMap& channels) final { Render(subMeshIndex, channels); }

    // The transform info, refreshed first when either dirty flag is set (which clears
    // both); the world bounds are copied to `worldAABB`.
    const TransformInfo& GetWorldAABB(AABB& worldAABB);
    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    TransformInfo& GetWritableTransformInfo() { return m_TransformInfo; }

    // -1 when none (stored as 255).
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    // -1 stores 255; a value that does not fit a byte stores 255 and logs an error.
    void SetLightmapIndex(int index);
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    bool HasLightmapIndex() const { return m_LightmapIndex != kNoLightmap; }
    uint8_t GetLightmapIndexByte() const { return m_LightmapIndex; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& value) { m_LightmapTilingOffset = value; }

    RendererType GetRendererType() const { return static_cast<RendererType>(m_RendererType); }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool value) { m_ReceiveShadows = value; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    bool GetNeedsForward() const { return m_NeedsForward; }
    void SetNeedsForward(bool value) { m_NeedsForward = value; }
    void SetTransformDirty() { m_TransformDirty = true; }
    void SetBoundsDirty() { m_BoundsDirty = true; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // The owner's block (not owned here); its hash is refreshed by the owner after every
    // change through UpdatePropertyBlockHash.
    MaterialPropertyBlock* GetPropertyBlock() const { return m_PropertyBlock; }
    void SetPropertyBlockPointer(MaterialPropertyBlock* block) { m_PropertyBlock = block; }
    uint32_t GetPropertyBlockHash() const { return m_PropertyBlockHash; }
    // MurmurHash2A of the block's value words (0 without a block); stored and returned.
    uint32_t UpdatePropertyBlockHash();

    int32_t GetSortingKey() const { return m_SortingKey; }
    void SetSortingKey(int32_t key) { m_SortingKey = key; }

protected:
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = kNoLightmap;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_IsVisibleInScene = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    bool m_NeedsForward = false;
    TransformInfo m_TransformInfo;
    MaterialPropertyBlock* m_PropertyBlock = nullptr;
    uint32_t m_PropertyBlockHash = 0;
    int32_t m_SortingKey = 0;
};

// The seed of the property-block hash.
inline constexpr uint32_t kPropertyBlockHashSeed = 0x9747b28c;

// What ApplyPropertyBlockToMaterial changed in a material, to be put back once the
// pass is set up: the material is shared, and its own values must stay what its other
// renderers, its scripts and its saved form see. Kept by the caller across draws so
// that its storage is reused.
class MaterialPropertyRestore
{
public:
    MaterialPropertyRestore() = default;
    MaterialPropertyRestore(const MaterialPropertyRestore&) = delete;
    MaterialPropertyRestore& operator=(const MaterialPropertyRestore&) = delete;
    ~MaterialPropertyRestore() { Restore(); }

    // Keeps the property's current values before it is changed.
    void Keep(Vanta::Material& material, FastPropertyName name, int kind);
    // Puts every kept value back, latest first, and forgets them.
    void Restore();
    bool IsEmpty() const { return m_Kept.empty(); }

private:
    Vanta::Material* m_Material = nullptr;
    std::vector<Vanta::Material::PropertyBackup> m_Kept;
};

// Right before the renderer's material is set up for a draw with the shader's sub-shader:
// every float (one column), vector (four columns) and matrix entry of the renderer's
// property block whose name the sub-shader uses is written into the material
// (Material::SetFloat, SetColor, SetMatrix); other entries are skipped. Nothing happens
// without a block. The values the material had are kept in `restore`.
void ApplyPropertyBlockToMaterial(const BaseRenderer& renderer, Vanta::Material& material, Shader* shader,
                                  int subShaderIndex, MaterialPropertyRestore& restore);
