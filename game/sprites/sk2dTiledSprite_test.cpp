// The tiled sprite: rebuilds only for a changed size, resizing by corners for
// two anchors, and the box collider's depth kept across rebuilds.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dTiledSprite.h"

#include "api/Transform.h"

namespace sprites_test
{
using game::sk2dTiledSprite;
using VE::Vector2;
using VE::Vector3;
using Anchor = game::sk2dBaseSprite::Anchor;

// The sheet holds one tile at 0.01 units per texel, so 100 × 50 texels come out as 1 × 0.5 units;
// the expected numbers in the tests rest on that scale.
class TiledSpriteTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A 16 × 16 texel tile at 0.01 units per texel.
        Ref<game::sk2dSpriteDefinition> d = Quad("tile", 0.16f, 0.16f);
        d->texelSize = Vector2(0.01f, 0.01f);
        m_Sheet = Collection({d});
    }
    Ref<sk2dTiledSprite> NewTiled(Anchor anchor = Anchor::LowerLeft)
    {
        Ref<sk2dTiledSprite> s = game::sk2dBaseSprite::AddComponent<sk2dTiledSprite>(Make("Tiled"), m_Sheet, 0);
        s->set_anchor(anchor);
        return s;
    }
    Ref<game::sk2dSpriteCollectionData> m_Sheet = nullptr;
};

TEST_F(TiledSpriteTest, OnlyAChangedSizeRebuilds)
{
    Ref<sk2dTiledSprite> s = NewTiled();
    EXPECT_TRUE(s->get_dimensions() == Vector2(50, 50));
    ASSERT_GT(s->meshVertices->Length(), 0);
    // Writing a marker over the first vertex tells a rebuild from none: building writes the
    // vertices afresh, so the marker survives only if set_dimensions leaves the mesh alone.
    const Vector3 marker(99, 99, 99);
    (*s->meshVertices)[0] = marker;
    s->set_dimensions(Vector2(50, 50));
    EXPECT_TRUE((*s->meshVertices)[0] == marker);
    // A difference of 0.001 texel must already count as a change.
    s->set_dimensions(Vector2(50.001f, 50));
    EXPECT_FALSE((*s->meshVertices)[0] == marker);
}

TEST_F(TiledSpriteTest, ReshapingKeepsTheRightEdgeForEitherAnchor)
{
    // Pulling the left edge out by 1 unit turns a width of 1 unit into 2, or 200 texels. For the
    // right edge to stay put, a lower-left anchor has to follow the whole unit, a centred one half
    // of it.
    struct Case
    {
        Anchor anchor;
        float moved;
    } cases[] = {{Anchor::LowerLeft, -1.0f}, {Anchor::MiddleCenter, -0.5f}};
    for (const Case& k : cases)
    {
        Ref<sk2dTiledSprite> s = NewTiled(k.anchor);
        s->set_dimensions(Vector2(100, 50));
        s->ReshapeBounds(Vector3(-1, 0, 0), Vector3(0, 0, 0));
        EXPECT_NEAR(s->get_dimensions().x, 200, 1e-3f);
        EXPECT_NEAR(s->get_dimensions().y, 50, 1e-3f);
        EXPECT_NEAR(s->get_transform()->get_position().x, k.moved, 1e-5f);
        EXPECT_NEAR(s->get_transform()->get_position().y, 0, 1e-5f);
    }
}

TEST_F(TiledSpriteTest, ABoxColliderKeepsItsDepthWhileItsRectangleFollows)
{
    Ref<sk2dTiledSprite> s = NewTiled();
    Ref<VE::BoxCollider> box = s->get_gameObject()->AddComponent<VE::BoxCollider>();
    s->boxCollider = box;
    s->set_CreateBoxCollider(true);
    box->set_center(Vector3(0, 0, 0.3f));
    box->set_size(Vector3(1, 1, 2));
    // The rectangle becomes 1 × 0.5 units from its lower-left corner, which puts the centre's x at
    // 0.5; the z values 2 and 0.3 set above must come through unchanged.
    s->set_dimensions(Vector2(100, 50));
    EXPECT_NEAR(box->get_size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(box->get_size().y, 0.5f, 1e-5f);
    EXPECT_NEAR(box->get_size().z, 2.0f, 1e-5f);
    EXPECT_NEAR(box->get_center().x, 0.5f, 1e-5f);
    EXPECT_NEAR(box->get_center().z, 0.3f, 1e-5f);
}
} // namespace sprites_test
