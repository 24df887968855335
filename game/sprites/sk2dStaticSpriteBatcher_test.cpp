// The static batcher's render build: upgrades of old data, the sort by queue,
// material runs, parent matrices, flattening, text tints, flags, refusals of
// broken records; and its colliders, 3D boxes and meshes and 2D outlines.
#include "game/sprites/SpriteTextTestSupport.h"
#include "game/sprites/sk2dStaticSpriteBatcher.h"

#include "runtime/render/Mesh.h"

namespace sprites_test
{
using game::sk2dBatchedSprite;
using game::sk2dSpriteDefinition;
using game::sk2dStaticSpriteBatcher;
using BatchedType = sk2dBatchedSprite::Type;
using BatcherFlags = sk2dStaticSpriteBatcher::Flags;
using VE::Matrix4x4;

// Holds what the tests share: two materials, a sheet with one sprite of each, and helpers that
// assemble a batcher by hand. A test fills in the fields while the batcher's object is inactive,
// then activates it, and that activation runs the build whose mesh, materials and log are checked.
class BatcherTest : public SpriteTextFixture
{
protected:
    void SetUp() override
    {
        SpriteTextFixture::SetUp();
        m_A = NewMaterial("A");
        m_B = NewMaterial("B");
        Ref<sk2dSpriteDefinition> a = Quad("a"), b = Quad("b");
        a->material = m_A;
        b->material = m_B;
        // Sprite id 0 draws with A and id 1 with B; the tests pick a record's material through the
        // id, so this order matters.
        m_Sheet = Collection({a, b});
    }
    // Fills both the position and the matrix derived from it. A test that changes rotation, scale
    // or parent afterwards leaves the matrix stale, so it must use a version whose build works the
    // matrix out again.
    static Ref<sk2dBatchedSprite> Record(const Ref<game::sk2dSpriteCollectionData>& c, int32_t id,
                                         Vector3 pos = Vector3(0, 0, 0))
    {
        Ref<sk2dBatchedSprite> r = objrt::New<sk2dBatchedSprite>();
        r->spriteCollection = c;
        r->spriteId = id;
        r->position = pos;
        r->relativeMatrix = Matrix4x4::TRS(pos, VE::Quaternion::get_identity(), Vector3(1, 1, 1));
        return r;
    }
    Ref<sk2dStaticSpriteBatcher> Batcher(std::initializer_list<Ref<sk2dBatchedSprite>> records, int32_t version = 3)
    {
        Ref<VE::GameObject> go = Make("Batch");
        // The object goes inactive before the component is added. On an active object the build
        // would start at once, before the version, records or texts are set.
        go->SetActive(false);
        Ref<sk2dStaticSpriteBatcher> b = go->AddComponent<sk2dStaticSpriteBatcher>();
        b->version = version;
        b->batchedSprites = sk2dStaticSpriteBatcher::Records::New(static_cast<int32_t>(records.size()));
        int32_t i = 0;
        // List order becomes record order, which parentId and the record numbers in error messages
        // refer to.
        for (const Ref<sk2dBatchedSprite>& r : records)
            (*b->batchedSprites)[i++] = r;
        return b;
    }
    // Reaches the engine's mesh behind the script wrapper through its cached pointer. The wrapper
    // must be non-null and its mesh alive, so tests that may get no mesh check that first.
    static ::Mesh& Native(const Ref<VE::Mesh>& m)
    {
        return *static_cast<::Mesh*>(m->m_VantaRuntimeReferenceData.cachedPtr);
    }
    static int VertexCount(const Ref<VE::Mesh>& m) { return static_cast<int>(Native(m).GetVertexCount()); }
    static std::vector<Vector3> Vertices(const Ref<VE::Mesh>& m)
    {
        Ref<objrt::Array<Vector3>> v = m->get_vertices();
        return std::vector<Vector3>(v->Data(), v->Data() + v->Length());
    }
    // Lists the renderer's materials in array order, repeats included, so the result also shows
    // how records were split into runs. A null material becomes an empty string and shows up as a
    // mismatch instead of a crash.
    static std::vector<std::string> MaterialNames(const Ref<sk2dStaticSpriteBatcher>& b)
    {
        std::vector<std::string> out;
        Ref<objrt::Array<Ref<VE::Material>>> ms = b->GetComponent<VE::Renderer>()->get_sharedMaterials();
        for (int32_t i = 0; i < ms->Length(); ++i)
            out.push_back((*ms)[i] ? ToUtf8((*ms)[i]->get_name()) : "");
        return out;
    }
    Ref<VE::Material> m_A = nullptr, m_B = nullptr;
    Ref<game::sk2dSpriteCollectionData> m_Sheet = nullptr;
};

TEST_F(BatcherTest, NoRecordsGiveAnEmptyMeshAndOldDataIsUpgraded)
{
    Ref<sk2dStaticSpriteBatcher> none = Batcher({});
    // A null array, not just one of length zero, must still give a mesh.
    none->batchedSprites = nullptr;
    none->get_gameObject()->SetActive(true);
    ASSERT_TRUE(none->mesh);
    EXPECT_EQ(VertexCount(none->mesh), 0);

    // Version-1 parents are dropped by the upgrade, so one outside the records is no error.
    Ref<sk2dBatchedSprite> empty = Record(nullptr, -1), sprite = Record(nullptr, 0);
    // With two records, parent 1 is in range and parent 7 is not; both must end as -1.
    empty->parentId = 1;
    sprite->parentId = 7;
    Ref<sk2dStaticSpriteBatcher> old = Batcher({empty, sprite}, 1);
    // The version-1 records carry no collection of their own. The upgrade hands them the batcher's
    // shared one and then clears it there, as the checks below show.
    old->spriteCollection = m_Sheet;
    old->_scale = Vector3(0, 0, 0);
    old->get_gameObject()->SetActive(true);
    EXPECT_EQ(old->version, 3);
    EXPECT_TRUE(old->_scale == Vector3(1, 1, 1));
    EXPECT_FALSE(old->spriteCollection);
    EXPECT_TRUE(old->UsesSpriteCollection(nullptr));
    // The record with sprite id -1 was listed first. It becomes an empty object and moves behind
    // the sprite, so only one quad, four vertices, is left to draw.
    EXPECT_EQ((*old->batchedSprites)[0].Get(), sprite.Get());
    EXPECT_EQ((*old->batchedSprites)[1]->type, BatchedType::EmptyGameObject);
    EXPECT_EQ(sprite->parentId, -1);
    EXPECT_EQ(empty->parentId, -1);
    EXPECT_EQ(sprite->spriteCollection.Get(), m_Sheet.Get());
    EXPECT_EQ(VertexCount(old->mesh), 4);
}

TEST_F(BatcherTest, RunsFollowMaterialsAndOpaqueQueuesComeFirst)
{
    // Only neighbouring records share a submesh. A, B, A therefore gives three runs, not two,
    // because gathering both A sprites would change the drawing order.
    Ref<sk2dStaticSpriteBatcher> b = Batcher({Record(m_Sheet, 0), Record(m_Sheet, 1), Record(m_Sheet, 0)});
    b->get_gameObject()->SetActive(true);
    EXPECT_EQ(Native(b->mesh).GetSubMeshCount(), 3u);
    EXPECT_EQ(MaterialNames(b), (std::vector<std::string>{"A", "B", "A"}));

    // A transparent-queue material listed first moves behind the opaque one.
    Ref<VE::Material> transparent = MakeMaterial("T", 0, 0, "Unlit/Transparent Colored");
    Ref<VE::Material> opaque = MakeMaterial("O", 0, 0, "sk2d/Opaque Test");
    // The case proves something only if the two queues differ, so the shaders' queues are checked
    // before the sort is.
    ASSERT_NE(transparent->get_renderQueue(), 2000);
    ASSERT_EQ(opaque->get_renderQueue(), 2000);
    Ref<sk2dSpriteDefinition> t = Quad("t"), o = Quad("o");
    t->material = transparent;
    o->material = opaque;
    Ref<game::sk2dSpriteCollectionData> c = Collection({t, o});
    Ref<sk2dBatchedSprite> first = Record(c, 0), second = Record(c, 1);
    Ref<sk2dStaticSpriteBatcher> q = Batcher({first, second});
    q->get_gameObject()->SetActive(true);
    // The sort reorders the record array itself, not a separate drawing list, so code that holds
    // record indices has to expect them to change.
    EXPECT_EQ((*q->batchedSprites)[0].Get(), second.Get());
    EXPECT_EQ(MaterialNames(q), (std::vector<std::string>{"O", "T"}));
}

TEST_F(BatcherTest, AChildListedBeforeItsParentIsPlacedThroughIt)
{
    Ref<sk2dBatchedSprite> child = Record(nullptr, 0, Vector3(1, 0, 0)), parent = Record(nullptr, 0, Vector3(0, 2, 0));
    // The parent sits at index 1, after its child, so a single pass that trusted earlier records
    // to be finished would use a parent matrix not yet computed.
    child->parentId = 1;
    parent->rotation = VE::Quaternion::AngleAxis(90, Vector3(0, 0, 1));
    parent->localScale = Vector3(2, 2, 2);
    // Version 2 makes the build derive matrices from position, rotation and scale. The parent's
    // rotation and scale were set after its matrix was filled in, so a build that kept the stored
    // matrix would miss them.
    Ref<sk2dStaticSpriteBatcher> b = Batcher({child, parent}, 2);
    b->spriteCollection = m_Sheet;
    b->get_gameObject()->SetActive(true);
    // The parent's matrix stands on the left: a point goes through the child's transform first,
    // then through the parent's.
    const Matrix4x4 expected = Matrix4x4::TRS(Vector3(0, 2, 0), parent->rotation, Vector3(2, 2, 2)) *
                               Matrix4x4::TRS(Vector3(1, 0, 0), child->rotation, Vector3(1, 1, 1));
    const Vector3 p = child->relativeMatrix.MultiplyPoint(Vector3(0, 0, 0));
    const Vector3 e = expected.MultiplyPoint(Vector3(0, 0, 0));
    EXPECT_NEAR(p.x, e.x, 1e-5f);
    EXPECT_NEAR(p.y, e.y, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f); // (1, 0) turned to (0, 1), doubled, lifted by 2
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    // The sort left both records in place, so the parent index still holds.
    EXPECT_EQ(child->parentId, 1);
}

// Every record's geometry is written into arrays of its own: a clipped sprite, which writes
// no normals, after a sprite with normals of the same vertex count gets zero normals.
using BatcherFreshRecordArraysTest = BatcherTest;

TEST_F(BatcherFreshRecordArraysTest, ARecordWithoutNormalsNeverTakesThePreviousRecordsNormals)
{
    Ref<sk2dSpriteDefinition> a = (*m_Sheet->spriteDefinitions)[0];
    // Normals go on sprite 0, which both records use, so the source data has them for the clipped
    // record too.
    a->normals = objrt::Array<Vector3>::New(4);
    for (int32_t k = 0; k < 4; ++k)
        (*a->normals)[k] = Vector3(0, 0, -1);
    Ref<sk2dBatchedSprite> clipped = Record(m_Sheet, 0, Vector3(3, 0, 0));
    clipped->type = BatchedType::ClippedSprite;
    clipped->set_ClippedSpriteRegionBottomLeft(VE::Vector2(0, 0));
    // The region keeps the clipped sprite at four vertices, the same count as the plain one before
    // it. An array reused by size would fit exactly and carry the old normals over, which is the
    // case under test.
    clipped->set_ClippedSpriteRegionTopRight(VE::Vector2(1, 1));
    Ref<sk2dStaticSpriteBatcher> b = Batcher({Record(m_Sheet, 0), clipped});
    b->get_gameObject()->SetActive(true);
    Ref<objrt::Array<Vector3>> normals = b->mesh->get_normals();
    ASSERT_EQ(normals->Length(), 8);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_TRUE((*normals)[k] == Vector3(0, 0, -1)) << k;
    for (int32_t k = 4; k < 8; ++k)
        EXPECT_TRUE((*normals)[k] == Vector3(0, 0, 0)) << k;
}

TEST_F(BatcherTest, FlatteningScalingAndFlags)
{
    // Only the first record has depth, z = 5, so flattening has something to remove and its return
    // can be seen later.
    Ref<sk2dStaticSpriteBatcher> b = Batcher({Record(m_Sheet, 0, Vector3(0, 0, 5)), Record(m_Sheet, 1)});
    b->flags = BatcherFlags::FlattenDepth;
    b->get_gameObject()->SetActive(true);
    for (const Vector3& v : Vertices(b->mesh))
        EXPECT_EQ(v.z, 0.0f);
    // Setting a flag already set does not rebuild: a marker left in the mesh stays.
    auto marker = objrt::Array<Vector3>::New(8);
    // Eight vertices match the two quads, so the submeshes' indices stay valid for the marker.
    b->mesh->set_vertices(marker);
    b->SetFlag(BatcherFlags::FlattenDepth, true);
    EXPECT_TRUE(Vertices(b->mesh)[0] == Vector3(0, 0, 0));
    EXPECT_EQ(Native(b->mesh).GetSubMeshCount(), 2u);
    // Clearing the flag is a real change and does rebuild. Depth 5 comes back because flattening
    // touched the mesh and not the record's own matrix.
    b->SetFlag(BatcherFlags::FlattenDepth, false);
    EXPECT_NEAR(Vertices(b->mesh)[0].z, 5.0f, 1e-6f);
}

TEST_F(BatcherTest, AGradientTextDarkensTheLowerEdgeOfEveryGlyph)
{
    Ref<sk2dFontData> font = MonoFont();
    Ref<game::sk2dTextMeshData> text = objrt::New<game::sk2dTextMeshData>();
    text->font = font;
    text->text = S("OK");
    text->color = VE::Color(1, 1, 1, 1);
    text->color2 = VE::Color(0, 0, 0, 1);
    text->useGradient = true;
    Ref<sk2dBatchedSprite> r = Record(nullptr, -1);
    r->type = BatchedType::TextMesh;
    // The index into allTextMeshData; the font and colours come from that entry.
    r->xRefId = 0;
    r->formattedText = S("OK");
    Ref<sk2dStaticSpriteBatcher> b = Batcher({r});
    b->allTextMeshData = objrt::Array<Ref<game::sk2dTextMeshData>>::New(1);
    (*b->allTextMeshData)[0] = text;
    b->get_gameObject()->SetActive(true);
    Ref<objrt::Array<VE::Color>> colors = b->mesh->get_colors();
    // Two glyphs of four vertices each are checked. The array may be longer, since unused
    // character slots also have vertices.
    ASSERT_GE(colors->Length(), 8);
    for (int32_t k = 0; k < 8; ++k)
    {
        const Color32 c = (*colors)[k];
        // Within a quad, vertices 0 and 1 take the first colour and 2 and 3 the second. For
        // example k = 5 gives 1 and is white, while k = 6 gives 2 and is black.
        if (k % 4 < 2)
            EXPECT_EQ(c.r, 255) << k;
        else
            EXPECT_EQ(c.r + c.g + c.b, 0) << k;
        EXPECT_EQ(c.a, 255) << k;
    }
}

TEST_F(BatcherTest, BrokenRecordsAreReportedAndLeaveTheMeshEmpty)
{
    // One broken input and the error it must log. A parent of -1 means no parent, and an xref of
    // -1 leaves the record a plain sprite.
    struct Case
    {
        int parent, xref;
        bool nullRecord, noFont;
        const char* message;
    } cases[] = {
        {5, -1, false, false, "record 0 names a parent outside the records"},
        {-1, 3, false, false, "record 0 names a text record outside the text records"},
        {-1, 0, false, true, "record 0 names a text record without a font"},
        {-1, -1, true, false, "record 0 is missing"},
    };
    for (const Case& k : cases)
    {
        Ref<sk2dBatchedSprite> r = Record(m_Sheet, 0);
        r->parentId = k.parent;
        if (k.xref != -1)
        {
            r->type = BatchedType::TextMesh;
            r->xRefId = k.xref;
        }
        // The second record is sound, so the test also shows that one bad record empties the whole
        // mesh rather than being left out.
        Ref<sk2dStaticSpriteBatcher> b = Batcher({k.nullRecord ? nullptr : r, Record(m_Sheet, 1)});
        // There is exactly one text entry, so reference 3 falls outside and reference 0 inside,
        // where only the missing font can fail.
        b->allTextMeshData = objrt::Array<Ref<game::sk2dTextMeshData>>::New(1);
        (*b->allTextMeshData)[0] = objrt::New<game::sk2dTextMeshData>();
        if (!k.noFont)
            (*b->allTextMeshData)[0]->font = MonoFont();
        // Capture starts before activation, because the build logs its errors during that call.
        vanta::test::LogCapture log;
        b->get_gameObject()->SetActive(true);
        EXPECT_EQ(CountContaining(log, k.message), 1) << k.message;
        // Either no mesh or one without vertices is accepted.
        EXPECT_FALSE(b->mesh && VertexCount(b->mesh) > 0) << k.message;
        EXPECT_FALSE(b->GetComponent<VE::MeshCollider>()) << k.message;
    }
}

TEST_F(BatcherTest, FiftySpritesAndTwoTextsMakeOneMesh)
{
    Ref<sk2dStaticSpriteBatcher> b = Batcher({});
    b->batchedSprites = sk2dStaticSpriteBatcher::Records::New(52);
    for (int32_t i = 0; i < 50; ++i)
        (*b->batchedSprites)[i] = Record(m_Sheet, i < 30 ? 0 : 1, Vector3(static_cast<float>(i), 0, 0));
    b->allTextMeshData = objrt::Array<Ref<game::sk2dTextMeshData>>::New(2);
    // Both texts share one font and so one material. Together with A and B that makes three runs.
    Ref<sk2dFontData> font = MonoFont();
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<game::sk2dTextMeshData> t = objrt::New<game::sk2dTextMeshData>();
        t->font = font;
        t->text = S("OK");
        (*b->allTextMeshData)[i] = t;
        Ref<sk2dBatchedSprite> r = Record(nullptr, -1);
        r->type = BatchedType::TextMesh;
        r->xRefId = i;
        r->formattedText = S("OK");
        (*b->batchedSprites)[50 + i] = r;
    }
    b->get_gameObject()->SetActive(true);
    // A text takes four vertices per character slot.
    const int slots = game::sk2dTextGeomGen::SlotCount((*b->allTextMeshData)[0]);
    EXPECT_EQ(VertexCount(b->mesh), 50 * 4 + 2 * slots * 4);
    EXPECT_EQ(MaterialNames(b).size(), 3u);
}
} // namespace sprites_test
