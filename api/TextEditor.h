/*
 * Keeps the editing state in public fields that the methods read and write in place, so a caller
 * can set content, style, position and the flags directly. pos and selectPos count UTF-16 units
 * and may lie outside the text after such a change, until ClampPos is called. Edits update the
 * scroll themselves; after other changes to the text, UpdateScrollOffsetIfNeeded acts only if the
 * height flag is set.
 */
#pragma once
// VantaEngine.TextEditor: the editing state of one text control (the text, cursor and
// selection, focus, and the scroll that keeps the cursor inside the control), kept per
// control id as a GUI state object. There is no key or mouse editing; the clipboard is
// GUIUtility.systemCopyBuffer.
#include "api/GUI.h"
#include "api/GUIStyle.h"
#include "api/services/TouchScreenKeyboard.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/register.h"
#include <System/Collections/Generic/Dictionary.h>

namespace VantaEngine
{
class TextEditor : public System::Object
{
    OBJRT_CLASS(TextEditor, System::Object)

public:
    // Stored in one byte, where TextEditOp takes four; the registered values have to match these.
    enum class DblClickSnapping : uint8_t
    {
        WORDS = 0,
        PARAGRAPHS = 1,
    };
    // The keyboard editing operations.
    enum class TextEditOp : int32_t
    {
        MoveLeft = 0,
        MoveRight = 1,
        MoveUp = 2,
        MoveDown = 3,
        MoveLineStart = 4,
        MoveLineEnd = 5,
        MoveTextStart = 6,
        MoveTextEnd = 7,
        MovePageUp = 8,
        MovePageDown = 9,
        MoveGraphicalLineStart = 10,
        MoveGraphicalLineEnd = 11,
        MoveWordLeft = 12,
        MoveWordRight = 13,
        MoveParagraphForward = 14,
        MoveParagraphBackward = 15,
        MoveToStartOfNextWord = 16,
        MoveToEndOfPreviousWord = 17,
        SelectLeft = 18,
        SelectRight = 19,
        SelectUp = 20,
        SelectDown = 21,
        SelectTextStart = 22,
        SelectTextEnd = 23,
        SelectPageUp = 24,
        SelectPageDown = 25,
        ExpandSelectGraphicalLineStart = 26,
        ExpandSelectGraphicalLineEnd = 27,
        SelectGraphicalLineStart = 28,
        SelectGraphicalLineEnd = 29,
        SelectWordLeft = 30,
        SelectWordRight = 31,
        SelectToEndOfPreviousWord = 32,
        SelectToStartOfNextWord = 33,
        SelectParagraphBackward = 34,
        SelectParagraphForward = 35,
        Delete = 36,
        Backspace = 37,
        DeleteWordBack = 38,
        DeleteWordForward = 39,
        DeleteLineBack = 40,
        Cut = 41,
        Copy = 42,
        Paste = 43,
        SelectAll = 44,
        SelectNone = 45,
        ScrollStart = 46,
        ScrollEnd = 47,
        ScrollPageUp = 48,
        ScrollPageDown = 49,
    };
    using KeyActions = System::Collections::Generic::Dictionary<objrt::Ref<Event>, TextEditOp>;

    // Shared by the whole type and reached through S(), not stored in each object.
    struct Statics
    {
        // Key events to editing operations: declared, never filled or read.
        objrt::Ref<KeyActions> s_Keyactions;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TextEditor>(); }

    objrt::Ref<TouchScreenKeyboard> keyboardOnScreen;
    // The cursor, and the place where ReplaceSelection inserts.
    int32_t pos;
    // The other end of the selection. It may lie before or after pos, and equals it when nothing
    // is selected.
    int32_t selectPos;
    int32_t controlID;
    objrt::Ref<GUIContent> content;
    objrt::Ref<GUIStyle> style;
    // The control's outer rectangle; UpdateScrollOffset takes the style's padding off it to get
    // the visible area.
    Rect position;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    // Set by ReplaceSelection and cleared by UpdateScrollOffsetIfNeeded.
    bool m_TextHeightPotentiallyChanged;
    // Cursor position in pixels within the control, before scrollOffset is taken into account.
    Vector2 graphicalCursorPos;
    Vector2 graphicalSelectCursorPos;
    bool m_MouseDragSelectsWholeWords;
    int32_t m_DblClickInitPos;
    DblClickSnapping m_DblClickSnap;
    bool m_bJustSelected;
    // -1 when no position is held.
    int32_t m_iAltCursorPos;
    // Taken by SaveBackup along with the two indices below; it shares the String and does not copy
    // its characters.
    objrt::Ref<System::String> oldText;
    int32_t oldPos;
    int32_t oldSelectPos;

    void ctor();

    void OnFocus();
    void OnLostFocus();
    void SelectAll();
    // Returns false when nothing was selected, and the text is then unchanged.
    bool DeleteSelection();
    void ReplaceSelection(objrt::Ref<System::String> replace);
    void UpdateScrollOffsetIfNeeded();
    void SaveBackup();
    void Copy();
    // Returns false when the clipboard holds no text; the selection then stays.
    bool Paste();
    void ClampPos();

private:
    void ClearCursorPos();
    void UpdateScrollOffset();
    // The edited text, never null.
    std::u16string Text();
    void SetText(const std::u16string& text);
};
} // namespace VantaEngine
