/*
 * Turns touches on two sprites into a clamped scroll value, and that value into the sprites'
 * pivots, positions and scales. The setters store new state and raise mIsDirty; Update sees the
 * flag and runs ForceUpdate, so several changes within a frame cost one layout. Input runs the
 * other way: Start hooks the press and drag handlers, which keep the event's camera in mCam and
 * give a screen point to Reposition; that projects it onto the bar's plane and hands the local
 * point to CenterOnPos, which ends in set_scrollValue.
 */
#include "game/widgets/UIScrollBar.h"

#include "api/Physics.h"
#include "api/values/Mathf.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

#include <algorithm>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;
using VE::Vector4;

namespace
{
}

void UIScrollBar::ctor()
{
    VE::RiziBehaviour::ctor();
    // At size 1 the thumb fills the track and has no travel, so the value moves nothing on screen
    // until the size is reduced.
    mSize = 1.0f;
}

Ref<VE::Transform> UIScrollBar::get_cachedTransform()
{
    if (!Alive(mTrans))
        mTrans = get_transform();
    return mTrans;
}

Ref<VE::Camera> UIScrollBar::get_cachedCamera()
{
    // The handlers store the event's camera in mCam before they call Reposition; this search by
    // layer serves when that reference is not alive.
    if (!Alive(mCam))
        mCam = WidgetTools::FindCameraForLayer(get_gameObject()->get_layer());
    return mCam;
}

void UIScrollBar::set_background(Ref<UISprite> value)
{
    if (mBG.Get() != value.Get())
    {
        mBG = value;
        mIsDirty = true;
    }
}

void UIScrollBar::set_foreground(Ref<UISprite> value)
{
    if (mFG.Get() != value.Get())
    {
        mFG = value;
        mIsDirty = true;
    }
}

void UIScrollBar::set_direction(Direction value)
{
    if (mDir == value)
        return;
    mDir = value;
    mIsDirty = true;
    if (!Alive(mBG))
        return;
    Ref<VE::Transform> t = mBG->get_cachedTransform();
    Vector3 scale = t->get_localScale();
    // The swap happens only if the longer side lies across the new direction: a 400x20 track
    // turned vertical becomes 20x400, one already 20x400 keeps its scale, and a square one passes
    // both strict comparisons untouched.
    if ((mDir == Direction::Vertical && scale.x > scale.y) || (mDir == Direction::Horizontal && scale.x < scale.y))
    {
        std::swap(scale.x, scale.y);
        t->set_localScale(scale);
        // Laid out at once instead of in the next Update, because the colliders below are to be
        // fitted to the new pivots and thumb scale.
        ForceUpdate();
        if (Alive(mBG->get_collider()))
            WidgetTools::AddWidgetCollider(mBG->get_gameObject());
        if (Alive(mFG) && Alive(mFG->get_collider()))
            WidgetTools::AddWidgetCollider(mFG->get_gameObject());
    }
}

void UIScrollBar::set_inverted(bool value)
{
    if (mInverted != value)
    {
        mInverted = value;
        mIsDirty = true;
    }
}

void UIScrollBar::set_scrollValue(float value)
{
    // Clamping comes before the comparison, so 1.5 on a bar already at 1 is no change and raises
    // no event.
    const float val = VE::Mathf::Clamp01(value);
    if (mScroll != val)
    {
        mScroll = val;
        mIsDirty = true;
        // Listeners run inside the setter, before the layout: they read the new value while the
        // thumb still stands at its old place. The flag is already up, so a listener may call
        // ForceUpdate itself.
        if (onChange)
            onChange->Invoke(Ref<UIScrollBar>(this));
    }
}

void UIScrollBar::set_barSize(float value)
{
    const float val = VE::Mathf::Clamp01(value);
    if (mSize != val)
    {
        mSize = val;
        mIsDirty = true;
        // Size and value share one event that carries just the bar, so a listener has to read both
        // to learn which of them changed.
        if (onChange)
            onChange->Invoke(Ref<UIScrollBar>(this));
    }
}

float UIScrollBar::get_alpha()
{
    if (Alive(mFG))
        return mFG->get_alpha();
    if (Alive(mBG))
        return mBG->get_alpha();
    return 0.0f;
}

void UIScrollBar::set_alpha(float value)
{
    for (UISprite* sprite : {mFG.Get(), mBG.Get()})
    {
        Ref<UISprite> s(sprite);
        if (!Alive(s))
            continue;
        s->set_alpha(value);
        // The alpha is read back from the sprite and passed on in both directions, so raising it
        // later activates the object again.
        s->get_gameObject()->SetActive(s->get_alpha() > 0.001f);
    }
}

void UIScrollBar::Start()
{
    // Handlers are attached here and nowhere else, so a sprite needs to be assigned and have its
    // collider by the time Start runs in order to react to touches.
    if (Alive(mBG) && Alive(mBG->get_collider()))
    {
        Ref<UIEventListener> ul = UIEventListener::Get(mBG->get_gameObject());
        objrt::AddHandler(ul->onPress, objrt::NewDelegate<UIEventListener::BoolDelegate>(this, &UIScrollBar::OnPressBackground));
        objrt::AddHandler(ul->onDrag, objrt::NewDelegate<UIEventListener::VectorDelegate>(this, &UIScrollBar::OnDragBackground));
    }
    if (Alive(mFG) && Alive(mFG->get_collider()))
    {
        Ref<UIEventListener> ul = UIEventListener::Get(mFG->get_gameObject());
        objrt::AddHandler(ul->onPress, objrt::NewDelegate<UIEventListener::BoolDelegate>(this, &UIScrollBar::OnPressForeground));
        objrt::AddHandler(ul->onDrag, objrt::NewDelegate<UIEventListener::VectorDelegate>(this, &UIScrollBar::OnDragForeground));
    }
    // Fields filled from serialized data bypass the setters and raise no flag, hence the explicit
    // first layout.
    ForceUpdate();
}

void UIScrollBar::Update()
{
    if (mIsDirty)
        ForceUpdate();
}

void UIScrollBar::ForceUpdate()
{
    // Lowered before the sprite check, so a bar lacking a sprite does not retry every frame;
    // assigning the sprite raises the flag again.
    mIsDirty = false;
    if (!Alive(mBG) || !Alive(mFG))
        return;
    // Clamped once more because serialized values do not pass through the setters.
    mSize = VE::Mathf::Clamp01(mSize);
    mScroll = VE::Mathf::Clamp01(mScroll);
    const Vector4 bg = mBG->get_border();
    const Vector4 fg = mFG->get_border();
    const Vector3 bgScale = mBG->get_cachedTransform()->get_localScale();
    // The inner area of the track, without its borders: 400 wide with borders of 10 on both sides
    // leaves 380. A track narrower than its borders counts as 0, not as negative.
    const Vector2 s(std::max(0.0f, bgScale.x - bg.x - bg.z), std::max(0.0f, bgScale.y - bg.y - bg.w));
    const float v = mInverted ? 1.0f - mScroll : mScroll;
    Ref<VE::Transform> fgt = mFG->get_cachedTransform();
    Vector2 t;
    if (mDir == Direction::Horizontal)
    {
        t = Vector2(s.x * mSize, s.y);
        mFG->set_pivot(UIWidget::Pivot::Left);
        mBG->set_pivot(UIWidget::Pivot::Left);
        mBG->get_cachedTransform()->set_localPosition(Vector3::get_zero());
        // With the Left pivot, x is the thumb's left edge. For 400 inner width, size 0.5 and v
        // 0.25, the thumb is 200 wide, has 200 of travel and sits at 50. Subtracting fg.x lets the
        // thumb's own border hang outside, so the inner parts line up.
        fgt->set_localPosition(Vector3(bg.x - fg.x + (s.x - t.x) * v, 0.0f, 0.0f));
    }
    else
    {
        t = Vector2(s.x, s.y * mSize);
        mFG->set_pivot(UIWidget::Pivot::Top);
        mBG->set_pivot(UIWidget::Pivot::Top);
        mBG->get_cachedTransform()->set_localPosition(Vector3::get_zero());
        // The offset runs downwards from the Top pivot, hence the negative travel: v = 0 is the
        // top of the track.
        fgt->set_localPosition(Vector3(0.0f, fg.y - bg.y - (s.y - t.y) * v, 0.0f));
    }
    // t is the thumb's inner size; its borders are added back to get the scale of the whole
    // sprite.
    fgt->set_localScale(Vector3(t.x + fg.x + fg.z, t.y + fg.y + fg.w, 1.0f));
    // Skipped at both ends of the travel, so there the thumb keeps exactly the computed position
    // and scale.
    if (v > 0.001f && v < 0.999f)
        mFG->MakePixelPerfect();
}

void UIScrollBar::CenterOnPos(Vector2 localPos)
{
    if (!Alive(mBG) || !Alive(mFG))
        return;
    const VE::Bounds bgB = WidgetMath::CalculateRelativeInnerBounds(get_cachedTransform(), mBG);
    const VE::Bounds fgB = WidgetMath::CalculateRelativeInnerBounds(get_cachedTransform(), mFG);
    float v = 0.0f;
    if (mDir == Direction::Horizontal)
    {
        const float size = bgB.get_size().x - fgB.get_size().x;
        // The centre of the thumb can travel only the track's length less its own. With a track
        // from 0 to 400 and a thumb of 100, the travel is 300 starting at 50, so a point at 125
        // gives 0.25. A thumb without travel yields 0, and points beyond the ends are clamped by
        // set_scrollValue.
        v = size > 0.0f ? (localPos.x - (bgB.get_center().x - size * 0.5f)) / size : 0.0f;
    }
    else
    {
        const float size = bgB.get_size().y - fgB.get_size().y;
        // Flipped against the horizontal case because value 0 lies at the top, where y is largest.
        v = size > 0.0f ? 1.0f - (localPos.y - (bgB.get_center().y - size * 0.5f)) / size : 0.0f;
    }
    // Reverses the inversion that ForceUpdate applies, so the thumb lands under the point in
    // either mode.
    set_scrollValue(mInverted ? 1.0f - v : v);
}

void UIScrollBar::Reposition(Vector2 screenPos)
{
    Ref<VE::Transform> t = get_cachedTransform();
    const VE::Plane plane = DragMath::FacingPlane(t->get_rotation(), t->get_position());
    Ref<VE::Camera> cam = get_cachedCamera();
    Vector3 hit;
    // Without a camera, or when the ray misses the plane, the value stays as it was.
    if (!Alive(cam) || !DragMath::PlaneHit(cam, screenPos, plane, hit))
        return;
    const Vector3 local = t->InverseTransformPoint(hit);
    CenterOnPos(Vector2(local.x, local.y));
}

void UIScrollBar::OnPressBackground(Ref<GameObject>, bool isPressed)
{
    mCam = UICamera::S().currentCamera;
    // Runs for press and release alike, so the final position is applied before onDragFinished is
    // raised.
    Reposition(UICamera::S().lastTouchPosition);
    if (!isPressed && onDragFinished)
        onDragFinished->Invoke();
}

void UIScrollBar::OnDragBackground(Ref<GameObject>, Vector2)
{
    mCam = UICamera::S().currentCamera;
    Reposition(UICamera::S().lastTouchPosition);
}

void UIScrollBar::OnPressForeground(Ref<GameObject>, bool isPressed)
{
    if (isPressed)
    {
        mCam = UICamera::S().currentCamera;
        // Pressing the thumb moves nothing; it records the thumb's centre in screen space as the
        // base for the drag.
        const VE::Bounds b = WidgetMath::CalculateAbsoluteWidgetBounds(mFG->get_cachedTransform());
        const Vector3 p = mCam->WorldToScreenPoint(b.get_center());
        mScreenPos = Vector2(p.x, p.y);
    }
    else if (onDragFinished)
        onDragFinished->Invoke();
}

void UIScrollBar::OnDragForeground(Ref<GameObject>, Vector2)
{
    mCam = UICamera::S().currentCamera;
    Ref<UICamera::MouseOrTouch> touch = UICamera::S().currentTouch;
    // Base plus total movement, not the finger's own position, keeps the thumb from jumping: a
    // centre grabbed at x = 300 and dragged by 40 aims at 340, wherever on the thumb the finger
    // landed.
    Reposition(mScreenPos + (touch ? touch->totalDelta : Vector2(0.0f, 0.0f)));
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIScrollBarOnScrollBarChange, "", "OnScrollBarChange")
{
    c.Nested<game::UIScrollBar>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UIScrollBarOnDragFinished, "", "OnDragFinished")
{
    c.Nested<game::UIScrollBar>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UIScrollBar::Direction, "", "Direction")
{
    c.Nested<game::UIScrollBar>();
    // These numbers repeat the values of the enum class and have to change together with them,
    // since mDir is a serialized field.
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}

OBJRT_REGISTER(game::UIScrollBar, "", "UIScrollBar")
{
    using T = game::UIScrollBar;
    c.Field("mBG", &T::mBG, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mFG", &T::mFG, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mDir", &T::mDir, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mInverted", &T::mInverted, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mScroll", &T::mScroll, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSize", &T::mSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mIsDirty", &T::mIsDirty, Private | NotSerialized);
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Field("mScreenPos", &T::mScreenPos, Private | NotSerialized);
    c.Field("onChange", &T::onChange, Public | NotSerialized);
    c.Field("onDragFinished", &T::onDragFinished, Public | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("ForceUpdate", &T::ForceUpdate, Public);
    c.Method("CenterOnPos", &T::CenterOnPos, Private);
    c.Method("Reposition", &T::Reposition, Private);
    c.Method("OnPressBackground", &T::OnPressBackground, Private);
    c.Method("OnDragBackground", &T::OnDragBackground, Private);
    c.Method("OnPressForeground", &T::OnPressForeground, Private);
    c.Method("OnDragForeground", &T::OnDragForeground, Private);
}
