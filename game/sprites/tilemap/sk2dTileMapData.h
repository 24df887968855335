#pragma once
// The description a tile map shares with others: tile size and origin, grid
// type, draw order, the layers with their depth, colour, collider and sorting
// settings, and per sprite index the prefab placed instead of the sprite and
// free extra values.
#include "System/Collections/Generic/List.h"
#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Physics2D.h"
#include "api/values/Vector.h"

namespace game
{
namespace sk2dRuntime::TileMap
{
class LayerInfo : public System::Object
{
    OBJRT_CLASS(LayerInfo, System::Object)

public:
    objrt::Ref<System::String> name;
    int32_t hash;
    objrt::Bool useColor;
    objrt::Bool generateCollider;
    float z;
    int32_t vantaLayer;
    objrt::Ref<System::String> sortingLayerName;
    int32_t sortingOrder;
    objrt::Bool skipMeshGeneration;
    objrt::Ref<VantaEngine::PhysicMaterial> physicMaterial;
    objrt::Ref<VantaEngine::PhysicsMaterial2D> physicsMaterial2D;

    void ctor();
};

class TileInfo : public System::Object
{
    OBJRT_CLASS(TileInfo, System::Object)

public:
    objrt::Ref<System::String> stringVal;
    int32_t intVal;
    float floatVal;
    objrt::Bool enablePrefabOffset;

    void ctor();
};
} // namespace sk2dRuntime::TileMap

class sk2dTileMapData : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(sk2dTileMapData, VantaEngine::ScriptableObject)

public:
    using LayerInfo = sk2dRuntime::TileMap::LayerInfo;
    using TileInfo = sk2dRuntime::TileMap::TileInfo;
    using LayerList = System::Collections::Generic::List<objrt::Ref<LayerInfo>>;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;

    enum class TileType : int32_t
    {
        Rectangular = 0,
        Isometric = 1,
    };
    enum class SortMethod : int32_t
    {
        BottomLeft = 0,
        TopLeft = 1,
        BottomRight = 2,
        TopRight = 3,
    };
    static constexpr int32_t kDefaultLayerHash = 0x70D32B98;

    VantaEngine::Vector3 tileSize;
    VantaEngine::Vector3 tileOrigin;
    TileType tileType;
    SortMethod sortMethod;
    objrt::Bool layersFixedZ;
    objrt::Bool useSortingLayers;
    ArrayOf<objrt::Ref<VantaEngine::GameObject>> tilePrefabs;
    ArrayOf<objrt::Ref<TileInfo>> tileInfo;
    objrt::Ref<LayerList> tileMapLayers;

    void ctor();
    int32_t get_NumLayers();
    ArrayOf<objrt::Ref<LayerInfo>> get_Layers();
    void GetTileOffset(float& x, float& y);
    objrt::Ref<TileInfo> GetTileInfoForSprite(int32_t tileId);
    ArrayOf<objrt::Ref<TileInfo>> GetOrCreateTileInfo(int32_t numTiles);
    // The single default layer "Layer 0".
    void InitLayers();

private:
    void EnsureLayers();
};
} // namespace game
