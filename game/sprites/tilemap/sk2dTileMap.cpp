/*
 * Runs the tile map component: it turns stored tile layers into render meshes, colliders and
 * spawned prefabs, and answers tile, position and colour queries. Awake decides from the platform,
 * the play state and a stored build key whether a build is due. Build then checks the sizes,
 * prepares the stores, calls the builders in a fixed order and clears the dirty flags last. Tile
 * writes go to layer storage and mark chunks dirty for a later Build. Position queries go through
 * the object's transform and the data asset's tile size and origin. The registrations at the end
 * make the types known to the runtime by name.
 */
#include "game/sprites/tilemap/sk2dTileMap.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/sprites/sk2dUtil.h"
#include "game/sprites/tilemap/BuilderUtil.h"
#include "game/sprites/tilemap/ColliderBuilder2D.h"
#include "game/sprites/tilemap/ColliderBuilder3D.h"
#include "game/sprites/tilemap/RenderMeshBuilder.h"
#include "objrt/text.h"

#include <cmath>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using namespace sk2dRuntime::TileMap;
using Vector3 = VE::Vector3;

namespace
{

// Truncation toward zero of a float that may be outside int's range or NaN
// (positions are outside input): saturated, NaN as 0.
int32_t Trunc(float v)
{
    // NaN is the one value unequal to itself. It has to go first, because it fails both
    // comparisons below and would reach the cast, which is undefined for it.
    if (!(v == v))
        return 0;
    // As a float this constant rounds up to 2147483648, the first value an int cannot hold, so the
    // comparison must include equality.
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

// The defaults give 128 / 32 = 4 chunks each way, 16 a layer. The prefab list is made here because
// GetTilePrefabsListCount reads it without a null check.
void sk2dTileMap::ctor()
{
    VE::RiziBehaviour::ctor();
    editorDataGUID = String::Empty();
    width = 128;
    height = 128;
    partitionSizeX = 32;
    partitionSizeY = 32;
    tilePrefabsList = objrt::New<PrefabList>();
}

// Answers null when the collection is unset or destroyed, so callers test the result before using
// it.
Ref<sk2dSpriteCollectionData> sk2dTileMap::get_SpriteCollectionInst()
{
    return Alive(spriteCollection) ? spriteCollection->get_inst() : nullptr;
}

// Matches either the collection assigned to the map or the instance that collection resolves to,
// since a caller may hold either one.
bool sk2dTileMap::UsesSpriteCollection(Ref<sk2dSpriteCollectionData> collection)
{
    return Alive(spriteCollection) &&
           (VE::Object::op_Equality(collection, spriteCollection) ||
            VE::Object::op_Equality(collection, spriteCollection->get_inst()));
}

void sk2dTileMap::Awake()
{
    AwakeOn(VE::Application::get_platform(), VE::Application::get_isPlaying());
}

// Takes the platform and play state as arguments, so each branch can be run on any machine. At
// most one build is started: each branch that builds returns before the last check.
void sk2dTileMap::AwakeOn(VE::RuntimePlatform platform, bool isPlaying)
{
    // Stays true without a live collection, so a missing collection never counts as a stale key.
    bool keyMatch = true;
    Ref<sk2dSpriteCollectionData> inst = get_SpriteCollectionInst();
    if (Alive(inst))
        keyMatch = inst->buildKey == spriteCollectionKey && !inst->needMaterialInstance;
    const bool editor = platform == VE::RuntimePlatform::OSXEditor || platform == VE::RuntimePlatform::WindowsEditor;
    if (!editor)
    {
        if (_inEditMode)
        {
            VE::Debug::LogError(objrt::text::Concat(
                OBJRT_STR("Tilemap "), get_gameObject()->get_name(),
                OBJRT_STR(" is still in edit mode. Please fix.Building overhead will be significant.")));
            // Already ends in a forced build, so the key check below is not needed after it.
            EndEditMode();
            return;
        }
        if (!keyMatch)
        {
            Build(BuildFlags::ForceBuild);
            return;
        }
    }
    else if ((isPlaying && (_inEditMode || !keyMatch)) || (!isPlaying && !keyMatch))
    {
        // Reached in the editor when the key is stale, or when play starts on a map still in edit
        // mode. A map being edited outside play with a matching key does not come here and stays
        // in edit mode.
        EndEditMode();
        return;
    }
    // The key can match while the render objects do not exist, as when they were never built or
    // were not kept.
    if (Alive(spriteCollection) && Alive(data) && !Alive(renderData))
        Build(BuildFlags::ForceBuild);
}

// Layers may be null and may hold null slots, so a component destroyed before its first build
// passes through.
void sk2dTileMap::OnDestroy()
{
    if (layers)
        for (int32_t i = 0; i < layers->Length(); ++i)
            if (Ref<Layer> l = (*layers)[i])
                l->DestroyGameData(this);
    if (Alive(renderData))
        sk2dUtil::DestroyImmediate(renderData);
}

// The flag is cleared before Build, which reads it: while it is set, Build makes no colliders and
// spawns no prefabs. The prefabs root is active during the build and is destroyed only afterwards.
void sk2dTileMap::EndEditMode()
{
    _inEditMode = false;
    SetPrefabsRootActive(true);
    Build(BuildFlags::ForceBuild);
    if (Alive(prefabsRoot))
    {
        sk2dUtil::DestroyImmediate(prefabsRoot);
        prefabsRoot = nullptr;
    }
}

void sk2dTileMap::SetPrefabsRootActive(bool active)
{
    if (Alive(prefabsRoot))
        sk2dUtil::SetActive(prefabsRoot, active);
}

// Tells whether Build can use the sizes, and logs an error when it cannot. Sizes can come from
// scene data, so products are taken in 64 bits before being compared with the limits. Each later
// test runs only if the earlier ones passed.
bool sk2dTileMap::CheckSizes()
{
    // Rounds up, so a partly filled chunk counts: 100 tiles in chunks of 32 give (100 + 31) / 32 =
    // 4. The caller must have ruled out a div of zero.
    auto chunksOf = [](int64_t size, int64_t div) { return (size + div - 1) / div; };
    bool ok = width > 0 && height > 0 && partitionSizeX > 0 && partitionSizeY > 0;
    if (ok)
        ok = chunksOf(width, partitionSizeX) * chunksOf(height, partitionSizeY) <= kMaxTileMapChunks &&
             static_cast<int64_t>(partitionSizeX) * partitionSizeY <= kMaxTileMapChunkCells;
    if (ok && data && data->tileMapLayers)
        ok = data->tileMapLayers->get_Count() <= kMaxTileMapLayers;
    if (ok && layers)
        ok = layers->Length() <= kMaxTileMapLayers;
    // Stores kept from the scene keep their own sizes: the same bounds hold.
    if (ok && layers)
        for (int32_t i = 0; ok && i < layers->Length(); ++i)
        {
            Ref<Layer> l = (*layers)[i];
            if (!l)
                continue;
            // Columns and rows are also bounded one by one, because a zero hides the other factor:
            // 0 × 1000000 passes the product test.
            ok = l->divX > 0 && l->divY > 0 &&
                 static_cast<int64_t>(l->divX) * l->divY <= kMaxTileMapChunkCells && l->numColumns >= 0 &&
                 l->numRows >= 0 && static_cast<int64_t>(l->numColumns) * l->numRows <= kMaxTileMapChunks &&
                 l->numColumns <= kMaxTileMapChunks && l->numRows <= kMaxTileMapChunks;
        }
    // Colours sit on tile corners, so a chunk holds one more point each way than it has tiles. A
    // chunk of 255 × 255 gives 256 × 256 = 65536 points, exactly the limit, and is the largest
    // square one accepted.
    if (ok && colorChannel)
        ok = colorChannel->divX > 0 && colorChannel->divY > 0 &&
             static_cast<int64_t>(colorChannel->divX + 1) * (colorChannel->divY + 1) <= kMaxTileMapChunkCells &&
             colorChannel->numColumns >= 0 && colorChannel->numRows >= 0 &&
             static_cast<int64_t>(colorChannel->numColumns) * colorChannel->numRows <= kMaxTileMapChunks;
    if (!ok)
        VE::Debug::LogError(String::NewUtf8(
            "Tilemap " + objrt::ToUtf8(get_gameObject()->get_name()) + " has sizes the build cannot use (" +
            std::to_string(width) + " x " + std::to_string(height) + " tiles in chunks of " +
            std::to_string(partitionSizeX) + " x " + std::to_string(partitionSizeY) + "); it is not built."));
    if (!ok || !layers)
        return ok;
    // A stored chunk's tiles cover its cells (an empty chunk holds none).
    for (int32_t i = 0; i < layers->Length(); ++i)
    {
        Ref<Layer> l = (*layers)[i];
        if (!l || !l->spriteChannel || !l->spriteChannel->chunks)
            continue;
        // The layer's own chunk size counts here, not the component's, because a stored layer may
        // have been made with another.
        const int64_t cells = static_cast<int64_t>(l->divX) * l->divY;
        for (int32_t c = 0; c < l->spriteChannel->chunks->Length(); ++c)
        {
            Ref<SpriteChunk> chunk = (*l->spriteChannel->chunks)[c];
            // Missing or empty storage means an empty chunk and is accepted, as is an array longer
            // than needed. A 32 × 32 chunk with 1000 values is refused, since its last cells would
            // be read past the end of the array.
            if (!chunk || !chunk->spriteIds || chunk->spriteIds->Length() == 0 || chunk->spriteIds->Length() >= cells)
                continue;
            // A column count of zero passes the checks above, so 1 stands in for it as the
            // divisor. With 4 columns, chunk 6 is reported as 6 % 4 = 2 and 6 / 4 = 1.
            const int32_t columns = l->numColumns > 0 ? l->numColumns : 1;
            VE::Debug::LogError(String::NewUtf8(
                "Tilemap " + objrt::ToUtf8(get_gameObject()->get_name()) + " layer " + std::to_string(i) + " chunk " +
                std::to_string(c % columns) + " " + std::to_string(c / columns) + " holds " +
                std::to_string(chunk->spriteIds->Length()) + " tiles for its " + std::to_string(l->divX) + " x " +
                std::to_string(l->divY) + " cells; it is not built."));
            return false;
        }
    }
    return true;
}

// Does nothing without live data and a live collection, or when CheckSizes refuses. In edit mode
// only the render side is built; colliders and prefabs are left out.
void sk2dTileMap::Build(BuildFlags flags)
{
    if (!Alive(data) || !Alive(spriteCollection))
        return;
    if (!CheckSizes())
        return;
    Ref<sk2dSpriteCollectionData> inst = get_SpriteCollectionInst();
    const int32_t count = inst ? inst->get_Count() : 0;
    if (!data->tilePrefabs)
        data->tilePrefabs = objrt::Array<Ref<VE::GameObject>>::New(count);
    else if (data->tilePrefabs->Length() != count)
    {
        // The table keeps one slot a sprite. Growing from 6 to 10 leaves four null slots at the
        // end, and shrinking from 10 to 6 drops the last four; the slots kept stay at their index.
        auto resized = objrt::Array<Ref<VE::GameObject>>::New(count);
        const int32_t keep = std::min(count, data->tilePrefabs->Length());
        for (int32_t i = 0; i < keep; ++i)
            (*resized)[i] = (*data->tilePrefabs)[i];
        data->tilePrefabs = resized;
    }
    // Must run before the loops below, which use layers and its entries without null checks.
    BuilderUtil::InitDataStore(this);
    if (Alive(inst))
        inst->InitMaterialIds();
    // A key differing from the stored one means the collection was rebuilt since this map was, so
    // a plain Build is raised to a forced one.
    const bool forceBuild = (static_cast<int32_t>(flags) & static_cast<int32_t>(BuildFlags::ForceBuild)) != 0 ||
                            (Alive(inst) && inst->buildKey != spriteCollectionKey);
    // Records whether each layer's object is active before the steps below touch those objects. A
    // layer without an object gets no entry.
    auto states = objrt::New<BuilderUtil::ActiveStates>();
    for (int32_t i = 0; i < layers->Length(); ++i)
    {
        Ref<Layer> l = (*layers)[i];
        if (l->gameObject)
            states->set_Item(l, l->gameObject->get_activeSelf());
    }
    // Clears what earlier builds spawned before new objects are made. An unforced build leaves
    // those children in place.
    if (forceBuild)
        ClearSpawnedInstances();
    BuilderUtil::CreateRenderData(this, _inEditMode, states);
    RenderMeshBuilder::Build(this, _inEditMode, forceBuild);
    if (!_inEditMode)
    {
        // The first valid sprite decides for the whole map: one collider builder runs, even if
        // later sprites name another engine. With no valid sprite the 3D builder runs.
        Ref<sk2dSpriteDefinition> first = inst ? inst->get_FirstValidDefinition() : nullptr;
        if (first && first->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics2D)
            ColliderBuilder2D::Build(this, forceBuild);
        else
            ColliderBuilder3D::Build(this, forceBuild);
        BuilderUtil::SpawnPrefabs(this, forceBuild);
    }
    // Cleared only after the builders have run. A tile written from here on marks its chunk dirty
    // again for the next Build.
    for (int32_t i = 0; i < layers->Length(); ++i)
        (*layers)[i]->ClearDirtyFlag();
    if (colorChannel)
        colorChannel->ClearDirtyFlag();
    // Stored last, so a build that returned early keeps the old key and the next one is still
    // forced.
    if (Alive(inst))
        spriteCollectionKey = inst->buildKey;
}

// An unknown layer reads as an empty cell, -1. The coordinates are not tested here: a cell outside
// the layer's chunk grid raises the runtime's range error.
int32_t sk2dTileMap::GetTile(int32_t x, int32_t y, int32_t layer)
{
    return ValidLayer(layer) ? (*layers)[layer]->GetTile(x, y) : -1;
}

sk2dTileFlags sk2dTileMap::GetTileFlags(int32_t x, int32_t y, int32_t layer)
{
    return ValidLayer(layer) ? (*layers)[layer]->GetTileFlags(x, y) : sk2dTileFlags::None;
}

// Writes to an unknown layer are ignored. The cell's flip flags survive a change from one tile to
// another but are lost once the cell is cleared.
void sk2dTileMap::SetTile(int32_t x, int32_t y, int32_t layer, int32_t tile)
{
    if (ValidLayer(layer))
        (*layers)[layer]->SetTile(x, y, tile);
}

// Flags change only on a cell that holds a tile; on an empty cell the call has no effect.
void sk2dTileMap::SetTileFlags(int32_t x, int32_t y, int32_t layer, sk2dTileFlags flags)
{
    if (ValidLayer(layer))
        (*layers)[layer]->SetTileFlags(x, y, flags);
}

Vector3 sk2dTileMap::GetTilePosition(int32_t x, int32_t y)
{
    const Vector3 size = data->tileSize, origin = data->tileOrigin;
    // Isometric maps shift odd rows half a tile to the right. With tile size 1 and origin -0.5,
    // tile (3, 1) gets local x = -0.5 + 3.5 = 3.0 instead of 2.5. Testing the low bit also finds
    // negative odd rows, where a remainder would be -1.
    const float o = data->tileType == sk2dTileMapData::TileType::Isometric && (y & 1) == 1 ? 0.5f : 0.0f;
    const Vector3 local(origin.x + size.x * (static_cast<float>(x) + o), origin.y + size.y * static_cast<float>(y), 0);
    return get_transform()->get_localToWorldMatrix().MultiplyPoint(local);
}

// Writes x and y even when it answers false. Both upper edges count as inside: on a map 12 tiles
// wide, x = 12.0 still answers true.
bool sk2dTileMap::GetTileFracAtPosition(Vector3 position, float& x, float& y)
{
    const Vector3 size = data->tileSize, origin = data->tileOrigin;
    switch (data->tileType)
    {
    case sk2dTileMapData::TileType::Rectangular:
    {
        const Vector3 local = get_transform()->get_worldToLocalMatrix().MultiplyPoint(position);
        x = (local.x - origin.x) / size.x;
        y = (local.y - origin.y) / size.y;
        return x >= 0 && x <= static_cast<float>(width) && y >= 0 && y <= static_cast<float>(height);
    }
    case sk2dTileMapData::TileType::Isometric:
    {
        // Without a width the divisions below have no meaning, so the point counts as outside.
        if (size.x == 0)
        {
            x = 0;
            y = 0;
            return false;
        }
        // The slope of a diamond tile's side, taken over half the width. The corner tests below
        // compare angles with it to see on which side of that edge the point lies.
        const float tileAngle = std::atan2(size.y, size.x * 0.5f);
        const Vector3 local = get_transform()->get_worldToLocalMatrix().MultiplyPoint(position);
        const float fx = (local.x - origin.x) / size.x;
        const float fy = (local.y - origin.y) / size.y;
        const float rx = std::fmod(fx, 1.0f);
        x = static_cast<float>(Trunc(fx));
        // Rows are taken in pairs, because the stagger repeats every two rows. For fy = 5.2, iy is
        // 2, ry is 0.6 and y starts at 4, an even row the corner tests may then correct.
        const int32_t iy = Trunc(fy * 0.5f);
        const float ry = fy * 0.5f - static_cast<float>(iy);
        // Doubled in 64 bits, since iy can be INT32_MAX after saturation.
        y = static_cast<float>(2 * static_cast<int64_t>(iy));
        // Right half of the column: a point outside the even row's diamond belongs to the odd row
        // above or below in the same column, as odd rows are shifted right. For a 1 × 1 tile, fx =
        // 2.9 and fy = 4.2 start at (2, 4); ry is 0.1 and the angle about 7 degrees, below the
        // side's 63, so the answer is (2, 3).
        if (rx > 0.5f)
        {
            if (ry > 0.5f && std::atan2(1 - ry, 2 * (rx - 0.5f)) < tileAngle)
                y += 1;
            else if (ry < 0.5f && std::atan2(ry, 2 * (rx - 0.5f)) < tileAngle)
                y -= 1;
        }
        else if (rx < 0.5f)
        {
            if (ry > 0.5f && std::atan2(ry - 0.5f, 2 * rx) > tileAngle)
            {
                // In the left half the neighbouring odd-row tile starts in the column before, so x
                // drops by one as well as y changing.
                y += 1;
                x -= 1;
            }
            else if (ry < 0.5f && std::atan2(ry, 2 * (0.5f - rx)) < tileAngle)
            {
                // For a 1 × 1 tile, fx = 2.1 and fy = 4.2 start at (2, 4) and end here at (1, 3).
                y -= 1;
                x -= 1;
            }
        }
        return x >= 0 && x <= static_cast<float>(width) && y >= 0 && y <= static_cast<float>(height);
    }
    default:
        x = 0;
        y = 0;
        return false;
    }
}

bool sk2dTileMap::GetTileAtPosition(Vector3 position, int32_t& x, int32_t& y)
{
    float fx = 0, fy = 0;
    const bool on = GetTileFracAtPosition(position, fx, fy);
    x = Trunc(fx);
    y = Trunc(fy);
    return on;
}

// An unknown layer, a point off the map and an empty cell all answer -1.
int32_t sk2dTileMap::GetTileIdAtPosition(Vector3 position, int32_t layer)
{
    if (!ValidLayer(layer))
        return -1;
    float x = 0, y = 0;
    if (!GetTileFracAtPosition(position, x, y))
        return -1;
    return (*layers)[layer]->GetTile(Trunc(x), Trunc(y));
}

Ref<TileInfo> sk2dTileMap::GetTileInfoForTileId(int32_t tileId)
{
    return data->GetTileInfoForSprite(tileId);
}

// Blends the colours at the four corners of the tile under the point. White means the map has no
// colours at all; the clear colour answers for points off the map and for chunks without storage.
VE::Color sk2dTileMap::GetInterpolatedColorAtPosition(Vector3 position)
{
    if (!colorChannel || colorChannel->get_IsEmpty())
        return VE::Color(1, 1, 1, 1);
    const Vector3 size = data->tileSize, origin = data->tileOrigin;
    const Vector3 local = get_transform()->get_worldToLocalMatrix().MultiplyPoint(position);
    const int32_t x = Trunc((local.x - origin.x) / size.x), y = Trunc((local.y - origin.y) / size.y);
    if (x < 0 || x > width - 1 || y < 0 || y > height - 1)
        return colorChannel->clearColor;
    int32_t offset = 0;
    Ref<ColorChunk> chunk = colorChannel->FindChunkAndCoordinate(x, y, offset);
    if (chunk->get_Empty())
        return colorChannel->clearColor;
    // A row of colour points is one longer than a row of tiles, so the right and upper corners lie
    // in the same chunk. In a 4 × 4 chunk the last cell has offset 3 × 5 + 3 = 18 and reads 18,
    // 19, 23 and 24, the last of its 25 points. This stride relies on partitionSizeX equalling the
    // channel's divX.
    const int32_t row = partitionSizeX + 1;
    const VE::Color c00 = FromBytes((*chunk->colors)[offset]), c10 = FromBytes((*chunk->colors)[offset + 1]);
    const VE::Color c01 = FromBytes((*chunk->colors)[offset + row]);
    const VE::Color c11 = FromBytes((*chunk->colors)[offset + row + 1]);
    // How far the point lies across its tile, from 0 to 1. With origin -0.5 and size 1, a local x
    // of 0.25 falls in column 0 with tx = 0.75, so the right corners weigh three quarters.
    const float tx = (local.x - (static_cast<float>(x) * size.x + origin.x)) / size.x;
    const float ty = (local.y - (static_cast<float>(y) * size.y + origin.y)) / size.y;
    return VE::Color::Lerp(VE::Color::Lerp(c00, c10, tx), VE::Color::Lerp(c01, c11, tx), ty);
}

void sk2dTileMap::DestroyMesh(Ref<VE::Mesh> mesh)
{
    sk2dUtil::DestroyImmediate(mesh);
}

int32_t sk2dTileMap::GetTilePrefabsListCount()
{
    return tilePrefabsList->get_Count();
}

void sk2dTileMap::GetTilePrefabsListItem(int32_t index, int32_t& x, int32_t& y, int32_t& layer,
                                         Ref<VE::GameObject>& instance)
{
    Ref<TilemapPrefabInstance> r = tilePrefabsList->get_Item(index);
    x = r->x;
    y = r->y;
    layer = r->layer;
    instance = r->instance;
}

// The four lists are parallel, and instances sets the count, so the others need at least as many
// entries. The new list replaces the old one only once filled; an error on the way leaves the old
// one in place.
void sk2dTileMap::SetTilePrefabsList(Ref<IntList> xs, Ref<IntList> ys, Ref<IntList> layerList,
                                     Ref<GameObjectList> instances)
{
    const int32_t n = instances->get_Count();
    auto list = objrt::New<PrefabList>(n);
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<TilemapPrefabInstance> r = objrt::New<TilemapPrefabInstance>();
        r->x = xs->get_Item(i);
        r->y = ys->get_Item(i);
        r->layer = layerList->get_Item(i);
        r->instance = instances->get_Item(i);
        list->Add(r);
    }
    tilePrefabsList = list;
}

// Destroys the children of every live chunk object but keeps the chunk objects themselves. Build
// calls it after InitDataStore, so the layers and their channels exist by then.
void sk2dTileMap::ClearSpawnedInstances()
{
    if (!layers)
        return;
    BuilderUtil::HideTileMapPrefabs(this);
    for (int32_t i = 0; i < layers->Length(); ++i)
    {
        Ref<Layer> l = (*layers)[i];
        for (int32_t c = 0; c < l->spriteChannel->chunks->Length(); ++c)
        {
            Ref<SpriteChunk> chunk = (*l->spriteChannel->chunks)[c];
            if (!chunk || !Alive(chunk->gameObject))
                continue;
            Ref<VE::Transform> t = chunk->gameObject->get_transform();
            const int32_t n = t->get_childCount();
            // Children are gathered first because immediate destruction shifts the remaining
            // indices: with three children, destroying child 0 moves the next one to 0, and a loop
            // going on to 1 would miss it.
            auto children = objrt::Array<Ref<VE::GameObject>>::New(n);
            for (int32_t k = 0; k < n; ++k)
                (*children)[k] = t->GetChild(k)->get_gameObject();
            for (int32_t k = 0; k < n; ++k)
                sk2dUtil::DestroyImmediate((*children)[k]);
        }
    }
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::TilemapPrefabInstance, "", "TilemapPrefabInstance")
{
    using T = game::TilemapPrefabInstance;
    // Lets the engine store these entries as part of the component's tilePrefabsList field.
    c.Serializable();
    c.Field("x", &T::x, Public);
    c.Field("y", &T::y, Public);
    c.Field("layer", &T::layer, Public);
    c.Field("instance", &T::instance, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dTileMap::BuildFlags, "", "BuildFlags")
{
    c.Nested<game::sk2dTileMap>();
    // The values are separate bits, and Build tests ForceBuild with a mask, so flags can be
    // combined. They must stay equal to the C++ enumerators.
    c.Enum({{"Default", 0}, {"EditMode", 1}, {"ForceBuild", 2}});
}

OBJRT_REGISTER(game::sk2dTileMap, "", "sk2dTileMap")
{
    using T = game::sk2dTileMap;
    c.Implements<game::sk2dRuntime::ISpriteCollectionForceBuild>();
    c.Field("editorDataGUID", &T::editorDataGUID, Public);
    c.Field("data", &T::data, Public);
    c.Field("renderData", &T::renderData, Public);
    c.Field("spriteCollection", &T::spriteCollection, Private);
    // Each Attr applies to the field registered just before it, so the two lines must stay
    // together. The attribute makes the engine store a private field with the scene.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("spriteCollectionKey", &T::spriteCollectionKey, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("width", &T::width, Public);
    c.Field("height", &T::height, Public);
    c.Field("partitionSizeX", &T::partitionSizeX, Public);
    c.Field("partitionSizeY", &T::partitionSizeY, Public);
    c.Field("layers", &T::layers, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("colorChannel", &T::colorChannel, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("prefabsRoot", &T::prefabsRoot, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("tilePrefabsList", &T::tilePrefabsList, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_inEditMode", &T::_inEditMode, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("serializedMeshPath", &T::serializedMeshPath, Public);
    c.Ctor(&T::ctor);
    c.Method("get_Editor__SpriteCollection", &T::get_Editor__SpriteCollection);
    c.Method("set_Editor__SpriteCollection", &T::set_Editor__SpriteCollection);
    c.Method("get_SpriteCollectionInst", &T::get_SpriteCollectionInst);
    c.Method("get_AllowEdit", &T::get_AllowEdit);
    c.Method("get_Layers", &T::get_Layers);
    c.Method("set_Layers", &T::set_Layers);
    c.Method("get_ColorChannel", &T::get_ColorChannel);
    c.Method("set_ColorChannel", &T::set_ColorChannel);
    c.Method("get_PrefabsRoot", &T::get_PrefabsRoot);
    c.Method("set_PrefabsRoot", &T::set_PrefabsRoot);
    c.Method("get_TilePrefabsList", &T::get_TilePrefabsList);
    // Registered although private, because the engine finds Awake and OnDestroy by name.
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    // The cast picks the overload without arguments; the one taking BuildFlags is not registered.
    c.Method("Build", static_cast<void (T::*)()>(&T::Build));
    c.Method("ForceBuild", &T::ForceBuild, Public | Virtual);
    c.Method("UsesSpriteCollection", &T::UsesSpriteCollection, Public | Virtual);
    c.Method("EndEditMode", &T::EndEditMode);
    c.Method("GetTile", &T::GetTile);
    c.Method("GetTileFlags", &T::GetTileFlags);
    c.Method("SetTile", &T::SetTile);
    c.Method("SetTileFlags", &T::SetTileFlags);
    c.Method("ClearTile", &T::ClearTile);
    c.Method("GetTilePosition", &T::GetTilePosition);
    c.Method("GetTileFracAtPosition", &T::GetTileFracAtPosition);
    c.Method("GetTileAtPosition", &T::GetTileAtPosition);
    c.Method("GetTileIdAtPosition", &T::GetTileIdAtPosition);
    c.Method("GetTileInfoForTileId", &T::GetTileInfoForTileId);
    c.Method("GetInterpolatedColorAtPosition", &T::GetInterpolatedColorAtPosition);
    c.Method("TouchMesh", &T::TouchMesh);
    c.Method("DestroyMesh", &T::DestroyMesh);
    c.Method("GetTilePrefabsListCount", &T::GetTilePrefabsListCount);
    c.Method("GetTilePrefabsListItem", &T::GetTilePrefabsListItem);
    c.Method("SetTilePrefabsList", &T::SetTilePrefabsList);
    c.Method("SetPrefabsRootActive", &T::SetPrefabsRootActive, Private);
    c.Method("ClearSpawnedInstances", &T::ClearSpawnedInstances, Private);
}
