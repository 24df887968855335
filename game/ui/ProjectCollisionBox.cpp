#include "game/ui/ProjectCollisionBox.h"

#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/ui/Extensions.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/UIEventListener.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Vector2;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
template <class T> Ref<System::Collections::Generic::List<Ref<T>>> ListOf(const Ref<VE::GameObject>& target)
{
    auto list = objrt::New<System::Collections::Generic::List<Ref<T>>>();
    Ref<objrt::Array<Ref<T>>> found = target->GetComponentsInChildren<T>();
    for (int32_t i = 0; found && i < found->Length(); ++i)
        list->Add((*found)[i]);
    return list;
}

using Args = Ref<objrt::Array<Ref<System::Object>>>;
Args ArgsOf(std::initializer_list<Ref<System::Object>> items)
{
    Args args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const Ref<System::Object>& item : items)
        (*args)[i++] = item;
    return args;
}
}

void ProjectCollisionBox::ctor()
{
    VE::RiziBehaviour::ctor();
    m_isSendingMsg = false;
    m_targetColliderSize = Vector2(0.0f, 0.0f);
    m_updatePosition = true;
    m_offsetPos = Vector3(0.0f, 0.0f, 0.0f);
}

void ProjectCollisionBox::Start()
{
    m_uiBtnMsgList = objrt::New<System::Collections::Generic::List<Ref<UIButtonMessage>>>();
    SetPosition();
}

void ProjectCollisionBox::SetPosition()
{
    if (!Alive(m_targetObject) || !m_updatePosition)
        return;
    Ref<VE::Transform> target = m_targetObject->get_transform();
    // The target's camera is the first under the target's root (a screen's interface
    // roots hang under the camera that draws them); the box's own is the first above it.
    Ref<VE::Camera> targetCamera = target->get_root()->GetComponentInChildren<VE::Camera>();
    Ref<VE::Camera> ownCamera = GetComponentInParent<VE::Camera>();
    if (!Alive(targetCamera) || !Alive(ownCamera))
        return;
    const Vector3 world = target->TransformPoint(m_offsetPos);
    const Vector3 screen = targetCamera->WorldToScreenPoint(world);
    const Vector3 ui = ownCamera->ScreenToWorldPoint(screen);
    Ref<VE::Transform> self = get_transform();
    const float z = self->TransformPoint(m_offsetPos).z;
    self->set_position(Vector3(ui.x, ui.y, z));

    Ref<VE::BoxCollider> box = GetComponentInChildren<VE::BoxCollider>();
    Ref<VE::BoxCollider> targetBox = m_targetObject->GetComponentInChildren<VE::BoxCollider>();
    if (!Alive(box) || !Alive(targetBox))
        return;
    // The box stands at the offset point, where the arrow points from; its collider goes
    // back by the whole offset, so the touch area stays over the target itself. Going
    // back by the height alone would leave a sideways offset (the lessons point from 30
    // units beside a button, the node arrow from 50 beside its node) moving the touch
    // area off the target by that much while the arrow shows the target: the tap it
    // asks for would land beside the area, and the layer blocks everything else.
    const Vector3 targetCenter = targetBox->get_center();
    const Vector3 center(targetCenter.x - m_offsetPos.x, targetCenter.y - m_offsetPos.y, box->get_center().z);
    if (m_targetColliderSize == Vector2(0.0f, 0.0f))
    {
        box->set_center(center);
        box->set_size(targetBox->get_size());
    }
    else
    {
        box->set_center(center);
        box->set_size(Vector3(m_targetColliderSize.x, m_targetColliderSize.y, 0.0f));
    }
}

void ProjectCollisionBox::RelayTouch(Relay relay)
{
    if (!Alive(m_targetObject))
        return;
    m_uiBtnMsgList = ListOf<UIButtonMessage>(m_targetObject);
    m_uiBtnActList = ListOf<UIButtonAction>(m_targetObject);
    const int32_t trigger = relay == Relay::Click ? 0 : relay == Relay::Press ? 3 : 4;
    // The event is read once the target has done its work: a listener that the relayed
    // handlers removed (a step that ended on them) is not called for the same touch.
    auto event = [relay]() -> Ref<UlviAction>& {
        return relay == Relay::Click ? S().OnClicked : relay == Relay::Press ? S().OnPressed : S().OnRelease;
    };
    Ref<System::Object> target = m_targetObject;
    Args listArgs = relay == Relay::Press ? ArgsOf({target, objrt::Box(true)}) : ArgsOf({target});
    if (m_uiBtnMsgList->get_Count() > 0)
    {
        for (int32_t i = 0; m_isSendingMsg && i < m_uiBtnMsgList->get_Count(); ++i)
        {
            Ref<UIButtonMessage> message = m_uiBtnMsgList->get_Item(i);
            if (static_cast<int32_t>(message->trigger) == trigger && Alive(message->target))
                message->target->SendMessage(message->functionName, target, VE::SendMessageOptions::DontRequireReceiver);
        }
        VantaExtensions::DelegateExtensions::InvokeEvent(event(), listArgs);
    }
    else if (m_uiBtnActList->get_Count() > 0)
    {
        for (int32_t i = 0; m_isSendingMsg && i < m_uiBtnActList->get_Count(); ++i)
        {
            Ref<UIButtonAction> action = m_uiBtnActList->get_Item(i);
            if (static_cast<int32_t>(action->m_trigger) == trigger && Alive(action->m_target))
                action->m_target->SendMessage(action->m_functionName, target,
                                              VE::SendMessageOptions::DontRequireReceiver);
        }
        VantaExtensions::DelegateExtensions::InvokeEvent(event(), listArgs);
    }
    else if (m_isSendingMsg)
    {
        const char* name = relay == Relay::Click ? "OnClick" : "OnPress";
        m_targetObject->SendMessage(String::NewUtf8(name), objrt::Box(relay != Relay::Release),
                                    VE::SendMessageOptions::RequireReceiver);
        Args args = relay == Relay::Release ? ArgsOf({target}) : ArgsOf({target, objrt::Box(true)});
        VantaExtensions::DelegateExtensions::InvokeEvent(event(), args);
    }
}

void ProjectCollisionBox::onClick()
{
    RelayTouch(Relay::Click);
}

void ProjectCollisionBox::onPress()
{
    RelayTouch(Relay::Press);
}

void ProjectCollisionBox::onRelease()
{
    RelayTouch(Relay::Release);
}

void ProjectCollisionBox::OnDrag(Vector2 delta)
{
    if (!m_isSendingMsg || !Alive(m_targetObject))
        return;
    m_targetObject->SendMessage(String::NewUtf8("OnDrag"), objrt::Box(delta),
                                VE::SendMessageOptions::DontRequireReceiver);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDragged, ArgsOf({objrt::Box(delta)}));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ProjectCollisionBox, "", "ProjectCollisionBox")
{
    using T = game::ProjectCollisionBox;
    c.StaticField("OnPressed", &T::Statics::OnPressed, Public);
    c.StaticField("OnClicked", &T::Statics::OnClicked, Public);
    c.StaticField("OnDragged", &T::Statics::OnDragged, Public);
    c.StaticField("OnRelease", &T::Statics::OnRelease, Public);
    c.Field("m_targetObject", &T::m_targetObject, Public);
    c.Field("m_uiBtnMsgList", &T::m_uiBtnMsgList, Private | NotSerialized);
    c.Field("m_uiBtnActList", &T::m_uiBtnActList, Private | NotSerialized);
    c.Field("m_isSendingMsg", &T::m_isSendingMsg, Public);
    c.Field("m_targetColliderSize", &T::m_targetColliderSize, Public);
    c.Field("m_updatePosition", &T::m_updatePosition, Public);
    c.Field("m_offsetPos", &T::m_offsetPos, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("SetPosition", &T::SetPosition, Public);
    c.Method("onClick", &T::onClick, Public);
    c.Method("onPress", &T::onPress, Public);
    c.Method("onRelease", &T::onRelease, Public);
    c.Method("OnDrag", &T::OnDrag, Public);
    c.Property("setTargetColliderSize", nullptr, &T::set_setTargetColliderSize, Public);
    c.Property("setTargetObj", nullptr, &T::set_setTargetObj, Public);
    c.Property("setOffset", nullptr, &T::set_setOffset, Public);
    c.Property("isSendingMsg", &T::get_isSendingMsg, &T::set_isSendingMsg, Public);
    c.Property("UpdatePosition", &T::get_UpdatePosition, &T::set_UpdatePosition, Public);
}
