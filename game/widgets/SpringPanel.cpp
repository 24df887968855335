/*
 * Slides a panel to a target position and uses that to bring the child nearest the middle of the
 * view into its centre. When a drag ends, or when the component is enabled, Recenter picks the
 * child and calls SpringPanel::Begin, which creates or reuses the spring on the dragged panel's
 * object. Update then moves the panel step by step, shifting its clip range the opposite way,
 * until it is close enough to snap, switch itself off and call onFinished. The enabled flag
 * doubles as the sign that a movement is under way, and Recenter leaves a running one alone.
 */
#include "game/widgets/SpringPanel.h"

#include "api/services/Debug.h"
#include "objrt/type.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

#include <limits>
#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace
{
}

void SpringPanel::ctor()
{
    IgnoreTimeScale::ctor();
    // Applies only to a spring set up without Begin, which passes its own strength.
    strength = 10.0f;
}

void SpringPanel::Start()
{
    // Update uses the panel without a check, so one must sit on the same object; the draggable
    // panel is optional.
    mPanel = GetComponent<UIPanel>();
    mDrag = GetComponent<UIDraggablePanel>();
    mTrans = get_transform();
}

void SpringPanel::Update()
{
    const float delta = UpdateRealTimeDelta();
    // Zero means not measured yet. The threshold is 0.5% of the way still to go, so a move of 200
    // units ends within 1 unit of the target.
    if (mThreshold == 0.0f)
        mThreshold = (target - mTrans->get_localPosition()).get_magnitude() * 0.005f;
    bool trigger = false;
    const Vector3 before = mTrans->get_localPosition();
    Vector3 after = Vector3::Lerp(before, target, WidgetMath::SpringLerp(strength, delta));
    // The comparison includes equality, so a panel that starts on its target, with threshold and
    // distance both 0, finishes in its first update.
    if (mThreshold >= Vector3::Magnitude(after - target))
    {
        after = target;
        // Being disabled stops further updates and tells Begin to measure a new threshold next
        // time.
        set_enabled(false);
        trigger = true;
    }
    mTrans->set_localPosition(after);
    const Vector3 d = after - before;
    VE::Vector4 clip = mPanel->get_clipRange();
    // The clip range is relative to the panel, so it moves against it: when the panel goes 5 to
    // the right, the clip goes 5 to the left and the visible window stays where it was.
    clip.x -= d.x;
    clip.y -= d.y;
    mPanel->set_clipRange(clip);
    if (Alive(mDrag))
        mDrag->UpdateScrollbars(false);
    // Called last, when position, clip range and scroll bars are final. A handler may call Begin
    // again, because the spring is already disabled by then.
    if (trigger && onFinished)
        onFinished->Invoke();
}

Ref<SpringPanel> SpringPanel::Begin(Ref<VE::GameObject> go, Vector3 pos, float strength)
{
    Ref<SpringPanel> sp = go->GetComponent<SpringPanel>();
    if (!Alive(sp))
        sp = go->AddComponent<SpringPanel>();
    sp->target = pos;
    sp->strength = strength;
    // Drops the callback of an earlier movement; a caller that wants one sets it on the returned
    // spring.
    sp->onFinished = nullptr;
    // A spring that is still running is only given its new target and keeps its threshold.
    if (!sp->get_enabled())
    {
        sp->mThreshold = 0.0f;
        sp->set_enabled(true);
    }
    return sp;
}

// ---------------------------------------------------------------------------

void UICenterOnChild::OnEnable()
{
    Recenter();
}

void UICenterOnChild::OnDragFinished()
{
    // The delegates stay attached while the component is disabled, so the flag has to be checked
    // here.
    if (get_enabled())
        Recenter();
}

void UICenterOnChild::Recenter()
{
    // The search and the hooking up of handlers happen once, as long as the panel found stays
    // alive.
    if (!Alive(mDrag))
    {
        mDrag = WidgetTools::FindInParents<UIDraggablePanel>(get_gameObject());
        if (!Alive(mDrag))
        {
            const std::string text = std::string(objrt::ClassOf<UICenterOnChild>()->Name()) + " requires " +
                                     objrt::ClassOf<UIDraggablePanel>()->Name() + " on a parent object in order to work";
            VE::Debug::LogWarning(System::String::NewUtf8(text), Ref<VE::Object>(this));
            // Without a draggable panel above it the component switches itself off after the
            // warning.
            set_enabled(false);
            return;
        }
        Ref<UIDraggablePanel::OnDragFinished> handler =
            objrt::NewDelegate<UIDraggablePanel::OnDragFinished>(this, &UICenterOnChild::OnDragFinished);
        // The handlers are assigned, not added, so one set there earlier is replaced. The scroll
        // bars get the same treatment, since dragging them also moves the panel.
        mDrag->onDragFinished = handler;
        if (Alive(mDrag->horizontalScrollBar))
            mDrag->horizontalScrollBar->onDragFinished =
                objrt::NewDelegate<UIScrollBar::OnDragFinished>(this, &UICenterOnChild::OnDragFinished);
        if (Alive(mDrag->verticalScrollBar))
            mDrag->verticalScrollBar->onDragFinished =
                objrt::NewDelegate<UIScrollBar::OnDragFinished>(this, &UICenterOnChild::OnDragFinished);
    }
    if (!Alive(mDrag->get_panel()))
        return;
    // There may be no spring until the first Begin has added one, so the search is repeated until
    // it succeeds.
    if (!Alive(mSp))
        mSp = WidgetTools::FindInParents<SpringPanel>(get_gameObject());
    if (Alive(mSp) && mSp->get_enabled())
        return;
    const VE::Vector4 clip = mDrag->get_panel()->get_clipRange();
    Ref<VE::Transform> dt = mDrag->get_panel()->get_cachedTransform();
    // Position plus clip offset is the view's centre in the parent's space, hence the conversion
    // to world space through the parent.
    VE::Vector3 center = dt->get_localPosition();
    center.x += clip.x;
    center.y += clip.y;
    center = dt->get_parent()->TransformPoint(center);
    // Aims where the drag was heading: with a momentum of 2 and a momentumAmount of 35 the point
    // moves 7 units against the motion, to the child that would have coasted into the centre.
    const VE::Vector3 offsetCenter = center - mDrag->get_currentMomentum() * (mDrag->momentumAmount * 0.1f);
    // The leftover momentum would otherwise keep pushing the panel while the spring pulls it.
    mDrag->set_currentMomentum(VE::Vector3::get_zero());
    float min = std::numeric_limits<float>::max();
    Ref<VE::Transform> closest = nullptr;
    Ref<VE::Transform> trans = get_transform();
    for (int32_t i = 0, n = trans->get_childCount(); i < n; ++i)
    {
        Ref<VE::Transform> t = trans->GetChild(i);
        const float sqr = VE::Vector3::SqrMagnitude(t->get_position() - offsetCenter);
        // Squared distances are enough for comparing, and on a tie the earlier child stays chosen.
        if (sqr < min)
        {
            min = sqr;
            closest = t;
        }
    }
    if (!closest)
    {
        mCenteredObject = nullptr;
        return;
    }
    // Set when the movement starts, so it names the chosen child before the panel has arrived.
    mCenteredObject = closest->get_gameObject();
    // Both points are taken into the panel's own space, since the spring's target is a local
    // position.
    VE::Vector3 offset = dt->InverseTransformPoint(closest->get_position()) - dt->InverseTransformPoint(center);
    // An axis with a scale of zero does not scroll, so the panel must not be shifted along it.
    if (mDrag->scale.x == 0.0f)
        offset.x = 0.0f;
    if (mDrag->scale.y == 0.0f)
        offset.y = 0.0f;
    if (mDrag->scale.z == 0.0f)
        offset.z = 0.0f;
    // Moving the panel by the negative offset centres the child: one that is 120 to the right
    // sends the panel 120 to the left. The callback is set after Begin, which clears it.
    SpringPanel::Begin(mDrag->get_gameObject(), dt->get_localPosition() - offset, 8.0f)->onFinished = onFinished;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SpringPanelOnFinished, "", "OnFinished")
{
    // Makes the delegate a type nested in SpringPanel, under the plain name OnFinished.
    c.Nested<game::SpringPanel>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::SpringPanel, "", "SpringPanel")
{
    using T = game::SpringPanel;
    c.Field("target", &T::target, Public);
    c.Field("strength", &T::strength, Public);
    // Callbacks and looked-up components exist only at run time; the target and the strength are
    // the values that get stored.
    c.Field("onFinished", &T::onFinished, Public | NotSerialized);
    c.Field("mPanel", &T::mPanel, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mThreshold", &T::mThreshold, Private | NotSerialized);
    c.Field("mDrag", &T::mDrag, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::UICenterOnChild, "", "UICenterOnChild")
{
    using T = game::UICenterOnChild;
    c.Field("onFinished", &T::onFinished, Public | NotSerialized);
    c.Field("mDrag", &T::mDrag, Private | NotSerialized);
    c.Field("mSp", &T::mSp, Private | NotSerialized);
    c.Field("mCenteredObject", &T::mCenteredObject, Private | NotSerialized);
    c.Property("centeredObject", &T::get_centeredObject, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("Recenter", &T::Recenter, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDragFinished", &T::OnDragFinished, Private);
}
