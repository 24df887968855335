/*
 * Models text entry: views hold a string and a selection, and one shared keyboard holds the first
 * responder. Becoming or resigning first responder goes through SetFirstResponder, which posts
 * frame notifications when the keyboard's visibility changes, part of them later through the main
 * queue. Typed characters and toolbar presses go to the current responder, whose callbacks may
 * replace it. The rect helpers turn the keyboard frame into the string those notifications carry.
 */
#include "plat/textinput.h"

#include "plat/notify.h"
#include "plat/profile.h"
#include "plat/queue.h"

#include <algorithm>
#include <cstdio>

namespace plat
{
std::string RectToString(const Rect& r)
{
    char text[160];
    std::snprintf(text, sizeof(text), "{{%g, %g}, {%g, %g}}", r.x, r.y, r.width, r.height);
    return text;
}

Rect RectFromString(const std::string& text)
{
    Rect r;
    // All four numbers must be read; otherwise the partly filled rect is dropped for a default
    // one.
    if (std::sscanf(text.c_str(), "{{%f, %f}, {%f, %f}}", &r.x, &r.y, &r.width, &r.height) != 4)
        return Rect();
    return r;
}

Rect RectUnion(const Rect& a, const Rect& b)
{
    // A rect without area does not stretch the union to its origin; when both are empty, b is
    // returned. For {0, 0, 10, 10} and {20, 5, 10, 10} the far corner is (30, 15), so the result
    // is {0, 0, 30, 15}.
    bool aEmpty = a.width <= 0 || a.height <= 0;
    bool bEmpty = b.width <= 0 || b.height <= 0;
    if (aEmpty)
        return b;
    if (bEmpty)
        return a;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void TextInputView::SetItems(std::vector<BarButtonItem> items)
{
    m_Items = std::move(items);
    for (BarButtonItem& item : m_Items)
    {
        // The link back to the toolbar is weak, so the two do not keep each other alive. It is
        // empty unless a shared_ptr already owns this toolbar.
        if (item.customView)
            item.customView->m_Container = weak_from_this();
    }
}

TextRange TextInputView::textRangeFromPosition(size_t from, size_t to) const
{
    // Offsets count bytes of text. They are clamped to its size and put in order: with 5 bytes of
    // text, (9, 2) becomes {2, 5}.
    from = std::min(from, text.size());
    to = std::min(to, text.size());
    return from <= to ? TextRange{from, to} : TextRange{to, from};
}

void TextInputView::setSelectedTextRange(TextRange range)
{
    m_Selection = textRangeFromPosition(range.start, range.end);
}

void TextInputView::insertText(const std::string& inserted)
{
    // Clamped again because text can change without the selection following, and replace throws
    // for a start past the end.
    const TextRange replaced = textRangeFromPosition(m_Selection.start, m_Selection.end);
    text.replace(replaced.start, replaced.end - replaced.start, inserted);
    // The selection collapses to a caret behind the new text: inserting two bytes over {1, 4}
    // leaves {3, 3}.
    m_Selection.start = m_Selection.end = replaced.start + inserted.size();
    m_Insertions.push_back({replaced, inserted});
    m_UndoManager.registerAction();
}

View* TextInputView::touchView()
{
    if (!m_TouchView)
    {
        m_TouchView = std::make_unique<View>(Size{frame.width, frame.height});
        m_TouchView->SetName(kind == Kind::Toolbar ? "keyboard-toolbar" : "keyboard-input");
    }
    return m_TouchView.get();
}

bool TextInputView::becomeFirstResponder()
{
    if (kind == Kind::Toolbar)
        return false;
    // shared_from_this needs a shared_ptr that already owns this view; without one it throws
    // std::bad_weak_ptr.
    SystemKeyboard::Get().SetFirstResponder(shared_from_this());
    return true;
}

bool TextInputView::resignFirstResponder()
{
    if (isFirstResponder())
        SystemKeyboard::Get().SetFirstResponder(nullptr);
    return true;
}

bool TextInputView::isFirstResponder() const
{
    return SystemKeyboard::Get().FirstResponder() == this;
}

SystemKeyboard& SystemKeyboard::Get()
{
    static SystemKeyboard keyboard;
    return keyboard;
}

void SystemKeyboard::GetWindowSize(float& width, float& height) const
{
    if (m_WindowSize)
    {
        m_WindowSize(width, height);
        return;
    }
    width = static_cast<float>(CurrentProfile().mainScreen.widthPoints);
    height = static_cast<float>(CurrentProfile().mainScreen.heightPoints);
}

void SystemKeyboard::SetHeights(float portrait, float landscape)
{
    m_PortraitHeight = portrait;
    m_LandscapeHeight = landscape;
}

bool SystemKeyboard::IsLandscape() const
{
    float width = 0, height = 0;
    GetWindowSize(width, height);
    return width > height;
}

Rect SystemKeyboard::KeyboardFrame() const
{
    float width = 0, height = 0;
    GetWindowSize(width, height);
    float keyboardHeight = IsLandscape() ? m_LandscapeHeight : m_PortraitHeight;
    // A hidden keyboard keeps its size but lies just below the window. In a 320 by 480 window with
    // a height of 216, the top edge is at 480 when hidden and at 264 when shown.
    if (!IsVisible())
        return Rect{0, height, width, keyboardHeight};
    return Rect{0, height - keyboardHeight, width, keyboardHeight};
}

void SystemKeyboard::SetFirstResponder(std::shared_ptr<TextInputView> view)
{
    bool wasVisible = IsVisible();
    m_FirstResponder = std::move(view);
    bool visible = IsVisible();
    if (wasVisible != visible)
        PostFrameNotifications(visible);
}

void SystemKeyboard::PostFrameNotifications(bool showing)
{
    // As on the device, "will" notifications arrive at once and "did" notifications
    // after the keyboard's animation: on the main queue's next turn.
    Notification n;
    // SetFirstResponder has already changed the responder, so this is the frame the keyboard ends
    // in. The queued task holds its own copy of n and reports this frame even if the keyboard
    // changes before the queue is drained.
    n.userInfo[notification::kKeyboardFrameEndKey] = RectToString(KeyboardFrame());
    if (!showing)
    {
        n.name = notification::kKeyboardWillHide;
        NotificationCenter::Default().Post(n);
    }
    MainQueue::Get().Post([n, showing]() mutable {
        if (showing)
        {
            n.name = notification::kKeyboardDidShow;
            NotificationCenter::Default().Post(n);
        }
        n.name = notification::kKeyboardDidChangeFrame;
        NotificationCenter::Default().Post(n);
    });
}

void SystemKeyboard::TypeText(const std::string& text)
{
    for (char c : text)
    {
        // Read anew for each character: shouldReturn may move the focus, and the rest of the text
        // then goes to the new responder. The local shared_ptr also keeps the view alive through
        // its own callback.
        std::shared_ptr<TextInputView> view = m_FirstResponder;
        if (!view)
            return;
        if (c == '\n' && view->kind == TextInputView::Kind::TextField)
        {
            if (view->shouldReturn)
                view->shouldReturn();
            continue;
        }
        view->text += c;
        view->undoManager().registerAction();
    }
}

bool SystemKeyboard::PressSystemItem(int systemItem)
{
    std::shared_ptr<TextInputView> view = m_FirstResponder;
    if (!view)
        return false;
    // The view's own accessory goes first; failing that, the toolbar that took the view in through
    // SetItems.
    TextInputView* toolbar = view->inputAccessoryView ? view->inputAccessoryView.get() : view->container();
    if (!toolbar || toolbar->hidden)
    {
        // Without a toolbar on screen, a text field whose return key reads Done has
        // that key as the keyboard's Done.
        if (systemItem != 0 || view->kind != TextInputView::Kind::TextField ||
            view->returnKeyType != TextInputView::kReturnKeyDone || !view->shouldReturn)
            return false;
        view->shouldReturn();
        return true;
    }
    for (const BarButtonItem& item : toolbar->items())
    {
        if (item.systemItem == systemItem && item.action)
        {
            item.action();
            return true;
        }
    }
    return false;
}

bool SystemKeyboard::PressDone()
{
    return PressSystemItem(0);
}

bool SystemKeyboard::PressCancel()
{
    return PressSystemItem(1);
}

void SystemKeyboard::Reset()
{
    // The responder is dropped directly, so no hide notifications are posted.
    m_FirstResponder.reset();
    m_WindowSize = nullptr;
    m_PortraitHeight = 216.0f;
    m_LandscapeHeight = 162.0f;
}
} // namespace plat
