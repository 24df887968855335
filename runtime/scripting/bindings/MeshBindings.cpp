// Internal calls of VantaEngine.Mesh and VantaEngine.MeshFilter: meshes made by
// scripts, their vertex channels copied out into new arrays and in from script arrays
// (behind the mesh's readability), indices, sub-meshes, bounds, and the filter's shared
// mesh and per-filter instance.
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Object.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Resolves the script object to its Mesh. Null or destroyed objects raise, so the calls below test
// only readability and their arguments.
Mesh& MeshSelf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Mesh>(self);
}

// The same rule for filters: a bad receiver raises before its mesh is read or replaced.
MeshFilter& FilterSelf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<MeshFilter>(self);
}

// False, with the mesh's error logged, when scripts may not touch its data.
bool Readable(Mesh& mesh, const char* format)
{
    // Guards the calls that read or write vertex and index data. Clear, the bounds accessors, the
    // vertex count and the sub-mesh count do not ask it.
    if (mesh.GetIsReadable())
        return true;
    // The format needs exactly one %s, which takes the mesh name. The mesh is passed along as the
    // object the message is about.
    ErrorStringObject(FormatString(format, mesh.GetName()).c_str(), &mesh);
    return false;
}

// The manager may be absent. Returning null here lets ClassOrNull pass that on without a
// dereference.
const CommonScriptingClasses* Classes()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

// The slot is a pointer to a member, so a caller can name an element class without having the
// class table. It is read only when the call runs, and gives null when there is no manager.
ScriptingClass* ClassOrNull(ScriptingClass* CommonScriptingClasses::*slot)
{
    const CommonScriptingClasses* classes = Classes();
    return classes ? classes->*slot : nullptr;
}

// A typed array of length zero. The getters return it instead of null for unreadable meshes and
// absent channels.
ScriptingArray* EmptyArray(ScriptingClass* CommonScriptingClasses::*slot, int elementSize)
{
    return ScriptingArrayNew(ClassOrNull(slot), elementSize, 0);
}

// Channel `channel` copied out element by element along its stream's stride.
template <class T>
ScriptingArray* CopyChannelOut(Mesh& mesh, int channel, ScriptingClass* CommonScriptingClasses::*slot)
{
    const VertexData& data = mesh.GetVertexData();
    // Dimension 0 means that the mesh does not carry this channel. The script then gets an empty
    // array, not one zero value per vertex.
    if (data.GetChannel(channel).dimension == 0)
        return EmptyArray(slot, sizeof(T));
    // The iterator gives the address of the first element and the byte distance to the next one. A
    // null iterator makes the length 0, so nothing is read through it.
    const VertexStrideIterator<T> first = data.MakeIterator<T>(channel);
    const int length = first.IsNull() ? 0 : static_cast<int>(data.GetVertexCount());
    // Every element is copied in below, before the array is returned.
    ScriptingArray* array = ScriptingArrayNewFilledByCaller(ClassOrNull(slot), sizeof(T), length);
    // An empty array has no element 0 whose address could be taken.
    if (length > 0)
    {
        auto* out = static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, sizeof(T)));
        // When the elements lie back to back, one copy does it all. Otherwise each is picked out
        // of the interleaved vertices: with a 12-byte T and a stride of 32, element 2 is read at
        // byte 64 and written at byte 24.
        if (first.stride == sizeof(T))
            std::memcpy(out, first.pointer, size_t(length) * sizeof(T)); // a stream of this channel alone
        else
            for (int i = 0; i < length; ++i)
                std::memcpy(out + size_t(i) * sizeof(T), first.pointer + size_t(i) * first.stride, sizeof(T));
    }
    return array;
}

// An array argument as (first element, count); null and empty arrays give (null, 0).
template <class T>
struct ArrayArgument
{
    // Points straight at the script array's elements and owns nothing, so it is good only while
    // that array is. The callers use it within the same call.
    const T* first = nullptr;
    uint32_t count = 0;

    explicit ArrayArgument(ScriptingArray* array)
    {
        // The length is tested while still signed, so the cast to unsigned below sees only
        // positive values.
        const int length = array ? ScriptingArrayGetLength(array) : 0;
        if (length <= 0)
            return;
        // T must have the size and layout of the script array's elements, because they are read in
        // place without conversion.
        first = static_cast<const T*>(ScriptingArrayElementAddress(array, 0, sizeof(T)));
        count = static_cast<uint32_t>(length);
    }
};

// Copies indices into a new script array. Mesh_GetTriangles uses it for its result and, with an
// empty vector, for a refused read.
ScriptingArray* IntArray(const std::vector<int32_t>& values)
{
    ScriptingArray* array =
        ScriptingArrayNewFilledByCaller(ClassOrNull(&CommonScriptingClasses::systemInt32), sizeof(int32_t),
                                        int(values.size()));
    // Skipped when empty: there is no element 0, and data() of an empty vector may be null.
    if (!values.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(int32_t)), values.data(),
                    values.size() * sizeof(int32_t));
    return array;
}

// ---- Mesh ----

void Mesh_Internal_Create(ScriptingObject* wrapper)
{
    // Made and reset, bound to its script object, then woken as an object made at run
    // time: the wake-up already finds its wrapper.
    auto* mesh = Object::ProduceAs<Mesh>(kMemBaseObject, kCreateObjectDefault);
    // If no mesh could be made, the script object stays unbound and nothing is raised.
    if (!mesh)
        return;
    mesh->Reset();
    if (wrapper)
    {
        // The lock covers only the linking of the two objects. It is released at the end of this
        // block, before the wake-up runs.
        ObjectRegistryLock lock;
        // Script object to mesh first, by pointer and id, then mesh back to script object.
        // MeshSelf can resolve the wrapper only once this is done.
        ScriptingObjectSetCachedPtr(ToEngineScriptingObject(wrapper), mesh);
        ScriptingObjectSetInstanceID(wrapper, mesh->GetInstanceID());
        mesh->SetManagedWrapper(ToEngineScriptingObject(wrapper));
    }
    // Also runs when there is no wrapper; the mesh is then woken without one.
    mesh->PostLoad(4);
}

void Mesh_Clear(ScriptingObject* self, bool keepVertexLayout)
{
    // Works on unreadable meshes too, since no readability test is made.
    MeshSelf(self).Clear(keepVertexLayout);
}

ScriptingArray* Mesh_get_vertices(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // An unreadable mesh logs an error and returns an empty array; it does not raise. The other
    // channel getters follow the same pattern.
    if (!Readable(mesh, "Not allowed to access vertices on mesh '%s'"))
        return EmptyArray(&CommonScriptingClasses::vector3, sizeof(Vector3f));
    // Channel 0 holds the positions. The getters below use 1 for normals, 2 for colours, 3 for uv,
    // 4 for uv2 and 5 for tangents. The template type must match the format stored in the channel,
    // as the bytes are copied unchanged.
    return CopyChannelOut<Vector3f>(mesh, 0, &CommonScriptingClasses::vector3);
}

void Mesh_set_vertices(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    // A refused write is logged and leaves the mesh as it was. The other channel setters do the
    // same.
    if (!Readable(mesh, "Not allowed to access vertices on mesh '%s'"))
        return;
    // Null and empty arrays are not filtered out: they reach SetVertices as a null pointer with
    // count 0.
    const ArrayArgument<Vector3f> in(values);
    mesh.SetVertices(in.first, in.count);
}

ScriptingArray* Mesh_get_normals(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access normals on mesh '%s'"))
        return EmptyArray(&CommonScriptingClasses::vector3, sizeof(Vector3f));
    return CopyChannelOut<Vector3f>(mesh, 1, &CommonScriptingClasses::vector3);
}

void Mesh_set_normals(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access normals on mesh '%s'"))
        return;
    const ArrayArgument<Vector3f> in(values);
    mesh.SetNormals(in.first, in.count);
}

ScriptingArray* Mesh_get_tangents(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access tangents on mesh '%s'"))
        return EmptyArray(&CommonScriptingClasses::vector4, sizeof(Vector4f));
    // Tangents have four components, so both the element type and the script class are the
    // four-component ones, unlike normals.
    return CopyChannelOut<Vector4f>(mesh, 5, &CommonScriptingClasses::vector4);
}

void Mesh_set_tangents(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access tangents on mesh '%s'"))
        return;
    const ArrayArgument<Vector4f> in(values);
    mesh.SetTangents(in.first, in.count);
}

ScriptingArray* Mesh_get_uv(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access uv on mesh '%s'"))
        return EmptyArray(&CommonScriptingClasses::vector2, sizeof(Vector2f));
    // The first uv set is channel 3 when read here, but set 0 when written through SetUv.
    return CopyChannelOut<Vector2f>(mesh, 3, &CommonScriptingClasses::vector2);
}

void Mesh_set_uv(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access uv on mesh '%s'"))
        return;
    const ArrayArgument<Vector2f> in(values);
    // SetUv counts uv sets, not vertex channels: set 0 is channel 3 and set 1 is channel 4.
    mesh.SetUv(0, in.first, in.count);
}

ScriptingArray* Mesh_get_uv2(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access uv2 on mesh '%s'"))
        return EmptyArray(&CommonScriptingClasses::vector2, sizeof(Vector2f));
    return CopyChannelOut<Vector2f>(mesh, 4, &CommonScriptingClasses::vector2);
}

void Mesh_set_uv2(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access uv2 on mesh '%s'"))
        return;
    const ArrayArgument<Vector2f> in(values);
    // Set 1, the one that Mesh_get_uv2 reads back as channel 4.
    mesh.SetUv(1, in.first, in.count);
}

ScriptingArray* Mesh_get_colors(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // Readability is tested first, so an unreadable mesh is logged. A readable mesh without
    // colours gives an empty array with no message.
    if (!Readable(mesh, "Not allowed to access colors on mesh '%s'") || !mesh.GetVertexData().HasChannel(2))
        return EmptyArray(&CommonScriptingClasses::color, sizeof(ColorRGBAf));
    // The array has one element per vertex because GetColors is given only a start address and no
    // length. CopyChannelOut is not used here: the mesh writes the values as ColorRGBAf itself.
    const int length = static_cast<int>(mesh.GetVertexCount());
    ScriptingArray* array =
        ScriptingArrayNewFilledByCaller(ClassOrNull(&CommonScriptingClasses::color), sizeof(ColorRGBAf), length);
    if (length > 0)
        mesh.GetColors(static_cast<ColorRGBAf*>(ScriptingArrayElementAddress(array, 0, sizeof(ColorRGBAf))));
    return array;
}

void Mesh_set_colors(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access colors on mesh '%s'"))
        return;
    const ArrayArgument<ColorRGBAf> in(values);
    // Takes float colours. Mesh_set_colors32 takes the ColorRGBA32 form, and the two need separate
    // entry points because the elements are read in place.
    mesh.SetColorsFloat(in.first, in.count);
}

void Mesh_set_colors32(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access colors on mesh '%s'"))
        return;
    const ArrayArgument<ColorRGBA32> in(values);
    mesh.SetColors32(in.first, in.count);
}

void Mesh_INTERNAL_get_bounds(ScriptingObject* self, AABB* out)
{
    *ScriptingNotNull(out) = MeshSelf(self).GetLocalAABB();
}

void Mesh_INTERNAL_set_bounds(ScriptingObject* self, AABB* value)
{
    // Replaces the bounds without a readability test, as no vertex data is touched.
    MeshSelf(self).SetBounds(*ScriptingNotNull(value));
}

void Mesh_RecalculateBounds(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // Needs readable data, because the bounds are worked out from the mesh's own contents and not
    // passed in.
    if (Readable(mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh.RecalculateBounds();
}

void Mesh_RecalculateNormals(ScriptingObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (Readable(mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
        mesh.RecalculateNormals();
}

void Mesh_set_triangles(ScriptingObject* self, ScriptingArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to access triangles on mesh '%s'"))
        return;
    const ArrayArgument<int32_t> in(values);
    // Assigning triangles for the whole mesh first brings it down to one sub-mesh, then fills
    // sub-mesh 0. A mesh with three sub-meshes has one afterwards.
    mesh.SetSubMeshCount(1, true);
    mesh.SetTriangles(in.first, in.count, 0);
}

ScriptingArray* Mesh_GetTriangles(ScriptingObject* self, int32_t subMesh)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to call GetTriangles() on mesh '%s'"))
        return IntArray({});
    // Gathered in a vector first, because the script array needs its final length when it is
    // created.
    std::vector<int32_t> triangles;
    mesh.GetTriangles(triangles, subMesh);
    return IntArray(triangles);
}

void Mesh_SetTriangles(ScriptingObject* self, ScriptingArray* values, int32_t subMesh)
{
    Mesh& mesh = MeshSelf(self);
    if (!Readable(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
        return;
    const ArrayArgument<int32_t> in(values);
    // Fills the one sub-mesh named and, unlike Mesh_set_triangles, does not change the sub-mesh
    // count first.
    mesh.SetTriangles(in.first, in.count, subMesh);
}

int32_t Mesh_get_vertexCount(ScriptingObject* self)
{
    return static_cast<int32_t>(MeshSelf(self).GetVertexCount());
}

int32_t Mesh_get_subMeshCount(ScriptingObject* self)
{
    return MeshSelf(self).GetSubMeshCount();
}

void Mesh_set_subMeshCount(ScriptingObject* self, int32_t count)
{
    // Tested before the mesh is resolved: a negative count logs an error and returns even if the
    // script object is null or destroyed. Zero is let through.
    if (count < 0)
    {
        ErrorString("subMeshCount can't be set to negative value");
        return;
    }
    MeshSelf(self).SetSubMeshCount(count, true);
}

// ---- MeshFilter ----

ScriptingObject* MeshFilter_get_mesh(ScriptingObject* self)
{
    // This getter goes through the filter's own instance, while get_sharedMesh reads the shared
    // reference. A filter without a mesh returns null.
    Mesh* mesh = FilterSelf(self).GetInstantiatedMesh();
    return mesh ? GetScriptingWrapper(mesh) : nullptr;
}

void MeshFilter_set_mesh(ScriptingObject* self, ScriptingObject* mesh)
{
    MeshFilter& filter = FilterSelf(self);
    // Null is passed on as a null mesh. The mesh is resolved to a native pointer here, whereas
    // set_sharedMesh stores only an id.
    filter.SetInstantiatedMesh(mesh ? ScriptingObjectToEngineObject<Mesh>(mesh) : nullptr);
}

ScriptingObject* MeshFilter_get_sharedMesh(ScriptingObject* self)
{
    // The shared mesh is kept as a reference by id and is resolved on each read. If the id names
    // no mesh, the script gets null.
    Mesh* mesh = FilterSelf(self).GetSharedMesh().Get();
    return mesh ? GetScriptingWrapper(mesh) : nullptr;
}

// Stores the reference by instance id, so the mesh itself is not resolved here. A null argument
// becomes id 0.
void MeshFilter_set_sharedMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    MeshFilter& filter = FilterSelf(self);
    // The wrapper's id as it is: a destroyed mesh's id is kept, and then names nothing.
    filter.SetSharedMesh(PPtr<Mesh>::FromInstanceID(mesh ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(mesh)) : 0));
}
} // namespace

// set_triangles and SetTriangles are separate entries with different effects: the first replaces
// the whole index data, the second fills one sub-mesh. Bounds pass by address under the INTERNAL_
// names.
void RegisterMeshBindings()
{
    RegisterInternalCall("VantaEngine.Mesh::Internal_Create", &Mesh_Internal_Create);
    RegisterInternalCall("VantaEngine.Mesh::Clear", &Mesh_Clear);
    RegisterInternalCall("VantaEngine.Mesh::get_vertices", &Mesh_get_vertices);
    RegisterInternalCall("VantaEngine.Mesh::set_vertices", &Mesh_set_vertices);
    RegisterInternalCall("VantaEngine.Mesh::get_normals", &Mesh_get_normals);
    RegisterInternalCall("VantaEngine.Mesh::set_normals", &Mesh_set_normals);
    RegisterInternalCall("VantaEngine.Mesh::get_tangents", &Mesh_get_tangents);
    RegisterInternalCall("VantaEngine.Mesh::set_tangents", &Mesh_set_tangents);
    RegisterInternalCall("VantaEngine.Mesh::get_uv", &Mesh_get_uv);
    RegisterInternalCall("VantaEngine.Mesh::set_uv", &Mesh_set_uv);
    RegisterInternalCall("VantaEngine.Mesh::get_uv2", &Mesh_get_uv2);
    RegisterInternalCall("VantaEngine.Mesh::set_uv2", &Mesh_set_uv2);
    RegisterInternalCall("VantaEngine.Mesh::get_colors", &Mesh_get_colors);
    RegisterInternalCall("VantaEngine.Mesh::set_colors", &Mesh_set_colors);
    RegisterInternalCall("VantaEngine.Mesh::set_colors32", &Mesh_set_colors32);
    RegisterInternalCall("VantaEngine.Mesh::INTERNAL_get_bounds", &Mesh_INTERNAL_get_bounds);
    RegisterInternalCall("VantaEngine.Mesh::INTERNAL_set_bounds", &Mesh_INTERNAL_set_bounds);
    RegisterInternalCall("VantaEngine.Mesh::RecalculateBounds", &Mesh_RecalculateBounds);
    RegisterInternalCall("VantaEngine.Mesh::RecalculateNormals", &Mesh_RecalculateNormals);
    RegisterInternalCall("VantaEngine.Mesh::set_triangles", &Mesh_set_triangles);
    RegisterInternalCall("VantaEngine.Mesh::GetTriangles", &Mesh_GetTriangles);
    RegisterInternalCall("VantaEngine.Mesh::SetTriangles", &Mesh_SetTriangles);
    RegisterInternalCall("VantaEngine.Mesh::get_vertexCount", &Mesh_get_vertexCount);
    RegisterInternalCall("VantaEngine.Mesh::get_subMeshCount", &Mesh_get_subMeshCount);
    RegisterInternalCall("VantaEngine.Mesh::set_subMeshCount", &Mesh_set_subMeshCount);
    RegisterInternalCall("VantaEngine.MeshFilter::get_mesh", &MeshFilter_get_mesh);
    RegisterInternalCall("VantaEngine.MeshFilter::set_mesh", &MeshFilter_set_mesh);
    RegisterInternalCall("VantaEngine.MeshFilter::get_sharedMesh", &MeshFilter_get_sharedMesh);
    RegisterInternalCall("VantaEngine.MeshFilter::set_sharedMesh", &MeshFilter_set_sharedMesh);
}
