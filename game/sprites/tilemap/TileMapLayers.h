#pragma once
// Tile storage of a tile map: each layer cut into chunks whose tile values live
// in one flat array only once something was written there, and the colour
// grid painted on the tile corners, chunked the same way. A chunk also keeps
// the engine objects built for it (object, render mesh, colliders).
#include "System/Collections/Generic/List.h"
#include "api/GameObject.h"
#include "api/Mesh.h"
#include "api/Physics.h"
#include "api/Physics2D.h"
#include "api/values/Color.h"

#include <algorithm>
#include <vector>

namespace game
{
class sk2dTileMap;

enum class sk2dTileFlags : int32_t
{
    None = 0,
    FlipX = 0x01000000,
    FlipY = 0x02000000,
    Rot90 = 0x04000000,
};

namespace sk2dRuntime::TileMap
{
// Bounds of stored sizes, checked before storage is made for them: the chunks
// of one layer, and the cells (or colour points) of one chunk.
constexpr int64_t kMaxTileMapChunks = 65536;
// Layers a map may have: each can hold up to kMaxTileMapChunks chunks.
constexpr int64_t kMaxTileMapLayers = 32;
constexpr int64_t kMaxTileMapChunkCells = 65536;

template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;

// A live engine object (none and destroyed ones are not).
inline bool Alive(const objrt::Ref<VantaEngine::Object>& o)
{
    return static_cast<bool>(o);
}

// A colour stored with 8 bits a channel, read back as floats.
inline VantaEngine::Color FromBytes(VantaEngine::Color32 c)
{
    return VantaEngine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

template <class T> ArrayOf<T> ToArray(const std::vector<T>& v)
{
    auto a = objrt::Array<T>::New(static_cast<int32_t>(v.size()));
    std::copy(v.begin(), v.end(), a->Data());
    return a;
}

class SpriteChunk : public System::Object
{
    OBJRT_CLASS(SpriteChunk, System::Object)

public:
    using EdgeColliders = System::Collections::Generic::List<objrt::Ref<VantaEngine::EdgeCollider2D>>;

    objrt::Bool dirty;
    ArrayOf<int32_t> spriteIds;
    objrt::Ref<VantaEngine::GameObject> gameObject;
    objrt::Ref<VantaEngine::Mesh> mesh;
    objrt::Ref<VantaEngine::MeshCollider> meshCollider;
    objrt::Ref<VantaEngine::Mesh> colliderMesh;
    objrt::Ref<EdgeColliders> edgeColliders;

    void ctor();
    bool get_Dirty() { return dirty; }
    void set_Dirty(bool value) { dirty = value; }
    bool get_IsEmpty() { return !spriteIds || spriteIds->Length() == 0; }
    bool get_HasGameData();
    void DestroyGameData(objrt::Ref<sk2dTileMap> tileMap);
    void DestroyColliderData(objrt::Ref<sk2dTileMap> tileMap);
};

class SpriteChannel : public System::Object
{
    OBJRT_CLASS(SpriteChannel, System::Object)

public:
    ArrayOf<objrt::Ref<SpriteChunk>> chunks;

    void ctor();
};

class LayerSprites : public System::Object
{
    OBJRT_CLASS(LayerSprites, System::Object)

public:
    ArrayOf<int32_t> spriteIds;

    void ctor();
};

class Layer : public System::Object
{
    OBJRT_CLASS(Layer, System::Object)

public:
    static constexpr int32_t tileMask = 0x00FFFFFF;
    static constexpr int32_t flagMask = static_cast<int32_t>(0xFF000000u);

    int32_t hash;
    objrt::Ref<SpriteChannel> spriteChannel;
    int32_t width;
    int32_t height;
    int32_t numColumns;
    int32_t numRows;
    int32_t divX;
    int32_t divY;
    objrt::Ref<VantaEngine::GameObject> gameObject;

    // The empty store a scene file's data is read into.
    void ctor();
    void ctor(int32_t hash, int32_t width, int32_t height, int32_t divX, int32_t divY);
    void Init(int32_t hash, int32_t width, int32_t height, int32_t divX, int32_t divY);
    void Create();
    bool get_IsEmpty();
    objrt::Ref<SpriteChunk> GetChunk(int32_t x, int32_t y);
    ArrayOf<int32_t> GetChunkData(int32_t x, int32_t y) { return GetChunk(x, y)->spriteIds; }
    int32_t GetRawTile(int32_t x, int32_t y);
    void SetRawTile(int32_t x, int32_t y, int32_t rawTile) { SetRawTileValue(x, y, rawTile); }
    int32_t GetTile(int32_t x, int32_t y);
    sk2dTileFlags GetTileFlags(int32_t x, int32_t y);
    void SetTile(int32_t x, int32_t y, int32_t tile);
    void SetTileFlags(int32_t x, int32_t y, sk2dTileFlags flags);
    void ClearTile(int32_t x, int32_t y) { SetTile(x, y, -1); }
    void Optimize();
    void OptimizeIncremental();
    int32_t get_NumActiveChunks();
    void ClearDirtyFlag();
    void DestroyGameData(objrt::Ref<sk2dTileMap> tileMap);

    // The chunk holding cell (x, y) and the cell's offset in it. Chunk sizes come
    // from scene files: a size of zero raises the runtime's division error.
    objrt::Ref<SpriteChunk> FindChunkAndCoordinate(int32_t x, int32_t y, int32_t& offset);

private:
    bool GetRawTileValue(int32_t x, int32_t y, int32_t& value);
    bool SetRawTileValue(int32_t x, int32_t y, int32_t value);
    void CreateChunk(const objrt::Ref<SpriteChunk>& chunk);
    void Optimize(const objrt::Ref<SpriteChunk>& chunk);
};

class ColorChunk : public System::Object
{
    OBJRT_CLASS(ColorChunk, System::Object)

public:
    ArrayOf<VantaEngine::Color32> colors;
    objrt::Bool _dirty;

    void ctor();
    bool get_Dirty() { return _dirty; }
    void set_Dirty(bool value) { _dirty = value; }
    bool get_Empty() { return !colors || colors->Length() == 0; }
};

class ColorChannel : public System::Object
{
    OBJRT_CLASS(ColorChannel, System::Object)

public:
    VantaEngine::Color clearColor;
    ArrayOf<objrt::Ref<ColorChunk>> chunks;
    int32_t numColumns;
    int32_t numRows;
    int32_t divX;
    int32_t divY;

    void ctor();
    void ctor(int32_t width, int32_t height, int32_t divX, int32_t divY);
    void Init(int32_t width, int32_t height, int32_t divX, int32_t divY);
    bool get_IsEmpty() { return !chunks || chunks->Length() == 0; }
    int32_t get_NumActiveChunks();
    void Create();
    void Delete();
    objrt::Ref<ColorChunk> GetChunk(int32_t x, int32_t y);
    objrt::Ref<ColorChunk> GetChunk(int32_t x, int32_t y, bool init);
    objrt::Ref<ColorChunk> FindChunkAndCoordinate(int32_t x, int32_t y, int32_t& offset);
    VantaEngine::Color GetColor(int32_t x, int32_t y);
    void SetColor(int32_t x, int32_t y, VantaEngine::Color color);
    void ClearChunk(objrt::Ref<ColorChunk> chunk);
    void Clear(VantaEngine::Color color);
    void Optimize();
    void ClearDirtyFlag();

private:
    void InitChunk(const objrt::Ref<ColorChunk>& chunk);
    void Optimize(const objrt::Ref<ColorChunk>& chunk);
};
} // namespace sk2dRuntime::TileMap
} // namespace game
