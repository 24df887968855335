// Terrain splat maps from damaged or hostile bytes: the bytes are read as a stored
// TerrainData (splat prototypes, alphamap references, alphamap and base map resolutions;
// a stream whose sizes disagree or ask for more than the limits loads as an empty
// terrain), then the bytes after the record give the splats their textures (sizes, mip
// chains and pixels) and replace some alphamaps with textures of their own sizes; the
// asset is post-loaded (missing alphamaps made, the base map computed and its mip chain
// built) and the base map computed again after a resolution change. The detail database
// read from the same record (prototypes, patch count and cells, layer indices and counts;
// data that does not fit its grid loads empty) gets textures for some prototypes, packs
// its atlas and builds the meshes of a few patches in every render mode at a density
// from the bytes. Everything the stream sizes is bounded by the databases' limits.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainModule.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

size_t Read(TerrainData& data, const uint8_t* bytes, size_t size)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes, bytes + size);
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer;
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    data.TransferRead(transfer);
    return transfer.GetCache().EndRead();
}

// The bytes after the record, one at a time (0 once they run out).
struct Tail
{
    const uint8_t* at;
    const uint8_t* end;
    uint8_t Next() { return at < end ? *at++ : 0; }
};

// A texture of a side from 1 to 64, RGBA32 or ARGB32, with or without mip maps, its
// first pixels from the bytes.
Texture2D* MakeTexture(Tail& tail, std::vector<Object*>& made)
{
    const uint8_t shape = tail.Next();
    const int side = 1 << (shape % 7);
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    made.push_back(texture);
    if (!texture->InitTexture(side, side, (shape & 0x40) ? 5 : 4, (shape & 0x80) ? Texture2D::kFlagMipMap : 0, 1))
        return texture;
    uint8_t* pixels = texture->GetRawImageData();
    const int count = std::min(side * side * 4, 256);
    for (int i = 0; i < count; ++i)
        pixels[i] = tail.Next();
    return texture;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterTerrainClasses);
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)s_Started;

    auto* terrain = static_cast<TerrainData*>(
        Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const size_t used = Read(*terrain, data, size);
    SplatDatabase& splats = terrain->GetSplatDatabase();
    Require(splats.GetSplatPrototypes().size() <= static_cast<size_t>(SplatDatabase::kMaxSplats));
    Require(splats.GetAlphamapResolution() >= 1 && splats.GetAlphamapResolution() <= SplatDatabase::kMaxResolution);
    Require(splats.GetBaseMapResolution() >= 1 && splats.GetBaseMapResolution() <= SplatDatabase::kMaxResolution);

    Tail tail{data + std::min(used, size), data + size};
    std::vector<Object*> made;
    for (SplatPrototype& splat : splats.GetSplatPrototypes())
        splat.texture = (tail.Next() & 3) ? PPtr<Texture2D>(MakeTexture(tail, made)) : PPtr<Texture2D>();
    for (PPtr<Texture2D>& alphamap : splats.GetAlphaTextures())
        if (tail.Next() & 1)
            alphamap = PPtr<Texture2D>(MakeTexture(tail, made));

    terrain->PostLoad(8);
    Require(!splats.IsBasemapDirty());
    Require(splats.GetAlphaTextures().size() >= (splats.GetSplatPrototypes().size() + 3) / 4);
    Texture2D* basemap = splats.GetBasemap();
    Require(basemap && basemap->GetDataWidth() == splats.GetBaseMapResolution());
    std::vector<uint8_t> weights;
    splats.GetAlphamaps(weights);
    Require(weights.size() == splats.GetSplatPrototypes().size() * static_cast<size_t>(splats.GetAlphamapResolution()) *
                                  static_cast<size_t>(splats.GetAlphamapResolution()));

    // A smaller base map, computed again over the same texture.
    splats.SetBaseMapResolution(1 + tail.Next() % 64);
    splats.RecalculateBasemap(false);
    Require(splats.GetBasemap() == basemap && basemap->GetDataWidth() == splats.GetBaseMapResolution());

    // Detail meshes of a few patches, every mode, never past the per-patch budget.
    DetailDatabase& details = terrain->GetDetailDatabase();
    Require(details.CheckPatches() == nullptr);
    for (DetailPrototype& prototype : details.GetDetailPrototypes())
        if (tail.Next() & 1)
            prototype.prototypeTexture = PPtr<Texture2D>(MakeTexture(tail, made));
    details.RefreshPrototypes();
    const int patches = details.GetPatchCount();
    for (int i = 0; i < 4 && patches > 0; ++i)
    {
        const int x = tail.Next() % patches;
        const int y = tail.Next() % patches;
        const float density = static_cast<float>(tail.Next()) / 200.0f;
        for (int mode = 0; mode < 3; ++mode)
            if (Mesh* mesh = details.BuildPatchMesh(x, y, terrain->GetHeightmap().GetSize(), -1, mode, density))
            {
                Require(mesh->GetVertexCount() <= static_cast<uint32_t>(DetailDatabase::kMaxPatchVertices));
                Require(mesh->GetVertexCount() > 0);
                DestroyObjectImmediate(mesh);
            }
    }

    // The textures made here and by the post-load go with the asset.
    std::set<InstanceID> textures;
    for (Object* object : made)
        textures.insert(object->GetInstanceID());
    for (const PPtr<Texture2D>& alphamap : splats.GetAlphaTextures())
        if (Texture2D* texture = alphamap.Get())
            textures.insert(texture->GetInstanceID());
    DestroyObjectImmediate(terrain);
    for (InstanceID id : textures)
        if (Object* texture = Object::FindByInstanceID(id))
            DestroyObjectImmediate(texture);
    return 0;
}
