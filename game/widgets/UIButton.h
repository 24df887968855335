#pragma once
// The toolkit's push buttons. UIButtonColor tweens a target's colour between its normal,
// hover and pressed colours on the event camera's hover and press notifications. UIButton
// adds the enabled state (its collider's), a grey-out while disabled, and the game's stock
// looks: each button type swaps its sprite and label styles between a pressed and a
// released look, the toggle type flips between two sprites, and the green type raises a
// static release event that screens subscribe to. UIImageButton swaps one sprite between
// normal, hover and pressed names. None of them reacts to a click.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UISprite;

enum class MorvaButtonState : int32_t
{
    NONE = 0,
    PRESSED = 1,
    RELEASE = 2,
};

enum class MorvaButtonType : int32_t
{
    DEFAULT = 0,
    GENERIC_GREEN_BTN = 1,
    GENERIC_SMALL_GREEN_BTN = 2,
    GENERIC_RED_BTN = 3,
    GENERIC_CLOSEICON_BTN = 4,
    GENERIC_ROUND_BUTTON = 5,
    NEXT_BUTTON = 6,
    GENERIC_GREEN_ROUND_BUTTON = 7,
    GENERIC_RED_ROUND_BUTTON = 8,
    BACK_ARROW_BUTTON = 9,
    GENERIC_SORT_BTN = 10,
    SQUAD_NEXT_BTN = 11,
    GENERIC_ARROW_BUTTON = 12,
    GREEN_SELECT_BUTTON = 13,
    TOGGLE_BUTTON = 14,
    GREEN_SPECIAL_BUTTON = 15,
};

class UIButtonColor : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonColor, VantaEngine::RiziBehaviour)

public:
    using Color = VantaEngine::Color;

    objrt::Ref<VantaEngine::GameObject> tweenTarget;
    Color hover;
    Color pressed;
    float duration;
    Color mColor;
    bool mStarted;
    bool mHighlighted;

    void ctor();
    // The normal colour, read and written as it is: no capture, no tween.
    Color get_defaultColor() { return mColor; }
    void set_defaultColor(Color value) { mColor = value; }

    void Start();
    virtual void OnEnable();
    void OnDisable();
    virtual void OnHover(bool isOver);
    virtual void OnPress(bool isPressed);

    // Captures the normal colour from the target's widget, renderer or light; a target
    // with none of them disables the component.
    void Init();
    void EnsureStarted()
    {
        if (!mStarted)
        {
            Init();
            mStarted = true;
        }
    }
};

class UIButton : public UIButtonColor
{
    OBJRT_CLASS(UIButton, UIButtonColor)

public:
    struct Statics
    {
        // Raised when a GENERIC_GREEN_BTN button is released; its argument is an array
        // holding the button's game object.
        objrt::Ref<UlviAction> OnButtonReleaseEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIButton>(); }

    MorvaButtonType m_buttonType;
    MorvaButtonState m_currentState;
    bool m_changelabelclr;
    bool m_ToggleOn;
    Color disabledColor;

    void ctor();

    // Whether the object has a collider and it is enabled.
    bool get_isEnabled();
    // Turns the collider on or off and fades to the matching colour; nothing without a
    // collider or when the value is the current one.
    void set_isEnabled(bool value);
    void UpdateColor(bool shouldBeEnabled, bool immediate);
    void SetButtonPressedState();
    void SetToggleButtonState(bool toggleState);
    void setLabelChangeCLR(bool param) { m_changelabelclr = param; }

    void OnEnable() override;
    void OnHover(bool isOver) override;
    void OnPress(bool isPressed) override;
    void SetButtonReleaseState();

private:
    // Applies one side of a stock look: the sprite's new name and the labels' style.
    void ApplyLook(bool pressedSide);
};

class UIImageButton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIImageButton, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UISprite> target;
    objrt::Ref<System::String> normalSprite;
    objrt::Ref<System::String> hoverSprite;
    objrt::Ref<System::String> pressedSprite;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool pressed);

private:
    void Show(const objrt::Ref<System::String>& name, bool pixelPerfect);
};
}
