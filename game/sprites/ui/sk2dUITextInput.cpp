/*
 * Implements a single-line text field made of a label, a placeholder label and a cursor object. A
 * click or SetFocus selects the field, which then takes characters from the manager's input
 * updates and, outside the editors, also from a touch keyboard polled by a coroutine. Both sources
 * write through set_Text, which limits, stores and displays the string. The stored text is always
 * the full string; masking and trimming affect only the label. A press elsewhere, or the end of
 * the keyboard, deselects the field.
 */
#include "game/sprites/ui/sk2dUITextInput.h"

#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/Input.h"
#include "game/sprites/sk2dFontData.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Str(const std::u16string& s)
{
    return String::NewUtf16(s.data(), static_cast<int32_t>(s.size()));
}
// Treats a null string as empty, which lets the callers compare and measure without null checks.
std::u16string Units(const Ref<String>& s)
{
    return s ? std::u16string(s->View()) : std::u16string();
}
} // namespace

void sk2dUITextInput::ctor()
{
    VE::RiziBehaviour::ctor();
    fieldLength = 1;
    // A negative value lifts the limit; zero allows no text at all.
    maxCharacterLength = 30;
    passwordChar = OBJRT_STR("*");
    SendMessageOnTextChangeMethodName = String::Empty();
    text = String::Empty();
}

// Returns early when the content is unchanged, which spares the label rebuilds while the touch
// keyboard is polled. It raises no change event itself; ListenForKeyboardTextUpdate does that for
// typed input.
void sk2dUITextInput::set_Text(Ref<String> value)
{
    std::u16string v = Units(value);
    if (v == Units(text))
        return;
    // The limit counts UTF-16 units, so a character outside the basic plane uses two of them.
    if (maxCharacterLength >= 0 && v.size() > static_cast<size_t>(maxCharacterLength))
        v.resize(static_cast<size_t>(maxCharacterLength));
    text = Str(v);
    FormatTextForDisplay(v);
    // Must follow the formatting, because the cursor is placed from the label's new bounds.
    if (isSelected)
        SetCursorPosition();
}

// Acts only on a real change, so repeated calls do not open the keyboard or attach callbacks
// again.
void sk2dUITextInput::SetFocus(bool focus)
{
    if (!isSelected && focus)
        InputSelected();
    else if (isSelected && !focus)
        InputDeselected();
}

// Kept on the selection button, so a field without one has no target.
Ref<VE::GameObject> sk2dUITextInput::get_SendMessageTarget()
{
    return selectionBtn ? selectionBtn->sendMessageTarget : nullptr;
}

void sk2dUITextInput::set_SendMessageTarget(Ref<VE::GameObject> target)
{
    if (selectionBtn && selectionBtn->sendMessageTarget != target)
        selectionBtn->sendMessageTarget = target;
}

void sk2dUITextInput::set_LayoutItem(Ref<sk2dUILayout> layout)
{
    if (layout == layoutItem)
        return;
    // The same delegate is taken off the old layout and put on the new one; either may be null.
    auto handler = objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(this, &sk2dUITextInput::LayoutReshaped);
    if (layoutItem)
        layoutItem->remove_OnReshape(handler);
    layoutItem = layout;
    if (layoutItem)
        layoutItem->add_OnReshape(handler);
}

// The text starts out empty, so the placeholder is the right first view.
void sk2dUITextInput::Awake()
{
    SetState();
    ShowDisplayText();
}

void sk2dUITextInput::Start()
{
    wasStartedCalled = true;
    if (sk2dUIManager::get_Instance__NoCreate())
        sk2dUIManager::get_Instance()->add_OnAnyPress(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUITextInput::AnyPress));
    wasOnAnyPressEventAttached = true;
}

// The first enable comes before Start and leaves the press callback to it. Later enables attach it
// again, because OnDisable has cleared the attached flag.
void sk2dUITextInput::OnEnable()
{
    if (wasStartedCalled && !wasOnAnyPressEventAttached && sk2dUIManager::get_Instance__NoCreate())
        sk2dUIManager::get_Instance()->add_OnAnyPress(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUITextInput::AnyPress));
    if (layoutItem)
        layoutItem->add_OnReshape(
            objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(this, &sk2dUITextInput::LayoutReshaped));
    // The selection button is required: unlike the layout, it is used here and in OnDisable
    // without a null test.
    selectionBtn->add_OnClick(objrt::NewDelegate<sk2dUIItem::Plain>(this, &sk2dUITextInput::InputSelected));
}

void sk2dUITextInput::OnDisable()
{
    // Fetched without creating a manager, as the existing one may already be gone during shutdown.
    if (Ref<sk2dUIManager> m = sk2dUIManager::get_Instance__NoCreate())
    {
        m->remove_OnAnyPress(objrt::NewDelegate<System::Action<>>(this, &sk2dUITextInput::AnyPress));
        if (listenForKeyboardText)
            m->remove_OnInputUpdate(
                objrt::NewDelegate<System::Action<>>(this, &sk2dUITextInput::ListenForKeyboardTextUpdate));
    }
    wasOnAnyPressEventAttached = false;
    selectionBtn->remove_OnClick(objrt::NewDelegate<sk2dUIItem::Plain>(this, &sk2dUITextInput::InputSelected));
    // Cleared only after the test above has used it to decide whether there is an input callback
    // to remove.
    listenForKeyboardText = false;
    if (layoutItem)
        layoutItem->remove_OnReshape(
            objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(this, &sk2dUITextInput::LayoutReshaped));
}

float sk2dUITextInput::LabelWidth()
{
    // Extents are half the size, hence the factor 2.
    return 2 * inputLabel->get_renderer()->get_bounds().get_extents().x;
}

// Takes its own copy of the string, so neither mask nor trimming reaches the stored text.
void sk2dUITextInput::FormatTextForDisplay(std::u16string s)
{
    if (isPasswordField)
    {
        const std::u16string mask = Units(passwordChar);
        // Uses only the first unit of passwordChar, and an asterisk when it is null or empty; the
        // length stays that of the real text.
        s.assign(s.size(), mask.empty() ? u'*' : mask[0]);
    }
    inputLabel->set_text(Str(s));
    inputLabel->Commit();
    // Drops characters from the front so that the end being typed stays visible. If each is 0.3
    // wide and the field is 1 long, "abcde" shrinks from 1.5 to 0.9 and shows "cde". The label has
    // to be committed each time before its width is measured again.
    while (LabelWidth() > fieldLength && !s.empty())
    {
        s.erase(0, 1);
        inputLabel->set_text(Str(s));
        inputLabel->Commit();
    }
    // While the field is listening, an empty label stays up instead of the placeholder, so the
    // cursor has something to stand beside.
    if (!s.empty() || listenForKeyboardText)
        HideDisplayText();
    else
        ShowDisplayText();
}

void sk2dUITextInput::ShowDisplayText()
{
    // While the placeholder is already up, nothing is refreshed; a new emptyDisplayText appears
    // the next time it is shown.
    if (isDisplayTextShown)
        return;
    isDisplayTextShown = true;
    if (emptyDisplayLabel)
    {
        emptyDisplayLabel->set_text(emptyDisplayText ? emptyDisplayText : String::Empty());
        emptyDisplayLabel->Commit();
        emptyDisplayLabel->get_gameObject()->SetActive(true);
    }
    inputLabel->get_gameObject()->SetActive(false);
}

void sk2dUITextInput::HideDisplayText()
{
    if (!isDisplayTextShown)
        return;
    isDisplayTextShown = false;
    if (emptyDisplayLabel)
        emptyDisplayLabel->get_gameObject()->SetActive(false);
    inputLabel->get_gameObject()->SetActive(true);
}

// Brings the three optional objects in line with isSelected, so it has to be called after that
// flag changes.
void sk2dUITextInput::SetState()
{
    sk2dUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(unSelectedStateGO, !isSelected);
    sk2dUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(selectedStateGO, isSelected);
    sk2dUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(cursor, isSelected);
}

void sk2dUITextInput::InputSelected()
{
    // Activates the input label before the cursor is placed from its bounds further down.
    if (Units(text).empty())
        HideDisplayText();
    isSelected = true;
    // A second click on a selected field must not attach the callback twice, since deselecting
    // removes it once.
    if (!listenForKeyboardText)
        sk2dUIManager::get_Instance()->add_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUITextInput::ListenForKeyboardTextUpdate));
    listenForKeyboardText = true;
    SetState();
    SetCursorPosition();
    const VE::RuntimePlatform platform = VE::Application::get_platform();
    if (platform != VE::RuntimePlatform::WindowsEditor && platform != VE::RuntimePlatform::OSXEditor)
    {
        // Hides the keyboard's own text box; the coroutine below copies the text into this label
        // instead.
        VE::TouchScreenKeyboard::set_hideInput(true);
        keyboard = VE::TouchScreenKeyboard::Open(text, VE::TouchScreenKeyboardType::Default, false, false, false,
                                                 false);
        StartCoroutine(Ref<System::Collections::IEnumerator>(TouchScreenKeyboardLoop()));
    }
}

// Undoes InputSelected: the placeholder returns if nothing was entered, typing stops and an open
// keyboard is closed.
void sk2dUITextInput::InputDeselected()
{
    if (Units(text).empty())
        ShowDisplayText();
    isSelected = false;
    if (listenForKeyboardText)
        sk2dUIManager::get_Instance()->remove_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUITextInput::ListenForKeyboardTextUpdate));
    listenForKeyboardText = false;
    SetState();
    if (keyboard && !keyboard->get_done())
        keyboard->set_active(false);
    // Also ends the polling coroutine, which finds no keyboard when it next resumes and, as the
    // field is no longer selected, does not deselect it again.
    keyboard = nullptr;
}

// A press on the field's own button keeps the focus; any other item, or none, takes it away.
void sk2dUITextInput::AnyPress()
{
    if (isSelected && sk2dUIManager::get_Instance()->get_PressedUIItem() != selectionBtn)
        InputDeselected();
}

// Applies all characters of this update in order to a copy, then stores it once. With "x" in the
// field, an input of a, b, backspace, c gives "xac". Line breaks, tab (9) and escape (27) are
// dropped, and a backspace on an empty text changes nothing.
void sk2dUITextInput::ListenForKeyboardTextUpdate()
{
    std::u16string newText = Units(text);
    bool changed = false;
    for (char16_t c : Units(VE::Input::get_inputString()))
    {
        if (c == u'\b')
        {
            if (!newText.empty())
            {
                newText.pop_back();
                changed = true;
            }
        }
        else if (c == u'\n' || c == u'\r' || c == 9 || c == 27)
            continue;
        else
        {
            newText.push_back(c);
            changed = true;
        }
    }
    if (!changed)
        return;
    // Stored before the notifications, so handlers that read the text get the limited new value.
    set_Text(Str(newText));
    if (Ref<TextChangeHandler> h = OnTextChange)
        h->Invoke(this);
    Ref<VE::GameObject> target = get_SendMessageTarget();
    if (target && !objrt::text::IsNullOrEmpty(SendMessageOnTextChangeMethodName))
        target->SendMessage(SendMessageOnTextChangeMethodName, Ref<System::Object>(this),
                            VE::SendMessageOptions::RequireReceiver);
}

// Copies the keyboard's text once per resume until the keyboard is done, inactive or released by
// InputDeselected.
objrt::Coro sk2dUITextInput::TouchScreenKeyboardLoop()
{
    while (keyboard && !keyboard->get_done() && keyboard->get_active())
    {
        set_Text(keyboard->get_text());
        co_yield nullptr;
    }
    // Catches what was entered between the last poll and the closing of the keyboard.
    if (keyboard)
        set_Text(keyboard->get_text());
    if (isSelected)
        InputDeselected();
}

// Places the cursor from half the width of the visible text plus a small margin m. With the label
// at x = 0 and extents of 0.5, the default factor 1 gives 0.502, right for centred text, and the
// factor 2 gives 1.004, right for text that begins at the label's position.
void sk2dUITextInput::SetCursorPosition()
{
    const int32_t a = static_cast<int32_t>(inputLabel->get_anchor());
    float d = 1, m = 0.002f;
    if (a == 0 || a == 3 || a == 6)
        d = 2;
    else if (a == 2 || a == 5 || a == 8)
    {
        d = -2;
        m = 0.012f;
    }
    const std::u16string t = Units(text);
    if (!t.empty() && t.back() == u' ')
        if (Ref<sk2dFontData> font = inputLabel->get_font())
        {
            int32_t looked = 0;
            Ref<sk2dFontChar> space = font->Glyph(32, looked);
            // A trailing space adds nothing visible to the bounds, so its advance is added here.
            // It is halved because d doubles it again: an advance of 0.1 at scale 1 moves the
            // cursor by 0.1 when d is 2. The glyph counts only if the font reports code 32 itself.
            if (space && looked == 32)
                m += space->advance * inputLabel->get_scale().x * 0.5f;
        }
    if (!cursor)
        return;
    Ref<VE::Transform> ct = cursor->get_transform();
    const Vector3 own = ct->get_localPosition();
    const float x = inputLabel->get_transform()->get_localPosition().x +
                    d * (m + inputLabel->get_renderer()->get_bounds().get_extents().x);
    // Only x follows the text; height and depth stay as they were laid out.
    ct->set_localPosition(Vector3(x, own.y, own.z));
}

// Widens the field by the right edge's shift minus the left edge's: 2 and -1 add 3.
void sk2dUITextInput::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    fieldLength += dMax.x - dMin.x;
    Ref<String> kept = text;
    // Emptied first, because set_Text would otherwise see the same content and return without
    // fitting it to the new width.
    text = String::Empty();
    set_Text(kept);
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUITextInput, "", "sk2dUITextInput")
{
    using T = game::sk2dUITextInput;
    c.Field("selectionBtn", &T::selectionBtn, Public);
    c.Field("inputLabel", &T::inputLabel, Public);
    c.Field("emptyDisplayLabel", &T::emptyDisplayLabel, Public);
    c.Field("unSelectedStateGO", &T::unSelectedStateGO, Public);
    c.Field("selectedStateGO", &T::selectedStateGO, Public);
    c.Field("cursor", &T::cursor, Public);
    c.Field("fieldLength", &T::fieldLength, Public);
    c.Field("maxCharacterLength", &T::maxCharacterLength, Public);
    c.Field("emptyDisplayText", &T::emptyDisplayText, Public);
    c.Field("isPasswordField", &T::isPasswordField, Public);
    c.Field("passwordChar", &T::passwordChar, Public);
    c.Field("layoutItem", &T::layoutItem, Private | NotSerialized);
    c.Field("isSelected", &T::isSelected, Private | NotSerialized);
    c.Field("wasStartedCalled", &T::wasStartedCalled, Private | NotSerialized);
    c.Field("wasOnAnyPressEventAttached", &T::wasOnAnyPressEventAttached, Private | NotSerialized);
    c.Field("keyboard", &T::keyboard, Private | NotSerialized);
    c.Field("listenForKeyboardText", &T::listenForKeyboardText, Private | NotSerialized);
    c.Field("isDisplayTextShown", &T::isDisplayTextShown, Private | NotSerialized);
    c.Field("OnTextChange", &T::OnTextChange, Public | NotSerialized);
    c.Field("SendMessageOnTextChangeMethodName", &T::SendMessageOnTextChangeMethodName, Public);
    // Not serialized, so the entered text is not saved and the constructor's empty string is the
    // starting value.
    c.Field("text", &T::text, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_Text", &T::get_Text);
    c.Method("set_Text", &T::set_Text);
    c.Method("get_IsFocus", &T::get_IsFocus);
    // Two overloads share this name, so the signature has to be given to pick each one.
    c.Method<void()>("SetFocus", &T::SetFocus);
    c.Method<void(bool)>("SetFocus", &T::SetFocus);
    c.Method("get_SendMessageTarget", &T::get_SendMessageTarget);
    c.Method("set_SendMessageTarget", &T::set_SendMessageTarget);
    c.Method("get_LayoutItem", &T::get_LayoutItem);
    c.Method("set_LayoutItem", &T::set_LayoutItem);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InputSelected", &T::InputSelected, Private);
    c.Method("AnyPress", &T::AnyPress, Private);
    c.Method("ListenForKeyboardTextUpdate", &T::ListenForKeyboardTextUpdate, Private);
    c.Method("LayoutReshaped", &T::LayoutReshaped, Private);
    c.Method("TouchScreenKeyboardLoop", &T::TouchScreenKeyboardLoop, Private);
}
