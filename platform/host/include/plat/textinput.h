#pragma once
// The system keyboard and the text-entry views it types into: text fields, text
// views and toolbars with frames, text, placeholder and traits, and one first
// responder. Becoming first responder shows the keyboard: it posts the did-show and
// did-change-frame notifications with the keyboard's end frame, a band at the bottom
// of the window; resigning posts will-hide and did-change-frame with the frame moved
// below the window. Text, Done and Cancel are injected (scripted input, tests).
// Main thread only.
#include "plat/view.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
// The platform's text form of a rectangle: "{{x, y}, {w, h}}".
std::string RectToString(const Rect& rect);
// Reads that form; a zero rectangle for anything else.
Rect RectFromString(const std::string& text);
Rect RectUnion(const Rect& a, const Rect& b);

namespace notification
{
inline constexpr const char* kKeyboardDidShow = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHide = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidChangeFrame = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
} // namespace notification

class TextInputView;

// A toolbar button: a system item (0 Done, 1 Cancel) with an action, or a custom view.
struct BarButtonItem
{
    int systemItem = -1;
    std::function<void()> action;
    std::shared_ptr<TextInputView> customView;
};

// A range of a view's text, in bytes from its start.
struct TextRange
{
    size_t start = 0;
    size_t end = 0;
    bool operator==(const TextRange&) const = default;
};

// The edits a text input could undo: counted, not replayed.
class UndoManager
{
public:
    void registerAction() { ++m_Actions; }
    int actionCount() const { return m_Actions; }
    void removeAllActions() { m_Actions = 0; ++m_RemoveAllCalls; }
    int removeAllCalls() const { return m_RemoveAllCalls; }

private:
    int m_Actions = 0;
    int m_RemoveAllCalls = 0;
};

class TextInputView : public std::enable_shared_from_this<TextInputView>
{
public:
    enum class Kind
    {
        TextField,
        TextView,
        Toolbar,
    };
    explicit TextInputView(Kind kind, Rect frame = {}) : kind(kind), frame(frame) {}

    const Kind kind;
    Rect frame;
    bool hidden = false;
    std::string text;
    std::string placeholder;
    // Traits, recorded.
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
    // The return key type whose key reads Done.
    static constexpr int kReturnKeyDone = 9;
    bool secureTextEntry = false;
    int borderStyle = 0;
    int clearButtonMode = 0;
    float fontSize = 0.0f;
    // The accessory toolbar shown above the keyboard (text views).
    std::shared_ptr<TextInputView> inputAccessoryView;
    // Toolbar items (toolbars); SetItems also makes each custom view's container.
    const std::vector<BarButtonItem>& items() const { return m_Items; }
    void SetItems(std::vector<BarButtonItem> items);
    TextInputView* container() const { return m_Container.lock().get(); }
    // Text fields: the return key; returns whether to process it.
    std::function<bool()> shouldReturn;

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // Text editing: the document runs from 0 to the text's length; insertText replaces
    // the selection, leaves the caret after it and can be undone. Each insertion is
    // recorded with the range it replaced.
    size_t beginningOfDocument() const { return 0; }
    size_t endOfDocument() const { return text.size(); }
    TextRange textRangeFromPosition(size_t from, size_t to) const;
    TextRange selectedTextRange() const { return m_Selection; }
    void setSelectedTextRange(TextRange range);
    void insertText(const std::string& inserted);
    struct Insertion
    {
        TextRange replaced;
        std::string text;
    };
    const std::vector<Insertion>& insertions() const { return m_Insertions; }
    UndoManager& undoManager() { return m_UndoManager; }

    // The view that touches on this one carry (toolbars take touches over the game).
    View* touchView();

private:
    std::vector<BarButtonItem> m_Items;
    TextRange m_Selection;
    std::vector<Insertion> m_Insertions;
    UndoManager m_UndoManager;
    std::unique_ptr<View> m_TouchView;
    std::weak_ptr<TextInputView> m_Container;
};

class SystemKeyboard
{
public:
    static SystemKeyboard& Get();

    // The window's size in points in the current interface orientation.
    using WindowSizeSource = std::function<void(float& width, float& height)>;
    void SetWindowSizeSource(WindowSizeSource source) { m_WindowSize = std::move(source); }
    void GetWindowSize(float& width, float& height) const;
    // Keyboard heights in points (the profile's; portrait 216, landscape 162).
    void SetHeights(float portrait, float landscape);
    bool IsLandscape() const;

    TextInputView* FirstResponder() const { return m_FirstResponder.get(); }
    bool IsVisible() const { return m_FirstResponder != nullptr; }
    Rect KeyboardFrame() const;

    // Injection: typed text goes to the first responder (a line feed is the return
    // key); Done and Cancel press the first responder's toolbar buttons, and Done
    // without a toolbar on screen a text field's return key when it reads Done.
    void TypeText(const std::string& text);
    bool PressDone();
    bool PressCancel();

    // Back to the state at process start (tests).
    void Reset();

private:
    friend class TextInputView;
    void SetFirstResponder(std::shared_ptr<TextInputView> view);
    bool PressSystemItem(int systemItem);
    void PostFrameNotifications(bool showing);

    std::shared_ptr<TextInputView> m_FirstResponder;
    WindowSizeSource m_WindowSize;
    float m_PortraitHeight = 216.0f;
    float m_LandscapeHeight = 162.0f;
};
} // namespace plat
