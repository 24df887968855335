#pragma once
// The on-screen keyboard for scripts: a single-line text field inside a toolbar and
// a multi-line text view with its own toolbar, one of which is shown with the system
// keyboard above the game view. Scripts poll three flags: active, done and canceled.
// Main thread only.
#include "plat/notify.h"
#include "plat/textinput.h"

#include <memory>
#include <string>

// The show request.
struct KeyboardShowParam
{
    const char* text = nullptr;
    const char* placeholder = "";
    int keyboardType = 0;       // 0..7
    int autocorrectionType = 0; // 0 default, 1 no
    int keyboardAppearance = 0; // 0 default, 1 alert
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate
{
public:
    // Creates the instance at launch (before the view hierarchy); a second call is
    // an assertion failure.
    static void Initialize();
    static KeyboardDelegate& Instance();
    // Null until created.
    static KeyboardDelegate* Existing();
    // Around an interface rotation: hides the input and shows it again afterwards.
    static void StartReorientation();
    static void FinishReorientation();
    // Drops the instance (tests).
    static void DestroyForTests();

    KeyboardDelegate();
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    void show(const KeyboardShowParam& param);
    void hide();
    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void positionInput(const plat::Rect& keyboardRect, float x, float y);
    void updateInputHidden();
    void shouldHideInput(bool hide);
    plat::Rect queryArea() const;
    std::string getText() const;
    void setText(const std::string& text);
    void setTextWorkaround(plat::TextInputView& input, const std::string& text);
    bool isInputViewStillEditing() const;
    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }

    bool textFieldShouldReturn();
    void textInputDone();
    void textInputCancel();
    void keyboardDidShow(const plat::Notification& notification);
    void keyboardWillHide(const plat::Notification& notification);
    void keyboardDidChangeFrame(const plat::Notification& notification);

    // The views, for the shell's layout and tests.
    plat::TextInputView& textField() { return *m_TextField; }
    plat::TextInputView& textView() { return *m_TextView; }
    plat::TextInputView& fieldToolbar() { return *m_FieldToolbar; }
    plat::TextInputView& viewToolbar() { return *m_ViewToolbar; }
    plat::TextInputView* editView() { return m_EditView.get(); }
    bool isEditViewInGameView() const { return m_EditViewInGameView; }
    bool isInputHidden() const { return m_InputHidden; }

private:
    plat::Rect ConvertToGameView(const plat::Notification& notification) const;

    std::shared_ptr<plat::TextInputView> m_TextView;
    std::shared_ptr<plat::TextInputView> m_TextField;
    std::shared_ptr<plat::TextInputView> m_InputView;
    std::shared_ptr<plat::TextInputView> m_EditView;
    std::shared_ptr<plat::TextInputView> m_ViewToolbar;
    std::shared_ptr<plat::TextInputView> m_FieldToolbar;
    plat::Rect m_Area;
    std::string m_InitialText;
    int m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
    bool m_EditViewInGameView = false;
    int m_Observers[3] = {0, 0, 0};
    // Set by the destructor: a deferred showUI of a destroyed instance does nothing.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// What the keyboard needs of the game view; installed by the view handling. Not
// set: the game view fills the window (the screen's points in the interface
// orientation) and the status bar is 20 points high.
struct KeyboardHooks
{
    void (*gameViewSize)(float* width, float* height) = nullptr;
    float (*statusBarHeight)() = nullptr;
};
KeyboardHooks& GetKeyboardHooks();

// The C layer of the script's internal calls.
void ShowKeyboard(int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder);
void HideKeyboard();
void SetKeyboardText(const char* text);
std::string GetKeyboardText();
bool IsKeyboardActive();
bool IsKeyboardDone();
bool IsKeyboardCanceled();
void SetKeyboardInputHidden(bool hidden);
// The ShellHooks entry: the instance at launch.
void InitKeyboard();
