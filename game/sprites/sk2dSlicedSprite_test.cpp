// Sliced and clipped sprites: defaults, which change rebuilds what, borders
// and dimensions that do not change, clip rectangles, definitions the fixed
// layouts cannot draw, box colliders sized to the generated bounds, the legacy
// layout's upgrade and resizing by corners.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSlicedSprite.h"

#include "runtime/render/Mesh.h"

namespace sprites_test
{
using game::sk2dClippedSprite;
using game::sk2dSlicedSprite;
using game::sk2dSpriteCollectionData;
using game::sk2dSpriteDefinition;
using Anchor = game::sk2dBaseSprite::Anchor;
using VE::Vector2;
using VE::Vector3;

// The sheet holds a drawable quad at index 0 and, at index 1, a definition with six positions that
// neither fixed layout can draw.
class SlicedSpriteTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        Ref<sk2dSpriteDefinition> panel = Quad("panel", 32, 32);
        // One unit per texel, so the tests can compare dimensions in texels with vertex positions
        // directly.
        panel->texelSize = Vector2(1, 1);
        Ref<sk2dSpriteDefinition> six = Quad("six");
        six->positions = objrt::Array<Vector3>::New(6);
        six->uvs = objrt::Array<Vector2>::New(6);
        (*six->positions)[5] = Vector3(3, 3, 3);
        m_Sheet = Collection({panel, six});
    }
    template <class T> Ref<T> Add(int32_t id = 0)
    {
        return game::sk2dBaseSprite::AddComponent<T>(Make("Sprite"), m_Sheet, id);
    }
    // Reaches the engine's mesh behind the wrapper, so the tests see what was really uploaded and
    // not just the sprite's arrays.
    template <class T> static ::Mesh& Native(const Ref<T>& s)
    {
        return *static_cast<::Mesh*>(s->mesh->m_VantaRuntimeReferenceData.cachedPtr);
    }
    // Counts indices, not triangles: two triangles for a cell count as 6.
    template <class T> static size_t TriangleCount(const Ref<T>& s)
    {
        std::vector<int32_t> out;
        Native(s).GetTriangles(out, 0);
        return out.size();
    }
    Ref<sk2dSpriteCollectionData> m_Sheet;
};

TEST_F(SlicedSpriteTest, ANewSlicedSpriteAndWhatEachChangeRebuilds)
{
    Ref<sk2dSlicedSprite> s = Add<sk2dSlicedSprite>();
    EXPECT_EQ(s->get_dimensions().x, 50.0f);
    EXPECT_EQ(s->get_anchor(), Anchor::LowerLeft);
    EXPECT_EQ(s->borderTop, 0.2f);
    EXPECT_EQ(TriangleCount(s), 54u);
    EXPECT_EQ(Native(s).GetVertexCount(), 16u);
    // Vertex 15 is the last of the 4 by 4 grid, its upper right corner. Vertex 5 is row 1, column
    // 1, the inner corner where the left border ends.
    EXPECT_EQ((*s->meshVertices)[15].x, 50.0f);
    // Borders of 0.2 of the 32-unit quad: 6.4 units, unscaled by the size.
    EXPECT_NEAR((*s->meshVertices)[5].x, 6.4f, 1e-4f);

    // Holds the array itself, so that comparing pointers later tells a rewrite in place from a new
    // allocation.
    Ref<objrt::Array<Vector3>> vertices = s->meshVertices;
    s->set_BorderOnly(true);
    EXPECT_EQ(TriangleCount(s), 48u);
    EXPECT_EQ(s->meshVertices.Get(), vertices.Get());

    s->SetBorder(0.2f, 0.2f, 0.2f, 0.2f);
    EXPECT_NEAR((*s->meshVertices)[5].x, 6.4f, 1e-4f);
    // Only the left border moves: 0.25 of 32 units is 8.
    s->SetBorder(0.25f, 0.2f, 0.2f, 0.2f);
    EXPECT_NEAR((*s->meshVertices)[5].x, 8.0f, 1e-4f);
    EXPECT_EQ(s->meshVertices.Get(), vertices.Get());

    (*s->meshVertices)[15] = Vector3(-1, -1, -1); // marks whether the next setter rewrites
    // Floats near 50 are about 0.000004 apart, so this literal is 50 itself and the setter must
    // leave the marked vertex alone.
    s->set_dimensions(Vector2(50.000001f, 50));
    EXPECT_EQ((*s->meshVertices)[15].x, -1.0f);
    s->set_dimensions(Vector2(60, 25));
    EXPECT_EQ((*s->meshVertices)[15].x, 60.0f);
    // Centring a width of 60 puts the left edge at -30.
    s->set_anchor(Anchor::MiddleCenter);
    EXPECT_EQ((*s->meshVertices)[0].x, -30.0f);
    EXPECT_EQ((*s->meshVertices)[0].y, -12.0f); // whole texels: −int(12.5)
}

TEST_F(SlicedSpriteTest, SpritesTheFixedLayoutsCannotDrawCollapseToTheOrigin)
{
    Ref<sk2dSlicedSprite> s = Add<sk2dSlicedSprite>(1);
    EXPECT_EQ(s->meshVertices->Length(), 16);
    // The sum is enough here, as the definition's own odd position has three positive parts that
    // cannot cancel out.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ((*s->meshVertices)[i].x + (*s->meshVertices)[i].y + (*s->meshVertices)[i].z, 0.0f) << i;
    Ref<sk2dClippedSprite> c = Add<sk2dClippedSprite>(1);
    EXPECT_EQ(c->meshVertices->Length(), 4);
    EXPECT_EQ((*c->meshColors)[0].a, 0); // colours left unwritten
    EXPECT_EQ((*c->meshVertices)[3].x, 0.0f);
}

TEST_F(SlicedSpriteTest, ClipRectanglesSetBothCornersAndReadBack)
{
    Ref<sk2dClippedSprite> c = Add<sk2dClippedSprite>();
    EXPECT_EQ((*c->meshVertices)[3].x, 16.0f);
    Ref<objrt::Array<Vector3>> before = c->meshVertices;
    // Keeps the left half: the quad runs from -16 to 16, so its right edge moves from 16 to 0.
    c->set_ClipRect(VE::Rect(0, 0, 0.5f, 1));
    EXPECT_NE(c->meshVertices.Get(), before.Get()); // the top-right corner rebuilt it
    EXPECT_EQ((*c->meshVertices)[3].x, 0.0f);
    VE::Rect r = c->get_ClipRect();
    EXPECT_EQ(r.get_width(), 0.5f);
    EXPECT_EQ(r.get_height(), 1.0f);
    before = c->meshVertices;
    // The corner already has this value, so no new array may appear.
    c->set_clipBottomLeft(Vector2(0, 0));
    EXPECT_EQ(c->meshVertices.Get(), before.Get());
    EXPECT_EQ(TriangleCount(c), 6u);
}

TEST_F(SlicedSpriteTest, BoxCollidersAreSizedOnlyWhenAskedAndKeepTheirDepth)
{
    Ref<VE::GameObject> go = Make("Boxed");
    Ref<VE::BoxCollider> box = go->AddComponent<VE::BoxCollider>();
    // The depth of 2 and thickness of 3 are values the sprite would not produce itself, which
    // shows later that they were kept.
    box->set_center(Vector3(0, 0, 2));
    box->set_size(Vector3(1, 1, 3));
    Ref<sk2dSlicedSprite> s = game::sk2dBaseSprite::AddComponent<sk2dSlicedSprite>(go, m_Sheet, 0);
    s->boxCollider = box;
    s->set_dimensions(Vector2(40, 20));
    // The new dimensions reached the mesh but not the box, because the flag is still off.
    EXPECT_EQ(box->get_size().x, 1.0f);
    s->set_CreateBoxCollider(true);
    s->set_dimensions(Vector2(40, 30));
    EXPECT_EQ(box->get_size().x, 40.0f);
    EXPECT_EQ(box->get_size().y, 30.0f);
    EXPECT_EQ(box->get_size().z, 3.0f);
    // The sprite spans 0 to 40 from its lower-left anchor, which puts the middle at 20.
    EXPECT_EQ(box->get_center().x, 20.0f);
    EXPECT_EQ(box->get_center().z, 2.0f);
}

TEST_F(SlicedSpriteTest, LegacyDataGetsAnAnchorAndTexelDimensions)
{
    vanta::test::LogCapture log;
    Ref<sk2dSpriteDefinition> legacy = Quad("legacy", 32, 16);
    legacy->texelSize = Vector2(1, 1);
    (*legacy->untrimmedBoundsData)[0] = Vector3(-16, 8, 0);
    Ref<sk2dSpriteDefinition> odd = Quad("odd", 32, 16);
    odd->texelSize = Vector2(1, 1);
    (*odd->untrimmedBoundsData)[0] = Vector3(5, 5, 0);
    Ref<sk2dSpriteCollectionData> c = Collection({legacy, odd});
    for (int32_t id : {0, 1})
    {
        Ref<VE::GameObject> go = Make(id == 0 ? "Legacy" : "Odd");
        // The object sleeps while its fields are filled in, so that Awake first runs on complete
        // legacy data.
        go->SetActive(false);
        Ref<sk2dSlicedSprite> s = go->AddComponent<sk2dSlicedSprite>();
        s->collection = c;
        s->_spriteId = id;
        s->legacyMode = true;
        s->_scale = Vector3(2, 1, 1);
        go->SetActive(true);
        EXPECT_FALSE(s->legacyMode);
        EXPECT_EQ(s->get_anchor(), id == 0 ? Anchor::LowerRight : Anchor::MiddleCenter);
        // The width of 32 texels times the old scale of 2; the scale then goes back to 1, or the
        // sprite would be doubled twice.
        EXPECT_EQ(s->get_dimensions().x, 64.0f);
        EXPECT_EQ(s->get_dimensions().y, 16.0f);
        EXPECT_EQ(s->_scale.x, 1.0f);
    }
    // One message in all: the definition whose anchor could be found must not report anything.
    EXPECT_EQ(CountContaining(log, "sk2dSlicedSprite (Odd) error - Unable to determine anchor upgrading from legacy "
                                   "mode. Please fix this manually."),
              1);
}

TEST_F(SlicedSpriteTest, ReshapingGrowsTheDimensionsAndKeepsAnchoredCorners)
{
    Ref<sk2dSlicedSprite> s = Add<sk2dSlicedSprite>();
    // The two vectors are the shifts of the lower and upper corners, so the right edge moves by 10
    // and the width goes from 50 to 60.
    s->ReshapeBounds(Vector3(0, 0, 0), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(s->get_dimensions().x, 60.0f);
    EXPECT_EQ(s->get_transform()->get_position().x, 0.0f);
    // Anchored at the right, growing the right edge moves the object by the growth.
    s->set_anchor(Anchor::MiddleRight);
    s->ReshapeBounds(Vector3(0, 0, 0), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(s->get_dimensions().x, 70.0f);
    EXPECT_FLOAT_EQ(s->get_transform()->get_position().x, 10.0f);
}
} // namespace sprites_test
