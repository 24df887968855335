/*
 * Sets the starting values of a tile map's shared settings and keeps them usable for callers.
 * Layer reads through get_NumLayers and get_Layers first pass EnsureLayers, which creates one
 * default layer when there is none, so a read can change the object. Tile info has two routes: a
 * plain lookup that may return null, and a call that resizes the array to a requested count and
 * fills its gaps. The registrations at the end list the fields and methods by name for the object
 * runtime.
 */
#include "game/sprites/tilemap/sk2dTileMapData.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using sk2dRuntime::TileMap::LayerInfo;
using sk2dRuntime::TileMap::TileInfo;

// Colour and collider generation start switched on and z starts at 0.1. The name and both physics
// materials are not assigned here, so a caller that needs them has to set them.
void LayerInfo::ctor()
{
    System::Object::ctor();
    hash = 0;
    useColor = true;
    generateCollider = true;
    z = 0.1f;
    vantaLayer = 0;
    sortingLayerName = System::String::Empty();
    sortingOrder = 0;
    skipMeshGeneration = false;
}

void TileInfo::ctor()
{
    System::Object::ctor();
    stringVal = System::String::Empty();
}

// The layer list starts empty rather than with a default layer; that layer appears on the first
// call that goes through EnsureLayers.
void sk2dTileMapData::ctor()
{
    VE::ScriptableObject::ctor();
    tileType = TileType::Rectangular;
    sortMethod = SortMethod::BottomLeft;
    tilePrefabs = objrt::Array<Ref<VE::GameObject>>::New(0);
    tileInfo = objrt::Array<Ref<TileInfo>>::New(0);
    tileMapLayers = objrt::New<LayerList>();
}

// Replaces the whole list, so layers already in it are dropped. EnsureLayers calls this only when
// the list is null or empty.
void sk2dTileMapData::InitLayers()
{
    tileMapLayers = objrt::New<LayerList>();
    Ref<LayerInfo> layer = objrt::New<LayerInfo>();
    layer->name = OBJRT_STR("Layer 0");
    layer->hash = kDefaultLayerHash;
    // Overrides the 0.1 from the LayerInfo constructor, which puts the default layer at depth 0.
    layer->z = 0;
    tileMapLayers->Add(layer);
}

void sk2dTileMapData::EnsureLayers()
{
    if (!tileMapLayers || tileMapLayers->get_Count() == 0)
        InitLayers();
}

// Returns at least 1, because an empty list gains its default layer before it is counted.
int32_t sk2dTileMapData::get_NumLayers()
{
    EnsureLayers();
    return tileMapLayers->get_Count();
}

// Copies the list into a new array on each call. Reordering or replacing array slots leaves
// tileMapLayers alone, but the LayerInfo objects are shared, so editing one changes the stored
// layer.
sk2dTileMapData::ArrayOf<Ref<LayerInfo>> sk2dTileMapData::get_Layers()
{
    EnsureLayers();
    const int32_t n = tileMapLayers->get_Count();
    auto out = objrt::Array<Ref<LayerInfo>>::New(n);
    for (int32_t i = 0; i < n; ++i)
        (*out)[i] = tileMapLayers->get_Item(i);
    return out;
}

// Isometric grids get an x offset of 0.5 and rectangular ones 0; y is 0 for both. Both outputs are
// always written.
void sk2dTileMapData::GetTileOffset(float& x, float& y)
{
    x = tileType == TileType::Isometric ? 0.5f : 0.0f;
    y = 0;
}

// Returns null for a negative index, an index past the end or a missing array. A slot inside the
// range may also be null until GetOrCreateTileInfo has filled it, so callers must check the
// result.
Ref<TileInfo> sk2dTileMapData::GetTileInfoForSprite(int32_t tileId)
{
    if (!tileInfo || tileId < 0 || tileId >= tileInfo->Length())
        return nullptr;
    return (*tileInfo)[tileId];
}

// Makes tileInfo exactly numTiles long with no null slots, keeping existing entries by index.
// Going from 3 to 5 keeps 0 to 2 and creates 3 and 4; going from 5 to 3 discards 3 and 4. A size
// change swaps in a new array, so one obtained earlier is no longer the stored one.
sk2dTileMapData::ArrayOf<Ref<TileInfo>> sk2dTileMapData::GetOrCreateTileInfo(int32_t numTiles)
{
    if (!tileInfo || tileInfo->Length() != numTiles)
    {
        auto resized = objrt::Array<Ref<TileInfo>>::New(numTiles);
        const int32_t keep = tileInfo ? std::min(tileInfo->Length(), numTiles) : 0;
        for (int32_t i = 0; i < keep; ++i)
            (*resized)[i] = (*tileInfo)[i];
        tileInfo = resized;
    }
    // Runs even when the length already matched, since an array of the right size can still hold
    // null slots.
    for (int32_t i = 0; i < tileInfo->Length(); ++i)
        if (!(*tileInfo)[i])
            (*tileInfo)[i] = objrt::New<TileInfo>();
    return tileInfo;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dRuntime::TileMap::LayerInfo, "sk2dRuntime.TileMap", "LayerInfo")
{
    using T = game::sk2dRuntime::TileMap::LayerInfo;
    c.Serializable();
    c.Field("name", &T::name, Public);
    c.Field("hash", &T::hash, Public);
    c.Field("useColor", &T::useColor, Public);
    c.Field("generateCollider", &T::generateCollider, Public);
    c.Field("z", &T::z, Public);
    c.Field("vantaLayer", &T::vantaLayer, Public);
    c.Field("sortingLayerName", &T::sortingLayerName, Public);
    c.Field("sortingOrder", &T::sortingOrder, Public);
    c.Field("skipMeshGeneration", &T::skipMeshGeneration, Public);
    c.Field("physicMaterial", &T::physicMaterial, Public);
    c.Field("physicsMaterial2D", &T::physicsMaterial2D, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dRuntime::TileMap::TileInfo, "sk2dRuntime.TileMap", "TileInfo")
{
    using T = game::sk2dRuntime::TileMap::TileInfo;
    c.Serializable();
    c.Field("stringVal", &T::stringVal, Public);
    c.Field("intVal", &T::intVal, Public);
    c.Field("floatVal", &T::floatVal, Public);
    c.Field("enablePrefabOffset", &T::enablePrefabOffset, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dTileMapData::TileType, "", "TileType")
{
    c.Nested<game::sk2dTileMapData>();
    c.Enum({{"Rectangular", 0}, {"Isometric", 1}});
}

// The numbers repeat the values of the C++ enum and must be kept in step with it.
OBJRT_REGISTER(game::sk2dTileMapData::SortMethod, "", "SortMethod")
{
    c.Nested<game::sk2dTileMapData>();
    c.Enum({{"BottomLeft", 0}, {"TopLeft", 1}, {"BottomRight", 2}, {"TopRight", 3}});
}

OBJRT_REGISTER(game::sk2dTileMapData, "", "sk2dTileMapData")
{
    using T = game::sk2dTileMapData;
    c.Field("tileSize", &T::tileSize, Public);
    c.Field("tileOrigin", &T::tileOrigin, Public);
    c.Field("tileType", &T::tileType, Public);
    c.Field("sortMethod", &T::sortMethod, Public);
    c.Field("layersFixedZ", &T::layersFixedZ, Public);
    c.Field("useSortingLayers", &T::useSortingLayers, Public);
    c.Field("tilePrefabs", &T::tilePrefabs, Public);
    // Registered as private although the C++ member is public; the SerializeField attribute that
    // follows belongs to this field.
    c.Field("tileInfo", &T::tileInfo, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("tileMapLayers", &T::tileMapLayers, Public);
    c.Ctor(&T::ctor);
    c.Method("get_NumLayers", &T::get_NumLayers);
    c.Method("get_Layers", &T::get_Layers);
    c.Method("GetTileOffset", &T::GetTileOffset);
    c.Method("GetTileInfoForSprite", &T::GetTileInfoForSprite);
    c.Method("GetOrCreateTileInfo", &T::GetOrCreateTileInfo);
    c.Method("InitLayers", &T::InitLayers, Private);
}
