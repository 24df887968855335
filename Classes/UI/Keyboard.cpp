#include "Classes/UI/Keyboard.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/InterfaceOrientation.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/TouchInput.h"
#include "plat/notify.h"
#include "plat/profile.h"
#include "plat/queue.h"

#include <cmath>

namespace
{
KeyboardDelegate* g_Instance = nullptr;
bool g_HideInput = false;
bool g_HideInputChanged = false;
KeyboardHooks g_KeyboardHooks;

void GameViewSize(float& width, float& height)
{
    if (g_KeyboardHooks.gameViewSize)
    {
        g_KeyboardHooks.gameViewSize(&width, &height);
        return;
    }
    const plat::ScreenInfo& screen = plat::CurrentProfile().mainScreen;
    width = static_cast<float>(screen.widthPoints);
    height = static_cast<float>(screen.heightPoints);
    ScreenOrientation orientation = ShellInterfaceOrientation();
    if (orientation == kLandscapeLeft || orientation == kLandscapeRight)
        std::swap(width, height);
}

float StatusBarHeight()
{
    return g_KeyboardHooks.statusBarHeight ? g_KeyboardHooks.statusBarHeight() : 20.0f;
}

std::shared_ptr<plat::TextInputView> MakeView(plat::TextInputView::Kind kind, plat::Rect frame)
{
    return std::make_shared<plat::TextInputView>(kind, frame);
}
} // namespace

KeyboardHooks& GetKeyboardHooks()
{
    return g_KeyboardHooks;
}

// ---------------------------------------------------------------------------------------

void KeyboardDelegate::Initialize()
{
    if (g_Instance)
    {
        ShellAssertionFailure("+[KeyboardDelegate Initialize]", "Classes/UI/Keyboard.cpp", __LINE__,
                              "[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    g_Instance = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (!g_Instance)
        g_Instance = new KeyboardDelegate();
    return *g_Instance;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return g_Instance;
}

void KeyboardDelegate::StartReorientation()
{
    if (g_Instance && g_Instance->m_Active)
    {
        g_Instance->hideUI();
        g_Instance->m_Rotating = true;
    }
}

void KeyboardDelegate::FinishReorientation()
{
    if (g_Instance && g_Instance->m_Rotating)
    {
        g_Instance->showUI();
        g_Instance->m_Rotating = false;
    }
}

void KeyboardDelegate::DestroyForTests()
{
    if (g_Instance)
        RemoveViewTouchHandling(g_Instance->m_FieldToolbar->touchView());
    delete g_Instance;
    g_Instance = nullptr;
    g_HideInput = false;
    g_HideInputChanged = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (g_Instance)
        ShellAssertionFailure("-[KeyboardDelegate init]", "Classes/UI/Keyboard.cpp", __LINE__,
                              "You can have only one instance of KeyboardDelegate");
    using Kind = plat::TextInputView::Kind;
    plat::SystemKeyboard::Get().SetWindowSizeSource([](float& width, float& height) { GameViewSize(width, height); });
    m_ViewToolbar = MakeView(Kind::Toolbar, {0, 0, 0, 48});
    m_TextView = MakeView(Kind::TextView, {0, 0, 0, 0});
    m_TextView->fontSize = 18.0f;
    m_TextView->hidden = true;
    m_TextView->inputAccessoryView = m_ViewToolbar;

    m_FieldToolbar = MakeView(Kind::Toolbar, {0, 0, 0, 0});
    m_FieldToolbar->hidden = true;
    // Taps on the field's toolbar never reach the game.
    SetViewTouchHandling(m_FieldToolbar->touchView(), 0);

    m_TextField = MakeView(Kind::TextField, {0, 0, 0, 30});
    m_TextField->borderStyle = 3;
    m_TextField->fontSize = 20.0f;
    m_TextField->clearButtonMode = 1;
    m_TextField->shouldReturn = [this] { return textFieldShouldReturn(); };

    auto done = [this] { textInputDone(); };
    auto cancel = [this] { textInputCancel(); };
    m_ViewToolbar->SetItems({{0, done, nullptr}, {1, cancel, nullptr}});
    m_FieldToolbar->SetItems({{-1, nullptr, m_TextField}, {0, done, nullptr}, {1, cancel, nullptr}});

    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    m_Observers[0] = center.AddObserver(plat::notification::kKeyboardDidShow, nullptr,
                                        [this](const plat::Notification& n) { keyboardDidShow(n); });
    m_Observers[1] = center.AddObserver(plat::notification::kKeyboardWillHide, nullptr,
                                        [this](const plat::Notification& n) { keyboardWillHide(n); });
    m_Observers[2] = center.AddObserver(plat::notification::kKeyboardDidChangeFrame, nullptr,
                                        [this](const plat::Notification& n) { keyboardDidChangeFrame(n); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    *m_Alive = false;
    for (int token : m_Observers)
        plat::NotificationCenter::Default().RemoveObserver(token);
    if (m_InputView && m_InputView->isFirstResponder())
        plat::SystemKeyboard::Get().Reset();
    m_TextField->shouldReturn = nullptr;
    m_ViewToolbar->SetItems({});
    m_FieldToolbar->SetItems({});
}

void KeyboardDelegate::show(const KeyboardShowParam& param)
{
    if (m_Active)
        hide();
    m_InitialText = param.text ? param.text : "";
    m_Multiline = param.multiline;
    m_KeyboardType = param.keyboardType;
    plat::TextInputView& input = m_Multiline ? *m_TextView : *m_TextField;
    if (!m_Multiline)
        input.placeholder = param.placeholder ? param.placeholder : "";
    input.text = m_InitialText;
    input.keyboardType = param.keyboardType;
    input.autocorrectionType = param.autocorrectionType;
    input.secureTextEntry = param.secure;
    input.keyboardAppearance = param.keyboardAppearance;
    m_InputView = m_Multiline ? m_TextView : m_TextField;
    m_EditView = m_Multiline ? m_TextView : m_FieldToolbar;
    shouldHideInput(g_HideInput);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    // Completed on the main thread's next turn, without waiting.
    std::weak_ptr<bool> alive = m_Alive;
    plat::MainQueue::Get().Post([this, alive] {
        std::shared_ptr<bool> living = alive.lock();
        if (living && *living)
            showUI();
    });
}

void KeyboardDelegate::hide()
{
    hideUI();
    m_Done = true;
}

void KeyboardDelegate::showUI()
{
    if (!m_EditView || !m_InputView)
        return;
    m_EditView->hidden = true;
    m_EditViewInGameView = true;
    m_InputView->becomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    if (!m_EditView || !m_InputView)
        return;
    m_InputView->resignFirstResponder();
    m_EditViewInGameView = false;
    m_EditView->hidden = true;
}

void KeyboardDelegate::systemHideKeyboard()
{
    m_Active = m_InputView && m_InputView->isFirstResponder();
    if (m_EditView)
        m_EditView->hidden = true;
    m_Area = plat::Rect();
}

plat::Rect KeyboardDelegate::ConvertToGameView(const plat::Notification& notification) const
{
    auto found = notification.userInfo.find(plat::notification::kKeyboardFrameEndKey);
    // Window coordinates are screen coordinates, and the game view fills the window.
    return found == notification.userInfo.end() ? plat::Rect() : plat::RectFromString(found->second);
}

void KeyboardDelegate::keyboardDidShow(const plat::Notification& notification)
{
    if (notification.userInfo.empty() || !m_InputView)
        return;
    plat::Rect rect = ConvertToGameView(notification);
    positionInput(rect, rect.x, rect.y);
    m_Active = true;
}

void KeyboardDelegate::keyboardWillHide(const plat::Notification&)
{
    systemHideKeyboard();
}

void KeyboardDelegate::keyboardDidChangeFrame(const plat::Notification& notification)
{
    m_Active = true;
    plat::Rect rect = ConvertToGameView(notification);
    float width = 0, height = 0;
    GameViewSize(width, height);
    if (rect.y >= height)
        systemHideKeyboard();
    else
        positionInput(rect, rect.x, rect.y);
}

void KeyboardDelegate::positionInput(const plat::Rect& r, float x, float y)
{
    if (m_Multiline)
    {
        float h = GetDeviceDPI() > 300.0f ? 75.0f : 100.0f;
        m_TextView->frame = {0, y - h, r.width, h};
    }
    else
    {
        float s = std::trunc(StatusBarHeight());
        m_FieldToolbar->frame = {0, y - 48 - s, r.width, 48};
        plat::Rect field = m_TextField->frame;
        m_TextField->frame = {field.x, field.y, r.width - 54 - 100, field.height};
    }
    m_Area = {x, y, r.width, r.height};
    updateInputHidden();
}

void KeyboardDelegate::updateInputHidden()
{
    if (g_HideInputChanged)
    {
        shouldHideInput(g_HideInput);
        g_HideInputChanged = false;
    }
    m_TextField->returnKeyType = m_InputHidden ? plat::TextInputView::kReturnKeyDone : 0;
    if (m_Rotating)
        return;
    if (m_Multiline)
        m_ViewToolbar->hidden = m_InputHidden;
    if (m_EditView)
        m_EditView->hidden = m_InputHidden;
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    // The number pad (4), phone pad (5) and name-phone pad (6) always keep their input.
    int t = m_KeyboardType;
    m_InputHidden = hide && (t == 0 || t == 1 || t == 2 || t == 3 || t == 7);
}

plat::Rect KeyboardDelegate::queryArea() const
{
    if (!m_EditView || m_EditView->hidden)
        return m_Area;
    return plat::RectUnion(m_Area, m_EditView->frame);
}

std::string KeyboardDelegate::getText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView->text : m_TextField->text;
}

void KeyboardDelegate::setText(const std::string& text)
{
    plat::TextInputView& input = m_Multiline ? *m_TextView : *m_TextField;
    // 7.x: setting the text alone leaves the old one on screen; replacing the whole
    // document through the editing interface shows the new one.
    if (SystemVersion70OrNewer && !SystemVersion80OrNewer)
        setTextWorkaround(input, text);
    input.text = text;
    m_TextField->undoManager().removeAllActions();
}

void KeyboardDelegate::setTextWorkaround(plat::TextInputView& input, const std::string& text)
{
    input.setSelectedTextRange(input.textRangeFromPosition(input.beginningOfDocument(), input.endOfDocument()));
    input.insertText(text);
}

bool KeyboardDelegate::isInputViewStillEditing() const
{
    return m_InputView && m_InputView->isFirstResponder();
}

bool KeyboardDelegate::textFieldShouldReturn()
{
    hide();
    return true;
}

void KeyboardDelegate::textInputDone()
{
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    m_Canceled = true;
    hide();
}

// ---------------------------------------------------------------------------------------

void ShowKeyboard(int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    KeyboardShowParam param;
    param.text = text;
    param.placeholder = placeholder;
    param.keyboardType = type;
    param.autocorrectionType = autocorrection ? 0 : 1;
    param.keyboardAppearance = alert ? 1 : 0;
    param.multiline = multiline;
    param.secure = secure;
    KeyboardDelegate::Instance().show(param);
}

void HideKeyboard()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->hide();
}

void SetKeyboardText(const char* text)
{
    KeyboardDelegate::Instance().setText(text ? text : "");
}

std::string GetKeyboardText()
{
    return KeyboardDelegate::Instance().getText();
}

bool IsKeyboardActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->active();
}

bool IsKeyboardDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->done();
}

bool IsKeyboardCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->canceled();
}

void SetKeyboardInputHidden(bool hidden)
{
    g_HideInput = hidden;
    g_HideInputChanged = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard && keyboard->active())
        keyboard->updateInputHidden();
}

void InitKeyboard()
{
    KeyboardDelegate::Initialize();
}
