/*
 * Turns a tile map's layer data into scene objects and looks after the prefab instances that stand
 * on its tiles. InitDataStore lines the layer stores up with the layer infos, and CreateRenderData
 * then builds a root, layer objects and chunk objects from the two by shared index. SpawnPrefabs
 * needs those chunk objects as parents; it gathers its results in four parallel static lists and
 * hands them to the map as the new record list. HideTileMapPrefabs moves instances off the chunks
 * to a separate root, where their records let a later SpawnPrefabs find them and take them back.
 */
#include "game/sprites/tilemap/BuilderUtil.h"

#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/sprites/sk2dUtil.h"
#include "objrt/text.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace game::sk2dRuntime::TileMap
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;

namespace
{
// The tile-prefab records of the map by cell and layer, the first record of each
// (what GetExistingTilePrefabInstance answers), while a prefab pass runs: a look-up
// a cell instead of a walk over every record.
struct CellKey
{
    int32_t x, y, layer;
    bool operator==(const CellKey&) const = default;
};
// The casts to uint32_t keep a negative y from being sign-extended over the bits of x. Different
// cells may still share a hash; that costs only time, as CellKey's equality compares the three
// fields.
struct CellKeyHash
{
    size_t operator()(const CellKey& k) const
    {
        return std::hash<uint64_t>()((uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.y)) * 31u + uint32_t(k.layer));
    }
};
using ExistingPrefabs = std::unordered_map<CellKey, int32_t, CellKeyHash>;

// Entries must not be null here; InitDataStore calls it on an array it has just filled completely.
int32_t NonEmptyStores(const Ref<objrt::Array<Ref<Layer>>>& stores)
{
    int32_t n = 0;
    for (int32_t i = 0; i < stores->Length(); ++i)
        n += (*stores)[i]->get_IsEmpty() ? 0 : 1;
    return n;
}

// Local position, identity rotation and unit scale. Only what differs is written:
// each write moves the object's colliders, which rebuild their shapes.
void Place(const Ref<VE::Transform>& t, Vector3 localPosition)
{
    auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (!same(t->get_localPosition(), localPosition))
        t->set_localPosition(localPosition);
    // The comparison is exact, so a rotation that is merely close to identity is still written
    // back to identity.
    const VE::Quaternion r = t->get_localRotation();
    if (!(r.x == 0 && r.y == 0 && r.z == 0 && r.w == 1))
        t->set_localRotation(VE::Quaternion::get_identity());
    if (!same(t->get_localScale(), Vector3(1, 1, 1)))
        t->set_localScale(Vector3(1, 1, 1));
}
} // namespace

// An empty cell is -1, which has its bits all set. Clearing a flag in it would give some other
// number, which would then read as a tile, so empty cells are left as they are.
void BuilderUtil::SetRawTileFlag(int32_t& rawTile, sk2dTileFlags flag, bool set)
{
    if (rawTile == -1)
        return;
    rawTile = set ? (rawTile | static_cast<int32_t>(flag)) : (rawTile & ~static_cast<int32_t>(flag));
}

void BuilderUtil::InvertRawTileFlag(int32_t& rawTile, sk2dTileFlags flag)
{
    if (rawTile == -1)
        return;
    // The new state is chosen once for the whole flag value: if any of its bits is set they are
    // all cleared, otherwise they are all set. For a flag of several bits this differs from an
    // exclusive or, which would swap them one by one.
    const bool set = (rawTile & static_cast<int32_t>(flag)) == 0;
    rawTile = set ? (rawTile | static_cast<int32_t>(flag)) : (rawTile & ~static_cast<int32_t>(flag));
}

// Stores are matched to layer infos by hash, not by position, so reordering layers in the data
// carries their tiles along. Hashes have to be distinct, as two infos with one hash would both
// take the same old store. A matched store is passed on as it stands; the map's size and partition
// go only into new ones. The result tells whether the set of filled stores may have changed.
bool BuilderUtil::InitDataStore(Ref<sk2dTileMap> m)
{
    const int32_t n = m->data->get_NumLayers();
    Ref<objrt::Array<Ref<LayerInfo>>> infos = m->data->get_Layers();
    bool changed = false;
    Ref<objrt::Array<Ref<Layer>>> old = m->get_Layers();
    auto stores = objrt::Array<Ref<Layer>>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t hash = (*infos)[i]->hash;
        Ref<Layer> kept = nullptr;
        if (old)
            for (int32_t k = 0; k < old->Length() && !kept; ++k)
                if ((*old)[k] && (*old)[k]->hash == hash)
                    kept = (*old)[k];
        (*stores)[i] = kept ? kept
                            : objrt::New<Layer>(hash, m->width, m->height, m->partitionSizeX, m->partitionSizeY);
    }
    if (!old)
        changed = true;
    else
    {
        // Only the number of non-empty stores is compared. With three old stores, two of them
        // filled, dropping the blank one gives 2 against 2 and no change, while dropping a filled
        // one gives 1 against 2 and reports a change.
        int32_t before = 0;
        for (int32_t k = 0; k < old->Length(); ++k)
            before += (*old)[k] && !(*old)[k]->get_IsEmpty() ? 1 : 0;
        changed = NonEmptyStores(stores) != before;
    }
    m->set_Layers(stores);
    // An existing colour channel is kept, so colours already painted survive a repeated call.
    if (!m->get_ColorChannel())
        m->set_ColorChannel(objrt::New<ColorChannel>(m->width, m->height, m->partitionSizeX, m->partitionSizeY));
    return changed;
}

// The end values are exclusive in the direction of the step, so a loop has to test with != and not
// with <. For w = 3 and h = 2, TopRight gives x = 2, 1, 0 and y = 1, 0, both stopping at -1. A
// zero size runs no step either way: forwards it is 0 to 0, backwards -1 to -1.
void BuilderUtil::GetLoopOrder(SortMethod sortMethod, int32_t w, int32_t h, int32_t& x0, int32_t& x1, int32_t& dx,
                               int32_t& y0, int32_t& y1, int32_t& dy)
{
    switch (sortMethod)
    {
    case SortMethod::BottomLeft:
        x0 = 0, x1 = w, dx = 1, y0 = 0, y1 = h, dy = 1;
        break;
    case SortMethod::TopLeft:
        x0 = 0, x1 = w, dx = 1, y0 = h - 1, y1 = -1, dy = -1;
        break;
    case SortMethod::BottomRight:
        x0 = w - 1, x1 = -1, dx = -1, y0 = 0, y1 = h, dy = 1;
        break;
    case SortMethod::TopRight:
        x0 = w - 1, x1 = -1, dx = -1, y0 = h - 1, y1 = -1, dy = -1;
        break;
    default:
        // An unknown method is reported, but the outputs are still filled with the BottomLeft
        // order, so the caller's loops end normally.
        VE::Debug::LogError(OBJRT_STR("Unhandled sort method"));
        x0 = 0, x1 = w, dx = 1, y0 = 0, y1 = h, dy = 1;
        break;
    }
}

// This is the plain product of cell and tile size. Neither tileOrigin nor the sideways shift of
// isometric rows is included; SpawnPrefabsForChunk works out that shift itself.
Vector3 BuilderUtil::GetTilePosition(Ref<sk2dTileMap> m, int32_t x, int32_t y)
{
    return Vector3(static_cast<float>(x) * m->data->tileSize.x, static_cast<float>(y) * m->data->tileSize.y, 0);
}

// Can be run again over an existing tree: objects already there are reused and only moved, renamed
// or put on their layer. The infos and stores are read with the same index, so InitDataStore must
// have lined them up first.
void BuilderUtil::CreateRenderData(Ref<sk2dTileMap> m, bool editMode, Ref<ActiveStates> layersActive)
{
    if (!m->renderData)
        m->renderData = objrt::New<VE::GameObject>(
            objrt::text::Concat(m->get_gameObject()->get_name(), OBJRT_STR(" Render Data")));
    Ref<VE::Transform> root = m->renderData->get_transform();
    // The root gets the map's world position by copying, and rotation and scale are not copied. It
    // is written only when different, since a write moves whatever hangs below.
    const Vector3 at = m->get_transform()->get_position(), was = root->get_position();
    if (!(at.x == was.x && at.y == was.y && at.z == was.z))
        root->set_position(at);
    Ref<objrt::Array<Ref<LayerInfo>>> infos = m->data->get_Layers();
    Ref<objrt::Array<Ref<Layer>>> stores = m->get_Layers();
    float accZ = 0;
    for (int32_t i = 0; i < stores->Length(); ++i)
    {
        Ref<Layer> L = (*stores)[i];
        Ref<LayerInfo> info = (*infos)[i];
        // Depth adds up from the second layer on, with the first layer's own z left out. With z =
        // 0.1 on three layers they land at 0, -0.1 and -0.2. When layersFixedZ is set the sum is
        // ignored and a layer sits at minus its own z.
        if (i != 0)
            accZ -= info->z;
        const bool empty = L->get_IsEmpty();
        if (empty && Alive(L->gameObject))
        {
            sk2dUtil::DestroyImmediate(L->gameObject);
            // Clearing the reference lets the branch below make a new object once the layer has
            // tiles again.
            L->gameObject = nullptr;
        }
        else if (!empty && !L->gameObject)
        {
            L->gameObject = objrt::New<VE::GameObject>(String::Empty());
            L->gameObject->get_transform()->set_parent(root);
        }
        if (Alive(L->gameObject))
        {
            // Recorded states are applied only outside edit mode and only to layers found in the
            // table; other layers keep the state they have.
            bool recorded = false;
            if (!editMode && layersActive && layersActive->TryGetValue(L, recorded) &&
                L->gameObject->get_activeSelf() != recorded)
                L->gameObject->SetActive(recorded);
            L->gameObject->set_name(info->name);
            Place(L->gameObject->get_transform(), Vector3(0, 0, m->data->layersFixedZ ? -info->z : accZ));
            L->gameObject->set_layer(info->vantaLayer);
        }
        int32_t x0, x1, dx, y0, y1, dy;
        GetLoopOrder(m->data->sortMethod, L->numColumns, L->numRows, x0, x1, dx, y0, y1, dy);
        // Starts again at 0 for each layer and falls by a millionth per chunk in loop order, so
        // neighbouring chunks do not share a depth: the third one visited lies at -0.000002. Gaps
        // are counted too, so filling or emptying one chunk does not shift the depth of the
        // others.
        float chunkZ = 0;
        for (int32_t y = y0; y != y1; y += dy)
            for (int32_t x = x0; x != x1; x += dx)
            {
                Ref<SpriteChunk> C = L->GetChunk(x, y);
                const bool gap = editMode ? false : (L->get_IsEmpty() || C->get_IsEmpty());
                if (gap && C->get_HasGameData())
                    C->DestroyGameData(m);
                else if (!gap && !C->gameObject)
                {
                    C->gameObject = objrt::New<VE::GameObject>(
                        String::NewUtf8("Chunk " + std::to_string(y) + " " + std::to_string(x)));
                    C->gameObject->get_transform()->set_parent(L->gameObject->get_transform());
                    Ref<VE::MeshFilter> filter = sk2dUtil::AddComponent<VE::MeshFilter>(C->gameObject);
                    sk2dUtil::AddComponent<VE::MeshRenderer>(C->gameObject);
                    // The chunk and its filter share this one mesh, so geometry written later
                    // through the chunk is what the filter shows. It starts out blank, and nothing
                    // in this method fills it.
                    C->mesh = objrt::New<VE::Mesh>();
                    filter->set_mesh(C->mesh);
                }
                if (Alive(C->gameObject))
                {
                    // The chunk index is scaled to its first cell before the position is taken:
                    // column 2 with 32 cells a chunk and tiles 0.5 wide starts at x = 32.
                    const Vector3 p = GetTilePosition(m, x * m->partitionSizeX, y * m->partitionSizeY);
                    Place(C->gameObject->get_transform(), Vector3(p.x, p.y, p.z + chunkZ));
                    C->gameObject->set_layer(info->vantaLayer);
                    if (editMode)
                        C->DestroyColliderData(m);
                }
                chunkZ -= 0.000001f;
            }
    }
}

// Only x and y are turned and flipped, by the two-dimensional overload; z passes through. The
// sprite definition is not used by either overload, which is why null can be handed on.
Vector3 BuilderUtil::ApplySpriteVertexTileFlags(Ref<sk2dTileMap> m, Ref<sk2dSpriteDefinition>, Vector3 pos,
                                                bool flipH, bool flipV, bool rot90)
{
    const Vector2 f = ApplySpriteVertexTileFlags(m, nullptr, Vector2(pos.x, pos.y), flipH, flipV, rot90);
    return Vector3(f.x, f.y, pos.z);
}

// Works on offsets from the centre of the cell, so a flipped or turned tile stays centred on its
// cell. The quarter turn is clockwise and comes before the flips, and the order matters: with
// rot90 and flipH the offset (1, 0) goes to (0, -1) and stays there, while flipping first would
// end at (0, 1).
Vector2 BuilderUtil::ApplySpriteVertexTileFlags(Ref<sk2dTileMap> m, Ref<sk2dSpriteDefinition>, Vector2 pos,
                                                bool flipH, bool flipV, bool rot90)
{
    const Vector3 origin = m->data->tileOrigin, size = m->data->tileSize;
    const float cx = origin.x + 0.5f * size.x, cy = origin.y + 0.5f * size.y;
    float dx = pos.x - cx, dy = pos.y - cy;
    if (rot90)
    {
        const float t = dx;
        dx = dy;
        dy = -t;
    }
    if (flipH)
        dx = -dx;
    if (flipV)
        dy = -dy;
    return Vector2(cx + dx, cy + dy);
}

// Wrapping the map in a nested type defined here keeps the container and its hash private to this
// file.
struct BuilderUtil::CellIndex
{
    ExistingPrefabs cells;
};

// Collects the records anew in the static lists and replaces the map's list only at the end. Until
// then the old list must stay unchanged, because the index holds positions in it. With forceBuild
// the new list comes from the visited chunks alone; otherwise live records outside them are
// carried over.
void BuilderUtil::SpawnPrefabs(Ref<sk2dTileMap> m, bool forceBuild)
{
    Statics& s = S();
    s.TilePrefabsX = objrt::New<sk2dTileMap::IntList>();
    s.TilePrefabsY = objrt::New<sk2dTileMap::IntList>();
    s.TilePrefabsLayer = objrt::New<sk2dTileMap::IntList>();
    s.TilePrefabsInstance = objrt::New<sk2dTileMap::GameObjectList>();
    auto counts = objrt::Array<int32_t>::New(m->data->tilePrefabs->Length());
    Ref<objrt::Array<Ref<LayerInfo>>> infos = m->data->get_Layers();
    Ref<objrt::Array<Ref<Layer>>> stores = m->get_Layers();
    // Chunks visited by this pass, per layer, for carrying over the others' records.
    std::vector<std::vector<char>> visited(static_cast<size_t>(stores->Length()));
    CellIndex existing;
    for (int32_t r = 0; r < m->GetTilePrefabsListCount(); ++r)
        if (Ref<TilemapPrefabInstance> rec = m->tilePrefabsList->get_Item(r))
            existing.cells.emplace(CellKey{rec->x, rec->y, rec->layer}, r);
    for (int32_t i = 0; i < stores->Length(); ++i)
    {
        Ref<Layer> L = (*stores)[i];
        if (L->get_IsEmpty() || (*infos)[i]->skipMeshGeneration)
            continue;
        // Layers skipped above keep a zero-length list, which the carry-over reads as no chunk
        // visited, so their live records stay.
        visited[static_cast<size_t>(i)].assign(static_cast<size_t>(L->spriteChannel->chunks->Length()), 0);
        for (int32_t cy = 0; cy < L->numRows; ++cy)
            for (int32_t cx = 0; cx < L->numColumns; ++cx)
            {
                Ref<SpriteChunk> C = L->GetChunk(cx, cy);
                if (!C->get_IsEmpty() && (forceBuild || C->get_Dirty()))
                {
                    visited[static_cast<size_t>(i)][static_cast<size_t>(cy * L->numColumns + cx)] = 1;
                    // The base cell is counted in divX and divY, while the chunk is walked by the
                    // map's partition size; the two must agree for the cell coordinates to be
                    // right.
                    SpawnPrefabsForChunk(m, C, cx * L->divX, cy * L->divY, i, counts, &existing);
                }
            }
    }
    if (!forceBuild)
        for (int32_t r = 0; r < m->GetTilePrefabsListCount(); ++r)
        {
            Ref<TilemapPrefabInstance> rec = m->tilePrefabsList->get_Item(r);
            if (!rec || !Alive(rec->instance) || rec->layer < 0 || rec->layer >= stores->Length())
                continue;
            Ref<Layer> L = (*stores)[rec->layer];
            // Negative coordinates have to go before the division, which rounds towards zero: -5 /
            // 32 is 0 and would pass for the first chunk.
            if (L->divX <= 0 || L->divY <= 0 || rec->x < 0 || rec->y < 0)
                continue;
            // Gives the same row-by-row index that the visiting loop marked. With chunks of 32 ×
            // 32 and 4 columns, cell (70, 40) is in row 1, column 2, so index 6. The 64-bit
            // product cannot overflow for far-off rows.
            const int64_t chunk = static_cast<int64_t>(rec->y / L->divY) * L->numColumns + rec->x / L->divX;
            const std::vector<char>& seen = visited[static_cast<size_t>(rec->layer)];
            // A visited chunk has already added the instances it uses, so copying its old records
            // as well would list them twice.
            if (chunk >= 0 && static_cast<size_t>(chunk) < seen.size() && seen[static_cast<size_t>(chunk)])
                continue;
            s.TilePrefabsX->Add(rec->x);
            s.TilePrefabsY->Add(rec->y);
            s.TilePrefabsLayer->Add(rec->layer);
            s.TilePrefabsInstance->Add(rec->instance);
        }
    m->SetTilePrefabsList(s.TilePrefabsX, s.TilePrefabsY, s.TilePrefabsLayer, s.TilePrefabsInstance);
}

// Without an index, each prefab cell is looked up by walking the map's records. Results are
// appended to the static lists, which must exist already; SpawnPrefabs creates them.
void BuilderUtil::SpawnPrefabsForChunk(Ref<sk2dTileMap> m, Ref<SpriteChunk> C, int32_t baseX, int32_t baseY,
                                       int32_t layer, Ref<objrt::Array<int32_t>> counts)
{
    SpawnPrefabsForChunk(m, C, baseX, baseY, layer, counts, nullptr);
}

void BuilderUtil::SpawnPrefabsForChunk(const Ref<sk2dTileMap>& m, const Ref<SpriteChunk>& C, int32_t baseX,
                                       int32_t baseY, int32_t layer, const Ref<objrt::Array<int32_t>>& counts,
                                       const CellIndex* existing)
{
    Statics& s = S();
    const float xShift = m->data->tileType == sk2dTileMapData::TileType::Isometric ? 0.5f : 0.0f;
    const Vector3 size = m->data->tileSize;
    Ref<VE::Transform> parent = C->gameObject->get_transform();
    Ref<objrt::Array<Ref<VE::GameObject>>> prefabs = m->data->tilePrefabs;
    for (int32_t y = 0; y < m->partitionSizeY; ++y)
        for (int32_t x = 0; x < m->partitionSizeX; ++x)
        {
            const int32_t raw = (*C->spriteIds)[y * m->partitionSizeX + x];
            if (raw == -1)
                continue;
            // The mask takes off the flag bits and also leaves the number non-negative, so only
            // the upper bound needs a test before indexing.
            const int32_t tile = raw & 0x00FFFFFF;
            if (tile >= prefabs->Length())
                continue;
            Ref<VE::GameObject> prefab = (*prefabs)[tile];
            if (!prefab)
                continue;
            (*counts)[tile] = (*counts)[tile] + 1;
            Ref<VE::GameObject> inst = nullptr;
            if (existing)
            {
                const auto it = existing->cells.find(CellKey{baseX + x, baseY + y, layer});
                if (it != existing->cells.end())
                    inst = m->tilePrefabsList->get_Item(it->second)->instance;
            }
            else
                inst = GetExistingTilePrefabInstance(m, baseX + x, baseY + y, layer);
            // A record can outlive its instance, so a destroyed one is treated like none and
            // replaced.
            const bool found = Alive(inst);
            if (!found)
                inst = VE::Object::Instantiate(prefab, Vector3(0, 0, 0), VE::Quaternion::get_identity())
                           .As<VE::GameObject>();
            if (!Alive(inst))
                continue;
            // The position is relative to the chunk, hence x and y without the base. The row's
            // parity does need the base: in a chunk starting at row 5, its row 0 is map row 5,
            // which is odd and shifts by half a tile on an isometric map.
            Vector3 pos(size.x * (static_cast<float>(x) + xShift * static_cast<float>((baseY + y) & 1)),
                        size.y * static_cast<float>(y), 0);
            Ref<TileInfo> info = m->data->GetTileInfoForSprite(tile);
            if (info && info->enablePrefabOffset && Alive(prefab))
                pos = pos + prefab->get_transform()->get_position();
            if (!found)
                inst->set_name(String::NewUtf8(objrt::ToUtf8(prefab->get_name()) + " " +
                                               std::to_string((*counts)[tile])));
            // The parent is set first because the position that follows is local to it. A reused
            // instance may come from the prefab root and is brought back to its chunk here.
            inst->get_transform()->set_parent(parent);
            inst->get_transform()->set_localPosition(pos);
            s.TilePrefabsX->Add(baseX + x);
            s.TilePrefabsY->Add(baseY + y);
            s.TilePrefabsLayer->Add(layer);
            s.TilePrefabsInstance->Add(inst);
        }
}

// The first matching record decides, even if its instance has since been destroyed, so callers
// have to test the result with Alive.
Ref<VE::GameObject> BuilderUtil::GetExistingTilePrefabInstance(Ref<sk2dTileMap> m, int32_t x, int32_t y,
                                                               int32_t layer)
{
    const int32_t n = m->GetTilePrefabsListCount();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<TilemapPrefabInstance> r = m->tilePrefabsList->get_Item(i);
        if (r && r->x == x && r->y == y && r->layer == layer)
            return r->instance;
    }
    return nullptr;
}

// Works in two passes: the first notes which recorded instances still hang under a chunk, the
// second picks the records to keep and moves their instances. Moving them during the first would
// change the child lists while they are being walked by index.
void BuilderUtil::HideTileMapPrefabs(Ref<sk2dTileMap> m)
{
    if (!m->renderData || !m->get_Layers())
        return;
    if (!m->get_PrefabsRoot())
    {
        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(OBJRT_STR("Prefabs"));
        root->get_transform()->set_parent(m->renderData->get_transform());
        Place(root->get_transform(), Vector3(0, 0, 0));
        m->set_PrefabsRoot(root);
    }
    const int32_t n = m->GetTilePrefabsListCount();
    std::vector<char> keep(static_cast<size_t>(n), 0);
    // Each record's instance by its id, the first record of an instance as before.
    std::unordered_map<int32_t, int32_t> recordOf;
    for (int32_t i = 0; i < n; ++i)
        if (Ref<TilemapPrefabInstance> r = m->tilePrefabsList->get_Item(i); r && Alive(r->instance))
            recordOf.emplace(r->instance->GetInstanceID(), i);
    Ref<objrt::Array<Ref<Layer>>> stores = m->get_Layers();
    for (int32_t l = 0; l < stores->Length(); ++l)
    {
        Ref<objrt::Array<Ref<SpriteChunk>>> chunks = (*stores)[l]->spriteChannel->chunks;
        for (int32_t c = 0; c < chunks->Length(); ++c)
        {
            Ref<SpriteChunk> C = (*chunks)[c];
            if (!C || !Alive(C->gameObject))
                continue;
            Ref<VE::Transform> t = C->gameObject->get_transform();
            for (int32_t k = 0; k < t->get_childCount(); ++k)
            {
                Ref<VE::GameObject> child = t->GetChild(k)->get_gameObject();
                if (!Alive(child))
                    continue;
                if (const auto it = recordOf.find(child->GetInstanceID()); it != recordOf.end())
                    keep[static_cast<size_t>(it->second)] = 1;
            }
        }
    }
    auto xs = objrt::New<sk2dTileMap::IntList>(), ys = objrt::New<sk2dTileMap::IntList>(),
         layers = objrt::New<sk2dTileMap::IntList>();
    auto instances = objrt::New<sk2dTileMap::GameObjectList>();
    Ref<objrt::Array<Ref<VE::GameObject>>> prefabs = m->data->tilePrefabs;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<TilemapPrefabInstance> r = m->tilePrefabsList->get_Item(i);
        // A record without a live instance cannot be parked: it is dropped.
        if (!r || !Alive(r->instance))
            continue;
        // On the map, an instance is kept only while its tile still calls for a
        // prefab (one whose tile became a sprite stays under its chunk and goes
        // with the chunk's other children); off the map, when found under a chunk.
        if (r->x >= 0 && r->x < m->width && r->y >= 0 && r->y < m->height)
        {
            const int32_t t = m->GetTile(r->x, r->y, r->layer);
            // This overrides what the chunk walk found, so that finding decides only for records
            // off the map.
            keep[static_cast<size_t>(i)] = t >= 0 && t < prefabs->Length() && Alive((*prefabs)[t]);
        }
        if (!keep[static_cast<size_t>(i)])
            continue;
        xs->Add(r->x);
        ys->Add(r->y);
        layers->Add(r->layer);
        instances->Add(r->instance);
        r->instance->get_transform()->set_parent(m->get_PrefabsRoot()->get_transform());
    }
    m->SetTilePrefabsList(xs, ys, layers, instances);
}
} // namespace game::sk2dRuntime::TileMap

using namespace objrt::attrs;

// Overloaded methods are cast to an exact signature to say which one is bound. For
// SpawnPrefabsForChunk that is the one without the index, whose type is private to this file.
OBJRT_REGISTER(game::sk2dRuntime::TileMap::BuilderUtil, "sk2dRuntime.TileMap", "BuilderUtil")
{
    using T = game::sk2dRuntime::TileMap::BuilderUtil;
    using V3 = VantaEngine::Vector3;
    using V2 = VantaEngine::Vector2;
    using Map = objrt::Ref<game::sk2dTileMap>;
    using Def = objrt::Ref<game::sk2dSpriteDefinition>;
    c.Abstract();
    c.Sealed();
    c.Method("GetTileFromRawTile", &T::GetTileFromRawTile);
    c.Method("IsRawTileFlagSet", &T::IsRawTileFlagSet);
    c.Method("SetRawTileFlag", &T::SetRawTileFlag);
    c.Method("InvertRawTileFlag", &T::InvertRawTileFlag);
    c.Method("InitDataStore", &T::InitDataStore);
    c.Method("CreateRenderData", &T::CreateRenderData);
    c.Method("GetLoopOrder", &T::GetLoopOrder);
    c.Method("GetTilePosition", &T::GetTilePosition);
    c.Method("ApplySpriteVertexTileFlags", static_cast<V3 (*)(Map, Def, V3, bool, bool, bool)>(&T::ApplySpriteVertexTileFlags));
    c.Method("ApplySpriteVertexTileFlags", static_cast<V2 (*)(Map, Def, V2, bool, bool, bool)>(&T::ApplySpriteVertexTileFlags));
    c.Statics();
    c.StaticField("TilePrefabsX", &T::Statics::TilePrefabsX, Public);
    c.StaticField("TilePrefabsY", &T::Statics::TilePrefabsY, Public);
    c.StaticField("TilePrefabsLayer", &T::Statics::TilePrefabsLayer, Public);
    c.StaticField("TilePrefabsInstance", &T::Statics::TilePrefabsInstance, Public);
    c.Method("SpawnPrefabs", &T::SpawnPrefabs);
    c.Method("SpawnPrefabsForChunk",
             static_cast<void (*)(objrt::Ref<game::sk2dTileMap>, objrt::Ref<game::sk2dRuntime::TileMap::SpriteChunk>,
                                  int32_t, int32_t, int32_t, objrt::Ref<objrt::Array<int32_t>>)>(
                 &T::SpawnPrefabsForChunk));
    c.Method("GetExistingTilePrefabInstance", &T::GetExistingTilePrefabInstance);
    c.Method("HideTileMapPrefabs", &T::HideTileMapPrefabs);
}
