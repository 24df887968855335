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

namespace VantaEngine
{
class TextEditor : public System::Object
{
    OBJRT_CLASS(TextEditor, System::Object)

public:
    enum class DblClickSnapping : uint8_t
    {
        WORDS = 0,
        PARAGRAPHS = 1,
    };

    objrt::Ref<TouchScreenKeyboard> keyboardOnScreen;
    int32_t pos;
    int32_t selectPos;
    int32_t controlID;
    objrt::Ref<GUIContent> content;
    objrt::Ref<GUIStyle> style;
    Rect position;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    bool m_TextHeightPotentiallyChanged;
    Vector2 graphicalCursorPos;
    Vector2 graphicalSelectCursorPos;
    bool m_MouseDragSelectsWholeWords;
    int32_t m_DblClickInitPos;
    DblClickSnapping m_DblClickSnap;
    bool m_bJustSelected;
    int32_t m_iAltCursorPos;
    objrt::Ref<System::String> oldText;
    int32_t oldPos;
    int32_t oldSelectPos;

    void ctor();

    void OnFocus();
    void OnLostFocus();
    void SelectAll();
    bool DeleteSelection();
    void ReplaceSelection(objrt::Ref<System::String> replace);
    void UpdateScrollOffsetIfNeeded();
    void SaveBackup();
    void Copy();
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
