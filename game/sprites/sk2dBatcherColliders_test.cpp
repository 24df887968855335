// The batch's colliders: removal when not wanted (but never of a foreign
// primary collider), boxes from cached bounds and from definitions, mirrored
// winding, flattened depth, 2D outlines and the edge colliders kept.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSpriteGeomGen.h"
#include "game/sprites/sk2dStaticSpriteBatcher.h"

#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/render/Mesh.h"

namespace sprites_test
{
using game::sk2dBatchedSprite;
using game::sk2dSpriteDefinition;
using game::sk2dStaticSpriteBatcher;
using BType = sk2dBatchedSprite::Type;
using BFlags = sk2dStaticSpriteBatcher::Flags;
using CT = sk2dSpriteDefinition::ColliderType;
using VE::Matrix4x4;
using VE::Vector2;
using VE::Vector3;

// The 2D physics classes join the program's classes before its first test starts
// the object model.
const bool kPhysics2DClasses = []
{
    // Runs while namespace-scope constants are initialised, which is before main and so before a
    // test can start. The returned true only gives the constant a value.
    AddClassRegistration(&RegisterPhysics2DClasses);
    return true;
}();

// Fixture for static batches that build colliders: it adds the 2D physics module and its settings
// manager to the sprite fixture. Its helpers make definitions, records and a batcher that is still
// inactive, and read back what the batcher put on its object.
class BatcherColliderTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Stopping first means each test gets a module started here, whatever state an earlier
        // test left it in.
        StopPhysics2DModule();
        StartPhysics2DModule();
        // The settings are made by hand and taken through Reset and PostLoad before they go into
        // the manager slot, so the slot does not expose a half-prepared object.
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // The base tears down while the 2D settings and module are still in place. The slot is
        // then emptied before the settings object is destroyed, so it never points at a dead
        // object.
        SpriteFixture::TearDown();
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        StopPhysics2DModule();
    }
    Physics2DSettings* m_Settings = nullptr;
    // A box takes two vectors in colliderVertices, the centre and then the half size: (0, 0, 0)
    // with (0.5, 0.5, 0.5) spans -0.5 to 0.5 on each axis. twoD only selects the physics engine of
    // the definition.
    static Ref<sk2dSpriteDefinition> BoxDef(const char* name, Vector3 centre, Vector3 half, bool twoD = false)
    {
        Ref<sk2dSpriteDefinition> d = Quad(name);
        d->colliderType = CT::Box;
        d->physicsEngine = twoD ? sk2dSpriteDefinition::PhysicsEngine::Physics2D
                                : sk2dSpriteDefinition::PhysicsEngine::Physics3D;
        d->colliderVertices = objrt::Array<Vector3>::New(2);
        (*d->colliderVertices)[0] = centre;
        (*d->colliderVertices)[1] = half;
        return d;
    }
    // The points are stored as given, without repeating the first one; the 2D test counts on the
    // batcher to close the outline.
    static Ref<game::sk2dCollider2DData> Outline(std::initializer_list<Vector2> points)
    {
        Ref<game::sk2dCollider2DData> o = objrt::New<game::sk2dCollider2DData>();
        o->points = objrt::Array<Vector2>::New(static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (Vector2 p : points)
            (*o->points)[i++] = p;
        return o;
    }
    // Position and scale reach the batcher only through relativeMatrix, so a mirrored record is
    // one made with a negative scale such as (-1, 1, 1).
    static Ref<sk2dBatchedSprite> Record(const Ref<game::sk2dSpriteCollectionData>& c, int32_t id, BType type,
                                         Vector3 pos = Vector3(0, 0, 0), Vector3 scale = Vector3(1, 1, 1))
    {
        Ref<sk2dBatchedSprite> r = objrt::New<sk2dBatchedSprite>();
        r->type = type;
        r->spriteCollection = c;
        r->spriteId = id;
        r->relativeMatrix = Matrix4x4::TRS(pos, VE::Quaternion::get_identity(), scale);
        return r;
    }
    Ref<sk2dStaticSpriteBatcher> Batcher(std::initializer_list<Ref<sk2dBatchedSprite>> records,
                                         BFlags flags = BFlags::GenerateCollider, Ref<VE::GameObject> go = nullptr)
    {
        if (!go)
            go = Make("Batch");
        // The object is inactive before the component is added, so the batcher's Awake waits until
        // the test activates it, by which time flags and records are set. A test can also add
        // colliders in between, to be found by the first build.
        go->SetActive(false);
        Ref<sk2dStaticSpriteBatcher> b = go->AddComponent<sk2dStaticSpriteBatcher>();
        b->version = 3;
        b->flags = flags;
        b->batchedSprites = sk2dStaticSpriteBatcher::Records::New(static_cast<int32_t>(records.size()));
        int32_t i = 0;
        for (const Ref<sk2dBatchedSprite>& r : records)
            (*b->batchedSprites)[i++] = r;
        return b;
    }
    // Needs an activated batch that did get a mesh collider with a mesh.
    static std::vector<Vector3> ColliderVertices(const Ref<sk2dStaticSpriteBatcher>& b)
    {
        Ref<objrt::Array<Vector3>> v = b->GetComponent<VE::MeshCollider>()->get_sharedMesh()->get_vertices();
        return std::vector<Vector3>(v->Data(), v->Data() + v->Length());
    }
    // Reads submesh 0 from the native mesh behind the script object, keeping the index order,
    // because the winding tests compare whole sequences and not just sets of corners.
    static std::vector<int32_t> ColliderIndices(const Ref<sk2dStaticSpriteBatcher>& b)
    {
        Ref<VE::Mesh> m = b->GetComponent<VE::MeshCollider>()->get_sharedMesh();
        std::vector<int32_t> out;
        static_cast<::Mesh*>(m->m_VantaRuntimeReferenceData.cachedPtr)->GetTriangles(out, 0);
        return out;
    }
    // The native collider hands out a reference to its own points, so they are copied into
    // script-side vectors that can be compared with Vector2 values.
    static std::vector<Vector2> Points(const Ref<VE::EdgeCollider2D>& e)
    {
        const auto& p = static_cast<::EdgeCollider2D*>(e->m_VantaRuntimeReferenceData.cachedPtr)->GetPoints();
        std::vector<Vector2> out;
        for (size_t i = 0; i < p.Size(); ++i)
            out.push_back(Vector2(p[i].x, p[i].y));
        return out;
    }
    static void Span(const std::vector<Vector3>& v, Vector3& lo, Vector3& hi)
    {
        // Both corners start at the first vertex, so no artificial extreme can leak into the
        // result; at() throws on an empty list.
        lo = hi = v.at(0);
        for (const Vector3& p : v)
        {
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    static int EdgeCount(const Ref<sk2dStaticSpriteBatcher>& b)
    {
        return b->get_gameObject()->GetComponents<VE::EdgeCollider2D>()->Length();
    }
};

// Covers removal in five setups: the flag cleared on a live batch, a foreign box collider in first
// place, an edge collider with the flag clear, and a sprite without collider data on an object
// holding a mesh collider or an edge collider.
TEST_F(BatcherColliderTest, ClearingTheFlagRemovesOurCollidersButNotAForeignPrimaryOne)
{
    Ref<game::sk2dSpriteCollectionData> c = Collection({BoxDef("box", Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0.5f))});
    Ref<sk2dStaticSpriteBatcher> b = Batcher({Record(c, 0, BType::Sprite)});
    b->get_gameObject()->SetActive(true);
    ASSERT_TRUE(b->GetComponent<VE::MeshCollider>());
    // The check follows directly, with no frame or explicit build between, so SetFlag itself has
    // to bring the colliders up to date.
    b->SetFlag(BFlags::GenerateCollider, false);
    EXPECT_FALSE(b->GetComponent<VE::MeshCollider>());

    // A box collider added first is the object's primary collider: nothing is touched.
    Ref<VE::GameObject> go = Make("Foreign");
    go->AddComponent<VE::BoxCollider>();
    // The same kind of collider that was removed above; here it must survive because the box was
    // added ahead of it.
    go->AddComponent<VE::MeshCollider>();
    Batcher({Record(c, 0, BType::Sprite)}, BFlags::None, go);
    go->SetActive(true);
    EXPECT_TRUE(go->GetComponent<VE::MeshCollider>());

    // The flag clear on a 2D object: its edge colliders go.
    Ref<sk2dStaticSpriteBatcher> e = Batcher({Record(c, 0, BType::Sprite)}, BFlags::None);
    // The record's definition is a 3D box, so this edge collider is the only 2D thing about the
    // object.
    e->get_gameObject()->AddComponent<VE::EdgeCollider2D>();
    e->get_gameObject()->SetActive(true);
    EXPECT_EQ(EdgeCount(e), 0);

    // Colliders wanted but nothing to build: all removed.
    Ref<game::sk2dSpriteCollectionData> plain = Collection({"plain"});
    Ref<sk2dStaticSpriteBatcher> n = Batcher({Record(plain, 0, BType::Sprite)});
    // Added before activation so that the first build has something to remove; without it the
    // check below would pass trivially.
    n->get_gameObject()->AddComponent<VE::MeshCollider>();
    n->get_gameObject()->SetActive(true);
    EXPECT_FALSE(n->GetComponent<VE::MeshCollider>());
    EXPECT_FALSE(n->colliderMesh);
    Ref<sk2dStaticSpriteBatcher> n2 = Batcher({Record(plain, 0, BType::Sprite)});
    n2->get_gameObject()->AddComponent<VE::EdgeCollider2D>();
    n2->get_gameObject()->SetActive(true);
    EXPECT_EQ(EdgeCount(n2), 0);
}

// Checks the extent of box colliders made from a clipped sprite's own settings and from a
// definition, then the triangle order under mirroring and the effect of flattened depth.
TEST_F(BatcherColliderTest, BoxesSpanTheirBoundsAndWindByMirroring)
{
    Ref<game::sk2dSpriteCollectionData> c = Collection({"clip"});
    Ref<sk2dBatchedSprite> clipped = Record(c, 0, BType::ClippedSprite);
    clipped->set_ClippedSpriteRegionTopRight(Vector2(1, 1));
    clipped->set_BoxColliderOffsetZ(0);
    clipped->set_BoxColliderExtentZ(1);
    // The definition here is a plain quad with no box of its own, so the box is requested by this
    // flag and takes its depth from the offset and extent set above.
    clipped->SetFlag(sk2dBatchedSprite::Flags::Sprite_CreateBoxCollider, true);
    Ref<sk2dStaticSpriteBatcher> b = Batcher({clipped});
    b->get_gameObject()->SetActive(true);
    std::vector<Vector3> v = ColliderVertices(b);
    ASSERT_EQ(v.size(), 8u);
    Vector3 lo, hi;
    Span(v, lo, hi);
    EXPECT_NEAR(lo.x, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
    // Offset 0 with extent 1 gives z from 0 - 1 to 0 + 1, so the extent is half the depth.
    EXPECT_NEAR(lo.z, -1.0f, 1e-5f);
    EXPECT_NEAR(hi.z, 1.0f, 1e-5f);
    std::vector<int32_t> fwd = ColliderIndices(b);
    // Six faces of two triangles with three indices each make 36, all sharing the eight corners
    // counted above.
    EXPECT_EQ(fwd.size(), 36u);
    const Ref<objrt::Array<int32_t>>& fwdTable = game::sk2dSpriteGeomGen::S().boxIndicesFwd;
    const Ref<objrt::Array<int32_t>>& backTable = game::sk2dSpriteGeomGen::S().boxIndicesBack;
    EXPECT_EQ(fwd, std::vector<int32_t>(fwdTable->Data(), fwdTable->Data() + 36));

    // A scale of -1 on one axis turns the triangles inside out, so the batch has to take the
    // reversed index table for the faces to point outwards again. Depth is left unset because only
    // the winding is compared.
    Ref<sk2dBatchedSprite> mirrored = Record(c, 0, BType::ClippedSprite, Vector3(0, 0, 0), Vector3(-1, 1, 1));
    mirrored->set_ClippedSpriteRegionTopRight(Vector2(1, 1));
    mirrored->SetFlag(sk2dBatchedSprite::Flags::Sprite_CreateBoxCollider, true);
    Ref<sk2dStaticSpriteBatcher> m = Batcher({mirrored});
    m->get_gameObject()->SetActive(true);
    EXPECT_EQ(ColliderIndices(m), std::vector<int32_t>(backTable->Data(), backTable->Data() + 36));

    // A definition's box (0, 0, 0) ± 0.5 is the unit cube; flattened depth drops the record's z.
    Ref<game::sk2dSpriteCollectionData> boxes =
        Collection({BoxDef("box", Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0.5f))});
    Ref<sk2dStaticSpriteBatcher> u = Batcher({Record(boxes, 0, BType::Sprite)});
    u->get_gameObject()->SetActive(true);
    Span(ColliderVertices(u), lo, hi);
    EXPECT_TRUE(lo == Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_TRUE(hi == Vector3(0.5f, 0.5f, 0.5f));
    // At z 5 the box would span 4.5 to 5.5; with the depth flattened it must stay at -0.5 to 0.5.
    // The flags are a scoped enum, hence the casts to combine them.
    Ref<sk2dStaticSpriteBatcher> flat =
        Batcher({Record(boxes, 0, BType::Sprite, Vector3(0, 0, 5))},
                static_cast<BFlags>(static_cast<int32_t>(BFlags::GenerateCollider) |
                                    static_cast<int32_t>(BFlags::FlattenDepth)));
    flat->get_gameObject()->SetActive(true);
    Span(ColliderVertices(flat), lo, hi);
    EXPECT_NEAR(lo.z, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.z, 0.5f, 1e-5f);
}

// One box record and one record with two outlines must end up as three closed edge colliders, in
// record order and then outline order, moved by each record's matrix.
TEST_F(BatcherColliderTest, A2DBatchGetsAnEdgeColliderPerBoxAndOutline)
{
    Ref<sk2dSpriteDefinition> mesh = Quad("mesh");
    mesh->colliderType = CT::Mesh;
    mesh->physicsEngine = sk2dSpriteDefinition::PhysicsEngine::Physics2D;
    // The 3D collider arrays are present but empty, so the shapes can only come from the outlines
    // in polygonCollider2D.
    mesh->colliderVertices = objrt::Array<Vector3>::New(0);
    mesh->colliderIndicesFwd = objrt::Array<int32_t>::New(0);
    mesh->colliderIndicesBack = objrt::Array<int32_t>::New(0);
    mesh->polygonCollider2D = objrt::Array<Ref<game::sk2dCollider2DData>>::New(2);
    (*mesh->polygonCollider2D)[0] = Outline({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)});
    (*mesh->polygonCollider2D)[1] = Outline({Vector2(2, 0), Vector2(3, 0), Vector2(3, 1)});
    Ref<game::sk2dSpriteCollectionData> c =
        Collection({BoxDef("box", Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0), true), mesh});
    Ref<sk2dStaticSpriteBatcher> b =
        Batcher({Record(c, 0, BType::Sprite), Record(c, 1, BType::Sprite, Vector3(10, 0, 0))});
    // Five colliders stand ready where three are needed, one for the box and two for the outlines,
    // so the build must also drop the two left over.
    for (int i = 0; i < 5; ++i)
        b->get_gameObject()->AddComponent<VE::EdgeCollider2D>();
    b->get_gameObject()->SetActive(true);
    Ref<objrt::Array<Ref<VE::EdgeCollider2D>>> edges = b->get_gameObject()->GetComponents<VE::EdgeCollider2D>();
    ASSERT_EQ(edges->Length(), 3);
    std::vector<Vector2> box = Points((*edges)[0]);
    // Four corners plus the first one repeated, because an edge collider is an open chain and
    // closes only when its last point equals its first.
    ASSERT_EQ(box.size(), 5u);
    EXPECT_TRUE(box[0] == Vector2(-0.5f, -0.5f));
    EXPECT_TRUE(box[4] == box[0]);
    for (int32_t k = 1; k < 3; ++k)
    {
        std::vector<Vector2> p = Points((*edges)[k]);
        // Three given points plus the closing one.
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(p[3] == p[0]);
        // The outlines start at x 0 and 2 and their record sits at x 10, so k = 1 expects 10 and k
        // = 2 expects 12.
        EXPECT_NEAR(p[0].x, 10.0f + 2.0f * (k - 1), 1e-5f);
    }
    EXPECT_FALSE(b->GetComponent<VE::MeshCollider>());
}
} // namespace sprites_test
