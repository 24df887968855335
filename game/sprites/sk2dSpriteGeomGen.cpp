/*
 * Fills caller-supplied arrays with vertices, texture coordinates and triangles for plain,
 * clipped, sliced and tiled sprites and for collider boxes and meshes. For a sprite, the caller
 * asks the matching description function for the counts, sizes its arrays, then runs the geometry
 * and index fills with the same definition and dimensions. Index fills add vStart to each entry,
 * so several sprites can share one mesh. The tiled count and fill both rely on TileCounts, which
 * keeps them in agreement, and cut tiles share WriteClippedQuad with clipped sprites. The box
 * tables and boxScaleMatrix are the only shared state.
 */
#include "game/sprites/sk2dSpriteGeomGen.h"

#include "api/values/Mathf.h"

#include <cmath>
#include <cstdlib>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using Vector4 = VE::Vector4;
using Anchor = sk2dBaseSprite::Anchor;
using G = sk2dSpriteGeomGen;

namespace
{
// A null array counts as empty, which lets the loops and length checks below skip separate null
// tests.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

// Exactly four positions are required, but extra texture coordinates are tolerated because only
// the first four are read. A null definition is simply not a quad.
bool IsQuad(const G::Def& d)
{
    return d && LengthOf(d->positions) == 4 && LengthOf(d->uvs) >= 4;
}

// Each bounds array holds the centre at index 0 and the full size at index 1, hence the minimum of
// two entries. The definition itself must not be null here.
bool HasBounds(const G::Def& d)
{
    return LengthOf(d->boundsData) >= 2 && LengthOf(d->untrimmedBoundsData) >= 2;
}

// Anchors are numbered row by row from the lower left, three to a row: value 5 gives column 5 % 3
// = 2 and row 5 / 3 = 1, the middle right. Values outside 0 to 8 fall back to column 0.
int Column(Anchor a)
{
    const int v = static_cast<int>(a);
    return v < 0 || v > 8 ? 0 : v % 3; // 0 left, 1 centre, 2 right
}

int Row(Anchor a)
{
    const int v = static_cast<int>(a);
    return v < 0 || v > 8 ? 0 : v / 3; // 0 lower, 1 middle, 2 upper
}

Vector3 Scaled(Vector3 v, Vector3 s)
{
    return Vector3(v.x * s.x, v.y * s.y, v.z * s.z);
}

// Whole tiles along each axis, or (0, 0) for sizes that give none, a negative
// count or more than the kit draws.
void TileCounts(const G::Def& d, Vector2 dimensions, int32_t& nx, int32_t& ny)
{
    // Both counts are zeroed up front so that each early return means no tiles.
    nx = ny = 0;
    if (!d || LengthOf(d->untrimmedBoundsData) < 2)
        return;
    const Vector3 tile = (*d->untrimmedBoundsData)[1];
    // The quotients in single precision, as the fill measures its tiles; only the bound
    // on their number is checked in double.
    const float qx = dimensions.x * d->texelSize.x / tile.x;
    // Dimensions are in texels and texelSize converts them to local units, the unit of the tile
    // size. A width of 80 at one unit a texel over tiles of 32 gives 2.5, which is rounded up to 3
    // so the last tile can be cut.
    const float qy = dimensions.y * d->texelSize.y / tile.y;
    const double fx = std::ceil(static_cast<double>(qx));
    const double fy = std::ceil(static_cast<double>(qy));
    // The negated comparisons also reject NaN, such as 0 / 0 from an empty tile. The product is
    // taken in double before the casts, so huge quotients are turned away without overflowing an
    // int32_t.
    if (!(fx >= 1.0) || !(fy >= 1.0) || fx * fy > G::kMaxTiles)
        return;
    nx = static_cast<int32_t>(fx);
    ny = static_cast<int32_t>(fy);
}

// The clipped-quad rule over fractions f (lower-left) and g (upper-right) of the
// definition's quad: four positions offset by `base` and their texture
// coordinates.
void WriteClippedQuad(const G::Def& d, const Ref<objrt::Array<Vector3>>& pos, const Ref<objrt::Array<Vector2>>& uv,
                      int32_t k, Vector3 scale, Vector2 f, Vector2 g, Vector3 base, Vector3* low, Vector3* high)
{
    // Only the two opposite corners are read, and z comes from the lower-left one, so the
    // definition's quad is taken as an axis-aligned rectangle of constant depth.
    const Vector3 p0 = (*d->positions)[0], p3 = (*d->positions)[3];
    const Vector3 lo(scale.x * VE::Mathf::Lerp(p0.x, p3.x, f.x), scale.y * VE::Mathf::Lerp(p0.y, p3.y, f.y),
                     scale.z * p0.z);
    const Vector3 hi(scale.x * VE::Mathf::Lerp(p0.x, p3.x, g.x), scale.y * VE::Mathf::Lerp(p0.y, p3.y, g.y),
                     scale.z * p0.z);
    // The corners are reported without `base`, for callers that derive bounds from them. Either
    // pointer may be null.
    if (low)
        *low = lo;
    if (high)
        *high = hi;
    (*pos)[k + 0] = base + Vector3(lo.x, lo.y, lo.z);
    (*pos)[k + 1] = base + Vector3(hi.x, lo.y, lo.z);
    (*pos)[k + 2] = base + Vector3(lo.x, hi.y, lo.z);
    (*pos)[k + 3] = base + Vector3(hi.x, hi.y, lo.z);
    const Vector2 u0 = (*d->uvs)[0], u3 = (*d->uvs)[3];
    // For these two modes the image lies turned in the atlas, so moving along the sprite's x axis
    // moves along v in the texture.
    const bool rotated =
        d->flipped == sk2dSpriteDefinition::FlipMode::Tk2d || d->flipped == sk2dSpriteDefinition::FlipMode::TPackerCW;
    if (!rotated)
    {
        const Vector2 a(VE::Mathf::Lerp(u0.x, u3.x, f.x), VE::Mathf::Lerp(u0.y, u3.y, f.y));
        const Vector2 b(VE::Mathf::Lerp(u0.x, u3.x, g.x), VE::Mathf::Lerp(u0.y, u3.y, g.y));
        (*uv)[k + 0] = a;
        (*uv)[k + 1] = Vector2(b.x, a.y);
        (*uv)[k + 2] = Vector2(a.x, b.y);
        (*uv)[k + 3] = b;
    }
    else
    {
        // The fractions swap axes here, and corners 1 and 2 swap their mixed coordinates to match.
        // With coordinates running from 0 to 1 and f = (0.5, 0), corner 0 gets (0, 0.5) instead of
        // (0.5, 0).
        const Vector2 a(VE::Mathf::Lerp(u0.x, u3.x, f.y), VE::Mathf::Lerp(u0.y, u3.y, f.x));
        const Vector2 b(VE::Mathf::Lerp(u0.x, u3.x, g.y), VE::Mathf::Lerp(u0.y, u3.y, g.x));
        (*uv)[k + 0] = a;
        (*uv)[k + 1] = Vector2(a.x, b.y);
        (*uv)[k + 2] = Vector2(b.x, a.y);
        (*uv)[k + 3] = b;
    }
}

// Two triangles for each cell of a 4 by 4 vertex grid numbered row by row from the lower left. The
// centre cell (vertices 5, 6, 9, 10) comes last, so the first 48 entries alone draw the border.
constexpr int32_t kSlicedTable[54] = {0, 4,  1,  1,  4,  5,  1,  5,  2,  2,  5,  6,  2, 6,  3, 3, 6,  7,
                                      4, 8,  5,  5,  8,  9,  6,  10, 7,  7,  10, 11, 8, 12, 9, 9, 12, 13,
                                      9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15, 5, 9,  6, 6, 9,  10};
} // namespace

void G::SetBoxMeshData(ArrayOf<Vector3> pos, ArrayOf<int32_t> indices, int32_t posOffset, int32_t indicesOffset,
                       int32_t vStart, Vector3 origin, Vector3 extents, VE::Matrix4x4 mat, Vector3 baseScale)
{
    Statics& st = S();
    // This is a reference to the shared matrix, not a copy. Just the diagonal and the translation
    // are rewritten; the remaining entries keep the identity values set by Init, and nothing else
    // may disturb them.
    VE::Matrix4x4& b = st.boxScaleMatrix;
    b.m00 = extents.x * baseScale.x;
    b.m11 = extents.y * baseScale.y;
    b.m22 = extents.z * baseScale.z;
    b.m03 = origin.x * baseScale.x;
    b.m13 = origin.y * baseScale.y;
    b.m23 = origin.z * baseScale.z;
    // The box matrix applies first, taking the corners at -1 and 1 to origin - extents and origin
    // + extents, both scaled, and mat then places the result.
    const VE::Matrix4x4 m = mat * b;
    for (int32_t i = 0; i < 8; ++i)
        (*pos)[posOffset + i] = m.MultiplyPoint((*st.boxUnitVertices)[i]);
    // Mirroring is judged from the product of the diagonal entries and the scale factors: one
    // negative factor flips the winding, two cancel out. A product of zero uses the forward table.
    const float det = mat.m00 * mat.m11 * mat.m22 * baseScale.x * baseScale.y * baseScale.z;
    const ArrayOf<int32_t>& table = det < 0 ? st.boxIndicesBack : st.boxIndicesFwd;
    for (int32_t i = 0; i < 36; ++i)
        (*indices)[indicesOffset + i] = vStart + (*table)[i];
}

void G::SetSpriteDefinitionMeshData(ArrayOf<Vector3> pos, ArrayOf<int32_t> indices, int32_t posOffset,
                                    int32_t indicesOffset, int32_t vStart, Def spriteDef, VE::Matrix4x4 mat,
                                    Vector3 baseScale)
{
    // Vertices are written one for one from the definition, so `pos` needs room for all of them
    // from posOffset on, and `indices` for the whole of whichever table is chosen below.
    const ArrayOf<Vector3>& v = spriteDef->colliderVertices;
    for (int32_t i = 0; i < v->Length(); ++i)
    {
        const Vector3 p = (*v)[i];
        (*pos)[posOffset + i] = mat.MultiplyPoint(Vector3(p.x * baseScale.x, p.y * baseScale.y, p.z * baseScale.z));
    }
    const ArrayOf<int32_t>& table =
        mat.m00 * mat.m11 * mat.m22 < 0 ? spriteDef->colliderIndicesBack : spriteDef->colliderIndicesFwd;
    for (int32_t i = 0; i < table->Length(); ++i)
        (*indices)[indicesOffset + i] = vStart + (*table)[i];
}

void G::Statics::Init(Statics& s)
{
    // Twelve triangles over the eight corners. Only this winding is written out; the forward table
    // is derived from it by reversing each triangle, so (0, 1, 2) becomes (2, 1, 0) and the two
    // cannot drift apart.
    const int32_t back[36] = {0, 1, 2, 2, 1, 3, 6, 5, 4, 7, 5, 6, 3, 7, 6, 2, 3, 6,
                              4, 5, 1, 4, 1, 0, 6, 4, 0, 6, 0, 2, 1, 7, 3, 5, 7, 1};
    s.boxIndicesBack = objrt::Array<int32_t>::New(36);
    s.boxIndicesFwd = objrt::Array<int32_t>::New(36);
    for (int32_t t = 0; t < 12; ++t)
        for (int32_t m = 0; m < 3; ++m)
        {
            (*s.boxIndicesBack)[3 * t + m] = back[3 * t + m];
            (*s.boxIndicesFwd)[3 * t + m] = back[3 * t + (2 - m)];
        }
    s.boxUnitVertices = objrt::Array<Vector3>::New(8);
    // The corner number encodes the signs: bit 0 selects z, bit 1 x and bit 2 y. Corner 6 is
    // binary 110, hence (1, 1, -1). The index tables depend on this order.
    const Vector3 unit[8] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1},
                             {-1, 1, -1},  {-1, 1, 1},  {1, 1, -1},  {1, 1, 1}};
    for (int32_t i = 0; i < 8; ++i)
        (*s.boxUnitVertices)[i] = unit[i];
    // SetBoxMeshData relies on the off-diagonal zeros and the bottom row set here.
    s.boxScaleMatrix = VE::Matrix4x4::get_identity();
}

Vector2 G::GetAnchorOffset(Anchor anchor, float width, float height)
{
    const int v = static_cast<int>(anchor);
    // Column and Row would treat an unknown anchor as lower left, which has a y offset of the full
    // height, so it is caught here to give zero instead.
    if (v < 0 || v > 8)
        return Vector2(0, 0);
    Vector2 r(0, 0);
    if (Column(anchor) == 1)
        r.x = std::trunc(width * 0.5f);
    else if (Column(anchor) == 2)
        r.x = std::trunc(width);
    // The y offset is measured downwards from the top edge, so lower anchors get the full height
    // and upper ones zero. For a height of 17, the lower, middle and upper rows give 17, 8 and 0.
    if (Row(anchor) == 0)
        r.y = std::trunc(height);
    else if (Row(anchor) == 1)
        r.y = std::trunc(height * 0.5f);
    return r;
}

void G::SetSpriteColors(ArrayOf<VE::Color32> dest, int32_t offset, int32_t numVertices, VE::Color c, bool premulAlpha)
{
    // The colour arrives by value, so multiplying it leaves the caller's colour alone. It happens
    // before the conversion to bytes, which keeps the full precision of the product.
    if (premulAlpha)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    const VE::Color32 c32(c);
    for (int32_t i = 0; i < numVertices; ++i)
        (*dest)[offset + i] = c32;
}

void G::GetSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def spriteDef)
{
    // Missing arrays give counts of zero. Plain sprites may have any number of vertices, unlike
    // the other kinds, which need a quad.
    numVertices = LengthOf(spriteDef->positions);
    numIndices = LengthOf(spriteDef->indices);
}

void G::SetSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, ArrayOf<Vector3> norm, ArrayOf<Vector4> tang,
                      int32_t offset, Def d, Vector3 scale)
{
    for (int32_t i = 0; i < LengthOf(d->positions); ++i)
        (*pos)[offset + i] = Scaled((*d->positions)[i], scale);
    for (int32_t i = 0; i < LengthOf(d->uvs); ++i)
        (*uv)[offset + i] = (*d->uvs)[i];
    // Normals and tangents are written when both the caller's array and the definition's are
    // present; otherwise the caller's entries keep what they held.
    if (norm && d->normals)
        for (int32_t i = 0; i < d->normals->Length(); ++i)
            (*norm)[offset + i] = (*d->normals)[i];
    if (tang && d->tangents)
        for (int32_t i = 0; i < d->tangents->Length(); ++i)
            (*tang)[offset + i] = (*d->tangents)[i];
}

void G::SetSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def d)
{
    for (int32_t i = 0; i < LengthOf(d->indices); ++i)
        (*indices)[offset + i] = vStart + (*d->indices)[i];
}

void G::GetClippedSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def d)
{
    // Bounds are required as well as a quad, because the geometry fill turns its clip fractions
    // into positions through them.
    const bool quad = IsQuad(d) && HasBounds(d);
    numVertices = quad ? 4 : 0;
    numIndices = quad ? 6 : 0;
}

void G::SetClippedSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, int32_t offset, Vector3& boundsCenter,
                             Vector3& boundsExtents, Def d, Vector3 scale, Vector2 clipBottomLeft, Vector2 clipTopRight,
                             float colliderOffsetZ, float colliderExtentZ)
{
    // The outputs are zeroed before the checks, so a definition that cannot be clipped leaves
    // known bounds and untouched arrays.
    boundsCenter = Vector3(0, 0, 0);
    boundsExtents = Vector3(0, 0, 0);
    if (!IsQuad(d) || !HasBounds(d))
        return;
    const Vector3 uc = (*d->untrimmedBoundsData)[0], us = (*d->untrimmedBoundsData)[1];
    // Clip fractions refer to the untrimmed rectangle, the image with its transparent border. They
    // are first turned into local x and y positions within it.
    const Vector3 umin = uc - us * 0.5f, umax = uc + us * 0.5f;
    const float x0 = VE::Mathf::Lerp(umin.x, umax.x, clipBottomLeft.x);
    const float x1 = VE::Mathf::Lerp(umin.x, umax.x, clipTopRight.x);
    const float y0 = VE::Mathf::Lerp(umin.y, umax.y, clipBottomLeft.y);
    const float y1 = VE::Mathf::Lerp(umin.y, umax.y, clipTopRight.y);
    const Vector3 tc = (*d->boundsData)[0], size = (*d->boundsData)[1];
    const Vector3 tmin = tc - size * 0.5f;
    // Those positions then become fractions of the trimmed quad, clamped to it. With a quad 2 wide
    // centred in an untrimmed width of 4, a right clip of 0.2 lies at -1.2, left of the quad's
    // edge at -1, so its fraction of -0.1 becomes 0 and the quad collapses.
    const Vector2 f(VE::Mathf::Clamp01((x0 - tmin.x) / size.x), VE::Mathf::Clamp01((y0 - tmin.y) / size.y));
    const Vector2 g(VE::Mathf::Clamp01((x1 - tmin.x) / size.x), VE::Mathf::Clamp01((y1 - tmin.y) / size.y));
    Vector3 low, high;
    WriteClippedQuad(d, pos, uv, offset, scale, f, g, Vector3(0, 0, 0), &low, &high);
    // The bounds follow the clipped and scaled quad in x and y, while the depth values are passed
    // through without scaling.
    boundsCenter = Vector3(low.x + (high.x - low.x) * 0.5f, low.y + (high.y - low.y) * 0.5f, colliderOffsetZ);
    boundsExtents = Vector3((high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, colliderExtentZ);
}

void G::SetClippedSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def d)
{
    if (!IsQuad(d))
        return;
    // Fixed triangles for the lower-left, lower-right, upper-left, upper-right order that
    // WriteClippedQuad writes; the definition's own index list is not consulted.
    const int32_t quad[6] = {0, 3, 1, 2, 3, 0};
    for (int32_t i = 0; i < 6; ++i)
        (*indices)[offset + i] = vStart + quad[i];
}

void G::SetSpriteVertexNormals(ArrayOf<Vector3> pos, Vector3 pMin, Vector3 pMax, ArrayOf<Vector3> defNormals,
                               ArrayOf<Vector4> defTangents, ArrayOf<Vector3> normals, ArrayOf<Vector4> tangents)
{
    // Blending needs one value for each corner of the quad, so any other number of normals or
    // tangents switches that output off.
    const bool withNormals = LengthOf(defNormals) == 4;
    const bool withTangents = LengthOf(defTangents) == 4;
    for (int32_t i = 0; i < LengthOf(pos); ++i)
    {
        const Vector3 p = (*pos)[i];
        // The vertex's place within the rectangle as fractions of its width and height. pMin and
        // pMax must differ in both x and y, as their differences are divisors.
        const float u = (p.x - pMin.x) / (pMax.x - pMin.x);
        const float v = (p.y - pMin.y) / (pMax.y - pMin.y);
        // Bilinear weights in the quad's corner order, adding up to 1. The middle of the rectangle
        // gives 0.25 each, and a corner gives 1 for its own value alone. Sums are stored without
        // normalising them.
        const float w[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
        // The output may be null or shorter than the positions; vertices beyond its end are
        // skipped.
        if (withNormals && i < LengthOf(normals))
        {
            Vector3 n(0, 0, 0);
            for (int32_t k = 0; k < 4; ++k)
                n = n + (*defNormals)[k] * w[k];
            (*normals)[i] = n;
        }
        if (withTangents && i < LengthOf(tangents))
        {
            Vector4 t(0, 0, 0, 0);
            for (int32_t k = 0; k < 4; ++k)
                t = t + (*defTangents)[k] * w[k];
            (*tangents)[i] = t;
        }
    }
}

void G::GetSlicedSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def d, bool borderOnly)
{
    const bool quad = IsQuad(d);
    numVertices = quad ? 16 : 0;
    // Nine cells of six indices make 54, and dropping the centre cell leaves 48. All sixteen
    // vertices are written either way.
    numIndices = quad ? (borderOnly ? 48 : 54) : 0;
}

void G::SetSlicedSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, int32_t offset, Vector3& boundsCenter,
                            Vector3& boundsExtents, Def d, Vector3 scale, Vector2 dimensions, Vector2 borderBottomLeft,
                            Vector2 borderTopRight, Anchor anchor, float colliderOffsetZ, float colliderExtentZ)
{
    boundsCenter = Vector3(0, 0, 0);
    boundsExtents = Vector3(0, 0, 0);
    if (!IsQuad(d))
        return;
    const float dx = (*d->positions)[1].x - (*d->positions)[0].x;
    const float dy = (*d->positions)[2].y - (*d->positions)[0].y;
    // Borders are fractions of the definition's own quad, so they keep their size whatever the
    // dimensions: 0.125 of a quad 32 wide is 4 units. The dimensions stretch only the cells
    // between them.
    const float left = borderBottomLeft.x * dx, right = borderTopRight.x * dx;
    const float bottom = borderBottomLeft.y * dy, top = borderTopRight.y * dy;
    const float w = dimensions.x * d->texelSize.x, h = dimensions.y * d->texelSize.y;
    // The anchor shift is cut to whole texels before conversion to local units. A width of 33
    // centred gives -16, so the sprite spans -16 to 17 rather than -16.5 to 16.5.
    float ax = 0, ay = 0;
    if (Column(anchor) == 1)
        ax = -std::trunc(dimensions.x * 0.5f);
    else if (Column(anchor) == 2)
        ax = -std::trunc(dimensions.x);
    if (Row(anchor) == 1)
        ay = -std::trunc(dimensions.y * 0.5f);
    else if (Row(anchor) == 2)
        ay = -std::trunc(dimensions.y);
    const Vector3 origin(ax * d->texelSize.x, ay * d->texelSize.y, 0);
    boundsCenter = Vector3(scale.x * (w * 0.5f + origin.x), scale.y * (h * 0.5f + origin.y), colliderOffsetZ);
    boundsExtents = Vector3(scale.x * w * 0.5f, scale.y * h * 0.5f, colliderExtentZ);
    const float xs[4] = {0, left, w - right, w};
    const float ys[4] = {0, bottom, h - top, h};
    const Vector2 u0 = (*d->uvs)[0];
    // Texture coordinates follow the two edge vectors from corner 0 instead of separate u and v
    // ranges, so an image stored turned in the atlas needs no special case.
    const Vector2 udx = (*d->uvs)[1] - u0, udy = (*d->uvs)[2] - u0;
    // These fractions pair with xs and ys: entry 1 is the inner edge of the left or bottom border,
    // entry 2 that of the right or top one.
    const float fu[4] = {0, borderBottomLeft.x, 1 - borderTopRight.x, 1};
    const float fv[4] = {0, borderBottomLeft.y, 1 - borderTopRight.y, 1};
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 4; ++i)
        {
            const int32_t k = offset + 4 * j + i;
            (*pos)[k] = Vector3((origin.x + xs[i]) * scale.x, (origin.y + ys[j]) * scale.y, 0);
            (*uv)[k] = (u0 + udy * fv[j]) + udx * fu[i];
        }
}

void G::SetSlicedSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def d, bool borderOnly)
{
    if (!IsQuad(d))
        return;
    const int32_t n = borderOnly ? 48 : 54;
    for (int32_t i = 0; i < n; ++i)
        (*indices)[offset + i] = vStart + kSlicedTable[i];
}

void G::GetTiledSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def d, Vector2 dimensions)
{
    int32_t nx, ny;
    // Passing null for anything but a quad makes both counts zero, and the limit in TileCounts
    // keeps the products below far from overflow.
    TileCounts(IsQuad(d) ? d : nullptr, dimensions, nx, ny);
    numVertices = nx * ny * 4;
    numIndices = nx * ny * 6;
}

void G::SetTiledSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, int32_t offset, Vector3& boundsCenter,
                           Vector3& boundsExtents, Def d, Vector3 scale, Vector2 dimensions, Anchor anchor,
                           float colliderOffsetZ, float colliderExtentZ)
{
    boundsCenter = Vector3(0, 0, 0);
    boundsExtents = Vector3(0, 0, 0);
    if (!IsQuad(d))
        return;
    int32_t nx, ny;
    // Must see the same dimensions as the description call, since the caller's arrays were sized
    // from those counts.
    TileCounts(d, dimensions, nx, ny);
    const Vector2 total(scale.x * dimensions.x * d->texelSize.x, scale.y * dimensions.y * d->texelSize.y);
    const Vector2 tol(0.1f * d->texelSize.x * scale.x, 0.1f * d->texelSize.y * scale.y);
    Vector3 anchorAt(0, 0, 0);
    if (Column(anchor) == 1)
        anchorAt.x = -total.x * 0.5f;
    else if (Column(anchor) == 2)
        anchorAt.x = -total.x;
    if (Row(anchor) == 1)
        anchorAt.y = -total.y * 0.5f;
    else if (Row(anchor) == 2)
        anchorAt.y = -total.y;
    // Subtracting the scaled corner 0 puts the lower-left corner of the first tile exactly on the
    // anchored corner, wherever the definition has its own origin.
    const Vector3 origin = anchorAt - Scaled((*d->positions)[0], scale);
    boundsCenter = Vector3(anchorAt.x + total.x * 0.5f, anchorAt.y + total.y * 0.5f, colliderOffsetZ);
    boundsExtents = Vector3(total.x * 0.5f, total.y * 0.5f, colliderExtentZ);
    // The bounds hold also for a rectangle without tiles (one with no width keeps its
    // height and the collider's depth).
    if (ny < 1 || nx < 1)
        return;
    // Having at least one tile implies that the untrimmed bounds were present, so entry 1 can be
    // read. Tiles are spaced by this untrimmed size, which keeps transparent borders between the
    // images.
    const Vector3 tile = Scaled((*d->untrimmedBoundsData)[1], scale);
    int32_t k = offset;
    float y = 0;
    for (int32_t row = 0; row < ny; ++row)
    {
        const float yn = y + tile.y;
        // A row that ends within the total height plus the tolerance is drawn whole; otherwise it
        // keeps the remainder. Absolute values let a negative scale, which makes both lengths
        // negative, compare correctly.
        const float fy = std::fabs(yn) <= std::fabs(total.y) + tol.y ? 1.0f : std::fmod(total.y, tile.y) / tile.y;
        float x = 0;
        for (int32_t col = 0; col < nx; ++col)
        {
            const float xn = x + tile.x;
            // At a width of 80 with tiles of 32, the third column would end at 96, so it is cut to
            // 16 / 32 = 0.5. At 63.95 the second ends at 64, within a tenth of a texel, and stays
            // whole.
            const float fx = std::fabs(xn) <= std::fabs(total.x) + tol.x ? 1.0f : std::fmod(total.x, tile.x) / tile.x;
            const Vector3 base = Vector3(x, y, 0) + origin;
            // Whole tiles take the definition's positions and coordinates directly; a tile cut on
            // either axis goes through the clipping rule from its lower-left corner.
            if (fx == 1.0f && fy == 1.0f)
                for (int32_t m = 0; m < 4; ++m)
                {
                    (*pos)[k + m] = base + Scaled((*d->positions)[m], scale);
                    (*uv)[k + m] = (*d->uvs)[m];
                }
            else
                WriteClippedQuad(d, pos, uv, k, scale, Vector2(0, 0), Vector2(fx, fy), base, nullptr, nullptr);
            k += 4;
            x = xn;
        }
        y = yn;
    }
}

void G::SetTiledSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def d, Vector2 dimensions)
{
    int32_t numVertices, numIndices;
    // The count comes from the same function the caller sized its arrays with, so the loop ends
    // exactly at the last tile.
    GetTiledSpriteGeomDesc(numVertices, numIndices, d, dimensions);
    if (LengthOf(d->indices) < 6)
        return;
    // The first six indices of the definition are repeated, moved on by four vertices a tile: tile
    // 2 starts at vStart + 8.
    for (int32_t t = 0; 6 * t < numIndices; ++t)
        for (int32_t m = 0; m < 6; ++m)
            (*indices)[offset + 6 * t + m] = vStart + 4 * t + (*d->indices)[m];
}
} // namespace game

using namespace objrt::attrs;

// The class is registered as abstract and sealed because it has static members only; the box
// tables are exposed as static fields.
OBJRT_REGISTER(game::sk2dSpriteGeomGen, "", "sk2dSpriteGeomGen")
{
    using T = game::sk2dSpriteGeomGen;
    c.Abstract();
    c.Sealed();
    c.Statics();
    c.StaticField("boxIndicesBack", &T::Statics::boxIndicesBack, Public);
    c.StaticField("boxIndicesFwd", &T::Statics::boxIndicesFwd, Public);
    c.StaticField("boxUnitVertices", &T::Statics::boxUnitVertices, Public);
    c.StaticField("boxScaleMatrix", &T::Statics::boxScaleMatrix, Public);
    c.Method("GetAnchorOffset", &T::GetAnchorOffset);
    c.Method("SetBoxMeshData", &T::SetBoxMeshData);
    c.Method("SetSpriteDefinitionMeshData", &T::SetSpriteDefinitionMeshData);
    c.Method("SetSpriteColors", &T::SetSpriteColors);
    c.Method("GetSpriteGeomDesc", &T::GetSpriteGeomDesc);
    c.Method("SetSpriteGeom", &T::SetSpriteGeom);
    c.Method("SetSpriteIndices", &T::SetSpriteIndices);
    c.Method("GetClippedSpriteGeomDesc", &T::GetClippedSpriteGeomDesc);
    c.Method("SetClippedSpriteGeom", &T::SetClippedSpriteGeom);
    c.Method("SetClippedSpriteIndices", &T::SetClippedSpriteIndices);
    c.Method("SetSpriteVertexNormals", &T::SetSpriteVertexNormals);
    c.Method("GetSlicedSpriteGeomDesc", &T::GetSlicedSpriteGeomDesc);
    c.Method("SetSlicedSpriteGeom", &T::SetSlicedSpriteGeom);
    c.Method("SetSlicedSpriteIndices", &T::SetSlicedSpriteIndices);
    c.Method("GetTiledSpriteGeomDesc", &T::GetTiledSpriteGeomDesc);
    c.Method("SetTiledSpriteGeom", &T::SetTiledSpriteGeom);
    c.Method("SetTiledSpriteIndices", &T::SetTiledSpriteIndices);
}
