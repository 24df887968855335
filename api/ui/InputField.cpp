/*
 * Runs an editable text box drawn through a separate Text label: it takes keys or a touch
 * keyboard's text, validates and stores it, tracks a selection, and draws the caret or highlight.
 * Focus is requested by a flag that LateUpdate turns into real activation. From then on
 * OnUpdateSelected feeds key events to KeyPressed, or LateUpdate polls the one touch keyboard
 * shared by all fields. Edits store the text before moving the caret, because caret setters clamp
 * to the current length. UpdateLabel lays out the whole text, picks the window that holds the
 * caret and hands that slice to the label, so indices measured on the label need m_DrawStart
 * added.
 */
#include "api/ui/InputField.h"

#include "api/Attributes.h"
#include "api/GameObject.h"
#include "api/Screen.h"
#include "api/TextEditor.h"
#include "api/YieldInstructions.h"
#include "api/services/Application.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "api/ui/Fitters.h"
#include "api/ui/SetPropertyUtility.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/values/Mathf.h"
#include "objrt/string.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>

namespace VantaEngine::UI
{
namespace
{
using objrt::Ref;
using System::String;

// Negative means ask the platform; 0 or 1 forces the answer that KeyboardSupported gives.
int32_t g_KeyboardSupportForTests = -1;

Ref<String> Str(std::u16string_view units) { return String::NewUtf16(units.data(), static_cast<int32_t>(units.size())); }

// A null string reads as empty. The view borrows the string's storage, so the string must outlive
// it.
std::u16string_view View(const Ref<String>& s) { return s ? s->View() : std::u16string_view(); }

// Null matches only null here, so a null text and an empty one count as different.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return a.Raw() == b.Raw();
    return a->View() == b->View();
}

// A letter with no case mapping is neither lower nor upper by these two tests, so name validation
// passes it on unchanged.
bool IsLowerLetter(char16_t c) { return objrt::text::IsLetter(c) && objrt::text::ToUpper(c) != c; }
bool IsUpperLetter(char16_t c) { return objrt::text::IsLetter(c) && objrt::text::ToLower(c) != c; }
bool AsciiLetterOrDigit(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

constexpr int32_t kKeyBackspace = 8, kKeyReturn = 13, kKeyEscape = 27, kKeyA = 97, kKeyC = 99, kKeyV = 118,
                  kKeyX = 120, kKeyDelete = 127, kKeyKeypadEnter = 271, kKeyUp = 273, kKeyDown = 274,
                  kKeyRight = 275, kKeyLeft = 276, kKeyHome = 278, kKeyEnd = 279;
// Bit flags that KeyPressed masks out of the event's modifiers; several can be set at once.
constexpr int32_t kModShift = 1, kModControl = 2, kModAlt = 4, kModCommand = 8;
} // namespace

// The text starts as the empty string rather than null, since the editing code reads its length
// directly. The vertex list and the event object are made once here and reused for every rebuild
// and every popped event.
void InputField::ctor()
{
    m_AsteriskChar = u'*';
    m_EndEdit = objrt::New<SubmitEvent>();
    m_OnValueChange = objrt::New<OnChangeEvent>();
    m_SelectionColor = Color(168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f);
    m_Text = String::Empty();
    m_CaretBlinkRate = 1.7f;
    m_Vbo = objrt::New<VertexList>();
    m_OriginalText = String::Empty();
    m_ProcessingEvent = objrt::New<Event>();
    Selectable::ctor();
}

// Chooses between the two input paths. When true, text arrives by polling the touch keyboard in
// LateUpdate and both Append overloads do nothing; when false, it arrives as key events through
// KeyPressed.
bool InputField::KeyboardSupported()
{
    if (g_KeyboardSupportForTests >= 0)
        return g_KeyboardSupportForTests != 0;
    return TouchScreenKeyboard::get_isSupported();
}

// Any negative value gives the decision back to the platform, and any positive one is folded to 1.
void InputField::SetKeyboardSupportForTests(int32_t supported) { g_KeyboardSupportForTests = supported < 0 ? -1 : supported != 0; }

int32_t InputField::CompositionLength()
{
    Ref<String> composition = Input::get_compositionString();
    return composition ? composition->Length() : 0;
}

// Tells which modifier bit drives the shortcuts: for platform values 0, 1 and 3 it is the command
// bit, for the others the control bit.
bool InputField::CommandIsControl()
{
    const int32_t platform = static_cast<int32_t>(Application::get_platform());
    return !(platform == 0 || platform == 1 || platform == 3);
}

// Goes through a temporary TextEditor, which pastes into its own content, and turns a null result
// into the empty string so that callers need no check.
Ref<String> InputField::get_clipboard()
{
    Ref<TextEditor> editor = objrt::New<TextEditor>();
    editor->Paste();
    Ref<String> text = editor->content->get_text();
    return text ? text : String::Empty();
}

void InputField::set_clipboard(Ref<String> value)
{
    Ref<TextEditor> editor = objrt::New<TextEditor>();
    editor->content = objrt::New<GUIContent>(value);
    editor->OnFocus();
    editor->Copy();
}

// --- properties -------------------------------------------------------------------------

Ref<String> InputField::get_text()
{
    // While the touch keyboard is up, its text is the current one and m_Text may lag behind until
    // LateUpdate copies it over. Length checks and caret clamping go through here, so they follow
    // the live text.
    Ref<TouchScreenKeyboard> keyboard = S().m_Keyboard;
    if (keyboard && keyboard->get_active() && KeyboardSupported())
        return keyboard->get_text();
    return m_Text;
}

// Returns a copy, so an edit can change it freely and store it back with SetTextUnits.
std::u16string InputField::TextUnits() { return std::u16string(View(get_text())); }

int32_t InputField::TextLength()
{
    Ref<String> text = get_text();
    return text ? text->Length() : 0;
}

// Only replaces m_Text. Clamping the caret, raising the change event, updating the keyboard and
// redrawing are left to the caller.
void InputField::SetTextUnits(const std::u16string& text) { m_Text = Str(text); }

void InputField::set_text(Ref<String> value)
{
    // A null text is the empty one, which every edit can index.
    if (!value)
        value = String::Empty();
    // Compares with the live text, which may be the keyboard's. Leaving early on an equal value
    // also ends the recursion when a change handler assigns the same text again.
    if (SameText(value, get_text()))
        return;
    // The keyboard gets the new text before the event is raised, because get_text answers from the
    // keyboard while it is active and the event passes on that answer.
    m_Text = value;
    if (S().m_Keyboard)
        S().m_Keyboard->set_text(m_Text);
    const int32_t length = m_Text->Length();
    // An anchor past the new end collapses the selection there, while a focus past it is only
    // pulled in. With a new length of 5, anchor 3 and focus 9 become 3 and 5, but anchor 8 and
    // focus 2 both become 5.
    if (m_CaretPosition > length)
        m_CaretPosition = m_CaretSelectPosition = length;
    if (m_CaretSelectPosition > length)
        m_CaretSelectPosition = length;
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::set_caretBlinkRate(float value)
{
    // While focused, a rate raised from zero needs the blink coroutine started again, as it ends
    // itself at zero. At zero SetCaretActive shows the caret steadily instead.
    if (SetPropertyUtility::SetStruct(m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}

void InputField::set_textComponent(Ref<Text> value) { SetPropertyUtility::SetClass(m_TextComponent, value); }
void InputField::set_placeholder(Ref<Graphic> value) { SetPropertyUtility::SetClass(m_Placeholder, value); }
void InputField::set_selectionColor(Color value) { SetPropertyUtility::SetColor(m_SelectionColor, value); }
void InputField::set_onEndEdit(Ref<SubmitEvent> value) { SetPropertyUtility::SetClass(m_EndEdit, value); }
void InputField::set_onValueChange(Ref<OnChangeEvent> value) { SetPropertyUtility::SetClass(m_OnValueChange, value); }
void InputField::set_onValidateInput(Ref<OnValidateInput> value) { SetPropertyUtility::SetClass(m_OnValidateInput, value); }
void InputField::set_characterLimit(int32_t value) { SetPropertyUtility::SetStruct(m_CharacterLimit, value); }
void InputField::set_asteriskChar(char16_t value) { SetPropertyUtility::SetStruct(m_AsteriskChar, value); }

void InputField::set_contentType(ContentType value)
{
    // The preset is applied only when the type really changes, so setting the same type again
    // leaves the dependent fields alone.
    if (SetPropertyUtility::SetStruct(m_ContentType, value))
        EnforceContentType();
}

void InputField::set_lineType(LineType value)
{
    // Standard and Autocorrected put no demand on the line type, so it can change under them. The
    // other presets force a single line, and a line type set by hand turns them into Custom.
    if (SetPropertyUtility::SetStruct(m_LineType, value))
        SetToCustomIfContentTypeIsNot(ContentType::Standard, ContentType::Autocorrected);
}

void InputField::set_inputType(InputType value)
{
    // The input type, keyboard type and validation belong to each preset, so changing one by hand
    // leaves the content type as Custom.
    if (SetPropertyUtility::SetStruct(m_InputType, value))
        SetToCustom();
}

void InputField::set_keyboardType(TouchScreenKeyboardType value)
{
    if (SetPropertyUtility::SetStruct(m_KeyboardType, value))
        SetToCustom();
}

void InputField::set_characterValidation(CharacterValidation value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterValidation, value))
        SetToCustom();
}

// The stored flag counts only for platform values 8, 11 and 22; elsewhere the answer is true
// whatever was set. UpdateGeometry draws no caret or highlight while this is false.
bool InputField::get_shouldHideMobileInput()
{
    const int32_t platform = static_cast<int32_t>(Application::get_platform());
    if (platform == 8 || platform == 11 || platform == 22)
        return m_HideMobileInput;
    return true;
}

void InputField::set_shouldHideMobileInput(bool value)
{
    // Works on a plain bool copy that is written back only when it changed.
    bool current = m_HideMobileInput;
    if (SetPropertyUtility::SetStruct(current, value))
        m_HideMobileInput = current;
}

// The upper bound is the length itself, not the last index, because a caret may stand after the
// last character.
void InputField::ClampPos(int32_t& pos)
{
    if (pos < 0)
        pos = 0;
    else if (pos > TextLength())
        pos = TextLength();
}

// Putting both ends at the same index clears any selection.
void InputField::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

void InputField::set_selectionAnchorPosition(int32_t value)
{
    // The request is dropped while an input method composition is open, since UpdateLabel shows
    // the composition at m_CaretPosition. The internal setters have no such check and are the ones
    // editing uses.
    if (CompositionLength() != 0)
        return;
    m_CaretPosition = value;
    ClampPos(m_CaretPosition);
}

void InputField::set_selectionFocusPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

void InputField::set_caretPositionInternal(int32_t value)
{
    m_CaretPosition = value;
    ClampPos(m_CaretPosition);
}

void InputField::set_caretSelectPositionInternal(int32_t value)
{
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

void InputField::SetToCustomIfContentTypeIsNot(ContentType a, ContentType b)
{
    if (m_ContentType == ContentType::Custom || m_ContentType == a || m_ContentType == b)
        return;
    m_ContentType = ContentType::Custom;
}

void InputField::SetToCustom()
{
    if (m_ContentType != ContentType::Custom)
        m_ContentType = ContentType::Custom;
}

// Writes the dependent fields directly rather than through their setters, which would switch the
// content type to Custom while a preset is being applied.
void InputField::EnforceContentType()
{
    auto preset = [this](InputType input, TouchScreenKeyboardType keyboard, CharacterValidation validation) {
        m_InputType = input;
        m_KeyboardType = keyboard;
        m_CharacterValidation = validation;
    };
    switch (m_ContentType)
    {
    // Leaves m_LineType as it is, as the next case does, so both types work with one line or
    // several.
    case ContentType::Standard:
        preset(InputType::Standard, TouchScreenKeyboardType::Default, CharacterValidation::None);
        break;
    case ContentType::Autocorrected:
        preset(InputType::AutoCorrect, TouchScreenKeyboardType::Default, CharacterValidation::None);
        break;
    case ContentType::IntegerNumber:
        m_LineType = LineType::SingleLine;
        preset(InputType::Standard, TouchScreenKeyboardType::NumberPad, CharacterValidation::Integer);
        break;
    case ContentType::DecimalNumber:
        m_LineType = LineType::SingleLine;
        preset(InputType::Standard, TouchScreenKeyboardType::NumbersAndPunctuation, CharacterValidation::Decimal);
        break;
    case ContentType::Alphanumeric:
        m_LineType = LineType::SingleLine;
        preset(InputType::Standard, TouchScreenKeyboardType::ASCIICapable, CharacterValidation::Alphanumeric);
        break;
    case ContentType::Name:
        m_LineType = LineType::SingleLine;
        preset(InputType::Standard, TouchScreenKeyboardType::Default, CharacterValidation::Name);
        break;
    case ContentType::EmailAddress:
        m_LineType = LineType::SingleLine;
        preset(InputType::Standard, TouchScreenKeyboardType::EmailAddress, CharacterValidation::EmailAddress);
        break;
    // The Password input type, used here and for Pin, makes UpdateLabel mask the text and
    // KeyPressed keep it off the clipboard.
    case ContentType::Password:
        m_LineType = LineType::SingleLine;
        preset(InputType::Password, TouchScreenKeyboardType::Default, CharacterValidation::None);
        break;
    case ContentType::Pin:
        m_LineType = LineType::SingleLine;
        preset(InputType::Password, TouchScreenKeyboardType::NumberPad, CharacterValidation::Integer);
        break;
    // Custom ends up here and keeps whatever was set by hand.
    default:
        break;
    }
}

// Guards the work that needs a font: without a label and its font, the field cannot be activated,
// lay out text or accept printable characters.
bool InputField::HasLabelFont() { return m_TextComponent && m_TextComponent->get_font(); }

// --- validation and editing -------------------------------------------------------------

char16_t InputField::Validate(Ref<String> text, int32_t pos, char16_t ch) { return ValidateUnits(View(text), pos, ch); }

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. The text is
// the one before insertion, and pos is where the character would go.
char16_t InputField::ValidateUnits(std::u16string_view text, int32_t pos, char16_t ch)
{
    // A disabled field lets every character through, just as one without validation does.
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return ch;
    const int32_t length = static_cast<int32_t>(text.size());
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
        // Nothing may go in front of a leading minus: with "-5" and the caret at 0, even a digit
        // is refused.
        if (pos == 0 && length > 0 && text[0] == u'-')
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        // A minus is accepted only as the first character, so "1-" cannot be typed.
        if (ch == u'-' && pos == 0)
            return ch;
        // Only Decimal takes a point, and only one: after "1.5" a second point is refused wherever
        // it would go.
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal &&
            text.find(u'.') == std::u16string_view::npos)
            return ch;
        return 0;
    case CharacterValidation::Alphanumeric:
        return AsciiLetterOrDigit(ch) ? ch : 0;
    case CharacterValidation::Name:
    case CharacterValidation::EmailAddress:
    {
        // The character at the insertion index and the one after it, both clamped into
        // the text (the last character for an insertion at the end).
        const char16_t at = length > 0 ? text[static_cast<size_t>(std::clamp(pos, 0, length - 1))] : u' ';
        const char16_t after = length > 0 ? text[static_cast<size_t>(std::clamp(pos + 1, 0, length - 1))] : u'\n';
        if (m_CharacterValidation == CharacterValidation::Name)
        {
            if (objrt::text::IsLetter(ch))
            {
                if (IsLowerLetter(ch) && at == u' ')
                    return objrt::text::ToUpper(ch);
                // A capital inside a word is lowered, so "McD" becomes "Mcd". After an apostrophe
                // the case is kept as typed, which allows "O'Brien".
                if (IsUpperLetter(ch) && at != u' ' && at != u'\'')
                    return objrt::text::ToLower(ch);
                return ch;
            }
            if (ch == u'\'')
            {
                // Allows one apostrophe in the whole text, and none right after a space when
                // typing at the end.
                if (at != u' ' && at != u'\'' && after != u'\'' && text.find(u'\'') == std::u16string_view::npos)
                    return ch;
                return 0;
            }
            if (ch == u' ')
            {
                if (at != u' ' && at != u'\'' && after != u' ' && after != u'\'')
                    return ch;
                return 0;
            }
            return 0;
        }
        if (AsciiLetterOrDigit(ch))
            return ch;
        // A second '@' is refused wherever it would stand.
        if (ch == u'@' && text.find(u'@') == std::u16string_view::npos)
            return ch;
        if (std::u16string_view(kEmailSpecialCharacters).find(ch) != std::u16string_view::npos)
            return ch;
        // Keeps two dots from standing side by side: after "a." another dot is refused.
        if (ch == u'.')
            return at != u'.' && after != u'.' ? ch : 0;
        return 0;
    }
    default:
        return 0;
    }
}

// Tab and newline pass without asking the font, as they need no glyph; other characters must be in
// the label's font. Character 127 is refused because its key is handled as a delete command.
bool InputField::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    if (c == u'\t' || c == u'\n')
        return true;
    return HasLabelFont() && m_TextComponent->get_font()->HasCharacter(c);
}

// Feeds pasted text through the single-character path, so validation and the length limit hold for
// it too. Units below the space, such as tabs and line breaks, are left out.
void InputField::Append(Ref<String> input)
{
    if (KeyboardSupported() || !input)
        return;
    // Iterates over its own copy, because inserting runs callbacks between the characters.
    const std::u16string units(input->View());
    for (char16_t c : units)
        if (c >= u' ')
            Append(c);
}

void InputField::Append(char16_t input)
{
    if (KeyboardSupported())
        return;
    // A custom validator replaces the built-in rules rather than adding to them. Either one sees
    // the text with the selection still in it, as Insert removes that later; a refused character
    // therefore leaves the selection in place.
    if (m_OnValidateInput)
        input = m_OnValidateInput->Invoke(get_text(), get_caretPositionInternal(), input);
    else if (m_CharacterValidation != CharacterValidation::None)
        input = Validate(get_text(), get_caretPositionInternal(), input);
    if (input == 0)
        return;
    Insert(input);
}

// Replaces the selection with one character. The selection goes first, so a full field still
// accepts a character typed over selected text.
void InputField::Insert(char16_t c)
{
    Delete();
    std::u16string text = TextUnits();
    // A limit of zero or less means no limit. A full text is left as it is, without a change
    // event.
    if (m_CharacterLimit > 0 && static_cast<int32_t>(text.size()) >= m_CharacterLimit)
        return;
    const int32_t at = std::clamp(m_CaretPosition, 0, static_cast<int32_t>(text.size()));
    const int32_t next = get_caretPositionInternal() + 1;
    text.insert(static_cast<size_t>(at), 1, c);
    SetTextUnits(text);
    // The text is already stored at this point, because the setters clamp to its length. Typing at
    // the end of "ab" moves the caret to 3, which would be cut back to 2 against the old text.
    set_caretPositionInternal(next);
    set_caretSelectPositionInternal(next);
    // No label update here: OnUpdateSelected does one after it has drained the waiting events,
    // rather than one for each character.
    SendOnValueChanged();
}

// Removes the selected range and does nothing without one. It raises no event and redraws nothing,
// which the callers do when their whole edit is done.
void InputField::Delete()
{
    const int32_t anchor = get_caretPositionInternal();
    const int32_t focus = get_caretSelectPositionInternal();
    if (anchor == focus)
        return;
    std::u16string text = TextUnits();
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t from = std::clamp(std::min(anchor, focus), 0, length);
    const int32_t to = std::clamp(std::max(anchor, focus), 0, length);
    text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    SetTextUnits(text);
    // Moves the higher end down to the lower one, so both meet where the text was removed. In
    // "abcdef" with anchor 2 and focus 5, "cde" goes and the focus becomes 2.
    if (anchor < focus)
        set_caretSelectPositionInternal(anchor);
    else
        set_caretPositionInternal(focus);
}

void InputField::Backspace()
{
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t anchor = get_caretPositionInternal();
        std::u16string text = TextUnits();
        // At the start of the text there is nothing to remove, so neither the event nor a redraw
        // follows.
        if (anchor <= 0 || anchor > static_cast<int32_t>(text.size()))
            return;
        text.erase(static_cast<size_t>(anchor - 1), 1);
        SetTextUnits(text);
        // Both ends move together, otherwise a one-character selection would appear.
        set_caretSelectPositionInternal(anchor - 1);
        set_caretPositionInternal(anchor - 1);
    }
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::ForwardSpace()
{
    if (get_hasSelection())
        Delete();
    else
    {
        // The caret stays where it is, since the following characters move up to it; at the end of
        // the text nothing happens and no event is sent.
        const int32_t anchor = get_caretPositionInternal();
        std::u16string text = TextUnits();
        if (anchor < 0 || anchor >= static_cast<int32_t>(text.size()))
            return;
        text.erase(static_cast<size_t>(anchor), 1);
        SetTextUnits(text);
    }
    SendOnValueChanged();
    UpdateLabel();
}

Ref<String> InputField::GetSelectedString()
{
    if (!get_hasSelection())
        return String::Empty();
    const std::u16string text = TextUnits();
    const int32_t length = static_cast<int32_t>(text.size());
    // The ends may stand in either order, so the lower one starts the range. Clamping keeps both
    // within the text, as substr throws when its start lies past the end.
    const int32_t from = std::clamp(std::min(get_caretPositionInternal(), get_caretSelectPositionInternal()), 0, length);
    const int32_t to = std::clamp(std::max(get_caretPositionInternal(), get_caretSelectPositionInternal()), 0, length);
    return Str(std::u16string_view(text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// The anchor goes to the end and the focus to the start. UpdateLabel keeps the focus in view, so a
// long text shows its beginning once all of it is selected.
void InputField::SelectAll()
{
    set_caretPositionInternal(TextLength());
    set_caretSelectPositionInternal(0);
}

// Gives the index just after the next separator, or the length if there is none. Taking a space as
// separator, "ab cd" with the focus at 0 is searched from 1, finds the space at 2 and gives 3.
int32_t InputField::FindtNextWordBegin()
{
    const std::u16string text = TextUnits();
    const int32_t length = static_cast<int32_t>(text.size());
    if (get_caretSelectPositionInternal() + 1 >= length)
        return length;
    const size_t found = text.find_first_of(kSeparators, static_cast<size_t>(get_caretSelectPositionInternal() + 1));
    return found == std::u16string::npos ? length : static_cast<int32_t>(found) + 1;
}

// The search runs backwards from two before the focus, so a separator directly before the caret is
// passed over. In "ab cd" with a space as separator, focus 5 gives 3, and focus 3 gives 0.
int32_t InputField::FindtPrevWordBegin()
{
    if (get_caretSelectPositionInternal() - 2 < 0)
        return 0;
    const std::u16string text = TextUnits();
    const size_t found = text.find_last_of(kSeparators, static_cast<size_t>(get_caretSelectPositionInternal() - 2));
    return found == std::u16string::npos ? 0 : static_cast<int32_t>(found) + 1;
}

void InputField::MoveLeft(bool shift, bool ctrl)
{
    // Without shift, a selection collapses to its left edge and the caret moves no further, even
    // with ctrl held.
    if (get_hasSelection() && !shift)
    {
        const int32_t left = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(left);
        set_caretSelectPositionInternal(left);
        return;
    }
    // The step is measured from the focus. A position of -1 at the start of the text is put back
    // to 0 by the setters.
    const int32_t position = ctrl ? FindtPrevWordBegin() : get_caretSelectPositionInternal() - 1;
    if (!shift)
        set_caretPositionInternal(position);
    set_caretSelectPositionInternal(position);
}

void InputField::MoveRight(bool shift, bool ctrl)
{
    // Mirrors MoveLeft: a selection collapses to its right edge, and a step past the end is
    // clamped to the length.
    if (get_hasSelection() && !shift)
    {
        const int32_t right = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(right);
        set_caretSelectPositionInternal(right);
        return;
    }
    const int32_t position = ctrl ? FindtNextWordBegin() : get_caretSelectPositionInternal() + 1;
    if (!shift)
        set_caretPositionInternal(position);
    set_caretSelectPositionInternal(position);
}

void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    // Unlike the sideways moves, collapsing does not end the call: the caret then goes one line up
    // from the selection's lower index.
    if (get_hasSelection() && !shift)
    {
        const int32_t up = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(up);
        set_caretSelectPositionInternal(up);
    }
    // A single-line field has no line above, so the caret jumps to the start of the text. The flag
    // matters only on the first of several lines, where it chooses between going to the start and
    // staying.
    const int32_t position =
        get_multiLine() ? LineUpCharacterPosition(get_caretSelectPositionInternal(), goToFirstChar) : 0;
    if (!shift)
        set_caretPositionInternal(position);
    set_caretSelectPositionInternal(position);
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    // Collapses to the higher end and then goes one line down from there; a single-line field
    // jumps to the end of the text.
    if (get_hasSelection() && !shift)
    {
        const int32_t down = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(down);
        set_caretSelectPositionInternal(down);
    }
    const int32_t position =
        get_multiLine() ? LineDownCharacterPosition(get_caretSelectPositionInternal(), goToLastChar) : TextLength();
    if (!shift)
        set_caretPositionInternal(position);
    set_caretSelectPositionInternal(position);
}

void InputField::MoveTextStart(bool shift)
{
    if (shift)
        set_caretSelectPositionInternal(0);
    else
    {
        set_caretPositionInternal(0);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t position = TextLength();
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

// Tries commands and movement first. A case that returns has used up the key, while a break passes
// it on to the character handling at the end. Finish tells the caller to end editing.
InputField::EditState InputField::KeyPressed(Ref<Event> evt)
{
    const int32_t modifiers = static_cast<int32_t>(evt->get_modifiers());
    const bool ctrl = (modifiers & (CommandIsControl() ? kModControl : kModCommand)) != 0;
    const bool shift = (modifiers & kModShift) != 0;
    const bool alt = (modifiers & kModAlt) != 0;
    // With alt or shift also held, A, C, V and X are no shortcuts and fall through to be handled
    // as characters.
    const bool ctrlOnly = ctrl && !alt && !shift;
    switch (evt->get_keyCode())
    {
    case kKeyBackspace:
        Backspace();
        return EditState::Continue;
    case kKeyDelete:
        ForwardSpace();
        return EditState::Continue;
    case kKeyHome:
        MoveTextStart(shift);
        return EditState::Continue;
    case kKeyEnd:
        MoveTextEnd(shift);
        return EditState::Continue;
    case kKeyA:
        if (ctrlOnly)
        {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case kKeyC:
        if (ctrlOnly)
        {
            // A password never leaves the field: copying it writes nothing.
            if (m_InputType != InputType::Password)
                set_clipboard(GetSelectedString());
            return EditState::Continue;
        }
        break;
    case kKeyV:
        if (ctrlOnly)
        {
            // The pasted text passes through Append one character at a time, so the change event
            // is sent for each character inserted.
            Append(get_clipboard());
            return EditState::Continue;
        }
        break;
    case kKeyX:
        if (ctrlOnly)
        {
            // Cutting from a password field still deletes the selection but leaves the clipboard
            // as it was.
            if (m_InputType != InputType::Password)
                set_clipboard(GetSelectedString());
            // Delete reports nothing by itself, so the event and the redraw follow here.
            Delete();
            SendOnValueChanged();
            UpdateLabel();
            return EditState::Continue;
        }
        break;
    case kKeyLeft:
        MoveLeft(shift, ctrl);
        return EditState::Continue;
    case kKeyRight:
        MoveRight(shift, ctrl);
        return EditState::Continue;
    case kKeyUp:
        MoveUp(shift);
        return EditState::Continue;
    case kKeyDown:
        MoveDown(shift);
        return EditState::Continue;
    // Return ends the edit for both SingleLine and MultiLineSubmit. For MultiLineNewline it falls
    // through and is inserted as a line break.
    case kKeyReturn:
    case kKeyKeypadEnter:
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    // Only records the cancel; DeactivateInputField reads the flag and restores the text the edit
    // started with.
    case kKeyEscape:
        m_WasCanceled = true;
        return EditState::Finish;
    default:
        break;
    }
    char16_t c = evt->get_character();
    // A single-line field swallows the tab, so no tab character gets into its text.
    if (!get_multiLine() && c == u'\t')
        return EditState::Continue;
    // Carriage return and character 3 are turned into a newline, so the stored text knows a single
    // form of line break.
    if (c == u'\r' || c == 3)
        c = u'\n';
    if (IsValidChar(c))
        Append(c);
    // An input method can change its composition through key events that carry no character; the
    // label has to be redrawn to show it.
    if (c == 0 && CompositionLength() > 0)
        UpdateLabel();
    return EditState::Continue;
}

void InputField::OnUpdateSelected(Ref<EventSystems::BaseEventData> eventData)
{
    if (!m_AllowInput)
        return;
    bool consumedEvent = false;
    // Drains the queue in one call. Events other than key presses are taken out too and dropped.
    while (Event::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->get_rawType() != EventType::KeyDown)
            continue;
        consumedEvent = true;
        if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
        {
            // Events still waiting after the finishing key stay in the queue.
            DeactivateInputField();
            break;
        }
    }
    // One redraw covers all the keys handled in this call.
    if (consumedEvent)
        UpdateLabel();
    eventData->Use();
}

// Sends the live text, which is the keyboard's while that is active.
void InputField::SendOnValueChanged()
{
    if (m_OnValueChange)
        m_OnValueChange->Invoke(get_text());
}

// Sends m_Text itself. DeactivateInputField has already restored a cancelled text and let go of
// the keyboard by the time it calls this.
void InputField::SendOnSubmit()
{
    if (m_EndEdit)
        m_EndEdit->Invoke(m_Text);
}

// --- display ----------------------------------------------------------------------------

Ref<TextGenerator> InputField::get_cachedInputTextGenerator()
{
    // Made on first use and kept. This generator holds the layout of the full text, whereas the
    // label's own holds only the visible slice, so their indices differ by m_DrawStart.
    if (!m_InputTextCache)
        m_InputTextCache = objrt::New<TextGenerator>();
    return m_InputTextCache;
}

// Builds what the label shows: text plus composition, masked if needed, then cut to the window
// that contains the caret. m_Text is not changed.
void InputField::UpdateLabel()
{
    // This method is also the label's dirty-vertices callback, so it can be called while Populate
    // below is running; the flag turns such a nested call away.
    if (!HasLabelFont() || m_PreventFontCallback)
        return;
    std::u16string fullText;
    Ref<String> composition = Input::get_compositionString();
    const std::u16string text = TextUnits();
    if (composition && composition->Length() > 0)
    {
        // The unfinished composition is spliced in at the caret for display only. With "abcd",
        // caret 2 and composition "x", the label shows "abxcd".
        const size_t at = static_cast<size_t>(std::clamp(m_CaretPosition, 0, static_cast<int32_t>(text.size())));
        fullText = text.substr(0, at);
        fullText += composition->View();
        fullText += text.substr(at);
    }
    else
        fullText = text;
    // One mask character stands for each unit, so layout indices still match positions in the real
    // text.
    std::u16string processed =
        m_InputType == InputType::Password ? std::u16string(fullText.size(), m_AsteriskChar) : fullText;
    const bool isEmpty = fullText.empty();
    // An open composition counts as content and hides the placeholder before anything is stored.
    if (m_Placeholder)
        m_Placeholder->set_enabled(isEmpty);
    // Without focus the window opens up to the whole text again, so the scroll position left from
    // editing is not kept; the fitting below then narrows it to the label's size.
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = m_Text ? m_Text->Length() : 0;
    }
    if (!isEmpty)
    {
        const Vector2 extents = m_TextComponent->get_rectTransform()->get_rect().get_size();
        TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(extents);
        // Characters outside the rectangle must be laid out as well, since the window is worked
        // out from the widths and line heights of the whole text.
        settings.generateOutOfBounds = true;
        m_PreventFontCallback = true;
        get_cachedInputTextGenerator()->Populate(Str(processed), settings);
        m_PreventFontCallback = false;
        // Follows the focus rather than the anchor, so extending a selection scrolls towards its
        // moving end.
        SetDrawRangeToContainCaretPosition(get_cachedInputTextGenerator(), get_caretSelectPositionInternal(),
                                           m_DrawStart, m_DrawEnd);
        const int32_t length = static_cast<int32_t>(processed.size());
        // The window counts come from the layout and are forced into the string's bounds here,
        // because substr throws on a start past the end.
        const int32_t from = std::clamp(m_DrawStart, 0, length);
        const int32_t to = std::clamp(std::min(m_DrawEnd, length), from, length);
        processed = processed.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        // Restarts the blink phase, so the caret is shown right after an edit or a move instead of
        // possibly being in its off half.
        SetCaretVisible();
    }
    m_TextComponent->set_text(Str(processed));
    MarkGeometryAsDirty();
}

int32_t InputField::DetermineCharacterLine(int32_t charPos, Ref<TextGenerator> generator)
{
    if (!get_multiLine())
        return 0;
    Ref<TextGenerator::LineList> lines = generator->get_lines();
    const int32_t count = lines->get_Count();
    for (int32_t i = 0; i < count - 1; ++i)
        if (lines->get_Item(i + 1).startCharIdx > charPos)
            return i;
    return std::max(count - 1, 0);
}

int32_t InputField::GetLineStartPosition(Ref<TextGenerator> gen, int32_t line)
{
    Ref<TextGenerator::LineList> lines = gen->get_lines();
    if (lines->get_Count() == 0)
        return 0;
    line = std::clamp(line, 0, lines->get_Count() - 1);
    return lines->get_Item(line).startCharIdx;
}

// The end is exclusive: it is the start of the next line, so a line break belongs to the line it
// closes. The last line ends at the visible character count.
int32_t InputField::GetLineEndPosition(Ref<TextGenerator> gen, int32_t line)
{
    line = std::max(line, 0);
    Ref<TextGenerator::LineList> lines = gen->get_lines();
    if (line + 1 < lines->get_Count())
        return lines->get_Item(line + 1).startCharIdx;
    return gen->get_characterCountVisible();
}

// Moves the window from drawStart up to, but not including, drawEnd just enough to hold the caret,
// changing both in place. The old window is part of the input, so the view stays still while the
// caret moves inside it. Several lines scroll by whole lines, a single line by characters.
void InputField::SetDrawRangeToContainCaretPosition(Ref<TextGenerator> gen, int32_t caretPos, int32_t& drawStart,
                                                    int32_t& drawEnd)
{
    const Vector2 extents = gen->get_rectExtents().get_size();
    if (get_multiLine())
    {
        Ref<TextGenerator::LineList> lines = gen->get_lines();
        const int32_t lineCount = lines->get_Count();
        if (lineCount == 0)
            return;
        const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
        int32_t height = static_cast<int32_t>(extents.y);
        if (drawEnd <= caretPos)
        {
            drawEnd = GetLineEndPosition(gen, caretLine);
            for (int32_t i = caretLine; i >= 0 && i < lineCount; --i)
            {
                height -= lines->get_Item(i).height;
                if (height < 0)
                    break;
                drawStart = GetLineStartPosition(gen, i);
            }
        }
        else
        {
            // A caret above the window makes its own line the new top; otherwise the old top stays
            // and only the bottom is worked out again.
            if (drawStart > caretPos)
                drawStart = GetLineStartPosition(gen, caretLine);
            int32_t startLine = DetermineCharacterLine(drawStart, gen);
            int32_t endLine = startLine;
            drawEnd = GetLineEndPosition(gen, endLine);
            height -= lines->get_Item(endLine).height;
            while (true)
            {
                // Fills the remaining height downwards first. Only when the last line is already
                // shown does the window grow upwards, so space freed by deleted lines at the
                // bottom is filled from above.
                if (endLine < lineCount - 1)
                {
                    if (height < lines->get_Item(endLine + 1).height)
                        break;
                    ++endLine;
                    drawEnd = GetLineEndPosition(gen, endLine);
                    height -= lines->get_Item(endLine).height;
                }
                else if (startLine > 0)
                {
                    if (height < lines->get_Item(startLine - 1).height)
                        break;
                    --startLine;
                    drawStart = GetLineStartPosition(gen, startLine);
                    height -= lines->get_Item(startLine).height;
                }
                else
                    break;
            }
        }
        return;
    }
    Ref<TextGenerator::CharacterList> characters = gen->get_characters();
    // Takes the smaller of the two counts, so the loops below cannot read past the character list.
    const int32_t visible = std::min(gen->get_characterCountVisible(), characters->get_Count());
    float width = extents.x;
    // The caret is at or past the right end: the window ends at the caret and reaches left as far
    // as widths allow. With a width of 30, characters of 8 and the caret at 10, characters 9, 8
    // and 7 leave 6, character 6 does not fit, and the window starts at 7.
    if (drawEnd <= caretPos)
    {
        drawEnd = std::min(caretPos, gen->get_characterCountVisible());
        drawStart = 0;
        for (int32_t i = std::min(drawEnd, visible) - 1; i >= 0; --i)
        {
            width -= characters->get_Item(i).charWidth;
            if (width < 0.0f)
            {
                drawStart = i + 1;
                break;
            }
        }
    }
    else
    {
        // A caret left of the window becomes its first character; otherwise the start stays. The
        // window is then filled to the right and ends before the first character that no longer
        // fits.
        if (drawStart > caretPos)
            drawStart = caretPos;
        drawEnd = gen->get_characterCountVisible();
        for (int32_t i = std::max(drawStart, 0); i < visible; ++i)
        {
            width -= characters->get_Item(i).charWidth;
            if (width < 0.0f)
            {
                drawEnd = i;
                break;
            }
        }
    }
}

// Works on the full-text layout, so both the argument and the result are positions in the text,
// not in the visible slice.
int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    Ref<TextGenerator> gen = get_cachedInputTextGenerator();
    Ref<TextGenerator::CharacterList> characters = gen->get_characters();
    if (originalPos < 0 || originalPos >= gen->get_characterCountVisible() || originalPos >= characters->get_Count())
        return 0;
    const float x = characters->get_Item(originalPos).cursorPos.x;
    const int32_t originLine = DetermineCharacterLine(originalPos, gen);
    // There is no line above the first: the caret goes to the start of the text if asked to, or
    // stays.
    if (originLine <= 0)
        return goToFirstChar ? 0 : originalPos;
    Ref<TextGenerator::LineList> lines = gen->get_lines();
    // This is the last index of the line above, normally its line break. In "hello\nworld" with
    // equal widths, moving up from 8 scans indices 0 to 4 for the same x and stops at 2; if
    // nothing reaches that x, the caret lands on this index.
    const int32_t endCharIdx = lines->get_Item(originLine).startCharIdx - 1;
    for (int32_t i = lines->get_Item(originLine - 1).startCharIdx; i < endCharIdx && i < characters->get_Count(); ++i)
        if (characters->get_Item(i).cursorPos.x >= x)
            return i;
    return endCharIdx;
}

int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    Ref<TextGenerator> gen = get_cachedInputTextGenerator();
    Ref<TextGenerator::CharacterList> characters = gen->get_characters();
    if (originalPos < 0 || originalPos >= gen->get_characterCountVisible() || originalPos >= characters->get_Count())
        return TextLength();
    const float x = characters->get_Item(originalPos).cursorPos.x;
    const int32_t originLine = DetermineCharacterLine(originalPos, gen);
    // On the last line the caret goes to the end of the text if asked to, or stays.
    if (originLine + 1 >= gen->get_lineCount())
        return goToLastChar ? TextLength() : originalPos;
    Ref<TextGenerator::LineList> lines = gen->get_lines();
    const int32_t endCharIdx = GetLineEndPosition(gen, originLine + 1);
    // Takes the first character of the line below whose left edge is at or right of the caret's x,
    // so the caret keeps its column roughly.
    for (int32_t i = lines->get_Item(originLine + 1).startCharIdx; i < endCharIdx && i < characters->get_Count(); ++i)
        if (characters->get_Item(i).cursorPos.x >= x)
            return i;
    return endCharIdx;
}

// Only queues the field; the vertices are built when the registry calls Rebuild at its
// LatePreRender step, so several requests in a frame share that build.
void InputField::MarkGeometryAsDirty() { CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this); }

void InputField::Rebuild(CanvasUpdate update)
{
    if (update == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

void InputField::UpdateGeometry()
{
    // While the keyboard's own input field is showing, nothing is drawn here and no caret object
    // is made.
    if (!get_shouldHideMobileInput())
        return;
    // The caret and highlight live on an object of their own, made once when geometry is first
    // needed, because the label's renderer holds only its glyphs.
    if (!m_CachedInputRenderer && m_TextComponent)
    {
        std::u16string name(View(Component::get_transform()->get_name()));
        name += u" Input Caret";
        Ref<GameObject> caret = objrt::New<GameObject>(Str(name));
        // Keeps the helper object out of saved scenes; it is made again when needed.
        caret->set_hideFlags(HideFlags::DontSave);
        // It becomes a sibling of the label, and the first one, so the highlight is drawn behind
        // the text.
        caret->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
        caret->get_transform()->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        caretRectTrans = caret->AddComponent<RectTransform>();
        m_CachedInputRenderer = caret->AddComponent<CanvasRenderer>();
        m_CachedInputRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), nullptr);
        // Without this, a layout group on the parent would count the caret object as one of its
        // children and move it.
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!m_CachedInputRenderer)
        return;
    OnFillVBO(m_Vbo);
    // An empty list means no focus or a caret in its off phase; clearing the renderer removes what
    // was drawn before.
    if (m_Vbo->get_Count() == 0)
        m_CachedInputRenderer->SetVertices(Ref<objrt::Array<UIVertex>>(nullptr), 0);
    else
        m_CachedInputRenderer->SetVertices(m_Vbo->ToArray(), m_Vbo->get_Count());
    // The list is reused, so quads left in it would be drawn again with the next build.
    m_Vbo->Clear();
}

// Gives the caret object the label's exact placement, so vertices computed in the label's local
// space land on the glyphs. LateUpdate calls this each frame during touch keyboard editing, and
// the comparison avoids writing to the transform when nothing moved.
void InputField::AssignPositioningIfNeeded()
{
    if (!m_TextComponent || !caretRectTrans)
        return;
    Ref<RectTransform> label = m_TextComponent->get_rectTransform();
    Ref<RectTransform> caret = caretRectTrans;
    if (caret->get_localPosition() != label->get_localPosition() ||
        caret->get_localRotation() != label->get_localRotation() ||
        caret->get_localScale() != label->get_localScale() || caret->get_anchorMin() != label->get_anchorMin() ||
        caret->get_anchorMax() != label->get_anchorMax() ||
        caret->get_anchoredPosition() != label->get_anchoredPosition() ||
        caret->get_sizeDelta() != label->get_sizeDelta() || caret->get_pivot() != label->get_pivot())
    {
        caret->set_localPosition(label->get_localPosition());
        caret->set_localRotation(label->get_localRotation());
        caret->set_localScale(label->get_localScale());
        caret->set_anchorMin(label->get_anchorMin());
        caret->set_anchorMax(label->get_anchorMax());
        caret->set_anchoredPosition(label->get_anchoredPosition());
        caret->set_sizeDelta(label->get_sizeDelta());
        caret->set_pivot(label->get_pivot());
    }
}

void InputField::OnFillVBO(Ref<VertexList> vbo)
{
    // Adding nothing without focus is what makes the caret or highlight disappear after
    // deactivation.
    if (!m_AllowInput || !m_TextComponent)
        return;
    const Rect inputRect = m_TextComponent->get_rectTransform()->get_rect();
    const Vector2 size = inputRect.get_size();
    const Vector2 pivot = Text::GetTextAnchorPivot(m_TextComponent->get_alignment());
    // The point of the rectangle that the text alignment hangs on, such as its centre for centred
    // text.
    const Vector2 refPoint(Mathf::Lerp(inputRect.get_xMin(), inputRect.get_xMax(), pivot.x),
                           Mathf::Lerp(inputRect.get_yMin(), inputRect.get_yMax(), pivot.y));
    const Vector2 adjusted = m_TextComponent->PixelAdjustPoint(refPoint);
    Vector2 offset(adjusted.x - refPoint.x + size.x * pivot.x, adjusted.y - refPoint.y + size.y * pivot.y);
    // Keeps only the distance to the nearest whole number, at most half a unit either way, so the
    // quads line up with the label's pixel-adjusted glyphs: 3.4 gives 0.4 and 3.7 gives -0.3.
    offset.x -= std::floor(0.5f + offset.x);
    offset.y -= std::floor(0.5f + offset.y);
    if (!get_hasSelection())
        GenerateCursor(vbo, offset);
    else
        GenerateHightlight(vbo, offset);
}

// The four corners are made once and kept; GenerateCursor then rewrites only their positions.
void InputField::CreateCursorVerts()
{
    m_CursorVerts = objrt::Array<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex v = UIVertex::get_simpleVert();
        v.color = m_TextComponent->VertexColor();
        v.uv0 = Vector2(0.0f, 0.0f);
        (*m_CursorVerts)[i] = v;
    }
}

void InputField::GenerateCursor(Ref<VertexList> vbo, Vector2 roundingOffset)
{
    // In the off half of the blink no quad is added, so UpdateGeometry clears the renderer.
    if (!m_CaretVisible)
        return;
    if (!m_CursorVerts)
        CreateCursorVerts();
    const float width = 1.0f;
    float height = static_cast<float>(m_TextComponent->get_fontSize());
    // The label holds only the visible slice, so the caret index is made relative to it: caret 9
    // with a window starting at 7 is the slice's character 2.
    const int32_t adjustedPos = std::max(0, get_caretPositionInternal() - m_DrawStart);
    Ref<TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    if (!gen)
        return;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    // With best fit the size comes from the generator in its own pixels, so it is divided by the
    // pixels per unit like the other generator values.
    if (m_TextComponent->get_resizeTextForBestFit())
        height = static_cast<float>(gen->get_fontSizeUsedForBestFit()) / ppu;
    Vector2 start(0.0f, 0.0f);
    Ref<TextGenerator::CharacterList> characters = gen->get_characters();
    // Equality is allowed because the caret may stand just after the last visible character. If
    // the layout has no entry for it, the caret stays at the local origin.
    if ((gen->get_characterCountVisible() >= adjustedPos || adjustedPos == 0) && adjustedPos < characters->get_Count())
        start = characters->get_Item(adjustedPos).cursorPos;
    start.x /= ppu;
    // Holds the caret at the right edge when the text runs up to it or beyond.
    const float xMax = m_TextComponent->get_rectTransform()->get_rect().get_xMax();
    if (start.x > xMax)
        start.x = xMax;
    (*m_CursorVerts)[0].position = Vector3(start.x, start.y - height, 0.0f);
    (*m_CursorVerts)[1].position = Vector3(start.x + width, start.y - height, 0.0f);
    (*m_CursorVerts)[2].position = Vector3(start.x + width, start.y, 0.0f);
    (*m_CursorVerts)[3].position = Vector3(start.x, start.y, 0.0f);
    const bool shift = roundingOffset != Vector2(0.0f, 0.0f);
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex v = (*m_CursorVerts)[i];
        if (shift)
        {
            v.position.x += roundingOffset.x;
            v.position.y += roundingOffset.y;
        }
        vbo->Add(v);
    }
    Input::set_compositionCursorPos(Vector2(start.x, static_cast<float>(Screen::get_height()) - start.y));
}

void InputField::GenerateHightlight(Ref<VertexList> vbo, Vector2 roundingOffset)
{
    // Both ends become relative to the visible slice. An end left of the window turns negative and
    // is set to 0, so the highlight starts at the window's edge.
    int32_t startChar = std::max(0, get_caretPositionInternal() - m_DrawStart);
    int32_t endChar = std::max(0, get_caretSelectPositionInternal() - m_DrawStart);
    if (startChar > endChar)
        std::swap(startChar, endChar);
    // From here on the end index is inclusive, which the loop's comparisons rely on.
    endChar -= 1;
    Ref<TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    if (!gen)
        return;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    int32_t currentLine = DetermineCharacterLine(startChar, gen);
    float height = static_cast<float>(m_TextComponent->get_fontSize());
    if (m_TextComponent->get_resizeTextForBestFit())
        height = static_cast<float>(gen->get_fontSizeUsedForBestFit()) / ppu;
    Ref<TextGenerator> input = get_cachedInputTextGenerator();
    // The line height of the full-text layout takes precedence over the font size when it has
    // lines; with best fit, the size found for that layout replaces both.
    if (input->get_lines()->get_Count() > 0)
        height = static_cast<float>(input->get_lines()->get_Item(0).height);
    if (m_TextComponent->get_resizeTextForBestFit())
        height = static_cast<float>(input->get_fontSizeUsedForBestFit());
    int32_t nextLineStart = GetLineEndPosition(gen, currentLine);
    UIVertex vert = UIVertex::get_simpleVert();
    vert.uv0 = Vector2(0.0f, 0.0f);
    vert.color = Color32(m_SelectionColor);
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    Ref<TextGenerator::CharacterList> characters = gen->get_characters();
    const int32_t visible = std::min(gen->get_characterCountVisible(), characters->get_Count());
    auto add = [&](float x, float y) {
        vert.position = Vector3(x + roundingOffset.x, y + roundingOffset.y, 0.0f);
        vbo->Add(vert);
    };
    // Emits one quad per line covered. With lines starting at 0 and 5 and characters 3 to 7
    // selected, character 4 closes the quad for 3 to 4, then character 7 closes the one for 5 to
    // 7.
    for (int32_t currentChar = startChar; currentChar <= endChar && currentChar < visible; ++currentChar)
    {
        if (currentChar + 1 != nextLineStart && currentChar != endChar)
            continue;
        const UICharInfo first = characters->get_Item(startChar);
        const UICharInfo last = characters->get_Item(currentChar);
        const Vector2 start(first.cursorPos.x / ppu, first.cursorPos.y);
        Vector2 end((last.cursorPos.x + last.charWidth) / ppu, start.y - height / ppu);
        // A right end outside the label's rectangle, on either side, is put on its right edge.
        if (end.x > rect.get_xMax() || end.x < rect.get_xMin())
            end.x = rect.get_xMax();
        add(start.x, end.y);
        add(end.x, end.y);
        add(end.x, start.y);
        add(start.x, start.y);
        // The next quad starts at the next line's first character.
        startChar = currentChar + 1;
        ++currentLine;
        nextLineStart = GetLineEndPosition(gen, currentLine);
    }
}

void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    // The blink is timed from here, so resetting it begins a new visible half even while the
    // coroutine is already running.
    m_BlinkStartTime = Time::get_unscaledTime();
    SetCaretActive();
}

void InputField::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        // The stored handle keeps a second blink coroutine from starting beside the first.
        if (!m_BlinkCoroutine)
            m_BlinkCoroutine = StartCoroutine(CaretBlink());
    }
    else
        m_CaretVisible = true;
}

// Switches the caret on and off until focus is lost or the rate drops to zero. The rate is read
// again on each pass, so a new one takes effect without a restart.
objrt::Coro InputField::CaretBlink()
{
    m_CaretVisible = true;
    // Pausing once before the loop lets SetCaretActive store the handle before the last line can
    // clear it.
    co_yield nullptr;
    while (m_AllowInput && m_CaretBlinkRate > 0.0f)
    {
        // The caret shows for the first half of each period: at the default rate of 1.7 a period
        // lasts about 0.59 seconds, and about 0.29 of that is visible.
        const float period = 1.0f / m_CaretBlinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - m_BlinkStartTime, period) < period * 0.5f;
        // Geometry is rebuilt only when the state flips, not on each frame.
        if (static_cast<bool>(m_CaretVisible) != visible)
        {
            m_CaretVisible = visible;
            UpdateGeometry();
        }
        co_yield nullptr;
    }
    // Clearing the handle allows SetCaretActive to start a new coroutine on the next focus.
    m_BlinkCoroutine = nullptr;
}

Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    Ref<Canvas> canvas = m_TextComponent->get_canvas();
    if (!canvas)
        return screen;
    Vector3 pos(0.0f, 0.0f, 0.0f);
    Ref<Transform> label = m_TextComponent->get_transform();
    // On an overlay canvas world units are screen pixels, so the point converts directly. With a
    // camera, a ray through the point is cut with the label's plane; without either, the result is
    // the origin.
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        pos = label->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0f));
    else if (Ref<Camera> camera = canvas->get_worldCamera())
    {
        const Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
        float distance = 0.0f;
        const Plane plane(label->get_forward(), label->get_position());
        plane.Raycast(ray, distance);
        pos = label->InverseTransformPoint(ray.GetPoint(distance));
    }
    return Vector2(pos.x, pos.y);
}

int32_t InputField::GetUnclampedCharacterLineFromPosition(Vector2 pos, Ref<TextGenerator> generator)
{
    if (!get_multiLine())
        return 0;
    float top = m_TextComponent->get_rectTransform()->get_rect().get_yMax();
    if (pos.y > top)
        return -1;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    Ref<TextGenerator::LineList> lines = generator->get_lines();
    for (int32_t i = 0; i < lines->get_Count(); ++i)
    {
        const float lineHeight = static_cast<float>(lines->get_Item(i).height) / ppu;
        if (pos.y <= top && pos.y > top - lineHeight)
            return i;
        top -= lineHeight;
    }
    return lines->get_Count();
}

// Measures on the label's own layout, so the result counts from the start of the visible slice;
// callers add m_DrawStart. A point above the text gives 0 and one below gives the visible
// character count.
int32_t InputField::GetCharacterIndexFromPosition(Vector2 pos)
{
    Ref<TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    if (gen->get_lineCount() == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    if (line >= gen->get_lineCount())
        return gen->get_characterCountVisible();
    Ref<TextGenerator::LineList> lines = gen->get_lines();
    Ref<TextGenerator::CharacterList> characters = gen->get_characters();
    const int32_t startIndex = line < lines->get_Count() ? lines->get_Item(line).startCharIdx : 0;
    const int32_t endIndex = GetLineEndPosition(gen, line);
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    for (int32_t i = startIndex; i < endIndex; ++i)
    {
        if (i >= gen->get_characterCountVisible() || i >= characters->get_Count())
            break;
        const UICharInfo info = characters->get_Item(i);
        const float x = info.cursorPos.x / ppu;
        const float cw = info.charWidth / ppu;
        // Picks the nearer side of the character. For one starting at 10 and 8 wide, a point at 13
        // puts the caret before it, while a point at 15 moves on to the next.
        if (pos.x - x < x + cw - pos.x)
            return i;
    }
    return endIndex;
}

// --- focus and input --------------------------------------------------------------------

void InputField::OnEnable()
{
    Selectable::OnEnable();
    // A null text becomes the empty one before its length is read.
    if (!m_Text)
        m_Text = String::Empty();
    m_DrawStart = 0;
    m_DrawEnd = m_Text->Length();
    if (m_TextComponent)
    {
        // A change to the label, such as new text or size, dirties its vertices; these two
        // callbacks then rebuild the caret and recompute the visible slice.
        m_TextComponent->RegisterDirtyVerticesCallback(
            objrt::NewDelegate<Events::VantaAction>(this, &InputField::MarkGeometryAsDirty));
        m_TextComponent->RegisterDirtyVerticesCallback(
            objrt::NewDelegate<Events::VantaAction>(this, &InputField::UpdateLabel));
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    // Dropping the handle lets the next focus start a fresh blink even if the old coroutine never
    // ran to its end.
    m_BlinkCoroutine = nullptr;
    // Ends a running edit first, while the label's callbacks are still registered; without focus
    // this does nothing.
    DeactivateInputField();
    if (m_TextComponent)
    {
        m_TextComponent->UnregisterDirtyVerticesCallback(
            objrt::NewDelegate<Events::VantaAction>(this, &InputField::MarkGeometryAsDirty));
        m_TextComponent->UnregisterDirtyVerticesCallback(
            objrt::NewDelegate<Events::VantaAction>(this, &InputField::UpdateLabel));
    }
    // Cancels the rebuild that deactivation has just queued, which is why the renderer is cleared
    // directly afterwards.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (m_CachedInputRenderer)
        m_CachedInputRenderer->SetVertices(Ref<objrt::Array<UIVertex>>(nullptr), 0);
    Selectable::OnDisable();
}

// Focus is not taken at once: the flag asks the next LateUpdate to do it, so OnSelect, a click and
// a direct call in the same frame lead to one activation.
void InputField::ActivateInputField()
{
    if (!HasLabelFont() || !IsActive() || !IsInteractable())
        return;
    Ref<TouchScreenKeyboard> keyboard = S().m_Keyboard;
    // The field is already being edited but its keyboard went away, so it is brought back with the
    // current text.
    if (m_AllowInput && keyboard && !keyboard->get_active())
    {
        keyboard->set_active(true);
        keyboard->set_text(m_Text);
    }
    m_ShouldActivateNextUpdate = true;
}

void InputField::ActivateInputFieldInternal()
{
    Ref<EventSystems::EventSystem> system = EventSystems::EventSystem::get_current();
    // Selecting the object calls OnSelect, which sets the activation flag again; LateUpdate clears
    // the flag after this method returns, so that does not cause a second activation.
    if (system && system->get_currentSelectedGameObject() != get_gameObject())
        system->SetSelectedGameObject(get_gameObject());
    if (KeyboardSupported())
    {
        if (Input::get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        // A password opens the keyboard without autocorrection and in its secure mode; other types
        // ask for autocorrection only when the input type is AutoCorrect.
        if (m_InputType == InputType::Password)
            S().m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, false, get_multiLine(), true);
        else
            S().m_Keyboard =
                TouchScreenKeyboard::Open(m_Text, m_KeyboardType, m_InputType == InputType::AutoCorrect, get_multiLine());
    }
    else
    {
        // Composition is switched on for key input while the field has focus; DeactivateInputField
        // sets it back to Auto.
        Input::set_imeCompositionMode(IMECompositionMode::On);
        OnFocus();
    }
    // Must come before the two calls at the end: SetCaretVisible does nothing without it, and
    // UpdateLabel would treat the field as unfocused.
    m_AllowInput = true;
    // Kept so that a cancelled edit can be undone.
    m_OriginalText = get_text();
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    // A second call does nothing, so the end-edit event goes out once per edit even if a key, a
    // deselect and OnDisable each end it.
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    // Cleared before the callbacks below, so a handler that deactivates the field again returns at
    // the check above.
    m_AllowInput = false;
    if (m_TextComponent && IsInteractable())
    {
        // Restoring comes before the end-edit event, so after a cancel the handlers receive the
        // original text.
        if (m_WasCanceled)
            set_text(m_OriginalText);
        if (Ref<TouchScreenKeyboard> keyboard = S().m_Keyboard)
        {
            keyboard->set_active(false);
            S().m_Keyboard = nullptr;
        }
        // With the caret back at 0, the next label update shows the text from its beginning.
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    // The queued rebuild finds no focus, adds no quads and so wipes the caret.
    MarkGeometryAsDirty();
}

void InputField::OnSelect(Ref<EventSystems::BaseEventData> eventData)
{
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(Ref<EventSystems::BaseEventData> eventData)
{
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left)
        return;
    ActivateInputField();
}

void InputField::OnSubmit(Ref<EventSystems::BaseEventData>)
{
    if (!IsActive() || !IsInteractable())
        return;
    // A submit on a selected but inactive field starts editing through the same flag that
    // ActivateInputField uses.
    if (!m_AllowInput)
        m_ShouldActivateNextUpdate = true;
}

// The first press is shown as such; after that the field stays Highlighted whatever state is asked
// for, until DeactivateInputField clears the flag.
void InputField::DoStateTransition(SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::DoStateTransition(state, instant);
}

// The shared check for pointer editing. It fails while a touch keyboard is held, even one opened
// by another field, since that reference is shared.
bool InputField::MayDrag(Ref<EventSystems::PointerEventData> eventData)
{
    return IsActive() && IsInteractable() && eventData->get_button() == EventSystems::InputButton::Left &&
           m_TextComponent && !S().m_Keyboard;
}

void InputField::OnPointerDown(Ref<EventSystems::PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    if (Ref<EventSystems::EventSystem> system = EventSystems::EventSystem::get_current())
        system->SetSelectedGameObject(get_gameObject(), eventData);
    // Read before selecting the object, so a click that gives focus can be told from one made
    // while already editing.
    const bool hadFocusBefore = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    Ref<TouchScreenKeyboard> keyboard = S().m_Keyboard;
    // On touch keyboard platforms the press only opens the keyboard and places no caret.
    if (KeyboardSupported() && (!keyboard || !keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    // Only a press on an already focused field places the caret. The hit index counts from the
    // visible slice: hit 2 with a window starting at 7 gives position 9.
    if (hadFocusBefore)
    {
        const int32_t index = GetCharacterIndexFromPosition(ScreenToLocal(eventData->get_position())) + m_DrawStart;
        set_caretPositionInternal(index);
        set_caretSelectPositionInternal(index);
    }
    UpdateLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(Ref<EventSystems::PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    // Lets the scrolling coroutine run; OnEndDrag clears it and so stops the scrolling.
    m_UpdateDrag = true;
}

void InputField::OnDrag(Ref<EventSystems::PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Ref<RectTransform> label = m_TextComponent->get_rectTransform();
    Vector2 local(0.0f, 0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(label, eventData->get_position(),
                                                             eventData->get_pressEventCamera(), local);
    // Only the focus follows the pointer. The anchor stays where the press put it, and the
    // selection spans the two.
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(local) + m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !RectTransformUtility::RectangleContainsScreenPoint(
        label, eventData->get_position(), eventData->get_pressEventCamera());
    // A pointer held still outside the label sends no more drag events, so a coroutine carries on
    // the scrolling. The handle keeps it to one at a time.
    if (m_DragPositionOutOfBounds && !m_DragCoroutine)
        m_DragCoroutine = StartCoroutine(MouseDragOutsideRect(eventData));
    eventData->Use();
}

// Moves the focus one line or one character per wait towards the side the pointer is on, until the
// drag ends or the pointer comes back. The position is read anew on each pass.
objrt::Coro InputField::MouseDragOutsideRect(Ref<EventSystems::PointerEventData> eventData)
{
    while (m_UpdateDrag && m_DragPositionOutOfBounds && m_TextComponent)
    {
        Vector2 local(0.0f, 0.0f);
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextComponent->get_rectTransform(),
                                                                 eventData->get_position(),
                                                                 eventData->get_pressEventCamera(), local);
        const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
        if (get_multiLine())
        {
            // Passing true for shift keeps the anchor in place, so each step extends the
            // selection.
            if (local.y > rect.get_yMax())
                MoveUp(true, true);
            else if (local.y < rect.get_yMin())
                MoveDown(true, true);
        }
        else
        {
            if (local.x < rect.get_xMin())
                MoveLeft(true, false);
            else if (local.x > rect.get_xMax())
                MoveRight(true, false);
        }
        // Slides the visible window after the focus, which brings the next hidden text into view.
        UpdateLabel();
        co_yield objrt::New<WaitForSeconds>(get_multiLine() ? kVScrollSpeed : kHScrollSpeed);
    }
    m_DragCoroutine = nullptr;
}

void InputField::OnEndDrag(Ref<EventSystems::PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    m_UpdateDrag = false;
}

// Carries out a pending activation, then, for touch keyboards, copies what was typed into the
// field and watches for the keyboard closing.
void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        if (!m_AllowInput)
        {
            ActivateInputFieldInternal();
            // Cleared after activation, because selecting the object during it sets the flag
            // again. The return leaves the first look at the keyboard to a later frame.
            m_ShouldActivateNextUpdate = false;
            return;
        }
        m_ShouldActivateNextUpdate = false;
    }
    // Key input needs nothing more here; it arrives through OnUpdateSelected.
    if (!KeyboardSupported() || !m_AllowInput)
        return;
    AssignPositioningIfNeeded();
    Ref<TouchScreenKeyboard> keyboard = S().m_Keyboard;
    // The keyboard was closed from outside. A cancel is noted before deselecting, since
    // deactivation reads the flag to decide whether to restore the text.
    if (!keyboard || !keyboard->get_active())
    {
        if (keyboard && keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    Ref<String> typed = keyboard->get_text();
    if (!SameText(m_Text, typed))
    {
        // The text is rebuilt character by character through validation, as if typed.
        const std::u16string units(View(typed));
        std::u16string kept;
        // With a limit of 3, two letters followed by a surrogate pair are first cut to three
        // units; the last one is then half a pair and is dropped, leaving the two letters.
        const auto cutToLimit = [this, &kept] {
            if (m_CharacterLimit <= 0 || static_cast<int32_t>(kept.size()) <= m_CharacterLimit)
                return;
            kept.resize(static_cast<size_t>(m_CharacterLimit));
            // A cut through a surrogate pair would leave half a character, which the
            // keyboard cannot hold: the pair goes whole.
            if (kept.back() >= 0xD800 && kept.back() <= 0xDBFF)
                kept.pop_back();
        };
        for (char16_t c : units)
        {
            if (c == u'\r' || c == 3)
                c = u'\n';
            // Each character is checked against what has been kept so far, as if typed at its end.
            // For an Integer field "1a2" keeps '1', loses 'a' and keeps '2', giving "12".
            if (m_OnValidateInput)
                c = m_OnValidateInput->Invoke(Str(kept), static_cast<int32_t>(kept.size()), c);
            else if (m_CharacterValidation != CharacterValidation::None)
                c = ValidateUnits(kept, static_cast<int32_t>(kept.size()), c);
            // The line break itself is not kept. The keyboard gets the shortened text as well,
            // because get_text still answers from it while it is active.
            if (m_LineType == LineType::MultiLineSubmit && c == u'\n')
            {
                // The return ends the edit; the limit holds on this path too.
                cutToLimit();
                SetTextUnits(kept);
                keyboard->set_text(m_Text);
                OnDeselect(nullptr);
                return;
            }
            if (c != 0)
                kept += c;
        }
        cutToLimit();
        SetTextUnits(kept);
        // The caret ends up after the last character, as all the text is replaced at once.
        set_caretSelectPositionInternal(m_Text->Length());
        set_caretPositionInternal(m_Text->Length());
        // The keyboard is written to only when validation or the limit changed something, so
        // accepted typing is left undisturbed.
        if (!SameText(m_Text, typed))
            keyboard->set_text(m_Text);
        SendOnValueChanged();
        UpdateLabel();
    }
    // A change callback may have ended editing and dropped the keyboard.
    keyboard = S().m_Keyboard;
    // Finishing on the keyboard ends the edit like a loss of focus, with a cancel recorded first
    // so the old text comes back.
    if (m_AllowInput && keyboard && keyboard->get_done())
    {
        if (keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}
} // namespace VantaEngine::UI

// Declares an earlier name under which a field may have been saved. It uses the local c of the
// registration body and applies to the field declared just before it, so it must stay below that
// field.
#define VANTA_FORMERLY(name)                                                                          \
    c.Attr<VantaEngine::Serialization::FormerlySerializedAsAttribute>([] {                           \
        return objrt::New<VantaEngine::Serialization::FormerlySerializedAsAttribute>(OBJRT_STR(name)); \
    })

using namespace objrt::attrs;

// The content type is a serialized field, so these numbers end up in saved data; renumbering them
// would change the meaning of what was saved.
OBJRT_REGISTER(VantaEngine::UI::InputField::ContentType, "VantaEngine.UI", "ContentType")
{
    c.Nested<VantaEngine::UI::InputField>();
    c.Enum({{"Standard", 0}, {"Autocorrected", 1}, {"IntegerNumber", 2}, {"DecimalNumber", 3}, {"Alphanumeric", 4},
            {"Name", 5}, {"EmailAddress", 6}, {"Password", 7}, {"Pin", 8}, {"Custom", 9}});
}
OBJRT_REGISTER(VantaEngine::UI::InputField::InputType, "VantaEngine.UI", "InputType")
{
    c.Nested<VantaEngine::UI::InputField>();
    c.Enum({{"Standard", 0}, {"AutoCorrect", 1}, {"Password", 2}});
}
OBJRT_REGISTER(VantaEngine::UI::InputField::CharacterValidation, "VantaEngine.UI", "CharacterValidation")
{
    c.Nested<VantaEngine::UI::InputField>();
    c.Enum({{"None", 0}, {"Integer", 1}, {"Decimal", 2}, {"Alphanumeric", 3}, {"Name", 4}, {"EmailAddress", 5}});
}
OBJRT_REGISTER(VantaEngine::UI::InputField::LineType, "VantaEngine.UI", "LineType")
{
    c.Nested<VantaEngine::UI::InputField>();
    c.Enum({{"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2}});
}
OBJRT_REGISTER(VantaEngine::UI::InputField::EditState, "VantaEngine.UI", "EditState")
{
    c.Nested<VantaEngine::UI::InputField>();
    c.Enum({{"Continue", 0}, {"Finish", 1}});
}
OBJRT_REGISTER(VantaEngine::UI::InputField::SubmitEvent, "VantaEngine.UI", "SubmitEvent")
{
    c.Nested<VantaEngine::UI::InputField>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::InputField::OnChangeEvent, "VantaEngine.UI", "OnChangeEvent")
{
    c.Nested<VantaEngine::UI::InputField>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::InputField::OnValidateInput, "VantaEngine.UI", "OnValidateInput")
{
    c.Nested<VantaEngine::UI::InputField>();
    objrt::RegisterDelegateClass(c);
}
// Describes the class to the object runtime: interfaces, fields, properties and methods by name.
// An attribute belongs to the field declared above it, so lines cannot be reordered freely. Fields
// marked SerializeField are the saved settings.
OBJRT_REGISTER(VantaEngine::UI::InputField, "VantaEngine.UI", "InputField")
{
    using T = VantaEngine::UI::InputField;
    c.Implements<VantaEngine::EventSystems::IPointerClickHandler>();
    c.Implements<VantaEngine::EventSystems::IBeginDragHandler>();
    c.Implements<VantaEngine::EventSystems::IDragHandler>();
    c.Implements<VantaEngine::EventSystems::IEndDragHandler>();
    c.Implements<VantaEngine::EventSystems::IUpdateSelectedHandler>();
    c.Implements<VantaEngine::EventSystems::ISubmitHandler>();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("m_TextComponent", &T::m_TextComponent, Family);
    c.Attr<VantaEngine::SerializeField>();
    // Data saved under the plain name "text" belongs to the label reference, not to the string,
    // which has its own earlier name further down.
    VANTA_FORMERLY("text");
    c.Field("m_Placeholder", &T::m_Placeholder, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ContentType", &T::m_ContentType, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_InputType", &T::m_InputType, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("inputType");
    c.Field("m_AsteriskChar", &T::m_AsteriskChar, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("asteriskChar");
    c.Field("m_KeyboardType", &T::m_KeyboardType, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("keyboardType");
    c.Field("m_LineType", &T::m_LineType, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_HideMobileInput", &T::m_HideMobileInput, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("hideMobileInput");
    c.Field("m_CharacterValidation", &T::m_CharacterValidation, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("validation");
    c.Field("m_CharacterLimit", &T::m_CharacterLimit, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("characterLimit");
    c.Field("m_EndEdit", &T::m_EndEdit, Private);
    c.Attr<VantaEngine::SerializeField>();
    // This field has two earlier names, and data saved under either is still accepted.
    VANTA_FORMERLY("m_OnSubmit");
    VANTA_FORMERLY("onSubmit");
    c.Field("m_OnValueChange", &T::m_OnValueChange, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("onValueChange");
    c.Field("m_OnValidateInput", &T::m_OnValidateInput, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("onValidateInput");
    c.Field("m_SelectionColor", &T::m_SelectionColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("selectionColor");
    c.Field("m_Text", &T::m_Text, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("mValue");
    c.Field("m_CaretBlinkRate", &T::m_CaretBlinkRate, Private);
    c.Attr<VantaEngine::SerializeField>();
    // From here on the fields are marked NotSerialized: carets, caches, coroutine handles and edit
    // flags that are built up again at run time.
    c.Field("m_CaretPosition", &T::m_CaretPosition, Family | NotSerialized);
    c.Field("m_CaretSelectPosition", &T::m_CaretSelectPosition, Family | NotSerialized);
    c.Field("caretRectTrans", &T::caretRectTrans, Private | NotSerialized);
    c.Field("m_CursorVerts", &T::m_CursorVerts, Family | NotSerialized);
    c.Field("m_InputTextCache", &T::m_InputTextCache, Private | NotSerialized);
    c.Field("m_CachedInputRenderer", &T::m_CachedInputRenderer, Private | NotSerialized);
    c.Field("m_PreventFontCallback", &T::m_PreventFontCallback, Private | NotSerialized);
    c.Field("m_Vbo", &T::m_Vbo, Family | NotSerialized);
    c.Field("m_AllowInput", &T::m_AllowInput, Private | NotSerialized);
    c.Field("m_ShouldActivateNextUpdate", &T::m_ShouldActivateNextUpdate, Private | NotSerialized);
    c.Field("m_UpdateDrag", &T::m_UpdateDrag, Private | NotSerialized);
    c.Field("m_DragPositionOutOfBounds", &T::m_DragPositionOutOfBounds, Private | NotSerialized);
    c.Field("m_CaretVisible", &T::m_CaretVisible, Family | NotSerialized);
    c.Field("m_BlinkCoroutine", &T::m_BlinkCoroutine, Private | NotSerialized);
    c.Field("m_BlinkStartTime", &T::m_BlinkStartTime, Private | NotSerialized);
    c.Field("m_DrawStart", &T::m_DrawStart, Family | NotSerialized);
    c.Field("m_DrawEnd", &T::m_DrawEnd, Family | NotSerialized);
    c.Field("m_DragCoroutine", &T::m_DragCoroutine, Private | NotSerialized);
    c.Field("m_OriginalText", &T::m_OriginalText, Private | NotSerialized);
    c.Field("m_WasCanceled", &T::m_WasCanceled, Private | NotSerialized);
    c.Field("m_HasDoneFocusTransition", &T::m_HasDoneFocusTransition, Private | NotSerialized);
    c.Field("m_ProcessingEvent", &T::m_ProcessingEvent, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("text", &T::get_text, &T::set_text, Public);
    // A null setter makes the property read-only.
    c.Property("isFocused", &T::get_isFocused, nullptr, Public);
    c.Property("caretBlinkRate", &T::get_caretBlinkRate, &T::set_caretBlinkRate, Public);
    c.Property("textComponent", &T::get_textComponent, &T::set_textComponent, Public);
    c.Property("placeholder", &T::get_placeholder, &T::set_placeholder, Public);
    c.Property("selectionColor", &T::get_selectionColor, &T::set_selectionColor, Public);
    c.Property("onEndEdit", &T::get_onEndEdit, &T::set_onEndEdit, Public);
    c.Property("onValueChange", &T::get_onValueChange, &T::set_onValueChange, Public);
    c.Property("onValidateInput", &T::get_onValidateInput, &T::set_onValidateInput, Public);
    c.Property("characterLimit", &T::get_characterLimit, &T::set_characterLimit, Public);
    c.Property("contentType", &T::get_contentType, &T::set_contentType, Public);
    c.Property("lineType", &T::get_lineType, &T::set_lineType, Public);
    c.Property("inputType", &T::get_inputType, &T::set_inputType, Public);
    c.Property("keyboardType", &T::get_keyboardType, &T::set_keyboardType, Public);
    c.Property("characterValidation", &T::get_characterValidation, &T::set_characterValidation, Public);
    c.Property("multiLine", &T::get_multiLine, nullptr, Public);
    c.Property("asteriskChar", &T::get_asteriskChar, &T::set_asteriskChar, Public);
    c.Property("wasCanceled", &T::get_wasCanceled, nullptr, Public);
    c.Property("shouldHideMobileInput", &T::get_shouldHideMobileInput, &T::set_shouldHideMobileInput, Public);
    c.Property("caretPosition", &T::get_caretPosition, &T::set_caretPosition, Public);
    c.Property("selectionAnchorPosition", &T::get_selectionAnchorPosition, &T::set_selectionAnchorPosition, Public);
    c.Property("selectionFocusPosition", &T::get_selectionFocusPosition, &T::set_selectionFocusPosition, Public);
    c.Property("cachedInputTextGenerator", &T::get_cachedInputTextGenerator, nullptr, Family);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("DoStateTransition", &T::DoStateTransition, Family | Virtual);
    c.Method("OnPointerDown", &T::OnPointerDown, Public | Virtual);
    c.Method("OnSelect", &T::OnSelect, Public | Virtual);
    c.Method("OnDeselect", &T::OnDeselect, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Family | Virtual);
    c.Method("OnBeginDrag", &T::OnBeginDrag, Public | Virtual);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual);
    c.Method("OnEndDrag", &T::OnEndDrag, Public | Virtual);
    c.Method("OnUpdateSelected", &T::OnUpdateSelected, Public | Virtual);
    // Append is overloaded, so the signature is spelled out to select which version each entry
    // refers to.
    c.Method<void(objrt::Ref<System::String>)>("Append", &T::Append, Family | Virtual);
    c.Method<void(char16_t)>("Append", &T::Append, Family | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Method("OnPointerClick", &T::OnPointerClick, Public | Virtual);
    c.Method("OnSubmit", &T::OnSubmit, Public | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    c.Method("Validate", &T::Validate, Family);
    c.Method("ProcessEvent", &T::ProcessEvent, Public);
    c.Method("KeyPressed", &T::KeyPressed, Family);
    c.Method("SelectAll", &T::SelectAll, Family);
    c.Method("MoveTextStart", &T::MoveTextStart, Public);
    c.Method("MoveTextEnd", &T::MoveTextEnd, Public);
    c.Method("ActivateInputField", &T::ActivateInputField, Public);
    c.Method("DeactivateInputField", &T::DeactivateInputField, Public);
    c.Method("ScreenToLocal", &T::ScreenToLocal, Family);
    c.Method("GetCharacterIndexFromPosition", &T::GetCharacterIndexFromPosition, Family);
}
