#pragma once
// A rectangular quad a given depth in front of its object, anchored at one of
// nine points; drawn with a depth-writing material it hides what lies behind
// it. A thin box collider of the same rectangle can catch touches on it.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Mesh.h"
#include "api/Physics.h"
#include "game/sprites/sk2dBaseSprite.h"

namespace game
{
class sk2dUIMask : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIMask, VantaEngine::RiziBehaviour)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Anchor = sk2dBaseSprite::Anchor;

    Anchor anchor;
    Vector2 size;
    float depth;
    objrt::Bool createBoxCollider;
    objrt::Ref<VantaEngine::MeshFilter> _thisMeshFilter;
    objrt::Ref<VantaEngine::BoxCollider> _thisBoxCollider;

    // The quad's texture coordinates (one per corner in vertex order) and its two
    // triangles, built once by the class's static constructor.
    struct Statics
    {
        objrt::Ref<objrt::Array<Vector2>> uv;
        objrt::Ref<objrt::Array<int32_t>> indices;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dUIMask>(); }

    void ctor();
    objrt::Ref<VantaEngine::MeshFilter> get_ThisMeshFilter();
    objrt::Ref<VantaEngine::BoxCollider> get_ThisBoxCollider();
    void Build();
    void ReshapeBounds(Vector3 dMin, Vector3 dMax);
    void Awake() { Build(); }
    void OnDestroy();
    void OnDrawGizmosSelected();

private:
    Vector3 AnchorOffset() const;
    objrt::Ref<VantaEngine::Mesh> FillMesh(objrt::Ref<VantaEngine::Mesh> mesh);
};
} // namespace game
