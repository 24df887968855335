/*
 * Turns registered widgets into draw calls once a frame. AddWidget and RemoveWidget keep a
 * registry of nodes, mChildren for lookup and mChildrenOrder for walking, and queue materials in
 * mChanged. LateUpdate then runs a chain whose order matters: UpdateTransforms sets change and
 * visibility flags, UpdateWidgets uses them up while rebuilding geometry, a depth sort follows if
 * one was asked for, Fill builds or drops the draw call of each queued material, and
 * UpdateDrawcalls passes on pose and clipping. Vertices are built through the panel's
 * world-to-local matrix, so the draw call objects have to take the panel's pose.
 */
#include "game/widgets/UIPanel.h"

#include "api/GameObject.h"
#include "api/Screen.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/widgets/SpringPosition.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Mathf;
namespace VE = VantaEngine;

// Scratch storage shared by all panels: mTemp takes the four corner coordinates in IsVisible,
// mHierarchy the nodes passed in GetChangeFlag, which must leave it empty.
void UIPanel::Statics::Init(Statics& s)
{
    s.mTemp = objrt::Array<float>::New(4);
    s.mHierarchy = objrt::New<BetterList<Ref<UINode>>>();
}

void UIPanel::ctor()
{
    VE::RiziBehaviour::ctor();
    showInPanelTool = true;
    generateNormals = false;
    depthPass = false;
    widgetsAreStatic = false;
    mAlpha = 1.0f;
    mDebugInfo = DebugInfo::Gizmos;
    mClipping = Clipping::None;
    mClipRange = Vector4(0, 0, 0, 0);
    mClipSoftness = Vector2(40, 40);
    mChildren = objrt::New<NodeMap>();
    mChildrenOrder = objrt::New<NodeList>();
    mWidgets = objrt::New<BetterList<Ref<UIWidget>>>();
    mChanged = objrt::New<BetterList<Ref<Material>>>();
    mDrawCalls = objrt::New<BetterList<Ref<UIDrawCall>>>();
    mVerts = objrt::New<BetterList<Vector3>>();
    mNorms = objrt::New<BetterList<Vector3>>();
    mTans = objrt::New<BetterList<Vector4>>();
    mUvs = objrt::New<BetterList<Vector2>>();
    mCols = objrt::New<BetterList<Color32>>();
    // No object has layer -1, so a LateUpdate that runs before Start, through Refresh for
    // instance, takes the layer-change path and finds a camera.
    mLayer = -1;
    mDepthChanged = false;
    mRebuildAll = false;
    mChangedLastFrame = false;
    mWidgetsAdded = false;
    // While this is 0, UpdateTransformMatrix recomputes on each call, because no frame has been
    // stamped yet.
    mUpdateTime = 0.0f;
    mMatrixTime = 0.0f;
    mWorldToLocal = VE::Matrix4x4::get_identity();
    mMin = Vector2(0, 0);
    mMax = Vector2(0, 0);
    mRemoved = objrt::New<System::Collections::Generic::List<Ref<Transform>>>();
    mCheckVisibility = false;
    // Zero also tells set_clipRange that the range has not been changed yet.
    mCullTime = 0.0f;
    mCulled = false;
}

Ref<VE::Transform> UIPanel::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

// ---- the registry -------------------------------------------------------------------

Ref<UINode> UIPanel::GetNode(Ref<Transform> t)
{
    Ref<UINode> node = nullptr;
    if (t && mChildren->TryGetValue(KeyOf(t), node))
        return node;
    return nullptr;
}

// Registers t and its ancestors below the panel, and returns the node of t itself, new or old.
// Null comes back when t is null or is the panel's own transform, as the loop then never runs.
// With Panel/Group/a registered, adding Panel/Group/b creates a node for b alone and stops at
// Group.
Ref<UINode> UIPanel::AddTransform(Ref<Transform> t)
{
    Ref<UINode> result = nullptr;
    Ref<Transform> panelTransform = get_cachedTransform();
    while (t && t.Raw() != panelTransform.Raw())
    {
        Ref<UINode> existing = nullptr;
        if (mChildren->TryGetValue(KeyOf(t), existing))
        {
            // A result set earlier belongs to t and must win; the existing node is the answer only
            // when t itself was already registered. The climb can stop here because this node's
            // ancestors were added along with it.
            if (!result)
                result = existing;
            break;
        }
        Ref<UINode> node = objrt::New<UINode>(t);
        mChildren->Add(KeyOf(t), node);
        mChildrenOrder->Add(node);
        if (!result)
            result = node;
        t = t->get_parent();
    }
    return result;
}

void UIPanel::RemoveNode(Ref<Transform> t)
{
    Ref<UINode> node = nullptr;
    if (!mChildren->TryGetValue(KeyOf(t), node))
        return;
    // The dictionary and the list hold the same nodes, so they have to change together; a node
    // left in the list alone would still be walked each frame but never be found by its transform.
    mChildren->Remove(KeyOf(t));
    mChildrenOrder->Remove(node);
}

// Drops t and then climbs, dropping ancestors that served nothing else. The climb ends at the
// panel, at the top of the hierarchy or at an ancestor that is still shared.
void UIPanel::RemoveTransform(Ref<Transform> t)
{
    if (!t)
        return;
    while (mChildren->ContainsKey(KeyOf(t)))
    {
        RemoveNode(t);
        t = t->get_parent();
        // The child just dropped is usually still attached, so it counts itself: a count of 2
        // means that a sibling remains and the parent must stay. The count covers scene children,
        // whether or not they carry widgets.
        if (!t || t.Raw() == mTrans.Raw() || t->get_childCount() > 1)
            break;
    }
}

// Keeps mChanged free of duplicates, since LateUpdate calls Fill once per entry and a repeated
// material would have its mesh built twice. The changed flag raised here lasts until the next
// UpdateTransforms clears it.
void UIPanel::QueueMaterial(Ref<Material> mat)
{
    // The same reference is the same material: found without the equality's calls.
    for (int32_t i = 0, n = mChanged->size(); i < n; ++i)
        if (mChanged->Data()[i].Raw() == mat.Raw())
            return;
    if (!mChanged->Contains(mat))
    {
        mChanged->Add(mat);
        mChangedLastFrame = true;
    }
}

// Can be called again for a widget already held: the node is found or recreated and linked, while
// the list, the queue and the flags stay untouched. OnEnable relies on this to rebuild the
// registry from mWidgets without growing the list it is looping over.
void UIPanel::AddWidget(Ref<UIWidget> w)
{
    if (!w)
        return;
    Ref<UINode> node = AddTransform(w->get_cachedTransform());
    // No node means that the widget sits on the panel's own object, where there is no transform
    // below the panel to register.
    if (!node)
    {
        VE::Debug::LogError(
            String::NewUtf8("Unable to find an appropriate root for " +
                            objrt::ToUtf8(WidgetTools::GetHierarchy(w->get_gameObject())) +
                            "\nPlease make sure that there is at least one game object above this widget!"),
            w->get_gameObject());
        return;
    }
    node->widget = w;
    w->mVisibleFlag = 1;
    if (!mWidgets->Contains(w))
    {
        mWidgets->Add(w);
        QueueMaterial(w->get_material());
        // The list is appended to without regard to depth, so it needs sorting before the next
        // Fill. mWidgetsAdded makes UpdateTransforms scan the nodes even when widgetsAreStatic is
        // set.
        mDepthChanged = true;
        mWidgetsAdded = true;
    }
}

void UIPanel::RemoveWidget(Ref<UIWidget> w)
{
    if (!w)
        return;
    Ref<UINode> node = GetNode(w->get_cachedTransform());
    if (node)
    {
        // A hidden widget has no vertices in the mesh, so taking it away needs no refill. For a
        // visible one, Fill must run to rebuild the draw call or to destroy it if this was the
        // last widget. The flag is read before RemoveTransform unregisters the node.
        if (node->get_visibleFlag() == 1)
            QueueMaterial(w->get_material());
        RemoveTransform(w->get_cachedTransform());
    }
    mWidgets->Remove(w);
}

void UIPanel::MarkMaterialAsChanged(Ref<Material> mat, bool sort)
{
    if (!mat)
        return;
    if (sort)
        mDepthChanged = true;
    QueueMaterial(mat);
}

// The panel's own transform is never in the registry, so it is compared separately.
bool UIPanel::WatchesTransform(Ref<Transform> t)
{
    return t.Raw() == get_cachedTransform().Raw() || (t && mChildren->ContainsKey(KeyOf(t)));
}

// Answers whether a node or an ancestor moved this frame. The flag is 1 for moved, 0 for settled
// as unmoved and -1 for not moved itself, ask the parents. Take a widget at -1 under Sub at -1
// under Group at 1: Sub is put aside, Group ends the climb, Sub is set to 1 and 1 is returned.
// Storing the result in the nodes passed lets their other children stop sooner; the caller stores
// it in the start node.
int32_t UIPanel::GetChangeFlag(Ref<UINode> start)
{
    int32_t flag = start->changeFlag;
    if (flag != -1)
        return flag;
    BetterList<Ref<UINode>>* hierarchy = S().mHierarchy.Get();
    Ref<Transform> t = start->trans->get_parent();
    for (;;)
    {
        Ref<UINode> sub = nullptr;
        // The climb reaches the panel, which has no node, without meeting a moved ancestor, so the
        // answer is unmoved.
        if (!t || !mChildren->TryGetValue(KeyOf(t), sub))
        {
            flag = 0;
            break;
        }
        flag = sub->changeFlag;
        t = t->get_parent();
        if (flag != -1)
            break;
        hierarchy->Add(sub);
    }
    for (int32_t i = 0, n = hierarchy->size(); i < n; ++i)
        hierarchy->Data()[i]->changeFlag = flag;
    // The list is shared, so anything left in it would be overwritten with the flag of the next,
    // unrelated call.
    hierarchy->Clear();
    return flag;
}

void UIPanel::UpdateTransformMatrix()
{
    // Once per stamped frame is enough, however many widgets ask. The clipping and range setters
    // put mMatrixTime back to 0 to force another pass within the same frame.
    if (mUpdateTime != 0.0f && mMatrixTime == mUpdateTime)
        return;
    mMatrixTime = mUpdateTime;
    mWorldToLocal = get_cachedTransform()->get_worldToLocalMatrix();
    if (mClipping != Clipping::None)
    {
        // The range holds the centre in x and y and the full size in z and w, where a zero size
        // stands for the camera's pixels, or the screen's without a camera. A range of (10, 0,
        // 100, 60) gives a half size of (50, 30), so mMin is (-40, -30) and mMax is (60, 30).
        Vector2 size(mClipRange.z, mClipRange.w);
        if (size.x == 0.0f)
            size.x = mCam ? mCam->get_pixelWidth() : static_cast<float>(VE::Screen::get_width());
        if (size.y == 0.0f)
            size.y = mCam ? mCam->get_pixelHeight() : static_cast<float>(VE::Screen::get_height());
        size = size * 0.5f;
        mMin = Vector2(mClipRange.x - size.x, mClipRange.y - size.y);
        mMax = Vector2(mClipRange.x + size.x, mClipRange.y + size.y);
    }
}

// Compares the box around four world points, taken in panel space, with the clip rectangle.
// Touching the edge counts as visible, and so may a rotated quad whose box overlaps although its
// shape does not. Callers must make sure that clipping is on, since mMin and mMax are not updated
// otherwise.
bool UIPanel::IsVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    UpdateTransformMatrix();
    a = mWorldToLocal.MultiplyPoint3x4(a);
    b = mWorldToLocal.MultiplyPoint3x4(b);
    c = mWorldToLocal.MultiplyPoint3x4(c);
    d = mWorldToLocal.MultiplyPoint3x4(d);
    Ref<objrt::Array<float>> temp = S().mTemp;
    float* tx = temp->Data();
    tx[0] = a.x;
    tx[1] = b.x;
    tx[2] = c.x;
    tx[3] = d.x;
    // Both x limits have to be read before the same four slots are reused for y.
    const float minX = Mathf::Min(temp);
    const float maxX = Mathf::Max(temp);
    tx[0] = a.y;
    tx[1] = b.y;
    tx[2] = c.y;
    tx[3] = d.y;
    const float minY = Mathf::Min(temp);
    const float maxY = Mathf::Max(temp);
    if (maxX < mMin.x)
        return false;
    if (maxY < mMin.y)
        return false;
    if (minX > mMax.x)
        return false;
    if (minY > mMax.y)
        return false;
    return true;
}

bool UIPanel::IsVisible(Vector3 worldPos)
{
    if (mAlpha < 0.001f)
        return false;
    if (mClipping == Clipping::None)
        return true;
    UpdateTransformMatrix();
    const Vector3 pos = mWorldToLocal.MultiplyPoint3x4(worldPos);
    return pos.x >= mMin.x && pos.y >= mMin.y && pos.x <= mMax.x && pos.y <= mMax.y;
}

bool UIPanel::IsVisible(Ref<UIWidget> w)
{
    if (mAlpha < 0.001f)
        return false;
    if (!w->get_enabled() || !WidgetTools::GetActive(w->get_gameObject()) || w->get_alpha() < 0.001f)
        return false;
    if (mClipping == Clipping::None)
        return true;
    const Vector2 size = w->get_relativeSize();
    const Vector2 offset = w->get_pivotOffset();
    // The two opposite corners in the widget's own space. With size (1, 1) and offset (-0.5, 0.5),
    // b is the top left (-0.5, 0.5) and a the bottom right (0.5, -0.5); the four mixes of them are
    // the corners to test.
    Vector2 a(offset.x * size.x, offset.y * size.y);
    const Vector2 b = a;
    a.x += size.x;
    a.y -= size.y;
    Ref<Transform> wt = w->get_cachedTransform();
    const Vector3 v0 = wt->TransformPoint(Vector3(a.x, a.y, 0));
    const Vector3 v1 = wt->TransformPoint(Vector3(a.x, b.y, 0));
    const Vector3 v2 = wt->TransformPoint(Vector3(b.x, a.y, 0));
    const Vector3 v3 = wt->TransformPoint(Vector3(b.x, b.y, 0));
    return IsVisible(v0, v1, v2, v3);
}

// Decides for each node whether it moved and for each widget whether it shows, and queues the
// materials whose meshes are affected. It reads mUpdateTime, so LateUpdate has to stamp the frame
// first.
void UIPanel::UpdateTransforms()
{
    mChangedLastFrame = false;
    // Culling needs both a clip mode and a clock past the pause that set_clipRange starts.
    const bool shouldCull = mClipping != Clipping::None && mUpdateTime > mCullTime;
    bool transformsChanged = false;
    // With static widgets the scan is skipped, except when a widget was added or culling has just
    // switched on or off.
    if (!widgetsAreStatic || mWidgetsAdded || shouldCull != static_cast<bool>(mCulled))
    {
        const int32_t count = mChildrenOrder->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<UINode> node = mChildrenOrder->get_Item(i);
            // Nodes with dead transforms are gathered and removed after the loop, because removing
            // one here would shift the list under the index. The kept reference still yields the
            // key that RemoveNode needs.
            if (!node->trans)
                mRemoved->Add(node->trans);
            else if (node->HasChanged())
            {
                node->changeFlag = 1;
                transformsChanged = true;
            }
            else
                node->changeFlag = -1;
        }
        for (int32_t i = 0, n = mRemoved->get_Count(); i < n; ++i)
            RemoveNode(mRemoved->get_Item(i));
        mRemoved->Clear();
    }
    // When culling starts or resumes, widgets that did not move may still have left the rectangle,
    // so their stored flags cannot be reused and all are tested once.
    if (!mCulled && shouldCull)
        mCheckVisibility = true;
    if (mCheckVisibility || transformsChanged || mRebuildAll)
    {
        const int32_t count = mChildrenOrder->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<UINode> node = mChildrenOrder->get_Item(i);
            Ref<UIWidget> w = node->widget;
            if (!w)
                continue;
            // Without culling every widget counts as visible, so hidden ones come back while a
            // pause lasts.
            int32_t visible = 1;
            if (shouldCull || transformsChanged)
            {
                if (node->changeFlag == -1)
                    node->changeFlag = GetChangeFlag(node);
                // The corner test is made only for a forced check or a moved widget; otherwise the
                // last result still holds.
                if (shouldCull)
                    visible = (mCheckVisibility || node->changeFlag == 1) ? (IsVisible(w) ? 1 : 0)
                                                                          : node->get_visibleFlag();
            }
            // Crossing the edge of the clip area is a change even for a widget that stood still,
            // because its vertices must enter or leave the mesh.
            if (node->get_visibleFlag() != visible)
                node->changeFlag = 1;
            // A widget hidden before and after adds nothing to the mesh, so its movement queues
            // nothing. Going from 1 to 0 does queue the material, which removes the old vertices.
            if (node->changeFlag == 1 && (visible == 1 || node->get_visibleFlag() != 0))
            {
                node->set_visibleFlag(visible);
                QueueMaterial(w->get_material());
            }
        }
    }
    mCulled = shouldCull;
    mCheckVisibility = false;
    mWidgetsAdded = false;
}

// ---- finding and layers ---------------------------------------------------------------

Ref<UIPanel> UIPanel::Find(Ref<Transform> trans, bool createIfMissing)
{
    Ref<Transform> origin = trans;
    Ref<UIPanel> panel = nullptr;
    while (!panel && trans)
    {
        panel = trans->get_gameObject()->GetComponent<UIPanel>();
        if (panel)
            break;
        Ref<Transform> parent = trans->get_parent();
        if (!parent)
            break;
        trans = parent;
    }
    // After the climb, trans is the topmost ancestor. If it is still the starting transform, there
    // is no parent to hold the panel above the widget, so none is made and null is returned.
    if (createIfMissing && !panel && trans.Raw() != origin.Raw())
    {
        panel = trans->get_gameObject()->AddComponent<UIPanel>();
        SetChildLayer(panel->get_cachedTransform(), panel->get_gameObject()->get_layer());
    }
    return panel;
}

// Sets the layer on everything below t, not on t itself. A child with its own panel is skipped
// with its whole subtree, since that panel looks after its own layer.
void UIPanel::SetChildLayer(Ref<Transform> t, int32_t layer)
{
    for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
    {
        Ref<Transform> child = t->GetChild(i);
        if (!child->get_gameObject()->GetComponent<UIPanel>())
        {
            child->get_gameObject()->set_layer(layer);
            SetChildLayer(child, layer);
        }
    }
}

void UIPanel::FindCamera()
{
    Ref<UICamera> uiCam = UICamera::FindCameraForLayer(mLayer);
    mCam = uiCam ? uiCam->get_cachedCamera() : WidgetTools::FindCameraForLayer(mLayer);
}

void UIPanel::Start()
{
    mLayer = get_gameObject()->get_layer();
    FindCamera();
}

void UIPanel::OnEnable()
{
    // OnDisable emptied the registry but kept mWidgets, so each held widget is linked to a fresh
    // node here.
    for (int32_t i = 0, n = mWidgets->size(); i < n; ++i)
        AddWidget(mWidgets->get_Item(i));
    mRebuildAll = true;
}

void UIPanel::OnDisable()
{
    // The draw call objects are not children of the panel and survive scene loads, so nothing else
    // removes them with it. The widget list is left alone for OnEnable.
    for (int32_t i = mDrawCalls->size(); i > 0;)
    {
        Ref<UIDrawCall> dc = mDrawCalls->get_Item(--i);
        if (dc)
            WidgetTools::DestroyImmediate(dc->get_gameObject());
    }
    mDrawCalls->Clear();
    mChanged->Clear();
    mChildren->Clear();
    mChildrenOrder->Clear();
}

// ---- batching ---------------------------------------------------------------------------

void UIPanel::LateUpdate()
{
    // One stamp serves the whole frame: it limits the matrix update to one pass and is what the
    // culling pause is measured against.
    mUpdateTime = VE::Time::get_realtimeSinceStartup();
    UpdateTransformMatrix();
    UpdateTransforms();
    if (mLayer != get_gameObject()->get_layer())
    {
        mLayer = get_gameObject()->get_layer();
        FindCamera();
        SetChildLayer(get_cachedTransform(), mLayer);
        // Going through the getter drops dead entries first, so that the loop can use each one
        // without a check.
        Ref<BetterList<Ref<UIDrawCall>>> calls = get_drawCalls();
        for (int32_t i = 0, n = calls->size(); i < n; ++i)
            calls->get_Item(i)->get_gameObject()->set_layer(mLayer);
    }
    // Has to follow UpdateTransforms, whose flags it uses, and come before Fill, since it may
    // queue further materials.
    UpdateWidgets();
    // Fill writes widgets in list order, and that order decides what is drawn over what within a
    // mesh, so sorting comes first.
    if (mDepthChanged)
    {
        mDepthChanged = false;
        mWidgets->SortWith([](const Ref<UIWidget>& a, const Ref<UIWidget>& b) { return UIWidget::CompareFunc(a, b); });
    }
    for (int32_t i = 0, n = mChanged->size(); i < n; ++i)
        Fill(mChanged->get_Item(i));
    // Runs after Fill so that draw calls created in this frame already get their pose and
    // clipping.
    UpdateDrawcalls();
    mChanged->Clear();
    mRebuildAll = false;
}

void UIPanel::UpdateWidgets()
{
    const bool normals = generateNormals;
    const int32_t count = mChildrenOrder->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<UINode> node = mChildrenOrder->get_Item(i);
        Ref<UIWidget> w = node->widget;
        if (node->get_visibleFlag() == 1 && w)
            if (w->UpdateGeometry(mWorldToLocal, node->changeFlag == 1, normals))
                QueueMaterial(w->get_material());
        // Cleared on nodes without widgets too. With static widgets the scan may be skipped next
        // frame, and a leftover 1 would then pass for a new movement.
        node->changeFlag = 0;
    }
}

// Gathers the geometry of the visible widgets that use mat into the shared buffers and hands it to
// the material's draw call. If nothing was written, an existing draw call is destroyed and none is
// created.
void UIPanel::Fill(Ref<Material> mat)
{
    // Walking backwards keeps the indices still to be visited valid when an entry is removed. The
    // main loop then needs no checks for dead widgets.
    for (int32_t i = mWidgets->size(); i > 0;)
        if (!mWidgets->get_Item(--i))
            mWidgets->RemoveAt(i);
    const bool normals = generateNormals;
    for (int32_t i = 0, n = mWidgets->size(); i < n; ++i)
    {
        Ref<UIWidget> w = mWidgets->get_Item(i);
        if (w->mVisibleFlag != 1)
            continue;
        Ref<Material> own = w->get_material();
        if (own.Raw() != mat.Raw() && !(own == mat))
            continue;
        // The cached transform is a live one: its node is looked up by id alone.
        Ref<Transform> wt = w->get_cachedTransform();
        Ref<UINode> node = nullptr;
        if (wt.Raw() && mChildren->TryGetValue(KeyOf(wt), node))
        {
            if (normals)
                w->WriteToBuffers(mVerts.Get(), mUvs.Get(), mCols.Get(), mNorms.Get(), mTans.Get());
            else
                w->WriteToBuffers(mVerts.Get(), mUvs.Get(), mCols.Get(), nullptr, nullptr);
        }
        else
            VE::Debug::LogError(String::NewUtf8("No transform found for " +
                                                objrt::ToUtf8(WidgetTools::GetHierarchy(w->get_gameObject()))),
                                Ref<VE::Object>(this));
    }
    if (mVerts->size() > 0)
    {
        Ref<UIDrawCall> dc = GetDrawCall(mat, true);
        dc->set_depthPass(depthPass);
        dc->Set(mVerts.Get(), normals ? mNorms.Get() : nullptr, normals ? mTans.Get() : nullptr, mUvs.Get(),
                mCols.Get());
    }
    else if (Ref<UIDrawCall> dc = GetDrawCall(mat, false))
    {
        mDrawCalls->Remove(dc);
        WidgetTools::DestroyImmediate(dc->get_gameObject());
    }
    // The same buffers serve the next material, so anything left here would show up in its mesh as
    // well.
    mVerts->Clear();
    mNorms->Clear();
    mTans->Clear();
    mUvs->Clear();
    mCols->Clear();
}

// Removes entries whose object is gone, then returns the panel's own list rather than a copy, so a
// caller that changes it changes the panel.
Ref<BetterList<Ref<UIDrawCall>>> UIPanel::get_drawCalls()
{
    for (int32_t i = mDrawCalls->size(); i > 0;)
        if (!mDrawCalls->get_Item(--i))
            mDrawCalls->RemoveAt(i);
    return mDrawCalls;
}

Ref<UIDrawCall> UIPanel::GetDrawCall(Ref<Material> mat, bool createIfMissing)
{
    Ref<BetterList<Ref<UIDrawCall>>> calls = get_drawCalls();
    for (int32_t i = 0, n = calls->size(); i < n; ++i)
    {
        Ref<UIDrawCall> dc = calls->get_Item(i);
        if (dc->get_material() == mat)
            return dc;
    }
    if (!createIfMissing)
        return nullptr;
    // A null material is allowed and gives the name "_UIDrawCall []".
    const std::string name = "_UIDrawCall [" + (mat ? objrt::ToUtf8(mat->get_name()) : std::string()) + "]";
    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(String::NewUtf8(name));
    VE::Object::DontDestroyOnLoad(go);
    go->set_layer(get_gameObject()->get_layer());
    Ref<UIDrawCall> dc = go->AddComponent<UIDrawCall>();
    dc->set_material(mat);
    mDrawCalls->Add(dc);
    return dc;
}

void UIPanel::UpdateDrawcalls()
{
    Vector4 range(0, 0, 0, 0);
    // The draw calls take half sizes: a clip range of (0, 0, 400, 300) is passed on as (0, 0, 200,
    // 150). A zero size, which is also the case without clipping, becomes half the screen.
    if (mClipping != Clipping::None)
        range = Vector4(mClipRange.x, mClipRange.y, mClipRange.z * 0.5f, mClipRange.w * 0.5f);
    if (range.z == 0.0f)
        range.z = static_cast<float>(VE::Screen::get_width()) * 0.5f;
    if (range.w == 0.0f)
        range.w = static_cast<float>(VE::Screen::get_height()) * 0.5f;
    if (WidgetMath::HalfPixelPlatform())
    {
        range.x -= 0.5f;
        range.y += 0.5f;
    }
    // The draw call objects have no parent, so the panel's world pose is copied to them, with its
    // world scale as their local scale. This puts vertices stored in panel space where the widgets
    // stand.
    Ref<Transform> t = get_cachedTransform();
    const Vector3 position = t->get_position();
    const VE::Quaternion rotation = t->get_rotation();
    const Vector3 scale = t->get_lossyScale();
    for (int32_t i = 0, n = mDrawCalls->size(); i < n; ++i)
    {
        Ref<UIDrawCall> dc = mDrawCalls->get_Item(i);
        dc->set_clipping(mClipping);
        dc->set_clipRange(range);
        dc->set_clipSoftness(mClipSoftness);
        dc->set_depthPass(depthPass);
        Ref<Transform> dt = dc->get_transform();
        dt->set_position(position);
        dt->set_rotation(rotation);
        dt->set_localScale(scale);
    }
}

// ---- properties ---------------------------------------------------------------------------

void UIPanel::set_alpha(float value)
{
    // Clamping comes before the comparison, so 1.5 on a fully opaque panel is no change.
    const float v = Mathf::Clamp01(value);
    if (v == mAlpha)
        return;
    mAlpha = v;
    mCheckVisibility = true;
    // Queues the material of each draw call without asking for a sort, as alpha does not affect
    // depth; the refill itself waits for the next LateUpdate.
    for (int32_t i = 0, n = mDrawCalls->size(); i < n; ++i)
        if (Ref<UIDrawCall> dc = mDrawCalls->get_Item(i))
            MarkMaterialAsChanged(dc->get_material(), false);
    for (int32_t i = 0, n = mWidgets->size(); i < n; ++i)
        if (Ref<UIWidget> w = mWidgets->get_Item(i))
            w->MarkAsChangedLite();
}

void UIPanel::set_clipping(Clipping value)
{
    if (mClipping == value)
        return;
    mCheckVisibility = true;
    mClipping = value;
    // Makes the clip bounds stale even if they were already computed this frame; IsVisible would
    // otherwise test against the old ones.
    mMatrixTime = 0.0f;
    UpdateDrawcalls();
}

void UIPanel::set_clipRange(Vector4 value)
{
    if (!(mClipRange != value))
        return;
    // The first change gives a time that the clock has normally passed, so culling starts at once.
    // Later changes pause it for 0.15 s, and each one starts the wait again: a change at 10.0 s
    // holds culling off until 10.15 s.
    mCullTime = mCullTime == 0.0f ? 0.001f : VE::Time::get_realtimeSinceStartup() + 0.15f;
    mCheckVisibility = true;
    mClipRange = value;
    mMatrixTime = 0.0f;
    UpdateDrawcalls();
}

void UIPanel::set_clipSoftness(Vector2 value)
{
    // Softness plays no part in IsVisible, so no visibility check or new bounds are needed.
    if (mClipSoftness != value)
    {
        mClipSoftness = value;
        UpdateDrawcalls();
    }
}

void UIPanel::set_debugInfo(DebugInfo value)
{
    if (mDebugInfo == value)
        return;
    mDebugInfo = value;
    Ref<BetterList<Ref<UIDrawCall>>> calls = get_drawCalls();
    for (int32_t i = 0, n = calls->size(); i < n; ++i)
    {
        Ref<VE::GameObject> go = calls->get_Item(i)->get_gameObject();
        // The object is inactive while its flags change and is active afterwards, whatever it was
        // before.
        WidgetTools::SetActiveSelf(go, false);
        go->set_hideFlags(value == DebugInfo::Geometry ? static_cast<VE::HideFlags>(12) : VE::HideFlags::HideAndDontSave);
        WidgetTools::SetActiveSelf(go, true);
    }
}

// Does a frame's work on the spot: the widgets update first, so that LateUpdate batches what they
// changed.
void UIPanel::Refresh()
{
    Ref<objrt::Array<Ref<UIWidget>>> widgets = get_gameObject()->GetComponentsInChildren<UIWidget>();
    for (int32_t i = 0, n = widgets ? widgets->Length() : 0; i < n; ++i)
        (*widgets)[i]->Update();
    LateUpdate();
}

UIPanel::Vector3 UIPanel::CalculateConstrainOffset(Vector2 min, Vector2 max)
{
    const Vector2 half(mClipRange.z * 0.5f, mClipRange.w * 0.5f);
    Vector2 areaMin(mClipRange.x - half.x, mClipRange.y - half.y);
    Vector2 areaMax(mClipRange.x + half.x, mClipRange.y + half.y);
    // Soft clipping narrows the area on all sides so that content comes to rest clear of the faded
    // border. A range of (0, 0, 400, 300) with softness (40, 40) leaves x from -160 to 160 and y
    // from -110 to 110.
    if (mClipping == Clipping::SoftClip)
    {
        areaMin.x += mClipSoftness.x;
        areaMin.y += mClipSoftness.y;
        areaMax.x -= mClipSoftness.x;
        areaMax.y -= mClipSoftness.y;
    }
    const Vector2 offset = WidgetMath::ConstrainRect(min, max, areaMin, areaMax);
    return Vector3(offset.x, offset.y, 0.0f);
}

bool UIPanel::ConstrainTargetToBounds(Ref<Transform> target, VE::Bounds& targetBounds, bool immediate)
{
    const Vector3 bmin = targetBounds.get_min();
    const Vector3 bmax = targetBounds.get_max();
    const Vector3 offset = CalculateConstrainOffset(Vector2(bmin.x, bmin.y), Vector2(bmax.x, bmax.y));
    if (offset.get_magnitude() == 0.0f)
        return false;
    if (immediate)
    {
        // The offset is measured in panel space and added to a local position as it is, so the
        // target's parent should have the panel's rotation and scale.
        target->set_localPosition(target->get_localPosition() + offset);
        targetBounds.set_center(targetBounds.get_center() + offset);
        // A spring still running from an earlier call would pull the target away from the place
        // just set.
        Ref<SpringPosition> sp = target->GetComponent<SpringPosition>();
        if (VE::Object::op_Implicit(sp))
            sp->set_enabled(false);
        return true;
    }
    // The spring is given a local target position, hence worldSpace is off. On this path the
    // caller's bounds stay as they were, because the target has not arrived yet.
    Ref<SpringPosition> sp =
        SpringPosition::Begin(target->get_gameObject(), target->get_localPosition() + offset, 13.0f);
    sp->worldSpace = false;
    sp->ignoreTimeScale = true;
    return true;
}

bool UIPanel::ConstrainTargetToBounds(Ref<Transform> target, bool immediate)
{
    // The bounds are measured anew on each call, and the shifted copy is dropped on return. Use
    // the other overload to keep bounds across calls.
    VE::Bounds bounds = WidgetMath::CalculateRelativeWidgetBounds(get_cachedTransform(), target);
    return ConstrainTargetToBounds(target, bounds, immediate);
}
}

using namespace objrt::attrs;

// These names and numbers repeat the C++ enum and have to be changed together with it.
OBJRT_REGISTER(game::UIPanel::DebugInfo, "", "DebugInfo")
{
    c.Nested<game::UIPanel>();
    c.Enum({{"None", 0}, {"Gizmos", 1}, {"Geometry", 2}});
}

// Describes the class to the reflection layer. An attribute belongs to the field registered just
// before it, so a field must not be inserted between the two.
OBJRT_REGISTER(game::UIPanel, "", "UIPanel")
{
    using T = game::UIPanel;
    c.Field("showInPanelTool", &T::showInPanelTool, Public);
    c.Field("generateNormals", &T::generateNormals, Public);
    c.Field("depthPass", &T::depthPass, Public);
    c.Field("widgetsAreStatic", &T::widgetsAreStatic, Public);
    c.Field("mAlpha", &T::mAlpha, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mDebugInfo", &T::mDebugInfo, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mClipping", &T::mClipping, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mClipRange", &T::mClipRange, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mClipSoftness", &T::mClipSoftness, Private);
    c.Attr<VantaEngine::SerializeField>();
    // From here on the fields are runtime state that is not saved; the constructor creates the
    // containers and registration fills them.
    c.Field("mChildren", &T::mChildren, Private | NotSerialized);
    c.Field("mChildrenOrder", &T::mChildrenOrder, Private | NotSerialized);
    c.Field("mWidgets", &T::mWidgets, Private | NotSerialized);
    c.Field("mChanged", &T::mChanged, Private | NotSerialized);
    c.Field("mDrawCalls", &T::mDrawCalls, Private | NotSerialized);
    c.Field("mVerts", &T::mVerts, Private | NotSerialized);
    c.Field("mNorms", &T::mNorms, Private | NotSerialized);
    c.Field("mTans", &T::mTans, Private | NotSerialized);
    c.Field("mUvs", &T::mUvs, Private | NotSerialized);
    c.Field("mCols", &T::mCols, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Field("mLayer", &T::mLayer, Private | NotSerialized);
    c.Field("mDepthChanged", &T::mDepthChanged, Private | NotSerialized);
    c.Field("mRebuildAll", &T::mRebuildAll, Private | NotSerialized);
    c.Field("mChangedLastFrame", &T::mChangedLastFrame, Private | NotSerialized);
    c.Field("mWidgetsAdded", &T::mWidgetsAdded, Private | NotSerialized);
    c.Field("mUpdateTime", &T::mUpdateTime, Private | NotSerialized);
    c.Field("mMatrixTime", &T::mMatrixTime, Private | NotSerialized);
    c.Field("mWorldToLocal", &T::mWorldToLocal, Private | NotSerialized);
    c.Field("mMin", &T::mMin, Private | NotSerialized);
    c.Field("mMax", &T::mMax, Private | NotSerialized);
    c.Field("mRemoved", &T::mRemoved, Private | NotSerialized);
    c.Field("mCheckVisibility", &T::mCheckVisibility, Private | NotSerialized);
    c.Field("mCullTime", &T::mCullTime, Private | NotSerialized);
    c.Field("mCulled", &T::mCulled, Private | NotSerialized);
    c.StaticField("mTemp", &T::Statics::mTemp, Private);
    c.StaticField("mHierarchy", &T::Statics::mHierarchy, Private);
    c.Ctor(&T::ctor);
    c.Property("cachedTransform", &T::get_cachedTransform, nullptr, Public);
    c.Property("clipping", &T::get_clipping, &T::set_clipping, Public);
    c.Property("clipRange", &T::get_clipRange, &T::set_clipRange, Public);
    c.Property("clipSoftness", &T::get_clipSoftness, &T::set_clipSoftness, Public);
    c.Property("alpha", &T::get_alpha, &T::set_alpha, Public);
    c.Property("debugInfo", &T::get_debugInfo, &T::set_debugInfo, Public);
    c.Property("drawCalls", &T::get_drawCalls, nullptr, Public);
    c.Method("Refresh", &T::Refresh, Public);
    c.Method("CalculateConstrainOffset", &T::CalculateConstrainOffset, Public);
    // The name is overloaded, so the signature is spelled out to pick the member function; the
    // same goes for the next entry.
    c.Method<bool(objrt::Ref<VantaEngine::Transform>, VantaEngine::Bounds&, bool)>("ConstrainTargetToBounds",
                                                                                 &T::ConstrainTargetToBounds, Public);
    c.Method<bool(objrt::Ref<VantaEngine::Transform>, bool)>("ConstrainTargetToBounds", &T::ConstrainTargetToBounds,
                                                             Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}
