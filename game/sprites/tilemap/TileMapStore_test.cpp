// Tile storage and the colour grid: chunk layout, first writes, flags, release
// of empty storage, border points written into every chunk that shares them;
// the component's accessors, defaults and position queries.
#include "game/sprites/sk2dUtil.h"
#include "game/sprites/tilemap/TileMapTestSupport.h"

namespace tilemap_test
{
using StoreTest = TileMapFixture;

TEST_F(StoreTest, ChunksTakeStorageOnFirstWriteAndReleaseItWhenOptimised)
{
    Ref<Layer> l = objrt::New<Layer>(5, 100, 100, 32, 32);
    EXPECT_EQ(l->numColumns, 4);
    EXPECT_EQ(l->numRows, 4);
    EXPECT_EQ(l->spriteChannel->chunks->Length(), 16);
    EXPECT_EQ(l->get_NumActiveChunks(), 0);

    // Cell (100, 5) lies beyond the width in chunk (3, 0), offset 5 × 32 + 4.
    l->SetTile(100, 5, 2);
    Ref<SpriteChunk> c = l->GetChunk(3, 0);
    ASSERT_EQ(c->spriteIds->Length(), 1024);
    EXPECT_EQ((*c->spriteIds)[164], 2);
    EXPECT_EQ((*c->spriteIds)[163], -1);
    EXPECT_TRUE(c->get_Dirty());
    EXPECT_EQ(l->GetTile(96, 0), -1);
    EXPECT_EQ(l->GetTile(100, 5), 2);
    EXPECT_EQ(l->get_NumActiveChunks(), 1);

    // Flags on an empty cell, or in a chunk without storage, change nothing.
    c->set_Dirty(false);
    l->SetTileFlags(97, 5, sk2dTileFlags::FlipX);
    l->SetTileFlags(0, 0, sk2dTileFlags::FlipX);
    EXPECT_EQ(l->GetTileFlags(97, 5), sk2dTileFlags::None);
    EXPECT_FALSE(c->get_Dirty());
    EXPECT_TRUE(l->GetChunk(0, 0)->get_IsEmpty());
    l->SetTileFlags(100, 5, sk2dTileFlags::FlipY);
    EXPECT_EQ(l->GetTileFlags(100, 5), sk2dTileFlags::FlipY);
    EXPECT_TRUE(c->get_Dirty());

    // Clearing a cell in a chunk without storage gives it storage; Optimize
    // releases chunks holding only empty cells and keeps the others.
    l->ClearTile(0, 0);
    EXPECT_EQ(l->GetChunk(0, 0)->spriteIds->Length(), 1024);
    l->Optimize();
    EXPECT_TRUE(l->GetChunk(0, 0)->get_IsEmpty());
    EXPECT_EQ(l->get_NumActiveChunks(), 1);
    l->ClearTile(100, 5);
    l->Optimize();
    EXPECT_EQ(l->get_NumActiveChunks(), 0);

    // Outside the chunk grid: the runtime's range error; a write past a chunk's
    // cells has given that chunk its storage first.
    EXPECT_THROW(l->GetTile(0, 200), objrt::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(l->SetTile(-1, 0, 1), objrt::Thrown<System::IndexOutOfRangeException>);
    EXPECT_EQ(l->GetChunk(0, 0)->spriteIds->Length(), 1024);
    EXPECT_THROW(l->GetTile(-1, 0), objrt::Thrown<System::IndexOutOfRangeException>);
    EXPECT_EQ(l->GetTile(-1, 40), -1); // a chunk without storage answers without the offset
}

TEST_F(StoreTest, RawTileHelpersLeaveEmptyCellsAlone)
{
    struct Case
    {
        int32_t raw;
        sk2dTileFlags flag;
        bool isSet;
        int32_t set, cleared, inverted;
    };
    const int32_t fx = 0x01000000, fy = 0x02000000;
    const Case cases[] = {
        {-1, sk2dTileFlags::FlipX, false, -1, -1, -1},
        {5, sk2dTileFlags::FlipX, false, 5 | fx, 5, 5 | fx},
        {5 | fx | fy, sk2dTileFlags::FlipY, true, 5 | fx | fy, 5 | fx, 5 | fx},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(BuilderUtil::IsRawTileFlagSet(c.raw, c.flag), c.isSet);
        int32_t r = c.raw;
        BuilderUtil::SetRawTileFlag(r, c.flag, true);
        EXPECT_EQ(r, c.set);
        r = c.raw;
        BuilderUtil::SetRawTileFlag(r, c.flag, false);
        EXPECT_EQ(r, c.cleared);
        r = c.raw;
        BuilderUtil::InvertRawTileFlag(r, c.flag);
        EXPECT_EQ(r, c.inverted);
    }
    EXPECT_EQ(BuilderUtil::GetTileFromRawTile(-1), -1);
    EXPECT_EQ(BuilderUtil::GetTileFromRawTile(7 | fx), 7);
}

TEST_F(StoreTest, BorderPointsAreWrittenIntoEveryChunkThatSharesThem)
{
    Ref<ColorChannel> ch = objrt::New<ColorChannel>(100, 100, 32, 32);
    EXPECT_TRUE(ch->get_IsEmpty());
    EXPECT_FALSE(ch->GetChunk(0, 0));
    EXPECT_TRUE(ch->GetColor(5, 5) == Color(1, 1, 1, 1));

    const Color red(1, 0, 0, 1);
    ch->SetColor(32, 32, red);
    ASSERT_EQ(ch->chunks->Length(), 16);
    struct Hit
    {
        int32_t cx, cy, offset;
    };
    for (const Hit& h : {Hit{0, 0, 32 * 33 + 32}, Hit{1, 0, 32 * 33}, Hit{0, 1, 32}, Hit{1, 1, 0}})
    {
        Ref<ColorChunk> k = ch->GetChunk(h.cx, h.cy);
        ASSERT_EQ(k->colors->Length(), 33 * 33);
        EXPECT_EQ((*k->colors)[h.offset].g, 0) << h.cx << "," << h.cy;
        EXPECT_TRUE(k->get_Dirty());
    }
    EXPECT_EQ(ch->get_NumActiveChunks(), 4);
    ch->ClearDirtyFlag();

    ch->SetColor(32, 10, red);
    int dirty = 0;
    for (int32_t i = 0; i < 16; ++i)
        dirty += (*ch->chunks)[i]->get_Dirty() ? 1 : 0;
    EXPECT_EQ(dirty, 2);
    EXPECT_TRUE(ch->GetChunk(0, 0)->get_Dirty() && ch->GetChunk(1, 0)->get_Dirty());
    ch->ClearDirtyFlag();

    ch->SetColor(0, 0, red);
    EXPECT_TRUE(ch->GetChunk(0, 0)->get_Dirty());
    EXPECT_EQ((*ch->GetChunk(0, 0)->colors)[0].g, 0);
    EXPECT_EQ(ch->get_NumActiveChunks(), 4);
    ch->ClearDirtyFlag();

    // Reads clamp the chunk: a point past the grid reads the last chunk.
    EXPECT_TRUE(ch->GetColor(32, 32) == Color(1, 0, 0, 1));

    // Clear recolours and releases every chunk and marks none dirty.
    ch->Clear(Color(0, 0, 1, 1));
    EXPECT_EQ(ch->get_NumActiveChunks(), 0);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_FALSE((*ch->chunks)[i]->get_Dirty());
    EXPECT_TRUE(ch->GetColor(32, 32) == Color(0, 0, 1, 1));

    // A colour equal to the clear colour after 8-bit rounding is released.
    ch->SetColor(3, 3, Color(0.001f, 0, 1, 1));
    EXPECT_EQ(ch->get_NumActiveChunks(), 1);
    ch->Optimize();
    EXPECT_EQ(ch->get_NumActiveChunks(), 0);

    // SetColor does not clamp.
    EXPECT_THROW(ch->SetColor(0, 200, red), objrt::Thrown<System::IndexOutOfRangeException>);
}

TEST_F(StoreTest, ComponentDefaultsAccessorsAndPositions)
{
    Ref<sk2dTileMap> fresh = Make("Fresh")->AddComponent<sk2dTileMap>();
    EXPECT_EQ(fresh->width, 128);
    EXPECT_EQ(fresh->height, 128);
    EXPECT_EQ(fresh->partitionSizeX, 32);
    EXPECT_EQ(fresh->partitionSizeY, 32);
    EXPECT_FALSE(fresh->get_SpriteCollectionInst());

    Ref<sk2dTileMapData> d = VE::ScriptableObject::CreateInstance<sk2dTileMapData>();
    EXPECT_EQ(d->tileMapLayers->get_Count(), 0);
    EXPECT_EQ(d->get_NumLayers(), 1);
    Ref<LayerInfo> first = (*d->get_Layers())[0];
    EXPECT_EQ(ToUtf8(first->name), "Layer 0");
    EXPECT_EQ(first->hash, 1892887448);
    EXPECT_EQ(first->z, 0.0f);
    EXPECT_TRUE(first->useColor);
    EXPECT_EQ(objrt::New<LayerInfo>()->z, 0.1f);

    Ref<sk2dTileMap> m = Map(12, 8, 4);
    float x = -1, y = -1;
    EXPECT_TRUE(m->GetTileFracAtPosition(Vector3(11.5f, 0, 0), x, y));
    EXPECT_EQ(x, 12.0f);
    EXPECT_FALSE(m->GetTileFracAtPosition(Vector3(11.6f, 0, 0), x, y));
    int32_t ix = 0, iy = 0;
    EXPECT_TRUE(m->GetTileAtPosition(Vector3(2.7f, 1.2f, 0), ix, iy));
    EXPECT_EQ(ix, 3);
    EXPECT_EQ(iy, 1);
    m->SetTile(3, 1, 0, 2);
    EXPECT_EQ(m->GetTileIdAtPosition(Vector3(2.7f, 1.2f, 0), 0), 2);
    EXPECT_EQ(m->GetTileIdAtPosition(Vector3(2.7f, 1.2f, 0), 1), -1);
    EXPECT_EQ(m->GetTileIdAtPosition(Vector3(-3, 1.2f, 0), 0), -1);
    m->get_transform()->set_position(Vector3(10, 0, 0));
    EXPECT_TRUE(m->GetTilePosition(2, 1) == Vector3(11.5f, 0.5f, 0));

    // Isometric: odd rows shift half a tile; a tile size of zero width answers false.
    m->data->tileType = sk2dTileMapData::TileType::Isometric;
    EXPECT_TRUE(m->GetTilePosition(2, 1) == Vector3(12.0f, 0.5f, 0));
    m->data->tileSize = Vector3(0, 1, 0);
    x = y = 5;
    EXPECT_FALSE(m->GetTileFracAtPosition(Vector3(11, 1, 0), x, y));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    m->data->tileSize = Vector3(1, 1, 0);

    // Colours: white without any; the clear colour on a chunk optimised away.
    m->data->tileType = sk2dTileMapData::TileType::Rectangular;
    m->get_transform()->set_position(Vector3(0, 0, 0));
    EXPECT_TRUE(m->GetInterpolatedColorAtPosition(Vector3(1, 1, 0)) == Color(1, 1, 1, 1));
    m->colorChannel->SetColor(0, 0, Color(1, 0, 0, 1));
    m->colorChannel->Clear(Color(0, 1, 0, 1));
    EXPECT_TRUE(m->GetInterpolatedColorAtPosition(Vector3(1, 1, 0)) == Color(0, 1, 0, 1));
    m->colorChannel->SetColor(1, 0, Color(1, 0, 0, 1));
    const Color half = m->GetInterpolatedColorAtPosition(Vector3(0, -0.5f, 0));
    EXPECT_NEAR(half.r, 0.5f, 1e-6);
    EXPECT_NEAR(half.g, 0.5f, 1e-6);

    // A flip is kept by SetTile and lost after ClearTile.
    m->SetTile(5, 5, 0, 1);
    m->SetTileFlags(5, 5, 0, sk2dTileFlags::FlipX);
    m->SetTile(5, 5, 0, 2);
    EXPECT_EQ(m->GetTile(5, 5, 0), 2);
    EXPECT_EQ(m->GetTileFlags(5, 5, 0), sk2dTileFlags::FlipX);
    m->ClearTile(5, 5, 0);
    m->SetTile(5, 5, 0, 2);
    EXPECT_EQ(m->GetTileFlags(5, 5, 0), sk2dTileFlags::None);
    EXPECT_EQ(m->GetTile(5, 5, 9), -1);
    m->SetTile(5, 5, -1, 1);
    EXPECT_EQ(m->GetTileFlags(5, 5, 9), sk2dTileFlags::None);
}
} // namespace tilemap_test

namespace tilemap_test
{
// The kit's helpers: destroying none or a destroyed object does nothing, the undo
// group's label, and SetActive only where the state differs.
TEST_F(StoreTest, KitHelpersDestroyOnlyLiveObjectsAndKeepTheUndoLabel)
{
    using game::sk2dUtil;
    sk2dUtil::DestroyImmediate(nullptr);
    Ref<VE::GameObject> go = sk2dUtil::CreateGameObject(S("Helper"));
    EXPECT_EQ(Name(go), "Helper");
    sk2dUtil::DestroyImmediate(go);
    EXPECT_FALSE(go);
    sk2dUtil::DestroyImmediate(go);
    EXPECT_FALSE(sk2dUtil::get_UndoEnabled());
    sk2dUtil::BeginGroup(S("Paint"));
    EXPECT_TRUE(sk2dUtil::get_UndoEnabled());
    EXPECT_EQ(ToUtf8(sk2dUtil::S().label), "Paint");
    sk2dUtil::EndGroup();
    EXPECT_EQ(ToUtf8(sk2dUtil::S().label), "");
    EXPECT_TRUE(sk2dUtil::get_UndoEnabled());
    sk2dUtil::set_UndoEnabled(false);
    Ref<VE::GameObject> child = Make("Child");
    sk2dUtil::SetTransformParent(child->get_transform(), Make("Parent")->get_transform());
    sk2dUtil::SetActive(child, false);
    EXPECT_FALSE(child->get_activeSelf());
    sk2dUtil::SetActive(child, false);
    EXPECT_FALSE(child->get_activeSelf());
    EXPECT_EQ(Name(child->get_transform()->get_parent()->get_gameObject()), "Parent");
    EXPECT_TRUE(sk2dUtil::CreateMesh());
}
} // namespace tilemap_test
