#pragma once
// The tweening component. One HashTween on a game object is one running tween,
// configured by a table of named arguments: the static operations clean the
// table, name the tween family ("type", "method"), register the table and add
// the component by class name; the component finds its table when it wakes,
// waits out its delay, generates its targets and applies the eased value every
// frame until it completes, loops or ping-pongs.
#include "System/Collections/NonGeneric.h"
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/Textures.h"
#include "api/values/Vector.h"
#include "objrt/box.h"
#include "objrt/coro.h"

#include <initializer_list>

namespace game
{
namespace tween_detail
{
inline objrt::Ref<System::Object> ToArg(const char* text) { return System::String::NewUtf8(text); }
inline objrt::Ref<System::Object> ToArg(std::nullptr_t) { return nullptr; }
template <class X> inline objrt::Ref<System::Object> ToArg(const objrt::Ref<X>& ref) { return ref; }
inline objrt::Ref<System::Object> ToArg(bool value) { return objrt::Box(value); }
template <class V> inline objrt::Ref<System::Object> ToArg(const V& value) { return objrt::Box(value); }
}

// A uniform Catmull-Rom spline over control points; the first and last points
// only shape the ends: the curve runs from pts[1] at 0 to pts[n - 2] at 1.
class CRSpline : public System::Object
{
    OBJRT_CLASS(CRSpline, System::Object)

public:
    objrt::Ref<objrt::Array<VantaEngine::Vector3>> pts;

    // Keeps a private copy of the points; null raises NullReferenceException.
    void ctor(objrt::Ref<objrt::Array<VantaEngine::Vector3>> points);
    VantaEngine::Vector3 Interp(float t);
};

class HashTween : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HashTween, VantaEngine::RiziBehaviour)

public:
    enum class LoopType : int32_t
    {
        none = 0,
        loop = 1,
        pingPong = 2,
    };
    enum class NamedValueColor : int32_t
    {
        _Color = 0,
        _SpecColor = 1,
        _Emission = 2,
        _ReflectColor = 3,
    };
    enum class EaseType : int32_t
    {
        easeInQuad, easeOutQuad, easeInOutQuad,
        easeInCubic, easeOutCubic, easeInOutCubic,
        easeInQuart, easeOutQuart, easeInOutQuart,
        easeInQuint, easeOutQuint, easeInOutQuint,
        easeInSine, easeOutSine, easeInOutSine,
        easeInExpo, easeOutExpo, easeInOutExpo,
        easeInCirc, easeOutCirc, easeInOutCirc,
        linear, spring,
        easeInBounce, easeOutBounce, easeInOutBounce,
        easeInBack, easeOutBack, easeInOutBack,
        easeInElastic, easeOutElastic, easeInOutElastic,
        punch,
    };
    // The curve and apply routines are plain single-cast callables bound to the
    // component; nothing invokes them asynchronously.
    using EasingFunction = float (HashTween::*)(float start, float end, float value);
    using ApplyTween = void (HashTween::*)();

    struct Defaults
    {
        static constexpr float time = 1.0f;
        static constexpr float delay = 0.0f;
        static constexpr NamedValueColor namedColorValue = NamedValueColor::_Color;
        static constexpr LoopType loopType = LoopType::none;
        static constexpr EaseType easeType = EaseType::easeOutExpo;
        static constexpr float lookSpeed = 3.0f;
        static constexpr bool isLocal = false;
        static constexpr VantaEngine::Space space = VantaEngine::Space::Self;
        static constexpr bool orientToPath = false;
        static constexpr VantaEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
        static constexpr float updateTimePercentage = 0.05f;
        static constexpr float updateTime = updateTimePercentage;
        static constexpr int32_t cameraFadeDepth = 999999;
        static constexpr float lookAhead = 0.05f;
        static constexpr bool useRealTime = false;
        static VantaEngine::Vector3 up() { return VantaEngine::Vector3(0.0f, 1.0f, 0.0f); }
    };

    struct Statics
    {
        objrt::Ref<System::Collections::ArrayList> tweens;
        objrt::Ref<VantaEngine::GameObject> cameraFade;
        // Argument keys read every frame, made once.
        objrt::Ref<objrt::Array<objrt::Ref<System::String>>> keys;
        // The registry's index for the launch's sweep and the disposal's search
        // (HashTween.cpp, RegistryIndex): the list indexed, its count and version once
        // the index had taken in its own changes, two references (the "target" and the
        // "id" read) and three states an entry.
        objrt::Ref<System::Collections::ArrayList> indexed;
        uint64_t indexedCounts;
        objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> indexRefs;
        objrt::Ref<objrt::Array<int32_t>> indexStates;
        // The kit's own literals ("punch", "scale", "HashTween", ...) made into strings
        // once, each found by its address (tween_args::Literal).
        static constexpr int32_t kLiteralRoom = 48;
        const char* literalTexts[kLiteralRoom];
        objrt::Ref<objrt::Array<objrt::Ref<System::String>>> literals;
        int32_t literalCount;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<HashTween>(); }

    // Instance fields, in declared order.
    objrt::Ref<System::String> id;
    objrt::Ref<System::String> type;
    objrt::Ref<System::String> method;
    EaseType easeType;
    float time;
    float delay;
    LoopType loopType;
    bool isRunning;
    bool isPaused;
    objrt::Ref<System::String> _name;
    float runningTime;
    float percentage;
    float delayStarted;
    bool kinematic;
    bool isLocal;
    bool loop;
    bool reverse;
    bool wasPaused;
    bool physics;
    objrt::Ref<System::Collections::Hashtable> tweenArguments;
    VantaEngine::Space space;
    EasingFunction ease;
    ApplyTween apply;
    objrt::Ref<VantaEngine::AudioSource> audioSource;
    objrt::Ref<objrt::Array<VantaEngine::Vector3>> vector3s;
    objrt::Ref<objrt::Array<VantaEngine::Vector2>> vector2s;
    objrt::Ref<objrt::Array<VantaEngine::Color>> colors;   // row-major, 3 per row
    objrt::Ref<objrt::Array<float>> floats;
    objrt::Ref<objrt::Array<VantaEngine::Rect>> rects;
    objrt::Ref<CRSpline> path;
    VantaEngine::Vector3 preUpdate;
    VantaEngine::Vector3 postUpdate;
    NamedValueColor namedcolorvalue;
    float lastRealTime;
    bool useRealTime;
    // Set by Dispose: the component is going and applies no more.
    bool m_Disposed;
    // The object's transform for the apply routines that run every frame: fetched on
    // first use, and again once it was destroyed (a transform replaced by another kind).
    objrt::Ref<VantaEngine::Transform> m_Transform;
    objrt::Ref<VantaEngine::Transform> CachedTransform()
    {
        if (!m_Transform)
            m_Transform = get_transform();
        return m_Transform;
    }
    // Whether the table holds "looktarget" (else "onupdate"): looked for every frame,
    // found again only when the table or its version changed; a null table raises
    // NullReferenceException.
    bool HoldsFrameKey(bool lookTarget);
    objrt::Ref<System::Collections::Hashtable> m_FrameKeysTable;
    int32_t m_FrameKeysVersion;
    bool m_HoldsOnUpdate;
    bool m_HoldsLookTarget;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }

    // The argument table and the launch every static operation goes through.
    static objrt::Ref<System::Collections::Hashtable> Hash(std::initializer_list<objrt::Ref<System::Object>> args);
    static objrt::Ref<System::Collections::Hashtable> Hash(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // Hash over C++ values: text becomes a string, references stay, values are boxed.
    template <class... A> static objrt::Ref<System::Collections::Hashtable> HashOf(const A&... args)
    {
        return Hash({tween_detail::ToArg(args)...});
    }
    static objrt::Ref<System::Collections::Hashtable> CleanArgs(objrt::Ref<System::Collections::Hashtable> args);
    static void Launch(objrt::Ref<VantaEngine::GameObject> target, objrt::Ref<System::Collections::Hashtable> args);
    // Readies a tween on the target ahead of its first use: a move by nothing in no time.
    static void Init(objrt::Ref<VantaEngine::GameObject> target);
    static objrt::Ref<System::String> GenerateID();

    // Static operations: table forms and short forms.
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<System::Collections::Hashtable>;
    using V3 = VantaEngine::Vector3;
    static void ValueTo(GO target, Args args);
    static void ColorTo(GO target, Args args);
    static void ColorTo(GO target, VantaEngine::Color color, float time);
    static void FadeTo(GO target, Args args) { ColorTo(target, args); }
    static void FadeTo(GO target, float alpha, float time);
    static void AudioTo(GO target, Args args);
    static void AudioTo(GO target, float volume, float pitch, float time);
    static void Stab(GO target, Args args);
    static void Stab(GO target, objrt::Ref<VantaEngine::AudioClip> audioclip, float delay);
    static void LookTo(GO target, Args args);
    static void LookTo(GO target, V3 looktarget, float time);
    static void MoveTo(GO target, Args args);
    static void MoveTo(GO target, V3 position, float time);
    static void MoveAdd(GO target, Args args);
    static void MoveAdd(GO target, V3 amount, float time);
    static void MoveBy(GO target, Args args);
    static void MoveBy(GO target, V3 amount, float time);
    static void ScaleTo(GO target, Args args);
    static void ScaleTo(GO target, V3 scale, float time);
    static void ScaleAdd(GO target, Args args);
    static void ScaleAdd(GO target, V3 amount, float time);
    static void ScaleBy(GO target, Args args);
    static void ScaleBy(GO target, V3 amount, float time);
    static void RotateTo(GO target, Args args);
    static void RotateTo(GO target, V3 rotation, float time);
    static void RotateAdd(GO target, Args args);
    static void RotateAdd(GO target, V3 amount, float time);
    static void RotateBy(GO target, Args args);
    static void RotateBy(GO target, V3 amount, float time);
    static void ShakePosition(GO target, Args args);
    static void ShakePosition(GO target, V3 amount, float time);
    static void ShakeScale(GO target, Args args);
    static void ShakeScale(GO target, V3 amount, float time);
    static void ShakeRotation(GO target, Args args);
    static void ShakeRotation(GO target, V3 amount, float time);
    static void PunchPosition(GO target, Args args);
    static void PunchPosition(GO target, V3 amount, float time);
    static void PunchRotation(GO target, Args args);
    static void PunchRotation(GO target, V3 amount, float time);
    static void PunchScale(GO target, Args args);
    static void PunchScale(GO target, V3 amount, float time);
    static void CameraFadeTo(Args args);
    static void CameraFadeTo(float amount, float time);
    // From operations: put the object into the given state now and tween back.
    static void ColorFrom(GO target, Args args);
    static void ColorFrom(GO target, VantaEngine::Color color, float time);
    static void FadeFrom(GO target, Args args) { ColorFrom(target, args); }
    static void FadeFrom(GO target, float alpha, float time);
    static void AudioFrom(GO target, Args args);
    static void AudioFrom(GO target, float volume, float pitch, float time);
    static void LookFrom(GO target, Args args);
    static void LookFrom(GO target, V3 looktarget, float time);
    static void MoveFrom(GO target, Args args);
    static void MoveFrom(GO target, V3 position, float time);
    static void ScaleFrom(GO target, Args args);
    static void ScaleFrom(GO target, V3 scale, float time);
    static void RotateFrom(GO target, Args args);
    static void RotateFrom(GO target, V3 rotation, float time);
    static void CameraFadeFrom(Args args);
    static void CameraFadeFrom(float amount, float time);

    // Path helpers.
    static float PathLength(objrt::Ref<objrt::Array<V3>> path);
    static objrt::Ref<objrt::Array<V3>> PathControlPointGenerator(objrt::Ref<objrt::Array<V3>> path);
    static V3 Interp(objrt::Ref<objrt::Array<V3>> pts, float t);
    static void LookUpdate(GO target, Args args);

    // Engine messages and coroutines.
    void Awake();
    void OnEnable();
    void OnDisable() {}
    objrt::Coro Start();
    objrt::Coro TweenDelay();
    objrt::Coro TweenRestart();
    void Update();
    // With physics on, the transform's move handed to the rigid body instead.
    void MoveBodyToPostUpdate();
    // The same for a turn: the transform keeps its angles, the body turns.
    void RotateBodyToPostUpdate();
    void FixedUpdate();
    void LateUpdate();

    // The curves, one per EaseType member up to easeInOutElastic.
    float easeInQuad(float start, float end, float value);
    float easeOutQuad(float start, float end, float value);
    float easeInOutQuad(float start, float end, float value);
    float easeInCubic(float start, float end, float value);
    float easeOutCubic(float start, float end, float value);
    float easeInOutCubic(float start, float end, float value);
    float easeInQuart(float start, float end, float value);
    float easeOutQuart(float start, float end, float value);
    float easeInOutQuart(float start, float end, float value);
    float easeInQuint(float start, float end, float value);
    float easeOutQuint(float start, float end, float value);
    float easeInOutQuint(float start, float end, float value);
    float easeInSine(float start, float end, float value);
    float easeOutSine(float start, float end, float value);
    float easeInOutSine(float start, float end, float value);
    float easeInExpo(float start, float end, float value);
    float easeOutExpo(float start, float end, float value);
    float easeInOutExpo(float start, float end, float value);
    float easeInCirc(float start, float end, float value);
    float easeOutCirc(float start, float end, float value);
    float easeInOutCirc(float start, float end, float value);
    float linear(float start, float end, float value);
    float spring(float start, float end, float value);
    float easeInBounce(float start, float end, float value);
    float easeOutBounce(float start, float end, float value);
    float easeInOutBounce(float start, float end, float value);
    float easeInBack(float start, float end, float value);
    float easeOutBack(float start, float end, float value);
    float easeInOutBack(float start, float end, float value);
    float easeInElastic(float start, float end, float value);
    float easeOutElastic(float start, float end, float value);
    float easeInOutElastic(float start, float end, float value);
    // The curve of a member, or null for punch and out-of-range values.
    static EasingFunction EasingFor(EaseType type);
    void GetEasingFunction();

    float clerp(float start, float end, float value);

    // Internal steps (public for the tests that drive them).
    void RetrieveArgs();
    void TweenStart();
    void GenerateTargets();
    void Dispose();
    void CallBack(objrt::Ref<System::String> callbackType);
    void ConflictCheck();
    // Bodies are not switched: both do nothing.
    void EnableKinematic() {}
    void DisableKinematic() {}
    // Starts the delay again; it waits what remains and then starts the tween.
    void ResumeDelay();
    void TweenUpdate();
    void UpdatePercentage();
    void TweenComplete();
    void TweenLoop();
    void Step();

    void GenerateMoveToTargets();
    void ApplyMoveToTargets();
    void GenerateMoveByTargets();
    void ApplyMoveByTargets();
    void GenerateMoveToPathTargets();
    void ApplyMoveToPathTargets();
    void GenerateScaleToTargets();
    void GenerateScaleByTargets();
    void GenerateScaleAddTargets();
    void ApplyScaleToTargets();
    void GenerateRotateToTargets();
    void ApplyRotateToTargets();
    void GenerateRotateAddTargets();
    void GenerateRotateByTargets();
    void ApplyRotateAddTargets();
    void GenerateLookToTargets();
    void ApplyLookToTargets();
    void GenerateFloatTargets();
    void ApplyFloatTargets();
    void GenerateVector2Targets();
    void ApplyVector2Targets();
    void GenerateVector3Targets();
    void ApplyVector3Targets();
    void GenerateColorTargets();
    void ApplyColorTargets();
    void GenerateRectTargets();
    void ApplyRectTargets();
    void GenerateColorToTargets();
    void ApplyColorToTargets();
    void GenerateAudioToTargets();
    void ApplyAudioToTargets();
    void GenerateStabTargets();
    void ApplyStabTargets() {}
    void GenerateShakePositionTargets();
    void GenerateShakeScaleTargets();
    void GenerateShakeRotationTargets();
    void ApplyShakePositionTargets();
    void ApplyShakeScaleTargets();
    void ApplyShakeRotationTargets();
    void GeneratePunchPositionTargets();
    void GeneratePunchRotationTargets();
    void GeneratePunchScaleTargets();
    void ApplyPunchPositionTargets();
    void ApplyPunchRotationTargets();
    void ApplyPunchScaleTargets();
    // The decaying swing of a punch: 0 at 0 and 1, about 0.61 x amplitude at 0.05.
    float punch(float amplitude, float value);

    // Control. A kind filter matches when it is a prefix of the tween's type and
    // method written together, both lower-cased ("shake", "moveto").
    static void Pause(GO target);
    static void Pause(GO target, bool includechildren);
    static void Pause(GO target, objrt::Ref<System::String> type);
    static void Pause(GO target, objrt::Ref<System::String> type, bool includechildren);
    static void Pause();
    static void Pause(objrt::Ref<System::String> type);
    static void Resume(GO target);
    static void Resume(GO target, bool includechildren);
    static void Resume(GO target, objrt::Ref<System::String> type);
    static void Resume(GO target, objrt::Ref<System::String> type, bool includechildren);
    static void Resume();
    static void Resume(objrt::Ref<System::String> type);
    static void Stop(GO target);
    static void Stop(GO target, bool includechildren);
    static void Stop(GO target, objrt::Ref<System::String> type);
    static void Stop(GO target, objrt::Ref<System::String> type, bool includechildren);
    static void Stop();
    static void Stop(objrt::Ref<System::String> type);
    static void StopByName(GO target, objrt::Ref<System::String> name);
    static void StopByName(GO target, objrt::Ref<System::String> name, bool includechildren);
    static void StopByName(objrt::Ref<System::String> name);
    static int32_t Count();
    static int32_t Count(objrt::Ref<System::String> type);
    static int32_t Count(GO target);
    static int32_t Count(GO target, objrt::Ref<System::String> type);
    // Whether this tween's type and method begin with the lower-cased filter.
    bool MatchesKind(const objrt::Ref<System::String>& filter);
    void PauseOne();

    // Points on paths: a Transform array stands for its world positions now.
    using Transforms = objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Transform>>>;
    static float PathLength(Transforms path);
    static V3 PointOnPath(objrt::Ref<objrt::Array<V3>> path, float percent);
    static V3 PointOnPath(Transforms path, float percent);
    static void PutOnPath(GO target, objrt::Ref<objrt::Array<V3>> path, float percent);
    static void PutOnPath(objrt::Ref<VantaEngine::Transform> target, objrt::Ref<objrt::Array<V3>> path, float percent);
    static void PutOnPath(GO target, Transforms path, float percent);
    static void PutOnPath(objrt::Ref<VantaEngine::Transform> target, Transforms path, float percent);
    static objrt::Ref<objrt::Array<V3>> PositionsOf(Transforms path);

    // Per-frame updates: each call takes one critically damped step toward the
    // target. Keys are read as the caller wrote them.
    static float FloatUpdate(float currentValue, float targetValue, float speed);
    static VantaEngine::Vector2 Vector2Update(VantaEngine::Vector2 currentValue, VantaEngine::Vector2 targetValue,
                                              float speed);
    static V3 Vector3Update(V3 currentValue, V3 targetValue, float speed);
    static VantaEngine::Rect RectUpdate(VantaEngine::Rect currentValue, VantaEngine::Rect targetValue, float speed);
    static void MoveUpdate(GO target, Args args);
    static void MoveUpdate(GO target, V3 position, float time);
    static void ScaleUpdate(GO target, Args args);
    static void ScaleUpdate(GO target, V3 scale, float time);
    static void RotateUpdate(GO target, Args args);
    static void RotateUpdate(GO target, V3 rotation, float time);
    static void LookUpdate(GO target, V3 looktarget, float time);
    static void ColorUpdate(GO target, Args args);
    static void ColorUpdate(GO target, VantaEngine::Color color, float time);
    static void FadeUpdate(GO target, Args args);
    static void FadeUpdate(GO target, float alpha, float time);
    static void AudioUpdate(GO target, Args args);
    static void AudioUpdate(GO target, float volume, float pitch, float time);

    // The full-screen fade overlay.
    static objrt::Ref<VantaEngine::Texture2D> CameraTexture(VantaEngine::Color color);
    static GO CameraFadeAdd(objrt::Ref<VantaEngine::Texture2D> texture, int32_t depth);
    static GO CameraFadeAdd(objrt::Ref<VantaEngine::Texture2D> texture);
    static GO CameraFadeAdd();
    static void CameraFadeDepth(int32_t depth);
    static void CameraFadeSwap(objrt::Ref<VantaEngine::Texture2D> texture);
    static void CameraFadeDestroy();

    // Debug lines and paths, drawn as gizmos (nothing shows in a player).
    using Points3 = objrt::Ref<objrt::Array<V3>>;
    static void DrawLine(Points3 line);
    static void DrawLine(Points3 line, VantaEngine::Color color);
    static void DrawLine(Transforms line);
    static void DrawLine(Transforms line, VantaEngine::Color color);
    static void DrawLineGizmos(Points3 line);
    static void DrawLineGizmos(Points3 line, VantaEngine::Color color);
    static void DrawLineGizmos(Transforms line);
    static void DrawLineGizmos(Transforms line, VantaEngine::Color color);
    static void DrawLineHandles(Points3 line);
    static void DrawLineHandles(Points3 line, VantaEngine::Color color);
    static void DrawLineHandles(Transforms line);
    static void DrawLineHandles(Transforms line, VantaEngine::Color color);
    static void DrawPath(Points3 path);
    static void DrawPath(Points3 path, VantaEngine::Color color);
    static void DrawPath(Transforms path);
    static void DrawPath(Transforms path, VantaEngine::Color color);
    static void DrawPathGizmos(Points3 path);
    static void DrawPathGizmos(Points3 path, VantaEngine::Color color);
    static void DrawPathGizmos(Transforms path);
    static void DrawPathGizmos(Transforms path, VantaEngine::Color color);
    static void DrawPathHandles(Points3 path);
    static void DrawPathHandles(Points3 path, VantaEngine::Color color);
    static void DrawPathHandles(Transforms path);
    static void DrawPathHandles(Transforms path, VantaEngine::Color color);
    static void DrawLineHelper(Points3 line, VantaEngine::Color color, objrt::Ref<System::String> method);
    static void DrawPathHelper(Points3 path, VantaEngine::Color color, objrt::Ref<System::String> method);
};

// The kit's sample: moves its object two units along x and back, for ever.
class MoveSample : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MoveSample, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
};

// The kit's sample: a quarter turn about x and back, for ever.
class RotateSample : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RotateSample, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
};

// The kit's sample: what it does, and a button opening its documentation page.
class SampleInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SampleInfo, VantaEngine::RiziBehaviour)

public:
    static constexpr char kPage[] = "https://docs.morva.example/tween/";
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnGUI();
};
}
