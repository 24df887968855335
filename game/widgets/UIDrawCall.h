#pragma once
// One batch of a panel: the mesh holding every visible widget of one
// material (two meshes filled in turn), its mesh filter and renderer, and the
// private materials that clip it (a shader variant chosen by the clipping
// mode, fed the clip rectangle just before rendering) and draw its optional
// depth pass.
#include "api/Material.h"
#include "api/Mesh.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/widgets/BetterList.h"

namespace game
{
class UIDrawCall : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIDrawCall, VantaEngine::RiziBehaviour)

public:
    enum class Clipping : int32_t
    {
        None = 0,
        HardClip = 1,
        AlphaClip = 2,
        SoftClip = 3,
    };
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    using Color32 = VantaEngine::Color32;
    using Material = VantaEngine::Material;
    using Mesh = VantaEngine::Mesh;

    // Quads are drawn as two triangles each; 65000 vertices or more are refused.
    static constexpr int32_t kMaxVertices = 65000;

    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<Material> mSharedMat;
    objrt::Ref<Mesh> mMesh0;
    objrt::Ref<Mesh> mMesh1;
    objrt::Ref<VantaEngine::MeshFilter> mFilter;
    objrt::Ref<VantaEngine::MeshRenderer> mRen;
    Clipping mClipping;
    Vector4 mClipRange;
    Vector2 mClipSoft;
    objrt::Ref<Material> mClippedMat;
    objrt::Ref<Material> mDepthMat;
    objrt::Ref<objrt::Array<int32_t>> mIndices;
    objrt::Bool mDepthPass;
    objrt::Bool mReset;
    objrt::Bool mEven;

    void ctor();

    bool get_depthPass() { return mDepthPass; }
    void set_depthPass(bool value);
    objrt::Ref<VantaEngine::Transform> get_cachedTransform();
    objrt::Ref<Material> get_material() { return mSharedMat; }
    void set_material(objrt::Ref<Material> value) { mSharedMat = value; }
    int32_t get_triangles();
    Clipping get_clipping() { return mClipping; }
    void set_clipping(Clipping value);
    Vector4 get_clipRange() { return mClipRange; }
    void set_clipRange(Vector4 value) { mClipRange = value; }
    Vector2 get_clipSoftness() { return mClipSoft; }
    void set_clipSoftness(Vector2 value) { mClipSoft = value; }

    // Replaces the mesh's contents; norms and tans may be null.
    void Set(BetterList<Vector3>* verts, BetterList<Vector3>* norms, BetterList<Vector4>* tans,
             BetterList<Vector2>* uvs, BetterList<Color32>* cols);

    void OnWillRenderObject();
    void OnDestroy();

private:
    objrt::Ref<Mesh> GetMesh(bool& rebuildIndices, int32_t vertexCount);
    void UpdateMaterials();
};
}
