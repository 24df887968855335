/*
 * Declares three components for objects that receive widget notifications, each with handlers the
 * engine calls by name. UIEventListener keeps delegates set by code, whereas the other two are
 * driven by plain fields: flags and a target, or a trigger, a target and a method name. Only
 * UIButtonMessage carries state from one notification to the next.
 */
#pragma once
// Turning the event camera's notifications into game calls: UIEventListener forwards
// each notification of its object to a delegate (the object first, then the
// notification's argument), UIForwardEvents passes the notifications it is told to on to
// another object, and UIButtonMessage calls a named method on a target (and optionally
// its active descendants) on a chosen trigger, dropping a click that follows the last
// one it sent by less than half a second of game time.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/services/Input.h"
#include "api/values/Vector.h"
#include "objrt/delegate.h"

namespace game
{
class UIEventListener : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIEventListener, VantaEngine::RiziBehaviour)

public:
    using GameObject = VantaEngine::GameObject;
    using Go = objrt::Ref<GameObject>;

    // One named class per signature, so that each can be registered as its own type with the
    // runtime; the first parameter is the listener's object in all of them.
    class VoidDelegate : public objrt::DelegateOf<void(Go)>
    {
        OBJRT_CLASS(VoidDelegate, objrt::DelegateOf<void(Go)>)
    };
    class BoolDelegate : public objrt::DelegateOf<void(Go, bool)>
    {
        OBJRT_CLASS(BoolDelegate, objrt::DelegateOf<void(Go, bool)>)
    };
    class FloatDelegate : public objrt::DelegateOf<void(Go, float)>
    {
        OBJRT_CLASS(FloatDelegate, objrt::DelegateOf<void(Go, float)>)
    };
    class VectorDelegate : public objrt::DelegateOf<void(Go, VantaEngine::Vector2)>
    {
        OBJRT_CLASS(VectorDelegate, objrt::DelegateOf<void(Go, VantaEngine::Vector2)>)
    };
    class ObjectDelegate : public objrt::DelegateOf<void(Go, Go)>
    {
        OBJRT_CLASS(ObjectDelegate, objrt::DelegateOf<void(Go, Go)>)
    };
    class StringDelegate : public objrt::DelegateOf<void(Go, objrt::Ref<System::String>)>
    {
        OBJRT_CLASS(StringDelegate, objrt::DelegateOf<void(Go, objrt::Ref<System::String>)>)
    };
    class KeyCodeDelegate : public objrt::DelegateOf<void(Go, VantaEngine::KeyCode)>
    {
        OBJRT_CLASS(KeyCodeDelegate, objrt::DelegateOf<void(Go, VantaEngine::KeyCode)>)
    };

    objrt::Ref<System::Object> parameter;
    objrt::Ref<VoidDelegate> onSubmit;
    objrt::Ref<VoidDelegate> onClick;
    objrt::Ref<VoidDelegate> onDoubleClick;
    objrt::Ref<BoolDelegate> onHover;
    objrt::Ref<BoolDelegate> onPress;
    objrt::Ref<BoolDelegate> onSelect;
    objrt::Ref<FloatDelegate> onScroll;
    objrt::Ref<VectorDelegate> onDrag;
    objrt::Ref<ObjectDelegate> onDrop;
    objrt::Ref<StringDelegate> onInput;
    objrt::Ref<KeyCodeDelegate> onKey;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The object's listener, added when it has none.
    static objrt::Ref<UIEventListener> Get(Go go);

    void OnSubmit();
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool selected);
    void OnScroll(float delta);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnDrop(Go go);
    void OnInput(objrt::Ref<System::String> text);
    void OnKey(VantaEngine::KeyCode key);
};

class UIForwardEvents : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIForwardEvents, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> target;
    // Each flag lets through only the notification of the same name; a cleared flag blocks it even
    // with a target set.
    bool onHover;
    bool onPress;
    bool onClick;
    bool onDoubleClick;
    bool onSelect;
    bool onDrag;
    bool onDrop;
    bool onInput;
    bool onSubmit;
    bool onScroll;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool selected);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnDrop(objrt::Ref<VantaEngine::GameObject> go);
    void OnInput(objrt::Ref<System::String> text);
    void OnSubmit();
    void OnScroll(float delta);

private:
    // The name must be that of a method on the target, and the argument is null for notifications
    // without a value.
    void Forward(bool flag, const char* name, objrt::Ref<System::Object> argument);
};

class UIButtonMessage : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonMessage, VantaEngine::RiziBehaviour)

public:
    // The numbers are registered with the runtime and saved data may hold them, so add new
    // triggers at the end instead of renumbering.
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
    };

    // When none is set, the first send puts the component's own object here.
    objrt::Ref<VantaEngine::GameObject> target;
    // Null or empty means that nothing is sent, whatever the trigger.
    objrt::Ref<System::String> functionName;
    Trigger trigger;
    bool includeChildren;
    bool allowDoubleClick;
    // False until Start has run, which the engine does after the first OnEnable, so the first
    // enable does not replay a hover.
    bool mStarted;
    // Last hover state seen while the component was enabled; OnEnable checks it.
    bool mHighlighted;
    // Game time in seconds of the last click sent, not of the last click received.
    float m_lastClickedTime;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        // Defaults for a new component: it reacts to clicks and filters quick repeats.
        trigger = Trigger::OnClick;
        allowDoubleClick = true;
    }
    void Start() { mStarted = true; }
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();

private:
    void Send();
};
}
