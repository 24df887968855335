// The detail database at run time: the prototypes' template geometry, the texture atlas
// of their textures, and the patch meshes scattered from the per-cell counts.
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/utility/PerlinNoise.h"
#include "runtime/gfx/image/TextureAtlas.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/Renderer.h"
#include "runtime/shaders/Material.h"
#include "runtime/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace
{
// The ordered-dither table, indexed [cell column & 7][cell row & 7].
constexpr float kDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},  {43, 27, 39, 23, 42, 26, 38, 22},
};

// Turns the table's 1 to 64 into offsets from 0.5/64 to 63.5/64, which average one half. The masks
// repeat the pattern every 8 cells.
float DitherOffset(int cx, int cy)
{
    return (kDither[cx & 7][cy & 7] - 0.5f) / 64.0f;
}

// Instances of a cell count at the density, dithered.
int DitheredCount(int count, float density, int cx, int cy)
{
    // The cast cuts off the fraction, so the offset decides which cells round up. A count of 3 at
    // density 0.5 is 1.5: cell (0,0) adds 0.008 and gets 1, cell (0,1) adds 0.758 and gets 2. Half
    // of the 64 cells round up, so the average stays 1.5. As the offset is below 1, density 1
    // keeps the count and density 0 gives none.
    return static_cast<int>(static_cast<float>(count) * density + DitherOffset(cx, cy));
}

uint8_t ToByte(float channel)
{
    // Written as a negation so that a NaN ends up here too; casting one to an integer would be
    // undefined.
    if (!(channel > 0.0f))
        return 0;
    // Rounds to the nearest value: 0.5 becomes 128. Anything above 1 gives 255.
    return static_cast<uint8_t>(std::min(channel, 1.0f) * 255.0f + 0.5f);
}

// Multiplies two channels with a shift in place of a division by 255. Adding 1 makes 255 neutral:
// 160 × 256 >> 8 is 160 again, while 160 with 128 gives 160 × 129 >> 8 = 80. A zero on either side
// gives 0.
uint8_t MultiplyChannel(uint8_t templateChannel, uint8_t instanceChannel)
{
    return static_cast<uint8_t>((static_cast<uint32_t>(templateChannel) * (instanceChannel + 1u)) >> 8);
}

FastPropertyName DetailMainTexName()
{
    static const CachedPropertyName name("_MainTex");
    return name;
}

// Empty vertices are the mark of a prototype that can't be drawn: BuildPatchMesh skips such a
// layer. The prototype keeps its place in the list, so layer indices stay valid.
void ClearTemplate(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// The template of a prototype drawn from a game object's mesh; false when it cannot be
// drawn. `source` is the material's main texture.
bool BuildMeshTemplate(DetailPrototype& prototype, GameObject& gameObject, Texture2D*& source)
{
    auto* renderer = static_cast<Renderer*>(gameObject.FindComponentDerivedFrom(Renderer::kClassID));
    // A prototype has one source texture and one atlas rectangle, so a mesh with several materials
    // can't be represented.
    if (!renderer || renderer->GetMaterialCount() != 1)
        return false;
    Vanta::Material* material = renderer->GetMaterial(0).Get();
    if (!material)
        return false;
    auto* filter = static_cast<MeshFilter*>(gameObject.FindComponentDerivedFrom(MeshFilter::kClassID));
    Mesh* mesh = filter ? filter->GetSharedMesh().Get() : nullptr;
    if (!mesh)
        return false;
    const uint32_t count = mesh->GetVertexCount();
    // More vertices than a patch mesh holds can never be placed.
    if (count == 0 || count > static_cast<uint32_t>(DetailDatabase::kMaxPatchVertices))
        return false;
    const VertexData& data = mesh->GetVertexData();
    // Texture coordinates are required, as they are what gets moved into the atlas. Colours and
    // normals have defaults below.
    if (!data.HasChannel(kShaderChannelTexCoord0))
        return false;
    // From here on a failure leaves the template half filled; RefreshPrototypes clears it when
    // this returns false.
    prototype.vertices.resize(count);
    mesh->GetVertices(prototype.vertices.data());
    // White is neutral in MultiplyChannel, so a mesh without colours shows the plain instance
    // colour.
    prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    if (data.HasChannel(kShaderChannelColor))
    {
        std::vector<ColorRGBAf> colors(count);
        mesh->GetColors(colors.data());
        for (uint32_t i = 0; i < count; ++i)
            prototype.colors[i] = ColorRGBA32(ToByte(colors[i].r), ToByte(colors[i].g), ToByte(colors[i].b),
                                              ToByte(colors[i].a));
    }
    // Meshes without normals face up, as do the quads.
    prototype.normals.assign(count, Vector3f(0.0f, 1.0f, 0.0f));
    if (data.HasChannel(kShaderChannelNormal))
    {
        VertexStrideIterator<Vector3f> normal = data.MakeVector3Iterator(kShaderChannelNormal);
        for (uint32_t i = 0; i < count && !normal.IsNull(); ++i, ++normal)
            prototype.normals[i] = *normal;
    }
    prototype.uvs.resize(count);
    mesh->GetUv(0, prototype.uvs.data());
    std::vector<int32_t> triangles;
    mesh->GetAllTriangles(triangles);
    if (triangles.empty())
        return false;
    // Narrowed to 16 bits, the index size of the patch mesh. The check against the vertex count
    // keeps each index inside the template.
    prototype.triangles.resize(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        // An index past the template would reach another instance's vertices.
        if (triangles[i] < 0 || static_cast<uint32_t>(triangles[i]) >= count)
            return false;
        prototype.triangles[i] = static_cast<uint16_t>(triangles[i]);
    }
    Texture* texture = material->GetTexture(DetailMainTexName());
    // A missing main texture or one of another class leaves the source null, yet the template
    // still counts as built.
    source = texture && texture->GetClassID() == Texture2D::kClassID ? static_cast<Texture2D*>(texture) : nullptr;
    return true;
}

// A quad one unit wide and high, standing on the origin: bottom left, top left, top right, bottom
// right. The billboard branch of BuildPatchMesh lists its corner offsets in this same order, so
// the two have to change together.
void BuildQuadTemplate(DetailPrototype& prototype)
{
    prototype.vertices = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0)};
    // The base is darker and has alpha 0, the top is white and opaque. Multiplying by the instance
    // colour keeps that gradient.
    prototype.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
    prototype.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    prototype.triangles = {0, 1, 2, 2, 3, 0};
}
} // namespace

DetailDatabase::~DetailDatabase()
{
    // The atlas is known by its ID alone, so one that was already destroyed elsewhere is simply
    // not found.
    if (Object* atlas = Object::FindByInstanceID(m_AtlasID))
        DestroyObjectNow(atlas);
    // An atlas that RefreshPrototypes hasn't taken over is still unregistered, so the lookup above
    // can't reach it.
    DeleteUnregisteredTexture(m_PreloadedAtlas);
}

namespace
{
// Gamma-space data when any source holds it.
void SetAtlasColorSpaceFromSources(Texture2D& atlas, const std::vector<Texture2D*>& sources)
{
    // Null sources don't count. With no source at all the atlas is marked as not gamma.
    bool gamma = false;
    for (Texture2D* source : sources)
        gamma = gamma || (source && source->GetStoredColorSpace() == 0);
    atlas.SetStoredColorSpaceNoApply(gamma ? 0 : 1);
}
}

// The loading thread's half of the work: it packs the stored texture list into an unregistered
// atlas and keeps the rectangles. RefreshPrototypes later registers and uploads the result. If a
// step before the packing fails, the members stay as they were and RefreshPrototypes packs for
// itself.
void DetailDatabase::BuildAtlasFromPreloadedTextures()
{
    const size_t count = m_PreloadTextureAtlasData.size();
    std::vector<Texture2D*> sources(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        // One texture that can't be resolved gives up the whole atlas, since the rectangles must
        // match the list place by place.
        sources[i] = ResolveTextureFromAnyThread(m_PreloadTextureAtlasData[i]);
        if (!sources[i])
            return;
    }
    Texture2D* atlas = ProduceUnregisteredTexture();
    if (!atlas)
        return;
    atlas->PostLoadThreaded();
    // Replaces the atlas of an earlier call, which no one else owns. This waits until the new one
    // exists.
    DeleteUnregisteredTexture(m_PreloadedAtlas);
    m_PreloadedAtlas = atlas;
    m_AtlasRects.assign(count, Rectf(0, 0, 0, 0));
    SetAtlasColorSpaceFromSources(*atlas, sources);
    // A failed packing zeroes the rectangles but keeps their number, so RefreshPrototypes still
    // accepts them and the coordinates collapse to the corner.
    if (count > 0 &&
        !PackTexturesIntoAtlas(atlas, 2048, static_cast<int>(count), sources.data(), m_AtlasRects.data(), 0, false,
                               false))
        m_AtlasRects.assign(count, Rectf(0, 0, 0, 0));
}

Texture2D* DetailDatabase::GetAtlas() const
{
    Object* atlas = Object::FindByInstanceID(m_AtlasID);
    // The class is checked before the cast, so an ID that now belongs to another kind of object
    // gives null.
    return atlas && atlas->GetClassID() == Texture2D::kClassID ? static_cast<Texture2D*>(atlas) : nullptr;
}

// Outside the grid counts as empty, so callers may ask about neighbours without checking. Empty
// means that no counts are stored; a patch whose counts are all zero is not empty here, and
// BuildPatchMesh returns null for it later.
bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return true;
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_PatchCount);
    // The size check covers a patch count that doesn't match the array.
    return index >= m_Patches.size() || m_Patches[index].numberOfObjects.empty();
}

// Outside the grid the answer is false, so there is nothing to rebuild there.
bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return false;
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_PatchCount);
    return index < m_Patches.size() && m_Patches[index].dirty;
}

// Checks that the stored numbers fit each other. Returns null when they do, otherwise a fixed text
// that names the first mismatch.
const char* DetailDatabase::CheckPatches() const
{
    // The sign is tested first, because a negative count would turn into a huge unsigned one. In
    // 64 bits the square can't overflow.
    if (m_PatchCount < 0 || static_cast<uint64_t>(m_PatchCount) * static_cast<uint64_t>(m_PatchCount) != m_Patches.size())
        return "its detail patch count disagrees with its patches";
    if (m_PatchSamples < 0 || m_PatchSamples > kMaxPatchSamples)
        return "its detail patch samples are out of range";
    const size_t cells = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    for (const DetailPatch& patch : m_Patches)
    {
        for (uint8_t layer : patch.layerIndices)
            if (layer >= m_DetailPrototypes.size())
                return "a detail layer names no prototype";
        // No counts at all is allowed and means an empty patch. Otherwise there is one count per
        // layer and cell: 2 layers of 8 × 8 samples need 128.
        if (!patch.numberOfObjects.empty() && patch.numberOfObjects.size() != patch.layerIndices.size() * cells)
            return "a detail patch's counts disagree with its layers";
    }
    return nullptr;
}

// Rebuilds all templates and gives them an atlas, either the one the loading thread packed or one
// packed here. The templates are made anew each time because moving them into the atlas overwrites
// their coordinates; a second move over the same ones would shift them twice.
void DetailDatabase::RefreshPrototypes()
{
    const size_t count = m_DetailPrototypes.size();
    // Sources, prototypes and atlas rectangles share one index, so a prototype without a texture
    // keeps a null entry instead of being left out.
    std::vector<Texture2D*> sources(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        bool built = false;
        if (prototype.usePrototypeMesh != 0)
        {
            if (GameObject* gameObject = prototype.prototype.Get())
                built = BuildMeshTemplate(prototype, *gameObject, sources[i]);
        }
        else if (Texture2D* texture = prototype.prototypeTexture.Get())
        {
            BuildQuadTemplate(prototype);
            sources[i] = texture;
            built = true;
        }
        // Also reached after a partly filled mesh template. The source may already be set by then,
        // so it is cleared with it.
        if (!built)
        {
            ClearTemplate(prototype);
            sources[i] = nullptr;
        }
    }

    // The loading thread's atlas: registered, coordinates moved by its rectangles and
    // uploaded, not packed again. Its rectangles follow the stored source list, so one of
    // another length than the prototypes is packed again here.
    if (m_PreloadedAtlas && !GetAtlas())
    {
        Texture2D* preloaded = m_PreloadedAtlas;
        // Ownership moves to the object system with the registration. The member is cleared first
        // so that neither the delete below nor the destructor frees the same texture.
        m_PreloadedAtlas = nullptr;
        RegisterProducedTexture(*preloaded);
        preloaded->SetName("Detail Atlas");
        // From here GetAtlas finds it. If the rectangles don't fit, the code below packs into this
        // texture again instead of making another.
        m_AtlasID = preloaded->GetInstanceID();
        if (m_AtlasRects.size() == count)
        {
            // The rectangles already have their final values, so moving the coordinates is all the
            // templates still need.
            MoveTemplatesIntoAtlas();
            preloaded->PostLoad(0);
            m_PrototypesDirty = false;
            return;
        }
    }
    // Left over when an atlas already existed: that one is kept and packed again, and the
    // preloaded one is dropped.
    DeleteUnregisteredTexture(m_PreloadedAtlas);
    m_PreloadedAtlas = nullptr;

    Texture2D* atlas = GetAtlas();
    if (!atlas)
    {
        atlas = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        if (atlas)
        {
            atlas->Reset();
            atlas->PostLoad(4);
            // The atlas is derived from the prototypes and can be made again, so it is hidden and
            // not saved.
            atlas->SetHideFlags(kHideAndDontSave);
            // A small start size: the packing below fills the texture with the real content.
            atlas->InitTexture(2, 2, 5 /* ARGB32 */, Texture2D::kFlagMipMap, 1);
            atlas->SetWrapMode(1);
            atlas->SetName("Detail Atlas");
            m_AtlasID = atlas->GetInstanceID();
        }
    }
    // Zeroed at the full count first, so that the sizes agree even if there is no atlas or the
    // packing fails.
    m_AtlasRects.assign(count, Rectf(0, 0, 0, 0));
    if (atlas)
    {
        SetAtlasColorSpaceFromSources(*atlas, sources);
        if (count > 0 && !PackTexturesIntoAtlas(atlas, 2048, static_cast<int>(count), sources.data(),
                                                m_AtlasRects.data(), 0, true, false))
            m_AtlasRects.assign(count, Rectf(0, 0, 0, 0));
    }
    // Runs after the packing, which is what fills in the rectangles.
    MoveTemplatesIntoAtlas();
    m_PrototypesDirty = false;
}

// Maps each template's 0 to 1 coordinates into its rectangle, in place, so it may run once per
// rebuilt template. With a rectangle at (0.5, 0) of size 0.5 × 0.25, (1, 1) becomes (1, 0.25).
void DetailDatabase::MoveTemplatesIntoAtlas()
{
    const size_t count = std::min(m_DetailPrototypes.size(), m_AtlasRects.size());
    // Without a rectangle the coordinates collapse to the atlas's corner.
    for (size_t i = 0; i < count; ++i)
    {
        const Rectf& r = m_AtlasRects[i];
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(r.x + uv.x * r.width, r.y + uv.y * r.height);
    }
}

// Builds the mesh of one patch for one render mode, or returns null if there is nothing to draw. A
// first pass counts vertices and indices, the arrays are sized from that, and a second pass places
// the instances. The new mesh goes to the caller; the database keeps no pointer to it.
Mesh* DetailDatabase::BuildPatchMesh(int x, int y, const Vector3f& size, int, int mode, float density)
{
    if (IsPatchEmpty(x, y) || !m_Owner)
        return nullptr;
    // A NaN density becomes 0 as well, so nothing later has to deal with it.
    if (!(density > 0.0f))
        density = 0.0f;
    density = std::min(density, 1.0f);
    const DetailPatch& patch =
        m_Patches[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_PatchCount)];
    const int S = m_PatchSamples;
    const size_t cells = static_cast<size_t>(S) * static_cast<size_t>(S);
    const size_t layers = patch.layerIndices.size();
    // Data that does not fit the grid builds nothing (refused on load as well).
    if (S <= 0 || patch.numberOfObjects.size() != layers * cells)
        return nullptr;
    // Both passes pick their layers through this one function. If they chose differently, the
    // counted sizes would no longer match what is placed.
    auto layerPrototype = [&](size_t layer) -> const DetailPrototype* {
        const uint8_t index = patch.layerIndices[layer];
        if (index >= m_DetailPrototypes.size())
            return nullptr;
        const DetailPrototype& prototype = m_DetailPrototypes[index];
        if (prototype.renderMode != mode || prototype.vertices.empty())
            return nullptr;
        return &prototype;
    };

    // Count pass: the arrays are sized once, and generation stays inside them.
    int64_t V = 0, I = 0;
    // Adds up the dithered counts per layer and cuts them at the space that is left, in whole
    // instances.
    for (size_t l = 0; l < layers; ++l)
    {
        const DetailPrototype* prototype = layerPrototype(l);
        if (!prototype)
            continue;
        int64_t total = 0;
        for (int cy = 0; cy < S; ++cy)
            for (int cx = 0; cx < S; ++cx)
            {
                // The counts lie layer after layer, and within a layer row after row.
                const int n = patch.numberOfObjects[l * cells + static_cast<size_t>(cy) * S + cx];
                if (n > 0)
                    total += std::max(0, DitheredCount(n, density, cx, cy));
            }
        const int64_t v = static_cast<int64_t>(prototype->vertices.size());
        // The division rounds down: with room for 10 vertices and 4 in the template, 2 instances
        // fit. A large layer can use up the space, while a later one with a smaller template may
        // still find room.
        const int64_t fit = (kMaxPatchVertices - V) / v;
        const int64_t k = std::min(total, fit);
        I += k * static_cast<int64_t>(prototype->triangles.size());
        V += k * v;
    }
    if (V == 0 || I == 0)
        return nullptr;

    std::vector<Vector3f> positions(static_cast<size_t>(V));
    std::vector<Vector3f> normals(static_cast<size_t>(V));
    std::vector<Vector2f> uv0(static_cast<size_t>(V)), uv1(static_cast<size_t>(V));
    std::vector<ColorRGBA32> colors(static_cast<size_t>(V));
    // Tangents carry the corner offsets of billboards; the other modes leave the array empty and
    // don't set it.
    std::vector<Vector4f> tangents(mode == kDetailBillboardGrass ? static_cast<size_t>(V) : 0);
    std::vector<uint16_t> indices(static_cast<size_t>(I));

    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const float P = static_cast<float>(m_PatchCount);
    // Cells along one side of the terrain: 4 patches of 8 samples make 32.
    const float C = P * static_cast<float>(S);
    int64_t X = 0, J = 0;
    // The largest billboard placed, needed for the bounds at the end.
    float maxHeight = 0.0f, maxHalfWidth = 0.0f;
    for (size_t l = 0; l < layers; ++l)
    {
        const DetailPrototype* prototype = layerPrototype(l);
        if (!prototype)
            continue;
        const int64_t v = static_cast<int64_t>(prototype->vertices.size());
        const int64_t t = static_cast<int64_t>(prototype->triangles.size());
        for (int cy = 0; cy < S; ++cy)
            for (int cx = 0; cx < S; ++cx)
            {
                const size_t cell = l * cells + static_cast<size_t>(cy) * S + cx;
                const int n = patch.numberOfObjects[cell];
                if (n == 0)
                    continue;
                const int64_t fit = (kMaxPatchVertices - X) / v;
                // The same dithering as in the count pass, but the limit is applied per cell and
                // before the density, where the count pass applies it per layer and after. The two
                // can differ once space runs short, so the loop below checks again.
                const int k = static_cast<int>(static_cast<float>(std::min<int64_t>(n, fit)) * density +
                                               DitherOffset(cx, cy));
                // Seeding per cell makes a rebuilt patch look the same, and a changed count in one
                // cell leaves the others alone. With 4 patches a side, patch (1, 2) and cell 5
                // give (4 × 1 + 2) × 1013 + 5 = 6083. The cell number includes the layer, so
                // layers don't share positions. Unsigned arithmetic may wrap without harm.
                m_Rand.Seed((static_cast<uint32_t>(m_PatchCount) * static_cast<uint32_t>(x) + static_cast<uint32_t>(y)) *
                                1013u +
                            static_cast<uint32_t>(cell));
                for (int instance = 0; instance < k; ++instance)
                {
                    // Never past what the count pass allowed for.
                    if (X + v > V || J + t > I)
                        break;
                    // The order of the draws is part of the result: first the two offsets, then,
                    // for modes other than billboards, the angle. Another order or an extra draw
                    // moves existing plants.
                    const float u1 = m_Rand.NextUnit();
                    const float u2 = m_Rand.NextUnit();
                    // Position on the terrain as a fraction: patch, then cell, then a random step
                    // inside the cell. Patch 2 of 4 and cell 4 of 8 start at 0.5 + 4/32 = 0.625,
                    // and the step adds at most 1/32.
                    const float nx = static_cast<float>(x) / P + static_cast<float>(cx) / C + u1 / C;
                    const float nz = static_cast<float>(y) / P + static_cast<float>(cy) / C + u2 / C;
                    const Vector3f ground(nx * size.x, heightmap.GetInterpolatedHeight(nx, nz), nz * size.z);
                    // Shifts and scales the noise so that -0.69 gives 0 and 0.793 gives 1. It is
                    // sampled at the ground position, so plants close together get similar colours
                    // and sizes. It isn't clamped here; the colours are, in ToByte.
                    const float noise =
                        (PerlinNoise2D(ground.x * prototype->noiseSpread, ground.z * prototype->noiseSpread) + 0.69f) /
                        1.483f;
                    const ColorRGBAf& healthy = prototype->healthyColor;
                    const ColorRGBAf& dry = prototype->dryColor;
                    // The noise is the share of the healthy colour: at 0.25 the result is a
                    // quarter healthy and three quarters dry.
                    auto blend = [noise](float a, float b) { return ToByte(a * noise + b * (1.0f - noise)); };
                    const ColorRGBA32 color(blend(healthy.r, dry.r), blend(healthy.g, dry.g), blend(healthy.b, dry.b),
                                            blend(healthy.a, dry.a));
                    for (int64_t i = 0; i < v; ++i)
                    {
                        const size_t at = static_cast<size_t>(X + i);
                        const ColorRGBA32& c = prototype->colors[static_cast<size_t>(i)];
                        // All vertices of an instance get the same terrain position here, not
                        // their own.
                        uv1[at] = Vector2f(nx, nz);
                        uv0[at] = prototype->uvs[static_cast<size_t>(i)];
                        colors[at] = ColorRGBA32(MultiplyChannel(c.r, color.r), MultiplyChannel(c.g, color.g),
                                                 MultiplyChannel(c.b, color.b), MultiplyChannel(c.a, color.a));
                    }
                    if (mode == kDetailBillboardGrass)
                    {
                        const float height =
                            prototype->minHeight + (prototype->maxHeight - prototype->minHeight) * noise;
                        // The same blend as the height, halved: widths from 1 to 2 with noise 0.5
                        // give 0.75, half of 1.5.
                        const float halfWidth =
                            prototype->minWidth / 2.0f + (prototype->maxWidth - prototype->minWidth) / 2.0f * noise;
                        maxHeight = std::max(maxHeight, height);
                        maxHalfWidth = std::max(maxHalfWidth, halfWidth);
                        const Vector2f corners[4] = {Vector2f(-halfWidth, 0), Vector2f(-halfWidth, height),
                                                     Vector2f(halfWidth, height), Vector2f(halfWidth, 0)};
                        const Vector3f normal = heightmap.GetInterpolatedNormal(nx, nz);
                        for (int64_t i = 0; i < v; ++i)
                        {
                            const size_t at = static_cast<size_t>(X + i);
                            // All corners share the ground point, so the quad has no area yet. Its
                            // shape is in the tangents, to be applied when it is drawn.
                            positions[at] = ground;
                            // Template vertices past the quad's four corners have no offset.
                            const Vector2f corner = i < 4 ? corners[i] : Vector2f(0, 0);
                            tangents[at] = Vector4f(corner.x, corner.y, 0.0f, 0.0f);
                            normals[at] = normal;
                        }
                    }
                    else
                    {
                        const float angle = m_Rand.NextUnit() * 6.2831850f;
                        // A turn about the vertical axis, which takes half the angle: half a turn
                        // gives (0, 1, 0, 0).
                        const Quaternionf rotation(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f));
                        const float width = prototype->minWidth * (1.0f - noise) + prototype->maxWidth * noise;
                        const float height = prototype->minHeight * (1.0f - noise) + prototype->maxHeight * noise;
                        Matrix4x4f matrix;
                        // The width scales both horizontal axes, so a mesh keeps its proportions
                        // from above while its height varies separately.
                        matrix.SetTRS(ground, rotation, Vector3f(width, height, width));
                        // Waving grass takes the ground's normal so that it is lit like the
                        // terrain under it. The other mesh modes use the template's own normals,
                        // turned with the instance.
                        const Vector3f groundNormal =
                            mode == kDetailWavingGrass ? heightmap.GetInterpolatedNormal(nx, nz) : Vector3f(0, 1, 0);
                        for (int64_t i = 0; i < v; ++i)
                        {
                            const size_t at = static_cast<size_t>(X + i);
                            positions[at] = matrix.MultiplyPoint3(prototype->vertices[static_cast<size_t>(i)]);
                            if (mode == kDetailWavingGrass)
                                normals[at] = groundNormal;
                            else
                            {
                                // A quad template has no normals: it faces up.
                                const Vector3f normal = static_cast<size_t>(i) < prototype->normals.size()
                                                            ? prototype->normals[static_cast<size_t>(i)]
                                                            : Vector3f(0, 1, 0);
                                normals[at] = RotateVectorByQuat(rotation, normal);
                            }
                        }
                    }
                    // Template indices start at 0, so each is moved by the vertices already
                    // placed: with X = 8 the quad becomes 8, 9, 10, 10, 11, 8. This has to happen
                    // before X moves on.
                    for (int64_t i = 0; i < t; ++i)
                        indices[static_cast<size_t>(J + i)] =
                            static_cast<uint16_t>(prototype->triangles[static_cast<size_t>(i)] + X);
                    X += v;
                    J += t;
                }
            }
    }
    // The count pass found something, but the limits here are applied differently and may still
    // have left nothing.
    if (X == 0 || J == 0)
        return nullptr;

    Mesh* mesh = CreateMesh(4, kMemBaseObject);
    if (!mesh)
        return nullptr;
    mesh->SetHideFlags(kHideAndDontSave);
    mesh->SetName("Detail Patch");
    // The number actually placed, which may be below the size of the arrays; the unused tail is
    // not handed over.
    const uint32_t vertexCount = static_cast<uint32_t>(X);
    mesh->SetVertices(positions.data(), vertexCount);
    mesh->SetNormals(normals.data(), vertexCount);
    mesh->SetColors32(colors.data(), vertexCount);
    mesh->SetUv(0, uv0.data(), vertexCount);
    mesh->SetUv(1, uv1.data(), vertexCount);
    if (mode == kDetailBillboardGrass)
        mesh->SetTangents(tangents.data(), vertexCount);
    mesh->SetIndices(indices.data(), static_cast<uint32_t>(J), 0, kMeshTriangles, Mesh::kIndices16Bit);
    // Computed from the positions, so for billboards it covers the ground points alone and is
    // enlarged below.
    mesh->RecalculateBounds();
    if (mode == kDetailBillboardGrass)
    {
        // Every billboard vertex sits on its ground point: the box grows by the quads.
        AABB bounds = mesh->GetLocalAABB();
        // Sideways the box grows by the larger of half width and height, as a quad turned to the
        // camera can reach that far in either direction.
        const float m = std::max(maxHalfWidth, maxHeight);
        // Raising the centre and the extent by half the height moves the top and leaves the
        // bottom: a height of 2 adds 1 to each, so the top rises by 2.
        bounds.m_Center.y += maxHeight / 2.0f;
        bounds.m_Extent = bounds.m_Extent + Vector3f(m, maxHeight / 2.0f, m);
        mesh->SetBounds(bounds);
    }
    return mesh;
}
