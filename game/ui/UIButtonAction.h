#pragma once
// A button part that sends a named message to a receiver (its own object when none
// is set, and with its children when asked) on the input event it is set to; every
// send raises OnButtonClicked first, also without a method name.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UIButtonAction : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonAction, VantaEngine::RiziBehaviour)

public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
    };
    struct Statics
    {
        objrt::Ref<UlviAction> OnButtonClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIButtonAction>(); }

    objrt::Ref<VantaEngine::GameObject> m_target;
    objrt::Ref<System::String> m_functionName;
    Trigger m_trigger;
    objrt::Bool m_includeChildren;
    objrt::Bool m_started;
    objrt::Bool m_highlighted;

    static void add_OnButtonClicked(objrt::Ref<UlviAction> handler);
    static void remove_OnButtonClicked(objrt::Ref<UlviAction> handler);
    void Start() { m_started = true; }
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void Send();
};
}
