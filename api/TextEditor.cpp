/*
 * Edits the UTF-16 text of a GUIContent through two indices, pos and selectPos, with the selection
 * lying between them. An edit takes the text out as a std::u16string, changes that copy, stores it
 * as a new String and collapses both indices to one place. Paste goes through ReplaceSelection,
 * which goes through DeleteSelection and then scrolls the cursor into view. ClampPos follows
 * GUIUtility's keyboard control to switch focus on or off, and brings the indices back inside the
 * text. The registrations at the end publish the enums, fields and public methods by name.
 */
#include "api/TextEditor.h"

#include <algorithm>
#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

void TextEditor::ctor()
{
    System::Object::ctor();
    // SetText writes through content, so one has to exist before the first edit.
    content = objrt::New<GUIContent>();
    style = GUIStyle::get_none();
    scrollOffset = Vector2{0.0f, 0.0f};
    m_iAltCursorPos = -1;
}

std::u16string TextEditor::Text()
{
    // A null content or a null m_Text reads as empty text, which lets callers use size() and
    // substr() without null checks.
    if (!content || !content->m_Text)
        return std::u16string();
    return std::u16string(content->m_Text->View());
}

void TextEditor::SetText(const std::u16string& text)
{
    // A new String replaces the reference, so oldText, if SaveBackup filled it, still refers to
    // the earlier text.
    content->m_Text = String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

void TextEditor::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

// A multiline control starts with the cursor at 0 and nothing selected. A single-line one starts
// with its whole text selected, so the next ReplaceSelection replaces all of it.
void TextEditor::OnFocus()
{
    if (multiline)
        pos = selectPos = 0;
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::OnLostFocus()
{
    m_HasFocus = false;
    // The view returns to the start of the text, while pos and selectPos keep their values.
    scrollOffset = Vector2{0.0f, 0.0f};
}

void TextEditor::SelectAll()
{
    // For "abc" this gives pos 0 and selectPos 3. Empty text gives 0 and 0, which the other
    // methods treat as no selection.
    pos = 0;
    selectPos = static_cast<int32_t>(Text().size());
    ClearCursorPos();
}

// Removes the text between the two indices, whichever comes first, and returns false if there is
// none. With "hello", pos 1 and selectPos 4, the parts "h" and "o" are joined to "ho" and both
// indices end at 1.
bool TextEditor::DeleteSelection()
{
    std::u16string text = Text();
    const int32_t length = static_cast<int32_t>(text.size());
    // Both indices are cut to the length before they are compared: 9 and 7 in a five-character
    // text both become 5 and count as no selection. It also keeps substr from throwing on a start
    // past the end.
    if (pos > length)
        pos = length;
    if (selectPos > length)
        selectPos = length;
    if (pos == selectPos)
        return false;
    // Negative indices are kept out of the string operations; ClampPos fixes them.
    const int32_t from = std::max(0, std::min(pos, selectPos));
    const int32_t to = std::max(0, std::max(pos, selectPos));
    SetText(text.substr(0, static_cast<size_t>(from)) + text.substr(static_cast<size_t>(to)));
    // The lower index is where the removed text began, so both settle there.
    if (pos < selectPos)
        selectPos = pos;
    else
        pos = selectPos;
    ClearCursorPos();
    return true;
}

// Inserts at the cursor after removing the selection; a null replace only deletes. With "hello",
// pos 1, selectPos 4 and "EY", the text becomes "ho", then "hEYo", and both indices end at 3, just
// after the insertion.
void TextEditor::ReplaceSelection(Ref<String> replace)
{
    DeleteSelection();
    // Read only after DeleteSelection, because that call stores a new text and may move pos.
    std::u16string text = Text();
    const std::u16string inserted = replace ? std::u16string(replace->View()) : std::u16string();
    const size_t at = static_cast<size_t>(std::clamp(pos, 0, static_cast<int32_t>(text.size())));
    text.insert(at, inserted);
    SetText(text);
    pos = selectPos = static_cast<int32_t>(at + inserted.size());
    ClearCursorPos();
    UpdateScrollOffset();
    // Set after the scroll has been updated, so the next UpdateScrollOffsetIfNeeded computes it
    // once more and then clears the flag.
    m_TextHeightPotentiallyChanged = true;
}

void TextEditor::UpdateScrollOffsetIfNeeded()
{
    if (m_TextHeightPotentiallyChanged)
    {
        UpdateScrollOffset();
        m_TextHeightPotentiallyChanged = false;
    }
}

// Moves scrollOffset just far enough to keep the cursor visible, one axis at a time. An axis whose
// content fits goes back to 0; otherwise the offset changes only when the cursor lies beyond an
// edge.
void TextEditor::UpdateScrollOffset()
{
    // The rectangle starts at the origin, so the result is relative to the control and does not
    // include the scroll.
    graphicalCursorPos = style->GetCursorPixelPosition(Rect(0.0f, 0.0f, position.m_Width, position.m_Height), content,
                                                       pos);
    Ref<RectOffset> padding = style->get_padding();
    const Rect r = padding->Remove(position);
    const float contentWidth = style->CalcSize(content).x;
    const float contentHeight = style->CalcHeight(content, position.m_Width);
    const float padLeft = static_cast<float>(padding->get_left());
    const float padTop = static_cast<float>(padding->get_top());
    const float padBottom = static_cast<float>(padding->get_bottom());

    if (contentWidth < position.m_Width)
        scrollOffset.x = 0.0f;
    else
    {
        // With r.m_Width 190, a cursor at 250 and no scroll, 251 exceeds 190 and the offset
        // becomes 60. If the cursor then goes back to 20 with padLeft 5, 20 is below 65 and the
        // offset becomes 15.
        if (graphicalCursorPos.x + 1.0f > scrollOffset.x + r.m_Width)
            scrollOffset.x = graphicalCursorPos.x - r.m_Width;
        if (graphicalCursorPos.x < scrollOffset.x + padLeft)
            scrollOffset.x = graphicalCursorPos.x - padLeft;
    }

    if (contentHeight < r.m_Height)
    {
        scrollOffset.y = 0.0f;
        return;
    }
    const float h = style->get_lineHeight();
    // The whole line has to fit, hence h. With r.m_Height 100, padTop 5, h 15, cursor y 140 and no
    // scroll, 155 exceeds 105 and the offset becomes 50.
    if (graphicalCursorPos.y + h > scrollOffset.y + r.m_Height + padTop)
        scrollOffset.y = graphicalCursorPos.y - r.m_Height - padTop + h;
    if (graphicalCursorPos.y < scrollOffset.y + padTop)
        scrollOffset.y = graphicalCursorPos.y - padTop;
    // Pulls the view back when the content left below the offset is shorter than the view, as
    // after a deletion. Content of 105 in a view of 100 with 5 of padding above and below gives
    // -5, which the last check raises to 0.
    if (scrollOffset.y > 0.0f && contentHeight - scrollOffset.y < r.m_Height)
        scrollOffset.y = contentHeight - r.m_Height - padTop - padBottom;
    if (scrollOffset.y < 0.0f)
        scrollOffset.y = 0.0f;
}

void TextEditor::SaveBackup()
{
    oldText = content ? content->m_Text : nullptr;
    oldPos = pos;
    oldSelectPos = selectPos;
}

void TextEditor::Copy()
{
    // An empty selection leaves the clipboard as it was, and the text of a password field is not
    // put there.
    if (selectPos == pos || isPasswordField)
        return;
    const std::u16string text = Text();
    const int32_t length = static_cast<int32_t>(text.size());
    // The indices are clamped into locals, so copying leaves pos and selectPos unchanged.
    const int32_t from = std::clamp(std::min(pos, selectPos), 0, length);
    const int32_t to = std::clamp(std::max(pos, selectPos), 0, length);
    const std::u16string selected = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    GUIUtility::set_systemCopyBuffer(String::NewUtf16(selected.data(), static_cast<int32_t>(selected.size())));
}

bool TextEditor::Paste()
{
    Ref<String> buffer = GUIUtility::get_systemCopyBuffer();
    // Returning before ReplaceSelection matters: an empty insertion would still delete the
    // selection.
    if (!buffer || buffer->Length() == 0)
        return false;
    ReplaceSelection(buffer);
    return true;
}

void TextEditor::ClampPos()
{
    // Focus is settled before the indices are clamped, because OnFocus sets them itself. The two
    // conditions exclude each other, so one call switches focus at most once.
    const int32_t keyboard = GUIUtility::get_keyboardControl();
    if (m_HasFocus && controlID != keyboard)
        OnLostFocus();
    if (!m_HasFocus && controlID == keyboard)
        OnFocus();
    const int32_t length = static_cast<int32_t>(Text().size());
    pos = std::clamp(pos, 0, length);
    selectPos = std::clamp(selectPos, 0, length);
    // Only the upper bound is applied, so the -1 written by ClearCursorPos survives.
    if (m_iAltCursorPos > length)
        m_iAltCursorPos = length;
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::TextEditor::DblClickSnapping, "VantaEngine", "DblClickSnapping")
{
    c.Nested<VantaEngine::TextEditor>();
    c.Enum({{"WORDS", 0}, {"PARAGRAPHS", 1}});
}

OBJRT_REGISTER(VantaEngine::TextEditor::TextEditOp, "VantaEngine", "TextEditOp")
{
    c.Nested<VantaEngine::TextEditor>();
    // Names and numbers are written out a second time here, so a change to TextEditOp has to be
    // made in both places.
    c.Enum({{"MoveLeft", 0}, {"MoveRight", 1}, {"MoveUp", 2}, {"MoveDown", 3},
            {"MoveLineStart", 4}, {"MoveLineEnd", 5}, {"MoveTextStart", 6}, {"MoveTextEnd", 7},
            {"MovePageUp", 8}, {"MovePageDown", 9}, {"MoveGraphicalLineStart", 10}, {"MoveGraphicalLineEnd", 11},
            {"MoveWordLeft", 12}, {"MoveWordRight", 13}, {"MoveParagraphForward", 14}, {"MoveParagraphBackward", 15},
            {"MoveToStartOfNextWord", 16}, {"MoveToEndOfPreviousWord", 17}, {"SelectLeft", 18}, {"SelectRight", 19},
            {"SelectUp", 20}, {"SelectDown", 21}, {"SelectTextStart", 22}, {"SelectTextEnd", 23},
            {"SelectPageUp", 24}, {"SelectPageDown", 25}, {"ExpandSelectGraphicalLineStart", 26}, {"ExpandSelectGraphicalLineEnd", 27},
            {"SelectGraphicalLineStart", 28}, {"SelectGraphicalLineEnd", 29}, {"SelectWordLeft", 30}, {"SelectWordRight", 31},
            {"SelectToEndOfPreviousWord", 32}, {"SelectToStartOfNextWord", 33}, {"SelectParagraphBackward", 34}, {"SelectParagraphForward", 35},
            {"Delete", 36}, {"Backspace", 37}, {"DeleteWordBack", 38}, {"DeleteWordForward", 39},
            {"DeleteLineBack", 40}, {"Cut", 41}, {"Copy", 42}, {"Paste", 43},
            {"SelectAll", 44}, {"SelectNone", 45}, {"ScrollStart", 46}, {"ScrollEnd", 47},
            {"ScrollPageUp", 48}, {"ScrollPageDown", 49}});
}

// The access flags given here are the ones the runtime sees: several fields that are public in C++
// are registered as Private or Assembly. Text, SetText, ClearCursorPos and UpdateScrollOffset are
// not registered and can be called from C++ only.
OBJRT_REGISTER(VantaEngine::TextEditor, "VantaEngine", "TextEditor")
{
    using T = VantaEngine::TextEditor;
    c.StaticField("s_Keyactions", &T::Statics::s_Keyactions, Private);
    c.Field("keyboardOnScreen", &T::keyboardOnScreen, Public);
    c.Field("pos", &T::pos, Public);
    c.Field("selectPos", &T::selectPos, Public);
    c.Field("controlID", &T::controlID, Public);
    c.Field("content", &T::content, Public);
    c.Field("style", &T::style, Public);
    c.Field("position", &T::position, Public);
    c.Field("multiline", &T::multiline, Public);
    c.Field("hasHorizontalCursorPos", &T::hasHorizontalCursorPos, Public);
    c.Field("isPasswordField", &T::isPasswordField, Public);
    c.Field("m_HasFocus", &T::m_HasFocus, Assembly);
    c.Field("scrollOffset", &T::scrollOffset, Public);
    c.Field("m_TextHeightPotentiallyChanged", &T::m_TextHeightPotentiallyChanged, Private);
    c.Field("graphicalCursorPos", &T::graphicalCursorPos, Public);
    c.Field("graphicalSelectCursorPos", &T::graphicalSelectCursorPos, Public);
    c.Field("m_MouseDragSelectsWholeWords", &T::m_MouseDragSelectsWholeWords, Private);
    c.Field("m_DblClickInitPos", &T::m_DblClickInitPos, Private);
    c.Field("m_DblClickSnap", &T::m_DblClickSnap, Private);
    c.Field("m_bJustSelected", &T::m_bJustSelected, Private);
    c.Field("m_iAltCursorPos", &T::m_iAltCursorPos, Private);
    c.Field("oldText", &T::oldText, Private);
    c.Field("oldPos", &T::oldPos, Private);
    c.Field("oldSelectPos", &T::oldSelectPos, Private);
    c.Ctor(&T::ctor);
    c.Method("OnFocus", &T::OnFocus, Public);
    c.Method("OnLostFocus", &T::OnLostFocus, Public);
    c.Method("SelectAll", &T::SelectAll, Public);
    c.Method("DeleteSelection", &T::DeleteSelection, Public);
    c.Method("ReplaceSelection", &T::ReplaceSelection, Public);
    c.Method("UpdateScrollOffsetIfNeeded", &T::UpdateScrollOffsetIfNeeded, Public);
    c.Method("SaveBackup", &T::SaveBackup, Public);
    c.Method("Copy", &T::Copy, Public);
    c.Method("Paste", &T::Paste, Public);
    c.Method("ClampPos", &T::ClampPos, Public);
}
