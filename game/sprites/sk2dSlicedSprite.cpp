/*
 * Builds and refreshes the meshes of two sprites: one stretched over a 4 by 4 grid of vertices
 * with fixed borders, and one quad cut down to a clip rectangle. Build allocates the arrays, fills
 * them through sk2dSpriteGeomGen and sends the whole mesh, while the Update methods refill and
 * resend one part and fall back to Build when the mesh or arrays are not there yet. SetGeometry
 * also leaves the bounds that UpdateCollider reads, so geometry has to come before the collider.
 * The end of the file registers fields, properties and methods with the object run-time.
 */
#include "game/sprites/sk2dSlicedSprite.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/sprites/sk2dSpriteGeomGen.h"
#include "objrt/text.h"

#include <cmath>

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
bool Bound(const Ref<VE::Object>& o)
{
    return static_cast<bool>(o); // bound wrappers answer without asking the engine
}

// A null array counts as length 0, so callers treat absent and empty data alike.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

// Compares the squared distance with about 1e-10, so vectors closer than about 0.00001 count as
// equal and the setters skip their rebuild. A NaN component makes the comparison false and counts
// as a change.
bool SameVector(Vector2 a, Vector2 b)
{
    const Vector2 d = a - b;
    return d.x * d.x + d.y * d.y < 9.99999944e-11f;
}

bool IsPlainQuad(const Ref<sk2dSpriteDefinition>& d)
{
    return d && LengthOf(d->positions) == 4 && !d->complexGeometry;
}

// Vertex, colour and texture arrays of `n` entries, with normals and tangents
// when the definition has them.
template <class S> void AllocateArrays(S& s, const Ref<sk2dSpriteDefinition>& d, int32_t n)
{
    s.meshUvs = objrt::Array<Vector2>::New(n);
    s.meshVertices = objrt::Array<Vector3>::New(n);
    s.meshColors = objrt::Array<VE::Color32>::New(n);
    // Without source normals or tangents the arrays are empty, not null, so the mesh can be handed
    // them unconditionally and FinishGeometry can test their length.
    s.meshNormals = objrt::Array<Vector3>::New(d && LengthOf(d->normals) > 0 ? n : 0);
    s.meshTangents = objrt::Array<Vector4>::New(d && LengthOf(d->tangents) > 0 ? n : 0);
}

// Normals over the generated rectangle, then every vertex at the origin for a
// definition the fixed layouts cannot draw.
void FinishGeometry(const Ref<sk2dSpriteDefinition>& d, const Ref<objrt::Array<Vector3>>& vertices,
                    const Ref<objrt::Array<Vector3>>& normals, const Ref<objrt::Array<Vector4>>& tangents)
{
    // The first and last vertices serve as opposite corners of the rectangle, so this has to run
    // before the loop below moves vertices to the origin.
    if (d && (LengthOf(normals) > 0 || LengthOf(tangents) > 0) && LengthOf(vertices) > 0)
        G::SetSpriteVertexNormals(vertices, (*vertices)[0], (*vertices)[vertices->Length() - 1], d->normals,
                                  d->tangents, normals, tangents);
    if (!IsPlainQuad(d))
        for (int32_t i = 0; i < LengthOf(vertices); ++i)
            (*vertices)[i] = Vector3(0, 0, 0);
}

// The vertex streams of the mesh, then its bounds from them moved to the
// sprite's sorting depth.
template <class S> void SendVertices(S& s, int32_t renderLayer)
{
    // Triangles and colours are not resent: the vertex count is fixed at 16 or 4, so those already
    // in the mesh still fit.
    s.mesh->set_vertices(s.meshVertices);
    s.mesh->set_uv(s.meshUvs);
    s.mesh->set_normals(s.meshNormals);
    s.mesh->set_tangents(s.meshTangents);
    // Recalculation reads the new positions and overwrites the bounds, so it comes after
    // set_vertices and before the depth adjustment, which would otherwise be lost.
    s.mesh->RecalculateBounds();
    s.mesh->set_bounds(sk2dBaseSprite::AdjustedMeshBounds(s.mesh->get_bounds(), renderLayer));
}
} // namespace

void sk2dSlicedSprite::ctor()
{
    sk2dBaseSprite::ctor();
    // Dimensions count texels: the size in local units is dimension * texelSize * scale, so 50 at
    // a texel size of 0.02 and scale 1 is 1 unit.
    _dimensions = Vector2(50, 50);
    _anchor = Anchor::LowerLeft;
    borderTop = borderBottom = borderLeft = borderRight = 0.2f;
}

void sk2dSlicedSprite::set_dimensions(Vector2 value)
{
    if (SameVector(value, _dimensions))
        return;
    _dimensions = value;
    UpdateVertices();
    UpdateCollider();
}

void sk2dSlicedSprite::set_anchor(Anchor value)
{
    if (value == _anchor)
        return;
    _anchor = value;
    UpdateVertices();
    UpdateCollider();
}

// Leaving out the middle changes the triangles but not the 16 vertices, so only the indices are
// resent.
void sk2dSlicedSprite::set_BorderOnly(bool value)
{
    if (value == static_cast<bool>(_borderOnly))
        return;
    _borderOnly = value;
    UpdateIndices();
}

// Compares exactly, without the tolerance of SameVector. The border fields are public as well;
// writing one directly leaves the mesh as it is until the next vertex update.
void sk2dSlicedSprite::SetBorder(float left, float bottom, float right, float top)
{
    if (left == borderLeft && bottom == borderBottom && right == borderRight && top == borderTop)
        return;
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
    UpdateVertices();
}

// Switching on sizes the collider at once from the last computed bounds. Switching off just ends
// the resizing, since UpdateCollider then does nothing.
void sk2dSlicedSprite::set_CreateBoxCollider(bool value)
{
    if (value == static_cast<bool>(_createBoxCollider))
        return;
    _createBoxCollider = value;
    UpdateCollider();
}

// Without a mesh there is nothing to send, and the change is not lost: Build makes its indices
// from the current _borderOnly.
void sk2dSlicedSprite::UpdateIndices()
{
    if (!Bound(mesh))
        return;
    SetIndices();
    mesh->set_triangles(meshIndices);
}

void sk2dSlicedSprite::SetColors(ArrayOf<Color32> dest)
{
    G::SetSpriteColors(dest, 0, 16, _color, Bound(collectionInst) && collectionInst->premultipliedAlpha);
}

// Fills the given arrays but writes normals and tangents to the member arrays, so AllocateArrays
// must have run first.
void sk2dSlicedSprite::SetGeometry(ArrayOf<Vector3> vertices, ArrayOf<Vector2> uvs)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    float offsetZ, extentZ;
    ColliderDepth(offsetZ, extentZ);
    // Without a definition boundsCenter and boundsExtents keep their last values, while
    // FinishGeometry still collapses the vertices to the origin.
    if (d)
        G::SetSlicedSpriteGeom(vertices, uvs, 0, boundsCenter, boundsExtents, d, _scale, _dimensions,
                               Vector2(borderLeft, borderBottom), Vector2(borderRight, borderTop), _anchor, offsetZ,
                               extentZ);
    FinishGeometry(d, vertices, meshNormals, meshTangents);
}

void sk2dSlicedSprite::SetIndices()
{
    // A 4 by 4 grid has nine cells of two triangles, 9 * 6 = 54 indices; without the middle cell 8
    // * 6 = 48 remain.
    meshIndices = objrt::Array<int32_t>::New(_borderOnly ? 48 : 54);
    if (Ref<sk2dSpriteDefinition> d = CurrentDefinition())
        G::SetSlicedSpriteIndices(meshIndices, 0, 0, d, _borderOnly);
}

void sk2dSlicedSprite::Awake()
{
    sk2dBaseSprite::Awake();
    // The mesh must exist before Build sends data to it. Colliders already assigned are kept; the
    // others are looked up on the game object.
    mesh = NewOwnedMesh();
    if (!Bound(boxCollider))
        boxCollider = get_gameObject()->GetComponent<VE::BoxCollider>();
    if (!Bound(boxCollider2D))
        boxCollider2D = get_gameObject()->GetComponent<VE::BoxCollider2D>();
    if (Bound(collection))
    {
        // An id outside the collection falls back to the first sprite: with five sprites both -1
        // and 5 become 0.
        if (_spriteId < 0 || _spriteId >= collection->get_Count())
            _spriteId = 0;
        Build();
    }
}

void sk2dSlicedSprite::Build()
{
    // The upgrade rewrites dimensions, anchor and scale, which SetGeometry reads, so it must come
    // first. If it finds no usable bounds, legacyMode stays set and the next Build tries again.
    if (legacyMode)
        PermanentUpgradeLegacyMode();
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    AllocateArrays(*this, d, 16);
    SetIndices();
    SetGeometry(meshVertices, meshUvs);
    SetColors(meshColors);
    SendWholeMesh(mesh, meshVertices, meshColors, meshUvs, meshNormals, meshTangents, meshIndices);
    UpdateCollider();
    UpdateMaterial();
}

// Reuses the arrays of the last Build, so normals and tangents keep the lengths chosen there.
// Build sends everything itself, hence the early return.
void sk2dSlicedSprite::UpdateVertices()
{
    if (LengthOf(meshVertices) == 0 || !Bound(mesh))
    {
        Build();
        return;
    }
    SetGeometry(meshVertices, meshUvs);
    SendVertices(*this, renderLayer);
    UpdateCollider();
}

void sk2dSlicedSprite::UpdateColors()
{
    if (LengthOf(meshColors) == 0 || !Bound(mesh))
    {
        Build();
        return;
    }
    SetColors(meshColors);
    mesh->set_colors32(meshColors);
}

// Relies on the bounds left by the last SetGeometry.
void sk2dSlicedSprite::UpdateCollider()
{
    if (_createBoxCollider)
        SizeBoxCollider(boundsCenter, boundsExtents);
}

// True when the difference is under 1% of scale: 0.498 against 0.5 at scale 1 gives 0.002 and
// matches, 0.48 gives 0.02 and does not. A scale of 0 yields infinity or NaN, so it never matches.
bool sk2dSlicedSprite::NearEnough(float value, float compValue, float scale)
{
    return std::fabs(std::fabs(value - compValue) / scale) < 0.01f;
}

// Converts a sprite sized by its scale into one sized by dimensions and anchor. The anchor is
// inferred from where the centre of the untrimmed bounds lies relative to the origin. For a size
// of (2, 1) and a centre of (1, 0.5) the third column matches in x and its last test in y, giving
// LowerLeft.
void sk2dSlicedSprite::PermanentUpgradeLegacyMode()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d || LengthOf(d->untrimmedBoundsData) < 2)
        return;
    // Entry 0 is the centre of the bounds and entry 1 their full size.
    const Vector3 c = (*d->untrimmedBoundsData)[0], z = (*d->untrimmedBoundsData)[1];
    auto near = &sk2dSlicedSprite::NearEnough;
    struct Column
    {
        float x;
        Anchor upper, middle, lower;
    };
    // A centre half a width left of the origin means the origin is on the right edge, so that
    // column holds the right-hand anchors; the third column mirrors it.
    const Column columns[3] = {{0.0f, Anchor::UpperCenter, Anchor::MiddleCenter, Anchor::LowerCenter},
                               {-z.x * 0.5f, Anchor::UpperRight, Anchor::MiddleRight, Anchor::LowerRight},
                               {z.x * 0.5f, Anchor::UpperLeft, Anchor::MiddleLeft, Anchor::LowerLeft}};
    bool found = false;
    Anchor anchor = Anchor::MiddleCenter;
    for (const Column& col : columns)
    {
        if (!near(c.x, col.x, z.x))
            continue;
        if (near(c.y, -z.y * 0.5f, z.y))
            anchor = col.upper;
        else if (near(c.y, 0.0f, z.y))
            anchor = col.middle;
        else if (near(c.y, z.y * 0.5f, z.y))
            anchor = col.lower;
        else
            continue;
        found = true;
        break;
    }
    // A failed match is logged, but the upgrade still completes with MiddleCenter and clears
    // legacyMode, so the message does not repeat on each Build.
    if (!found)
        VE::Debug::LogError(objrt::text::Concat(
            OBJRT_STR("sk2dSlicedSprite ("), get_gameObject()->get_name(),
            OBJRT_STR(") error - Unable to determine anchor upgrading from legacy mode. Please fix this manually.")));
    _anchor = anchor;
    // Folds the old scale into the dimensions before it is reset: a width of 2 at texel size 0.02
    // and scale 1.5 gives 150, and 150 * 0.02 * 1 is again the drawn width of 3.
    _dimensions = Vector2(z.x / d->texelSize.x * _scale.x, z.y / d->texelSize.y * _scale.y);
    _scale = Vector3(1, 1, 1);
    legacyMode = false;
}

// Moves the lower left corner by dMin and the upper right by dMax, both in local units. Resizing
// happens about the anchor, so the transform is shifted to put the corners where they were asked
// for. Centred with width 2 and dMax.x = 1: the left edge is at -1, the new width 3 would put it
// at -1.5, and a shift of 0.5 brings it back to -1.
void sk2dSlicedSprite::ReshapeBounds(Vector3 dMin, Vector3 dMax)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d)
        return;
    const Vector2 t = d->texelSize;
    const Vector3 s = _scale;
    const Vector3 size(_dimensions.x * t.x * s.x, _dimensions.y * t.y * s.y, 0);
    const int a = static_cast<int>(_anchor);
    // Anchors run row by row from the lower left: 0 gives (0, 0), 4 gives (0.5, 0.5) and 8 gives
    // (1, 1). Values outside 0-8 count as lower left.
    const Vector2 fraction = a < 0 || a > 8 ? Vector2(0, 0) : Vector2(0.5f * (a % 3), 0.5f * (a / 3));
    const Vector3 oldMin(-fraction.x * size.x, -fraction.y * size.y, 0);
    const Vector3 newSize = size + dMax - dMin;
    const Vector2 newDimensions(newSize.x / (s.x * t.x), newSize.y / (s.y * t.y));
    // Where the lower left corner would land if just the dimensions changed. A dimension near zero
    // takes 0 in place of a division by zero.
    const Vector3 scaledNewMin(
        VE::Mathf::Approximately(_dimensions.x, 0.0f) ? 0.0f : newDimensions.x * oldMin.x / _dimensions.x,
        VE::Mathf::Approximately(_dimensions.y, 0.0f) ? 0.0f : newDimensions.y * oldMin.y / _dimensions.y, 0.0f);
    const Vector3 offset = oldMin + dMin - scaledNewMin;
    Ref<VE::Transform> transform = get_transform();
    // The offset is local, so TransformPoint applies the rotation and scale of the object before
    // it becomes a world position.
    transform->set_position(transform->TransformPoint(Vector3(offset.x, offset.y, 0)));
    set_dimensions(newDimensions);
}

// The mesh was created for this sprite in Awake, so it is destroyed along with it.
void sk2dSlicedSprite::OnDestroy()
{
    if (Bound(mesh))
        VE::Object::Destroy(mesh);
}

void sk2dClippedSprite::ctor()
{
    sk2dBaseSprite::ctor();
    _clipTopRight = Vector2(1, 1);
}

// A clip change goes through the full Build, which allocates new arrays each time, unlike the
// vertex update of the sliced sprite.
void sk2dClippedSprite::set_clipBottomLeft(Vector2 value)
{
    if (SameVector(value, _clipBottomLeft))
        return;
    _clipBottomLeft = value;
    Build();
    UpdateCollider();
}

void sk2dClippedSprite::set_clipTopRight(Vector2 value)
{
    if (SameVector(value, _clipTopRight))
        return;
    _clipTopRight = value;
    Build();
    UpdateCollider();
}

// The two corners are the stored state and the rectangle is derived on each read: corners (0.25,
// 0) and (0.75, 1) give position (0.25, 0) and size (0.5, 1).
VE::Rect sk2dClippedSprite::get_ClipRect()
{
    _clipRect = VE::Rect(_clipBottomLeft.x, _clipBottomLeft.y, _clipTopRight.x - _clipBottomLeft.x,
                         _clipTopRight.y - _clipBottomLeft.y);
    return _clipRect;
}

// The corners are set one after the other, so a change to both builds the mesh twice, the first
// time with the new bottom left and the old top right.
void sk2dClippedSprite::set_ClipRect(VE::Rect value)
{
    set_clipBottomLeft(Vector2(value.get_x(), value.get_y()));
    set_clipTopRight(Vector2(value.get_x() + value.get_width(), value.get_y() + value.get_height()));
}

void sk2dClippedSprite::set_CreateBoxCollider(bool value)
{
    if (value == static_cast<bool>(_createBoxCollider))
        return;
    _createBoxCollider = value;
    UpdateCollider();
}

void sk2dClippedSprite::SetColors(ArrayOf<Color32> dest)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    // Colours are written just for definitions of four positions; for others the array stays as
    // allocated.
    if (d && LengthOf(d->positions) == 4)
        G::SetSpriteColors(dest, 0, 4, _color, Bound(collectionInst) && collectionInst->premultipliedAlpha);
}

void sk2dClippedSprite::SetGeometry(ArrayOf<Vector3> vertices, ArrayOf<Vector2> uvs)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    float offsetZ, extentZ;
    ColliderDepth(offsetZ, extentZ);
    if (d)
        G::SetClippedSpriteGeom(vertices, uvs, 0, boundsCenter, boundsExtents, d, _scale, _clipBottomLeft,
                                _clipTopRight, offsetZ, extentZ);
    FinishGeometry(d, vertices, meshNormals, meshTangents);
}

void sk2dClippedSprite::Awake()
{
    sk2dBaseSprite::Awake();
    mesh = NewOwnedMesh();
    if (Bound(collection))
    {
        if (_spriteId < 0 || _spriteId >= collection->get_Count())
            _spriteId = 0;
        Build();
    }
}

void sk2dClippedSprite::Build()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    AllocateArrays(*this, d, 4);
    SetGeometry(meshVertices, meshUvs);
    SetColors(meshColors);
    // Two triangles, whatever the clip, so the update methods never need to resend them and the
    // array is not kept.
    Ref<objrt::Array<int32_t>> indices = objrt::Array<int32_t>::New(6);
    if (d)
        G::SetClippedSpriteIndices(indices, 0, 0, d);
    SendWholeMesh(mesh, meshVertices, meshColors, meshUvs, meshNormals, meshTangents, indices);
    UpdateCollider();
    UpdateMaterial();
}

// Reuses the four-vertex arrays and leaves colours and triangles in the mesh untouched.
void sk2dClippedSprite::UpdateVertices()
{
    if (LengthOf(meshVertices) == 0 || !Bound(mesh))
    {
        Build();
        return;
    }
    SetGeometry(meshVertices, meshUvs);
    SendVertices(*this, renderLayer);
}

void sk2dClippedSprite::UpdateColors()
{
    if (LengthOf(meshColors) == 0 || !Bound(mesh))
    {
        Build();
        return;
    }
    SetColors(meshColors);
    mesh->set_colors32(meshColors);
}

void sk2dClippedSprite::UpdateCollider()
{
    if (_createBoxCollider)
        SizeBoxCollider(boundsCenter, boundsExtents);
}

void sk2dClippedSprite::OnDestroy()
{
    if (Bound(mesh))
        VE::Object::Destroy(mesh);
}
} // namespace game

using namespace objrt::attrs;

namespace
{
// The mesh and its arrays are marked as not serialized because Awake and Build make them anew.
template <class T> void RegisterMeshFields(objrt::ClassBuilder<T>& c)
{
    c.template ClassAttr<VantaEngine::RequireComponent>(
        []
        {
            // The constructor takes one type, so the renderer goes into the attribute's second
            // slot; the object then needs both components.
            auto attr = objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::MeshFilter>());
            attr->m_Type1 = objrt::TypeOf<VantaEngine::MeshRenderer>();
            return attr;
        });
    c.Field("mesh", &T::mesh, Private | NotSerialized);
    c.Field("meshUvs", &T::meshUvs, Private | NotSerialized);
    c.Field("meshVertices", &T::meshVertices, Private | NotSerialized);
    c.Field("meshColors", &T::meshColors, Private | NotSerialized);
    c.Field("meshNormals", &T::meshNormals, Private | NotSerialized);
    c.Field("meshTangents", &T::meshTangents, Private | NotSerialized);
    c.Field("meshIndices", &T::meshIndices, Private | NotSerialized);
}

// Instantiated for both sprites, so a method named here must be reachable on both. Awake and
// OnDestroy are private yet registered, since the engine calls them by name.
template <class T> void RegisterSpriteOperations(objrt::ClassBuilder<T>& c)
{
    c.Property("CreateBoxCollider", &T::get_CreateBoxCollider, &T::set_CreateBoxCollider);
    c.Method("UpdateMaterial", &T::UpdateMaterial, Public | Virtual);
    c.Method("UpdateColors", &T::UpdateColors, Public | Virtual);
    c.Method("UpdateVertices", &T::UpdateVertices, Public | Virtual);
    c.Method("UpdateGeometry", &T::UpdateGeometry, Public | Virtual);
    c.Method("GetCurrentVertexCount", &T::GetCurrentVertexCount, Family | Virtual);
    c.Method("Build", &T::Build, Public | Virtual);
    c.Method("ReshapeBounds", &T::ReshapeBounds, Public | Virtual);
    c.Method("UpdateCollider", &T::UpdateCollider, Family | Virtual);
    c.Method("CreateCollider", &T::CreateCollider, Family | Virtual);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
} // namespace

OBJRT_REGISTER(game::sk2dSlicedSprite, "", "sk2dSlicedSprite")
{
    using T = game::sk2dSlicedSprite;
    RegisterMeshFields(c);
    c.Field("_dimensions", &T::_dimensions, Private);
    // An attribute applies to the field registered just before it, so the order of these lines
    // matters. SerializeField makes a private field persist.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_anchor", &T::_anchor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_borderOnly", &T::_borderOnly, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Saved with the sprite, so an upgrade stored with its new dimensions, anchor and scale is not
    // applied a second time.
    c.Field("legacyMode", &T::legacyMode, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("borderTop", &T::borderTop, Public);
    c.Field("borderBottom", &T::borderBottom, Public);
    c.Field("borderLeft", &T::borderLeft, Public);
    c.Field("borderRight", &T::borderRight, Public);
    c.Field("_createBoxCollider", &T::_createBoxCollider, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("boundsCenter", &T::boundsCenter, Private | NotSerialized);
    c.Field("boundsExtents", &T::boundsExtents, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("dimensions", &T::get_dimensions, &T::set_dimensions);
    c.Property("anchor", &T::get_anchor, &T::set_anchor);
    c.Property("BorderOnly", &T::get_BorderOnly, &T::set_BorderOnly);
    c.Method("SetBorder", &T::SetBorder);
    RegisterSpriteOperations(c);
}

OBJRT_REGISTER(game::sk2dClippedSprite, "", "sk2dClippedSprite")
{
    using T = game::sk2dClippedSprite;
    RegisterMeshFields(c);
    c.Field("_clipBottomLeft", &T::_clipBottomLeft, Public);
    c.Field("_clipTopRight", &T::_clipTopRight, Public);
    // Derived from the two corners on read, so it is not saved.
    c.Field("_clipRect", &T::_clipRect, Private | NotSerialized);
    c.Field("_createBoxCollider", &T::_createBoxCollider, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("boundsCenter", &T::boundsCenter, Private | NotSerialized);
    c.Field("boundsExtents", &T::boundsExtents, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("clipBottomLeft", &T::get_clipBottomLeft, &T::set_clipBottomLeft);
    c.Property("clipTopRight", &T::get_clipTopRight, &T::set_clipTopRight);
    c.Property("ClipRect", &T::get_ClipRect, &T::set_ClipRect);
    RegisterSpriteOperations(c);
}
