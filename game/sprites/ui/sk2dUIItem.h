/*
 * Holds the item's state and events, and a small base class for controls that point at an item.
 * Input enters through Press, UpdateTouch, Release, CurrentOverUIItem and the hover methods;
 * results leave through the events and the message target. Controls subscribe to the events and
 * read the current touch from the item, so they need no input handling of their own.
 */
#pragma once
// The touchable element of the UI kit and the base of the controls that follow
// one. Every press step is raised as a plain event, an event passing the item,
// and a named message to the target object (a receiver required). Items nest:
// presses, touch updates, releases and hovers travel up to the linked ancestor.
#include "game/sprites/ui/sk2dUIManager.h"

namespace game
{
class sk2dUIItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIItem, VantaEngine::RiziBehaviour)

public:
    using ItemHandler = System::Action<objrt::Ref<sk2dUIItem>>;
    using Plain = System::Action<>;
    using Transforms = objrt::Array<objrt::Ref<VantaEngine::Transform>>;

    objrt::Ref<VantaEngine::GameObject> sendMessageTarget;
    objrt::Ref<System::String> SendMessageOnDownMethodName;
    objrt::Ref<System::String> SendMessageOnUpMethodName;
    objrt::Ref<System::String> SendMessageOnClickMethodName;
    objrt::Ref<System::String> SendMessageOnReleaseMethodName;
    // Makes Awake and Start look for a parent; setting it later does not create a link, for which
    // UpdateParent is needed.
    objrt::Bool isChildOfAnotherUIItem;
    // Whether a press on a linked child also presses this item. Releases and touch updates from
    // children arrive regardless.
    objrt::Bool registerPressFromChildren;
    // Checked by a child before it passes a hover up. If it is off, the chain ends below this
    // item, and its own ancestors are not told either.
    objrt::Bool isHoverEnabled;
    objrt::Ref<Transforms> editorExtraBounds;
    objrt::Ref<Transforms> editorIgnoreBounds;
    // True from an accepted press until Exit or Release, whichever comes first; a click needs it
    // to be still true at Release.
    objrt::Bool isPressed;
    objrt::Bool isHoverOver;
    // Latest touch, also written on parents that did not accept the press themselves.
    sk2dUITouch touch;
    // Next item up the chain, null at the top. Every upward step follows this link, not the
    // transform tree.
    objrt::Ref<sk2dUIItem> parentUIItem;
    objrt::Ref<Plain> OnDown, OnUp, OnClick, OnRelease, OnHoverOver, OnHoverOut;
    objrt::Ref<ItemHandler> OnDownUIItem, OnUpUIItem, OnClickUIItem, OnReleaseUIItem, OnHoverOverUIItem,
        OnHoverOutUIItem;

    void ctor();

    bool get_IsPressed() { return isPressed; }
    objrt::Ref<sk2dUIItem> get_ParentUIItem() { return parentUIItem; }
    sk2dUITouch get_Touch() { return touch; }

    // The pointer's own press: a null child marks it as direct, so registerPressFromChildren does
    // not matter.
    bool Press(sk2dUITouch t) { return Press(t, nullptr); }
    bool Press(sk2dUITouch t, objrt::Ref<sk2dUIItem> sentFromChild);
    void UpdateTouch(sk2dUITouch t);
    void Release();
    void Exit();
    void CurrentOverUIItem(objrt::Ref<sk2dUIItem> overUIItem);
    bool CheckIsUIItemChildOfMe(objrt::Ref<sk2dUIItem> uiItem);
    bool HoverOver(objrt::Ref<sk2dUIItem> prevHover);
    void HoverOut(objrt::Ref<sk2dUIItem> currHoverButton);
    void SimulateClick();
    // Searches again after the object was moved in the hierarchy; it ignores the flag, and finding
    // nothing clears the link.
    void UpdateParent() { parentUIItem = GetParentUIItem(); }
    // The given item need not be a transform ancestor, but the links must not form a loop, as most
    // upward walks run until null.
    void ManuallySetParent(objrt::Ref<sk2dUIItem> item) { parentUIItem = item; }
    void RemoveParent() { parentUIItem = nullptr; }
    void InternalSetIsChildOfAnotherUIItem(bool v) { isChildOfAnotherUIItem = v; }
    bool InternalGetIsChildOfAnotherUIItem() { return isChildOfAnotherUIItem; }

// Generates the add and remove pair for one event; the type must match the field, Plain or
// ItemHandler.
#define SK2D_UI_EVENT(name, type)                                                                                    \
    void add_##name(objrt::Ref<type> h) { objrt::AddHandler(name, h); }                                             \
    void remove_##name(objrt::Ref<type> h) { objrt::RemoveHandler(name, h); }
    SK2D_UI_EVENT(OnDown, Plain)
    SK2D_UI_EVENT(OnUp, Plain)
    SK2D_UI_EVENT(OnClick, Plain)
    SK2D_UI_EVENT(OnRelease, Plain)
    SK2D_UI_EVENT(OnHoverOver, Plain)
    SK2D_UI_EVENT(OnHoverOut, Plain)
    SK2D_UI_EVENT(OnDownUIItem, ItemHandler)
    SK2D_UI_EVENT(OnUpUIItem, ItemHandler)
    SK2D_UI_EVENT(OnClickUIItem, ItemHandler)
    SK2D_UI_EVENT(OnReleaseUIItem, ItemHandler)
    SK2D_UI_EVENT(OnHoverOverUIItem, ItemHandler)
    SK2D_UI_EVENT(OnHoverOutUIItem, ItemHandler)
#undef SK2D_UI_EVENT

    void Awake();
    void Start();

private:
    objrt::Ref<sk2dUIItem> GetParentUIItem();
    void DoSendMessage(const objrt::Ref<System::String>& name);
    // Calls the plain event, then the one with the item, then the message, in that order for each
    // press step. Hover changes do not use it, as they send no message.
    void Raise(const objrt::Ref<Plain>& plain, const objrt::Ref<ItemHandler>& withItem,
               const objrt::Ref<System::String>& message);
};

// Base for controls driven by an item. It subscribes to nothing itself; derived classes hook the
// item's events and must unhook them.
class sk2dUIBaseItemControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIBaseItemControl, VantaEngine::RiziBehaviour)

public:
    // May be null: the target accessors cope with that, and derived controls have to test it
    // before subscribing.
    objrt::Ref<sk2dUIItem> uiItem;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_SendMessageTarget();
    void set_SendMessageTarget(objrt::Ref<VantaEngine::GameObject> target);
    static void ChangeGameObjectActiveState(objrt::Ref<VantaEngine::GameObject> go, bool active);
    static void ChangeGameObjectActiveStateWithNullCheck(objrt::Ref<VantaEngine::GameObject> go, bool active);

protected:
    // Sends through the item's target and does nothing without an item, a target or a method name.
    void DoSendMessage(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> param);
};
} // namespace game
