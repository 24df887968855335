/*
 * Keeps the typed text in mText and derives from it what the label shows; UpdateLabel is the step
 * that turns the one into the other. Init captures the label, default text, colour, pivot and
 * position once, and runs on the first use that needs them while mDoInit is set. On touch
 * platforms OnSelect opens a keyboard that Update polls, and elsewhere OnInput receives the
 * characters. Both routes filter through the validator and can end in Submit, which calls the
 * delegate, messages the receiver and drops the selection. OnSelect(false) puts the plain full
 * text back into the label, and the next OnSelect(true) reads it from there.
 */
#include "game/widgets/UIInput.h"

#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/Input.h"
#include "api/services/PlayerPrefs.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
int32_t g_TouchKeyboardForTests = -1;
constexpr VE::KeyCode kReturn = static_cast<VE::KeyCode>(13);
constexpr VE::KeyCode kLeftControl = static_cast<VE::KeyCode>(306);
constexpr VE::KeyCode kRightControl = static_cast<VE::KeyCode>(305);

// A null string reads as empty. The view borrows the string's characters, so the caller must hold
// the string for as long as it uses the view.
std::u16string_view View(const Ref<String>& s)
{
    return s ? s->View() : std::u16string_view();
}
// Compares content, not identity. Null equals null alone, so null and "" differ here, while Empty
// holds for both.
bool Same(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}
bool Empty(const Ref<String>& s)
{
    return !s || s->Length() == 0;
}
Ref<String> Str(std::u16string_view s)
{
    return objrt::text::FromUtf16(s);
}
Ref<String> Name(const char* s)
{
    return String::NewUtf8(s);
}
}

bool UIInput::UsesTouchKeyboard()
{
    if (g_TouchKeyboardForTests >= 0)
        return g_TouchKeyboardForTests != 0;
    const VE::RuntimePlatform p = VE::Application::get_platform();
    return p == VE::RuntimePlatform::IPhonePlayer || p == VE::RuntimePlatform::Android;
}

void UIInput::SetTouchKeyboardForTests(int32_t uses)
{
    // A negative value hands the choice back to the platform and a positive one counts as yes: -7
    // is stored as -1, 5 as 1.
    g_TouchKeyboardForTests = uses < 0 ? -1 : uses != 0;
}

void UIInput::ctor()
{
    VE::RiziBehaviour::ctor();
    caratChar = Name("|");
    type = KeyboardType::Default;
    activeColor = Color(1, 1, 1, 1);
    functionName = Name("OnSubmit");
    mText = Str(u"");
    mDefaultText = Str(u"");
    mDefaultColor = Color(1, 1, 1, 1);
    mPivot = UIWidget::Pivot::Left;
    // Puts the label lookup off until first use; Init clears the flag.
    mDoInit = true;
}

Ref<String> UIInput::get_text()
{
    // With useLabelTextAtStart set, a caller that asks before the field was ever selected must get
    // the label's starting text, not "".
    if (mDoInit)
        Init();
    return mText;
}

void UIInput::set_text(Ref<String> value)
{
    if (mDoInit)
        Init();
    mText = value;
    if (!Alive(label))
        return;
    // The default stands in for an empty value in the label alone; mText keeps the empty value, so
    // get_text does not return the default.
    Ref<String> shown = Empty(value) ? mDefaultText : value;
    label->set_supportEncoding(false);
    const bool sel = get_selected();
    label->set_text(sel ? objrt::text::Concat(shown, caratChar) : shown);
    label->set_showLastPasswordChar(sel);
    // Outside selection, a text equal to the default is drawn in the default's colour.
    label->set_color(sel || !Same(shown, mDefaultText) ? activeColor : mDefaultColor);
}

bool UIInput::get_selected()
{
    // Compares the two game objects by identity. The selection lives in UICamera and the field
    // keeps no flag of its own that could go out of step.
    return UICamera::get_selectedObject().Raw() == get_gameObject().Raw();
}

void UIInput::set_selected(bool value)
{
    // Clears the selection just when this field holds it, so deselecting an idle field leaves
    // another object's selection alone.
    if (!value && get_selected())
        UICamera::set_selectedObject(nullptr);
    else if (value)
        UICamera::set_selectedObject(get_gameObject());
}

void UIInput::set_defaultText(Ref<String> value)
{
    // Initialised first, or a later initialisation would take the label's
    // old text for the default.
    if (mDoInit)
        Init();
    // A label that still shows the old default gets the new one; typed text stays. The comparison
    // needs the old value, so mDefaultText changes after it.
    if (Same(label->get_text(), mDefaultText))
        label->set_text(value);
    mDefaultText = value;
}

// Hides the keyboard but keeps mKeyboard, so Update goes on polling it and still submits once it
// reports done.
void UIInput::closeKeyboard()
{
    if (mKeyboard)
        mKeyboard->set_active(false);
}

void UIInput::Init()
{
    if (!mDoInit)
        return;
    VE::TouchScreenKeyboard::set_hideInput(true);
    // Cleared before the lookup, so a field without a label is disabled once and not searched
    // again: later calls return at the top.
    mDoInit = false;
    if (!Alive(label))
        label = GetComponentInChildren<UILabel>();
    if (!Alive(label))
    {
        set_enabled(false);
        return;
    }
    // With the flag set, the label's text becomes both the value and the default. Without it mText
    // stays as it was and the label's text is just the default.
    if (useLabelTextAtStart)
        mText = label->get_text();
    mDefaultText = label->get_text();
    mDefaultColor = label->get_color();
    label->set_supportEncoding(false);
    // Pivot and x are the resting place RestoreLabel returns to. UpdateLabel moves both when a
    // line overflows, so they are read here, before any shift.
    mPivot = label->get_pivot();
    mPosition = label->get_cachedTransform()->get_localPosition().x;
}

void UIInput::OnEnable()
{
    // A field enabled while already highlighted goes through the same steps as one that has just
    // been selected.
    if (UICamera::IsHighlighted(get_gameObject()))
        OnSelect(true);
}

void UIInput::OnDisable()
{
    if (UICamera::IsHighlighted(get_gameObject()))
        OnSelect(false);
}

void UIInput::OnSelect(bool isSelected)
{
    if (mDoInit)
        Init();
    if (!Alive(label) || !get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    // Listeners run before mText and the label change, so a handler reads the previous state
    // through them.
    if (onSelected)
        onSelected->Invoke(isSelected);
    if (isSelected)
    {
        // The value comes back from the label, where a label showing the default means an empty
        // field. This works because deselecting writes the plain mText there, without caret,
        // stars, wrapping or cut.
        mText = Same(label->get_text(), mDefaultText) ? Str(u"") : label->get_text();
        label->set_color(activeColor);
        if (isPassword)
            label->set_password(true);
        if (UsesTouchKeyboard())
        {
            // A password field ignores both type and autoCorrect. For other fields the type is
            // cast straight to the engine's enum, so the two must keep the same numbers.
            if (isPassword)
                mKeyboard = VE::TouchScreenKeyboard::Open(mText, VE::TouchScreenKeyboardType::Default, false, false,
                                                          true);
            else
                mKeyboard = VE::TouchScreenKeyboard::Open(mText, static_cast<VE::TouchScreenKeyboardType>(type),
                                                          autoCorrect);
        }
        else
        {
            VE::Input::set_imeCompositionMode(VE::IMECompositionMode::On);
            Ref<VE::Transform> t = label->get_cachedTransform();
            const VE::Vector2 o = label->get_pivotOffset();
            // The point is built in the label's own space, at the pivot offset plus the text's
            // height. TransformPoint then applies the label's scale and position, and the camera
            // turns the result into the screen position for the input method's composition text.
            VE::Vector3 p(o.x, o.y + label->get_relativeSize().y, 0.0f);
            p = t->TransformPoint(p);
            Ref<VE::Camera> cam = UICamera::S().currentCamera;
            // Without a live camera the composition position is left as it was; the rest of the
            // selection goes ahead.
            if (Alive(cam))
            {
                const VE::Vector3 s = cam->WorldToScreenPoint(p);
                VE::Input::set_compositionCursorPos(VE::Vector2(s.x, s.y));
            }
        }
        UpdateLabel();
    }
    else
    {
        if (mKeyboard)
            mKeyboard->set_active(false);
        // An empty password field stops masking, or its default text would appear as stars. The
        // next selection turns masking on again.
        if (Empty(mText))
        {
            label->set_text(mDefaultText);
            label->set_color(mDefaultColor);
            if (isPassword)
                label->set_password(false);
        }
        else
        {
            // The plain text goes in even for a password, since the label does the masking: "abc"
            // is stored and "***" is drawn once the last character is no longer shown.
            label->set_text(mText);
        }
        label->set_showLastPasswordChar(false);
        VE::Input::set_imeCompositionMode(VE::IMECompositionMode::Off);
        RestoreLabel();
    }
}

void UIInput::Update()
{
    if (!mKeyboard)
        return;
    // The keyboard hands over its whole text, and an edit may be anywhere in it, so a difference
    // means filtering again from the first character. Each one is judged against the text accepted
    // before it. With an integer filter, "12a" gives "12", which is also written back to the
    // keyboard.
    Ref<String> typed = mKeyboard->get_text();
    if (!Same(typed, mText))
    {
        std::u16string text;
        for (char16_t c : View(typed))
        {
            if (validator)
                c = validator->Invoke(Str(text), c);
            if (c != 0)
                text.push_back(c);
        }
        mText = Str(text);
        // Written back just when the filter changed something, so ordinary typing does not reset
        // the keyboard's text.
        if (View(typed) != std::u16string_view(text))
            mKeyboard->set_text(mText);
        UpdateLabel();
    }
    if (mKeyboard && mKeyboard->get_done())
    {
        // Released before Submit, so the next Update returns at once and the same "done" does not
        // submit twice.
        mKeyboard = nullptr;
        Submit();
    }
}

void UIInput::Submit()
{
    Statics& s = S();
    // Names the submitting field while the delegate and the message run, so that a shared handler
    // can tell which field called it; cleared afterwards.
    s.current = this;
    if (onSubmit)
        onSubmit->Invoke(mText);
    // The field's own object is the fallback receiver. It is stored, so later submits use it too.
    if (!Alive(eventReceiver))
        eventReceiver = get_gameObject();
    eventReceiver->SendMessage(functionName, mText, VE::SendMessageOptions::DontRequireReceiver);
    s.current = nullptr;
    // Comes last, so that the handlers above run before the selection is dropped.
    set_selected(false);
}

void UIInput::OnInput(Ref<String> input)
{
    if (mDoInit)
        Init();
    if (!get_selected() || !get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    if (UsesTouchKeyboard())
        return;
    const bool singleLine = Alive(label) && label->get_maxLineCount() == 1;
    // The loop edits this local copy. The lambda stores it in mText before sending the message, so
    // a receiver that reads the field gets the new text.
    std::u16string text(View(mText));
    auto changed = [this, &text]() {
        mText = Str(text);
        SendMessage(Name("OnInputChanged"), Ref<System::Object>(this), VE::SendMessageOptions::DontRequireReceiver);
    };
    const std::u16string chars(View(input));
    for (char16_t c : chars)
    {
        if (c == 8)
        {
            // A backspace on an empty text does nothing and sends no message.
            if (!text.empty())
            {
                text.pop_back();
                changed();
            }
        }
        else if (c == 10 || c == 13)
        {
            Ref<UICamera> cam = UICamera::S().current;
            const bool returnSubmits = Alive(cam) && (cam->submitKey0 == kReturn ||
                                                       cam->submitKey1 == kReturn);
            const bool control = VE::Input::GetKey(kLeftControl) ||
                                 VE::Input::GetKey(kRightControl);
            // With Return set as a submit key, a single-line field submits whether or not Control
            // is held, while a multi-line field takes Control+Return as a line break. Input after
            // the submitting character is dropped: "ab", Return, "cd" submits "ab".
            if (returnSubmits && (singleLine || !control))
            {
                mText = Str(text);
                Submit();
                return;
            }
            // A line break goes through the validator like any other character, so a filter for
            // numbers can refuse it by returning 0.
            if (validator)
                c = validator->Invoke(Str(text), c);
            if (c == 0)
                continue;
            // Both line-end codes are stored as '\n', and a single-line field stores neither. A
            // validator may also have turned the break into another character, which is added as
            // it is.
            if (c == 10 || c == 13)
            {
                if (!singleLine)
                    text.push_back(u'\n');
            }
            else
            {
                text.push_back(c);
            }
            changed();
        }
        else if (c >= 32)
        {
            if (validator)
                c = validator->Invoke(Str(text), c);
            if (c != 0)
            {
                text.push_back(c);
                changed();
            }
        }
    }
    mText = Str(text);
    // The label is rebuilt once for the whole input, not for each character.
    UpdateLabel();
}

void UIInput::UpdateLabel()
{
    if (mDoInit)
        Init();
    if (!Alive(label))
        return;
    // Cuts the value itself, not just its display: with maxChars 5, "abcdefg" becomes "abcde".
    // Zero or less means no limit.
    if (maxChars > 0 && mText && mText->Length() > maxChars)
        mText = objrt::text::Substring(mText, 0, maxChars);
    Ref<UIFont> font = label->get_font();
    if (!Alive(font))
        return;
    const bool sel = get_selected();
    Ref<String> processed;
    if (sel)
    {
        Ref<String> composition = VE::Input::get_compositionString();
        Ref<String> body = mText;
        // The stars are made here so that the caret can follow them. For "ab" the label receives
        // "**|"; in password mode it masks all but the last character, which is the caret. The
        // composition text is shown but is not part of mText.
        if (isPassword)
            body = Str(std::u16string(View(mText).size(), u'*'));
        processed = objrt::text::Concat(body, composition, caratChar);
    }
    else
    {
        processed = mText ? mText : Str(u"");
    }
    label->set_supportEncoding(false);
    // The font measures in multiples of the label's scale, so a line width of 200 at scale 20 is
    // 10.
    const float width = static_cast<float>(label->get_lineWidth()) / label->get_cachedTransform()->get_localScale().x;
    if (label->get_maxLineCount() == 1)
    {
        // Returns the end of the text that fits; a result shorter than the input means the line
        // overflows.
        Ref<String> fit = font->GetEndOfLineThatFits(processed, width, false, UIFont::SymbolStyle::None);
        if (fit && fit->Length() < processed->Length())
        {
            processed = fit;
            Ref<VE::Transform> t = label->get_cachedTransform();
            VE::Vector3 pos = t->get_localPosition();
            // The anchor moves to the line's right edge, so new characters push the text to the
            // left: from x 10 with a line width of 200 it goes to 210. The left pivots switch to
            // their right-hand counterparts to match.
            pos.x = mPosition + static_cast<float>(label->get_lineWidth());
            t->set_localPosition(pos);
            using P = UIWidget::Pivot;
            if (mPivot == P::Left)
                label->set_pivot(P::Right);
            else if (mPivot == P::TopLeft)
                label->set_pivot(P::TopRight);
            else if (mPivot == P::BottomLeft)
                label->set_pivot(P::BottomRight);
        }
        else
        {
            // Text that fits again, after a deletion for example, returns to the resting place.
            RestoreLabel();
        }
    }
    else
    {
        processed = font->WrapText(processed, width, 0, false, UIFont::SymbolStyle::None);
    }
    label->set_text(processed);
    label->set_showLastPasswordChar(sel);
}

// Undoes the overflow shift using the pivot and x captured by Init; y and z keep their current
// values.
void UIInput::RestoreLabel()
{
    if (!Alive(label))
        return;
    label->set_pivot(mPivot);
    Ref<VE::Transform> t = label->get_cachedTransform();
    VE::Vector3 pos = t->get_localPosition();
    pos.x = mPosition;
    t->set_localPosition(pos);
}

void UIInputSaved::Awake()
{
    // Replaces whatever onSubmit held before, so a submit stores the text.
    onSubmit = objrt::NewDelegate<OnSubmit>(Ref<UIInputSaved>(this), &UIInputSaved::SaveToPlayerPrefs);
    // A key that was never stored leaves the field with its own starting text. An empty
    // playerPrefsField switches both loading and saving off.
    if (!Empty(playerPrefsField) && VE::PlayerPrefs::HasKey(playerPrefsField))
        set_text(VE::PlayerPrefs::GetString(playerPrefsField));
}

void UIInputSaved::SaveToPlayerPrefs(Ref<String> value)
{
    if (!Empty(playerPrefsField))
        VE::PlayerPrefs::SetString(playerPrefsField, value);
}

void UIInputSaved::OnApplicationQuit()
{
    // Also keeps text that was typed but not submitted.
    SaveToPlayerPrefs(get_text());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIInputValidatorDelegate, "", "Validator")
{
    c.Nested<game::UIInput>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UIInputOnSubmit, "", "OnSubmit")
{
    c.Nested<game::UIInput>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UIInputOnSelected, "", "OnSelected")
{
    c.Nested<game::UIInput>();
    objrt::RegisterDelegateClass(c);
}

// These numbers are cast to the engine's keyboard type when the keyboard opens, so they must not
// be renumbered on their own.
OBJRT_REGISTER(game::UIInput::KeyboardType, "", "KeyboardType")
{
    c.Nested<game::UIInput>();
    c.Enum({{"Default", 0},
            {"ASCIICapable", 1},
            {"NumbersAndPunctuation", 2},
            {"URL", 3},
            {"NumberPad", 4},
            {"PhonePad", 5},
            {"NamePhonePad", 6},
            {"EmailAddress", 7}});
}

OBJRT_REGISTER(game::UIInput, "", "UIInput")
{
    using T = game::UIInput;
    c.StaticField("current", &T::Statics::current, Public);
    c.Field("label", &T::label, Public);
    c.Field("maxChars", &T::maxChars, Public);
    c.Field("caratChar", &T::caratChar, Public);
    c.Field("validator", &T::validator, Public | NotSerialized);
    c.Field("type", &T::type, Public);
    c.Field("isPassword", &T::isPassword, Public);
    c.Field("autoCorrect", &T::autoCorrect, Public);
    c.Field("useLabelTextAtStart", &T::useLabelTextAtStart, Public);
    c.Field("activeColor", &T::activeColor, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("functionName", &T::functionName, Public);
    c.Field("onSubmit", &T::onSubmit, Public | NotSerialized);
    c.Field("onSelected", &T::onSelected, Public | NotSerialized);
    // This state is not serialized: the constructor sets its starting values, and Init and typing
    // fill in the rest.
    c.Field("mText", &T::mText, Private | NotSerialized);
    c.Field("mDefaultText", &T::mDefaultText, Private | NotSerialized);
    c.Field("mDefaultColor", &T::mDefaultColor, Private | NotSerialized);
    c.Field("mPivot", &T::mPivot, Private | NotSerialized);
    c.Field("mPosition", &T::mPosition, Private | NotSerialized);
    c.Field("mKeyboard", &T::mKeyboard, Private | NotSerialized);
    c.Field("mDoInit", &T::mDoInit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("text", &T::get_text, &T::set_text, Public);
    c.Property("selected", &T::get_selected, &T::set_selected, Public);
    c.Property("defaultText", &T::get_defaultText, &T::set_defaultText, Public);
    c.Method("closeKeyboard", &T::closeKeyboard, Public);
    c.Method("Init", &T::Init, Family);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    // Typed text arrives as a message with this name, so the registered string must match the one
    // sent.
    c.Method("OnInput", &T::OnInput, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("UpdateLabel", &T::UpdateLabel, Private);
    c.Method("RestoreLabel", &T::RestoreLabel, Private);
}

OBJRT_REGISTER(game::UIInputSaved, "", "UIInputSaved")
{
    using T = game::UIInputSaved;
    c.Field("playerPrefsField", &T::playerPrefsField, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnApplicationQuit", &T::OnApplicationQuit, Private);
    c.Method("SaveToPlayerPrefs", &T::SaveToPlayerPrefs, Private);
}
