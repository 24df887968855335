/*
 * Declares the settings a control can carry and the control class that stores them as fields.
 * ColorBlock, SpriteState and Navigation are structs returned by value, so a caller edits a copy
 * and hands it back through the matching setter, while AnimationTriggers is an object shared by
 * reference. The equality operators let SetPropertyUtility::SetStruct tell a new value from a
 * repeated one. Value controls build on the base class by overriding its virtual finders and
 * handlers, with ValueStepOfMove and ArrowsStepAlong deciding between stepping a value and moving
 * the selection.
 */
#pragma once
// VantaEngine.UI.Selectable, the base of every interactive control: three flags set by
// pointer and selection events give one of four selection states, shown on a target
// graphic by a colour tint, a sprite swap or animation triggers; interaction is gated
// by the control's own flag and the canvas groups above it; move events walk the
// selection by explicit links or by a directional search over the enabled selectables.
#include "api/Canvas.h"
#include "api/RectTransform.h"
#include "api/Sprites.h"
#include "api/ui/Graphic.h"
#include "api/ui/Image.h"
#include "api/ui/eventsystems/EventData.h"
#include "api/ui/eventsystems/ExecuteEvents.h"
#include "api/ui/eventsystems/UIBehaviour.h"

#include <System/Collections/Generic/List.h>

namespace VantaEngine::UI
{
// Navigation holds references to Selectable, and Selectable holds a Navigation by value, so this
// name has to be known before either is defined.
class Selectable;

struct ColorBlock
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    Color get_normalColor() { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }
    static ColorBlock get_defaultColorBlock();

    // Every field takes part, the multiplier and fade time included, so changing just the fade
    // time makes two blocks differ. A NaN in either float makes a block unequal even to its own
    // copy.
    friend bool operator==(const ColorBlock& a, const ColorBlock& b)
    {
        return a.m_NormalColor == b.m_NormalColor && a.m_HighlightedColor == b.m_HighlightedColor &&
               a.m_PressedColor == b.m_PressedColor && a.m_DisabledColor == b.m_DisabledColor &&
               a.m_ColorMultiplier == b.m_ColorMultiplier && a.m_FadeDuration == b.m_FadeDuration;
    }
};

// Holds three sprites for four selection states: unlike ColorBlock it has no entry for the normal
// state.
struct SpriteState
{
    objrt::Ref<Sprite> m_HighlightedSprite;
    objrt::Ref<Sprite> m_PressedSprite;
    objrt::Ref<Sprite> m_DisabledSprite;

    objrt::Ref<Sprite> get_highlightedSprite() { return m_HighlightedSprite; }
    void set_highlightedSprite(objrt::Ref<Sprite> value) { m_HighlightedSprite = value; }
    objrt::Ref<Sprite> get_pressedSprite() { return m_PressedSprite; }
    void set_pressedSprite(objrt::Ref<Sprite> value) { m_PressedSprite = value; }
    objrt::Ref<Sprite> get_disabledSprite() { return m_DisabledSprite; }
    void set_disabledSprite(objrt::Ref<Sprite> value) { m_DisabledSprite = value; }

    // Compares by identity, not by picture: two sprite objects with the same content differ. The
    // test is on raw references, so a sprite that was destroyed but is still referenced also
    // differs from none.
    friend bool operator==(const SpriteState& a, const SpriteState& b)
    {
        return a.m_HighlightedSprite.Raw() == b.m_HighlightedSprite.Raw() &&
               a.m_PressedSprite.Raw() == b.m_PressedSprite.Raw() &&
               a.m_DisabledSprite.Raw() == b.m_DisabledSprite.Raw();
    }
};

// Holds one trigger name per selection state. As this is a reference type, controls given the same
// instance share its names. The setters here only store a name; they neither notify a control nor
// start an animation.
class AnimationTriggers : public System::Object
{
    OBJRT_CLASS(AnimationTriggers, System::Object)

public:
    objrt::Ref<System::String> m_NormalTrigger;
    objrt::Ref<System::String> m_HighlightedTrigger;
    objrt::Ref<System::String> m_PressedTrigger;
    objrt::Ref<System::String> m_DisabledTrigger;

    void ctor();
    objrt::Ref<System::String> get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(objrt::Ref<System::String> value) { m_NormalTrigger = value; }
    objrt::Ref<System::String> get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(objrt::Ref<System::String> value) { m_HighlightedTrigger = value; }
    objrt::Ref<System::String> get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(objrt::Ref<System::String> value) { m_PressedTrigger = value; }
    objrt::Ref<System::String> get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(objrt::Ref<System::String> value) { m_DisabledTrigger = value; }
};

struct Navigation
{
    // The first four values work as bits: Automatic is 3, that is 1 | 2, so a test against the
    // horizontal bit 1 or the vertical bit 2 succeeds for it. Explicit is 4 and shares neither
    // bit, so it never passes for an automatic mode. A renumbering would break the modeBit
    // argument of FindSelectableAlong.
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Automatic = 3,
        Explicit = 4,
    };

    Mode m_Mode;
    // Links run one way: pointing this control's down link at another control does not set that
    // control's up link, so a path back has to be stored there separately.
    objrt::Ref<Selectable> m_SelectOnUp;
    objrt::Ref<Selectable> m_SelectOnDown;
    objrt::Ref<Selectable> m_SelectOnLeft;
    objrt::Ref<Selectable> m_SelectOnRight;

    Mode get_mode() { return m_Mode; }
    void set_mode(Mode value) { m_Mode = value; }
    objrt::Ref<Selectable> get_selectOnUp() { return m_SelectOnUp; }
    void set_selectOnUp(objrt::Ref<Selectable> value) { m_SelectOnUp = value; }
    objrt::Ref<Selectable> get_selectOnDown() { return m_SelectOnDown; }
    void set_selectOnDown(objrt::Ref<Selectable> value) { m_SelectOnDown = value; }
    objrt::Ref<Selectable> get_selectOnLeft() { return m_SelectOnLeft; }
    void set_selectOnLeft(objrt::Ref<Selectable> value) { m_SelectOnLeft = value; }
    objrt::Ref<Selectable> get_selectOnRight() { return m_SelectOnRight; }
    void set_selectOnRight(objrt::Ref<Selectable> value) { m_SelectOnRight = value; }
    static Navigation get_defaultNavigation()
    {
        // The empty braces start the mode at None and all four links at none; without them the
        // mode would be indeterminate until the next line sets it.
        Navigation n{};
        n.m_Mode = Mode::Automatic;
        return n;
    }

    // The links are compared even when the mode ignores them, so replacing one under Automatic
    // still counts as a change. They are compared by identity, not by the state of the controls
    // they name.
    friend bool operator==(const Navigation& a, const Navigation& b)
    {
        return a.m_Mode == b.m_Mode && a.m_SelectOnUp.Raw() == b.m_SelectOnUp.Raw() &&
               a.m_SelectOnDown.Raw() == b.m_SelectOnDown.Raw() && a.m_SelectOnLeft.Raw() == b.m_SelectOnLeft.Raw() &&
               a.m_SelectOnRight.Raw() == b.m_SelectOnRight.Raw();
    }
};

// The handler interfaces are how the event system reaches the control. A derived control that
// overrides a handler replaces the handling here as well, so it calls the base version when it
// still wants the usual state change, as Slider::OnPointerDown does.
class Selectable : public EventSystems::UIBehaviour,
                   public EventSystems::IPointerEnterHandler,
                   public EventSystems::IPointerExitHandler,
                   public EventSystems::IPointerDownHandler,
                   public EventSystems::IPointerUpHandler,
                   public EventSystems::ISelectHandler,
                   public EventSystems::IDeselectHandler,
                   public EventSystems::IMoveHandler
{
    OBJRT_CLASS(Selectable, EventSystems::UIBehaviour)

public:
    // Chooses which of m_Colors, m_SpriteState and m_AnimationTriggers is used. Each has its own
    // field, so all three settings can be stored at once whichever is chosen.
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };
    // A control is in exactly one of these states, although the pointer and selection flags behind
    // them can be true together; the evaluation therefore has to rank them.
    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };
    using SelectableList = System::Collections::Generic::List<objrt::Ref<Selectable>>;
    using CanvasGroupList = System::Collections::Generic::List<objrt::Ref<CanvasGroup>>;

    struct Statics
    {
        objrt::Ref<SelectableList> s_List;
        static void Init(Statics& s);
    };
    // The list lives in storage kept per class by the runtime, so every control reaches the same
    // one through this accessor.
    static Statics& S() { return objrt::StaticsOf<Selectable>(); }

    Navigation m_Navigation;
    Transition m_Transition;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    objrt::Ref<AnimationTriggers> m_AnimationTriggers;
    // The control's own switch only. It can be true while a canvas group still blocks the control,
    // so code that is about to act on input has to ask IsInteractable.
    objrt::Bool m_Interactable;
    objrt::Ref<Graphic> m_TargetGraphic;
    // The stored outcome of the canvas groups above. IsInteractable reads it without walking the
    // hierarchy, so the answer is only as recent as the last update of this field.
    objrt::Bool m_GroupsAllowInteraction;
    SelectionState m_CurrentSelectionState;
    objrt::Ref<CanvasGroupList> m_CanvasGroupCache;
    objrt::Bool m_IsPointerInside;
    objrt::Bool m_IsPointerDown;
    objrt::Bool m_HasSelection;

    void ctor();

    // Hands out the shared list itself, not a copy: adding or removing entries through it changes
    // what every other user sees, and it can change while a caller loops over it.
    static objrt::Ref<SelectableList> get_allSelectables() { return S().s_List; }
    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    objrt::Ref<AnimationTriggers> get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(objrt::Ref<AnimationTriggers> value);
    objrt::Ref<Graphic> get_targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(objrt::Ref<Graphic> value);
    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool value);
    // None when the target graphic is some other kind of Graphic, so a caller has to test the
    // result even if a target is set.
    objrt::Ref<Image> get_image() { return m_TargetGraphic.As<Image>(); }
    // Writes the field directly and starts no transition, so a new image takes on the look of the
    // current state only at the next transition.
    void set_image(objrt::Ref<Image> value) { m_TargetGraphic = value; }
    // The animator beside the control, found by its class name: none until the
    // animator's script class is registered.
    objrt::Ref<Behaviour> get_animator();
    // Returns the stored state without looking at the flags again, whereas IsPressed works its
    // answer out on each call.
    SelectionState get_currentSelectionState() { return m_CurrentSelectionState; }
    bool get_isPointerInside() { return m_IsPointerInside; }
    bool get_isPointerDown() { return m_IsPointerDown; }
    bool get_hasSelection() { return m_HasSelection; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // An animation writes fields without going through the setters, so the state is evaluated
    // again here to bring the graphic in line.
    void OnDidApplyAnimationProperties() override { OnSetProperty(); }
    void OnCanvasGroupChanged() override;

    virtual bool IsInteractable() { return m_GroupsAllowInteraction && m_Interactable; }
    virtual void InstantClearState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    objrt::Ref<Selectable> FindSelectable(Vector3 dir);
    // Explicit navigation's target, or the nearest selectable in `direction` (turned with
    // the control) when the automatic mode has `modeBit` (1 horizontal, 2 vertical).
    objrt::Ref<Selectable> FindSelectableAlong(objrt::Ref<Selectable> explicitTarget, int32_t modeBit,
                                               Vector3 direction);
    // Virtual so that a value control can answer none along its own axis and keep those arrows for
    // its value; Slider overrides all four.
    virtual objrt::Ref<Selectable> FindSelectableOnLeft();
    virtual objrt::Ref<Selectable> FindSelectableOnRight();
    virtual objrt::Ref<Selectable> FindSelectableOnUp();
    virtual objrt::Ref<Selectable> FindSelectableOnDown();
    void OnMove(objrt::Ref<EventSystems::AxisEventData> eventData) override;
    // For value controls along one axis (sliders, scroll bars): +1 or -1 when an arrow
    // move along the control's own axis steps its value (nothing to go to that way), 0
    // when the move navigates as for any selectable.
    int ValueStepOfMove(EventSystems::MoveDirection direction, bool horizontalControl);
    // True when automatic navigation along a value control's own axis is left to its
    // arrows (the control finds nothing that way).
    bool ArrowsStepAlong(bool horizontalMove, bool horizontalControl) const
    {
        // Two vertical arguments match as well as two horizontal ones: a vertical control asked
        // about a vertical move compares false with false and gives true. A horizontal control
        // asked about a vertical move gives false. Outside Automatic the answer is false, so the
        // usual finders run.
        return m_Navigation.m_Mode == Navigation::Mode::Automatic && horizontalMove == horizontalControl;
    }
    void OnPointerDown(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerUp(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerEnter(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerExit(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnSelect(objrt::Ref<EventSystems::BaseEventData> eventData) override;
    void OnDeselect(objrt::Ref<EventSystems::BaseEventData> eventData) override;
    // Asks the current event system to select this control; nothing without one.
    virtual void Select();

    // Needs both flags: a press that began on the control stops counting while the pointer is
    // outside, even with the button still held.
    bool IsPressed() { return IsActive() && m_IsPointerInside && m_IsPointerDown; }
    // Ignores its event argument; the answer comes from the flags alone.
    bool IsPressed(objrt::Ref<EventSystems::BaseEventData>) { return IsPressed(); }
    bool IsHighlighted(objrt::Ref<EventSystems::BaseEventData> eventData);
    void UpdateSelectionState(objrt::Ref<EventSystems::BaseEventData> eventData);
    void InternalEvaluateAndTransitionToSelectionState(bool instant);
    static Vector3 GetPointOnRectEdge(objrt::Ref<RectTransform> rect, Vector2 dir);

private:
    void EvaluateAndTransitionToSelectionState(objrt::Ref<EventSystems::BaseEventData> eventData);
    // Passing false asks for a transition that is not instant, so a changed property may fade in.
    void OnSetProperty() { InternalEvaluateAndTransitionToSelectionState(false); }
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(objrt::Ref<Sprite> newSprite);
    void TriggerAnimation(objrt::Ref<System::String> triggerName);
    void Navigate(objrt::Ref<EventSystems::AxisEventData> eventData, objrt::Ref<Selectable> sel);
};
} // namespace VantaEngine::UI
