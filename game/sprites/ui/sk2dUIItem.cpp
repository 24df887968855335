/*
 * Runs the press and hover state of an item and passes each step along the parentUIItem links. A
 * full press goes Press, UpdateTouch, Release and raises Down, Up, Click and Release; if Exit
 * comes in between, Up is raised early and Click is dropped. isPressed and isHoverOver keep a step
 * from being raised twice. The links come from the transform tree or are set by code, and they
 * alone decide who is whose parent here.
 */
#include "game/sprites/ui/sk2dUIItem.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void sk2dUIItem::ctor()
{
    VE::RiziBehaviour::ctor();
    SendMessageOnDownMethodName = String::Empty();
    SendMessageOnUpMethodName = String::Empty();
    SendMessageOnClickMethodName = String::Empty();
    SendMessageOnReleaseMethodName = String::Empty();
    editorExtraBounds = Transforms::New(0);
    editorIgnoreBounds = Transforms::New(0);
    // A neutral touch, so get_Touch has a defined result before the first press.
    touch = sk2dUITouch{VE::TouchPhase::Began, 0, VE::Vector2(0, 0), VE::Vector2(0, 0), 0.0f};
}

void sk2dUIItem::Awake()
{
    if (isChildOfAnotherUIItem)
        parentUIItem = GetParentUIItem();
}

void sk2dUIItem::Start()
{
    if (!sk2dUIManager::get_Instance())
        VE::Debug::LogError(
            OBJRT_STR("Unable to find sk2dUIManager. Please create a sk2dUIManager in the scene before proceeding."));
    // Second attempt, for an item whose flag was set or whose ancestor appeared only after Awake.
    if (isChildOfAnotherUIItem && !parentUIItem)
        parentUIItem = GetParentUIItem();
}

Ref<sk2dUIItem> sk2dUIItem::GetParentUIItem()
{
    // The search starts at the parent, so an item never finds itself, and it skips objects without
    // an item: the nearest ancestor that has one wins.
    for (Ref<VE::Transform> t = get_transform()->get_parent(); t; t = t->get_parent())
        if (Ref<sk2dUIItem> item = t->get_gameObject()->GetComponent<sk2dUIItem>())
            return item;
    return nullptr;
}

void sk2dUIItem::DoSendMessage(const Ref<String>& name)
{
    if (sendMessageTarget && !objrt::text::IsNullOrEmpty(name))
        sendMessageTarget->SendMessage(name, Ref<System::Object>(this), VE::SendMessageOptions::RequireReceiver);
}

void sk2dUIItem::Raise(const Ref<Plain>& plain, const Ref<ItemHandler>& withItem, const Ref<String>& message)
{
    // Copies: a handler that subscribes or unsubscribes takes effect next time.
    if (Ref<Plain> h = plain)
        h->Invoke();
    // This event is read only after the plain handlers have run, so a plain handler that changes
    // it affects this same raise.
    if (Ref<ItemHandler> h = withItem)
        h->Invoke(this);
    DoSendMessage(message);
}

// Returns false only if the item is already pressed, and then the ancestors hear nothing either.
// True does not mean that this item took the press: it may be disabled or ignore presses from
// children.
bool sk2dUIItem::Press(sk2dUITouch t, Ref<sk2dUIItem> sentFromChild)
{
    if (isPressed)
        return false;
    // Stored before the events are raised, since a handler such as sk2dUIDragItem::ButtonDown
    // reads get_Touch at once.
    touch = t;
    // A direct press has no sentFromChild and needs only an enabled item; one from below also
    // needs registerPressFromChildren. Either way the press goes on upwards, so a grandparent can
    // be pressed while the parent between them is not.
    if ((registerPressFromChildren || !sentFromChild) && get_enabled())
    {
        isPressed = true;
        Raise(OnDown, OnDownUIItem, SendMessageOnDownMethodName);
    }
    if (parentUIItem)
        parentUIItem->Press(t, this);
    return true;
}

void sk2dUIItem::UpdateTouch(sk2dUITouch t)
{
    touch = t;
    if (parentUIItem)
        parentUIItem->UpdateTouch(t);
}

// Ends the press without a click. It does not go up the links; CurrentOverUIItem decides for each
// ancestor separately.
void sk2dUIItem::Exit()
{
    if (isPressed)
    {
        isPressed = false;
        Raise(OnUp, OnUpUIItem, SendMessageOnUpMethodName);
    }
}

void sk2dUIItem::Release()
{
    if (isPressed)
    {
        // Cleared before the events, so handlers already see the item as not pressed.
        isPressed = false;
        Raise(OnUp, OnUpUIItem, SendMessageOnUpMethodName);
        Raise(OnClick, OnClickUIItem, SendMessageOnClickMethodName);
    }
    // Raised even if Exit ended the press before, so a control that tracks the pointer beyond the
    // item, such as the drag control, still learns when to stop.
    Raise(OnRelease, OnReleaseUIItem, SendMessageOnReleaseMethodName);
    if (parentUIItem)
        parentUIItem->Release();
}

// Ends the presses that the pointer has left. If C lies in B, B in A, and all are pressed, moving
// to D, another child of A, exits C and B but keeps A. A null overUIItem exits every pressed item
// in the chain.
void sk2dUIItem::CurrentOverUIItem(Ref<sk2dUIItem> overUIItem)
{
    for (Ref<sk2dUIItem> p = this; p && p != overUIItem; p = p->parentUIItem)
    {
        if (p->isPressed)
        {
            if (p->CheckIsUIItemChildOfMe(overUIItem))
                return;
            p->Exit();
        }
    }
}

bool sk2dUIItem::CheckIsUIItemChildOfMe(Ref<sk2dUIItem> uiItem)
{
    if (!uiItem)
        return false;
    // Bounded by the number of links, so a cycle made in code cannot hang.
    int32_t guard = 0;
    // Starts at the parent link, so an item does not count as its own child; callers that want to
    // include it compare separately.
    for (Ref<sk2dUIItem> p = uiItem->parentUIItem; p && guard < 100000; p = p->parentUIItem, ++guard)
        if (p == Ref<sk2dUIItem>(this))
            return true;
    return false;
}

// Tells whether prevHover is this item or one of the ancestors reached, that is, whether the
// pointer came from within the same chain. An item already hovered raises nothing again.
bool sk2dUIItem::HoverOver(Ref<sk2dUIItem> prevHover)
{
    if (!isHoverOver)
    {
        if (Ref<Plain> h = OnHoverOver)
            h->Invoke();
        if (Ref<ItemHandler> h = OnHoverOverUIItem)
            h->Invoke(this);
        isHoverOver = true;
    }
    bool found = prevHover == Ref<sk2dUIItem>(this);
    // The call stands left of the || on purpose: with the operands swapped, a found value of true
    // would skip the parents and they would miss their hover event.
    if (parentUIItem && parentUIItem->isHoverEnabled)
        found = parentUIItem->HoverOver(prevHover) || found;
    return found;
}

void sk2dUIItem::HoverOut(Ref<sk2dUIItem> currHoverButton)
{
    if (isHoverOver)
    {
        if (Ref<Plain> h = OnHoverOut)
            h->Invoke();
        if (Ref<ItemHandler> h = OnHoverOutUIItem)
            h->Invoke(this);
        isHoverOver = false;
    }
    if (parentUIItem && parentUIItem->isHoverEnabled)
    {
        // A parent stays hovered while the pointer is on it or on one of its descendants. Moving
        // between two children of P ends the hover of the first child only; a null argument ends
        // it for every hover-enabled ancestor in turn.
        if (!currHoverButton)
            parentUIItem->HoverOut(nullptr);
        else if (!parentUIItem->CheckIsUIItemChildOfMe(currHoverButton) && currHoverButton != parentUIItem)
            parentUIItem->HoverOut(currHoverButton);
    }
}

// Raises the four steps on this item alone: isPressed and touch stay as they are, parents are not
// told, and a disabled item responds too.
void sk2dUIItem::SimulateClick()
{
    Raise(OnDown, OnDownUIItem, SendMessageOnDownMethodName);
    Raise(OnUp, OnUpUIItem, SendMessageOnUpMethodName);
    Raise(OnClick, OnClickUIItem, SendMessageOnClickMethodName);
    Raise(OnRelease, OnReleaseUIItem, SendMessageOnReleaseMethodName);
}

Ref<VE::GameObject> sk2dUIBaseItemControl::get_SendMessageTarget()
{
    // The target belongs to the item, so controls sharing one item share its target; without an
    // item, reads give null and writes are dropped.
    return uiItem ? uiItem->sendMessageTarget : nullptr;
}

void sk2dUIBaseItemControl::set_SendMessageTarget(Ref<VE::GameObject> target)
{
    if (uiItem)
        uiItem->sendMessageTarget = target;
}

void sk2dUIBaseItemControl::ChangeGameObjectActiveState(Ref<VE::GameObject> go, bool active)
{
    // The object must not be null here; the variant below accepts null and does nothing.
    go->SetActive(active);
}

void sk2dUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(Ref<VE::GameObject> go, bool active)
{
    if (go)
        go->SetActive(active);
}

void sk2dUIBaseItemControl::DoSendMessage(Ref<String> methodName, Ref<System::Object> param)
{
    Ref<VE::GameObject> target = get_SendMessageTarget();
    if (target && !objrt::text::IsNullOrEmpty(methodName))
        target->SendMessage(methodName, param, VE::SendMessageOptions::RequireReceiver);
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIItem, "", "sk2dUIItem")
{
    using T = game::sk2dUIItem;
    c.Field("sendMessageTarget", &T::sendMessageTarget, Public);
    c.Field("SendMessageOnDownMethodName", &T::SendMessageOnDownMethodName, Public);
    c.Field("SendMessageOnUpMethodName", &T::SendMessageOnUpMethodName, Public);
    c.Field("SendMessageOnClickMethodName", &T::SendMessageOnClickMethodName, Public);
    c.Field("SendMessageOnReleaseMethodName", &T::SendMessageOnReleaseMethodName, Public);
    // Private and not saved with the object (the kit's scene files lay an item out
    // without it): code sets it through InternalSetIsChildOfAnotherUIItem before Start.
    c.Field("isChildOfAnotherUIItem", &T::isChildOfAnotherUIItem, Private);
    c.Field("registerPressFromChildren", &T::registerPressFromChildren, Public);
    c.Field("isHoverEnabled", &T::isHoverEnabled, Public);
    c.Field("editorExtraBounds", &T::editorExtraBounds, Public);
    c.Field("editorIgnoreBounds", &T::editorIgnoreBounds, Public);
    c.Field("isPressed", &T::isPressed, Private | NotSerialized);
    c.Field("isHoverOver", &T::isHoverOver, Private | NotSerialized);
    c.Field("touch", &T::touch, Private | NotSerialized);
    c.Field("parentUIItem", &T::parentUIItem, Private | NotSerialized);
// Builds the registered name from the member's own name, so the two cannot drift apart.
#define SK2D_FIELD(n) c.Field(#n, &T::n, Private | NotSerialized)
    SK2D_FIELD(OnDown);
    SK2D_FIELD(OnUp);
    SK2D_FIELD(OnClick);
    SK2D_FIELD(OnRelease);
    SK2D_FIELD(OnHoverOver);
    SK2D_FIELD(OnHoverOut);
    SK2D_FIELD(OnDownUIItem);
    SK2D_FIELD(OnUpUIItem);
    SK2D_FIELD(OnClickUIItem);
    SK2D_FIELD(OnReleaseUIItem);
    SK2D_FIELD(OnHoverOverUIItem);
    SK2D_FIELD(OnHoverOutUIItem);
#undef SK2D_FIELD
    c.Ctor(&T::ctor);
    c.Method("get_IsPressed", &T::get_IsPressed);
    c.Method("get_ParentUIItem", &T::get_ParentUIItem);
    c.Method("get_Touch", &T::get_Touch);
    // Press is overloaded, so the signature has to be spelled out to choose which one is
    // registered.
    c.Method<bool(game::sk2dUITouch)>("Press", &T::Press);
    c.Method<bool(game::sk2dUITouch, objrt::Ref<T>)>("Press", &T::Press);
    c.Method("UpdateTouch", &T::UpdateTouch);
    c.Method("Release", &T::Release);
    c.Method("Exit", &T::Exit);
    c.Method("CurrentOverUIItem", &T::CurrentOverUIItem);
    c.Method("CheckIsUIItemChildOfMe", &T::CheckIsUIItemChildOfMe);
    c.Method("HoverOver", &T::HoverOver);
    c.Method("HoverOut", &T::HoverOut);
    c.Method("SimulateClick", &T::SimulateClick);
    c.Method("UpdateParent", &T::UpdateParent);
    c.Method("ManuallySetParent", &T::ManuallySetParent);
    c.Method("RemoveParent", &T::RemoveParent);
    c.Method("InternalSetIsChildOfAnotherUIItem", &T::InternalSetIsChildOfAnotherUIItem);
    c.Method("InternalGetIsChildOfAnotherUIItem", &T::InternalGetIsChildOfAnotherUIItem);
#define SK2D_EVENT_METHODS(n)                                                                                        \
    c.Method("add_" #n, &T::add_##n);                                                                                \
    c.Method("remove_" #n, &T::remove_##n)
    SK2D_EVENT_METHODS(OnDown);
    SK2D_EVENT_METHODS(OnUp);
    SK2D_EVENT_METHODS(OnClick);
    SK2D_EVENT_METHODS(OnRelease);
    SK2D_EVENT_METHODS(OnHoverOver);
    SK2D_EVENT_METHODS(OnHoverOut);
    SK2D_EVENT_METHODS(OnDownUIItem);
    SK2D_EVENT_METHODS(OnUpUIItem);
    SK2D_EVENT_METHODS(OnClickUIItem);
    SK2D_EVENT_METHODS(OnReleaseUIItem);
    SK2D_EVENT_METHODS(OnHoverOverUIItem);
    SK2D_EVENT_METHODS(OnHoverOutUIItem);
#undef SK2D_EVENT_METHODS
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
}

OBJRT_REGISTER(game::sk2dUIBaseItemControl, "", "sk2dUIBaseItemControl")
{
    using T = game::sk2dUIBaseItemControl;
    c.Field("uiItem", &T::uiItem, Public);
    c.Ctor(&T::ctor);
    c.Method("get_SendMessageTarget", &T::get_SendMessageTarget);
    c.Method("set_SendMessageTarget", &T::set_SendMessageTarget);
    c.Method("ChangeGameObjectActiveState", &T::ChangeGameObjectActiveState);
    c.Method("ChangeGameObjectActiveStateWithNullCheck", &T::ChangeGameObjectActiveStateWithNullCheck);
}
