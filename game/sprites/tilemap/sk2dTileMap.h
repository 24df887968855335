#pragma once
// The tile map component: a grid of sprite tiles in chunked layers with a
// colour grid on the tile corners, built into a separate render-data tree of
// layer and chunk objects with one mesh per chunk, colliders and prefab
// instances. Builds are incremental: only chunks changed since the last build
// are rebuilt, unless the sprite collection changed or a forced build is asked.
#include "api/Behaviours.h"
#include "api/services/Application.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/tilemap/TileMapLayers.h"
#include "game/sprites/tilemap/sk2dTileMapData.h"

namespace game
{
class TilemapPrefabInstance : public System::Object
{
    OBJRT_CLASS(TilemapPrefabInstance, System::Object)

public:
    int32_t x;
    int32_t y;
    int32_t layer;
    objrt::Ref<VantaEngine::GameObject> instance;

    void ctor() { System::Object::ctor(); }
};

class sk2dTileMap : public VantaEngine::RiziBehaviour, public sk2dRuntime::ISpriteCollectionForceBuild
{
    OBJRT_CLASS(sk2dTileMap, VantaEngine::RiziBehaviour)

public:
    using Layer = sk2dRuntime::TileMap::Layer;
    using ColorChannel = sk2dRuntime::TileMap::ColorChannel;
    using TileInfo = sk2dRuntime::TileMap::TileInfo;
    using PrefabList = System::Collections::Generic::List<objrt::Ref<TilemapPrefabInstance>>;
    using IntList = System::Collections::Generic::List<int32_t>;
    using GameObjectList = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;
    using Vector3 = VantaEngine::Vector3;

    enum class BuildFlags : int32_t
    {
        Default = 0,
        EditMode = 1,
        ForceBuild = 2,
    };

    objrt::Ref<System::String> editorDataGUID;
    objrt::Ref<sk2dTileMapData> data;
    objrt::Ref<VantaEngine::GameObject> renderData;
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    int32_t spriteCollectionKey;
    int32_t width;
    int32_t height;
    int32_t partitionSizeX;
    int32_t partitionSizeY;
    ArrayOf<objrt::Ref<Layer>> layers;
    objrt::Ref<ColorChannel> colorChannel;
    objrt::Ref<VantaEngine::GameObject> prefabsRoot;
    objrt::Ref<PrefabList> tilePrefabsList;
    objrt::Bool _inEditMode;
    objrt::Ref<System::String> serializedMeshPath;

    void ctor();

    objrt::Ref<sk2dSpriteCollectionData> get_Editor__SpriteCollection() { return spriteCollection; }
    void set_Editor__SpriteCollection(objrt::Ref<sk2dSpriteCollectionData> value) { spriteCollection = value; }
    objrt::Ref<sk2dSpriteCollectionData> get_SpriteCollectionInst();
    bool get_AllowEdit() { return _inEditMode; }
    ArrayOf<objrt::Ref<Layer>> get_Layers() { return layers; }
    void set_Layers(ArrayOf<objrt::Ref<Layer>> value) { layers = value; }
    objrt::Ref<ColorChannel> get_ColorChannel() { return colorChannel; }
    void set_ColorChannel(objrt::Ref<ColorChannel> value) { colorChannel = value; }
    objrt::Ref<VantaEngine::GameObject> get_PrefabsRoot() { return prefabsRoot; }
    void set_PrefabsRoot(objrt::Ref<VantaEngine::GameObject> value) { prefabsRoot = value; }
    objrt::Ref<PrefabList> get_TilePrefabsList() { return tilePrefabsList; }

    // Engine messages and the build sequence.
    void Awake();
    // Awake's decisions for a given platform and play state (Awake passes the
    // running player's).
    void AwakeOn(VantaEngine::RuntimePlatform platform, bool isPlaying);
    void OnDestroy();
    void Build() { Build(BuildFlags::Default); }
    void ForceBuild() override { Build(BuildFlags::ForceBuild); }
    void Build(BuildFlags flags);
    void EndEditMode();
    bool UsesSpriteCollection(objrt::Ref<sk2dSpriteCollectionData> collection) override;

    // Tiles.
    int32_t GetTile(int32_t x, int32_t y, int32_t layer);
    sk2dTileFlags GetTileFlags(int32_t x, int32_t y, int32_t layer);
    void SetTile(int32_t x, int32_t y, int32_t layer, int32_t tile);
    void SetTileFlags(int32_t x, int32_t y, int32_t layer, sk2dTileFlags flags);
    void ClearTile(int32_t x, int32_t y, int32_t layer) { SetTile(x, y, layer, -1); }

    // Positions.
    Vector3 GetTilePosition(int32_t x, int32_t y);
    bool GetTileFracAtPosition(Vector3 position, float& x, float& y);
    bool GetTileAtPosition(Vector3 position, int32_t& x, int32_t& y);
    int32_t GetTileIdAtPosition(Vector3 position, int32_t layer);
    objrt::Ref<TileInfo> GetTileInfoForTileId(int32_t tileId);
    VantaEngine::Color GetInterpolatedColorAtPosition(Vector3 position);

    // Meshes and prefab records.
    void TouchMesh(objrt::Ref<VantaEngine::Mesh>) {}
    void DestroyMesh(objrt::Ref<VantaEngine::Mesh> mesh);
    int32_t GetTilePrefabsListCount();
    void GetTilePrefabsListItem(int32_t index, int32_t& x, int32_t& y, int32_t& layer,
                                objrt::Ref<VantaEngine::GameObject>& instance);
    void SetTilePrefabsList(objrt::Ref<IntList> xs, objrt::Ref<IntList> ys, objrt::Ref<IntList> layers,
                            objrt::Ref<GameObjectList> instances);
    void ClearSpawnedInstances();
    void SetPrefabsRootActive(bool active);

private:
    // Sizes from the scene file that the build cannot use (not positive, too
    // many chunks or cells a chunk): one error naming the map, and false.
    bool CheckSizes();
    bool ValidLayer(int32_t layer) { return layers && layer >= 0 && layer < layers->Length(); }
};
} // namespace game
