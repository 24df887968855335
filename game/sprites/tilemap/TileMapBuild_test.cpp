// The tile map build: the render-data tree and its depths, chunk meshes (draw
// order, flips, isometric rows, colours, prefab tiles, materials), and the
// build sequence (keys, incremental rebuilds, edit mode, the rebuild interface,
// destruction, refused sizes).
#include "game/sprites/tilemap/TileMapTestSupport.h"

namespace tilemap_test
{
using SortMethod = sk2dTileMapData::SortMethod;

class BuildTest : public TileMapFixture
{
protected:
    static Vector3 LocalPosition(const Ref<VE::GameObject>& go) { return go->get_transform()->get_localPosition(); }
    // Names of a transform's children in order.
    static std::vector<std::string> Children(const Ref<VE::GameObject>& go)
    {
        std::vector<std::string> out;
        Ref<VE::Transform> t = go->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            out.push_back(ToUtf8(t->GetChild(i)->get_gameObject()->get_name()));
        return out;
    }
};

TEST_F(BuildTest, LayersAndChunksGetTheirNamesPlacesAndDepths)
{
    Ref<sk2dTileMapData> d = Data({"A", "B", "C"});
    Ref<sk2dTileMap> m = Map(16, 16, 4, d);
    for (int32_t layer = 0; layer < 3; ++layer)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                m->SetTile(x, y, layer, 0);
    m->get_transform()->set_position(Vector3(2, 3, 0));
    m->ForceBuild();
    ASSERT_TRUE(m->renderData);
    EXPECT_EQ(Name(m->renderData), "Map Render Data");
    EXPECT_FALSE(m->renderData->get_transform()->get_parent());
    EXPECT_TRUE(m->renderData->get_transform()->get_position() == Vector3(2, 3, 0));
    EXPECT_EQ(Children(m->renderData), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FLOAT_EQ(LocalPosition((*m->layers)[0]->gameObject).z, 0.0f);
    EXPECT_FLOAT_EQ(LocalPosition((*m->layers)[1]->gameObject).z, -0.1f);
    EXPECT_FLOAT_EQ(LocalPosition((*m->layers)[2]->gameObject).z, -0.2f);

    // Chunk (column 2, row 1) is named row first; bottom-left visits (0, 0)
    // first and (3, 3) last.
    EXPECT_EQ(Name(ChunkOf(m, 0, 2, 1)->gameObject), "Chunk 1 2");
    EXPECT_EQ(Children((*m->layers)[0]->gameObject).front(), "Chunk 0 0");
    EXPECT_TRUE(LocalPosition(ChunkOf(m, 0, 2, 1)->gameObject) == Vector3(8, 4, -0.000006f));
    EXPECT_EQ(LocalPosition(ChunkOf(m, 0, 0, 0)->gameObject).z, 0.0f);
    EXPECT_NEAR(LocalPosition(ChunkOf(m, 0, 3, 3)->gameObject).z, -0.000015f, 1e-9);

    d->sortMethod = SortMethod::TopRight;
    d->layersFixedZ = true;
    m->get_transform()->set_position(Vector3(5, 0, 0));
    m->get_transform()->set_rotation(VE::Quaternion::Euler(0, 0, 30));
    m->ForceBuild();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(LocalPosition((*m->layers)[i]->gameObject).z, -0.1f);
    EXPECT_EQ(LocalPosition(ChunkOf(m, 0, 3, 3)->gameObject).z, 0.0f);
    EXPECT_NEAR(LocalPosition(ChunkOf(m, 0, 0, 0)->gameObject).z, -0.000015f, 1e-9);
    EXPECT_TRUE(m->renderData->get_transform()->get_position() == Vector3(5, 0, 0));
    EXPECT_TRUE(m->renderData->get_transform()->get_rotation() == VE::Quaternion::get_identity());

    // A sort method outside the enumeration logs once per loop order and draws
    // bottom-left; a layer dropped from the data keeps its old object.
    d->sortMethod = static_cast<SortMethod>(7);
    Ref<VE::GameObject> oldC = (*m->layers)[2]->gameObject;
    d->tileMapLayers->RemoveAt(2);
    vanta::test::LogCapture log;
    m->ForceBuild();
    EXPECT_GE(widgets_test::FirstLines(log, "Unhandled sort method"), 2);
    EXPECT_EQ(m->layers->Length(), 2);
    EXPECT_TRUE(oldC);
    EXPECT_EQ(LocalPosition(ChunkOf(m, 0, 0, 0)->gameObject).z, 0.0f);
}

TEST_F(BuildTest, EmptyChunksGetNoObjectAtRunTimeAndOneInEditMode)
{
    Ref<sk2dTileMap> m = Map(8, 8, 4);
    m->SetTile(1, 1, 0, 0);
    m->ForceBuild();
    EXPECT_TRUE(ChunkOf(m, 0, 0, 0)->gameObject);
    EXPECT_FALSE(ChunkOf(m, 0, 1, 0)->gameObject);
    m->ClearTile(1, 1, 0);
    (*m->layers)[0]->Optimize();
    m->Build();
    EXPECT_FALSE(ChunkOf(m, 0, 0, 0)->get_HasGameData());
    m->_inEditMode = true;
    m->ForceBuild();
    EXPECT_EQ(Children((*m->layers)[0]->gameObject).size(), 4u);
}

TEST_F(BuildTest, MeshesFollowFlipsSortOrderAndIsometricRows)
{
    Ref<sk2dTileMap> m = Map(8, 8, 4);
    m->SetTile(0, 0, 0, 0);
    m->SetTile(1, 0, 0, 0);
    m->SetTileFlags(1, 0, 0, sk2dTileFlags::FlipX);
    m->SetTile(2, 0, 0, 0);
    m->SetTileFlags(2, 0, 0, sk2dTileFlags::FlipY);
    m->SetTile(3, 0, 0, 0);
    m->SetTileFlags(3, 0, 0, static_cast<sk2dTileFlags>(0x03000000));
    m->SetTile(0, 1, 0, 0);
    m->SetTileFlags(0, 1, 0, sk2dTileFlags::Rot90);
    m->ForceBuild();
    Ref<VE::Mesh> mesh = ChunkOf(m, 0, 0, 0)->mesh;
    ASSERT_EQ(mesh->get_vertexCount(), 20);
    // Mirrored once: the quad's indices from last to first; both or turned: in order.
    const std::vector<int32_t> fwd = {0, 3, 1, 2, 3, 0}, rev = {0, 3, 2, 1, 3, 0};
    std::vector<int32_t> expect;
    for (int tile = 0; tile < 5; ++tile)
        for (int32_t i : (tile == 1 || tile == 2) ? rev : fwd)
            expect.push_back(4 * tile + i);
    EXPECT_EQ(Triangles(mesh), expect);
    std::vector<Vector3> v = Vertices(mesh);
    EXPECT_TRUE(v[0] == Vector3(-0.5f, -0.5f, 0));
    EXPECT_TRUE(v[4] == Vector3(1.5f, -0.5f, 0));  // FlipX: lower-left corner to the right
    EXPECT_TRUE(v[8] == Vector3(1.5f, 0.5f, 0));   // FlipY: to the top
    EXPECT_TRUE(v[12] == Vector3(3.5f, 0.5f, 0));  // both
    EXPECT_TRUE(v[16] == Vector3(-0.5f, 1.5f, 0)); // Rot90: (−0.5, −0.5) → (−0.5, 0.5)

    // Top-left: the chunk's top row comes first.
    m->data->sortMethod = SortMethod::TopLeft;
    m->ForceBuild();
    EXPECT_TRUE(Vertices(ChunkOf(m, 0, 0, 0)->mesh)[0] == Vector3(-0.5f, 1.5f, 0));

    // Isometric: odd absolute rows shift half a tile, also in the chunk above.
    m->data->sortMethod = SortMethod::BottomLeft;
    m->data->tileType = sk2dTileMapData::TileType::Isometric;
    Ref<sk2dTileMap> iso = Map(8, 8, 3, m->data, "Iso");
    iso->SetTile(0, 2, 0, 0);
    iso->SetTile(0, 3, 0, 0);
    iso->SetTile(0, 4, 0, 0);
    iso->ForceBuild();
    EXPECT_TRUE(Vertices(ChunkOf(iso, 0, 0, 0)->mesh)[0] == Vector3(-0.5f, 1.5f, 0));
    std::vector<Vector3> above = Vertices(ChunkOf(iso, 0, 0, 1)->mesh);
    ASSERT_EQ(above.size(), 8u);
    EXPECT_TRUE(above[0] == Vector3(0.0f, -0.5f, 0)); // row 3
    EXPECT_TRUE(above[4] == Vector3(-0.5f, 0.5f, 0)); // row 4
}

TEST_F(BuildTest, ColoursMaterialsPrefabTilesAndSkippedLayers)
{
    Ref<sk2dTileMapData> d = Data({"Ground", "Plain", "Skipped"});
    (*d->get_Layers())[1]->useColor = false;
    (*d->get_Layers())[2]->skipMeshGeneration = true;
    Ref<sk2dTileMap> m = Map(8, 4, 4, d);
    for (int32_t layer = 0; layer < 3; ++layer)
    {
        m->SetTile(0, 0, layer, 0);
        m->SetTile(1, 0, layer, 2);
    }
    m->colorChannel->SetColor(0, 0, Color(1, 0, 0, 1));
    m->colorChannel->SetColor(0, 1, Color(1, 0, 0, 1));
    m->colorChannel->clearColor = Color(0, 0, 1, 1);
    m->SetTile(4, 0, 0, 1); // chunk (1, 0): no colour points there
    m->ForceBuild();

    // Corner colours interpolated across the tile; a layer without colour is white.
    std::vector<Color> c = Colors(ChunkOf(m, 0, 0, 0)->mesh);
    ASSERT_EQ(c.size(), 8u);
    EXPECT_TRUE(c[0] == Color(1, 0, 0, 1));
    EXPECT_TRUE(c[1] == Color(1, 1, 1, 1)); // lower-right corner: point (1, 0), never painted
    EXPECT_TRUE(c[2] == Color(1, 0, 0, 1));
    for (const Color& w : Colors(ChunkOf(m, 1, 0, 0)->mesh))
        EXPECT_TRUE(w == Color(1, 1, 1, 1));
    for (const Color& b : Colors(ChunkOf(m, 0, 1, 0)->mesh))
        EXPECT_TRUE(b == Color(0, 0, 1, 1));

    // Two materials: two sub-meshes and the two material instances.
    Ref<VE::Mesh> mesh = ChunkOf(m, 0, 0, 0)->mesh;
    EXPECT_EQ(mesh->get_subMeshCount(), 2);
    EXPECT_EQ(Triangles(mesh, 1), (std::vector<int32_t>{4, 7, 5, 6, 7, 4}));
    Ref<objrt::Array<Ref<VE::Material>>> mats = ChunkOf(m, 0, 0, 0)->gameObject->get_renderer()->get_sharedMaterials();
    ASSERT_EQ(mats->Length(), 2);
    EXPECT_EQ(ToUtf8((*mats)[1]->get_name()), "B");

    // A layer with skipMeshGeneration keeps an object with an empty mesh.
    EXPECT_TRUE(ChunkOf(m, 2, 0, 0)->gameObject);
    EXPECT_EQ(ChunkOf(m, 2, 0, 0)->mesh->get_vertexCount(), 0);

    // A tile whose sprite has a prefab is not drawn at run time, drawn in edit mode.
    (*d->tilePrefabs)[2] = Make("Prefab");
    m->ForceBuild();
    EXPECT_EQ(ChunkOf(m, 0, 0, 0)->mesh->get_vertexCount(), 4);
    EXPECT_EQ(ChunkOf(m, 0, 0, 0)->mesh->get_subMeshCount(), 1);
    m->_inEditMode = true;
    m->ForceBuild();
    EXPECT_EQ(ChunkOf(m, 0, 0, 0)->mesh->get_vertexCount(), 8);
    EXPECT_EQ(ChunkOf(m, 2, 0, 0)->mesh->get_vertexCount(), 8);

    // With sorting layers on, chunk renderers take the layer's sorting order.
    d->useSortingLayers = true;
    (*d->get_Layers())[0]->sortingOrder = 7;
    m->_inEditMode = false;
    m->ForceBuild();
    EXPECT_EQ(ChunkOf(m, 0, 0, 0)->gameObject->get_renderer()->get_sortingOrder(), 7);
    EXPECT_EQ(ChunkOf(m, 1, 0, 0)->gameObject->get_renderer()->get_sortingOrder(), 0);

    // A definition whose material lies outside the collection's stops the build.
    m->_inEditMode = false;
    (*m_Sheet->spriteDefinitions)[0]->materialId = 5;
    m_Sheet->materialIdsValid = true;
    EXPECT_THROW(m->ForceBuild(), objrt::Thrown<System::IndexOutOfRangeException>);
}

TEST_F(BuildTest, IncrementalBuildsTouchOnlyDirtyChunksAndKeysForceFullOnes)
{
    Ref<sk2dTileMap> m = Map(8, 8, 4);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            m->SetTile(x, y, 0, 0);
    // Awake with a stale key builds everything and stores the key.
    m->get_gameObject()->SetActive(true);
    EXPECT_EQ(m->spriteCollectionKey, 7);
    auto clearAll = [&]
    {
        for (int32_t i = 0; i < 4; ++i)
            (*(*m->layers)[0]->spriteChannel->chunks)[i]->mesh->Clear();
    };
    auto built = [&]
    {
        int n = 0;
        for (int32_t i = 0; i < 4; ++i)
            n += (*(*m->layers)[0]->spriteChannel->chunks)[i]->mesh->get_vertexCount() > 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(built(), 4);

    // Matching keys and render data present: Awake builds nothing.
    clearAll();
    m->Awake();
    EXPECT_EQ(built(), 0);

    // One SetTile: its chunk alone, and every flag clear afterwards.
    m->SetTile(5, 6, 0, 1);
    m->Build();
    EXPECT_EQ(built(), 1);
    EXPECT_EQ(ChunkOf(m, 0, 1, 1)->mesh->get_vertexCount(), 64);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE((*(*m->layers)[0]->spriteChannel->chunks)[i]->get_Dirty());

    // A changed collection key forces a full build; so does the rebuild interface.
    clearAll();
    m_Sheet->buildKey = 8;
    m->Build();
    EXPECT_EQ(built(), 4);
    EXPECT_EQ(m->spriteCollectionKey, 8);
    clearAll();
    EXPECT_TRUE(objrt::TypeOf<game::sk2dRuntime::ISpriteCollectionForceBuild>()->IsAssignableFrom(
        objrt::TypeOf<sk2dTileMap>()));
    game::sk2dRuntime::ISpriteCollectionForceBuild* user = m.Get();
    EXPECT_TRUE(user->UsesSpriteCollection(m_Sheet));
    EXPECT_FALSE(user->UsesSpriteCollection(Collection({"other"})));
    user->ForceBuild();
    EXPECT_EQ(built(), 4);

    // A map without data or collection builds nothing.
    Ref<sk2dTileMap> bare = Map(8, 8, 4);
    bare->data = nullptr;
    bare->Build();
    EXPECT_FALSE(bare->renderData);
}

TEST_F(BuildTest, EditModeAtAwakeLogsAndRebuildsAndDestroyRemovesTheTree)
{
    Ref<sk2dTileMap> m = Map(8, 8, 4, nullptr, "Legacy");
    m->SetTile(0, 0, 0, 0);
    m->_inEditMode = true;
    m->spriteCollectionKey = 7;
    vanta::test::LogCapture log;
    m->get_gameObject()->SetActive(true);
    EXPECT_EQ(widgets_test::FirstLines(log,
                  "Tilemap Legacy is still in edit mode. Please fix.Building overhead will be significant."),
              1);
    EXPECT_FALSE(m->get_AllowEdit());
    ASSERT_TRUE(m->renderData);
    EXPECT_FALSE(ChunkOf(m, 0, 1, 0)->gameObject); // a run-time build: no objects for empty chunks

    // In the editor, a map in edit mode while playing ends edit mode too.
    Ref<sk2dTileMap> e = Map(8, 8, 4, nullptr, "Edited");
    e->SetTile(0, 0, 0, 0);
    e->_inEditMode = true;
    e->AwakeOn(VE::RuntimePlatform::OSXEditor, true);
    EXPECT_FALSE(e->_inEditMode);
    EXPECT_TRUE(e->renderData);
    Ref<sk2dTileMap> idle = Map(8, 8, 4, nullptr, "Idle");
    idle->spriteCollectionKey = 7;
    idle->AwakeOn(VE::RuntimePlatform::WindowsEditor, false);
    EXPECT_TRUE(idle->renderData); // no render data yet: built

    Ref<VE::GameObject> root = m->renderData;
    Ref<VE::Mesh> mesh = ChunkOf(m, 0, 0, 0)->mesh;
    VE::Object::DestroyImmediate(m->get_gameObject());
    EXPECT_FALSE(root);
    EXPECT_FALSE(mesh);
}

TEST_F(BuildTest, SizesTheBuildCannotUseAreRefusedWithOneError)
{
    struct Case
    {
        int32_t w, h, px, py;
    };
    for (const Case& c : {Case{0, 8, 4, 4}, Case{8, -1, 4, 4}, Case{8, 8, 0, 4}, Case{8, 8, 4, -2},
                          Case{65537, 1, 1, 1}, Case{1, 1, 257, 256}, Case{2147483647, 2147483647, 1, 1}})
    {
        SCOPED_TRACE(std::to_string(c.w) + " " + std::to_string(c.h) + " " + std::to_string(c.px));
        Ref<VE::GameObject> go = Make("Odd");
        go->SetActive(false);
        Ref<sk2dTileMap> m = go->AddComponent<sk2dTileMap>();
        m->width = c.w;
        m->height = c.h;
        m->partitionSizeX = c.px;
        m->partitionSizeY = c.py;
        m->data = Data();
        m->set_Editor__SpriteCollection(m_Sheet);
        vanta::test::LogCapture log;
        go->SetActive(true);
        int errors = 0;
        for (const auto& msg : log.Messages())
            errors += msg.text.rfind("Tilemap Odd has sizes the build cannot use", 0) == 0 ? 1 : 0;
        EXPECT_EQ(errors, 1);
        EXPECT_FALSE(m->renderData);
        EXPECT_FALSE(m->layers);
    }
    // A stored layer whose chunk array is short: the runtime's range error.
    Ref<sk2dTileMap> m = Map(8, 8, 4);
    (*m->layers)[0]->spriteChannel->chunks = objrt::Array<Ref<SpriteChunk>>::New(2);
    (*(*m->layers)[0]->spriteChannel->chunks)[0] = objrt::New<SpriteChunk>();
    (*(*m->layers)[0]->spriteChannel->chunks)[1] = objrt::New<SpriteChunk>();
    EXPECT_THROW(m->ForceBuild(), objrt::Thrown<System::IndexOutOfRangeException>);
}

// A stored chunk's tile values must cover its cells: a shorter list is refused when the
// map is built, with one error naming the map, layer and chunk; empty, exact and longer
// lists build.
class StoredChunkTest : public BuildTest
{
};

TEST_F(StoredChunkTest, ATileListShorterThanItsChunkIsRefusedNamingTheChunk)
{
    struct Case
    {
        int32_t length;
        int32_t cx, cy;
        bool built;
    };
    for (const Case& c : {Case{3, 0, 0, false}, Case{15, 1, 0, false}, Case{1, 1, 1, false}, Case{0, 1, 0, true},
                          Case{16, 0, 1, true}, Case{40, 1, 1, true}})
    {
        SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(c.cx) + " " + std::to_string(c.cy));
        Ref<sk2dTileMap> m = Map(8, 8, 4, nullptr, "Stored");
        m->SetTile(0, 0, 0, 0);
        Ref<SpriteChunk> chunk = ChunkOf(m, 0, c.cx, c.cy);
        chunk->spriteIds = objrt::Array<int32_t>::New(c.length);
        std::fill_n(chunk->spriteIds->Data(), c.length, 0);
        vanta::test::LogCapture log;
        m->get_gameObject()->SetActive(true);
        const std::string refusal = "Tilemap Stored layer 0 chunk " + std::to_string(c.cx) + " " +
                                    std::to_string(c.cy) + " holds " + std::to_string(c.length) +
                                    " tiles for its 4 x 4 cells; it is not built.";
        int refusals = 0;
        for (const auto& msg : log.Messages())
            refusals += msg.text.rfind(refusal, 0) == 0 ? 1 : 0;
        EXPECT_EQ(refusals, c.built ? 0 : 1) << log.ConsoleText();
        EXPECT_EQ(static_cast<bool>(m->renderData), c.built);
        VE::Object::DestroyImmediate(m->get_gameObject());
    }
}
} // namespace tilemap_test
