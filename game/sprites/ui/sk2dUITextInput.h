#pragma once
// A single-line text field: clicking its selection button gives it focus (a
// cursor, the hardware keyboard every frame and, on devices, the on-screen
// keyboard); any press elsewhere takes the focus away. The shown text is cut
// from the front to fit the field, can be masked, and an empty unfocused field
// shows a placeholder.
#include "game/sprites/sk2dTextMesh.h"
#include "game/sprites/ui/sk2dUILayout.h"
#include "game/sprites/ui/sk2dUIItem.h"
#include "api/services/TouchScreenKeyboard.h"
#include "objrt/coro.h"

namespace game
{
class sk2dUITextInput : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUITextInput, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    using TextChangeHandler = System::Action<objrt::Ref<sk2dUITextInput>>;

    objrt::Ref<sk2dUIItem> selectionBtn;
    objrt::Ref<sk2dTextMesh> inputLabel;
    objrt::Ref<sk2dTextMesh> emptyDisplayLabel;
    objrt::Ref<VantaEngine::GameObject> unSelectedStateGO;
    objrt::Ref<VantaEngine::GameObject> selectedStateGO;
    objrt::Ref<VantaEngine::GameObject> cursor;
    float fieldLength;
    int32_t maxCharacterLength;
    objrt::Ref<System::String> emptyDisplayText;
    objrt::Bool isPasswordField;
    objrt::Ref<System::String> passwordChar;
    objrt::Ref<sk2dUILayout> layoutItem;
    objrt::Bool isSelected;
    objrt::Bool wasStartedCalled;
    objrt::Bool wasOnAnyPressEventAttached;
    objrt::Ref<VantaEngine::TouchScreenKeyboard> keyboard;
    objrt::Bool listenForKeyboardText;
    objrt::Bool isDisplayTextShown;
    objrt::Ref<TextChangeHandler> OnTextChange;
    objrt::Ref<System::String> SendMessageOnTextChangeMethodName;
    objrt::Ref<System::String> text;

    void ctor();
    objrt::Ref<System::String> get_Text() { return text; }
    void set_Text(objrt::Ref<System::String> value);
    bool get_IsFocus() { return isSelected; }
    void SetFocus() { SetFocus(true); }
    void SetFocus(bool focus);
    objrt::Ref<VantaEngine::GameObject> get_SendMessageTarget();
    void set_SendMessageTarget(objrt::Ref<VantaEngine::GameObject> target);
    objrt::Ref<sk2dUILayout> get_LayoutItem() { return layoutItem; }
    void set_LayoutItem(objrt::Ref<sk2dUILayout> layout);
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void InputSelected();
    void AnyPress();
    void ListenForKeyboardTextUpdate();
    void LayoutReshaped(Vector3 dMin, Vector3 dMax);
    objrt::Coro TouchScreenKeyboardLoop();

private:
    void InputDeselected();
    void SetState();
    void FormatTextForDisplay(std::u16string s);
    void SetCursorPosition();
    void ShowDisplayText();
    void HideDisplayText();
    float LabelWidth();
};
} // namespace game
