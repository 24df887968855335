/*
 * Declares a set of mostly independent components driven by engine messages such as Start, Update,
 * OnDrag and OnClick. Many keep their own transform in mTrans, so that later messages need not
 * fetch it again. The four with an updateOrder field have no Update message and take their time
 * step through CoroutineUpdate instead. PanWithMouse alone builds on IgnoreTimeScale. The only
 * static state declared here is the root transform that DragDropRoot publishes.
 */
#pragma once
// The toolkit's small demonstration components: drag and drop between containers
// and onto surfaces, followers that lag behind (on the update manager's lists),
// objects that look at, pan, spin or tilt, a chat box, a typewriter text effect, an
// image downloaded into a texture widget, idle animations, a colour chosen from a
// popup list, shader quality and level loading on a click.
#include "System/Collections/Generic/List.h"
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "game/widgets/IgnoreTimeScale.h"
#include "objrt/coro.h"

namespace game
{
class UIInput;
class UILabel;
class UITextList;
class UIWidget;

// Each instance writes the same static when it wakes, so with several in a scene the last one to
// wake decides the root.
class DragDropRoot : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DragDropRoot, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // One slot for the whole program, empty until a DragDropRoot has woken, so readers have to
        // allow for null.
        objrt::Ref<VantaEngine::Transform> root;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DragDropRoot>(); }
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { S().root = get_transform(); }
};

// Carries no data and handles no messages; its presence on an object is all that it can tell other
// code.
class DragDropContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DragDropContainer, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

class DragDropItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DragDropItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> prefab;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Bool mIsDragging;
    objrt::Ref<VantaEngine::Transform> mParent;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Caching in Awake rather than in Start makes mTrans available before the first press or drag
    // can arrive.
    void Awake() { mTrans = get_transform(); }
    void OnPress(bool isPressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void Drop();
    void UpdateTable();
};

class DragDropSurface : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DragDropSurface, VantaEngine::RiziBehaviour)

public:
    objrt::Bool rotatePlacedObject;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnDrop(objrt::Ref<VantaEngine::GameObject> go);
};

// Trails behind its parent while keeping its local offset as the resting place. With a local x of
// 10 and a parent that jumps to x = 100, it drifts towards 110 over several frames.
class LagPosition : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LagPosition, VantaEngine::RiziBehaviour)

public:
    int32_t updateOrder;
    // The rate is separate for each axis. A component of 0 freezes that axis in world space, so
    // the object no longer follows its parent there.
    VantaEngine::Vector3 speed;
    objrt::Bool ignoreTimeScale;
    objrt::Ref<VantaEngine::Transform> mTrans;
    VantaEngine::Vector3 mRelative;
    VantaEngine::Vector3 mAbsolute;

    void ctor();
    void Start();
    void OnEnable();
    // The time step arrives as an argument, because the update manager makes this call and not the
    // engine's Update message.
    void CoroutineUpdate(float delta);
};

// Has a single rate for the whole turn, where LagPosition has one for each axis. It declares no
// OnEnable, so enabling it again runs no set-up code of its own.
class LagRotation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LagRotation, VantaEngine::RiziBehaviour)

public:
    int32_t updateOrder;
    float speed;
    objrt::Bool ignoreTimeScale;
    objrt::Ref<VantaEngine::Transform> mTrans;
    VantaEngine::Quaternion mRelative;
    VantaEngine::Quaternion mAbsolute;

    void ctor();
    void Start();
    void CoroutineUpdate(float delta);
};

// Works in LateUpdate, which follows the frame's Update messages, so a target that moved in Update
// is seen at its new place.
class LookAtTarget : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LookAtTarget, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> target;
    float speed;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor();
    void Start() { mTrans = get_transform(); }
    void LateUpdate();
};

// The base class supplies real-time deltas, which lets the panning go on at time scale 0. No
// OnEnable is declared here, so the base version restarts the measurement; an override added here
// would have to call it.
class PanWithMouse : public IgnoreTimeScale
{
    OBJRT_CLASS(PanWithMouse, IgnoreTimeScale)

public:
    VantaEngine::Vector2 degrees;
    float range;
    objrt::Ref<VantaEngine::Transform> mTrans;
    VantaEngine::Quaternion mStart;
    VantaEngine::Vector2 mRot;

    void ctor();
    void Start();
    void Update();
};

// Receives both Update and FixedUpdate, and mRb decides which path turns the object, so one frame
// must not apply both.
class Spin : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Spin, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 rotationsPerSecond;
    // A rigid body found at start turns through the physics step instead of the transform.
    objrt::Ref<VantaEngine::Component> mRb;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor();
    void Start();
    void Update();
    void FixedUpdate();
    void ApplyDelta(float delta);
};

// There is no Update, so the turning comes only from drag messages and ends when they stop.
class SpinWithMouse : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SpinWithMouse, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> target;
    float speed;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor();
    void Start() { mTrans = get_transform(); }
    void OnDrag(VantaEngine::Vector2 delta);
};

// The only CoroutineUpdate component here with an OnDisable, so switching it off runs code as well
// as pausing it.
class WindowAutoYaw : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WindowAutoYaw, VantaEngine::RiziBehaviour)

public:
    int32_t updateOrder;
    objrt::Ref<VantaEngine::Camera> uiCamera;
    float yawAmount;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor();
    void OnDisable();
    void Start();
    void CoroutineUpdate(float delta);
};

class WindowDragTilt : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WindowDragTilt, VantaEngine::RiziBehaviour)

public:
    int32_t updateOrder;
    float degrees;
    VantaEngine::Vector3 mLastPos;
    objrt::Ref<VantaEngine::Transform> mTrans;
    float mAngle;
    objrt::Bool mInit;

    void ctor();
    // On the first enable this comes before Start, so it only raises a flag and relies on no other
    // field.
    void OnEnable() { mInit = true; }
    void Start();
    void CoroutineUpdate(float delta);
};

class ChatInput : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ChatInput, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UITextList> textList;
    objrt::Bool fillWithDummyData;
    objrt::Ref<UIInput> mInput;
    objrt::Bool mIgnoreNextEnter;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void Update();
    void OnSubmit();
};

// Reveals the text that the label already holds, one character at a time, and removes itself once
// the whole text is out.
class TypewriterEffect : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TypewriterEffect, VantaEngine::RiziBehaviour)

public:
    // At the default rate a letter is followed by 0.025 s, which is 1/40 s, and a full stop by
    // four times as much.
    int32_t charsPerSecond;
    objrt::Ref<UILabel> mLabel;
    objrt::Ref<System::String> mText;
    int32_t mOffset;
    // A moment on the game clock, not a duration: subtracting the current time gives the wait that
    // is left.
    float mNextChar;

    void ctor();
    void Update();
};

class DownloadTexture : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DownloadTexture, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::String> url;
    objrt::Ref<VantaEngine::Material> mMat;
    objrt::Ref<VantaEngine::Texture2D> mTex;

    void ctor();
    // A coroutine, so it can wait for the download over many frames without holding up the game.
    objrt::Coro Start();
    // The object may be destroyed while Start is still waiting, so mMat and mTex can be null here.
    void OnDestroy();
};

// Idle breaks for a legacy animation: the clip named "idle" loops on layer 0 and, now
// and then, one of the other clips whose names begin with "idle" cross-fades in on
// layer 1, never the same one twice in a row. Without breaks the component removes
// itself.
class PlayIdleAnimations : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayIdleAnimations, VantaEngine::RiziBehaviour)

public:
    using Clips = System::Collections::Generic::List<objrt::Ref<VantaEngine::AnimationClip>>;

    objrt::Ref<VantaEngine::Animation> mAnim;
    objrt::Ref<VantaEngine::AnimationClip> mIdle;
    objrt::Ref<Clips> mBreaks;
    float mNextBreak;
    int32_t mLastIndex;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        // Made during construction, so the list can be filled or counted without a null check.
        mBreaks = objrt::New<Clips>();
    }
    void Start();
    void Update();
};

class SetColorOnSelection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SetColorOnSelection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UIWidget> mWidget;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Names match exactly, case included: "Magenta" gives (1, 0, 1, 1), while "red" or null leaves
    // the colour as it was.
    void OnSelectionChange(objrt::Ref<System::String> val);
};

class ShaderQuality : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShaderQuality, VantaEngine::RiziBehaviour)

public:
    int32_t mCurrent;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        // Set after the base constructor, so the first Update already finds this starting value.
        mCurrent = 600;
    }
    void Update();
};

class LoadLevelOnClick : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LoadLevelOnClick, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::String> levelName;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnClick();
};
}
