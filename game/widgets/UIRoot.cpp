/*
 * Sizes interface hierarchies and cameras against the screen. A root turns the screen height into
 * a height in units and writes 2 divided by it as its local scale; it joins a shared list in
 * Awake, which the broadcasts walk, and leaves it in OnDestroy. A stretch looks up its root in
 * Start and uses the same height to turn camera pixels into units, while a viewport turns two
 * markers' screen positions into its camera's rectangle. The per-frame methods return early when a
 * reference they need is gone and write to a transform or camera only where the new value differs.
 */
#include "game/widgets/UIRoot.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIWidget.h"
#include "game/widgets/WidgetTools.h"

#include <cmath>
#include <limits>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
}

// Creates the list up front, so Awake, OnDestroy and the broadcasts use it without a null test.
void UIRoot::Statics::Init(Statics& s)
{
    s.mRoots = objrt::New<Roots>();
}

void UIRoot::ctor()
{
    VE::RiziBehaviour::ctor();
    // Under a fixed style the two limits below have no effect; they count once the style is
    // PixelPerfect.
    scalingStyle = Scaling::FixedSize;
    manualHeight = 720;
    minimumHeight = 320;
    maximumHeight = 1536;
}

int32_t UIRoot::ActiveHeight(int32_t screenHeight)
{
    // manualHeight is returned unclamped. FitRoot keeps the old scale if it is zero or negative.
    if (scalingStyle == Scaling::FixedSize || scalingStyle == Scaling::FixedSizeOnMobiles)
        return manualHeight;
    // With limits of 320 and 1536, a 240 pixel screen gives 320, 1280 stays 1280 and 2048 gives
    // 1536.
    const int32_t h = screenHeight > 2 ? screenHeight : 2;
    if (h < minimumHeight)
        return minimumHeight;
    if (h > maximumHeight)
        return maximumHeight;
    return h;
}

// Units per screen pixel: the height ActiveHeight would choose, divided by the given height. A
// fixed 720 on a 640 pixel screen gives 1.125. The casts matter, as integer division would turn
// 720 / 1536 into 0.
float UIRoot::GetPixelSizeAdjustment(int32_t height)
{
    // The floor of 2 also keeps the divisor above zero.
    const int32_t h = height > 2 ? height : 2;
    if (scalingStyle == Scaling::FixedSize || scalingStyle == Scaling::FixedSizeOnMobiles)
        return static_cast<float>(manualHeight) / static_cast<float>(h);
    if (h < minimumHeight)
        return static_cast<float>(minimumHeight) / static_cast<float>(h);
    if (h > maximumHeight)
        return static_cast<float>(maximumHeight) / static_cast<float>(h);
    return 1.0f;
}

float UIRoot::GetPixelSizeAdjustment(Ref<VE::GameObject> go)
{
    Ref<UIRoot> root = WidgetTools::FindInParents<UIRoot>(go);
    // Without a live root one pixel counts as one unit.
    return Alive(root) ? root->get_pixelSizeAdjustment() : 1.0f;
}

void UIRoot::Broadcast(Ref<String> funcName)
{
    Ref<Roots> roots = S().mRoots;
    const int32_t n = roots->get_Count();
    // The count is taken once, so roots that a receiver adds are not visited in this pass; the
    // second test stops the loop if receivers shrink the list.
    for (int32_t i = 0; i < n && i < roots->get_Count(); ++i)
    {
        Ref<UIRoot> root = roots->get_Item(i);
        if (Alive(root))
            root->BroadcastMessage(funcName, nullptr, VE::SendMessageOptions::DontRequireReceiver);
    }
}

void UIRoot::Broadcast(Ref<String> funcName, Ref<System::Object> param)
{
    // A null parameter reaches no root: the call logs and returns. To send without a value, use
    // the overload with the name alone.
    if (!param)
    {
        VE::Debug::LogError(String::NewUtf8("SendMessage is bugged when you try to pass 'null' in the parameter "
                                            "field. It behaves as if no parameter was specified."));
        return;
    }
    Ref<Roots> roots = S().mRoots;
    const int32_t n = roots->get_Count();
    for (int32_t i = 0; i < n && i < roots->get_Count(); ++i)
    {
        Ref<UIRoot> root = roots->get_Item(i);
        if (Alive(root))
            root->BroadcastMessage(funcName, param, VE::SendMessageOptions::DontRequireReceiver);
    }
}

namespace
{
// The root's scale: its active height fills the camera's view (2 units high).
void FitRoot(const Ref<VE::Transform>& trans, int32_t height)
{
    // A height of zero would divide by zero below, so the transform keeps its scale.
    if (!Alive(trans) || height <= 0)
        return;
    const float size = 2.0f / static_cast<float>(height);
    const VE::Vector3 ls = trans->get_localScale();
    // The tolerance is the smallest positive float, so in effect just equal values pass. Written
    // as a negated <=, the test is also true for NaN, and such a scale gets replaced.
    constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
    if (!(std::fabs(ls.x - size) <= kEpsilon) || !(std::fabs(ls.y - size) <= kEpsilon) ||
        !(std::fabs(ls.z - size) <= kEpsilon))
        trans->set_localScale(VE::Vector3(size, size, size));
}
}

void UIRoot::Awake()
{
    mTrans = get_transform();
    S().mRoots->Add(Ref<UIRoot>(this));
    // A one-time switch: it selects PixelPerfect and clears itself. It must come before FitRoot,
    // whose height depends on the style.
    if (automatic)
    {
        scalingStyle = Scaling::PixelPerfect;
        automatic = false;
    }
    // A root made after this frame's updates (a popup opened from a coroutine or a late
    // update) is drawn this frame: scaled only at its first update, its widgets would be
    // drawn a frame at one unit a point and cover the whole view.
    FitRoot(mTrans, get_activeHeight());
}

void UIRoot::OnDestroy()
{
    S().mRoots->Remove(Ref<UIRoot>(this));
}

void UIRoot::Start()
{
    Ref<UIOrthoCamera> oc = GetComponentInChildren<UIOrthoCamera>();
    if (!Alive(oc))
        return;
    VE::Debug::LogWarning(
        String::NewUtf8("UIRoot should not be active at the same time as UIOrthoCamera. Disabling UIOrthoCamera."),
        Ref<VE::Object>(oc.Get()));
    // Disabled first, so that its Update no longer overwrites the size set below. The camera comes
    // from the component, not from its mCam, which stays empty until its own Start has run.
    oc->set_enabled(false);
    Ref<VE::Camera> cam = oc->get_camera();
    // An orthographic size is half the view's height: 1 shows the 2 units that FitRoot scales to.
    if (Alive(cam))
        cam->set_orthographicSize(1.0f);
}

void UIRoot::Update()
{
    FitRoot(mTrans, get_activeHeight());
}

void UIViewport::ctor()
{
    VE::RiziBehaviour::ctor();
    fullSize = 1.0f;
}

void UIViewport::Start()
{
    mCam = get_camera();
    if (!Alive(sourceCamera))
        sourceCamera = VE::Camera::get_main();
}

// Runs after the frame's updates, so markers moved there are read at their new place.
void UIViewport::LateUpdate()
{
    if (!Alive(topLeft) || !Alive(bottomRight) || !Alive(sourceCamera) || !Alive(mCam))
        return;
    const VE::Vector3 tl = sourceCamera->WorldToScreenPoint(topLeft->get_position());
    const VE::Vector3 br = sourceCamera->WorldToScreenPoint(bottomRight->get_position());
    const float sw = static_cast<float>(VE::Screen::get_width());
    const float sh = static_cast<float>(VE::Screen::get_height());
    // Screen points count from the bottom left, so the lower marker gives y. On a 720 by 1280
    // screen, markers at (180, 960) and (540, 320) give x 0.25, y 0.25, width 0.5 and height 0.5.
    const VE::Rect rect(tl.x / sw, br.y / sh, (br.x - tl.x) / sw, (tl.y - br.y) / sh);
    // Shrinking the size with the rectangle keeps a world unit at the same number of pixels:
    // fullSize 3 at half height gives 1.5.
    const float size = fullSize * rect.get_height();
    const VE::Rect current = mCam->get_rect();
    if (current.get_x() != rect.get_x() || current.get_y() != rect.get_y() ||
        current.get_width() != rect.get_width() || current.get_height() != rect.get_height())
        mCam->set_rect(rect);
    if (mCam->get_orthographicSize() != size)
        mCam->set_orthographicSize(size);
}

void UIStretch::ctor()
{
    VE::RiziBehaviour::ctor();
    style = Style::None;
    relativeSize = VE::Vector2(1, 1);
}

void UIStretch::Awake()
{
    mAnim = get_animation();
    mRect = VE::Rect(0, 0, 0, 0);
    mTrans = get_transform();
}

void UIStretch::Start()
{
    if (!Alive(uiCamera))
        uiCamera = WidgetTools::FindCameraForLayer(get_gameObject()->get_layer());
    mRoot = WidgetTools::FindInParents<UIRoot>(get_gameObject());
}

void UIStretch::Update()
{
    // Otherwise the stretch would overwrite a scale that the animation is driving.
    if (Alive(mAnim) && mAnim->get_isPlaying())
        return;
    if (style == Style::None || !Alive(mTrans))
        return;
    // Stays true for panel and widget rectangles, which are used as they are; the camera's pixels
    // may need the root's conversion. A live panel wins over a widget, and a widget over the
    // camera.
    bool adjusted = true;
    if (Alive(panelContainer))
    {
        if (panelContainer->get_clipping() == UIPanel::Clipping::None)
        {
            const float sw = static_cast<float>(VE::Screen::get_width());
            const float sh = static_cast<float>(VE::Screen::get_height());
            mRect = VE::Rect(-sw * 0.5f, -sh * 0.5f, sw, sh);
        }
        else
        {
            // x and y are the centre, z and w the size: (0, 0, 1024, 600) starts at (-512, -300).
            const VE::Vector4 r = panelContainer->get_clipRange();
            mRect = VE::Rect(r.x - r.z * 0.5f, r.y - r.w * 0.5f, r.z, r.w);
        }
    }
    else if (Alive(widgetContainer))
    {
        Ref<VE::Transform> t = widgetContainer->get_cachedTransform();
        const VE::Vector3 ls = t->get_localScale();
        const VE::Vector3 lp = t->get_localPosition();
        const VE::Vector2 size = widgetContainer->get_relativeSize();
        const VE::Vector2 offset = widgetContainer->get_pivotOffset();
        // The pivot offset leads from the widget's position to its lower left corner: (-0.5, 0.5)
        // at 100 by 40 moves 50 left and 20 down. The scale below uses just the width and height.
        mRect = VE::Rect(lp.x + offset.x * size.x * ls.x, lp.y + (offset.y - 1.0f) * size.y * ls.y, size.x * ls.x,
                         size.y * ls.y);
    }
    else if (Alive(uiCamera))
    {
        mRect = uiCamera->get_pixelRect();
        if (Alive(mRoot))
            adjusted = mRoot->GetPixelSizeAdjustment(VE::Screen::get_height()) == 1.0f;
    }
    else
    {
        return;
    }
    float w = mRect.get_width();
    float h = mRect.get_height();
    if (!adjusted && h > 1.0f)
    {
        // adjusted is false only when mRoot was alive above. A camera of 720 by 1280 pixels under
        // a height of 720 gives 0.5625, so 405 by 720 units.
        const float factor = static_cast<float>(mRoot->get_activeHeight()) / h;
        w *= factor;
        h *= factor;
    }
    const VE::Vector3 current = mTrans->get_localScale();
    // Starts from the current scale, so z and an axis the style leaves out keep their values.
    VE::Vector3 scale = current;
    if (style == Style::BasedOnHeight)
    {
        scale.x = relativeSize.x * h;
        scale.y = relativeSize.y * h;
    }
    else
    {
        if (style == Style::Horizontal || style == Style::Both)
            scale.x = relativeSize.x * w;
        if (style == Style::Vertical || style == Style::Both)
            scale.y = relativeSize.y * h;
    }
    if (current != scale)
        mTrans->set_localScale(scale);
}
}

namespace game
{
void UIOrthoCamera::Start()
{
    mCam = GetComponent<VantaEngine::Camera>();
    mTrans = get_transform();
    if (VantaEngine::Object::op_Implicit(mCam))
        mCam->set_orthographic(true);
}

void UIOrthoCamera::Update()
{
    if (!VantaEngine::Object::op_Implicit(mCam) || !VantaEngine::Object::op_Implicit(mTrans))
        return;
    const VantaEngine::Rect r = mCam->get_rect();
    const float h = static_cast<float>(VantaEngine::Screen::get_height());
    // The lossy scale includes the parents. The upper half of a 1280 pixel screen at scale 1 gives
    // 320.
    const float size = (r.get_yMax() * h - r.get_yMin() * h) * 0.5f * mTrans->get_lossyScale().y;
    if (!VantaEngine::Mathf::Approximately(size, mCam->get_orthographicSize()))
        mCam->set_orthographicSize(size);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIOrthoCamera, "", "UIOrthoCamera")
{
    using T = game::UIOrthoCamera;
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::UIRoot::Scaling, "", "Scaling")
{
    c.Nested<game::UIRoot>();
    // These numbers repeat the C++ enum's values and must change together with them.
    c.Enum({{"PixelPerfect", 0}, {"FixedSize", 1}, {"FixedSizeOnMobiles", 2}});
}

OBJRT_REGISTER(game::UIRoot, "", "UIRoot")
{
    using T = game::UIRoot;
    c.StaticField("mRoots", &T::Statics::mRoots, Private);
    c.Field("scalingStyle", &T::scalingStyle, Public);
    c.Field("automatic", &T::automatic, Public);
    c.Field("manualHeight", &T::manualHeight, Public);
    c.Field("minimumHeight", &T::minimumHeight, Public);
    c.Field("maximumHeight", &T::maximumHeight, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("activeHeight", &T::get_activeHeight, nullptr, Public);
    c.Property("pixelSizeAdjustment", &T::get_pixelSizeAdjustment, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::UIViewport, "", "UIViewport")
{
    using T = game::UIViewport;
    c.Field("sourceCamera", &T::sourceCamera, Public);
    c.Field("topLeft", &T::topLeft, Public);
    c.Field("bottomRight", &T::bottomRight, Public);
    c.Field("fullSize", &T::fullSize, Public);
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}

OBJRT_REGISTER(game::UIStretch::Style, "", "Style")
{
    c.Nested<game::UIStretch>();
    c.Enum({{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Both", 3}, {"BasedOnHeight", 4}});
}

OBJRT_REGISTER(game::UIStretch, "", "UIStretch")
{
    using T = game::UIStretch;
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("widgetContainer", &T::widgetContainer, Public);
    c.Field("panelContainer", &T::panelContainer, Public);
    c.Field("style", &T::style, Public);
    c.Field("relativeSize", &T::relativeSize, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mRoot", &T::mRoot, Private | NotSerialized);
    c.Field("mAnim", &T::mAnim, Private | NotSerialized);
    // Recomputed by Update before each use, so there is nothing to store.
    c.Field("mRect", &T::mRect, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
