/*
 * Turns a container's rectangle into a world position for the object and writes it when it has
 * changed. Awake caches the transform and animation, Start looks up the root and a camera and
 * makes the first placement, and Update repeats it. Panel and widget rectangles are in local units
 * and go to world space through a transform, while a camera's rectangle is in pixels and goes
 * through the camera. When several containers are set, the panel wins over the widget and the
 * widget over the camera.
 */
#include "game/widgets/UIAnchor.h"

#include "api/Animation.h"
#include "api/GameObject.h"
#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/values/Mathf.h"
#include "game/widgets/UIDrawCall.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/UIWidget.h"
#include "game/widgets/WidgetTools.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Mathf;
using VE::Vector3;

namespace
{
}

void UIAnchor::ctor()
{
    VE::RiziBehaviour::ctor();
    // Center has the value 8, so it has to be set here; 0 would mean BottomLeft.
    side = Side::Center;
    halfPixelOffset = true;
}

void UIAnchor::Awake()
{
    mTrans = get_transform();
    mAnim = get_animation();
}

void UIAnchor::Start()
{
    mRoot = WidgetTools::FindInParents<UIRoot>(get_gameObject());
    // Only some desktop players need the half-pixel shift; none of this
    // platform's do.
    mNeedsHalfPixelOffset = false;
    if (!Alive(uiCamera))
        uiCamera = WidgetTools::FindCameraForLayer(get_gameObject()->get_layer());
    // Update uses the root and camera found above, so the lookups come first; before Start, an
    // unclipped panel is measured without the root's scale.
    Update();
}

void UIAnchor::Update()
{
    // Leaving here also skips the Destroy at the end, so a runOnlyOnce anchor stays until it has
    // placed its object after the animation.
    if (Alive(mAnim) && mAnim->get_enabled() && mAnim->get_isPlaying())
        return;
    if (!Alive(mTrans))
        mTrans = get_transform();
    bool local = true;
    const bool hasPanel = Alive(panelContainer);
    const bool hasWidget = !hasPanel && Alive(widgetContainer);
    if (hasPanel)
    {
        if (panelContainer->get_clipping() != UIDrawCall::Clipping::None)
        {
            const VE::Vector4 c = panelContainer->get_clipRange();
            mRect = VE::Rect(c.x - c.z * 0.5f, c.y - c.w * 0.5f, c.z, c.w);
        }
        else
        {
            const float sw = static_cast<float>(VE::Screen::get_width());
            const float sh = static_cast<float>(VE::Screen::get_height());
            // Half the number of virtual units per pixel, so that the rectangle is centred on the
            // panel. With a height of 1280 pixels and an active height of 640 it is 0.25, and a
            // 720 pixel width runs from -180 to 180.
            const float ratio = Alive(mRoot) ? static_cast<float>(mRoot->get_activeHeight()) / sh * 0.5f : 0.5f;
            mRect = VE::Rect(-sw * ratio, -sh * ratio, 2.0f * sw * ratio, 2.0f * sh * ratio);
        }
    }
    else if (hasWidget)
    {
        Ref<VE::Transform> t = widgetContainer->get_cachedTransform();
        const Vector3 s = t->get_localScale();
        const Vector3 p = t->get_localPosition();
        const VE::Vector2 r = widgetContainer->get_relativeSize();
        const VE::Vector2 o = widgetContainer->get_pivotOffset();
        // A box 100 by 40 at the origin with pivot offset (0, 0) gives the rectangle from (0, -40)
        // to (100, 0): it hangs below its position.
        mRect = VE::Rect(p.x + o.x * r.x * s.x, p.y + (o.y - 1.0f) * r.y * s.y, r.x * s.x, r.y * s.y);
    }
    else if (Alive(uiCamera))
    {
        local = false;
        mRect = uiCamera->get_pixelRect();
    }
    else
    {
        return;
    }

    const float cx = (mRect.get_xMin() + mRect.get_xMax()) * 0.5f;
    const float cy = (mRect.get_yMin() + mRect.get_yMax()) * 0.5f;
    // Starts at the centre; the first switch changes x and the second y, so Top keeps the centre x
    // and Left the centre y.
    Vector3 v(cx, cy, 0.0f);
    switch (side)
    {
    case Side::BottomLeft:
    case Side::Left:
    case Side::TopLeft:
        v.x = mRect.get_xMin();
        break;
    case Side::TopRight:
    case Side::Right:
    case Side::BottomRight:
        v.x = mRect.get_xMax();
        break;
    default:
        break;
    }
    switch (side)
    {
    case Side::TopLeft:
    case Side::Top:
    case Side::TopRight:
        v.y = mRect.get_yMax();
        break;
    case Side::BottomLeft:
    case Side::Bottom:
    case Side::BottomRight:
        v.y = mRect.get_yMin();
        break;
    default:
        break;
    }
    v.x += relativeOffset.x * mRect.get_width();
    v.y += relativeOffset.y * mRect.get_height();

    if (!local)
    {
        if (uiCamera->get_orthographic())
        {
            v.x = Mathf::Round(v.x) + pixelOffset.x;
            v.y = Mathf::Round(v.y) + pixelOffset.y;
            if (halfPixelOffset && mNeedsHalfPixelOffset)
            {
                v.x -= 0.5f;
                v.y += 0.5f;
            }
        }
        // ScreenToWorldPoint takes z as the distance from the camera, so the object's present
        // depth is put in first and survives the way back.
        v.z = uiCamera->WorldToScreenPoint(mTrans->get_position()).z;
        v = uiCamera->ScreenToWorldPoint(v);
    }
    else
    {
        v.x = Mathf::Round(v.x) + pixelOffset.x;
        v.y = Mathf::Round(v.y) + pixelOffset.y;
        if (hasPanel)
        {
            v = panelContainer->get_cachedTransform()->TransformPoint(v);
        }
        else
        {
            // The widget's rectangle includes its own local position, so it is in the parent's
            // space; with no parent, that is world space already.
            Ref<VE::Transform> parent = widgetContainer->get_cachedTransform()->get_parent();
            if (Alive(parent))
                v = parent->TransformPoint(v);
        }
        v.z = mTrans->get_position().z;
    }
    if (mTrans->get_position() != v)
        mTrans->set_position(v);
    // Removes this component, not the object, which stays where it was placed.
    if (runOnlyOnce && VE::Application::get_isPlaying())
        VE::Object::Destroy(Ref<VE::Object>(this));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIAnchor::Side, "", "Side")
{
    c.Nested<game::UIAnchor>();
    c.Enum({{"BottomLeft", 0},
            {"Left", 1},
            {"TopLeft", 2},
            {"Top", 3},
            {"TopRight", 4},
            {"Right", 5},
            {"BottomRight", 6},
            {"Bottom", 7},
            {"Center", 8}});
}

OBJRT_REGISTER(game::UIAnchor, "", "UIAnchor")
{
    using T = game::UIAnchor;
    // The fields marked NotSerialized are filled again by Awake, Start and Update.
    c.Field("mNeedsHalfPixelOffset", &T::mNeedsHalfPixelOffset, Private | NotSerialized);
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("widgetContainer", &T::widgetContainer, Public);
    c.Field("panelContainer", &T::panelContainer, Public);
    c.Field("side", &T::side, Public);
    c.Field("halfPixelOffset", &T::halfPixelOffset, Public);
    c.Field("runOnlyOnce", &T::runOnlyOnce, Public);
    c.Field("relativeOffset", &T::relativeOffset, Public);
    c.Field("pixelOffset", &T::pixelOffset, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mRect", &T::mRect, Private | NotSerialized);
    c.Field("mRoot", &T::mRoot, Private | NotSerialized);
    c.Field("mAnim", &T::mAnim, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
