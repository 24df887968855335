#pragma once
// Merging the static meshes under an object into one mesh per material, to cut draw
// calls: the children's renderers are switched off and the merged meshes shown on the
// object itself (one material) or on new "Combined mesh" children (several).
#include "api/Behaviours.h"
#include "api/Mesh.h"
#include "api/values/Matrix4x4.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class MeshCombineUtility : public System::Object
{
    OBJRT_CLASS(MeshCombineUtility, System::Object)

public:
    // A source mesh (shared, not copied), the sub-mesh whose triangles it gives, and the
    // matrix from its space into the combining object's local space.
    struct MeshInstance
    {
        objrt::Ref<VantaEngine::Mesh> mesh;
        int32_t subMeshIndex;
        VantaEngine::Matrix4x4 transform;
    };

    void ctor() { System::Object::ctor(); }
    static objrt::Ref<VantaEngine::Mesh> Combine(objrt::Ref<objrt::Array<MeshInstance>> combines, bool generateStrips);

    // Each copies src[i] to dst[i + offset] for i < src.Length (those that fit), then
    // advances offset by the mesh's vertex count, so that every stream stays aligned
    // with the positions.
    static void Copy(int32_t vertexcount, objrt::Ref<objrt::Array<VantaEngine::Vector3>> src,
                     objrt::Ref<objrt::Array<VantaEngine::Vector3>> dst, int32_t& offset,
                     VantaEngine::Matrix4x4 transform);
    static void CopyNormal(int32_t vertexcount, objrt::Ref<objrt::Array<VantaEngine::Vector3>> src,
                           objrt::Ref<objrt::Array<VantaEngine::Vector3>> dst, int32_t& offset,
                           VantaEngine::Matrix4x4 transform);
    static void Copy(int32_t vertexcount, objrt::Ref<objrt::Array<VantaEngine::Vector2>> src,
                     objrt::Ref<objrt::Array<VantaEngine::Vector2>> dst, int32_t& offset);
    static void CopyColors(int32_t vertexcount, objrt::Ref<objrt::Array<VantaEngine::Color>> src,
                           objrt::Ref<objrt::Array<VantaEngine::Color>> dst, int32_t& offset);
    static void CopyTangents(int32_t vertexcount, objrt::Ref<objrt::Array<VantaEngine::Vector4>> src,
                             objrt::Ref<objrt::Array<VantaEngine::Vector4>> dst, int32_t& offset,
                             VantaEngine::Matrix4x4 transform);
};

class CombineChildren : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CombineChildren, VantaEngine::RiziBehaviour)

public:
    objrt::Bool generateTriangleStrips;

    void ctor();
    void Start();
};
} // namespace standard_assets
