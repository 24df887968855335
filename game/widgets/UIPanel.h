#pragma once
// The component that owns a tree of widgets: it registers every widget below it
// (down to the next panel) with the transforms between them, notices each frame
// what moved, faded or left the clip rectangle, rebuilds the mesh of every
// material that changed (widgets in depth order) into one draw call per
// material, and hands the draw calls their clipping parameters.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Material.h"
#include "api/Transform.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Vector.h"
#include "game/widgets/BetterList.h"
#include "game/widgets/UIDrawCall.h"
#include "game/widgets/UIWidget.h"

namespace game
{
class UIPanel : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPanel, VantaEngine::RiziBehaviour)

public:
    enum class DebugInfo : int32_t
    {
        None = 0,
        Gizmos = 1,
        Geometry = 2,
    };
    using Clipping = UIDrawCall::Clipping;
    using Transform = VantaEngine::Transform;
    using Material = VantaEngine::Material;
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    using Color32 = VantaEngine::Color32;
    // Keyed by the transform's instance id: found without the engine's object comparison.
    using NodeMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<UINode>>;
    using NodeList = System::Collections::Generic::List<objrt::Ref<UINode>>;

    struct Statics
    {
        objrt::Ref<objrt::Array<float>> mTemp;
        objrt::Ref<BetterList<objrt::Ref<UINode>>> mHierarchy;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<UIPanel>(); }

    objrt::Bool showInPanelTool;
    objrt::Bool generateNormals;
    objrt::Bool depthPass;
    objrt::Bool widgetsAreStatic;
    float mAlpha;
    DebugInfo mDebugInfo;
    Clipping mClipping;
    Vector4 mClipRange;
    Vector2 mClipSoftness;
    // The transform registry, keyed by transform and kept in insertion order
    // (a removal keeps the order of the others).
    objrt::Ref<NodeMap> mChildren;
    objrt::Ref<NodeList> mChildrenOrder;
    objrt::Ref<BetterList<objrt::Ref<UIWidget>>> mWidgets;
    objrt::Ref<BetterList<objrt::Ref<Material>>> mChanged;
    objrt::Ref<BetterList<objrt::Ref<UIDrawCall>>> mDrawCalls;
    objrt::Ref<BetterList<Vector3>> mVerts;
    objrt::Ref<BetterList<Vector3>> mNorms;
    objrt::Ref<BetterList<Vector4>> mTans;
    objrt::Ref<BetterList<Vector2>> mUvs;
    objrt::Ref<BetterList<Color32>> mCols;
    objrt::Ref<Transform> mTrans;
    objrt::Ref<VantaEngine::Camera> mCam;
    int32_t mLayer;
    objrt::Bool mDepthChanged;
    objrt::Bool mRebuildAll;
    objrt::Bool mChangedLastFrame;
    objrt::Bool mWidgetsAdded;
    float mUpdateTime;
    float mMatrixTime;
    VantaEngine::Matrix4x4 mWorldToLocal;
    Vector2 mMin;
    Vector2 mMax;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Transform>>> mRemoved;
    objrt::Bool mCheckVisibility;
    float mCullTime;
    objrt::Bool mCulled;

    void ctor();

    objrt::Ref<Transform> get_cachedTransform();
    Clipping get_clipping() { return mClipping; }
    void set_clipping(Clipping value);
    Vector4 get_clipRange() { return mClipRange; }
    void set_clipRange(Vector4 value);
    Vector2 get_clipSoftness() { return mClipSoftness; }
    void set_clipSoftness(Vector2 value);
    float get_alpha() { return mAlpha; }
    void set_alpha(float value);
    DebugInfo get_debugInfo() { return mDebugInfo; }
    // A new value re-flags every draw call object: kept from saving and editing but
    // shown for Geometry, hidden and unsaved otherwise.
    void set_debugInfo(DebugInfo value);
    bool get_changedLastFrame() { return mChangedLastFrame; }
    objrt::Ref<BetterList<objrt::Ref<UIWidget>>> get_widgets() { return mWidgets; }
    objrt::Ref<BetterList<objrt::Ref<UIDrawCall>>> get_drawCalls();

    void AddWidget(objrt::Ref<UIWidget> w);
    void RemoveWidget(objrt::Ref<UIWidget> w);
    void MarkMaterialAsChanged(objrt::Ref<Material> mat, bool sort);
    bool WatchesTransform(objrt::Ref<Transform> t);
    bool IsVisible(objrt::Ref<UIWidget> w);
    bool IsVisible(Vector3 worldPos);
    void Refresh();
    Vector3 CalculateConstrainOffset(Vector2 min, Vector2 max);
    // Brings the target's bounds (in this panel's space) back inside the clip
    // area, at once or through a position spring; true when a move was needed.
    // The immediate form moves the caller's bounds with the target.
    bool ConstrainTargetToBounds(objrt::Ref<Transform> target, VantaEngine::Bounds& targetBounds, bool immediate);
    bool ConstrainTargetToBounds(objrt::Ref<Transform> target, bool immediate);

    static objrt::Ref<UIPanel> Find(objrt::Ref<Transform> trans, bool createIfMissing);
    static objrt::Ref<UIPanel> Find(objrt::Ref<Transform> trans) { return Find(trans, true); }

    // Engine messages.
    void Start();
    void OnEnable();
    void OnDisable();
    void LateUpdate();

private:
    objrt::Ref<UINode> GetNode(objrt::Ref<Transform> t);
    objrt::Ref<UINode> AddTransform(objrt::Ref<Transform> t);
    void RemoveTransform(objrt::Ref<Transform> t);
    void RemoveNode(objrt::Ref<Transform> t);
    static int32_t KeyOf(const objrt::Ref<Transform>& t) { return t.Raw() ? t.Get()->GetInstanceID() : 0; }
    int32_t GetChangeFlag(objrt::Ref<UINode> start);
    void UpdateTransformMatrix();
    void UpdateTransforms();
    bool IsVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
    void QueueMaterial(objrt::Ref<Material> mat);
    void UpdateWidgets();
    void Fill(objrt::Ref<Material> mat);
    objrt::Ref<UIDrawCall> GetDrawCall(objrt::Ref<Material> mat, bool createIfMissing);
    void UpdateDrawcalls();
    void FindCamera();
    static void SetChildLayer(objrt::Ref<Transform> t, int32_t layer);
};
}
