/*
 * Rebuilds the render meshes of a tile map's chunks. Build walks the layers and their chunks,
 * picks those that need work and hands each to BuildForChunk, which gathers vertices, colours,
 * texture coordinates and per-material index lists in local vectors before assigning them to the
 * chunk's mesh. The mesh belongs to the chunk and is reused from build to build, so Build clears
 * it before it is refilled. Tile flags, the colour grid and the sort method are all resolved into
 * plain geometry here.
 */
#include "game/sprites/tilemap/RenderMeshBuilder.h"

#include "api/Renderer.h"
#include "game/sprites/tilemap/BuilderUtil.h"

#include <algorithm>
#include <vector>

namespace game::sk2dRuntime::TileMap
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using Color = VE::Color;


void RenderMeshBuilder::Build(Ref<sk2dTileMap> m, bool editMode, bool forceBuild)
{
    // Outside edit mode a tile with a live prefab adds no geometry.
    const bool skipPrefabs = !editMode;
    const bool incremental = !forceBuild;
    Ref<ColorChannel> colors = m->get_ColorChannel();
    const int32_t numLayers = m->data->get_NumLayers();
    Ref<objrt::Array<Ref<LayerInfo>>> infos = m->data->get_Layers();
    for (int32_t i = 0; i < numLayers; ++i)
    {
        Ref<Layer> L = (*m->get_Layers())[i];
        if (L->get_IsEmpty())
            continue;
        Ref<LayerInfo> info = (*infos)[i];
        const bool useColor = !colors->get_IsEmpty() && info->useColor;
        for (int32_t cy = 0; cy < L->numRows; ++cy)
            for (int32_t cx = 0; cx < L->numColumns; ++cx)
            {
                Ref<SpriteChunk> C = L->GetChunk(cx, cy);
                Ref<ColorChunk> K = colors->GetChunk(cx, cy);
                // An incremental build redoes a chunk when its tiles or its colours changed; a
                // missing colour chunk counts as unchanged.
                if (incremental && !(K && K->get_Dirty()) && !C->get_Dirty())
                    continue;
                // Clearing comes before the empty test, so a chunk that has just lost its last
                // tile doesn't keep showing old geometry.
                if (Alive(C->mesh))
                    C->mesh->Clear();
                if (C->get_IsEmpty())
                    continue;
                if (editMode || !info->skipMeshGeneration)
                {
                    BuildForChunk(m, C, K, useColor, skipPrefabs, cx * L->divX, cy * L->divY);
                    if (m->data->useSortingLayers && Alive(C->gameObject))
                        if (Ref<VE::Renderer> r = C->gameObject->get_renderer())
                        {
                            r->set_sortingLayerName(info->sortingLayerName);
                            r->set_sortingOrder(info->sortingOrder);
                        }
                }
                // Tested again because BuildForChunk may have just created the mesh.
                if (Alive(C->mesh))
                    m->TouchMesh(C->mesh);
            }
    }
}

void RenderMeshBuilder::BuildForChunk(Ref<sk2dTileMap> m, Ref<SpriteChunk> C, Ref<ColorChunk> K, bool useColor,
                                      bool skipPrefabs, int32_t, int32_t baseY)
{
    Ref<sk2dSpriteCollectionData> S = m->get_SpriteCollectionInst();
    const int32_t numMaterials = S->materials ? S->materials->Length() : 0;
    std::vector<Vector3> positions;
    std::vector<Color> vertexColors;
    std::vector<Vector2> uvs;
    // One list per collection material, indexed by materialId.
    std::vector<std::vector<int32_t>> indices(static_cast<size_t>(numMaterials));

    Ref<sk2dSpriteDefinition> first = S->get_FirstValidDefinition();
    const bool buildNormals = first && first->normals && first->normals->Length() > 0;
    // Must run before useColor is switched off below: a colour-using layer whose chunk has no
    // colour data still takes the map's clear colour, and other layers take white.
    const Color clear = FromBytes(VE::Color32(useColor && m->get_ColorChannel() ? m->get_ColorChannel()->clearColor
                                                                                 : Color(1, 1, 1, 1)));
    if (!K || !K->colors || K->colors->Length() == 0)
        useColor = false;

    int32_t x0, x1, dx, y0, y1, dy;
    // Triangles are appended in this loop order, so it decides which tiles come first within a
    // sub-mesh. Steps may be negative, hence the != loop tests.
    BuilderUtil::GetLoopOrder(m->data->sortMethod, m->partitionSizeX, m->partitionSizeY, x0, x1, dx, y0, y1, dy);
    const float xShift = m->data->tileType == sk2dTileMapData::TileType::Isometric ? 0.5f : 0.0f;
    // Colours sit on cell corners, one more per row than there are cells. With 4 columns a row is
    // 5, and cell (1, 2) reads entries 11, 12, 16 and 17.
    const int32_t row = m->partitionSizeX + 1;
    const Vector3 size = m->data->tileSize;
    const int32_t numDefs = S->spriteDefinitions ? S->spriteDefinitions->Length() : 0;
    Ref<objrt::Array<Ref<VE::GameObject>>> prefabs = m->data->tilePrefabs;

    // The flags turn and mirror vertices about the tile's centre (the shared
    // helper's arithmetic, with the centre taken once).
    const Vector3 origin = m->data->tileOrigin;
    const float centreX = origin.x + 0.5f * size.x, centreY = origin.y + 0.5f * size.y;
    const int32_t cells = C->spriteIds->Length();
    positions.reserve(static_cast<size_t>(cells) * 4);
    vertexColors.reserve(static_cast<size_t>(cells) * 4);
    uvs.reserve(static_cast<size_t>(cells) * 4);
    for (int32_t y = y0; y != y1; y += dy)
        for (int32_t x = x0; x != x1; x += dx)
        {
            const int32_t raw = (*C->spriteIds)[y * m->partitionSizeX + x];
            // Tested before masking, since -1 would otherwise read as tile 0x00FFFFFF with every
            // flag set.
            if (raw == -1)
                continue;
            // The low 24 bits hold the sprite index and the bits above them the flags: 0x05000007
            // is sprite 7 with flipX and rot90.
            const int32_t tile = raw & 0x00FFFFFF;
            const bool flipX = (raw & 0x01000000) != 0, flipY = (raw & 0x02000000) != 0,
                       rot90 = (raw & 0x04000000) != 0;
            // Positions are local to the chunk, but the isometric half-tile shift goes by the
            // map's row, so the stagger carries on across chunk borders: baseY 5 with y 0 is odd
            // and shifts.
            const Vector3 p(size.x * (static_cast<float>(x) + xShift * static_cast<float>((baseY + y) & 1)),
                            size.y * static_cast<float>(y), 0);
            if (tile >= numDefs || (skipPrefabs && Alive((*prefabs)[tile])))
                continue;
            Ref<sk2dSpriteDefinition> D = (*S->spriteDefinitions)[tile];
            // Sprite indices count from the sprite's own first vertex; after two four-vertex tiles
            // they are raised by 8.
            const int32_t base = static_cast<int32_t>(positions.size());
            const int32_t nv = D->positions->Length();
            // Every vertex reads its texture coordinate: too few is the range error
            // the first missing one would raise.
            if (D->uvs->Length() < nv)
                objrt::ThrowIndexOutOfRange();
            const Vector3* src = D->positions->Data();
            const Vector2* srcUv = D->uvs->Data();
            Color c00 = clear, c10 = clear, c01 = clear, c11 = clear;
            Vector3 centre(0, 0, 0);
            if (useColor && nv > 0)
            {
                c00 = FromBytes((*K->colors)[y * row + x]);
                c10 = FromBytes((*K->colors)[y * row + x + 1]);
                c01 = FromBytes((*K->colors)[(y + 1) * row + x]);
                c11 = FromBytes((*K->colors)[(y + 1) * row + x + 1]);
                centre = (*D->untrimmedBoundsData)[0];
            }
            for (int32_t k = 0; k < nv; ++k)
            {
                float fx = src[k].x - centreX, fy = src[k].y - centreY;
                // A clockwise quarter turn, done before the mirrors because the order changes the
                // result: (0.5, 0.25) becomes (0.25, -0.5), then flipX gives (-0.25, -0.5).
                if (rot90)
                {
                    const float t = fx;
                    fx = fy;
                    fy = -t;
                }
                if (flipX)
                    fx = -fx;
                if (flipY)
                    fy = -fy;
                const Vector3 f(centreX + fx, centreY + fy, src[k].z);
                Color c = clear;
                if (useColor)
                {
                    // Uses the turned and mirrored position, so the tint stays fixed to the cell's
                    // corners. With width 1 and centre 0, f.x = 0.25 gives tx = 0.75; vertices
                    // outside the cell clamp to its edge colours.
                    const float ax = f.x - centre.x + 0.5f * size.x, ay = f.y - centre.y + 0.5f * size.y;
                    const float tx = std::clamp(ax / size.x, 0.0f, 1.0f), ty = std::clamp(ay / size.y, 0.0f, 1.0f);
                    c = Color::Lerp(Color::Lerp(c00, c10, tx), Color::Lerp(c01, c11, tx), ty);
                }
                vertexColors.push_back(c);
                positions.push_back(Vector3(p.x + f.x, p.y + f.y, p.z + f.z));
                uvs.push_back(srcUv[k]);
            }
            // One mirror reverses the winding, while two cancel out and a turn leaves it alone.
            // Reading the indices backwards restores the facing: 0, 1, 2, 2, 1, 3 becomes 3, 1, 2,
            // 2, 1, 0.
            const bool reverse = flipX != flipY;
            if (D->materialId < 0 || D->materialId >= numMaterials)
                objrt::ThrowIndexOutOfRange();
            std::vector<int32_t>& list = indices[static_cast<size_t>(D->materialId)];
            const int32_t count = D->indices->Length();
            const int32_t* idx = D->indices->Data();
            for (int32_t i = 0; i < count; ++i)
                list.push_back(base + idx[reverse ? count - 1 - i : i]);
        }

    if (!C->mesh)
        C->mesh = objrt::New<VE::Mesh>();
    C->mesh->set_vertices(ToArray(positions));
    C->mesh->set_uv(ToArray(uvs));
    C->mesh->set_colors(ToArray(vertexColors));
    // Materials without triangles get no sub-mesh. If only lists 0 and 2 of three are filled,
    // sub-mesh 1 draws with material 2.
    int32_t used = 0;
    for (const auto& list : indices)
        used += list.empty() ? 0 : 1;
    if (used > 0)
    {
        C->mesh->set_subMeshCount(used);
        auto materials = objrt::Array<Ref<VE::Material>>::New(used);
        int32_t k = 0;
        for (int32_t i = 0; i < numMaterials; ++i)
            if (!indices[static_cast<size_t>(i)].empty())
                (*materials)[k++] = (*S->materialInsts)[i];
        C->gameObject->get_renderer()->set_materials(materials);
        k = 0;
        // Must skip the same empty lists in the same order as the loop above, or sub-meshes and
        // materials no longer pair up.
        for (int32_t i = 0; i < numMaterials; ++i)
            if (!indices[static_cast<size_t>(i)].empty())
                C->mesh->SetTriangles(ToArray(indices[static_cast<size_t>(i)]), k++);
    }
    C->mesh->RecalculateBounds();
    if (buildNormals)
        C->mesh->RecalculateNormals();
    C->gameObject->GetComponent<VE::MeshFilter>()->set_sharedMesh(C->mesh);
}
} // namespace game::sk2dRuntime::TileMap

OBJRT_REGISTER(game::sk2dRuntime::TileMap::RenderMeshBuilder, "sk2dRuntime.TileMap", "RenderMeshBuilder")
{
    using T = game::sk2dRuntime::TileMap::RenderMeshBuilder;
    // Abstract and sealed together are how .NET metadata marks a static class.
    c.Abstract();
    c.Sealed();
    c.Method("Build", &T::Build);
    c.Method("BuildForChunk", &T::BuildForChunk);
}
