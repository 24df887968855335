/*
 * Tracks pointer, selection and interactability for a control and shows the result as a tint, a
 * sprite or an animator trigger. Event handlers set a flag first and then run
 * EvaluateAndTransitionToSelectionState, which derives the state from the flags and hands it to
 * DoStateTransition. Enabled controls sit in one shared list, which FindSelectable scans to choose
 * the neighbour a move event goes to. Enabling adds the control to that list and shows its state
 * at once, while disabling removes it and clears the flags. The registrations at the end give the
 * runtime the names, serialized fields and virtual methods of these types.
 */
#include "api/ui/Selectable.h"

#include "api/Attributes.h"
#include "api/GameObject.h"
#include "api/ui/SetPropertyUtility.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/values/Mathf.h"
#include "objrt/array.h"
#include "objrt/reflection.h"
#include "objrt/string.h"

#include <limits>


namespace VantaEngine::UI
{
namespace
{
// Maps channels given as 0..255 to 0..1; 200 becomes about 0.784 and 128 about 0.502.
Color SelectableColor8(float r, float g, float b, float a) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

objrt::Ref<System::String> SelectableText(const char* text) { return System::String::NewUtf8(text); }

// The null test must come first, as Length is read through the reference.
bool NoTrigger(objrt::Ref<System::String> text) { return !text || text->Length() == 0; }

// Calls a method of the animator by name with one string argument; nothing when the
// animator's class has no such method.
void CallWithName(objrt::Ref<Behaviour> animator, const char* method, objrt::Ref<System::String> name)
{
    // The 1 is the parameter count, which has to agree with the one-element argument array built
    // below. Going through reflection spares this code a compile-time dependency on the animator's
    // type.
    const objrt::MethodInfo* info = objrt::reflection::FindMethod(animator.Raw()->klass(), method, 1,
                                                                  objrt::reflection::kInstanceOnly);
    if (!info)
        return;
    auto args = objrt::Array<objrt::Ref<System::Object>>::New(1);
    (*args)[0] = name;
    objrt::reflection::Invoke(info, animator.Raw(), reinterpret_cast<objrt::ArrayObject*>(args.Raw()));
}
} // namespace

// The braces zero the block first, so the multiplier has to be set: DoStateTransition multiplies
// the tint by it, and 0 would wipe out the colours. Disabled shares the pressed grey and differs
// in its alpha of about 0.5.
ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block{};
    block.m_NormalColor = SelectableColor8(255, 255, 255, 255);
    block.m_HighlightedColor = SelectableColor8(245, 245, 245, 255);
    block.m_PressedColor = SelectableColor8(200, 200, 200, 255);
    block.m_DisabledColor = SelectableColor8(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

// These names are passed as they are to the animator's SetTrigger and ResetTrigger, so an animator
// used with the Animation transition needs triggers spelled the same way.
void AnimationTriggers::ctor()
{
    m_NormalTrigger = SelectableText("Normal");
    m_HighlightedTrigger = SelectableText("Highlighted");
    m_PressedTrigger = SelectableText("Pressed");
    m_DisabledTrigger = SelectableText("Disabled");
}

// Creates the list shared by all controls: OnEnable adds to it, OnDisable removes from it and
// FindSelectable walks it.
void Selectable::Statics::Init(Statics& s) { s.s_List = objrt::New<SelectableList>(); }

// Fills the fields before the base constructor runs, so code reached from there finds them set.
// The groups flag starts true, so a first walk in OnCanvasGroupChanged that meets no blocking
// group sees no change and triggers no refresh.
void Selectable::ctor()
{
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    m_AnimationTriggers = objrt::New<AnimationTriggers>();
    m_Interactable = true;
    m_GroupsAllowInteraction = true;
    m_CurrentSelectionState = SelectionState::Normal;
    m_CanvasGroupCache = objrt::New<CanvasGroupList>();
    UIBehaviour::ctor();
}

// Like the other setters here, calls OnSetProperty only when the helper reports a real change, so
// assigning the present value costs no transition.
void Selectable::set_navigation(Navigation value)
{
    if (SetPropertyUtility::SetStruct(m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(ColorBlock value)
{
    if (SetPropertyUtility::SetStruct(m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (SetPropertyUtility::SetStruct(m_SpriteState, value))
        OnSetProperty();
}

// Uses SetClass because the triggers are a reference type: putting in another object counts as a
// change, while editing a name inside the current object does not pass through here.
void Selectable::set_animationTriggers(objrt::Ref<AnimationTriggers> value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, value))
        OnSetProperty();
}

void Selectable::set_targetGraphic(objrt::Ref<Graphic> value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, value))
        OnSetProperty();
}

void Selectable::set_interactable(bool value)
{
    // The helper works on a plain bool, so the wrapped field is copied out and written back only
    // after a change. The write has to precede OnSetProperty, which should see the new value.
    bool current = m_Interactable;
    if (SetPropertyUtility::SetStruct(current, value))
    {
        m_Interactable = current;
        OnSetProperty();
    }
}

// Looks the component up by name on each call and keeps nothing, so an animator added or removed
// later is noticed. Callers must test the result, as TriggerAnimation does.
objrt::Ref<Behaviour> Selectable::get_animator()
{
    objrt::Ref<Component> found = get_gameObject()->GetComponent(SelectableText("Animator"));
    return found.As<Behaviour>();
}

// Falls back to a Graphic on the same object, leaving a graphic that was already assigned
// untouched.
void Selectable::Awake()
{
    if (!m_TargetGraphic)
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIBehaviour::OnEnable();
    S().s_List->Add(this);
    // OnSelect records its flag even while the control is inactive, so a selection made in that
    // time shows as Highlighted here. The pointer flags play no part in this choice.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    // True applies the look without a fade, so the control does not appear in an old tint first.
    InternalEvaluateAndTransitionToSelectionState(true);
}

// Leaves the shared list first, so no later search can return this control, then resets the look
// before the base class shuts down.
void Selectable::OnDisable()
{
    S().s_List->Remove(this);
    InstantClearState();
    UIBehaviour::OnDisable();
}

// Recomputes whether the canvas groups on this object and its ancestors allow interaction. The
// walk ends at the first object with a blocking group or with one that ignores its parents. For
// example, an interactable group on this object that ignores parent groups hides a blocking group
// higher up.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (objrt::Ref<Transform> t = get_transform(); t; t = t->get_parent())
    {
        // One list is reused for each ancestor, which avoids an allocation per level.
        t->GetComponents<CanvasGroup>(m_CanvasGroupCache);
        bool stop = false;
        // The loop has no early exit, so a group that ignores its parents does not hide a blocking
        // group beside it on the same object.
        for (int32_t i = 0; i < m_CanvasGroupCache->get_Count(); ++i)
        {
            objrt::Ref<CanvasGroup> group = m_CanvasGroupCache->get_Item(i);
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    // A refresh follows only when the combined answer flips, since group changes that leave it as
    // it was need no new look.
    if (allow != static_cast<bool>(m_GroupsAllowInteraction))
    {
        m_GroupsAllowInteraction = allow;
        OnSetProperty();
    }
}

// Decides between Highlighted and Normal for a control that is not pressed. Selection alone is
// enough. Otherwise a pointer event also weighs which object the press began on, while other
// events count just the pointer being inside.
bool Selectable::IsHighlighted(objrt::Ref<EventSystems::BaseEventData> eventData)
{
    if (!IsActive() || IsPressed())
        return false;
    bool selected = m_HasSelection;
    if (objrt::Ref<EventSystems::PointerEventData> pointer = eventData.As<EventSystems::PointerEventData>())
    {
        objrt::Ref<GameObject> press = pointer->get_pointerPress();
        objrt::Ref<GameObject> self = get_gameObject();
        const bool pressIsSelf = press.Raw() == self.Raw() && press;
        // Three pointer cases highlight: held down on this object but moved off it, released and
        // inside with the press recorded on this object, or inside with no press at all. Hovering
        // while another object holds the press therefore adds no highlight.
        selected |= (m_IsPointerDown && !m_IsPointerInside && pressIsSelf) ||
                    (!m_IsPointerDown && m_IsPointerInside && pressIsSelf) ||
                    (!m_IsPointerDown && m_IsPointerInside && !press);
    }
    else
        selected |= static_cast<bool>(m_IsPointerInside);
    return selected;
}

// Pressed wins over Highlighted, and Highlighted over Normal. Disabled is never stored here; it is
// laid over the result when the transition is made.
void Selectable::UpdateSelectionState(objrt::Ref<EventSystems::BaseEventData> eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(objrt::Ref<EventSystems::BaseEventData> eventData)
{
    // Callers have already updated their flag by now, so an inactive control still remembers it
    // and skips just the visual part.
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    // Works on a copy, so the stored state survives while the control is not interactable and can
    // be shown again once it is.
    SelectionState state = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    DoStateTransition(state, instant);
}

// Picks the tint, sprite and trigger for the state, then applies just the one that the transition
// mode asks for. The instant flag matters to the colour tint alone.
void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    Color tint(0.0f, 0.0f, 0.0f, 0.0f);
    objrt::Ref<Sprite> sprite = nullptr;
    objrt::Ref<System::String> trigger = System::String::Empty();
    switch (state)
    {
    // Sets no sprite, so the null one reaches DoSpriteSwap and takes away the override left by
    // another state.
    case SelectionState::Normal:
        tint = m_Colors.m_NormalColor;
        trigger = m_AnimationTriggers->get_normalTrigger();
        break;
    case SelectionState::Highlighted:
        tint = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = m_AnimationTriggers->get_highlightedTrigger();
        break;
    case SelectionState::Pressed:
        tint = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = m_AnimationTriggers->get_pressedTrigger();
        break;
    case SelectionState::Disabled:
        tint = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = m_AnimationTriggers->get_disabledTrigger();
        break;
    default:
        tint = Color(0.0f, 0.0f, 0.0f, 1.0f);
        break;
    }
    // Nothing is applied on an inactive object. InstantClearState does not pass this check because
    // it calls the helpers directly, which lets OnDisable still reset the look.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(tint * m_Colors.m_ColorMultiplier, instant);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(sprite);
        break;
    case Transition::Animation:
        TriggerAnimation(trigger);
        break;
    default:
        break;
    }
}

// Forgets pointer and selection and puts the look back without a fade. The stored selection state
// is left alone; OnEnable works it out again from the cleared flags.
void Selectable::InstantClearState()
{
    objrt::Ref<System::String> trigger = m_AnimationTriggers->get_normalTrigger();
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        // Plain white is used rather than the configured normal colour, so no tint of this control
        // stays on the graphic.
        StartColorTween(Color(1.0f, 1.0f, 1.0f, 1.0f), true);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(nullptr);
        break;
    case Transition::Animation:
        TriggerAnimation(trigger);
        break;
    default:
        break;
    }
}

void Selectable::StartColorTween(Color targetColor, bool instant)
{
    if (!m_TargetGraphic)
        return;
    // Zero seconds makes the change immediate; otherwise the block's fade time applies, 0.1 by
    // default.
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::DoSpriteSwap(objrt::Ref<Sprite> newSprite)
{
    // Without an image the mode has nothing to act on and does nothing. A null sprite is a valid
    // argument and clears the override.
    objrt::Ref<Image> image = get_image();
    if (!image)
        return;
    image->set_overrideSprite(newSprite);
}

// Fires one trigger on the animator through reflection. It gives up quietly when there is no
// usable animator, the name is null or empty, or no controller is assigned.
void Selectable::TriggerAnimation(objrt::Ref<System::String> triggerName)
{
    objrt::Ref<Behaviour> animator = get_animator();
    if (!animator || !animator->get_enabled() || !animator->get_isActiveAndEnabled() || NoTrigger(triggerName))
        return;
    // The property is looked up by name as well, and a component class without it is left alone.
    const objrt::PropertyInfo* controller =
        objrt::reflection::FindPropertyInHierarchy(animator.Raw()->klass(), "runtimeAnimatorController");
    if (!controller)
        return;
    objrt::Ref<System::Object> value =
        objrt::Ref<System::Object>::FromRaw(objrt::reflection::PropertyGetValue(controller, animator.Raw()));
    objrt::Ref<VantaEngine::Object> engineObject = value.As<VantaEngine::Object>();
    // Two tests are needed: the value may be null, or it may be a reference that is set but tests
    // false as an engine object.
    if (!value || (value.Is<VantaEngine::Object>() && !engineObject))
        return;
    // Clears all four triggers so that one still pending from an earlier state cannot fire too.
    // SetTrigger has to come last, since the reset of the same name would otherwise undo it.
    CallWithName(animator, "ResetTrigger", m_AnimationTriggers->get_normalTrigger());
    CallWithName(animator, "ResetTrigger", m_AnimationTriggers->get_pressedTrigger());
    CallWithName(animator, "ResetTrigger", m_AnimationTriggers->get_highlightedTrigger());
    CallWithName(animator, "ResetTrigger", m_AnimationTriggers->get_disabledTrigger());
    CallWithName(animator, "SetTrigger", triggerName);
}

// Returns the point, in the rectangle's local space, where a direction from the centre meets the
// border. For a rectangle 100 wide and 40 high centred on 0, the direction (0.6, 0.8) scales to
// (0.75, 1) and gives (37.5, 20). A null rectangle gives the origin.
Vector3 Selectable::GetPointOnRectEdge(objrt::Ref<RectTransform> rect, Vector2 dir)
{
    if (!rect)
        return Vector3(0.0f, 0.0f, 0.0f);
    // A zero direction skips the scaling, which would divide by zero, and ends at the centre.
    if (dir.x != 0.0f || dir.y != 0.0f)
    {
        const float largest = Mathf::Max(Mathf::Abs(dir.x), Mathf::Abs(dir.y));
        dir = Vector2(dir.x / largest, dir.y / largest);
    }
    const Rect r = rect->get_rect();
    const Vector2 c = r.get_center();
    return Vector3(c.x + r.get_width() * dir.x * 0.5f, c.y + r.get_height() * dir.y * 0.5f, 0.0f);
}

// Finds the best enabled control in a world-space direction, measured from the edge of this one,
// or null when none lies ahead. It is linear in the number of listed controls.
objrt::Ref<Selectable> Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.get_normalized();
    objrt::Ref<Transform> self = get_transform();
    // The edge helper works in local space, so the world direction is turned back by this object's
    // rotation and the resulting point is transformed out again.
    const Vector3 localDir = Quaternion::Inverse(self->get_rotation()) * dir;
    const Vector3 pos =
        self->TransformPoint(GetPointOnRectEdge(self.As<RectTransform>(), Vector2(localDir.x, localDir.y)));
    float maxScore = -std::numeric_limits<float>::infinity();
    objrt::Ref<Selectable> best = nullptr;
    objrt::Ref<SelectableList> list = S().s_List;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        objrt::Ref<Selectable> sel = list->get_Item(i);
        // Skips itself, dead entries, controls that cannot be used and those with navigation set
        // to None, which can thus neither start an automatic move nor receive one.
        if (sel.Raw() == this || !sel || !sel->IsInteractable() ||
            sel->m_Navigation.m_Mode == Navigation::Mode::None)
            continue;
        objrt::Ref<Transform> t = sel->get_transform();
        objrt::Ref<RectTransform> rect = t.As<RectTransform>();
        // A RectTransform is measured at the centre of its rectangle, which may differ from its
        // origin; a plain transform is measured at its origin.
        const Vector2 center = rect ? rect->get_rect().get_center() : Vector2(0.0f, 0.0f);
        const Vector3 v = t->TransformPoint(Vector3(center.x, center.y, 0.0f)) - pos;
        const float dot = Vector3::Dot(dir, v);
        // Rejects what lies behind or exactly sideways. A target at the start point also has a dot
        // of 0, so the division below never sees a zero length.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance, so it favours near and
        // well-aligned targets. Moving right, an offset of (10, 0) scores 10 / 100 = 0.1 and (10,
        // 10) scores 10 / 200 = 0.05, while (5, 5) ties with the first at 5 / 50 = 0.1.
        const float score = dot / v.get_sqrMagnitude();

        // The strict comparison keeps the earlier list entry on a tie.
        if (score > maxScore)
        {
            maxScore = score;
            best = sel;
        }
    }
    return best;
}

// Resolves one direction by navigation mode. Explicit returns its configured target, even a null
// one, without searching. Otherwise the mode is read as bits: Horizontal is 1, Vertical is 2 and
// Automatic is 3, so Vertical & 1 is 0 and a move left finds nothing.
objrt::Ref<Selectable> Selectable::FindSelectableAlong(objrt::Ref<Selectable> explicitTarget, int32_t modeBit,
                                                      Vector3 direction)
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return explicitTarget;
    // The direction arrives in local axes and is rotated into world space, so on a rotated control
    // "left" follows its own left side.
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & modeBit) != 0)
        return FindSelectable(get_transform()->get_rotation() * direction);
    return nullptr;
}

objrt::Ref<Selectable> Selectable::FindSelectableOnLeft()
{
    return FindSelectableAlong(m_Navigation.m_SelectOnLeft, 1, Vector3(-1.0f, 0.0f, 0.0f));
}

objrt::Ref<Selectable> Selectable::FindSelectableOnRight()
{
    return FindSelectableAlong(m_Navigation.m_SelectOnRight, 1, Vector3(1.0f, 0.0f, 0.0f));
}

objrt::Ref<Selectable> Selectable::FindSelectableOnUp()
{
    return FindSelectableAlong(m_Navigation.m_SelectOnUp, 2, Vector3(0.0f, 1.0f, 0.0f));
}

objrt::Ref<Selectable> Selectable::FindSelectableOnDown()
{
    return FindSelectableAlong(m_Navigation.m_SelectOnDown, 2, Vector3(0.0f, -1.0f, 0.0f));
}

// Moves the selection only to an active target; a null or inactive one leaves it where it was.
void Selectable::Navigate(objrt::Ref<EventSystems::AxisEventData> eventData, objrt::Ref<Selectable> sel)
{
    if (sel && sel->IsActive())
        eventData->set_selectedObject(sel->get_gameObject());
}

// Calls the virtual searches, so a subclass that returns null for a direction keeps the selection
// from leaving that way.
void Selectable::OnMove(objrt::Ref<EventSystems::AxisEventData> eventData)
{
    using EventSystems::MoveDirection;
    switch (eventData->get_moveDir())
    {
    case MoveDirection::Left:
        Navigate(eventData, FindSelectableOnLeft());
        break;
    case MoveDirection::Up:
        Navigate(eventData, FindSelectableOnUp());
        break;
    case MoveDirection::Right:
        Navigate(eventData, FindSelectableOnRight());
        break;
    case MoveDirection::Down:
        Navigate(eventData, FindSelectableOnDown());
        break;
    default:
        break;
    }
}

// Tells a value control which way a move should step it: 1, -1 or 0. A step is given only along
// the control's own axis and only when no neighbour lies that way. On a horizontal control, Right
// gives 1 without a right neighbour and 0 with one, and Up gives 0.
int Selectable::ValueStepOfMove(EventSystems::MoveDirection direction, bool horizontalControl)
{
    using EventSystems::MoveDirection;
    switch (direction)
    {
    case MoveDirection::Left:
        return horizontalControl && !FindSelectableOnLeft() ? -1 : 0;
    case MoveDirection::Right:
        return horizontalControl && !FindSelectableOnRight() ? 1 : 0;
    case MoveDirection::Up:
        return !horizontalControl && !FindSelectableOnUp() ? 1 : 0;
    case MoveDirection::Down:
        return !horizontalControl && !FindSelectableOnDown() ? -1 : 0;
    default:
        return 0;
    }
}

// Reacts to the left button alone. The press is recorded even when the control is not interactable
// or no event system exists; those conditions only hold back the selection.
void Selectable::OnPointerDown(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left)
        return;
    objrt::Ref<EventSystems::EventSystem> system = EventSystems::EventSystem::get_current();
    // The selection is requested before the press flag is set, so select handlers run against the
    // earlier pointer state and the evaluation at the end has the last word.
    if (IsInteractable() && m_Navigation.m_Mode != Navigation::Mode::None && system)
        system->SetSelectedGameObject(get_gameObject(), eventData);
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

// Releasing does not end the selection, so a control selected by the press goes on to show
// Highlighted.
void Selectable::OnPointerUp(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left)
        return;
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

// The flag is written before the evaluation, which returns early on an inactive control; OnEnable
// then picks the flag up.
void Selectable::OnSelect(objrt::Ref<EventSystems::BaseEventData> eventData)
{
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(objrt::Ref<EventSystems::BaseEventData> eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::Select()
{
    objrt::Ref<EventSystems::EventSystem> system = EventSystems::EventSystem::get_current();
    // Does nothing while the event system is in the middle of another selection change, which
    // prevents a nested one when called from a select handler.
    if (!system || system->get_alreadySelecting())
        return;
    system->SetSelectedGameObject(get_gameObject());
}
} // namespace VantaEngine::UI

// A former serialized name of the field registered last.
#define VANTA_FORMERLY(name)                                                                          \
    c.Attr<VantaEngine::Serialization::FormerlySerializedAsAttribute>([] {                           \
        return objrt::New<VantaEngine::Serialization::FormerlySerializedAsAttribute>(OBJRT_STR(name)); \
    })

using namespace objrt::attrs;

// Describes the colour block to the runtime. Attributes attach to the field registered last, so
// each attribute line must stay directly under its field. The strings are the names data is stored
// under, and renaming one needs the old name added as a former one.
OBJRT_REGISTER(VantaEngine::UI::ColorBlock, "VantaEngine.UI", "ColorBlock")
{
    using T = VantaEngine::UI::ColorBlock;
    c.Serializable();
    c.Field("m_NormalColor", &T::m_NormalColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("normalColor");
    c.Field("m_HighlightedColor", &T::m_HighlightedColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("highlightedColor");
    // Data saved under this name is read into the highlighted colour, as no separate selected
    // colour exists here.
    VANTA_FORMERLY("m_SelectedColor");
    c.Field("m_PressedColor", &T::m_PressedColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("pressedColor");
    c.Field("m_DisabledColor", &T::m_DisabledColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("disabledColor");
    c.Field("m_ColorMultiplier", &T::m_ColorMultiplier, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FadeDuration", &T::m_FadeDuration, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("fadeDuration");
    c.Property("normalColor", &T::get_normalColor, &T::set_normalColor, Public);
    c.Property("highlightedColor", &T::get_highlightedColor, &T::set_highlightedColor, Public);
    c.Property("pressedColor", &T::get_pressedColor, &T::set_pressedColor, Public);
    c.Property("disabledColor", &T::get_disabledColor, &T::set_disabledColor, Public);
    c.Property("colorMultiplier", &T::get_colorMultiplier, &T::set_colorMultiplier, Public);
    c.Property("fadeDuration", &T::get_fadeDuration, &T::set_fadeDuration, Public);
    // A null setter makes the property read-only.
    c.Property("defaultColorBlock", &T::get_defaultColorBlock, nullptr, Public | Static);
}
OBJRT_REGISTER(VantaEngine::UI::SpriteState, "VantaEngine.UI", "SpriteState")
{
    using T = VantaEngine::UI::SpriteState;
    c.Serializable();
    c.Field("m_HighlightedSprite", &T::m_HighlightedSprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    // As with the colours, a stored selected sprite lands in the highlighted one.
    VANTA_FORMERLY("m_SelectedSprite");
    VANTA_FORMERLY("highlightedSprite");
    c.Field("m_PressedSprite", &T::m_PressedSprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("pressedSprite");
    c.Field("m_DisabledSprite", &T::m_DisabledSprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("disabledSprite");
    c.Property("highlightedSprite", &T::get_highlightedSprite, &T::set_highlightedSprite, Public);
    c.Property("pressedSprite", &T::get_pressedSprite, &T::set_pressedSprite, Public);
    c.Property("disabledSprite", &T::get_disabledSprite, &T::set_disabledSprite, Public);
}
OBJRT_REGISTER(VantaEngine::UI::AnimationTriggers, "VantaEngine.UI", "AnimationTriggers")
{
    using T = VantaEngine::UI::AnimationTriggers;
    c.Serializable();
    c.Field("m_NormalTrigger", &T::m_NormalTrigger, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("normalTrigger");
    c.Field("m_HighlightedTrigger", &T::m_HighlightedTrigger, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("highlightedTrigger");
    VANTA_FORMERLY("m_SelectedTrigger");
    c.Field("m_PressedTrigger", &T::m_PressedTrigger, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("pressedTrigger");
    c.Field("m_DisabledTrigger", &T::m_DisabledTrigger, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("disabledTrigger");
    // The triggers are created with objrt::New, unlike the colour block and sprite state, which
    // are held by value and register no constructor.
    c.Ctor(&T::ctor);
    c.Property("normalTrigger", &T::get_normalTrigger, &T::set_normalTrigger, Public);
    c.Property("highlightedTrigger", &T::get_highlightedTrigger, &T::set_highlightedTrigger, Public);
    c.Property("pressedTrigger", &T::get_pressedTrigger, &T::set_pressedTrigger, Public);
    c.Property("disabledTrigger", &T::get_disabledTrigger, &T::set_disabledTrigger, Public);
}
OBJRT_REGISTER(VantaEngine::UI::Navigation::Mode, "VantaEngine.UI", "Mode")
{
    c.Nested<VantaEngine::UI::Navigation>();
    // FindSelectableAlong tests these numbers as bits: Automatic must stay 1 | 2, and Explicit
    // must share no bit with the two axes.
    c.Enum({{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}});
}
// The four targets matter only in Explicit mode, yet they are stored in every mode, so switching
// modes does not lose them.
OBJRT_REGISTER(VantaEngine::UI::Navigation, "VantaEngine.UI", "Navigation")
{
    using T = VantaEngine::UI::Navigation;
    c.Serializable();
    c.Field("m_Mode", &T::m_Mode, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("mode");
    c.Field("m_SelectOnUp", &T::m_SelectOnUp, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("selectOnUp");
    c.Field("m_SelectOnDown", &T::m_SelectOnDown, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("selectOnDown");
    c.Field("m_SelectOnLeft", &T::m_SelectOnLeft, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("selectOnLeft");
    c.Field("m_SelectOnRight", &T::m_SelectOnRight, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("selectOnRight");
    c.Property("mode", &T::get_mode, &T::set_mode, Public);
    c.Property("selectOnUp", &T::get_selectOnUp, &T::set_selectOnUp, Public);
    c.Property("selectOnDown", &T::get_selectOnDown, &T::set_selectOnDown, Public);
    c.Property("selectOnLeft", &T::get_selectOnLeft, &T::set_selectOnLeft, Public);
    c.Property("selectOnRight", &T::get_selectOnRight, &T::set_selectOnRight, Public);
    c.Property("defaultNavigation", &T::get_defaultNavigation, nullptr, Public | Static);
}
OBJRT_REGISTER(VantaEngine::UI::Selectable::Transition, "VantaEngine.UI", "Transition")
{
    c.Nested<VantaEngine::UI::Selectable>();
    // The mode is a serialized field of Selectable, so renumbering these entries would change the
    // meaning of saved data.
    c.Enum({{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::Selectable::SelectionState, "VantaEngine.UI", "SelectionState")
{
    c.Nested<VantaEngine::UI::Selectable>();
    // Disabled appears here as a possible argument of DoStateTransition, although
    // UpdateSelectionState never stores it.
    c.Enum({{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Disabled", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::Selectable, "VantaEngine.UI", "Selectable")
{
    using T = VantaEngine::UI::Selectable;
    c.ClassAttr<VantaEngine::SelectionBaseAttribute>();
    c.ClassAttr<VantaEngine::DisallowMultipleComponent>();
    c.Implements<VantaEngine::EventSystems::IPointerEnterHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerExitHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerDownHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerUpHandler>();
    c.Implements<VantaEngine::EventSystems::ISelectHandler>();
    c.Implements<VantaEngine::EventSystems::IDeselectHandler>();
    c.Implements<VantaEngine::EventSystems::IMoveHandler>();
    c.Field("m_Navigation", &T::m_Navigation, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("navigation");
    c.Field("m_Transition", &T::m_Transition, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("transition");
    c.Field("m_Colors", &T::m_Colors, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("colors");
    c.Field("m_SpriteState", &T::m_SpriteState, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("spriteState");
    c.Field("m_AnimationTriggers", &T::m_AnimationTriggers, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("animationTriggers");
    c.Field("m_Interactable", &T::m_Interactable, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_TargetGraphic", &T::m_TargetGraphic, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Two former names are listed because either may occur in stored data.
    VANTA_FORMERLY("highlightGraphic");
    VANTA_FORMERLY("m_HighlightGraphic");
    // From here on the fields hold run-time state and are kept out of saved data; the constructor,
    // OnEnable and the event handlers establish them anew.
    c.Field("m_GroupsAllowInteraction", &T::m_GroupsAllowInteraction, Private | NotSerialized);
    c.Field("m_CurrentSelectionState", &T::m_CurrentSelectionState, Private | NotSerialized);
    c.Field("m_CanvasGroupCache", &T::m_CanvasGroupCache, Private | NotSerialized);
    // The registered names of these three differ from the C++ members, so a lookup by name has to
    // use the spelling given here.
    c.Field("<isPointerInside>k__BackingField", &T::m_IsPointerInside, Private | NotSerialized);
    c.Field("<isPointerDown>k__BackingField", &T::m_IsPointerDown, Private | NotSerialized);
    c.Field("<hasSelection>k__BackingField", &T::m_HasSelection, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("allSelectables", &T::get_allSelectables, nullptr, Public | Static);
    c.Property("navigation", &T::get_navigation, &T::set_navigation, Public);
    c.Property("transition", &T::get_transition, &T::set_transition, Public);
    c.Property("colors", &T::get_colors, &T::set_colors, Public);
    c.Property("spriteState", &T::get_spriteState, &T::set_spriteState, Public);
    c.Property("animationTriggers", &T::get_animationTriggers, &T::set_animationTriggers, Public);
    c.Property("targetGraphic", &T::get_targetGraphic, &T::set_targetGraphic, Public);
    c.Property("interactable", &T::get_interactable, &T::set_interactable, Public);
    c.Property("image", &T::get_image, &T::set_image, Public);
    // Has no setter because the getter looks the component up on each call and there is no field
    // to assign.
    c.Property("animator", &T::get_animator, nullptr, Public);
    c.Property("currentSelectionState", &T::get_currentSelectionState, nullptr, Family);
    c.Method("Awake", &T::Awake, Family | Virtual);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnDidApplyAnimationProperties", &T::OnDidApplyAnimationProperties, Family | Virtual);
    c.Method("OnCanvasGroupChanged", &T::OnCanvasGroupChanged, Family | Virtual);
    c.Method("IsInteractable", &T::IsInteractable, Public | Virtual);
    c.Method("InstantClearState", &T::InstantClearState, Family | Virtual);
    c.Method("DoStateTransition", &T::DoStateTransition, Family | Virtual);
    // Registered without Virtual, unlike the four directional searches that follow; a subclass
    // changes navigation by overriding those.
    c.Method("FindSelectable", &T::FindSelectable, Public);
    c.Method("FindSelectableOnLeft", &T::FindSelectableOnLeft, Public | Virtual);
    c.Method("FindSelectableOnRight", &T::FindSelectableOnRight, Public | Virtual);
    c.Method("FindSelectableOnUp", &T::FindSelectableOnUp, Public | Virtual);
    c.Method("FindSelectableOnDown", &T::FindSelectableOnDown, Public | Virtual);
    c.Method("OnMove", &T::OnMove, Public | Virtual);
    c.Method("OnPointerDown", &T::OnPointerDown, Public | Virtual);
    c.Method("OnPointerUp", &T::OnPointerUp, Public | Virtual);
    c.Method("OnPointerEnter", &T::OnPointerEnter, Public | Virtual);
    c.Method("OnPointerExit", &T::OnPointerExit, Public | Virtual);
    c.Method("OnSelect", &T::OnSelect, Public | Virtual);
    c.Method("OnDeselect", &T::OnDeselect, Public | Virtual);
    c.Method("Select", &T::Select, Public | Virtual);
}
