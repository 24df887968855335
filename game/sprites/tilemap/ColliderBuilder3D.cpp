#include "game/sprites/tilemap/ColliderBuilder3D.h"

#include "game/sprites/sk2dUtil.h"
#include "game/sprites/tilemap/BuilderUtil.h"
#include "game/sprites/tilemap/ColliderWeld.h"

namespace game::sk2dRuntime::TileMap
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector3 = VE::Vector3;
using CT = sk2dSpriteDefinition::ColliderType;

namespace
{


// Corners 0-7 of a box (x, y, z from min or max), and its four walls parallel to z.
constexpr int32_t kBoxIndices[24] = {2, 1, 0, 3, 1, 2, 4, 5, 6, 6, 5, 7, 6, 7, 3, 6, 3, 2, 1, 5, 4, 0, 1, 4};
} // namespace

const int32_t* ColliderBuilder3D::BoxIndices()
{
    return kBoxIndices;
}

void ColliderBuilder3D::Build(Ref<sk2dTileMap> m, bool forceBuild)
{
    BuilderUtil::ForEachColliderChunk(m, forceBuild,
                                      [&](const Ref<LayerInfo>& info, const Ref<SpriteChunk>& C, int32_t x, int32_t y) {
                                          BuildForChunk(m, C, x, y);
                                          if (Alive(C->meshCollider))
                                              C->meshCollider->set_sharedMaterial(info->physicMaterial);
                                      });
}

void ColliderBuilder3D::BuildLocalMeshForChunk(const Ref<sk2dTileMap>& m, const Ref<SpriteChunk>& C, int32_t baseY,
                                               std::vector<Vector3>& vertices, std::vector<int32_t>& indices)
{
    Ref<sk2dSpriteCollectionData> S = m->get_SpriteCollectionInst();
    const Vector3 size = m->data->tileSize;
    const float xShift = m->data->tileType == sk2dTileMapData::TileType::Isometric ? 0.5f : 0.0f;
    const int32_t numDefs = S->spriteDefinitions ? S->spriteDefinitions->Length() : 0;
    Ref<objrt::Array<Ref<VE::GameObject>>> prefabs = m->data->tilePrefabs;
    for (int32_t y = 0; y < m->partitionSizeY; ++y)
        for (int32_t x = 0; x < m->partitionSizeX; ++x)
        {
            const int32_t raw = (*C->spriteIds)[y * m->partitionSizeX + x];
            const int32_t tile = raw == -1 ? -1 : (raw & 0x00FFFFFF);
            const Vector3 p(size.x * (static_cast<float>(x) + xShift * static_cast<float>((baseY + y) & 1)),
                            size.y * static_cast<float>(y), 0);
            if (raw == -1 || tile >= numDefs || Alive((*prefabs)[tile]))
                continue;
            const bool flipX = (raw & 0x01000000) != 0, flipY = (raw & 0x02000000) != 0,
                       rot90 = (raw & 0x04000000) != 0;
            const bool reverse = flipX != flipY;
            Ref<sk2dSpriteDefinition> D = (*S->spriteDefinitions)[tile];
            const int32_t base = static_cast<int32_t>(vertices.size());
            auto add = [&](Vector3 v)
            {
                const Vector3 f = BuilderUtil::ApplySpriteVertexTileFlags(m, D, v, flipX, flipY, rot90);
                vertices.push_back(Vector3(p.x + f.x, p.y + f.y, p.z + f.z));
            };
            if (D->colliderType == CT::Box)
            {
                const Vector3 c = (*D->colliderVertices)[0], e = (*D->colliderVertices)[1];
                const Vector3 lo(c.x - e.x, c.y - e.y, c.z - e.z), hi(c.x + e.x, c.y + e.y, c.z + e.z);
                for (int32_t k = 0; k < 8; ++k)
                    add(Vector3((k & 2) ? hi.x : lo.x, (k & 4) ? hi.y : lo.y, (k & 1) ? hi.z : lo.z));
                for (int32_t k = 0; k < 24; ++k)
                    indices.push_back(base + kBoxIndices[reverse ? 23 - k : k]);
            }
            else if (D->colliderType == CT::Mesh)
            {
                const int32_t nv = D->colliderVertices->Length();
                for (int32_t k = 0; k < nv; ++k)
                    add((*D->colliderVertices)[k]);
                const int32_t ni = D->colliderIndicesFwd->Length();
                for (int32_t k = 0; k < ni; ++k)
                {
                    const int32_t index = (*D->colliderIndicesFwd)[reverse ? ni - 1 - k : k];
                    // An index outside the shape's vertices is the range error the
                    // shape's own lists would raise.
                    if (index < 0 || index >= nv)
                        objrt::ThrowIndexOutOfRange();
                    indices.push_back(base + index);
                }
            }
        }
}

int32_t ColliderBuilder3D::CompareWeldVertices(const VantaEngine::Vector3& a, const VantaEngine::Vector3& b)
{
    return weld::Compare<3>(a, b);
}

int32_t ColliderBuilder3D::CompareDuplicateFaces(const std::vector<int32_t>& sorted, int32_t a, int32_t b)
{
    for (size_t k = 0; k < 3; ++k)
    {
        const int32_t x = sorted[static_cast<size_t>(a) + k], y = sorted[static_cast<size_t>(b) + k];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::vector<VantaEngine::Vector3> ColliderBuilder3D::WeldVertices(const std::vector<VantaEngine::Vector3>& vertices, std::vector<int32_t>& indices)
{
    return weld::Weld<3>(vertices, indices, [](const VantaEngine::Vector3& a, const VantaEngine::Vector3& b) { return CompareWeldVertices(a, b); });
}

std::vector<int32_t> ColliderBuilder3D::RemoveDuplicateFaces(const std::vector<int32_t>& indices)
{
    return weld::RemoveDuplicates<3>(indices, [](const std::vector<int32_t>& sorted, size_t a, size_t b)
                                       { return CompareDuplicateFaces(sorted, static_cast<int32_t>(a), static_cast<int32_t>(b)); });
}

void ColliderBuilder3D::BuildForChunk(Ref<sk2dTileMap> m, Ref<SpriteChunk> C, int32_t, int32_t baseY)
{
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    BuildLocalMeshForChunk(m, C, baseY, vertices, indices);
    if (indices.size() >= 7)
    {
        vertices = WeldVertices(vertices, indices);
        indices = RemoveDuplicateFaces(indices);
    }
    if (C->edgeColliders)
    {
        for (int32_t i = 0; i < C->edgeColliders->get_Count(); ++i)
            sk2dUtil::DestroyImmediate(C->edgeColliders->get_Item(i));
        C->edgeColliders->Clear();
    }
    if (!vertices.empty())
    {
        if (Alive(C->colliderMesh))
        {
            m->DestroyMesh(C->colliderMesh);
            C->colliderMesh = nullptr;
        }
        if (!C->meshCollider)
        {
            C->meshCollider = C->gameObject->GetComponent<VE::MeshCollider>();
            if (!C->meshCollider)
                C->meshCollider = sk2dUtil::AddComponent<VE::MeshCollider>(C->gameObject);
        }
        C->colliderMesh = objrt::New<VE::Mesh>();
        C->colliderMesh->set_vertices(ToArray(vertices));
        C->colliderMesh->set_triangles(ToArray(indices));
        C->colliderMesh->RecalculateBounds();
        C->meshCollider->set_sharedMesh(C->colliderMesh);
    }
    else
        C->DestroyColliderData(m);
}
} // namespace game::sk2dRuntime::TileMap

OBJRT_REGISTER(game::sk2dRuntime::TileMap::ColliderBuilder3D, "sk2dRuntime.TileMap", "ColliderBuilder3D")
{
    using T = game::sk2dRuntime::TileMap::ColliderBuilder3D;
    c.Abstract();
    c.Sealed();
    c.Method("Build", &T::Build);
    c.Method("BuildForChunk", &T::BuildForChunk);
}
