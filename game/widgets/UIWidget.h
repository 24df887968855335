#pragma once
// The base of every drawable element of the widget toolkit. A widget owns no
// mesh: it fills a unit box (x 0..1 right, y 0..−1 down, scaled to pixels by
// its transform), offsets it by its pivot, transforms it into its panel's
// space (UIGeometry) and hands it to the panel, which batches the widgets of
// one material into one draw call. UINode is the panel's record of one watched
// transform between a widget and its panel.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/values/Color.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "game/widgets/BetterList.h"

namespace game
{
class UIPanel;

class UIGeometry : public System::Object
{
    OBJRT_CLASS(UIGeometry, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    using Color32 = VantaEngine::Color32;

    objrt::Ref<BetterList<Vector3>> verts;
    objrt::Ref<BetterList<Vector2>> uvs;
    objrt::Ref<BetterList<Color32>> cols;
    objrt::Ref<BetterList<Vector3>> mRtpVerts;
    Vector3 mRtpNormal;
    Vector4 mRtpTan;

    void ctor();
    bool get_hasVertices() { return verts->size() > 0; }
    bool get_hasTransformed()
    {
        return mRtpVerts && mRtpVerts->size() > 0 && mRtpVerts->size() == verts->size();
    }
    void Clear();
    void ApplyOffset(Vector3 offset);
    // The filled vertices into panel space; the normal and tangent are shared.
    void ApplyTransform(const VantaEngine::Matrix4x4& widgetToPanel, bool normals);
    // Appends the transformed vertices (normals and tangents only when n is given).
    void WriteToBuffers(BetterList<Vector3>* v, BetterList<Vector2>* u, BetterList<Color32>* c,
                        BetterList<Vector3>* n, BetterList<Vector4>* t);
};

class UIWidget : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIWidget, VantaEngine::RiziBehaviour)

public:
    enum class Pivot : int32_t
    {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Left = 3,
        Center = 4,
        Right = 5,
        BottomLeft = 6,
        Bottom = 7,
        BottomRight = 8,
    };
    using Color = VantaEngine::Color;
    using Color32 = VantaEngine::Color32;
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    using Material = VantaEngine::Material;
    using Texture = VantaEngine::Texture;
    using Transform = VantaEngine::Transform;

    objrt::Ref<Material> mMat;
    objrt::Ref<Texture> mTex;
    Color mColor;
    Pivot mPivot;
    int32_t mDepth;
    objrt::Ref<Transform> mTrans;
    objrt::Ref<UIPanel> mPanel;
    objrt::Bool mChanged;
    objrt::Bool mPlayMode;
    Vector3 mDiffPos;
    VantaEngine::Quaternion mDiffRot;
    Vector3 mDiffScale;
    int32_t mVisibleFlag;
    objrt::Ref<UIGeometry> mGeom;

    void ctor();

    // The virtual operations, in slot order.
    virtual objrt::Ref<Material> get_material() { return mMat; }
    virtual void set_material(objrt::Ref<Material> value);
    virtual objrt::Ref<Texture> get_mainTexture();
    virtual void set_mainTexture(objrt::Ref<Texture> value);
    virtual void MarkAsChanged();
    virtual void Awake() {}
    virtual void MakePixelPerfect();
    virtual Vector2 get_pivotOffset();
    virtual Vector2 get_relativeSize() { return Vector2(1.0f, 1.0f); }
    virtual bool get_keepMaterial() { return false; }
    virtual void OnStart() {}
    virtual bool OnUpdate() { return false; }
    virtual void OnFill(BetterList<Vector3>*, BetterList<Vector2>*, BetterList<Color32>*) {}

    // Colour, depth and pivot: a setter that changes what is drawn marks the
    // widget changed; a new depth has the panel re-sort the widget's batch.
    Color get_color() { return mColor; }
    void set_color(Color value);
    float get_alpha() { return mColor.a; }
    void set_alpha(float value);
    int32_t get_depth() { return mDepth; }
    void set_depth(int32_t value);
    Pivot get_pivot() { return mPivot; }
    void set_pivot(Pivot value);
    objrt::Ref<Transform> get_cachedTransform();

    float get_finalAlpha();
    bool get_isVisible() { return get_finalAlpha() > 0.001f; }
    objrt::Ref<UIPanel> get_panel();
    void set_panel(objrt::Ref<UIPanel> value) { mPanel = value; }
    int32_t get_visibleFlag() { return mVisibleFlag; }
    void set_visibleFlag(int32_t value) { mVisibleFlag = value; }

    void MarkAsChangedLite() { mChanged = true; }
    void CreatePanel();
    void CheckLayer();
    void CheckParent();
    bool UpdateGeometry(VantaEngine::Matrix4x4& worldToPanel, bool parentMoved, bool generateNormals);
    void WriteToBuffers(BetterList<Vector3>* v, BetterList<Vector2>* u, BetterList<Color32>* c,
                        BetterList<Vector3>* n, BetterList<Vector4>* t)
    {
        if (mGeom)
            mGeom->WriteToBuffers(v, u, c, n, t);
    }
    static int32_t CompareFunc(objrt::Ref<UIWidget> left, objrt::Ref<UIWidget> right);

    // Engine messages (Awake is the virtual above).
    void OnEnable();
    void Start();
    void Update();
    void OnDisable();
    void OnDestroy();

    // The base pivot offsets of the unit box.
    static Vector2 PivotOffset(Pivot pivot);
};

class UINode : public System::Object
{
    OBJRT_CLASS(UINode, System::Object)

public:
    int32_t mVisibleFlag;
    objrt::Ref<VantaEngine::Transform> trans;
    objrt::Ref<UIWidget> widget;
    float mLastAlpha;
    int32_t changeFlag;

    void ctor(objrt::Ref<VantaEngine::Transform> t);
    int32_t get_visibleFlag();
    void set_visibleFlag(int32_t value);
    // Whether the widget's final alpha or the transform (or an ancestor) changed
    // since the last test; clears the transform's changed mark.
    bool HasChanged();
};
}
