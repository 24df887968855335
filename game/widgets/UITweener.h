#pragma once
// The toolkit's tweens: one small component per animated property on a shared
// base that advances a factor from 0 to 1 over its duration (in real time
// unless told otherwise), shapes it by an easing method and a curve and hands
// it to the subclass, which interpolates its `from` and `to`. Tweens play
// once, loop or ping-pong, forwards or backwards, and report their end to a
// delegate and by a named message. The AnimationOrTween enumerations are the
// play vocabulary shared with the toolkit's triggers.
#include "api/Audio.h"
#include "api/Camera.h"
#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/Light.h"
#include "api/Material.h"
#include "api/Transform.h"
#include "game/widgets/IgnoreTimeScale.h"
#include "game/widgets/UIWidget.h"
#include "objrt/delegate.h"

namespace game
{
class UIPanel;
class UILabel;
class UITable;

namespace AnimationOrTween
{
enum class Direction : int32_t
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
};
enum class EnableCondition : int32_t
{
    DoNothing = 0,
    EnableThenPlay = 1,
};
enum class DisableCondition : int32_t
{
    DisableAfterReverse = -1,
    DoNotDisable = 0,
    DisableAfterForward = 1,
};
enum class Trigger : int32_t
{
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverTrue = 3,
    OnHoverFalse = 4,
    OnPressTrue = 5,
    OnPressFalse = 6,
    OnActivate = 7,
    OnActivateTrue = 8,
    OnActivateFalse = 9,
    OnDoubleClick = 10,
    OnSelect = 11,
    OnSelectTrue = 12,
    OnSelectFalse = 13,
};
}

class UITweener;
class UITweenerOnFinished : public objrt::DelegateOf<void(objrt::Ref<UITweener>)>
{
    OBJRT_CLASS(UITweenerOnFinished, objrt::DelegateOf<void(objrt::Ref<UITweener>)>)
};

class UITweener : public IgnoreTimeScale
{
    OBJRT_CLASS(UITweener, IgnoreTimeScale)

public:
    enum class Method : int32_t
    {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        BounceIn = 4,
        BounceOut = 5,
    };
    enum class Style : int32_t
    {
        Once = 0,
        Loop = 1,
        PingPong = 2,
    };
    using OnFinished = UITweenerOnFinished;
    using Vector3 = VantaEngine::Vector3;
    using Color = VantaEngine::Color;

    objrt::Ref<OnFinished> onFinished;
    Method method;
    Style style;
    objrt::Ref<VantaEngine::AnimationCurve> animationCurve;
    objrt::Bool ignoreTimeScale;
    float delay;
    float duration;
    objrt::Bool steeperCurves;
    int32_t tweenGroup;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> callWhenFinished;
    float mStartTime;
    float mDuration;
    float mAmountPerDelta;
    float mFactor;
    objrt::Bool m_isPaused;
    // The clock reading of the Update whose Sample is running; NaN at any other sample
    // (a reset, a start applied at once, a call from outside). Not part of the class's
    // managed surface.
    float mSampleClock;

    struct Statics
    {
        objrt::Ref<VantaEngine::AnimationCurve> defaultCurve;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<UITweener>(); }

    void ctor();

    // The curve a tween starts with: (0, 0) to (1, 1), the identity on [0, 1]. One curve
    // that every tween shares (nothing writes into it: a tween read from a stream gets a
    // curve of its own).
    static objrt::Ref<VantaEngine::AnimationCurve> DefaultCurve() { return S().defaultCurve; }

    float get_amountPerDelta();
    float get_tweenFactor() { return mFactor; }
    AnimationOrTween::Direction get_direction()
    {
        return mAmountPerDelta < 0.0f ? AnimationOrTween::Direction::Reverse : AnimationOrTween::Direction::Forward;
    }
    void OnEnable() override;
    void Start();
    void Update();
    void Play(bool forward);
    void Reset();
    void Toggle();
    void pause() { m_isPaused = true; }
    void unPause() { m_isPaused = false; }
    void Sample(float factor, bool isFinished);
    virtual void OnUpdate(float factor, bool isFinished) = 0;

    // The shaped factor of Sample before the curve.
    static float Ease(Method method, bool steeper, float factor);
    // The shaped factor through the tween's curve (unchanged without one).
    float Curved(float val);
    static float BounceLogic(float val);

    template <class T> static objrt::Ref<T> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration);
    template <class T> static objrt::Ref<T> Begin(objrt::Ref<VantaEngine::GameObject> go, Style style, float duration)
    {
        objrt::Ref<T> comp = Begin<T>(go, duration);
        comp->style = style;
        return comp;
    }

protected:
    // Update against the given clock reading (seconds since start-up).
    void UpdateAt(float now);
    // The starters' common end: apply the end at once for a duration of 0 or less.
    template <class T> static objrt::Ref<T> Finish(objrt::Ref<T> comp, float duration)
    {
        if (duration <= 0.0f)
        {
            comp->Sample(1.0f, true);
            comp->set_enabled(false);
        }
        return comp;
    }
};

template <class T> objrt::Ref<T> UITweener::Begin(objrt::Ref<VantaEngine::GameObject> go, float duration)
{
    objrt::Ref<T> comp = go->GetComponent<T>();
    const bool made = !VantaEngine::Object::op_Implicit(comp);
    if (made)
        comp = go->AddComponent<T>();
    comp->duration = duration;
    comp->mFactor = 0.0f;
    comp->mAmountPerDelta = comp->mAmountPerDelta < 0.0f ? -comp->mAmountPerDelta : comp->mAmountPerDelta;
    comp->style = Style::Once;
    // One begun again starts from the default curve, whatever became of the one it had.
    if (!made)
        comp->animationCurve = DefaultCurve();
    comp->eventReceiver = nullptr;
    comp->callWhenFinished = nullptr;
    comp->onFinished = nullptr;
    comp->set_enabled(true);
    return comp;
}

class TweenAlpha : public UITweener
{
    OBJRT_CLASS(TweenAlpha, UITweener)

public:
    float from;
    float to;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<UIWidget> mWidget;
    objrt::Ref<UIPanel> mPanel;

    void ctor();
    void Awake();
    float get_alpha();
    void set_alpha(float value);
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenAlpha> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration, float alpha);
    static objrt::Ref<TweenAlpha> Begin(objrt::Ref<VantaEngine::GameObject> go, Style alphaStyle, float duration,
                                        float alpha);
};

class TweenColor : public UITweener
{
    OBJRT_CLASS(TweenColor, UITweener)

public:
    Color from;
    Color to;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<UIWidget> mWidget;
    objrt::Ref<VantaEngine::Material> mMat;
    objrt::Ref<VantaEngine::Light> mLight;

    void ctor();
    void Awake();
    Color get_color();
    void set_color(Color value);
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenColor> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration, Color color);
};

class TweenFOV : public UITweener
{
    OBJRT_CLASS(TweenFOV, UITweener)

public:
    float from;
    float to;
    objrt::Ref<VantaEngine::Camera> mCam;

    void ctor() { UITweener::ctor(); }
    objrt::Ref<VantaEngine::Camera> get_cachedCamera();
    float get_fov() { return get_cachedCamera()->get_fieldOfView(); }
    void set_fov(float value) { get_cachedCamera()->set_fieldOfView(value); }
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenFOV> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration, float to);
};

class TweenOrthoSize : public UITweener
{
    OBJRT_CLASS(TweenOrthoSize, UITweener)

public:
    float from;
    float to;
    objrt::Ref<VantaEngine::Camera> mCam;

    void ctor() { UITweener::ctor(); }
    objrt::Ref<VantaEngine::Camera> get_cachedCamera();
    float get_orthoSize() { return get_cachedCamera()->get_orthographicSize(); }
    void set_orthoSize(float value) { get_cachedCamera()->set_orthographicSize(value); }
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenOrthoSize> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration, float to);
};

class TweenPosition : public UITweener
{
    OBJRT_CLASS(TweenPosition, UITweener)

public:
    Vector3 from;
    Vector3 to;
    objrt::Ref<VantaEngine::Transform> mTrans;
    // The position this tween last wrote and the clock reading of the Update that wrote
    // it (NaN when it was written outside an Update). Not part of the managed surface.
    Vector3 mWritten;
    float mWrittenClock;

    void ctor();
    objrt::Ref<VantaEngine::Transform> get_cachedTransform();
    Vector3 get_position() { return get_cachedTransform()->get_localPosition(); }
    void set_position(Vector3 value) { get_cachedTransform()->set_localPosition(value); }
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenPosition> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration, Vector3 pos);
    static objrt::Ref<TweenPosition> Begin(objrt::Ref<VantaEngine::GameObject> go, Style animationStyle,
                                           float duration, Vector3 pos);
};

class TweenRotation : public UITweener
{
    OBJRT_CLASS(TweenRotation, UITweener)

public:
    Vector3 from;
    Vector3 to;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor() { UITweener::ctor(); }
    objrt::Ref<VantaEngine::Transform> get_cachedTransform();
    VantaEngine::Quaternion get_rotation() { return get_cachedTransform()->get_localRotation(); }
    void set_rotation(VantaEngine::Quaternion value) { get_cachedTransform()->set_localRotation(value); }
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenRotation> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration,
                                           VantaEngine::Quaternion rot);
};

class TweenScale : public UITweener
{
    OBJRT_CLASS(TweenScale, UITweener)

public:
    Vector3 from;
    Vector3 to;
    objrt::Bool updateTable;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<UITable> mTable;

    void ctor();
    objrt::Ref<VantaEngine::Transform> get_cachedTransform();
    Vector3 get_scale() { return get_cachedTransform()->get_localScale(); }
    void set_scale(Vector3 value) { get_cachedTransform()->set_localScale(value); }
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenScale> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration, Vector3 scale);
};

class TweenTransform : public UITweener
{
    OBJRT_CLASS(TweenTransform, UITweener)

public:
    objrt::Ref<VantaEngine::Transform> from;
    objrt::Ref<VantaEngine::Transform> to;
    objrt::Bool parentWhenFinished;
    objrt::Ref<VantaEngine::Transform> mTrans;
    Vector3 mPos;
    VantaEngine::Quaternion mRot;
    Vector3 mScale;

    void ctor() { UITweener::ctor(); }
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenTransform> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration,
                                            objrt::Ref<VantaEngine::Transform> to);
    static objrt::Ref<TweenTransform> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration,
                                            objrt::Ref<VantaEngine::Transform> from,
                                            objrt::Ref<VantaEngine::Transform> to);
};

class TweenVolume : public UITweener
{
    OBJRT_CLASS(TweenVolume, UITweener)

public:
    float from;
    float to;
    objrt::Ref<VantaEngine::AudioSource> mSource;

    void ctor();
    // The object's audio source, else the first below it; without one the
    // tween reports it, disables itself and answers null.
    objrt::Ref<VantaEngine::AudioSource> get_audioSource();
    float get_volume();
    void set_volume(float value);
    void OnUpdate(float factor, bool isFinished) override;
    static objrt::Ref<TweenVolume> Begin(objrt::Ref<VantaEngine::GameObject> go, float duration, float targetVolume);
};

// Copy a field that an animation clip drives to the widget every frame.
class AnimatedAlpha : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimatedAlpha, VantaEngine::RiziBehaviour)

public:
    float alpha;
    objrt::Ref<UIWidget> mWidget;
    objrt::Ref<UIPanel> mPanel;

    void ctor();
    void Awake();
    void Update();
};

class AnimatedColor : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimatedColor, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Color color;
    objrt::Ref<UILabel> mLabel;

    void ctor();
    void Awake();
    // Without a label on its object it does nothing.
    void Update();
};
}
