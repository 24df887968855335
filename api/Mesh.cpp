/*
 * Binds the script types Mesh, MeshFilter and BoneWeight to C++. The Mesh and MeshFilter methods
 * are thin stubs: a stub looks up a native call by its script signature, keeps it in a static slot
 * and passes the object and raw argument pointers through, so no geometry is held here. BoneWeight
 * is a plain value whose hash and comparisons are computed in place. The registration blocks at
 * the end tie script names to these members. A stub's C++ function type and its signature string
 * describe the same call, so the two have to change together.
 */
#include "api/Mesh.h"

#include "objrt/box.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"

namespace VantaEngine
{
using objrt::ArrayObject;
using objrt::Ref;

// INTERNAL_get_bounds and INTERNAL_set_bounds cast a Bounds pointer to an AABB pointer, so a size
// mismatch would let the native side read or write past the value. The check covers the size only;
// the order of the fields has to agree as well.
static_assert(sizeof(Bounds) == sizeof(AABB), "the script bounds have the engine box's bytes");
// Four floats take 16 bytes and four 32-bit indices another 16, which leaves no room for padding
// or a further field.
static_assert(sizeof(BoneWeight) == 32, "four weights, then four bone indices");

namespace
{
// Unwraps a typed array reference to the untyped pointer the native calls take. The test keeps
// Object() from being called through an empty reference, so a null script array reaches the native
// call as a null pointer.
template <class T>
ArrayObject* Raw(ArrayRef<T> array)
{
    return array ? array->Object() : nullptr;
}
}

// One stub per call: resolved by name on first use, kept in a static slot.
#define VANTA_MESH_GET_ARRAY(Class, Type, Name)                                                                     \
    ArrayRef<Type> Class::get_##Name()                                                                              \
    {                                                                                                               \
        static auto call = OBJRT_ICALL(ArrayObject*(System::Object*), "VantaEngine." #Class "::get_" #Name "()");  \
        return ArrayRef<Type>::FromRaw(call(this));                                                                 \
    }
// ScriptType is the parameter type as the script side spells it, pasted into the lookup name. For
// uv with "VantaEngine.Vector2[]" the name becomes
// "VantaEngine.Mesh::set_uv(VantaEngine.Vector2[])", so the C++ element type and this string must
// name the same type.
#define VANTA_MESH_SET_ARRAY(Class, Type, Name, ScriptType)                                                         \
    void Class::set_##Name(ArrayRef<Type> value)                                                                    \
    {                                                                                                               \
        static auto call =                                                                                          \
            OBJRT_ICALL(void(System::Object*, ArrayObject*), "VantaEngine." #Class "::set_" #Name "(" ScriptType ")"); \
        call(this, Raw(value));                                                                                     \
    }

// The first line yields Mesh::get_vertices, looked up as "VantaEngine.Mesh::get_vertices()". The
// colors32 and triangles channels get a setter only, which is why their properties are registered
// without a getter. There is no line for uv1, because the header forwards it to the uv2 pair.
VANTA_MESH_GET_ARRAY(Mesh, Vector3, vertices)
VANTA_MESH_SET_ARRAY(Mesh, Vector3, vertices, "VantaEngine.Vector3[]")
VANTA_MESH_GET_ARRAY(Mesh, Vector3, normals)
VANTA_MESH_SET_ARRAY(Mesh, Vector3, normals, "VantaEngine.Vector3[]")
VANTA_MESH_GET_ARRAY(Mesh, Vector4, tangents)
VANTA_MESH_SET_ARRAY(Mesh, Vector4, tangents, "VantaEngine.Vector4[]")
VANTA_MESH_GET_ARRAY(Mesh, Vector2, uv)
VANTA_MESH_SET_ARRAY(Mesh, Vector2, uv, "VantaEngine.Vector2[]")
VANTA_MESH_GET_ARRAY(Mesh, Vector2, uv2)
VANTA_MESH_SET_ARRAY(Mesh, Vector2, uv2, "VantaEngine.Vector2[]")
VANTA_MESH_GET_ARRAY(Mesh, Color, colors)
VANTA_MESH_SET_ARRAY(Mesh, Color, colors, "VantaEngine.Color[]")
VANTA_MESH_SET_ARRAY(Mesh, Color32, colors32, "VantaEngine.Color32[]")
VANTA_MESH_SET_ARRAY(Mesh, int32_t, triangles, "System.Int32[]")
#undef VANTA_MESH_GET_ARRAY
#undef VANTA_MESH_SET_ARRAY

void Mesh::ctor()
{
    // The base part is constructed first, so the wrapper is a complete Object by the time the
    // native side is handed a reference to it.
    Object::ctor();
    Internal_Create(Ref<Mesh>(this));
}

// Static, so the wrapper to bind arrives as an argument instead of as this; the constructor passes
// itself.
void Mesh::Internal_Create(Ref<Mesh> mono)
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Mesh::Internal_Create(VantaEngine.Mesh)");
    call(mono.Raw());
}

// The overload without arguments, defined in the header, lands here with keepVertexLayout set to
// true.
void Mesh::Clear(bool keepVertexLayout)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Mesh::Clear(System.Boolean)");
    call(this, keepVertexLayout);
}

// The result comes back through the pointer, not as a return value. The caller owns the storage,
// and get_bounds zeroes it before the call.
void Mesh::INTERNAL_get_bounds(Bounds* value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, AABB*), "VantaEngine.Mesh::INTERNAL_get_bounds(VantaEngine.Bounds&)");
    call(this, reinterpret_cast<AABB*>(value));
}

// The value is passed by address to match the by-reference script signature. From set_bounds the
// pointer leads to that method's own parameter, so it is valid only until the call returns.
void Mesh::INTERNAL_set_bounds(Bounds* value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, AABB*), "VantaEngine.Mesh::INTERNAL_set_bounds(VantaEngine.Bounds&)");
    call(this, reinterpret_cast<AABB*>(value));
}

void Mesh::RecalculateBounds()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Mesh::RecalculateBounds()");
    call(this);
}

void Mesh::RecalculateNormals()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Mesh::RecalculateNormals()");
    call(this);
}

// The native call returns an untyped array, and FromRaw gives it the element type int32_t. That
// type rests on the signature alone, as nothing is converted here.
ArrayRef<int32_t> Mesh::GetTriangles(int32_t submesh)
{
    static auto call =
        OBJRT_ICALL(ArrayObject*(System::Object*, int32_t), "VantaEngine.Mesh::GetTriangles(System.Int32)");
    return ArrayRef<int32_t>::FromRaw(call(this, submesh));
}

// Replaces the index list of one sub-mesh, while the triangles property setter takes no sub-mesh
// index. The index is passed on without a range check.
void Mesh::SetTriangles(ArrayRef<int32_t> triangles, int32_t submesh)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ArrayObject*, int32_t),
                                   "VantaEngine.Mesh::SetTriangles(System.Int32[],System.Int32)");
    call(this, Raw(triangles), submesh);
}

int32_t Mesh::get_vertexCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Mesh::get_vertexCount()");
    return call(this);
}

int32_t Mesh::get_subMeshCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Mesh::get_subMeshCount()");
    return call(this);
}

void Mesh::set_subMeshCount(int32_t value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.Mesh::set_subMeshCount(System.Int32)");
    call(this, value);
}

// The native call is declared to return a plain System::Object pointer, so FromRaw is where the
// result becomes a Mesh reference.
Ref<Mesh> MeshFilter::get_mesh()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.MeshFilter::get_mesh()");
    return Ref<Mesh>::FromRaw(call(this));
}

void MeshFilter::set_mesh(Ref<Mesh> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.MeshFilter::set_mesh(VantaEngine.Mesh)");
    call(this, value.Raw());
}

// Has the same shape as get_mesh but its own native call, and that call is the whole difference
// between the shared asset and the filter's own instance.
Ref<Mesh> MeshFilter::get_sharedMesh()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.MeshFilter::get_sharedMesh()");
    return Ref<Mesh>::FromRaw(call(this));
}

void MeshFilter::set_sharedMesh(Ref<Mesh> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.MeshFilter::set_sharedMesh(VantaEngine.Mesh)");
    call(this, value.Raw());
}

// Mixes all eight fields, shifting them by different amounts so that the same number in two slots
// tends not to cancel out. With indices 1, 2, 4 and 6 the index part is 1 ^ 8 ^ 1 ^ 3 = 11, and
// the four weight hashes are then mixed in. The weights go in unrounded, so the hash goes with
// Equals and not with the tolerant operator==.
int32_t BoneWeight::GetHashCode() const
{
    using detail::FloatHash;
    // Right shifts propagate the sign.
    return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
           (FloatHash(m_Weight0) << 5) ^ (FloatHash(m_Weight1) << 4) ^ (FloatHash(m_Weight2) >> 4) ^
           (FloatHash(m_Weight3) >> 3);
}

bool BoneWeight::Equals(Ref<System::Object> other) const
{
    // The type test has to come before Unbox, which reads the object as a BoneWeight. An object of
    // another type is simply unequal, not an error.
    if (!other.Is<BoneWeight>())
        return false;
    const BoneWeight w = objrt::Unbox<BoneWeight>(other);
    if (m_BoneIndex0 != w.m_BoneIndex0 || m_BoneIndex1 != w.m_BoneIndex1 || m_BoneIndex2 != w.m_BoneIndex2 ||
        m_BoneIndex3 != w.m_BoneIndex3)
        return false;
    // Vector4::Equals takes an object, so the other value's weights are boxed for the call. The
    // weights are thus compared by the vector's own rule, without the tolerance that operator==
    // allows.
    return Vector4{m_Weight0, m_Weight1, m_Weight2, m_Weight3}.Equals(
        objrt::Box(Vector4{w.m_Weight0, w.m_Weight1, w.m_Weight2, w.m_Weight3}));
}

// Bone indices must match exactly; only the weights have a tolerance. Because of it the relation
// is not transitive: a may equal b and b may equal c while a and c differ.
bool operator==(const BoneWeight& a, const BoneWeight& b)
{
    if (a.m_BoneIndex0 != b.m_BoneIndex0 || a.m_BoneIndex1 != b.m_BoneIndex1 || a.m_BoneIndex2 != b.m_BoneIndex2 ||
        a.m_BoneIndex3 != b.m_BoneIndex3)
        return false;
    // The limit applies to the sum over the four weights, not to each one. One weight off by
    // 0.000006 gives 3.6e-11 and counts as equal, but all four off by that much give 1.44e-10 and
    // do not. A NaN weight makes the sum NaN, the comparison false and the value unequal even to
    // itself.
    const Vector4 d{a.m_Weight0 - b.m_Weight0, a.m_Weight1 - b.m_Weight1, a.m_Weight2 - b.m_Weight2,
                    a.m_Weight3 - b.m_Weight3};
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < detail::kSqrEpsilon;
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Mesh, "VantaEngine", "Mesh")
{
    using T = VantaEngine::Mesh;
    c.Sealed();
    c.Ctor(&T::ctor);
    c.Method("Internal_Create", &T::Internal_Create, Private);
    // Clear is overloaded, so the explicit function type picks which one each registration means.
    c.Method<void(bool)>("Clear", &T::Clear, Public);
    c.Method<void()>("Clear", &T::Clear, Public);
    c.Property("vertices", &T::get_vertices, &T::set_vertices, Public);
    c.Property("normals", &T::get_normals, &T::set_normals, Public);
    c.Property("tangents", &T::get_tangents, &T::set_tangents, Public);
    c.Property("uv", &T::get_uv, &T::set_uv, Public);
    c.Property("uv2", &T::get_uv2, &T::set_uv2, Public);
    // A property of its own for scripts, but its accessors read and write the uv2 channel.
    c.Property("uv1", &T::get_uv1, &T::set_uv1, Public);
    c.Property("colors", &T::get_colors, &T::set_colors, Public);
    // The null getter makes the property write-only; triangles below is the same, and its indices
    // are read through GetTriangles.
    c.Property("colors32", nullptr, &T::set_colors32, Public);
    c.Property("bounds", &T::get_bounds, &T::set_bounds, Public);
    c.Method("RecalculateBounds", &T::RecalculateBounds, Public);
    c.Method("RecalculateNormals", &T::RecalculateNormals, Public);
    c.Property("triangles", nullptr, &T::set_triangles, Public);
    c.Method("GetTriangles", &T::GetTriangles, Public);
    c.Method("SetTriangles", &T::SetTriangles, Public);
    c.Property("vertexCount", &T::get_vertexCount, nullptr, Public);
    c.Property("subMeshCount", &T::get_subMeshCount, &T::set_subMeshCount, Public);
}
OBJRT_REGISTER(VantaEngine::MeshFilter, "VantaEngine", "MeshFilter")
{
    using T = VantaEngine::MeshFilter;
    c.Sealed();
    c.Property("mesh", &T::get_mesh, &T::set_mesh, Public);
    c.Property("sharedMesh", &T::get_sharedMesh, &T::set_sharedMesh, Public);
}
// The fields are listed in declaration order, weights before indices. Of the comparisons, only
// Equals is registered, as an override next to GetHashCode; the tolerant operators are not.
OBJRT_REGISTER(VantaEngine::BoneWeight, "VantaEngine", "BoneWeight")
{
    using T = VantaEngine::BoneWeight;
    c.Field("m_Weight0", &T::m_Weight0);
    c.Field("m_Weight1", &T::m_Weight1);
    c.Field("m_Weight2", &T::m_Weight2);
    c.Field("m_Weight3", &T::m_Weight3);
    c.Field("m_BoneIndex0", &T::m_BoneIndex0);
    c.Field("m_BoneIndex1", &T::m_BoneIndex1);
    c.Field("m_BoneIndex2", &T::m_BoneIndex2);
    c.Field("m_BoneIndex3", &T::m_BoneIndex3);
    c.Property("weight0", &T::get_weight0, &T::set_weight0, Public);
    c.Property("weight1", &T::get_weight1, &T::set_weight1, Public);
    c.Property("weight2", &T::get_weight2, &T::set_weight2, Public);
    c.Property("weight3", &T::get_weight3, &T::set_weight3, Public);
    c.Property("boneIndex0", &T::get_boneIndex0, &T::set_boneIndex0, Public);
    c.Property("boneIndex1", &T::get_boneIndex1, &T::set_boneIndex1, Public);
    c.Property("boneIndex2", &T::get_boneIndex2, &T::set_boneIndex2, Public);
    c.Property("boneIndex3", &T::get_boneIndex3, &T::set_boneIndex3, Public);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
    c.Method("Equals", &T::Equals, Public | Virtual);
}
