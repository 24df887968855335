/*
 * Stores a tile map's tiles and colours in rectangular chunks, so that memory is spent on painted
 * areas and changes can be tracked chunk by chunk. A tile is one integer, index and flip flags
 * together, with -1 for an empty cell; a colour belongs to a corner point between cells, so
 * neighbouring chunks both hold the points on their shared edge. Init fixes the chunk grid and
 * must come before access by cell or point. Reads treat an empty list as unpainted, the first
 * write allocates and fills it, and Optimize drops it again once it holds nothing but the default.
 * Writes set a dirty flag that stays until ClearDirtyFlag.
 */
#include "game/sprites/tilemap/TileMapLayers.h"

#include "game/sprites/sk2dUtil.h"
#include "game/sprites/tilemap/sk2dTileMap.h"

#include <algorithm>

namespace game::sk2dRuntime::TileMap
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
// Integer division as the runtime does it: by zero, or the one quotient that
// does not fit, raises its arithmetic errors (sizes come from scene files).
int32_t Div(int32_t a, int32_t b)
{
    if (b == 0)
        objrt::ThrowOf<System::DivideByZeroException>();
    if (b == -1 && a == INT32_MIN)
        objrt::ThrowOverflow();
    return a / b;
}

// The cell count of a chunk of w × h cells; stored sizes are bounded before
// anything is allocated for them.
int32_t CellCount(int64_t w, int64_t h)
{
    // Both factors come from 32-bit values, so the product fits in 64 bits. The sign tests are
    // still needed, because two negative sizes give a positive count: -2 × -2 = 4.
    const int64_t n = w * h;
    if (w <= 0 || h <= 0 || n > kMaxTileMapChunkCells)
        objrt::ThrowOverflow("A tile map chunk size is out of range.");
    return static_cast<int32_t>(n);
}

} // namespace

void SpriteChunk::ctor()
{
    System::Object::ctor();
    spriteIds = objrt::Array<int32_t>::New(0);
    edgeColliders = objrt::New<EdgeColliders>();
}

bool SpriteChunk::get_HasGameData()
{
    // One surviving piece is enough, since collider data can be destroyed separately from the mesh
    // and object. Edge colliders count by list length, so the list must be cleared once they are
    // destroyed or the chunk goes on reporting data.
    return Alive(gameObject) || Alive(mesh) || Alive(meshCollider) || Alive(colliderMesh) ||
           (edgeColliders && edgeColliders->get_Count() > 0);
}

// Destroys what a build made and leaves spriteIds alone, so the chunk can be built again from the
// same tiles.
void SpriteChunk::DestroyGameData(Ref<sk2dTileMap> tileMap)
{
    if (Alive(mesh))
        tileMap->DestroyMesh(mesh);
    if (Alive(gameObject))
        sk2dUtil::DestroyImmediate(gameObject);
    gameObject = nullptr;
    mesh = nullptr;
    DestroyColliderData(tileMap);
}

void SpriteChunk::DestroyColliderData(Ref<sk2dTileMap> tileMap)
{
    if (Alive(colliderMesh))
        tileMap->DestroyMesh(colliderMesh);
    if (Alive(meshCollider))
    {
        // The collider may hold a mesh other than colliderMesh, which would be lost along with the
        // collider. The comparison keeps one mesh from being handed to DestroyMesh twice, and it
        // needs colliderMesh intact, so the fields are set to null only afterwards.
        Ref<VE::Mesh> shared = meshCollider->get_sharedMesh();
        if (Alive(shared) && !VE::Object::op_Equality(shared, colliderMesh))
            tileMap->DestroyMesh(shared);
    }
    if (Alive(meshCollider))
        sk2dUtil::DestroyImmediate(meshCollider);
    meshCollider = nullptr;
    colliderMesh = nullptr;
    if (edgeColliders && edgeColliders->get_Count() > 0)
    {
        for (int32_t i = 0; i < edgeColliders->get_Count(); ++i)
            sk2dUtil::DestroyImmediate(edgeColliders->get_Item(i));
        edgeColliders->Clear();
    }
}

void SpriteChannel::ctor()
{
    System::Object::ctor();
    chunks = objrt::Array<Ref<SpriteChunk>>::New(0);
}

void LayerSprites::ctor()
{
    System::Object::ctor();
    spriteIds = objrt::Array<int32_t>::New(0);
}

void Layer::ctor()
{
    System::Object::ctor();
    spriteChannel = objrt::New<SpriteChannel>();
}

void Layer::ctor(int32_t h, int32_t w, int32_t ht, int32_t dx, int32_t dy)
{
    System::Object::ctor();
    spriteChannel = objrt::New<SpriteChannel>();
    Init(h, w, ht, dx, dy);
}

// Here h is the hash, w and ht are the map size in cells, and dx and dy the chunk size in cells.
// Existing chunks are replaced, and their tiles with them.
void Layer::Init(int32_t h, int32_t w, int32_t ht, int32_t dx, int32_t dy)
{
    divX = dx;
    divY = dy;
    hash = h;
    // Rounds up so that a partial chunk covers the remainder: 8 cells in chunks of 3 give (8 + 2)
    // / 3 = 3 columns. Edge chunks still have the full divX × divY cells.
    numColumns = Div(w + divX - 1, divX);
    numRows = Div(ht + divY - 1, divY);
    width = w;
    height = ht;
    // Multiplied in 64 bits, so a huge grid reaches the limit check instead of wrapping round to a
    // small count.
    const int64_t n = static_cast<int64_t>(numColumns) * numRows;
    if (n < 0 || n > kMaxTileMapChunks)
        objrt::ThrowOverflow("A tile map layer has too many chunks.");
    spriteChannel->chunks = objrt::Array<Ref<SpriteChunk>>::New(static_cast<int32_t>(n));
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i)
        (*spriteChannel->chunks)[i] = objrt::New<SpriteChunk>();
}

// Uses the grid size set by Init, but leaves the slots null where Init puts a chunk in each.
void Layer::Create()
{
    const int64_t n = static_cast<int64_t>(numColumns) * numRows;
    if (n < 0 || n > kMaxTileMapChunks)
        objrt::ThrowOverflow("A tile map layer has too many chunks.");
    spriteChannel->chunks = objrt::Array<Ref<SpriteChunk>>::New(static_cast<int32_t>(n));
}

bool Layer::get_IsEmpty()
{
    return spriteChannel->chunks->Length() == 0;
}

Ref<SpriteChunk> Layer::GetChunk(int32_t x, int32_t y)
{
    // Takes chunk coordinates, not cells, stored row by row: with 4 columns, chunk (2, 1) is entry
    // 6. x must stay below numColumns, or the index runs on into the next row.
    return (*spriteChannel->chunks)[y * numColumns + x];
}

// Finds the chunk holding a cell and the cell's place in that chunk's list. With 4 × 4 chunks in
// an 8 × 8 layer, cell (5, 6) lies in chunk (1, 1), entry 3, at offset 2 × 4 + 1 = 9. The cell
// must lie inside the layer.
Ref<SpriteChunk> Layer::FindChunkAndCoordinate(int32_t x, int32_t y, int32_t& offset)
{
    const int32_t cx = Div(x, divX), cy = Div(y, divY);
    Ref<SpriteChunk> chunk = (*spriteChannel->chunks)[cy * numColumns + cx];
    offset = (y - cy * divY) * divX + (x - cx * divX);
    return chunk;
}

// False means that the chunk has no list, so all its cells are empty. True can still deliver -1
// for a single empty cell, which is why callers test the value as well. Reading never allocates.
bool Layer::GetRawTileValue(int32_t x, int32_t y, int32_t& value)
{
    int32_t offset = 0;
    Ref<SpriteChunk> chunk = FindChunkAndCoordinate(x, y, offset);
    if (!chunk->spriteIds || chunk->spriteIds->Length() == 0)
    {
        value = -1;
        return false;
    }
    value = (*chunk->spriteIds)[offset];
    return true;
}

bool Layer::SetRawTileValue(int32_t x, int32_t y, int32_t value)
{
    int32_t offset = 0;
    Ref<SpriteChunk> chunk = FindChunkAndCoordinate(x, y, offset);
    if (!chunk)
        return false;
    // Must come before the write, as an unpainted chunk has a list of length zero.
    CreateChunk(chunk);
    (*chunk->spriteIds)[offset] = value;
    chunk->dirty = true;
    return true;
}

void Layer::CreateChunk(const Ref<SpriteChunk>& chunk)
{
    if (!chunk->spriteIds || chunk->spriteIds->Length() == 0)
    {
        const int32_t n = CellCount(divX, divY);
        chunk->spriteIds = objrt::Array<int32_t>::New(n);
        // Cells not yet written must read as empty; zero would be the valid tile 0.
        std::fill_n(chunk->spriteIds->Data(), n, -1);
    }
}

int32_t Layer::GetRawTile(int32_t x, int32_t y)
{
    int32_t v = -1;
    return GetRawTileValue(x, y, v) ? v : -1;
}

int32_t Layer::GetTile(int32_t x, int32_t y)
{
    int32_t v = -1;
    // The test for -1 comes before the mask: -1 has every bit set, so masking it would give a
    // large tile index instead of an empty cell.
    if (GetRawTileValue(x, y, v) && v != -1)
        return v & tileMask;
    return -1;
}

sk2dTileFlags Layer::GetTileFlags(int32_t x, int32_t y)
{
    int32_t v = -1;
    // Without the test for -1, an empty cell would appear to have every flag set.
    if (GetRawTileValue(x, y, v) && v != -1)
        return static_cast<sk2dTileFlags>(v & flagMask);
    return sk2dTileFlags::None;
}

// Replacing a tile keeps the flags of the old one: putting tile 2 over a tile with FlipX stores
// 0x01000002. Passing -1 empties the cell and its flags too, because -1 combined with any flags is
// still -1.
void Layer::SetTile(int32_t x, int32_t y, int32_t tile)
{
    int32_t old = -1;
    if (GetRawTileValue(x, y, old) && old != -1)
        SetRawTileValue(x, y, tile | (old & flagMask));
    else
        SetRawTileValue(x, y, tile);
}

// Replaces the whole set of flags and keeps the tile index. An empty cell has no tile to carry
// flags, so the call changes nothing there, allocates no list and sets no dirty flag.
void Layer::SetTileFlags(int32_t x, int32_t y, sk2dTileFlags flags)
{
    int32_t old = -1;
    if (GetRawTileValue(x, y, old) && old != -1)
        SetRawTileValue(x, y, static_cast<int32_t>(flags) | (old & tileMask));
}

// Swaps a list holding only -1 for an empty one, which reads the same. The dirty flag stays as it
// was, so a chunk just emptied still counts as changed.
void Layer::Optimize(const Ref<SpriteChunk>& chunk)
{
    if (!chunk->spriteIds)
        return;
    const int32_t* ids = chunk->spriteIds->Data();
    if (std::all_of(ids, ids + chunk->spriteIds->Length(), [](int32_t v) { return v == -1; }))
        chunk->spriteIds = objrt::Array<int32_t>::New(0);
}

void Layer::Optimize()
{
    for (int32_t i = 0; i < spriteChannel->chunks->Length(); ++i)
        Optimize((*spriteChannel->chunks)[i]);
}

// Looks only at chunks written since the last ClearDirtyFlag, so it has to run before the flags
// are cleared.
void Layer::OptimizeIncremental()
{
    for (int32_t i = 0; i < spriteChannel->chunks->Length(); ++i)
    {
        Ref<SpriteChunk> c = (*spriteChannel->chunks)[i];
        if (c->dirty)
            Optimize(c);
    }
}

int32_t Layer::get_NumActiveChunks()
{
    int32_t n = 0;
    for (int32_t i = 0; i < spriteChannel->chunks->Length(); ++i)
        n += (*spriteChannel->chunks)[i]->get_IsEmpty() ? 0 : 1;
    return n;
}

void Layer::ClearDirtyFlag()
{
    for (int32_t i = 0; i < spriteChannel->chunks->Length(); ++i)
        (*spriteChannel->chunks)[i]->dirty = false;
}

void Layer::DestroyGameData(Ref<sk2dTileMap> tileMap)
{
    for (int32_t i = 0; i < spriteChannel->chunks->Length(); ++i)
    {
        Ref<SpriteChunk> c = (*spriteChannel->chunks)[i];
        if (c->get_HasGameData())
        {
            // Colliders go first, while the chunk's object still exists: a collider destroyed
            // along with that object could no longer give up its shared mesh. The chunk's own
            // DestroyGameData repeats the call and then finds nothing left to destroy.
            c->DestroyColliderData(tileMap);
            c->DestroyGameData(tileMap);
        }
    }
}

void ColorChunk::ctor()
{
    System::Object::ctor();
    colors = objrt::Array<VE::Color32>::New(0);
}

void ColorChannel::ctor()
{
    System::Object::ctor();
    clearColor = VE::Color(1, 1, 1, 1);
    chunks = objrt::Array<Ref<ColorChunk>>::New(0);
}

void ColorChannel::ctor(int32_t width, int32_t height, int32_t dx, int32_t dy)
{
    System::Object::ctor();
    clearColor = VE::Color(1, 1, 1, 1);
    Init(width, height, dx, dy);
}

// Sets the grid but allocates no chunks; SetColor creates them on first use. Colours already
// painted are discarded, while clearColor is kept.
void ColorChannel::Init(int32_t width, int32_t height, int32_t dx, int32_t dy)
{
    numColumns = Div(width + dx - 1, dx);
    numRows = Div(height + dy - 1, dy);
    chunks = objrt::Array<Ref<ColorChunk>>::New(0);
    divX = dx;
    divY = dy;
}

int32_t ColorChannel::get_NumActiveChunks()
{
    int32_t n = 0;
    for (int32_t i = 0; i < chunks->Length(); ++i)
    {
        Ref<ColorChunk> c = (*chunks)[i];
        n += c && c->colors && c->colors->Length() > 0 ? 1 : 0;
    }
    return n;
}

// Fills each slot with a chunk whose colour list is empty, so memory for points is still taken
// only where something is painted.
void ColorChannel::Create()
{
    const int64_t n = static_cast<int64_t>(numColumns) * numRows;
    if (n < 0 || n > kMaxTileMapChunks)
        objrt::ThrowOverflow("A tile map colour channel has too many chunks.");
    chunks = objrt::Array<Ref<ColorChunk>>::New(static_cast<int32_t>(n));
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i)
        (*chunks)[i] = objrt::New<ColorChunk>();
}

void ColorChannel::Delete()
{
    chunks = objrt::Array<Ref<ColorChunk>>::New(0);
}

Ref<ColorChunk> ColorChannel::GetChunk(int32_t x, int32_t y)
{
    if (chunks->Length() == 0)
        return nullptr;
    return (*chunks)[y * numColumns + x];
}

// The unnamed bool only selects this overload, which makes sure the chunk has a colour list to
// write to. The other overload leaves an unpainted chunk as it is.
Ref<ColorChunk> ColorChannel::GetChunk(int32_t x, int32_t y, bool)
{
    if (chunks->Length() == 0)
        return nullptr;
    Ref<ColorChunk> c = (*chunks)[y * numColumns + x];
    InitChunk(c);
    return c;
}

void ColorChannel::InitChunk(const Ref<ColorChunk>& chunk)
{
    if (!chunk->colors || chunk->colors->Length() == 0)
    {
        // One point more than cells in each direction, for the corners on the far edge: a 4 × 4
        // chunk has 25 points.
        const int32_t n = CellCount(static_cast<int64_t>(divX) + 1, static_cast<int64_t>(divY) + 1);
        chunk->colors = objrt::Array<VE::Color32>::New(n);
        // Copies clearColor as it is now. Assigning the field later shows only in chunks without a
        // list: paint in chunk (0, 0), then set clearColor to blue, and that chunk's unpainted
        // points stay white while unpainted chunks turn blue.
        std::fill_n(chunk->colors->Data(), n, VE::Color32(clearColor));
    }
}

Ref<ColorChunk> ColorChannel::FindChunkAndCoordinate(int32_t x, int32_t y, int32_t& offset)
{
    // Points run from 0 to the map width inclusive, one past the last cell. At width 8 with chunks
    // of 4, x = 8 divides to column 2, is clamped to 1 and uses that chunk's fifth point, 8 - 4 =
    // 4. The inner max keeps the clamp's upper bound from falling below its lower one.
    const int32_t cx = std::clamp(Div(x, divX), 0, std::max(numColumns - 1, 0));
    const int32_t cy = std::clamp(Div(y, divY), 0, std::max(numRows - 1, 0));
    offset = (y - cy * divY) * (divX + 1) + (x - cx * divX);
    return (*chunks)[cy * numColumns + cx];
}

VE::Color ColorChannel::GetColor(int32_t x, int32_t y)
{
    if (get_IsEmpty())
        return clearColor;
    int32_t offset = 0;
    Ref<ColorChunk> c = FindChunkAndCoordinate(x, y, offset);
    if (c->get_Empty())
        return clearColor;
    return (*c->colors)[offset];
}

// Writes the point to each chunk that holds it, so adjoining chunks agree along their shared edge.
// With 4 × 4 chunks, point (4, 4) goes to offset 24 of chunk (0, 0), 20 of (1, 0), 4 of (0, 1) and
// 0 of (1, 1).
void ColorChannel::SetColor(int32_t x, int32_t y, VE::Color color)
{
    // GetChunk returns null while there are no chunks, so the grid has to exist before the first
    // write.
    if (get_IsEmpty())
        Create();
    const int32_t row = divX + 1;
    // Subtracting one picks the lower chunk for a point on a border: x = 4 gives column 0 and x =
    // 5 gives column 1. Div also raises the error for a zero chunk size before the remainders
    // below are taken.
    const int32_t cx = Div(std::max(x - 1, 0), divX), cy = Div(std::max(y - 1, 0), divY);
    const VE::Color32 c32(color);
    auto write = [&](int32_t chunkX, int32_t chunkY)
    {
        Ref<ColorChunk> c = GetChunk(chunkX, chunkY, true);
        (*c->colors)[(y - chunkY * divY) * row + (x - chunkX * divX)] = c32;
        c->_dirty = true;
    };
    write(cx, cy);
    // The next chunk shares the point only on a multiple of divX, and only if there is a next
    // chunk; at the map's far edge there is none.
    const bool needX = x != 0 && x % divX == 0 && cx + 1 < numColumns;
    const bool needY = y != 0 && y % divY == 0 && cy + 1 < numRows;
    if (needX)
        write(cx + 1, cy);
    if (needY)
        write(cx, cy + 1);
    // A point where four chunks meet also belongs to the diagonal one, which neither write above
    // reaches.
    if (needX && needY)
        write(cx + 1, cy + 1);
}

void ColorChannel::ClearChunk(Ref<ColorChunk> chunk)
{
    const VE::Color32 c(clearColor);
    std::fill_n(chunk->colors->Data(), chunk->colors->Length(), c);
}

void ColorChannel::Clear(VE::Color color)
{
    // Set first, because ClearChunk and Optimize both read it. After the fill each point matches,
    // so Optimize releases all the lists and the chunks fall back to clearColor.
    clearColor = color;
    for (int32_t i = 0; i < chunks->Length(); ++i)
        ClearChunk((*chunks)[i]);
    Optimize();
}

void ColorChannel::Optimize(const Ref<ColorChunk>& chunk)
{
    // Compared in the stored 8-bit form, so rounding from the floating-point colour cannot make an
    // untouched point look painted. A null list counts as having no points and becomes an empty
    // one.
    const VE::Color32 c(clearColor);
    const VE::Color32* p = chunk->colors ? chunk->colors->Data() : nullptr;
    const int32_t n = chunk->colors ? chunk->colors->Length() : 0;
    if (std::all_of(p, p + n, [&](const VE::Color32& v)
                    { return v.r == c.r && v.g == c.g && v.b == c.b && v.a == c.a; }))
        chunk->colors = objrt::Array<VE::Color32>::New(0);
}

void ColorChannel::Optimize()
{
    for (int32_t i = 0; i < chunks->Length(); ++i)
        Optimize((*chunks)[i]);
}

void ColorChannel::ClearDirtyFlag()
{
    for (int32_t i = 0; i < chunks->Length(); ++i)
        (*chunks)[i]->_dirty = false;
}
} // namespace game::sk2dRuntime::TileMap

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dTileFlags, "", "sk2dTileFlags")
{
    // Each flag is a separate bit above the tile index, so flags combine: FlipX with FlipY is
    // 0x03000000.
    c.Enum({{"None", 0}, {"FlipX", 0x01000000}, {"FlipY", 0x02000000}, {"Rot90", 0x04000000}});
}

OBJRT_REGISTER(game::sk2dRuntime::TileMap::SpriteChunk, "sk2dRuntime.TileMap", "SpriteChunk")
{
    using T = game::sk2dRuntime::TileMap::SpriteChunk;
    c.Serializable();
    c.Field("dirty", &T::dirty, Private);
    c.Field("spriteIds", &T::spriteIds, Public);
    c.Field("gameObject", &T::gameObject, Public);
    c.Field("mesh", &T::mesh, Public);
    c.Field("meshCollider", &T::meshCollider, Public);
    c.Field("colliderMesh", &T::colliderMesh, Public);
    c.Field("edgeColliders", &T::edgeColliders, Public);
    c.Ctor(&T::ctor);
    c.Method("get_Dirty", &T::get_Dirty);
    c.Method("set_Dirty", &T::set_Dirty);
    c.Method("get_IsEmpty", &T::get_IsEmpty);
    c.Method("get_HasGameData", &T::get_HasGameData);
    c.Method("DestroyGameData", &T::DestroyGameData);
    c.Method("DestroyColliderData", &T::DestroyColliderData);
}

OBJRT_REGISTER(game::sk2dRuntime::TileMap::SpriteChannel, "sk2dRuntime.TileMap", "SpriteChannel")
{
    using T = game::sk2dRuntime::TileMap::SpriteChannel;
    c.Serializable();
    c.Field("chunks", &T::chunks, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dRuntime::TileMap::LayerSprites, "sk2dRuntime.TileMap", "LayerSprites")
{
    using T = game::sk2dRuntime::TileMap::LayerSprites;
    c.Serializable();
    c.Field("spriteIds", &T::spriteIds, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dRuntime::TileMap::Layer, "sk2dRuntime.TileMap", "Layer")
{
    using T = game::sk2dRuntime::TileMap::Layer;
    c.Serializable();
    c.Field("hash", &T::hash, Public);
    c.Field("spriteChannel", &T::spriteChannel, Public);
    c.Field("width", &T::width, Public);
    c.Field("height", &T::height, Public);
    c.Field("numColumns", &T::numColumns, Public);
    c.Field("numRows", &T::numRows, Public);
    c.Field("divX", &T::divX, Public);
    c.Field("divY", &T::divY, Public);
    c.Field("gameObject", &T::gameObject, Public);
    // The cast picks the parameterless constructor; the one taking sizes is not registered.
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Method("Init", &T::Init);
    c.Method("Create", &T::Create);
    c.Method("get_IsEmpty", &T::get_IsEmpty);
    c.Method("GetChunk", &T::GetChunk);
    c.Method("GetChunkData", &T::GetChunkData);
    c.Method("GetRawTile", &T::GetRawTile);
    c.Method("SetRawTile", &T::SetRawTile);
    c.Method("GetTile", &T::GetTile);
    c.Method("GetTileFlags", &T::GetTileFlags);
    c.Method("SetTile", &T::SetTile);
    c.Method("SetTileFlags", &T::SetTileFlags);
    c.Method("ClearTile", &T::ClearTile);
    c.Method("Optimize", static_cast<void (T::*)()>(&T::Optimize));
    c.Method("OptimizeIncremental", &T::OptimizeIncremental);
    c.Method("get_NumActiveChunks", &T::get_NumActiveChunks);
    c.Method("ClearDirtyFlag", &T::ClearDirtyFlag);
    c.Method("DestroyGameData", &T::DestroyGameData);
}

OBJRT_REGISTER(game::sk2dRuntime::TileMap::ColorChunk, "sk2dRuntime.TileMap", "ColorChunk")
{
    using T = game::sk2dRuntime::TileMap::ColorChunk;
    c.Serializable();
    c.Field("colors", &T::colors, Public);
    // Marked NotSerialized, so a pending colour change is not part of the stored data.
    c.Field("_dirty", &T::_dirty, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_Dirty", &T::get_Dirty);
    c.Method("set_Dirty", &T::set_Dirty);
    c.Method("get_Empty", &T::get_Empty);
}

OBJRT_REGISTER(game::sk2dRuntime::TileMap::ColorChannel, "sk2dRuntime.TileMap", "ColorChannel")
{
    using T = game::sk2dRuntime::TileMap::ColorChannel;
    c.Serializable();
    c.Field("clearColor", &T::clearColor, Public);
    c.Field("chunks", &T::chunks, Public);
    c.Field("numColumns", &T::numColumns, Public);
    c.Field("numRows", &T::numRows, Public);
    c.Field("divX", &T::divX, Public);
    c.Field("divY", &T::divY, Public);
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Method("Init", &T::Init);
    c.Method("get_IsEmpty", &T::get_IsEmpty);
    c.Method("get_NumActiveChunks", &T::get_NumActiveChunks);
    c.Method("Create", &T::Create);
    c.Method("Delete", &T::Delete);
    // The cast picks the lookup that allocates nothing; the overload with the extra bool is not
    // registered.
    c.Method("GetChunk", static_cast<objrt::Ref<game::sk2dRuntime::TileMap::ColorChunk> (T::*)(int32_t, int32_t)>(&T::GetChunk));
    c.Method("FindChunkAndCoordinate", &T::FindChunkAndCoordinate);
    c.Method("GetColor", &T::GetColor);
    c.Method("SetColor", &T::SetColor);
    c.Method("ClearChunk", &T::ClearChunk);
    c.Method("Clear", &T::Clear);
    c.Method("Optimize", static_cast<void (T::*)()>(&T::Optimize));
    c.Method("ClearDirtyFlag", &T::ClearDirtyFlag);
}
