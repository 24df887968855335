#pragma once
// Dragging something other than a panel's contents, with the panels' momentum
// and springs. UIDragObject drags a target transform along a plane, coasting
// after release and optionally held inside the clip area of its panel.
// UIDraggableCamera moves an orthographic camera against the finger, keeping
// its view over the widgets below a root; UIDragCamera, on objects with
// colliders, forwards their touches to such a camera.
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "game/widgets/IgnoreTimeScale.h"

namespace game
{
class UIPanel;
class UIRoot;

class UIDragObject : public IgnoreTimeScale
{
    OBJRT_CLASS(UIDragObject, IgnoreTimeScale)

public:
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;

    objrt::Ref<VantaEngine::Transform> target;
    Vector3 scale;
    float scrollWheelFactor;
    objrt::Bool restrictWithinPanel;
    DragEffect dragEffect;
    float momentumAmount;
    VantaEngine::Plane mPlane;
    Vector3 mLastPos;
    objrt::Ref<UIPanel> mPanel;
    objrt::Bool mPressed;
    Vector3 mMomentum;
    float mScroll;
    VantaEngine::Bounds mBounds;

    void ctor();
    void FindPanel();
    void OnPress(bool pressed);
    void OnDrag(Vector2 delta);
    void OnScroll(float delta);
    void LateUpdate();

    void DisableTargetSpring();
};

class UIDraggableCamera : public IgnoreTimeScale
{
    OBJRT_CLASS(UIDraggableCamera, IgnoreTimeScale)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;

    objrt::Ref<VantaEngine::Transform> rootForBounds;
    Vector2 scale;
    float scrollWheelFactor;
    UIDragObject::DragEffect dragEffect;
    objrt::Bool smoothDragStart;
    float momentumAmount;
    objrt::Ref<VantaEngine::Camera> mCam;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Bool mPressed;
    Vector2 mMomentum;
    VantaEngine::Bounds mBounds;
    float mScroll;
    objrt::Ref<UIRoot> mRoot;
    objrt::Bool mDragStarted;

    void ctor();
    Vector2 get_currentMomentum() { return mMomentum; }
    void set_currentMomentum(Vector2 value) { mMomentum = value; }
    void Awake();
    void Start();
    Vector3 CalculateConstrainOffset();
    bool ConstrainToBounds(bool immediate);
    void Press(bool isPressed);
    void Drag(Vector2 delta);
    void Scroll(float delta);
    void Update();

    void DisableSpring();
};

class UIDragCamera : public IgnoreTimeScale
{
    OBJRT_CLASS(UIDragCamera, IgnoreTimeScale)

public:
    objrt::Ref<UIDraggableCamera> draggableCamera;
    objrt::Ref<VantaEngine::Component> target;

    void ctor() { IgnoreTimeScale::ctor(); }
    void Awake();
    void OnPress(bool isPressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnScroll(float delta);

    bool Forwards();
};
}
