/*
 * Advances a factor between 0 and 1 over time and lets each tween class turn it into an alpha,
 * colour, position, volume or other value. Start and Update both go through UpdateAt, which moves
 * mFactor, applies the style and calls Sample; Sample eases the factor, passes it through the
 * curve and hands it to the class's OnUpdate. The sign of mAmountPerDelta is the direction of
 * play, shared by Play, Toggle, Reset and UpdateAt. The Begin functions set up a tween on an
 * object from its current value to a given one. AnimatedAlpha and AnimatedColor stand apart: they
 * copy a field to their targets each frame.
 */
#include "game/widgets/UITweener.h"

#include "api/Renderer.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Mathf;

namespace
{
// NaN equals nothing, itself included, so a clock holding it never matches another reading, not
// even another kNoClock. TweenPosition relies on this to write whenever a sample comes from
// outside UpdateAt.
constexpr float kNoClock = std::numeric_limits<float>::quiet_NaN();

// Compares bit patterns, not numbers: 0.0 and -0.0 count as different, and a NaN with the same
// bits counts as equal. Only a write that would change nothing at all passes as the same.
bool SameBits(const VE::Vector3& a, const VE::Vector3& b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// Sets the clock reading of an Update's sample for as long as the sample runs.
class SampleClockScope
{
public:
    SampleClockScope(float& clock, float now) : m_Clock(clock) { m_Clock = now; }
    // Runs however the sample is left, so a later Reset or direct Sample call never sees a stale
    // reading.
    ~SampleClockScope() { m_Clock = kNoClock; }
    // A copy would clear the clock when it ended, while the first scope was still in use.
    SampleClockScope(const SampleClockScope&) = delete;
    SampleClockScope& operator=(const SampleClockScope&) = delete;

private:
    // Refers to the tweener's own field, so the tweener must outlive the scope.
    float& m_Clock;
};
}

void UITweener::ctor()
{
    IgnoreTimeScale::ctor();
    method = Method::Linear;
    style = Style::Once;
    animationCurve = DefaultCurve();
    // By default a tween runs on real time and keeps moving while the game's time scale is 0.
    ignoreTimeScale = true;
    delay = 0.0f;
    duration = 1.0f;
    // Matches the default duration of one second.
    mAmountPerDelta = 1.0f;
    mSampleClock = kNoClock;
}

// Builds the straight line from (0, 0) to (1, 1): the slope leaving the first key and the slope
// entering the second are both 1. Curved recognises this object by its pointer and skips
// evaluating it, so its keys must not be changed.
void UITweener::Statics::Init(Statics& s)
{
    Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(2);
    (*keys)[0] = VE::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    (*keys)[1] = VE::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    s.defaultCurve = VE::AnimationCurve::NewShared(keys);
}

// Gives the factor's change per second and recomputes it only when duration has changed. A
// duration of 0.5 gives 2; zero or less gives 1000, which passes the end within a 16 ms frame. A
// recomputed rate is always positive, so code that wants to run backwards must set the sign after
// calling this.
float UITweener::get_amountPerDelta()
{
    if (mDuration != duration)
    {
        mDuration = duration;
        mAmountPerDelta = duration > 0.0f ? std::fabs(1.0f / duration) : 1000.0f;
    }
    return mAmountPerDelta;
}

void UITweener::OnEnable()
{
    IgnoreTimeScale::OnEnable();
    // Enabling the tween again starts its delay again. The delay counts in real time, whatever
    // ignoreTimeScale says.
    mStartTime = VE::Time::get_realtimeSinceStartup() + delay;
}

void UITweener::Start()
{
    // One reading of the clock serves the start time and the first update.
    const float now = VE::Time::get_realtimeSinceStartup();
    mStartTime = now + delay;
    UpdateAt(now);
}

void UITweener::Update()
{
    // One reading of the clock serves the real-time delta and the start test.
    UpdateAt(VE::Time::get_realtimeSinceStartup());
}

void UITweener::UpdateAt(float now)
{
    // Taken before the early return, so the real-time delta is also updated in frames spent
    // waiting for the delay or paused.
    const float delta = ignoreTimeScale ? UpdateRealTimeDelta(now) : VE::Time::get_deltaTime();
    if (now < mStartTime || m_isPaused)
        return;
    // The rate carries the direction, so a tween played backwards moves towards 0 here.
    mFactor += get_amountPerDelta() * delta;
    if (style == Style::Loop)
    {
        // Keeps the overshoot, so no time is lost at the seam: 1.25 becomes 0.25. A factor of
        // exactly 1 is left alone and shows the end value.
        if (mFactor > 1.0f)
            mFactor -= std::floor(mFactor);
    }
    else if (style == Style::PingPong)
    {
        if (mFactor > 1.0f)
        {
            // Reflects the overshoot and turns round: 1.25 becomes 0.75, moving down.
            mFactor = 1.0f - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        }
        else if (mFactor < 0.0f)
        {
            // The same at the lower end: -0.25 becomes 0.25, moving up again.
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }
    // The test is strict: a factor landing on exactly 1 is sampled as unfinished, and the next
    // advance takes it past the end and finishes the tween.
    if (style == Style::Once && (mFactor > 1.0f || mFactor < 0.0f))
    {
        // The last sample must be the exact end value, not the overshoot.
        mFactor = Mathf::Clamp01(mFactor);
        {
            // The inner block closes the scope before the handlers run, so a handler that samples
            // the tween does so without a clock reading.
            SampleClockScope sampling(mSampleClock, now);
            Sample(mFactor, true);
        }
        // Handlers run after the final value has been written and while the tween is still
        // enabled: first the delegate, then the message to the receiver.
        if (onFinished)
            onFinished->Invoke(Ref<UITweener>(this));
        if (Alive(eventReceiver) && !objrt::text::IsNullOrEmpty(callWhenFinished))
            eventReceiver->SendMessage(callWhenFinished, Ref<System::Object>(this),
                                       VE::SendMessageOptions::DontRequireReceiver);
        // A handler that restarted or reversed the tween keeps it running.
        if ((mFactor == 1.0f && mAmountPerDelta > 0.0f) || (mFactor == 0.0f && mAmountPerDelta < 0.0f))
            set_enabled(false);
    }
    else
    {
        SampleClockScope sampling(mSampleClock, now);
        Sample(mFactor, false);
    }
}

// Joins four parabolas that meet at 1, which gives a bounce. The first climbs from 0 to 7.5625 *
// 0.363636² = 1; the next ones dip to 0.75, 0.9375 and 0.984375 at their middles and return to 1.
// The last ends at 1 for an input of 1. Each branch shifts val so that its parabola is centred on
// 0.
float UITweener::BounceLogic(float val)
{
    if (val < 0.363636f)
        return 7.5625f * val * val;
    if (val < 0.727272f)
    {
        val -= 0.545454f;
        return 7.5625f * val * val + 0.75f;
    }
    if (val < 0.90909f)
    {
        val -= 0.818181f;
        return 7.5625f * val * val + 0.9375f;
    }
    val -= 0.9545454f;
    return 7.5625f * val * val + 0.984375f;
}

// Maps the clamped factor to an eased one, with 0 staying 0 and 1 staying 1 up to rounding. The
// steeper switch changes only the three sine-based methods.
float UITweener::Ease(Method method, bool steeper, float factor)
{
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kTwoPi = 6.2831855f;
    float val = Mathf::Clamp01(factor);
    switch (method)
    {
    case Method::EaseIn:
        // Starts slowly: 0.5 gives about 0.293, and squaring it for the steeper form gives about
        // 0.086.
        val = 1.0f - std::sin(kHalfPi * (1.0f - val));
        if (steeper)
            val *= val;
        break;
    case Method::EaseOut:
        // Starts fast: 0.5 gives about 0.707.
        val = std::sin(kHalfPi * val);
        if (steeper)
        {
            // Squares the distance left to 1 instead of the value, so 0.707 becomes about 0.914
            // and the end stays at 1.
            val = 1.0f - val;
            val = 1.0f - val * val;
        }
        break;
    case Method::EaseInOut:
        // Slow at both ends: 0.25 gives 0.25 - 0.159 = 0.091, while 0.5 stays 0.5.
        val -= std::sin(val * kTwoPi) / kTwoPi;
        if (steeper)
        {
            // Stretches the value to -1..1, squares its distance from the nearer end and maps it
            // back, so both halves steepen alike: 0.091 becomes about 0.017. At the middle the
            // magnitude is 0, so the sign has no effect there.
            val = val * 2.0f - 1.0f;
            const float sign = Mathf::Sign(val);
            val = 1.0f - std::fabs(val);
            val = 1.0f - val * val;
            val = sign * val * 0.5f + 0.5f;
        }
        break;
    case Method::BounceIn:
        // Bounces at the end of the tween.
        val = BounceLogic(val);
        break;
    case Method::BounceOut:
        // The same curve turned round in both directions, so the bounces come at the start.
        val = 1.0f - BounceLogic(1.0f - val);
        break;
    default:
        break;
    }
    return val;
}

float UITweener::Curved(float val)
{
    VE::AnimationCurve* curve = animationCurve.Get();
    // Without a curve the eased value is used as it is.
    if (!curve)
        return val;
    // The default curve's one segment is d + x·(c + x·(b + x·a)) with a = b = d = 0 and
    // c = 1 (keys (0, 0) and (1, 1), slopes 1), which gives exactly 0 + x on [0, 1); the
    // shared default never changes, so its value there needs no evaluation. Anything
    // else (1, beyond, NaN) is evaluated.
    if (curve == S().defaultCurve.Get() && val >= 0.0f && val < 1.0f)
        return 0.0f + val;
    // The result is not clamped: a custom curve may leave 0..1, and the tweens that blend by plain
    // arithmetic then go past their end values.
    return curve->Evaluate(val);
}

// Writes the value for a given factor without touching mFactor, so it can be called at any time.
// The isFinished flag goes straight to OnUpdate, where TweenTransform uses it to change the
// parent.
void UITweener::Sample(float factor, bool isFinished)
{
    // Linear easing is the clamp alone.
    const float eased = method == Method::Linear ? Mathf::Clamp01(factor) : Ease(method, steeperCurves, factor);
    OnUpdate(Curved(eased), isFinished);
}

// Sets the direction and leaves mFactor alone, so the tween goes on from where it stands; call
// Reset to begin at the start.
void UITweener::Play(bool forward)
{
    // Reading the rate through the getter first takes in a changed duration. Otherwise the next
    // update would recompute it and lose the sign set here.
    mAmountPerDelta = std::fabs(get_amountPerDelta());
    if (!forward)
        mAmountPerDelta = -mAmountPerDelta;
    set_enabled(true);
}

// Goes to the start for the current direction, which is 1 for a tween running backwards, and shows
// that value at once. It does not enable the tween.
void UITweener::Reset()
{
    mFactor = mAmountPerDelta < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

// Turns a tween round in mid-course: at 0.4 going forward it heads back to 0, and toggled again at
// 0.2 it goes forward. At 0 there is nothing to undo, so it always plays forward.
void UITweener::Toggle()
{
    if (mFactor > 0.0f)
        mAmountPerDelta = -get_amountPerDelta();
    else
        mAmountPerDelta = std::fabs(get_amountPerDelta());
    set_enabled(true);
}

// Alpha.
void TweenAlpha::ctor()
{
    UITweener::ctor();
    from = 1.0f;
    to = 1.0f;
}

// A panel on the object itself takes precedence; a widget, here or below, is looked for only when
// there is none. At most one of the two is therefore found here.
void TweenAlpha::Awake()
{
    mPanel = GetComponent<UIPanel>();
    if (!Alive(mPanel))
        mWidget = GetComponentInChildren<UIWidget>();
}

float TweenAlpha::get_alpha()
{
    if (Alive(mWidget))
        return mWidget->get_alpha();
    if (Alive(mPanel))
        return mPanel->get_alpha();
    // With neither target the alpha reads as 0, so a tween set up by Begin then starts from 0.
    return 0.0f;
}

void TweenAlpha::set_alpha(float value)
{
    if (Alive(mWidget))
        mWidget->set_alpha(value);
    else if (Alive(mPanel))
        mPanel->set_alpha(value);
}

void TweenAlpha::OnUpdate(float factor, bool)
{
    set_alpha(Mathf::Lerp(from, to, factor));
}

Ref<TweenAlpha> TweenAlpha::Begin(Ref<VE::GameObject> go, float duration, float alpha)
{
    Ref<TweenAlpha> comp = UITweener::Begin<TweenAlpha>(go, duration);
    // Starting from the present alpha avoids a jump when the tween begins.
    comp->from = comp->get_alpha();
    comp->to = alpha;
    return Finish(comp, duration);
}

Ref<TweenAlpha> TweenAlpha::Begin(Ref<VE::GameObject> go, Style alphaStyle, float duration, float alpha)
{
    Ref<TweenAlpha> comp = Begin(go, duration, alpha);
    comp->style = alphaStyle;
    return comp;
}

// Colour.
void TweenColor::ctor()
{
    UITweener::ctor();
    from = Color(1, 1, 1, 1);
    to = Color(1, 1, 1, 1);
}

// Collects every target the object offers: a widget here or below it, the renderer's material and
// the light. The tween may drive several of them at once.
void TweenColor::Awake()
{
    mWidget = GetComponentInChildren<UIWidget>();
    Ref<VE::Renderer> ren = get_renderer();
    if (Alive(ren))
        mMat = ren->get_material();
    mLight = get_light();
}

// Reads the first target found, in the order widget, light, material; opaque black stands in when
// there is none. Writing differs: set_color changes all of them.
VE::Color TweenColor::get_color()
{
    if (Alive(mWidget))
        return mWidget->get_color();
    if (Alive(mLight))
        return mLight->get_color();
    if (Alive(mMat))
        return mMat->get_color();
    return Color(0, 0, 0, 1);
}

void TweenColor::set_color(Color value)
{
    if (Alive(mWidget))
        mWidget->set_color(value);
    if (Alive(mMat))
        mMat->set_color(value);
    if (Alive(mLight))
    {
        mLight->set_color(value);
        // Switches a practically black light off and on again as it brightens. Alpha does not
        // count: (0.003, 0.003, 0.003) sums to 0.009 and turns it off.
        mLight->set_enabled(value.r + value.g + value.b > 0.01f);
    }
}

void TweenColor::OnUpdate(float factor, bool)
{
    set_color(Color::Lerp(from, to, factor));
}

Ref<TweenColor> TweenColor::Begin(Ref<VE::GameObject> go, float duration, Color color)
{
    Ref<TweenColor> comp = UITweener::Begin<TweenColor>(go, duration);
    comp->from = comp->get_color();
    comp->to = color;
    return Finish(comp, duration);
}

// Cameras.
Ref<VE::Camera> TweenFOV::get_cachedCamera()
{
    // Looked up on first use and again whenever the cached camera is no longer alive.
    if (!Alive(mCam))
        mCam = get_camera();
    return mCam;
}

void TweenFOV::OnUpdate(float factor, bool)
{
    // This form gives exactly from at 0 and exactly to at 1, and follows a curve beyond them: from
    // 40 to 60, a factor of 1.2 gives 64.
    set_fov(from * (1.0f - factor) + to * factor);
}

Ref<TweenFOV> TweenFOV::Begin(Ref<VE::GameObject> go, float duration, float to)
{
    Ref<TweenFOV> comp = UITweener::Begin<TweenFOV>(go, duration);
    comp->from = comp->get_fov();
    comp->to = to;
    return Finish(comp, duration);
}

Ref<VE::Camera> TweenOrthoSize::get_cachedCamera()
{
    if (!Alive(mCam))
        mCam = get_camera();
    return mCam;
}

void TweenOrthoSize::OnUpdate(float factor, bool)
{
    // Blends without clamping, as TweenFOV does.
    set_orthoSize(from * (1.0f - factor) + to * factor);
}

Ref<TweenOrthoSize> TweenOrthoSize::Begin(Ref<VE::GameObject> go, float duration, float to)
{
    Ref<TweenOrthoSize> comp = UITweener::Begin<TweenOrthoSize>(go, duration);
    comp->from = comp->get_orthoSize();
    comp->to = to;
    return Finish(comp, duration);
}

// Transforms.
Ref<VE::Transform> TweenPosition::get_cachedTransform()
{
    if (!Alive(mTrans))
        mTrans = get_transform();
    return mTrans;
}

void TweenPosition::ctor()
{
    UITweener::ctor();
    // No reading yet, so the first sample always writes and mWritten is not looked at before it
    // has been set.
    mWrittenClock = kNoClock;
}

// Moves the object in its parent's space, skipping a write only if the clock reading, the value
// and the transform's present position all match the last write. If other code has moved the
// object in between, the last test fails and the tween writes again.
void TweenPosition::OnUpdate(float factor, bool)
{
    const Vector3 value = from * (1.0f - factor) + to * factor;
    Ref<VE::Transform> t = get_cachedTransform();
    // Sampled again in the Update pass of the frame whose Start already sampled it (the
    // factor does not move in between): where the transform still holds exactly what
    // this tween wrote in the same frame, writing it again would only tell the
    // transform's components and children of a move they were told of already (and mark
    // it changed for its panel, which sees the same place either way).
    if (mSampleClock == mWrittenClock && SameBits(value, mWritten) && SameBits(t->get_localPosition(), value))
        return;
    t->set_localPosition(value);
    // Recorded only after a real write, so both fields describe what the transform was last given.
    // A sample outside UpdateAt stores kNoClock here, which makes the next one write too.
    mWritten = value;
    mWrittenClock = mSampleClock;
}

Ref<TweenPosition> TweenPosition::Begin(Ref<VE::GameObject> go, float duration, Vector3 pos)
{
    Ref<TweenPosition> comp = UITweener::Begin<TweenPosition>(go, duration);
    comp->from = comp->get_position();
    comp->to = pos;
    return Finish(comp, duration);
}

Ref<TweenPosition> TweenPosition::Begin(Ref<VE::GameObject> go, Style animationStyle, float duration, Vector3 pos)
{
    Ref<TweenPosition> comp = UITweener::Begin<TweenPosition>(go, animationStyle, duration);
    comp->from = comp->get_position();
    comp->to = pos;
    // Set before Finish here, whereas TweenAlpha's version with a style sets it after its Finish
    // has run.
    comp->style = animationStyle;
    return Finish(comp, duration);
}

Ref<VE::Transform> TweenRotation::get_cachedTransform()
{
    if (!Alive(mTrans))
        mTrans = get_transform();
    return mTrans;
}

void TweenRotation::OnUpdate(float factor, bool)
{
    // The end points are kept as Euler angles and turned into quaternions for each sample. The
    // blend is between orientations, so angles on the way need not be the blended numbers.
    set_rotation(VE::Quaternion::Slerp(VE::Quaternion::Euler(from), VE::Quaternion::Euler(to), factor));
}

Ref<TweenRotation> TweenRotation::Begin(Ref<VE::GameObject> go, float duration, VE::Quaternion rot)
{
    Ref<TweenRotation> comp = UITweener::Begin<TweenRotation>(go, duration);
    comp->from = comp->get_rotation().get_eulerAngles();
    comp->to = rot.get_eulerAngles();
    return Finish(comp, duration);
}

void TweenScale::ctor()
{
    UITweener::ctor();
    // Unit scale at both ends, so a tween whose ends were never set leaves the object at its
    // normal size.
    from = Vector3(1, 1, 1);
    to = Vector3(1, 1, 1);
}

Ref<VE::Transform> TweenScale::get_cachedTransform()
{
    if (!Alive(mTrans))
        mTrans = get_transform();
    return mTrans;
}

// Scales the object and, when updateTable is on, asks the table above it for a new layout with
// every sample, since the size changes each time. The table is cached and searched for again once
// it is no longer alive.
void TweenScale::OnUpdate(float factor, bool)
{
    set_scale(from * (1.0f - factor) + to * factor);
    if (!updateTable)
        return;
    // The nearest table lays its children out again; with none above, the switch goes off.
    if (!Alive(mTable))
    {
        mTable = WidgetTools::FindInParents<UITable>(get_gameObject());
        if (!Alive(mTable))
        {
            updateTable = false;
            return;
        }
    }
    // Only raises the table's flag; no layout is done here.
    mTable->repositionNow = true;
}

Ref<TweenScale> TweenScale::Begin(Ref<VE::GameObject> go, float duration, Vector3 scale)
{
    Ref<TweenScale> comp = UITweener::Begin<TweenScale>(go, duration);
    comp->from = comp->get_scale();
    comp->to = scale;
    return Finish(comp, duration);
}

// Blends the whole pose from one transform to another. Both are read afresh in each sample, so the
// tween follows them if they move. Position and rotation are in world space, while scale is local.
void TweenTransform::OnUpdate(float factor, bool isFinished)
{
    if (!Alive(to))
        return;
    // Records the object's own pose once, on the first sample, before anything is written. It
    // serves as the start whenever there is no from.
    if (!Alive(mTrans))
    {
        mTrans = get_transform();
        mPos = mTrans->get_position();
        mRot = mTrans->get_rotation();
        mScale = mTrans->get_localScale();
    }
    const bool hasFrom = Alive(from);
    const Vector3 pos = hasFrom ? from->get_position() : mPos;
    const VE::Quaternion rot = hasFrom ? from->get_rotation() : mRot;
    const Vector3 scale = hasFrom ? from->get_localScale() : mScale;
    mTrans->set_position(pos * (1.0f - factor) + to->get_position() * factor);
    mTrans->set_localScale(scale * (1.0f - factor) + to->get_localScale() * factor);
    mTrans->set_rotation(VE::Quaternion::Slerp(rot, to->get_rotation(), factor));
    // Comes last, after the final pose is written. UpdateAt reports a finish only for the Once
    // style, so looping and ping-pong updates do not change the parent.
    if (parentWhenFinished && isFinished)
        mTrans->set_parent(to);
}

Ref<TweenTransform> TweenTransform::Begin(Ref<VE::GameObject> go, float duration, Ref<VE::Transform> to)
{
    // A null from makes the object's own recorded pose the start.
    return Begin(go, duration, nullptr, to);
}

Ref<TweenTransform> TweenTransform::Begin(Ref<VE::GameObject> go, float duration, Ref<VE::Transform> from,
                                          Ref<VE::Transform> to)
{
    Ref<TweenTransform> comp = UITweener::Begin<TweenTransform>(go, duration);
    comp->from = from;
    comp->to = to;
    return Finish(comp, duration);
}

void TweenVolume::ctor()
{
    UITweener::ctor();
    from = 0.0f;
    to = 1.0f;
}

// Looks on the object first, then below it, and keeps what it finds. With no source it logs an
// error and disables the tween, which keeps the error from repeating every frame; callers must
// still be ready for a result that is not alive.
Ref<VE::AudioSource> TweenVolume::get_audioSource()
{
    if (!Alive(mSource))
    {
        mSource = GetComponent<VE::AudioSource>();
        if (!Alive(mSource))
            mSource = GetComponentInChildren<VE::AudioSource>();
        if (!Alive(mSource))
        {
            VE::Debug::LogError(System::String::NewUtf8("TweenVolume needs an AudioSource to work with"),
                                Ref<VE::Object>(this));
            set_enabled(false);
        }
    }
    return mSource;
}

float TweenVolume::get_volume()
{
    Ref<VE::AudioSource> source = get_audioSource();
    return Alive(source) ? source->get_volume() : 0.0f;
}

void TweenVolume::set_volume(float value)
{
    Ref<VE::AudioSource> source = get_audioSource();
    if (Alive(source))
        source->set_volume(value);
}

void TweenVolume::OnUpdate(float factor, bool)
{
    Ref<VE::AudioSource> source = get_audioSource();
    // The frame that finds no source writes nothing.
    if (!Alive(source))
        return;
    source->set_volume(from * (1.0f - factor) + to * factor);
    // A nearly silent source is switched off and comes back once its volume passes 0.01: fading
    // from 0 to 1, it is off at a factor of 0.005 and on at 0.02.
    source->set_enabled(source->get_volume() > 0.01f);
}

Ref<TweenVolume> TweenVolume::Begin(Ref<VE::GameObject> go, float duration, float targetVolume)
{
    Ref<TweenVolume> comp = UITweener::Begin<TweenVolume>(go, duration);
    comp->from = comp->get_volume();
    comp->to = targetVolume;
    return Finish(comp, duration);
}

// Animated fields.
void AnimatedAlpha::ctor()
{
    VE::RiziBehaviour::ctor();
    alpha = 1.0f;
}

void AnimatedAlpha::Awake()
{
    mWidget = GetComponent<UIWidget>();
    mPanel = GetComponent<UIPanel>();
    // Applies the alpha at once, so the first frame does not show the old one.
    Update();
}

// Copies the field every frame, so whatever changes alpha, such as an animation clip, reaches the
// targets. Unlike TweenAlpha it writes to both widget and panel when the object has both.
void AnimatedAlpha::Update()
{
    if (Alive(mWidget))
        mWidget->set_alpha(alpha);
    if (Alive(mPanel))
        mPanel->set_alpha(alpha);
}

void AnimatedColor::ctor()
{
    VE::RiziBehaviour::ctor();
    color = VE::Color(1, 1, 1, 1);
}

void AnimatedColor::Awake()
{
    mLabel = GetComponent<UILabel>();
}

// Overwrites the label's colour every frame, so a colour set on the label directly lasts only
// until the next update.
void AnimatedColor::Update()
{
    if (Alive(mLabel))
        mLabel->set_color(color);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AnimationOrTween::Direction, "AnimationOrTween", "Direction")
{
    c.Enum({{"Reverse", -1}, {"Toggle", 0}, {"Forward", 1}});
}
OBJRT_REGISTER(game::AnimationOrTween::EnableCondition, "AnimationOrTween", "EnableCondition")
{
    c.Enum({{"DoNothing", 0}, {"EnableThenPlay", 1}});
}
// The signs match those of Direction: -1 goes with reverse, 1 with forward.
OBJRT_REGISTER(game::AnimationOrTween::DisableCondition, "AnimationOrTween", "DisableCondition")
{
    c.Enum({{"DisableAfterReverse", -1}, {"DoNotDisable", 0}, {"DisableAfterForward", 1}});
}
OBJRT_REGISTER(game::AnimationOrTween::Trigger, "AnimationOrTween", "Trigger")
{
    c.Enum({{"OnClick", 0},
            {"OnHover", 1},
            {"OnPress", 2},
            {"OnHoverTrue", 3},
            {"OnHoverFalse", 4},
            {"OnPressTrue", 5},
            {"OnPressFalse", 6},
            {"OnActivate", 7},
            {"OnActivateTrue", 8},
            {"OnActivateFalse", 9},
            {"OnDoubleClick", 10},
            {"OnSelect", 11},
            {"OnSelectTrue", 12},
            {"OnSelectFalse", 13}});
}

// Registered under the short name OnFinished, nested in UITweener; the longer C++ name does not
// appear there.
OBJRT_REGISTER(game::UITweenerOnFinished, "", "OnFinished")
{
    c.Nested<game::UITweener>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UITweener::Method, "", "Method")
{
    c.Nested<game::UITweener>();
    c.Enum({{"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}, {"BounceIn", 4}, {"BounceOut", 5}});
}
OBJRT_REGISTER(game::UITweener::Style, "", "Style")
{
    c.Nested<game::UITweener>();
    c.Enum({{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
}

OBJRT_REGISTER(game::UITweener, "", "UITweener")
{
    using T = game::UITweener;
    // Cannot be created by itself; the tween classes below supply the OnUpdate it needs.
    c.Abstract();
    c.Statics();
    c.Field("onFinished", &T::onFinished, Public | NotSerialized);
    c.Field("method", &T::method, Public);
    c.Field("style", &T::style, Public);
    c.Field("animationCurve", &T::animationCurve, Public);
    c.Field("ignoreTimeScale", &T::ignoreTimeScale, Public);
    c.Field("delay", &T::delay, Public);
    c.Field("duration", &T::duration, Public);
    c.Field("steeperCurves", &T::steeperCurves, Public);
    c.Field("tweenGroup", &T::tweenGroup, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("callWhenFinished", &T::callWhenFinished, Public);
    // Progress, direction and pause are run-time state and are marked NotSerialized, while the
    // settings above are plain public fields.
    c.Field("mStartTime", &T::mStartTime, Private | NotSerialized);
    c.Field("mDuration", &T::mDuration, Private | NotSerialized);
    c.Field("mAmountPerDelta", &T::mAmountPerDelta, Private | NotSerialized);
    c.Field("mFactor", &T::mFactor, Private | NotSerialized);
    c.Field("m_isPaused", &T::m_isPaused, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // These three have no setter: direction and progress change through Play, Toggle, Reset and
    // the updates.
    c.Property("amountPerDelta", &T::get_amountPerDelta, nullptr, Public);
    c.Property("tweenFactor", &T::get_tweenFactor, nullptr, Public);
    c.Property("direction", &T::get_direction, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("Play", &T::Play, Public);
    c.Method("Reset", &T::Reset, Public);
    c.Method("Toggle", &T::Toggle, Public);
    c.Method("pause", &T::pause, Public);
    c.Method("unPause", &T::unPause, Public);
    c.Method("Sample", &T::Sample, Public);
}

OBJRT_REGISTER(game::TweenAlpha, "", "TweenAlpha")
{
    using T = game::TweenAlpha;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mWidget", &T::mWidget, Private | NotSerialized);
    c.Field("mPanel", &T::mPanel, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Property("alpha", &T::get_alpha, &T::set_alpha, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::TweenColor, "", "TweenColor")
{
    using T = game::TweenColor;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mWidget", &T::mWidget, Private | NotSerialized);
    c.Field("mMat", &T::mMat, Private | NotSerialized);
    c.Field("mLight", &T::mLight, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Property("color", &T::get_color, &T::set_color, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::TweenFOV, "", "TweenFOV")
{
    using T = game::TweenFOV;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("fov", &T::get_fov, &T::set_fov, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::TweenOrthoSize, "", "TweenOrthoSize")
{
    using T = game::TweenOrthoSize;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("orthoSize", &T::get_orthoSize, &T::set_orthoSize, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

// mWritten and mWrittenClock are not listed here; they only serve OnUpdate's check for a repeated
// write.
OBJRT_REGISTER(game::TweenPosition, "", "TweenPosition")
{
    using T = game::TweenPosition;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("cachedTransform", &T::get_cachedTransform, nullptr, Public);
    c.Property("position", &T::get_position, &T::set_position, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::TweenRotation, "", "TweenRotation")
{
    using T = game::TweenRotation;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("cachedTransform", &T::get_cachedTransform, nullptr, Public);
    c.Property("rotation", &T::get_rotation, &T::set_rotation, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::TweenScale, "", "TweenScale")
{
    using T = game::TweenScale;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("updateTable", &T::updateTable, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mTable", &T::mTable, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("cachedTransform", &T::get_cachedTransform, nullptr, Public);
    c.Property("scale", &T::get_scale, &T::set_scale, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::TweenTransform, "", "TweenTransform")
{
    using T = game::TweenTransform;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("parentWhenFinished", &T::parentWhenFinished, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    // The recorded start pose is run-time state, taken anew by each component on its first sample.
    c.Field("mPos", &T::mPos, Private | NotSerialized);
    c.Field("mRot", &T::mRot, Private | NotSerialized);
    c.Field("mScale", &T::mScale, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::TweenVolume, "", "TweenVolume")
{
    using T = game::TweenVolume;
    c.Field("from", &T::from, Public);
    c.Field("to", &T::to, Public);
    c.Field("mSource", &T::mSource, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("audioSource", &T::get_audioSource, nullptr, Public);
    c.Property("volume", &T::get_volume, &T::set_volume, Public);
    c.Method("OnUpdate", &T::OnUpdate, Family | Virtual);
}

OBJRT_REGISTER(game::AnimatedAlpha, "", "AnimatedAlpha")
{
    using T = game::AnimatedAlpha;
    c.Field("alpha", &T::alpha, Public);
    c.Field("mWidget", &T::mWidget, Private | NotSerialized);
    c.Field("mPanel", &T::mPanel, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::AnimatedColor, "", "AnimatedColor")
{
    using T = game::AnimatedColor;
    c.Field("color", &T::color, Public);
    c.Field("mLabel", &T::mLabel, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
}
