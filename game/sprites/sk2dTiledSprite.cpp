/*
 * Fills a rectangle, given in texels, with repeated copies of a sprite, through a mesh that the
 * component makes in Awake and destroys in OnDestroy. Build is the centre: it sizes the arrays for
 * the current definition and dimensions, fills them, uploads them, then brings the collider and
 * the material up to date. A colour change reuses the arrays of the last Build and uploads colours
 * alone. The geometry step writes boundsCenter and boundsExtents, which the collider is sized
 * from, so geometry has to come first. The block at the end registers the type with the runtime.
 */
#include "game/sprites/sk2dTiledSprite.h"

#include "api/Transform.h"
#include "api/values/Mathf.h"
#include "game/sprites/sk2dSpriteGeomGen.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using Vector4 = VE::Vector4;
using G = sk2dSpriteGeomGen;

namespace
{
// Null counts as empty, which lets callers read an optional array without a test of their own.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

// Compares the squared distance with about 1e-10, so vectors less than about 1e-5 apart count as
// equal. A difference of 0.001 gives 1e-6 and counts as a change, and so does a NaN, since the
// comparison is then false.
bool SameVector(Vector2 a, Vector2 b)
{
    const Vector2 d = a - b;
    return d.x * d.x + d.y * d.y < 9.99999944e-11f;
}
} // namespace

void sk2dTiledSprite::ctor()
{
    // Base defaults go first, so that the two values below have the last word.
    sk2dBaseSprite::ctor();
    _dimensions = Vector2(50, 50);
    _anchor = Anchor::LowerLeft;
}

void sk2dTiledSprite::set_dimensions(Vector2 value)
{
    if (SameVector(value, _dimensions))
        return;
    _dimensions = value;
    // Vertices before collider: UpdateCollider reads the bounds that the geometry step leaves
    // behind.
    UpdateVertices();
    UpdateCollider();
}

void sk2dTiledSprite::set_anchor(Anchor value)
{
    if (value == _anchor)
        return;
    _anchor = value;
    UpdateVertices();
    UpdateCollider();
}

void sk2dTiledSprite::set_CreateBoxCollider(bool value)
{
    if (value == static_cast<bool>(_createBoxCollider))
        return;
    _createBoxCollider = value;
    // After switching off, this call does nothing, so a box collider that is already there keeps
    // its last size.
    UpdateCollider();
}

void sk2dTiledSprite::Awake()
{
    sk2dBaseSprite::Awake();
    // Made before the collection is checked, so the component has a mesh of its own even when it
    // has nothing to draw yet.
    mesh = NewOwnedMesh();
    if (!static_cast<bool>(collection))
        return;
    // An id outside the collection falls back to the first sprite: with 10 definitions, 12 and -1
    // both become 0.
    if (_spriteId < 0 || _spriteId >= collection->get_Count())
        _spriteId = 0;
    Build();
    // A collider that is already referenced is kept; the lookup just fills an empty reference.
    if (!static_cast<bool>(boxCollider))
        boxCollider = get_gameObject()->GetComponent<VE::BoxCollider>();
    if (!static_cast<bool>(boxCollider2D))
        boxCollider2D = get_gameObject()->GetComponent<VE::BoxCollider2D>();
}

void sk2dTiledSprite::OnDestroy()
{
    // A mesh made from script is not freed along with its game object, so it has to be destroyed
    // here.
    if (static_cast<bool>(mesh))
        VE::Object::Destroy(mesh);
}

// Rebuilds everything from the current definition, dimensions, anchor, scale and colour. With no
// drawable definition both counts stay 0 and def is cleared: the arrays become empty, the geometry
// steps are skipped, and the upload wipes what was drawn before.
void sk2dTiledSprite::Build()
{
    Ref<sk2dSpriteDefinition> def = CurrentDefinition();
    int32_t n = 0, m = 0;
    if (def && def->HasDrawableGeometry())
        G::GetTiledSpriteGeomDesc(n, m, def, _dimensions);
    else
        def = nullptr;
    // The null test matters when n is 0: a missing array also has length 0 and would pass the
    // comparison, leaving null arrays for the upload. Vertices and colours are only replaced here,
    // with the same n, so the length of meshUvs stands for all three.
    if (LengthOf(meshUvs) != n || !meshUvs)
    {
        meshUvs = objrt::Array<Vector2>::New(n);
        meshVertices = objrt::Array<Vector3>::New(n);
        meshColors = objrt::Array<Color32>::New(n);
    }
    // Checked apart from the vertex arrays, because the index count m is its own number.
    if (!meshIndices || meshIndices->Length() != m)
        meshIndices = objrt::Array<int32_t>::New(m);
    // Made anew on each build, and left empty when the definition carries no normals or tangents,
    // so a plain sprite skips the step below.
    meshNormals = objrt::Array<Vector3>::New(def && LengthOf(def->normals) > 0 ? n : 0);
    meshTangents = objrt::Array<Vector4>::New(def && LengthOf(def->tangents) > 0 ? n : 0);
    float offsetZ = 0, extentZ = 0.5f;
    ColliderDepth(offsetZ, extentZ);
    if (def)
    {
        G::SetTiledSpriteGeom(meshVertices, meshUvs, 0, boundsCenter, boundsExtents, def, _scale, _dimensions, _anchor,
                              offsetZ, extentZ);
        G::SetTiledSpriteIndices(meshIndices, 0, 0, def, _dimensions);
        if (LengthOf(meshNormals) > 0 || LengthOf(meshTangents) > 0)
        {
            // Reads positions 0 and 3 as the two corners of the range, so a definition that has
            // normals or tangents needs at least four positions.
            const Vector3 p0 = (*def->positions)[0], p3 = (*def->positions)[3];
            const Vector2 t = def->texelSize;
            const Vector3 pMin(p0.x * _dimensions.x * t.x * _scale.x, p0.y * _dimensions.y * t.y * _scale.y, 0);
            const Vector3 pMax(p3.x * _dimensions.x * t.x * _scale.x, p3.y * _dimensions.y * t.y * _scale.y, 0);
            G::SetSpriteVertexNormals(meshVertices, pMin, pMax, def->normals, def->tangents, meshNormals,
                                      meshTangents);
        }
    }
    G::SetSpriteColors(meshColors, 0, n, _color, collectionInst && collectionInst->premultipliedAlpha);
    SendWholeMesh(mesh, meshVertices, meshColors, meshUvs, meshNormals, meshTangents, meshIndices);
    // Comes after SetTiledSpriteGeom has written the bounds for this build; called earlier, it
    // would size the box for the previous shape.
    UpdateCollider();
    UpdateMaterial();
}

// Recolours in place: the array keeps the length of the last Build, so it still matches the vertex
// count of the mesh. Without a collection the colour is not premultiplied.
void sk2dTiledSprite::UpdateColorsImpl()
{
    // Nothing to recolour (before any build, or a rectangle without tiles): a whole build.
    if (LengthOf(meshColors) == 0)
    {
        Build();
        return;
    }
    Ref<sk2dSpriteCollectionData> c = collectionInst;
    G::SetSpriteColors(meshColors, 0, meshColors->Length(), _color, c && c->premultipliedAlpha);
    if (static_cast<bool>(mesh))
        mesh->set_colors32(meshColors);
}

void sk2dTiledSprite::UpdateMaterial()
{
    GiveRendererDefinitionMaterial();
}

void sk2dTiledSprite::UpdateCollider()
{
    if (_createBoxCollider)
        SizeBoxCollider(boundsCenter, boundsExtents);
}

// Moves the rectangle's minimum by dMin and its maximum by dMax while the anchor stays meaningful.
// Take 100 x 50 texels at texelSize 0.1, scale 1, centre anchor: size 10 x 5, oldMin.x = -5. With
// dMin.x = -2 the width becomes 12, or 120 texels, and scaledMin.x = -5 * 120 / 100 = -6. The
// offset is -5 - 2 + 6 = -1, so the object moves one unit left and spans -7 to 5: the right edge
// has not moved.
void sk2dTiledSprite::ReshapeBounds(Vector3 dMin, Vector3 dMax)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d)
        return;
    const Vector2 t = d->texelSize;
    const Vector3 s = _scale;
    const Vector3 size(_dimensions.x * t.x * s.x, _dimensions.y * t.y * s.y, 0);
    const int a = static_cast<int>(_anchor);
    // Anchors run row by row, three to a row, from the lower left: 5 gives column 2 and row 1, so
    // (1, 0.5). Values outside 0 to 8 are treated as lower left.
    const Vector2 fraction = a < 0 || a > 8 ? Vector2(0, 0) : Vector2(0.5f * (a % 3), 0.5f * (a / 3));
    const Vector3 oldMin(-fraction.x * size.x, -fraction.y * size.y, 0);
    const Vector3 newSize = size + dMax - dMin;
    // Back from units to texels, so scale and texelSize must not be zero on either axis.
    const Vector2 newDimensions(newSize.x / (s.x * t.x), newSize.y / (s.y * t.y));
    // A dimension near zero cannot be divided by; the old minimum is then practically zero as
    // well, so 0 is the right value to use.
    const Vector3 scaledMin(
        VE::Mathf::Approximately(_dimensions.x, 0.0f) ? 0.0f : oldMin.x * newDimensions.x / _dimensions.x,
        VE::Mathf::Approximately(_dimensions.y, 0.0f) ? 0.0f : oldMin.y * newDimensions.y / _dimensions.y, 0.0f);
    const Vector3 offset = oldMin + dMin - scaledMin;
    Ref<VE::Transform> transform = get_transform();
    // TransformPoint turns the local offset into a world position, which takes the object's own
    // rotation and scale and its parents into account. The z of the deltas is dropped.
    transform->set_position(transform->TransformPoint(Vector3(offset.x, offset.y, 0)));
    set_dimensions(newDimensions);
}
} // namespace game

using namespace objrt::attrs;

// Each Attr call applies to the field registered just before it, so a field and its SerializeField
// line must stay together when entries are moved.
OBJRT_REGISTER(game::sk2dTiledSprite, "", "sk2dTiledSprite")
{
    using T = game::sk2dTiledSprite;
    c.ClassAttr<VantaEngine::RequireComponent>(
        []
        {
            // The constructor takes one type and the second is set by hand, so that both a
            // MeshFilter and a MeshRenderer are required.
            auto attr = objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::MeshFilter>());
            attr->m_Type1 = objrt::TypeOf<VantaEngine::MeshRenderer>();
            return attr;
        });
    // The mesh and its arrays are not saved, since Awake and Build make them again from the
    // serialized fields below.
    c.Field("mesh", &T::mesh, Private | NotSerialized);
    c.Field("meshUvs", &T::meshUvs, Private | NotSerialized);
    c.Field("meshVertices", &T::meshVertices, Private | NotSerialized);
    c.Field("meshColors", &T::meshColors, Private | NotSerialized);
    c.Field("meshNormals", &T::meshNormals, Private | NotSerialized);
    c.Field("meshTangents", &T::meshTangents, Private | NotSerialized);
    c.Field("meshIndices", &T::meshIndices, Private | NotSerialized);
    c.Field("_dimensions", &T::_dimensions, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_anchor", &T::_anchor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_createBoxCollider", &T::_createBoxCollider, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("boundsCenter", &T::boundsCenter, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("boundsExtents", &T::boundsExtents, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("get_dimensions", &T::get_dimensions);
    c.Method("set_dimensions", &T::set_dimensions);
    c.Method("get_anchor", &T::get_anchor);
    c.Method("set_anchor", &T::set_anchor);
    c.Method("get_CreateBoxCollider", &T::get_CreateBoxCollider);
    c.Method("set_CreateBoxCollider", &T::set_CreateBoxCollider);
    c.Method("UpdateMaterial", &T::UpdateMaterial, Public | Virtual);
    c.Method("UpdateColors", &T::UpdateColors, Public | Virtual);
    c.Method("UpdateVertices", &T::UpdateVertices, Public | Virtual);
    c.Method("UpdateGeometry", &T::UpdateGeometry, Public | Virtual);
    c.Method("GetCurrentVertexCount", &T::GetCurrentVertexCount, Family | Virtual);
    c.Method("Build", &T::Build, Public | Virtual);
    c.Method("ReshapeBounds", &T::ReshapeBounds, Public | Virtual);
    c.Method("UpdateCollider", &T::UpdateCollider, Family | Virtual);
    c.Method("CreateCollider", &T::CreateCollider, Family | Virtual);
    c.Method("UpdateGeometryImpl", &T::UpdateGeometryImpl);
    c.Method("UpdateColorsImpl", &T::UpdateColorsImpl);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
