#pragma once
// A touchable box over an object another camera draws (a unit of the 3D scene, or a
// widget under another interface camera): every frame it projects a point of the
// target through the target's camera to the screen and back through its own camera,
// moves there and sizes its collider like the target's. Touches on the box are
// relayed to the target's own button messages and fire the static events the
// tutorial listens to, so the tutorial can let exactly one object through.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UIButtonAction;
class UIButtonMessage;

class ProjectCollisionBox : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ProjectCollisionBox, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnPressed;
        objrt::Ref<UlviAction> OnClicked;
        objrt::Ref<UlviAction> OnDragged;
        objrt::Ref<UlviAction> OnRelease;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ProjectCollisionBox>(); }

    objrt::Ref<VantaEngine::GameObject> m_targetObject;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<UIButtonMessage>>> m_uiBtnMsgList;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<UIButtonAction>>> m_uiBtnActList;
    objrt::Bool m_isSendingMsg;
    VantaEngine::Vector2 m_targetColliderSize;
    objrt::Bool m_updatePosition;
    VantaEngine::Vector3 m_offsetPos;

    void ctor();
    void Start();
    void Update() { SetPosition(); }
    // Follows and sizes the target; quietly nothing without a target, either camera
    // or while not updating.
    void SetPosition();
    void onClick();
    void onPress();
    void onRelease();
    void OnDrag(VantaEngine::Vector2 delta);

    void set_setTargetColliderSize(VantaEngine::Vector2 value) { m_targetColliderSize = value; }
    void set_setTargetObj(objrt::Ref<VantaEngine::GameObject> value) { m_targetObject = value; }
    void set_setOffset(VantaEngine::Vector3 value) { m_offsetPos = value; }
    bool get_isSendingMsg() { return m_isSendingMsg; }
    void set_isSendingMsg(bool value) { m_isSendingMsg = value; }
    bool get_UpdatePosition() { return m_updatePosition; }
    void set_UpdatePosition(bool value) { m_updatePosition = value; }

private:
    enum class Relay
    {
        Click,
        Press,
        Release,
    };
    void RelayTouch(Relay relay);
};
}
