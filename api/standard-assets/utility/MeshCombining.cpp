/*
 * Merges the meshes found under an object into one mesh per material. CombineChildren::Start turns
 * each visible renderer's materials into instances, groups them by material and hands each group
 * to MeshCombineUtility::Combine. Combine first sums the sizes, then fills one vertex stream at a
 * time, and last shifts the triangle indices to the merged numbering. All these passes must visit
 * the same instances in the same order, since the running offsets are the only link between a mesh
 * and its place in the merged arrays. The registrations at the end describe the classes to the
 * object runtime by name.
 */
#include "api/standard-assets/utility/MeshCombining.h"

#include "api/Attributes.h"
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/Transform.h"

#include <System/Collections/Generic/List.h>

#include <cstdint>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;
using Instance = MeshCombineUtility::MeshInstance;

namespace
{
// A null array counts as empty, so a mesh that lacks a stream, or a null list of instances, needs
// no special case in the callers.
template <class T> int32_t LengthOf(const Ref<objrt::Array<T>>& a)
{
    return a ? a->Length() : 0;
}

// The copy of src into dst at offset, as many elements as fit.
template <class T, class F> void CopyInto(int32_t vertexcount, Ref<objrt::Array<T>> src, Ref<objrt::Array<T>> dst,
                                          int32_t& offset, F&& convert)
{
    const int32_t n = LengthOf(src), room = LengthOf(dst);
    for (int32_t i = 0; i < n; ++i)
    {
        // The sum is taken in 64 bits so that it can't wrap. Copying stops at the end of dst: 4
        // elements at offset 8 into an array of 10 fill only slots 8 and 9.
        const int64_t at = int64_t{i} + offset;
        if (at < 0 || at >= room)
            break;
        (*dst)[static_cast<int32_t>(at)] = convert((*src)[i]);
    }
    // The step is the mesh's vertex count, not the number of elements copied. A mesh of 4 vertices
    // without colours still moves the offset to 4, so the next mesh's colours land beside its own
    // positions; the slots passed over keep what the new array held.
    offset += vertexcount;
}

// Both the sizing pass and the filling passes use this one test. If one of them skipped a
// different set of instances, its offsets would no longer match the others.
bool Present(const Instance& instance)
{
    return Object::op_Implicit(instance.mesh);
}
} // namespace

// Positions go through MultiplyPoint, so the matrix's translation applies to them, unlike the
// directions below.
void MeshCombineUtility::Copy(int32_t vertexcount, Ref<objrt::Array<Vector3>> src, Ref<objrt::Array<Vector3>> dst,
                              int32_t& offset, Matrix4x4 transform)
{
    CopyInto(vertexcount, src, dst, offset, [&](Vector3 v) { return transform.MultiplyPoint(v); });
}

// The caller passes the inverse transpose of the position matrix, which keeps normals
// perpendicular under uneven scale. With x doubled, the normal (1,1,0) becomes (0.5,1,0), still at
// right angles to the surface direction (1,-1,0), which becomes (2,-1,0). The result is normalized
// because scale changes its length.
void MeshCombineUtility::CopyNormal(int32_t vertexcount, Ref<objrt::Array<Vector3>> src,
                                    Ref<objrt::Array<Vector3>> dst, int32_t& offset, Matrix4x4 transform)
{
    CopyInto(vertexcount, src, dst, offset, [&](Vector3 v) { return transform.MultiplyVector(v).get_normalized(); });
}

// Texture coordinates don't depend on where the mesh stands, so they are copied unchanged; Combine
// uses this overload for both uv and uv1.
void MeshCombineUtility::Copy(int32_t vertexcount, Ref<objrt::Array<Vector2>> src, Ref<objrt::Array<Vector2>> dst,
                              int32_t& offset)
{
    CopyInto(vertexcount, src, dst, offset, [](Vector2 v) { return v; });
}

void MeshCombineUtility::CopyColors(int32_t vertexcount, Ref<objrt::Array<Color>> src, Ref<objrt::Array<Color>> dst,
                                    int32_t& offset)
{
    CopyInto(vertexcount, src, dst, offset, [](Color c) { return c; });
}

// Only x, y and z form the direction and are transformed. w is carried over as it is, since by the
// usual convention it holds the handedness of the tangent frame.
void MeshCombineUtility::CopyTangents(int32_t vertexcount, Ref<objrt::Array<Vector4>> src,
                                      Ref<objrt::Array<Vector4>> dst, int32_t& offset, Matrix4x4 transform)
{
    CopyInto(vertexcount, src, dst, offset, [&](Vector4 t) {
        const Vector3 p = transform.MultiplyVector(Vector3(t.x, t.y, t.z)).get_normalized();
        return Vector4(p.x, p.y, p.z, t.w);
    });
}

// Builds a new mesh from the instances and leaves the sources unchanged. A null or empty list, or
// one whose meshes are all absent, gives a mesh with empty arrays.
Ref<Mesh> MeshCombineUtility::Combine(Ref<objrt::Array<Instance>> combines, bool generateStrips)
{
    const int32_t count = LengthOf(combines);
    // The merged streams are sized by the sum of the meshes' counts; a sum past what an
    // array can hold is the engine's mesh limit anyway, and is refused here.
    int64_t vertexCount = 0, triangleCount = 0;
    for (int32_t c = 0; c < count; ++c)
    {
        const Instance& instance = (*combines)[c];
        if (!Present(instance))
            continue;
        // The whole mesh's vertices are counted even though one sub-mesh's triangles are taken. A
        // mesh listed twice for two of its sub-meshes therefore brings its vertices twice.
        vertexCount += instance.mesh->get_vertexCount();
        // This counts indices, three to a triangle, not triangles.
        triangleCount += LengthOf(instance.mesh->GetTriangles(instance.subMeshIndex));
    }
    // The test must come before the casts below, which would otherwise cut the 64-bit sums down to
    // wrong array sizes.
    if (vertexCount > INT32_MAX || triangleCount > INT32_MAX)
        objrt::ThrowArgument("the merged mesh is too large");
    const int32_t vertices = static_cast<int32_t>(vertexCount);
    auto positions = objrt::Array<Vector3>::New(vertices);
    auto normals = objrt::Array<Vector3>::New(vertices);
    auto tangents = objrt::Array<Vector4>::New(vertices);
    auto uv = objrt::Array<Vector2>::New(vertices);
    auto uv1 = objrt::Array<Vector2>::New(vertices);
    auto colors = objrt::Array<Color>::New(vertices);
    auto triangles = objrt::Array<int32_t>::New(static_cast<int32_t>(triangleCount));

    // There is one pass per stream, each starting again from offset 0. With meshes of 4 and 3
    // vertices, every pass puts the second mesh in slots 4 to 6.
    int32_t offset = 0;
    for (int32_t c = 0; c < count; ++c)
        if (const Instance& i = (*combines)[c]; Present(i))
            Copy(i.mesh->get_vertexCount(), i.mesh->get_vertices(), positions, offset, i.transform);
    offset = 0;
    for (int32_t c = 0; c < count; ++c)
        if (const Instance& i = (*combines)[c]; Present(i))
            CopyNormal(i.mesh->get_vertexCount(), i.mesh->get_normals(), normals, offset,
                       i.transform.get_inverse().get_transpose());
    offset = 0;
    for (int32_t c = 0; c < count; ++c)
        if (const Instance& i = (*combines)[c]; Present(i))
            CopyTangents(i.mesh->get_vertexCount(), i.mesh->get_tangents(), tangents, offset,
                         i.transform.get_inverse().get_transpose());
    offset = 0;
    for (int32_t c = 0; c < count; ++c)
        if (const Instance& i = (*combines)[c]; Present(i))
            Copy(i.mesh->get_vertexCount(), i.mesh->get_uv(), uv, offset);
    offset = 0;
    for (int32_t c = 0; c < count; ++c)
        if (const Instance& i = (*combines)[c]; Present(i))
            Copy(i.mesh->get_vertexCount(), i.mesh->get_uv1(), uv1, offset);
    offset = 0;
    for (int32_t c = 0; c < count; ++c)
        if (const Instance& i = (*combines)[c]; Present(i))
            CopyColors(i.mesh->get_vertexCount(), i.mesh->get_colors(), colors, offset);

    // One plain triangle list in both modes: the strips' bridges would stitch triangle
    // lists into a list of wrong triangles.
    int32_t vertexOffset = 0, triangleOffset = 0;
    for (int32_t c = 0; c < count; ++c)
    {
        const Instance& instance = (*combines)[c];
        if (!Present(instance))
            continue;
        Ref<objrt::Array<int32_t>> input = instance.mesh->GetTriangles(instance.subMeshIndex);
        const int32_t n = LengthOf(input);
        // Indices are local to their source mesh, so each is raised by the number of vertices
        // placed before it: after a mesh of 4 vertices, the triangle 0,1,2 becomes 4,5,6. The
        // second bound keeps the writes inside the array sized by the first pass.
        for (int32_t k = 0; k < n && triangleOffset + k < triangles->Length(); ++k)
            (*triangles)[triangleOffset + k] = (*input)[k] + vertexOffset;
        triangleOffset += n;
        vertexOffset += instance.mesh->get_vertexCount();
    }

    Ref<Mesh> mesh = objrt::New<Mesh>();
    mesh->set_name(String::NewUtf8("Combined Mesh"));
    // The vertices are set before the triangles, whose indices refer to them.
    mesh->set_vertices(positions);
    mesh->set_normals(normals);
    mesh->set_colors(colors);
    mesh->set_uv(uv);
    mesh->set_uv1(uv1);
    mesh->set_tangents(tangents);
    // The flag only chooses the setter; both branches receive the same list.
    if (generateStrips)
        mesh->SetTriangles(triangles, 0);
    else
        mesh->set_triangles(triangles);
    return mesh;
}

void CombineChildren::ctor()
{
    RiziBehaviour::ctor();
    generateTriangleStrips = true;
}

// Runs the merge once at start. The sources' renderers are off afterwards, so later changes to the
// children don't reach the merged meshes.
void CombineChildren::Start()
{
    Ref<objrt::Array<Ref<Component>>> filters = GetComponentsInChildren(objrt::TypeOf<MeshFilter>());
    const Matrix4x4 myTransform = get_transform()->get_worldToLocalMatrix();
    // The table of materials to their instances, in first-seen order of the materials.
    using System::Collections::Generic::List;
    // The two lists run in parallel: lists[k] holds the instances drawn with materials[k], so they
    // must grow together.
    auto materials = objrt::New<List<Ref<Material>>>();
    auto lists = objrt::New<List<Ref<List<Instance>>>>();
    const int32_t filterCount = filters ? filters->Length() : 0;
    for (int32_t f = 0; f < filterCount; ++f)
    {
        Ref<MeshFilter> filter = (*filters)[f].As<MeshFilter>();
        if (!filter)
            continue;
        Ref<Renderer> r = filter->get_renderer();
        Instance instance{};
        instance.mesh = filter->get_sharedMesh();
        // A filter with no renderer, a disabled renderer or no mesh is passed over, so what was
        // hidden before the merge doesn't appear in it.
        if (!Object::op_Implicit(r) || !r->get_enabled() || !Object::op_Implicit(instance.mesh))
            continue;
        // The matrix takes the child's space to the world and then into this object's space. With
        // no rotation or scale, an object at x = 10 and a child at x = 12 put the child's origin
        // at 2.
        instance.transform = myTransform * filter->get_transform()->get_localToWorldMatrix();
        Ref<objrt::Array<Ref<Material>>> shared = r->get_sharedMaterials();
        const int32_t subMeshes = instance.mesh->get_subMeshCount();
        const int32_t materialCount = shared ? shared->Length() : 0;
        for (int32_t m = 0; m < materialCount; ++m)
        {
            // Materials beyond the last sub-mesh all draw the last one: with 2 sub-meshes and 3
            // materials the indices are 0, 1, 1.
            instance.subMeshIndex = m < subMeshes - 1 ? m : subMeshes - 1;
            Ref<Material> material = (*shared)[m];
            int32_t at = -1;
            for (int32_t k = 0; k < materials->get_Count() && at < 0; ++k)
                if (Object::op_Equality(materials->get_Item(k), material))
                    at = k;
            if (at < 0)
            {
                materials->Add(material);
                lists->Add(objrt::New<List<Instance>>());
                at = materials->get_Count() - 1;
            }
            lists->get_Item(at)->Add(instance);
        }
        // Switched off after all its materials are gathered, so that the source isn't drawn on top
        // of the merged mesh.
        r->set_enabled(false);
    }

    const int32_t entries = materials->get_Count();
    for (int32_t e = 0; e < entries; ++e)
    {
        Ref<objrt::Array<Instance>> instances = lists->get_Item(e)->ToArray();
        Ref<Material> material = materials->get_Item(e);
        // With a single material the object itself can show the result, so only the components it
        // lacks are added. With no entries the loop body doesn't run and nothing is created.
        if (entries == 1)
        {
            Ref<GameObject> self = get_gameObject();
            if (!Object::op_Implicit(GetComponent<MeshFilter>()))
                self->AddComponent<MeshFilter>();
            if (!Object::op_Implicit(GetComponent(String::NewUtf8("MeshRenderer"))))
                self->AddComponent(String::NewUtf8("MeshRenderer"));
            GetComponent<MeshFilter>()->set_mesh(MeshCombineUtility::Combine(instances, generateTriangleStrips));
            get_renderer()->set_material(material);
            // The loop above may have switched off this object's own renderer, if its filter was
            // among those found, so it has to be turned on again.
            get_renderer()->set_enabled(true);
        }
        else
        {
            Ref<GameObject> go = objrt::New<GameObject>(String::NewUtf8("Combined mesh"));
            go->get_transform()->set_parent(get_transform());
            // The merged vertices are already in this object's local space, so the new child needs
            // an identity local transform. These values are relative to the parent, hence set
            // after it.
            go->get_transform()->set_localScale(Vector3(1, 1, 1));
            go->get_transform()->set_localRotation(Quaternion::get_identity());
            go->get_transform()->set_localPosition(Vector3::get_zero());
            go->AddComponent<MeshFilter>();
            go->AddComponent(String::NewUtf8("MeshRenderer"));
            go->get_renderer()->set_material(material);
            go->GetComponent<MeshFilter>()->set_mesh(MeshCombineUtility::Combine(instances, generateTriangleStrips));
        }
    }
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::MeshCombineUtility::MeshInstance, "", "MeshInstance")
{
    using T = standard_assets::MeshCombineUtility::MeshInstance;
    c.Nested<standard_assets::MeshCombineUtility>();
    c.Field("mesh", &T::mesh, Public);
    c.Field("subMeshIndex", &T::subMeshIndex, Public);
    c.Field("transform", &T::transform, Public);
}

OBJRT_REGISTER(standard_assets::MeshCombineUtility, "", "MeshCombineUtility")
{
    using T = standard_assets::MeshCombineUtility;
    c.Ctor(&T::ctor);
    c.Method("Combine", &T::Combine, Public | Static);
}

// The access flags are stated apart from the C++ ones: Start is public in the class but registered
// as Private.
OBJRT_REGISTER(standard_assets::CombineChildren, "", "CombineChildren")
{
    using T = standard_assets::CombineChildren;
    c.ClassAttr<VantaEngine::AddComponentMenu>(
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Mesh/Combine Children")); });
    c.Field("generateTriangleStrips", &T::generateTriangleStrips, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
}
