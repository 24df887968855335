/*
 * Keeps a widget joined to a panel and turns its state into vertices for that panel's buffers. A
 * new colour or pivot sets mChanged; UpdateGeometry then lets OnFill write fresh vertices, shifts
 * them by the pivot and transforms them into panel space, and WriteToBuffers appends the result to
 * the caller's lists. When nothing but a parent moved, the transform alone is repeated on the kept
 * vertices. Joining goes through CreatePanel, which needs an enabled widget on an active object
 * with a material, so mPanel may be null. UINode reports whether a watched transform or its
 * widget's alpha has changed.
 */
#include "game/widgets/UIWidget.h"

#include "api/GameObject.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"

namespace game
{
using objrt::Ref;
using VantaEngine::Mathf;
using VantaEngine::Matrix4x4;
namespace VE = VantaEngine;

// ---- UIGeometry ---------------------------------------------------------------------

void UIGeometry::ctor()
{
    System::Object::ctor();
    verts = objrt::New<BetterList<Vector3>>();
    uvs = objrt::New<BetterList<Vector2>>();
    cols = objrt::New<BetterList<Color32>>();
    mRtpVerts = objrt::New<BetterList<Vector3>>();
    // The normal and tangent stay zero until ApplyTransform first runs on a geometry that has
    // vertices.
    mRtpNormal = Vector3(0, 0, 0);
    mRtpTan = Vector4(0, 0, 0, 0);
}

void UIGeometry::Clear()
{
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    mRtpVerts->Clear();
}

// Shifts the filled vertices in place, so it must run once per fill: a second call would move them
// by the offset again.
void UIGeometry::ApplyOffset(Vector3 offset)
{
    const int32_t n = verts->size();
    if (n == 0)
        return;
    Vector3* v = verts->Data();
    for (int32_t i = 0; i < n; ++i)
        v[i] = v[i] + offset;
}

// Reads verts and writes mRtpVerts, leaving the source as it was. It can therefore be repeated
// with a new matrix after each move without errors adding up. The unnamed flag is ignored; the
// normal and tangent are computed for each non-empty geometry.
void UIGeometry::ApplyTransform(const Matrix4x4& widgetToPanel, bool)
{
    // Cleared before the empty test, so a fill that produced nothing also drops the vertices of
    // the previous one.
    mRtpVerts->Clear();
    const int32_t n = verts->size();
    if (n == 0)
        return;
    const Vector3* v = verts->Data();
    // Grows the list to n entries first, because the loop writes through the raw pointer; Data()
    // is taken after the growth, which may move the storage.
    mRtpVerts->AddCopies(Vector3(0, 0, 0), n);
    Vector3* out = mRtpVerts->Data();
    for (int32_t i = 0; i < n; ++i)
        out[i] = widgetToPanel.MultiplyPoint3x4(v[i]);
    // A widget's vertices share one facing, so one normal and one tangent serve them all.
    // Normalizing removes the widget's scale: at 100 units wide the x axis comes out with length
    // 100 and is brought back to 1.
    mRtpNormal = widgetToPanel.MultiplyVector(Vector3(0, 0, -1)).get_normalized();
    const Vector3 t = widgetToPanel.MultiplyVector(Vector3(1, 0, 0)).get_normalized();
    mRtpTan = Vector4(t.x, t.y, t.z, -1.0f);
}

void UIGeometry::WriteToBuffers(BetterList<Vector3>* v, BetterList<Vector2>* u, BetterList<Color32>* c,
                                BetterList<Vector3>* n, BetterList<Vector4>* t)
{
    // The count comes from the transformed list, so a geometry that was filled but not yet
    // transformed appends nothing.
    const int32_t count = mRtpVerts ? mRtpVerts->size() : 0;
    if (count == 0)
        return;
    const Vector3* rtp = mRtpVerts->Data();
    const Vector2* uv = uvs->Data();
    const Color32* col = cols->Data();
    // The fill wrote one texture coordinate and colour per vertex; a filler
    // that wrote fewer gets the missing ones as zero rather than a read past
    // its lists.
    const int32_t uvCount = uvs->size() < count ? uvs->size() : count;
    // With 4 vertices and 1 colour, colCount is 1 and AddCopies below adds 3 zero colours. Each
    // target list grows by the same count, which keeps entry i of one list matched with entry i of
    // the others.
    const int32_t colCount = cols->size() < count ? cols->size() : count;
    v->AddRange(rtp, count);
    u->AddRange(uv, uvCount);
    u->AddCopies(Vector2(0, 0), count - uvCount);
    c->AddRange(col, colCount);
    c->AddCopies(Color32(0, 0, 0, 0), count - colCount);
    // The test of n decides for both lists, so a caller that passes n must pass t as well.
    if (n != nullptr)
    {
        n->AddCopies(mRtpNormal, count);
        t->AddCopies(mRtpTan, count);
    }
}

// ---- UIWidget -----------------------------------------------------------------------

void UIWidget::ctor()
{
    VE::RiziBehaviour::ctor();
    mColor = Color(1, 1, 1, 1);
    mPivot = Pivot::Center;
    mDepth = 0;
    // Starts out changed, so the first UpdateGeometry that finds a material fills the geometry.
    mChanged = true;
    mPlayMode = true;
    mDiffPos = Vector3(0, 0, 0);
    mDiffRot = VE::Quaternion(0, 0, 0, 1);
    mDiffScale = Vector3(0, 0, 0);
    mVisibleFlag = -1;
    // An empty geometry: its four lists allocate their storage at the first fill.
    mGeom = objrt::New<UIGeometry>();
}

void UIWidget::set_color(Color value)
{
    // An exact comparison of the four components: setting the same colour again costs no refill.
    if (mColor.r != value.r || mColor.g != value.g || mColor.b != value.b || mColor.a != value.a)
    {
        mColor = value;
        mChanged = true;
    }
}

void UIWidget::set_alpha(float value)
{
    // Goes through set_color so that the comparison and the changed mark apply to alpha too.
    Color c = mColor;
    c.a = value;
    set_color(c);
}

void UIWidget::set_depth(int32_t value)
{
    if (mDepth == value)
        return;
    // mChanged is left alone because the vertices don't depend on the depth; the order within the
    // material's batch does, and that belongs to the panel.
    mDepth = value;
    if (mPanel)
        mPanel->MarkMaterialAsChanged(get_material(), true);
}

void UIWidget::set_pivot(Pivot value)
{
    // The pivot offset is already added into the stored vertices, so a new pivot needs a fresh
    // fill and not just another transform.
    if (mPivot != value)
    {
        mPivot = value;
        mChanged = true;
    }
}

Ref<VE::Transform> UIWidget::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

// Widget alpha times panel alpha: 0.5 in a panel at 0.5 gives 0.25. Reading it can have a side
// effect, as a widget without a panel tries to join one here; if that fails, its own alpha is
// returned.
float UIWidget::get_finalAlpha()
{
    // One test of the panel in the usual case of a widget that has one.
    if (mPanel)
        return mColor.a * mPanel->get_alpha();
    CreatePanel();
    return mPanel ? mColor.a * mPanel->get_alpha() : mColor.a;
}

Ref<UIPanel> UIWidget::get_panel()
{
    if (!mPanel)
        CreatePanel();
    return mPanel;
}

void UIWidget::set_material(Ref<Material> value)
{
    // Compares references, so setting the same material again keeps the panel membership and the
    // remembered texture.
    if (mMat.Raw() == value.Raw())
        return;
    // The widget leaves the panel while mMat still holds the old material. It is swapped only
    // after that, and CreatePanel then joins again under the new one.
    if (mMat && mPanel)
        mPanel->RemoveWidget(this);
    mPanel = nullptr;
    mMat = value;
    // Forgets the texture remembered from the old material; get_mainTexture picks up the new
    // material's own.
    mTex = nullptr;
    if (mMat)
        CreatePanel();
}

// The material's texture wins and is remembered in mTex. If the material has lost its texture
// while mTex still holds one, the widget leaves its panel, puts the remembered texture back on
// mMat and joins again if enabled. Without a material the remembered texture is returned, which
// may be null.
Ref<VE::Texture> UIWidget::get_mainTexture()
{
    Ref<Material> mat = get_material();
    if (mat)
    {
        Ref<Texture> tex = mat->get_mainTexture();
        if (tex)
            mTex = tex;
        else if (mTex)
        {
            if (mPanel)
                mPanel->RemoveWidget(this);
            mPanel = nullptr;
            if (mMat)
                mMat->set_mainTexture(mTex);
            if (get_enabled())
                CreatePanel();
        }
    }
    return mTex;
}

void UIWidget::set_mainTexture(Ref<Texture> value)
{
    Ref<Material> mat = get_material();
    if (!mat || mat->get_mainTexture().Raw() != value.Raw())
    {
        if (mPanel)
            mPanel->RemoveWidget(this);
        mPanel = nullptr;
        mTex = value;
        // Asked again after mTex has changed, since get_material is virtual and an override may
        // answer differently now. With no material the texture is just remembered in mTex.
        mat = get_material();
        if (mat)
        {
            mat->set_mainTexture(value);
            if (get_enabled())
                CreatePanel();
        }
    }
}

void UIWidget::MarkAsChanged()
{
    mChanged = true;
    // Outside play mode (an editing host) the widget also joins its panel again and
    // takes the panel's layer; the running game only sets the flag.
    if (mPanel && !VE::Application::get_isPlaying() && get_enabled() && WidgetTools::GetActive(get_gameObject()) &&
        get_material())
    {
        mPanel->AddWidget(this);
        CheckLayer();
    }
}

UIWidget::Vector2 UIWidget::PivotOffset(Pivot pivot)
{
    // The unit box runs right from x 0 to 1 and down from y 0 to -1, and the offset brings the
    // chosen point to the origin. For Center, (-0.5, 0.5) makes both axes run from -0.5 to 0.5;
    // for BottomRight, (-1, 1) moves the corner (1, -1) to (0, 0).
    switch (pivot)
    {
    case Pivot::TopLeft: return Vector2(0.0f, 0.0f);
    case Pivot::Top: return Vector2(-0.5f, 0.0f);
    case Pivot::TopRight: return Vector2(-1.0f, 0.0f);
    case Pivot::Left: return Vector2(0.0f, 0.5f);
    case Pivot::Center: return Vector2(-0.5f, 0.5f);
    case Pivot::Right: return Vector2(-1.0f, 0.5f);
    case Pivot::BottomLeft: return Vector2(0.0f, 1.0f);
    case Pivot::Bottom: return Vector2(-0.5f, 1.0f);
    case Pivot::BottomRight: return Vector2(-1.0f, 1.0f);
    }
    // A pivot value from data that names none of the nine points.
    return Vector2(0.0f, 0.0f);
}

UIWidget::Vector2 UIWidget::get_pivotOffset()
{
    return PivotOffset(mPivot);
}

// Rounds the scale, which is the size in pixels, to whole numbers and then places the widget so
// that its edges fall on whole coordinates.
void UIWidget::MakePixelPerfect()
{
    Ref<Transform> t = get_cachedTransform();
    Vector3 scale = t->get_localScale();
    const int32_t width = Mathf::RoundToInt(scale.x);
    const int32_t height = Mathf::RoundToInt(scale.y);
    scale.x = static_cast<float>(width);
    scale.y = static_cast<float>(height);
    scale.z = 1.0f;
    Vector3 pos = t->get_localPosition();
    pos.z = static_cast<float>(Mathf::RoundToInt(pos.z));
    const bool centreColumn = mPivot == Pivot::Top || mPivot == Pivot::Center || mPivot == Pivot::Bottom;
    const bool centreRow = mPivot == Pivot::Left || mPivot == Pivot::Center || mPivot == Pivot::Right;
    // An odd width centred on its pivot needs a half coordinate: width 5 at x 10 is moved to 10.5,
    // so its edges lie at 8 and 13. Even widths and side pivots take a whole coordinate.
    if (width % 2 == 1 && centreColumn)
        pos.x = Mathf::Floor(pos.x) + 0.5f;
    else
        pos.x = Mathf::Round(pos.x);
    // The same for the height, but with Ceil minus a half: height 5 at y 10 goes to 9.5, with
    // edges at 7 and 12. A whole position thus moves right in x and down in y.
    if (height % 2 == 1 && centreRow)
        pos.y = Mathf::Ceil(pos.y) - 0.5f;
    else
        pos.y = Mathf::Round(pos.y);
    t->set_localPosition(pos);
    t->set_localScale(scale);
}

void UIWidget::CreatePanel()
{
    // Returns quietly when a condition fails, so callers must test mPanel afterwards. Update calls
    // again while the widget has no panel, which covers a material or activation that arrives
    // later.
    if (mPanel || !get_enabled() || !WidgetTools::GetActive(get_gameObject()) || !get_material())
        return;
    mPanel = UIPanel::Find(get_cachedTransform(), true);
    if (mPanel)
    {
        // The layer is matched before the widget is handed to the panel. The changed mark below
        // forces a refill, because vertices kept from before belong to another panel's space or
        // were never made.
        CheckLayer();
        mPanel->AddWidget(this);
        mChanged = true;
    }
}

void UIWidget::CheckLayer()
{
    if (mPanel && mPanel->get_gameObject()->get_layer() != get_gameObject()->get_layer())
    {
        VE::Debug::LogWarning(
            System::String::NewUtf8("You can't place widgets on a layer different than the UIPanel that manages them.\n"
                                    "If you want to move widgets to a different layer, parent them to a new panel "
                                    "instead."),
            Ref<VE::Object>(this));
        // The panel's layer wins: the widget's object is moved to it after the warning, so the
        // next check finds them equal.
        get_gameObject()->set_layer(mPanel->get_gameObject()->get_layer());
    }
}

// Finds out whether the widget was moved out from under its panel. It climbs from the parent:
// reaching the panel's transform means nothing changed, while meeting a transform the panel
// doesn't watch means the widget hangs elsewhere and has to look for a panel again.
void UIWidget::CheckParent()
{
    if (!mPanel)
        return;
    Ref<Transform> panelTransform = mPanel->get_cachedTransform();
    Ref<Transform> t = get_cachedTransform()->get_parent();
    while (t)
    {
        if (t.Raw() == panelTransform.Raw())
            return;
        if (!mPanel->WatchesTransform(t))
        {
            if (!get_keepMaterial() || VE::Application::get_isPlaying())
                set_material(nullptr);
            // Must be null before the next call, as CreatePanel returns at once when a panel is
            // set.
            mPanel = nullptr;
            CreatePanel();
            return;
        }
        t = t->get_parent();
    }
}

// Returns true when the vertices were filled anew, even if the fill produced none. A mere move
// updates the transformed vertices and returns false. Without a material it returns before
// touching mChanged, so the pending change is kept.
bool UIWidget::UpdateGeometry(Matrix4x4& worldToPanel, bool parentMoved, bool)
{
    if (!get_material())
        return false;
    // OnUpdate stands first so that it runs on each call, also when mChanged is already set and
    // would cut the test short.
    if (OnUpdate() || mChanged)
    {
        // Cleared before OnFill, so a change marked during the fill survives until the next call.
        mChanged = false;
        if (!mGeom)
            mGeom = objrt::New<UIGeometry>();
        mGeom->Clear();
        OnFill(mGeom->verts.Get(), mGeom->uvs.Get(), mGeom->cols.Get());
        if (mGeom->get_hasVertices())
        {
            const Vector2 pivot = get_pivotOffset();
            const Vector2 size = get_relativeSize();
            // The offset is scaled by the relative size: a centred widget with relative width 2 is
            // shifted by -1, half of its real width.
            mGeom->ApplyOffset(Vector3(pivot.x * size.x, pivot.y * size.y, 0.0f));
            // Applied right to left: the widget's local space to world, then world to the panel's
            // space.
            mGeom->ApplyTransform(worldToPanel * get_cachedTransform()->get_localToWorldMatrix(), false);
        }
        return true;
    }
    if (mGeom && mGeom->get_hasVertices() && parentMoved)
        mGeom->ApplyTransform(worldToPanel * get_cachedTransform()->get_localToWorldMatrix(), false);
    return false;
}

// Orders by ascending depth, with equal depths comparing as 0. Neither reference may be null.
int32_t UIWidget::CompareFunc(Ref<UIWidget> left, Ref<UIWidget> right)
{
    if (left->mDepth > right->mDepth)
        return 1;
    if (left->mDepth < right->mDepth)
        return -1;
    return 0;
}

void UIWidget::OnEnable()
{
    mChanged = true;
    if (!get_keepMaterial())
    {
        // Assigned directly and not through set_material, which would call into a panel and try to
        // join one. Joining is left to Start, Update or the getters.
        mMat = nullptr;
        mTex = nullptr;
    }
    mPanel = nullptr;
}

void UIWidget::Start()
{
    // OnStart comes first, so an override can still supply the material that CreatePanel requires.
    OnStart();
    CreatePanel();
}

void UIWidget::Update()
{
    CheckLayer();
    if (!mPanel)
        CreatePanel();
    Ref<Transform> t = get_cachedTransform();
    Vector3 scale = t->get_localScale();
    // Written only when it differs, so a settled widget doesn't touch its transform each frame.
    if (scale.z != 1.0f)
    {
        scale.z = 1.0f;
        t->set_localScale(scale);
    }
}

void UIWidget::OnDisable()
{
    // A widget that keeps its material just leaves the panel; otherwise set_material(nullptr)
    // leaves the panel and also drops the material and texture.
    if (get_keepMaterial())
    {
        if (mPanel)
            mPanel->RemoveWidget(this);
    }
    else
        set_material(nullptr);
    mPanel = nullptr;
}

void UIWidget::OnDestroy()
{
    if (mPanel)
    {
        mPanel->RemoveWidget(this);
        mPanel = nullptr;
    }
}

// ---- UINode -------------------------------------------------------------------------

void UINode::ctor(Ref<VE::Transform> t)
{
    System::Object::ctor();
    mVisibleFlag = -1;
    // Starting from 0, the first HasChanged reports a change for a widget with any other final
    // alpha.
    mLastAlpha = 0.0f;
    changeFlag = -1;
    trans = t;
}

int32_t UINode::get_visibleFlag()
{
    // A node with a widget has no flag of its own in use: the widget's is read and written, so
    // both always agree.
    return widget ? widget->mVisibleFlag : mVisibleFlag;
}

void UINode::set_visibleFlag(int32_t value)
{
    if (widget)
        widget->mVisibleFlag = value;
    else
        mVisibleFlag = value;
}

// Reading the answer consumes it, so a caller must act on true at once.
bool UINode::HasChanged()
{
    if (widget)
    {
        const float alpha = widget->get_finalAlpha();
        if (alpha != mLastAlpha)
        {
            mLastAlpha = alpha;
            // Both kinds of change are reported together: if alpha fell from 1 to 0.5 and the
            // transform moved too, this call returns true and the next one false.
            trans->set_hasChanged(false);
            return true;
        }
    }
    if (trans->get_hasChanged())
    {
        trans->set_hasChanged(false);
        return true;
    }
    return false;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIGeometry, "", "UIGeometry")
{
    using T = game::UIGeometry;
    c.Field("verts", &T::verts, Public);
    c.Field("uvs", &T::uvs, Public);
    c.Field("cols", &T::cols, Public);
    c.Field("mRtpVerts", &T::mRtpVerts, Private);
    c.Field("mRtpNormal", &T::mRtpNormal, Private);
    c.Field("mRtpTan", &T::mRtpTan, Private);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UIWidget::Pivot, "", "Pivot")
{
    c.Nested<game::UIWidget>();
    // These numbers repeat UIWidget::Pivot in the header, and mPivot is saved scene data, so
    // renumbering would change the meaning of stored widgets.
    c.Enum({{"TopLeft", 0},
            {"Top", 1},
            {"TopRight", 2},
            {"Left", 3},
            {"Center", 4},
            {"Right", 5},
            {"BottomLeft", 6},
            {"Bottom", 7},
            {"BottomRight", 8}});
}

OBJRT_REGISTER(game::UIWidget, "", "UIWidget")
{
    using T = game::UIWidget;
    c.Abstract();
    // Scene data: the material (inspector-set), colour, pivot and depth; the rest are caches.
    c.Field("mMat", &T::mMat, Family);
    // Each SerializeField belongs to the field registered just above it, so the pair must stay
    // together when fields are moved.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mTex", &T::mTex, Family | NotSerialized);
    c.Field("mColor", &T::mColor, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mPivot", &T::mPivot, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mDepth", &T::mDepth, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mTrans", &T::mTrans, Family | NotSerialized);
    c.Field("mPanel", &T::mPanel, Family | NotSerialized);
    c.Field("mChanged", &T::mChanged, Family | NotSerialized);
    c.Field("mPlayMode", &T::mPlayMode, Family | NotSerialized);
    c.Field("mDiffPos", &T::mDiffPos, Private | NotSerialized);
    c.Field("mDiffRot", &T::mDiffRot, Private | NotSerialized);
    c.Field("mDiffScale", &T::mDiffScale, Private | NotSerialized);
    c.Field("mVisibleFlag", &T::mVisibleFlag, Private | NotSerialized);
    c.Field("mGeom", &T::mGeom, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("material", &T::get_material, &T::set_material, Public | Virtual);
    c.Property("mainTexture", &T::get_mainTexture, &T::set_mainTexture, Public | Virtual);
    c.Method("MarkAsChanged", &T::MarkAsChanged, Public | Virtual);
    c.Method("Awake", &T::Awake, Family | Virtual);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect, Public | Virtual);
    c.Property("pivotOffset", &T::get_pivotOffset, nullptr, Public | Virtual);
    c.Property("relativeSize", &T::get_relativeSize, nullptr, Public | Virtual);
    c.Property("keepMaterial", &T::get_keepMaterial, nullptr, Public | Virtual);
    c.Method("OnStart", &T::OnStart, Family | Virtual);
    c.Method("OnUpdate", &T::OnUpdate, Public | Virtual);
    c.Property("color", &T::get_color, &T::set_color, Public);
    c.Property("alpha", &T::get_alpha, &T::set_alpha, Public);
    c.Property("depth", &T::get_depth, &T::set_depth, Public);
    c.Property("pivot", &T::get_pivot, &T::set_pivot, Public);
    c.Property("cachedTransform", &T::get_cachedTransform, nullptr, Public);
    c.Property("finalAlpha", &T::get_finalAlpha, nullptr, Public);
    c.Property("panel", &T::get_panel, &T::set_panel, Public);
    c.Method("CheckParent", &T::CheckParent, Public);
    // These methods aren't virtual, so derived widgets hook in through OnStart and OnUpdate
    // instead.
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Public);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}

OBJRT_REGISTER(game::UINode, "", "UINode")
{
    using T = game::UINode;
    c.Field("mVisibleFlag", &T::mVisibleFlag, Private);
    c.Field("trans", &T::trans, Public);
    c.Field("widget", &T::widget, Public);
    c.Field("mLastAlpha", &T::mLastAlpha, Private);
    c.Field("changeFlag", &T::changeFlag, Public);
    c.Ctor(&T::ctor);
}
