#include "game/sprites/tilemap/ColliderBuilder2D.h"

#include "game/sprites/sk2dUtil.h"
#include "game/sprites/tilemap/BuilderUtil.h"
#include "game/sprites/tilemap/ColliderWeld.h"

namespace game::sk2dRuntime::TileMap
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using CT = sk2dSpriteDefinition::ColliderType;

namespace
{

constexpr int32_t kBoxEdgesFwd[8] = {0, 1, 1, 2, 2, 3, 3, 0};
constexpr int32_t kBoxEdgesRev[8] = {0, 3, 3, 2, 2, 1, 1, 0};
constexpr float kStraight = 0.999f;
} // namespace

void ColliderBuilder2D::Build(Ref<sk2dTileMap> m, bool forceBuild)
{
    BuilderUtil::ForEachColliderChunk(m, forceBuild,
                                      [&](const Ref<LayerInfo>& info, const Ref<SpriteChunk>& C, int32_t x, int32_t y) {
                                          BuildForChunk(m, C, x, y);
                                          // Only the live colliders take the material.
                                          for (int32_t k = 0; k < C->edgeColliders->get_Count(); ++k)
                                          {
                                              Ref<VE::EdgeCollider2D> e = C->edgeColliders->get_Item(k);
                                              if (Alive(e))
                                                  e->set_sharedMaterial(info->physicsMaterial2D);
                                          }
                                      });
}

void ColliderBuilder2D::BuildLocalMeshForChunk(const Ref<sk2dTileMap>& m, const Ref<SpriteChunk>& C, int32_t baseY,
                                               std::vector<Vector2>& points, std::vector<int32_t>& indices)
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
            const Vector2 p(size.x * (static_cast<float>(x) + xShift * static_cast<float>((baseY + y) & 1)),
                            size.y * static_cast<float>(y));
            if (raw == -1)
                continue;
            const int32_t tile = raw & 0x00FFFFFF;
            if (tile >= numDefs || Alive((*prefabs)[tile]))
                continue;
            const bool flipX = (raw & 0x01000000) != 0, flipY = (raw & 0x02000000) != 0,
                       rot90 = (raw & 0x04000000) != 0;
            const bool reverse = flipX != flipY;
            Ref<sk2dSpriteDefinition> D = (*S->spriteDefinitions)[tile];
            auto add = [&](Vector2 v)
            {
                const Vector2 f = BuilderUtil::ApplySpriteVertexTileFlags(m, D, v, flipX, flipY, rot90);
                points.push_back(Vector2(p.x + f.x, p.y + f.y));
            };
            if (D->colliderType == CT::Box)
            {
                const int32_t b = static_cast<int32_t>(points.size());
                const Vector3 c = (*D->colliderVertices)[0], e = (*D->colliderVertices)[1];
                const Vector2 lo(c.x - e.x, c.y - e.y), hi(c.x + e.x, c.y + e.y);
                add(Vector2(lo.x, lo.y));
                add(Vector2(hi.x, lo.y));
                add(Vector2(hi.x, hi.y));
                add(Vector2(lo.x, hi.y));
                for (int32_t k = 0; k < 8; ++k)
                    indices.push_back(b + (reverse ? kBoxEdgesRev : kBoxEdgesFwd)[k]);
            }
            else if (D->colliderType == CT::Mesh)
            {
                Ref<objrt::Array<Ref<sk2dCollider2DData>>> edges = D->edgeCollider2D;
                for (int32_t o = 0; o < edges->Length(); ++o)
                {
                    Ref<objrt::Array<Vector2>> pts = (*edges)[o]->points;
                    const int32_t b = static_cast<int32_t>(points.size()), k = pts->Length();
                    for (int32_t j = 0; j < k; ++j)
                        add((*pts)[j]);
                    if (reverse)
                        for (int32_t j = k - 1; j >= 1; --j)
                            indices.insert(indices.end(), {b + j, b + j - 1});
                    else
                        for (int32_t j = 0; j + 1 < k; ++j)
                            indices.insert(indices.end(), {b + j, b + j + 1});
                }
                Ref<objrt::Array<Ref<sk2dCollider2DData>>> polygons = D->polygonCollider2D;
                for (int32_t o = 0; o < polygons->Length(); ++o)
                {
                    Ref<objrt::Array<Vector2>> pts = (*polygons)[o]->points;
                    const int32_t b = static_cast<int32_t>(points.size()), k = pts->Length();
                    for (int32_t j = 0; j < k; ++j)
                        add((*pts)[j]);
                    if (reverse)
                        for (int32_t j = k; j >= 1; --j)
                            indices.insert(indices.end(), {b + (j % k), b + j - 1});
                    else
                        for (int32_t j = 0; j < k; ++j)
                            indices.insert(indices.end(), {b + j, b + ((j + 1) % k)});
                }
            }
        }
}

std::vector<std::vector<Vector2>> ColliderBuilder2D::MergeEdges(const std::vector<Vector2>& V,
                                                                const std::vector<int32_t>& I)
{
    const size_t m = I.size() / 2;
    std::vector<std::vector<Vector2>> lines;
    std::vector<char> used(m, 0);
    // The unused edges starting at each point, in edge order, with a cursor past
    // the used ones: the lowest unused edge from a point costs amortised O(1).
    std::vector<std::vector<int32_t>> from(V.size());
    for (size_t e = 0; e < m; ++e)
        from[static_cast<size_t>(I[2 * e])].push_back(static_cast<int32_t>(e));
    std::vector<size_t> cursor(V.size(), 0);
    auto nextFrom = [&](int32_t point) -> int32_t
    {
        const size_t p = static_cast<size_t>(point);
        while (cursor[p] < from[p].size() && used[static_cast<size_t>(from[p][cursor[p]])])
            ++cursor[p];
        return cursor[p] < from[p].size() ? from[p][cursor[p]] : -1;
    };
    size_t first = 0;
    std::vector<int32_t> chain;
    for (;;)
    {
        while (first < m && used[first])
            ++first;
        if (first >= m)
            return lines;
        used[first] = 1;
        int32_t head = I[2 * first], tail = I[2 * first + 1];
        Vector2 d0 = (V[static_cast<size_t>(tail)] - V[static_cast<size_t>(head)]).get_normalized();
        chain.assign({head, tail});
        // Every edge below the chain's first is used, so the lowest unused edge
        // from the tail is the lowest one after the first.
        for (int32_t j = nextFrom(tail); j >= 0; j = nextFrom(tail))
        {
            const int32_t end = I[2 * static_cast<size_t>(j) + 1];
            const Vector2 d1 = (V[static_cast<size_t>(end)] - V[static_cast<size_t>(tail)]).get_normalized();
            if (Vector2::Dot(d1, d0) > kStraight)
                chain.pop_back();
            chain.push_back(end);
            used[static_cast<size_t>(j)] = 1;
            d0 = d1;
            tail = end;
        }
        std::vector<Vector2> line;
        line.reserve(chain.size());
        for (int32_t c : chain)
            line.push_back(V[static_cast<size_t>(c)]);
        lines.push_back(std::move(line));
    }
}

int32_t ColliderBuilder2D::CompareWeldVertices(const Vector2& a, const Vector2& b)
{
    return weld::Compare<2>(a, b);
}

int32_t ColliderBuilder2D::CompareDuplicateFaces(const std::vector<int32_t>& sorted, int32_t a, int32_t b)
{
    for (size_t k = 0; k < 2; ++k)
    {
        const int32_t x = sorted[static_cast<size_t>(a) + k], y = sorted[static_cast<size_t>(b) + k];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::vector<Vector2> ColliderBuilder2D::WeldVertices(const std::vector<Vector2>& vertices, std::vector<int32_t>& indices)
{
    return weld::Weld<2>(vertices, indices, [](const Vector2& a, const Vector2& b) { return CompareWeldVertices(a, b); });
}

std::vector<int32_t> ColliderBuilder2D::RemoveDuplicateEdges(const std::vector<int32_t>& indices)
{
    return weld::RemoveDuplicates<2>(indices, [](const std::vector<int32_t>& sorted, size_t a, size_t b)
                                       { return CompareDuplicateFaces(sorted, static_cast<int32_t>(a), static_cast<int32_t>(b)); });
}

void ColliderBuilder2D::BuildForChunk(Ref<sk2dTileMap> m, Ref<SpriteChunk> C, int32_t, int32_t baseY)
{
    std::vector<Vector2> points;
    std::vector<int32_t> indices;
    BuildLocalMeshForChunk(m, C, baseY, points, indices);
    if (indices.size() >= 5)
    {
        points = WeldVertices(points, indices);
        indices = RemoveDuplicateEdges(indices);
    }
    const std::vector<std::vector<Vector2>> lines = MergeEdges(points, indices);
    if (Alive(C->meshCollider))
    {
        sk2dUtil::DestroyImmediate(C->meshCollider);
        C->meshCollider = nullptr;
    }
    Ref<SpriteChunk::EdgeColliders> list = C->edgeColliders;
    if (lines.empty())
    {
        for (int32_t i = 0; i < list->get_Count(); ++i)
            sk2dUtil::DestroyImmediate(list->get_Item(i));
        list->Clear();
        return;
    }
    const int32_t n = static_cast<int32_t>(lines.size());
    if (list->get_Count() > n)
    {
        for (int32_t i = n; i < list->get_Count(); ++i)
            sk2dUtil::DestroyImmediate(list->get_Item(i));
        list->RemoveRange(n, list->get_Count() - n);
    }
    // An entry destroyed from outside (its wrapper stays) is replaced by a new collider.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (!Alive(list->get_Item(i)))
            list->set_Item(i, sk2dUtil::AddComponent<VE::EdgeCollider2D>(C->gameObject));
    while (list->get_Count() < n)
        list->Add(sk2dUtil::AddComponent<VE::EdgeCollider2D>(C->gameObject));
    for (int32_t k = 0; k < n; ++k)
    {
        const std::vector<Vector2>& line = lines[static_cast<size_t>(k)];
        auto pts = objrt::Array<Vector2>::New(static_cast<int32_t>(line.size()));
        std::copy(line.begin(), line.end(), pts->Data());
        list->get_Item(k)->set_points(pts);
    }
}
} // namespace game::sk2dRuntime::TileMap

OBJRT_REGISTER(game::sk2dRuntime::TileMap::ColliderBuilder2D, "sk2dRuntime.TileMap", "ColliderBuilder2D")
{
    using T = game::sk2dRuntime::TileMap::ColliderBuilder2D;
    c.Abstract();
    c.Sealed();
    c.Method("Build", &T::Build);
    c.Method("BuildForChunk", &T::BuildForChunk);
}
