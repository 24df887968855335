#pragma once
// The tile map build's shared steps: tile value decoding, matching the layer
// stores to the data asset, the render-data object tree with its draw-order
// depths, the loop orders of the sort methods, tile flags applied to sprite
// vertices, and the placing of prefab instances on their tiles.
#include "System/Collections/Generic/Dictionary.h"
#include "game/sprites/tilemap/sk2dTileMap.h"

namespace game::sk2dRuntime::TileMap
{
class BuilderUtil : public System::Object
{
    OBJRT_CLASS(BuilderUtil, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using ActiveStates = System::Collections::Generic::Dictionary<objrt::Ref<Layer>, bool>;
    using SortMethod = sk2dTileMapData::SortMethod;
    static constexpr int32_t tileMask = 0x00FFFFFF;

    // Each chunk a collider pass builds: of the layers that generate colliders, the
    // chunks holding tiles that are dirty (or all with `forceBuild`), with the layer's
    // index and the chunk's first cell.
    template <class Visit> static void ForEachColliderChunk(const objrt::Ref<sk2dTileMap>& m, bool forceBuild, Visit visit)
    {
        auto infos = m->data->get_Layers();
        auto stores = m->get_Layers();
        for (int32_t i = 0; i < stores->Length(); ++i)
        {
            objrt::Ref<Layer> L = (*stores)[i];
            if (L->get_IsEmpty() || !(*infos)[i]->generateCollider)
                continue;
            for (int32_t cy = 0; cy < L->numRows; ++cy)
                for (int32_t cx = 0; cx < L->numColumns; ++cx)
                {
                    objrt::Ref<SpriteChunk> C = L->GetChunk(cx, cy);
                    if ((forceBuild || C->get_Dirty()) && !C->get_IsEmpty())
                        visit((*infos)[i], C, cx * L->divX, cy * L->divY);
                }
        }
    }

    static int32_t GetTileFromRawTile(int32_t rawTile) { return rawTile == -1 ? -1 : (rawTile & tileMask); }
    static bool IsRawTileFlagSet(int32_t rawTile, sk2dTileFlags flag)
    {
        return rawTile != -1 && (rawTile & static_cast<int32_t>(flag)) != 0;
    }
    static void SetRawTileFlag(int32_t& rawTile, sk2dTileFlags flag, bool set);
    static void InvertRawTileFlag(int32_t& rawTile, sk2dTileFlags flag);

    static bool InitDataStore(objrt::Ref<sk2dTileMap> tileMap);
    static void CreateRenderData(objrt::Ref<sk2dTileMap> tileMap, bool editMode, objrt::Ref<ActiveStates> layersActive);
    // Logs "Unhandled sort method" for a value outside the enumeration and
    // answers the bottom-left order.
    static void GetLoopOrder(SortMethod sortMethod, int32_t w, int32_t h, int32_t& x0, int32_t& x1, int32_t& dx,
                             int32_t& y0, int32_t& y1, int32_t& dy);
    static Vector3 GetTilePosition(objrt::Ref<sk2dTileMap> tileMap, int32_t x, int32_t y);
    static Vector3 ApplySpriteVertexTileFlags(objrt::Ref<sk2dTileMap> tileMap, objrt::Ref<sk2dSpriteDefinition> spriteDef,
                                              Vector3 pos, bool flipH, bool flipV, bool rot90);
    static Vector2 ApplySpriteVertexTileFlags(objrt::Ref<sk2dTileMap> tileMap, objrt::Ref<sk2dSpriteDefinition> spriteDef,
                                              Vector2 pos, bool flipH, bool flipV, bool rot90);

    // Prefab instances on their tiles. The records of one placing pass are
    // collected in the four lists, index by index.
    struct Statics
    {
        objrt::Ref<sk2dTileMap::IntList> TilePrefabsX;
        objrt::Ref<sk2dTileMap::IntList> TilePrefabsY;
        objrt::Ref<sk2dTileMap::IntList> TilePrefabsLayer;
        objrt::Ref<sk2dTileMap::GameObjectList> TilePrefabsInstance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BuilderUtil>(); }

    // One placing pass over all layers. A pass that is not forced keeps the
    // records of the chunks it did not visit; records of instances destroyed
    // from outside are dropped.
    static void SpawnPrefabs(objrt::Ref<sk2dTileMap> tileMap, bool forceBuild);
    static void SpawnPrefabsForChunk(objrt::Ref<sk2dTileMap> tileMap, objrt::Ref<SpriteChunk> chunk, int32_t baseX,
                                     int32_t baseY, int32_t layer, objrt::Ref<objrt::Array<int32_t>> prefabCounts);
    static objrt::Ref<VantaEngine::GameObject> GetExistingTilePrefabInstance(objrt::Ref<sk2dTileMap> tileMap, int32_t x,
                                                                           int32_t y, int32_t layer);
    // Parks the instances still wanted under the prefab root and keeps only
    // their records (records without a live instance are dropped).
    static void HideTileMapPrefabs(objrt::Ref<sk2dTileMap> tileMap);

private:
    // The map's prefab records by cell while one placing pass runs.
    struct CellIndex;
    static void SpawnPrefabsForChunk(const objrt::Ref<sk2dTileMap>& tileMap, const objrt::Ref<SpriteChunk>& chunk,
                                     int32_t baseX, int32_t baseY, int32_t layer,
                                     const objrt::Ref<objrt::Array<int32_t>>& prefabCounts, const CellIndex* existing);
};
} // namespace game::sk2dRuntime::TileMap
