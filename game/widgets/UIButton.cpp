/*
 * Drives a button's colour, sprite and label styles from hover and press messages. UIButton lets a
 * message through only while its collider is enabled, hands it to UIButtonColor for the colour
 * tween and, on press and release, applies one side of the look table's row for its type.
 * UIButtonColor captures the normal colour once, before hover or press starts a tween, because the
 * way back to rest aims at it. The last press state is remembered, so a repeated press or release
 * does no work. UIImageButton shares no state with the other two and swaps sprite names on its
 * own.
 */
#include "game/widgets/UIButton.h"

#include "api/CommonClasses.h"
#include "api/Light.h"
#include "api/Material.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/services/Debug.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using Style = UILabel::MorvaFontStyle;

namespace
{

// Which labels a look restyles, and when.
enum class Labels : uint8_t
{
    None,      // no label
    First,     // the first label, always
    All,       // every label, always
    AllIfFlag, // every label, only while m_changelabelclr is set
};
// Which sprite a look renames.
enum class SpriteKind : uint8_t
{
    None,
    Sliced, // the first sliced sprite
    Any,    // the first sprite of any kind
};

// The sprite name is null only in the toggle row, whose kind is None, so it is not read there. The
// style is ignored when labels is None.
struct LookSide
{
    const char* sprite;
    Labels labels;
    Style style;
};
struct Look
{
    SpriteKind kind;
    bool spriteFirst; // the sprite is renamed before the labels are restyled
    LookSide pressed;
    LookSide released;
};

// The stock looks by button type (1 to 15); the toggle button's row is unused, its
// release flips the toggle instead.
constexpr Look kLooks[15] = {
    {SpriteKind::Sliced, false,
     {"btn_common_green_press_3Parts", Labels::AllIfFlag, Style::BlueButton_Press},
     {"btn_common_green_3Parts", Labels::All, Style::BlueButton_Normal}},
    {SpriteKind::Sliced, false,
     {"btn_common_green_small_pressed_3Parts", Labels::AllIfFlag, Style::BlueButton_Press},
     {"btn_common_green_small_3Parts", Labels::AllIfFlag, Style::BlueButton_Normal}},
    {SpriteKind::Sliced, false,
     {"btn_common_red_press_3Parts", Labels::First, Style::RedButton_Press},
     {"btn_common_red_3Parts", Labels::First, Style::RedButton_Normal}},
    {SpriteKind::Any, false,
     {"btn_popUp_close_press", Labels::None, Style::None},
     {"btn_popUp_close", Labels::None, Style::None}},
    {SpriteKind::Sliced, false,
     {"button_crafting_pressed", Labels::First, Style::BlueButton_Press},
     {"button_crafting_normal", Labels::First, Style::BlueButton_Normal}},
    {SpriteKind::Sliced, false,
     {"btn_next", Labels::None, Style::None},
     {"btn_next_press", Labels::None, Style::None}},
    {SpriteKind::Sliced, false,
     {"btn_accept_pressed", Labels::First, Style::BlueButton_Press},
     {"btn_accept", Labels::First, Style::BlueButton_Normal}},
    {SpriteKind::Sliced, false,
     {"btn_decline_pressed", Labels::First, Style::RedButton_Press},
     {"btn_decline", Labels::First, Style::RedButton_Normal}},
    {SpriteKind::Sliced, false,
     {"btn_back_press", Labels::First, Style::RedButton_Press},
     {"btn_back_normal", Labels::First, Style::RedButton_Normal}},
    {SpriteKind::Sliced, false,
     {"btn_sort_press", Labels::First, Style::BlueButton_Press},
     {"btn_sort", Labels::First, Style::BlueButton_Normal}},
    {SpriteKind::Any, false,
     {"btn_next_press", Labels::None, Style::None},
     {"btn_next", Labels::None, Style::None}},
    {SpriteKind::Any, false,
     {"btn_arrow_press", Labels::None, Style::None},
     {"btn_arrow", Labels::None, Style::None}},
    {SpriteKind::Sliced, true,
     {"btn_select_press", Labels::First, Style::BlueButton_Press},
     {"btn_select", Labels::First, Style::BlueButton_Normal}},
    {SpriteKind::None, false, {nullptr, Labels::None, Style::None}, {nullptr, Labels::None, Style::None}},
    {SpriteKind::Sliced, true,
     {"btn_special_green_press_3Parts", Labels::First, Style::BlueButton_Press},
     {"btn_special_green_3Parts", Labels::First, Style::BlueButton_Normal}},
};

// Guards the index into kLooks: ApplyLook reads entry type - 1 with no check of its own, so type 3
// reads kLooks[2], while DEFAULT (0) would read before the array. A new type needs a new row and a
// higher bound here.
bool IsStockLook(MorvaButtonType type)
{
    const int32_t value = static_cast<int32_t>(type);
    return value >= 1 && value <= 15;
}
}

// ---------------------------------------------------------------------------
// UIButtonColor

void UIButtonColor::ctor()
{
    VE::RiziBehaviour::ctor();
    hover = Color(0.6f, 1.0f, 0.2f, 1.0f);
    pressed = Color(0.5f, 0.5f, 0.5f, 1.0f);
    duration = 0.1f;
}

// Tries the sources in a fixed order and the first one found wins: a target with both a widget and
// a renderer gives the widget's colour. EnsureStarted sets mStarted only after this returns.
void UIButtonColor::Init()
{
    if (!Alive(tweenTarget))
        tweenTarget = get_gameObject();
    Ref<UIWidget> widget = tweenTarget->GetComponent<UIWidget>();
    Ref<VE::Renderer> renderer;
    Ref<VE::Light> light;
    if (Alive(widget))
        mColor = widget->get_color();
    else if (Alive(renderer = tweenTarget->get_renderer()))
        mColor = renderer->get_material()->get_color();
    else if (Alive(light = tweenTarget->get_light()))
        mColor = light->get_color();
    else
    {
        // mColor keeps its earlier value here. EnsureStarted still marks the component started, so
        // the search and the warning are not repeated for later messages.
        VE::Debug::LogWarning(objrt::text::Concat(WidgetTools::GetHierarchy(get_gameObject()),
                                                  String::NewUtf8(" has nothing for UIButtonColor to color")),
                              Ref<VE::Object>(this));
        set_enabled(false);
    }
    // A virtual call. Under EnsureStarted mStarted is still false, so UIButtonColor's version does
    // nothing, but UIButton's paints the disabled colour at once when the collider is off. It must
    // follow the capture, or mColor could pick up the disabled colour.
    OnEnable();
}

void UIButtonColor::Start()
{
    EnsureStarted();
}

// The highlight may have moved on while the component was disabled, so a button that was
// highlighted asks the camera again and tweens to the hover or the normal colour. Before the first
// capture nothing happens.
void UIButtonColor::OnEnable()
{
    if (mStarted && mHighlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

// Puts the target back to its normal colour and stops the tween, so a button disabled halfway
// through a fade does not stay tinted.
void UIButtonColor::OnDisable()
{
    if (!Alive(tweenTarget))
        return;
    Ref<TweenColor> tween = tweenTarget->GetComponent<TweenColor>();
    if (Alive(tween))
    {
        tween->set_color(mColor);
        tween->set_enabled(false);
    }
}

void UIButtonColor::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    // Must run before the tween: it fills tweenTarget and mColor when a message arrives ahead of
    // Start.
    EnsureStarted();
    TweenColor::Begin(tweenTarget, duration, isOver ? hover : mColor);
    mHighlighted = isOver;
}

void UIButtonColor::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    EnsureStarted();
    // A release while the button is still highlighted goes back to the hover colour, otherwise to
    // the normal one.
    const Color colour = isPressed ? pressed : UICamera::IsHighlighted(get_gameObject()) ? hover : mColor;
    TweenColor::Begin(tweenTarget, duration, colour);
}

// ---------------------------------------------------------------------------
// UIButton

void UIButton::ctor()
{
    UIButtonColor::ctor();
    m_changelabelclr = true;
    m_ToggleOn = true;
    disabledColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
}

// Enabled means the collider here, not the component's own flag; an object without a collider
// counts as disabled and ignores hover and press.
bool UIButton::get_isEnabled()
{
    Ref<VE::Collider> collider = get_collider();
    return Alive(collider) && collider->get_enabled();
}

void UIButton::set_isEnabled(bool value)
{
    Ref<VE::Collider> collider = get_collider();
    if (!Alive(collider) || collider->get_enabled() == value)
        return;
    collider->set_enabled(value);
    UpdateColor(value, false);
}

// The fade takes a fixed 0.15; the duration field applies only to hover and press. Without a live
// target nothing happens.
void UIButton::UpdateColor(bool shouldBeEnabled, bool immediate)
{
    if (!Alive(tweenTarget))
        return;
    const Color colour = shouldBeEnabled ? mColor : disabledColor;
    Ref<TweenColor> tween = TweenColor::Begin(tweenTarget, 0.15f, colour);
    // Begin has already started a fade; setting the colour and stopping the tween makes the change
    // immediate.
    if (immediate)
    {
        tween->set_color(colour);
        tween->set_enabled(false);
    }
}

void UIButton::OnEnable()
{
    if (get_isEnabled())
        UIButtonColor::OnEnable();
    else
        UpdateColor(false, true);
}

void UIButton::OnHover(bool isOver)
{
    if (get_isEnabled())
        UIButtonColor::OnHover(isOver);
}

void UIButton::OnPress(bool isPressed)
{
    if (!get_isEnabled())
        return;
    // The base also returns when the component is disabled, but that stops only the tween; the
    // look change below depends on the collider alone.
    UIButtonColor::OnPress(isPressed);
    if (isPressed)
        SetButtonPressedState();
    else
        SetButtonReleaseState();
}

// Both callers check IsStockLook first, which the unchecked index below relies on. For
// GENERIC_RED_BTN (3) pressed, entry 2 gives the first label RedButton_Press, then renames the
// first sliced sprite to btn_common_red_press_3Parts.
void UIButton::ApplyLook(bool pressedSide)
{
    const Look& look = kLooks[static_cast<int32_t>(m_buttonType) - 1];
    const LookSide& side = pressedSide ? look.pressed : look.released;
    Ref<VE::GameObject> self = get_gameObject();
    auto rename = [&] {
        Ref<UISprite> sprite;
        if (look.kind == SpriteKind::Sliced)
            sprite = self->GetComponentInChildren<UISlicedSprite>();
        else if (look.kind == SpriteKind::Any)
            sprite = self->GetComponentInChildren<UISprite>();
        else
            return;
        VantaExtensions::GeneralExtensions::SetSprite(sprite, String::NewUtf8(side.sprite), false, 0);
    };
    auto restyle = [&] {
        switch (side.labels)
        {
        case Labels::None:
            return;
        case Labels::First:
            if (Ref<UILabel> label = self->GetComponentInChildren<UILabel>(); Alive(label))
                label->UpdateInspectorFontSettings(side.style);
            return;
        case Labels::AllIfFlag:
            // With the flag off the labels keep their present style, but the sprite is still
            // renamed.
            if (!m_changelabelclr)
                return;
            [[fallthrough]];
        case Labels::All:
        {
            Ref<objrt::Array<Ref<UILabel>>> labels = self->GetComponentsInChildren<UILabel>();
            for (int32_t i = 0; i < labels->Length(); ++i)
                (*labels)[i]->UpdateInspectorFontSettings(side.style);
            return;
        }
        }
    };
    if (look.spriteFirst)
    {
        rename();
        restyle();
    }
    else
    {
        restyle();
        rename();
    }
}

void UIButton::SetButtonPressedState()
{
    if (m_currentState == MorvaButtonState::PRESSED)
        return;
    if (!IsStockLook(m_buttonType) || m_buttonType == MorvaButtonType::TOGGLE_BUTTON)
        return;
    ApplyLook(true);
    m_currentState = MorvaButtonState::PRESSED;
}

// Runs from any state but RELEASE, so a first release also works from NONE, with no press before
// it. A type without a row leaves the state unchanged.
void UIButton::SetButtonReleaseState()
{
    if (m_currentState == MorvaButtonState::RELEASE || !IsStockLook(m_buttonType))
        return;
    if (m_buttonType == MorvaButtonType::TOGGLE_BUTTON)
    {
        SetToggleButtonState(!m_ToggleOn);
        m_currentState = MorvaButtonState::RELEASE;
        return;
    }
    ApplyLook(false);
    // Set before the event is raised, so a subscriber sees the button as released and a nested
    // call to this method returns at once.
    m_currentState = MorvaButtonState::RELEASE;
    if (m_buttonType == MorvaButtonType::GENERIC_GREEN_BTN)
    {
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = get_gameObject();
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnButtonReleaseEvent, args);
    }
}

// Sets the state outright instead of flipping it. m_ToggleOn changes even when no sprite is found,
// and neither the button type nor m_currentState is consulted.
void UIButton::SetToggleButtonState(bool toggleState)
{
    m_ToggleOn = toggleState;
    Ref<UISprite> sprite = get_gameObject()->GetComponentInChildren<UISprite>();
    if (Alive(sprite))
        VantaExtensions::GeneralExtensions::SetSprite(
            sprite,
            String::NewUtf8(toggleState ? "btn_common_green_small_active_3Parts" : "btn_common_green_small_3Parts"),
            false, 0);
}

// ---------------------------------------------------------------------------
// UIImageButton

void UIImageButton::Start()
{
    if (!Alive(target))
        target = get_gameObject()->GetComponentInChildren<UISprite>();
}

// Unlike hover and press, this changes the name without refitting the sprite's size.
void UIImageButton::OnEnable()
{
    if (Alive(target))
        target->set_spriteName(UICamera::IsHighlighted(get_gameObject()) ? hoverSprite : normalSprite);
}

void UIImageButton::Show(const Ref<String>& name, bool pixelPerfect)
{
    target->set_spriteName(name);
    if (pixelPerfect)
        target->MakePixelPerfect();
}

void UIImageButton::OnHover(bool isOver)
{
    if (get_enabled() && Alive(target))
        Show(isOver ? hoverSprite : normalSprite, true);
}

// A release goes back to the normal sprite even while the button is highlighted; the hover sprite
// returns with the next hover message.
void UIImageButton::OnPress(bool isPressed)
{
    if (get_enabled() && Alive(target))
        Show(isPressed ? pressedSprite : normalSprite, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaButtonState, "", "MorvaButtonState")
{
    c.Enum({{"NONE", 0}, {"PRESSED", 1}, {"RELEASE", 2}});
}

OBJRT_REGISTER(game::MorvaButtonType, "", "MorvaButtonType")
{
    // The values also pick the row in kLooks (value minus one), so the header's enum, this list
    // and the table must change together.
    c.Enum({{"DEFAULT", 0},
            {"GENERIC_GREEN_BTN", 1},
            {"GENERIC_SMALL_GREEN_BTN", 2},
            {"GENERIC_RED_BTN", 3},
            {"GENERIC_CLOSEICON_BTN", 4},
            {"GENERIC_ROUND_BUTTON", 5},
            {"NEXT_BUTTON", 6},
            {"GENERIC_GREEN_ROUND_BUTTON", 7},
            {"GENERIC_RED_ROUND_BUTTON", 8},
            {"BACK_ARROW_BUTTON", 9},
            {"GENERIC_SORT_BTN", 10},
            {"SQUAD_NEXT_BTN", 11},
            {"GENERIC_ARROW_BUTTON", 12},
            {"GREEN_SELECT_BUTTON", 13},
            {"TOGGLE_BUTTON", 14},
            {"GREEN_SPECIAL_BUTTON", 15}});
}

OBJRT_REGISTER(game::UIButtonColor, "", "UIButtonColor")
{
    using T = game::UIButtonColor;
    c.Field("tweenTarget", &T::tweenTarget, Public);
    c.Field("hover", &T::hover, Public);
    c.Field("pressed", &T::pressed, Public);
    c.Field("duration", &T::duration, Public);
    c.Field("mColor", &T::mColor, Family | NotSerialized);
    c.Field("mStarted", &T::mStarted, Family | NotSerialized);
    c.Field("mHighlighted", &T::mHighlighted, Family | NotSerialized);
    c.Ctor(&T::ctor);
    // Reads and writes mColor directly. A value written before the first start is replaced by the
    // colour Init captures, if it finds one.
    c.Property("defaultColor", &T::get_defaultColor, &T::set_defaultColor, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnHover", &T::OnHover, Family | Virtual);
    c.Method("OnPress", &T::OnPress, Family | Virtual);
    c.Method("Init", &T::Init, Family);
}

OBJRT_REGISTER(game::UIButton, "", "UIButton")
{
    using T = game::UIButton;
    c.Field("m_buttonType", &T::m_buttonType, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_currentState", &T::m_currentState, Private | NotSerialized);
    // Held in Statics, so one event is shared by all buttons.
    c.StaticField("OnButtonReleaseEvent", &T::Statics::OnButtonReleaseEvent, Public);
    c.Field("m_changelabelclr", &T::m_changelabelclr, Public);
    c.Field("m_ToggleOn", &T::m_ToggleOn, Public);
    c.Field("disabledColor", &T::disabledColor, Public);
    c.Ctor(&T::ctor);
    c.Property("isEnabled", &T::get_isEnabled, &T::set_isEnabled, Public);
    c.Method("UpdateColor", &T::UpdateColor, Public);
    c.Method("SetButtonPressedState", &T::SetButtonPressedState, Public);
    c.Method("SetButtonReleaseState", &T::SetButtonReleaseState, Private);
    c.Method("SetToggleButtonState", &T::SetToggleButtonState, Public);
    c.Method("setLabelChangeCLR", &T::setLabelChangeCLR, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnHover", &T::OnHover, Family | Virtual);
    c.Method("OnPress", &T::OnPress, Family | Virtual);
}

OBJRT_REGISTER(game::UIImageButton, "", "UIImageButton")
{
    using T = game::UIImageButton;
    c.Field("target", &T::target, Public);
    c.Field("normalSprite", &T::normalSprite, Public);
    c.Field("hoverSprite", &T::hoverSprite, Public);
    c.Field("pressedSprite", &T::pressedSprite, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
}
