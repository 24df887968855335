// Sprite geometry: anchor offsets, colour fills, plain, clipped, sliced and
// tiled quads with their bounds, texture coordinates and triangles, rotated
// atlas images, interpolated normals, and sizes that give no tiles.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSpriteGeomGen.h"

namespace sprites_test
{
using game::sk2dSpriteDefinition;
using G = game::sk2dSpriteGeomGen;
using SpriteAnchor = game::sk2dBaseSprite::Anchor;
using VE::Vector2;
using VE::Vector3;
using VE::Vector4;

// Shared helpers for the geometry tests. The Near overloads compare by component, more tightly for
// two-component values (1e-5) than for positions and bounds (1e-4), and print `what` on failure.
class SpriteGeometryTest : public SpriteFixture
{
protected:
    template <class E> static Ref<objrt::Array<E>> Arr(int32_t n) { return objrt::Array<E>::New(n); }
    static void Near(Vector2 a, Vector2 b, const std::string& what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    }
    static void Near(Vector3 a, Vector3 b, const std::string& what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    }
    // A 32 × 32 texel quad at one local unit a texel, its lower-left corner at
    // the origin, texture coordinates (0.25, 0.5)–(0.75, 1).
    static Ref<sk2dSpriteDefinition> Tile32()
    {
        Ref<sk2dSpriteDefinition> d = Quad("tile", 32, 32, 0.25f, 0.5f, 0.75f, 1.0f);
        // Quad centres its rectangle on the origin, so half the size is added to each corner. Both
        // bounds centres have to move with it, or clipping and tiling would work from a different
        // rectangle than the positions.
        for (int32_t i = 0; i < 4; ++i)
            (*d->positions)[i] = (*d->positions)[i] + Vector3(16, 16, 0);
        (*d->boundsData)[0] = Vector3(16, 16, 0);
        (*d->untrimmedBoundsData)[0] = Vector3(16, 16, 0);
        // With one unit a texel, the dimensions passed by the tests read directly as local units.
        d->texelSize = Vector2(1, 1);
        return d;
    }
};

TEST_F(SpriteGeometryTest, AnchorsAndColours)
{
    // The odd size of 33 by 17 shows the halves being cut to 16 and 8, and anchor 9 lies just past
    // the valid range, where the offset must be zero.
    struct Case
    {
        SpriteAnchor anchor;
        Vector2 offset;
    } cases[] = {{SpriteAnchor::MiddleCenter, {16, 8}},
                 {SpriteAnchor::UpperRight, {33, 0}},
                 {SpriteAnchor::LowerLeft, {0, 17}},
                 {static_cast<SpriteAnchor>(9), {0, 0}},
                 {SpriteAnchor::MiddleLeft, {0, 8}}};
    for (const Case& c : cases)
        Near(G::GetAnchorOffset(c.anchor, 33, 17), c.offset, std::to_string(int(c.anchor)));

    auto colors = Arr<VE::Color32>(4);
    // Writing two entries from offset 1 leaves entries 0 and 3 as guards, which must still be zero
    // afterwards.
    G::SetSpriteColors(colors, 1, 2, VE::Color(1, 0.5f, 0.25f, 0.5f), true);
    EXPECT_EQ((*colors)[0].a, 0);
    for (int32_t i : {1, 2})
    {
        // Premultiplied by an alpha of 0.5, the channels become 0.5, 0.25 and 0.125. Times 255
        // that is 127.5, 63.75 and 31.875, and the fractions are dropped.
        EXPECT_EQ((*colors)[i].r, 127);
        EXPECT_EQ((*colors)[i].g, 63);
        EXPECT_EQ((*colors)[i].b, 31);
        EXPECT_EQ((*colors)[i].a, 127);
    }
    EXPECT_EQ((*colors)[3].a, 0);
    // A count of zero must write nothing, so entry 0 keeps its zero alpha.
    G::SetSpriteColors(colors, 0, 0, VE::Color(1, 1, 1, 1), false);
    EXPECT_EQ((*colors)[0].a, 0);
    // A channel above 1 has to stop at 255 rather than wrap around.
    G::SetSpriteColors(colors, 0, 1, VE::Color(3, 1, 1, 1), false);
    EXPECT_EQ((*colors)[0].r, 255);
}

TEST_F(SpriteGeometryTest, PlainSpritesCopyTheirDefinitionAtAnOffset)
{
    Ref<sk2dSpriteDefinition> d = Quad("q", 2, 4);
    int32_t nv = 0, ni = 0;
    G::GetSpriteGeomDesc(nv, ni, d);
    EXPECT_EQ(nv, 4);
    EXPECT_EQ(ni, 6);
    // Room for the quad plus two leading entries, so offset 2 puts its last corner at index 5.
    auto pos = Arr<Vector3>(6);
    auto uv = Arr<Vector2>(6);
    auto idx = Arr<int32_t>(8);
    // Null normals and tangents are accepted. The upper-right corner (1, 2) scaled by (2, -1)
    // lands on (2, -2).
    G::SetSpriteGeom(pos, uv, nullptr, nullptr, 2, d, Vector3(2, -1, 1));
    Near((*pos)[5], Vector3(2, -2, 0), "scaled upper right");
    Near((*uv)[5], Vector2(1, 1), "uv");
    // Six indices fill slots 2 to 7 with the base vertex 10 added, so the definition's 0 and 3
    // come out as 10 and 13.
    G::SetSpriteIndices(idx, 2, 10, d);
    EXPECT_EQ((*idx)[2], 10);
    EXPECT_EQ((*idx)[3], 13);
    EXPECT_EQ((*idx)[7], 10);
}

TEST_F(SpriteGeometryTest, ClipsCutTheQuadAndItsTextureByFractionsOfTheUntrimmedRectangle)
{
    Ref<sk2dSpriteDefinition> d = Quad("q", 2, 2);
    auto pos = Arr<Vector3>(4);
    auto uv = Arr<Vector2>(4);
    Vector3 c, e;
    // The whole rectangle reproduces the definition exactly.
    G::SetClippedSpriteGeom(pos, uv, 0, c, e, d, Vector3(1, 1, 1), Vector2(0, 0), Vector2(1, 1), 0.5f, 2);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Exact equality is intended: fractions of 0 and 1 must return the corners without
        // rounding.
        EXPECT_EQ((*pos)[i].x, (*d->positions)[i].x) << i;
        EXPECT_EQ((*uv)[i].y, (*d->uvs)[i].y) << i;
    }
    Near(c, Vector3(0, 0, 0.5f), "centre");
    Near(e, Vector3(1, 1, 2), "extents");

    // The right half: u starts half way; a rotated image moves v instead.
    G::SetClippedSpriteGeom(pos, uv, 0, c, e, d, Vector3(1, 1, 1), Vector2(0.5f, 0), Vector2(1, 1), 0, 0);
    // Half way between -1 and 1 is x = 0, while the lower edge stays at -1.
    Near((*pos)[0], Vector3(0, -1, 0), "half lower left");
    Near((*uv)[0], Vector2(0.5f, 0), "half uv");
    d->flipped = sk2dSpriteDefinition::FlipMode::Tk2d;
    G::SetClippedSpriteGeom(pos, uv, 0, c, e, d, Vector3(1, 1, 1), Vector2(0.5f, 0), Vector2(1, 1), 0, 0);
    // The horizontal clip of 0.5 now shows up in v, and the lower-right corner differs from the
    // lower-left one in v alone.
    Near((*uv)[0], Vector2(0, 0.5f), "rotated uv");
    Near((*uv)[1], Vector2(0, 1), "rotated uv 1");

    // Trimmed: a clip ending in the transparent border collapses the quad.
    Ref<sk2dSpriteDefinition> trimmed = Quad("t", 2, 2);
    (*trimmed->untrimmedBoundsData)[1] = Vector3(4, 4, 0);
    // The untrimmed rectangle runs from -2 to 2, so the clip ends at -1.2, before the image begins
    // at -1. Both sides of the quad then fall on its left edge and the width is zero.
    G::SetClippedSpriteGeom(pos, uv, 0, c, e, trimmed, Vector3(1, 1, 1), Vector2(0, 0), Vector2(0.2f, 1), 0, 0);
    EXPECT_EQ((*pos)[1].x, (*pos)[0].x);
    EXPECT_EQ(e.x, 0.0f);

    // Not a quad: nothing but zeroed bounds.
    Ref<sk2dSpriteDefinition> six = Quad("six");
    six->positions = Arr<Vector3>(6);
    // The counts start at 1, so a sum of zero proves that both were written.
    int32_t nv = 1, ni = 1;
    G::GetClippedSpriteGeomDesc(nv, ni, six);
    EXPECT_EQ(nv + ni, 0);
    // Seeded with values the function cannot leave behind if it resets its outputs before
    // returning.
    c = Vector3(9, 9, 9);
    G::SetClippedSpriteGeom(pos, uv, 0, c, e, six, Vector3(1, 1, 1), Vector2(0, 0), Vector2(1, 1), 1, 1);
    Near(c, Vector3(0, 0, 0), "zeroed");
}

TEST_F(SpriteGeometryTest, SlicedGridsKeepTheirBordersAndCanLeaveTheCentreOut)
{
    Ref<sk2dSpriteDefinition> d = Tile32();
    int32_t nv = 0, ni = 0;
    G::GetSlicedSpriteGeomDesc(nv, ni, d, false);
    EXPECT_EQ(nv, 16);
    EXPECT_EQ(ni, 54);
    G::GetSlicedSpriteGeomDesc(nv, ni, d, true);
    EXPECT_EQ(ni, 48);
    auto pos = Arr<Vector3>(16);
    auto uv = Arr<Vector2>(16);
    Vector3 c, e;
    // Of the 32 unit quad, 0.125 and 0.25 give borders of 4 and 8. The anchor moves the origin to
    // (-16, -8), so vertex 5, the inner lower-left corner, is at (-12, 0).
    G::SetSlicedSpriteGeom(pos, uv, 0, c, e, d, Vector3(1, 1, 1), Vector2(33, 17), Vector2(0.125f, 0.25f),
                           Vector2(0.125f, 0.25f), SpriteAnchor::MiddleCenter, 3, 4);
    Near((*pos)[0], Vector3(-16, -8, 0), "origin");
    Near((*pos)[15], Vector3(17, 9, 0), "far corner");
    Near((*pos)[5], Vector3(-12, 0, 0), "inner corner: 4 and 8 local units of border");
    Near(c, Vector3(0.5f, 0.5f, 3), "centre");
    Near(e, Vector3(16.5f, 8.5f, 4), "extents");
    Near((*uv)[5], Vector2(0.25f + 0.5f * 0.125f, 0.5f + 0.5f * 0.25f), "inner uv");
    Near((*uv)[15], Vector2(0.75f, 1), "far uv");

    auto idx = Arr<int32_t>(54);
    G::SetSlicedSpriteIndices(idx, 0, 100, d, true);
    // With base vertex 100 the centre's two triangles would be (105, 109, 106) and (106, 109,
    // 110); neither may appear among the sixteen border triangles.
    for (int32_t t = 0; t < 16; ++t)
    {
        const std::vector<int32_t> tri{(*idx)[3 * t], (*idx)[3 * t + 1], (*idx)[3 * t + 2]};
        EXPECT_NE(tri, (std::vector<int32_t>{105, 109, 106})) << t;
        EXPECT_NE(tri, (std::vector<int32_t>{106, 109, 110})) << t;
    }
    EXPECT_EQ((*idx)[0], 100);
    EXPECT_EQ((*idx)[47], 115);
    EXPECT_EQ((*idx)[48], 0); // the centre is left out
    G::SetSlicedSpriteIndices(idx, 0, 0, d, false);
    // With the centre included, slots 48 to 53 hold its two triangles, which start at vertex 5 and
    // end at vertex 10.
    EXPECT_EQ((*idx)[48], 5);
    EXPECT_EQ((*idx)[53], 10);
}

TEST_F(SpriteGeometryTest, TilesRepeatTheSpriteAndCutTheLastOnes)
{
    Ref<sk2dSpriteDefinition> d = Tile32();
    // Vertex counts for one row: 80 over 32 rounds up to three tiles and 63.95 to two. Zero and
    // negative widths give none, and 1.0e9 asks for over 31 million tiles, beyond the limit.
    struct Case
    {
        float width;
        int32_t vertices;
    } counts[] = {{64, 8}, {80, 12}, {63.95f, 8}, {0, 0}, {-64, 0}, {1.0e9f, 0}};
    for (const Case& k : counts)
    {
        int32_t nv = -1, ni = -1;
        G::GetTiledSpriteGeomDesc(nv, ni, d, Vector2(k.width, 32));
        EXPECT_EQ(nv, k.vertices) << k.width;
        EXPECT_EQ(ni, k.vertices / 4 * 6) << k.width;
    }
    auto pos = Arr<Vector3>(12);
    auto uv = Arr<Vector2>(12);
    Vector3 c, e;
    // The third tile starts at 64 and is cut to half, so its far corner is at 80 and its u at 0.25
    // + 0.5 * 0.5 = 0.5.
    G::SetTiledSpriteGeom(pos, uv, 0, c, e, d, Vector3(1, 1, 1), Vector2(80, 32), SpriteAnchor::LowerLeft, 0, 0);
    Near((*pos)[4], Vector3(32, 0, 0), "second tile");
    Near((*pos)[11], Vector3(80, 32, 0), "cut third tile");
    Near((*uv)[11], Vector2(0.5f, 1), "half the image");
    Near(c, Vector3(40, 16, 0), "centre");
    // 63.95 wide: the second tile is drawn whole (its edge within a tenth of a texel).
    G::SetTiledSpriteGeom(pos, uv, 0, c, e, d, Vector3(1, 1, 1), Vector2(63.95f, 32), SpriteAnchor::LowerLeft, 0, 0);
    Near((*pos)[7], Vector3(64, 32, 0), "whole second tile");
    Near((*uv)[7], Vector2(0.75f, 1), "whole uv");

    auto idx = Arr<int32_t>(18);
    G::SetTiledSpriteIndices(idx, 0, 0, d, Vector2(80, 32));
    // Slot 6 opens the second tile at vertex 4. Slot 13 is the second index of the third tile, 8 +
    // 3 = 11.
    EXPECT_EQ((*idx)[6], 4);
    EXPECT_EQ((*idx)[13], 11);
}

class TiledBoundsTest : public SpriteGeometryTest
{
};

// A rectangle without a whole column of tiles still has its bounds: its height, the
// anchor's offset and the collider's depth.
TEST_F(TiledBoundsTest, ARectangleWithoutTilesKeepsItsBounds)
{
    Ref<sk2dSpriteDefinition> d = Tile32();
    auto pos = Arr<Vector3>(4);
    auto uv = Arr<Vector2>(4);
    Vector3 c, e;
    // The height alone is anchored: the rectangle runs from -16 to 16 in y, which gives a centre
    // of 0 and an extent of 16.
    G::SetTiledSpriteGeom(pos, uv, 0, c, e, d, Vector3(1, 1, 1), Vector2(0, 32), SpriteAnchor::MiddleCenter, 3, 0.5f);
    Near(c, Vector3(0, 0, 3), "centre");
    Near(e, Vector3(0, 16, 0.5f), "extents");
    // The fresh array is still zero, so no vertex was written for the missing tiles.
    Near((*pos)[0], Vector3(0, 0, 0), "nothing written");
}

// The tile count is worked in single precision: 880 texels of 0.01 over tiles of 0.16 come
// to a little over 55 there, so a 56th column is counted.
TEST_F(TiledBoundsTest, TileCountsAreWorkedInSinglePrecision)
{
    Ref<sk2dSpriteDefinition> d = Tile32();
    // Tile and texel sizes are changed together, so a height of 16 still makes exactly one row and
    // the vertex count depends on the columns alone.
    d->texelSize = Vector2(0.01f, 0.01f);
    (*d->untrimmedBoundsData)[1] = Vector3(0.16f, 0.16f, 0);
    int32_t nv = 0, ni = 0;
    G::GetTiledSpriteGeomDesc(nv, ni, d, Vector2(880, 16));
    EXPECT_EQ(nv, 56 * 1 * 4);
    EXPECT_EQ(ni, 56 * 1 * 6);
}

TEST_F(SpriteGeometryTest, NormalsAreInterpolatedOverTheGeneratedRectangle)
{
    // Each corner gets a different normal, so a swapped weight would show at one of the corners.
    auto defNormals = Arr<Vector3>(4);
    (*defNormals)[0] = Vector3(1, 0, 0);
    (*defNormals)[1] = Vector3(0, 1, 0);
    (*defNormals)[2] = Vector3(0, 0, 1);
    (*defNormals)[3] = Vector3(1, 1, 1);
    auto defTangents = Arr<Vector4>(4);
    for (int32_t i = 0; i < 4; ++i)
        (*defTangents)[i] = Vector4(float(i), 0, 0, 1);
    auto pos = Arr<Vector3>(5);
    (*pos)[0] = Vector3(0, 0, 0);
    (*pos)[1] = Vector3(2, 0, 0);
    (*pos)[2] = Vector3(0, 2, 0);
    (*pos)[3] = Vector3(2, 2, 0);
    (*pos)[4] = Vector3(1, 1, 0);
    auto normals = Arr<Vector3>(5);
    // One entry shorter than the positions on purpose: the fifth vertex has no tangent slot and
    // must be skipped.
    auto tangents = Arr<Vector4>(4);
    G::SetSpriteVertexNormals(pos, Vector3(0, 0, 0), Vector3(2, 2, 0), defNormals, defTangents, normals, tangents);
    for (int32_t i = 0; i < 4; ++i)
        Near((*normals)[i], (*defNormals)[i], "corner " + std::to_string(i));
    // Each component is 1 in two of the four normals, and 2 * 0.25 = 0.5.
    Near((*normals)[4], Vector3(0.5f, 0.5f, 0.5f), "centre: the average, not normalised");
    // At the upper-right corner only the last tangent has any weight, so its x of 3 comes through
    // unchanged.
    EXPECT_FLOAT_EQ((*tangents)[3].x, 3.0f);
}

TEST_F(SpriteGeometryTest, TheBoxTablesAreEachOthersMirror)
{
    G::Statics& s = G::S();
    ASSERT_EQ(s.boxIndicesBack->Length(), 36);
    // The first triangle (0, 1, 2) is reversed to start with 2, and the last, (5, 7, 1), to end
    // with 5.
    EXPECT_EQ((*s.boxIndicesFwd)[0], 2);
    EXPECT_EQ((*s.boxIndicesFwd)[35], 5);
    EXPECT_EQ((*s.boxUnitVertices)[7].x, 1.0f);
}
} // namespace sprites_test
