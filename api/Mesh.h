#pragma once
// VantaEngine.Mesh (geometry made and edited by scripts: vertex channels, sub-mesh index
// lists, bounds), VantaEngine.MeshFilter (the mesh a game object shows, shared or its
// own instance) and the value type VantaEngine.BoneWeight.
#include "api/Behaviours.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/array.h"

namespace VantaEngine
{
template <class T>
using ArrayRef = objrt::Ref<objrt::Array<T>>;

class Mesh : public Object
{
    OBJRT_CLASS(Mesh, Object)

public:
    // A fresh, empty native mesh bound to the new wrapper.
    void ctor();
    static void Internal_Create(objrt::Ref<Mesh> mono);

    void Clear(bool keepVertexLayout);
    void Clear() { Clear(true); }

    ArrayRef<Vector3> get_vertices();
    void set_vertices(ArrayRef<Vector3> value);
    ArrayRef<Vector3> get_normals();
    void set_normals(ArrayRef<Vector3> value);
    ArrayRef<Vector4> get_tangents();
    void set_tangents(ArrayRef<Vector4> value);
    ArrayRef<Vector2> get_uv();
    void set_uv(ArrayRef<Vector2> value);
    ArrayRef<Vector2> get_uv2();
    void set_uv2(ArrayRef<Vector2> value);
    // A second name of the second texture-coordinate channel.
    ArrayRef<Vector2> get_uv1() { return get_uv2(); }
    void set_uv1(ArrayRef<Vector2> value) { set_uv2(value); }
    ArrayRef<Color> get_colors();
    void set_colors(ArrayRef<Color> value);
    void set_colors32(ArrayRef<Color32> value);

    Bounds get_bounds()
    {
        Bounds value{};
        INTERNAL_get_bounds(&value);
        return value;
    }
    void set_bounds(Bounds value) { INTERNAL_set_bounds(&value); }
    void INTERNAL_get_bounds(Bounds* value);
    void INTERNAL_set_bounds(Bounds* value);

    void RecalculateBounds();
    void RecalculateNormals();

    void set_triangles(ArrayRef<int32_t> value);
    ArrayRef<int32_t> GetTriangles(int32_t submesh);
    void SetTriangles(ArrayRef<int32_t> triangles, int32_t submesh);

    int32_t get_vertexCount();
    int32_t get_subMeshCount();
    void set_subMeshCount(int32_t value);
};

class MeshFilter : public Component
{
    OBJRT_CLASS(MeshFilter, Component)

public:
    // The filter's own instance of its mesh (a copy made on first read).
    objrt::Ref<Mesh> get_mesh();
    void set_mesh(objrt::Ref<Mesh> value);
    // The mesh asset itself, shared with its other users.
    objrt::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(objrt::Ref<Mesh> value);
};

struct BoneWeight
{
    float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
    int32_t m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;

    float get_weight0() const { return m_Weight0; }
    void set_weight0(float v) { m_Weight0 = v; }
    float get_weight1() const { return m_Weight1; }
    void set_weight1(float v) { m_Weight1 = v; }
    float get_weight2() const { return m_Weight2; }
    void set_weight2(float v) { m_Weight2 = v; }
    float get_weight3() const { return m_Weight3; }
    void set_weight3(float v) { m_Weight3 = v; }
    int32_t get_boneIndex0() const { return m_BoneIndex0; }
    void set_boneIndex0(int32_t v) { m_BoneIndex0 = v; }
    int32_t get_boneIndex1() const { return m_BoneIndex1; }
    void set_boneIndex1(int32_t v) { m_BoneIndex1 = v; }
    int32_t get_boneIndex2() const { return m_BoneIndex2; }
    void set_boneIndex2(int32_t v) { m_BoneIndex2 = v; }
    int32_t get_boneIndex3() const { return m_BoneIndex3; }
    void set_boneIndex3(int32_t v) { m_BoneIndex3 = v; }

    int32_t GetHashCode() const;
    // Exact: the indices equal and the weights equal component by component.
    bool Equals(objrt::Ref<System::Object> other) const;
    // With a tolerance on the weights (squared difference below 1e-10).
    friend bool operator==(const BoneWeight& a, const BoneWeight& b);
    friend bool operator!=(const BoneWeight& a, const BoneWeight& b) { return !(a == b); }
};
} // namespace VantaEngine
