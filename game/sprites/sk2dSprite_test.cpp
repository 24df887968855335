// Plain sprites on their base: which update each change runs (read back from
// the mesh the sprite owns), clamped ids and unknown names, flips, pixel-perfect
// scaling, sorting depth, bounds, resizing by corners, and the 3D box collider.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"

#include "api/Camera.h"
#include "api/Physics.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics/PhysicsManager.h"
#include "api/services/Application.h"
#include "runtime/objects/GameObject.h"
#include "runtime/render/Mesh.h"

namespace sprites_test
{
using game::sk2dBaseSprite;
using game::sk2dSprite;
using game::sk2dSpriteCollectionData;
using game::sk2dSpriteDefinition;
using VE::Vector3;

// Both collections are built anew for each test, since SetUp runs before each one. Tests may
// therefore edit definitions in place, as the flip test does with boundsData, without touching
// another test.
class SpriteTest : public SpriteFixture
{
protected:
    // Ten quads "s0".."s9" of width 1 + id, and a collection with a six-vertex
    // sprite and a quad of complex geometry with other triangles.
    void SetUp() override
    {
        SpriteFixture::SetUp();
        m_Ten = Collection(10);
        // Each definition gets its own width, so a test can tell from the vertices which sprite
        // was built. Id 0 is 1 wide, id 2 is 3 wide and id 9 is 10 wide, all 2 high.
        for (int i = 0; i < 10; ++i)
            (*m_Ten->spriteDefinitions)[i] = Quad("s" + std::to_string(i), 1.0f + i, 2.0f);
        // The vertex count differs from the quads', which forces new arrays. Positions and uvs are
        // resized together, and the indices run from 5 down to 0, so they stay inside the six
        // vertices and the definition still counts as drawable.
        Ref<sk2dSpriteDefinition> six = Quad("six");
        six->positions = objrt::Array<Vector3>::New(6);
        six->uvs = objrt::Array<VE::Vector2>::New(6);
        six->indices = objrt::Array<int32_t>::New(6);
        for (int32_t i = 0; i < 6; ++i)
            (*six->indices)[i] = 5 - i;
        Ref<sk2dSpriteDefinition> complex = Quad("complex");
        complex->complexGeometry = true;
        // This order differs from the 0, 3, 1, 2, 3, 0 a plain quad sends, although both have six
        // indices over four vertices. Only the triangles can show that the geometry was rebuilt.
        const int32_t other[6] = {0, 1, 2, 2, 1, 3};
        for (int32_t i = 0; i < 6; ++i)
            (*complex->indices)[i] = other[i];
        // The position in this list is the sprite id the tests use: 0 to 3 are plain quads of one
        // layout, 4 has six vertices and 5 is complex. Append new definitions at the end to keep
        // those ids.
        m_Other = Collection({Quad("q0"), Quad("q1"), Quad("q2"), Quad("q3"), six, complex});
    }
    Ref<sk2dSprite> NewSprite(const Ref<sk2dSpriteCollectionData>& c, int32_t id)
    {
        return sk2dSprite::AddComponent(Make("Sprite"), c, id);
    }
    // Goes from the managed mesh to the engine object behind it, so the tests check what the
    // sprite sent to the mesh and not only its own arrays. The sprite must already have a mesh, as
    // neither pointer is tested.
    static ::Mesh& NativeMesh(const Ref<sk2dSprite>& s)
    {
        return *static_cast<::Mesh*>(s->mesh->m_VantaRuntimeReferenceData.cachedPtr);
    }
    static std::vector<int32_t> Triangles(const Ref<sk2dSprite>& s)
    {
        std::vector<int32_t> out;
        NativeMesh(s).GetTriangles(out, 0);
        return out;
    }
    struct Counter
    {
        int calls = 0;
    };
    // The handler keeps the bare pointer, so the counter has to outlive any change raised on the
    // sprite. Changes made before this call are not counted.
    void CountChanges(const Ref<sk2dSprite>& s, Counter* counter)
    {
        s->add_SpriteChanged(objrt::NewDelegate<sk2dBaseSprite::SpriteChangedHandler>([counter](Ref<sk2dBaseSprite>)
                                                                                      { ++counter->calls; }));
    }
    Ref<sk2dSpriteCollectionData> m_Ten;
    Ref<sk2dSpriteCollectionData> m_Other;
};

// Each sprite change gives the renderer the definition's material when the renderer holds
// another, also when the definition's material is the one given last: a material someone
// else put on the renderer is put back.
using SpriteMaterialPutBackTest = SpriteTest;

TEST_F(SpriteMaterialPutBackTest, ASpriteChangePutsTheDefinitionsMaterialBack)
{
    Ref<VE::Material> atlas = NewMaterial("Atlas");
    // All ten definitions share one material before the sprite is made. Going from id 0 to id 1
    // then changes the sprite but not the material it asks for.
    for (int32_t i = 0; i < 10; ++i)
        (*m_Ten->spriteDefinitions)[i]->material = atlas;
    Ref<sk2dSprite> s = NewSprite(m_Ten, 0);
    Ref<VE::Renderer> renderer = s->get_gameObject()->GetComponent<VE::MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->get_sharedMaterial() == atlas);
    // The material is swapped on the renderer directly, so the sprite is not told. If the sprite
    // compared only with the material it gave last, it would find Atlas both times and leave the
    // other one in place.
    renderer->set_sharedMaterial(NewMaterial("Other"));
    s->set_spriteId(1);
    EXPECT_TRUE(renderer->get_sharedMaterial() == atlas);
}

TEST_F(SpriteTest, AnUnchangedValueCostsNothingAndRaisesNoEvent)
{
    Ref<sk2dSprite> s = NewSprite(m_Ten, 2);
    Counter changes;
    CountChanges(s, &changes);
    Ref<objrt::Array<Vector3>> vertices = s->meshVertices;
    // The alpha is off by about 5e-6, which squared is about 2.5e-11. The setter has to treat that
    // as equal and drop it, and the check below finds alpha still at exactly 1.
    s->set_color(VE::Color(1, 1, 1, 1.0f - 5e-6f)); // squared distance below the engine's epsilon
    s->set_scale(Vector3(1, 1, 1 + 5e-6f));
    s->set_spriteId(2);
    EXPECT_EQ(changes.calls, 0);
    EXPECT_EQ(s->_color.a, 1.0f);
    EXPECT_EQ(s->meshVertices.Get(), vertices.Get());

    // A colour rewrites the colours only; a scale the vertices and raises the event.
    s->set_color(VE::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(changes.calls, 0);
    // Vertex 3 stands for the whole quad. Green 0 comes from the new colour, and alpha 0.5 × 255 =
    // 127.5 is stored as 127.
    EXPECT_EQ((*s->meshColors)[3].g, 0);
    EXPECT_EQ((*s->meshColors)[3].a, 127);
    s->set_scale(Vector3(2, 1, 1));
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ((*s->meshVertices)[3].x, 3.0f); // (1 + 2) / 2 × 2
    // The scale change wrote into the array the sprite already had, as the vertex count did not
    // change.
    EXPECT_EQ(s->meshVertices.Get(), vertices.Get());
}

TEST_F(SpriteTest, FlipsKeepTheSizeAndIdsAreClampedToTheCollection)
{
    Ref<sk2dSprite> s = NewSprite(m_Ten, 0);
    s->set_scale(Vector3(-2, 1, 1));
    // The scale is already negative, so a setter that simply turned the sign would give 2 here.
    // FlipX sets the sign and keeps the magnitude: true leaves -2, and false then gives 2.
    s->set_FlipX(true);
    EXPECT_EQ(s->_scale.x, -2.0f);
    s->set_FlipX(false);
    EXPECT_EQ(s->_scale.x, 2.0f);
    // This leaves the y scale at -1, which the bounds check at the end of the test relies on.
    s->set_FlipY(true);
    EXPECT_TRUE(s->get_FlipY());

    // Ids outside the ten definitions go to the nearest end and not to an error: 1000 becomes 9
    // and -5 becomes 0.
    s->set_spriteId(1000);
    EXPECT_EQ(s->get_spriteId(), 9);
    s->set_spriteId(-5);
    EXPECT_EQ(s->get_spriteId(), 0);
    // A flipped sprite's bounds: mirrored centre, positive size.
    Ref<sk2dSpriteDefinition> d = s->get_CurrentSprite();
    (*d->boundsData)[0] = Vector3(1, 1, 0);
    // The sprite is back on s0, 1 wide and 2 high, with a scale of (2, -1). The centre (1, 1)
    // becomes (2, -1) with its sign, while the size is 1 × 2 = 2 by 2 × 1 = 2 without one.
    VE::Bounds b = s->GetBounds();
    EXPECT_EQ(b.get_center().x, 2.0f);
    EXPECT_EQ(b.get_center().y, -1.0f);
    EXPECT_EQ(b.get_size().x, 2.0f);
    EXPECT_EQ(b.get_size().y, 2.0f);
}

TEST_F(SpriteTest, TheSameLayoutRewritesVerticesAndAnotherRebuildsTheGeometry)
{
    Ref<sk2dSprite> s = NewSprite(m_Other, 0);
    // The first arrays are kept so that later checks can compare identity: the same pointer means
    // rewritten in place, another one means reallocated.
    Ref<objrt::Array<Vector3>> vertices = s->meshVertices;
    Ref<objrt::Array<VE::Color32>> colors = s->meshColors;
    s->set_spriteId(1);
    EXPECT_EQ(s->meshVertices.Get(), vertices.Get());
    EXPECT_EQ(Triangles(s), (std::vector<int32_t>{0, 3, 1, 2, 3, 0}));

    // Complex geometry with the same vertex count: the geometry is rebuilt and
    // takes the definition's triangles, the arrays reused.
    s->set_spriteId(5);
    EXPECT_EQ(Triangles(s), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(s->meshVertices.Get(), vertices.Get());

    // Six vertices: arrays reallocated, new triangles sent.
    s->set_spriteId(4);
    EXPECT_NE(s->meshVertices.Get(), vertices.Get());
    EXPECT_EQ(s->meshVertices->Length(), 6);
    EXPECT_EQ(s->meshColors->Length(), 6);
    EXPECT_NE(s->meshColors.Get(), colors.Get());
    EXPECT_EQ(Triangles(s), (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(NativeMesh(s).GetVertexCount(), 6u);
}

TEST_F(SpriteTest, AnotherCollectionAlwaysRebuildsAndUnknownNamesKeepTheSprite)
{
    // The capture starts before the first call that can log, because the counts below cover the
    // whole test.
    vanta::test::LogCapture log;
    Ref<sk2dSprite> s = NewSprite(m_Other, 1);
    // The same layout in another collection: rebuilt all the same (the triangles
    // are sent again, which a vertex update never does).
    Ref<sk2dSpriteDefinition> quad = Quad("other");
    // The reversed indices are a marker. Both collections hold quads of the same layout, so
    // without them the mesh would look alike whether it was rebuilt or only had its vertices
    // rewritten.
    const int32_t reversed[6] = {3, 2, 1, 0, 3, 1};
    for (int32_t i = 0; i < 6; ++i)
        (*quad->indices)[i] = reversed[i];
    Ref<sk2dSpriteCollectionData> c = Collection({Quad("a"), Quad("b"), Quad("c"), quad});
    s->SetSprite(c, 3);
    EXPECT_EQ(s->get_Collection().Get(), c.Get());
    EXPECT_EQ(Triangles(s), (std::vector<int32_t>{3, 2, 1, 0, 3, 1}));

    // The first call searches the current collection and the second searches m_Ten. Both must fail
    // without a side effect: the sprite stays on id 3 of c and does not move to m_Ten, even though
    // that collection was passed in.
    EXPECT_FALSE(s->SetSprite(S("nope")));
    EXPECT_FALSE(s->SetSprite(m_Ten, S("nope")));
    EXPECT_EQ(CountContaining(log, "SetSprite - Sprite not found in collection: nope"), 2);
    EXPECT_EQ(s->get_spriteId(), 3);
    EXPECT_EQ(s->get_Collection().Get(), c.Get());
    EXPECT_TRUE(s->SetSprite(S("b")));
    EXPECT_EQ(s->get_spriteId(), 1);
    // An unknown name gives 0, which is also the id of "a". A caller who has to know whether the
    // name exists should use the bool that SetSprite returns.
    EXPECT_EQ(s->GetSpriteIdByName(S("nope")), 0);

    EXPECT_FALSE(sk2dSprite::AddComponent(Make("Missing"), m_Ten, S("zz")));
    // The collection gets its name between the two failing calls, so the message that ends in
    // "collection Ten" can come from the second call only and is expected once.
    m_Ten->spriteCollectionName = S("Ten");
    EXPECT_FALSE(sk2dSprite::AddComponent(Make("Missing"), m_Ten, S("zz")));
    EXPECT_EQ(CountContaining(log, "Unable to find sprite named zz in sprite collection Ten"), 1);
    Ref<sk2dSprite> named = sk2dSprite::AddComponent(Make("Named"), m_Ten, S("s4"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->get_spriteId(), 4);
}

TEST_F(SpriteTest, PixelPerfectKeepsFlipsAndSortingOrderSetsTheBoundsDepth)
{
    vanta::test::LogCapture log;
    Ref<sk2dSprite> s = NewSprite(m_Ten, 0);
    // The three axes start out different, x negative, y 2 and z 0, so the later check can show
    // what is kept and what is replaced. Without a camera the call only logs and leaves the scale
    // as it is.
    s->set_scale(Vector3(-1, 2, 0));
    s->MakePixelPerfect();
    EXPECT_EQ(CountContaining(log, "Main camera not found."), 1);
    EXPECT_EQ(s->_scale.x, -1.0f);

    Ref<VE::GameObject> cam = Make("Main Camera");
    static_cast<::GameObject*>(cam->m_VantaRuntimeReferenceData.cachedPtr)->SetTag(5);
    Ref<VE::Camera> camera = cam->AddComponent<VE::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(0.5f);
    // With a camera present the magnitude of all three axes is replaced and just the sign
    // survives: x goes from -1 to -0.5, y from 2 to 0.5, and z from 0 to 0.5.
    s->MakePixelPerfect();
    EXPECT_EQ(s->_scale.x, -0.5f);
    EXPECT_EQ(s->_scale.y, 0.5f);
    EXPECT_EQ(s->_scale.z, 0.5f);

    s->set_SortingOrder(3);
    EXPECT_EQ(s->get_SortingOrder(), 3);
    EXPECT_EQ(NativeMesh(s).GetLocalAABB().m_Center.z, 0.0f); // not before the next update
    // Any sprite change sends the bounds again, and the depth is -0.01 for each step of sorting
    // order, so 3 gives -0.03.
    s->set_spriteId(1);
    EXPECT_FLOAT_EQ(NativeMesh(s).GetLocalAABB().m_Center.z, -0.03f);
    // The centre's own z of 3 is replaced and not shifted: order -2 gives 0.02, where adding would
    // give 3.02.
    EXPECT_EQ(sk2dBaseSprite::AdjustedMeshBounds(VE::Bounds(Vector3(1, 2, 3), Vector3(4, 4, 4)), -2).get_center().z,
              0.02f);
}

TEST_F(SpriteTest, ReshapingMovesTheCornersAndKeepsTheLeftEdge)
{
    Ref<sk2dSpriteDefinition> wide = Quad("wide", 20, 4);
    Ref<sk2dSprite> s = NewSprite(Collection({wide}), 0);
    // The arguments are the changes to the lower and the upper corner. Moving the upper one by 10
    // takes the width from 20 to 30, so the x scale becomes 1.5, and the height stays.
    s->ReshapeBounds(Vector3(0, 0, 0), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(s->_scale.x, 1.5f);
    EXPECT_FLOAT_EQ(s->_scale.y, 1.0f);
    // The left edge is now at local -10 × 1.5 = -15. It has to remain at world -10, so reshaping
    // must also have moved the object 5 to the right.
    const Vector3 left = s->get_transform()->TransformPoint(Vector3(-10 * s->_scale.x, 0, 0));
    EXPECT_NEAR(left.x, -10.0f, 1e-4f);
}

TEST_F(SpriteTest, BoxCollidersFollowTheDefinitionAndScale)
{
    Ref<sk2dSpriteDefinition> box = Quad("box");
    box->colliderType = sk2dSpriteDefinition::ColliderType::Box;
    // A box is stored as two vectors, the centre and then the half extents. With x scale -1 the
    // size is 2 × 2 × -1 = -4 by 2 × 3 = 6 by 2 × 0.5 = 1, and the centre's x goes from 1 to -1.
    box->colliderVertices = objrt::Array<Vector3>::New(2);
    (*box->colliderVertices)[0] = Vector3(1, 1, 0);
    (*box->colliderVertices)[1] = Vector3(2, 3, 0.5f);
    Ref<sk2dSpriteDefinition> none = Quad("none");
    none->colliderType = sk2dSpriteDefinition::ColliderType::None;
    Ref<sk2dSpriteDefinition> unset = Quad("unset");
    Ref<sk2dSpriteCollectionData> c = Collection({box, none, unset});

    Ref<sk2dSprite> s = NewSprite(c, 0);
    ASSERT_TRUE(s->boxCollider);
    s->set_scale(Vector3(-1, 1, 1));
    EXPECT_EQ(s->boxCollider->get_size().x, -4.0f); // signed products
    EXPECT_EQ(s->boxCollider->get_size().y, 6.0f);
    EXPECT_EQ(s->boxCollider->get_size().z, 1.0f);
    EXPECT_EQ(s->boxCollider->get_center().x, -1.0f);
    // A definition with collider type None does not remove the collider that is already there. It
    // is shrunk to nothing and parked far away in z, and it can be set up again by a later sprite.
    s->set_spriteId(1);
    EXPECT_EQ(s->boxCollider->get_center().z, -100000.0f);
    EXPECT_EQ(s->boxCollider->get_size().x, 0.0f);
    // Unset leaves a collider set up by hand alone.
    s->boxCollider->set_size(Vector3(7, 7, 7));
    s->set_spriteId(2);
    EXPECT_EQ(s->boxCollider->get_size().x, 7.0f);
    // The same unset definition on a fresh object: there is no collider to leave alone, and none
    // is added.
    Ref<sk2dSprite> plain = NewSprite(c, 2);
    EXPECT_FALSE(plain->boxCollider);
    EXPECT_FALSE(plain->get_gameObject()->GetComponent<VE::BoxCollider>());
}

TEST_F(SpriteTest, BrokenGeometryDrawsNothingAndASpriteWithoutCollectionStaysEmpty)
{
    vanta::test::LogCapture log;
    Ref<sk2dSpriteDefinition> bad = Quad("bad");
    (*bad->indices)[2] = 40;
    Ref<sk2dSpriteDefinition> fewUvs = Quad("few");
    fewUvs->uvs = objrt::Array<VE::Vector2>::New(2);
    Ref<sk2dSprite> s = NewSprite(Collection({bad, fewUvs}), 0);
    EXPECT_EQ(s->GetCurrentVertexCount(), 0);
    EXPECT_EQ(NativeMesh(s).GetVertexCount(), 0u);
    s->set_spriteId(1);
    EXPECT_EQ(NativeMesh(s).GetVertexCount(), 0u);
    // The messages are counted here because 'bad' is used again by the next sprite, which may
    // report it once more.
    EXPECT_EQ(CountContaining(log, "Sprite 'bad' has inconsistent geometry and is not drawn."), 1);
    EXPECT_EQ(CountContaining(log, "Sprite 'few' has inconsistent geometry and is not drawn."), 1);

    // From a drawable quad to a broken definition: every array empties with the mesh.
    Ref<sk2dSprite> switched = NewSprite(Collection({Quad("good"), bad}), 0);
    switched->set_spriteId(1);
    EXPECT_EQ(switched->meshVertices->Length(), 0);
    EXPECT_EQ(switched->meshColors->Length(), 0);
    // A colour change on emptied arrays must neither write past their end nor bring vertices back.
    switched->set_color(VE::Color(1, 0, 0, 1));
    EXPECT_EQ(NativeMesh(switched).GetVertexCount(), 0u);

    // The component is added without a collection. It still brings its mesh filter and renderer,
    // ignores the id 3 because there is nothing to clamp it to, and reports no current definition.
    Ref<sk2dSprite> empty = Make("Empty")->AddComponent<sk2dSprite>();
    EXPECT_EQ(empty->GetCurrentVertexCount(), 0);
    empty->set_spriteId(3);
    empty->set_color(VE::Color(0, 0, 0, 1));
    EXPECT_EQ(empty->get_spriteId(), 0);
    EXPECT_FALSE(empty->get_CurrentSprite());
    EXPECT_TRUE(empty->get_gameObject()->GetComponent<VE::MeshFilter>());
    EXPECT_TRUE(empty->get_gameObject()->GetComponent<VE::MeshRenderer>());
}
} // namespace sprites_test

namespace sprites_test
{
// A 3D mesh collider: the collider mesh scaled, its faces turned by an odd number of
// flipped axes, its flags given; a box beside it makes the definition invalid.
TEST_F(SpriteTest, MeshCollidersTakeTheScaledOutlineAndTheFacesTheFlipsCallFor)
{
    vanta::test::LogCapture log;
    Ref<sk2dSpriteDefinition> m = Quad("mesh");
    m->colliderType = sk2dSpriteDefinition::ColliderType::Mesh;
    m->colliderVertices = objrt::Array<Vector3>::New(3);
    (*m->colliderVertices)[0] = Vector3(0, 0, 0);
    (*m->colliderVertices)[1] = Vector3(1, 0, 0);
    (*m->colliderVertices)[2] = Vector3(0, 1, 0);
    // The two index tables are exact reverses, 0, 1, 2 and 2, 1, 0, so the faces read back from
    // the collider mesh tell which table was used.
    m->colliderIndicesFwd = objrt::Array<int32_t>::New(3);
    m->colliderIndicesBack = objrt::Array<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*m->colliderIndicesFwd)[i] = i;
        (*m->colliderIndicesBack)[i] = 2 - i;
    }
    m->colliderConvex = true;
    Ref<sk2dSpriteCollectionData> c = Collection({m});
    // The scales flip no axis, one axis and two axes. Their products are 1, -2 and 1, so just the
    // middle one should take the back faces, as two flips cancel out.
    for (const Vector3& scale : {Vector3(1, 1, 1), Vector3(-2, 1, 1), Vector3(-1, -1, 1)})
    {
        Ref<VE::GameObject> go = Make("Meshed");
        Ref<sk2dSprite> s = go->AddComponent<sk2dSprite>();
        // The field is written directly, so no setter runs before the sprite has a definition.
        // SetSprite and Build then meet the final scale the first time they make the collider.
        s->_scale = scale;
        s->SetSprite(c, 0);
        s->Build();
        ASSERT_TRUE(s->meshCollider);
        ASSERT_TRUE(s->meshColliderMesh);
        EXPECT_EQ(s->meshCollider->get_sharedMesh().Get(), s->meshColliderMesh.Get());
        // Vertex 1 is at x = 1, so its scaled x equals the scale itself, sign included.
        EXPECT_EQ((*s->meshColliderPositions)[1].x, scale.x);
        std::vector<int32_t> faces;
        static_cast<::Mesh*>(s->meshColliderMesh->m_VantaRuntimeReferenceData.cachedPtr)->GetTriangles(faces, 0);
        const bool back = scale.x * scale.y * scale.z < 0;
        EXPECT_EQ(faces, back ? (std::vector<int32_t>{2, 1, 0}) : (std::vector<int32_t>{0, 1, 2})) << scale.x;
        EXPECT_FALSE(s->boxCollider);
    }
    EXPECT_EQ(CountContaining(log, "Invalid mesh collider"), 0);
    {
        // A rigid body under the mesh collider has its centre of mass at the sprite's origin.
        RestartPhysicsForTesting();
        auto* manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, manager);
        Ref<VE::GameObject> go = Make("Bodied");
        Ref<VE::Rigidbody> body = go->AddComponent<VE::Rigidbody>();
        body->set_useGravity(false);
        // The centre of mass starts away from the origin, so reading zeros back below shows that
        // building the sprite moved it.
        body->set_centerOfMass(Vector3(1, 2, 3));
        Ref<sk2dSprite> s = go->AddComponent<sk2dSprite>();
        s->SetSprite(c, 0);
        s->Build();
        ASSERT_TRUE(s->meshCollider);
        const Vector3 centre = body->get_centerOfMass();
        EXPECT_EQ(centre.x, 0.0f);
        EXPECT_EQ(centre.y, 0.0f);
        EXPECT_EQ(centre.z, 0.0f);
        // The object goes while its manager is still in the slot, and the slot is cleared before
        // the manager is destroyed, so no lookup can return a dead manager.
        VE::Object::DestroyImmediate(go);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectNow(manager);
    }
    // A box already on the object: a mesh definition is reported and nothing is added.
    Ref<VE::GameObject> boxed = Make("Boxed");
    boxed->AddComponent<VE::BoxCollider>();
    Ref<sk2dSprite> s = sk2dSprite::AddComponent(boxed, c, 0);
    EXPECT_FALSE(s->meshCollider);
    // Play mode decides only whether the report is logged. That no mesh collider is added is
    // checked in either case.
    EXPECT_EQ(CountContaining(log, "Invalid mesh collider on sprite 'Boxed', please remove and try again."),
              VE::Application::get_isPlaying() ? 1 : 0);
}
} // namespace sprites_test
