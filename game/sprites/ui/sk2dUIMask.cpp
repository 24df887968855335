/*
 * Builds a flat rectangular mesh that stands in front of its object at local z of -depth, with an
 * optional thin box collider on the same plane. Anchor, size and depth are the inputs. Build turns
 * them into the mesh and collider, so a change to them shows only after Build runs again.
 * ReshapeBounds changes the size, moves the object to suit and then rebuilds. The mesh lives in
 * the object's mesh filter, where Build refills it and OnDestroy frees it.
 */
#include "game/sprites/ui/sk2dUIMask.h"

#include "api/Gizmos.h"
#include "api/Transform.h"
#include "api/values/Mathf.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
// The engine's own conversion is false for a null ref and also for an object already destroyed,
// which a plain null test would let through.
bool Alive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// The fraction of the rectangle at the anchor point, lower-left (0, 0).
VE::Vector2 AnchorFraction(sk2dBaseSprite::Anchor a)
{
    switch (a)
    {
    case sk2dBaseSprite::Anchor::LowerCenter: return {0.5f, 0};
    case sk2dBaseSprite::Anchor::LowerRight: return {1, 0};
    case sk2dBaseSprite::Anchor::MiddleLeft: return {0, 0.5f};
    case sk2dBaseSprite::Anchor::MiddleCenter: return {0.5f, 0.5f};
    case sk2dBaseSprite::Anchor::MiddleRight: return {1, 0.5f};
    case sk2dBaseSprite::Anchor::UpperLeft: return {0, 1};
    case sk2dBaseSprite::Anchor::UpperCenter: return {0.5f, 1};
    case sk2dBaseSprite::Anchor::UpperRight: return {1, 1};
    // Lower-left, the one corner without a case, ends here along with unlisted values.
    default: return {0, 0};
    }
}
} // namespace

void sk2dUIMask::Statics::Init(Statics& s)
{
    // These arrays are shared by all masks, as only the vertices depend on a mask's settings. The
    // uv order must match the corner order in FillMesh: lower-left, lower-right, upper-left,
    // upper-right.
    s.uv = objrt::Array<Vector2>::New(4);
    (*s.uv)[0] = Vector2(0, 0);
    (*s.uv)[1] = Vector2(1, 0);
    (*s.uv)[2] = Vector2(0, 1);
    (*s.uv)[3] = Vector2(1, 1);
    // The sprite kit's quad winding: the triangles face -z, toward UI cameras looking along +z.
    s.indices = objrt::Array<int32_t>::New(6);
    const int32_t quad[6] = {0, 3, 1, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        (*s.indices)[i] = quad[i];
}

void sk2dUIMask::ctor()
{
    VE::RiziBehaviour::ctor();
    anchor = Anchor::MiddleCenter;
    size = Vector2(1, 1);
    depth = 1;
    createBoxCollider = true;
}

// Looks the component up again when the cached one is missing or destroyed. The result can still
// be null if the object has none.
Ref<VE::MeshFilter> sk2dUIMask::get_ThisMeshFilter()
{
    if (!Alive(_thisMeshFilter))
        _thisMeshFilter = get_gameObject()->GetComponent<VE::MeshFilter>();
    return _thisMeshFilter;
}

Ref<VE::BoxCollider> sk2dUIMask::get_ThisBoxCollider()
{
    if (!Alive(_thisBoxCollider))
        _thisBoxCollider = get_gameObject()->GetComponent<VE::BoxCollider>();
    return _thisBoxCollider;
}

// Lower-left corner relative to the object's origin. Size (4, 2) with a centred anchor gives (-2,
// -1).
VE::Vector3 sk2dUIMask::AnchorOffset() const
{
    const VE::Vector2 f = AnchorFraction(anchor);
    return Vector3(-f.x * size.x, -f.y * size.y, 0);
}

// Vertices go in before the triangles that index them. The bounds are set flat at z 0, not at
// -depth, so callers take only x and y from them.
Ref<VE::Mesh> sk2dUIMask::FillMesh(Ref<VE::Mesh> mesh)
{
    const Vector3 o = AnchorOffset();
    const float w = size.x, h = size.y;
    auto vertices = objrt::Array<Vector3>::New(4);
    (*vertices)[0] = o + Vector3(0, 0, -depth);
    (*vertices)[1] = o + Vector3(w, 0, -depth);
    (*vertices)[2] = o + Vector3(0, h, -depth);
    (*vertices)[3] = o + Vector3(w, h, -depth);
    Statics& st = S();
    mesh->set_vertices(vertices);
    mesh->set_uv(st.uv);
    mesh->set_triangles(st.indices);
    VE::Bounds b;
    b.SetMinMax(o, o + Vector3(w, h, 0));
    mesh->set_bounds(b);
    return mesh;
}

void sk2dUIMask::Build()
{
    Ref<VE::MeshFilter> filter = get_ThisMeshFilter();
    Ref<VE::Mesh> mesh = filter->get_sharedMesh();
    if (!Alive(mesh))
    {
        mesh = objrt::New<VE::Mesh>();
        // DontSave keeps the generated mesh out of saved scenes, and scene loads do not clear it,
        // hence the explicit Destroy in OnDestroy.
        mesh->set_hideFlags(VE::HideFlags::DontSave);
        filter->set_mesh(FillMesh(mesh));
    }
    else
        FillMesh(mesh);
    // With the flag off, a box collider already on the object is removed, even one that Build did
    // not add.
    if (createBoxCollider)
    {
        Ref<VE::BoxCollider> box = get_ThisBoxCollider();
        if (!Alive(box))
            box = _thisBoxCollider = get_gameObject()->AddComponent<VE::BoxCollider>();
        const VE::Bounds b = mesh->get_bounds();
        box->set_center(Vector3(b.get_center().x, b.get_center().y, -depth));
        // Extents are half sizes, so they are doubled. The box is a thin slab lying on the quad.
        box->set_size(Vector3(2 * b.get_extents().x, 2 * b.get_extents().y, 0.0002f));
    }
    else if (Ref<VE::BoxCollider> box = get_ThisBoxCollider(); Alive(box))
        VE::Object::Destroy(box);
}

// dMin and dMax are local shifts of the lower-left and upper-right corners. The origin moves so
// that the anchor keeps its place within the new rectangle. Size (4, 2), centred, with dMax (2, 0,
// 0): the width becomes 6, newMin.x is -3 and offset.x is -2 + 0 + 3 = 1, so the left edge stays
// at -2 and the right one goes from 2 to 4.
void sk2dUIMask::ReshapeBounds(Vector3 dMin, Vector3 dMax)
{
    const Vector3 oldSize(size.x, size.y, 0);
    const VE::Vector2 f = AnchorFraction(anchor);
    const Vector3 oldMin(-f.x * oldSize.x, -f.y * oldSize.y, 0);
    const Vector3 newSize = oldSize + dMax - dMin;
    Vector3 newMin(0, 0, 0);
    // A zero old size would divide by zero, so that axis takes 0.
    newMin.x = VE::Mathf::Approximately(oldSize.x, 0) ? 0 : oldMin.x * newSize.x / oldSize.x;
    newMin.y = VE::Mathf::Approximately(oldSize.y, 0) ? 0 : oldMin.y * newSize.y / oldSize.y;
    const Vector3 offset = oldMin + dMin - newMin;
    Ref<VE::Transform> t = get_transform();
    // TransformPoint applies the object's rotation and scale to the local offset.
    t->set_position(t->TransformPoint(offset));
    size = Vector2(newSize.x, newSize.y);
    Build();
}

void sk2dUIMask::OnDestroy()
{
    // The filter may already be gone during teardown, so both it and the mesh are tested.
    if (Ref<VE::MeshFilter> filter = get_ThisMeshFilter(); Alive(filter))
        if (Ref<VE::Mesh> mesh = filter->get_sharedMesh(); Alive(mesh))
            VE::Object::Destroy(mesh);
}

void sk2dUIMask::OnDrawGizmosSelected()
{
    Ref<VE::MeshFilter> filter = get_ThisMeshFilter();
    Ref<VE::Mesh> mesh = Alive(filter) ? filter->get_sharedMesh() : nullptr;
    if (!Alive(mesh))
        return;
    VE::Gizmos::set_matrix(get_transform()->get_localToWorldMatrix());
    const VE::Bounds b = mesh->get_bounds();
    // Slightly beyond the quad, so the cube's face does not coincide with it. Depth 1 gives a cube
    // from z -1.001 to 0.
    const float z = -depth * 1.001f;
    const Vector3 center(b.get_center().x, b.get_center().y, z * 0.5f);
    const Vector3 extent(2 * b.get_extents().x, 2 * b.get_extents().y, z < 0 ? -z : z);
    VE::Gizmos::set_color(VE::Color(56 / 255.0f, 146 / 255.0f, 227 / 255.0f, 96 / 255.0f));
    VE::Gizmos::DrawCube(center, extent);
    VE::Gizmos::set_color(VE::Color(22 / 255.0f, 145 / 255.0f, 1.0f, 1.0f));
    VE::Gizmos::DrawWireCube(center, extent);
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIMask, "", "sk2dUIMask")
{
    using T = game::sk2dUIMask;
    c.Statics();
    c.StaticField("uv", &T::Statics::uv, Private);
    c.StaticField("indices", &T::Statics::indices, Private);
    c.Field("anchor", &T::anchor, Public);
    c.Field("size", &T::size, Public);
    c.Field("depth", &T::depth, Public);
    c.Field("createBoxCollider", &T::createBoxCollider, Public);
    // The cached components are not serialized; the getters find them again after a load.
    c.Field("_thisMeshFilter", &T::_thisMeshFilter, Private | NotSerialized);
    c.Field("_thisBoxCollider", &T::_thisBoxCollider, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_ThisMeshFilter", &T::get_ThisMeshFilter);
    c.Method("get_ThisBoxCollider", &T::get_ThisBoxCollider);
    c.Method("Build", &T::Build);
    c.Method("ReshapeBounds", &T::ReshapeBounds);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("OnDrawGizmosSelected", &T::OnDrawGizmosSelected, Private);
}
